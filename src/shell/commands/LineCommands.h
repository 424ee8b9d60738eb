#pragma once
// The "整形" commands that work on the active editor line by line: trims, deleting and
// inserting at a position of every selected line, the line-break and empty-line commands,
// sorting, duplicate lines, unindent, the indent conversions and the deletions to the line's
// end and start. A read-only or loading editor stays as it is. No command splits a
// double-byte character: a byte position inside one counts from that character's start.

#include <string>
#include <string_view>

#include "platform/core/StringList.h"

namespace tev::shell {

class TBasicEditorForm;

// What the delete dialog "指定場所で削除" returns.
struct TDeleteAtChoice {
    int kind = -1;  // 2 bytes, 3 characters, 4 the first occurrence of `text`; else nothing
    int count = 0;
    std::string text;   // Shift-JIS
    int direction = 0;  // 0 from the line start, 1 to the line end
};
// What the insert dialog "指定場所に文字列挿入" returns.
struct TInsertAtChoice {
    int kind = -1;  // 0 line start, 1 line end, 2 after `count` bytes, 3 after `count` characters
    std::string text;  // Shift-JIS
    int count = 0;
};
std::string DeleteAtPosition(std::string_view line, const TDeleteAtChoice& choice);
std::string InsertAtPosition(std::string_view line, const TInsertAtChoice& choice);
// Every selected line rewritten so; nothing without a selection or for a cancelled dialog.
void DeleteAtPositionCommand(TBasicEditorForm& window, const TDeleteAtChoice& choice);
void InsertAtPositionCommand(TBasicEditorForm& window, const TInsertAtChoice& choice);

void TrimLineEndsCommand(TBasicEditorForm& window);
void TrimLineStartsCommand(TBasicEditorForm& window);

// The longest selection whose line breaks may be removed, in bytes (a break counts 2).
inline constexpr int kMaxJoinedSelection = 32767;
// The selected text without its CR LF pairs; a longer selection is refused with an error box.
void DeleteLineBreaksCommand(TBasicEditorForm& window);
// The selected lines without the empty ones, each ending in CR LF.
void DeleteEmptyLinesCommand(TBasicEditorForm& window);
// The selected text wrapped at `bytes` bytes as the editor wraps, each row ending in CR LF.
void BreakAtBytesCommand(TBasicEditorForm& window, int bytes);
// With word wrap on, a stream selection replaced by its displayed rows, one line each.
void WrapsToLineBreaksCommand(TBasicEditorForm& window);

void SortAscendingCommand(TBasicEditorForm& window);
void SortDescendingCommand(TBasicEditorForm& window);
// The duplicate-key dialog's answer for the main editor's selection.
void DeleteDuplicatesCommand(TBasicEditorForm& window, int keyMode, bool caseSensitive);

void UnindentCommand(TBasicEditorForm& window);
// The main editor's leading tabs as spaces, and leading spaces as tabs.
void TabIndentToSpacesCommand(TBasicEditorForm& window);
void SpaceIndentToTabsCommand(TBasicEditorForm& window);
void DeleteToLineEndCommand(TBasicEditorForm& window);
void DeleteToLineStartCommand(TBasicEditorForm& window);

}  // namespace tev::shell
