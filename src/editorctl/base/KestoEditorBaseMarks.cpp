// What the control paints over the engine's rows: the current-line background, the marks
// over characters (control codes, full-width spaces, spaces, tabs, character classes, the
// matched brackets, the stroke over zeros), its own line numbers, the vertical, COBOL and
// guide lines, the image bar's navigation mark and the end-of-text mark.

#include <algorithm>
#include <string>

#include "editorctl/base/KestoEditorBase.h"
#include "engine/editor/RowColumns.h"
#include "engine/editor/RowPainter.h"
#include "foundation/StringUtils.h"
#include "foundation/TextStream.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

using engine::ResolveColor;
using platform::FillSolidRect;

using foundation::kFullWidthSpace;

// Works in two steps for a row: ExtraMarksOfRow walks the characters and lists which marks they
// get and at which column, and PaintRow turns the columns into pixels and hands the marks to the
// drawing methods. Backgrounds and search hits are painted before the marks, because they repaint
// the cells the marks lie on. Paint looks up the bracket pair before the engine paints and draws
// the vertical lines afterwards, over the rows. DrawUnderline and EraseRulerMark put back the
// pieces of those lines that the engine's smaller repaints cross.
bool IsDigit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}

bool IsHalfAlpha(std::uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Code page 932 keeps its single-byte katakana in this range. The trail byte of a double-byte
// character can have the same values, so the test is meant for a byte already known to be a whole
// character.
bool IsHalfKana(std::uint8_t b) {
    return b >= 0xA1 && b <= 0xDF;
}

// The range matches the letters PaintRow shows for these codes, 1 as A up to 26 as Z. The tab is
// left out because it has a mark of its own.
bool IsControlCode(std::uint8_t b) {
    return b >= 1 && b <= 26 && b != '\t';
}

// A pen Width pixels wide along an axis-parallel line from (X1, Y1) to (X2, Y2), both ends
// included.
void ThickLine(platform::ICanvas& canvas, int X1, int Y1, int X2, int Y2, int Width, TColor Color) {
    // An even width puts its spare pixel to the right or below: width 2 gives lead 0, width 3
    // gives lead 1 and so one pixel on either side.
    const int lead = (Width - 1) / 2;
    // The far edge gets + 1 because a rectangle's right and bottom lie outside it: Y1 = 5 and Y2 =
    // 9 fill rows 5 to 9. The ends may come in either order.
    const TRect r =
        X1 == X2 ? TRect{X1 - lead, std::min(Y1, Y2), X1 - lead + Width, std::max(Y1, Y2) + 1}
                 : TRect{std::min(X1, X2), Y1 - lead, std::max(X1, X2) + 1, Y1 - lead + Width};
    FillSolidRect(canvas, r, Color);
}

void Line(platform::ICanvas& canvas, int X1, int Y1, int X2, int Y2) {
    canvas.MoveTo(X1, Y1);
    canvas.LineTo(X2, Y2);
}

}  // namespace

// ---- the marks of a row

