#pragma once
// The colour button of the settings dialogs: a face in its Color with bevels that follow the
// mouse, the focus and the press (the Color is the program's own colour value, kept as it is
// set: none and the system colours too, which the face shows as nothing and as the palette's), an
// optional drop-down menu (on the press, or after DropDownDelay while held), and with
// EgnoreContClick the clicks that arrive while OnClick runs are dropped rather than run afterwards.

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/core/Graphics.h"

class QTimer;

namespace tev::uikit {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TCuteButton : public QWidget {
    Q_OBJECT
public:
    explicit TCuteButton(QWidget* parent = nullptr);
    ~TCuteButton() override;

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    platform::TColor Color() const { return color_; }
    void SetColor(platform::TColor color);
    // Horizontal: Qt::AlignLeft, AlignHCenter or AlignRight.
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment alignment);
    // Vertical: Qt::AlignTop, AlignVCenter or AlignBottom.
    Qt::Alignment Layout() const { return layout_; }
    void SetLayout(Qt::Alignment layout);
    // -1 is no margin; anything below becomes -1.
    int MarginX() const { return marginX_; }
    void SetMarginX(int margin);
    int MarginY() const { return marginY_; }
    void SetMarginY(int margin);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    const QColor& BevelHighlightColor() const { return highlight_; }
    void SetBevelHighlightColor(const QColor& color);
    const QColor& BevelShadowColor() const { return shadow_; }
    void SetBevelShadowColor(const QColor& color);
    const QColor& DisabledColor() const { return disabledColor_; }
    void SetDisabledColor(const QColor& color);
    bool UseDisabledColor() const { return useDisabledColor_; }
    void SetUseDisabledColor(bool on);
    bool Flat() const { return bevelInner_ == TBevelCut::bvNone; }
    void SetFlat(bool on);
    bool ShowFocusRect() const { return showFocusRect_; }
    void SetShowFocusRect(bool on);
    bool TabFocusUp() const { return tabFocusUp_; }
    void SetTabFocusUp(bool on) { tabFocusUp_ = on; }
    QMenu* DropDownMenu() const { return menu_; }
    void SetDropDownMenu(QMenu* menu);
    int DropDownDelay() const { return dropDownDelay_; }
    void SetDropDownDelay(int ms) { dropDownDelay_ = ms; }
    bool EgnoreContClick() const { return egnoreContClick_; }
    void SetEgnoreContClick(bool on) { egnoreContClick_ = on; }
    TBevelCut BevelOuter() const { return bevelOuter_; }
    TBevelCut BevelInner() const { return bevelInner_; }

    void Click();
    QSize sizeHint() const override { return {75, 25}; }

    std::function<void()> OnClick;
    std::function<void(Qt::KeyboardModifiers, QPoint)> OnMouseEnter;
    std::function<void(Qt::KeyboardModifiers, QPoint)> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

    void SetBevelOuter(TBevelCut cut);
    // The face colour: DisabledColor while disabled with UseDisabledColor.
    QColor FaceColor() const;
    void DrawBevels(QPainter& canvas, QRect& rect) const;
    void DrawCaption(QPainter& canvas, const QRect& client) const;
    void LeaveHandling(QEvent* e);

private:
    void RestoreBevel();
    void ClickOrDropDown();
    void DropDownPress(bool keyboard);
    void DropDown();
    void FreeTimer();

    QString caption_;
    platform::TColor color_ = platform::clBtnFace;
    Qt::Alignment alignment_ = Qt::AlignHCenter;
    Qt::Alignment layout_ = Qt::AlignVCenter;
    int marginX_ = -1;
    int marginY_ = -1;
    int bevelWidth_ = 1;
    QColor highlight_;
    QColor shadow_;
    QColor disabledColor_{128, 128, 128};
    bool useDisabledColor_ = false;
    bool showFocusRect_ = false;
    bool tabFocusUp_ = true;
    QPointer<QMenu> menu_;
    int dropDownDelay_ = 0;
    bool egnoreContClick_ = false;
    TBevelCut bevelOuter_ = TBevelCut::bvNone;
    TBevelCut bevelInner_ = TBevelCut::bvRaised;
    QTimer* timer_ = nullptr;
    bool menuShown_ = false;
    bool keyboardPress_ = false;
    bool spaceHeld_ = false;
    bool mouseDown_ = false;
    int shortcutId_ = 0;
};

// The colour button in the theme: while the mouse is over it the theme's hot button frames
// the colour.
class TTBXCuteButton : public TCuteButton {
    Q_OBJECT
public:
    using TCuteButton::TCuteButton;
    bool Hot() const { return hot_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool hot_ = false;
};

}  // namespace tev::uikit
