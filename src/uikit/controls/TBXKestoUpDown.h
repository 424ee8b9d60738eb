/*
 * Declares a spinner widget and the button it is built from. The button adds a hover flag and two
 * callbacks to the flat button, which lets its owner follow the mouse without another subclass.
 * The spinner keeps a 16-bit range and position beside an int step, and tracks the edit through a
 * weak pointer.
 */
#pragma once
// The themed spinner: two repeating buttons step Position by Increment within Min..Max and
// write it into the associated edit. The buttons light the edit's frame while the mouse is
// over them.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "uikit/controls/KestoFlatButton.h"

namespace tev::uikit {

enum class TUDBtnType { btNext, btPrev };

class TTBXKestoUpDownButton : public TTBXKestoFlatButton {
    Q_OBJECT
public:
    using TTBXKestoFlatButton::TTBXKestoFlatButton;
    bool Hot() const { return hot_; }

    std::function<void()> OnMouseEnter;
    std::function<void()> OnMouseLeave;

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool hot_ = false;
};

class TTBXKestoUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TTBXKestoUpDown(QWidget* parent = nullptr);

    std::int16_t Min() const { return min_; }
    // Stores the bound alone: position_ stays as it is and nothing is written to the associate.
    void SetMin(std::int16_t min) { min_ = min; }
    std::int16_t Max() const { return max_; }
    void SetMax(std::int16_t max) { max_ = max; }
    std::int16_t Position() const { return position_; }
    // Taken only within Min..Max.
    void SetPosition(int position);
    int Increment() const { return increment_; }
    void SetIncrement(int increment) { increment_ = increment; }
    QWidget* Associate() const { return associate_; }
    void SetAssociate(QWidget* associate);

    void StepUp();
    void StepDown();
    TTBXKestoUpDownButton* UpButton() const { return up_; }
    TTBXKestoUpDownButton* DownButton() const { return down_; }

    std::function<void(TUDBtnType)> OnUpDownClick;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayoutButtons();
    void UpdateButtons();
    void WriteAssociate();
    void SetAssociateHot(bool hot);

    // Neither button pointer has an initial value, so the constructor has to set both before a
    // resize or an accessor reads them.
    TTBXKestoUpDownButton* up_;
    TTBXKestoUpDownButton* down_;
    // Turns null by itself when the edit is destroyed; the spinner does not own it.
    QPointer<QWidget> associate_;
    std::int16_t min_ = 0;
    std::int16_t max_ = 100;
    std::int16_t position_ = 0;
    int increment_ = 1;
};

}  // namespace tev::uikit
