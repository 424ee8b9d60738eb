#pragma once
// A one-line number edit with up and down buttons at its right edge, for 64-bit values.
// Typing takes digits, signs and the decimal separator only; the arrows and buttons step by
// Increment within MinValue..MaxValue. The limits hold only when they differ: equal limits
// (0 and 0 by default) leave the value free.

#include <QAbstractSpinBox>
#include <cstdint>
#include <functional>

namespace tev::tools {

class TWinSpinEdit : public QAbstractSpinBox {
public:
    explicit TWinSpinEdit(QWidget* parent = nullptr);

    // The text as a number; text that is not one gives MinValue (and is selected).
    std::int64_t Value();
    void SetValue(std::int64_t v);
    std::int64_t MinValue() const { return minValue_; }
    void SetMinValue(std::int64_t v) { minValue_ = v; }
    std::int64_t MaxValue() const { return maxValue_; }
    void SetMaxValue(std::int64_t v) { maxValue_ = v; }
    std::int64_t Increment() const { return increment_; }
    void SetIncrement(std::int64_t v) { increment_ = v; }
    bool EditorEnabled() const { return editorEnabled_; }
    void SetEditorEnabled(bool v) { editorEnabled_ = v; }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    QString Text() const { return text(); }
    void SetText(const QString& s);

    std::function<void()> OnChange;
    std::function<void()> OnDblClick;

    // Adds or takes Increment steps times, within the limits; a read-only edit beeps.
    void stepBy(int steps) override;

    // The value within the limits (when they differ).
    std::int64_t CheckValue(std::int64_t v) const;

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A value outside the limits becomes the nearest limit.
    void ClampText();

    std::int64_t minValue_ = 0;
    std::int64_t maxValue_ = 0;
    std::int64_t increment_ = 1;
    bool editorEnabled_ = true;
    bool autoSelect_ = true;
    bool mouseDown_ = false;
};

}  // namespace tev::tools
