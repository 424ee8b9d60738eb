/*
 * Puts a control written against a Windows-like interface into a Qt widget: Qt's events become
 * calls on sink_, and the control draws through canvas_ into image_, in client coordinates that
 * Origin() shifts to the widget's. Damage gathers in pending_ through Invalidate, ScrollRect and
 * Relayout, and PaintPending empties it by asking the control to paint. paintEvent then copies
 * image_ to the window and lays border, caret and open composition over it, so these leave the
 * image untouched. The canvas is flushed before image_ is replaced, dropped, scrolled or shown.
 * Input handlers bring the shared keyboard state up to date before they call the control.
 */
#include "platform/qt/ControlHost.h"

#include <QBackingStore>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QWindow>
#include <exception>
#include <tuple>

#include "platform/core/Cp932.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/core/WorkerThread.h"
#include "platform/qt/CoveredWindows.h"
#include "platform/qt/FontMap.h"
#include "platform/qt/KeptLook.h"
#include "platform/qt/QtDragDrop.h"
#include "platform/qt/QtKeys.h"
#include "platform/qt/QtTimer.h"
#include "platform/ui/KeyboardState.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::platform {
namespace {

// Publishes the style's and desktop's sizes in the metrics table that ClientRect, Relayout and
// paintEvent read the bars' thickness from. It has to run before the first Relayout, and again
// when the screens change.
void UpdateSystemMetrics(const QWidget& widget) {
    const int extent = widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    SetSystemMetrics(SM_CXVSCROLL, extent);
    SetSystemMetrics(SM_CYHSCROLL, extent);
    SetSystemMetrics(SM_CYVSCROLL, extent);
    SetSystemMetrics(SM_CXDRAG, QGuiApplication::styleHints()->startDragDistance());
    SetSystemMetrics(SM_CYDRAG, QGuiApplication::styleHints()->startDragDistance());
    // The virtual geometry spans the screens that form one desktop together with the primary one.
    // With no screen present the sizes set before stay in force.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->virtualGeometry();
        SetSystemMetrics(SM_CXVIRTUALSCREEN, desk.width());
        SetSystemMetrics(SM_CYVIRTUALSCREEN, desk.height());
    }
}

// The row-selection cursor: the standard arrow mirrored, pointing to the upper right.
QCursor RightArrowCursor() {
    // Built at the first call, since a pixmap can be made only once the application object exists,
    // and shared by later calls.
    static const QCursor cursor = [] {
        QPixmap pixmap(16, 20);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        QPolygon arrow;
        for (const QPoint pt : {QPoint(0, 0), QPoint(0, 15), QPoint(4, 11), QPoint(7, 18),
                                QPoint(9, 17), QPoint(6, 10), QPoint(11, 10)})
            arrow << QPoint(15 - pt.x(), pt.y());
        // Mirrored by taking each x from 15, the last column of the 16 pixel wide picture: the tip
        // (0, 0) lands on (15, 0) and the corner (11, 10) on (4, 10).
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
        // The painter has to let go of the pixmap before the cursor takes it.
        p.end();
        // The hot spot is the mirrored tip, so a click counts where the arrow points.
        return QCursor(pixmap, 15, 0);
    }();
    return cursor;
}

// Several cursors share one Qt shape where Qt has no closer one. Any value without a case of its
// own, the plain arrow among them, becomes the arrow.
QCursor QtCursorOf(TCursor cursor) {
    switch (cursor) {
        case crNone:
            return QCursor(Qt::BlankCursor);
        case crCross:
            return QCursor(Qt::CrossCursor);
        case crIBeam:
            return QCursor(Qt::IBeamCursor);
        case crSizeNESW:
            return QCursor(Qt::SizeBDiagCursor);
        case crSizeNS:
            return QCursor(Qt::SizeVerCursor);
        case crSizeNWSE:
            return QCursor(Qt::SizeFDiagCursor);
        case crSizeWE:
            return QCursor(Qt::SizeHorCursor);
        case crUpArrow:
            return QCursor(Qt::UpArrowCursor);
        case crHourGlass:
        case crSQLWait:
            return QCursor(Qt::WaitCursor);
        case crDrag:
        case crMultiDrag:
            return QCursor(Qt::DragMoveCursor);
        case crNoDrop:
        case crNo:
            return QCursor(Qt::ForbiddenCursor);
        case crHSplit:
            return QCursor(Qt::SplitHCursor);
        case crVSplit:
            return QCursor(Qt::SplitVCursor);
        case crAppStart:
            return QCursor(Qt::BusyCursor);
        case crHelp:
            return QCursor(Qt::WhatsThisCursor);
        case crHandPoint:
            return QCursor(Qt::PointingHandCursor);
        case crSizeAll:
            return QCursor(Qt::SizeAllCursor);
        case crEditorRightArrow:
            return RightArrowCursor();
        case crEditorDragSelCopy:
            return QCursor(Qt::DragCopyCursor);
        default:
            return QCursor(Qt::ArrowCursor);
    }
}

// Qt does not expect exceptions through its event handlers; a failing control handler is
// reported and the window stays usable.
template <typename F>
void Deliver(IControlEvents* sink, F&& call) {
    // Without a control attached the call is dropped, so callers need no check of their own.
    if (!sink) return;
    try {
        call(*sink);
    } catch (const std::exception& e) {
        // The caller goes on as if the call had returned, which is why plain statements after a
        // Deliver can restore state, as PaintPending does with painting_.
        qWarning("control event handler failed: %s", e.what());
    }
}

}  // namespace

// ---- caret

class TControlHost::TCaret : public ICaret {
public:
    // Each timeout flips the phase and asks for a repaint of the caret's place. The timer is a
    // member, so the connection ends with the caret.
    explicit TCaret(TControlHost& host) : host_(host) {
        QObject::connect(&blink_, &QTimer::timeout, &host, [this] {
            on_ = !on_;
            Repaint();
        });
    }
    // A new caret starts hidden and needs a Show. The old one's place is repainted first, while
    // Rect() still gives its old size. A width or height below 1 becomes 1, so that there is
    // something to draw.
    void Create(int width, int height) override {
        Repaint();
        created_ = true;
        shown_ = false;
        blink_.stop();
        size_ = QSize(std::max(1, width), std::max(1, height));
    }
    // The repaint comes first because Repaint does nothing once created_ is false, and the caret's
    // last picture would stay on the window.
    void Destroy() override {
        Repaint();
        created_ = shown_ = false;
        blink_.stop();
    }
    // Shows are not counted: a second one changes nothing and a single Hide undoes them. Without a
    // created caret the call is ignored.
    void Show() override {
        if (!created_ || shown_) return;
        shown_ = true;
        Restart();
    }
    void Hide() override {
        if (!shown_) return;
        shown_ = false;
        blink_.stop();
        Repaint();
    }
    // The old place is repainted before pos_ changes, the new one by Restart, which also turns the
    // caret on so that it stays in sight while it moves. The same position again returns early and
    // leaves the blinking undisturbed. A hidden caret just remembers where it is.
    void SetPos(int x, int y) override {
        if (pos_ == QPoint(x, y)) return;
        Repaint();
        pos_ = QPoint(x, y);
        if (shown_) Restart();
    }
    // paintEvent asks this: the caret is drawn in the phase that is on, and only while created and
    // shown.
    bool Drawn() const { return created_ && shown_ && on_; }
    QRect Rect() const { return QRect(pos_, size_); }

private:
    void Restart() {
        on_ = true;
        // Qt gives the time of a whole cycle, on and off, so the timer gets half: 1000 ms makes a
        // flip every 500 ms. Zero or less means no blinking, and the caret then stays on.
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        if (flash > 0)
            blink_.start(flash / 2);
        else
            blink_.stop();
        Repaint();
    }
    // Nothing is drawn here: the update leads to a paintEvent, which copies the image over the old
    // caret and draws it again if Drawn() says so.
    void Repaint() {
        // The paint under way draws the caret as it is left, where it shows that place.
        if (created_ && !host_.shownByPaint_.contains(Rect())) host_.UpdateClient(Rect());
    }

    TControlHost& host_;
    QTimer blink_;
    bool created_ = false;
    bool shown_ = false;
    // The blink phase. It counts only while created_ and shown_ hold too.
    bool on_ = true;
    QPoint pos_;
    QSize size_;
};

// ---- scroll bars

