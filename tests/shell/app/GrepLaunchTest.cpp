// The editor's grep requests: their text, and the commands that start the real grep tool
// and hand it the active document's folder, mask and search text.

#include "shell/app/GrepLaunch.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <QAction>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "common/ScopedEnv.h"
#include "foundation/CharCode.h"
#include "foundation/Utf7.h"
#include "platform/core/HandOver.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/commands/SelectionWindowFixture.h"

using namespace tev;
using namespace tev::shell;

namespace {

constexpr std::u16string_view kSep = u"*?\\?*";

// Puts the separator between items, not after the last one. An empty first item would lose its
// separator, but the items here carry their quotes, so even an empty mask or text is two
// characters long.
std::u16string Join(std::initializer_list<std::u16string_view> items) {
    std::u16string text;
    for (const std::u16string_view item : items) {
        if (!text.empty()) text += kSep;
        text += item;
    }
    return text;
}

TEST(GrepText, QuotesEachItemAndFollowsTheDocument) {
    const std::u16string longText(300, u'x');
    struct Case {
        const char* what;
        // The initialisers below give the program, the document's path and the search text, then
        // three flags: the first sends the file's own name as the mask, the second adds the
        // GREPONLY= item, and the third leaves the mask empty for a file without extension.
        TGrepTextInputs in;
        std::u16string expected;
    };
    // The expected items are the program, the folder, the mask, the search text and the EXE= mark,
    // in that order. For instance /d/A.TXT gives the folder /d and the mask *.txt, while a
    // document without a path gives "0" and *.*.
    const Case cases[] = {
        {"an untitled document",
         {u"/opt/TevGrep", u"", u"abc"},
         Join({u"\"/opt/TevGrep\"", u"\"0\"", u"\"*.*\"", u"\"abc\"", u"\"EXE=TevEditor\""})},
        {"a named file with its file-name option",
         {u"/opt/TevGrep", u"/home/u/doc/memo.txt", u"", true},
         Join({u"\"/opt/TevGrep\"", u"\"/home/u/doc\"", u"\"memo.txt\"", u"\"\"",
               u"\"EXE=TevEditor\""})},
        {"an upper-case extension gives a lower-case mask",
         {u"/opt/TevGrep", u"/d/A.TXT", u"x"},
         Join({u"\"/opt/TevGrep\"", u"\"/d\"", u"\"*.txt\"", u"\"x\"", u"\"EXE=TevEditor\""})},
        {"no extension",
         {u"/opt/TevGrep", u"/d/Makefile", u""},
         Join({u"\"/opt/TevGrep\"", u"\"/d\"", u"\"*.*\"", u"\"\"", u"\"EXE=TevEditor\""})},
        {"no extension with FSetHistory",
         {u"/opt/TevGrep", u"/d/Makefile", u"", false, false, true},
         Join({u"\"/opt/TevGrep\"", u"\"/d\"", u"\"\"", u"\"\"", u"\"EXE=TevEditor\""})},
        {"two lines of text send the first",
         {u"/opt/TevGrep", u"/d/a.c", u"first\r\nsecond"},
         Join({u"\"/opt/TevGrep\"", u"\"/d\"", u"\"*.c\"", u"\"first\"", u"\"EXE=TevEditor\""})},
        {"a double quote is doubled",
         {u"/opt/Tev Grep", u"/d/\"q\".c", u"say \"hi\""},
         Join({u"\"/opt/Tev Grep\"", u"\"/d\"", u"\"*.c\"", u"\"say \"\"hi\"\"\"",
               u"\"EXE=TevEditor\""})},
        {"the reuse mark",
         {u"/opt/TevGrep", u"/d/a.c", u"w", false, true},
         Join({u"\"/opt/TevGrep\"", u"\"/d\"", u"\"*.c\"", u"\"w\"", u"\"EXE=TevEditor\"",
               u"\"GREPONLY=\""})},
        {"a text over 260 characters stays whole",
         {u"/opt/TevGrep", u"/d/a.c", longText},
         Join({u"\"/opt/TevGrep\"", u"\"/d\"", u"\"*.c\"", u"\"" + longText + u"\"",
               u"\"EXE=TevEditor\""})},
        {"a file in the root keeps its folder",
         {u"/opt/TevGrep", u"/a.txt", u""},
         Join({u"\"/opt/TevGrep\"", u"\"/\"", u"\"*.txt\"", u"\"\"", u"\"EXE=TevEditor\""})},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildGrepText(c.in), c.expected) << c.what;
}

// The search text by FDefGrepFindString, in a real window's editor.
class GrepSearchTextTest : public test::SelectionWindowFixture {};

TEST_F(GrepSearchTextTest, FollowsTheGrepFindSetting) {
    // The caret stands at column 7, inside "beta", which starts at column 6, so the modes that
    // take a word have one to find while nothing is selected.
    SetText("alpha beta\r\ngamma\r\n", 0, 7);
    EXPECT_EQ(GrepSearchText(E(), 0), "") << "0: none";
    EXPECT_EQ(GrepSearchText(E(), 1), "") << "1: no selection, no text";
    EXPECT_EQ(GrepSearchText(E(), 2), "beta") << "2: the word at the caret";
    EXPECT_EQ(GrepSearchText(E(), 3), "beta") << "3: the control's word at the caret";
    // Selects from "beta" to the third letter of "gamma", that is "beta", a line break and "gam".
    // Only the part before the break may become the search text, whichever of the three modes is
    // set.
    Select(0, 6, 1, 3);
    for (int mode : {1, 2, 3})
        EXPECT_EQ(GrepSearchText(E(), mode), "beta") << mode << ": the selection's first line";
}

// The commands, with the real grep tool of the build.
class GrepLaunchTest : public test::SelectionWindowFixture {
protected:
    GrepLaunchTest() {
        // The background load reports to the main thread.
        platform::InstallMainThreadWakeup();
        // GrepWindow gives access to a value shared by the whole test program, the process that a
        // reuse goes to; 0 means none, so a test must not inherit one from the test before it.
        GrepWindow() = 0;
        folder_ = box_ / "docs";
        std::filesystem::create_directories(folder_);
    }
    ~GrepLaunchTest() override {
        // Ends whatever grep windows a test left running, also when it stopped early, because the
        // next test counts processes from zero.
        for (long long pid : GrepProcesses()) EndGrep(pid);
        GrepWindow() = 0;
        SetGrepProgramPath({});
    }

