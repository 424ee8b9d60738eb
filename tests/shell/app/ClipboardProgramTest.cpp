// The editor program and another program (xclip) sharing the desktop's clipboard, as a user
// copies between them: the text the editor hands out, and what it makes of the text it is
// handed, read back from the other program and from the bytes it saves.

#include <gtest/gtest.h>
#include <signal.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/ClipboardOwner.h"
#include "common/CloseRequests.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/ScopedEnv.h"
#include "common/WindowManager.h"
#include "platform/core/Cp932.h"
#include "platform/core/UserOnlyFiles.h"
#include "platform/qt/QtTestApp.h"

using namespace std::chrono_literals;
using tev::test::ClipboardHolder;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::WindowName;
using tev::test::WindowsOf;
using tev::test::Within;
using tev::test::Xdo;

namespace {

// The text as UTF-16LE bytes.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (const char16_t u : text) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}

std::u16string FromUtf8(const std::string& text) {
    return QString::fromStdString(text).toStdU16String();
}

// What the editor makes of another program's UTF-8 text: Qt's decoding of it, as Shift-JIS.
std::string PastedShiftJis(const std::string& utf8) {
    const QString decoded = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return tev::platform::DesktopTextToCp932(
        std::u16string_view(reinterpret_cast<const char16_t*>(decoded.utf16()),
                            static_cast<std::size_t>(decoded.size())));
}

class ClipboardProgram : public ::testing::Test {
protected:
    ClipboardProgram() { box_.CopyProgram("TevEditor2", "TevEditor2"); }

    static bool CanRun() {
        return std::getenv("DISPLAY") && !Xdo("version").empty() &&
               !CommandOutput("sh -c 'command -v xclip'").empty();
    }
    // Another program holds `utf8` as the clipboard's text (until another takes it).
    // `target` names the one form it offers the text in, where given; `reads`, how many
    // reads it answers before it ends, where given.
    void OfferText(const std::string& utf8, const std::string& target = "", int reads = 0) {
        const std::string file = box_ / "offered.txt";
        TempFolder::Write(file, utf8);
        const xcb_window_t before = ClipboardHolder();
        // xclip goes on in the background, serving the text.
        const std::string as = target.empty() ? "" : " -t " + target;
        const std::string loops = reads > 0 ? " -loops " + std::to_string(reads) : "";
        ASSERT_EQ(std::system(("xclip -selection clipboard" + as + loops + " -i " + file).c_str()),
                  0);
        // It may return before its request to hold the clipboard has reached the X server: the
        // copy is done once the server names it, as it is when a user goes on to paste.
        ASSERT_TRUE(Within(10s, [&] {
            const xcb_window_t now = ClipboardHolder();
            return now != XCB_WINDOW_NONE && now != before;
        })) << "xclip never held the clipboard";
    }
    // What xdotool's `keys` ("key ...", "type ...") press, through the X server's keyboard to
    // `window`, which takes the focus first where it has not: as a user types. (With --window
    // xdotool sends each key through the keyboard while the window has the focus, as an event
    // of its own once another has: the release of a key after which a notice took the focus
    // never reached the keyboard, which took the same key pressed later as held down still.)
    static void Press(const std::string& window, const std::string& keys) {
        if (Xdo("getwindowfocus").substr(0, window.size() + 1) != window + "\n")
            Xdo("windowfocus --sync " + window);
        Xdo(keys);
    }
    static std::string ClipboardText() { return CommandOutput("xclip -selection clipboard -o"); }

    // The program's notice ("情報") once it holds the keyboard; empty when none does within
    // `limit`.
    static std::string NoticeWithTheKeys(int pid, std::chrono::milliseconds limit) {
        std::string notice;
        Within(limit, [&] {
            notice = Xdo("getwindowfocus");
            notice = notice.substr(0, notice.find('\n'));
            const std::vector<std::string> ours = WindowsOf(pid);
            return std::find(ours.begin(), ours.end(), notice) != ours.end() &&
                   tev::test::WindowName(notice) == "情報";
        });
        return tev::test::WindowName(notice) == "情報" ? notice : std::string();
    }
    // `keys` pressed as the user presses them, to whatever has the keyboard; true once the
    // notice has gone. Pressed again only while the notice still holds the keyboard after a
    // while: on a loaded machine xdotool's keys may come late, or with a key of theirs held.
    static bool AnswerNotice(int pid, const std::string& notice, const std::string& keys) {
        const auto gone = [&] {
            const std::vector<std::string> ours = WindowsOf(pid);
            return std::find(ours.begin(), ours.end(), notice) == ours.end();
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (NoticeWithTheKeys(pid, 2s) != notice) return Within(5s, gone);
            Xdo("keyup ctrl shift alt");
            Xdo("key " + keys);
            if (Within(3s, gone)) return true;
        }
        return false;
    }

