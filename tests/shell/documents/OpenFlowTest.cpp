/*
 * Takes the opening of a document through its steps on real files in a temporary folder: choosing
 * the encoding, planning, loading in the background and acting on the result. PlanDocumentOpen
 * examines the file and may speak through the prompter; its plan goes to StartDocumentLoad, and
 * once WaitForLoad returns, LoadFinishOf gives the outcome that AnswerLoadReport turns into keep,
 * reload or reset. The scripted prompter stands in for the user: it records what it is told and
 * asked, and gives the answers queued beforehand. Its lists grow until a test clears them, so the
 * counts checked are running totals. Saves that died halfway are staged in child processes, which
 * leave their remains on the disk for the next open to find.
 */
#include "shell/documents/OpenFlow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/HeldLock.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/core/NativeText.h"
#include "platform/core/SafeFile.h"
#include "prefs/model/SettingsVars.h"
#include "shell/documents/DiskChange.h"
#include "shell/documents/FlowFakes.h"

namespace tev::shell {
namespace {

namespace fnd = tev::foundation;
using test::TempFolder;

// The default encoding counts only when the request is ccAuto and keepAutomatic is false. An
// explicit ccEUC stays ccEUC even with UTF-8 as the default, and a default name that matches no
// encoding falls back to ccSJIS rather than to detection.
TEST(OpenEncoding, DetectionBecomesTheDefaultOpenEncodingExceptForAReloadThatAskedForIt) {
    // The default is looked up by its displayed name in Shift-JIS bytes, so the names are
    // converted before they are passed.
    const std::string autoName = fnd::WideToSJIS(u"自動判別");
    const std::string utf8 = fnd::WideToSJIS(u"Unicode(UTF-8 BOM無)");
    struct Case {
        fnd::TCharCode requested;
        bool keepAutomatic;
        std::string defaultName;
        fnd::TCharCode expected;
    } cases[] = {
        {fnd::ccAuto, false, utf8, fnd::ccUTF8N},
        {fnd::ccAuto, false, autoName, fnd::ccAuto},
        {fnd::ccAuto, false, "no such encoding", fnd::ccSJIS},
        {fnd::ccAuto, true, utf8, fnd::ccAuto},
        {fnd::ccEUC, false, utf8, fnd::ccEUC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenEncoding(c.requested, c.keepAutomatic, c.defaultName), c.expected)
            << int(c.requested) << " " << c.keepAutomatic << " " << c.defaultName;
}

// The limit is inclusive: with a limit of 5, 5242880 bytes ask and 5242879 do not. The size in
// megabytes is rounded down, so 6291455 bytes, one short of 6 MB, count as 5.
TEST(OpenEncoding, AFileOfExactlyTheLimitInWholeMegabytesAsksAndOneByteLessDoesNot) {
    EXPECT_TRUE(IsLargeForOpen(5 * 1024 * 1024, 5));
    EXPECT_FALSE(IsLargeForOpen(5 * 1024 * 1024 - 1, 5));
    EXPECT_EQ(SizeInMegabytes(6 * 1024 * 1024 - 1), 5);
}

// Planning needs no editor: the fixture has only a folder, the prompter and the settings, and a
// test changes these members before it calls Plan.
class OpenPlanTest : public ::testing::Test {
protected:
    std::u16string W(const std::string& name) const { return platform::NativeToWide(box / name); }
    TOpenPlan Plan(const std::string& name, int loadMode = kLoadNormal) {
        return PlanDocumentOpen(W(name), loadMode, false, fnd::ccAuto, false, settings, prompter);
    }

    TempFolder box;
    test::TScriptedPrompter prompter;
    // The 0x20 is the share mode expected back in the plan of a writable, normal file; the tests
    // expect 0x40 wherever the file is not to be held.
    TOpenSettings settings{"", 0x20, 100, 3};
};

// The message says what the name is: nothing at all, or a folder that exists.
TEST_F(OpenPlanTest, AMissingFileOrAFolderGivesOnlyTheMessageSayingWhichItIs) {
    mkdir((box / "folder").c_str(), 0700);
    const struct {
        const char* name;
        std::u16string why;
    } cases[] = {{"gone.txt", u"ファイルが存在しません。"},
                 {"folder", u"フォルダのため、ファイルとして読み込めません。"}};
    for (const auto& c : cases) {
        const TOpenPlan plan = Plan(c.name);
        EXPECT_FALSE(plan.go) << c.name;
        // The message is the full path, a CR LF and the reason.
        EXPECT_EQ(plan.message, W(c.name) + u"\r\n" + c.why);
    }
    // The reason travels in the plan and the prompter stays silent, which leaves showing it to the
    // caller.
    EXPECT_TRUE(prompter.errors.empty() && prompter.infos.empty() && prompter.questions.empty());
}

TEST_F(OpenPlanTest, AWritableFileOpensHeldUnlessItIsATemporaryDocument) {
    TempFolder::Write(box / "a.txt", "text");
    TOpenPlan plan = Plan("a.txt");
    EXPECT_TRUE(plan.go);
    EXPECT_FALSE(plan.readOnly);
    EXPECT_EQ(plan.shareMode, 0x20);
    // The same writable file is planned again with only the load mode changed, so the 0x40 can
    // come from nothing but kLoadTemporary.
    EXPECT_EQ(Plan("a.txt", kLoadTemporary).shareMode, 0x40);
}

TEST_F(OpenPlanTest, AFileTheUserMayNotWriteOpensReadOnlyWithoutHoldingIt) {
    TempFolder::Write(box / "ro.txt", "text");
    chmod((box / "ro.txt").c_str(), 0444);
    // The child has to be able to enter the folder; otherwise it could not reach the file and the
    // plan would be refused for another reason than the one tested.
    chmod(box.Path().c_str(), 0755);
    // As an ordinary user, for whom the file is read-only.
    const int failures = test::RunInChild(
        [&] {
            const TOpenPlan plan = Plan("ro.txt");
            // A check that fails inside the child would not count in the parent's test result, so
            // each one sets its own bit in the returned number: 5, for example, means refused (1)
            // and held (4).
            int bad = 0;
            if (!plan.go) bad |= 1;
            if (!plan.readOnly || !plan.foundReadOnly) bad |= 2;
            if (plan.shareMode != 0x40) bad |= 4;
            // A file that is read-only by its mode opens without a word, unlike one that a lock
            // keeps from writers, which brings a notice.
            if (!prompter.infos.empty()) bad |= 8;
            return bad;
        },
        true);
    EXPECT_EQ(failures, 0) << "1: refused, 2: not read-only, 4: held, 8: a notice";
}

TEST_F(OpenPlanTest, AFileAnotherProgramKeepsFromWritersOpensReadOnlyAfterANotice) {
    TempFolder::Write(box / "held.txt", "text");
    // A read lock shuts out writers but not other readers, so the plan still goes ahead, only
    // read-only, unheld and with one notice.
    test::HeldLock lock(box / "held.txt", F_RDLCK);
    const TOpenPlan plan = Plan("held.txt");
    EXPECT_TRUE(plan.go);
    EXPECT_TRUE(plan.readOnly && plan.foundReadOnly);
    EXPECT_EQ(plan.shareMode, 0x40);
    ASSERT_EQ(prompter.infos.size(), 1u);
    EXPECT_NE(prompter.infos[0].find(u"リードオンリー＆排他制御無しで読み込みます。"),
              std::u16string::npos);
}

TEST_F(OpenPlanTest, AFileNoOneMayReadOrThatIsNoRegularFileIsRefusedWithItsReason) {
    TempFolder::Write(box / "locked.txt", "text");
    // A plain open of a FIFO for reading waits until a writer comes, so the plan must recognise
    // the kind of file without waiting, or this test would hang.
    mkfifo((box / "pipe").c_str(), 0600);
    // A write lock shuts out readers too, so this file is refused instead of being opened
    // read-only.
    test::HeldLock lock(box / "locked.txt", F_WRLCK);
    const struct {
        const char* name;
        std::u16string why;
    } cases[] = {
        {"locked.txt", u"他のアプリケーションによって、読み込みが禁止されています。"},
        {"pipe", u"通常のファイルではないため、読み込めません。"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the single error checked below belongs to this file and
        // not to the one before.
        prompter.errors.clear();
        EXPECT_FALSE(Plan(c.name).go) << c.name;
        ASSERT_EQ(prompter.errors.size(), 1u) << c.name;
        EXPECT_EQ(prompter.errors[0],
                  W(c.name) + u"\r\n" + c.why + u"\r\n" + u"読み込み処理を中止します。");
    }
}

TEST_F(OpenPlanTest, ALargeFileAsksFirstAndCancelLeavesItUnread) {
    settings.maxReadSizeMB = 1;
    // 1048576 bytes are exactly the limit of 1 MB set above, the smallest size that asks.
    TempFolder::Write(box / "big.txt", std::string(1024 * 1024, 'x'));
    // No answer is queued, and the scripted prompter then declines, so the plan does not go on.
    // The tests in this file use an empty queue as Cancel.
    EXPECT_FALSE(Plan("big.txt").go);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], W("big.txt") + fnd::LargeFileMessage(1));
    prompter.answers = {true};
    EXPECT_TRUE(Plan("big.txt").go);
}

// Each file but a.txt stands for one way an open may have something to say: missing, large, kept
// from writers, kept from readers, not a regular file. The function is given no prompter and must
// tell from the file and the settings alone whether the open would stay silent.
TEST_F(OpenPlanTest, OnlyAnOpenThatSaysNothingMayStartBeforeItsWindowShows) {
    settings.maxReadSizeMB = 1;
    TempFolder::Write(box / "a.txt", "text");
    TempFolder::Write(box / "big.txt", std::string(1024 * 1024, 'x'));
    TempFolder::Write(box / "held.txt", "text");
    TempFolder::Write(box / "locked.txt", "text");
    mkfifo((box / "pipe").c_str(), 0600);
    // The read lock leaves held.txt readable, which leads to the notice; the write lock on
    // locked.txt leads to the refusal. Both must last until the loop below has run.
    test::HeldLock readers(box / "held.txt", F_RDLCK);
    test::HeldLock writers(box / "locked.txt", F_WRLCK);
    const struct {
        const char* name;
        bool quiet;
    } cases[] = {{"a.txt", true},     {"gone.txt", false},   {"big.txt", false},
                 {"held.txt", false}, {"locked.txt", false}, {"pipe", false}};
    for (const auto& c : cases)
        EXPECT_EQ(OpensWithoutQuestions(W(c.name), kLoadNormal, fnd::ccAuto, false, settings),
                  c.quiet)
            << c.name;
    EXPECT_TRUE(prompter.errors.empty() && prompter.infos.empty() && prompter.questions.empty());
}

TEST_F(OpenPlanTest, AReloadNeedsTheFileAndDropsEditsOnlyWhenTheUserAgrees) {
    // A missing file is an error even with no edits to lose, and no question is asked about it.
    EXPECT_FALSE(MayReloadDocument(W("gone.txt"), false, prompter));
    EXPECT_EQ(prompter.errors.size(), 1u);

    TempFolder::Write(box / "a.txt", "text");
    EXPECT_TRUE(MayReloadDocument(W("a.txt"), false, prompter));
    EXPECT_TRUE(prompter.questions.empty());
    // The second argument says that there are edits. Without a queued answer the question counts
    // as declined and the reload is not allowed.
    EXPECT_FALSE(MayReloadDocument(W("a.txt"), true, prompter));
    prompter.answers = {true};
    EXPECT_TRUE(MayReloadDocument(W("a.txt"), true, prompter));
    // Two in all: one for the declined call and one for the agreed call. The reload without edits
    // added none.
    EXPECT_EQ(prompter.questions.size(), 2u);
}

}  // namespace
}  // namespace tev::shell

