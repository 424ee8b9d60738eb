// The editor's painting through the recording window: rows in the fountain's colours, a
// selection splitting a row into pieces, the marks after rows, and the caret-row underline.

#include <algorithm>

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

using platform::TCanvasOp;

// Checks the editor's drawing by reading back the canvas operations that a fake surface records. A
// test sets text, marks or a selection, repaints, and filters the recorded list by kind, colour,
// string or position. The expected pixels are computed from the editor's own metrics, so they
// follow the font and the gutter. The list grows until it is cleared, so a test that looks at a
// partial repaint clears it itself just before the step it watches.
constexpr platform::TColor kRed = 0x0000FF;

// Words in red.
class TRedWordParser : public TWordParser {
public:
    // Writes c only when it returns true; for a token kind other than 11 the caller's value stays
    // as it was.
    bool GetTokenColor(TTokenColor& c) override {
        if (TokenKind() != 11) return false;
        c = {platform::clNone, kRed, 0};
        return true;
    }
};

class TRedWordFountain : public TTestFountain {
public:
    // Each call makes a new parser that the caller owns; the fountain keeps no pointer to it.
    std::unique_ptr<TFountainParserBase> CreateParser() override {
        return std::make_unique<TRedWordParser>();
    }
};

class EditorPaintTest : public EditorTest {
protected:
    // The width of 400 is the right edge that the selection tests expect of a row's last fill. The
    // size is set before attaching, and the closing Update lets pending painting happen before a
    // test begins.
    void SetUp() override {
        surface.SetSize(400, 100);
        Attach();
        surface.Update();
    }
    // Paints the whole window anew and keeps what was drawn.
    void Repaint() {
        // Without the clear, operations of an earlier painting, perhaps with another selection,
        // would be counted with the new ones.
        surface.FakeCanvas().Ops.clear();
        surface.InvalidateAll();
        surface.Update();
    }
    // Refers to the live list, so an iterator taken from it holds only until the next painting or
    // clear.
    const std::vector<TCanvasOp>& Ops() { return surface.FakeCanvas().Ops; }
    // Counts rows from the top of the view, which is the text's row number only while the editor
    // is not scrolled down.
    int RowTop(int row) const { return editor->GetTopMargin() + row * editor->RowHeight(); }
    // The fills of the text area on the row at y, left to right.
    std::vector<TCanvasOp> RowFills(int y) {
        // The top must equal y exactly, and fills that begin left of the text, such as those of a
        // gutter, are left out.
        std::vector<TCanvasOp> fills;
        for (const TCanvasOp& op : Ops())
            if (op.Kind == TCanvasOp::opFillRect && op.Rect.Top == y &&
                op.Rect.Left >= editor->GetTextLeft())
                fills.push_back(op);
        // Callers pick pieces by index, so the result must not depend on the order in which the
        // pieces were painted.
        std::sort(fills.begin(), fills.end(),
                  [](const TCanvasOp& a, const TCanvasOp& b) { return a.Rect.Left < b.Rect.Left; });
        return fills;
    }
    // Returns copies in drawing order, whatever drew them: the line-break arrow, the hidden mark
    // and the underline all come out as lines, so callers tell them apart by place, colour or
    // direction.
    std::vector<TCanvasOp> Lines() {
        std::vector<TCanvasOp> lines;
        for (const TCanvasOp& op : Ops())
            if (op.Kind == TCanvasOp::opLine) lines.push_back(op);
        return lines;
    }
};

TEST_F(EditorPaintTest, RowsAreColouredByTheFountainOnTheCellGrid) {
    TRedWordFountain fountain;
    editor->SetFountain(&fountain);
    SetText("if (x1) then\r\n" + Sjis(u"あい go"));
    Repaint();
    const int left = editor->GetTextLeft(), cw = editor->ColWidth();
    std::vector<TCanvasOp> red;
    for (const TCanvasOp& op : surface.FakeCanvas().TextOps())
        if (op.Color == kRed) red.push_back(op);
    ASSERT_EQ(red.size(), 5u);
    // Token and starting column. "x1" follows the four columns of "if (" and "then" the eight of
    // "if (x1) ". In the second row two double-byte characters take four columns and the blank
    // one, so "go" starts at 5.
    const std::pair<std::string, int> words[] = {
        {"if", 0}, {"x1", 4}, {"then", 8}, {Sjis(u"あい"), 0}, {"go", 5}};
    for (size_t i = 0; i < red.size(); ++i) {
        EXPECT_EQ(red[i].Text, words[i].first);
        EXPECT_EQ(red[i].From.X, left + words[i].second * cw) << "starts on its cell";
    }
    // The fountain is a local that dies with this test, while the editor belongs to the fixture,
    // so it is taken out first.
    editor->SetFountain(nullptr);
}

