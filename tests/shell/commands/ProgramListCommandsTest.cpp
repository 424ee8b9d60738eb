// The commands that open the launch-list, theme, status-bar and about dialogs in a running
// editor, and what those dialogs store in the program's settings and tell its windows.

#include "shell/commands/ProgramListCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <map>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/ShellFixture.h"
#include "shell/ThemeDialogSteps.h"
#include "shell/app/ThemeApply.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"
#include "tools/programs/AboutBox.h"
#include "tools/programs/FormStatusToolbar.h"
#include "tools/programs/FormTheme.h"
#include "tools/programs/FrmGaibu.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/theme/ThemedDrawing.h"
#include "uikit/theme/ruvev/RuvevTheme.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;

namespace {

// Opens the launch-list, theme, status-bar and about dialogs from live editor windows, through
// menu actions or direct command calls, and checks what they change. A test makes its windows with
// NewForm, finds the open dialog by class with Dialog, works its controls, and pumps events before
// looking at the result. Stored values are proved by spoiling the copy in memory and reading the
// setting back. Theme and settings are shared by the whole program, so the tests that change the
// theme set it back to Default at their end.
class ProgramListCommandsTest : public test::ShellFixture {
protected:
    ProgramListCommandsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
    }

    // The cast gives the tests the editor's own members and relies on the factory set in the
    // constructor. The window is settled before it is handed out.
    TEditorForm* NewForm() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        test::SettleEditorForms();
        return w;
    }

    // The owned dialog of that class the window has now (the dialogs have no meta-object of
    // their own, so findChild would take any dialog).
    template <class T>
    static T* Dialog(TEditorForm* w) {
        // Events run first, so a dialog whose opening or closing is still queued has reached its
        // final state before the search.
        Pump();
        // The search goes through all descendants, not just direct children, and the first match
        // wins. Null means no such dialog, which some tests expect.
        for (QDialog* d : w->findChildren<QDialog*>())
            if (auto* found = dynamic_cast<T*>(d)) return found;
        return nullptr;
    }
};

