// The gutters through the recording window: the digits the line-number bar needs, which
// rows it numbers, bookmarks and marks on rows and their images, the ruler's numbers and
// its caret mark, and the border the window draws.

#include <algorithm>

#include "EditorFixture.h"
#include "engine/editor/EditorResources.h"

namespace tev::engine::testing {
namespace {

using platform::TCanvasOp;

// Each row ends with a line break, so the editor also numbers the empty place after the last one:
// Rows(9999) shows 10000 numbers. Adding "r" fills that place instead of adding another.
std::string Rows(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "r\r\n";
    return text;
}

class EditorGuttersTest : public EditorTest {
protected:
    void SetUp() override {
        // The size is set before Attach, because the editor computes its metrics from the surface
        // once it is attached.
        surface.SetSize(400, 2 + 6 * 16 + 5);
        Attach();
    }
    // The old operations are cleared first, so what is recorded afterwards belongs to one full
    // paint.
    void Repaint() {
        surface.FakeCanvas().Ops.clear();
        surface.InvalidateAll();
        surface.Update();
    }
    // Returns copies in the order they were drawn, which stay valid after the canvas record is
    // cleared.
    std::vector<TCanvasOp> Ops(TCanvasOp::TKind kind) {
        std::vector<TCanvasOp> out;
        for (const TCanvasOp& op : surface.FakeCanvas().Ops)
            if (op.Kind == kind) out.push_back(op);
        return out;
    }
    // The images drawn into the image bar, top to bottom.
    std::vector<TCanvasOp> ImagebarImages() {
        std::vector<TCanvasOp> out;
        // Bitmaps count if they start left of the image bar's right edge and not above the top
        // margin, which leaves out the ruler's images. Nothing is sorted: the tests index the
        // result by row and rely on rows being painted downwards.
        for (const TCanvasOp& op : Ops(TCanvasOp::opBitmap))
            if (op.From.X < editor->ImagebarWidth() && op.From.Y >= editor->GetTopMargin())
                out.push_back(op);
        return out;
    }
};

TEST_F(EditorGuttersTest, TheLineNumberBarWidensFromFourDigitsAtTenThousandRowsAndNeverPastEight) {
    editor->Leftbar().SetVisible(true);
    struct Case {
        std::string text;
        int digits;
    };
    // Four digits are the least, even for an empty text. The highest number shown decides beyond
    // that: 9999 still fits, 10000 needs a fifth.
    const Case cases[] = {
        {Rows(9998) + "r", 4},  // 9999 rows, the last without a line break
        {Rows(9999) + "r", 5},  // 10000 rows
        {Rows(9999), 5},        // 9999 rows and the numbered place after the last break
        {"", 4},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        editor->UpdateLeftbarColumn();
        EXPECT_EQ(editor->LeftbarColumn(), c.digits) << editor->RowCount() << " rows";
    }
    // Counting from zero, 10000 rows end at 9999, so the same text that needed five digits now
    // needs four.
    editor->Leftbar().SetZeroBase(true);
    SetText(Rows(9999) + "r");
    editor->UpdateLeftbarColumn();
    EXPECT_EQ(editor->LeftbarColumn(), 4) << "numbers 0 to 9999";
    // A larger set width wins over the four digits needed, and it holds without another
    // UpdateLeftbarColumn.
    editor->Leftbar().SetColumn(8);
    EXPECT_EQ(editor->LeftbarColumn(), 8);
}

TEST_F(EditorGuttersTest, NumberingByLineLeavesContinuationRowsBlank) {
    editor->Leftbar().SetVisible(true);
    WrapAt(20);
    // The a's fill rows 0 to 2 (20 + 20 + 5), b is row 3 and the c's fill rows 4 and 5 (20 + 5).
    // Row 6 is the place after the last break and row 7 does not exist.
    SetText(std::string(45, 'a') + "\r\nb\r\n" + std::string(25, 'c') + "\r\n");
    ASSERT_EQ(editor->RowCount(), 6);
    editor->Leftbar().SetShowNumberMode(nmLine);
    // -1 means that no number is drawn, both for a continuation row and for a row past the end.
    EXPECT_EQ(editor->LeftbarNumbers(0, 7), (std::vector<int>{1, -1, -1, 2, 3, -1, 4, -1}));
    // Starting at row 4 the first number is still 3, since the two lines above the window are
    // counted although they are not asked for.
    EXPECT_EQ(editor->LeftbarNumbers(4, 6), (std::vector<int>{3, -1, 4}))
        << "numbers count from the line of the first row painted";
    editor->Leftbar().SetShowNumberMode(nmRow);
    EXPECT_EQ(editor->LeftbarNumbers(0, 7), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, -1}));

