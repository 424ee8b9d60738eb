/*
 * Painting goes from back to front: the toolbar background, the caption, the style's status-bar
 * frame, then two lines along the bottom. The setters store a value and schedule a repaint, and
 * DrawCaption reads the stored values when it comes.
 */
#include "uikit/bars/KestoToolCaption.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "uikit/theme/ThemedDrawing.h"

namespace tev::uikit {

TTBXKestoToolCaption::TTBXKestoToolCaption(QWidget* parent) : QWidget(parent) {
    // During construction this virtual call reaches this class's version, even when a derived
    // class overrides it.
    SetDefaultFormat();
}

void TTBXKestoToolCaption::SetDefaultFormat() {
    format_ = Qt::AlignCenter | Qt::TextSingleLine;
}

void TTBXKestoToolCaption::SetCaption(std::u16string caption) {
    caption_ = std::move(caption);
    update();
}

void TTBXKestoToolCaption::SetTextFormat(int flags) {
    format_ = flags;
    update();
}

void TTBXKestoToolCaption::DrawCaption(QPainter& canvas, const QRect& rect) {
    canvas.setFont(font());
    canvas.setPen(ThemeItemTextColor(isEnabled(), false));
    canvas.drawText(rect, format_, QString::fromStdU16String(caption_));
}

void TTBXKestoToolCaption::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    FillThemedToolbarBackground(canvas, rect());
    DrawCaption(canvas, rect());
    QStyleOption pane;
    pane.initFrom(this);
    pane.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &pane, &canvas, this);
    // The raised inner edge along the bottom.
    canvas.setPen(palette().color(QPalette::Light));
    // Drawn last, so the lines lie over the frame's bottom: at height 20 the light one is row 18
    // and the dark one row 19.
    canvas.drawLine(0, height() - 2, width() - 1, height() - 2);
    canvas.setPen(palette().color(QPalette::Dark));
    canvas.drawLine(0, height() - 1, width() - 1, height() - 1);
}

}  // namespace tev::uikit