std::vector<TExtraMark> TKestoEditorBase::ExtraMarksOfRow(int Row) const {
    std::vector<TExtraMark> marks;
    // A row outside the text has no marks, so callers get an empty list and not an error.
    if (Row < 0 || Row >= RowCount()) return marks;
    // Every visibility is read once per row.
    const TKestoEditorExMarks& m = *FExMarks;
    const bool control = m.SeigyoCode().Visible();
    const bool dbSpace = m.DBSpaceMark().Visible();
    const bool vendor = m.PlatformDependent().Visible();
    const bool doubleByte = m.DoubleByte().Visible();
    const bool halfKana = m.HalfDoubleByte().Visible();
    const bool halfAlpha = m.HalfAlpha().Visible();
    const bool halfInteger = m.HalfInteger().Visible();
    const bool space = m.SpaceMark().Visible();
    const bool tab = m.TabMark().Visible();
    // A failed search empties the brackets' texts but leaves their rows and columns as they were,
    // so the positions may be used only while FParenFound is set.
    const bool paren = m.ParenMark().Visible() && FParenFound;
    const std::string& text = ListString(Row);
    // The walk yields the byte index, the byte count and the display column of a character. Index
    // and column part ways after a tab, so both are stored: the index cuts out the text, the
    // column gives the pixel position.
    engine::columns::WalkColumns(
        text, TabWidth(), WrapByteLimit(), [&](std::size_t i, std::size_t n, int col, int) {
            auto add = [&](TExtraMarkKind kind) {
                marks.push_back({kind, static_cast<int>(i), static_cast<int>(n), col});
            };
            // A double-byte character gets at most one mark, the first that applies: full-width
            // space, vendor character, then the general colour. With the space mark switched off,
            // a full-width space can still take one of the later two. The return keeps its lead
            // byte away from the single-byte tests below.
            if (n == 2) {
                if (dbSpace && text.compare(i, 2, kFullWidthSpace) == 0)
                    add(TExtraMarkKind::DBSpace);
                else if (vendor && foundation::IsVendorSjisChar(text, static_cast<int>(i) + 1))
                    add(TExtraMarkKind::PlatformDependent);
                else if (doubleByte)
                    add(TExtraMarkKind::DoubleByte);
                return;
            }
            const auto b = static_cast<std::uint8_t>(text[i]);
            // These three ranges do not overlap, so a byte gets at most one of the marks although
            // the tests are not chained.
            if (control && IsControlCode(b)) add(TExtraMarkKind::ControlCode);
            if (halfKana && IsHalfKana(b)) add(TExtraMarkKind::HalfKana);
            if (halfAlpha && IsHalfAlpha(b)) add(TExtraMarkKind::HalfAlpha);
            // The digit colour wins over the zero stroke: with HalfInteger visible a '0' is only
            // coloured, and without it a '0' gets the stroke if FMarkZero is set while other
            // digits get nothing.
            if (IsDigit(b)) {
                if (halfInteger)
                    add(TExtraMarkKind::HalfInteger);
                else if (b == '0' && FMarkZero)
                    add(TExtraMarkKind::Zero);
                return;
            }
            if (space && b == ' ') {
                add(TExtraMarkKind::Space);
            } else if (tab && b == '\t') {
                add(TExtraMarkKind::Tab);
            } else if (paren) {
                // TParenInfo counts byte columns from 1, so the bracket at index 4 is the one
                // stored with Col 5.
                const int col1 = static_cast<int>(i) + 1;
                for (const TParenInfo* p : {&FOpenParen, &FCloseParen})
                    if (p->Row == Row && p->Col == col1) add(TExtraMarkKind::Paren);
            }
        });
    return marks;
}

// ---- painting a row piece

