/*
 * Carries out the bookmark commands on a window's active editor and keeps the submenus that offer
 * them in step with the rows. A command brings an item's tag; adding 1 gives the bit that the
 * editor's row-mark calls work on. InstallBookmarkMenus fills the submenus and hooks their opening
 * to UpdateBookmarkMenus, which finds the items again by position, so the numbered items have to
 * stay the first ones in their submenu.
 */
#include "shell/commands/BookmarkCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <cstdint>
#include <utility>

#include "shell/app/AppState.h"
#include "shell/commands/EditorCommands.h"
#include "shell/dialogs/SearchShioriDialog.h"
#include "shell/window/EditorEvents.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

// The menu bar's pair, then the editor popup's.
constexpr std::pair<const char*, const char*> kSubmenus[] = {{"mnuSetBookmark", "mnuGotoBookmark"},
                                                             {"popSetBookmark", "popGotoBookmark"}};

// The last item is the odd one: index 9 gives -1 and index 3 gives 3, which the added 1 turns into
// bits 0 and 4.
int TagOfIndex(int index) {
    return index == kNumberedBookmarks - 1 ? -1 : index;
}

// A row's marks are one set of bits: mark 14 is tested with 0x4000.
bool HasMark(const TWindowEditor& editor, int row, int mark) {
    return (editor.GetRowMarks(row) & (1u << mark)) != 0;
}

// Shared by the numbered and the simple bookmarks. An editor without rows is left alone before its
// caret row is asked for. The menus are not refreshed here; a caller whose mark shows in them does
// that.
void ToggleMark(TBasicEditorForm& window, int mark) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor || editor->RowCount() == 0) return;
    const int row = editor->Row();
    if (HasMark(*editor, row, mark))
        editor->DeleteRowMark(row, mark);
    else
        editor->PutRowMark(row, mark);
}

// The selection commands are refreshed after any call, whether or not `go` moved the caret.
template <class TGo>
void OnActive(TBasicEditorForm& window, TGo&& go) {
    if (TWindowEditor* editor = window.ActiveEditor()) {
        go(*editor);
        window.UpdateSelectionCommands();
    }
}

}  // namespace

int BookmarkItemMark(int index) {
    return TagOfIndex(index) + 1;
}

void SetBookmarkCommand(TBasicEditorForm& window, int tag) {
    ToggleMark(window, tag + 1);
    // The jump keys work at once, not only after a menu has shown the new state.
    UpdateBookmarkMenus(window);
}

void GotoBookmarkCommand(TBasicEditorForm& window, int tag) {
    OnActive(window, [tag](TWindowEditor& e) {
        // The search comes first, so that a mark no row carries leaves the caret where it is.
        if (e.FindFirstRowMark(tag + 1) >= 0) e.GotoRowMark(tag + 1);
    });
}

void ClearBookmarksCommand(TBasicEditorForm& window) {
    OnActive(window, [](TWindowEditor& e) { e.ClearBookmarks(); });
    UpdateBookmarkMenus(window);
}

// No submenu item shows bit 14, so the menus need no refresh here, unlike after
// SetBookmarkCommand.
void ToggleSimpleBookmarkCommand(TBasicEditorForm& window) {
    ToggleMark(window, kSimpleBookmarkMark);
}

void NextSimpleBookmarkCommand(TBasicEditorForm& window) {
    OnActive(window, [](TWindowEditor& e) { e.GotoNextRowMark(); });
}

void PrevSimpleBookmarkCommand(TBasicEditorForm& window) {
    OnActive(window, [](TWindowEditor& e) { e.GotoPrevRowMark(); });
}

