// The row painter on the recording canvas, without an editor: rows in their default colours
// and then token by token where the parser colours otherwise, always on the cell grid; the
// selection's colours; the cut at 32768 columns; marks; dotted underlines.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/FakeSurface.h"
#include "engine/editor/RowPainter.h"
#include "foundation/CharCode.h"

namespace tev::engine::testing {
namespace {

using platform::TCanvasOp;
using platform::TFakeCanvas;
using platform::TPoint;

// Colour values hold red in the lowest byte, then green, then blue, so 0x0000FF is pure red and
// 0x00FFFF is red plus green.
constexpr platform::TColor kPaintRed = 0x0000FF;
constexpr platform::TColor kYellow = 0x00FFFF;

// Runs of digits in red on yellow, runs of letters in red, bytes >= 0x80 underlined, and
// everything else (spaces, symbols) one byte at a time without colours of its own.
class TColourParser : public TFountainParserBase {
public:
    // Keeps a view, not a copy, so the row's text must outlive the scan. The row attributes are
    // ignored: every row starts afresh.
    void StartRow(std::string_view Text, const TRowAttributeData&) override {
        text_ = Text;
        next_ = 0;
    }
    TFountainTokenKind NextToken() override {
        // At the end of the row the kind is 0, and further calls keep returning 0. start_ stays on
        // the last token.
        if (next_ >= text_.size()) return kind_ = 0;
        start_ = next_;
        // Classes are told byte by byte, so a double-byte character stays in one token only if its
        // second byte is also 0x80 or more, as in あ (82 A0) and い (82 A2). The cast to unsigned
        // char matters: std::isdigit and std::isalpha are undefined for negative values.
        auto cls = [&](size_t i) {
            const auto b = static_cast<unsigned char>(text_[i]);
            return std::isdigit(b) ? 3 : std::isalpha(b) ? 11 : b >= 0x80 ? 14 : 1;
        };
        kind_ = static_cast<TFountainTokenKind>(cls(next_));
        // Kind 1 takes a single byte even when more follow; the other kinds run on while the class
        // stays the same. "12.x" gives "12", "." and "x".
        if (kind_ == 1)
            ++next_;
        else
            while (next_ < text_.size() && cls(next_) == kind_) ++next_;
        return kind_;
    }
    int SourcePos() const override { return static_cast<int>(start_); }
    int TokenLength() const override { return static_cast<int>(next_ - start_); }
    TFountainTokenKind TokenKind() const override { return kind_; }
    // The fields are background, text colour and font style. clNone leaves that colour to the row,
    // and false, with c untouched, means the token has nothing of its own.
    bool GetTokenColor(TTokenColor& c) override {
        if (kind_ == 3)
            c = {kYellow, kPaintRed, 0};
        else if (kind_ == 11)
            c = {platform::clNone, kPaintRed, 0};
        else if (kind_ == 14)
            c = {platform::clNone, platform::clNone, platform::fsUnderline};
        else
            return false;
        return true;
    }
    void ComputeNextRowState(int, const TRowAttributeStringList&, TRowAttributeData&) override {}

private:
    std::string_view text_;
    size_t next_ = 0, start_ = 0;
    TFountainTokenKind kind_ = 0;
};

class RowPainterTest : public ::testing::Test {
protected:
    // Cells of 8 pixels and rows of 16, black on white: the expected positions below are kX plus a
    // column times 8.
    RowPainterTest() {
        style.ColWidth = 8;
        style.FontHeight = 16;
        style.Font.SetColor(platform::clBlack);
        style.Color = platform::clWhite;
    }
    std::vector<TCanvasOp> Texts() const { return canvas.TextOps(); }
    // Paints in the order the passes need: first the whole row or selected piece in its base
    // colours, then the tokens over it. In the other order the base pass would cover the tokens.
    // The painter is built anew for each call, so changes a test makes to style beforehand take
    // effect.
    void Paint(std::string_view text, const TRect& rect, TRowPiece piece = TRowPiece::Normal) {
        TRowPainter painter(canvas, style);
        if (piece == TRowPiece::Normal)
            painter.FillRow(rect, kX, text, kY, style.Color);
        else
            painter.FillSelected(rect, kX, text, kY, piece);
        painter.PaintTokens(rect, kX, parser, text, text.size(), InitialRowAttributeData(), kY,
                            piece, style.Color);
    }