    // The editor's window on the large file `name`, once the question about the file's size
    // has been answered yes, as a user does; empty when none shows.
    static std::string LargeFileWindow(RunningProgram& editor, const std::string& name) {
        std::string window;
        // A question answered is asked again only once it has stayed a while: a key sent again
        // to a question that is closing goes by the keyboard's focus, to the document behind it
        // once the question has gone.
        std::map<std::string, std::chrono::steady_clock::time_point> answered;
        Within(60s, [&] {
            window.clear();
            for (const std::string& id : WindowsOf(editor.Pid())) {
                const std::string title = WindowName(id);
                if (title.starts_with("警告")) {
                    const auto now = std::chrono::steady_clock::now();
                    if (answered.contains(id) && now - answered[id] < 3s) return false;
                    Xdo("windowfocus --sync " + id);
                    // The document window may take the keyboard as it shows.
                    if (Xdo("getwindowfocus").substr(0, id.size()) != id) return false;
                    answered[id] = now;
                    Press(id, "key Return");
                    return false;
                }
                if (title.find(name) != std::string::npos) window = id;
            }
            return !window.empty();
        });
        return window;
    }

    // The editor on `file`: its window, focused.
    std::string OpenWindow(RunningProgram& editor) {
        std::vector<std::string> windows;
        if (!Within(30s, [&] { return !(windows = WindowsOf(editor.Pid())).empty(); })) return {};
        Xdo("windowfocus --sync " + windows.front());
        std::this_thread::sleep_for(300ms);
        return windows.front();
    }

    ProgramSandbox box_;