void TKestoEditorBase::PaintRow(const TRect& ARect, int X, bool Selected, int ARow,
                                const std::string& Text, int Y) {
    if (!Showing() || ColWidth() <= 0 || ARow < 0 || ARow >= RowCount()) return;
    engine::TCaretHideGuard hide(this);
    const int cw = ColWidth();
    // Marks stop where the drawn columns stop: even in a wider rectangle, nothing is marked beyond
    // kMaxDrawnColumns cells from X.
    const int right = std::min(ARect.Right, X + engine::kMaxDrawnColumns * cw);
    const TKestoEditorExMarks& m = *FExMarks;
    const bool caretRow = ARow == Row();

    // The delete-row colour goes before the current-line colour and, unlike it, is painted on a
    // selected piece and under FNoCurrentLineColor as well. Neither is painted in a preview.
    if (caretRow && m.DeleteRowMark().Visible() && !FUsePreview) {
        FillRowBackground(ARect, X, m.DeleteRowMark().Color(), ARow, Text, Y);
    } else if (!FNoCurrentLineColor && !Selected && caretRow && m.CurrentLine().Visible() &&
               !FUsePreview) {
        // Other rows already have their own background from the engine; a selection
        // covers the underline's row itself.
        FillRowBackground(ARect, X, m.CurrentLine().Color(), ARow, Text, Y);
    }

    if (!caretRow && Marks().Underline().Visible()) PaintSelectionUnderline(ARect, X, ARow);

    // Hits come after the background, which would otherwise paint over them, and before the marks,
    // which have to stay on top.
    PaintHits(ARect, X, Selected, ARow, Text, Y);

    // Mark indexes are byte offsets into the stored row, so the characters are cut from it and not
    // from the Text passed in.
    const std::string& raw = ListString(ARow);
    for (const TExtraMark& mark : ExtraMarksOfRow(ARow)) {
        // With X = 40 and cells 8 pixels wide, a mark in column 3 starts at pixel 64.
        const int x = X + mark.Column * cw;
        // A full-width space covers two cells and may be cut by the left edge of the piece, so it
        // is handled before the general range test. With ARect.Left = 100, cells of 8 and x = 92,
        // the first cell is outside but the second starts at 100, and only that half is drawn.
        if (mark.Kind == TExtraMarkKind::DBSpace) {
            if (x >= ARect.Left && x < right)
                DrawDBSpaceMark(x, Y, true);
            else if (x + cw >= ARect.Left && x + cw < right)
                DrawDBSpaceMark(x, Y, false);
            continue;
        }
        if (x < ARect.Left || x >= right) continue;
        const std::string_view chars = std::string_view(raw).substr(
            static_cast<std::size_t>(mark.Index), static_cast<std::size_t>(mark.Length));
        switch (mark.Kind) {
            case TExtraMarkKind::ControlCode:
                // Code 1 gives 'A' and code 13 gives 'M'. IsControlCode keeps the byte within 1 to
                // 26, so the letter never runs past 'Z'.
                DrawControlCode(x, Y, static_cast<char>('A' + chars[0] - 1));
                break;
            case TExtraMarkKind::PlatformDependent:
                DrawPlatformDependentChar(ARect, x, chars, Y);
                break;
            case TExtraMarkKind::DoubleByte:
                DrawDoubleByteChar(x, Y, Selected, ARect, chars);
                break;
            case TExtraMarkKind::HalfKana:
                DrawColoredChar(x, Y, m.HalfDoubleByte().Color(), Selected, ARect, chars);
                break;
            case TExtraMarkKind::HalfAlpha:
                DrawColoredChar(x, Y, m.HalfAlpha().Color(), Selected, ARect, chars);
                break;
            case TExtraMarkKind::HalfInteger:
                DrawColoredChar(x, Y, m.HalfInteger().Color(), Selected, ARect, chars);
                break;
            case TExtraMarkKind::Space:
                DrawSpaceMark(x, Y, ARow, Selected);
                break;
            case TExtraMarkKind::Tab:
                DrawTabMark(x, Y);
                break;
            case TExtraMarkKind::Paren: {
                // ExtraMarksOfRow adds this kind for the two brackets of the pair alone, so a mark
                // that is not at the opening one belongs to the closing one.
                const TParenInfo& p = FOpenParen.Row == ARow && FOpenParen.Col == mark.Index + 1
                                          ? FOpenParen
                                          : FCloseParen;
                DrawParenMark(ARow, x, mark.Index + 1, Selected, p.Text, Y);
                break;
            }
            case TExtraMarkKind::Zero:
                DrawZeroMark(x, Y);
                break;
            // Full-width spaces were dealt with before the switch and do not get here.
            case TExtraMarkKind::DBSpace:
                break;
        }
    }
    if (OwnNumbering()) PaintLineNumber(ARow, ARect, Y, X);
}

void TKestoEditorBase::PaintSelectionUnderline(const TRect& ARect, int X, int ARow) {
    // Rows outside the selection have nothing to colour, and a negative UnderlineY below means
    // that there is no underline line to paint for this row.
    if (!GetSelected() || ARow < SelStartRow() || ARow > SelEndRow()) return;
    const int y = UnderlineY(ARow);
    if (y < 0) return;
    // The selection stays one block over the underline's gap.
    const int width = ExpandTabLength(ARow);
    // A running selection covers whole rows except at its ends: from row 2, column 5 to row 4,
    // column 3 it gives 5 to the text's end on row 2, the full text width on row 3 and 0 to 3 on
    // row 4. In the other mode each row uses the same two columns, with the right one cut at the
    // row's text.
    int from = 0, to = width;
    if (SelectionMode()) {
        from = SelStartCol();
        to = std::min(SelEndCol(), width);
    } else {
        if (ARow == SelStartRow()) from = SelStartCol();
        if (ARow == SelEndRow()) to = SelEndCol();
    }
    const int cw = ColWidth();
    // Both ends are clipped to the piece. A range that lies outside it, or that begins beyond the
    // end of a short row, ends up with x1 >= x2 and paints nothing.
    const int x1 = std::max(X + from * cw, ARect.Left), x2 = std::min(X + to * cw, ARect.Right);
    if (x1 < x2) FillSolidRect(Canvas(), {x1, y, x2, y + 1}, SelectionBackColor());
}

