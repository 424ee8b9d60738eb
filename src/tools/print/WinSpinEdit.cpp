/*
 * A spin box whose text is the only store of its value: Value parses the text on each call, and
 * SetValue limits a number and writes it back. The arrow keys and the base class's buttons both
 * end in stepBy, which goes through these two. keyPressEvent filters what is typed, while the
 * limits reach typed text later, through ClampText on key release and on loss of focus. Changes of
 * the text are reported through OnChange, whatever caused them.
 */
#include "tools/print/WinSpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <limits>

namespace tev::tools {

namespace {

// Gives nothing for an empty text, a lone sign, a fraction such as 1.5 or a number beyond 64 bits,
// so callers can tell these from a real 0.
std::optional<std::int64_t> ParseInt(const QString& text) {
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<std::int64_t>(v);
}

// Saturates instead of wrapping at the ends of the 64-bit range.
std::int64_t AddSaturated(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    // The builtin returns true on overflow. That needs both numbers to have the same sign, so the
    // sign of b alone tells which end was passed.
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return r;
}

}  // namespace

TWinSpinEdit::TWinSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setAccelerated(false);
    setKeyboardTracking(true);
    lineEdit()->setText(QStringLiteral("0"));
    // The mouse events over the text go to the inner line edit, not to this widget, hence the
    // filter.
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (OnChange) OnChange();
    });
}

void TWinSpinEdit::SetText(const QString& s) {
    lineEdit()->setText(s);
}

std::int64_t TWinSpinEdit::Value() {
    if (const std::optional<std::int64_t> v = ParseInt(text())) return *v;
    // Selecting the bad text lets the next key replace it. It is left alone while the mouse button
    // is down, so that a selection being dragged is not disturbed.
    if (autoSelect_ && !mouseDown_) selectAll();
    return minValue_;
}

void TWinSpinEdit::SetValue(std::int64_t v) {
    // Writing the same text again emits no textChanged, so OnChange stays silent then.
    lineEdit()->setText(QString::number(CheckValue(v)));
}

std::int64_t TWinSpinEdit::CheckValue(std::int64_t v) const {
    if (minValue_ == maxValue_) return v;
    // std::clamp needs its lower bound first; min and max allow limits set the wrong way round.
    // With MinValue 10 and MaxValue 1, 12 becomes 10.
    return std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void TWinSpinEdit::stepBy(int steps) {
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    // The limits are applied once, after all the steps: from 9 with an increment of 4 and limits 0
    // to 10, one step up gives 13, then 10. Text that is no number starts from MinValue.
    std::int64_t v = Value();
    for (int i = 0; i < std::abs(steps); ++i)
        v = AddSaturated(v, steps > 0 ? increment_ : -increment_);
    SetValue(v);
}

QAbstractSpinBox::StepEnabled TWinSpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

void TWinSpinEdit::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Handled before the editorEnabled_ tests, so stepping still works when typing is switched
    // off.
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        stepBy(key == Qt::Key_Up ? 1 : -1);
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
        if (!editorEnabled_ || isReadOnly()) {
            e->accept();
            return;
        }
        QAbstractSpinBox::keyPressEvent(e);
        return;
    }
    if (!editorEnabled_ && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        e->accept();
        return;
    }
    const QString typed = e->text();
    // Ctrl and Alt combinations are commands rather than typed characters, so they skip the
    // filter.
    if (!typed.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const QChar c = typed.at(0);
        if (c.isPrint()) {
            const QChar decimal = QLocale().decimalPoint().at(0);
            const bool allowed = c.isDigit() || c == u'+' || c == u'-' || c == decimal;
            if (!allowed || !editorEnabled_) {
                QApplication::beep();
                e->accept();
                return;
            }
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter belongs to the dialog.
            e->ignore();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(e);
}

void TWinSpinEdit::keyReleaseEvent(QKeyEvent* e) {
    QAbstractSpinBox::keyReleaseEvent(e);
    // With limits 1 to 99, typing 150 leaves 15 alone and turns into 99 once the 0 is released.
    ClampText();
}

void TWinSpinEdit::focusInEvent(QFocusEvent* e) {
    QAbstractSpinBox::focusInEvent(e);
    // With the left button down the focus came from a click, which is to place the caret instead.
    if (autoSelect_ && !(QApplication::mouseButtons() & Qt::LeftButton)) selectAll();
}

void TWinSpinEdit::focusOutEvent(QFocusEvent* e) {
    QAbstractSpinBox::focusOutEvent(e);
    ClampText();
}

void TWinSpinEdit::ClampText() {
    if (minValue_ == maxValue_) return;
    const std::optional<std::int64_t> v = ParseInt(text());
    // Text that does not parse is kept, so a lone minus sign survives until its digits follow.
    // Text within the limits is not rewritten, which leaves the caret where it is.
    if (v && CheckValue(*v) != *v) SetValue(*v);
}

bool TWinSpinEdit::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lineEdit()) {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
                mouseDown_ = true;
                break;
            case QEvent::MouseButtonRelease:
                mouseDown_ = false;
                break;
            case QEvent::MouseButtonDblClick:
                if (OnDblClick) OnDblClick();
                break;
            default:
                break;
        }
    }
    // The filter only watches: the events go on to the base class and the line edit.
    return QAbstractSpinBox::eventFilter(watched, e);
}

}  // namespace tev::tools
