#pragma once
// The looks that widgets of one kind draw alike, bars of one size in one state, kept: the
// style draws their long lines and fills a pixel or a row at a time, in pieces handed to a
// helper thread, far dearer than copying a picture drawn before.

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <map>

namespace tev::platform {

// The look of `key` (all that decides it, the size and the pixel ratio included), drawn by
// `draw` into a clear picture of `size` the first time. `TKind` keeps each kind's looks apart.
template <class TKind, class TKey, class TDraw>
const QPixmap& KeptLook(QStyle* style, const TKey& key, QSize size, qreal dpr, TDraw&& draw) {
    // The looks are those of one style: another, or one made where an old one was, draws its
    // own.
    static QPointer<QStyle> drawnBy;
    static std::map<TKey, QPixmap> looks;
    if (drawnBy != style || looks.size() >= 32) {
        looks.clear();
        drawnBy = style;
    }
    auto [it, fresh] = looks.try_emplace(key);
    if (fresh) {
        QPixmap look((QSizeF(size) * dpr).toSize());
        look.setDevicePixelRatio(dpr);
        look.fill(Qt::transparent);
        QPainter p(&look);
        draw(p);
        it->second = std::move(look);
    }
    return it->second;
}

}  // namespace tev::platform
