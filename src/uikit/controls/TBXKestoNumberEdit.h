#pragma once
// The number entry of the settings: a right-aligned edit whose text is written from Value by
// its own rules (decimals, padding, grouping, rounding, hexadecimal), whose keys and pastes
// let only a number through, and which falls back to the last valid value when a typed
// number leaves Min..Max. A text that does not read as a number is reported through
// OnConvertError and leaves Value as it was; nothing is thrown.

#include <functional>
#include <optional>
#include <string>

#include "uikit/controls/KestoTBXEdit.h"

namespace tev::uikit {

enum class TNumberType { ntDecimal, ntHex };
enum class TRoundMode { rmDown, rmRound, rmUp };

struct TNumberFormat {
    int Figure = -1;  // decimals; -1 shows what the value has
    bool Fixed = false;
    bool Comma = false;
    TNumberType NumberType = TNumberType::ntDecimal;
    TRoundMode RoundMode = TRoundMode::rmDown;
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u',';
};

// Value rounded to `decimals` decimals; a fraction is rounded away from zero by rmUp and from
// one half on by rmRound, so negative values mirror positive ones.
long double RoundNumber(long double value, int decimals, TRoundMode mode);
// Value rounded to 0 decimals and truncated.
long long NumberAsInteger(long double value, TRoundMode mode);

// The text for Value. Value becomes what the text shows (rounded, or an integer in
// hexadecimal). With `plusSign` the text keeps a leading "+".
std::u16string FormatNumber(long double& value, const TNumberFormat& format, bool plusSign);

// The number a text stands for: hexadecimal digits, or a decimal number once the thousands
// separators and control characters are removed. Nothing when it reads as no number.
std::optional<long double> ReadNumber(std::u16string_view text, const TNumberFormat& format);

struct TPasteResult {
    std::u16string Text;
    int Caret = 0;
};
// The text after pasting `clip` over the selection: only digits, one decimal separator and a
// sign as the first pasted character at the start of an unsigned text get in. Nothing when a
// sign stands at or after the insertion point.
std::optional<TPasteResult> FilterNumberPaste(std::u16string_view text, int selStart, int selLength,
                                              std::u16string_view clip,
                                              const TNumberFormat& format);

class TTBXKestoNumberEdit : public TTBXKestoEdit {
    Q_OBJECT
public:
    explicit TTBXKestoNumberEdit(QWidget* parent = nullptr);

    long double Value() const { return value_; }
    void SetValue(long double value);
    long double Min() const { return min_; }
    // Ignored above Max; pulls Value up to it.
    void SetMin(long double min);
    long double Max() const { return max_; }
    // Ignored below Min; pulls Value down to it.
    void SetMax(long double max);
    int Figure() const { return format_.Figure; }
    void SetFigure(int figure);
    bool Fixed() const { return format_.Fixed; }
    void SetFixed(bool fixed);
    bool Comma() const { return format_.Comma; }
    void SetComma(bool comma);
    TNumberType NumberType() const { return format_.NumberType; }
    void SetNumberType(TNumberType type);
    TRoundMode RoundMode() const { return format_.RoundMode; }
    void SetRoundMode(TRoundMode mode);
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool on) { autoSelect_ = on; }
    long long GetAsInteger() const { return NumberAsInteger(value_, format_.RoundMode); }
    long double LastValidValue() const { return lastValid_; }

    // Runs the paste filter over the text in place of the edit's own paste.
    void PasteText(const QString& clip);

    std::function<void()> OnChange;
    // The text that could not be read as a number.
    std::function<void(const std::u16string& text)> OnConvertError;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void WriteText();
    void SetTextQuietly(const QString& text);
    void Change();
    void ToggleSign(char16_t sign);
    long double Fallback(long double read) const;
    // A number read from the text: within Min..Max it is the new last valid value, outside
    // the fallback replaces it.
    void TakeRead(long double read);
    void ReportConvertError(const QString& text);

    TNumberFormat format_;
    long double value_ = 0;
    long double min_ = -2147483647.0L;
    long double max_ = 2147483647.0L;
    long double lastValid_ = 0;
    bool autoSelect_ = true;
    bool writing_ = false;
};

}  // namespace tev::uikit
