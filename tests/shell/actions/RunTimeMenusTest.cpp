// The menus an editor window fills as they open, with real windows: the numbered list items,
// opening with another program, the templates and the display settings by extension.

#include "shell/actions/RunTimeMenus.h"
#include "shell/documents/OpenFlow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QThread>
#include <algorithm>
#include <filesystem>

#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "prefs/model/ExtPrefs.h"
#include "prefs/model/Preferences.h"
#include "prefs/model/UserFolders.h"
#include "shell/actions/ListMenus.h"
#include "shell/app/FileAgeWatch.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/RealWindowFixture.h"

using namespace tev;
using namespace tev::shell;

namespace {

class RunTimeMenusTest : public test::RealWindowFixture {
protected:
    // Returns the captions in menu order without separators, so a position here matches one in
    // menu.actions() only as long as no separator comes before it. With enabledOnly the disabled
    // items drop out too and shift the positions further.
    static QStringList Captions(const QMenu& menu, bool enabledOnly = false) {
        QStringList captions;
        for (const QAction* a : menu.actions())
            if (!a->isSeparator() && (!enabledOnly || a->isEnabled())) captions << a->text();
        return captions;
    }
};

// The eleventh entry gets its bare file name, since the digits 0 to 9 are used up by the ten
// before it.
TEST_F(RunTimeMenusTest, ElevenEntriesAreNumberedZeroToNineAndTheEleventhIsNot) {
    TEditorForm* w = NewForm();
    QMenu menu;
    std::vector<std::u16string> list;
    // Runs from /tmp/fa.txt for i = 0 to /tmp/fk.txt for i = 10.
    for (int i = 0; i < 11; ++i) list.push_back(u"/tmp/f" + std::u16string(1, u'a' + i) + u".txt");
    BuildMenuFromList(*w, menu, list, true, kAppendFileName, likFile, kTagByPosition, -1);
    const QStringList captions = Captions(menu);
    ASSERT_EQ(captions.size(), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(captions[i].endsWith(QStringLiteral("(&%1)").arg(i)))
            << captions[i].toStdString();
    EXPECT_EQ(captions[10], QStringLiteral("fk.txt"));
}

// The numbers follow the stored list, not the order on screen: second was added last, stands on
// top and still carries 1, its position in the list, while first carries 0.
TEST_F(RunTimeMenusTest, OpenWithListsTheProgramsLastFirstAndDisablesThemInAnUntitledWindow) {
    AppSettings().FOtherProcessList.Clear();
    AppSettings().FOtherProcessList.Add(u"/usr/bin/first");
    AppSettings().FOtherProcessList.Add(u"/usr/bin/second");
    TEditorForm* w = NewForm();
    // Emitting the signal by hand does what opening the Tool menu would, without a popup. The
    // submenu is read after it, so that captions and enabling fit this window.
    w->Menu("mnuTool")->aboutToShow();
    QMenu* menu = w->Menu("mnuOpenWith");
    const QStringList captions = Captions(*menu);
    ASSERT_GE(captions.size(), 4);
    EXPECT_EQ(captions[0], QStringLiteral("second(&1)"));
    EXPECT_EQ(captions[1], QStringLiteral("first(&0)"));
    EXPECT_EQ(captions.last(), QStringLiteral("他のソフトを指定して開く(&D)"));
    EXPECT_EQ(Captions(*menu, true),
              QStringList{QStringLiteral("「他のソフトで開く」メニューの設定(&S)")})
        << "nothing to open with an untitled window, but its list can be set";

    // The same program list in a window with a document: now the programs and the choice of
    // another one must be enabled.
    TEditorForm* named = OpenForm(File("doc.txt", "text"));
    named->Menu("mnuTool")->aboutToShow();
    const QStringList offered = Captions(*named->Menu("mnuOpenWith"), true);
    EXPECT_TRUE(offered.contains(QStringLiteral("second(&1)")));
    EXPECT_TRUE(offered.contains(QStringLiteral("他のソフトを指定して開く(&D)")));

    // Kept for a look in screenshots/.
    QMenu* shown = named->Menu("mnuOpenWith");
    shown->popup(QPoint(0, 0));
    Settle();
    EXPECT_TRUE(test::SaveScreenshot(*shown, "open-with-menu"));
    shown->close();
}

// Checks the six folder menus against the two stored lists, then follows single items through
// opening, saving and clearing.
TEST_F(RunTimeMenusTest, TheFolderListsOpenFromSaveIntoAndClearTheirFolders) {
    const std::string favourite = box_ / "お気に入り", older = box_ / "履歴", newer = box_ / "新";
    for (const std::string& folder : {favourite, older, newer})
        std::filesystem::create_directories(folder);
    TEditorForm* w = OpenForm(File("doc.txt", "text"));
    prefs::TSettingsVars& s = AppSettings();
    s.FFavoriteList.Clear();
    s.FFavoriteList.Add(W(favourite));
    s.RecentDirs.Clear();
    s.RecentDirs.Add(W(older));
    s.RecentDirs.Add(W(newer));
    std::vector<std::pair<TFileNameQueryKind, std::u16string>> asked;
    std::u16string answer;
    // Takes the place of the file name dialog: it notes the kind of query and the start folder in
    // force at that moment, then returns answer. Since answer is captured by reference, setting it
    // later decides what the next query returns; while it is empty no file is named.
    SetFileNameQuery([&](TBasicEditorForm& window, TFileNameQueryKind kind) {
        asked.emplace_back(kind, DialogStartFolder(window, kind));
        return answer;
    });

    struct {
        const char* menu;
        const char* parent;
        int folders;
        const char* last;  // the list's settings or clearing, or none
    } const menus[] = {
        {"mnuFavoriteFolders", "mnuFile", 1, "mnuOpenFavoriteP"},
        {"mnuFolderHistory", "mnuFile", 2, "MenuFolderHistoryClearO"},
        {"mnuSaveToFavoriteFolder", "mnuFile", 1, "mnuSaveFavoriteP"},
        {"mnuSaveToFolderHistory", "mnuFile", 2, "MenuFolderHistoryClearS"},
        {"mnuFavoriteFolderList", "mnuFolder", 1, ""},
        {"mnuFolderHistoryList", "mnuFolder", 2, "MenuFolderHistoryClear1"},
    };
    // Each parent menu is told to open before its submenu is read, so the items reflect the lists
    // set above.
    for (const auto& m : menus) {
        emit w->Menu(m.parent)->aboutToShow();
        QMenu* menu = w->Menu(m.menu);
        ASSERT_NE(menu, nullptr) << m.menu;
        QList<QAction*> items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items << a;
        // The closing item counts only where last is not empty: mnuFolderHistory needs 2 + 1 = 3
        // items, mnuFavoriteFolderList just 1.
        ASSERT_EQ(items.size(), m.folders + (*m.last ? 1 : 0)) << m.menu;
        // The folder count also tells the list apart: one entry means the favourite, two mean the
        // history. The history keeps its stored order here, so older, added first, is item 0.
        EXPECT_EQ(items[0]->toolTip().toStdU16String(), m.folders == 1 ? W(favourite) : W(older))
            << m.menu;
        EXPECT_TRUE(items[0]->text().endsWith(QStringLiteral("(&0)"))) << m.menu;
        if (*m.last) {
            EXPECT_EQ(items.last()->objectName(), QString::fromLatin1(m.last));
        }
        EXPECT_TRUE(menu->menuAction()->isEnabled()) << m.menu;
    }
    QMenu* history = w->Menu("mnuFolderHistory");
    history->popup(QPoint(0, 0));
    Settle();
    EXPECT_TRUE(test::SaveScreenshot(*history, "folder-history-menu"));
    history->close();

    // The open dialog starts in the favourite folder, and in the document's again afterwards.
    w->Menu("mnuFavoriteFolders")->actions()[0]->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::pair(TFileNameQueryKind::Open, W(favourite)));
    EXPECT_EQ(DialogStartFolder(*w, TFileNameQueryKind::Open),
              foundation::WideExtractFilePath(w->DocumentName()));
    // Save As starts in the history's folder.
    answer = W(older + "/saved.txt");
    // Item 0 belongs to older, and answer names a file in that same folder, so both the start
    // folder and the written file can be checked.
    w->Menu("mnuSaveToFolderHistory")->actions()[0]->trigger();
    Settle();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::pair(TFileNameQueryKind::SaveAs, W(older)));
    EXPECT_TRUE(std::filesystem::exists(older + "/saved.txt"));
    EXPECT_EQ(w->DocumentName(), answer);
    // The query holds references to asked and answer, so it is removed while they still exist.
    SetFileNameQuery({});

