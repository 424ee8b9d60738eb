/*
 * Runs the file and folder commands in a real editor window on temporary files and checks the
 * window, the disk and the message boxes afterwards. Nothing waits for a user: hooks answer the
 * open and folder dialogs and record the programs and folders that would be started or shown,
 * while message boxes are collected in boxes_. A typical test writes files, opens one, triggers a
 * menu action and lets the windows settle, since loading goes on after the open call returns. The
 * hooks outlive a test's body, so the fixture clears them when it is destroyed.
 */
#include "shell/commands/FileCommands.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <filesystem>

#include "common/ChildProcess.h"
#include "common/HeldLock.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "foundation/PathHelpers.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/commands/FolderCommands.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/documents/FileDialogs.h"

namespace tev::test {
namespace {

using namespace shell;

// The expected wording is spelled out here, so a change of the messages fails the tests. kHeldText
// serves both the refusal to leave read-only mode and the failed lock.
const std::u16string kReadOnlyText = u"このファイルは、読み取り専用に設定されています。";
const std::u16string kHeldText = u"他のアプリケーションによって、書き込みが禁止されています。";
const std::u16string kCannotLeave = u"上書き禁止モードを解除できません。";

class FileCommandsTest : public SelectionWindowFixture {
protected:
    // The background loads report to the main thread.
    FileCommandsTest() { platform::InstallMainThreadWakeup(); }
    // The folder hooks capture locals of the test body by reference. They must be gone before
    // another test could call them.
    ~FileCommandsTest() override {
        SetFileListQuery({});
        SetFolderCommandHooks({});
    }
    // The assertion ends only this helper, not the calling test. Settling lets the background load
    // finish, so that callers may look at the text straight away.
    void Open(const std::string& path, foundation::TCharCode code = foundation::ccAuto) {
        TOpenRequest request;
        request.fileName = W(path);
        request.encoding = code;
        ASSERT_TRUE(w->OpenDocumentFile(request));
        SettleEditorForms();
    }
    // The open dialog answers these names in that encoding.
    void AnswerFiles(std::vector<std::string> names, foundation::TConvCode code) {
        // The names are captured by copy because the query stays installed after this function has
        // returned.
        SetFileListQuery(
            [names, code](TBasicEditorForm&, std::u16string_view, const TOpenDialogOptions&) {
                TOpenDialogAnswer answer;
                for (const std::string& n : names) answer.names.push_back(W(n));
                answer.code = code;
                return std::optional<TOpenDialogAnswer>(answer);
            });
    }
};

TEST_F(FileCommandsTest, ReadOnlyModeIsLeftOnlyForAFileTheUserMayWriteAndNoOneHolds) {
    TempFolder tmp;
    const std::string writable = tmp / "writable.txt";
    const std::string held = tmp / "held.txt";
    const std::string denied = tmp / "denied.txt";
    for (const std::string& f : {writable, held, denied}) TempFolder::Write(f, "text");
    chmod(denied.c_str(), 0444);
    // The folder is opened to others so that the child process, running as another user, can reach
    // the file; then only the missing write permission can be the reason for the refusal.
    chmod(tmp.Path().c_str(), 0755);
    // A read lock is enough: the file may still be read, but it counts as held against writing.
    HeldLock lock(held, F_RDLCK);
    // Reason 1 stands for missing write permission, any other number for a file held elsewhere.
    // The path comes first and the failed mode change last.
    const auto refusal = [](const std::string& path, int why) {
        return W(path) + u"\r\n" + (why == 1 ? kReadOnlyText : kHeldText) + u"\r\n" + kCannotLeave;
    };
    EXPECT_EQ(ReadOnlyRefusal(W(writable), false), std::nullopt);
    EXPECT_EQ(ReadOnlyRefusal(W(held), false), refusal(held, 2));
    EXPECT_EQ(ReadOnlyRefusal(W(held), true), std::nullopt) << "the window's own lock";
    // The user may not write it: tests run as root, for whom every file is writable.
    const int status = RunInChild(
        [&] { return ReadOnlyRefusal(W(denied), false) == refusal(denied, 1) ? 0 : 1; }, true);
    EXPECT_EQ(status, 0) << "a file without write permission keeps the mode on";

    // Through the window: the held file keeps the mode and says why; a writable one leaves it.
    for (const auto& [path, stays] : {std::pair{held, true}, std::pair{writable, false}}) {
        boxes_.boxes.clear();
        // Only the name is given to the window; nothing is loaded, since the command judges the
        // file on disk by its path.
        w->SetDocumentName(W(path));
        w->SetReadOnly(true);
        Trigger("ActionReadOnly");
        // The window, the menu's check mark and the editor each hold the mode, and all three must
        // agree, also after a refusal.
        EXPECT_EQ(w->ReadOnly(), stays) << path;
        EXPECT_EQ(w->Action("ActionReadOnly")->isChecked(), stays) << path;
        EXPECT_EQ(E().ReadOnly(), stays) << path;
        if (stays) {
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            EXPECT_EQ(boxes_.boxes[0].text, refusal(held, 2));
        } else {
            EXPECT_TRUE(boxes_.boxes.empty());
        }
    }
    Trigger("ActionReadOnly");
    EXPECT_TRUE(w->ReadOnly()) << "turning the mode on asks nothing";
}

TEST_F(FileCommandsTest, TheLockTogglesOnAFileAndFailsOnAnUntitledDocument) {
    // The fixture's window has no file yet, so there is nothing to lock and the error names the
    // untitled document.
    ToggleFileLock(*w);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, w->FileName() + u"\r\n\r\n" + kHeldText + u"\r\n" +
                                        u"排他制御に失敗しました。" + u"\r\n");
    EXPECT_EQ(boxes_.boxes[0].type, foundation::mtError);