void TKestoEditorBase::FillRowBackground(const TRect& ARect, int X, TColor Color, int Row,
                                         const std::string& Text, int Y) {
    // The row's text is passed along and the piece painted anew as a normal one, with the given
    // colour behind it. A plain fill at this point would wipe out the characters the engine has
    // drawn.
    PaintRowPiece(ARect, X, Row, Text, Y, engine::TRowPiece::Normal,
                  ResolveColor(Color, GetRowBkColor(Row)));
}

void TKestoEditorBase::PaintTextRun(const TRect& ARect, int X, TColor Color, int Row,
                                    const std::string& Text, int Y) {
    if (!Showing()) return;
    PaintRowPiece(ARect, X, Row, Text, Y,
                  GetHitSelected() ? engine::TRowPiece::Hit : engine::TRowPiece::Selected, Color);
    // The rest of the rectangle behind the text takes the same colour. With X = 40, ten columns of
    // 8 pixels and a right edge of 200, the text ends at 120 and 120 to 200 is filled. If the text
    // ends left of the rectangle, the fill starts at ARect.Left.
    const int end = X + ExpandTabLength(Row) * ColWidth();
    if (end < ARect.Right)
        FillSolidRect(Canvas(), {std::max(end, ARect.Left), ARect.Top, ARect.Right, ARect.Bottom},
                      Color);
}

// ---- the mark shapes

void TKestoEditorBase::DrawCellsText(const TRect& Clip, int X, int Y, std::string_view Text,
                                     TColor Fore, TColor Back, platform::TFontStyles Style) {
    if (!Showing()) return;
    platform::ICanvas& canvas = Canvas();
    const int cw = ColWidth();
    // One cell is counted per byte, so a double-byte character, being two bytes long, gets the two
    // cells it is displayed in.
    const TRect cells = platform::IntersectRect(
        Clip, {X, Y, X + static_cast<int>(Text.size()) * cw, Y + FontHeight()});
    if (cells.IsEmpty()) return;
    canvas.SetFont(Font());
    canvas.SetFontStyle(Style);
    canvas.SetFontColor(Fore);
    canvas.SetBrushStyle(platform::TBrushStyle::bsSolid);
    canvas.SetBrushColor(Back);
    // ETO_OPAQUE fills the cells with the background and so replaces the glyph already there,
    // ETO_CLIPPED keeps the new one inside them, and the cell width passed last holds the
    // characters to the column grid.
    canvas.ExtTextOut(X, Y, platform::ETO_OPAQUE | platform::ETO_CLIPPED, &cells, Text, cw);
}

TColor TKestoEditorBase::SelectionBackColor() const {
    // The colour is asked from the engine's row painter with the current style, so that cells
    // repainted here match the selected or hit text around them.
    const engine::TRowPaintStyle style = RowPaintStyle();
    return engine::TRowPainter(Canvas(), style)
        .PieceBkColor(GetHitSelected() ? engine::TRowPiece::Hit : engine::TRowPiece::Selected);
}

TColor TKestoEditorBase::MarkBackColor(bool Selected) const {
    // Control codes and vendor characters pass false and therefore keep the FSeigyoBackColor
    // background inside a selection too, while the coloured character classes take on the
    // selection's.
    return Selected ? SelectionBackColor() : ResolveColor(FSeigyoBackColor, Color());
}

