// The marks the control lays over a row's characters, read as data and then painted: control
// codes, full-width spaces, character classes, spaces and tabs, the zero stroke; its own line
// numbers and the vertical lines over the text area.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editorctl/KestoEditorFixture.h"
#include "engine/editor/EditorResources.h"

namespace tev::editorctl {

// Checks the marks the control lays over a row in two ways: as the list ExtraMarksOfRow returns,
// and as the drawing operations a fake canvas records. PaintAll forces a complete repaint and
// OfKind picks operations of one kind; tests then give the element they look for a colour of its
// own, often red, to find it among the rest. Positions are worked out from the left edge of the
// text and the column width, so they do not depend on the font. PrintTo is found by GoogleTest
// through the argument's namespace and makes a failed comparison of marks readable.
void PrintTo(const TExtraMark& m, std::ostream* os) {
    *os << "{kind " << static_cast<int>(m.Kind) << ", byte " << m.Index << ", length " << m.Length
        << ", column " << m.Column << "}";
}

namespace testing {
namespace {

using K = TExtraMarkKind;

using platform::TCanvasOp;

// The using-declaration makes SetOwnNumbering public, so that a test can switch the numbering on
// from outside the class.
class TNumberingEditor : public TKestoEditors2 {
public:
    explicit TNumberingEditor(TCreateKey key) : TKestoEditors2(key) {}
    using TKestoEditors2::SetOwnNumbering;
};

class ExtraMarks : public KestoEditorTest {
protected:
    // Earlier operations are dropped and the whole surface is made invalid, so the result is
    // exactly one full paint. It is a copy and stays valid when a later call clears the canvas.
    // The control has to be attached first.
    std::vector<TCanvasOp> PaintAll() {
        surface.FakeCanvas().Ops.clear();
        surface.InvalidateAll();
        surface.Update();
        return surface.FakeCanvas().Ops;
    }
    // The order of painting is kept; tests rely on it when they look at the first or second
    // operation.
    static std::vector<TCanvasOp> OfKind(const std::vector<TCanvasOp>& ops, TCanvasOp::TKind k) {
        std::vector<TCanvasOp> out;
        for (const TCanvasOp& op : ops)
            if (op.Kind == k) out.push_back(op);
        return out;
    }
};

// A search hit is painted but is no entry in the list of marks. The text is split into several
// literals because a hex escape takes in all hex digits after it: \x01 written together with ab
// would be read as one escape.
TEST_F(ExtraMarks, ARowWithAHitAControlCodeAndAFullWidthSpaceListsTheCodeAndTheSpace) {
    Attach();
    editor->ExMarks().SeigyoCode().SetVisible(true);
    editor->ExMarks().DBSpaceMark().SetVisible(true);
    editor->ExMarks().SeigyoCode().SetColor(platform::clRed);
    editor->SetExSearchOptions(0);
    editor->SetFindString("ab");
    editor->SetFindMarkVisible(true);
    // "x" ^A "ab" <full-width space> "ab": the hit changes no mark, the space takes two cells.
    SetText(
        "x\x01"
        "ab\x81\x40"
        "ab");
    // The values are kind, byte, length and column. Four single-byte characters come before the
    // full-width space, so it starts at byte 4 and column 4 and is two bytes long.
    const std::vector<TExtraMark> expected{{K::ControlCode, 1, 1, 1}, {K::DBSpace, 4, 2, 4}};
    EXPECT_EQ(editor->ExtraMarksOfRow(0), expected);

    const std::vector<TCanvasOp> texts = OfKind(PaintAll(), TCanvasOp::opText);
    const int cw = editor->ColWidth();
    bool letter = false, hit = false;
    for (const TCanvasOp& op : texts) {
        // Code 1 is painted as the letter A, in the mark's colour and one column right of the
        // text's left edge, where the code stands.
        if (op.Text == "A" && op.Color == platform::clRed &&
            op.From.X == editor->GetTextLeft() + cw)
            letter = true;
        if (op.Text == "ab" && op.BkColor == editor->ExMarks().Hit().BkColor()) hit = true;
    }
    EXPECT_TRUE(letter);
    EXPECT_TRUE(hit);
}

// The list is asked for without attaching or painting. The cases also settle which mark wins: a
// vendor character is not listed as double-byte as well, and a zero gets no stroke while digits
// are coloured. A tab has one entry of length 1 at its first cell, and the full stop belongs to no
// class.
TEST_F(ExtraMarks, EachCharacterClassIsMarkedOnlyWhileItsMarkIsVisible) {
    struct Case {
        const char* name;
        std::function<void(TKestoEditorExMarks&, TKestoEditorBase&)> show;
        std::string text;
        std::vector<TExtraMark> marks;
    };
    const std::vector<Case> cases{
        {"nothing shown", [](auto&, auto&) {}, "a 0\t\x01\x88\x9f", {}},
        {"a tab is never a control code",
         [](auto& m, auto&) { m.SeigyoCode().SetVisible(true); },
         "\x1a\t",
         {{K::ControlCode, 0, 1, 0}}},
        {"spaces and the first cell of tabs",
         [](auto& m, auto&) {
             m.SpaceMark().SetVisible(true);
             m.TabMark().SetVisible(true);
         },
         "a \tb",
         {{K::Space, 1, 1, 1}, {K::Tab, 2, 1, 2}}},
        {"double-byte and vendor characters",
         [](auto& m, auto&) {
             m.DoubleByte().SetVisible(true);
             m.PlatformDependent().SetVisible(true);
         },
         "\x88\x9f\x87\x40",
         {{K::DoubleByte, 0, 2, 0}, {K::PlatformDependent, 2, 2, 2}}},
        {"half-width kana and letters",
         [](auto& m, auto&) {
             m.HalfDoubleByte().SetVisible(true);
             m.HalfAlpha().SetVisible(true);
         },
         "\xb1z.",
         {{K::HalfKana, 0, 1, 0}, {K::HalfAlpha, 1, 1, 1}}},
        {"coloured digits take the place of the zero stroke",
         [](auto& m, auto& e) {
             m.HalfInteger().SetVisible(true);
             e.SetMarkZero(true);
         },
         "10",
         {{K::HalfInteger, 0, 1, 0}, {K::HalfInteger, 1, 1, 1}}},
        {"the zero stroke marks zeros only",
         [](auto&, auto& e) { e.SetMarkZero(true); },
         "10 ",
         {{K::Zero, 1, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new control for each case keeps a setting such as the zero stroke from reaching the
        // next one. The reference to its marks is taken afterwards, since it belongs to this
        // control.
        editor = engine::TEditor::Create<TKestoEditors2>();
        TKestoEditorExMarks& m = editor->ExMarks();
        // All nine marks are hidden first, so a case does not depend on which are visible by
        // default.
        for (TEditorMark* mark :
             {&m.SeigyoCode(), &m.DBSpaceMark(), &m.PlatformDependent(), &m.DoubleByte(),
              &m.HalfDoubleByte(), &m.HalfAlpha(), &m.HalfInteger(), &m.SpaceMark(), &m.TabMark()})
            mark->SetVisible(false);
        c.show(editor->ExMarks(), *editor);
        SetText(c.text);
        EXPECT_EQ(editor->ExtraMarksOfRow(0), c.marks);
    }
}

// The long run of letters after the space makes the row wide enough to scroll sideways.
TEST_F(ExtraMarks, AFullWidthSpaceScrolledHalfOutOfViewShowsThePartOfItsOutline) {
    Attach();
    editor->ExMarks().DBSpaceMark().SetVisible(true);
    editor->ExMarks().DBSpaceMark().SetColor(platform::clRed);
    SetText("\x81\x40" + std::string(200, 'x'));
    const int cw = editor->ColWidth();
    // Red is given to the outline alone, so colour and kind are enough to pick its edges out of a
    // full paint.
    auto outlines = [&] {
        std::vector<TCanvasOp> out;
        for (const TCanvasOp& op : PaintAll())
            if (op.Color == platform::clRed &&
                (op.Kind == TCanvasOp::opLine || op.Kind == TCanvasOp::opFillRect))
                out.push_back(op);
        return out;
    };
    // Whole: four filled edges starting at the text's left.
    std::vector<TCanvasOp> whole = outlines();
    ASSERT_EQ(whole.size(), 4u);
    EXPECT_EQ(whole[0].Rect.Left, editor->GetTextLeft());

    // One column of scrolling hides the first of the two cells and the left edge with it. The
    // three strokes that remain must stay within the width of the cell still in view, apart from
    // one pixel allowed on the left.
    editor->SetTopCol(1);
    std::vector<TCanvasOp> part = outlines();
    ASSERT_EQ(part.size(), 3u);
    for (const TCanvasOp& op : part) {
        EXPECT_EQ(op.Kind, TCanvasOp::opLine);
        // The smaller and the larger end are compared, so the direction a stroke is drawn in does
        // not matter.
        EXPECT_GE(std::min(op.From.X, op.To.X), editor->GetTextLeft() - 1);
        EXPECT_LT(std::max(op.From.X, op.To.X), editor->GetTextLeft() + cw);
    }
}

// The position is a column of the text, not of the window: with column 78 leftmost, a line at 80
// stands two column widths into the text area. With 81 leftmost it would fall one column left of
// the area, over the bar beside the text, and must be left out.
TEST_F(ExtraMarks, AVerticalLineScrolledLeftOfTheTextAreaIsNotDrawn) {
    Attach();
    SetText(std::string(300, 'x'));
    TVerticalLine& line = editor->VerticalLines().Items(0);
    line.SetPosition(80);
    line.SetColor(platform::clRed);
    line.SetVisible(true);
    auto lineXs = [&] {
        std::vector<int> xs;
        for (const TCanvasOp& op : OfKind(PaintAll(), TCanvasOp::opLine))
            if (op.Color == platform::clRed) xs.push_back(op.From.X);
        return xs;
    };
    editor->SetTopCol(78);
    const std::vector<int> shown = lineXs();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], editor->GetTextLeft() + 2 * editor->ColWidth());
    editor->SetTopCol(81);
    EXPECT_TRUE(lineXs().empty());
}

TEST_F(ExtraMarks, TheCobolLinesStandAtTheirTwoColumns) {
    Attach();
    editor->SetCobolMode(true);
    editor->SetCobolColor(platform::clRed);
    SetText("x");
    std::vector<int> xs;
    // Equal x at both ends keeps only vertical strokes.
    for (const TCanvasOp& op : OfKind(PaintAll(), TCanvasOp::opLine))
        if (op.Color == platform::clRed && op.From.X == op.To.X) xs.push_back(op.From.X);
    const int left = editor->GetTextLeft(), cw = editor->ColWidth();
    ASSERT_GE(xs.size(), 2u);
    // The first line stands one pixel left of its column's edge, the second exactly on it.
    EXPECT_EQ(xs[0], left + kCobolColumn1 * cw - 1);
    EXPECT_EQ(xs[1], left + kCobolColumn2 * cw);
}

// The row's marks are set as bits, one for each mark number. Images are numbered from mark 10 on,
// so mark 11 has image 1.
TEST_F(ExtraMarks, TheNavigationMarkTakesTheBookmarkPlaceAndAnotherMarkStandsRightOfIt) {
    Attach();
    editor->Imagebar().SetVisible(true);
    editor->Imagebar().SetMarkWidth(11);
    SetText("a\r\nb");
    editor->SetRowMarks(0, (1 << kNavigationMark) | (1 << 11));
    std::vector<TCanvasOp> images;
    // Bitmaps right of the image bar or above the first row are not marks of a row and are left
    // out.
    for (const TCanvasOp& op : OfKind(PaintAll(), TCanvasOp::opBitmap))
        if (op.From.X < editor->ImagebarWidth() && op.From.Y >= editor->GetTopMargin())
            images.push_back(op);
    ASSERT_EQ(images.size(), 2u);
    const int left = editor->Imagebar().LeftMargin();
    EXPECT_EQ(images[0].Image, &engine::DefaultMarkImages().Image(kNavigationMark - 10));
    EXPECT_EQ(images[0].From.X, left);
    EXPECT_EQ(images[1].Image, &engine::DefaultMarkImages().Image(1));
    EXPECT_EQ(images[1].From.X, left + editor->Imagebar().DigitWidth());
}

// The selection colour has to reach down into the pixel row kept for the underline. From column 1,
// the first row is filled for its two remaining characters, columns 1 to 3; the row between is
// filled from its start for both of its characters.
TEST_F(ExtraMarks, TheSelectionCoversTheUnderlinePlaceOfRowsOtherThanTheCaretRow) {
    Attach();
    editor->Marks().Underline().SetVisible(true);
    SetText("abc\r\nde\r\nghi");
    Select(0, 1, 2, 1);
    const int left = editor->GetTextLeft(), cw = editor->ColWidth();
    std::vector<std::pair<int, int>> spans;  // x ranges of one-pixel fills, by row
    std::vector<TCanvasOp> fills = OfKind(PaintAll(), TCanvasOp::opFillRect);
    for (int row : {0, 1, 2}) {
        const int y = editor->UnderlineY(row);
        // The impossible span makes the comparison fail if no fill is found. If several fills
        // match, the last one painted, which lies on top, counts.
        std::pair<int, int> span{-1, -1};
        for (const TCanvasOp& op : fills)
            if (op.Rect.Top == y && op.Rect.Bottom == y + 1 && op.Rect.Left >= left)
                span = {op.Rect.Left, op.Rect.Right};
        spans.push_back(span);
    }
    EXPECT_EQ(spans[0], std::make_pair(left + cw, left + 3 * cw)) << "first row: to its end";
    EXPECT_EQ(spans[1], std::make_pair(left, left + 2 * cw)) << "a row between: all of it";
}

using OwnNumbers = KestoEditorTestT<TNumberingEditor>;

TEST_F(OwnNumbers, WithFirstNumberZeroRowZeroShowsOne) {
    Attach();
    editor->SetOwnNumbering(true);
    editor->SetFirstLineNumber(0);
    SetText("a\r\nb\r\nc");
    editor->UpdateLeftbarColumn();
    // This fixture has no PaintAll, so the same three steps for a full paint stand here.
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    std::vector<std::string> numbers;
    for (const TCanvasOp& op : surface.FakeCanvas().TextOps()) {
        // Text painted left of the text area is what the bar shows.
        if (op.From.X >= editor->GetTextLeft()) continue;
        std::string t = op.Text;
        // An entry of blanks only has no other character to find; the search then gives npos, the
        // whole string is erased and the entry is dropped.
        t.erase(0, t.find_first_not_of(' '));
        if (!t.empty()) numbers.push_back(t);
    }
    ASSERT_GE(numbers.size(), 3u);
    // The engine's own count is painted first on each row; the control's goes over it.
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "1"), numbers.end());
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "3"), numbers.end());
    // A first number of zero must not show up as a 0 on the first row.
    EXPECT_EQ(std::find(numbers.begin(), numbers.end(), "0"), numbers.end());
}

}  // namespace
}  // namespace testing
}  // namespace tev::editorctl
