// The display settings by extension as the windows reach them: applied to a document's
// editor, and their dialog opened on a window.

#include "shell/app/SharedProcedures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QThread>
#include <QToolTip>

#include <QLineEdit>
#include <QPushButton>
#include "colouring/EditorFountain.h"
#include "colouring/TabInfo.h"
#include "engine/editor/Editor.h"
#include "platform/core/MainThread.h"
#include "prefs/extensions/SubPrefsForm.h"
#include "prefs/model/TextProcedures.h"
#include "shell/ShellFixture.h"
#include "shell/bars/OpenWindowList.h"
#include "uikit/grids/StringGrid.h"

using namespace tev;
using namespace tev::shell;
using tev::test::TTestWindow;

namespace {

// Exercises the shell's shared procedures through the hidden form's settings: each test changes
// preferences or extension entries in memory, calls a procedure, and looks at what reached the
// editor, window, grid or Qt's application-wide state. The settings are read when a procedure is
// called, so a test must change them before the call it checks. Work that finishes later, such as
// a dialog closing or a started open, shows only after the test has pumped events.
class SharedProceduresTest : public tev::test::ShellFixture {
protected:
    std::vector<prefs::TSubPrefsForm*> Dialogs(QWidget* window) {
        std::vector<prefs::TSubPrefsForm*> found;
        // Only direct children are looked at, so a dialog counts as long as it exists with the
        // window as its parent, shown or not.
        for (QObject* child : window->children())
            if (auto* d = dynamic_cast<prefs::TSubPrefsForm*>(child)) found.push_back(d);
        return found;
    }
};

}  // namespace

TEST_F(SharedProceduresTest, ADocumentsEditorTakesTheEntryOfItsExtensionOrTheEditorSettings) {
    Hidden().Prefs().UserProp().Font().SetName("UserFont");
    prefs::TExtPrefsObj& web = Hidden().ExtPrefs().Add();
    web.FileExtList().Add(".html");
    web.SetOrgFont(true);
    web.SetFontName("WebFont");
    web.SetFontSize(14);

    auto editor = engine::TEditor::Create();
    // The entry is stored as ".html" and the name ends in ".HTML": the match ignores case and
    // gives the entry's index, 0.
    EXPECT_EQ(ApplyExtPrefsToEditor(*editor, u"/site/index.HTML"), 0);
    EXPECT_EQ(editor->Font().Name(), "WebFont");
    // With no entry for ".c" the result is -1 and the editor is left as it was, still in WebFont;
    // going back to the editor settings takes the explicit -1 below.
    EXPECT_EQ(ApplyExtPrefsToEditor(*editor, u"/site/main.c"), -1);
    EXPECT_EQ(editor->Font().Name(), "WebFont");
    ApplyExtPrefsEntry(*editor, -1);
    EXPECT_EQ(editor->Font().Name(), "UserFont");
}

TEST_F(SharedProceduresTest, TheDialogKeepsItsWindowBusyAndOpensOnlyOnce) {
    TTestWindow* w = NewWindow();
    ShowExtPrefsDialog(w);
    ASSERT_EQ(Dialogs(w).size(), 1u);
    EXPECT_EQ(w->OwnedDialogState(), 1);
    ShowExtPrefsDialog(w);
    EXPECT_EQ(Dialogs(w).size(), 1u);

    prefs::TSubPrefsForm* dialog = Dialogs(w).front();
    dialog->NameEdit()->setText(QStringLiteral("Kept"));
    dialog->OkButton()->click();
    // The click alone is not enough: events must run before the window is free and the dialog is
    // gone from its children.
    Pump();
    EXPECT_EQ(w->OwnedDialogState(), 0);
    EXPECT_TRUE(Dialogs(w).empty());
    // Stored, and read back from the store when the dialog closed.
    ASSERT_EQ(Hidden().ExtPrefs().Count(), 1);
    EXPECT_EQ(Hidden().ExtPrefs().Items(0).ViewName(), "Kept");
}

TEST_F(SharedProceduresTest, AMessageStandsOverItsFormOrTheFirstEditorWindow) {
    EXPECT_EQ(MessageOwnerForm(nullptr), nullptr);
    TTestWindow* first = NewWindow();
    TTestWindow* second = NewWindow();
    QWidget plain;
    EXPECT_EQ(MessageOwnerForm(nullptr), first);
    EXPECT_EQ(MessageOwnerForm(second), second);
    EXPECT_TRUE(IsEditorWindow(second));
    EXPECT_FALSE(IsEditorWindow(&plain));
    EXPECT_FALSE(IsEditorWindow(nullptr));
}

