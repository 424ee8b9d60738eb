#pragma once
// A window's own toolbar that draws its look once for all the toolbars like it: the style draws
// a toolbar's lines a pixel at a time, in pieces handed to a helper thread, far dearer than
// copying the picture drawn before. Floating or with its overflow opened, it is drawn as usual.

#include <QToolBar>

namespace tev::uikit {

class TKeptLookToolBar : public QToolBar {
public:
    explicit TKeptLookToolBar(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace tev::uikit