    // The cases start editors one after another and end them by a signal: the next start
    // would ask about the text the last one kept, over the window the case types into.
    void ForgetKeptText() const { box_.ForgetKeptText(); }
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
};

// The seven characters Unicode spells two ways, as Linux programs spell them (the JIS table)
// and as Windows does (code page 932).
const std::string kJisSpelt = "\u301C\u2212\u2016\u00AC\u2014";   // 〜 − ‖ ¬ —
const std::string kPageSpelt = "\uFF5E\uFF0D\u2225\uFFE2\u2015";  // ～ － ∥ ￢ ―

// Pasted into a UTF-8 or UTF-16 file and saved, each spelling stays as it came, and a copy
// hands it on so; pasted into a file that spells them the other way, they go in spelt as the
// file does, with a notice.
TEST_F(ClipboardProgram, AUnicodeFileKeepsTheSpellingOfTheTwinsPastedAndCopied) {
    if (!CanRun()) GTEST_SKIP() << "needs an X server, xdotool and xclip";
    struct Case {
        const char* what;
        bool utf16;
        std::string text;    // the file's, without its byte-order mark
        std::string pasted;  // the other program's
        bool notice;
        std::string saved;  // the file's afterwards, and what a copy of it all hands out
    };
    const Case cases[] = {
        {"UTF-8, the JIS table's", false, "x\n", kJisSpelt, false, kJisSpelt + "x\n"},
        {"UTF-16, the JIS table's", true, "x\n", kJisSpelt, false, kJisSpelt + "x\n"},
        {"UTF-8, the code page's", false, "x\n", kPageSpelt, false, kPageSpelt + "x\n"},
        {"UTF-16, the code page's", true, "x\n", kPageSpelt, false, kPageSpelt + "x\n"},
        {"UTF-8 spelling the JIS table's way, the code page's pasted", false, "\u301C\u2212\n",
         "\uFF5E\uFF0D", true, "\u301C\u2212\u301C\u2212\n"},
        {"UTF-16 spelling the code page's way, the JIS table's pasted", true, "\uFF5E\n", "\u301C",
         true, "\uFF5E\uFF5E\n"},
        {"UTF-8, both in one paste", false, "x\n", "\u301C\uFF5E", true, "\u301C\u301Cx\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = box_ / "doc.txt";
        auto bytes = [&](const std::string& text) {
            return c.utf16 ? "\xFF\xFE" + Utf16Le(FromUtf8(text)) : "\xEF\xBB\xBF" + text;
        };
        TempFolder::Write(file, bytes(c.text));
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = OpenWindow(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();

        OfferText(c.pasted);
        Press(window, "key ctrl+v");
        const std::string notice = NoticeWithTheKeys(editor.Pid(), 5s);
        EXPECT_EQ(!notice.empty(), c.notice) << "the notice";
        if (!notice.empty()) {
            EXPECT_TRUE(AnswerNotice(editor.Pid(), notice, "Return"));
        }
        Xdo("windowfocus --sync " + window);
        Press(window, "key ctrl+s");
        EXPECT_TRUE(Within(10s, [&] { return TempFolder::Read(file) == bytes(c.saved); }))
            << "saved: " << TempFolder::Read(file);

        Press(window, "key ctrl+a ctrl+c");
        EXPECT_TRUE(Within(10s, [&] { return ClipboardText() == c.saved; }))
            << "copied: " << ClipboardText();
        editor.Kill(SIGTERM);
        editor.Wait();
    }
}

// A whole Shift-JIS file copied, with CR LF and with LF line breaks, is what iconv makes of
// its bytes with the CRs left out, byte for byte; so is one whose text is more than one
// request to the X server holds, which goes to the reader in pieces.
TEST_F(ClipboardProgram, AShiftJisFileCopiedWholeIsIconvsTextOfIt) {
    if (!CanRun() || CommandOutput("sh -c 'command -v iconv'").empty())
        GTEST_SKIP() << "needs an X server, xdotool, xclip and iconv";
    std::string jis;
    for (int lead = 0x88; lead <= 0x9F; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (tev::platform::Cp932DecodeCode(static_cast<std::uint16_t>(lead << 8 | trail)) !=
                tev::platform::kCp932NoCode)
                jis += {static_cast<char>(lead), static_cast<char>(trail)};
    struct Case {
        std::string lineBreak;
        int copies;  // of the JIS rows: 1600 make 21 MB of UTF-8, over the 16 MiB a request holds
    };
    for (const Case& c : {Case{"\r\n", 1}, Case{"\n", 1}, Case{"\r\n", 1600}}) {
        SCOPED_TRACE(c.lineBreak.size() * 10000 + c.copies);
        std::string text = "\x81\x60\x81\x7C kana \x82\xA0" + c.lineBreak;
        for (int copy = 0; copy < c.copies; ++copy)
            for (std::size_t at = 0; at < jis.size(); at += 80)
                text += jis.substr(at, 80) + c.lineBreak;
        const std::string file = box_ / "sjis.txt";
        TempFolder::Write(file, text);
        const std::string expected =
            CommandOutput("sh -c \"iconv -f CP932 -t UTF-8 '" + file + "' | tr -d '\\r'\"");
        ASSERT_GT(expected.size(), text.size());
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = LargeFileWindow(editor, "sjis.txt");
        ASSERT_FALSE(window.empty()) << editor.Errors();
        Xdo("windowfocus --sync " + window);
        // Again while nothing is copied: the keys may come before the window takes them.
        EXPECT_TRUE(Within(30s,
                           [&] {
                               const std::string copied = ClipboardText();
                               if (copied.empty()) Press(window, "key ctrl+a ctrl+c");
                               return copied == expected;
                           }))
            << "copied: " << ClipboardText().size() << " bytes";
        editor.Kill(SIGTERM);
        editor.Wait();
    }
}

// Another program's text pasted into an empty Shift-JIS file and saved is the Shift-JIS of
// the text as Qt decodes it: malformed bytes and characters without a form left out, every
// LF a CR LF, up to a zero byte (a lone CR, saved as a CR LF, is left out of the texts). So also
// for a text of more than one X request (read in pieces) and from a program that offers the text
// only as text/plain.
TEST_F(ClipboardProgram, AnotherProgramsTextPastedIsSavedAsItsShiftJis) {
    if (!CanRun()) GTEST_SKIP() << "needs an X server, xdotool and xclip";
    const std::string tricky =
        "\xEF\xBB\xBF\u65E5\u672C\u8A9E kana \u304B\u3099\r\nCR LF\n"
        "bad \xC3\x28 \x80 \xE3\x81\n\u301C\uFF5E \U0001F600 \u00A5\n";
    std::string large;
    while (large.size() < 20'000'000) large += "\u3042\u3044\u3046 line of text \u6F22\u5B57\n";
    struct Case {
        const char* what;
        std::string text, target;
    };
    const Case cases[] = {
        {"a short text", tricky + "\0after the zero", ""},
        {"more than a request holds", large + tricky, ""},
        {"offered only as text/plain", tricky, "text/plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = PastedShiftJis(c.text);
        const std::string file = box_ / "pasted.txt";
        TempFolder::Write(file, "");
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = OpenWindow(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        OfferText(c.text, c.target);
        Press(window, "key ctrl+v");
        ASSERT_TRUE(Within(30s, [&] {
            return Xdo("getwindowname " + window).find("更新") != std::string::npos;
        })) << "nothing pasted";
        // The notice of what was left out holds the keyboard until it is answered.
        const std::string notice = NoticeWithTheKeys(editor.Pid(), 30s);
        ASSERT_FALSE(notice.empty()) << "no notice";
        EXPECT_TRUE(AnswerNotice(editor.Pid(), notice, "Return"));
        Xdo("windowfocus --sync " + window);
        Press(window, "key ctrl+s");
        EXPECT_TRUE(Within(30s, [&] { return TempFolder::Read(file) == expected; }))
            << "saved " << TempFolder::Read(file).size() << " bytes of " << expected.size();
        editor.Kill(SIGTERM);
        editor.Wait();
    }
}

// Another program's text with characters Shift-JIS cannot hold, pasted: the notice, as its
// Ctrl+C copies it, says that they were left out and the rest went in, or, when every
// character was left out, that nothing went in. It once said the first in both cases.
TEST_F(ClipboardProgram, ThePasteNoticeSaysWhetherAnythingWentIn) {
    if (!CanRun()) GTEST_SKIP() << "needs an X server, xdotool and xclip";
    const struct {
        const char* what;
        std::string offered;
        std::string saved;
        const char* said;
    } cases[] = {
        {"some of it held", "\u65E5\u672C\U0001F600", "\x93\xFA\x96\x7B",
         "その文字を除いて入力しました。"},
        {"none of it held", "\U0001F600\uD55C\u00E9", "", "何も入力しませんでした。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = box_ / "pasted.txt";
        TempFolder::Write(file, "");
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = OpenWindow(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        OfferText(c.offered);
        Press(window, "key ctrl+v");
        const std::string notice = NoticeWithTheKeys(editor.Pid(), 30s);
        ASSERT_FALSE(notice.empty()) << "no notice";
        const std::string text = tev::test::ActiveBoxText();
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find(c.saved.empty() ? "その文字を除いて" : "何も入力"), std::string::npos)
            << text;
        EXPECT_TRUE(AnswerNotice(editor.Pid(), notice, "Return"));
        if (c.saved.empty()) {
            EXPECT_EQ(WindowName(window).find("更新"), std::string::npos) << "nothing went in";
        } else {
            Xdo("windowfocus --sync " + window);
            Press(window, "key ctrl+s");
            EXPECT_TRUE(Within(10s, [&] { return TempFolder::Read(file) == c.saved; }))
                << "saved: " << TempFolder::Read(file);
        }
        editor.Kill(SIGTERM);
        editor.Wait();
    }
}

// Ctrl+V pressed while the window was busy, just after another program took the clipboard
// from none, pastes that program's text: the key comes after the change, if handled with it.
TEST_F(ClipboardProgram, ACtrlVComingWithTheClipboardsChangePastesTheNewText) {
    if (!CanRun()) GTEST_SKIP() << "needs an X server, xdotool and xclip";
    const std::string file = box_ / "busy.txt";
    TempFolder::Write(file, "");
    // Nobody holds the clipboard as the window opens: a holder that served one read has gone.
    OfferText("before", "", 1);
    ClipboardText();
    ASSERT_TRUE(Within(5s, [] { return ClipboardText().empty(); }));
    ForgetKeptText();
    RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
    const std::string window = OpenWindow(editor);
    ASSERT_FALSE(window.empty()) << editor.Errors();
    editor.Kill(SIGSTOP);
    OfferText("pasted");
    Press(window, "key ctrl+v");
    editor.Kill(SIGCONT);
    Press(window, "key ctrl+s");
    EXPECT_TRUE(Within(10s, [&] { return TempFolder::Read(file) == "pasted"; }))
        << "saved: " << TempFolder::Read(file);
    editor.Kill(SIGTERM);
    editor.Wait();
}

// Keys typed while a large text from another program is still coming go in after it, in
// their order.
TEST_F(ClipboardProgram, KeysTypedDuringALargePasteGoInAfterIt) {
    if (!CanRun()) GTEST_SKIP() << "needs an X server, xdotool and xclip";
    std::string large;
    while (large.size() < 30'000'000) large += "\u3042\u3044\u3046 line of text \u6F22\u5B57\n";
    const std::string expected = PastedShiftJis(large) + "xyz";
    const std::string file = box_ / "typed.txt";
    TempFolder::Write(file, "");
    ForgetKeptText();
    RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
    const std::string window = OpenWindow(editor);
    ASSERT_FALSE(window.empty()) << editor.Errors();
    OfferText(large);
    Press(window, "key ctrl+v type xyz");
    Press(window, "key ctrl+s");
    EXPECT_TRUE(Within(60s, [&] { return TempFolder::Read(file) == expected; }))
        << "saved " << TempFolder::Read(file).size() << " bytes of " << expected.size();
    editor.Kill(SIGTERM);
    editor.Wait();
}

}  // namespace

namespace {

// Another program that holds the clipboard and answers as told (tev_clipboard_holder), and
// what the editor does meanwhile, as a user meets it: typing, pasting, closing, a logout's
// SIGTERM, Esc. Under openbox, which asks windows to close as a desktop does.
class ClipboardWait : public ClipboardProgram {
protected:
    // Started before a test's sandbox is: the sandbox ends what was started in it.
    static void SetUpTestSuite() {
        if (CanRun()) Manager();
    }
    static std::string Unavailable() {
        if (!CanRun()) return "needs an X server, xdotool and xclip";
        return Manager().Unavailable();
    }
    static tev::test::TWindowManager& Manager() {
        tev::testing::QtTestApp();
        static tev::test::TWindowManager manager;
        return manager;
    }

    // The holder in `mode`, once it holds the clipboard.
    RunningProgram Hold(const std::vector<std::string>& mode) {
        std::vector<std::string> argv = {std::string(TEV_BIN_DIR) + "/tev_clipboard_holder"};
        argv.insert(argv.end(), mode.begin(), mode.end());
        argv.insert(argv.end(), {"--log", holderLog_});
        std::remove(holderLog_.c_str());
        RunningProgram holder(argv, "", box_ / "holder.err");
        EXPECT_TRUE(Within(60s, [&] { return Requests().starts_with("ready"); }))
            << "the holder never held the clipboard";
        return holder;
    }
    // What the holder was asked for, one "request <form>" line each.
    std::string Requests() const { return TempFolder::Read(holderLog_); }

    // The editor on `file` (none: an empty window) with "typed" typed into it.
    std::string TypedInto(RunningProgram& editor) {
        const std::string window = OpenWindow(editor);
        if (!window.empty()) Press(window, "type typed");
        EXPECT_TRUE(Within(10s, [&] { return Title(window).find("更新") != std::string::npos; }));
        return window;
    }
    static std::string Title(const std::string& window) { return tev::test::WindowName(window); }
    // A window of the program other than `window` (its question or notice), and its title.
    static std::string Other(int pid, const std::string& window) {
        for (const std::string& id : WindowsOf(pid))
            if (id != window) return id;
        return {};
    }
    static std::string OtherTitle(int pid, const std::string& window) {
        const std::string other = Other(pid, window);
        return other.empty() ? std::string() : Title(other);
    }
    // Answers the program's question or notice with `keys`.
    static void Answer(int pid, const std::string& window, const std::string& keys) {
        const std::string other = Other(pid, window);
        Xdo("windowactivate --sync " + other);
        Press(other, "key " + keys);
    }

    static std::string Titles(int pid) {
        std::string all;
        for (const std::string& id : WindowsOf(pid)) all += Title(id) + "\n";
        return all;
    }

    // Closes the program's window other than `window` as the user does at its title bar; asked
    // again while it stays, as a window manager may not have taken a window just shown yet.
    static bool CloseOther(int pid, const std::string& window) {
        return Within(10s, [&] {
            const std::string other = Other(pid, window);
            if (other.empty()) return true;
            tev::test::AskWindowManagerToClose({other});
            std::this_thread::sleep_for(200ms);
            return Other(pid, window).empty();
        });
    }

    // The texts the editor kept at its end, one after another (not the record of them).
    std::string Unsaved() const {
        std::string all;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(box_.Unsaved(), ec))
            if (entry.path().filename() != tev::platform::kUntoldRecordName)
                all += TempFolder::Read(entry.path().string());
        return all;
    }
    static long ResidentKb(int pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
        return -1;
    }

    // The editor on `file`, which holds "AB", its window given the keyboard (empty when none
    // shows).
    RunningProgram EditorOnAB(const std::string& file, std::string& window) {
        TempFolder::Write(file, "AB\n");
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        window = OpenWindow(editor);
        return editor;
    }

    // The size of the Shift-JIS the editor makes of the holder's `big` text of `megabytes`.
    static std::size_t HoldersBigText(std::size_t megabytes) {
        const std::string line = "日本語のテキスト行です。abcdefghij 0123456789\n";
        const std::size_t lines = ((megabytes << 20) + line.size() - 1) / line.size();
        return PastedShiftJis(line).size() * lines;
    }

    std::string holderLog_ = box_ / "holder.log";
};

// A logout's SIGTERM while a paste waits on the program that holds the clipboard, whatever
// that program does, ends the editor in order: at once, with what was typed kept. So also
// once a large text has come and is being converted: the paste is given up, unless it went in
// before the signal came, whole.
TEST_F(ClipboardWait, ASignalWhileAPasteWaitsEndsTheEditorInOrderKeepingWhatWasTyped) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        std::vector<std::string> mode;
        // Half a second after the Ctrl+V, or as soon as the holder has sent its text.
        bool whenSent;
    };
    const Case cases[] = {{{"stall-incr"}, false}, {{"silent"}, false},     {{"endless"}, false},
                          {{"die-mid"}, false},    {{"big", "200"}, false}, {{"big", "200"}, true}};
    for (const auto& [mode, whenSent] : cases) {
        SCOPED_TRACE(mode.front() + (whenSent ? ", once sent" : ""));
        std::error_code ec;
        std::filesystem::remove_all(box_ / "data", ec);
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2"}, "", box_ / "editor.err");
        const std::string window = TypedInto(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        RunningProgram holder = Hold(mode);
        Press(window, "key ctrl+v");
        if (whenSent) {
            EXPECT_TRUE(Within(60s, [&] { return Requests().find("\ndone") != std::string::npos; }))
                << Requests();
        } else {
            std::this_thread::sleep_for(500ms);
        }
        editor.Kill(SIGTERM);
        const auto signalled = std::chrono::steady_clock::now();
        // A hang shows as tens of seconds: a paste that went in first is kept whole, which
        // takes its time; else the bound leaves a loaded machine its time.
        ASSERT_TRUE(editor.EndsWithin(30s)) << editor.Errors();
        EXPECT_EQ(editor.Wait(), 0) << editor.Errors();
        const std::string kept = Unsaved();
        const bool pasted = kept.starts_with("typed") && mode.front() == "big" &&
                            kept.size() == 5 + HoldersBigText(std::stoul(mode.back()));
        EXPECT_TRUE(kept == "typed" || pasted) << kept.size() << " bytes: " << kept.substr(0, 40);
        if (!pasted) {
            EXPECT_LT(editor.Ended() - signalled, 3s);
        }
        holder.Kill(SIGTERM);
    }
}

// Another program taking the clipboard, a large text or one it never answers for, costs the
// window nothing: its text is not read until it is pasted, a key typed shows at once, and the
// editor's memory stays as it was.
TEST_F(ClipboardWait, AnotherProgramTakingTheClipboardCostsTheWindowNothing) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"big", "200"}, {"silent"}}) {
        SCOPED_TRACE(mode.front());
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2"}, "", box_ / "editor.err");
        const std::string window = OpenWindow(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        const long before = ResidentKb(editor.Pid());
        RunningProgram holder = Hold(mode);
        // Back to the window: its paste commands are brought up to date.
        Xdo("windowactivate --sync " + window);
        Press(window, "type k");
        EXPECT_TRUE(Within(2s, [&] { return Title(window).find("更新") != std::string::npos; }))
            << "the key did not show";
        EXPECT_LT(ResidentKb(editor.Pid()) - before, 10 * 1024);
        EXPECT_EQ(Requests().find("request UTF8_STRING"), std::string::npos) << Requests();
        editor.Kill(SIGTERM);
        editor.Wait();
        holder.Kill(SIGTERM);
    }
}

// Esc while a paste waits on a program that has gone silent gives the paste up, with a notice
// and the document as it was; a program that stays silent gives it up by itself, and is not
// waited for again.
TEST_F(ClipboardWait, APasteFromASilentProgramIsGivenUpWithANoticeAndNothingLost) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string file = box_ / "kept.txt";
    TempFolder::Write(file, "kept\r\n");
    ForgetKeptText();
    RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
    const std::string window = OpenWindow(editor);
    ASSERT_FALSE(window.empty()) << editor.Errors();
    RunningProgram holder = Hold({"stall-incr"});
    // The selection a paste would replace.
    Press(window, "key ctrl+a ctrl+v");
    std::this_thread::sleep_for(500ms);
    Press(window, "key Escape");
    EXPECT_TRUE(Within(3s, [&] { return OtherTitle(editor.Pid(), window) == "情報"; }))
        << Titles(editor.Pid()) << editor.Errors();
    // Closed at its title bar: its keys go to the document too, a fault of its own.
    EXPECT_TRUE(CloseOther(editor.Pid(), window)) << Titles(editor.Pid());
    Xdo("windowactivate --sync " + window);
    Press(window, "key ctrl+v");
    // Given up by itself after two seconds of silence.
    EXPECT_TRUE(Within(10s, [&] { return OtherTitle(editor.Pid(), window) == "警告"; }))
        << Titles(editor.Pid()) << Requests() << editor.Errors();
    EXPECT_TRUE(CloseOther(editor.Pid(), window)) << Titles(editor.Pid()) << Requests();
    EXPECT_EQ(Title(window).find("更新"), std::string::npos) << "the document changed";
    Press(window, "key ctrl+s");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(TempFolder::Read(file), "kept\r\n");
    editor.Kill(SIGTERM);
    editor.Wait();
}

// Keys typed while a paste waits on the program that holds the clipboard go into the document
// after it, however the paste ends: here given up, that program stalling in the middle of its
// text, silent, or gone in the middle, and its notice comes after them, not over them.
TEST_F(ClipboardWait, KeysTypedWhileAPasteWaitsGoInWhenItIsGivenUp) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{
             {"stall-incr"}, {"silent"}, {"stall-die", "1"}}) {
        SCOPED_TRACE(mode.front());
        const std::string file = box_ / "doc.txt";
        std::string window;
        RunningProgram editor = EditorOnAB(file, window);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        RunningProgram holder = Hold(mode);
        Press(window, "key ctrl+v");
        std::this_thread::sleep_for(300ms);
        Press(window, "type xyz");
        EXPECT_TRUE(Within(15s, [&] { return OtherTitle(editor.Pid(), window) == "警告"; }))
            << Titles(editor.Pid()) << editor.Errors();
        Answer(editor.Pid(), window, "Return");
        EXPECT_TRUE(Within(5s, [&] { return Other(editor.Pid(), window).empty(); }))
            << Titles(editor.Pid());
        Press(window, "key ctrl+s");
        EXPECT_TRUE(Within(10s, [&] { return TempFolder::Read(file) == "xyzAB\n"; }))
            << "saved: " << TempFolder::Read(file);
        editor.Kill(SIGTERM);
        editor.Wait();
        holder.Kill(SIGTERM);
    }
}

