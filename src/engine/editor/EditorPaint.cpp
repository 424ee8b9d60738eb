// Painting of the editor on its cell grid: the gutter strips, the rows through the row
// painter in the fountain's colours with the selection and the marks, the caret-row
// underline, and the invalidation of rows after changes.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

// ---- the row painter

TRowPaintStyle TEditor::RowPaintStyle() const {
    // Collects font, cell sizes, colours and mark styles in one value. PaintTextArea builds it
    // once for all its rows, while a call outside a paint builds its own in WithPainter.
    TRowPaintStyle style;
    style.ColWidth = FColWidth;
    style.FontHeight = FFontHeight;
    style.TextLeft = GetTextLeft();
    style.WidthLimit = FWidthLimit;
    style.Font.Assign(FFont);
    style.Color = FColor;
    style.PerToken = FPerTokenMode;
    style.Select = FView->Fountain().SelectColor();
    style.Hit = FView->Fountain().HitColor();
    auto mark = [&](const TEditorMark& m) {
        return TRowMarkStyle{m.Visible(), ResolveColor(m.Color(), FFont.Color())};
    };
    style.EofMark = mark(FMarks->EofMark());
    style.RetMark = mark(FMarks->RetMark());
    style.WrapMark = mark(FMarks->WrapMark());
    style.HideMark = mark(FMarks->HideMark());
    return style;
}

// The painter of the paint under way, or one for a single call outside a paint.
template <class TPaint>
void TEditor::WithPainter(TPaint Paint) {
    // PaintTextArea sets this pointer for the length of its loop, so the row methods share one
    // painter there and still work when called alone.
    if (FRowPainter) {
        Paint(*FRowPainter);
        return;
    }
    // The style is declared before the painter and so outlives it.
    const TRowPaintStyle style = RowPaintStyle();
    TRowPainter painter(Canvas(), style);
    Paint(painter);
}

// Painting reads the cached flag through RowPaintStyle and does not refresh it, so this has to run
// again after the font style or the fountain changes.
void TEditor::UpdatePerTokenMode() {
    // Italic glyphs lean into the next cell, which a second output over the row would cut.
    TFountainBase* fountain = ActiveFountain();
    FPerTokenMode =
        (FFont.Style() & platform::fsItalic) || (fountain && fountain->HasItalicColor());
}

std::unique_ptr<TFountainParserBase> TEditor::CreatePaintParser() const {
    TFountainBase* fountain = ActiveFountain();
    return fountain ? fountain->CreateParser() : nullptr;
}

// A wrapped row is parsed with the next row appended, so a token cut by the wrap is still seen
// with its continuation. Row "ab" followed by "cd" is parsed as "abcd", and PaintRowTokens passes
// the length 2 along to mark where the painted row ends.
std::string TEditor::ParseText(int ARow, const std::string& Text) const {
    if (!WordWrap() || GetRowAttribute(ARow) != raWrapped || ARow + 1 >= FList->Count())
        return Text;
    return Text + GetExpandedRow(ARow + 1);
}

// ---- the whole window

void TEditor::Paint(ICanvas& canvas, const TRect& clip) {
    platform::TScopedValue painting(FPaintCanvas, &canvas);
    PaintRect(clip);
}

// The left edge is the text's, so the gutters stay out of the rectangle. With a top margin of 10,
// rows 16 high and FTopRow 5, row 7 spans 42 to 58. Rows outside the view give coordinates outside
// the window, so callers limit the row first.
TRect TEditor::RowRect(int ARow) const {
    const int top = GetTopMargin() + (ARow - FTopRow) * FRowHeight;
    const int width = FSurface ? FSurface->ClientSize().Width : 0;
    return {GetTextLeft(), top, width, top + FRowHeight};
}

// Columns scrolled off to the left are cut at the text edge and cannot reach the gutters. With the
// text at 40, an offset of 16 and cells 8 wide, columns 1 to 4 start from x = 24 and give 40 to
// 56. A negative ToCol reaches the window's right edge, and a range wholly scrolled off comes out
// empty, not inverted.
TRect TEditor::ColRangeRect(const TRect& ARect, int FromCol, int ToCol) const {
    const int x = GetTextLeft() - FHorzOffset;
    const int width = FSurface ? FSurface->ClientSize().Width : ARect.Right;
    const int left = std::max(GetTextLeft(), x + FromCol * FColWidth);
    const int right = ToCol < 0 ? width : std::max(left, x + ToCol * FColWidth);
    return {left, ARect.Top, right, ARect.Bottom};
}