    // The history is cleared once the user agrees.
    answers.push_back(foundation::mrYes);
    emit w->Menu("mnuFolder")->aboutToShow();
    w->Menu("mnuFolderHistoryList")
        ->findChild<QAction*>(QStringLiteral("MenuFolderHistoryClear1"))
        ->trigger();
    EXPECT_EQ(s.RecentDirs.Count(), 0);
    emit w->Menu("mnuFolder")->aboutToShow();
    // actions() counts separators, unlike the items gathered in the loop above, hence two.
    EXPECT_EQ(w->Menu("mnuFolderHistoryList")->actions().size(), 2) << "the clearing alone";
}

TEST_F(RunTimeMenusTest, ItemsBuiltAtRunTimeTakeTheirStoredKeys) {
    AppSettings().FFavoriteList.Clear();
    AppSettings().FFavoriteList.Add(u"/tmp");
    prefs::TPreferences& prefs = Hidden().Prefs();
    // Commands and keys are two parallel lists matched by position, so they are cleared together
    // and filled in pairs.
    prefs.ShortcutCommands.Clear();
    prefs.ShortcutKeys.Clear();
    for (const auto& [name, key] : {std::pair{"conMenuOthersExe2", "Ctrl+Shift+F9"},
                                    {"mnuFavoriteFolders0", "Ctrl+Alt+1"},
                                    {"mnuOpenFavoriteP", "0"}}) {
        prefs.ShortcutCommands.Add(name);
        prefs.ShortcutKeys.Add(key);
    }
    // Made after the keys are stored, because the first round expects them before a menu has been
    // opened.
    TEditorForm* w = NewForm();
    const auto key = [w](const char* menu, const char* item) {
        QAction* a = w->Menu(menu)->findChild<QAction*>(QString::fromLatin1(item));
        // A missing item answers with F24, which none of the checks accept. An empty sequence
        // would let an absent mnuOpenFavoriteP pass as an item without a key.
        return a ? a->shortcut() : QKeySequence(QStringLiteral("F24"));
    };
    // Before the menus ever opened, and again after they were built anew.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(key("mnuOpenWith", "conMenuOthersExe2"), QKeySequence("Ctrl+Shift+F9"));
        EXPECT_EQ(key("mnuFavoriteFolders", "mnuFavoriteFolders0"), QKeySequence("Ctrl+Alt+1"));
        // The stored key "0" must leave the item with no shortcut at all.
        EXPECT_TRUE(key("mnuFavoriteFolders", "mnuOpenFavoriteP").isEmpty());
        emit w->Menu("mnuTool")->aboutToShow();
        emit w->Menu("mnuFile")->aboutToShow();
    }
}

