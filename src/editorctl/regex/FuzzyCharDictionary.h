#pragma once
// The fuzzy-character dictionary: groups of equivalent spellings (width, kana script, case
// of Latin letters, a few spelling variants). A fuzzy pattern has each literal that begins
// a group item replaced by the alternation of the whole group.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/StringList.h"

namespace tev::editorctl {

// One dictionary: an ordered list of groups, each a string list of Shift-JIS items; the
// order of groups and items decides which item matches first.
class TREDictionary {
public:
    struct TGroup {
        platform::TStringList Items;
        std::vector<std::vector<std::uint16_t>> Codes;  // the character codes of each item
        std::string Expansion;  // "(" items with metacharacters escaped, joined by "|" ")"
    };

    void AddGroup(const platform::TStringList& items);
    int Count() const { return static_cast<int>(groups_.size()); }
    const TGroup& Group(int i) const { return groups_.at(static_cast<std::size_t>(i)); }

private:
    std::vector<TGroup> groups_;
};

using TREDictionaryList = std::vector<const TREDictionary*>;

// The stored comma texts of the fuzzy groups, in order.
inline constexpr int kFuzzyCharGroupCount = 145;
extern const std::array<std::u16string_view, kFuzzyCharGroupCount> kFuzzyCharGroupTexts;

// The program-wide fuzzy dictionary, converted to Shift-JIS on first use; safe to call
// from any thread. InitFuzzyCharDictionary builds it at start-up.
const TREDictionary& FuzzyCharDictionary();
void InitFuzzyCharDictionary();

// The search layer lower-cases a fuzzy pattern and the text it searches. Only single-byte
// ASCII letters fold: the bytes of a double-byte character (ア is 83 41) and the character
// after a backslash (\N is not \n) stay as they are.
std::string FuzzyLowerCasePattern(std::string_view pattern);
std::string FuzzyLowerCaseText(std::string_view text);

}  // namespace tev::editorctl