namespace tev::shell {
namespace {

// Adds an editor, held by the fake host, to what planning needs, so that a plan can be carried
// through to loaded text.
class LoadFlowTest : public ::testing::Test {
protected:
    // The host is built from the prompter, and members are constructed in the order they are
    // declared, so prompter must stay above host.
    LoadFlowTest() : host(prompter) {}
    std::u16string W(const std::string& name) const { return platform::NativeToWide(box / name); }
    // Plans, starts and waits for the load as the window does.
    TLoadFinish Load(const std::string& name) {
        const TOpenPlan plan =
            PlanDocumentOpen(W(name), kLoadNormal, false, fnd::ccAuto, false, settings, prompter);
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // so a failed start or wait is recorded here and the helper goes on.
        EXPECT_TRUE(StartDocumentLoad(*host.editor, plan, settings, prompter));
        EXPECT_TRUE(test::WaitForLoad(*host.editor));
        // The plan's read-only state is handed on to the finish; the load can also make the finish
        // read-only by itself, as with characters that Shift-JIS lacks.
        return LoadFinishOf(*host.editor, plan.readOnly);
    }

    // A file of 2000 lines, "a.txt" with the second name "b.txt" (so that it is saved in
    // place), whose save of `newText` was killed at `step`; its old text.
    std::string SaveCutOffAt(platform::TInPlaceStep step, const std::string& newText) {
        std::string oldText;
        // Each line is 98 letters and a CR LF, 100 bytes, which makes 200000 bytes in all.
        for (int i = 0; i < 2000; ++i) oldText += std::string(98, 'o') + "\r\n";
        const std::string path = box / "a.txt";
        // Both names are removed first because the helper may run twice in one folder, and link
        // fails when its new name already exists.
        std::remove(path.c_str());
        std::remove((box / "b.txt").c_str());
        TempFolder::Write(path, oldText);
        EXPECT_EQ(link(path.c_str(), (box / "b.txt").c_str()), 0);
        // The child ends with 0 only from inside the step callback. A commit that ran to its end
        // without meeting `step` gives 1 and a failed call gives 2, so the 0 proves that the save
        // was cut off where intended.
        EXPECT_EQ(test::RunInChild([&] {
                      auto* file = new platform::TAtomicFile;  // never destroyed, as in a kill
                      file->OnInPlaceStep = [step](platform::TInPlaceStep at) {
                          // _exit ends the process at once without running destructors, so
                          // whatever the save has on the disk at this step stays there.
                          if (at == step) _exit(0);
                      };
                      return file->Begin(path) && file->Write(newText) && file->Commit() ? 1 : 2;
                  }),
                  0);
        return oldText;
    }