// "abcdef" with columns 2..4 selected: unselected, selected, unselected.
TEST_F(EditorPaintTest, ASelectionSplitsARowIntoThreePieces) {
    SetText("abcdef\r\nghi");
    // The end column is exclusive: the selected piece is "cd", from two cells to four cells right
    // of the text's left edge.
    Select(0, 2, 0, 4);
    Repaint();
    const int left = editor->GetTextLeft(), cw = editor->ColWidth();
    const std::vector<TCanvasOp> fills = RowFills(RowTop(0));
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].Rect.Right, left + 2 * cw);
    EXPECT_EQ(fills[0].Color, platform::clWhite);
    EXPECT_EQ(fills[1].Rect.Left, left + 2 * cw);
    EXPECT_EQ(fills[1].Rect.Right, left + 4 * cw);
    EXPECT_EQ(fills[1].Color, platform::clBlack) << "inverse video without selection colours";
    EXPECT_EQ(fills[2].Rect.Left, left + 4 * cw);
    EXPECT_EQ(fills[2].Rect.Right, 400) << "the last piece reaches the edge";
    EXPECT_EQ(RowFills(RowTop(1)).size(), 1u) << "a row outside the selection is one piece";

    // Looked up by the left edge of its rectangle, so the check holds whatever string the
    // operation carries.
    const auto selectedText = std::find_if(Ops().begin(), Ops().end(), [&](const TCanvasOp& op) {
        return op.Kind == TCanvasOp::opText && op.Rect.Left == left + 2 * cw;
    });
    ASSERT_NE(selectedText, Ops().end());
    EXPECT_EQ(selectedText->Color, platform::clWhite);
}

TEST_F(EditorPaintTest, AStreamOverRowsSelectsToTheEdgeAndFromTheStart) {
    SetText("abc\r\ndef\r\nghi");
    // From column 1 of row 0 to column 2 of row 2. The outer rows split into two pieces each; the
    // middle row is one black piece, its empty part included.
    Select(0, 1, 2, 2);
    Repaint();
    const std::vector<TCanvasOp> first = RowFills(RowTop(0)), middle = RowFills(RowTop(1)),
                                 last = RowFills(RowTop(2));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[1].Color, platform::clBlack);
    EXPECT_EQ(first[1].Rect.Right, 400);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].Color, platform::clBlack);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].Color, platform::clBlack);
    EXPECT_EQ(last[0].Rect.Right, editor->GetTextLeft() + 2 * editor->ColWidth());
}

TEST_F(EditorPaintTest, ARowLongerThan32768ColumnsGetsTheHiddenMarkAtTheCut) {
    editor->Marks().HideMark().SetVisible(true);
    editor->Marks().RetMark().SetVisible(true);
    SetText(std::string(40000, 'a') + "\r\n" + std::string(32768, 'b') + "\r\n");
    // With column 32760 at the left edge, the cut at column 32768 lies 8 cells into the view,
    // which is where the pixel position below comes from.
    editor->SetTopCol(32760);
    ASSERT_EQ(editor->TopCol(), 32760);
    Repaint();
    const int cut = editor->GetTextLeft() + 8 * editor->ColWidth();
    const int cw = editor->ColWidth();
    std::vector<TCanvasOp> row0, row1;
    for (const TCanvasOp& op : Lines()) {
        EXPECT_GE(op.From.X, cut - cw) << "nothing marked before the cut";
        EXPECT_LE(op.From.X, cut + 2 * cw);
        (op.From.Y < RowTop(1) ? row0 : row1).push_back(op);
    }
    ASSERT_FALSE(row0.empty());
    ASSERT_FALSE(row1.empty());
    EXPECT_EQ(row0[0].Color, platform::clGray);
    // The hidden mark ">" points right; the line-break arrow of the 32768-column row is
    // a vertical line.
    EXPECT_LT(row0[0].From.X, row0[0].To.X);
    EXPECT_EQ(row1[0].From.X, row1[0].To.X);
    // No text may reach past the cut either: the end of each piece is its start plus one cell per
    // byte.
    for (const TCanvasOp& op : surface.FakeCanvas().TextOps())
        EXPECT_LE(op.From.X + static_cast<int>(op.Text.size()) * cw, cut);
}

TEST_F(EditorPaintTest, TheEndOfTextMarkFollowsTheTextOrStartsTheRowAfterTheLastLineBreak) {
    editor->Marks().EofMark().SetVisible(true);
    const int left = editor->GetTextLeft(), cw = editor->ColWidth();
    // Gives the place of the first "[EOF]" drawn, or nothing when none was; callers assert on it
    // before they dereference it.
    auto eof = [&]() -> std::optional<platform::TPoint> {
        for (const TCanvasOp& op : surface.FakeCanvas().TextOps())
            if (op.Text == "[EOF]") return op.From;
        return std::nullopt;
    };
    SetText("abc\r\nde");
    Repaint();
    ASSERT_TRUE(eof());
    EXPECT_EQ(*eof(), (platform::TPoint{left + 2 * cw, RowTop(1)}));
    SetText("abc\r\nde\r\n");
    Repaint();
    ASSERT_TRUE(eof());
    EXPECT_EQ(*eof(), (platform::TPoint{left, RowTop(2)}));
    SetText("");
    Repaint();
    ASSERT_TRUE(eof());
    EXPECT_EQ(*eof(), (platform::TPoint{left, RowTop(0)})) << "an empty text";
}