void TKestoEditorBase::DrawDBSpaceMark(int X, int Y, bool Whole) {
    if (!Showing()) return;
    platform::ICanvas& canvas = Canvas();
    const int cw = ColWidth(), fh = FontHeight();
    const TColor color = ResolveColor(FExMarks->DBSpaceMark().Color(), Font().Color());
    if (Whole) {
        // The outline of (X, Y + 1) - (X + 2 cells - 1, Y + font height - 2).
        const TRect r{X, Y + 1, X + 2 * cw - 1, Y + fh - 2};
        // A font height of 3 or less leaves no room between the top and bottom edges, so no
        // outline is drawn.
        if (r.IsEmpty()) return;
        FillSolidRect(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, color);
        FillSolidRect(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, color);
        FillSolidRect(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, color);
        FillSolidRect(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, color);
        return;
    }
    // Only the second cell shows: the outline's right part.
    canvas.SetPenColor(color);
    // X is still the left edge of the hidden first cell. The path keeps to the edges of the whole
    // outline, whose last column is X + 2 * cw - 2 and whose last row is Y + fh - 3, so that a
    // space cut by the piece's edge looks the same as a whole one.
    canvas.MoveTo(X + cw, Y + 1);
    canvas.LineTo(X + 2 * cw - 2, Y + 1);
    canvas.LineTo(X + 2 * cw - 2, Y + fh - 3);
    canvas.LineTo(X + cw - 1, Y + fh - 3);
}

void TKestoEditorBase::DrawSpaceMark(int X, int Y, int Row, bool Selected) {
    if (!Showing()) return;
    // The cell already holds its background (row, hit or selection), so only the mark is
    // drawn: a fill here would cover a current-line or hit colour.
    platform::ICanvas& canvas = Canvas();
    const int cw = ColWidth(), fh = FontHeight();
    const int pen = foundation::MarkPenWidth(cw);
    const TColor color = ResolveColor(FExMarks->SpaceMark().Color(), Font().Color());
    // The mark is an open tray in the lower half of the cell. With Y = 0, a font height of 20 and
    // a pen of 1, its floor lies at 16, the left side starts at 11 and the right side at 10.
    const int bottom = Y + fh * 4 / 5;
    ThickLine(canvas, X + 1, Y + fh / 2 + 1, X + 1, bottom, pen, color);
    ThickLine(canvas, X + 1, bottom, X + cw - 2, bottom, pen, color);
    ThickLine(canvas, X + cw - 2, bottom, X + cw - 2, Y + fh / 2 + pen - 1, pen, color);
}

void TKestoEditorBase::DrawTabMark(int X, int Y) {
    if (!Showing()) return;
    platform::ICanvas& canvas = Canvas();
    const int cw = ColWidth(), fh = FontHeight();
    // The arrowhead grows with the font but stays at 3 pixels or more: height 16 would give 2 and
    // is raised to 3, height 32 gives 4.
    const int d = std::max(3, fh / 8);
    const int ym = Y + fh / 2;
    canvas.SetPenColor(ResolveColor(FExMarks->TabMark().Color(), Font().Color()));
    // The arrow fills just the first cell of the tab, however many columns the tab spans.
    Line(canvas, X + 1, ym, X + cw - 1, ym);
    Line(canvas, X + cw - 1, ym, X + cw - 1 - d, ym - d);
    Line(canvas, X + cw - 1, ym, X + cw - 1 - d, ym + d);
}

void TKestoEditorBase::DrawControlCode(int X, int Y, char Letter) {
    // The clip is the character's own cell. The letter is drawn opaque, so it takes the place of
    // whatever the engine showed for the raw code.
    DrawCellsText({X, Y, X + ColWidth(), Y + FontHeight()}, X, Y, std::string_view(&Letter, 1),
                  ResolveColor(FExMarks->SeigyoCode().Color(), Font().Color()),
                  MarkBackColor(false), Font().Style());
}

void TKestoEditorBase::DrawZeroMark(int X, int Y) {
    if (!Showing()) return;
    const int cw = ColWidth();
    // The space between characters is left free: a cell of 10 with a margin of 1 gives a bar 8
    // pixels long.
    const int length = cw - Margin().Character() - 1;
    // ThickLine accepts its ends in either order, so without this test a length of 0 or less would
    // paint a bar leftwards into the neighbouring cell.
    if (length <= 0) return;
    const int pen = foundation::MarkPenWidth(cw);
    ThickLine(Canvas(), X, Y, X + length - 1, Y, pen, Font().Color());
}

