/*
 * Builds the parts of the bottom bar and keeps their sizes steady. The bar treats its grip as a
 * wish (sizeGrip_) and settles the real state in UpdateLayout, asked again by its own resizing and
 * by events of the window it watches. Labels get their width from SizeTextFor, which the
 * fixed-text labels answer with a constant, and SetCaption uses the same text to tell whether the
 * row must be laid out again. Text colours come from the theme at construction and on each later
 * style change, unless a label has fixed its own.
 */
#include "uikit/bars/StatusLabels.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <utility>

#include "platform/core/PairedCallGuard.h"
#include "platform/qt/QtCanvas.h"
#include "uikit/controls/TextWidths.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {
namespace {

// Added both in sizeHint and in MeasureTextWidth; the two sums have to agree, or the line label
// would ask for another width than it is given.
constexpr int kExtraWidth = 8;

// PaletteChange is also raised by a widget's own setPalette, so a caller that answers by setting
// the palette has to leave that type out.
bool IsThemeChange(const QEvent* e) {
    return e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange ||
           e->type() == QEvent::ApplicationPaletteChange;
}

}  // namespace

// The corners are compared exactly and must share one coordinate system. With the form's corner at
// (799, 599), a bar ending at (799, 579) because something lies below it gets no grip.
bool StatusGripShown(bool sizeGrip, bool hasForm, bool maximized, bool minimized,
                     const QPoint& formCorner, const QPoint& barCorner) {
    return sizeGrip && hasForm && !maximized && !minimized && formCorner == barCorner;
}

void FitStatusButton(QWidget& button) {
    button.setFixedWidth(kStatusButtonWidth);
}

// Leaves 2 pixels free above and below: in a bar 20 high the line runs from y 2 for 16 pixels.
// Passing width() - 2 as x puts it on the last two columns.
void PaintStatusSeparator(QPainter& canvas, const QWidget& widget, int x) {
    PaintVerticalSeparator(canvas, widget.palette(), QRect(x, 2, 2, widget.height() - 4));
}

// --- status bar ---

TTBXKestoToolStatusBar::TTBXKestoToolStatusBar(QWidget* parent) : QStatusBar(parent) {
    setFixedHeight(20);
    // QStatusBar starts with its grip on. Turning it off here makes UpdateLayout the one place
    // that shows it, once the bar has a form to compare corners with.
    setSizeGripEnabled(false);
}

void TTBXKestoToolStatusBar::SetSizeGrip(bool on) {
    sizeGrip_ = on;
    UpdateLayout();
    update();
}

bool TTBXKestoToolStatusBar::GripShown() const {
    const QWidget* form = window();
    // A bar without a parent is its own window, which counts as having no form.
    const bool hasForm = form && form != this;
    if (!hasForm) return false;
    // Both corners go to global coordinates, since the bar's own origin is not the form's.
    const QPoint formCorner = form->mapToGlobal(form->rect().bottomRight());
    const QPoint barCorner = mapToGlobal(rect().bottomRight());
    return StatusGripShown(sizeGrip_, hasForm, form->isMaximized(), form->isMinimized(), formCorner,
                           barCorner);
}

void TTBXKestoToolStatusBar::UpdateLayout() {
    // Showing the grip lays the bar, its form and the form's bars out again at once, which
    // resizes the bar and asks here once more: a change made from inside that would delete
    // the grip under its own show. A question asked meanwhile is answered once the change is
    // done, from the event loop.
    if (changingGrip_) {
        // The exchange lets one queued call stand for all the questions asked during a change.
        // With the bar as its context, the call is dropped if the bar is destroyed first.
        if (!std::exchange(gripAskedAgain_, true))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the call, so that a question raised by this very layout can
                    // queue again.
                    gripAskedAgain_ = false;
                    UpdateLayout();
                },
                Qt::QueuedConnection);
        return;
    }
    const bool shown = GripShown();
    // Ends the round of resizes: once the grip matches the rule, a further question changes
    // nothing.
    if (shown == isSizeGripEnabled()) return;
    changingGrip_ = true;
    setSizeGripEnabled(shown);
    // The bar makes a new grip each time it shows one.
    if (auto* grip = findChild<QSizeGrip*>(QString(), Qt::FindDirectChildrenOnly))
        grip->setFixedSize(kStatusGripSide, kStatusGripSide);
    // Released only after the grip has its fixed size, because that too can lay the bar out again.
    changingGrip_ = false;
}

bool TTBXKestoToolStatusBar::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
        // The window is looked up at Show as well as at ParentChange: moving an ancestor into
        // another window changes window() without changing the bar's own parent.
        QWidget* form = window();
        if (form != watched_ && form != this) {
            if (watched_) watched_->removeEventFilter(this);
            watched_ = form;
            watched_->installEventFilter(this);
        }
        UpdateLayout();
    }
    return QStatusBar::event(e);
}

bool TTBXKestoToolStatusBar::eventFilter(QObject* watched, QEvent* e) {
    // Something shown or hidden below the bar can move its corner while its size stays the same,
    // which resizeEvent alone would miss.
    if (watched == watched_ && (e->type() == QEvent::WindowStateChange ||
                                e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
        UpdateLayout();
    return QStatusBar::eventFilter(watched, e);
}

void TTBXKestoToolStatusBar::resizeEvent(QResizeEvent* e) {
    QStatusBar::resizeEvent(e);
    UpdateLayout();
}

// --- row and column panel ---

void TStatusRowLayout::invalidate() {
    // While keep_ is set the request is dropped whole, so the cached sizes stay and nothing goes
    // up to the parent. That holds only for a change that leaves the label's size hint as it was.
    if (!keep_) QHBoxLayout::invalidate();
}

TTBXKestoStatusRowColPanel::TTBXKestoStatusRowColPanel(QWidget* parent) : QWidget(parent) {
    // SetCaption looks for exactly this layout type on the label's parent; under any other layout
    // each new caption is laid out in full.
    auto* layout = new TStatusRowLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(2);
}

void TTBXKestoStatusRowColPanel::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    PaintStatusSeparator(canvas, *this, 0);
    PaintStatusSeparator(canvas, *this, width() - 2);
}

// --- status labels ---

TSpTBXKestoStatusLabel::TSpTBXKestoStatusLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    FollowTheme();
}

