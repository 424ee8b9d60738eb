#pragma once
// Small text rules the editor's windows and dialogs share: tab and status texts, the
// comment marker of the SQL commands, the filter of the open dialog and the default save
// encoding from the settings, the names of themes, and the tests of mark words and token
// kinds.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"
#include "platform/core/Graphics.h"
#include "platform/core/StringList.h"

namespace tev::prefs {

// --- tab and status texts ---

// How many half-width cells a character takes in a tab: 1 for ASCII 32-127, U+203E and the
// half-width katakana U+FF61-U+FF9F, 2 for every other character.
int CharDisplayWidth(char32_t c);
// The caption of a tab `width` cells wide: lone "&" doubled, then cut after the characters
// that fit with "..." appended. A text that passes the width only with its last character
// is kept whole. A character outside the basic plane and a doubled "&" stay whole.
std::u16string ElideText(std::u16string_view text, int width);
// The image of a window's tab: 3 for a compare window (kind 1), 4 for another kind 2, else
// 2 when modified, 1 when read-only, 0 otherwise.
int TabImageIndex(int kind, bool modified, bool readOnly);
// The text padded with blanks, or cut, to 5 characters.
std::u16string PadTo5(std::u16string_view text);
// The decimal text of a number above 0, else empty.
std::u16string NumberText(long long n);
// The untitled name followed by the text.
std::u16string MakeUntitledName(std::u16string_view untitledName, std::u16string_view text);
// The caret's place on the status bar: "row : column".
std::u16string CaretPositionText(int row, int col);
// The check boxes of the find and replace dialogs that go on in the next editor window.
std::u16string NextEditorSearchCaption();
std::u16string NextEditorReplaceCaption();
// The text of an HTML fragment: "<BR>" (any case) becomes CR LF, every tag is dropped and the
// entities &quot; &lt; &gt; &amp; &nbsp; become their characters. A "<" that no ">" closes is
// kept as text.
std::u16string StripHtml(std::u16string_view html);

// --- the comment marker ("--") of the comment commands ---

bool HasCommentMarker(std::string_view line);
std::string RemoveCommentMarker(std::string_view line);
std::string AddCommentMarker(std::string_view line);

// --- lists and texts of the settings ---

// Each line keeps only what follows its second "=" (the file part of the external-file
// lines); a line with fewer than two "=" becomes empty.
void StripTwoFields(platform::TWideStringList& lines);
// The open dialog's filter from the stored pairs (description, mask): "description|mask"
// per pair, joined by "|". An unpaired last entry is left out.
std::u16string OpenDialogFilter(const platform::TWideStringList& pairs);
// The encoding a new document is saved in, from the encoding name FDefaultMoji; Shift-JIS
// for a name that names no encoding a document can be saved in.
foundation::TCharCode DefaultSaveEncoding(std::string_view encodingName);
// The colour dialog's sixteen custom colours as FUserColorList keeps them: "ColorA=F0FBFF"
// and so on to "ColorP", the value a colour's hexadecimal number, joined by commas (blanks
// around "=" allowed). A colour not named, or not readable, is left empty.
using TUserColors = std::array<std::optional<platform::TColor>, 16>;
TUserColors ParseUserColors(std::string_view text);
std::string UserColorsText(const TUserColors& colors);
// How a focused editor treats the input method, by FFocusedIME: 1 hiragana, 2 switched off,
// any other value left as it is.
enum class TImeMode { NoControl, Hiragana, Disable };
TImeMode ImeModeFromSetting(int focusedIme);
// The stored share-mode choice: index 1 is deny-write, any other deny-none.
int ShareModeFromIndex(int index);
int ShareModeToIndex(int shareMode);
// The program's own dark themes ("Eos", "Ruvev").
bool IsOwnThemeName(std::string_view name);
// The themes that the status and tab bars repaint in when several windows are open (letter
// case ignored).
bool IsListedThemeName(std::string_view name);
// An image dropped on a document that becomes an HTML image tag: ".JPG", ".JPEG", ".GIF"
// exactly.
bool IsDroppedImageFile(std::u16string_view extension);
// The built-in value of FKihonHTML.
std::string DefaultHtmlSkeleton();
// A shortcut's text names the Ctrl key.
bool ShortcutHasCtrl(std::u16string_view shortcutText);

// --- marks and tokens ---

// A row's mark word holds a bookmark: false only for exactly one of the single marks that are
// no bookmarks (10 to 13 of the compare view, 15).
bool HasBookmarkMarks(std::uint16_t marks);
// The token kinds of URLs and mail addresses.
bool IsLinkTokenKind(int kind);

}  // namespace tev::prefs
