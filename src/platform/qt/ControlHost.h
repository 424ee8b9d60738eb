#pragma once
// The window of one engine control: a QWidget that keeps a backing image the control
// paints into (in and outside paint events), draws and blinks the caret over it, carries
// the two scroll bars, turns Qt's input into the control's key, character, mouse and
// input-method events, and draws the input method's composition at the composition window.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtClipboard.h"
#include "platform/ui/ControlSurface.h"

namespace tev::platform {

class TMimeDataObject;

class TControlHost : public QWidget, public IControlSurface {
public:
    explicit TControlHost(QWidget* parent = nullptr);
    ~TControlHost() override;

    bool HasWindow() const override { return true; }
    bool Showing() const override { return isVisible(); }
    bool HasFocus() const override { return focus_; }
    void SetFocus() override;
    bool FocusComing() const override;
    TSize Size() const override { return {width(), height()}; }
    TSize ClientSize() const override;
    void Invalidate(const TRect& rect) override;
    void Update() override;
    void ScrollRect(int dx, int dy, const TRect& scroll, const TRect* clip) override;
    ICanvas& Canvas() override { return canvas_; }
    ICaret& Caret() override;
    IScrollBar& ScrollBar(TScrollBarKind kind) override;
    IClipboard& Clipboard() override { return clipboard_; }
    std::unique_ptr<ITimer> CreateTimer() override;
    void SetCursor(TCursor cursor) override;
    TPoint CursorPos() const override;
    void SetCompositionWindow(TPoint pos, const TFont& font) override;
    void SetCompositionArea(const TCompositionArea& area) override;
    // Drags over the window reach the registered target; a drag started here runs Qt's
    // drag loop, which cancels on Escape and drops on the button's release itself.
    void RegisterDragDrop(std::shared_ptr<IDropTarget> Target) override;
    HRESULT DoDragDrop(std::shared_ptr<IDataObject> Data, std::shared_ptr<IDropSource> Source,
                       std::uint32_t OkEffects, std::uint32_t& Effect) override;
    // A sunken frame two pixels wide around the client area and the scroll bars.
    void SetBorder(bool visible) override;
    bool Border() const { return border_ > 0; }
    // The window's shortcut keys run through `runner`, which answers whether a command took
    // the key; without one no key is a shortcut.
    void SetShortcutRunner(std::function<bool(const TKeyEvent&)> runner) {
        shortcutRunner_ = std::move(runner);
    }
    bool RunShortcut(const TKeyEvent& e) override { return shortcutRunner_ && shortcutRunner_(e); }
    IControlEvents* EventSink() const override { return sink_; }
    void SetEventSink(IControlEvents* sink) override { sink_ = sink; }

    // A shown window waiting for its first paint draws what it has to draw from the event
    // loop, behind whatever waits there (the window manager's answers): this draws it now,
    // for a caller that has just put in what the first paint is to show.
    void PaintAheadNow();
    // The client area's pixels as last painted (without caret and composition).
    QImage BackingImage();
    // Lets the image go while nobody can see the window (it is covered): what is drawn
    // meanwhile is dropped, and the next paint draws the whole client area into a new image.
    void DropImage();
    bool HoldsImage() const { return !dropped_; }
    QScrollBar* QtScrollBar(TScrollBarKind kind) const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    class TCaret;
    class THostScrollBar;
    friend class TCaret;
    friend class THostScrollBar;

    static constexpr int kBorderWidth = 2;
    // The client area in client coordinates; the widget places it at Origin().
    QRect ClientRect() const;
    QPoint Origin() const { return {border_, border_}; }
    void UpdateClient(const QRect& rect);
    void UpdateClient(const QRegion& region);
    void Relayout();
    // A new image for `client` when the one held has another size; false when it fits.
    bool MakeImage(const QRect& client);
    void TakeImageBack();
    void PaintPending();
    // A shown window waits for the window manager before its first paint: what the control
    // has to draw is drawn into its image meanwhile, so that the paint only copies it.
    void PaintAheadOfFirstExpose();
    void ScrollAction(TScrollBarKind kind, int action);
    void ScrollReleased(TScrollBarKind kind);
    bool MouseInClient(const QMouseEvent* e) const;
    void SyncKeyboardState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    void SendChars(const std::vector<std::uint16_t>& codes, std::uint32_t keyData);
    QRect CaretRect() const;
    // The reading laid out in lines inside the text area: the first from the caret, the
    // others from the area's left edge, all moved up when they would pass its bottom.
    struct TPreeditLine {
        int start = 0;
        int length = 0;
        QPoint origin;  // top left, client coordinates
    };
    std::vector<TPreeditLine> PreeditLines() const;
    QRect PreeditArea() const;
    int PreeditLineHeight() const;
    // What the reading covers, with the rest of the caret's row that it pushes aside.
    QRect PreeditRect() const;
    // The reading's place before `index`, in client coordinates: the top of its line.
    QPoint PreeditPoint(int index) const;
    // The segment being converted, else the reading's cursor, as the candidates' place.
    QRect PreeditFocusRect() const;
    void PaintPreedit(QPainter& p) const;
    // The text, caret or selection the input method is told of may have changed: it is
    // told again once the event at hand is done, when every part of the change is in.
    void InputStateChanged();
    void ProvideBackingStorePages();
    // The window's backing store made as the window shows, before its first expose, and its
    // memory provided and mapped on a worker meanwhile: the first paint writes all of it.
    void ProvideBackingStoreAhead();

    IControlEvents* sink_ = nullptr;
    std::function<bool(const TKeyEvent&)> shortcutRunner_;
    int border_ = 0;
    QImage image_;
    bool dropped_ = false;
    QSize droppedSize_;  // the client size when the image went
    QRegion pending_;
    QRegion shownByPaint_;  // while a paint event paints: what it shows, in client coordinates
    TQtCanvas canvas_;
    TQtClipboard clipboard_;
    bool painting_ = false;
    bool exposed_ = false;                 // a paint event came
    bool aheadQueued_ = false;             // a paint ahead waits in the event loop
    const void* providedStore_ = nullptr;  // the window image whose memory was taken at once
    class TStoreAhead;
    std::unique_ptr<TStoreAhead> storeAhead_;  // mapping the window image's pages on a worker
    bool focus_ = false;
    bool focusAsked_ = false;  // SetFocus waits for the window to be active
    std::unique_ptr<TCaret> caret_;
    std::unique_ptr<THostScrollBar> hBar_;
    std::unique_ptr<THostScrollBar> vBar_;
    QPoint compositionPos_;
    QFont compositionFont_;
    std::optional<TFont> compositionFontOf_;
    TCompositionArea compositionArea_;
    bool inputUpdateQueued_ = false;
    QString preedit_;
    int preeditCursor_ = 0;
    // The input method may hide the reading's cursor, while it shows a candidate, say.
    bool preeditCursorShown_ = true;
    // The reading's segments as the input method formats them: the one being converted
    // highlighted, the others plain.
    struct TPreeditSegment {
        int start = 0;
        int length = 0;
        QTextCharFormat format;
    };
    std::vector<TPreeditSegment> preeditSegments_;
    std::shared_ptr<IDropTarget> dropTarget_;
    std::shared_ptr<TMimeDataObject> dragData_;
};

}  // namespace tev::platform