void TEditor::PaintRect(const TRect& Clip) {
    // The row and column arithmetic further down divides by these sizes.
    if (!Showing() || FColWidth <= 0 || FRowHeight <= 0) return;
    // While a hide count is held the line is left to ShowUnderline, which draws it when the count
    // is back at zero.
    const bool underline =
        FMarks->Underline().Visible() && FUnderlineHideCount == 0 && UnderlineY(FRow) != -1;
    {
        TCaretHideGuard hide(this);
        ICanvas& canvas = Canvas();
        const platform::TSize size = FSurface->ClientSize();
        const int textLeft = GetTextLeft();
        const int topMargin = GetTopMargin();
        const int gutters =
            (FImagebar->Visible() ? FImagebarWidth : 0) + (LeftbarShown() ? FLeftbarWidth : 0);
        auto fill = [&](const TRect& r, platform::TColor color) {
            if (platform::IntersectRect(r, Clip).IsEmpty()) return;
            platform::FillSolidRect(canvas, platform::IntersectRect(r, Clip), color);
        };
        // Clip.Bottom is exclusive, hence the 1 taken off for the last row. With a top margin of
        // 20, rows 16 high and a clip bottom of 52, 31 / 16 gives the second row; without it a
        // third, untouched row would be painted. A clip that begins above the margin starts at
        // FTopRow.
        const int first = FTopRow + std::max(0, Clip.Top - topMargin) / FRowHeight;
        const int last = FTopRow + std::max(0, Clip.Bottom - topMargin - 1) / FRowHeight;

        // The corner, the margin left of the text and the gap above it.
        if (!platform::IntersectRect({0, 0, textLeft, topMargin}, Clip).IsEmpty()) PaintCorner();
        fill({gutters, topMargin, textLeft, size.Height}, FColor);
        fill({textLeft, FRuler->Visible() ? FRulerHeight : 0, size.Width, topMargin}, FColor);
        if (FRuler->Visible() && Clip.Top < FRulerHeight) PaintRuler();
        if (LeftbarShown()) PaintLeftbar(first, last);
        if (FImagebar->Visible()) PaintImagebar(first, last);
        PaintTextArea(Clip);
    }
    if (underline) DrawUnderline(FRow);
}

void TEditor::PaintTextArea(const TRect& Clip) {
    const platform::TSize size = FSurface->ClientSize();
    const int textLeft = GetTextLeft();
    const int topMargin = GetTopMargin();
    TRect area = platform::IntersectRect(Clip, {textLeft, topMargin, size.Width, size.Height});
    if (area.IsEmpty()) return;
    // Whole cells and rows.
    area.Left = std::max(textLeft, textLeft + FColWidth * ((area.Left - textLeft) / FColWidth));
    // Dividing before multiplying rounds to row edges, the top down and the bottom up. With a top
    // margin of 20 and rows 16 high, an area from 45 to 60 grows to 36 to 68, which is two rows,
    // the second and third in view.
    const int top = topMargin + (area.Top - topMargin) / FRowHeight * FRowHeight;
    const int bottom =
        topMargin + (area.Bottom - topMargin + FRowHeight - 1) / FRowHeight * FRowHeight;
    area.Top = top;
    area.Bottom = bottom;
    const int first = (top - topMargin) / FRowHeight + FTopRow;
    const int last = first + (bottom - top) / FRowHeight - 1;
    const int x = textLeft - FHorzOffset;
    ICanvas& canvas = Canvas();
    // A selection covers the underline's pixel row too.
    const bool underlineGap =
        FMargin->Underline() && (GetSelectedDraw() || FSelCleaning) && !FFullRow;
    // The part of the row that the row methods paint; the rest is filled as line gap at the end of
    // the loop. With a font height of 14 and rows 18 high it is 14, or 15 when the underline's
    // pixel row has to go with the selection.
    const int rowPart =
        FFullRow ? FRowHeight : std::min(FFontHeight + (underlineGap ? 1 : 0), FRowHeight);
    const TRowPaintStyle style = RowPaintStyle();
    TRowPainter painter(canvas, style);
    // From here WithPainter hands out this painter, and the former pointer comes back when the
    // function is left.
    platform::TScopedValue<TRowPainter*> current(FRowPainter, &painter);
    // One parser serves the whole loop, since PaintRowTokens gives it the starting state of the
    // row at hand. It is null without a fountain, and then no tokens are painted over the row
    // fill.
    std::unique_ptr<TFountainParserBase> parser = CreatePaintParser();
    const int n = FList->Count();
    const bool split = GetSelectedDraw();
    int y = top;
    for (int row = first; row <= last; ++row, y += FRowHeight) {
        const TRect rect{area.Left, y, area.Right, y + rowPart};
        if (row < n) {
            const std::string text = GetExpandedRow(row);
            if (split)
                PaintRowSplit(rect, x, parser.get(), row, text, y);
            else
                PaintRowPart(rect, x, parser.get(), row, text, y);
        } else {
            platform::FillSolidRect(canvas, rect, FColor);
            // After a last line break the end of the text is the start of the next row.
            if (row == n && (n == 0 || FList->GetRowAttribute(n - 1) != raEof) &&
                FMarks->EofMark().Visible())
                DrawEofMark(x, y);
        }
        if (rowPart < FRowHeight) {
            // The line gap below the row.
            platform::FillSolidRect(canvas, {area.Left, y + rowPart, area.Right, y + FRowHeight},
                                    FColor);
        }
    }
}