void TKestoEditorBase::DrawColoredChar(int X, int Y, TColor Color, bool Selected,
                                       const TRect& ARect, std::string_view Text) {
    DrawCellsText(ARect, X, Y, Text, ResolveColor(Color, Font().Color()), MarkBackColor(Selected),
                  Font().Style());
}

void TKestoEditorBase::DrawDoubleByteChar(int X, int Y, bool Selected, const TRect& ARect,
                                          std::string_view Text) {
    DrawColoredChar(X, Y, FExMarks->DoubleByte().Color(), Selected, ARect, Text);
}

void TKestoEditorBase::DrawPlatformDependentChar(const TRect& ARect, int X, std::string_view Text,
                                                 int Y) {
    // The style is a fixed 0 and not the font's own, so these characters are drawn plain even in a
    // bold or italic font.
    DrawCellsText(ARect, X, Y, Text,
                  ResolveColor(FExMarks->PlatformDependent().Color(), Font().Color()),
                  MarkBackColor(false), 0);
}

void TKestoEditorBase::DrawParenMark(int Row, int X, int Col, bool Selected,
                                     std::string_view Bracket, int Y) {
    // An empty text means that FindMatch has cleared the pair, and there is no character to draw.
    if (!Showing() || Bracket.empty()) return;
    const TKestoEditorExMarks& m = *FExMarks;
    TColor back;
    // The bracket is drawn opaque, so the background its cell should have must be worked out
    // again. The first match wins: selection, current line, search hit, highlighted word, then the
    // row's own colour. Col counts from 1, while the two hit lookups take an index from 0, hence
    // Col - 1.
    if (Selected)
        back = SelectionBackColor();
    else if (Row == this->Row() && m.CurrentLine().Visible() && !FUsePreview)
        back = ResolveColor(m.CurrentLine().Color(), GetRowBkColor(Row));
    else if (m.FindMark().Visible() && FDrawHitColor && IsInFindHit(Row, Col - 1))
        back = ResolveColor(m.Hit().BkColor(), Color());
    else if (FHighlightVisible && IsInHighlightHit(Row, Col - 1))
        back = ResolveColor(m.SyntaxWordMark().BkColor(), Color());
    else
        back = GetRowBkColor(Row);
    const TRect cell{X, Y, X + static_cast<int>(Bracket.size()) * ColWidth(), Y + FontHeight()};
    DrawCellsText(cell, X, Y, Bracket, ResolveColor(m.ParenMark().Color(), Font().Color()), back,
                  FKakkoBold ? platform::TFontStyles{platform::fsBold} : platform::TFontStyles{0});
}

// ---- own line numbers

std::string TKestoEditorBase::OwnLineNumberText(int Row) const {
    // Numbers are set to the right and keep their last digits when too long: with 4 columns 12
    // becomes two spaces and "12", with 3 columns 12345 becomes "345". At least one column is
    // assumed, which keeps the substr start within the string.
    const int columns = std::max(1, Leftbar().Column());
    // FFirstLineNumber is an offset and not the first number itself: 0 numbers row 0 as 1, and 99
    // numbers it as 100.
    std::string number = std::to_string(FFirstLineNumber + Row + 1);
    if (static_cast<int>(number.size()) < columns)
        number.insert(0, static_cast<std::size_t>(columns) - number.size(), ' ');
    return number.substr(number.size() - static_cast<std::size_t>(columns));
}

void TKestoEditorBase::PaintLineNumber(int Row, const TRect& ARect, int Y, int X) {
    if (!Showing() || !OwnNumbering() || LeftbarWidth() <= 0) return;
    const std::string number = OwnLineNumberText(Row);
    const int left = Imagebar().Visible() ? ImagebarWidth() : 0;
    // The number's cell starts behind the image bar, if that is shown, and leaves the last two
    // pixels of the left bar untouched.
    const TRect cell{left, Y, left + LeftbarWidth() - 2, Y + FontHeight()};
    const int textLeft = left + (Leftbar().Visible() ? Leftbar().LeftMargin() : 0);
    // Over the engine's own cell, opaque, so that its count never shows through.
    const TColor back = ResolveColor(Leftbar().BkColor(), Color());
    DrawCellsText(cell, textLeft, Y, number, ResolveColor(Leftbar().Color(), Font().Color()), back,
                  0);
}

