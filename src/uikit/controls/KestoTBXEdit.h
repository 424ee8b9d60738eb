#pragma once
// Edits and a memo in a themed frame that lights up while the mouse is over them or they have
// the focus.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

namespace tev::uikit {

class TTBXKestoEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TTBXKestoEdit(QWidget* parent = nullptr);

    bool Hot() const { return hot_; }
    // A disabled edit is never hot.
    void SetHot(bool hot);

protected:
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    bool hot_ = false;
};

// The Unicode edit of the dialogs, in the same frame.
class TSpKestoTBXEdit : public TTBXKestoEdit {
    Q_OBJECT
public:
    using TTBXKestoEdit::TTBXKestoEdit;
    std::u16string Text() const { return text().toStdU16String(); }
    void SetText(std::u16string_view text);
};

class TTBXKestoMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TTBXKestoMemo(QWidget* parent = nullptr);

    bool Hot() const { return hot_; }

protected:
    bool event(QEvent* e) override;

private:
    bool hot_ = false;
};

// The frame both draw over their 2-pixel border: the parent's background, then the theme's
// edit frame, hot while `hot`.
void PaintKestoEditFrame(QWidget& control, bool hot);

}  // namespace tev::uikit