void TEditor::PaintRowSplit(const TRect& Clip, int X, TFountainParserBase* Parser, int ARow,
                            const std::string& Text, int Y) {
    if (ARow < FSelStartRow || ARow > FSelEndRow) {
        PaintRowPart(Clip, X, Parser, ARow, Text, Y);
        return;
    }
    // For a selection from row 2, column 5 to row 4, column 3, row 2 gets 5 to -1, row 3 gets 0 to
    // -1 and row 4 gets 0 to 3. With FSelectionMode set, every selected row gets the same two
    // columns.
    int from = 0, to = -1;  // the selected columns; -1 reaches the right edge
    if (FSelectionMode || FSelStartRow == FSelEndRow) {
        from = FSelStartCol;
        to = FSelEndCol;
    } else if (ARow == FSelStartRow) {
        from = FSelStartCol;
    } else if (ARow == FSelEndRow) {
        to = FSelEndCol;
    }
    auto piece = [&](int a, int b, bool selected) {
        // Drops empty ranges, such as the piece before a selection that starts at column 0. A
        // negative end is open and must pass.
        if (b >= 0 && b <= a) return;
        const TRect r = platform::IntersectRect(ColRangeRect(Clip, a, b), Clip);
        if (r.IsEmpty()) return;
        if (selected)
            PaintRowPartSelected(r, X, Parser, ARow, Text, Y);
        else
            PaintRowPart(r, X, Parser, ARow, Text, Y);
    };
    piece(0, from, false);
    piece(from, to, true);
    if (to >= 0) piece(to, -1, false);
}

void TEditor::PaintRowPart(const TRect& ARect, int X, TFountainParserBase* Parser, int ARow,
                           const std::string& Text, int Y) {
    if (!Showing()) return;
    // The state has to exist before the tokens are painted, as they start from it. The order after
    // that is back to front: fill, tokens, DoDrawLine, then marks, so a later step is not wiped by
    // the fill.
    ComputeRowState(ARow);
    FillRowRect(ARect, X, ARow, Text, Y);
    PaintRowTokens(ARect, X, Parser, ARow, Text, Y, TRowPiece::Normal, GetRowBkColor(ARow));
    DoDrawLine(ARect, X, 0, ARow, Text, Y);
    PaintRowMarks(ARect, X, ARow, Text, Y, false);
}

void TEditor::PaintRowPartSelected(const TRect& ARect, int X, TFountainParserBase* Parser, int ARow,
                                   const std::string& Text, int Y) {
    if (!Showing()) return;
    ComputeRowState(ARow);
    // The piece kind selects the fill and the token colours together. The tokens still receive the
    // row's ordinary background as well.
    const TRowPiece piece = GetHitSelected() ? TRowPiece::Hit : TRowPiece::Selected;
    WithPainter([&](TRowPainter& p) { p.FillSelected(ARect, X, Text, Y, piece); });
    PaintRowTokens(ARect, X, Parser, ARow, Text, Y, piece, GetRowBkColor(ARow));
    DoDrawLine(ARect, X, FSelectionState, ARow, Text, Y);
    PaintRowMarks(ARect, X, ARow, Text, Y, true);
}

void TEditor::ComputeRowState(int ARow) {
    // A row never parsed gets its colouring state when it is first painted.
    if (ARow < FList->Count() && FList->GetBracketIndex(ARow) == -2)
        FList->UpdateRowStates(ARow, false);
}