namespace {

// A scroll bar that draws each of its looks once: every editor of every window shows bars of
// the same size in the same few states, and the style draws their long lines and fills in
// pieces handed to a helper thread, far dearer than copying the picture drawn before. Pressed,
// under the mouse or fading as a transient bar does, it is drawn as usual.
class TKeptLookScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    // Draws the bar from a kept picture where its look depends on nothing but the values in TKey,
    // and leaves the other cases to QScrollBar.
    void paintEvent(QPaintEvent* e) override {
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        if (underMouse() || isSliderDown() || repeatAction() != SliderNoAction ||
            style()->styleHint(QStyle::SH_ScrollBar_Transient, &opt, this)) {
            QScrollBar::paintEvent(e);
            return;
        }
        opt.subControls = QStyle::SC_All;
        // The active part is not in the key, so it must have one fixed value here; otherwise two
        // different looks could share one picture.
        opt.activeSubControls = QStyle::SC_None;
        QPainter(this).drawPixmap(0, 0, Look(opt));
    }

private:
    using TKey =
        std::tuple<qint64, int, int, qreal, int, int, int, int, int, int, int, int, int, bool, int>;

    // Finds the picture for the bar's present state and hands over the drawing for a state that
    // has none yet. The key must name what that drawing depends on: if the style is to use another
    // value of the option, it has to join TKey.
    const QPixmap& Look(const QStyleOptionSlider& opt) {
        const qreal dpr = devicePixelRatioF();
        // The palette's cache key stands for its colours, and the device pixel ratio is included
        // because the same bar needs other pixels on a screen of another scale.
        const TKey key(opt.palette.cacheKey(), opt.rect.width(), opt.rect.height(), dpr,
                       static_cast<int>(opt.state), opt.direction, opt.orientation, opt.minimum,
                       opt.maximum, opt.sliderPosition, opt.sliderValue, opt.singleStep,
                       opt.pageStep, opt.upsideDown, opt.subControls);
        return KeptLook<TKeptLookScrollBar>(style(), key, opt.rect.size(), dpr, [&](QPainter& p) {
            style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
        });
    }
};

}  // namespace

// Joins the control's scroll values to a Qt bar. info_ is what counts and the bar merely displays
// it: the user's actions go to the host, which asks the control, and the bar then shows the
// position the control chose through SetPos or SetScrollInfo.
class TControlHost::THostScrollBar : public IScrollBar {
public:
    THostScrollBar(TControlHost& host, TScrollBarKind kind)
        : host_(host),
          bar_(
              new TKeptLookScrollBar(kind == sbHorizontal ? Qt::Horizontal : Qt::Vertical, &host)) {
        // A click on the bar must not take the keyboard focus from the control.
        bar_->setFocusPolicy(Qt::NoFocus);
        bar_->hide();
        // Lets the host's eventFilter take the wheel events that arrive over the bar.
        bar_->installEventFilter(&host);
        QObject::connect(bar_, &QAbstractSlider::actionTriggered, &host,
                         [this, kind](int action) { host_.ScrollAction(kind, action); });
        QObject::connect(bar_, &QAbstractSlider::sliderReleased, &host,
                         [this, kind] { host_.ScrollReleased(kind); });
        Apply();
    }
    void SetScrollInfo(const TScrollInfo& info) override {
        info_ = NormalizeScrollInfo(info);
        Apply();
    }
    // TrackPos follows the thumb while it is dragged and equals Pos otherwise. With Pos 10 and the
    // thumb dragged to 25, Pos stays 10 and TrackPos is 25 until the control sets a new position.
    TScrollInfo ScrollInfo() const override {
        TScrollInfo info = info_;
        info.TrackPos = bar_->isSliderDown() ? track_ : info_.Pos;
        return info;
    }
    // The position is fitted to the range and page set last, so after a change of range
    // SetScrollInfo has to come first.
    void SetPos(int pos) override {
        info_.Pos = ClampScrollPos(info_, pos);
        Apply();
    }
    // A bar takes its thickness out of the client area, so showing or hiding it lays everything
    // out again and may send the control a Resize.
    void SetVisible(bool visible) override {
        if (visible_ == visible) return;
        visible_ = visible;
        host_.Relayout();
    }
    bool Visible() const override { return visible_; }

    QScrollBar* Bar() const { return bar_; }
    int Pos() const { return info_.Pos; }
    // Where the thumb was dragged to last. ScrollAction puts the slider back to the control's
    // position after each action, so ScrollReleased could not read it from the bar.
    int track_ = 0;

private:
    // Shows info_ on the Qt bar. Setting the value does not raise actionTriggered, so nothing
    // comes back to the control from here.
    void Apply() {
        const int limit = ScrollPosLimit(info_);
        bar_->setRange(info_.Min, limit);
        bar_->setPageStep(info_.Page);
        bar_->setSingleStep(1);
        // With no room to scroll the bar stays in place but is disabled.
        bar_->setEnabled(limit > info_.Min);
        // Set after the range, because Qt fits a value into the range in force at that moment.
        bar_->setValue(info_.Pos);
    }

    TControlHost& host_;
    QScrollBar* bar_;
    TScrollInfo info_;
    // What the control asked for, not whether the Qt bar is on screen: ClientRect leaves room for
    // the bar by this flag even while the window is hidden.
    bool visible_ = false;
};

// ---- host

TControlHost::TControlHost(QWidget* parent)
    : QWidget(parent),
      caret_(std::make_unique<TCaret>(*this)),
      hBar_(std::make_unique<THostScrollBar>(*this, sbHorizontal)),
      vBar_(std::make_unique<THostScrollBar>(*this, sbVertical)) {
    // paintEvent covers the whole widget, so Qt need not fill the background first, which would
    // flicker and cost time.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Otherwise Qt may join several key presses into one event, and the control would miss
    // presses.
    setAttribute(Qt::WA_KeyCompression, false);
    setFocusPolicy(Qt::StrongFocus);
    // Moves are reported without a button held too, which MouseMove relies on.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    compositionFont_ = font();
    UpdateSystemMetrics(*this);
    auto displayChanged = [this] {
        // The metrics come first, so that a control asking for them in DisplayChange gets the new
        // values.
        UpdateSystemMetrics(*this);
        Deliver(sink_, [](IControlEvents& s) { s.DisplayChange(); });
    };
    connect(qApp, &QGuiApplication::screenAdded, this, displayChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, displayChanged);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::virtualGeometryChanged, this, displayChanged);
    // What the control draws outside a paint has to be brought to the window. During a paint it is
    // silent, since paintEvent copies the region itself and Update asks for it afterwards.
    canvas_.OnDrawn = [this](const QRect& r) {
        if (!painting_) UpdateClient(r);
    };
    // Comes after the metrics and the canvas callback, because it places the bars and makes the
    // first image with them.
    Relayout();
}

