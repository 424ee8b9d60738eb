/*
 * Paints a toolbar from a kept picture, which KeptLook looks up by style, key, size and pixel
 * ratio and has the lambda draw when needed. The key gathers the option values and handle
 * rectangle that shape the drawing, so toolbars that agree in them can share a picture.
 */
#include "uikit/bars/KeptLookToolBar.h"

#include <QMainWindow>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>
#include <tuple>

#include "platform/qt/KeptLook.h"

namespace tev::uikit {

TKeptLookToolBar::TKeptLookToolBar(const QString& title, QWidget* parent)
    : QToolBar(title, parent) {}

void TKeptLookToolBar::paintEvent(QPaintEvent* e) {
    // Qt's own object name for the overflow button; when the lookup gives null, the overflow
    // counts as closed.
    const auto* overflow = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"),
                                                   Qt::FindDirectChildrenOnly);
    if (isWindow() || (overflow && overflow->isChecked())) {
        QToolBar::paintEvent(e);
        return;
    }
    QStyleOptionToolBar opt;
    initStyleOption(&opt);
    const QRect handle = style()->subElementRect(QStyle::SE_ToolBarHandle, &opt, this);
    using TKey = std::tuple<qint64, int, int, qreal, int, int, int, int, int, int, int, int, bool,
                            int, int, int, int>;
    const qreal dpr = devicePixelRatioF();
    // A value that alters the drawing but is left out here would let one toolbar show another's
    // picture.
    const TKey key(opt.palette.cacheKey(), opt.rect.width(), opt.rect.height(), dpr,
                   static_cast<int>(opt.state), opt.direction, opt.toolBarArea, opt.positionOfLine,
                   opt.positionWithinLine, static_cast<int>(opt.features), opt.lineWidth,
                   opt.midLineWidth, qobject_cast<const QMainWindow*>(parentWidget()) != nullptr,
                   handle.x(), handle.y(), handle.width(), handle.height());
    const QPixmap& look =
        platform::KeptLook<TKeptLookToolBar>(style(), key, opt.rect.size(), dpr, [&](QPainter& p) {
            style()->drawControl(QStyle::CE_ToolBar, &opt, &p, this);
            // The handle is drawn into the same picture, over the background, so its rectangle is
            // part of the key.
            if (handle.isValid()) {
                QStyleOptionToolBar handleOpt = opt;
                handleOpt.rect = handle;
                style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handleOpt, &p, this);
            }
        });
    QPainter(this).drawPixmap(0, 0, look);
}

}  // namespace tev::uikit
