#pragma once
// What an engine control reaches of its window: size, damage and repainting, scrolling of
// pixels, focus, the caret, the scroll bars, the clipboard, timers, the mouse cursor and
// the input method's composition window. A control without a surface has no window and
// keeps only its model state.

#include <functional>
#include <memory>

#include "platform/core/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollBar.h"

namespace tev::platform {

// The system caret of a focused control, drawn and blinked by the host. Show and Hide
// do not nest; a new caret starts hidden.
class ICaret {
public:
    virtual ~ICaret() = default;
    virtual void Create(int width, int height) = 0;
    virtual void Destroy() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetPos(int x, int y) = 0;  // top-left corner in client pixels
};

// Calls OnTimer every Interval milliseconds while enabled. Created disabled, 1000 ms.
class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void SetInterval(int milliseconds) = 0;
    virtual int Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;

    std::function<void()> OnTimer;
};

class IControlSurface {
public:
    virtual ~IControlSurface() = default;

    // The window exists (the control may compute metrics and use the caret).
    virtual bool HasWindow() const = 0;
    // The window and all its parents are visible.
    virtual bool Showing() const = 0;
    // Between FocusIn and FocusOut.
    virtual bool HasFocus() const = 0;
    // Delivers FocusIn at once when the window can take the focus.
    virtual void SetFocus() = 0;
    // Has the focus, or was given it by SetFocus and takes it as soon as its window is active
    // (a desktop may activate a window a moment later). A caret moved meanwhile is followed by
    // the view, as it would be where the window took the focus at once.
    virtual bool FocusComing() const { return HasFocus(); }

    // The whole control, scroll bars included, and the client area without them.
    virtual TSize Size() const = 0;
    virtual TSize ClientSize() const = 0;

    // Marks an area damaged; it is painted on the next paint or Update.
    virtual void Invalidate(const TRect& rect) = 0;
    void InvalidateAll() {
        const TSize s = ClientSize();
        Invalidate({0, 0, s.Width, s.Height});
    }
    // Paints the damaged area now, through IControlEvents::Paint.
    virtual void Update() = 0;
    // Moves the pixels inside `scroll` (narrowed to `clip` when given) by (dx, dy) and
    // marks the uncovered area damaged; damage already pending there moves along.
    virtual void ScrollRect(int dx, int dy, const TRect& scroll, const TRect* clip) = 0;
    // Draws straight into the window outside a paint; the result shows without a paint.
    virtual ICanvas& Canvas() = 0;

    virtual ICaret& Caret() = 0;
    virtual IScrollBar& ScrollBar(TScrollBarKind kind) = 0;
    virtual IClipboard& Clipboard() = 0;
    virtual std::unique_ptr<ITimer> CreateTimer() = 0;

    virtual void SetCursor(TCursor cursor) = 0;
    // The mouse pointer in client pixels.
    virtual TPoint CursorPos() const = 0;

    // Drag and drop: a registered target hears the drags over the window (nullptr: none);
    // a drag started here offers Data with the effects OkEffects allows and ends with the
    // effect the drop had (DROPEFFECT_NONE when it was cancelled).
    virtual void RegisterDragDrop(std::shared_ptr<IDropTarget> Target) {}
    virtual HRESULT DoDragDrop(std::shared_ptr<IDataObject> Data,
                               std::shared_ptr<IDropSource> Source, std::uint32_t OkEffects,
                               std::uint32_t& Effect) {
        Effect = DROPEFFECT_NONE;
        return DRAGDROP_S_CANCEL;
    }

    // A frame around the control (its single border style); the client area lies inside.
    virtual void SetBorder(bool visible) {}

    // Where the input method shows the composition being typed (and places its candidate
    // list), and in which font.
    virtual void SetCompositionWindow(TPoint pos, const TFont& font) = 0;
    // The text area the composition stays inside (wrapping there and pushing aside the text
    // after the caret), the height of a row, and the text's colours. Covered pixels of the
    // row after the composition window stand for a selection the composition will replace:
    // the composition takes their place, the text after them pushed aside.
    struct TCompositionArea {
        TRect TextArea;
        int RowHeight = 0;
        TColor Background = clNone;
        TColor Foreground = clNone;
        int Covered = 0;
    };
    virtual void SetCompositionArea(const TCompositionArea& area) {}

    // Offers a key press to the window's shortcut keys as a key pressed in the control is
    // offered: true when a command of the window took it (and ran), so that the control is
    // not to see it.
    virtual bool RunShortcut(const TKeyEvent& e) { return false; }

    // The receiver of the window's events. A keyboard recorder installs its own receiver
    // here, forwards to the one it replaced, and puts that back when done.
    virtual IControlEvents* EventSink() const = 0;
    virtual void SetEventSink(IControlEvents* sink) = 0;
};

}  // namespace tev::platform
