// Input-method reconversion: what the control tells the input method about a selection,
// and when it tells the engine's usual answer instead.

#include <gtest/gtest.h>

#include <string>

#include "editorctl/KestoEditorFixture.h"

namespace tev::editorctl::testing {
namespace {

using Reconversion = KestoEditorTest;

TEST_F(Reconversion, ATwoLineSelectionIsOfferedWithinItsLinesWithALineFeedBetween) {
    Attach();
    SetText("x" + Sjis(u"漢字") + "\r\ncd\r\nz");
    Select(0, 1, 1, 2);
    const platform::TImeSurroundingText told = editor->ImeSurroundingText();
    EXPECT_EQ(told.Text, u"x漢字\ncd");
    EXPECT_EQ(told.Selection, u"漢字\ncd");
    EXPECT_EQ(told.AnchorPos, 1);
    // Counted as x, two kanji, the line feed and cd: 1 + 2 + 1 + 2 = 6. In Shift-JIS each kanji
    // takes two bytes, so a byte count would give 8.
    EXPECT_EQ(told.CursorPos, 6) << "UTF-16 units";
    ASSERT_TRUE(told.ReconvertPos);
    const platform::TPoint start{editor->GetTextLeft() + editor->ColWidth(),
                                 editor->GetTopMargin()};
    EXPECT_EQ(*told.ReconvertPos, start);

    surface.SetHasFocus(true);
    editor->ImeReconvert();
    EXPECT_EQ(surface.CompositionPos, start) << "the input method's window at its start";
}

TEST_F(Reconversion, WithoutASelectionOnAReadOnlyControlOrSwitchedOffTheEngineAnswers) {
    SetText("ab\r\ncd");
    Select(0, 0, 1, 1);
    // Taken first to show that this selection is offered when nothing stands against it, so each
    // refusal below comes from its variant alone.
    const platform::TImeSurroundingText offered = editor->ImeSurroundingText();
    ASSERT_TRUE(offered.ReconvertPos);
    // Variant 0 switches reconversion off, 1 makes the control read-only, 2 drops the selection.
    // The other two conditions stay favourable each time, and the selection goes last because no
    // later round needs it.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        editor->SetReconvertEnabled(variant != 0);
        editor->SetReadOnly(variant == 1);
        if (variant == 2) editor->CleanSelection();
        const platform::TImeSurroundingText told = editor->ImeSurroundingText();
        EXPECT_FALSE(told.ReconvertPos);
        EXPECT_EQ(told.Text, u"cd") << "the caret's line";
        EXPECT_EQ(told.AnchorPos, told.CursorPos) << "no selection told";
        EXPECT_TRUE(told.Selection.empty());
    }
}

TEST_F(Reconversion, AHugeSelectionIsNotHandedOver) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "abc\r\n";
    SetText(text);
    editor->SelectAll();
    const platform::TImeSurroundingText told = editor->ImeSurroundingText();
    EXPECT_FALSE(told.ReconvertPos);
    // The whole selection would be 2000 rows of abc and a line feed, 8000 units, so the bound
    // fails if it is handed over.
    EXPECT_LT(told.Text.size(), 5000u);
}

}  // namespace
}  // namespace tev::editorctl::testing