// A derived editor colouring rows by their index gives the end-of-text mark the background
// of the row it stands in.
class TStripedEditor : public TEditor {
public:
    explicit TStripedEditor(TCreateKey key) : TEditor(key) {}
    // Gives neighbouring rows different colours, so a mark painted with another row's background
    // shows up.
    platform::TColor GetRowBkColor(int ARow) const override { return 0x100000u + ARow; }
};

TEST_F(EditorPaintTest, TheEndOfTextMarkHasTheBackgroundOfItsOwnRow) {
    auto striped = TEditor::Create<TStripedEditor>();
    platform::TFakeSurface window;
    window.SetSize(400, 100);
    striped->SetSurface(&window);
    striped->Marks().EofMark().SetVisible(true);
    striped->Lines().SetTextStr("a\r\nb\r\nc\r\n");
    window.FakeCanvas().Ops.clear();
    window.InvalidateAll();
    window.Update();
    const std::vector<TCanvasOp> texts = window.FakeCanvas().TextOps();
    const auto mark = std::find_if(texts.begin(), texts.end(),
                                   [](const TCanvasOp& op) { return op.Text == "[EOF]"; });
    ASSERT_NE(mark, texts.end());
    // Three line breaks put the mark in row 3, which has no text: 0x100000 + 3. The colour of the
    // last row with text would end in 2.
    EXPECT_EQ(mark->BkColor, 0x100003u);
    // The window is declared after the editor and would be destroyed first, so the editor is let
    // go while its surface still exists.
    striped.reset();
}

TEST_F(EditorPaintTest, ASelectedLineBreakArrowIsInTheSelectionColour) {
    editor->Marks().RetMark().SetVisible(true);
    editor->Marks().RetMark().SetColor(kRed);
    SetText("ab\r\ncd\r\n");
    Repaint();
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines()[0].Color, kRed);
    // The selection runs on into row 1 and so takes in the line break of row 0, whose arrow is the
    // first line drawn.
    Select(0, 0, 1, 1);
    Repaint();
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines()[0].Color, platform::clWhite);
}

TEST_F(EditorPaintTest, TheCaretRowUnderlineFollowsTheCaretAndGivesWayToASelection) {
    editor->Marks().Underline().SetVisible(true);
    editor->Marks().Underline().SetColor(kRed);
    SetText("ab\r\ncd\r\nef");
    Repaint();
    const int y0 = editor->UnderlineY(0);
    ASSERT_GT(y0, 0);
    auto underlinesAt = [&](int y, platform::TColor color) {
        return std::count_if(Ops().begin(), Ops().end(), [&](const TCanvasOp& op) {
            return op.Kind == TCanvasOp::opLine && op.From.Y == y && op.Color == color;
        });
    };
    EXPECT_EQ(underlinesAt(y0, kRed), 1);
    // No Repaint follows: moving the caret must itself paint both changes, a white line over the
    // old underline and a red one on the new row.
    surface.FakeCanvas().Ops.clear();
    editor->SetRow(1);
    EXPECT_EQ(underlinesAt(y0, platform::clWhite), 1) << "erased on the old row";
    EXPECT_EQ(underlinesAt(editor->UnderlineY(1), kRed), 1);
    Select(1, 0, 1, 1);
    // A full repaint with a fresh list, so a count of zero means the underline was not drawn,
    // though the caret is still in row 1.
    Repaint();
    EXPECT_EQ(underlinesAt(editor->UnderlineY(1), kRed), 0);
}

TEST_F(EditorPaintTest, AnItalicFontDrawsTokenByToken) {
    platform::TFont font;
    font.Assign(editor->Font());
    // The style is changed on a copy and handed over through SetFont, so the editor gets to know
    // of the change.
    font.SetStyle(platform::fsItalic);
    editor->SetFont(font);
    SetText("ab cd");
    Repaint();
    std::vector<std::string> texts;
    for (const TCanvasOp& op : surface.FakeCanvas().TextOps()) texts.push_back(op.Text);
    // The list is exact: one operation for each word, none for the blank between them and no
    // single run "ab cd".
    EXPECT_EQ(texts, (std::vector<std::string>{"ab", "cd"}));
}

}  // namespace
}  // namespace tev::engine::testing
