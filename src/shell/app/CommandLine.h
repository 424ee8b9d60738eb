#pragma once
// The editor's command line and the hand-over text: the switches ("/SILENT", "/T", "/M"),
// the prefixed items ("/H=", "/S=", "/G=", "/I=") with their fields, and the text in which a
// second start (or the launcher) hands its items to the running editor, each item followed by
// the separator "*?\?*". Pure text work: nothing here opens a file or a window.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/CharCode.h"

namespace tev::shell {

// Follows every item of a hand-over text.
inline constexpr std::u16string_view kItemSeparator = u"*?\\?*";
// Separates the fields of a "/G=" item, and stands for a double quote inside one.
inline constexpr std::u16string_view kJumpFieldSeparator = u"->\\<-";
inline constexpr std::u16string_view kQuoteMarker = u"-<\\>-";

inline constexpr std::u16string_view kSilentSwitch = u"/SILENT";
inline constexpr std::u16string_view kTraySwitch = u"/T";
inline constexpr std::u16string_view kExtraInstanceSwitch = u"/M";

enum class TItemPrefix { None, Hidden /* /H= */, Result /* /S= */, Jump /* /G= */, Line /* /I= */ };

// An item of the command line or of a hand-over, taken apart.
struct TParameterFields {
    std::u16string fileName;
    TItemPrefix prefix = TItemPrefix::None;
    // "/H=" and "/S=": no recent lists, no write lock, no same-file test from the window.
    bool hMark = false;
    // "/G=" and "/I=": move to a line (and set a find text).
    bool jump = false;
    std::u16string findText;
    int searchOptions = 0;  // DecodeOptionDigits: bit 0 case, 1 regexp, 2 fuzzy, 3 word
    std::u16string line = u"-1";
    int column = 0;
    // "/G=" may name the encoding to load with.
    std::optional<foundation::TCharCode> encoding;

    friend bool operator==(const TParameterFields&, const TParameterFields&) = default;
};

// The prefix of an item: its first three characters once surrounding blanks and one level
// of double quotes are gone, letter case ignored.
TItemPrefix ItemPrefix(std::u16string_view item);
// The item without its prefix, one leading and one trailing double quote, and with every
// quote marker turned into a double quote.
std::u16string StripItemPrefix(std::u16string_view item);
// The fields of "/G=" and "/I=" (the text after StripItemPrefix).
void ParseJumpItem(std::u16string_view text, TParameterFields& fields);
void ParseLineItem(std::u16string_view text, TParameterFields& fields);
// The line a jump goes to (the stored text as a number; -1 when none).
int JumpLine(const TParameterFields& fields);
// The whole item: the fields, and a file name without final "/", made absolute against
// `currentFolder` (plain names too) and normalised.
TParameterFields ParseFileParameter(std::u16string_view item, std::u16string_view currentFolder);

// What a start does with its own command line.
struct TCommandLinePlan {
    enum TMode {
        NewWindow,  // no parameter: one empty window
        Silent,     // "/SILENT" alone: no window (the launcher hands the files over)
        Resident,   // "/T": no window, resident in the notification area
        OpenItems,  // each item opens
    } mode = NewWindow;
    // "/M" came first: it is no file, and lets this start run beside a running editor.
    bool extraInstance = false;
    std::vector<std::u16string> items;
    // Items that cannot travel in a hand-over text (they hold the separator).
    std::vector<std::u16string> refused;
};
// The arguments after the program name, each taken as it stands.
TCommandLinePlan PlanCommandLine(const std::vector<std::u16string>& arguments);

// The items as a second start hands them over: a plain relative name made absolute against
// `currentFolder`, every other item as it stands, each followed by the separator.
std::u16string BuildHandOverText(const std::vector<std::u16string>& items,
                                 std::u16string_view currentFolder);
// The items of a hand-over text; empty items are dropped.
std::vector<std::u16string> SplitHandOverText(std::u16string_view text);

// The message for an item that cannot be handed over.
std::u16string SeparatorInNameMessage(std::u16string_view item);

}  // namespace tev::shell
