#pragma once
// A recording stand-in for a control's window, for headless tests: it keeps what the
// control drew, where the caret and the scroll bars are, what was damaged and scrolled,
// and lets the test set the window's state, its size, the clipboard and fire timers.
// Key state is the shared keyboard state (KeyboardState.h); tests set it there.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ControlSurface.h"

namespace tev::platform {

// One drawing call on a fake canvas.
struct TCanvasOp {
    enum TKind { opFillRect, opLine, opPixel, opText, opBitmap };
    TKind Kind = opFillRect;
    // FillRect: the rectangle. Text: the rectangle argument (empty without one).
    // Bitmap: the source rectangle.
    TRect Rect;
    TPoint From;  // Line: start; Text, Bitmap, Pixel: position
    TPoint To;    // Line: end (not drawn)
    // FillRect: brush. Line: pen. Pixel: its colour. Text: font colour. Bitmap: the
    // transparent colour.
    TColor Color = clNone;
    TColor BkColor = clNone;  // Text: the brush colour behind the cells, clNone when clear
    std::string Text;         // Shift-JIS
    unsigned Options = 0;
    int CellWidth = 0;
    TFontStyles FontStyle = 0;
    TRect Clip;                      // the clip in effect
    const TBitmap* Image = nullptr;  // Bitmap: the image drawn from
};

class TFakeCanvas : public ICanvas {
public:
    void SetFont(const TFont& font) override;
    void SetFontColor(TColor color) override { fontColor_ = color; }
    void SetFontStyle(TFontStyles style) override { fontStyle_ = style; }
    // Without an override: Height is the font's pixel height, Ascent 7/8 of it,
    // AveCharWidth half of it, MaxCharWidth all of it, no external leading.
    TTextMetrics TextMetrics() override;
    void SetBrushColor(TColor color) override { brushColor_ = color; }
    void SetBrushStyle(TBrushStyle style) override { brushStyle_ = style; }
    void SetPenColor(TColor color) override { penColor_ = color; }
    void FillRect(const TRect& rect) override;
    void MoveTo(int x, int y) override { pen_ = {x, y}; }
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, TColor color) override;
    void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text,
                    int cellWidth) override;
    void Draw(int x, int y, const TBitmap& bitmap, const TRect& from, TColor transparent) override;
    TRect ClipRect() const override { return clips_.empty() ? baseClip_ : clips_.back(); }
    void SetClipRect(const TRect& rect) override;
    void RestoreClipRect() override;

    void SetMetrics(std::optional<TTextMetrics> metrics) { metrics_ = metrics; }
    void SetBaseClip(const TRect& rect) { baseClip_ = rect; }
    const std::string& FontName() const { return fontName_; }
    int FontPixelHeight() const { return fontHeight_; }
    TColor FontColor() const { return fontColor_; }

    std::vector<TCanvasOp> Ops;
    std::vector<TCanvasOp> TextOps() const;

private:
    TCanvasOp Op(TCanvasOp::TKind kind) const;

    std::string fontName_;
    int fontHeight_ = 16;
    TColor fontColor_ = clBlack;
    TFontStyles fontStyle_ = 0;
    TColor brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::bsSolid;
    TColor penColor_ = clBlack;
    TPoint pen_;
    std::optional<TTextMetrics> metrics_;
    TRect baseClip_;
    std::vector<TRect> clips_;
};

class TFakeCaret : public ICaret {
public:
    void Create(int width, int height) override;
    void Destroy() override;
    void Show() override {
        if (Created) Visible = true;
    }
    void Hide() override { Visible = false; }
    void SetPos(int x, int y) override { Pos = {x, y}; }

    bool Created = false;
    bool Visible = false;
    int Width = 0;
    int Height = 0;
    TPoint Pos;
};

class TFakeSurface;

class TFakeScrollBar : public IScrollBar {
public:
    explicit TFakeScrollBar(TFakeSurface& owner) : owner_(owner) {}
    void SetScrollInfo(const TScrollInfo& info) override;
    TScrollInfo ScrollInfo() const override { return info_; }
    void SetPos(int pos) override;
    void SetVisible(bool visible) override;
    bool Visible() const override { return visible_; }

    bool Enabled() const { return ScrollPosLimit(info_) > info_.Min; }
    // A drag of the thumb in progress: TrackPos differs from Pos until it ends.
    void SetTrackPos(int pos) { info_.TrackPos = pos; }

private:
    TFakeSurface& owner_;
    TScrollInfo info_;
    bool visible_ = false;
};

class TFakeClipboard : public IClipboard {
public:
    bool HasFormat(std::string_view format) const override;
    std::optional<std::string> Data(std::string_view format, std::size_t* unmappable = nullptr,
                                    TJisTwinsMet* twins = nullptr) const override;
    void SetData(const std::vector<TClipboardItem>& items) override;
    using IClipboard::SetText;
    void SetText(std::string sjis, TJisSpelling spelling,
                 const std::vector<std::string_view>& markers) override;