// Repaints a stretch in a kind and background chosen by the caller. It leaves out DoDrawLine and
// the marks, and passes a null parser so that PaintRowTokens makes its own.
void TEditor::PaintRowPiece(const TRect& ARect, int X, int ARow, const std::string& Text, int Y,
                            TRowPiece Piece, platform::TColor Bk) {
    if (!Showing() || ARow < 0 || ARow >= FList->Count()) return;
    ComputeRowState(ARow);
    WithPainter([&](TRowPainter& p) {
        if (Piece == TRowPiece::Normal)
            p.FillRow(ARect, X, Text, Y, Bk);
        else
            p.FillSelected(ARect, X, Text, Y, Piece);
    });
    PaintRowTokens(ARect, X, nullptr, ARow, Text, Y, Piece, Bk);
}

void TEditor::PaintRowTokens(const TRect& ARect, int X, TFountainParserBase* Parser, int ARow,
                             const std::string& Text, int Y, TRowPiece Piece,
                             platform::TColor RowBk) {
    if (Text.empty() || ARow >= FList->Count()) return;
    std::unique_ptr<TFountainParserBase> own;
    // A parser passed in stays the caller's. One made here is held by own until the function ends,
    // past its last use in the lambda.
    if (!Parser) Parser = (own = CreatePaintParser()).get();
    if (!Parser) return;
    const std::string parseText = ParseText(ARow, Text);
    const TRowAttributeData state = FList->RowStateFor(ARow, ActiveFountain());
    WithPainter([&](TRowPainter& p) {
        p.PaintTokens(ARect, X, *Parser, parseText, Text.size(), state, Y, Piece, RowBk);
    });
}

void TEditor::PaintRowMarks(const TRect& ARect, int X, int ARow, const std::string& Text, int Y,
                            bool Selected) {
    const int n = FList->Count();
    if (ARow >= n) return;
    TRowMark mark = TRowMark::None;
    int endX = 0;
    WithPainter([&](TRowPainter& p) {
        mark = p.MarkAfter(Text, FList->GetRowAttribute(ARow), ARow == n - 1);
        endX = p.RowEndX(X, Text);
    });
    // The range is half open, so of two adjoining pieces only one draws the mark. With pieces 40
    // to 80 and 80 to 200, a row ending at 80 has its mark drawn by the second, in that piece's
    // colours.
    if (mark == TRowMark::None || endX < ARect.Left || endX >= ARect.Right) return;
    switch (mark) {
        case TRowMark::Eof:
            DrawEofMark(endX, Y);
            break;
        case TRowMark::Ret:
            Selected ? DrawRetMarkSelected(endX, Y) : DrawRetMark(endX, Y);
            break;
        case TRowMark::Wrap:
            Selected ? DrawWrapMarkSelected(endX, Y) : DrawWrapMark(endX, Y);
            break;
        case TRowMark::Hide:
            Selected ? DrawHideMarkSelected(endX, Y) : DrawHideMark(endX, Y);
            break;
        case TRowMark::None:
            break;
    }
}

void TEditor::FillRowRect(const TRect& ARect, int X, int ARow, const std::string& Text, int Y) {
    const platform::TColor bk = GetRowBkColor(ARow);
    WithPainter([&](TRowPainter& p) { p.FillRow(ARect, X, Text, Y, bk); });
}

void TEditor::DrawTextRect(const TRect& ARect, int X, unsigned Options, std::string_view Text,
                           int Y) {
    if (!Showing()) return;
    WithPainter([&](TRowPainter& p) { p.DrawTextRect(ARect, X, Options, Text, Y); });
}

// ---- marks

void TEditor::DrawEofMark(int X, int Y) {
    if (!Showing() || X < GetTextLeft() || FRowHeight <= 0) return;
    TCaretHideGuard hide(this);
    // The row the mark stands in gives its background.
    const int row = FTopRow + (Y - GetTopMargin()) / FRowHeight;
    const platform::TColor bk = GetRowBkColor(row);
    const platform::TSize size = FSurface->ClientSize();
    const TRect clip{GetTextLeft(), GetTopMargin(), size.Width, size.Height};
    const platform::TColor color = ResolveColor(FMarks->EofMark().Color(), FFont.Color());
    WithPainter([&](TRowPainter& p) { p.DrawEofMark(X, Y, color, bk, clip); });
}