// 追加コピー while the program that holds the clipboard does not answer leaves that program's
// clipboard as it was, and its notice says that 追加コピー was stopped.
TEST_F(ClipboardWait, AnAddedCopyThatCannotReadTheClipboardLeavesIt) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"stall-incr"}, {"silent"}}) {
        SCOPED_TRACE(mode.front());
        const std::string file = box_ / "doc.txt";
        std::string window;
        RunningProgram editor = EditorOnAB(file, window);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        RunningProgram holder = Hold(mode);
        const xcb_window_t held = ClipboardHolder();
        Press(window, "key ctrl+a ctrl+shift+c");
        ASSERT_TRUE(Within(15s, [&] { return OtherTitle(editor.Pid(), window) == "警告"; }))
            << Titles(editor.Pid()) << editor.Errors();
        EXPECT_EQ(ClipboardHolder(), held) << "the clipboard was taken";
        const std::string text = tev::test::ActiveBoxText();
        EXPECT_NE(text.find("追加コピーを中止しました。"), std::string::npos) << text;
        EXPECT_NE(text.find("クリップボードの内容は変わっていません。"), std::string::npos)
            << text;
        editor.Kill(SIGTERM);
        editor.Wait();
        holder.Kill(SIGTERM);
    }
}

// A file handed over by a later start while a paste waits opens once the paste is over, not
// in the middle of it.
TEST_F(ClipboardWait, AFileHandedOverWhileAPasteWaitsOpensAfterIt) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string other = box_ / "other.txt";
    TempFolder::Write(other, "other\r\n");
    ForgetKeptText();
    RunningProgram editor({box_.Bin() + "TevEditor2"}, "", box_ / "editor.err");
    const std::string window = TypedInto(editor);
    ASSERT_FALSE(window.empty()) << editor.Errors();
    RunningProgram holder = Hold({"stall-incr"});
    Press(window, "key ctrl+v");
    std::this_thread::sleep_for(300ms);
    RunningProgram later({box_.Bin() + "TevEditor2", other}, "", box_ / "later.err");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Titles(editor.Pid()).find("other.txt"), std::string::npos) << Titles(editor.Pid());
    Press(window, "key Escape");
    EXPECT_TRUE(Within(10s, [&] {
        return Titles(editor.Pid()).find("other.txt") != std::string::npos;
    })) << Titles(editor.Pid());
    EXPECT_TRUE(later.EndsWithin(10s));
    EXPECT_EQ(later.Wait(), 0) << later.Errors();
    editor.Kill(SIGTERM);
    editor.Wait();
}

