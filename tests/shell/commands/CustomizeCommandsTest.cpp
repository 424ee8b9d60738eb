// Toolbar and key customisation in real editor windows over a settings store of the test's
// own: what the key dialog lists, keys assigned and kept over a restart, the conflict
// question, the defaults coming back, the toolbar layout's stores, and "TevDefault.ini".

#include "shell/commands/CustomizeCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <filesystem>

#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "foundation/IniFile.h"
#include "foundation/SystemHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/customize/CustomizeForms.h"
#include "prefs/model/Preferences.h"
#include "shell/ShellFixture.h"
#include "shell/actions/EditorActions.h"
#include "shell/bars/WindowBars.h"
#include "shell/bars/WindowToolbars.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Opens the key and toolbar dialogs of editor windows, works their controls and compares what the
// windows, the settings and the store hold afterwards. An assignment reaches the windows at once,
// while the way a dialog is closed decides whether it lasts. Restart destroys the windows and the
// hidden form and builds them again, so what still holds afterwards came from the store. The last
// two tests need no window: they check the reading of toolbar layouts from ini files and hold the
// shipped defaults against the built-in tables.
class CustomizeCommandsTest : public test::ShellFixture {
protected:
    CustomizeCommandsTest() {
        platform::InstallMainThreadWakeup();
        // NewForm casts what NewEditorWindow returns to TEditorForm, so this factory has to be in
        // place before the first window is asked for.
        SetEditorWindowFactory([] { return new TEditorForm(); });
        AppSettings().FCaption = 2;
    }
    // A hook set by a test refers to that test's local variables and must not outlive it.
    ~CustomizeCommandsTest() override { uikit::SetModalHook({}); }

    TEditorForm* NewForm() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        Settle();
        return w;
    }
    static void Settle() { test::SettleEditorForms(); }

    // Closes every window and starts the editor again on the same store.
    TEditorForm* Restart() {
        // Window and dialog pointers taken earlier dangle after this, so callers go on with the
        // returned window.
        for (TNoBasicForm* form : TNoBasicForm::Forms()) delete form;
        Pump();
        // The old hidden form has to be gone before the new one is constructed; assigning the new
        // one straight away would let both exist for a moment.
        hidden_.reset();
        hidden_ = std::make_unique<TFormHidden>();
        hidden_->Create();
        return NewForm();
    }

    // The dialog is a child of the window it was opened from and is looked up there; the result is
    // null if the window has none.
    static prefs::TFormCustomize* KeyDialog(TEditorForm* w) {
        KeyAssignCommand(*w);
        return w->findChild<prefs::TFormCustomize*>();
    }
    // The caption must equal an entry of the box in full, since findText gives -1 for anything
    // else.
    static void ChooseMenu(prefs::TFormBasicCustomize& form, const QString& menu) {
        form.SelectMenu(form.MenuBox()->findText(menu));
    }
    // Searches the list of the menu chosen at the moment, so ChooseMenu comes first. The result is
    // the row SelectItem takes, or -1 when the action is not listed.
    static int RowOf(prefs::TFormBasicCustomize& form, const char* action) {
        const auto& items = form.ListedItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->objectName() == QLatin1String(action)) return static_cast<int>(i);
        return -1;
    }
    // Gives 0 for an action without a key.
    static uikit::TShortCut Key(TEditorForm* w, const char* action) {
        return uikit::ItemShortCut(w->Action(action));
    }
    static uikit::TShortCut Parse(const char* text) {
        return uikit::KeyTextToShortCut(QString::fromLatin1(text));
    }
    static QToolBar* Toolbar(TEditorForm* w) { return WindowBarsOf(w)->MainToolbar(); }
};

