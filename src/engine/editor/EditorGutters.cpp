// The gutters of the editor: the sizes of the image bar, the line-number bar and the ruler,
// their images, their painting through the gutter painter, the ruler's caret-column mark,
// and the row marks (numbered bookmarks and six further marks) with their images.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "engine/editor/EditorResources.h"
#include "foundation/StringUtils.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::engine {

namespace {

// Keeps the sizes of the three gutters, builds their images, paints them and maintains the marks
// on rows. Each build or paint first gathers sizes, colours and options into a fresh TGutterStyle,
// which goes to TGutterImages or TGutterPainter, so the size fields must be brought up to date
// before an image is rebuilt or a bar painted. Until CreateBitmaps has run and a window exists,
// the build and paint helpers do nothing. Marks are bits of a 16-bit value per row held by FList;
// changes to them go through SetRowMarks, which also keeps the set of marks in use and repaints
// the row's strip.
constexpr int kBookmarkCount = 10;

}  // namespace

// ---- sizes

void TEditor::UpdateImagebarWidth() {
    FImagebarWidth = FImagebar->Width();
}

// Returns whether the digit count changed; UpdateLeftbarWidth reads the stored count, so it has to
// run after this.
bool TEditor::UpdateLeftbarColumn() {
    int columns = FLeftbar->Column();
    if (LeftbarShown() && (FLeftbar->ShowNumber() || FOwnNumbering)) {
        const int n = FList->Count();
        const int lastIndex = FLeftbar->ShowNumberMode() == nmLine ? RowToLine(n - 1) : n - 1;
        // The largest number that can be shown. With 99 rows numbered from one, the last index is
        // 98; a final line break adds the place after it and the base adds one, giving 100 and
        // three digits. Without that break it is 99 and two digits.
        const int largest = lastIndex + (GetRowAttribute(n - 1) != raEof || n == 0 ? 1 : 0) +
                            (FLeftbar->ZeroBase() ? 0 : 1);
        // The configured column count is a minimum and kMaxColumn the cap, so longer numbers do
        // not widen the bar beyond it.
        columns = std::min(TEditorLeftbar::kMaxColumn,
                           std::max(columns, foundation::DecimalDigits(largest)));
    }
    const bool changed = columns != FLeftbarColumn;
    FLeftbarColumn = columns;
    return changed;
}

void TEditor::UpdateLeftbarWidth() {
    // Margins of 4 and 4 with 5 digits of 8 pixels give 4 + 40 + 4 + 2 = 50. A hidden bar takes no
    // width.
    FLeftbarWidth = LeftbarShown() ? FLeftbar->LeftMargin() + FLeftbarColumn * FColWidth +
                                         FLeftbar->RightMargin() + 2
                                   : 0;
}

void TEditor::UpdateRulerHeight() {
    FRulerHeight = FRuler->Visible() ? (FRuler->Edge() ? 11 : 10) : 0;
}

// ---- images

TGutterStyle TEditor::GutterStyle() const {
    TGutterStyle s;
    s.ColWidth = FColWidth;
    s.RowHeight = FRowHeight;
    s.TopMargin = GetTopMargin();
    s.TextLeft = GetTextLeft();
    // FImagebarWidth keeps its value while the bar is hidden, so visibility is tested here and a
    // hidden bar counts as 0.
    s.ImagebarWidth = FImagebar->Visible() ? FImagebarWidth : 0;
    s.LeftbarWidth = LeftbarShown() ? FLeftbarWidth : 0;
    s.LeftbarColumns = FLeftbarColumn;
    s.RulerHeight = FRuler->Visible() ? FRulerHeight : 0;
    s.ScreenWidth = VirtualScreenWidth();
    s.ScreenHeight = platform::GetSystemMetrics(platform::SM_CYVIRTUALSCREEN);
    s.Color = FColor;
    s.Font.Assign(FFont);
    const platform::TColor fore = FFont.Color();
    s.RulerBkColor = ResolveColor(FRuler->BkColor(), FColor);
    s.RulerColor = ResolveColor(FRuler->Color(), fore);
    s.RulerMarkColor = ResolveColor(FRuler->MarkColor(), fore);
    s.RulerEdge = FRuler->Edge();
    s.GaugeRange = FRuler->GaugeRange();
    s.LeftbarBkColor = ResolveColor(FLeftbar->BkColor(), FColor);
    s.LeftbarColor = ResolveColor(FLeftbar->Color(), fore);
    s.LeftbarEdge = FLeftbar->Edge();
    s.LeftbarLeftMargin = FLeftbar->LeftMargin();
    s.ShowNumber = FLeftbar->ShowNumber();
    s.ZeroLead = FLeftbar->ZeroLead();
    // The image bar has no background colour of its own: it takes the line-number bar's while that
    // bar is visible and has one, else the editor's.
    s.ImagebarBkColor = FLeftbar->Visible() && FLeftbar->BkColor() != platform::clNone
                            ? FLeftbar->BkColor()
                            : FColor;
    s.ImagebarLeftMargin = FImagebar->LeftMargin();
    s.DigitWidth = FImagebar->DigitWidth();
    return s;
}

