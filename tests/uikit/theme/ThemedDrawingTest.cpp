// The theme pieces the editor controls use: theme names compared as the theme lists do, the
// item description, captions in the theme's colours, and a result list's header rows painted
// through them on a recording canvas.

#include "uikit/theme/ThemedDrawing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "editorctl/results/KestoEditorExGrep.h"
#include "platform/ui/KeyboardState.h"
#include "uikit/theme/ToolbarThemePainter.h"

using namespace tev;
using namespace tev::uikit;
using platform::TCanvasOp;

namespace {

// Restores the theme the other tests expect.
class ThemeNameGuard {
public:
    // The initialiser list reads the current name before the body replaces it. In the opposite
    // order the destructor would put the test's own name back, and later tests would run under it.
    explicit ThemeNameGuard(std::string name) : saved_(CurrentThemeName()) {
        SetCurrentThemeName(std::move(name));
    }
    ~ThemeNameGuard() { SetCurrentThemeName(saved_); }

private:
    std::string saved_;
};

// Besides case, the table pins down the index argument as an upper limit that is itself searched.
// "ROMA" is found with 3 and "Roma" is not found with 1, so that name sits at index 2 or 3. A
// limit of 99 must still find "Zezio", and -1 leaves nothing to search, so even "Default" fails.
TEST(ThemedDrawing, ThemeNamesMatchWithoutRegardToCaseUpToTheLastIndexGiven) {
    struct Case {
        std::string text;
        int lastIndex;
        bool expected;
    };
    const std::vector<Case> cases{
        {"Default", 3, true},
        {"default", 3, true},
        {"ROMA", 3, true},
        {"Zezio", 3, true},
        {"Roma", 1, false},
        {"Stripes", 1, true},
        {"Zezio", 99, true},
        {"Office", 3, false},
        {"", 3, false},
        {"Default", -1, false},
        {"\x82\x84\x82\x85\x82\x86", 3, false},
    };
    for (const Case& c : cases) {
        // The index is part of the trace because "Default" and "Zezio" each occur with two
        // different limits, so the text alone would not tell which row failed.
        SCOPED_TRACE(c.text + " " + std::to_string(c.lastIndex));
        EXPECT_EQ(IsTextInArray(c.text, kClassicThemeNames, c.lastIndex), c.expected);
    }
}

TEST(ThemedDrawing, TheItemDescriptionIsAToolbarItemInTheStateGiven) {
    struct Case {
        bool enabled, pushed, hot;
        std::uint32_t pushedWord, hover;
    };
    // Being hot is enough to set the Pushed word: the second row has pushed false and hot true,
    // and expects 1. HoverKind follows hot alone, so the third row, pushed but not hot, expects 1
    // and 0. The last row shows that a disabled item still carries its hot state.
    const std::vector<Case> cases{
        {true, false, false, 0, 0},
        {true, false, true, 1, kThemeHoverMouse},
        {true, true, false, 1, 0},
        {false, false, true, 1, kThemeHoverMouse},
    };
    for (const Case& c : cases) {
        TThemeItemInfo info;
        // Leftovers are planted in two fields that no argument describes. Without them the zero
        // checks at the end could pass on a fresh record even if nothing had been cleared.
        info.Reserved[2] = 7;
        info.Selected = 1;
        InitThemeItemInfo(c.enabled, c.pushed, c.hot, info);
        EXPECT_EQ(info.ViewType, 0x1201u);
        EXPECT_EQ(info.ItemOptions, 33u);
        EXPECT_EQ(info.Enabled, c.enabled ? 1u : 0u);
        EXPECT_EQ(info.Pushed, c.pushedWord);
        EXPECT_EQ(info.HoverKind, c.hover);
        EXPECT_EQ(info.Selected, 0u) << "the record is cleared first";
        EXPECT_EQ(info.Reserved, (std::array<std::uint32_t, 4>{}));
    }
}

TEST(ThemedDrawing, CaptionsTakeTheSystemCaptionColourOnlyInAClassicThemeAndWhenAsked) {
    struct Case {
        std::string theme;
        bool systemColour;
        platform::TColor expected;
    };
    // Both conditions are needed for clCaptionText. "Default" without the request and "Office"
    // with it each fall back to clBtnText, and "ZEZIO" shows that the theme is matched in any case
    // here too.
    const std::vector<Case> cases{
        {"Default", true, platform::clCaptionText},
        {"ZEZIO", true, platform::clCaptionText},
        {"Default", false, platform::clBtnText},
        {"Office", true, platform::clBtnText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.theme);
        // The guard lives for one pass of the loop, so the previous name is back before the next
        // case sets its own.
        ThemeNameGuard theme(c.theme);
        platform::TFakeCanvas canvas;
        const platform::TRect rect{10, 20, 90, 40};
        // The caption holds an ampersand and a line break on purpose: the ampersand must be drawn
        // as it stands, and the text after the break must not be drawn at all.
        DrawThemedCaptionText(canvas, rect, "a&b\r\nnext", c.systemColour, 0x24, 8);
        const std::vector<TCanvasOp> texts = canvas.TextOps();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text, "a&b") << "no prefix, one line";
        EXPECT_EQ(texts[0].Color, c.expected);
        EXPECT_EQ(texts[0].BkColor, platform::clNone);
        EXPECT_EQ(texts[0].Rect, rect);
        EXPECT_EQ(texts[0].From.X, 10);
        // The text is centred in the 20 pixels between 20 and 40. With a text height of 14, for
        // example, it starts at 20 + (20 - 14) / 2 = 23. The height comes from the canvas, so the
        // check does not depend on a particular font.
        EXPECT_EQ(texts[0].From.Y, 20 + (20 - canvas.TextMetrics().Height) / 2);
    }
}