    const std::string path = File("locked.txt", "text");
    Open(path);
    boxes_.boxes.clear();
    // The lock state after opening is read rather than assumed, so the test holds whether or not
    // opening a file locks it.
    const bool before = E().IsFileLocked();
    ToggleFileLock(*w);
    EXPECT_NE(E().IsFileLocked(), before);
    // The editor's own flag is not enough: the file itself must be held or free for writers
    // accordingly.
    EXPECT_EQ(HeldAgainstWriters(path), !before);
    ToggleFileLock(*w);
    EXPECT_EQ(E().IsFileLocked(), before);
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(FileCommandsTest, ReadingAtTheCaretInsertsTheChosenFilesInOrderInTheChosenEncoding) {
    const std::string a = File("a.txt", "first\r\n");
    const std::string b = File("b.txt", "\x93\xfa\x96\x7b\r\n");  // 日本 in Shift-JIS
    const std::string c = File("c.txt", "third");
    // "gone.txt" is never written. It is passed over, and the files after it are still inserted in
    // their order.
    AnswerFiles({a, (box_ / "gone.txt"), b, c}, foundation::cvSJIS);
    SetText("[]", 0, 1);
    Trigger("ActionOpenCursor");
    EXPECT_EQ(Text(), "[first\r\n\x93\xfa\x96\x7b\r\nthird]");
    EXPECT_TRUE(E().Modified());
    E().Undo();
    EXPECT_EQ(Text(), "[]") << "one step undoes the whole insertion";

    // UTF-8 chosen: the bytes are read as UTF-8 whatever the editor's own encoding.
    const std::string u = File("u.txt", "\xe6\x97\xa5\xe6\x9c\xac");
    AnswerFiles({u}, foundation::cvUTF8);
    SetText("", 0, 0);
    Trigger("ActionOpenCursor");
    // The six UTF-8 bytes arrive as the four Shift-JIS bytes of the same two characters, and the
    // document's own encoding is not changed by the inserted file.
    EXPECT_EQ(Text(), "\x93\xfa\x96\x7b");
    EXPECT_EQ(E().CharCode(), foundation::ccSJIS);
}

TEST_F(FileCommandsTest, AReloadInAnEncodingReadsTheFileAgainAsThatEncoding) {
    const std::string path = File("utf8.txt", "\xe6\x97\xa5\xe6\x9c\xac\r\n");
    // The UTF-8 file is opened as Shift-JIS on purpose, so that the text is garbled and only a
    // second reading of the file can put it right.
    Open(path, foundation::ccSJIS);
    EXPECT_NE(Text(), "\x93\xfa\x96\x7b\r\n");
    w->Menu("mnuFile")->aboutToShow();
    Trigger("ActionUTF8N");
    SettleEditorForms();
    // The editor hands out its text in Shift-JIS even for a UTF-8 document; the encoding of the
    // file is kept apart in CharCode.
    EXPECT_EQ(Text(), "\x93\xfa\x96\x7b\r\n");
    EXPECT_EQ(E().CharCode(), foundation::ccUTF8N);
    EXPECT_EQ(w->DocumentName(), W(path));
}

TEST_F(FileCommandsTest, CloseAndOpenPutsTheChosenFileInThisWindowAfterTheSaveQuestion) {
    const std::string first = File("first.txt", "first\r\n");
    const std::string second = File("second.txt", "second\r\n");
    Open(first);
    // The change mark alone brings up the save question; the text need not differ from the file.
    E().SetModified(true);
    AnswerFiles({second}, foundation::cvAuto);
    // The save question is answered No: the edits go.
    foundation::SetShowOwnedMessage([](foundation::TMessageOwner, std::u16string_view,
                                       foundation::TMsgDlgType,
                                       foundation::TMsgDlgButtons) { return foundation::mrNo; });
    Trigger("ActionCloseOpen");
    SettleEditorForms();
    EXPECT_EQ(w->DocumentName(), W(second));
    EXPECT_EQ(Text(), "second\r\n");
    // The second file took the place of the first in the same window, so no window was added.
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(TempFolder::Read(first), "first\r\n");
    // The hook answers with names and an encoding only, so the remembered folder is derived from
    // the chosen file's path.
    EXPECT_EQ(AppSettings().FLastDialogDir, W(box_ / ""));
}

TEST_F(FileCommandsTest, SaveAllWritesEveryModifiedWindowAndLeavesTheOthers) {
    const std::string a = File("a.txt", "a\r\n"), b = File("b.txt", "b\r\n"),
                      c = File("c.txt", "c\r\n");
    std::vector<TEditorForm*> windows{w};
    for (int i = 0; i < 2; ++i)
        windows.push_back(dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false)));
    SettleEditorForms();
    const std::string files[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        TOpenRequest request;
        request.fileName = W(files[i]);
        ASSERT_TRUE(windows[i]->OpenDocumentFile(request));
    }
    SettleEditorForms();
    // The first and last windows are changed and the middle one is left, which shows that saving
    // neither stops at an unmodified window nor includes it.
    for (int i : {0, 2}) {
        windows[i]->MainEditor()->AssignText("changed\r\n");
        windows[i]->MainEditor()->SetModified(true);
    }
    // The file of the unmodified window is altered behind its back. A needless save would write
    // the loaded "b" over it and be noticed.
    TempFolder::Write(b, "b on disk\r\n");
    SaveAllCommand(*w);
    EXPECT_EQ(TempFolder::Read(a), "changed\r\n");
    EXPECT_EQ(TempFolder::Read(b), "b on disk\r\n") << "an unmodified window writes nothing";
    EXPECT_EQ(TempFolder::Read(c), "changed\r\n");
    EXPECT_FALSE(windows[0]->MainEditorModified() || windows[2]->MainEditorModified());
}