    TempFolder box;
    test::TScriptedPrompter prompter;
    test::TFakeSaveHost host;
    TOpenSettings settings{fnd::WideToSJIS(u"自動判別"), 0x20, 100, 3};
};

TEST_F(LoadFlowTest, APlannedFileLoadsInTheBackgroundHeldAgainstWritersWithNothingToReport) {
    TempFolder::Write(box / "a.txt", fnd::WideToSJIS(u"日本語\r\n"));
    const TLoadFinish finish = Load("a.txt");
    EXPECT_EQ(finish.report, TLoadReport::None);
    EXPECT_FALSE(finish.readOnly);
    EXPECT_EQ(host.editor->Lines().GetTextStr(), fnd::WideToSJIS(u"日本語\r\n"));
    // The plan for this writable file asked for it to be held, and the editor still holds it after
    // the load has ended.
    EXPECT_TRUE(host.editor->IsFileLocked());
    EXPECT_EQ(AnswerLoadReport(finish, prompter).action, TLoadFollowUp::Keep);
    EXPECT_TRUE(prompter.infos.empty() && prompter.errors.empty());
}

TEST_F(LoadFlowTest, OpeningAFileRemovesWhatAKilledSaveOfItLeftBeside) {
    const std::string path = box / "a.txt";
    TempFolder::Write(path, "text");
    ASSERT_EQ(test::RunInChild([&] {
                  auto* file = new platform::TAtomicFile;  // never destroyed, as in a kill
                  // The new text is written but never committed, so the child leaves its
                  // unfinished file beside a.txt, which still holds its own text.
                  return file->Begin(path) && file->Write(std::string(5000, 'x')) ? 0 : 1;
              }),
              0);
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(box.Path()))
            found.push_back(e.path().filename());
        return found;
    };
    // The document and the leftover. Without this check the test would pass even if the killed
    // save had left nothing to remove.
    ASSERT_EQ(names().size(), 2u);
    Load("a.txt");
    EXPECT_EQ(names(), std::vector<std::string>{"a.txt"});
}

