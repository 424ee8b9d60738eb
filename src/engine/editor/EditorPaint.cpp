// Painting of the editor on its cell grid: the gutter strips, the rows in their default
// colours, and the invalidation of rows after changes.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

namespace {

// The colour of a gutter, where clNone stands for the control's colour.
platform::TColor Resolve(platform::TColor color, platform::TColor otherwise) {
    return color == platform::clNone ? otherwise : color;
}

}  // namespace

void TEditor::Paint(ICanvas& canvas, const TRect& clip) {
    platform::TScopedValue painting(FPaintCanvas, &canvas);
    PaintRect(clip);
}

TRect TEditor::RowRect(int ARow) const {
    const int top = GetTopMargin() + (ARow - FTopRow) * FRowHeight;
    const int width = FSurface ? FSurface->ClientSize().Width : 0;
    return {GetTextLeft(), top, width, top + FRowHeight};
}

void TEditor::PaintRect(const TRect& Clip) {
    if (!Showing()) return;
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
    const int first = FTopRow + std::max(0, Clip.Top - topMargin) / FRowHeight;
    const int last = FTopRow + std::max(0, Clip.Bottom - topMargin - 1) / FRowHeight;

    // The corner, the margin left of the text and the gap above it.
    fill({0, 0, textLeft, topMargin}, FColor);
    fill({gutters, topMargin, textLeft, size.Height}, FColor);
    fill({textLeft, FRuler->Visible() ? FRulerHeight : 0, size.Width, topMargin}, FColor);
    if (FRuler->Visible() && Clip.Top < FRulerHeight) PaintRuler();
    if (LeftbarShown()) PaintLeftbar(first, last);
    if (FImagebar->Visible()) PaintImagebar(first, last);
    PaintTextArea(Clip);
}

void TEditor::PaintTextArea(const TRect& Clip) {
    const platform::TSize size = FSurface->ClientSize();
    const int textLeft = GetTextLeft();
    const int topMargin = GetTopMargin();
    TRect area = platform::IntersectRect(Clip, {textLeft, topMargin, size.Width, size.Height});
    if (area.IsEmpty()) return;
    // Whole cells and rows.
    area.Left = std::max(textLeft, textLeft + FColWidth * ((area.Left - textLeft) / FColWidth));
    const int top = topMargin + (area.Top - topMargin) / FRowHeight * FRowHeight;
    const int bottom =
        topMargin + (area.Bottom - topMargin + FRowHeight - 1) / FRowHeight * FRowHeight;
    const int first = (top - topMargin) / FRowHeight + FTopRow;
    const int last = first + (bottom - top) / FRowHeight - 1;
    const int x = textLeft - FHorzOffset;
    ICanvas& canvas = Canvas();
    const int rowPart = FFullRow ? FRowHeight : std::min(FFontHeight, FRowHeight);
    int y = top;
    for (int row = first; row <= last; ++row, y += FRowHeight) {
        const TRect rect{area.Left, y, area.Right, y + rowPart};
        if (row < FList->Count()) {
            PaintRowPart(rect, x, nullptr, row, GetExpandedRow(row), y);
        } else {
            platform::FillSolidRect(canvas, rect, FColor);
        }
        if (rowPart < FRowHeight) {
            // The line gap below the row.
            platform::FillSolidRect(canvas, {area.Left, y + rowPart, area.Right, y + FRowHeight},
                                    FColor);
        }
    }
}

void TEditor::PaintRowPart(const TRect& ARect, int X, TFountainParserBase*, int ARow,
                           const std::string& Text, int Y) {
    if (!Showing()) return;
    FillRowRect(ARect, X, ARow, Text, Y);
    DoDrawLine(ARect, X, 0, ARow, Text, Y);
}

void TEditor::PaintRowPartSelected(const TRect& ARect, int X, TFountainParserBase* Parser, int ARow,
                                   const std::string& Text, int Y) {
    PaintRowPart(ARect, X, Parser, ARow, Text, Y);
}

void TEditor::FillRowRect(const TRect& ARect, int X, int ARow, const std::string& Text, int Y) {
    ICanvas& canvas = Canvas();
    platform::FillSolidRect(canvas, ARect, GetRowBkColor(ARow));
    if (FPerTokenMode) return;
    canvas.SetFont(FFont);
    DrawTextRect(ARect, X, platform::ETO_CLIPPED | platform::ETO_OPAQUE, Text, Y);
}

void TEditor::DrawTextRect(const TRect& ARect, int X, unsigned Options, std::string_view Text,
                           int Y) {
    if (!Showing() || FColWidth <= 0) return;
    // Only the characters that reach into the rectangle are drawn, so a row of any length
    // shows whatever part of it is scrolled into view.
    size_t from = 0;
    int x = X;
    while (from < Text.size()) {
        const size_t n = platform::Cp932CharLength(Text, from);
        if (x + static_cast<int>(n) * FColWidth > ARect.Left) break;
        x += static_cast<int>(n) * FColWidth;
        from += n;
    }
    size_t to = from;
    for (int right = x; to < Text.size() && right < ARect.Right;) {
        const size_t n = platform::Cp932CharLength(Text, to);
        right += static_cast<int>(n) * FColWidth;
        to += n;
    }
    Canvas().ExtTextOut(x, Y, Options, &ARect, Text.substr(from, to - from), FColWidth);
}

// ---- gutters: their strips in their background colours

void TEditor::PaintRuler() {
    if (!HandleAllocated()) return;
    ICanvas& canvas = Canvas();
    platform::FillSolidRect(canvas, {GetTextLeft(), 0, FSurface->ClientSize().Width, FRulerHeight},
                            Resolve(FRuler->BkColor(), FColor));
}

void TEditor::PaintLeftbar(int, int) {
    if (!HandleAllocated()) return;
    ICanvas& canvas = Canvas();
    const int left = FImagebar->Visible() ? FImagebarWidth : 0;
    platform::FillSolidRect(
        canvas, {left, GetTopMargin(), left + FLeftbarWidth, FSurface->ClientSize().Height},
        Resolve(FLeftbar->BkColor(), FColor));
}

void TEditor::PaintImagebar(int, int) {
    if (!HandleAllocated()) return;
    ICanvas& canvas = Canvas();
    platform::FillSolidRect(canvas,
                            {0, GetTopMargin(), FImagebarWidth, FSurface->ClientSize().Height},
                            FLeftbar->Visible() ? Resolve(FLeftbar->BkColor(), FColor) : FColor);
}

// ---- invalidation

void TEditor::InvalidateRow(int ARow) {
    if (!HandleAllocated() || ARow < FTopRow || ARow > FTopRow + FVisibleRows) return;
    TRect r = RowRect(ARow);
    if (FFullRow) r.Bottom += FMargin->Line();
    FSurface->Invalidate(r);
}

void TEditor::InvalidateRows(int FromRow, int ToRow) {
    if (!HandleAllocated()) return;
    FromRow = std::max(FromRow, FTopRow);
    ToRow = std::min(ToRow, FTopRow + FVisibleRows);
    if (FromRow > ToRow) return;
    const int width = FSurface->ClientSize().Width;
    int bottom = RowRect(ToRow).Bottom;
    if (FFullRow) bottom += FMargin->Line();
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
    ToRow = std::min(ToRow, FTopRow + FVisibleRows);
    if (FromRow > ToRow) return;
    const int left = FImagebar->Visible() ? FImagebarWidth : 0;
    FSurface->Invalidate({left, RowRect(FromRow).Top, left + FLeftbarWidth, RowRect(ToRow).Bottom});
    UpdateWindow();
}

}  // namespace tev::engine
