// The editor program and another program (xclip) sharing the desktop's clipboard, as a user
// copies between them: the text the editor hands out, and what it makes of the text it is
// handed, read back from the other program and from the bytes it saves.

#include <gtest/gtest.h>
#include <signal.h>

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "platform/core/Cp932.h"
#include "common/ScopedEnv.h"

using namespace std::chrono_literals;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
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
    // `target` names the one form it offers the text in, where given.
    void OfferText(const std::string& utf8, const std::string& target = "") {
        const std::string file = box_ / "offered.txt";
        TempFolder::Write(file, utf8);
        // xclip goes on in the background, serving the text.
        const std::string as = target.empty() ? "" : " -t " + target;
        ASSERT_EQ(std::system(("xclip -selection clipboard" + as + " -i " + file).c_str()), 0);
    }
    static std::string ClipboardText() { return CommandOutput("xclip -selection clipboard -o"); }

    // The editor on `file`: its window, focused.
    std::string OpenWindow(RunningProgram& editor) {
        std::vector<std::string> windows;
        if (!Within(30s, [&] { return !(windows = WindowsOf(editor.Pid())).empty(); })) return {};
        Xdo("windowfocus --sync " + windows.front());
        std::this_thread::sleep_for(300ms);
        return windows.front();
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
};

// The seven characters Unicode spells two ways, as Linux programs spell them (the JIS table)
// and as Windows does (code page 932).
const std::string kJisSpelt = "\u301C\u2212\u2016\u00AC\u2014";    // 〜 − ‖ ¬ —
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
        {"UTF-16 spelling the code page's way, the JIS table's pasted", true, "\uFF5E\n",
         "\u301C", true, "\uFF5E\uFF5E\n"},
        {"UTF-8, both in one paste", false, "x\n", "\u301C\uFF5E", true, "\u301C\u301Cx\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = box_ / "doc.txt";
        auto bytes = [&](const std::string& text) {
            return c.utf16 ? "\xFF\xFE" + Utf16Le(FromUtf8(text)) : "\xEF\xBB\xBF" + text;
        };
        TempFolder::Write(file, bytes(c.text));
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = OpenWindow(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();

        OfferText(c.pasted);
        Xdo("key --window " + window + " ctrl+v");
        EXPECT_EQ(Within(5s, [&] { return WindowsOf(editor.Pid()).size() > 1; }), c.notice)
            << "the notice";
        Xdo("windowfocus --sync " + window);
        Xdo("key --window " + window + " ctrl+s");
        EXPECT_TRUE(Within(10s, [&] { return TempFolder::Read(file) == bytes(c.saved); }))
            << "saved: " << TempFolder::Read(file);

        Xdo("key --window " + window + " ctrl+a ctrl+c");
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
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        // The question about a large file's size answered yes, as a user does.
        std::string window;
        ASSERT_TRUE(Within(60s, [&] {
            window.clear();
            for (const std::string& id : WindowsOf(editor.Pid())) {
                const std::string name = Xdo("getwindowname " + id);
                if (name.starts_with("警告")) {
                    Xdo("windowfocus --sync " + id);
                    Xdo("key --window " + id + " Return");
                    return false;
                }
                if (name.find("sjis.txt") != std::string::npos) window = id;
            }
            return !window.empty();
        })) << editor.Errors();
        Xdo("windowfocus --sync " + window);
        // Again while nothing is copied: the keys may come before the window takes them.
        EXPECT_TRUE(Within(30s, [&] {
            const std::string copied = ClipboardText();
            if (copied.empty()) Xdo("key --window " + window + " ctrl+a ctrl+c");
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
        RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
        const std::string window = OpenWindow(editor);
        ASSERT_FALSE(window.empty()) << editor.Errors();
        OfferText(c.text, c.target);
        Xdo("key --window " + window + " ctrl+v");
        // The notice of what was left out may take the focus back from the window.
        ASSERT_TRUE(Within(30s, [&] {
            return Xdo("getwindowname " + window).find("更新") != std::string::npos;
        })) << "nothing pasted";
        Xdo("windowfocus --sync " + window);
        Xdo("key --window " + window + " ctrl+s");
        EXPECT_TRUE(Within(30s, [&] { return TempFolder::Read(file) == expected; }))
            << "saved " << TempFolder::Read(file).size() << " bytes of " << expected.size();
        editor.Kill(SIGTERM);
        editor.Wait();
    }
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
    RunningProgram editor({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
    const std::string window = OpenWindow(editor);
    ASSERT_FALSE(window.empty()) << editor.Errors();
    OfferText(large);
    Xdo("key --window " + window + " ctrl+v type --window " + window + " xyz");
    Xdo("key --window " + window + " ctrl+s");
    EXPECT_TRUE(Within(60s, [&] { return TempFolder::Read(file) == expected; }))
        << "saved " << TempFolder::Read(file).size() << " bytes of " << expected.size();
    editor.Kill(SIGTERM);
    editor.Wait();
}

}  // namespace