TEST_F(LoadFlowTest, AFileRewrittenAfterItsReadIsAskedAboutBeforeASaveOverIt) {
    const std::string path = box / "a.txt";
    TempFolder::Write(path, std::string(4096, 'o'));
    Load("a.txt");
    ASSERT_TRUE(host.editor->ReadFrom());
    // Another program rewrites the file before the window has taken the load's outcome.
    TempFolder::Write(path, "new");
    TDiskChangeWatch watch;
    // The watch is given the state of the file as the load read it. Taking the stamp from the path
    // at this moment would record the three bytes of the other program as already known, and the
    // change would go unnoticed.
    watch.Record(FileStampOf(*host.editor->ReadFrom()));
    EXPECT_TRUE(watch.NeedsQuestion(W("a.txt")));
    // The question is declined, so the answer is false: no reload. The last argument picks the
    // form of the question put before a save.
    EXPECT_FALSE(AskAboutOutsideChange(watch, prompter, W("a.txt"), true));
    EXPECT_EQ(prompter.questions.size(), 1u);
}

TEST_F(LoadFlowTest, OpeningAFileWhoseInPlaceSaveWasCutOffOffersTheOldContentBack) {
    // The cache is placed inside the test's own folder, so that an old copy moved there can be
    // found and is removed along with the rest.
    test::ScopedEnv cache("XDG_CACHE_HOME", (box / "cache").c_str());
    for (bool restore : {true, false}) {
        SCOPED_TRACE(restore);
        const std::string path = box / "a.txt";
        const std::string oldText = SaveCutOffAt(platform::TInPlaceStep::TargetWritten, "new");
        const std::string mixed = TempFolder::Read(path);
        // The cut has to leave the file different from its old text, or giving the old content
        // back could not be told from leaving the file alone.
        ASSERT_NE(mixed, oldText);
        // Both rounds share one prompter, so its lists are emptied to let the counts below speak
        // of this round only.
        prompter.questions.clear();
        prompter.infos.clear();
        prompter.answers = {restore};
        // The question waits for the window: nothing is asked or moved before it shows.
        EXPECT_FALSE(OpensWithoutQuestions(W("a.txt"), kLoadNormal, fnd::ccAuto, false, settings));
        EXPECT_FALSE(platform::OrphanedOldCopies(path).empty());
        Load("a.txt");
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_NE(prompter.questions[0].find(u"保存前の内容に戻しますか"), std::u16string::npos);
        // Either answer settles the matter: no old copy remains that would bring the same question
        // at the next open.
        EXPECT_TRUE(platform::OrphanedOldCopies(path).empty());
        if (restore) {
            // Comparing inside EXPECT_TRUE keeps two texts of 200000 bytes out of the output when
            // the check fails.
            EXPECT_TRUE(TempFolder::Read(path) == oldText);
            EXPECT_TRUE(host.editor->Lines().GetTextStr() == oldText);
        } else {
            // Declining leaves the file as the cut-off save left it, and the old content is not
            // thrown away but moved to the cache, whose folder the notice names.
            EXPECT_TRUE(TempFolder::Read(path) == mixed);
            ASSERT_EQ(prompter.infos.size(), 1u);
            EXPECT_NE(prompter.infos[0].find(platform::NativeToWide(box / "cache/Kesto/")),
                      std::u16string::npos);
            // Counts the files in the cache that hold the old text. Both rounds use the same text,
            // so a copy wrongly moved there in the round that restored it would make this 2.
            int moved = 0;
            for (const auto& e : std::filesystem::directory_iterator(box / "cache/Kesto"))
                moved += TempFolder::Read(e.path()) == oldText;
            EXPECT_EQ(moved, 1);
        }
    }
}