    // kX is where column 0 of the row lies, which need not be the left edge of the painted
    // rectangle.
    static constexpr int kX = 20, kY = 4;
    TRowPaintStyle style;
    TFakeCanvas canvas;
    TColourParser parser;
};

// The row is 12 bytes and 12 cells, as each double-byte character takes two of both: "ab" at 0, あい
// at 3, "12" at 8, "x" at 11. The two spaces and the dot have no colours of their own, so one row
// pass and four tokens make five texts.
TEST_F(RowPainterTest, TokensAreDrawnAgainFromTheirOwnCellsInTheirColours) {
    const std::string text = "ab " + foundation::WideToSJIS(u"あい") + " 12.x";
    Paint(text, {kX, kY, kX + 400, kY + 16});
    const std::vector<TCanvasOp> texts = Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0].Text, text) << "the whole row first, in the default colours";
    EXPECT_EQ(texts[0].Color, platform::clBlack);
    EXPECT_EQ(texts[0].BkColor, platform::clWhite);
    struct TPiece {
        std::string text;
        int cell;
        platform::TColor color, bk;
    };
    const TPiece pieces[] = {
        {"ab", 0, kPaintRed, platform::clWhite},
        {foundation::WideToSJIS(u"あい"), 3, platform::clBlack, platform::clWhite},
        {"12", 8, kPaintRed, kYellow},
        {"x", 11, kPaintRed, platform::clWhite}};
    // Index 0 is the whole row, so piece i is found at i + 1.
    for (size_t i = 0; i < std::size(pieces); ++i) {
        SCOPED_TRACE(pieces[i].text);
        const TCanvasOp& op = texts[i + 1];
        EXPECT_EQ(op.Text, pieces[i].text);
        EXPECT_EQ(op.From, (TPoint{kX + pieces[i].cell * 8, kY})) << "on the cell grid";
        EXPECT_EQ(op.CellWidth, 8);
        EXPECT_EQ(op.Color, pieces[i].color);
        EXPECT_EQ(op.BkColor, pieces[i].bk);
    }
}

TEST_F(RowPainterTest, ATokenHalfScrolledOffStartsAtItsOwnCellLeftOfTheRectangle) {
    const std::string text = "abcdef 123";
    // The rectangle starts 35 pixels into the row, 3 pixels inside column 4. Drawing therefore
    // begins with "e" at kX + 32, left of the rectangle, and "abcdef" loses its first four
    // letters.
    Paint(text, {kX + 4 * 8 + 3, kY, kX + 400, kY + 16});
    for (const TCanvasOp& op : Texts()) EXPECT_EQ((op.From.X - kX) % 8, 0) << op.Text;
    const std::vector<TCanvasOp> texts = Texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Text, "ef 123");
    EXPECT_EQ(texts[1].Text, "ef") << "the letters from the first cell reaching the rectangle";
    EXPECT_EQ(texts[1].From.X, kX + 4 * 8);
    EXPECT_EQ(texts[2].From.X, kX + 7 * 8);
}

TEST_F(RowPainterTest, PerTokenModeDrawsEveryTokenTransparentlyOnTheBackground) {
    // The parser yields "ab", the space and "12", and each token gives one text operation, so "12"
    // is at index 2. FillRow is still called but adds no text in this mode.
    style.PerToken = true;
    Paint("ab 12", {kX, kY, kX + 400, kY + 16});
    const std::vector<TCanvasOp> texts = Texts();
    ASSERT_EQ(texts.size(), 3u) << "no default-colour pass; the space between draws nothing";
    EXPECT_EQ(texts[0].Text, "ab");
    EXPECT_EQ(texts[0].BkColor, platform::clNone) << "transparent on the control's colour";
    EXPECT_EQ(texts[2].Text, "12");
    EXPECT_EQ(texts[2].BkColor, kYellow);
}

// The text is 4 cells wide, two letters and one double-byte character. The letters have a colour
// but no font style, so within a selection they are not drawn a second time.
TEST_F(RowPainterTest, ASelectedPieceIsInverseVideoAndRedrawsOnlyStyledTokens) {
    const std::string text = "ab" + foundation::WideToSJIS(u"あ");
    Paint(text, {kX, kY, kX + 400, kY + 16}, TRowPiece::Selected);
    ASSERT_FALSE(canvas.Ops.empty());
    EXPECT_EQ(canvas.Ops[0].Kind, TCanvasOp::opFillRect);
    EXPECT_EQ(canvas.Ops[0].Color, platform::clBlack);
    const std::vector<TCanvasOp> texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Color, platform::clWhite);
    EXPECT_EQ(texts[0].Rect.Right, kX + 4 * 8) << "as far as the text reaches";
    EXPECT_EQ(texts[1].Text, foundation::WideToSJIS(u"あ")) << "only the underlined token";
    EXPECT_EQ(texts[1].Color, platform::clWhite);
    EXPECT_EQ(texts[1].FontStyle & platform::fsUnderline, 0) << "the underline is dotted";
    const auto bitmap = std::find_if(canvas.Ops.begin(), canvas.Ops.end(), [](const TCanvasOp& o) {
        return o.Kind == TCanvasOp::opBitmap;
    });
    ASSERT_NE(bitmap, canvas.Ops.end());
    // The underlined character starts in column 2, so its dots begin at kX + 16, two pixels above
    // the bottom of the 16-pixel row, and run for 2 cells of 8 pixels.
    EXPECT_EQ(bitmap->From, (TPoint{kX + 2 * 8, kY + 16 - 2}));
    EXPECT_EQ(bitmap->Rect.Right, 16) << "as wide as the token";

    // Until Select is set the row's own colours are swapped. Once set, its first colour fills the
    // piece and its second draws the text. Ops is cleared so that index 0 belongs to the second
    // painting.
    style.Select = {0x112233, 0x445566, 0};
    canvas.Ops.clear();
    Paint(text, {kX, kY, kX + 400, kY + 16}, TRowPiece::Selected);
    EXPECT_EQ(canvas.Ops[0].Color, 0x112233u);
    EXPECT_EQ(Texts()[0].Color, 0x445566u);
}

