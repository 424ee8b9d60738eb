// What the editor program says of a file's characters, read off the screen under openbox as
// the user meets it: the notice of a file that opens read-only names what it holds, and a save
// the file's encoding cannot hold names the character and its line, leaving the file whole.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/ProgramOnX.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/ScopedEnv.h"

using namespace std::chrono_literals;
using tev::test::ActiveWindow;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::WindowName;
using tev::test::Within;
using tev::test::Xdo;

namespace {

class EncodingNoticesOnX : public tev::test::TProgramOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty()) GTEST_SKIP() << missing;
        for (const char* program : {"xclip", "iconv"})
            if (CommandOutput(std::string("sh -c 'command -v ") + program + "'").empty())
                GTEST_SKIP() << "needs " << program;
        box_.CopyProgram("TevEditor2", "TevEditor2");
    }

    // The editor on `file`.
    RunningProgram Start(const std::string& file) {
        return RunningProgram({box_.Bin() + "TevEditor2", file}, "", box_ / "editor.err");
    }
    // The program's window captioned `caption`, once it is the active one; empty when none
    // comes.
    static std::string ActiveBox(const std::string& caption) {
        return tev::test::ActiveWindowNamed(caption, 20s);
    }
    static void Screenshot(const std::string& name) {
        std::this_thread::sleep_for(300ms);  // the box has painted
        const std::filesystem::path shots =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(shots);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((shots / (name + ".png")).string()));
    }
    // Answers the active box with Return; true once it has gone.
    static bool Answer(const std::string& box) {
        Xdo("key Return");
        return Within(5s, [&] { return ActiveWindow() != box; });
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
};

// A UTF-8 file spelling a twin both ways opens read-only, and its notice names the two
// spellings, not characters turned into "?"; so does one with a yen sign beside the JIS
// table's 〜, as a character only a look-alike stands for, and one with an emoji, as "?".
TEST_F(EncodingNoticesOnX, AFileThatOpensReadOnlySaysWhatItHolds) {
    const struct {
        const char* name;
        std::string text;
        std::string said;
        bool question;  // said to stand as "?"
    } cases[] = {
        {"twins", "\u301C\u3068\uFF5E\u306E\u884C\n",
         "同じ文字を2通りの書き方で含んでいます: 〜(U+301C) と ～(U+FF5E)。", false},
        {"yen", "\u301C\u3068\u00A5\u306E\u884C\n",
         "似た文字に変換し、ReadOnlyモードで表示します。", false},
        {"emoji", "\u65E5\u672C\U0001F600\u306E\u884C\n",
         "Shift-JISに変換できない文字を含んでいます。", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = box_ / (std::string(c.name) + ".txt");
        TempFolder::Write(file, c.text);
        RunningProgram editor = Start(file);
        const std::string box = ActiveBox("情報");
        ASSERT_FALSE(box.empty()) << editor.Errors();
        const std::string text = tev::test::ActiveBoxText();
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find("\"?\"に変換") != std::string::npos, c.question) << text;
        Screenshot("read-only-notice-" + std::string(c.name));
        EXPECT_TRUE(Answer(box));
        EXPECT_TRUE(Within(10s, [&] {
            return WindowName(ActiveWindow()).find("[ReadOnly]") != std::string::npos;
        })) << WindowName(ActiveWindow());
        editor.Kill(SIGTERM);
        editor.Wait();
    }
}

// ①㈱髙﨑 pasted into the third line of an EUC-JP file go in; Ctrl+S is refused with a box
// that names 髙, the first of them EUC-JP cannot hold, and its line, and the file stays whole.
TEST_F(EncodingNoticesOnX, ASaveTheEncodingCannotHoldNamesTheCharacterAndItsLine) {
    const std::string file = box_ / "euc.txt";
    std::string utf8;
    for (int line = 0; line < 6; ++line)
        utf8 += "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3067\u3059\u3002\n";
    TempFolder::Write(box_ / "utf8.txt", utf8);
    ASSERT_EQ(
        std::system(
            ("iconv -f UTF-8 -t EUC-JP '" + box_ / "utf8.txt" + "' > '" + file + "'").c_str()),
        0);
    const std::string before = TempFolder::Read(file);
    RunningProgram editor = Start(file);
    std::string window;
    ASSERT_TRUE(Within(30s, [&] {
        window = ActiveWindow();
        return WindowName(window).find("euc.txt") != std::string::npos;
    })) << editor.Errors();
    std::this_thread::sleep_for(300ms);
    TempFolder::Write(box_ / "offered.txt", "\u2460\u3231\u9AD9\uFA11");
    ASSERT_EQ(std::system(("xclip -selection clipboard -i '" + box_ / "offered.txt" + "'").c_str()),
              0);
    Xdo("key Down Down ctrl+v");
    ASSERT_TRUE(Within(10s, [&] { return WindowName(window).find("更新") != std::string::npos; }));
    Xdo("key ctrl+s");
    const std::string box = ActiveBox("エラー");
    ASSERT_FALSE(box.empty()) << WindowName(ActiveWindow());
    const std::string text = tev::test::ActiveBoxText();
    EXPECT_NE(text.find("3行目の 髙(U+9AD9) は、EUCでは保存できない文字です。"), std::string::npos)
        << text;
    Screenshot("save-unwritable-character");
    EXPECT_TRUE(Answer(box));
    EXPECT_EQ(TempFolder::Read(file), before);
    editor.Kill(SIGTERM);
    editor.Wait();
}

}  // namespace