// A window asked to close while a paste waits closes with its save question: after a large
// text that keeps coming is in, at once where the program that holds it is silent.
TEST_F(ClipboardWait, AWindowAskedToCloseDuringAPasteClosesWithItsQuestion) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (const std::vector<std::string>& mode :
         std::vector<std::vector<std::string>>{{"big", "200"}, {"stall-incr"}}) {
        SCOPED_TRACE(mode.front());
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2"}, "", box_ / "editor.err");
        const std::string window = TypedInto(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        RunningProgram holder = Hold(mode);
        Press(window, "key ctrl+v");
        std::this_thread::sleep_for(300ms);
        tev::test::AskWindowManagerToClose({window});
        // Where the close stopped a paste that could not wait (the holder fell silent on a busy
        // machine), the notice that says so comes first, and the save question after it.
        bool asked = false;
        for (int box = 1; box <= 2 && !asked; ++box) {
            ASSERT_TRUE(Within(30s, [&] { return OtherTitle(editor.Pid(), window) == "警告"; }))
                << "no question: " << Titles(editor.Pid()) << editor.Errors();
            const std::string other = Other(editor.Pid(), window);
            Xdo("windowactivate --sync " + other);
            const std::string text = tev::test::ActiveBoxText();
            asked = text.find("保存しますか") != std::string::npos;
            if (asked) break;
            EXPECT_EQ(box, 1) << text;
            EXPECT_NE(text.find("貼り付けを中止しました"), std::string::npos) << text;
            Press(other, "key Return");
            ASSERT_TRUE(Within(10s, [&] { return Other(editor.Pid(), window) != other; }));
        }
        ASSERT_TRUE(asked) << Titles(editor.Pid());
        // No: the window closes without saving, and with it the program.
        Answer(editor.Pid(), window, "alt+n");
        EXPECT_TRUE(editor.EndsWithin(10s)) << Titles(editor.Pid()) << editor.Errors();
        holder.Kill(SIGTERM);
    }
}

