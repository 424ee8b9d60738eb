// Windows of the editor program closed through the window manager, on an X server that openbox
// manages, as the user closes them (the title bar's close button, Alt+F4, a pager): closes that
// come while a save question stands are carried out after it, one question at a time, in the
// order they came; a window whose question is cancelled stays with its text, and an end by a
// signal meanwhile keeps every text.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/CloseRequests.h"
#include "common/ProgramOnX.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/XActivation.h"
#include "platform/core/UserOnlyFiles.h"

using namespace std::chrono_literals;
using tev::test::CommandOutput;
using tev::test::ProgramSandbox;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::Within;
using tev::test::Xdo;

namespace {

const std::string kSaveQuestionTitle = "警告";

class WindowClosesOnX : public tev::test::TProgramOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty()) GTEST_SKIP() << missing;
        if (CommandOutput("sh -c 'command -v xclip'").empty()) GTEST_SKIP() << "needs xclip";
        ASSERT_TRUE(x_.Connected());
        box_.CopyProgram("TevEditor2", "TevEditor2");
    }

    static std::string Name(int i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.txt", i);
        return name;
    }
    static std::string Original(int i) { return "line of " + Name(i) + "\r\n"; }
    static std::string Typed(int i) { return "typed-" + std::to_string(i) + " "; }

    // The editor on `count` files, each window with its text typed in (windows_, in the order
    // the window manager lists them, and the file each shows); null when that fails.
    std::unique_ptr<RunningProgram> StartTyped(int count) {
        std::vector<std::string> args{box_.Bin() + "TevEditor2"};
        for (int i = 1; i <= count; ++i) {
            TempFolder::Write(box_ / Name(i), Original(i));
            args.push_back(box_ / Name(i));
        }
        auto editor = std::make_unique<RunningProgram>(args, "", box_ / "editor.err");
        const bool shown = Within(60s, [&] {
            return (windows_ = tev::test::WindowsOf(editor->Pid())).size() ==
                   static_cast<std::size_t>(count);
        });
        EXPECT_TRUE(shown) << editor->Errors();
        // Each window with its file's name.
        const bool named = shown && Within(30s, [&] {
                               fileOf_.clear();
                               for (const std::string& w : windows_)
                                   for (int i = 1; i <= count; ++i)
                                       if (x_.Name(Id(w)).find(Name(i)) != std::string::npos)
                                           fileOf_[Id(w)] = i;
                               return fileOf_.size() == windows_.size();
                           });
        EXPECT_TRUE(named);
        for (const std::string& w : windows_) {
            if (!named) break;
            Xdo("windowactivate --sync " + w);
            if (!Within(5s, [&] { return x_.ActiveWindow() == Id(w); })) return nullptr;
            Xdo("type --delay 20 '" + Typed(fileOf_[Id(w)]) + "'");
        }
        const bool typed = named && Within(20s, [&] {
                               for (const auto& [w, i] : fileOf_)
                                   if (x_.Name(w).find("(更新)") == std::string::npos) return false;
                               return true;
                           });
        EXPECT_TRUE(typed) << "every window takes its text";
        return typed ? std::move(editor) : nullptr;
    }
    static std::uint32_t Id(const std::string& window) {
        return static_cast<std::uint32_t>(std::stoul(window));
    }
    // The save questions on the screen.
    std::vector<std::uint32_t> Questions() {
        std::vector<std::uint32_t> questions;
        for (const std::uint32_t w : x_.Clients())
            if (x_.Name(w) == kSaveQuestionTitle) questions.push_back(w);
        return questions;
    }
    // What an end kept of the windows' texts, sorted.
    std::vector<std::string> KeptTexts() const {
        std::vector<std::string> texts;
        if (!std::filesystem::exists(box_.Unsaved())) return texts;
        for (const auto& entry : std::filesystem::directory_iterator(box_.Unsaved()))
            if (entry.path().filename() != tev::platform::kUntoldRecordName)
                texts.push_back(TempFolder::Read(entry.path()));
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    ProgramSandbox box_;
    tev::test::ScopedEnv onX_{"QT_QPA_PLATFORM", "xcb"};
    tev::test::XActivation x_;
    std::vector<std::string> windows_;
    std::map<std::uint32_t, int> fileOf_;
};