// The template's text arrives as a new document: DocumentName stays empty, so the window keeps no
// path back to memo.sql, and the text counts as modified although nobody has typed.
TEST_F(RunTimeMenusTest, ATemplateOpensModifiedAndUntitled) {
    const std::u16string folder = prefs::EnsureTemplateFolder(AppSettings().FTemplateDirIchi);
    ASSERT_FALSE(folder.empty());
    const std::string path = QString::fromStdU16String(folder).toStdString() + "/memo.sql";
    // Has to be on disk before the File menu is told to open, as its item is looked up straight
    // after that.
    test::TempFolder::Write(path, "SELECT 1;");
    TEditorForm* w = NewForm();
    w->Menu("mnuFile")->aboutToShow();
    QMenu* menu = w->Menu("mnuTemplate");
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("memo.sql")) item = a;
    // Stops before a null item is triggered and prints the captions that were found instead.
    ASSERT_NE(item, nullptr) << Captions(*menu).join(',').toStdString();
    item->trigger();
    Settle();
    EXPECT_EQ(EditorWindows().size(), 1u) << "the empty window took it";
    EXPECT_EQ(Text(w->MainEditor()), "SELECT 1;");
    EXPECT_TRUE(w->MainEditor()->Modified());
    EXPECT_TRUE(w->DocumentName().empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("無題(更新)"));
}