template <class TPaint>
void TEditor::WithGutterPainter(TPaint Paint) {
    // Paint runs before this returns, so callers may capture their locals by reference.
    if (!HandleAllocated() || !FGutterImages || FColWidth <= 0 || FRowHeight <= 0) return;
    const TGutterStyle style = GutterStyle();
    TGutterPainter painter(Canvas(), style, *FGutterImages);
    Paint(painter, style);
}

void TEditor::CreateBitmaps() {
    // The new set must exist before the calls below, since WithGutterImages skips its work when
    // there is none.
    FGutterImages = std::make_unique<TGutterImages>();
    CreateRulerDigits();
    CreateRulerEdge();
    // The steps below need the window. CreateRulerEdge above also does nothing without one, so a
    // call made that early leaves the edge unbuilt.
    if (!HandleAllocated()) return;
    CreateLeftbarEdge();
    UpdateRuler();
    UpdateCornerBitmap();
}

void TEditor::FreeBitmaps() {
    FGutterImages.reset();
}

// The images follow the grid and the colours, which exist with the window.
template <class TBuild>
void TEditor::WithGutterImages(TBuild Build) {
    // Cell sizes are not tested here, unlike in WithGutterPainter; PaintRulerBitmap divides by the
    // column width and so tests it itself.
    if (FGutterImages && HandleAllocated()) Build(*FGutterImages, GutterStyle());
}

void TEditor::ColorRulerDigits() {
    WithGutterImages([](TGutterImages& i, const TGutterStyle& s) { i.ColorRulerDigits(s); });
}

void TEditor::CreateRulerEdge() {
    WithGutterImages([](TGutterImages& i, const TGutterStyle& s) { i.CreateRulerEdge(s); });
}

void TEditor::CreateLeftbarEdge() {
    WithGutterImages([](TGutterImages& i, const TGutterStyle& s) { i.CreateLeftbarEdge(s); });
}

void TEditor::DrawRulerGauge() {
    WithGutterImages([](TGutterImages& i, const TGutterStyle& s) { i.DrawRulerGauge(s); });
}

void TEditor::SizeRulerBitmaps() {
    WithGutterImages([](TGutterImages& i, const TGutterStyle& s) { i.SizeRulerBitmaps(s); });
}

void TEditor::UpdateCornerBitmap() {
    WithGutterImages([](TGutterImages& i, const TGutterStyle& s) { i.UpdateCornerBitmap(s); });
}

void TEditor::PaintRulerBitmap() {
    if (FColWidth <= 0) return;
    // The whole gauge ranges scrolled off to the left: an offset of 960 pixels with 8-pixel
    // columns and a range of 10 gives 120 / 10 = 12. The max keeps a range of 0 from dividing by
    // zero.
    const int gauge = FHorzOffset / FColWidth / std::max(1, FRuler->GaugeRange());
    WithGutterImages(
        [&](TGutterImages& i, const TGutterStyle& s) { i.PaintRulerBitmap(s, gauge); });
}

void TEditor::UpdateRuler() {
    // The height comes first because the styles built for the following steps read FRulerHeight.
    UpdateRulerHeight();
    ColorRulerDigits();
    DrawRulerGauge();
    SizeRulerBitmaps();
}

int TEditor::RulerBitmapWidth() {
    return TGutterImages::RulerBitmapWidth(GutterStyle());
}

// ---- painting

void TEditor::PaintCorner() {
    WithGutterPainter([&](TGutterPainter& p, const TGutterStyle&) { p.PaintCorner(); });
}

void TEditor::PaintRuler() {
    if (!FRuler->Visible()) return;
    WithGutterPainter([&](TGutterPainter& p, const TGutterStyle&) {
        p.PaintRuler(FHorzOffset, FSurface->ClientSize().Width);
    });
    // The mark is drawn last so that it lies on top of the freshly painted ruler.
    DrawRulerMark(FCol);
}