TEST_F(FileCommandsTest, ClearingAHistoryAsksAndEmptiesThatListOnly) {
    prefs::TSettingsVars& s = AppSettings();
    s.RecentDocs.Add(u"/a/b.txt");
    s.RecentDirs.Add(u"/a");
    ClearFileHistoryCommand(*w);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text,
              u"ファイル履歴をクリアします。\r\nこの操作は取消できません。実行しますか？");
    EXPECT_EQ(s.RecentDocs.Count(), 0);
    // The folder list still has its entry, so each command touches just its own history.
    EXPECT_EQ(s.RecentDirs.Count(), 1);
    ClearFolderHistoryCommand(*w);
    EXPECT_EQ(s.RecentDirs.Count(), 0);
}

TEST_F(FileCommandsTest, AFavouriteFileIsAddedOnceAndItsPathIsCopied) {
    const std::string path = File("fav.txt");
    Open(path);
    Trigger("ActionCopyFilePathMenu");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), W(path));
    Trigger("ActionAddFavoriteFile");
    // The same file is added a second time, and the list must still hold a single entry.
    Trigger("ActionAddFavoriteFile");
    ASSERT_EQ(AppSettings().FSpecialDocList2.Count(), 1);
    EXPECT_EQ(AppSettings().FSpecialDocList2[0], W(path));
}