// Twenty windows with typed text, closed in two bursts, before the first question shows and
// while it stands: each window asks its question after the one before was answered, one at a
// time, in the order the closes came. いいえ closes a window leaving its file as it was, はい
// saves it first, and キャンセル keeps only that window open, with its text, which an end by a
// signal then keeps.
TEST_F(WindowClosesOnX, ClosesThatComeWhileAQuestionStandsAskInTurnInTheirOrder) {
    constexpr int kWindows = 20, kCancelled = 7, kSaved = 13;
    const std::unique_ptr<RunningProgram> editor = StartTyped(kWindows);
    ASSERT_TRUE(editor);
    const std::vector<std::string> before(windows_.begin(), windows_.begin() + kWindows / 2);
    const std::vector<std::string> during(windows_.begin() + kWindows / 2, windows_.end());
    ASSERT_TRUE(tev::test::AskWindowManagerToClose(before));
    ASSERT_TRUE(Within(30s, [&] { return !Questions().empty(); })) << editor->Errors();
    ASSERT_TRUE(tev::test::AskWindowManagerToClose(during));

    std::vector<int> expected, asked;
    for (const std::string& w : windows_) expected.push_back(fileOf_[Id(w)]);
    for (int q = 1; q <= kWindows; ++q) {
        SCOPED_TRACE("question " + std::to_string(q));
        std::vector<std::uint32_t> questions;
        ASSERT_TRUE(Within(30s, [&] { return !(questions = Questions()).empty(); }))
            << editor->Errors();
        ASSERT_EQ(questions.size(), 1u) << "one question at a time";
        const std::uint32_t question = questions.front();
        const auto owner = fileOf_.find(x_.TransientFor(question));
        ASSERT_NE(owner, fileOf_.end()) << "the question of one of the windows";
        const int file = owner->second;
        asked.push_back(file);
        Xdo("windowactivate --sync " + std::to_string(question));
        ASSERT_TRUE(Within(5s, [&] { return x_.ActiveWindow() == question; }));
        if (q == 1) {
            const std::string text = tev::test::ActiveBoxText();
            EXPECT_NE(text.find("/" + Name(file)), std::string::npos) << text;
            EXPECT_NE(text.find("保存しますか"), std::string::npos) << text;
        }
        Xdo(file == kCancelled ? "key Escape" : file == kSaved ? "key y" : "key n");
        ASSERT_TRUE(Within(10s, [&] { return x_.Name(question).empty(); }));
    }
    EXPECT_EQ(asked, expected);

    std::uint32_t cancelled = 0;
    for (const auto& [w, i] : fileOf_)
        if (i == kCancelled) cancelled = w;
    EXPECT_TRUE(Within(10s, [&] {
        const std::vector<std::string> now = tev::test::WindowsOf(editor->Pid());
        return now.size() == 1 && Id(now.front()) == cancelled;
    })) << "only the window whose question was cancelled stays";
    EXPECT_NE(x_.Name(cancelled).find("(更新)"), std::string::npos);
    EXPECT_TRUE(Questions().empty());
    for (int i = 1; i <= kWindows; ++i)
        EXPECT_EQ(TempFolder::Read(box_ / Name(i)),
                  i == kSaved ? Typed(i) + Original(i) : Original(i))
            << Name(i);

    editor->Kill(SIGTERM);
    ASSERT_TRUE(editor->EndsWithin(10s)) << editor->Errors();
    EXPECT_EQ(editor->Wait(), 0) << editor->Errors();
    EXPECT_EQ(KeptTexts(), std::vector{Typed(kCancelled) + Original(kCancelled)});
}

// Closes waiting behind a question when a signal ends the program: the text of the window
// that asks and those of the windows waiting their turn are kept, and no file is written.
TEST_F(WindowClosesOnX, AnEndBySignalWhileClosesWaitKeepsEveryText) {
    constexpr int kWindows = 5;
    const std::unique_ptr<RunningProgram> editor = StartTyped(kWindows);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(tev::test::AskWindowManagerToClose(windows_));
    // いいえ to the first question; the second comes from the closes that waited.
    std::vector<std::uint32_t> questions;
    ASSERT_TRUE(Within(30s, [&] { return (questions = Questions()).size() == 1; }))
        << editor->Errors();
    const std::uint32_t first = questions.front();
    const int closed = fileOf_[x_.TransientFor(first)];
    Xdo("windowactivate --sync " + std::to_string(first));
    ASSERT_TRUE(Within(5s, [&] { return x_.ActiveWindow() == first; }));
    Xdo("key n");
    ASSERT_TRUE(Within(30s, [&] {
        questions = Questions();
        return questions.size() == 1 && questions.front() != first;
    })) << editor->Errors();

    editor->Kill(SIGTERM);
    ASSERT_TRUE(editor->EndsWithin(10s)) << editor->Errors();
    EXPECT_EQ(editor->Wait(), 0) << editor->Errors();
    std::vector<std::string> expected;
    for (int i = 1; i <= kWindows; ++i) {
        if (i != closed) expected.push_back(Typed(i) + Original(i));
        EXPECT_EQ(TempFolder::Read(box_ / Name(i)), Original(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(KeptTexts(), expected);
}

}  // namespace