// The member pointer picks the shape, and a null Mark asks for the selected colouring. An X left
// of the text belongs to a row end scrolled out of view and draws nothing.
void TEditor::DrawMarkShape(int X, int Y, const TEditorMark* Mark,
                            void (TRowPainter::*Shape)(int, int, platform::TColor)) {
    if (!Showing() || X < GetTextLeft()) return;
    WithPainter([&](TRowPainter& p) {
        // A selected mark takes the selection's foreground.
        const platform::TColor color =
            Mark ? ResolveColor(Mark->Color(), FFont.Color())
                 : p.PieceColor(GetHitSelected() ? TRowPiece::Hit : TRowPiece::Selected);
        (p.*Shape)(X, Y, color);
    });
}

void TEditor::DrawRetMark(int X, int Y) {
    DrawMarkShape(X, Y, &FMarks->RetMark(), &TRowPainter::DrawRetMark);
}

void TEditor::DrawRetMarkSelected(int X, int Y) {
    DrawMarkShape(X, Y, nullptr, &TRowPainter::DrawRetMark);
}

void TEditor::DrawWrapMark(int X, int Y) {
    DrawMarkShape(X, Y, &FMarks->WrapMark(), &TRowPainter::DrawWrapMark);
}

void TEditor::DrawWrapMarkSelected(int X, int Y) {
    DrawMarkShape(X, Y, nullptr, &TRowPainter::DrawWrapMark);
}

void TEditor::DrawHideMark(int X, int Y) {
    DrawMarkShape(X, Y, &FMarks->HideMark(), &TRowPainter::DrawHideMark);
}

void TEditor::DrawHideMarkSelected(int X, int Y) {
    DrawMarkShape(X, Y, nullptr, &TRowPainter::DrawHideMark);
}

// ---- the caret-row underline

void TEditor::UnderlineIn(int ARow, platform::TColor Color) {
    // No line is drawn or erased while a selection exists.
    if (!Showing() || !FMarks->Underline().Visible() || !IsSelectionEmpty()) return;
    const int y = UnderlineY(ARow);
    if (y < 0) return;
    ICanvas& canvas = Canvas();
    canvas.SetPenColor(Color);
    canvas.MoveTo(GetTextLeft(), y);
    canvas.LineTo(FSurface->ClientSize().Width, y);
}

void TEditor::DrawUnderline(int ARow) {
    UnderlineIn(ARow, ResolveColor(FMarks->Underline().Color(), FFont.Color()));
}

// Erasing draws the same line again in the row's background. The position comes from FTopRow and
// the row height, so it must happen before either changes, or the old line stays on screen.
void TEditor::EraseUnderline(int ARow) {
    UnderlineIn(ARow, GetRowBkColor(ARow));
}

// ---- invalidation

void TEditor::InvalidateRow(int ARow) {
    // Leaves the repaint pending: unlike InvalidateRows it does not call UpdateWindow.
    if (!HandleAllocated() || ARow < FTopRow || ARow > LastShownRow()) return;
    TRect r = RowRect(ARow);
    if (FFullRow) r.Bottom += FMargin->Line();
    FSurface->Invalidate(r);
}

void TEditor::InvalidateRows(int FromRow, int ToRow) {
    if (!HandleAllocated()) return;
    // Cutting the range to the shown rows allows callers to pass a very large ToRow for "to the
    // end". A range wholly out of view turns around and is dropped.
    FromRow = std::max(FromRow, FTopRow);
    ToRow = std::min(ToRow, LastShownRow());
    if (FromRow > ToRow) return;
    const int width = FSurface->ClientSize().Width;
    int bottom = RowRect(ToRow).Bottom;
    if (FFullRow) bottom += FMargin->Line();
    // Starts at x = 0, so the gutters beside these rows are repainted with the text.
    FSurface->Invalidate({0, RowRect(FromRow).Top, width, bottom});
    UpdateWindow();
}

void TEditor::InvalidateTextArea() {
    if (!HandleAllocated()) return;
    const platform::TSize size = FSurface->ClientSize();
    FSurface->Invalidate({0, GetTopMargin(), size.Width, size.Height});
    UpdateWindow();
}

void TEditor::InvalidateLeftbar(int FromRow, int ToRow) {
    if (!HandleAllocated() || !LeftbarShown()) return;
    FromRow = std::max(FromRow, FTopRow);
    ToRow = std::min(ToRow, LastShownRow());
    if (FromRow > ToRow) return;
    // The leftbar stands to the right of the imagebar, so its strip moves over when that is shown.
    const int left = FImagebar->Visible() ? FImagebarWidth : 0;
    FSurface->Invalidate({left, RowRect(FromRow).Top, left + FLeftbarWidth, RowRect(ToRow).Bottom});
    UpdateWindow();
}

}  // namespace tev::engine
