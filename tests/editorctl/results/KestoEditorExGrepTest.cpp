// The result list and the file preview of a search: a file shown at a hit's line, and the
// header rows of a result list painted in the toolbar theme's style.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "editorctl/KestoEditorFixture.h"
#include "editorctl/document/KestoEditorsGeneral.h"
#include "editorctl/results/KestoEditorExGrep.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {
namespace {

namespace fnd = foundation;
using platform::TCanvasOp;
using platform::TRect;

using tev::test::W;

// Every line, the last included, ends in CRLF, and numbering starts at 0, so the text of row r is
// the word followed by r: NumberedLines(120, "line") puts "line99" on row 99, the hundredth line.
std::string NumberedLines(int count, std::string_view word) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(word) + std::to_string(i) + "\r\n";
    return text;
}

class FilePreview : public KestoEditorTestT<TKestoEditorExGrepLight> {
protected:
    void SetUp() override { Attach(); }
    // The rows carrying the hit mark.
    std::vector<int> HitRows() const {
        // Collects all marked rows rather than the first, so that a mark left behind on an earlier
        // hit shows up as an extra entry.
        std::vector<int> rows;
        for (int r = 0; r < editor->RowCount(); ++r)
            if (editor->GetRowMarks(r) & 1) rows.push_back(r);
        return rows;
    }
    // Holds three things together: the row is the only one marked, the caret is on it, and it lies
    // in the visible range, from TopRow up to but not including TopRow + VisibleRows.
    void ExpectHitShownAt(int row) {
        EXPECT_EQ(HitRows(), std::vector<int>{row});
        EXPECT_EQ(editor->Row(), row);
        EXPECT_GE(row, editor->TopRow());
        EXPECT_LT(row, editor->TopRow() + editor->VisibleRows());
    }
    // gtest builds a new fixture object for each test, so the tests do not share this member and
    // can reuse a file name such as "a.txt".
    test::TempFolder dir;
};

TEST_F(FilePreview, ShowsTheFileWithTheCaretAndTheMarkOnTheHitLine) {
    const std::string path = dir / "a.txt";
    test::TempFolder::Write(path, NumberedLines(120, "line"));
    // The line argument is 0-based, as the text check below shows. Row 99 of 120 also lies far
    // enough down that the preview has to bring it into view.
    ASSERT_TRUE(editor->ShowFileAtLine(W(path), 99, fnd::ccAuto));
    EXPECT_EQ(editor->Lines().Get(99), "line99");
    ExpectHitShownAt(99);
    EXPECT_EQ(editor->PGrepLine(), 99);
    EXPECT_EQ(editor->Leftbar().Column(), 3) << "digits of the row count";
    EXPECT_TRUE(editor->ReadOnly());
}

TEST_F(FilePreview, TheFileAlreadyShownIsNotReadAgainOnlyTheHitMoves) {
    const std::string path = dir / "a.txt";
    test::TempFolder::Write(path, NumberedLines(40, "old"));
    ASSERT_TRUE(editor->ShowFileAtLine(W(path), 30, fnd::ccAuto));
    // The file changes on disk under the same name, so the text of row 0 tells a second read
    // ("new0") from the kept text ("old0").
    test::TempFolder::Write(path, NumberedLines(40, "new"));
    ASSERT_TRUE(editor->ShowFileAtLine(W(path), 2, fnd::ccAuto));
    EXPECT_EQ(editor->Lines().Get(0), "old0");
    ExpectHitShownAt(2);
}

TEST_F(FilePreview, AnUnreadableFileLeavesItEmptyAndTheNextCallReadsAgain) {
    const std::string good = dir / "good.txt";
    test::TempFolder::Write(good, NumberedLines(10, "g"));
    ASSERT_TRUE(editor->ShowFileAtLine(W(good), 3, fnd::ccAuto));
    // A failed call must also forget the file shown before. The last call names that first file
    // again, and if its name were still remembered the editor would take it as already shown and
    // stay empty.
    EXPECT_FALSE(editor->ShowFileAtLine(W(dir / "gone.txt"), 3, fnd::ccAuto));
    EXPECT_EQ(editor->Lines().GetTextStr(), "");
    EXPECT_TRUE(editor->FileName().empty());
    EXPECT_FALSE(editor->ErrorText().empty());
    ASSERT_TRUE(editor->ShowFileAtLine(W(good), 4, fnd::ccAuto));
    ExpectHitShownAt(4);
}