TEST_F(FileCommandsTest, TheTerminalStartsInTheDocumentsFolderOrSaysThatThereIsNone) {
    std::filesystem::create_directories(box_ / "sub");
    const std::string doc = File("sub/doc.txt");
    Open(doc);
    std::vector<std::string> argv;
    std::string dir;
    TFolderCommandHooks hooks;
    // The hook records the command line and the starting folder and reports success, so no program
    // is really started.
    hooks.StartProgram = [&](const std::vector<std::string>& a, const std::string& d) {
        argv = a;
        dir = d;
        return true;
    };
    SetFolderCommandHooks(hooks);
    const std::string bin = box_ / "bin";
    std::filesystem::create_directories(bin);
    // PATH holds nothing but this still empty folder, so a terminal installed on the machine
    // cannot be found.
    ScopedEnv path("PATH", bin.c_str());
    {
        // TERMINAL is overridden for this block only, and the earlier value is back when the block
        // ends.
        ScopedEnv none("TERMINAL", nullptr);
        StartTerminalCommand(*w);
        EXPECT_TRUE(argv.empty());
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_NE(boxes_.boxes[0].text.find(u"端末エミュレータが見つかりません。"),
                  std::u16string::npos);
    }
    TempFolder::Write(bin + "/myterm", "#!/bin/sh\n");
    chmod((bin + "/myterm").c_str(), 0755);
    // A bare name is given, so the command must look it up on PATH; the expected first argument is
    // the full path of the file made above.
    ScopedEnv terminal("TERMINAL", "myterm");
    StartTerminalCommand(*w);
    ASSERT_EQ(argv.size(), 1u);
    EXPECT_EQ(argv[0], bin + "/myterm");
    EXPECT_EQ(dir, std::string(box_ / "sub") + "/");
}

