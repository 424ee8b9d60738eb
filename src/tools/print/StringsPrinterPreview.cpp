/*
 * Shows laid-out pages in a modal dialog and can print them from there. Pages are drawn through
 * the printer into recorded pictures on first use, then replayed at whatever zoom is chosen
 * without a new layout. Changing page or zoom ends in DrawPage(), which sizes the sheet, paints a
 * pixmap and resets the scroll position. The dialog refers to the caller's printer, pages and
 * lines, which must outlive it, and it reports through its result code whether the user closed it,
 * printed or asked for the settings.
 */
#include "tools/print/StringsPrinterPreview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "tools/print/StringsPrinterProgress.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::tools {

namespace {

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

}  // namespace

// Scales the whole paper, which is the page area plus the unprintable edges, and places the page
// area on it. A page 4700 wide with edges of 100 and 160 makes paper 4960 wide; at 600 dpi on a 96
// dpi screen the image is 794 wide and the page runs from 16 to 768.
TPreviewImage PreviewImageSize(const TPreviewZoomInput& in, TPreviewZoomMode mode) {
    const TPrintGeometry& g = in.Geometry;
    const TPrintOffsets off = UnprintableOffsets(g);
    // At least 1, because both sizes are divisors below.
    const int paperW = std::max(1, g.PageWidth + off.Left + off.Right);
    const int paperH = std::max(1, g.PageHeight + off.Top + off.Bottom);
    const int dpi = g.LogPixelsX > 0 ? g.LogPixelsX : 96;
    TPreviewImage image;
    switch (mode) {
        case zmFitWidth:
            // Room for the vertical bar is taken off beforehand, so the fitted width still fits
            // when the height makes that bar appear. A box of 655 with a bar of 17 gives 638.
            image.Width = std::max(1, in.BoxWidth - in.VScrollWidth);
            image.Height = Round(static_cast<double>(paperH) * image.Width / paperW);
            break;
        case zmFitHeight:
            image.Height = std::max(1, in.BoxHeight - in.HScrollHeight);
            image.Width = Round(static_cast<double>(paperW) * image.Height / paperH);
            break;
        default:
            image.Width = Round(static_cast<double>(paperW) * in.ScreenDpi / dpi);
            image.Height = Round(static_cast<double>(paperH) * in.ScreenDpi / dpi);
            break;
    }
    // The scale comes from the rounded image size, not the ideal one, so the page edges agree with
    // the pixmap really drawn.
    const double sx = static_cast<double>(image.Width) / paperW;
    const double sy = static_cast<double>(image.Height) / paperH;
    image.Page = {Round(off.Left * sx), Round(off.Top * sy), Round((off.Left + g.PageWidth) * sx),
                  Round((off.Top + g.PageHeight) * sy)};
    return image;
}

// The range is cut to the layout: of 10 pages, first 8 and count 5 leaves 2 pages. The limits read
// layout_, as the parameter has been moved from, so layout_ must be declared before first_ and
// count_ and must not be null.
TPreviewPages::TPreviewPages(TStringsPrinter& printer, std::unique_ptr<TPrintLayout> layout,
                             QFont font, int first, int count)
    : printer_(printer),
      layout_(std::move(layout)),
      font_(std::move(font)),
      first_(std::clamp(first, 0, layout_->PageCount())),
      count_(std::clamp(count, 0, layout_->PageCount() - first_)) {}

TPreviewPages::~TPreviewPages() = default;

// Draws a page on its first request and returns the kept picture afterwards. The index counts from
// the start of the chosen range: with first_ at 8, index 1 draws layout page 9.
const QPicture& TPreviewPages::Page(int index) {
    std::unique_ptr<QPicture>& page = drawn_[index];
    if (page) return *page;
    page = std::make_unique<QPicture>();
    const QRect bounds(0, 0, layout_->Geometry.PageWidth, layout_->Geometry.PageHeight);
    page->setBoundingRect(bounds);
    QPainter painter(page.get());
    TQtPrintCanvas canvas(&painter, font_, printer_.JisSpelling());
    if (index >= 0 && index < count_) printer_.DrawPage(*layout_, first_ + index, canvas);
    // Recording has to end before the picture can be replayed.
    painter.end();
    // The picture keeps the page's full size even where nothing was drawn.
    page->setBoundingRect(bounds);
    return *page;
}

