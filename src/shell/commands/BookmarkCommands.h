#pragma once
// The bookmark ("しおり") commands of an editor window on its active editor: ten numbered
// bookmarks set and reached through the two submenus, the simple bookmark any number of rows
// may carry, and clearing. An item's mark bit is its tag + 1: "しおり1" to "しおり9" are
// tags 0 to 8 (bits 1 to 9), "しおり10" tag -1 (bit 0).

#include <cstdint>

namespace tev::editorctl {
class TKestoEditorSP;
}

namespace tev::shell {

class TBasicEditorForm;

// The row mark of the simple bookmark.
inline constexpr int kSimpleBookmarkMark = 14;
inline constexpr int kNumberedBookmarks = 10;

// The mark bit of the numbered bookmark item at `index` (0 to 9) of either submenu.
int BookmarkItemMark(int index);

// The caret row gains the item's mark, or loses it when it has it; a numbered bookmark leaves
// any other row first.
void SetBookmarkCommand(TBasicEditorForm& window, int tag);
// The caret to the row carrying the item's mark.
void GotoBookmarkCommand(TBasicEditorForm& window, int tag);
// The numbered bookmarks off every row.
void ClearBookmarksCommand(TBasicEditorForm& window);
void ToggleSimpleBookmarkCommand(TBasicEditorForm& window);
// The caret to the nearest row below (above) carrying the simple bookmark; nothing beyond
// the last one.
void NextSimpleBookmarkCommand(TBasicEditorForm& window);
void PrevSimpleBookmarkCommand(TBasicEditorForm& window);

// Fills the two numbered-bookmark submenus of the window's menu bar and of its editor popup,
// whose states follow the marks in use whenever they, the "検索(&S)" menu or the popup open.
void InstallBookmarkMenus(TBasicEditorForm& window);
// Each set item checked and each go item enabled exactly when its mark is in use.
void UpdateBookmarkMenus(TBasicEditorForm& window);
// The items that set a numbered bookmark on the caret row, offered only while the caret
// stands on a row: the place after the final line break has no row to carry a mark.
void OfferBookmarkSetItems(TBasicEditorForm& window, bool caretOnRow);
// The marks of every row of the editor together.
std::uint16_t UsedRowMarks(const editorctl::TKestoEditorSP& editor);

// "しおり一覧" for the active editor.
void ShowBookmarkListCommand(TBasicEditorForm& window);
// The list's request: the editor the window knows by `editorKey` to bookmark `mark` (0-9).
void GotoBookmarkMessage(TBasicEditorForm& window, std::uint64_t editorKey, std::int64_t mark);

}  // namespace tev::shell