// Provides the pages of a window's new backing store on a worker while the window waits for
// its first expose (maps them where the system cannot provide them). Whatever could have Qt write
// into the store, or make a new one in its place, comes to the window or its widget as one of these
// events: it waits for the worker first.
class TControlHost::TStoreAhead : public QObject {
public:
    // The filters are in place before the worker starts, so no event that touches the store can
    // slip past. Both the widget and its window are watched, since Qt sends some of these events
    // to one and some to the other.
    TStoreAhead(QWidget& top, const char* begin, const char* end) {
        top.installEventFilter(this);
        if (QWindow* handle = top.windowHandle()) handle->installEventFilter(this);
        worker_.Start([begin, end](std::stop_token) {
            if (!ProvidePagesNow(const_cast<char*>(begin), const_cast<char*>(end)))
                MapPagesNow(begin, end);
        });
    }
    // Waits for the worker, so that after the object's end no thread is still busy with the
    // store's pages. paintEvent relies on this when it resets storeAhead_.
    ~TStoreAhead() override { worker_.Join(); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Expose:
            case QEvent::UpdateRequest:
            case QEvent::UpdateLater:
            case QEvent::Paint:
            case QEvent::Resize:
            case QEvent::Hide:
            case QEvent::Close:
            case QEvent::PlatformSurface:
            case QEvent::WinIdChange:
                // Just holds the event back until the worker is done; it then goes on to its
                // receiver as usual.
                worker_.Join();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    TWorkerThread worker_;
};

TControlHost::~TControlHost() {
    // Finishes the drawing still waiting while the image it goes to exists.
    canvas_.Flush();
    IControlEvents* sink = sink_;
    // Cleared before the control is told, so that nothing the host does meanwhile calls back into
    // a control that is being taken apart. The local copy carries the last call.
    sink_ = nullptr;
    Deliver(sink, [](IControlEvents& s) { s.WindowDestroyed(); });
}

ICaret& TControlHost::Caret() {
    return *caret_;
}

IScrollBar& TControlHost::ScrollBar(TScrollBarKind kind) {
    return kind == sbHorizontal ? static_cast<IScrollBar&>(*hBar_) : *vBar_;
}

QScrollBar* TControlHost::QtScrollBar(TScrollBarKind kind) const {
    return (kind == sbHorizontal ? hBar_ : vBar_)->Bar();
}

std::unique_ptr<ITimer> TControlHost::CreateTimer() {
    return std::make_unique<TQtTimer>();
}

// Qt may deliver the focus within setFocus, and focusInEvent then sets focus_. If it did not, as
// in a window that is not active yet, focusAsked_ keeps the wish for FocusComing.
void TControlHost::SetFocus() {
    setFocus(Qt::OtherFocusReason);
    focusAsked_ = !focus_;
}

// A wish counts only while the widget is visible and still the one its window would give the focus
// to; once another widget has been chosen, the answer is false.
bool TControlHost::FocusComing() const {
    return focus_ || (focusAsked_ && isVisible() && window()->focusWidget() == this);
}

// The area left for the control, with its corner at (0, 0). A widget 300 wide with a border of 2
// and a vertical bar of 16 gives 300 - 4 - 16 = 280. A widget smaller than its border and bars
// gives 0, not a negative size.
QRect TControlHost::ClientRect() const {
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    return QRect(0, 0, std::max(0, width() - 2 * border_ - (vBar_->Visible() ? extent : 0)),
                 std::max(0, height() - 2 * border_ - (hBar_->Visible() ? extent : 0)));
}

// Takes client coordinates and asks Qt for a later paint. It does not mark anything in pending_,
// so the control is not asked to draw again.
void TControlHost::UpdateClient(const QRect& rect) {
    update(rect.translated(Origin()));
}

void TControlHost::UpdateClient(const QRegion& region) {
    update(region.translated(Origin()));
}

void TControlHost::SetBorder(bool visible) {
    const int border = visible ? kBorderWidth : 0;
    if (border == border_) return;
    border_ = border;
    Relayout();
    // The client area moves inside the widget, so the whole widget is shown again, even what the
    // image already holds correctly.
    update();
}

TSize TControlHost::ClientSize() const {
    const QRect r = ClientRect();
    return {r.width(), r.height()};
}

// Places the bars along the right and bottom edges and fits the image to what remains. Every
// change of size, border or bar visibility comes through here, and the control hears of it only if
// the client size really differs.
void TControlHost::Relayout() {
    const QRect client = ClientRect();
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    vBar_->Bar()->setGeometry(border_ + client.width(), border_, extent, client.height());
    vBar_->Bar()->setVisible(vBar_->Visible());
    hBar_->Bar()->setGeometry(border_, border_ + client.height(), client.width(), extent);
    hBar_->Bar()->setVisible(hBar_->Visible());

    // A new window held unpainted may be covered before it is ever seen: its image waits.
    if (!dropped_ && image_.isNull() && !exposed_ && NewWindowsHeldUnpainted()) {
        dropped_ = true;
        // A default QSize is -1 by -1 and equals no client size, so the first layout still counts
        // as a resize for the control.
        droppedSize_ = QSize();
    }
    // Taken before MakeImage puts a new image in place of the old one.
    const QSize oldSize = dropped_          ? droppedSize_
                          : image_.isNull() ? QSize()
                                            : image_.deviceIndependentSize().toSize();
    if (dropped_) {
        // Without an image just the size is noted, and the whole client area is marked for drawing
        // when the image returns.
        droppedSize_ = client.size();
        pending_ = QRegion(client);
    } else if (!MakeImage(client)) {
        // The image already fits in size and scale, so there is nothing to tell.
        return;
    }
    // Told last, so that the control finds the bars, the client area and the canvas in their new
    // state. A change of scale alone makes a new image but no Resize.
    if (oldSize != client.size()) Deliver(sink_, [](IControlEvents& s) { s.Resize(); });
}

// Fits image_ to the client area and screen scale, keeps what it can of the old picture and marks
// the rest in pending_. Returns false if the image fitted already. At a scale of 1.5 a client area
// of 100 by 50 gets 150 by 75 pixels.
bool TControlHost::MakeImage(const QRect& client) {
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(client.size()) * dpr).toSize();
    const QSize oldSize = image_.isNull() ? QSize() : image_.deviceIndependentSize().toSize();
    if (image_.size() == pixels && image_.devicePixelRatio() == dpr) return false;
    // Drawing still waiting belongs to the old image and has to be in it before it is copied.
    canvas_.Flush();
    KeepHeapInLargePages();
    QImage image(pixels, QImage::Format_RGB32);
    // A window's first image is fresh memory, taken far faster at once than page by page.
    auto* bytes = reinterpret_cast<char*>(image.bits());
    ProvidePagesNow(bytes, bytes + image.sizeInBytes());
    image.setDevicePixelRatio(dpr);
    // The pixels of a new QImage are undefined, so what the control has not drawn yet shows as
    // plain background.
    image.fill(palette().color(QPalette::Base));
    QRect kept;
    // A picture made for another scale is not reused: kept stays empty and the whole client area
    // is drawn again.
    if (!image_.isNull() && image_.devicePixelRatio() == dpr) {
        QPainter p(&image);
        p.drawImage(QPoint(0, 0), image_);
        // Growing from 100 by 50 to 120 by 50 keeps the old 100 columns and leaves the strip from
        // x = 100, 20 wide, as damage.
        kept = QRect(QPoint(0, 0), oldSize);
    }
    image_ = std::move(image);
    // As a window without full redraw on resize: only what was not there is damaged.
    pending_ = (pending_ | (QRegion(client) - QRegion(kept))) & client;
    // The canvas gets its target anew, because another picture now stands at the same address.
    canvas_.SetTarget(&image_, QRegion(client));
    return true;
}

// Frees the pixels until TakeImageBack. Nothing is lost, since the control can draw everything
// again: the whole client area becomes pending, and the size is kept so that Relayout can tell a
// later resize.
void TControlHost::DropImage() {
    if (dropped_ || image_.isNull()) return;
    canvas_.Flush();
    droppedSize_ = image_.deviceIndependentSize().toSize();
    // The canvas keeps pointing at the empty image: it draws nothing until the image is back.
    image_ = QImage();
    dropped_ = true;
    pending_ = QRegion(ClientRect());
}

// Makes an image holding nothing but background, with the whole client area pending. The caller
// has to run PaintPending before the picture is used.
void TControlHost::TakeImageBack() {
    if (!dropped_) return;
    dropped_ = false;
    MakeImage(ClientRect());
}

void TControlHost::resizeEvent(QResizeEvent*) {
    Relayout();
}

// Marks client damage and asks for a paint. Parts outside the client area are cut off, and a
// rectangle wholly outside is ignored.
void TControlHost::Invalidate(const TRect& rect) {
    const QRect r = ToQRect(rect) & ClientRect();
    if (r.isEmpty()) return;
    pending_ |= r;
    UpdateClient(r);
    PaintAheadOfFirstExpose();
}

// Draws into the image while the window still waits to be exposed, so that its first paint has
// less to do. One timer at a time is queued, and it runs when control returns to the event loop,
// so damage from several calls is drawn together.
void TControlHost::PaintAheadOfFirstExpose() {
    if (exposed_ || aheadQueued_ || !isVisible()) return;
    ProvideBackingStoreAhead();
    aheadQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        aheadQueued_ = false;
        // The window was painted before the timer ran, and paintEvent has done this work.
        if (exposed_) return;
        PaintPending();
        canvas_.Flush();
    });
}

// Does the queued painting at once. The timer still fires later, but finds nothing pending unless
// new damage came in between.
void TControlHost::PaintAheadNow() {
    if (exposed_ || !aheadQueued_) return;
    PaintPending();
    canvas_.Flush();
}