TEST_F(FilePreview, AHitPastTheEndOfAShortenedFileShowsItsLastRow) {
    const std::string path = dir / "short.txt";
    // There is no line end after "c", so the text has exactly rows 0 to 2 and a request for row 50
    // ends on row 2.
    test::TempFolder::Write(path, "a\r\nb\r\nc");
    ASSERT_TRUE(editor->ShowFileAtLine(W(path), 50, fnd::ccAuto));
    ExpectHitShownAt(2);
}

// A theme that records what it is asked to paint.
class TRecordingTheme : public IToolbarTheme {
public:
    explicit TRecordingTheme(bool classic) : classic_(classic) {}
    bool ClassicLook() const override { return classic_; }
    platform::TColor ToolbarColor() const override { return 0x123456; }
    void PaintItemFrame(platform::ICanvas&, const TRect& rect, bool enabled, bool pushed,
                        bool hot) override {
        Frames.push_back(rect);
        // Checked inside the callback, so each frame painted in any test using this theme must be
        // enabled, hot and not pushed.
        EXPECT_TRUE(enabled && hot && !pushed);
    }
    void PaintToolbarBackground(platform::ICanvas&, const TRect& rect) override {
        Backgrounds.push_back(rect);
    }
    void DrawCaptionText(platform::ICanvas&, const TRect& rect, std::string_view text,
                         platform::TColor color, bool, unsigned format, int) override {
        // The text arrives as a view and is copied, because the captions are examined only after
        // painting has finished.
        Captions.push_back({rect, std::string(text), color});
        // Masking with the two flags requires both of them and leaves the other format bits free.
        EXPECT_EQ(format & (kDtSingleLine | kDtNoPrefix), kDtSingleLine | kDtNoPrefix);
    }
    struct TCaption {
        TRect Rect;
        std::string Text;
        platform::TColor Color;
    };
    // The three lists only grow. A test that paints more than once uses a new theme for each
    // paint, so that counts such as "one frame" refer to a single paint.
    std::vector<TRect> Frames;
    std::vector<TRect> Backgrounds;
    std::vector<TCaption> Captions;

private:
    bool classic_;
};

// The list holds one header row, row 0, and two hit rows below it. Row 0 gets mark 1, the same bit
// that FilePreview reads as the hit mark.
class ResultList : public KestoEditorTestT<TKestoEditorExGrep> {
protected:
    void SetUp() override {
        Attach();
        surface.SetSize(600, 120);
        editor->SetColor(0xF0F0F0);
        editor->Lines().SetTextStr("C:/src/main.c (2)\r\n  10: int main\r\n  12: return 0\r\n");
        editor->SetRowMarks(0, 1);
    }
    void Paint(TRecordingTheme& theme) {
        editor->SetToolbarTheme(&theme);
        // The canvas keeps its recorded operations between paints. Clearing them first keeps a
        // fill from an earlier paint from satisfying a later check, and invalidating everything
        // makes Update repaint rows that did not change.
        surface.FakeCanvas().Ops.clear();
        surface.InvalidateAll();
        surface.Update();
    }
    // The captions drawn, joined; blanks are no tokens and are not drawn.
    static std::string CaptionText(const TRecordingTheme& theme) {
        std::string text;
        for (const auto& c : theme.Captions) text += c.Text;
        return text;
    }
    // Brings a row's text into the form CaptionText returns, where blanks are missing: "word0
    // word1 " becomes "word0word1".
    static std::string WithoutBlanks(std::string text) {
        std::erase(text, ' ');
        return text;
    }
};