    std::map<std::string, std::string, std::less<>> Items;
    int SetCount = 0;
    // What a read of the text reports as characters without a Shift-JIS form, and as the
    // forms its twins came in.
    std::size_t TextUnmappable = 0;
    TJisTwinsMet TextTwins;
    // The spelling the last text was put with.
    TJisSpelling Spelling = 0;
};

class TFakeTimer : public ITimer {
public:
    explicit TFakeTimer(TFakeSurface& owner);
    ~TFakeTimer() override;
    void SetInterval(int milliseconds) override { interval_ = milliseconds; }
    int Interval() const override { return interval_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    bool Enabled() const override { return enabled_; }
    // Runs OnTimer when enabled.
    void Fire();

private:
    friend class TFakeSurface;
    TFakeSurface* owner_;  // null once the surface is gone
    int interval_ = 1000;
    bool enabled_ = false;
};

class TFakeSurface : public IControlSurface {
public:
    // A window of 185 x 89 pixels that exists, shows and has no focus.
    TFakeSurface();
    ~TFakeSurface() override;

    bool HasWindow() const override { return hasWindow_; }
    bool Showing() const override { return hasWindow_ && showing_; }
    bool HasFocus() const override { return hasWindow_ && focus_; }
    void SetFocus() override;
    TSize Size() const override { return size_; }
    TSize ClientSize() const override;
    void Invalidate(const TRect& rect) override;
    void Update() override;
    void ScrollRect(int dx, int dy, const TRect& scroll, const TRect* clip) override;
    ICanvas& Canvas() override { return canvas_; }
    ICaret& Caret() override { return caret_; }
    IScrollBar& ScrollBar(TScrollBarKind kind) override {
        return kind == sbHorizontal ? hBar_ : vBar_;
    }
    IClipboard& Clipboard() override { return clipboard_; }
    std::unique_ptr<ITimer> CreateTimer() override;
    void SetCursor(TCursor cursor) override { Cursor = cursor; }
    TPoint CursorPos() const override { return cursorPos_; }
    void SetCompositionWindow(TPoint pos, const TFont& font) override;
    void SetCompositionArea(const TCompositionArea& area) override { CompositionArea = area; }
    void SetBorder(bool visible) override { Border = visible; }
    IControlEvents* EventSink() const override { return sink_; }
    void SetEventSink(IControlEvents* sink) override { sink_ = sink; }
    // The window's shortcut keys: none unless a test gives them.
    bool RunShortcut(const TKeyEvent& e) override { return Shortcuts && Shortcuts(e); }
    std::function<bool(const TKeyEvent&)> Shortcuts;

    // State a test sets. Focus changes here send no events; KillFocus does.
    void SetHasWindow(bool v) { hasWindow_ = v; }
    void SetShowing(bool v) { showing_ = v; }
    void SetHasFocus(bool v) { focus_ = v; }
    void KillFocus();
    // Resizes the whole control and delivers Resize.
    void SetSize(int width, int height);
    void SetCursorPos(TPoint p) { cursorPos_ = p; }
    void FireTimers();

    TFakeCanvas& FakeCanvas() { return canvas_; }
    TFakeCaret& FakeCaret() { return caret_; }
    TFakeScrollBar& FakeScrollBar(TScrollBarKind kind) {
        return kind == sbHorizontal ? hBar_ : vBar_;
    }
    TFakeClipboard& FakeClipboard() { return clipboard_; }
    // The damage not yet painted, as one bounding rectangle.
    TRect PendingDamage() const;

    struct TScrollCall {
        int Dx = 0;
        int Dy = 0;
        TRect Scroll;
        std::optional<TRect> Clip;
    };
    std::vector<TScrollCall> Scrolls;
    std::vector<TRect> Invalidated;  // every Invalidate, clipped to the client area
    std::vector<TRect> Painted;      // the clip of every Paint
    TCursor Cursor = crDefault;
    bool Border = false;
    TPoint CompositionPos;
    std::string CompositionFontName;
    TCompositionArea CompositionArea;

private:
    friend class TFakeScrollBar;
    friend class TFakeTimer;
    void ScrollBarShown();

    bool hasWindow_ = true;
    bool showing_ = true;
    bool focus_ = false;
    bool painting_ = false;
    TSize size_{185, 89};
    TPoint cursorPos_;
    std::vector<TRect> pending_;
    IControlEvents* sink_ = nullptr;
    TFakeCanvas canvas_;
    TFakeCaret caret_;
    TFakeScrollBar hBar_{*this};
    TFakeScrollBar vBar_{*this};
    TFakeClipboard clipboard_;
    std::vector<TFakeTimer*> timers_;
};

}  // namespace tev::platform