bool TKestoEditorBase::UpdateLeftbarColumn() {
    if (!HandleAllocated() || !OwnNumbering()) return TEditor::UpdateLeftbarColumn();
    const int n = RowCount();
    // The end-of-text row has no line of its own and must not widen the bar: 100 rows, the last of
    // them that row, count as 99 and need two digits instead of three.
    const int rows = n > 0 && GetRowAttribute(n - 1) == engine::raEof ? n - 1 : n;
    // A negative FFirstLineNumber could take the largest number below zero, so it is held at 0
    // before its digits are counted.
    const int largest = std::max(0, rows + FFirstLineNumber);
    const int digits = std::min(engine::TEditorLeftbar::kMaxColumn,
                                std::max(Leftbar().Column(), foundation::DecimalDigits(largest)));
    // The comparison has to come before SetLeftbarColumn, since afterwards the two values would
    // agree and the caller would not learn of the change.
    const bool changed = digits != LeftbarColumn();
    SetLeftbarColumn(digits);
    return changed;
}

void TKestoEditorBase::InvalidateLeftbar(int FromRow, int ToRow) {
    // ToRow limits the engine's part alone. With own numbering the rows themselves are
    // invalidated, from FromRow to a little more than a screenful further down, but not past the
    // last row.
    TEditor::InvalidateLeftbar(FromRow, ToRow);
    if (!OwnNumbering() || !HandleAllocated()) return;
    // The numbers are painted with their rows.
    InvalidateRows(FromRow, std::min(RowCount() - 1, FromRow + VisibleRows() + 8));
}

// ---- vertical lines

void TKestoEditorBase::PaintGuideLines(platform::ICanvas& canvas, int Top, int Bottom) {
    // Top and Bottom bound the strip to be painted, so the same method serves the whole window and
    // the single pixel row that DrawUnderline restores.
    if (!Showing() || ColWidth() <= 0 || Top >= Bottom) return;
    const int cw = ColWidth();
    const int textLeft = GetTextLeft();
    // This is where column 0 lies after horizontal scrolling. With a text left of 50, an offset of
    // 16 and cells of 8, a line at position 10 falls on 50 - 16 + 80 = 114.
    const int x0 = textLeft - HorzOffset();
    auto vertical = [&](int x, int from, TColor color) {
        from = std::max(from, Top);
        // A line scrolled out to the left would otherwise be drawn across the bars beside the
        // text.
        if (x < textLeft || from >= Bottom) return;
        canvas.SetPenColor(color);
        Line(canvas, x, from, x, Bottom);
    };
    // The three sets start at different heights: the vertical lines below the ruler, the COBOL
    // lines at the top margin and the guide lines at 0, through the ruler.
    const int rulerBottom = Ruler().Visible() ? RulerHeight() : 0;
    for (int i = 0; i < FVerticalLines->Count(); ++i) {
        const TVerticalLine& line = FVerticalLines->Items(i);
        if (line.Visible()) vertical(x0 + line.Position() * cw, rulerBottom, line.Color());
    }
    if (FCobolMode) {
        vertical(x0 + kCobolColumn1 * cw - 1, GetTopMargin(), FCobolColor);
        vertical(x0 + kCobolColumn2 * cw, GetTopMargin(), FCobolColor);
    }
    if (FGuideLines) {
        for (int i = 0; i < FGuideLines->Count(); ++i) {
            const TVerticalLine& line = FGuideLines->Items(i);
            // Guide lines take the last pixel before their column. EraseRulerMark computes the
            // same x, and the two must change together or the restored piece will be out of line.
            if (line.Visible()) vertical(x0 + line.Position() * cw - 1, 0, FVerticalLineColor);
        }
    }
}

