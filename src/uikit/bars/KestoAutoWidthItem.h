#pragma once
// A toolbar item that takes the width its toolbar has left: on a docked toolbar that is full
// size or stretched, the dock's width less the toolbar's frame and the other visible items
// (never below 0), as high as the tallest other item; nothing on a floating toolbar or in a
// popup. A vertical toolbar swaps width and height.

#include <QSize>
#include <QWidget>
#include <span>

class QToolBar;

namespace tev::uikit {

struct TAutoWidthInput {
    bool visible = true;
    bool inToolbar = true;  // not in a popup
    bool docked = true;
    bool fullSizeOrStretch = true;
    bool horizontal = true;
    int dockExtent = 0;             // the dock's width (height for a vertical toolbar)
    int nonClientExtent = 0;        // the toolbar's frame along that axis
    std::span<const QSize> others;  // the other visible items
};
QSize AutoWidthItemSize(const TAutoWidthInput& input);

class TTBXKestoAutoWidthItem : public QWidget {
    Q_OBJECT
public:
    explicit TTBXKestoAutoWidthItem(QWidget* parent = nullptr);

    // The toolbar's full-size or stretch setting, which Qt's toolbars do not have.
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QToolBar* Toolbar() const;
    bool stretch_ = true;
    bool watching_ = false;
};

}  // namespace tev::uikit
