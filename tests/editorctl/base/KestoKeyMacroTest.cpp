// The program's keyboard macro: each replay is bracketed by its two events, and without
// handlers it replays as the engine's recorder does.

#include "editorctl/base/KestoKeyMacro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editorctl/KestoEditorFixture.h"

namespace tev::editorctl::testing {
namespace {

// "a" then "b" typed.
constexpr std::string_view kTwoLetters =
    "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n"
    "CN_CHAR: 48386, CharCode: 98, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0\r\n";

class KeyMacro : public KestoEditorTest {
protected:
    void SetUp() override {
        Attach();
        ASSERT_TRUE(macro.LoadFromStream(kTwoLetters));
        macro.SetControl(editor.get());
    }
    TKestoKeyMacro macro;
};

TEST_F(KeyMacro, AReplayRaisesOneEventBeforeItsFirstMessageAndOneAfterItsLast) {
    std::vector<std::string> seen;
    macro.OnBeforeExecute = [&](platform::TPersistent* sender) {
        EXPECT_EQ(sender, &macro);
        seen.push_back("before:" + Text());
    };
    macro.OnAfterExecute = [&](platform::TPersistent*) { seen.push_back("after:" + Text()); };
    macro.Play();
    EXPECT_EQ(seen, (std::vector<std::string>{"before:", "after:ab"}));
    macro.Play();
    EXPECT_EQ(seen.size(), 4u) << "once per replay";
    EXPECT_EQ(Text(), "abab");
}

TEST_F(KeyMacro, WithoutHandlersAReplayTypesAsTheEnginesDoes) {
    macro.Play();
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(macro.State(), engine::TKeyMacro::msHeld);
}

}  // namespace
}  // namespace tev::editorctl::testing