// Has the control draw the pending region into the image. It does nothing during a paint already
// under way, without an image, or with nothing pending.
void TControlHost::PaintPending() {
    if (painting_ || dropped_ || pending_.isEmpty()) return;
    const QRegion region = pending_ & ClientRect();
    // Emptied before the control paints, so that damage it reports while painting is kept for the
    // next round.
    pending_ = QRegion();
    if (!sink_ || region.isEmpty()) return;
    painting_ = true;
    // The control is told just the bounding rectangle, which can hold more than the region. The
    // clip keeps its drawing to the damaged parts, so the rest of the image stays as it was.
    canvas_.SetBaseClip(region);
    Deliver(sink_, [&](IControlEvents& s) { s.Paint(canvas_, ToTRect(region.boundingRect())); });
    // Drawing outside a paint may reach the whole client area again.
    canvas_.SetBaseClip(ClientRect());
    painting_ = false;
}

void TControlHost::Update() {
    // Copied first, since PaintPending empties pending_ and the region still has to be brought to
    // the window.
    const QRegion region = pending_;
    PaintPending();
    UpdateClient(region);
}

// Moves the picture within the area by dx and dy and marks what comes free as pending. For rows 0
// to 99 and dy = -20, rows 20 to 99 move to 0 to 79, and rows 80 to 99 are left for the control to
// draw.
void TControlHost::ScrollRect(int dx, int dy, const TRect& scroll, const TRect* clip) {
    QRect area = ToQRect(scroll) & ClientRect();
    if (clip) area &= ToQRect(*clip);
    if (area.isEmpty() || (dx == 0 && dy == 0)) return;
    if (dropped_) return;  // all of it is drawn again anyway
    canvas_.Flush();
    // The part whose target still lies inside the area. It is empty when the step is as large as
    // the area, and then all of the area becomes damage.
    const QRect from = area.translated(-dx, -dy) & area;
    if (!from.isEmpty()) {
        const qreal dpr = image_.devicePixelRatio();
        // Copied out first, because source and target overlap in the same image. The copy is cut
        // in device pixels, hence the scaling by dpr.
        QImage part = image_.copy(
            QRectF(QPointF(from.topLeft()) * dpr, QSizeF(from.size()) * dpr).toAlignedRect());
        part.setDevicePixelRatio(dpr);
        QPainter p(&image_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(from.topLeft() + QPoint(dx, dy), part);
    }
    // Damage moves along with the picture: a spot not drawn yet has been copied to a new place and
    // must be drawn there, not where it was.
    const QRegion inside = pending_ & area;
    pending_ = (pending_ - area) | (inside.translated(dx, dy) & area);
    pending_ |= QRegion(area) - QRegion(area.translated(dx, dy) & area);
    UpdateClient(area);
}

// Gives the picture as last drawn. A dropped image is made and painted again first; otherwise
// damage still pending stays out of it.
QImage TControlHost::BackingImage() {
    if (dropped_) {
        TakeImageBack();
        PaintPending();
    }
    canvas_.Flush();
    return image_;
}

QRect TControlHost::CaretRect() const {
    return caret_->Rect();
}

// Where the composition may be drawn: the text area the control named, cut to the client area. If
// none was named or nothing of it is in sight, the whole client area serves.
QRect TControlHost::PreeditArea() const {
    const QRect client = ClientRect();
    const TRect& a = compositionArea_.TextArea;
    const QRect text = a.IsEmpty() ? client : QRect(a.Left, a.Top, a.Width(), a.Height()) & client;
    return text.isEmpty() ? client : text;
}

// One pixel more than the font's height, since the dotted underline lies just below it, and no
// less than the control's own rows, so that a wrapped reading covers whole rows.
int TControlHost::PreeditLineHeight() const {
    return std::max(QFontMetrics(compositionFont_).height() + 1, compositionArea_.RowHeight);
}

// Breaks the open composition into lines, the first from the composition's position and the others
// from the area's left edge. Painting, the cursor and the candidates' place all use this, so they
// agree on where each character stands.
std::vector<TControlHost::TPreeditLine> TControlHost::PreeditLines() const {
    const QFontMetrics fm(compositionFont_);
    const QRect area = PreeditArea();
    const int lineHeight = PreeditLineHeight();
    // A caret scrolled out of the area still starts the reading inside it.
    QPoint at(std::clamp(compositionPos_.x(), area.left(), std::max(area.left(), area.right() - 8)),
              compositionPos_.y());
    // There is at least one line, even for an empty reading, so callers may use front() and back()
    // without a check.
    std::vector<TPreeditLine> lines{{0, 0, at}};
    const int size = static_cast<int>(preedit_.size());
    for (int i = 0; i < size;) {
        // A pair of surrogates is one character, never split between lines.
        const int length = preedit_[i].isHighSurrogate() && i + 1 < size ? 2 : 1;
        TPreeditLine& line = lines.back();
        // The line is measured as a whole with the next character added, because single widths
        // need not add up to the width of the drawn text.
        const int width = fm.horizontalAdvance(preedit_.mid(line.start, line.length + length));
        // An empty line takes its character even if it is too wide; otherwise the loop would open
        // new lines without end. With the origin at 90 and the area's last column 99, text up to 9
        // wide fits after the one pixel margin.
        if (line.length > 0 && line.origin.x() + 1 + width > area.right() + 1) {
            lines.push_back({i, 0, QPoint(area.left(), line.origin.y() + lineHeight)});
            continue;
        }
        line.length += length;
        i += length;
    }
    // The whole reading stays in sight: lines that would pass the bottom move it all up.
    const int below = lines.back().origin.y() + lineHeight - (area.bottom() + 1);
    const int up = std::min(below, lines.front().origin.y() - area.top());
    if (up > 0)
        for (TPreeditLine& line : lines) line.origin.ry() -= up;
    return lines;
}

// What the composition covers on the window. Callers take it before and after a change and update
// both, so that no remains of the old reading stay.
QRect TControlHost::PreeditRect() const {
    const QFontMetrics fm(compositionFont_);
    const int lineHeight = PreeditLineHeight();
    QRect covered;
    for (const TPreeditLine& line : PreeditLines())
        covered |= QRect(
            line.origin,
            QSize(fm.horizontalAdvance(preedit_.mid(line.start, line.length)) + 2, lineHeight));
    // The text after the caret, pushed aside on its row.
    const QRect area = PreeditArea();
    covered |= QRect(compositionPos_.x(), compositionPos_.y(),
                     std::max(0, area.right() + 1 - compositionPos_.x()), lineHeight);
    return covered;
}

// The place of a UTF-16 index within the reading. At a line break the index belongs to the next
// line: with lines of 5 and 3 characters, 5 is the start of the second line and 8 the end of it.
QPoint TControlHost::PreeditPoint(int index) const {
    const QFontMetrics fm(compositionFont_);
    const std::vector<TPreeditLine> lines = PreeditLines();
    const TPreeditLine* on = &lines.front();
    for (const TPreeditLine& line : lines)
        if (index >= line.start && (index < line.start + line.length || &line == &lines.back())) {
            on = &line;
            break;
        }
    return {on->origin.x() + 1 + fm.horizontalAdvance(preedit_.mid(on->start, index - on->start)),
            on->origin.y()};
}

// The rectangle the candidates are placed by: the first segment with a background of its own,
// which is how input methods commonly mark the part being converted, or else a one pixel wide
// place at the cursor.
QRect TControlHost::PreeditFocusRect() const {
    const int height = QFontMetrics(compositionFont_).height();
    int start = preeditCursor_, end = preeditCursor_;
    for (const TPreeditSegment& s : preeditSegments_)
        if (s.format.hasProperty(QTextFormat::BackgroundBrush)) {
            start = s.start;
            end = s.start + s.length;
            break;
        }
    const QPoint from = PreeditPoint(start);
    // A segment broken over two lines is placed by its first part.
    QPoint to = PreeditPoint(end);
    // The end lies on another line, so the rectangle runs to the area's right edge on the line
    // where the segment starts.
    if (to.y() != from.y() || to.x() < from.x()) to = QPoint(PreeditArea().right(), from.y());
    const QRect area = PreeditArea();
    QRect r(from, QSize(std::max(1, to.x() - from.x()), height));
    r = r & area;
    // The place is out of sight, so the nearest point of the area stands in for it.
    return r.isEmpty() ? QRect(QPoint(std::clamp(from.x(), area.left(), area.right()),
                                      std::clamp(from.y(), area.top(), area.bottom())),
                               QSize(1, height))
                       : r;
}

// Draws the open composition over the window, not into image_: when it ends, an ordinary paint of
// its place brings the text back.
void TControlHost::PaintPreedit(QPainter& p) const {
    const QFontMetrics fm(compositionFont_);
    const QColor text = compositionArea_.Foreground != clNone
                            ? ToQColor(compositionArea_.Foreground)
                            : palette().color(QPalette::Text);
    const QColor back = compositionArea_.Background != clNone
                            ? ToQColor(compositionArea_.Background)
                            : palette().color(QPalette::Base);
    const QRect area = PreeditArea();
    const int lineHeight = PreeditLineHeight();
    const std::vector<TPreeditLine> lines = PreeditLines();
    p.save();
    p.setClipRect(area, Qt::IntersectClip);
    // The rest of the caret's row moves to the end of the reading, as it will after commit.
    // What the composition covers (a selection it replaces) is hidden meanwhile.
    const int restLeft = compositionPos_.x() + std::max(0, compositionArea_.Covered);
    const QRect rest(restLeft, compositionPos_.y(), std::max(0, area.right() + 1 - restLeft),
                     lineHeight);
    const TPreeditLine& last = lines.back();
    // Just behind the last character, with a pixel of margin on each side, as PreeditRect reckons
    // the width.
    const QPoint end(
        last.origin.x() + 1 + fm.horizontalAdvance(preedit_.mid(last.start, last.length)) + 1,
        last.origin.y());
    const QImage moved = image_.copy(rest);
    p.fillRect(QRect(compositionPos_.x(), compositionPos_.y(),
                     std::max(0, area.right() + 1 - compositionPos_.x()), lineHeight),
               back);
    p.drawImage(end, moved);
    p.setFont(compositionFont_);

    // What the input method left unformatted is one plain segment per run.
    std::vector<TPreeditSegment> segments = preeditSegments_;
    // Marks the UTF-16 units that some format covers. In a reading of 5 with one segment at 1 of
    // length 2, the plain runs {0, 1} and {3, 2} are added.
    std::vector<bool> covered(preedit_.size(), false);
    for (const TPreeditSegment& s : segments)
        std::fill_n(covered.begin() + s.start, s.length, true);
    for (int i = 0; i < int(covered.size());) {
        if (covered[i]) {
            ++i;
            continue;
        }
        int stop = i;
        while (stop < int(covered.size()) && !covered[stop]) ++stop;
        segments.push_back({i, stop - i, {}});
        i = stop;
    }

    for (const TPreeditLine& line : lines) {
        const QString shown = preedit_.mid(line.start, line.length);
        const QRect r(line.origin, QSize(fm.horizontalAdvance(shown) + 2, lineHeight));
        const QPoint baseline(r.left() + 1, r.top() + fm.ascent());
        p.fillRect(r, back);
        p.setPen(text);
        p.drawText(baseline, shown);
        for (const TPreeditSegment& s : segments) {
            // The part of the segment on this line: a segment broken over two lines is drawn once
            // in each, and one that lies elsewhere is skipped.
            const int from = std::max(s.start, line.start);
            const int to = std::min(s.start + s.length, line.start + line.length);
            if (from >= to) continue;
            // Measured from the line's start, so the edges fall where drawText puts the
            // characters.
            const int left = r.left() + 1 + fm.horizontalAdvance(shown.left(from - line.start));
            const int right = r.left() + 1 + fm.horizontalAdvance(shown.left(to - line.start));
            const QRect segment(left, r.top(), right - left, fm.height());
            const QTextCharFormat& f = s.format;
            if (f.hasProperty(QTextFormat::BackgroundBrush) ||
                f.hasProperty(QTextFormat::ForegroundBrush)) {
                // The segment drawn again in its own colours; the line drawn clipped to it
                // keeps every glyph where it was.
                p.save();
                p.setClipRect(segment, Qt::IntersectClip);
                if (f.hasProperty(QTextFormat::BackgroundBrush))
                    p.fillRect(segment, f.background());
                p.setPen(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color()
                                                                     : text);
                p.drawText(baseline, shown);
                p.restore();
            }
            // Each segment underlined on its own, a pixel short at its end, so that
            // neighbours show apart; the one being converted as the input method asks, the
            // others dotted.
            const QColor underline =
                f.hasProperty(QTextFormat::TextUnderlineColor) && f.underlineColor().isValid()
                    ? f.underlineColor()
                    : text;
            const bool solid = f.underlineStyle() != QTextCharFormat::NoUnderline &&
                               f.underlineStyle() != QTextCharFormat::DotLine &&
                               f.underlineStyle() != QTextCharFormat::DashUnderline;
            p.setPen(QPen(underline, solid ? 2 : 1, solid ? Qt::SolidLine : Qt::DotLine));
            // The solid line is two pixels thick and starts a pixel higher, so that it stays
            // within the line's height.
            const int y = r.top() + fm.height() - (solid ? 1 : 0);
            p.drawLine(left, y, std::max(left, right - 2), y);
        }
    }
    if (preeditCursorShown_)
        p.fillRect(QRect(PreeditPoint(preeditCursor_), QSize(1, fm.height())), text);
    p.restore();
}

namespace {

// The image a window's backing store paints into, where it has one.
const QImage* StoreImage(QBackingStore* store) {
    // Only a store that paints into a QImage can be treated as one, so the device type is asked
    // before the cast.
    const QPaintDevice* device = store ? store->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device)
                                                           : nullptr;
}

}  // namespace

