#pragma once
// The matcher of the Oniguruma search layer: a Ruby-syntax regular expression, or the text
// taken literally, over Shift-JIS bytes, case-folded unless match case, with whole words
// told by the program's word rule. Escapes of line breaks are made one before compiling, so
// "\r", "\n" and "\r\n" each find CR LF, the line break of the text searched. A hit is never
// empty and carries the texts of its groups.
//
// A pattern Oniguruma refuses raises ERegExpParser with Oniguruma's message, and stays
// refused until the next one. One matcher serves one thread.

#include <string>

#include "editorctl/search/SearchMatcher.h"
#include "editorctl/search/oniguruma/OnigurumaSearch.h"

namespace tev::editorctl {

class TOnigurumaLibrary;

class TOnigSearchMatcher : public ISearchMatcher {
public:
    explicit TOnigSearchMatcher(const TOnigurumaLibrary& library) : search_(library) {}

    // Regular expressions always take escapes and capture references; fuzzy characters
    // are the built-in engine's alone.
    TKestoExSearchOptions NormalizeOptions(TKestoExSearchOptions options) const override;
    void SetPattern(std::string_view pattern, TKestoExSearchOptions options) override;
    bool Find(std::string_view text, std::size_t from, std::size_t base,
              TSearchMatch& match) const override;
    // False for a pattern whose matches may run over line ends.
    bool SingleLine() const override { return !multiLine_; }
    // The hit that starts last at or before byte `from` of `text`; it may reach past it.
    bool FindBackward(std::string_view text, std::size_t from, TSearchMatch& match) const;

private:
    bool Accept(std::string_view text, const TRegexHit& hit, TSearchMatch& match) const;

    TOnigurumaSearch search_;
    std::string refusal_;
    bool wholeWord_ = false;
    bool multiLine_ = false;
};

// The line-break escapes of a pattern or replacement made one: "\r", "\n" and "\r\n" all
// become "\r\n"; any other escape, an escaped backslash included, stays as written.
std::string UniformLineBreakEscapes(std::string_view text);
// A replacement's escapes as the Oniguruma layer reads them: the line breaks made CR LF,
// then "\t" and "\\" as the built-in layer does; capture references stay for the hit.
std::string ExpandOnigReplacementEscapes(std::string_view text);
// Whether a match of the pattern may run over line ends: a regular expression that escapes
// a line break ("\n" or "\r"; "\\n" is a backslash and an n), or a literal that holds one.
bool OnigPatternSpansLines(std::string_view pattern, bool regExp);

}  // namespace tev::editorctl
