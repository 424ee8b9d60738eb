#pragma once
// Text taken from files and editors by the commands: a file read as text whatever its
// encoding, a text wrapped the way an editor wraps it, and quoting of the selection.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tev::engine {
class TEditor;
}

namespace tev::prefs {

// The largest file read whole as text.
inline constexpr std::int64_t kMaxTextFileBytes = 64 * 1024 * 1024;

// The whole file as UTF-16: its encoding detected (UTF-7 only with `considerUtf7`), its
// byte-order mark skipped and NUL characters turned into blanks. Nothing when the file cannot
// be read, is larger than kMaxTextFileBytes, or is no text of the detected encoding.
std::optional<std::u16string> ReadFileAsText(std::u16string_view fileName, bool considerUtf7);

// The Shift-JIS text wrapped as an editor wrapping at `width` bytes shows it, its rows joined
// by CR LF.
std::string WrapTextAtBytes(std::string_view text, int width);

// The text between two quote characters, each quote inside doubled.
std::u16string QuoteText(std::u16string_view text, char16_t quote);
// Replaces the editor's selection by itself quoted so, a box as a box whose first row begins
// and last row ends with the quote; nothing without a selection or in a read-only editor.
void QuoteSelection(engine::TEditor& editor, char16_t quote);

// Lines `first` to `last` of an editor (0-based, only those that exist), each followed by
// CR LF, and how many of them lie before line `limit`.
struct TEditorLinesText {
    std::string text;
    int countBeforeLimit = 0;
};
TEditorLinesText EditorLinesText(const engine::TEditor& editor, int first, int last, int limit);

// The screen row of a 1-based line; -1 for a line the editor does not hold.
int LineToRowSafe(const engine::TEditor& editor, int line);

}  // namespace tev::prefs