    // What the bar draws: the numbers right-aligned in the bar's digits, nothing on the
    // continuation rows.
    editor->Leftbar().SetShowNumberMode(nmLine);
    editor->Leftbar().SetZeroLead(true);
    // Number 0004 stands on row 6, so the paint has to reach the seventh row for the list below to
    // be complete.
    Repaint();
    std::vector<std::string> drawn;
    // Text that starts left of the text area belongs to the gutter; the rows' own text is filtered
    // out here.
    for (const TCanvasOp& op : Ops(TCanvasOp::opText))
        if (op.From.X < editor->GetTextLeft()) drawn.push_back(op.Text);
    EXPECT_EQ(drawn, (std::vector<std::string>{"0001", "0002", "0003", "0004"}))
        << "the place after the last line break is a line too";
}

TEST_F(EditorGuttersTest, ABookmarkMovesBetweenRowsWhileMarksMayStandOnMany) {
    SetText("a\r\nb\r\nc\r\nd");
    editor->PutRowMark(0, 3);
    // Row marks are a bit mask, with bit n for mark n. Bookmark 3 stands on one row at a time, so
    // putting it on row 2 clears it from row 0, while mark 12 below stays on both of its rows.
    editor->PutRowMark(2, 3);
    EXPECT_EQ(editor->GetRowMarks(0), 0);
    EXPECT_EQ(editor->GetRowMarks(2), 1 << 3);
    EXPECT_EQ(editor->List().UsedMarks(), 1 << 3);

    editor->PutRowMark(1, 12);
    editor->PutRowMark(3, 12);
    EXPECT_EQ(editor->GetRowMarks(1), 1 << 12);
    EXPECT_EQ(editor->GetRowMarks(3), 1 << 12);
    editor->DeleteRowMark(1, 12);
    // UsedMarks covers the marks of all rows, so a bit goes out only when the last row carrying it
    // loses the mark.
    EXPECT_TRUE(editor->List().UsedMarks() & (1 << 12)) << "row 3 still carries mark 12";
    editor->DeleteRowMark(3, 12);
    editor->DeleteRowMark(2, 3);
    EXPECT_EQ(editor->List().UsedMarks(), 0);

    // The popup menu's mark command toggles on the caret row.
    editor->SetRowCol(1, 0);
    editor->PopupMenu()->MarkClick(5);
    EXPECT_EQ(editor->GetRowMarks(1), 1 << 5);
    editor->PopupMenu()->MarkClick(5);
    EXPECT_EQ(editor->GetRowMarks(1), 0);
}

TEST_F(EditorGuttersTest, GoingToAMarkOutsideTheWindowScrollsItToTheMiddle) {
    SetText(Rows(100));
    surface.SetFocus();
    editor->PutRowMark(60, 7);
    editor->GotoRowMark(7);
    EXPECT_EQ(editor->Row(), 60);
    // Row 60 was outside the window, so the top row is chosen to leave half the visible rows above
    // it.
    EXPECT_EQ(editor->TopRow(), 60 - editor->VisibleRows() / 2);
    // The caret moves one row off the mark without scrolling, so the next jump has a visible
    // target.
    editor->SetRowCol(59, 0);
    const int top = editor->TopRow();
    editor->GotoRowMark(7);
    EXPECT_EQ(editor->Row(), 60);
    EXPECT_EQ(editor->TopRow(), top) << "a visible mark does not scroll";
    editor->SetRowCol(59, 0);
    editor->GotoRowMark(8);
    EXPECT_EQ(editor->Row(), 59) << "a mark on no row goes nowhere";
}

TEST_F(EditorGuttersTest, ARowShowsItsLowestBookmarkAndItsLowestMark) {
    SetText("a\r\nb\r\nc");
    // Gives the marks a column of their own, which starts where the digit column ends.
    editor->Imagebar().SetMarkWidth(11);
    editor->PutRowMark(0, 5);
    editor->PutRowMark(0, 2);
    // Marks from 10 up use the mark images, counted from 10. Of 11 and 13 the lower one is drawn,
    // which is image 1. On row 0 the same rule picks bookmark 2 over 5, though 5 was put first.
    editor->SetRowMarks(1, (1 << 11) | (1 << 13));
    Repaint();
    const std::vector<TCanvasOp> images = ImagebarImages();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].Image, &DefaultDigitImages().Image(2));
    EXPECT_EQ(images[0].From.Y, editor->GetTopMargin() + 2);
    EXPECT_EQ(images[1].Image, &DefaultMarkImages().Image(1));
    EXPECT_EQ(images[1].From.X, editor->Imagebar().LeftMargin() + editor->Imagebar().DigitWidth());
}