TEST_F(CustomizeCommandsTest, AKeyTypedAndAssignedHoldsInEveryWindowAndStillWorksAfterARestart) {
    // The selection Shift+Ctrl+F9 makes in a window once it is the active one.
    const auto selectedByKey = [](TEditorForm* window) {
        // Five characters with the line end, which is the length the callers expect once
        // everything is selected.
        window->MainEditor()->Lines().SetTextStr("abc\r\n");
        window->activateWindow();
        QWidget* host = window->HostOf(window->MainEditor());
        host->setFocus();
        Settle();
        // A window's shortcut fires only while that window is active, hence the activation, the
        // focus and the settling before the key.
        QTest::keyClick(host, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
        return window->MainEditor()->GetSelLength();
    };
    TEditorForm* other = NewForm();
    TEditorForm* w = NewForm();
    w->activateWindow();
    Settle();
    prefs::TFormCustomize* form = KeyDialog(w);
    ASSERT_NE(form, nullptr);
    ChooseMenu(*form, QStringLiteral("編集"));
    const int row = RowOf(*form, "ActionSelectAll");
    ASSERT_GE(row, 0);
    form->SelectItem(row);
    EXPECT_EQ(form->ShortcutEdit()->text(), QStringLiteral("Ctrl+A")) << "the dialog reads it";
    QTest::keyClick(form->ShortcutEdit(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->ShortcutEdit()->text(), QStringLiteral("Shift+Ctrl+F9"));
    form->AssignButton()->click();
    // The close button makes the assignment last. Closing by the title bar would take it back
    // here, as nothing was customised before.
    form->CloseButton()->click();
    Settle();
    EXPECT_TRUE(AppSettings().FCustomShortCut);
    // Every window takes it, the one without the keys in its menus too.
    for (TEditorForm* window : {w, other}) {
        EXPECT_EQ(Key(window, "ActionSelectAll"), Parse("Shift+Ctrl+F9"));
        // The menu row: the key after the caption's tab, or the key Qt holds.
        const QAction* item = window->Action("ActionSelectAll");
        // For a caption such as "caption, tab, Ctrl+Shift+F9" the part behind the first tab
        // counts. Qt puts Ctrl first, unlike the dialog's own "Shift+Ctrl+F9".
        const QString text = item->text();
        EXPECT_EQ(text.contains(QLatin1Char('\t'))
                      ? text.section(QLatin1Char('\t'), 1)
                      : item->shortcut().toString(QKeySequence::NativeText),
                  QStringLiteral("Ctrl+Shift+F9"));
    }
    // Pressed in the window whose dialog was never opened, to show that the key works there and is
    // not merely displayed.
    EXPECT_EQ(selectedByKey(other), 5);

    w = Restart();
    EXPECT_EQ(Key(w, "ActionSelectAll"), Parse("Shift+Ctrl+F9"));
    EXPECT_EQ(selectedByKey(w), 5);
}

TEST_F(CustomizeCommandsTest, AKeyOfAnotherCommandAsksAndCancelChangesNothing) {
    TEditorForm* w = NewForm();
    prefs::TFormCustomize* form = KeyDialog(w);
    ChooseMenu(*form, QStringLiteral("編集"));
    form->SelectItem(RowOf(*form, "ActionSelectAll"));
    QString asked;
    // Answers the question in place of a user and keeps its text; without a question the text
    // would stay empty and the comparison below would fail.
    uikit::SetModalHook([&](QDialog& dialog) {
        asked = static_cast<QMessageBox&>(dialog).text();
        return int(QMessageBox::Cancel);
    });
    // A modifier alone is no key: the field stays empty and there is nothing to assign.
    QTest::keyClick(form->ShortcutEdit(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(form->ShortcutEdit()->text(), QString());
    EXPECT_FALSE(form->AssignButton()->isEnabled());
    // The dialog's own edit keys do not take the keys typed here.
    form->activateWindow();
    form->ShortcutEdit()->setFocus();
    QTest::keyClick(form->ShortcutEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->ShortcutEdit()->text(), QStringLiteral("Ctrl+V"));
    // The new key replaces the "Ctrl+V" in the field instead of adding to it. "Ctrl+K" belongs to
    // ActionKata, which brings up the question.
    QTest::keyClick(form->ShortcutEdit(), Qt::Key_K, Qt::ControlModifier);
    test::SaveScreenshot(*form, "customize-keys-window");
    form->AssignButton()->click();
    // The question names the command that holds the key first, then the one that is to get it.
    EXPECT_EQ(asked, QStringLiteral("「ひらがな→カタカナ」ですでに使われています。 "
                                    "「すべてを選択」に割り当てますか？"));
    EXPECT_EQ(Key(w, "ActionKata"), Parse("Ctrl+K"));
    EXPECT_EQ(Key(w, "ActionSelectAll"), Parse("Ctrl+A"));
    form->close();
}

TEST_F(CustomizeCommandsTest, ClosingByTheTitleBarWhenNeverCustomisedRestoresTheDefaults) {
    TEditorForm* w = NewForm();
    prefs::TFormCustomize* form = KeyDialog(w);
    ChooseMenu(*form, QStringLiteral("編集"));
    form->SelectItem(RowOf(*form, "ActionSelectAll"));
    form->ShortcutEdit()->setText(QStringLiteral("Shift+Ctrl+F9"));
    form->AssignShortcut();
    // The window already has the key while the dialog is still open, so closing has something to
    // take back.
    EXPECT_EQ(Key(w, "ActionSelectAll"), Parse("Shift+Ctrl+F9"));
    // Unlike a click on the close button, this leaves FCustomShortCut false, and the default key
    // returns to the window.
    form->close();
    Settle();
    EXPECT_FALSE(AppSettings().FCustomShortCut);
    EXPECT_EQ(Key(w, "ActionSelectAll"), Parse("Ctrl+A"));
    // The restart shows that the dropped key did not reach the store either.
    w = Restart();
    EXPECT_EQ(Key(w, "ActionSelectAll"), Parse("Ctrl+A"));
}

// Closing either dialog without a change leaves the editor as it was: its selection, its
// caret and its view.
TEST_F(CustomizeCommandsTest, ClosingADialogWithoutAChangeKeepsTheEditorsSelection) {
    TEditorForm* w = NewForm();
    TWindowEditor& e = *w->MainEditor();
    std::string text;
    // Long enough for the view to scroll, so that a jump back to the top would show in TopRow.
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    e.Lines().SetTextStr(text);
    w->activateWindow();
    w->HostOf(&e)->setFocus();
    Settle();
    // The selection runs from column 2 of row 100 to column 4 of row 103: "ne 100", two whole
    // lines and "line", 32 characters with the three line ends.
    e.SetRowCol(100, 2);
    e.StartSelection();
    e.SetRowCol(103, 4);
    e.ExtendSelection();
    Settle();
    const auto state = [&e] {
        return std::vector<int>{e.GetSelStart(), e.GetSelLength(), e.Row(), e.Col(), e.TopRow()};
    };
    const std::vector<int> before = state();
    // With an empty selection the comparisons below could hold without showing that a selection
    // survives.
    ASSERT_GT(before[1], 0);
    for (const char* dialog : {"キー割り当て", "ツールバー設定"}) {
        SCOPED_TRACE(dialog);
        prefs::TCustomizeFormBase* form = nullptr;
        // Compared as strings, since comparing the two pointers would not compare the text.
        if (std::string(dialog) == "キー割り当て") {
            form = KeyDialog(w);
        } else {
            w->Action("ActionToolbar")->trigger();
            form = w->findChild<prefs::TFormToolbar*>();
        }
        ASSERT_NE(form, nullptr);
        Settle();
        form->CloseButton()->click();
        Settle();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(e.GetSelText(), "ne 100\r\nline 101\r\nline 102\r\nline");
    }
}

TEST_F(CustomizeCommandsTest, HistoryItemsAndTheHiddenWindowMenuAreNeverListed) {
    TEditorForm* w = NewForm();
    // Named items in the run-time menus, as a history list could make them.
    for (const char* menu : {"mnuFileHistory", "mnuFolderHistory", "mnuSaveToFolderHistory"}) {
        QAction* item = w->Menu(menu)->addAction(QStringLiteral("1 a.txt"));
        // The items need an object name here because the checks below look for them by it; without
        // one they could be listed unnoticed.
        item->setObjectName(QStringLiteral("HistoryItem"));
    }
    QMenu* window2 = w->menuBar()->addMenu(QStringLiteral("ウインドウ2"));
    window2->setObjectName(QStringLiteral("Window2"));
    window2->addAction(QStringLiteral("a.txt"))->setObjectName(QStringLiteral("Window2Item"));
    prefs::TFormCustomize* form = KeyDialog(w);
    // Asked again, the window keeps its one dialog.
    KeyAssignCommand(*w);
    ToolbarCommand(*w);
    // Counted by the base class the key and toolbar dialogs share, so a toolbar dialog opened
    // beside the key dialog would count as a second one.
    EXPECT_EQ(w->findChildren<prefs::TCustomizeFormBase*>().size(), 1u);
    EXPECT_EQ(form->MenuBox()->findText(QStringLiteral("ウインドウ2")), -1);
    for (int m = 0; m < form->MenuBox()->count(); ++m) {
        form->SelectMenu(m);
        for (QAction* item : form->ListedItems())
            EXPECT_NE(item->objectName(), QStringLiteral("HistoryItem"));
    }
    // The list of commands and keys is collected apart from the dialog, so it has to leave the
    // history items out as well.
    for (const std::string& line : CollectShortcutList(*w))
        EXPECT_EQ(line.find("HistoryItem"), std::string::npos) << line;
    EXPECT_FALSE(IsRefreshedMenuName("mnuHistory"));
    EXPECT_FALSE(IsRefreshedMenuName("Window2"));
    // A menu without an object name counts as not refreshed.
    EXPECT_FALSE(IsRefreshedMenuName(""));
    EXPECT_TRUE(IsRefreshedMenuName("Help1"));
    form->close();
}

TEST_F(CustomizeCommandsTest, ACustomisedToolbarIsKeptAndTheDefaultsComeBackFromTevDefault) {
    TEditorForm* w = NewForm();
    const std::vector<std::string> defaults = ToolbarLayoutOf(*Toolbar(w));
    ToolbarCommand(*w);
    auto* form = w->findChild<prefs::TFormToolbar*>();
    ASSERT_NE(form, nullptr);
    // Goes in at position 0, which is why the layout read back below has to begin with it.
    form->AddToToolbar(QStringLiteral("ActionSelectAll"), 0);
    form->RemoveFromToolbar(form->ToolbarList()->count() - 1);
    test::SaveScreenshot(*form, "customize-toolbar-window");
    // Read from the toolbar while the dialog is still open: the changes are already on it, and
    // this is what the restart has to reproduce.
    const std::vector<std::string> custom = ToolbarLayoutOf(*Toolbar(w));
    EXPECT_EQ(custom.front(), "ActionSelectAll");
    form->CloseButton()->click();
    Settle();
    EXPECT_TRUE(AppSettings().FCustomToolbar2);

    // The result is empty when the store holds no layout, so it serves here as the test for a
    // stored one.
    EXPECT_TRUE(ReadToolbarLayoutRegistry());
    w = Restart();
    EXPECT_TRUE(AppSettings().FCustomToolbar2);
    EXPECT_TRUE(ReadToolbarLayoutRegistry());
    EXPECT_EQ(ToolbarLayoutOf(*Toolbar(w)), custom);
    ToolbarCommand(*w);
    form = w->findChild<prefs::TFormToolbar*>();
    // Going back to the defaults clears the setting and deletes the stored layout together; the
    // restart then has nothing to read and builds the default toolbar.
    form->DefaultButton()->click();
    Settle();
    EXPECT_FALSE(AppSettings().FCustomToolbar2);
    EXPECT_FALSE(ReadToolbarLayoutRegistry());
    w = Restart();
    EXPECT_EQ(ToolbarLayoutOf(*Toolbar(w)), defaults);
    // The quick-search box is the toolbar's own item again.
    auto* combo = Toolbar(w)->findChild<QComboBox*>();
    // Only a direct child of the toolbar is taken as the action. The widget the toolbar keeps for
    // it must be the very box found above, not a second one.
    EXPECT_EQ(Toolbar(w)->widgetForAction(Toolbar(w)->findChild<QAction*>(
                  QStringLiteral("TBXComboBoxISelect"), Qt::FindDirectChildrenOnly)),
              combo);
}

// A stored layout holding a value longer than a setting may be is not read at all: the
// default toolbars stand, not a layout without toolbars.
TEST_F(CustomizeCommandsTest, AStoredToolbarLayoutWithATooLongValueLeavesTheDefaults) {
    TEditorForm* w = NewForm();
    const TToolbarLayouts layouts = WindowToolbarLayouts(*w);
    ASSERT_FALSE(layouts.empty());
    platform::TRegistryStore& reg = Hidden().Prefs().Store().Registry();
    const std::string key = prefs::GetCustomToolbarKey();
    // 2 shifted left by 20 is 2,097,152 characters.
    const std::string tooLong((std::size_t{2} << 20), 'A');
    // Tried once on the list of toolbars and once on the first toolbar's own value, as either one
    // has to spoil the whole layout.
    for (const std::string& value : {std::string("Toolbars"), layouts.front().first}) {
        SCOPED_TRACE(value);
        // Written afresh each round, so that only one value is too long; otherwise the second
        // round would fail because of the first one's value.
        WriteToolbarLayoutRegistry(layouts);
        ASSERT_TRUE(ReadToolbarLayoutRegistry());
        reg.WriteString(key, value, tooLong);
        EXPECT_FALSE(ReadToolbarLayoutRegistry());
    }
    DeleteToolbarLayoutRegistry();
}

TEST_F(CustomizeCommandsTest, AShortcutListEntryNamingNoCommandIsSkipped) {
    TEditorForm* w = NewForm();
    prefs::TPreferences& prefs = Hidden().Prefs();
    AppSettings().FCustomShortCut = true;
    // Commands and keys are two lists paired by position: "mnuFileNew" goes with "Ctrl+N",
    // ActionSelectAll with "Shift+Ctrl+F9" and ActionKata with "0", which means no key.
    prefs.ShortcutCommands.SetCommaText("mnuFileNew,ActionSelectAll,ActionKata");
    prefs.ShortcutKeys.Clear();
    for (const char* key : {"Ctrl+N", "Shift+Ctrl+F9", "0"}) prefs.ShortcutKeys.Add(key);
    ApplyShortcutList(*w);
    EXPECT_EQ(Key(w, "ActionSelectAll"), Parse("Shift+Ctrl+F9"));
    // The entry "0" takes away the "Ctrl+K" this command has by default; it does not mean that the
    // default stays.
    EXPECT_EQ(Key(w, "ActionKata"), 0);
    // No entry names this action, so it keeps its key although the entry before was skipped.
    EXPECT_EQ(Key(w, "ActionFileNew"), Parse("Ctrl+N"));

    // A number-pad key shows in the menu caption, not on a toolbar button.
    prefs.ShortcutKeys.SetStrings(1, "Ctrl+NUM7");
    // Position 1 is the key of ActionSelectAll; the list has to be applied again for the window to
    // take the change.
    ApplyShortcutList(*w);
    EXPECT_EQ(w->Action("ActionSelectAll")->text(), QStringLiteral("すべてを選択(&A)\tCtrl+NUM7"));
    std::vector<std::string> layout = ToolbarLayoutOf(*Toolbar(w));
    // The action is put on the toolbar first, so that the text checked is that of a real button:
    // the caption without the "(&A)" and without the key.
    layout.insert(layout.begin(), "ActionSelectAll");
    ApplyToolbarLayout(*w, *Toolbar(w), layout);
    EXPECT_EQ(w->Action("ActionSelectAll")->iconText(), QStringLiteral("すべてを選択"));
}

TEST_F(CustomizeCommandsTest, AKeyOfAnItemMadeAtRunTimeHoldsBeforeItsMenuFirstOpens) {
    // "ファイル履歴のクリア(&C)" of "ファイル › ファイル履歴から開く", never opened.
    prefs::TPreferences& prefs = Hidden().Prefs();
    // Set before the window is made, because the window takes its keys while it is being created.
    AppSettings().FCustomShortCut = true;
    prefs.ShortcutCommands.SetCommaText("MenuFileHistoryClear1");
    prefs.ShortcutKeys.Clear();
    prefs.ShortcutKeys.Add("Shift+Ctrl+F11");
    TEditorForm* w = NewForm();
    const QAction* clear = w->findChild<QAction*>(QStringLiteral("MenuFileHistoryClear1"));
    ASSERT_NE(clear, nullptr);
    // No menu has been opened so far, so the item exists only because the list names it.
    EXPECT_EQ(uikit::ItemShortCut(clear), Parse("Shift+Ctrl+F11"));
    // Without such a key the window makes its submenus as they open.
    prefs.ShortcutCommands.Clear();
    prefs.ShortcutKeys.Clear();
    w = NewForm();
    // The counterpart: with empty lists the item is not there until its menu is about to open.
    EXPECT_EQ(w->findChild<QAction*>(QStringLiteral("MenuFileHistoryClear1")), nullptr);
    // Emitting the signal by hand has the submenus made without a menu on the screen.
    w->Menu("mnuFile")->aboutToShow();
    clear = w->findChild<QAction*>(QStringLiteral("MenuFileHistoryClear1"));
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->text(), QStringLiteral("ファイル履歴のクリア(&C)"));
}

TEST(TevDefaultIni, TheProgramFoldersDefaultsAreTheActionTablesAndTheBuiltInToolbars) {
    // These tests do not use the fixture, so they see to the Qt application themselves.
    tev::testing::QtTestApp();
    // Written beside the build, for whoever wants to bring data/TevDefault.ini up to date.
    const std::filesystem::path generated =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "TevDefault.generated.ini";
    // Comes before the checks, so the file is there to copy when one of them fails and names it.
    test::TempFolder::Write(generated.string(), DefaultIniText());
    const std::u16string shipped =
        QString::fromStdString(std::string(TEV_FIXTURES_DIR) + "/../../data/TevDefault.ini")
            .toStdU16String();
    // Every entry gives its command's key of the table; commands added to the table since
    // keep theirs anyway, since the defaults of the table come first.
    const foundation::TMemIniFile ini(platform::WideToNative(shipped));
    // A missing count reads as -1 and fails the next check; otherwise the loop would run zero
    // times and the test would pass without comparing a single entry.
    const int count = ini.ReadInteger("ShortcutList", "Count", -1);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const std::string line = ini.ReadString("ShortcutList", std::to_string(i), "");
        // An entry is the command's name, a tab and its key. The name is looked up in the action
        // table, so an entry for a command no longer there fails.
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const TActionDef* def = FindActionDef(line.substr(0, tab));
        ASSERT_NE(def, nullptr) << line << ": copy " << generated << " to data/TevDefault.ini";
        const std::string key = line.substr(tab + 1);
        // "0" stands for no key and has to match a table entry without one. Both sides are
        // compared as parsed keys, so a different spelling of the same key is no difference.
        EXPECT_EQ(key == "0" ? 0 : uikit::KeyTextToShortCut(QString::fromStdString(key)),
                  uikit::KeyTextToShortCut(QString::fromLatin1(
                      def->Shortcut.data(), static_cast<qsizetype>(def->Shortcut.size()))))
            << line << ": copy " << generated << " to data/TevDefault.ini";
    }
    const std::optional<TToolbarLayouts> layouts = ReadToolbarLayoutIni(shipped);
    // Stops the test if there is no layout, since the next line dereferences it.
    ASSERT_TRUE(layouts);
    EXPECT_EQ(*layouts, DefaultToolbarLayouts());
}

TEST(ToolbarLayoutIni, AFileWithoutOurToolbarSectionsGivesNoLayout) {
    tev::testing::QtTestApp();
    test::TempFolder dir;
    const std::string windows = dir / "windows.ini";
    // A section named after the toolbar but without the "[ToolbarLayout]" section is not taken for
    // a layout.
    test::TempFolder::Write(windows, "[TBToolbar2]\r\nDockPos=0\r\nVisible=1\r\n");
    EXPECT_FALSE(ReadToolbarLayoutIni(QString::fromStdString(windows).toStdU16String()));
    const std::string damaged = dir / "damaged.ini";
    // The header and the first entry are well formed, but "a b" is not accepted as an entry. One
    // such entry rejects the whole file; the toolbar is not built from ActionFind alone.
    test::TempFolder::Write(damaged,
                            "[ToolbarLayout]\r\nFormat=TevEditor-Qt-1\r\nToolbars=TBToolbar2\r\n"
                            "[ToolbarLayout.TBToolbar2]\r\nCount=2\r\n0=ActionFind\r\n1=a b\r\n");
    EXPECT_FALSE(ReadToolbarLayoutIni(QString::fromStdString(damaged).toStdU16String()));
}

}  // namespace