// Makes the window's store before its first paint and has its pages provided on a worker, so that
// the first paint need not wait for the memory. It does its work once for a window, as storeAhead_
// and providedStore_ tell.
void TControlHost::ProvideBackingStoreAhead() {
    QWidget* top = window();
    QBackingStore* store = top->backingStore();
    // Qt makes the store at the window's first paint; one made already is provided there. A
    // window held unpainted, or minimised, may not paint for long: its store waits as before.
    if (storeAhead_ || providedStore_ || !store || !top->windowHandle() || store->paintDevice() ||
        top->isMinimized() || NewWindowsHeldUnpainted())
        return;
    store->resize(top->size());
    const QImage* image = StoreImage(store);
    if (!image) return;
    // Remembered so that ProvideBackingStorePages does not provide the same memory again at the
    // first paint.
    providedStore_ = image->constBits();
    const auto* bytes = reinterpret_cast<const char*>(image->constBits());
    storeAhead_ = std::make_unique<TStoreAhead>(*top, bytes, bytes + image->sizeInBytes());
}

// Runs at each paint but acts only when the store's pixels lie at another address than before, as
// after a resize.
void TControlHost::ProvideBackingStorePages() {
    const QImage* image = StoreImage(window()->backingStore());
    if (!image || image->constBits() == providedStore_) return;
    providedStore_ = image->constBits();
    // Only a hint to the system: the bytes stay as they are.
    auto* bytes = const_cast<char*>(reinterpret_cast<const char*>(image->constBits()));
    ProvidePagesNow(bytes, bytes + image->sizeInBytes());
}

// Brings the window up to date from the image. The order counts: the worker is done with the store
// before anything is drawn, the image is there and of the right scale before the control paints,
// and the canvas is flushed before the image is copied.
void TControlHost::paintEvent(QPaintEvent* e) {
    // From here on no painting ahead is started or carried out.
    exposed_ = true;
    storeAhead_.reset();
    TakeImageBack();
    KeepHeapInLargePages();
    // The window has come to a screen of another scale, and the image is made anew for it.
    if (image_.devicePixelRatio() != devicePixelRatioF()) Relayout();
    // The window's image is fresh memory at its first paint, and this control covers most of
    // it: taken at once, it costs a fraction of a page fault for each page.
    ProvideBackingStorePages();
    const QRect client = ClientRect();
    {
        // The text's paint hides the caret and shows it again, which would ask for a
        // second paint of its place at once.
        const TScopedValue shown(shownByPaint_, e->region().translated(-Origin()) & client);
        PaintPending();
    }
    canvas_.Flush();
    QPainter p(this);
    if (border_ > 0) {
        // A sunken edge: shadow outside, dark shadow inside at the top and left, light at
        // the bottom and right.
        const QPalette& pal = palette();
        // Lines are drawn on the rectangle's last row and column, so it is one pixel smaller than
        // the widget to stay inside.
        const QRect outer = rect().adjusted(0, 0, -1, -1);
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        auto edge = [&](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
            p.setPen(topLeft);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(bottomRight);
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
        };
        edge(outer, pal.color(QPalette::Mid), pal.color(QPalette::Light));
        edge(inner, pal.color(QPalette::Dark), pal.color(QPalette::Midlight));
    }
    // From here on everything is in client coordinates, as in the image.
    p.translate(Origin());
    p.save();
    p.setClipRegion(e->region().translated(-Origin()) & client);
    p.drawImage(QPoint(0, 0), image_);
    p.restore();
    // The square where the two bars would meet belongs to neither bar nor to the client area, and
    // Qt does not clear it.
    if (vBar_->Visible() && hBar_->Visible()) {
        const int extent = GetSystemMetrics(SM_CXVSCROLL);
        p.fillRect(QRect(client.right() + 1, client.bottom() + 1, extent, extent),
                   palette().window());
    }
    // Keeps the caret and the composition off the border and the bars.
    p.setClipRect(client);
    if (caret_->Drawn() && preedit_.isEmpty()) {
        p.save();
        // White in this mode inverts what lies below, so the caret shows on any plain light or
        // dark ground: white turns black and black turns white. While a composition is open, its
        // own cursor stands in for the caret.
        p.setCompositionMode(QPainter::CompositionMode_Difference);
        p.fillRect(caret_->Rect(), Qt::white);
        p.restore();
    }
    if (!preedit_.isEmpty()) PaintPreedit(p);
}

