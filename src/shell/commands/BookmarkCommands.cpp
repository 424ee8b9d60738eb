#include "shell/commands/BookmarkCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <cstdint>

#include "shell/commands/EditorCommands.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

constexpr const char* kSetMenu = "mnuSetBookmark";
constexpr const char* kGotoMenu = "mnuGotoBookmark";

int TagOfIndex(int index) {
    return index == kNumberedBookmarks - 1 ? -1 : index;
}

bool HasMark(const TWindowEditor& editor, int row, int mark) {
    return (editor.GetRowMarks(row) & (1u << mark)) != 0;
}

void ToggleMark(TEditorForm& window, int mark) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor || editor->RowCount() == 0) return;
    const int row = editor->Row();
    if (HasMark(*editor, row, mark))
        editor->DeleteRowMark(row, mark);
    else
        editor->PutRowMark(row, mark);
}

template <class TGo>
void OnActive(TEditorForm& window, TGo&& go) {
    if (TWindowEditor* editor = window.ActiveEditor()) {
        go(*editor);
        window.UpdateSelectionCommands();
    }
}

}  // namespace

int BookmarkItemMark(int index) {
    return TagOfIndex(index) + 1;
}

void SetBookmarkCommand(TEditorForm& window, int tag) {
    ToggleMark(window, tag + 1);
}

void GotoBookmarkCommand(TEditorForm& window, int tag) {
    OnActive(window, [tag](TWindowEditor& e) {
        if (e.FindFirstRowMark(tag + 1) >= 0) e.GotoRowMark(tag + 1);
    });
}

void ClearBookmarksCommand(TEditorForm& window) {
    OnActive(window, [](TWindowEditor& e) { e.ClearBookmarks(); });
}

void ToggleSimpleBookmarkCommand(TEditorForm& window) {
    ToggleMark(window, kSimpleBookmarkMark);
}

void NextSimpleBookmarkCommand(TEditorForm& window) {
    OnActive(window, [](TWindowEditor& e) { e.GotoNextRowMark(); });
}

void PrevSimpleBookmarkCommand(TEditorForm& window) {
    OnActive(window, [](TWindowEditor& e) { e.GotoPrevRowMark(); });
}

void InstallBookmarkMenus(TEditorForm& window) {
    QMenu* setMenu = window.Menu(kSetMenu);
    QMenu* gotoMenu = window.Menu(kGotoMenu);
    if (!setMenu || !gotoMenu) return;
    for (int i = 0; i < kNumberedBookmarks; ++i) {
        const int tag = TagOfIndex(i);
        const QString caption = QStringLiteral("しおり%1(&%2)").arg(i + 1).arg(QChar(u'A' + i));
        QAction* set = setMenu->addAction(caption);
        set->setCheckable(true);
        QObject::connect(set, &QAction::triggered, &window,
                         [&window, tag] { SetBookmarkCommand(window, tag); });
        QAction* go = gotoMenu->addAction(caption);
        QObject::connect(go, &QAction::triggered, &window,
                         [&window, tag] { GotoBookmarkCommand(window, tag); });
        if (i == 0) {
            set->setShortcut(QKeySequence(QStringLiteral("Ctrl+F1")));
            go->setShortcut(QKeySequence(QStringLiteral("Ctrl+F2")));
        }
        // The keys work while the menus are closed.
        window.addAction(set);
        window.addAction(go);
    }
    for (const char* name : {kSetMenu, kGotoMenu, "mnuSearch"})
        if (QMenu* menu = window.Menu(name))
            QObject::connect(menu, &QMenu::aboutToShow, &window,
                             [&window] { UpdateBookmarkMenus(window); });
    UpdateBookmarkMenus(window);
}

void UpdateBookmarkMenus(TEditorForm& window) {
    QMenu* setMenu = window.Menu(kSetMenu);
    QMenu* gotoMenu = window.Menu(kGotoMenu);
    if (!setMenu || !gotoMenu) return;
    const TWindowEditor* editor = window.ActiveEditor();
    const QList<QAction*> sets = setMenu->actions();
    const QList<QAction*> gos = gotoMenu->actions();
    for (int i = 0; i < kNumberedBookmarks && i < sets.size() && i < gos.size(); ++i) {
        const bool used = editor && editor->FindFirstRowMark(BookmarkItemMark(i)) >= 0;
        sets[i]->setChecked(used);
        gos[i]->setEnabled(used);
    }
}

}  // namespace tev::shell
