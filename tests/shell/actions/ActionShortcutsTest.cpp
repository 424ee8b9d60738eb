// The action table's default shortcuts are texts the shortcut reader understands, and each
// survives the way to a QAction's key sequence and back.

#include <gtest/gtest.h>

#include "shell/actions/EditorActions.h"
#include "uikit/bars/ShortcutText.h"

using namespace tev;

namespace {

TEST(ActionShortcuts, EveryDefaultShortcutSurvivesTextShortcutSequenceAndBack) {
    int checked = 0;
    for (const shell::TActionDef& def : shell::EditorActionTable()) {
        if (def.Shortcut.empty()) continue;
        SCOPED_TRACE(std::string(def.Name) + " " + std::string(def.Shortcut));
        const uikit::TShortCut shortcut = uikit::KeyTextToShortCut(
            QString::fromLatin1(def.Shortcut.data(), static_cast<qsizetype>(def.Shortcut.size())));
        ASSERT_NE(shortcut, 0);
        const QKeySequence sequence = uikit::ShortCutToKeySequence(shortcut);
        ASSERT_FALSE(sequence.isEmpty());
        EXPECT_EQ(uikit::KeySequenceToShortCut(sequence), shortcut);
        EXPECT_EQ(uikit::KeyTextToShortCut(uikit::KeyShortCutToText(shortcut)), shortcut);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
