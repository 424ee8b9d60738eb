#pragma once
// What the highlight-colour dialog edits of the built-in fountains, kept as data: for each
// tab its fountain, its word-list memos, its own colours and switches, and which of the
// common colours it takes (and for which brackets); then the fountains without a tab, which
// take theirs from the others. Properties are named as the fountains publish them and are
// reached through the fountains' property tables.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "colouring/FountainLoader.h"

namespace tev::prefs {

// The common colours, in the order of their buttons.
enum class TCommon : int { Comment, Key1, Key2, Key3, Symbol, Url, Int };
inline constexpr int kCommonCount = 7;

// A colour button with its box: bold, or for URI and mail underline.
struct TCommonColor {
    platform::TColor Color = platform::clBlack;
    bool Box = false;
};
using TCommonColors = std::array<TCommonColor, kCommonCount>;

// The page of a tab a control stands on; empty: the tab itself.
struct TMemoField {
    std::u16string_view Page;
    std::u16string_view Caption;
    std::string_view List;  // "FileExtList" is the extension list
};

// A colour with a "太字" box, given also to the properties in Also. A colour named
// "[" or "{" is the colour of the bracket opened by that text.
struct TColourField {
    std::u16string_view Page;
    std::u16string_view Caption;
    std::string_view Colour;
    std::array<std::string_view, 2> Also{};
};

struct TSwitchField {
    std::u16string_view Page;
    std::u16string_view Caption;
    std::string_view Property;
    std::u16string_view Hint{};
};

struct TCommonRule {
    TCommon Common;
    std::string_view Colour;
};

// Which brackets take the common comment colour.
enum class TBracketRule {
    None,
    All,
    // Only those opened by one of the texts in Openers.
    Opened,
    // All but those opened by one of the texts in Openers.
    NotOpened,
    First,
    // Every bracket takes keyword colour 1 instead.
    AllReserve,
};

struct TFountainTab {
    // Empty for a fountain without a tab.
    std::u16string_view Caption;
    colouring::TFountainType Type;
    // 0 "標準1", 1 "標準2", -1 no tab.
    int Group;
    std::span<const TMemoField> Memos{};
    std::span<const TColourField> Colours{};
    std::span<const TSwitchField> Switches{};
    std::span<const TCommonRule> Commons{};
    TBracketRule Brackets = TBracketRule::None;
    std::span<const std::string_view> Openers{};
};

// The tabs in order, then the fountains without one.
std::span<const TFountainTab> FountainTabs();

// A colour copied, with its style, from one fountain to another once the tabs are stored.
struct TCopyRule {
    colouring::TFountainType To;
    std::string_view ToColour;
    colouring::TFountainType From;
    std::string_view FromColour;
};
std::span<const TCopyRule> FountainCopyRules();

// ---- the fountains' properties by name

// A colour: a published colour, "Outer.Inner" for one inside an object, or "[" / "{" for
// the bracket opened by that text. nullptr when the fountain has none of that name.
colouring::TFountainColor* FountainColour(colouring::TFountain& fountain, std::string_view name);
// A word list ("FileExtList" included); nullptr when the fountain has none.
const platform::TStringList* FountainWordList(colouring::TFountain& fountain,
                                              std::string_view name);
// Replaces a word list, telling the fountain's editors; false when it has none.
bool SetFountainWordList(colouring::TFountain& fountain, std::string_view name,
                         const platform::TStringList& words);
bool FountainSwitch(colouring::TFountain& fountain, std::string_view name);
void SetFountainSwitch(colouring::TFountain& fountain, std::string_view name, bool on);

// Colour and bold (with `underline`: underline) as a button and its box give them.
void SetColourAndBox(colouring::TFountainColor& colour, platform::TColor color, bool box,
                     bool underline = false);
bool IsBold(const colouring::TFountainColor& colour);

// The common colours as the SQL fountain holds them (the dialog shows these).
TCommonColors CommonColorsOf(colouring::TFountainLoader& loader);
// Every fountain takes the common colours as its row of the table says, then the copies
// and the fountains without a tab follow.
void ApplyCommonColors(colouring::TFountainLoader& loader, const TCommonColors& common);

}  // namespace tev::prefs