TEST_F(ProgramListCommandsTest, EachCommandOpensItsDialogOnceAtATime) {
    TEditorForm* w = NewForm();
    struct {
        const char* action;
        int mode;  // of the launch list; -1 for the other dialogs
    } const commands[] = {{"ActionGFile", 0},
                          {"ActionFavoritePrefs", 1},
                          {"ActionTheme", -1},
                          {"ActionStatusbar", -1},
                          {"ShowModal1", -1}};
    for (const auto& c : commands) {
        QAction* action = w->Action(c.action);
        ASSERT_TRUE(action) << c.action;
        ASSERT_TRUE(action->isEnabled()) << c.action;
        action->trigger();
        Pump();
        QDialog* open = nullptr;
        if (c.mode >= 0) {
            auto* list = Dialog<tools::TfrmGaibu>(w);
            ASSERT_TRUE(list) << c.action;
            EXPECT_EQ(list->Mode(), c.mode);
            open = list;
            // The window is busy with it: a second command does nothing.
            EXPECT_NE(w->OwnedDialogState(), 0);
            // The about box is a good probe here because its class differs from the open list: if
            // one is found, this trigger must have opened it.
            w->Action("ShowModal1")->trigger();
            Pump();
            EXPECT_FALSE(Dialog<tools::TAboutBox>(w)) << c.action;
        } else if (std::string_view(c.action) == "ActionTheme") {
            open = Dialog<tools::TFormTheme>(w);
        } else if (std::string_view(c.action) == "ActionStatusbar") {
            open = Dialog<tools::TFormStatusToolbar>(w);
        } else {
            open = Dialog<tools::TAboutBox>(w);
            EXPECT_EQ(action->text().toStdU16String(), u"TevEditorについて");
            ASSERT_TRUE(w->Menu("mnuHelp"));
            EXPECT_TRUE(w->Menu("mnuHelp")->actions().contains(action));
        }
        ASSERT_TRUE(open) << c.action;
        EXPECT_TRUE(open->isVisible()) << "modeless, beside the window";
        // The window has to be free again before the next round, since an open launch list blocks
        // further commands, as checked above.
        open->close();
        Pump();
    }

    // The favourite files' settings item of the file menu's favourites.
    QMenu* favourites = w->Menu("mnuFavoriteFiles");
    ASSERT_TRUE(favourites);
    // The menu is never popped up here, so the signal is sent by hand before its settings item is
    // looked up.
    emit favourites->aboutToShow();
    QAction* item = favourites->findChild<QAction*>(QStringLiteral("MenuFavoriteFilePrefs1"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    auto* files = Dialog<tools::TfrmGaibu>(w);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->Mode(), tools::llFavoriteFiles);
    files->close();
    Pump();
}

TEST_F(ProgramListCommandsTest, TheProgramMenusSettingsItemsOpenTheirLists) {
    // Cleared first, so the list holds exactly this one program whatever the settings held before.
    AppSettings().FOtherProcessList.Clear();
    AppSettings().FOtherProcessList.Add(u"/bin/sh");
    TEditorForm* w = NewForm();
    struct {
        const char* menu;
        const char* item;  // empty: the menu's last item
        int mode;
    } const menus[] = {{"mnuOpenWith", "conMenuOthersExePrefs1", tools::llOtherPrograms},
                       {"mnuGaibu", "", tools::llExternalFiles}};
    for (const auto& m : menus) {
        // Filled as the tool menu opens, the settings item offered in an untitled window too.
        emit w->Menu("mnuTool")->aboutToShow();
        QMenu* menu = w->Menu(m.menu);
        ASSERT_TRUE(menu) << m.menu;
        // An empty name is told by its first character being the terminator. In that case the last
        // action is taken; for an empty menu, value(-1) gives null, so the assertion below fails
        // instead of the test crashing.
        QAction* item = *m.item ? menu->findChild<QAction*>(QString::fromLatin1(m.item))
                                : menu->actions().value(menu->actions().size() - 1);
        ASSERT_TRUE(item) << m.menu;
        // findChild goes by object parentage, which does not prove that the action is shown in the
        // menu, so membership is checked too.
        ASSERT_TRUE(menu->actions().contains(item)) << m.menu;
        EXPECT_TRUE(item->isEnabled()) << m.menu;
        item->trigger();
        auto* list = Dialog<tools::TfrmGaibu>(w);
        ASSERT_TRUE(list) << m.menu;
        EXPECT_EQ(list->Mode(), m.mode) << m.menu;
        // While it is open the menu offers no second one.
        emit w->Menu("mnuTool")->aboutToShow();
        // The item is looked up afresh after the second aboutToShow, so the test does not rely on
        // the pointer taken before the refill.
        if (*m.item) {
            EXPECT_FALSE(menu->findChild<QAction*>(QString::fromLatin1(m.item))->isEnabled());
        } else {
            EXPECT_FALSE(menu->actions().last()->isEnabled());
        }
        list->close();
        Pump();
    }
}

TEST_F(ProgramListCommandsTest, ALaunchListIsStoredInTheSettingsAndTheirStore) {
    test::TempFolder dir;
    // A name beyond Shift-JIS is kept as it is.
    test::TempFolder::Write(dir / "mémo-メモ.txt", "x");
    const std::u16string file = platform::NativeToWide(dir / "mémo-メモ.txt");
    TEditorForm* w = NewForm();

    OpenLaunchListDialog(*w, tools::llExternalFiles);
    auto* external = Dialog<tools::TfrmGaibu>(w);
    ASSERT_TRUE(external);
    ASSERT_TRUE(external->AddPath(file));
    external->close();
    Pump();
    // An entry is "=name=path": for a file in /tmp/d it reads "=mémo-メモ.txt=/tmp/d/mémo-メモ.txt".
    const std::u16string entry = u"=mémo-メモ.txt=" + file;
    prefs::TPreferences& prefs = Hidden().Prefs();
    ASSERT_EQ(prefs.Vars.FGFILE.Count(), 1);
    EXPECT_EQ(prefs.Vars.FGFILE[0], entry);
    // With the list in memory emptied, an entry found after ReadSetting can only have come from
    // the store.
    prefs.Vars.FGFILE.Clear();
    prefs::ReadSetting(prefs.Store(), "FGFILE", prefs.Vars);
    ASSERT_EQ(prefs.Vars.FGFILE.Count(), 1) << "written to the store";
    EXPECT_EQ(prefs.Vars.FGFILE[0], entry);

    OpenLaunchListDialog(*w, tools::llFavoriteFolders);
    auto* folders = Dialog<tools::TfrmGaibu>(w);
    // The folder is given with a trailing slash and is stored without it: "/tmp/d/" becomes
    // "/tmp/d". Unlike a file entry, it has no name part.
    ASSERT_TRUE(folders->AddPath(platform::NativeToWide(dir.Path()) + u"/"));
    folders->close();
    Pump();
    ASSERT_EQ(prefs.Vars.FFavoriteList.Count(), 1);
    EXPECT_EQ(prefs.Vars.FFavoriteList[0], platform::NativeToWide(dir.Path()));
}

TEST_F(ProgramListCommandsTest, StatusItemsAndThemeReachEveryWindowAndTheStore) {
    TEditorForm* first = NewForm();
    TEditorForm* second = NewForm();
    prefs::TPreferences& prefs = Hidden().Prefs();

    // The dialog belongs to the second window, so the checks on the first one show that the change
    // travels beyond the owner.
    StatusbarSettingsCommand(*second);
    auto* status = Dialog<tools::TFormStatusToolbar>(second);
    ASSERT_TRUE(status);
    QListWidget* list = status->SpTBXCheckListBoxStatusbar();
    // The default setting: the row/column panel shown, the selection counts not.
    EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
    // Every row is turned off before row 12 is turned on, so the stored list must be that one
    // name, TBXLabelNum, with no default left in it.
    for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
    list->item(12)->setCheckState(Qt::Checked);
    status->SetPrefsBtn()->click();
    Pump();
    EXPECT_EQ(prefs.Vars.FStatusBtnList.CommaText(), "TBXLabelNum");
    for (TEditorForm* w : {first, second}) {
        // isVisibleTo asks whether the label would show if the window did, so the answer does not
        // depend on the window being on screen.
        EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("TBXLabelNum"))->isVisibleTo(w));
        EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("TBXLabelMoji"))->isVisibleTo(w));
    }
    // The dialog is still open after the first apply, so the same list and button serve again.
    list->item(12)->setCheckState(Qt::Unchecked);
    status->SetPrefsBtn()->click();
    Pump();
    // An empty list must stay a choice of its own and not fall back to the default panels.
    EXPECT_EQ(prefs.Vars.FStatusBtnList.Count(), 0);
    EXPECT_FALSE(first->findChild<QWidget*>(QStringLiteral("TBXLabelNum"))->isVisibleTo(first))
        << "no item listed shows none";
    // The list is already empty here, so a dummy entry goes in first: a count of 0 afterwards
    // proves that the read replaced it.
    prefs.Vars.FStatusBtnList.Add("x");
    prefs::ReadSetting(prefs.Store(), "FStatusBtnList", prefs.Vars);
    EXPECT_EQ(prefs.Vars.FStatusBtnList.Count(), 0) << "written to the store";
    status->close();

    test::ChooseThemeInItsDialog(*first, "Ruvev");
    EXPECT_EQ(prefs.Vars.FThemeString, "Ruvev");
    EXPECT_EQ(uikit::CurrentThemeName(), "Ruvev");
    // Emptied for the same reason, so the name compared below must come from the store.
    prefs.Vars.FThemeString.clear();
    prefs::ReadSetting(prefs.Store(), "FThemeString", prefs.Vars);
    EXPECT_EQ(prefs.Vars.FThemeString, "Ruvev");
    // The theme holds for the whole application, so it is put back for the tests that follow.
    prefs.Vars.FThemeString = "Default";
    ApplyThemeEverywhere(false);
}