TFormStringsPrinterPreview::TFormStringsPrinterPreview(TStringsPrinter& printer,
                                                       TPreviewPages& pages,
                                                       const TPrintLines& lines, QWidget* owner)
    : QDialog(owner && owner->isWindow() ? owner : nullptr),
      printer_(printer),
      pages_(pages),
      lines_(lines),
      geometry_(pages.Geometry()) {
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    setFont(PrintFormFont());
    setSizeGripEnabled(true);
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent() does
    // not run before box_ and image_ exist.
    resize(655, 459);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    pageLabel_ = new QLabel(this);
    pageLabel_->setMinimumWidth(90);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    auto button = [&](const QString& text, auto handler) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, handler);
        bar->addWidget(b);
        return b;
    };
    // The handlers pass on indexes without checking them; SetPageIndex() brings them into range.
    first_ = button(QStringLiteral("|◀"), [this] { SetPageIndex(0); });
    prior_ = button(QStringLiteral("◀"), [this] { SetPageIndex(pageIndex_ - 1); });
    next_ = button(QStringLiteral("▶"), [this] { SetPageIndex(pageIndex_ + 1); });
    last_ = button(QStringLiteral("▶|"), [this] { SetPageIndex(pages_.Count() - 1); });
    bar->addSeparator();
    button(QStringLiteral("全高表示"), [this] { SetZoomMode(zmFitHeight); });
    button(QStringLiteral("全幅表示"), [this] { SetZoomMode(zmFitWidth); });
    button(QStringLiteral("原寸表示"), [this] { SetZoomMode(zmActualSize); });
    bar->addSeparator();
    button(QStringLiteral("設定変更"), [this] { done(kPreviewSettings); });
    button(QStringLiteral("閉じる"), [this] { done(kPreviewClosed); });
    button(QStringLiteral("印刷"), [this] {
        PrintFromPreview(printer_, lines_, this);
        done(kPreviewPrinted);
    });

    box_ = new QScrollArea(this);
    box_->setAlignment(Qt::AlignCenter);
    box_->setBackgroundRole(QPalette::Dark);
    image_ = new QLabel;
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // follow the scrolling state.
    image_->setMouseTracking(true);
    image_->installEventFilter(this);
    box_->setWidget(image_);
    // The viewport is watched too, so the wheel also works over the dark area beside the sheet.
    box_->viewport()->installEventFilter(this);
    layout->addWidget(box_, 1);
    status_ = new QStatusBar(this);
    layout->addWidget(status_);
}

void TFormStringsPrinterPreview::SetPageIndex(int index) {
    const int count = pages_.Count();
    // The inner max keeps the upper limit from falling below 0 when there are no pages, which
    // std::clamp does not allow.
    pageIndex_ = std::clamp(index, 0, std::max(0, count - 1));
    pageLabel_->setText(QString::asprintf("%3d / %3d", pageIndex_ + 1, count));
    first_->setEnabled(pageIndex_ > 0);
    prior_->setEnabled(pageIndex_ > 0);
    next_->setEnabled(pageIndex_ < count - 1);
    last_->setEnabled(pageIndex_ < count - 1);
    DrawPage();
}

void TFormStringsPrinterPreview::SetZoomMode(TPreviewZoomMode mode) {
    zoomMode_ = mode;
    DrawPage();
}