// "ファイルの検索(&I)" of the search menu: the first installed of the desktops' searches on the
// document's folder, or a message naming them all.
TEST_F(FileCommandsTest, TheFileSearchStartsTheDesktopsSearchOnTheFolderOrNamesTheMissing) {
    std::filesystem::create_directories(box_ / "sub");
    Open(File("sub/doc.txt"));
    std::vector<std::string> argv;
    TFolderCommandHooks hooks;
    hooks.StartProgram = [&](const std::vector<std::string>& a, const std::string&) {
        argv = a;
        return true;
    };
    SetFolderCommandHooks(hooks);
    const std::string bin = box_ / "bin";
    std::filesystem::create_directories(bin);
    ScopedEnv path("PATH", bin.c_str());
    QAction* item = w->Menu("mnuSearch")->findChild<QAction*>(QStringLiteral("mnuFileSearch"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    // No search program can be found yet, so the hook stays uncalled and one message has to name
    // all three candidates.
    item->trigger();
    EXPECT_TRUE(argv.empty());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    for (const char16_t* name : {u"kfind", u"catfish", u"gnome-search-tool"})
        EXPECT_NE(boxes_.boxes[0].text.find(name), std::u16string::npos) << "names the missing";

    const std::string folder = std::string(box_ / "sub") + "/";
    // The cases run from the least to the most preferred program. Programs of earlier cases stay
    // installed, so each new one must win over those already there: with all three present, kfind
    // is started. It takes the folder bare, the others behind "--path=".
    struct Case {
        const char* installed;
        std::string argument;
    } cases[] = {{"gnome-search-tool", "--path=" + folder},
                 {"catfish", "--path=" + folder},
                 {"kfind", folder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        TempFolder::Write(bin + "/" + c.installed, "#!/bin/sh\n");
        chmod((bin + "/" + c.installed).c_str(), 0755);
        item->trigger();
        EXPECT_EQ(argv, (std::vector<std::string>{bin + "/" + c.installed, c.argument}));
    }
}

// "デスクトップ(&D)" and "マイドキュメント(&M)" show the desktop's own folders (named in
// user-dirs.dirs, else ~/Desktop and ~/Documents), "ファイルの存在するフォルダを開く(&L)" the
// document's; a folder that is not there (a fresh account, a deleted folder) is named in an
// error box and the file manager is not asked.
TEST_F(FileCommandsTest, TheFolderItemsShowTheirFoldersOrSayThatTheFolderIsMissing) {
    std::vector<std::u16string> shown;
    TFolderCommandHooks hooks;
    hooks.ShowFolder = [&](const std::u16string& f) { shown.push_back(f); };
    SetFolderCommandHooks(hooks);
    std::filesystem::create_directories(box_ / "sub");
    Open(File("sub/doc.txt"));
    QMenu* menu = w->Menu("mnuFolder");
    ASSERT_TRUE(menu);
    const std::string home = box_ / "home";
    const std::string userDirs = box_ / "config/user-dirs.dirs";
    struct TCase {
        const char* item;
        const char* userDirs;  // nullptr: no user-dirs.dirs
        std::string folder;
        bool exists;
    };
    // The missing folder comes before the existing one for the desktop items, and their later
    // cases take other names from user-dirs.dirs. The last case deletes the document's own folder,
    // along with the open file, so no case that needs it may follow.
    const TCase cases[] = {
        {"mnuDesktop", nullptr, home + "/Desktop", false},
        {"mnuDesktop", nullptr, home + "/Desktop", true},
        {"mnuMyDocuments", nullptr, home + "/Documents", false},
        {"mnuMyDocuments", nullptr, home + "/Documents", true},
        {"mnuDesktop", "XDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n", home + "/デスクトップ", true},
        {"mnuMyDocuments", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/文書\"\n", home + "/文書", false},
        {"ActionFileFolder", nullptr, box_ / "sub", true},
        {"ActionFileFolder", nullptr, box_ / "sub", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.folder);
        // A file left by the case before would redirect the folder of this one. Removing a file
        // that is not there is no error.
        std::filesystem::remove(userDirs);
        if (c.userDirs) TempFolder::Write(userDirs, c.userDirs);
        if (c.exists)
            std::filesystem::create_directories(c.folder);
        else
            std::filesystem::remove_all(c.folder);
        shown.clear();
        boxes_.boxes.clear();
        w->UpdateEditorCommands();
        QAction* item = w->Action(c.item);
        // Some items are registered as actions of the window and others exist only as named
        // children of the menu, so both places are tried.
        if (!item) item = menu->findChild<QAction*>(QString::fromLatin1(c.item));
        // The item stays enabled even when its folder is missing, as the problem is reported only
        // once it is chosen.
        ASSERT_TRUE(item && item->isEnabled());
        item->trigger();
        if (c.exists) {
            ASSERT_EQ(shown.size(), 1u);
            // The folder may be handed over with a trailing separator, which is taken off so that
            // only the path is compared.
            EXPECT_EQ(foundation::WideExcludeTrailingBackslash(shown[0]), W(c.folder));
            EXPECT_TRUE(boxes_.boxes.empty());
        } else {
            EXPECT_TRUE(shown.empty()) << "the file manager is given only a folder that is there";
            ASSERT_EQ(boxes_.boxes.size(), 1u);
            EXPECT_EQ(boxes_.boxes[0].text, W(c.folder) + u"\r\nフォルダが存在しません。");
        }
    }
}

TEST_F(FileCommandsTest, TheFolderMenuShowsItsFoldersAndItsScreenshotsAreKept) {
    std::vector<std::u16string> shown;
    TFolderCommandHooks hooks;
    hooks.ShowFolder = [&](const std::u16string& f) { shown.push_back(f); };
    // The window must count as busy for as long as the folder dialog is open, which can only be
    // seen from inside the hook; the later check shows that the mark is lifted again.
    hooks.ChooseFolder = [&](TBasicEditorForm& window, const std::u16string&) {
        EXPECT_TRUE(BusyInFileDialog(&window));
        return std::optional<std::u16string>(W(box_ / "chosen"));
    };
    SetFolderCommandHooks(hooks);
    QMenu* folder = w->Menu("mnuFolder");
    ASSERT_TRUE(folder);
    QStringList captions;
    for (QAction* a : folder->actions())
        if (a->isVisible() && !a->isSeparator()) captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{"デスクトップ(&D)", "マイコンピュータ(&C)", "マイドキュメント(&M)",
                           "フォルダ選択(&F)", "ファイルの存在するフォルダを開く(&L)",
                           "DOSプロンプト起動(&P)", "お気に入りフォルダ(&A)",
                           "お気に入りフォルダの設定(&V)", "開いているフォルダ(&O)",
                           "フォルダ履歴(&H)", "TevEditor専用フォルダ"}));
    std::filesystem::create_directories(box_ / "chosen");
    folder->findChild<QAction*>(QStringLiteral("mnuSelectFolder"))->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], W(box_ / "chosen"));
    EXPECT_EQ(AppSettings().RecentDirs[0], W(box_ / "chosen")) << "the chosen folder is remembered";
    EXPECT_FALSE(BusyInFileDialog(w));

    // The menus as the user sees them.
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    for (const char* name : {"mnuFile", "mnuFolder"}) {
        QMenu* menu = w->Menu(name);
        menu->aboutToShow();
        // The menu is never shown here, so it needs its size set before it can be grabbed whole.
        menu->adjustSize();
        EXPECT_TRUE(menu->grab().save(
            QString::fromStdString((shots / (std::string(name) + ".png")).string())));
    }
}

}  // namespace
}  // namespace tev::test