void TKestoEditorBase::PaintVerticalLine(int Index) {
    if (!HandleAllocated() || Index < 0 || Index >= FVerticalLines->Count() || ColWidth() <= 0)
        return;
    const TVerticalLine& line = FVerticalLines->Items(Index);
    // This has to give the same x as PaintGuideLines, because the line is drawn straight onto the
    // window over the one a full paint leaves there.
    const int x = GetTextLeft() + line.Position() * ColWidth() - HorzOffset();
    if (!line.Visible() || x < GetTextLeft() || !Showing()) return;
    engine::TCaretHideGuard hide(this);
    platform::ICanvas& canvas = Canvas();
    canvas.SetPenColor(line.Color());
    Line(canvas, x, Ruler().Visible() ? RulerHeight() : 0, x, Surface()->ClientSize().Height);
}

void TKestoEditorBase::PaintVerticalLines() {
    for (int i = 0; i < FVerticalLines->Count(); ++i) PaintVerticalLine(i);
}

void TKestoEditorBase::Paint(platform::ICanvas& canvas, const TRect& clip) {
    // The marks PaintRow draws belong to the caret's place now.
    if (Kakko()) FindBracketPair();
    TEditor::Paint(canvas, clip);
    if (!Showing()) return;
    engine::TCaretHideGuard hide(this);
    PaintGuideLines(canvas, 0, Surface()->ClientSize().Height);
}

void TKestoEditorBase::DrawUnderline(int ARow) {
    TEditor::DrawUnderline(ARow);
    // The underline crosses the vertical lines, so their one pixel in its row is painted again. A
    // negative y means there is no underline to mend.
    const int y = UnderlineY(ARow);
    if (y >= 0 && Showing()) PaintGuideLines(Canvas(), y, y + 1);
}

void TKestoEditorBase::EraseRulerMark(int ACol) {
    TEditor::EraseRulerMark(ACol);
    if (ACol <= 0 || !Ruler().Visible() || !FGuideLines || !Showing()) return;
    // Clearing the ruler's mark also affects the piece of a guide line in that column. Guide lines
    // are the ones to restore, as the vertical and COBOL lines are not drawn from the ruler's top.
    const int index = FGuideLines->IndexOfPosition(ACol, true);
    if (index < 0) return;
    const int x =
        GetTextLeft() + FGuideLines->Items(index).Position() * ColWidth() - HorzOffset() - 1;
    if (x < GetTextLeft()) return;
    platform::ICanvas& canvas = Canvas();
    canvas.SetPenColor(FVerticalLineColor);
    Line(canvas, x, 0, x, RulerHeight());
}

// ---- marks after the text

void TKestoEditorBase::DrawEofMark(int X, int Y) {
    if (!Showing() || X < GetTextLeft()) return;
    engine::TCaretHideGuard hide(this);
    platform::ICanvas& canvas = Canvas();
    const platform::TSize size = Surface()->ClientSize();
    // The clip leaves one cell more than the five characters need and keeps the mark out of the
    // top margin and the bars.
    const TRect clip =
        platform::IntersectRect({X, Y, X + 6 * ColWidth(), Y + FontHeight()},
                                {GetTextLeft(), GetTopMargin(), size.Width, size.Height});
    if (clip.IsEmpty()) return;
    // Transparent, so that a current-line background shows behind it.
    canvas.SetFont(Font());
    canvas.SetFontColor(ResolveColor(Marks().EofMark().Color(), Font().Color()));
    canvas.SetBrushStyle(platform::TBrushStyle::bsClear);
    canvas.ExtTextOut(X, Y, platform::ETO_CLIPPED, &clip, "[EOF]", ColWidth());
}

void TKestoEditorBase::FillMarkCellSelected(int X, int Y) {
    if (!Showing() || X < GetTextLeft()) return;
    FillSolidRect(Canvas(), {X, Y, X + ColWidth(), Y + FontHeight()}, SelectionBackColor());
}

void TKestoEditorBase::DrawRetMarkSelected(int X, int Y) {
    // The cell is filled first, since filling it after the engine's mark was drawn would cover the
    // mark.
    FillMarkCellSelected(X, Y);
    TEditor::DrawRetMarkSelected(X, Y);
}

void TKestoEditorBase::DrawWrapMarkSelected(int X, int Y) {
    // As with the return mark, the selection colour has to be down before the mark is drawn on it.
    FillMarkCellSelected(X, Y);
    TEditor::DrawWrapMarkSelected(X, Y);
}

}  // namespace tev::editorctl
