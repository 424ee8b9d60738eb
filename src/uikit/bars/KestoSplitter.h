#pragma once
// The splitters between split editor views. `TKestoSplitter` turns the application's hints off
// while its handle is dragged and reports double clicks on the handle; `TTBXKestoSplitter`
// paints its handle in the current theme: as a pressed toolbar button for the themes of
// kButtonSplitterThemes, otherwise as a toolbar background, with an etched edge when `Edge`
// is set.

#include <QSplitter>
#include <QSplitterHandle>
#include <functional>

#include "platform/core/Graphics.h"

namespace tev::uikit {

class TKestoSplitter;

class TKestoSplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    TKestoSplitterHandle(Qt::Orientation orientation, TKestoSplitter* parent);
    bool Hot() const { return hot_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    TKestoSplitter* owner_;
    bool hot_ = false;
    bool hintsBefore_ = true;
    bool dragging_ = false;
};

class TKestoSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit TKestoSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    std::function<void()> OnDblClick;

    // Painted by the theme (TTBXKestoSplitter) or by the style (TKestoSplitter).
    virtual bool Themed() const { return false; }
    // Themed painting of a handle.
    virtual void PaintHandle(QPainter& canvas, const QRect& rect, bool hot) const {}

protected:
    QSplitterHandle* createHandle() override;
};

class TTBXKestoSplitter : public TKestoSplitter {
    Q_OBJECT
public:
    explicit TTBXKestoSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    bool Edge() const { return edge_; }
    void SetEdge(bool on);
    // clNone: the theme's toolbar colour.
    platform::TColor EffectiveColor() const { return effectiveColor_; }
    void SetEffectiveColor(platform::TColor colour);

    bool Themed() const override { return true; }
    void PaintHandle(QPainter& canvas, const QRect& rect, bool hot) const override;

private:
    void RepaintHandles();
    bool edge_ = true;
    platform::TColor effectiveColor_ = platform::clNone;
};

}  // namespace tev::uikit
