#pragma once
// The submenus of an editor window that list files or highlighters and are filled when they
// open: one item per list entry, numbered "(&0)" to "(&9)" by position, with the full text
// as its hint and a click that acts on it by the kind of list.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/PathHelpers.h"

class QAction;
class QMenu;

namespace tev::shell {

class TBasicEditorForm;

// What a click on a list item does.
enum TListItemKind : int {
    likFile = 0,      // opens the file in the hint
    likFile2 = 1,     // the same
    likFountain = 3,  // switches the window's highlighter to the item's tag
};
// With this tag each item of a forward list is tagged with its position.
inline constexpr int kTagByPosition = 12345;
// Positions: -2 appends with the file-name part as caption, -1 appends, others insert.
inline constexpr int kAppendFileName = -2;
inline constexpr int kAppend = -1;

// The caption of a list item: the file-name part (position -2) or the text shortened to
// `maxWidth` pixels, ampersands doubled, and "(&n)" for numbers 0 to 9.
std::u16string ListItemCaption(std::u16string_view text, int number, int position,
                               const foundation::TTextMeasure& measure, int maxWidth = 200);

QAction* AddListMenuItem(TBasicEditorForm& window, QMenu& submenu, std::u16string_view text,
                         int number, int position, int kind, int tag, int image);
// Forward: entries first to last, numbered by index and tagged by index with
// kTagByPosition; backward: last to first, numbered by index.
void BuildMenuFromList(TBasicEditorForm& window, QMenu& submenu,
                       const std::vector<std::u16string>& list, bool forward, int position,
                       int kind, int tag, int image);

// "ファイル履歴から開く(&H)": the recent documents, most recent first, then the clear item.
void BuildHistoryMenu(TBasicEditorForm& window, bool keepItems = false);
// "お気に入りファイルを開く(&L)": the favourite files, then their settings item.
void BuildFavouritesMenu(TBasicEditorForm& window);
// The two menus are built whenever they or the file menu open.
void InstallListMenus(TBasicEditorForm& window);

}  // namespace tev::shell