// The save was cut off while the file, already holding its new text whole, was being
// synced: the old copy holds nothing the user could want, and the file opens unasked.
TEST_F(LoadFlowTest, OpeningAFileWhoseInPlaceSaveWasCutOffOnceItWasWholeAsksNothing) {
    SaveCutOffAt(platform::TInPlaceStep::TargetWhole, "new\r\n");
    // Here no question is foretold, unlike after a cut at TargetWritten, where the file does not
    // yet count as whole.
    EXPECT_TRUE(OpensWithoutQuestions(W("a.txt"), kLoadNormal, fnd::ccAuto, false, settings));
    Load("a.txt");
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_TRUE(prompter.infos.empty());
    EXPECT_EQ(host.editor->Lines().GetTextStr(), "new\r\n");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(box.Path()))
        names.push_back(e.path().filename());
    // A directory_iterator gives names in no particular order, so they are sorted before the
    // comparison. Only the two links may remain, with no old copy beside them.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(LoadFlowTest, CharactersWithoutAShiftJisFormLeaveTheDocumentReadOnlyWithANotice) {
    // A UTF-8 byte order mark comes first, then two Hangul syllables. The file itself is writable,
    // so the read-only state checked below comes from the load and not from the plan.
    TempFolder::Write(box / "k.txt", "\xEF\xBB\xBF\xED\x95\x9C\xEA\xB8\x80 text\r\n");  // 한글
    const TLoadFinish finish = Load("k.txt");
    EXPECT_EQ(finish.report, TLoadReport::Notice);
    EXPECT_TRUE(finish.readOnly);
    EXPECT_EQ(AnswerLoadReport(finish, prompter).action, TLoadFollowUp::Keep);
    ASSERT_EQ(prompter.infos.size(), 1u);
    EXPECT_FALSE(prompter.infos[0].empty());
}

