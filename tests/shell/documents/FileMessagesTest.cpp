// Every failure that opening, saving and exporting a file can meet reaches the user in
// Japanese, the system's reason included, whatever the locale: the boxes once showed the file
// layer's English sentences ("Cannot create a file in the folder of ...").

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "common/ChildProcess.h"
#include "common/FileSizeLimit.h"
#include "common/HeldLock.h"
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

// Two Latin words in a row: the mark of an English sentence ("Permission denied"). A path in
// the text may hold them, so the paths the case used are taken out first.
bool HoldsEnglishSentence(const std::u16string& shown, const std::string& folder) {
    std::string text = platform::WideToNative(shown);
    for (std::size_t at; (at = text.find(folder)) != std::string::npos;)
        text.erase(at, folder.size());
    static const std::regex kTwoWords("[A-Za-z]{2,}[ \t]+[A-Za-z]{2,}");
    return std::regex_search(text, kTwoWords);
}

// What a case showed, each text checked: Japanese, naming the file, no English sentence.
void ExpectJapaneseNaming(const std::vector<std::u16string>& shown, const std::string& folder,
                          const std::string& name, const char* what) {
    ASSERT_FALSE(shown.empty()) << what << ": nothing was shown";
    bool named = false;
    for (const std::u16string& text : shown) {
        EXPECT_FALSE(HoldsEnglishSentence(text, folder)) << what << ":\n"
                                                         << platform::WideToNative(text);
        named = named || text.find(platform::NativeToWide(name)) != std::u16string::npos;
    }
    EXPECT_TRUE(named) << what << ": the file is not named";
}

// Everything the prompter was given, in order of kind.
std::vector<std::u16string> Shown(const test::TScriptedPrompter& p) {
    std::vector<std::u16string> all = p.errors;
    all.insert(all.end(), p.questions.begin(), p.questions.end());
    all.insert(all.end(), p.infos.begin(), p.infos.end());
    return all;
}

// A child's texts come back through a pipe, one per line.
std::vector<std::u16string> ShownInChild(const std::function<std::vector<std::u16string>()>& run,
                                         bool unprivileged) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    test::RunInChild(
        [&] {
            close(fds[0]);
            std::string out;
            for (const std::u16string& text : run()) {
                std::u16string line = text;
                for (char16_t& c : line)
                    if (c == u'\n') c = u'\x1f';
                out += platform::WideToNative(line) + "\n";
            }
            const bool whole = write(fds[1], out.data(), out.size()) == ssize_t(out.size());
            close(fds[1]);
            return whole ? 0 : 1;
        },
        unprivileged);
    close(fds[1]);
    std::string all;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) all.append(buf, std::size_t(n));
    close(fds[0]);
    std::vector<std::u16string> texts;
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1)
        texts.push_back(platform::NativeToWide(all.substr(start, end - start)));
    return texts;
}

struct TSaveCase {
    const char* what;
    std::function<std::string(const TempFolder&)> target;  // the name the save is given
    bool unprivileged = false;
    rlim_t sizeLimit = 0;  // the files of the process may not grow past it
    bool diskFull = false;
    bool backupFails = false;
};