// Other programs reading the editor's large copy as the editor ends (its window closed, or a
// logout's SIGTERM) each get the whole text or a refusal (nothing), and none is left waiting:
// those that asked before the end, as UTF-8 or as text/plain, and one that asks as the end
// begins. The window closes meanwhile without waiting for them.
TEST_F(ClipboardWait, ReadersOfTheCopyAsTheEditorEndsGetItWholeOrAreRefused) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    std::string text;
    while (text.size() < 84'000'000) text += "\x93\xFA\x96\x7B\x8C\xEA line of a large copy\r\n";
    const std::string file = box_ / "large.txt";
    TempFolder::Write(file, text);
    // What another program gets of the whole text: its UTF-8 without the CRs.
    const std::string expected =
        CommandOutput("sh -c \"iconv -f CP932 -t UTF-8 '" + file + "' | tr -d '\\r'\"");
    ASSERT_GT(expected.size(), text.size());
    struct Reader {
        std::string form;  // the target asked for; empty: xclip's own choice, UTF8_STRING
        bool beforeTheEnd;
    };
    const Reader readers[] = {{"", true}, {"text/plain", true}, {"", false}};
    for (const bool signal : {false, true}) {
        SCOPED_TRACE(signal ? "a SIGTERM" : "a close request");
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = LargeFileWindow(editor, "large.txt");
        ASSERT_FALSE(window.empty()) << editor.Errors();
        Xdo("windowactivate --sync " + window);
        // Again while the clipboard stays another's: the keys may come before the window takes
        // them.
        const xcb_window_t before = ClipboardHolder();
        auto pressed = std::chrono::steady_clock::time_point();
        ASSERT_TRUE(Within(30s, [&] {
            const xcb_window_t holder = ClipboardHolder();
            if (holder != XCB_WINDOW_NONE && holder != before) return true;
            if (std::chrono::steady_clock::now() - pressed > 3s) {
                Press(window, "key ctrl+a ctrl+c");
                pressed = std::chrono::steady_clock::now();
            }
            return false;
        })) << "nothing was copied";
        std::vector<RunningProgram> reading;
        const auto read = [&](const Reader& r) {
            const std::string n = std::to_string(reading.size());
            const std::string as = r.form.empty() ? "" : " -t " + r.form;
            reading.emplace_back(
                std::vector<std::string>{
                    "/bin/sh", "-c",
                    "exec xclip -selection clipboard -o" + as + " > '" + (box_ / "read") + n + "'"},
                "", box_ / "read.err" + n);
        };
        for (const Reader& r : readers)
            if (r.beforeTheEnd) read(r);
        std::this_thread::sleep_for(300ms);
        if (signal)
            editor.Kill(SIGTERM);
        else
            tev::test::AskWindowManagerToClose({window});
        for (const Reader& r : readers)
            if (!r.beforeTheEnd) read(r);
        EXPECT_TRUE(Within(10s, [&] { return WindowsOf(editor.Pid()).empty(); }))
            << "the window did not close: " << Titles(editor.Pid()) << editor.Errors();
        // The editor stays while its readers take the text, which takes a loaded machine a while.
        EXPECT_TRUE(editor.EndsWithin(60s)) << editor.Errors();
        for (std::size_t i = 0; i < reading.size(); ++i) {
            SCOPED_TRACE(i);
            // One left waiting waits for ever.
            EXPECT_TRUE(reading[i].EndsWithin(30s)) << "the reader was left waiting";
            const std::string got = TempFolder::Read(box_ / "read" + std::to_string(i));
            EXPECT_TRUE(got.empty() || got == expected)
                << got.size() << " bytes of " << expected.size();
        }
    }
}

