#include "platform/core/Activation.h"

#include <gtest/gtest.h>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/core/Process.h"

using namespace tev::platform;
using tev::test::ScopedEnv;
using tev::test::TempFolder;

// A startup id is taken as it stands when it can travel in an environment and a message
// alike; anything else goes as no activation.
TEST(Activation, OnlyAPrintableTokenWithoutBlanksIsTaken) {
    struct Case {
        std::string token;
        bool taken;
    } cases[] = {
        {"TevGrep-42-1_TIME123456", true},
        {"gnome-shell/org.gnome.Nautilus/1234-0-host_TIME98765", true},
        {"", false},
        {"two words_TIME5", false},
        {"tab\t_TIME5", false},
        {"\xE3\x81\x82_TIME5", false},
        {std::string(kMaxActivationLength, 'a'), true},
        {std::string(kMaxActivationLength + 1, 'a'), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsActivationToken(c.token), c.taken) << c.token;
        EXPECT_EQ(ActivationEnvironment(c.token),
                  c.taken ? std::vector<std::string>{"DESKTOP_STARTUP_ID=" + c.token}
                          : std::vector<std::string>{})
            << c.token;
        const ScopedEnv given("DESKTOP_STARTUP_ID", c.token.c_str());
        EXPECT_EQ(InheritedActivation(), c.taken ? c.token : "") << c.token;
    }
    const ScopedEnv none("DESKTOP_STARTUP_ID", nullptr);
    EXPECT_EQ(InheritedActivation(), "");
}

// A started program gets the token in place of the one this process has, and keeps the rest
// of the environment.
TEST(Activation, AStartedProgramGetsTheTokenInItsEnvironment) {
    TempFolder folder;
    const ScopedEnv own("DESKTOP_STARTUP_ID", "older_TIME1");
    const ScopedEnv other("TEV_ACTIVATION_TEST", "kept");
    const std::string out = folder / "env.txt";
    int pid = -1;
    std::string error;
    ASSERT_TRUE(SpawnProcess({"sh", "-c",
                              "printf '%s %s' \"$DESKTOP_STARTUP_ID\" "
                              "\"$TEV_ACTIVATION_TEST\" > \"$0\"",
                              out},
                             "", pid, &error, ActivationEnvironment("newer_TIME2")))
        << error;
    EXPECT_EQ(WaitProcess(pid), 0);
    EXPECT_EQ(TempFolder::Read(out), "newer_TIME2 kept");
}
