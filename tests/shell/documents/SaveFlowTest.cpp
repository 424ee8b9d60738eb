/*
 * Saves edited documents through SaveDocumentFile and checks three things after each save: the
 * bytes on the disk, the state of the editor and what the user was told or asked. The fake host
 * holds the editor, the watch for outside changes and the names shown in other windows; a request
 * gives the target, the encoding and whether it is a save under a new name. As a rule a test opens
 * a file, edits it, arranges an obstacle and saves, with the answers queued in the prompter
 * beforehand. An empty queue counts as Cancel, and what Cancel means depends on the question
 * asked.
 */
#include "shell/documents/SaveFlow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"
#include "platform/core/SafeFile.h"
#include "shell/documents/FlowFakes.h"

namespace tev::shell {
namespace {

namespace fnd = tev::foundation;
using test::TempFolder;

// Each test has its own folder, prompter, host and settings; backups are made only where a test
// turns them on.
class SaveFlowTest : public ::testing::Test {
protected:
    SaveFlowTest() : host(prompter) {}

    std::u16string W(const std::string& name) const { return platform::NativeToWide(box / name); }
    // The document read from `name`, which held `bytes`, then edited to `text`.
    void OpenEdited(const std::string& name, const std::string& bytes, std::string_view text) {
        TempFolder::Write(box / name, bytes);
        // Opening through the host sets up the editor and the watch as a real open does, which
        // later checks for outside changes rely on. A failed ASSERT leaves only this helper, and
        // the test goes on after it.
        ASSERT_TRUE(host.Open(W(name)));
        host.editor->AssignText(text);
        // The flag is set by hand so that a test can see whether the save clears it.
        host.editor->SetModified(true);
    }
    TSaveRequest Request(const std::string& name, fnd::TCharCode code = fnd::ccSJIS,
                         bool saveAs = false) const {
        TSaveRequest r;
        r.fileName = W(name);
        r.code = code;
        r.saveAs = saveAs;
        return r;
    }
    TSaveOutcome Save(const TSaveRequest& request) {
        return SaveDocumentFile(host, prompter, request, settings);
    }

    TempFolder box;
    test::TScriptedPrompter prompter;
    test::TFakeSaveHost host;
    TSaveSettings settings;
};

TEST_F(SaveFlowTest, ASaveBacksUpTheOldBytesFirstAndLeavesTheDocumentUnmodified) {
    settings.backup = true;
    OpenEdited("a.txt", "old\r\n", "new");
    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Saved);
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), "new");
    // The backup holds the bytes the file had on the disk, line end included, and not the text
    // from the editor.
    EXPECT_EQ(TempFolder::Read(box / "a.txt.bak"), "old\r\n");
    EXPECT_FALSE(host.editor->Modified());
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(SaveFlowTest, AFailedBackupStopsTheSaveUnlessTheUserAgreesToGoOn) {
    settings.backup = true;
    OpenEdited("a.txt", "old", "new");
    mkdir((box / "a.txt.bak").c_str(), 0700);  // no backup can take that name

    // Declining to go on without a backup cancels the whole save: the file keeps its old bytes and
    // the document stays modified, so that it can be saved again.
    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Cancelled);
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), "old");
    EXPECT_TRUE(host.editor->Modified());
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_NE(prompter.questions[0].find(W("a.txt.bak")), std::u16string::npos);

    prompter.answers = {true};
    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Saved);
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), "new");
}

TEST_F(SaveFlowTest, AFolderThatCannotBeWrittenLeavesTheFileWholeAndSaysWhy) {
    OpenEdited("kept.txt", "old", "new");
    // Mode 0644 lets only the owner write the file, and 0555 lets no ordinary user create another
    // one beside it, so neither way of saving is open to the child. The next test differs by 0666,
    // which leaves writing in place.
    chmod((box / "kept.txt").c_str(), 0644);
    chmod(box.Path().c_str(), 0555);
    // As an ordinary user, for whom the folder is read-only.
    const int failures = test::RunInChild(
        [&] {
            // The child works on its own copy of the host and the prompter, so their state has to
            // be checked here; the parent gets only this number, one bit for each failed check.
            int bad = 0;
            if (Save(Request("kept.txt")) != TSaveOutcome::Failed) bad |= 1;
            if (TempFolder::Read(box / "kept.txt") != "old") bad |= 2;
            if (prompter.errors.size() != 1 ||
                prompter.errors[0].find(u"kept.txt") == std::u16string::npos)
                bad |= 4;
            // An empty host.saved shows that the host was never told of a save that did not
            // happen.
            if (!host.editor->Modified() || !host.saved.empty()) bad |= 8;
            return bad;
        },
        true);
    EXPECT_EQ(failures, 0) << "1: not failed, 2: file changed, 4: no message, 8: marked saved";
}