// Holds a result list with one header row and one result row on a recording surface. The members
// are declared in the order they depend on each other: keys exists before the constructor body
// changes the keyboard state, and it is destroyed last, after the editor and the surface.
class HeaderRowsInTheTheme : public ::testing::Test {
protected:
    HeaderRowsInTheTheme() {
        colouring::RegisterEditorFountain();
        platform::SetKeyboardState({});
        editor = engine::TEditor::Create<editorctl::TKestoEditorExGrep>();
        editor->SetSurface(&surface);
        surface.SetSize(500, 100);
        editor->Lines().SetTextStr("dir/file.txt\r\n  1: text\r\n");
        editor->SetRowMarks(0, 1);
        editor->SetToolbarTheme(&TToolbarThemePainter::Instance());
    }
    // The editor was given a plain pointer to surface, so it has to go while surface still exists.
    ~HeaderRowsInTheTheme() override { editor.reset(); }

    // Returns the operations of one full repaint. Clearing comes first, or the second theme would
    // also see what the first one drew. Everything is invalidated because changing the theme name
    // does not go through the editor, which might then find nothing to repaint.
    std::vector<TCanvasOp> Paint() {
        surface.FakeCanvas().Ops.clear();
        surface.InvalidateAll();
        surface.Update();
        return surface.FakeCanvas().Ops;
    }

    platform::TKeyboardStateGuard keys;
    platform::TFakeSurface surface;
    std::unique_ptr<editorctl::TKestoEditorExGrep> editor;
};

TEST_F(HeaderRowsInTheTheme, AThemedHeaderRowGetsAHighlightFrameAndCaptionsInTheThemeColour) {
    for (const std::string name : {"Office", "Default"}) {
        SCOPED_TRACE(name);
        ThemeNameGuard theme(name);
        const std::vector<TCanvasOp> ops = Paint();
        const platform::TRect row = editor->RowRect(0);
        int frameLines = 0;
        // The pieces are joined because a caption may be painted in several parts. Text in any
        // other colour is left out, so the final comparison checks wording and colour together.
        std::string captions;
        for (const TCanvasOp& op : ops) {
            // The row covers Top up to but not including Bottom, so a line that starts exactly at
            // Bottom counts for the next row.
            if (op.Kind == TCanvasOp::opLine && op.Color == platform::clHighlight &&
                op.From.Y >= row.Top && op.From.Y < row.Bottom)
                ++frameLines;
            if (op.Kind == TCanvasOp::opText && op.From.Y >= row.Top && op.From.Y < row.Bottom &&
                op.Color == platform::clBtnText)
                captions += op.Text;
        }
        // One comparison covers both directions: "Office" must draw at least one frame line, and
        // "Default" must draw none.
        EXPECT_EQ(frameLines > 0, name == "Office");
        EXPECT_EQ(captions, "dir/file.txt");
    }
}

}  // namespace