TEST(FileMessages, EverySaveFailureIsToldInJapaneseNamingTheFile) {
    const TSaveCase cases[] = {
        {"a missing folder", [](const TempFolder& box) { return box / "missing/b.txt"; }},
        {"a folder the user may not write",
         [](const TempFolder& box) {
             mkdir((box / "locked").c_str(), 0555);
             return box / "locked/b.txt";
         },
         true},
        {"a file in place of a folder", [](const TempFolder& box) { return box / "a.txt/b.txt"; }},
        {"a folder in place of the file",
         [](const TempFolder& box) {
             mkdir((box / "dir").c_str(), 0700);
             return box / "dir";
         }},
        {"a loop of links",
         [](const TempFolder& box) {
             symlink((box / "loop2").c_str(), (box / "loop1").c_str());
             symlink((box / "loop1").c_str(), (box / "loop2").c_str());
             return box / "loop1";
         }},
        {"a name too long",
         [](const TempFolder& box) { return box / (std::string(300, 'n') + ".txt"); }},
        {"a file larger than the process may write",
         [](const TempFolder& box) { return box / "big.txt"; }, false, 4},
        {"a full disk", [](const TempFolder& box) { return box / "a.txt"; }, false, 0, true},
        {"a backup that cannot be made",
         [](const TempFolder& box) {
             mkdir((box / "a.txt.bak").c_str(), 0700);
             return box / "a.txt";
         },
         false, 0, false, true},
    };
    for (const TSaveCase& c : cases) {
        TempFolder box;
        chmod(box.Path().c_str(), 0755);  // a child of another user reaches its files
        TempFolder::Write(box / "a.txt", "old text\r\n");
        const std::string target = c.target(box);
        const auto run = [&] {
            test::TScriptedPrompter prompter;
            test::TFakeSaveHost host(prompter);
            if (!host.Open(platform::NativeToWide(box / "a.txt")))
                return std::vector<std::u16string>{};
            host.editor->AssignText("new text that is longer");
            host.editor->SetModified(true);
            if (c.diskFull)
                host.editor->SetFreeSpaceQuery([](const std::string&, std::int64_t& free) {
                    free = 10;
                    return true;
                });
            TSaveSettings settings;
            settings.backup = c.backupFails;
            TSaveRequest request;
            request.fileName = platform::NativeToWide(target);
            request.code = fnd::ccSJIS;
            request.saveAs = target != box / "a.txt";
            std::optional<test::FileSizeLimit> limit;
            if (c.sizeLimit) limit.emplace(c.sizeLimit);
            const TSaveOutcome outcome = SaveDocumentFile(host, prompter, request, settings);
            limit.reset();
            std::vector<std::u16string> shown = Shown(prompter);
            if (outcome == TSaveOutcome::Saved) shown.push_back(u"saved as if nothing failed");
            return shown;
        };
        const std::vector<std::u16string> shown = c.unprivileged ? ShownInChild(run, true) : run();
        const std::string named = c.backupFails ? box / "a.txt" : target;
        ExpectJapaneseNaming(shown, box.Path(), named, c.what);
        EXPECT_EQ(TempFolder::Read(box / "a.txt"), "old text\r\n") << c.what;
    }
}

struct TOpenCase {
    const char* what;
    std::function<std::string(const TempFolder&)> file;
    bool unprivileged = false;
};

TEST(FileMessages, EveryOpenFailureIsToldInJapaneseNamingTheFile) {
    const TOpenCase cases[] = {
        {"a missing file", [](const TempFolder& box) { return box / "missing.txt"; }},
        {"a folder",
         [](const TempFolder& box) {
             mkdir((box / "dir").c_str(), 0700);
             return box / "dir";
         }},
        {"a FIFO",
         [](const TempFolder& box) {
             mkfifo((box / "fifo").c_str(), 0600);
             return box / "fifo";
         }},
        {"a file the user may not read",
         [](const TempFolder& box) {
             TempFolder::Write(box / "secret.txt", "secret");
             chmod((box / "secret.txt").c_str(), 0);
             return box / "secret.txt";
         },
         true},
        {"a file in a folder the user may not enter",
         [](const TempFolder& box) {
             mkdir((box / "closed").c_str(), 0700);
             TempFolder::Write(box / "closed/a.txt", "text");
             chmod((box / "closed").c_str(), 0700);
             return box / "closed/a.txt";
         },
         true},
        {"a file another program holds",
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
            if (StartDocumentLoad(*host.editor, plan, settings, prompter) &&
                test::WaitForLoad(*host.editor) && !host.editor->ReadSucceeded())
                shown.push_back(host.editor->ErrorText());
            for (const std::u16string& text : Shown(prompter))
                if (std::find(shown.begin(), shown.end(), text) == shown.end())
                    shown.push_back(text);
            return shown;
        };
        ExpectJapaneseNaming(c.unprivileged ? ShownInChild(run, true) : run(), box.Path(), file,
                             c.what);
    }
}

class FileMessagesExport : public test::ShellFixture {};

TEST_F(FileMessagesExport, ASettingsExportThatCannotBeWrittenIsToldInJapanese) {
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"a missing folder", box_ / "missing/settings.ini"},
        {"a folder in place of the file", box_ / "dir"},
        {"a file in place of a folder", box_ / "plain.txt/settings.ini"},
    };
    mkdir((box_ / "dir").c_str(), 0700);
    const std::string plain = File("plain.txt");
    const std::string folder = plain.substr(0, plain.rfind('/'));
    for (const auto& c : cases) {
        const platform::TFileResult settings = Hidden().ExportSettings(W(c.file));
        prefs::TSettingsVars vars;
        const platform::TFileResult favourites =
            prefs::ExportFavoritesFile(vars, platform::NativeToWide(c.file));
        ASSERT_FALSE(settings) << c.what;
        ASSERT_FALSE(favourites) << c.what;
        ExpectJapaneseNaming(
            {platform::NativeToWide(settings.message), platform::NativeToWide(favourites.message)},
            folder, c.file, c.what);
    }
}

}  // namespace
}  // namespace tev::shell