TEST_F(ResultList, AHeaderRowIsFramedByAThemeWithoutTheClassicLookAndItsTokensAreCaptions) {
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "themed");
        TRecordingTheme theme(classic);
        Paint(theme);
        EXPECT_EQ(CaptionText(theme), "C:/src/main.c(2)") << "only the header row, whole";
        const TRect row = editor->RowRect(0);
        for (const auto& c : theme.Captions) {
            EXPECT_EQ(c.Rect.Top, row.Top);
            EXPECT_EQ(c.Color, platform::clNone) << "uncoloured tokens take the theme's colour";
        }
        if (classic) {
            EXPECT_TRUE(theme.Frames.empty());
        } else {
            ASSERT_EQ(theme.Frames.size(), 1u);
            // The frame reaches 2 pixels beyond the right side of the row, while its top stays
            // level with the row.
            EXPECT_EQ(theme.Frames[0].Right, row.Right + 2);
            EXPECT_EQ(theme.Frames[0].Top, row.Top);
        }
        // One fill is enough if it has the control's colour, starts at the row's top and reaches
        // at least the row's right side; a wider fill counts too.
        bool filled = false;
        for (const TCanvasOp& op : surface.FakeCanvas().Ops)
            filled |= op.Kind == TCanvasOp::opFillRect && op.Color == 0xF0F0F0 &&
                      op.Rect.Top == row.Top && op.Rect.Right >= row.Right;
        EXPECT_TRUE(filled) << "the row is filled with the control's colour first";
    }
}

TEST_F(ResultList, TheCornerStripsOfTheGuttersTakeTheThemedBackgroundAndKeepTheirEdges) {
    struct TCase {
        bool leftbar, leftbarEdge, ruler, rulerEdge;
    };
    // The first case has everything on and the other four each switch off one flag, so a wrong
    // strip points to the flag that caused it.
    for (const TCase c : {TCase{true, true, true, true}, TCase{true, false, true, true},
                          TCase{true, true, false, true}, TCase{false, true, true, true},
                          TCase{true, true, true, false}}) {
        SCOPED_TRACE(::testing::Message() << c.leftbar << c.leftbarEdge << c.ruler << c.rulerEdge);
        editor->Leftbar().SetVisible(c.leftbar);
        editor->Leftbar().SetEdge(c.leftbarEdge);
        editor->Ruler().SetVisible(c.ruler);
        editor->Ruler().SetEdge(c.rulerEdge);
        TRecordingTheme theme(false);
        Paint(theme);
        const engine::TGutterStyle style = editor->GutterStyle();
        const int leftbarRight = style.ImagebarWidth + style.LeftbarWidth;
        // The list numbers its rows itself, so its leftbar is there even when not Visible.
        const bool leftbarStrip = style.LeftbarWidth > 0 && c.leftbarEdge;
        // The leftbar strip stops 2 pixels short of its right side and the ruler strip 2 pixels
        // short of its bottom, which leaves the edges unpainted. The ruler strip starts where the
        // leftbar ends, or at 0 when there is no leftbar strip. With the leftbar's edge off, for
        // example, only the ruler strip remains and it runs from 0 to TextLeft. The comparison is
        // of vectors, so the leftbar strip must also be painted first.
        std::vector<TRect> expected;
        if (leftbarStrip) expected.push_back({0, 0, leftbarRight - 2, style.TopMargin});
        if (c.ruler && c.rulerEdge)
            expected.push_back(
                {leftbarStrip ? leftbarRight : 0, 0, style.TextLeft, style.RulerHeight - 2});
        EXPECT_EQ(theme.Backgrounds, expected);
        for (const TRect& strip : expected) {
            bool filled = false;
            for (const TCanvasOp& op : surface.FakeCanvas().Ops)
                filled |=
                    op.Kind == TCanvasOp::opFillRect && op.Color == 0x123456 && op.Rect == strip;
            EXPECT_TRUE(filled) << "the strip is filled with the toolbar colour under the theme";
        }
    }
}

TEST_F(ResultList, TheCaretOnAHeaderRowLeavesItsThemedLook) {
    editor->SetRowCol(0, 3);
    TRecordingTheme theme(false);
    Paint(theme);
    EXPECT_EQ(CaptionText(theme), "C:/src/main.c(2)");
    EXPECT_EQ(theme.Frames.size(), 1u);
}