TEST_F(EditorGuttersTest, AnImageListTooShortForAMarkFallsBackToTheEngineImages) {
    SetText("a\r\nb");
    editor->Imagebar().SetMarkWidth(11);
    auto marks = std::make_unique<platform::TImageList>(11, 11, platform::clWhite);
    // Three images give the indexes 0 to 2. Mark 12 asks for image 2 and finds it; mark 13 asks
    // for image 3 and gets the engine's instead.
    for (int i = 0; i < 3; ++i) marks->Add(platform::TBitmap(11, 11, platform::clBlue));
    editor->SetImageMarks(marks.get());
    editor->SetRowMarks(0, 1 << 12);  // image 2, in the list
    editor->SetRowMarks(1, 1 << 13);  // image 3, past its end
    Repaint();
    std::vector<TCanvasOp> images = ImagebarImages();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].Image, &marks->Image(2));
    EXPECT_EQ(images[1].Image, &DefaultMarkImages().Image(3));

    // The test owns the list and the editor only refers to it. Destroying the list has to clear
    // that reference, or the next paint would use a dead object.
    marks.reset();
    EXPECT_EQ(editor->ImageMarks(), nullptr) << "a list going away is dropped";
    Repaint();
    images = ImagebarImages();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].Image, &DefaultMarkImages().Image(2));
}

TEST_F(EditorGuttersTest, TheRulerNumbersWholeGaugesAndItsMarkFollowsTheCaret) {
    editor->Ruler().SetVisible(true);
    SetText(std::string(300, 'x'));
    surface.SetFocus();
    const TGutterStyle style = editor->GutterStyle();
    ASSERT_EQ(style.GaugeRange, 10);

    // The ruler image of gauge 3 starts with "30" in the ruler's colours.
    TGutterImages images;
    // The images are set up for the style before a gauge is painted into them.
    images.Ensure(style);
    images.PaintRulerBitmap(style, 3);
    const platform::TBitmap& font = DigitFont();
    for (int y = 0; y < kDigitCellHeight; ++y)
        for (int x = 0; x < 4; ++x) {
            // The digits lie side by side in the font bitmap, so the 3 starts at three cell
            // widths. Black pixels take the ruler's colour and the others its background. In the
            // ruler image the digit starts one pixel in, hence the 1 + x.
            const bool ink = font.Pixel(3 * kDigitCellWidth + x, y) == platform::clBlack;
            EXPECT_EQ(images.Ruler().Pixel(1 + x, y), ink ? style.RulerColor : style.RulerBkColor)
                << x << "," << y;
        }

    // Scrolled by 25 columns, the ruler shows gauge 2 from its fifth column on.
    editor->SetTopCol(25);
    surface.FakeCanvas().Ops.clear();
    editor->PaintRuler();
    std::vector<TCanvasOp> draws = Ops(TCanvasOp::opBitmap);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].From.X, editor->GetTextLeft());
    EXPECT_EQ(draws[0].Rect.Left, 5 * editor->ColWidth());

    // A caret move erases the mark cell at the old column and draws it at the new one.
    editor->SetRowCol(0, 30);
    surface.FakeCanvas().Ops.clear();
    editor->SetCol(31);
    draws = Ops(TCanvasOp::opBitmap);
    const int cw = editor->ColWidth();
    // The mark's place depends on the scroll position: with the top column at 25, column 30 is the
    // sixth cell. TopCol is read back in case the caret move scrolled.
    const int x30 = editor->GetTextLeft() + cw * (30 - editor->TopCol()) + 1;
    // Exactly two draws, the old cell first and then the new one, so a caret move does not repaint
    // the whole ruler.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].From.X, x30);
    EXPECT_EQ(draws[1].From.X, x30 + cw);
    EXPECT_NE(draws[0].Image, draws[1].Image) << "erased from the ruler, drawn from the mark";
}

TEST_F(EditorGuttersTest, TheSingleBorderStyleAsksTheWindowForAFrame) {
    EXPECT_FALSE(surface.Border);
    editor->SetBorderStyle(bsSingle);
    // The style reaches the window at once, without a repaint, and setting it back takes the frame
    // away again.
    EXPECT_TRUE(surface.Border);
    editor->SetBorderStyle(bsNone);
    EXPECT_FALSE(surface.Border);
}

TEST(GutterPainter, NumbersAreRightAlignedWithBlanksOrZeros) {
    EXPECT_EQ(TGutterPainter::NumberText(7, 4, false), "   7");
    EXPECT_EQ(TGutterPainter::NumberText(7, 4, true), "0007");
    // The digit count is a least width: a longer number is written in full, not cut.
    EXPECT_EQ(TGutterPainter::NumberText(12345, 4, false), "12345");
}

}  // namespace
}  // namespace tev::engine::testing