// ---- keyboard

bool TControlHost::event(QEvent* e) {
    // A window of controls is a window of large images: covered, it gives them back.
    if (e->type() == QEvent::Show) {
        GiveBackImagesWhileCovered(window());
        // The window is made but not yet mapped: the display makes the store at once, where
        // once mapped it would answer only after the window manager's own requests.
        if (!exposed_) ProvideBackingStoreAhead();
    }
    if (e->type() == QEvent::ShortcutOverride) {
        // Qt offers every key press to the window's shortcut keys before the control gets
        // it, and delivers no press for a key a command took: the control hears of it here.
        auto* k = static_cast<QKeyEvent*>(e);
        const TQtKeyInput in = TranslateKeyEvent(*k);
        if (in.Key) {
            // The control may ask for the state of the keys while it handles the call, so the
            // state is brought up to date first.
            SyncKeyboardState(k->modifiers(), QGuiApplication::mouseButtons());
            const TKeyEvent key{in.Key, in.KeyData, ShiftStateOf(k->modifiers()), in.SysKey};
            Deliver(sink_, [&](IControlEvents& s) { s.ShortcutKey(key); });
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        // Tab without Ctrl and Alt moves the focus unless the control takes it.
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && sink_ &&
            sink_->WantTabs()) {
            // QWidget would use the key to move the focus before the control saw it, so it is
            // handed over directly.
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::event(e);
}

// Sets the modifier keys and mouse buttons in the shared state to what this event reports, which
// also mends what was missed while another window had the focus.
void TControlHost::SyncKeyboardState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    SetKeyDown(VK_SHIFT, modifiers & Qt::ShiftModifier);
    SetKeyDown(VK_CONTROL, modifiers & Qt::ControlModifier);
    SetKeyDown(VK_MENU, modifiers & Qt::AltModifier);
    SetKeyDown(VK_LBUTTON, buttons & Qt::LeftButton);
    SetKeyDown(VK_RBUTTON, buttons & Qt::RightButton);
    SetKeyDown(VK_MBUTTON, buttons & Qt::MiddleButton);
}

void TControlHost::SendChars(const std::vector<std::uint16_t>& codes, std::uint32_t keyData) {
    for (std::uint16_t code : codes)
        Deliver(sink_, [&](IControlEvents& s) { s.Char({code, keyData}); });
}

// Hands a press on as Windows does, first the key and then the characters it types. Tab and Return
// the control does not want are left to the window.
void TControlHost::keyPressEvent(QKeyEvent* e) {
    const TQtKeyInput in = TranslateKeyEvent(*e);
    const bool tab =
        in.Key == VK_TAB && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if ((tab && !(sink_ && sink_->WantTabs())) ||
        (in.Key == VK_RETURN && !(sink_ && sink_->WantReturns()))) {
        e->ignore();  // focus navigation and the dialog's default button
        return;
    }
    SyncKeyboardState(e->modifiers(), QGuiApplication::mouseButtons());
    // Comes after the sync, which would undo it when the key is itself a modifier: the event need
    // not report a modifier as held at its own press.
    if (in.Key) SetKeyDown(in.Key, true);
    if (in.Key) {
        const TKeyEvent key{in.Key, in.KeyData, ShiftStateOf(e->modifiers()), in.SysKey};
        Deliver(sink_, [&](IControlEvents& s) { s.KeyDown(key); });
    }
    SendChars(in.Chars, in.KeyData);
    if (in.Refused > 0)
        Deliver(sink_, [&](IControlEvents& s) { s.InputRefused(in.Refused, TInputWay::Typed); });
    InputStateChanged();
    e->accept();
}

void TControlHost::keyReleaseEvent(QKeyEvent* e) {
    // Qt reports auto-repeat as release and press pairs; the messages have only presses.
    if (e->isAutoRepeat()) return;
    const TQtKeyInput in = TranslateKeyEvent(*e);
    SyncKeyboardState(e->modifiers(), QGuiApplication::mouseButtons());
    if (!in.Key) return;
    SetKeyDown(in.Key, false);
    // The shift state is read from the shared table after the key was marked as up, so a released
    // Shift no longer counts as held.
    const TKeyEvent key{in.Key, in.KeyData, KeyboardShiftState(), in.SysKey};
    Deliver(sink_, [&](IControlEvents& s) { s.KeyUp(key); });
}

// Takes in a new state of the composition: keeps the reading and its formats for painting, then
// tells the control what changed and which text was committed. One event may commit text and open
// the next reading at the same time.
void TControlHost::inputMethodEvent(QInputMethodEvent* e) {
    // Measured before preedit_ changes, since PreeditRect works from the present reading.
    const QRect oldPreedit = preedit_.isEmpty() ? QRect() : PreeditRect();
    const bool wasComposing = !preedit_.isEmpty();
    preedit_ = e->preeditString();
    // Without a cursor attribute the cursor stands at the reading's end and is shown; one of
    // length 0 hides it.
    preeditCursor_ = static_cast<int>(preedit_.size());
    preeditCursorShown_ = true;
    preeditSegments_.clear();
    const int size = static_cast<int>(preedit_.size());
    for (const QInputMethodEvent::Attribute& a : e->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preeditCursor_ = std::clamp(a.start, 0, size);
            preeditCursorShown_ = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            // Input methods may send ranges beyond the text. In a reading of 4, a start of 3 and a
            // length of 5 become a length of 1, so the painting can use them unchecked.
            const int start = std::clamp(a.start, 0, size);
            const int length = std::clamp(a.length, 0, size - start);
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (length > 0 && format.isValid()) preeditSegments_.push_back({start, length, format});
        }
    }
    // Overlapping formats would draw a segment twice: the later one gives way.
    std::sort(preeditSegments_.begin(), preeditSegments_.end(),
              [](const TPreeditSegment& a, const TPreeditSegment& b) { return a.start < b.start; });
    for (std::size_t i = 1; i < preeditSegments_.size(); ++i) {
        const TPreeditSegment& before = preeditSegments_[i - 1];
        TPreeditSegment& s = preeditSegments_[i];
        // With {0, 4} before {2, 4}, the end is 6, so the later one becomes {4, 2}. One wholly
        // inside the earlier becomes empty but starts at the earlier one's end, so the next is
        // still cut against that.
        const int end = s.start + s.length;
        s.start = std::max(s.start, before.start + before.length);
        s.length = std::max(0, end - s.start);
    }
    std::erase_if(preeditSegments_, [](const TPreeditSegment& s) { return s.length == 0; });
    UpdateClient(oldPreedit | (preedit_.isEmpty() ? QRect() : PreeditRect()) | CaretRect());

    // The composition being typed stands for the candidate list: the control keeps its
    // caret out of the way meanwhile.
    if (!wasComposing && !preedit_.isEmpty())
        Deliver(sink_, [](IControlEvents& s) { s.ImeNotify(IMN_OPENCANDIDATE); });
    TImeComposition ime;
    ime.Preedit = preedit_.toStdU16String();
    ime.PreeditCursor = preeditCursor_;
    ime.ReplacementStart = e->replacementStart();
    ime.ReplacementLength = e->replacementLength();
    for (const QInputMethodEvent::Attribute& a : e->attributes())
        if (a.type == QInputMethodEvent::Selection)
            ime.Selection = TImeSelection{a.start, a.length};
    const QString commit = e->commitString();
    ime.HasResult = !commit.isEmpty();
    std::size_t refused = 0;
    // The control keeps its text in code page 932. Characters it has no code for are counted in
    // refused and reported once the result has been delivered.
    if (ime.HasResult) ime.Result = Utf16ToCp932Holding(commit.toStdU16String(), &refused);
    // The result is typed once, here; Qt sends no characters after it.
    Deliver(sink_, [&](IControlEvents& s) { s.ImeComposition(ime); });
    if (refused > 0)
        Deliver(sink_, [&](IControlEvents& s) { s.InputRefused(refused, TInputWay::Typed); });
    if (wasComposing && preedit_.isEmpty())
        Deliver(sink_, [](IControlEvents& s) { s.ImeNotify(IMN_CLOSECANDIDATE); });
    InputStateChanged();
    e->accept();
}