TEST_F(LoadFlowTest, AFileThatGoesBeforeItIsReadFailsWithTheReasonShown) {
    TempFolder::Write(box / "gone.txt", "text");
    const TOpenPlan plan =
        PlanDocumentOpen(W("gone.txt"), kLoadNormal, false, fnd::ccAuto, false, settings, prompter);
    std::remove((box / "gone.txt").c_str());
    // The missing file may be noticed at the start or only in the background. In the first case
    // StartDocumentLoad has shown the error itself; in the second AnswerLoadReport shows it and
    // asks for a reset. Both ways end in exactly one error that names the file.
    if (StartDocumentLoad(*host.editor, plan, settings, prompter)) {
        ASSERT_TRUE(test::WaitForLoad(*host.editor));
        const TLoadFinish finish = LoadFinishOf(*host.editor, false);
        EXPECT_EQ(finish.report, TLoadReport::Failed);
        EXPECT_EQ(AnswerLoadReport(finish, prompter).action, TLoadFollowUp::Reset);
    }
    ASSERT_EQ(prompter.errors.size(), 1u);
    EXPECT_NE(prompter.errors[0].find(u"gone.txt"), std::u16string::npos);
}

TEST_F(LoadFlowTest, AnUndecodableOrUndecidedLoadAsksForTheEncodingOfTheReloadAndCancelEmpties) {
    // Two bytes that are EUC-JP as well as Shift-JIS text.
    const std::string eitherWay = "\xB4\xC1\xBB\xFA\xB4\xC1\xBB\xFA";
    // An empty optional is how the prompter reports a cancelled encoding question.
    const std::optional<fnd::TCharCode> cancel;
    struct Case {
        const char* what;
        std::string bytes;
        fnd::TCharCode code;
        bool worryCheck;
        TLoadReport report;
        TEncodingQuestionKind kind;
        std::optional<fnd::TCharCode> answer;
        TLoadFollowUp::TAction action;
    };
    // One byte cannot be UTF-16 text, whose units take two bytes, so "a" read as ccUnicode brings
    // ChooseEncoding. Any encoding chosen leads to a reload, ccAuto included, while cancelling
    // leads to a reset.
    const Case cases[] = {
        {"one byte as UTF-16, then Shift-JIS chosen", "a", fnd::ccUnicode, false,
         TLoadReport::ChooseEncoding, TEncodingQuestionKind::ReopenAnother, fnd::ccSJIS,
         TLoadFollowUp::Reload},
        {"detection chosen again", "a", fnd::ccUnicode, false, TLoadReport::ChooseEncoding,
         TEncodingQuestionKind::ReopenAnother, fnd::ccAuto, TLoadFollowUp::Reload},
        {"one byte as UTF-16, cancelled", "a", fnd::ccUnicode, false, TLoadReport::ChooseEncoding,
         TEncodingQuestionKind::ReopenAnother, cancel, TLoadFollowUp::Reset},
        {"careful detection undecided, first chosen", eitherWay, fnd::ccAuto, true,
         TLoadReport::ChooseBetweenTwo, TEncodingQuestionKind::ChooseBetweenTwo, fnd::ccEUC,
         TLoadFollowUp::Reload},
        {"careful detection undecided, cancelled", eitherWay, fnd::ccAuto, true,
         TLoadReport::ChooseBetweenTwo, TEncodingQuestionKind::ChooseBetweenTwo, cancel,
         TLoadFollowUp::Reset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder::Write(box / "e.txt", c.bytes);
        // Set for each case because the cases share one editor. With the check on, detection that
        // cannot decide between two encodings reports both instead of settling on one.
        host.editor->SetWorryCheck(c.worryCheck);
        const TOpenPlan plan =
            PlanDocumentOpen(W("e.txt"), kLoadNormal, true, c.code, false, settings, prompter);
        ASSERT_TRUE(StartDocumentLoad(*host.editor, plan, settings, prompter));
        ASSERT_TRUE(test::WaitForLoad(*host.editor));
        const TLoadFinish finish = LoadFinishOf(*host.editor, false);
        EXPECT_EQ(finish.report, c.report);
        EXPECT_TRUE(host.editor->Lines().GetTextStr().empty()) << "nothing to save over the file";

        prompter.encodingQuestions.clear();
        prompter.encodings = {c.answer};
        const TLoadFollowUp next = AnswerLoadReport(finish, prompter);
        EXPECT_EQ(next.action, c.action);
        // The code matters only for a reload; after a cancel the follow-up is a reset and its code
        // is left unchecked.
        if (c.answer) {
            EXPECT_EQ(next.code, *c.answer);
        }
        ASSERT_EQ(prompter.encodingQuestions.size(), 1u);
        const TEncodingQuestion& q = prompter.encodingQuestions[0];
        EXPECT_EQ(q.kind, c.kind);
        EXPECT_EQ(q.fileName, W("e.txt"));
        EXPECT_FALSE(q.reportText.empty());
        // A failed decoding names the encoding that was tried, whereas an undecided detection
        // offers two different candidates, each with the text as it would read in that encoding.
        if (c.kind == TEncodingQuestionKind::ReopenAnother) {
            EXPECT_EQ(q.requested, c.code);
        } else {
            EXPECT_NE(q.code1, q.code2);
            EXPECT_FALSE(q.text1.empty());
            EXPECT_FALSE(q.text2.empty());
            EXPECT_NE(q.text1, q.text2) << "each candidate shows the file its own way";
        }
    }
    EXPECT_TRUE(prompter.errors.empty() && prompter.infos.empty());
}

TEST_F(LoadFlowTest, OnlyANormalDocumentThatStartedLoadingEntersTheRecentLists) {
    prefs::TSettingsVars vars;
    vars.FOpenDefMoji = fnd::WideToSJIS(u"自動判別");
    TempFolder::Write(box / "a.txt", "a");
    TempFolder::Write(box / "t.txt", "t");
    const auto load = [&](const std::string& name, int mode) {
        // LoadDocument plans and starts in one call and takes its settings from vars, the same
        // object that holds the recent lists.
        const TLoadStart start = LoadDocument(*host.editor, prompter, vars, 100, W(name), mode,
                                              false, fnd::ccAuto, false);
        // There is a load to wait for only when one was started; gone.txt never gets that far.
        if (start.started) {
            EXPECT_TRUE(test::WaitForLoad(*host.editor));
        }
        return start.started;
    };
    EXPECT_TRUE(load("t.txt", kLoadTemporary));
    EXPECT_TRUE(load("a.txt", kLoadUnlisted));
    EXPECT_FALSE(load("gone.txt", kLoadNormal));
    // Nothing is listed after three opens: the temporary and the unlisted one loaded but are kept
    // out by their mode, and the missing file never started.
    EXPECT_EQ(vars.RecentDocs.Count(), 0);
    EXPECT_TRUE(load("a.txt", kLoadNormal));
    ASSERT_EQ(vars.RecentDocs.Count(), 1);
    EXPECT_EQ(vars.RecentDocs[0], W("a.txt"));
    // The folder of the file enters a list of its own together with the file.
    ASSERT_EQ(vars.RecentDirs.Count(), 1);
    EXPECT_EQ(vars.RecentDirs[0], platform::NativeToWide(box.Path()));
}

}  // namespace
}  // namespace tev::shell