    // The grep processes that listen now, by their locks in the hand-over folder.
    static std::set<long long> GrepProcesses() {
        std::set<long long> pids;
        std::string folder;
        if (!platform::HandOverFolder(folder)) return pids;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename();
            // A lock is named TevGrep- followed by the process id; names with a dot belong to
            // something else and are passed over before the number is read.
            if (name.rfind("TevGrep-", 0) != 0 || name.find('.') != std::string::npos) continue;
            // Skips the eight characters of the prefix, so TevGrep-4321 gives 4321.
            const long long pid = std::stoll(name.substr(8));
            // A file by itself proves nothing, as it may outlast its process; only a lock that is
            // held now counts as a listening grep window.
            if (platform::TInstanceLock::IsHeld(platform::GrepSocketName(pid))) pids.insert(pid);
        }
        return pids;
    }
    // Ends a grep window in order (it keeps its histories) and waits until it has gone.
    static bool EndGrep(long long pid) {
        // SIGTERM lets the tool shut down by itself. The release of its lock is taken as its end,
        // polled 400 times at 25 ms, so for about ten seconds. Tests call this before reading a
        // history, which is written only when the window ends.
        kill(static_cast<pid_t>(pid), SIGTERM);
        for (int i = 0; i < 400; ++i) {
            if (!platform::TInstanceLock::IsHeld(platform::GrepSocketName(pid))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }
    // The grep tool's saved history of that kind ("MRUDir", "MRUFile", "MRUString"), as
    // native text: folders and masks are stored whole as UTF-7 under their mark, the search
    // texts as Shift-JIS.
    static std::vector<std::string> History(const std::string& section) {
        platform::TRegistryStore store;
        const std::string key = "\\Software\\Kesto\\Sifter7\\MAIN\\" + section;
        // The mark is kept for each kind of history and decides how all of its entries are
        // decoded. Numbers without an entry are skipped, so the list returned has no gaps.
        const bool whole = store.ReadString(key, "UnicodeHistory") == "1";
        std::vector<std::string> items;
        for (int i = 1; i <= 10; ++i)
            if (auto v = store.ReadString(key, "MRU" + std::to_string(i)))
                items.push_back(platform::WideToNative(whole ? foundation::Utf7StringToWide(*v)
                                                             : foundation::SJISToWide(*v)));
        return items;
    }
    static bool Holds(const std::vector<std::string>& items, const std::string& text) {
        return std::find(items.begin(), items.end(), text) != items.end();
    }
    // Writes the file into folder_ and opens it in the window. A test that wants another folder
    // has to change folder_ and create it before calling this.
    void OpenNote(const std::string& name = "Note.TXT", const std::string& bytes = "alpha beta\r\n") {
        TOpenRequest request;
        request.fileName = W(folder_ + "/" + name);
        test::TempFolder::Write(folder_ + "/" + name, bytes);
        w->OpenDocumentFile(request);
        // The load has to be finished before the caret is placed; at row 0, column 0 the word
        // under it is "alpha", which is what a mode that takes the word at the caret will send.
        test::SettleEditorForms();
        E().SetRowCol(0, 0);
    }

    std::string folder_;
    // The grep tool shows its window on the plain offscreen platform.
    test::ScopedEnv platform_{"QT_QPA_PLATFORM", "offscreen"};
};

TEST_F(GrepLaunchTest, StartsANewGrepWindowEachTimeAndReusesTheRunningOne) {
    // Mode 2 takes the word at the caret, hence the "alpha" looked for in the history at the end.
    AppSettings().FDefGrepFindString = 2;
    OpenNote();

    Trigger("ActionKidoGrep");
    const std::set<long long> first = GrepProcesses();
    ASSERT_EQ(first.size(), 1u) << "a grep window came up";
    EXPECT_EQ(GrepWindow(), 0) << "a new window is not the one a reuse goes to";
    Trigger("ActionKidoGrep");
    EXPECT_EQ(GrepProcesses().size(), 2u) << "a second start makes a second process";

    Trigger("ActionSingleKidoGrep");
    // Only the reusing command records its process here; the second trigger must find that same
    // number and start nothing more.
    const long long reused = GrepWindow();
    EXPECT_EQ(GrepProcesses().size(), 3u) << "no window to reuse: one is started";
    EXPECT_NE(reused, 0);
    Trigger("ActionSingleKidoGrep");
    EXPECT_EQ(GrepWindow(), reused);
    EXPECT_EQ(GrepProcesses().size(), 3u) << "the running one took the request";
    EXPECT_TRUE(boxes_.boxes.empty());

    // Each window ends in order and keeps what it was handed.
    for (long long pid : GrepProcesses()) ASSERT_TRUE(EndGrep(pid)) << pid;
    EXPECT_TRUE(Holds(History("MRUDir"), folder_));
    EXPECT_TRUE(Holds(History("MRUFile"), "*.txt"));
    EXPECT_TRUE(Holds(History("MRUString"), "alpha"));
}

TEST_F(GrepLaunchTest, GrepThisFileStartsTheGrepToolOnTheFileWhenSetSo) {
    AppSettings().FFileGrepUseGrep = true;
    AppSettings().FDefGrepFindString = 1;
    OpenNote();
    // Columns 6 to 10 are exactly "beta", the text that mode 1 takes from a selection.
    Select(0, 6, 0, 10);
    w->SetOwnedDialogState(1);
    Trigger("ActionSearchALL");
    EXPECT_TRUE(GrepProcesses().empty()) << "nothing while an owned dialog is open";
    w->SetOwnedDialogState(0);
    Trigger("ActionSearchALL");
    ASSERT_EQ(GrepProcesses().size(), 1u);
    EXPECT_FALSE(E().GetSelLength() > 0) << "the selection went into the request";
    for (long long pid : GrepProcesses()) ASSERT_TRUE(EndGrep(pid));
    // Searching this one file sends its own name with its case kept, not the *.txt mask that the
    // other grep commands make of it.
    EXPECT_TRUE(Holds(History("MRUFile"), "Note.TXT"));
    EXPECT_TRUE(Holds(History("MRUString"), "beta"));
    AppSettings().FFileGrepUseGrep = false;
}

TEST_F(GrepLaunchTest, GrepThisFileHandsAFolderAndNameBeyondShiftJisOverWhole) {
    AppSettings().FFileGrepUseGrep = true;
    AppSettings().FDefGrepFindString = 1;
    // Accents, Hangul and an emoji cannot pass through Shift-JIS, so folder and file name arrive
    // whole only if each step from the editor to the stored history keeps them in Unicode.
    folder_ = box_ / "Café 한 😀";
    std::filesystem::create_directories(folder_);
    OpenNote("é😀.txt");
    Select(0, 0, 0, 5);
    Trigger("ActionSearchALL");
    ASSERT_EQ(GrepProcesses().size(), 1u);
    for (long long pid : GrepProcesses()) ASSERT_TRUE(EndGrep(pid));
    EXPECT_TRUE(Holds(History("MRUDir"), folder_));
    EXPECT_TRUE(Holds(History("MRUFile"), "é😀.txt"));
    EXPECT_TRUE(Holds(History("MRUString"), "alpha"));
    AppSettings().FFileGrepUseGrep = false;
}

TEST_F(GrepLaunchTest, ASearchTextHoldingStandInsOfCharactersBeyondShiftJisIsRefused) {
    AppSettings().FFileGrepUseGrep = true;
    AppSettings().FDefGrepFindString = 1;
    // Opened read-only, 한국 shown as "??".
    OpenNote("ko.txt", "x \xED\x95\x9C\xEA\xB5\xAD y\r\n");
    ASSERT_EQ(Text(), "x ?? y\r\n");
    // Clears what opening the file may have shown, so the one box counted in each round is the
    // refusal of the grep command.
    boxes_.boxes.clear();
    for (const char* action : {"ActionKidoGrep", "ActionSingleKidoGrep", "ActionSearchALL"}) {
        Select(0, 2, 0, 4);
        Trigger(action);
        ASSERT_EQ(boxes_.boxes.size(), 1u) << action;
        EXPECT_EQ(boxes_.boxes[0].text, foundation::kFindTextNotSjisText) << action;
        EXPECT_TRUE(GrepProcesses().empty()) << action << ": nothing searched for \"??\"";
        EXPECT_TRUE(E().GetSelLength() > 0) << action << ": the selection stays";
        boxes_.boxes.clear();
    }
    // The document's own text goes as ever.
    Select(0, 5, 0, 6);
    // Column 5 is the "y", a character the file really holds, so the same document can still be
    // searched from.
    Trigger("ActionSearchALL");
    EXPECT_TRUE(boxes_.boxes.empty());
    ASSERT_EQ(GrepProcesses().size(), 1u);
    for (long long pid : GrepProcesses()) ASSERT_TRUE(EndGrep(pid));
    EXPECT_TRUE(Holds(History("MRUString"), "y"));
    AppSettings().FFileGrepUseGrep = false;
}

TEST_F(GrepLaunchTest, AGrepToolThatCannotBeUsedIsReportedWithItsPath) {
    OpenNote();
    const std::u16string missing = W(box_ / "bin/NoSuchGrep");
    SetGrepProgramPath(missing);
    Trigger("ActionKidoGrep");
    Trigger("ActionSingleKidoGrep");
    // One box for each of the two commands, each naming the path so that the user can see which
    // program was looked for.
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    for (const auto& box : boxes_.boxes) {
        EXPECT_NE(box.text.find(missing), std::u16string::npos);
        EXPECT_EQ(box.type, foundation::mtError);
    }
    // A program that ends at once, and one that runs but never listens, are given up.
    const std::string silent = box_ / "bin/Silent";
    test::TempFolder::Write(silent, "#!/bin/sh\nsleep 3\n");
    // A freshly written file is not executable; without this the script would fail to start and
    // the case of a program that runs but never listens would go untested.
    std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
    for (const std::u16string& program : {std::u16string(u"/bin/true"), W(silent)}) {
        std::u16string error;
        const auto start = std::chrono::steady_clock::now();
        // The wait is limited to 400 ms here. The bound of 2 seconds below is shorter than the
        // script's sleep of 3, so waiting for the program to end would fail the test.
        EXPECT_EQ(StartGrepProcess(program, true, error, std::chrono::milliseconds(400)), 0);
        EXPECT_FALSE(error.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    // None of the failed starts may leave a process recorded, or a later reuse would send its
    // request to a window that does not exist.
    EXPECT_EQ(GrepWindow(), 0);
    EXPECT_FALSE(FindGrepWindow());
    EXPECT_FALSE(SendGrepText(u"x")) << "no window: nothing is sent";
}

}  // namespace
