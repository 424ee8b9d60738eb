/*
 * In-memory doubles for a drawing surface with its canvas, caret, scroll bars, clipboard and
 * timers, which record what is done to them so that a test can look at it afterwards. Drawing
 * calls append ops to the canvas, while invalidated areas gather as pending damage until Update
 * hands their bounding box to the sink's Paint. Changes of size and of scroll bar visibility meet
 * in ScrollBarShown, which resets the canvas's base clip and tells the sink. Timers run when a
 * test fires them and register themselves with their surface, and either side may be destroyed
 * first.
 */
#include "common/FakeSurface.h"

#include <algorithm>

#include "platform/ui/SystemMetrics.h"

namespace tev::platform {
namespace {

// `a` without `b`, as up to four bands.
std::vector<TRect> SubtractRect(const TRect& a, const TRect& b) {
    // With a = {0,0,100,50} and b = {0,10,100,60} the cut is {0,10,100,50}: the top band
    // {0,0,100,10} stays, and the other three are empty and dropped.
    const TRect cut = IntersectRect(a, b);
    if (cut.IsEmpty()) return a.IsEmpty() ? std::vector<TRect>{} : std::vector<TRect>{a};
    std::vector<TRect> out;
    auto add = [&](const TRect& r) {
        if (!r.IsEmpty()) out.push_back(r);
    };
    // The top and bottom bands take the full width and the side bands just the cut's height, so no
    // two bands overlap.
    add({a.Left, a.Top, a.Right, cut.Top});
    add({a.Left, cut.Bottom, a.Right, a.Bottom});
    add({a.Left, cut.Top, cut.Left, cut.Bottom});
    add({cut.Right, cut.Top, a.Right, cut.Bottom});
    return out;
}

}  // namespace

// ---- canvas

void TFakeCanvas::SetFont(const TFont& font) {
    fontName_ = font.Name();
    // The sign is turned: a Height of -16 is kept as 16, from which TextMetrics derives its
    // values.
    fontHeight_ = -font.Height();
    fontColor_ = font.Color();
    fontStyle_ = font.Style();
}

TTextMetrics TFakeCanvas::TextMetrics() {
    if (metrics_) return *metrics_;
    const int h = fontHeight_;
    // The third value is the remainder rather than a division of its own, so the second and third
    // add up to the height despite rounding: 15 gives 13 and 2.
    return {h, h * 7 / 8, h - h * 7 / 8, 0, h / 2, h};
}

TCanvasOp TFakeCanvas::Op(TCanvasOp::TKind kind) const {
    TCanvasOp op;
    op.Kind = kind;
    op.Clip = ClipRect();
    return op;
}

void TFakeCanvas::FillRect(const TRect& rect) {
    // A clear brush paints nothing, so no op is recorded.
    if (brushStyle_ == TBrushStyle::bsClear) return;
    TCanvasOp op = Op(TCanvasOp::opFillRect);
    op.Rect = rect;
    op.Color = brushColor_;
    Ops.push_back(op);
}

void TFakeCanvas::LineTo(int x, int y) {
    TCanvasOp op = Op(TCanvasOp::opLine);
    op.From = pen_;
    op.To = {x, y};
    op.Color = penColor_;
    Ops.push_back(op);
    // The pen stays at the line's end, where the next LineTo starts.
    pen_ = {x, y};
}

void TFakeCanvas::SetPixel(int x, int y, TColor color) {
    TCanvasOp op = Op(TCanvasOp::opPixel);
    op.From = {x, y};
    op.Color = color;
    Ops.push_back(op);
}

void TFakeCanvas::ExtTextOut(int x, int y, unsigned options, const TRect* rect,
                             std::string_view text, int cellWidth) {
    TCanvasOp op = Op(TCanvasOp::opText);
    op.From = {x, y};
    if (rect) op.Rect = *rect;
    op.Color = fontColor_;
    // The background is clNone when the brush is clear and ETO_OPAQUE is not asked for; with
    // ETO_OPAQUE the brush colour counts even under a clear brush.
    op.BkColor =
        brushStyle_ == TBrushStyle::bsClear && !(options & ETO_OPAQUE) ? clNone : brushColor_;
    op.Text = std::string(text);
    op.Options = options;
    op.CellWidth = cellWidth;
    op.FontStyle = fontStyle_;
    Ops.push_back(op);
}

void TFakeCanvas::Draw(int x, int y, const TBitmap& bitmap, const TRect& from, TColor transparent) {
    TCanvasOp op = Op(TCanvasOp::opBitmap);
    op.From = {x, y};
    op.Rect = from;
    op.Color = transparent;
    // The bitmap's address is kept, not its pixels: it must outlive any look at the op's image.
    op.Image = &bitmap;
    Ops.push_back(op);
}

void TFakeCanvas::SetClipRect(const TRect& rect) {
    // Cut with the clip already in force, so a nested clip can narrow but not widen it:
    // {50,50,200,200} within {0,0,100,100} gives {50,50,100,100}.
    clips_.push_back(IntersectRect(ClipRect(), rect));
}

void TFakeCanvas::RestoreClipRect() {
    if (!clips_.empty()) clips_.pop_back();
}

std::vector<TCanvasOp> TFakeCanvas::TextOps() const {
    std::vector<TCanvasOp> out;
    std::copy_if(Ops.begin(), Ops.end(), std::back_inserter(out),
                 [](const TCanvasOp& op) { return op.Kind == TCanvasOp::opText; });
    return out;
}

// ---- caret

void TFakeCaret::Create(int width, int height) {
    Created = true;
    Visible = false;
    Width = width;
    Height = height;
}

void TFakeCaret::Destroy() {
    Created = false;
    Visible = false;
}

// ---- scroll bars

void TFakeScrollBar::SetScrollInfo(const TScrollInfo& info) {
    info_ = NormalizeScrollInfo(info);
}

void TFakeScrollBar::SetPos(int pos) {
    info_.Pos = info_.TrackPos = ClampScrollPos(info_, pos);
}

void TFakeScrollBar::SetVisible(bool visible) {
    if (visible_ == visible) return;
    // Stored before the owner is told, since ClientSize reads it while the sink's Resize is under
    // way.
    visible_ = visible;
    owner_.ScrollBarShown();
}

// ---- clipboard

bool TFakeClipboard::HasFormat(std::string_view format) const {
    return Items.find(format) != Items.end();
}

std::optional<std::string> TFakeClipboard::Data(std::string_view format, std::size_t* unmappable,
                                                TJisTwinsMet* twins) const {
    // Reset before the lookup, so that a missing format leaves no stale counts with the caller.
    if (unmappable) *unmappable = 0;
    if (twins) *twins = {};
    auto it = Items.find(format);
    if (it == Items.end()) return std::nullopt;
    if (format == CF_TEXT) {
        if (unmappable) *unmappable = TextUnmappable;
        if (twins) *twins = TextTwins;
        // Text ends at its first NUL, as "ab\0cd" reads "ab"; without a NUL the whole string is
        // returned.
        return it->second.substr(0, it->second.find('\0'));
    }
    return it->second;
}

void TFakeClipboard::SetData(const std::vector<TClipboardItem>& items) {
    Items.clear();
    for (const TClipboardItem& item : items) Items[item.Format] = item.Data;
    Spelling = 0;
    ++SetCount;
}

void TFakeClipboard::SetText(std::string sjis, TJisSpelling spelling,
                             const std::vector<std::string_view>& markers) {
    Items.clear();
    // Each marker gets a copy with a closing NUL; this has to come before the text is moved into
    // CF_TEXT.
    for (const std::string_view marker : markers) Items[std::string(marker)] = sjis + '\0';
    Items[std::string(CF_TEXT)] = std::move(sjis);
    Spelling = spelling;
    ++SetCount;
}

// ---- timers

TFakeTimer::TFakeTimer(TFakeSurface& owner) : owner_(&owner) {
    owner_->timers_.push_back(this);
}

TFakeTimer::~TFakeTimer() {
    // The owner is null once the surface has gone, and then there is no list to leave.
    if (owner_) std::erase(owner_->timers_, this);
}

void TFakeTimer::Fire() {
    if (!enabled_ || !OnTimer) return;
    const std::function<void()> handler = OnTimer;  // the handler may free this timer
    handler();
}

// ---- surface

TFakeSurface::TFakeSurface() {
    canvas_.SetBaseClip({0, 0, size_.Width, size_.Height});
}

TFakeSurface::~TFakeSurface() {
    // Detaches the timers still alive, so that their destructors do not reach into a destroyed
    // surface.
    for (TFakeTimer* t : timers_) t->owner_ = nullptr;
    if (sink_) sink_->WindowDestroyed();
}

void TFakeSurface::SetFocus() {
    if (!hasWindow_ || focus_) return;
    focus_ = true;
    if (sink_) sink_->FocusIn();
}

void TFakeSurface::KillFocus() {
    if (!focus_) return;
    focus_ = false;
    if (sink_) sink_->FocusOut();
}

TSize TFakeSurface::ClientSize() const {
    TSize s = size_;
    if (vBar_.Visible()) s.Width -= GetSystemMetrics(SM_CXVSCROLL);
    if (hBar_.Visible()) s.Height -= GetSystemMetrics(SM_CYHSCROLL);
    return {std::max(0, s.Width), std::max(0, s.Height)};
}

void TFakeSurface::SetSize(int width, int height) {
    size_ = {width, height};
    ScrollBarShown();
}

void TFakeSurface::ScrollBarShown() {
    const TSize c = ClientSize();
    // The clip is renewed before the sink hears of the change, so whatever Resize does meets the
    // new client area.
    canvas_.SetBaseClip({0, 0, c.Width, c.Height});
    if (sink_) sink_->Resize();
}

void TFakeSurface::Invalidate(const TRect& rect) {
    const TSize c = ClientSize();
    const TRect r = IntersectRect(rect, {0, 0, c.Width, c.Height});
    if (r.IsEmpty()) return;
    // Invalidated is the lasting log, whereas pending_ is emptied by Update and shifted by
    // ScrollRect.
    Invalidated.push_back(r);
    pending_.push_back(r);
}

TRect TFakeSurface::PendingDamage() const {
    // One box around all damage: {0,0,10,10} and {90,90,100,100} give {0,0,100,100}, including the
    // undamaged middle.
    TRect r;
    for (const TRect& p : pending_) r = UnionRect(r, p);
    return r;
}

void TFakeSurface::Update() {
    // An Update called from within Paint returns here and leaves the pending damage for a later
    // one.
    if (painting_ || !hasWindow_) return;
    const TRect damage = PendingDamage();
    // Emptied before Paint runs, so that areas invalidated during painting survive to the next
    // Update.
    pending_.clear();
    if (damage.IsEmpty() || !sink_) return;
    painting_ = true;
    const TSize c = ClientSize();
    canvas_.SetBaseClip(damage);
    Painted.push_back(damage);
    sink_->Paint(canvas_, damage);
    canvas_.SetBaseClip({0, 0, c.Width, c.Height});
    painting_ = false;
}

void TFakeSurface::ScrollRect(int dx, int dy, const TRect& scroll, const TRect* clip) {
    Scrolls.push_back({dx, dy, scroll, clip ? std::optional<TRect>(*clip) : std::nullopt});
    const TSize c = ClientSize();
    TRect area = IntersectRect(scroll, {0, 0, c.Width, c.Height});
    if (clip) area = IntersectRect(area, *clip);
    if (area.IsEmpty()) return;
    // Damage inside the area moves with its pixels; the uncovered part becomes damaged.
    std::vector<TRect> pending;
    for (const TRect& p : pending_) {
        for (const TRect& outside : SubtractRect(p, area)) pending.push_back(outside);
        // Damage pushed past the area's edge by the move is dropped, as its pixels are gone too.
        const TRect moved = IntersectRect(OffsetRect(IntersectRect(p, area), dx, dy), area);
        if (!moved.IsEmpty()) pending.push_back(moved);
    }
    pending_ = std::move(pending);
    // Scrolling {0,0,100,100} by dy = -10 keeps {0,0,100,90}, and the strip {0,90,100,100} is
    // invalidated.
    const TRect kept = IntersectRect(OffsetRect(area, dx, dy), area);
    for (const TRect& r : SubtractRect(area, kept)) Invalidate(r);
}

std::unique_ptr<ITimer> TFakeSurface::CreateTimer() {
    return std::make_unique<TFakeTimer>(*this);
}

void TFakeSurface::SetCompositionWindow(TPoint pos, const TFont& font) {
    CompositionPos = pos;
    CompositionFontName = font.Name();
}

void TFakeSurface::FireTimers() {
    const std::vector<TFakeTimer*> timers = timers_;  // a handler may free timers
    // Looks each address up in the live list before using it, so a timer freed by an earlier
    // handler is skipped without being touched.
    for (TFakeTimer* t : timers)
        if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) t->Fire();
}

}  // namespace tev::platform