void TSpTBXKestoStatusLabel::SetShowRightLine(bool on) {
    showRightLine_ = on;
    update();
}

void TSpTBXKestoStatusLabel::SetCaption(const std::u16string& text) {
    const QString caption = QString::fromStdU16String(text);
    if (caption == this->text()) return;
    auto* row = parentWidget() ? qobject_cast<TStatusRowLayout*>(parentWidget()->layout()) : nullptr;
    // The width is the size hint's only part that follows the text. A caret's row and column
    // mostly change a digit for a digit, which needs no measure of the new text.
    const QString sizeText = SizeText(), newSizeText = SizeTextFor(caption);
    // The digit test comes first because it can spare both measurements. A fixed-text label
    // compares its constant with itself, so its room is the same whatever caption it gets.
    const bool sameRoom = row && (DigitSwapsMeasureAlike(font(), newSizeText, sizeText) ||
                                  TextWidth(font(), newSizeText) == TextWidth(font(), sizeText));
    if (!sameRoom) {
        setText(caption);
        return;
    }
    // QLabel asks its row to lay out again whatever the text.
    const platform::TScopedValue keep(row->keep_, true);
    // keep_ may be true only around this call; a later change of width has to reach the row.
    setText(caption);
}

// Nothing clears the flag again: from here on FollowTheme returns early, and a theme switch leaves
// the colour alone.
void TSpTBXKestoStatusLabel::SetKeepFontColor(platform::TColor colour) {
    keepFontColor_ = true;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, platform::ToQColor(colour));
    setPalette(p);
}

void TSpTBXKestoStatusLabel::FollowTheme() {
    if (keepFontColor_) return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ThemeItemTextColor(true, false));
    setPalette(p);
}

void TSpTBXKestoStatusLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    // PaletteChange is left out because FollowTheme sets the palette itself and would be called
    // again from inside its own change.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::ApplicationPaletteChange)
        FollowTheme();
}

// A text 30 pixels wide without margins gives a width of 38. The height depends on the font and
// margins, not on the text.
QSize TSpTBXKestoStatusLabel::sizeHint() const {
    const QMargins m = contentsMargins();
    return {TextWidth(font(), SizeText()) + m.left() + m.right() + kExtraWidth,
            QFontMetrics(font()).height() + m.top() + m.bottom()};
}

void TSpTBXKestoStatusLabel::paintEvent(QPaintEvent* e) {
    QLabel::paintEvent(e);
    if (!showRightLine_) return;
    QPainter canvas(this);
    // Drawn after the text. At the hinted width the centred text has 4 spare pixels on each side,
    // so a line on the last 2 stays clear of it.
    PaintStatusSeparator(canvas, *this, width() - 2);
}

int TSpTBXKestoStatusGyoLabel::MeasureTextWidth(const QString& text) const {
    const QMargins m = contentsMargins();
    return TextWidth(font(), text) + m.left() + m.right() + kExtraWidth;
}

void TSpTBXKestoStatusGyoLabel::ResetMinWidth() {
    if (loading_) return;
    // If "99" is 14 pixels wide without margins, the floor is 22. Until this has run outside
    // loading, minWidth_ is 0 and SetTextFit has no floor.
    minWidth_ = MeasureTextWidth(QStringLiteral("99"));
    setMinimumWidth(minWidth_);
    resize(minWidth_, height());
}

void TSpTBXKestoStatusGyoLabel::SetTextFit(const std::u16string& text) {
    const QString q = QString::fromStdU16String(text);
    // With that floor of 22, a 7-pixel text needs 15 and gets 22, while a 28-pixel one gets 36.
    const int w = std::max(MeasureTextWidth(q), minWidth_);
    setFixedWidth(w);
    setText(q);
}

TSpTBXKestoStatusConstLabel::TSpTBXKestoStatusConstLabel(QWidget* parent, QString fixedText)
    : TSpTBXKestoStatusLabel(parent), fixedText_(std::move(fixedText)) {}

TSpTBXKestoStatusMacroLabel::TSpTBXKestoStatusMacroLabel(QWidget* parent)
    : TSpTBXKestoStatusConstLabel(parent, QStringLiteral("○")) {
    // Runs after the base constructor has applied the theme's colour, and so replaces it for good.
    SetKeepFontColor(0x008000);
}

TSpTBXKestoStatusSelectionLabel::TSpTBXKestoStatusSelectionLabel(QWidget* parent)
    : TSpTBXKestoStatusConstLabel(parent, QStringLiteral("□")) {
    SetKeepFontColor(0xFF0000);
}

// --- dialog label ---

TSpTBXKestoLabel::TSpTBXKestoLabel(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAttribute(Qt::WA_TranslucentBackground);
    setTextFormat(Qt::PlainText);
    FollowTheme();
}

void TSpTBXKestoLabel::FollowTheme() {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ThemeItemTextColor(true, false));
    setPalette(p);
}

void TSpTBXKestoLabel::changeEvent(QEvent* e) {
    QLabel::changeEvent(e);
    // FollowTheme's own setPalette raises PaletteChange, which must not start it again.
    if (IsThemeChange(e) && e->type() != QEvent::PaletteChange) {
        FollowTheme();
        update();
    }
}

}  // namespace tev::uikit