// The theme list offers the themes the program draws, each of its own look; a stored name of
// another theme selects none and shows the desktop's own look.
TEST_F(ProgramListCommandsTest,
       TheThemeListOffersOnlyThemesThatLookApartAndAnUnknownNameLooksDefault) {
    prefs::TPreferences& prefs = Hidden().Prefs();
    TEditorForm* w = NewForm();
    // A fixed size keeps the grabbed pictures comparable, since images of different sizes are
    // never equal.
    w->resize(640, 300);
    w->show();
    test::SettleEditorForms();
    const auto look = [&] {
        // Pending events run before the grab, so repaints and layout queued by a theme change are
        // in the picture.
        QCoreApplication::processEvents();
        return w->menuBar()->grab().toImage();
    };
    const auto open = [&] {
        OpenThemeDialog(*w);
        return Dialog<tools::TFormTheme>(w);
    };

    // This name is not among the offered themes, so applying it exercises the fallback: the
    // current theme reads Default.
    prefs.Vars.FThemeString = "OfficeXP";
    ApplyThemeEverywhere(true);
    EXPECT_EQ(uikit::CurrentThemeName(), "Default");
    // The style object is checked besides the name, as the name alone would not show which style
    // is drawing.
    EXPECT_EQ(dynamic_cast<uikit::TRuvevTheme*>(QApplication::style()), nullptr);
    tools::TFormTheme* theme = open();
    ASSERT_TRUE(theme);
    // Grabbed before any row is applied, while the unknown name is still in force; it is compared
    // with the Default look at the end.
    const QImage unknown = look();
    QListWidget* list = theme->ListBoxTheme();
    std::vector<std::string> offered;
    for (int i = 0; i < list->count(); ++i) offered.push_back(list->item(i)->text().toStdString());
    // The comparison covers order as well as names, and the loop below uses the same index for a
    // row and its name.
    EXPECT_EQ(offered, (std::vector<std::string>{"Default", "Ruvev"}));
    EXPECT_TRUE(list->selectedItems().isEmpty()) << "a name that is not registered";

    std::map<std::string, QImage> looks;
    for (int i = 0; i < list->count(); ++i) {
        // Selecting a row is followed by the button click that applies it. Row 1, for example,
        // must give "Ruvev" both in the settings and as the current theme.
        list->setCurrentRow(i);
        theme->SetPrefsBtn()->click();
        Pump();
        EXPECT_EQ(prefs.Vars.FThemeString, offered[static_cast<std::size_t>(i)]);
        EXPECT_EQ(uikit::CurrentThemeName(), offered[static_cast<std::size_t>(i)]);
        looks[offered[static_cast<std::size_t>(i)]] = look();
    }
    // QImage compares contents, so one differing pixel is enough here, while the next check needs
    // the two pictures to match entirely.
    EXPECT_NE(looks["Default"], looks["Ruvev"]) << "each theme looks apart";
    EXPECT_EQ(looks["Default"], unknown) << "an unknown name looks as the desktop's own";
    theme->close();
    Pump();
    // The loop ends on Ruvev, the last row, so Default is set again for later tests.
    prefs.Vars.FThemeString = "Default";
    ApplyThemeEverywhere(false);
}

}  // namespace