TEST_F(SaveFlowTest, AWritableFileInAFolderTheUserMayNotWriteIsWrittenInPlaceWhenTheUserAgrees) {
    OpenEdited("open.txt", "old", "new");
    chmod((box / "open.txt").c_str(), 0666);
    chmod(box.Path().c_str(), 0555);
    TempFolder cache;
    // The child needs to create its own folder in the cache, so the cache is opened to every user.
    chmod(cache.Path().c_str(), 0777);
    test::ScopedEnv cacheHome("XDG_CACHE_HOME", cache.Path().c_str());
    struct stat before;
    ASSERT_EQ(stat((box / "open.txt").c_str(), &before), 0);
    const int failures = test::RunInChild(
        [&] {
            int bad = 0;
            // The first save finds no queued answer, so it asks and is cancelled with the file
            // untouched. The second is answered with yes, which makes two questions in all.
            if (Save(Request("open.txt")) != TSaveOutcome::Cancelled) bad |= 1;
            if (TempFolder::Read(box / "open.txt") != "old") bad |= 2;
            prompter.answers = {true};
            if (Save(Request("open.txt")) != TSaveOutcome::Saved) bad |= 4;
            if (prompter.questions.size() != 2 ||
                prompter.questions[1].find(u"直接上書きして保存しますか") == std::u16string::npos)
                bad |= 8;
            if (!prompter.errors.empty() || host.editor->Modified()) bad |= 16;
            return bad;
        },
        true);
    EXPECT_EQ(failures, 0) << "1: not asked, 2: written on Cancel, 4: not saved, 8: no question, "
                              "16: an error or still modified";
    EXPECT_EQ(TempFolder::Read(box / "open.txt"), "new");
    struct stat after;
    ASSERT_EQ(stat((box / "open.txt").c_str(), &after), 0);
    // The same inode shows that the bytes went into the existing file; replacing it by a rename
    // would have put a new inode under the name.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Nothing may stay in the cache after a save that succeeded. The iterator throws if the Kesto
    // folder is missing, so the check also needs the save to have created it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.Path() + "/Kesto"),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(SaveFlowTest, ACutOffEarlierSavesOldContentIsMovedToTheCacheBeforeThisSaveAndTheUserTold) {
    std::string old;
    for (int i = 0; i < 500; ++i) old += std::string(98, 'o') + "\r\n";
    OpenEdited("a.txt", old, "mine");
    // Another program's in-place save (the file has a second link) dies once it wrote.
    ASSERT_EQ(link((box / "a.txt").c_str(), (box / "b.txt").c_str()), 0);
    // Only the exit inside the callback gives 0, so the check proves that the other save died
    // after writing the target and before it could clean up.
    ASSERT_EQ(test::RunInChild([&] {
                  auto* file = new platform::TAtomicFile;  // killed mid-way
                  file->OnInPlaceStep = [](platform::TInPlaceStep at) {
                      if (at == platform::TInPlaceStep::TargetWritten) _exit(0);
                  };
                  return file->Begin(box / "a.txt") && file->Write("x") && file->Commit() ? 1 : 2;
              }),
              0);
    ASSERT_EQ(platform::OrphanedOldCopies(box / "a.txt").size(), 1u);
    test::ScopedEnv cache("XDG_CACHE_HOME", (box / "cache").c_str());

    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Saved);
    // The user's text wins over what the cut-off save left in the file, while the older content
    // survives in the cache.
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), "mine");
    EXPECT_TRUE(platform::OrphanedOldCopies(box / "a.txt").empty());
    ASSERT_EQ(prompter.infos.size(), 1u);
    EXPECT_NE(prompter.infos[0].find(platform::NativeToWide(box / "cache/Kesto/")),
              std::u16string::npos);
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator(box / "cache/Kesto"))
        kept.push_back(TempFolder::Read(e.path()));
    // Exactly one file with all 50000 old bytes: neither a part of them nor a second copy.
    EXPECT_EQ(kept, std::vector<std::string>{old});
}