void InstallBookmarkMenus(TBasicEditorForm& window) {
    for (const auto& [setName, gotoName] : kSubmenus) {
        QMenu* setMenu = window.Menu(setName);
        QMenu* gotoMenu = window.Menu(gotoName);
        if (!setMenu || !gotoMenu) continue;
        // This compares pointers, not text; it works because setName refers to the table's own
        // entry.
        const bool menuBar = setName == kSubmenus[0].first;
        for (int i = 0; i < kNumberedBookmarks; ++i) {
            const int tag = TagOfIndex(i);
            // Index 0 gives "しおり1(&A)", index 9 "しおり10(&J)".
            const QString caption = QStringLiteral("しおり%1(&%2)").arg(i + 1).arg(QChar(u'A' + i));
            QAction* set = setMenu->addAction(caption);
            // Qt flips a checkable action by itself on a click. The refresh in SetBookmarkCommand
            // then sets the check by the marks really in use.
            set->setCheckable(true);
            QObject::connect(set, &QAction::triggered, &window,
                             [&window, tag] { SetBookmarkCommand(window, tag); });
            QAction* go = gotoMenu->addAction(caption);
            QObject::connect(go, &QAction::triggered, &window,
                             [&window, tag] { GotoBookmarkCommand(window, tag); });
            // The popup's copies stay without keys: one key on two actions of a window is
            // ambiguous to Qt and would trigger neither.
            if (!menuBar) continue;
            if (i == 0) {
                set->setShortcut(QKeySequence(QStringLiteral("Ctrl+F1")));
                go->setShortcut(QKeySequence(QStringLiteral("Ctrl+F2")));
            }
            // The keys work while the menus are closed.
            window.addAction(set);
            window.addAction(go);
        }
        // These follow the ten numbered items, beyond the indexes that the updating loops reach.
        setMenu->addSeparator();
        setMenu->addAction(window.Action("ActionClearShiori"));
    }
    for (const char* name :
         {kSubmenus[0].first, kSubmenus[0].second, "mnuSearch", "TBPopupMenuMemo"})
        if (QMenu* menu = window.Menu(name))
            QObject::connect(menu, &QMenu::aboutToShow, &window, [&window] {
                UpdateBookmarkMenus(window);
                if (TWindowEditor* editor = window.ActiveEditor()) UpdateGoKakko(window, *editor);
            });
    // Until a menu first opens, this gives the go items their state; a disabled action does not
    // answer its key either.
    UpdateBookmarkMenus(window);
}

// Joins the bits of all rows: one row with bit 1 and another with bit 3 give 0b1010. The cost
// grows with the row count, and this runs at each refresh of the menus.
std::uint16_t UsedRowMarks(const TWindowEditor& editor) {
    std::uint16_t used = 0;
    for (int row = 0; row < editor.RowCount(); ++row) used |= editor.GetRowMarks(row);
    return used;
}

void OfferBookmarkSetItems(TBasicEditorForm& window, bool caretOnRow) {
    for (const auto& names : kSubmenus)
        if (QMenu* setMenu = window.Menu(names.first)) {
            const QList<QAction*> sets = setMenu->actions();
            // Stops after the numbered items, so the clear command below the separator keeps its
            // own state.
            for (int i = 0; i < kNumberedBookmarks && i < sets.size(); ++i)
                sets[i]->setEnabled(caretOnRow);
        }
}

void UpdateBookmarkMenus(TBasicEditorForm& window) {
    window.UpdateCaretRowCommands(true);
    const TWindowEditor* editor = window.ActiveEditor();
    // Without an editor no mark counts as used: the set items lose their checks and the go items
    // are disabled.
    const std::uint16_t used = editor ? UsedRowMarks(*editor) : 0;
    for (const auto& [setName, gotoName] : kSubmenus) {
        QMenu* setMenu = window.Menu(setName);
        QMenu* gotoMenu = window.Menu(gotoName);
        if (!setMenu || !gotoMenu) continue;
        const QList<QAction*> sets = setMenu->actions();
        const QList<QAction*> gos = gotoMenu->actions();
        // With bits 0 and 3 in use, the items at index 9 and index 2 are checked and enabled.
        for (int i = 0; i < kNumberedBookmarks && i < sets.size() && i < gos.size(); ++i) {
            const bool inUse = (used & (1u << BookmarkItemMark(i))) != 0;
            sets[i]->setChecked(inUse);
            gos[i]->setEnabled(inUse);
        }
    }
}

void ShowBookmarkListCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    (new TFormSearchShiori(*editor, window.RequestParam(editor), &window, AppSettings().FGrepClose))
        ->show();
}

void GotoBookmarkMessage(TBasicEditorForm& window, std::uint64_t editorKey, std::int64_t mark) {
    // Checked while still 64 bits wide: cut down to int first, 4294967299 would pass as mark 3.
    // The value is the mark bit itself, not a tag, so 0 means "しおり10".
    if (mark < 0 || mark >= kNumberedBookmarks) return;
    try {
        TWindowEditor* editor = window.RequestEditor(editorKey);
        if (editor && editor->FindFirstRowMark(static_cast<int>(mark)) >= 0) {
            editor->GotoRowMark(static_cast<int>(mark));
            window.UpdateSelectionCommands();
        }
    } catch (const std::exception&) {
        // A bookmark that cannot be reached leaves the caret where it was.
    }
}

}  // namespace tev::shell