// Two tab widths are in play: 8 from the entry for .sql and 4 from the user's common settings. The
// document opens with 8 in both panes, and choosing 標準 must bring both to 4.
TEST_F(RunTimeMenusTest, StandardResetsBothPanesOfASplitWindowAndShowsItOnTheStatusBar) {
    prefs::TExtPrefsObj& sql = Hidden().ExtPrefs().Add();
    sql.SetViewName(foundation::WideToSJIS(u"SQL表示"));
    sql.FileExtList().Add(".sql");
    sql.SetOrgTab(true);
    sql.SetTabSpaceCount(8);
    // Must differ from the 8 above, or a pane that was not reset would go unnoticed.
    Hidden().Prefs().UserProp().Caret().SetTabSpaceCount(4);
    TEditorForm* w = OpenForm(File("q.sql", "SELECT 1;"));
    w->CreateSplitEditor();
    Settle();
    // Both panes have to start at 8, otherwise the 4 checked later would prove nothing about the
    // reset.
    ASSERT_EQ(w->MainEditor()->Caret().TabSpaceCount(), 8);
    ASSERT_EQ(w->SplitEditor()->Caret().TabSpaceCount(), 8);

    w->Menu("mnuView")->aboutToShow();
    QMenu* menu = w->Menu("mnuSubPrefs");
    ASSERT_EQ(Captions(*menu), (QStringList{QStringLiteral("標準"), QStringLiteral("SQL表示")}));
    EXPECT_TRUE(menu->actions()[1]->isChecked()) << "the entry of the document's extension";
    menu->actions()[0]->trigger();
    EXPECT_EQ(w->MainEditor()->Caret().TabSpaceCount(), 4);
    EXPECT_EQ(w->SplitEditor()->Caret().TabSpaceCount(), 4);
    // Brings the status bar up to date by hand before its label is read.
    RefreshWindowBars(*w);
    auto* label = WindowBarsOf(w)->Label("TBXSubPrefs");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("標準"));
    // Opened a second time so that the check mark is read as the menu shows it after the change.
    w->Menu("mnuView")->aboutToShow();
    EXPECT_TRUE(menu->actions()[0]->isChecked());
}

}  // namespace

namespace {

TEST_F(RunTimeMenusTest, TheDialogCommandsWaitWhileAnOwnedDialogIsOpen) {
    TEditorForm* w = OpenForm(File("doc.txt", "text"));
    const char* const names[] = {
        "ActionFind", "ActionReplace", "ActionGFile", "ActionWrapShitei",   "ActionFavoritePrefs",
        "ActionGyo",  "ActionToolbar", "ActionPrefs", "ActionExecFountain", "ShowModal1"};
    for (bool open : {true, false}) {
        // Sets the state directly instead of opening a dialog. The second pass, with 0, shows that
        // the same commands come back afterwards.
        w->SetOwnedDialogState(open ? 1 : 0);
        for (const char* name : names) {
            // Each name must exist in the window, so a renamed action fails by name instead of
            // through a null pointer.
            ASSERT_NE(w->Action(name), nullptr) << name;
            EXPECT_EQ(w->Action(name)->isEnabled(), !open) << name;
        }
    }
}

// A recent file whose name has become a folder's is refused as a folder when chosen from the
// file history, as a missing one is reported missing.
TEST_F(RunTimeMenusTest, ARecentFileThatIsNowAFolderIsRefusedSayingItIsAFolder) {
    std::filesystem::create_directories(box_ / "was-a-file.txt");
    const std::u16string folder = W(box_ / "was-a-file.txt");
    // The path already names a folder when it enters the list; the refusal is expected on choosing
    // the item, not here.
    AddToRecentLists(AppSettings(), folder);
    TEditorForm* w = NewForm();
    w->Menu("mnuFile")->aboutToShow();
    QMenu* history = w->Menu("mnuFileHistory");
    ASSERT_NE(history, nullptr);
    history->aboutToShow();
    QAction* item = nullptr;
    for (QAction* a : history->actions())
        if (a->toolTip().toStdU16String() == folder) item = a;
    ASSERT_NE(item, nullptr);
    item->trigger();
    // The report comes some time after the trigger, so this waits up to 200 rounds, about a second
    // of sleep, and leaves at the first question.
    for (int i = 0; i < 200 && questions.empty(); ++i) {
        Settle();
        QThread::msleep(5);
    }
    // After a wait without a report this ends the test before questions[0] is read.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], folder + u"\r\nフォルダのため、ファイルとして読み込めません。");
    EXPECT_TRUE(w->DocumentName().empty()) << "nothing read";
}

// Neither name is created in the sandbox, so both requests have to end in a report that begins
// with the full path.
TEST_F(RunTimeMenusTest, AMissingFolderOrFileIsReportedByName) {
    const std::u16string folder = W(box_ / "gone");
    StartOpenFolder(folder, 1);
    const std::u16string file = W(box_ / "gone.txt");
    StartOpenFile(file);
    // Goes on until both reports are in; with only one, the loop runs out and the comparison below
    // fails.
    for (int i = 0; i < 200 && questions.size() < 2; ++i) {
        Settle();
        QThread::msleep(5);
    }
    // The two workers report in either order.
    std::vector<std::u16string> want = {folder + u"\r\nフォルダが存在しません。",
                                        file + u"\r\nファイルが存在しません。"};
    std::ranges::sort(want);
    std::ranges::sort(questions);
    EXPECT_EQ(questions, want);
}

}  // namespace