// Tells the input method that the text or caret may have changed. It is queued because the answer
// leads to inputMethodQuery, which asks the control and should find it settled; several changes in
// one event make a single update.
void TControlHost::InputStateChanged() {
    if (inputUpdateQueued_) return;
    inputUpdateQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that a change made during the update queues another one.
            inputUpdateQueued_ = false;
            if (hasFocus())
                QGuiApplication::inputMethod()->update(
                    Qt::ImQueryInput | Qt::ImFont | Qt::ImTextBeforeCursor | Qt::ImTextAfterCursor);
        },
        Qt::QueuedConnection);
}

QVariant TControlHost::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled:
            return testAttribute(Qt::WA_InputMethodEnabled);
        case Qt::ImCursorRectangle: {
            // The candidates open at the reading's cursor while a reading is open, so that
            // they never cover it; before, a selection offered for reconversion puts them at
            // its start.
            const int height = QFontMetrics(compositionFont_).height();
            if (!preedit_.isEmpty()) return PreeditFocusRect().translated(Origin());
            const std::optional<TPoint> reconvert =
                sink_ ? sink_->ImeSurroundingText().ReconvertPos : std::nullopt;
            const QPoint at = reconvert ? QPoint(reconvert->X, reconvert->Y) : compositionPos_;
            return QRect(at + Origin(), QSize(1, height));
        }
        case Qt::ImFont:
            return compositionFont_;
        case Qt::ImSurroundingText:
        case Qt::ImCursorPosition:
        case Qt::ImAnchorPosition:
        case Qt::ImCurrentSelection:
        case Qt::ImTextBeforeCursor:
        case Qt::ImTextAfterCursor: {
            const TImeSurroundingText around =
                sink_ ? sink_->ImeSurroundingText() : TImeSurroundingText{};
            const QString text = QString::fromStdU16String(around.Text);
            // Keeps the split into text before and after the cursor within the text, whatever
            // position the control reports.
            const int cursor = std::clamp(around.CursorPos, 0, static_cast<int>(text.size()));
            switch (query) {
                case Qt::ImSurroundingText:
                    return text;
                case Qt::ImCursorPosition:
                    return around.CursorPos;
                case Qt::ImAnchorPosition:
                    return around.AnchorPos;
                case Qt::ImTextBeforeCursor:
                    return text.left(cursor);
                case Qt::ImTextAfterCursor:
                    return text.mid(cursor);
                default:
                    // The selection is the one query of this group without a case above.
                    return QString::fromStdU16String(around.Selection);
            }
        }
        default:
            return QWidget::inputMethodQuery(query);
    }
}

void TControlHost::SetCompositionArea(const TCompositionArea& area) {
    // The new area can break the reading into other lines, so both its old and its new place are
    // updated.
    const QRect old = preedit_.isEmpty() ? QRect() : PreeditRect();
    compositionArea_ = area;
    if (!preedit_.isEmpty()) UpdateClient(old | PreeditRect());
}

// Moves the place where a composition begins to the caret, with the text's font. An open reading
// is laid out from there again, and the input method is told so that its candidates follow.
void TControlHost::SetCompositionWindow(TPoint pos, const TFont& font) {
    const QRect old = preedit_.isEmpty() ? QRect() : PreeditRect();
    compositionPos_ = QPoint(pos.X, pos.Y);
    // Told at each caret move, the font seldom changes.
    if (!compositionFontOf_ || !(*compositionFontOf_ == font)) {
        compositionFont_ = ToQFont(font);
        compositionFontOf_ = font;
    }
    if (!preedit_.isEmpty()) UpdateClient(old | PreeditRect());
    InputStateChanged();
}

// ---- mouse

bool TControlHost::MouseInClient(const QMouseEvent* e) const {
    return ClientRect().contains(e->position().toPoint() - Origin());
}

namespace {

// Returns false for buttons the control has no name for, such as side buttons, and then leaves out
// unset.
bool MouseButtonOf(Qt::MouseButton button, TMouseButton& out) {
    switch (button) {
        case Qt::LeftButton:
            out = TMouseButton::mbLeft;
            return true;
        case Qt::RightButton:
            out = TMouseButton::mbRight;
            return true;
        case Qt::MiddleButton:
            out = TMouseButton::mbMiddle;
            return true;
        default:
            return false;
    }
}

// Turns the widget's position into client coordinates and adds the held keys and buttons; extra
// brings what Qt tells by the kind of event, such as a double click.
TMouseEvent MouseEventOf(const QMouseEvent& e, QPoint origin, TMouseButton button,
                         TShiftState extra = 0) {
    const QPoint p = e.position().toPoint() - origin;
    return {button, static_cast<TShiftState>(ShiftStateOf(e.modifiers(), e.buttons()) | extra),
            p.x(), p.y()};
}

}  // namespace

void TControlHost::mousePressEvent(QMouseEvent* e) {
    TMouseButton button;
    // A press on the border or in the corner, or with an unknown button, is not the control's and
    // goes on to the parent.
    if (!MouseInClient(e) || !MouseButtonOf(e->button(), button)) return e->ignore();
    // A click ends an open composition as in Qt's text widgets: its text goes in first.
    if (!preedit_.isEmpty()) QGuiApplication::inputMethod()->commit();
    InputStateChanged();
    SyncKeyboardState(e->modifiers(), e->buttons());
    const TMouseEvent m = MouseEventOf(*e, Origin(), button);
    Deliver(sink_, [&](IControlEvents& s) { s.MouseDown(m); });
}

void TControlHost::mouseDoubleClickEvent(QMouseEvent* e) {
    TMouseButton button;
    if (!MouseInClient(e) || !MouseButtonOf(e->button(), button)) return e->ignore();
    SyncKeyboardState(e->modifiers(), e->buttons());
    // Qt sends this in place of the second press, so the control gets a single call for it, marked
    // with ssDouble.
    const TMouseEvent m = MouseEventOf(*e, Origin(), button, ssDouble);
    Deliver(sink_, [&](IControlEvents& s) { s.MouseDoubleClick(m); });
}

void TControlHost::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton button;
    // No check for the client area: a drag begun inside may end anywhere, and the control has to
    // learn that the button is up.
    if (!MouseButtonOf(e->button(), button)) return e->ignore();
    SyncKeyboardState(e->modifiers(), e->buttons());
    const TMouseEvent m = MouseEventOf(*e, Origin(), button);
    Deliver(sink_, [&](IControlEvents& s) { s.MouseUp(m); });
}

void TControlHost::mouseMoveEvent(QMouseEvent* e) {
    // With a button held the pointer is followed outside the client area too.
    if (e->buttons() == Qt::NoButton && !MouseInClient(e)) return;
    SyncKeyboardState(e->modifiers(), e->buttons());
    // A move has no button of its own, so the left one is a mere filler; the held buttons are in
    // the shift state.
    const TMouseEvent m = MouseEventOf(*e, Origin(), TMouseButton::mbLeft);
    Deliver(sink_, [&](IControlEvents& s) { s.MouseMove(m); });
}

