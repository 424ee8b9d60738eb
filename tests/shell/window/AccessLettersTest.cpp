// Within each menu a user opens (the menu bars and their submenus, the popups of the editors,
// tabs, toolbars and status bar, in an editor window and in the compare window, with the
// run-time lists filled) no two items share an access letter: the letter takes the user to
// one item, not from one to the next.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <string>

#include "common/MenuLetters.h"
#include "shell/documents/OpenFlow.h"
#include "shell/window/DiffForm.h"
#include "shell/window/RealWindowFixture.h"

using namespace tev;
using namespace tev::shell;

namespace {

class AccessLetters : public test::RealWindowFixture {
protected:
    static void ExpectUniqueIn(QMainWindow& window, const std::string& name) {
        test::ExpectLettersApart(window.menuBar()->actions(), name + " menu bar");
        for (QAction* top : window.menuBar()->actions())
            if (top->isVisible() && top->menu())
                test::ExpectUniqueAccessLetters(*top->menu(),
                                                name + " > " + top->text().toStdString());
        // The popups, which no menu bar holds.
        for (QMenu* menu : window.findChildren<QMenu*>())
            if (menu->menuAction()->associatedObjects().isEmpty())
                test::ExpectUniqueAccessLetters(
                    *menu, name + " popup " + menu->objectName().toStdString());
    }
};

TEST_F(AccessLetters, EveryMenuOfTheEditorAndCompareWindowsGivesEachLetterToOneItem) {
    // The lists of recent files and folders filled, so that their numbered items are counted.
    for (int i = 0; i < 12; ++i)
        AddToRecentLists(AppSettings(), W(File("recent" + std::to_string(i) + ".txt")));
    // Text on the clipboard and a selection ending in an address: the popup's clipboard and
    // address items show.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    TEditorForm* window = OpenForm(File("letters.txt", "a http://example.com/\r\nb\r\n"));
    TWindowEditor* editor = window->MainEditor();
    editor->SetRowCol(0, 0);
    editor->StartSelection();
    editor->SetRowCol(0, 6);
    editor->ExtendSelection();
    window->UpdateSelectionCommands();
    window->UpdateClipboardCommands();
    Settle();
    window->MakeAllMenus();
    ExpectUniqueIn(*window, "editor window");
    TEditorForm* left = OpenForm(File("left.txt", "a\r\n"));
    TEditorForm* right = OpenForm(File("right.txt", "b\r\n"));
    QPointer<TDiffForm> compare = TDiffForm::OpenCompareWindow(left->Id(), right->Id());
    ASSERT_TRUE(compare);
    compare->WaitForComparison();
    Settle();
    compare->MakeAllMenus();
    ExpectUniqueIn(*compare, "compare window");
    AppSettings().FNeoSDI = false;
    delete compare.data();
    AppSettings().FNeoSDI = true;
}

}  // namespace