TEST_F(SaveFlowTest, SaveAsInAnotherEncodingWritesThatEncodingAndTheDocumentTakesIt) {
    // The editor keeps its text as Shift-JIS bytes, so both the file and the edit are given in
    // that form, and the save has to convert them to UTF-8.
    const std::string sjis = fnd::WideToSJIS(u"日本語のテキスト");
    OpenEdited("a.txt", sjis, sjis);
    ASSERT_EQ(host.editor->CharCode(), fnd::ccSJIS);

    EXPECT_EQ(Save(Request("b.txt", fnd::ccUTF8N, true)), TSaveOutcome::Saved);
    // An exact match also shows that no byte order mark was put in front.
    EXPECT_EQ(TempFolder::Read(box / "b.txt"), "日本語のテキスト");
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), sjis) << "the old file stays as it was";
    EXPECT_EQ(host.editor->CharCode(), fnd::ccUTF8N);
    EXPECT_EQ(host.editor->FileName(), W("b.txt"));
    ASSERT_EQ(host.saved.size(), 1u);
    EXPECT_EQ(host.saved[0].code, fnd::ccUTF8N);
    EXPECT_EQ(host.document, W("b.txt"));
}

TEST_F(SaveFlowTest, SaveAsOverAFileThatAnotherWindowShowsIsRefusedWhateverItsSpelling) {
    OpenEdited("a.txt", "mine", "mine edited");
    TempFolder::Write(box / "other.txt", "theirs");
    mkdir((box / "sub").c_str(), 0700);
    symlink((box / "other.txt").c_str(), (box / "link.txt").c_str());
    // The other window's path runs through sub and back, so it matches neither target as a string.
    // The folder sub must exist for that path to lead anywhere, and link.txt reaches the same file
    // through a symbolic link.
    host.elsewhere = {W("sub/../other.txt")};

    for (const char* target : {"other.txt", "link.txt"}) {
        EXPECT_EQ(Save(Request(target, fnd::ccSJIS, true)), TSaveOutcome::Refused) << target;
        EXPECT_EQ(TempFolder::Read(box / "other.txt"), "theirs");
    }
    EXPECT_EQ(prompter.errors.size(), 2u);
    EXPECT_EQ(Save(Request("a.txt", fnd::ccSJIS, true)), TSaveOutcome::Saved)
        << "its own file is no other window's";
}

// Another program replaces the file with one of the same size.
void ReplaceElsewhere(const std::string& path, const std::string& bytes) {
    // Writing beside the file and renaming puts a different file under the name in one step. The
    // texts used, such as "one" and "two" with their CR LF, are all 5 bytes long, so the size
    // alone cannot reveal the change.
    TempFolder::Write(path + ".new", bytes);
    std::rename((path + ".new").c_str(), path.c_str());
}

TEST_F(SaveFlowTest, EditsKeptOverAChangedFileAreSavedWithoutAskingAgainUntilItChangesOnceMore) {
    OpenEdited("a.txt", "one\r\n", "edit");
    ReplaceElsewhere(box / "a.txt", "two\r\n");
    EXPECT_FALSE(AskAboutOutsideChange(host.watch, prompter, host.document, false));  // Cancel
    // The Cancel above also marks this state of the file as seen, so the second check returns
    // false without a question.
    EXPECT_FALSE(AskAboutOutsideChange(host.watch, prompter, host.document, false));
    EXPECT_EQ(prompter.questions.size(), 1u) << "the check asks once per change";
    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Saved);
    EXPECT_EQ(prompter.questions.size(), 1u) << "and so does the save";
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), "edit");

    host.editor->AssignText("edit again");
    // A further change makes the earlier answer void, and this time the save itself has to ask.
    ReplaceElsewhere(box / "a.txt", "six\r\n");
    prompter.answers = {true};  // Yes: drop the edits and read the file again
    // Yes gives up the save: the newer file stays as it is and the editor reads it in place of the
    // edits.
    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Reloaded);
    ASSERT_EQ(prompter.questions.size(), 2u);
    EXPECT_EQ(prompter.questions[1], OutsideChangeQuestion(host.document, true));
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), "six\r\n");
    EXPECT_EQ(host.editor->Lines().GetTextStr(), "six\r\n");
}

TEST_F(SaveFlowTest, CancelToTheQuestionBeforeASaveWritesTheEditsOverTheNewerFileOnce) {
    OpenEdited("a.txt", "one\r\n", "edit");
    ReplaceElsewhere(box / "a.txt", "two\r\n");
    // No check ran before this save, so the save puts the question itself. Cancel here refuses the
    // reload, not the save, and the edits are written over the newer file.
    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Saved);
    EXPECT_EQ(prompter.questions.size(), 1u) << "the save asks about the change";
    EXPECT_EQ(TempFolder::Read(box / "a.txt"), "edit");
    // A save records the file it has just written as the known state, so neither the next save nor
    // the next check takes it for an outside change.
    EXPECT_EQ(Save(Request("a.txt")), TSaveOutcome::Saved);
    EXPECT_FALSE(AskAboutOutsideChange(host.watch, prompter, host.document, false));
    EXPECT_EQ(prompter.questions.size(), 1u) << "a file the window wrote asks nothing";
}

}  // namespace
}  // namespace tev::shell
