// Every failure that opening, saving and exporting a file can meet reaches the user in
// Japanese, the system's reason included once, whatever the locale: the boxes once showed the
// file layer's English sentences ("Cannot create a file in the folder of ...").

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/FileSizeLimit.h"
#include "common/HeldLock.h"
#include "common/JapaneseText.h"
#include "common/SmallFileSystem.h"
#include "common/TempFolder.h"
#include "platform/core/NativeText.h"
#include "prefs/model/FavoritesFile.h"
#include "prefs/model/SettingsVars.h"
#include "shell/ShellFixture.h"
#include "shell/documents/FlowFakes.h"
#include "shell/documents/OpenFlow.h"
#include "shell/documents/SaveFlow.h"

namespace tev::shell {
namespace {

namespace fnd = tev::foundation;
using test::TempFolder;

// What a case showed, each text checked: Japanese, naming the file and the cause, no English
// sentence.
void ExpectJapaneseNaming(const std::vector<std::u16string>& shown, const std::string& folder,
                          const std::string& name, std::u16string_view cause, const char* what) {
    // A fatal check leaves only this helper, so the caller's loop goes on to its next case. An
    // empty list would otherwise pass the loop below with no text looked at.
    ASSERT_FALSE(shown.empty()) << what << ": nothing was shown";
    // The name and the cause are gathered over all the texts: one box may name the file and
    // another give the cause. The English check, by contrast, is made on each text by itself.
    bool named = false;
    bool told = false;
    std::string all;
    for (const std::u16string& text : shown) {
        EXPECT_FALSE(test::HoldsEnglishSentence(text, {folder})) << what << ":\n"
                                                                 << platform::WideToNative(text);
        named = named || text.find(platform::NativeToWide(name)) != std::u16string::npos;
        told = told || text.find(cause) != std::u16string::npos;
        all += platform::WideToNative(text) + "\n";
    }
    EXPECT_TRUE(named) << what << ": the file is not named:\n" << all;
    EXPECT_TRUE(told) << what << ": not the cause \"" << platform::WideToNative(cause) << "\":\n"
                      << all;
}

// No sentence of a text is said twice: a failure names its cause once. A failed save once
// said "アクセスが拒否されました。" before the writer's reason and again at its end.
void ExpectEachSentenceOnce(const std::vector<std::u16string>& shown, const char* what) {
    // The set starts afresh for each text, so the same sentence in two boxes is accepted; only a
    // repeat within one box counts. For "A。B。A。" the third insert finds "A。" already there and the
    // check fails.
    for (const std::u16string& text : shown) {
        std::set<std::u16string> said;
        std::u16string sentence;
        for (const char16_t c : text) {
            // A line break drops what has been gathered, so a line without a closing 。, such as a
            // bare path, is never joined to the sentence after it.
            if (c == u'\r' || c == u'\n') {
                sentence.clear();
                continue;
            }
            sentence += c;
            if (c != u'。') continue;
            EXPECT_TRUE(said.insert(sentence).second)
                << what << ": said twice: " << platform::WideToNative(sentence) << "\n"
                << platform::WideToNative(text);
            sentence.clear();
        }
    }
}

// Everything the prompter was given, in order of kind.
std::vector<std::u16string> Shown(const test::TScriptedPrompter& p) {
    // The order is by kind, not by time: errors, then questions, then infos. The checks only
    // search the texts, so the order in which the boxes came does not matter to them.
    std::vector<std::u16string> all = p.errors;
    all.insert(all.end(), p.questions.begin(), p.questions.end());
    all.insert(all.end(), p.infos.begin(), p.infos.end());
    return all;
}

// A child's texts come back one per line.
std::vector<std::u16string> ShownInChild(const std::function<std::vector<std::u16string>()>& run,
                                         bool unprivileged) {
    // The child hands back a single string, so a line feed has to mean the end of a text. Line
    // feeds inside a text become U+001F first, or one box would arrive as several; they are not
    // turned back here. The checks are then made in the parent, on the returned texts.
    const std::string all = test::TextFromChild(
        [&] {
            std::string out;
            for (const std::u16string& text : run()) {
                std::u16string line = text;
                for (char16_t& c : line)
                    if (c == u'\n') c = u'\x1f';
                out += platform::WideToNative(line) + "\n";
            }
            return out;
        },
        unprivileged);
    std::vector<std::u16string> texts;
    // Each text ends with a line feed, so "a\nb\n" gives "a" and "b" and the search from position
    // 4 finds nothing more. Empty output gives an empty list, which the naming check reports as
    // nothing shown.
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1)
        texts.push_back(platform::NativeToWide(all.substr(start, end - start)));
    return texts;
}

// One way for a save to fail. The defaults let a row give only what it needs, but rows are filled
// by position, so a new field belongs at the end. The target function also prepares the box, and
// it runs in the test's own process before any child starts.
struct TSaveCase {
    const char* what;
    std::u16string_view cause;
    std::function<std::string(const TempFolder&)> target;  // the name the save is given
    // Runs the save in a child of another user, because permission bits do not stop root.
    bool unprivileged = false;
    rlim_t sizeLimit = 0;  // the files of the process may not grow past it
    // No disk is filled: the editor's free space query is replaced by one that reports too little.
    bool diskFull = false;
    bool backupFails = false;
    std::optional<test::TSmallFileSystem> drive = std::nullopt;  // mounted over box/drive
};

// Each row gets a fresh box in which a.txt is opened, edited and saved to the row's target. What
// the prompter was shown must name the file and the cause without repeating itself, and a.txt must
// still hold its old bytes.
TEST(FileMessages, EverySaveFailureIsToldInJapaneseNamingTheFile) {
    const TSaveCase cases[] = {
        {"a missing folder",
         u"のフォルダにファイルを作成できません。ファイルまたはフォルダが見つかりません。",
         [](const TempFolder& box) { return box / "missing/b.txt"; }},
        {"a folder the user may not write",
         u"のフォルダにファイルを作成できません。アクセスが拒否されました。",
         [](const TempFolder& box) {
             // Mode 0555 lets the other user enter and list the folder but not create a file in
             // it.
             mkdir((box / "locked").c_str(), 0555);
             return box / "locked/b.txt";
         },
         true},
        {"a file in place of a folder", u"パスの途中にフォルダではないものがあります。",
         [](const TempFolder& box) { return box / "a.txt/b.txt"; }},
        {"a folder in place of the file", u"は通常のファイルではありません。フォルダです。",
         [](const TempFolder& box) {
             mkdir((box / "dir").c_str(), 0700);
             return box / "dir";
         }},
        {"a loop of links", u"循環しています。",
         [](const TempFolder& box) {
             // The first link points to a name that does not exist yet, which symlink allows. Once
             // both are made, loop1 leads to loop2 and back, so looking up either one cannot end.
             symlink((box / "loop2").c_str(), (box / "loop1").c_str());
             symlink((box / "loop1").c_str(), (box / "loop2").c_str());
             return box / "loop1";
         }},
        {"a name too long", u"ファイル名が長すぎます。",
         [](const TempFolder& box) { return box / (std::string(300, 'n') + ".txt"); }},
        {"a file larger than the process may write", u"ファイルが大きすぎます。",
         [](const TempFolder& box) { return box / "big.txt"; }, false, 4},
        {"a full disk", u"ファイル保存に必要な空き容量がありません。",
         [](const TempFolder& box) { return box / "a.txt"; }, false, 0, true},
        {"a file made read-only in a folder of the user's",
         u"a.txt」は読み込み専用のため、書き込めません。アクセスが拒否されました。",
         [](const TempFolder& box) {
             // The folder and the file both pass to user 65534, so the folder no longer stands in
             // that user's way. The file's mode 0444 is then what has to be told.
             chown(box.Path().c_str(), 65534, 65534);
             chown((box / "a.txt").c_str(), 65534, 65534);
             chmod((box / "a.txt").c_str(), 0444);
             return box / "a.txt";
         },
         true},
        {"a file made read-only in a folder the user may not write",
         u"a.txt」は読み込み専用のため、書き込めません。アクセスが拒否されました。",
         [](const TempFolder& box) {
             // Here the folder keeps its owner and its mode 0755, so the other user can write
             // neither the folder nor the file. The message must still speak of the read-only
             // file, as in the row before.
             chmod((box / "a.txt").c_str(), 0444);
             return box / "a.txt";
         },
         true},
        {"a backup that cannot be made", u"は通常のファイルではありません。フォルダです。",
         [](const TempFolder& box) {
             // A folder takes the name a.txt.bak, so the backup cannot be written there as a file.
             mkdir((box / "a.txt.bak").c_str(), 0700);
             return box / "a.txt";
         },
         false, 0, false, true},
        {"a read-only drive", u"のフォルダにファイルを作成できません。読み込み専用のドライブです。",
         [](const TempFolder& box) {
             // The mount point has to exist before the child mounts over it. The file system
             // itself is mounted later, in onDrive.
             mkdir((box / "drive").c_str(), 0755);
             return box / "drive/b.txt";
         },
         false, 0, false, false, test::TSmallFileSystem::ReadOnly},
    };
    for (const TSaveCase& c : cases) {
        TempFolder box;
        chmod(box.Path().c_str(), 0755);  // a child of another user reaches its files
        TempFolder::Write(box / "a.txt", "old text\r\n");
        const std::string target = c.target(box);
        // Builds its own prompter, host and editor, so the same steps work in this process and in
        // a child. It returns texts and checks nothing itself.
        const auto run = [&] {
            test::TScriptedPrompter prompter;
            test::TFakeSaveHost host(prompter);
            // A document that does not open gives an empty list, which fails the case as nothing
            // shown instead of passing unseen.
            if (!host.Open(platform::NativeToWide(box / "a.txt")))
                return std::vector<std::u16string>{};
            // These 23 characters are more than both the 4 bytes of the size limit row and the 10
            // reported free in the full disk row, so each limit is really met.
            host.editor->AssignText("new text that is longer");
            host.editor->SetModified(true);
            if (c.diskFull)
                host.editor->SetFreeSpaceQuery([](const std::string&, std::int64_t& free) {
                    free = 10;
                    return true;
                });
            TSaveSettings settings;
            // The backup is on only in the row about it, so the other rows fail for their own
            // cause.
            settings.backup = c.backupFails;
            TSaveRequest request;
            request.fileName = platform::NativeToWide(target);
            request.code = fnd::ccSJIS;
            // Rows that aim at a.txt save the open document over itself; the others save it under
            // a new name.
            request.saveAs = target != box / "a.txt";
            // The limit begins after the document is open and ends right after the save. That row
            // runs in the test's own process, where a lasting limit would also hit later writes.
            std::optional<test::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            const TSaveOutcome outcome = SaveDocumentFile(host, prompter, request, settings);
            limit.reset();
            std::vector<std::u16string> shown = Shown(prompter);
            // An unexpected success adds a text with neither the file name nor the cause, so the
            // case fails and prints it.
            if (outcome == TSaveOutcome::Saved) shown.push_back(u"saved as if nothing failed");
            return shown;
        };
        const auto onDrive = [&] {
            // The mount is made in the child just before the save. A failure comes back as a text
            // starting with "skip: ", the mark the loop looks for below.
            if (const int e = test::MountSmallFileSystem(box / "drive", *c.drive))
                return std::vector<std::u16string>{u"skip: " + platform::NativeToWide(strerror(e))};
            return run();
        };
        // A drive row goes first and keeps its rights, since mounting needs them. Rows with
        // neither a drive nor another user run directly.
        const std::vector<std::u16string> shown = c.drive          ? ShownInChild(onDrive, false)
                                                  : c.unprivileged ? ShownInChild(run, true)
                                                                   : run();
        // Only a lone text with the mark counts as a skip, so a real message is never passed over.
        // The mark is 6 characters long, hence the substr(6) that leaves the system's reason.
        if (shown.size() == 1 && shown[0].starts_with(u"skip: ")) {
            std::cout << c.what << ": not tried, the test may not mount a file system ("
                      << platform::WideToNative(shown[0].substr(6)) << ")\n";
            continue;
        }
        const std::string named = c.backupFails ? box / "a.txt" : target;
        ExpectJapaneseNaming(shown, box.Path(), named, c.cause, c.what);
        ExpectEachSentenceOnce(shown, c.what);
        // This matters most in the rows that save over a.txt: a failed save must not have cut or
        // replaced the file.
        EXPECT_EQ(TempFolder::Read(box / "a.txt"), "old text\r\n") << c.what;
    }
}

struct TOpenCase {
    const char* what;
    std::u16string_view cause;
    std::function<std::string(const TempFolder&)> file;
    bool unprivileged = false;
};

// A failure may come from the plan, from the prompter or from the background load, so the texts of
// all three are gathered before the check.
TEST(FileMessages, EveryOpenFailureIsToldInJapaneseNamingTheFile) {
    const TOpenCase cases[] = {
        {"a missing file", u"ファイルが存在しません。",
         [](const TempFolder& box) { return box / "missing.txt"; }},
        {"a folder", u"フォルダのため、ファイルとして読み込めません。",
         [](const TempFolder& box) {
             mkdir((box / "dir").c_str(), 0700);
             return box / "dir";
         }},
        {"a FIFO", u"通常のファイルではないため、読み込めません。",
         [](const TempFolder& box) {
             // Nothing writes to this FIFO, so a plain blocking open for reading would wait for a
             // writer. The flow has to refuse it by its kind.
             mkfifo((box / "fifo").c_str(), 0600);
             return box / "fifo";
         }},
        {"a file the user may not read", u"ファイルへのアクセスが拒否されました。",
         [](const TempFolder& box) {
             TempFolder::Write(box / "secret.txt", "secret");
             // Mode 0 refuses everyone but root, so this row needs the child of another user.
             chmod((box / "secret.txt").c_str(), 0);
             return box / "secret.txt";
         },
         true},
        {"a file in a folder the user may not enter", u"closed」に入る権限がありません。",
         [](const TempFolder& box) {
             // Only the owner may enter, so the other user cannot even look up a.txt. The expected
             // cause therefore names the folder.
             mkdir((box / "closed").c_str(), 0700);
             TempFolder::Write(box / "closed/a.txt", "text");
             chmod((box / "closed").c_str(), 0700);
             return box / "closed/a.txt";
         },
         true},
        {"a file another program holds",
         u"他のアプリケーションによって、読み込みが禁止されています。",
         [](const TempFolder& box) {
             TempFolder::Write(box / "held.txt", "text");
             return box / "held.txt";
         }},
    };
    for (const TOpenCase& c : cases) {
        TempFolder box;
        chmod(box.Path().c_str(), 0755);
        const std::string file = c.file(box);
        std::optional<test::HeldLock> held;
        // The lock is taken once the file exists and lasts to the end of this round, so it covers
        // the whole run. Only the held.txt row gets one.
        if (file == box / "held.txt") held.emplace(file, F_WRLCK);
        const auto run = [&] {
            test::TScriptedPrompter prompter;
            test::TFakeSaveHost host(prompter);
            TOpenSettings settings;
            settings.maxReadSizeMB = 1024;  // no file here asks before it is read
            const std::u16string name = platform::NativeToWide(file);
            const TOpenPlan plan =
                PlanDocumentOpen(name, 0, false, fnd::ccAuto, false, settings, prompter);
            std::vector<std::u16string> shown = Shown(prompter);
            if (!plan.message.empty()) shown.push_back(plan.message);
            // The order counts: the result of the read has meaning only after a load has started
            // and ended. A plan that starts no load is not waited for.
            if (StartDocumentLoad(*host.editor, plan, settings, prompter) &&
                test::WaitForLoad(*host.editor) && !host.editor->ReadSucceeded())
                shown.push_back(host.editor->ErrorText());
            // The prompter is read again because starting the load may have shown more. Texts
            // already listed are left out, so none is gathered twice.
            for (const std::u16string& text : Shown(prompter))
                if (std::find(shown.begin(), shown.end(), text) == shown.end())
                    shown.push_back(text);
            return shown;
        };
        ExpectJapaneseNaming(c.unprivileged ? ShownInChild(run, true) : run(), box.Path(), file,
                             c.cause, c.what);
    }
}

// Gives the export test the shell fixture under a suite name of its own, as googletest does not
// allow TEST and TEST_F in one suite.
class FileMessagesExport : public test::ShellFixture {};

// The settings and the favourites are exported to the same unusable path, and both results must
// fail with a Japanese message.
TEST_F(FileMessagesExport, ASettingsExportThatCannotBeWrittenIsToldInJapanese) {
    const struct {
        const char* what;
        std::u16string_view cause;
        std::string file;
    } cases[] = {
        {"a missing folder", u"ファイルまたはフォルダが見つかりません。",
         box_ / "missing/settings.ini"},
        {"a folder in place of the file", u"フォルダです。", box_ / "dir"},
        {"a file in place of a folder", u"パスの途中にフォルダではないものがあります。",
         box_ / "plain.txt/settings.ini"},
    };
    mkdir((box_ / "dir").c_str(), 0700);
    const std::string plain = File("plain.txt");
    // Everything before the last slash: "/x/plain.txt" gives "/x", the folder handed to the
    // English check.
    const std::string folder = plain.substr(0, plain.rfind('/'));
    for (const auto& c : cases) {
        const platform::TFileResult settings = Hidden().ExportSettings(W(c.file));
        prefs::TSettingsVars vars;
        const platform::TFileResult favourites =
            prefs::ExportFavoritesFile(vars, platform::NativeToWide(c.file));
        // Both exports must have failed before their messages are worth reading, so a success ends
        // the test here.
        ASSERT_FALSE(settings) << c.what;
        ASSERT_FALSE(favourites) << c.what;
        ExpectJapaneseNaming(
            {platform::NativeToWide(settings.message), platform::NativeToWide(favourites.message)},
            folder, c.file, c.cause, c.what);
    }
}

}  // namespace
}  // namespace tev::shell