TEST_F(SharedProceduresTest, AGridWithDataRowsKeepsOneHeaderRowAndSelectsTheFirst) {
    uikit::TStringGrid grid;
    // A single row leaves no data below a header, so the grid keeps its 0 fixed rows; with 4 rows
    // the first becomes the header.
    grid.SetFixedRows(0);
    grid.SetRowCount(1);
    ResetGridRows(grid);
    EXPECT_EQ(grid.FixedRows(), 0);
    grid.SetRowCount(4);
    ResetGridRows(grid);
    EXPECT_EQ(grid.FixedRows(), 1);
}

TEST_F(SharedProceduresTest, TheColourDialogsCustomColoursComeFromTheSettingsAndGoBack) {
    auto& vars = Hidden().Prefs().Vars;
    // Values are hexadecimal with blue first: F0FBFF is blue F0, green FB, red FF. The letter
    // picks the slot, A for 0 and C for 2, and spaces around the equals sign are accepted.
    vars.FUserColorList = "ColorA = F0FBFF,ColorC=0000FF";
    LoadUserColors();
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0xFF, 0xFB, 0xF0));
    EXPECT_EQ(QColorDialog::customColor(2), QColor(0xFF, 0, 0));

    // The last of Qt's sixteen slots; red 12, green 34, blue 56 is saved as 0x563412.
    QColorDialog::setCustomColor(15, QColor(0x12, 0x34, 0x56));
    SaveUserColors();
    const prefs::TUserColors saved = prefs::ParseUserColors(vars.FUserColorList);
    EXPECT_EQ(saved[0], 0xF0FBFF);
    EXPECT_EQ(saved[2], 0x0000FF);
    EXPECT_EQ(saved[15], 0x563412);
}

TEST_F(SharedProceduresTest, HintsTakeTheHintColourUnlessThemed) {
    auto& vars = Hidden().Prefs().Vars;
    vars.FThemeHint = false;
    vars.FHintColor = 0x00FFFF;
    ApplyHintStyle();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0));
    // The saved hint colour is still set here, yet the theme flag outranks it and the tooltip base
    // returns to the application's palette.
    vars.FThemeHint = true;
    ApplyHintStyle();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase),
              QApplication::palette().color(QPalette::ToolTipBase));
}

TEST_F(SharedProceduresTest, AWindowsTabIsItsFileNameOrUntitledNameCutToTheTabWidth) {
    auto& vars = Hidden().Prefs().Vars;
    // The width counts a Japanese character as two: six of them fill the 12, and the three dots
    // come on top of that.
    vars.FTabByte = 12;
    TTestWindow* w = NewWindow();
    w->SetUntitledNumber(u"2");
    const auto caption = [&](const std::u16string& document) {
        w->SetDocumentName(document);
        return colouring::GetTabCaption(WindowTabInfo(*w));
    };
    vars.FIncFileNo = false;
    EXPECT_EQ(caption(u""), u"無題");
    vars.FIncFileNo = true;
    EXPECT_EQ(caption(u""), u"無題2");
    EXPECT_EQ(caption(u"/home/user/notes.txt"), u"notes.txt");
    EXPECT_EQ(caption(u"/home/user/とても長い名前のファイル.txt"), u"とても長い名...");
    // The ampersand is doubled because Qt takes a single one in a tab's text as a shortcut mark.
    EXPECT_EQ(caption(u"/home/user/R&D.txt"), u"R&&D.txt");
}

TEST_F(SharedProceduresTest, AStartedOpenReachesTheFirstWindowOnceTheFileIsFound) {
    TTestWindow* w = NewWindow();
    const std::u16string name = W(File("found.txt"));
    StartOpenDocument(nullptr, false, name);
    // The bound only keeps a broken worker from hanging the run.
    for (int i = 0; i < 400 && w->loaded.empty() && made.size() == 1; ++i) {
        // The worker's answer is handed over as a pending call, so the main thread must run these
        // for the window to receive its file.
        platform::ProcessPendingCalls();
        Pump();
        QThread::msleep(5);
    }
    ASSERT_EQ(w->loaded.size(), 1u);
    EXPECT_EQ(w->loaded.front().fileName, name);
}