// The notice of characters a paste left out takes the keyboard as a box does: Return, Space
// or Esc answers it and none of them reaches the document; pastes in a burst, and one more
// while it is up, give one notice. What the user saved holds the pasted text and the file's
// own, and nothing of the key.
TEST_F(ClipboardWait, APasteNoticeTakesTheKeyMeantForItAndOneStandsForABurst) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    for (const char* key : {"Escape", "Return", "space"}) {
        SCOPED_TRACE(key);
        const std::string file = box_ / "doc.txt";
        TempFolder::Write(file, "AB\n");
        ForgetKeptText();
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = OpenWindow(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        OfferText("x\U0001F600y");
        Press(window, "key ctrl+v ctrl+v");
        const std::string notice = NoticeWithTheKeys(editor.Pid(), 10s);
        ASSERT_FALSE(notice.empty()) << Titles(editor.Pid()) << editor.Errors();
        if (std::string(key) == "Return") {
            std::this_thread::sleep_for(300ms);  // the box has painted
            const std::filesystem::path shots =
                std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
            std::filesystem::create_directories(shots);
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromStdString((shots / "paste-notice.png").string()));
        }
        // One more paste, as the user presses it meanwhile.
        Xdo("key ctrl+v");
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(WindowsOf(editor.Pid()).size(), 2u) << Titles(editor.Pid());
        EXPECT_TRUE(AnswerNotice(editor.Pid(), notice, key))
            << Titles(editor.Pid()) << editor.Errors();
        EXPECT_TRUE(Within(5s, [&] { return tev::test::ActiveWindow() == window; }));
        Xdo("key ctrl+s");
        EXPECT_TRUE(Within(
            10s, [&] { return std::regex_match(TempFolder::Read(file), std::regex("(xy)+AB\n")); }))
            << "saved: " << TempFolder::Read(file);
        EXPECT_EQ(WindowsOf(editor.Pid()).size(), 1u) << Titles(editor.Pid());
        editor.Kill(SIGTERM);
        editor.Wait();
    }
}