namespace {

TEST_F(RunTimeMenusTest, TheLockPopupOffersToLockAnUnlockedDocumentAndToUnlockALockedOne) {
    // Fires the popup's aboutToShow and returns the lock and unlock items as they stand after it.
    // It is called again before each look at their enabling, so the state read is that of a
    // freshly opened menu.
    const auto items = [](TEditorForm* w) {
        auto* share = w->findChild<QMenu*>(QStringLiteral("TBXPopupMenuShare"));
        share->aboutToShow();
        return std::pair{share->findChild<QAction*>(QStringLiteral("mnuHaita")),
                         share->findChild<QAction*>(QStringLiteral("mnuAntiHaita"))};
    };
    TEditorForm* untitled = NewForm();
    auto [lock, unlock] = items(untitled);
    ASSERT_TRUE(lock && unlock);
    EXPECT_FALSE(lock->isEnabled()) << "no file to lock";
    EXPECT_FALSE(unlock->isEnabled());

    TEditorForm* w = OpenForm(File("locked.txt", "text"));
    // Starts from a known state, whether or not opening the document locked it.
    w->MainEditor()->UnlockFile();
    // Replaces the pointers, which until here belong to the untitled window's popup.
    std::tie(lock, unlock) = items(w);
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_FALSE(unlock->isEnabled());
    lock->trigger();
    EXPECT_TRUE(w->MainEditor()->IsFileLocked());
    std::tie(lock, unlock) = items(w);
    EXPECT_FALSE(lock->isEnabled());
    EXPECT_TRUE(unlock->isEnabled());
    unlock->trigger();
    EXPECT_FALSE(w->MainEditor()->IsFileLocked());
    // Opening the popup again must not add another menu of the same name, as the lookup by name
    // above expects one.
    EXPECT_EQ(w->findChildren<QMenu*>(QStringLiteral("TBXPopupMenuShare")).size(), 1);

    // A file that went away cannot be locked, and the window says so.
    std::filesystem::remove(File("locked.txt", "text"));
    std::tie(lock, unlock) = items(w);
    // The document still has its name, so the item stays enabled although the file is gone; the
    // failure only shows on triggering it.
    ASSERT_TRUE(lock->isEnabled());
    // Drops earlier entries, so that the single question counted below comes from this failed
    // lock.
    questions.clear();
    lock->trigger();
    EXPECT_FALSE(w->MainEditor()->IsFileLocked());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(u"排他制御に失敗しました。"), std::u16string::npos);
}

}  // namespace
