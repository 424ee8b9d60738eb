/*
 * Gives the marked header rows of a result list the look of the surrounding toolbars, and themes
 * the gutter strips in the corner. PaintRow picks the treatment of a header row by its selection:
 * PaintHeaderRow builds the unselected look from a fill, a frame and one caption per syntax token,
 * while PaintTextRun deals with the selected one. The theme is fetched through ToolbarTheme() at
 * each paint, so a change needs only a repaint.
 */
#include "editorctl/results/KestoEditorExGrep.h"

#include <algorithm>
#include <memory>

#include "engine/editor/RowPainter.h"

namespace tev::editorctl {

namespace {

constexpr std::uint16_t kHeaderRowBit = 0x0001;
// The caption format of a header token: one line, vertically centred, no prefix.
constexpr unsigned kHeaderTextFormat = kDtVCenter | kDtSingleLine | kDtNoPrefix;
// The item frame reaches past the row's right edge, so that its edge stays out of sight.
constexpr int kFrameOverhang = 2;

}  // namespace

void TKestoEditorExGrep::SetToolbarTheme(IToolbarTheme* Theme) {
    // Setting the same theme again does nothing, so this call cannot force a repaint after a theme
    // has altered its own colours. The pointer is used at every later paint, so it must be
    // replaced before the theme is destroyed.
    if (FTheme == Theme) return;
    FTheme = Theme;
    if (HandleAllocated()) Surface()->InvalidateAll();
}

bool TKestoEditorExGrep::IsHeaderRow(int ARow) const {
    return (GetRowMarks(ARow) & kHeaderRowBit) != 0;
}

void TKestoEditorExGrep::MouseDoubleClick(const platform::TMouseEvent& e) {
    TKestoEditorExGrepLight::MouseDoubleClick(e);
    SelectWordAtMouse();
}

void TKestoEditorExGrep::PaintRow(const TRect& ARect, int X, bool Selected, int ARow,
                                  const std::string& Text, int Y) {
    if (Showing() && UsePreview() && IsHeaderRow(ARow)) {
        if (Selected) {
            // The painter is built only to look up the background colour of a selected piece.
            const engine::TRowPaintStyle style = RowPaintStyle();
            const engine::TRowPainter painter(Canvas(), style);
            PaintTextRun(ARect, X, painter.PieceBkColor(engine::TRowPiece::Selected), ARow, Text,
                         Y);
        } else {
            PaintHeaderRow(ARect, X, ARow, Text, Y);
        }
    }
    TKestoEditorExGrepLight::PaintRow(ARect, X, Selected, ARow, Text, Y);
}

void TKestoEditorExGrep::PaintCorner() {
    TKestoEditorExGrepLight::PaintCorner();
    if (!Showing()) return;
    const engine::TGutterStyle style = GutterStyle();
    // The corner spans from the origin to where the text area begins; with either side at zero
    // there is nothing to paint.
    const int width = std::max(0, style.TextLeft), height = std::max(0, style.TopMargin);
    if (width == 0 || height == 0) return;
    platform::ICanvas& canvas = Canvas();
    IToolbarTheme& theme = ToolbarTheme();
    auto themed = [&](const TRect& strip) {
        if (strip.IsEmpty()) return;
        // The solid colour goes down first, so the strip is covered whatever the theme then paints
        // over it.
        platform::FillSolidRect(canvas, strip, theme.ToolbarColor());
        theme.PaintToolbarBackground(canvas, strip);
    };
    // The edges are two pixels wide: the leftbar's at its right, the ruler's at its bottom.
    int rulerFrom = 0;
    // With an image bar of 10 and a leftbar of 40, right is 50: the strip covers 0 to 48, the edge
    // keeps pixels 48 and 49, and the ruler's strip starts at 50. Starting it further left would
    // paint over that edge.
    if (style.LeftbarWidth > 0 && style.LeftbarEdge) {
        const int right = style.ImagebarWidth + style.LeftbarWidth;
        themed({0, 0, std::min(width, right - 2), height});
        rulerFrom = right;
    }
    if (style.RulerHeight > 0 && style.RulerEdge)
        themed({rulerFrom, 0, width, std::min(height, style.RulerHeight - 2)});
}

void TKestoEditorExGrep::PaintHeaderRow(const TRect& ARect, int X, int ARow,
                                        const std::string& Text, int Y) {
    // Held until the method returns, so it spans the fill and the frame as well as the text.
    engine::TCaretHideGuard hide(this);
    platform::ICanvas& canvas = Canvas();
    IToolbarTheme& theme = ToolbarTheme();
    platform::FillSolidRect(canvas, ARect, GetRowBkColor(ARow));
    // The frame goes over the fill and under the captions; with the classic look the plain fill is
    // all there is.
    if (!theme.ClassicLook())
        theme.PaintItemFrame(canvas,
                             {ARect.Left, ARect.Top, ARect.Right + kFrameOverhang, ARect.Bottom},
                             true, false, true);

    engine::TFountainBase* fountain = ActiveFountain();
    std::unique_ptr<engine::TFountainParserBase> parser =
        fountain ? fountain->CreateParser() : nullptr;
    const int cw = ColWidth();
    // The row rectangle may be wider than the window; tokens beyond this limit are not drawn.
    const int right = std::min(ARect.Right, Surface()->ClientSize().Width);
    const int textEnd = static_cast<int>(Text.size());
    auto draw = [&](int start, int length, TColor color, platform::TFontStyles style) {
        // Offsets are bytes and each byte takes one column, so a double-byte character is two
        // columns wide. With X = -30 and cw = 8, a token at 2 of length 5 runs from -14 to 26 and
        // still shows in part when the row starts at 0.
        const int x1 = X + start * cw, x2 = X + (start + length) * cw;
        if (x2 <= ARect.Left) return;
        canvas.SetFontStyle(style);
        // The left edge is passed uncut so that the characters stay on their columns; the clip set
        // below trims what lies outside the row.
        theme.DrawCaptionText(canvas, {x1, ARect.Top, std::min(x2, right), ARect.Bottom},
                              std::string_view(Text).substr(static_cast<std::size_t>(start),
                                                            static_cast<std::size_t>(length)),
                              color, false, kHeaderTextFormat, cw);
    };
    platform::TCanvasClip clip(canvas, ARect);
    // Without a fountain there are no tokens, so the whole row is one caption in the editor's own
    // font style.
    if (!parser) {
        draw(0, textEnd, platform::clNone, Font().Style());
        return;
    }
    // The row state is asked for with the same fountain that created the parser, so the two belong
    // together.
    parser->StartRow(Text, List().RowStateFor(ARow, fountain));
    while (parser->NextToken() != 0) {
        const int start = parser->SourcePos();
        // substr throws for a start beyond the text, so a token reported there ends the row; a
        // token that runs over the end is shortened below.
        if (start >= textEnd) break;
        // Relies on tokens coming from left to right: once one starts past the limit, the later
        // ones do too.
        if (X + start * cw >= right) break;
        const int length = std::min(parser->TokenLength(), textEnd - start);
        engine::TTokenColor color;
        if (parser->GetTokenColor(color))
            draw(start, length, color.Color, color.Style);
        else
            draw(start, length, platform::clNone, Font().Style());
    }
}

void TKestoEditorExGrep::PaintTextRun(const TRect& ARect, int X, TColor Color, int Row,
                                      const std::string& Text, int Y) {
    // This test must agree with the one in PaintHeaderRow that decides whether a frame is drawn.
    if (UsePreview() && IsHeaderRow(Row) && !ToolbarTheme().ClassicLook()) {
        // The themed frame already shows the row; only the selection's colours are set.
        const engine::TRowPaintStyle style = RowPaintStyle();
        const engine::TRowPainter painter(Canvas(), style);
        platform::ICanvas& canvas = Canvas();
        canvas.SetBrushStyle(platform::TBrushStyle::bsSolid);
        canvas.SetBrushColor(Color);
        canvas.SetFontStyle(style.Select.Style);
        canvas.SetFontColor(painter.PieceColor(engine::TRowPiece::Selected));
        return;
    }
    // All other runs, header rows in the classic look included, end two pixels early: a rectangle
    // from 0 to 200 is passed on as 0 to 198.
    TKestoEditorExGrepLight::PaintTextRun({ARect.Left, ARect.Top, ARect.Right - 2, ARect.Bottom}, X,
                                          Color, Row, Text, Y);
}

}  // namespace tev::editorctl