void TControlHost::wheelEvent(QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    // A purely sideways turn is left to the parent.
    if (delta == 0) return e->ignore();
    SyncKeyboardState(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint() - Origin();
    const TWheelEvent w{delta, ShiftStateOf(e->modifiers(), e->buttons()), p.x(), p.y()};
    Deliver(sink_, [&](IControlEvents& s) { s.MouseWheel(w); });
}

bool TControlHost::eventFilter(QObject* watched, QEvent* e) {
    // The wheel over a scroll bar reaches the control, as over the rest of its window, and
    // passes the control's event filters (its window's wheel rule) on the way.
    if (e->type() == QEvent::Wheel && (watched == hBar_->Bar() || watched == vBar_->Bar())) {
        auto* w = static_cast<QWheelEvent*>(e);
        // The position is relative to the bar and has to become the host's before it is sent on.
        const QPoint p = static_cast<QWidget*>(watched)->mapTo(this, w->position().toPoint());
        QWheelEvent moved(p, w->globalPosition(), w->pixelDelta(), w->angleDelta(), w->buttons(),
                          w->modifiers(), w->phase(), w->inverted());
        QCoreApplication::sendEvent(this, &moved);
        // Keeps the bar from scrolling by itself as well.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void TControlHost::SetCursor(TCursor cursor) {
    setCursor(QtCursorOf(cursor));
}

TPoint TControlHost::CursorPos() const {
    const QPoint p = mapFromGlobal(QCursor::pos()) - Origin();
    return {p.x(), p.y()};
}

// ---- drag and drop

namespace {

// Runs a call into the drop target as Deliver runs the control's.
template <typename F>
void CallTarget(const std::shared_ptr<IDropTarget>& target, F&& call) {
    // Without a target nothing is called and the effect stays as the caller set it.
    if (!target) return;
    try {
        call(*target);
    } catch (const std::exception& e) {
        qWarning("drop target failed: %s", e.what());
    }
}

}  // namespace

// A null target ends the dropping: Qt then sends the widget no more drag events.
void TControlHost::RegisterDragDrop(std::shared_ptr<IDropTarget> Target) {
    dropTarget_ = std::move(Target);
    setAcceptDrops(dropTarget_ != nullptr);
}

// Starts a drag over the control. The data object is made once and kept for the moves and the
// drop. The effect goes in as what the source allows and comes back as what the target chose.
void TControlHost::dragEnterEvent(QDragEnterEvent* e) {
    dragData_ = std::make_shared<TMimeDataObject>(*e->mimeData());
    const QPoint p = e->position().toPoint() - Origin();
    std::uint32_t effect = EffectsOf(e->possibleActions());
    CallTarget(dropTarget_, [&](IDropTarget& t) {
        t.DragEnter(dragData_, KeyStateOf(e->buttons(), e->modifiers()), {p.x(), p.y()}, effect);
    });
    // The target wants nothing of it, so Qt is told to show that a drop is not possible here.
    if (effect == DROPEFFECT_NONE) return e->ignore();
    e->setDropAction(ActionOf(effect));
    e->accept();
}

void TControlHost::dragMoveEvent(QDragMoveEvent* e) {
    const QPoint p = e->position().toPoint() - Origin();
    std::uint32_t effect = EffectsOf(e->possibleActions());
    CallTarget(dropTarget_, [&](IDropTarget& t) {
        t.DragOver(KeyStateOf(e->buttons(), e->modifiers()), {p.x(), p.y()}, effect);
    });
    if (effect == DROPEFFECT_NONE) return e->ignore();
    e->setDropAction(ActionOf(effect));
    e->accept();
}

void TControlHost::dragLeaveEvent(QDragLeaveEvent*) {
    CallTarget(dropTarget_, [](IDropTarget& t) { t.DragLeave(); });
    dragData_.reset();
}

void TControlHost::dropEvent(QDropEvent* e) {
    const QPoint p = e->position().toPoint() - Origin();
    std::uint32_t effect = EffectsOf(e->possibleActions());
    // Uses the object the target saw on entry if there is one, else makes it from the drop's own
    // data.
    auto data = dragData_ ? dragData_ : std::make_shared<TMimeDataObject>(*e->mimeData());
    // The drag is over for the host; the local pointer keeps the data alive through the calls
    // below.
    dragData_.reset();
    CallTarget(dropTarget_, [&](IDropTarget& t) {
        t.Drop(data, KeyStateOf(e->buttons(), e->modifiers()), {p.x(), p.y()}, effect);
    });
    if (effect == DROPEFFECT_NONE) return e->ignore();
    // Dropped text went in without the characters Shift-JIS cannot hold; files win over text.
    if (data->TextLeftOut() > 0 && !data->OffersFiles())
        Deliver(sink_,
                [&](IControlEvents& s) { s.InputRefused(data->TextLeftOut(), TInputWay::Given); });
    e->setDropAction(ActionOf(effect));
    e->accept();
}

// Runs a whole drag from this control: exec returns only when the user has dropped or given up,
// and events are handled meanwhile. Effect tells what the receiver did, and DROPEFFECT_NONE stands
// for a drag that came to nothing.
HRESULT TControlHost::DoDragDrop(std::shared_ptr<IDataObject> Data, std::shared_ptr<IDropSource>,
                                 std::uint32_t OkEffects, std::uint32_t& Effect) {
    Effect = DROPEFFECT_NONE;
    if (!Data) return E_UNEXPECTED;
    // Made with new and not deleted here, since Qt disposes of a QDrag once its drag is over.
    auto* drag = new QDrag(this);
    drag->setMimeData(MimeDataFromDataObject(*Data));
    Effect = EffectsOf(drag->exec(ActionsOf(OkEffects)));
    return Effect == DROPEFFECT_NONE ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}

// ---- focus

void TControlHost::focusInEvent(QFocusEvent*) {
    focusAsked_ = false;
    // The control hears of the focus only when it changes, so its FocusIn and FocusOut calls
    // alternate.
    if (focus_) return;
    focus_ = true;
    Deliver(sink_, [](IControlEvents& s) { s.FocusIn(); });
}

void TControlHost::focusOutEvent(QFocusEvent*) {
    focusAsked_ = false;
    if (!focus_) return;
    focus_ = false;
    // Keys released while another window has the focus must not stay down here.
    TKeyboardState keys = GetKeyboardState();
    // The high bit says that a key is down, the lowest that it is switched on. A Caps Lock held
    // and on goes from 0x81 to 0x01: released, but still on.
    for (std::uint8_t& k : keys) k &= 0x01;
    SetKeyboardState(keys);
    if (!preedit_.isEmpty()) {
        // Before the reading is cleared, since its place is measured from it.
        UpdateClient(PreeditRect());
        preedit_.clear();
    }
    Deliver(sink_, [](IControlEvents& s) { s.FocusOut(); });
}

// ---- scrolling

void TControlHost::ScrollAction(TScrollBarKind kind, int action) {
    // Turns an action on a Qt bar into the scroll message of the same meaning and lets the control
    // decide. The codes named up and down serve both directions, as in Windows, where left and
    // right share their values.
    THostScrollBar& bar = kind == sbHorizontal ? *hBar_ : *vBar_;
    TScrollCode code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            code = SB_LINEUP;
            break;
        case QAbstractSlider::SliderSingleStepAdd:
            code = SB_LINEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = SB_PAGEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = SB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = SB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = SB_BOTTOM;
            break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            break;
        default:
            // Qt reports no real action here, so the control is not called.
            return;
    }
    // Where Qt would put the thumb for this action; the bar's value has not changed yet.
    const int track = bar.Bar()->sliderPosition();
    if (code == SB_THUMBTRACK) bar.track_ = track;
    Deliver(sink_, [&](IControlEvents& s) {
        kind == sbHorizontal ? s.HScroll(code, track) : s.VScroll(code, track);
    });
    // The thumb shows what the control made of the action, not Qt's own step.
    bar.Bar()->setSliderPosition(bar.Pos());
}

void TControlHost::ScrollReleased(TScrollBarKind kind) {
    THostScrollBar& bar = kind == sbHorizontal ? *hBar_ : *vBar_;
    // Ends a drag of the thumb with two calls, as Windows does: the final position, then the end
    // of scrolling. A control that ignores the tracking calls can do all its scrolling at the
    // first of them.
    const int track = bar.track_;
    Deliver(sink_, [&](IControlEvents& s) {
        kind == sbHorizontal ? s.HScroll(SB_THUMBPOSITION, track)
                             : s.VScroll(SB_THUMBPOSITION, track);
    });
    Deliver(sink_, [&](IControlEvents& s) {
        kind == sbHorizontal ? s.HScroll(SB_ENDSCROLL, track) : s.VScroll(SB_ENDSCROLL, track);
    });
    // The thumb settles where the control is now, even if it did not follow the drag.
    bar.Bar()->setSliderPosition(bar.Pos());
}

}  // namespace tev::platform