bool TEditor::RulerColumnShown(int ACol) const {
    // Both ends count: with FTopCol 10 and 80 visible columns, columns 10 to 90 pass, one more
    // than the visible count.
    return FRuler->Visible() && Showing() && ACol >= FTopCol && ACol <= FTopCol + FVisibleCols;
}

void TEditor::DrawRulerMark(int ACol) {
    if (!RulerColumnShown(ACol)) return;
    WithGutterPainter([&](TGutterPainter& p, const TGutterStyle& s) {
        p.DrawRulerMark(s.TextLeft + FColWidth * (ACol - FTopCol), FHorzOffset, false);
    });
}

// The place is worked out from the current FTopCol, so a mark must be erased before the view
// scrolls sideways, or another column is hit.
void TEditor::EraseRulerMark(int ACol) {
    if (!RulerColumnShown(ACol)) return;
    WithGutterPainter([&](TGutterPainter& p, const TGutterStyle& s) {
        p.DrawRulerMark(s.TextLeft + FColWidth * (ACol - FTopCol), FHorzOffset, true);
    });
}

// Gives one entry per row from FromRow to ToRow, with -1 for a row that shows no number. In line
// mode with word wrap, a wrapped row 0, its continuation 1 and a last row 2 give 1, -1, 2 when
// counting from one.
std::vector<int> TEditor::LeftbarNumbers(int FromRow, int ToRow) const {
    std::vector<int> numbers;
    const int n = FList->Count();
    const int base = FLeftbar->ZeroBase() ? 0 : 1;
    // The place after a last line break is numbered as a row or line of its own.
    const bool placeAfter = n > 0 && FList->GetRowAttribute(n - 1) != raEof;
    if (FLeftbar->ShowNumberMode() == nmLine) {
        // RowToLine is asked once; with word wrap the loop then counts on at each line break, and
        // without it each row is its own line.
        int line = RowToLine(FromRow);
        for (int r = FromRow; r <= ToRow; ++r) {
            const bool start =
                r < n ? r == 0 || FList->GetRowAttribute(r - 1) == raCrlf : r == n && placeAfter;
            if (!WordWrap()) line = r;
            numbers.push_back(start ? line + base : -1);
            if (WordWrap() && r < n && FList->GetRowAttribute(r) == raCrlf) ++line;
        }
        return numbers;
    }
    for (int r = FromRow; r <= ToRow; ++r)
        numbers.push_back(r < n || (r == n && placeAfter) ? r + base : -1);
    return numbers;
}

void TEditor::PaintLeftbar(int FromRow, int ToRow) {
    if (FRowHeight <= 0) return;
    // Clamped before the top is computed, so painting never starts above the top margin. ToRow is
    // not limited here; RepaintLeftbar does that for its own calls.
    FromRow = std::max(FromRow, FTopRow);
    if (ToRow < FromRow) return;
    const int top = GetTopMargin() + (FromRow - FTopRow) * FRowHeight;
    const std::vector<int> numbers = LeftbarNumbers(FromRow, ToRow);
    const int bottom = top + static_cast<int>(numbers.size()) * FRowHeight;
    WithGutterPainter(
        [&](TGutterPainter& p, const TGutterStyle&) { p.PaintLeftbar(top, numbers, bottom); });
}

void TEditor::PaintImagebar(int FromRow, int ToRow) {
    if (FRowHeight <= 0) return;
    FromRow = std::max(FromRow, FTopRow);
    if (ToRow < FromRow) return;
    const int top = GetTopMargin() + (FromRow - FTopRow) * FRowHeight;
    std::vector<std::uint16_t> marks;
    // Each row adds an entry even if it has no marks, because an entry's place in the vector gives
    // its height on screen.
    for (int r = FromRow; r <= ToRow; ++r) marks.push_back(ImagebarMarks(r));
    const int bottom = top + static_cast<int>(marks.size()) * FRowHeight;
    WithGutterPainter([&](TGutterPainter& p, const TGutterStyle&) {
        p.PaintImagebar(top, marks, bottom, FImageDigits, FImageMarks, ImagebarPlaceMark());
    });
}

void TEditor::RepaintLeftbar(int FromRow, int ToRow) {
    if (!Showing() || !LeftbarShown()) return;
    TCaretHideGuard hide(this);
    PaintLeftbar(FromRow, std::min(ToRow, LastShownRow()));
}

// ---- the image lists