// While a paste's notice waits in one window, the user goes to another document's window (a
// click on its task-bar entry): the notice keeps the keyboard, and the keys meant for it leave
// that document as it was.
TEST_F(ClipboardWait, APasteNoticeKeepsTheKeyboardWhenAnotherWindowIsChosen) {
    if (const std::string why = Unavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string first = box_ / "first.txt", second = box_ / "second.txt";
    TempFolder::Write(first, "AB\n");
    TempFolder::Write(second, "CD\n");
    RunningProgram editor({box_.Bin() + "TevEditor2", first, second}, "", box_ / "editor.err");
    std::string a, b;
    ASSERT_TRUE(Within(30s,
                       [&] {
                           for (const std::string& id : WindowsOf(editor.Pid())) {
                               if (Title(id).find("first.txt") != std::string::npos) a = id;
                               if (Title(id).find("second.txt") != std::string::npos) b = id;
                           }
                           return !a.empty() && !b.empty();
                       }))
        << Titles(editor.Pid()) << editor.Errors();
    Xdo("windowactivate --sync " + a);
    ASSERT_TRUE(Within(5s, [&] { return tev::test::ActiveWindow() == a; }));
    // The window takes keys once the toolkit has taken the activation in.
    std::this_thread::sleep_for(500ms);
    OfferText("x\U0001F600y");
    Press(a, "key ctrl+v");
    const std::string notice = NoticeWithTheKeys(editor.Pid(), 10s);
    ASSERT_FALSE(notice.empty()) << Titles(editor.Pid());
    Xdo("windowactivate " + b);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(NoticeWithTheKeys(editor.Pid(), 2s), notice);
    EXPECT_TRUE(AnswerNotice(editor.Pid(), notice, "Return"));
    EXPECT_EQ(Title(b).find("更新"), std::string::npos) << "the other document changed";
    Xdo("windowactivate --sync " + a);
    Xdo("key ctrl+s");
    EXPECT_TRUE(Within(10s, [&] { return TempFolder::Read(first) == "xyAB\n"; }))
        << "saved: " << TempFolder::Read(first);
    EXPECT_EQ(TempFolder::Read(second), "CD\n");
    editor.Kill(SIGTERM);
    editor.Wait();
}

}  // namespace
