// Another program's clipboard read over a connection of the program's own, against a program
// that holds it as told (tev_clipboard_holder).

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <stop_token>
#include <string>

#include "common/ClipboardOwner.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/TempFolder.h"
#include "platform/qt/OtherClipboard.h"

namespace {

using namespace std::chrono_literals;
using tev::platform::TClipboardReadEnd;
using tev::platform::TOtherProgramsClipboard;
using tev::test::ClipboardHolder;
using tev::test::RunningProgram;
using tev::test::TempFolder;
using tev::test::Within;

// A text refused as larger than a paste takes is still taken to its end, its bytes dropped:
// the program that sends it would wait on the reader for ever, holding the clipboard in the
// middle of a transfer.
TEST(OtherClipboard, ATextRefusedAsTooLargeIsTakenToItsEnd) {
    // Only on an X server of the test's own: the clipboard is taken.
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!display || !platform || std::string(platform) != "xcb")
        GTEST_SKIP() << "needs an X server of its own";
    TempFolder folder;
    const std::string log = folder / "holder.log";
    RunningProgram holder({std::string(TEV_BIN_DIR) + "/tev_clipboard_holder", "big", "3", "--log",
                           log},
                          "", folder / "holder.err");
    ASSERT_TRUE(Within(30s, [&] { return TempFolder::Read(log).starts_with("ready"); }));
    TOtherProgramsClipboard other(display, ClipboardHolder());
    other.SetLargest(std::size_t{1} << 20);
    const auto read = other.Read(TOtherProgramsClipboard::TWhat::Text, std::stop_token());
    EXPECT_EQ(read.end, TClipboardReadEnd::TooLarge);
    EXPECT_FALSE(read.text);
    EXPECT_TRUE(Within(10s, [&] {
        return TempFolder::Read(log).find("\ndone") != std::string::npos;
    })) << TempFolder::Read(log);
    holder.Kill(SIGTERM);
}

}  // namespace