void TEditor::SetImageDigits(platform::TImageList* Value) {
    SetImageList(FImageDigits, Value);
}

void TEditor::SetImageMarks(platform::TImageList* Value) {
    SetImageList(FImageMarks, Value);
}

void TEditor::SetImageList(platform::TImageList*& Field, platform::TImageList* Value) {
    if (Field == Value) return;
    // The field's address tells the digits' registration from the marks' when one list
    // serves as both.
    if (Field) Field->RemoveFreeNotification(&Field);
    Field = Value;
    if (Value) {
        // The callback outlives this call, so Field must refer to a member of the editor and never
        // to a local pointer. It clears the member without unregistering.
        Value->AddFreeNotification(&Field, [this, &Field] {
            Field = nullptr;
            if (FImagebar->Visible() && HandleAllocated()) FSurface->InvalidateAll();
        });
    }
    // During destruction the old registration is still removed, but no repaint is asked for.
    if (!FDestroying && FImagebar->Visible() && HandleAllocated()) FSurface->InvalidateAll();
}

// ---- row marks

std::uint16_t TEditor::GetRowMarks(int ARow) const {
    return ARow >= 0 && ARow < FList->Count() ? FList->GetRowMarks(ARow) : 0;
}

// Replaces all marks of the row. Going from bits 0 and 1 to bits 1 and 2, bit 2 is included at
// once and bit 0 becomes a candidate for exclusion.
void TEditor::SetRowMarks(int ARow, std::uint16_t Bits) {
    if (ARow < 0 || ARow >= FList->Count()) return;
    const std::uint16_t old = FList->GetRowMarks(ARow);
    if (old == Bits) return;
    // Stored before the scan below, which would otherwise find the old bits still on this row and
    // never exclude them.
    FList->SetRowMarks(ARow, Bits);
    FList->IncludeMarks(static_cast<std::uint16_t>(Bits & ~old));
    // A bit leaves the marks in use only when no row carries it any more (the six further
    // marks may stand on many rows).
    std::uint16_t cleared = static_cast<std::uint16_t>(old & ~Bits);
    for (int r = 0; cleared && r < FList->Count(); ++r)
        cleared = static_cast<std::uint16_t>(cleared & ~FList->GetRowMarks(r));
    FList->ExcludeMarks(cleared);
    if (!FImagebar->Visible() || !HandleAllocated() || ARow < FTopRow || ARow > LastShownRow())
        return;
    const TRect row = RowRect(ARow);
    FSurface->Invalidate({0, row.Top, FImagebarWidth, row.Bottom});
    UpdateWindow();
}

void TEditor::PutRowMark(int ARow, int Mark) {
    if (Mark < 0 || Mark > 15 || ARow < 0 || ARow >= FList->Count()) return;
    const auto bit = static_cast<std::uint16_t>(1u << Mark);
    if (Mark < kBookmarkCount) {
        // A numbered bookmark stands on one row only.
        for (int r = 0; r < FList->Count(); ++r) {
            // One other row at most can carry the bit as long as bookmarks are set through here,
            // hence the break; SetRowMarks itself does not enforce this.
            if (r != ARow && (FList->GetRowMarks(r) & bit)) {
                SetRowMarks(r, static_cast<std::uint16_t>(FList->GetRowMarks(r) & ~bit));
                break;
            }
        }
    }
    SetRowMarks(ARow, static_cast<std::uint16_t>(GetRowMarks(ARow) | bit));
}

void TEditor::DeleteRowMark(int ARow, int Mark) {
    if (Mark < 0 || Mark > 15) return;
    // A row out of range reads as 0 marks and SetRowMarks then ignores it, so only the mark needs
    // checking.
    SetRowMarks(ARow, static_cast<std::uint16_t>(GetRowMarks(ARow) & ~(1u << Mark)));
}

// Goes to the topmost row with the mark, wherever the caret is; if no row has it, nothing moves.
void TEditor::GotoRowMark(int Mark) {
    if (Mark < 0 || Mark > 15) return;
    for (int r = 0; r < FList->Count(); ++r) {
        if (!(FList->GetRowMarks(r) & (1u << Mark))) continue;
        // Scrolls only when the row is out of view, putting it near the middle: row 100 with 30
        // visible rows makes row 85 the top.
        if (r < FTopRow || r >= FTopRow + FVisibleRows) SetTopRow(r - FVisibleRows / 2);
        SetRow(r);
        return;
    }
}

}  // namespace tev::engine