TEST_F(RowPainterTest, RowsAreDrawnUpTo32768ColumnsAndMarkedBeyond) {
    // The wrap mark is left at its default, hidden, which the raWrapped case relies on.
    style.HideMark.Visible = true;
    style.RetMark.Visible = true;
    style.EofMark.Visible = true;
    const std::string longRow(40000, 'a');
    // The pair fills bytes 32767 and 32768, across the limit. The cut moves past it, giving 32769
    // rather than half a character.
    const std::string cutInPair = std::string(32767, 'a') + foundation::WideToSJIS(u"あい");
    EXPECT_EQ(TRowPainter::DrawnLength(longRow), 32768u);
    EXPECT_EQ(TRowPainter::DrawnLength(cutInPair), 32769u) << "a character is never halved";
    EXPECT_EQ(TRowPainter::DrawnLength("abc"), 3u);
    TRowPainter painter(canvas, style);
    EXPECT_EQ(painter.MarkAfter(longRow, raCrlf, false), TRowMark::Hide);
    // A row of exactly 32768 columns is drawn whole, so it gets its ordinary line-end mark; the
    // hide mark needs a longer one.
    EXPECT_EQ(painter.MarkAfter(std::string(32768, 'a'), raCrlf, false), TRowMark::Ret);
    EXPECT_EQ(painter.MarkAfter("abc", raEof, true), TRowMark::Eof);
    EXPECT_EQ(painter.MarkAfter("abc", raWrapped, false), TRowMark::None) << "wrap mark hidden";
    EXPECT_EQ(painter.RowEndX(kX, longRow), kX + 32768 * 8);

    // Drawn from far right, the text stops at the cut.
    const int x = kX - 32760 * 8;
    // Columns 0 to 32759 lie left of kX, so just columns 32760 to 32767 remain before the cut: 8
    // letters, though the rectangle has room for 50.
    painter.DrawTextRect({kX, kY, kX + 400, kY + 16}, x, platform::ETO_CLIPPED, longRow, kY);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].Text.size(), 8u);
    EXPECT_EQ(Texts()[0].From.X, kX);
}

TEST_F(RowPainterTest, TextIsNeverDrawnPastTheWidthLimit) {
    // The limit is an x coordinate, not a width from the row's start: 20 + 5 * 8 = 60 leaves room
    // for five letters, although the rectangle reaches to 1000.
    style.WidthLimit = kX + 5 * 8;
    TRowPainter painter(canvas, style);
    painter.DrawTextRect({0, kY, 1000, kY + 16}, kX, 0, "abcdefghij", kY);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].Text, "abcde");
}

TEST_F(RowPainterTest, DottedLinesOfOneColourPairShareOneImage) {
    // The last argument is the x where the line ends, itself excluded: 3 to 13 is 10 pixels, 100
    // to 104 is 4. Both take their part of the image from its column 0, whatever x they start at.
    DrawDottedLine(canvas, 3, 7, platform::clWhite, kPaintRed, 13);
    DrawDottedLine(canvas, 100, 9, platform::clWhite, kPaintRed, 104);
    ASSERT_EQ(canvas.Ops.size(), 2u);
    EXPECT_EQ(canvas.Ops[0].Rect, (TRect{0, 0, 10, 1}));
    EXPECT_EQ(canvas.Ops[1].Rect, (TRect{0, 0, 4, 1})) << "a line starts with a dot";
    EXPECT_EQ(canvas.Ops[0].Color, platform::clNone) << "both colours drawn";
    DrawDottedLine(canvas, 0, 0, platform::clNone, kPaintRed, 4);
    EXPECT_NE(canvas.Ops[2].Color, platform::clNone) << "without a background the gaps stay";
}

}  // namespace
}  // namespace tev::engine::testing