TEST_F(ResultList, ASelectedHeaderRowTakesTheSelectionColoursInsteadOfTheTheme) {
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "themed");
        TRecordingTheme theme(classic);
        editor->SetToolbarTheme(&theme);
        Select(0, 0, 1, 0);
        Paint(theme);
        EXPECT_TRUE(theme.Captions.empty());
        EXPECT_TRUE(theme.Frames.empty());
        // The expected colour comes from a painter built with the editor's own row style, so the
        // test follows that style instead of fixing a colour value.
        const platform::TColor selection =
            engine::TRowPainter(surface.Canvas(), editor->RowPaintStyle())
                .PieceBkColor(engine::TRowPiece::Selected);
        bool selected = false;
        for (const TCanvasOp& op : surface.FakeCanvas().TextOps())
            selected |= op.From.Y == editor->RowRect(0).Top && op.BkColor == selection;
        EXPECT_TRUE(selected);
        editor->CleanSelection();
        // The theme is local to this pass of the loop, so the editor lets go of it before it is
        // destroyed.
        editor->SetToolbarTheme(nullptr);
    }
}

TEST_F(ResultList, CaptionsStopAtTheRightEdgeOfTheWindow) {
    std::string header;
    // Forty words make 230 characters without blanks, more than fits in the 600 pixels of the
    // surface.
    for (int i = 0; i < 40; ++i) header += "word" + std::to_string(i) + " ";
    editor->Lines().Put(0, header);
    TRecordingTheme theme(false);
    Paint(theme);
    const std::string drawn = CaptionText(theme), tokens = WithoutBlanks(header);
    ASSERT_FALSE(drawn.empty());
    EXPECT_LT(drawn.size(), tokens.size());
    // What was drawn must be an unbroken beginning of the header: no token skipped, none out of
    // order. The last one may be cut short.
    EXPECT_EQ(tokens.substr(0, drawn.size()), drawn);
    const int width = surface.ClientSize().Width;
    for (const auto& c : theme.Captions) {
        EXPECT_LT(c.Rect.Left, width);
        // A caption that starts inside the window must also have its rectangle end there, so the
        // last one is limited to the window's width.
        EXPECT_LE(c.Rect.Right, width);
    }
}

TEST_F(ResultList, WithoutUsePreviewHeaderRowsAreOrdinaryRows) {
    // Row 0 keeps the mark set in SetUp, so the mark alone must not bring out the themed look.
    editor->SetUsePreview(false);
    TRecordingTheme theme(false);
    Paint(theme);
    EXPECT_TRUE(theme.Captions.empty());
    EXPECT_TRUE(theme.Frames.empty());
}

template <class TControl>
class DoubleClickWord : public KestoEditorTestT<TControl> {};
using DoubleClickEditors = ::testing::Types<TKestoEditorExGrep, TKestoEditorsGeneralUse>;
TYPED_TEST_SUITE(DoubleClickWord, DoubleClickEditors);

TYPED_TEST(DoubleClickWord, SelectsTheWordUnderThePointerAfterTheOwnersHandlerMovedTheCaret) {
    // This fixture has no SetUp of its own, so the test attaches the editor itself. Members of the
    // base are reached through this-> because the base depends on the template parameter.
    this->Attach();
    auto& editor = *this->editor;
    editor.Lines().SetTextStr("first line\r\nalpha beta gamma\r\n");
    int jumps = 0;
    // The handler stands for an owner that jumps elsewhere on a double click. It puts the caret on
    // "first", so selecting the word at the caret would give "first" and not "beta".
    editor.OnDblClick = [&](platform::TPersistent*) {
        ++jumps;
        editor.SetRowCol(0, 0);
    };
    // In "alpha beta gamma" column 7 is the "e" of "beta", which occupies columns 6 to 9. The
    // extra pixel puts the point inside the character cell and not on its border.
    const int x = editor.GetTextLeft() + editor.ColWidth() * 7 + 1;
    const int y = editor.RowRect(1).Top + 1;
    // The surface's cursor is placed at the same point that the mouse events carry, so both
    // sources of the position agree.
    this->surface.SetCursorPos({x, y});
    editor.MouseDown({platform::TMouseButton::mbLeft, 0, x, y});
    editor.MouseUp({platform::TMouseButton::mbLeft, 0, x, y});
    editor.MouseDoubleClick({platform::TMouseButton::mbLeft, 0, x, y});
    EXPECT_EQ(jumps, 1);
    EXPECT_EQ(editor.GetSelText(), "beta");
}

}  // namespace
}  // namespace tev::editorctl::testing