void TFormStringsPrinterPreview::DrawPage() {
    TPreviewZoomInput in;
    in.Geometry = geometry_;
    in.ScreenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // Measured from the outer box rather than the viewport, so the fit does not depend on whether
    // scroll bars are showing at the moment.
    in.BoxWidth = box_->width() - 2 * box_->frameWidth();
    in.BoxHeight = box_->height() - 2 * box_->frameWidth();
    const int bar = box_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box_);
    in.VScrollWidth = bar;
    in.HScrollHeight = bar;
    const TPreviewImage size = PreviewImageSize(in, zoomMode_);
    QPixmap pixmap(size.Width, size.Height);
    pixmap.fill(Qt::white);
    // With no page or an empty page area the sheet stays white, and the divisions below are not
    // reached.
    if (pageIndex_ < pages_.Count() && geometry_.PageWidth > 0 && geometry_.PageHeight > 0) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // The picture's origin is the corner of the page area, not of the paper, so it is moved in
        // by the unprintable edge.
        painter.translate(size.Page.Left, size.Page.Top);
        PlayPage(painter, pages_.Page(pageIndex_),
                 static_cast<double>(size.Page.Width()) / geometry_.PageWidth,
                 static_cast<double>(size.Page.Height()) / geometry_.PageHeight);
    }
    image_->setPixmap(pixmap);
    // The scroll area leaves its widget's size alone by default, so the label must be resized to
    // the new pixmap.
    image_->resize(pixmap.size());
    box_->horizontalScrollBar()->setValue(0);
    box_->verticalScrollBar()->setValue(0);
    UpdateCursor();
    image_->repaint();
}

bool TFormStringsPrinterPreview::NeedsScrolling() const {
    const int frame = 2 * box_->frameWidth();
    return image_->width() > box_->width() - frame || image_->height() > box_->height() - frame;
}

void TFormStringsPrinterPreview::UpdateCursor() {
    image_->setCursor(NeedsScrolling() ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

void TFormStringsPrinterPreview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first showing sizes the window, from the image already drawn; later ones keep the
    // user's size. A screen 1080 high gives a height of 900.
    if (shown_) return;
    shown_ = true;
    if (const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen()) {
        const int vscroll = box_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box_);
        const int w = std::min(screen->virtualGeometry().width(), image_->width() + vscroll + 16);
        const int h = screen->geometry().height() / 6 * 5;
        resize(w, h);
        CentreOnScreen(*this);
    }
}

void TFormStringsPrinterPreview::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Fitted images depend on the box and are redrawn; at actual size only the cursor can change,
    // and the scroll position is kept.
    if (zoomMode_ != zmActualSize)
        DrawPage();
    else
        UpdateCursor();
}

bool TFormStringsPrinterPreview::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Wheel && (watched == image_ || watched == box_->viewport())) {
        // A notch (120) scrolls 120 pixels down the page.
        QScrollBar* bar = box_->verticalScrollBar();
        bar->setValue(bar->value() - static_cast<QWheelEvent*>(e)->angleDelta().y());
        // Stops the event here, or the scroll area would scroll a second time.
        return true;
    }
    if (watched != image_) return QDialog::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton) {
                dragging_ = true;
                // Screen coordinates, because the image moves under the pointer while it is
                // dragged.
                downPoint_ = m->globalPosition().toPoint();
                downScroll_ = {box_->horizontalScrollBar()->value(),
                               box_->verticalScrollBar()->value()};
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            UpdateCursor();
            // The button state is checked as well, so a release that never arrived here does not
            // leave the image dragging.
            if (dragging_ && (m->buttons() & Qt::LeftButton) && NeedsScrolling()) {
                const QPoint d = m->globalPosition().toPoint() - downPoint_;
                // Counts from the position at the press: 30 pixels to the left from a scroll value
                // of 100 gives 130.
                box_->horizontalScrollBar()->setValue(downScroll_.x() - d.x());
                box_->verticalScrollBar()->setValue(downScroll_.y() - d.y());
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, e);
}

int ShowPrintPreview(TStringsPrinter& printer, TPreviewPages& pages, const TPrintLines& lines) {
    TFormStringsPrinterPreview preview(printer, pages, lines, printer.OwnerWidget());
    // Zoom and page are set before the dialog runs, since its first showing takes the window width
    // from the drawn image.
    preview.SetZoomMode(zmActualSize);
    preview.SetPageIndex(0);
    return uikit::ExecModal(preview);
}

// Prints with a copy, so the caller's printer keeps its own owner. The new owner is set after
// Assign() so that the assignment cannot replace it.
void PrintFromPreview(const TStringsPrinter& printer, const TPrintLines& lines, QWidget* owner) {
    auto copy = engine::CreateComponent<TStringsPrinter>();
    copy->Assign(printer);
    copy->SetOwnerWidget(owner);
    copy->Print(lines);
}

}  // namespace tev::tools
