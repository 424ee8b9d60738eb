/*
 * Converts numbers to text and back, and keeps an edit's text and its value in step. Setters go
 * from value_ to text through WriteText and FormatNumber, with writing_ raised so that the
 * textChanged handler skips the class's own writes. Keys, sign toggles and pastes change the text
 * without that flag, so Change reads it with ReadNumber, lets TakeRead check the range and fires
 * OnChange. Gaining focus rewrites the text without grouping; losing it reads the text once more
 * and writes it back in full format.
 */
#include "uikit/controls/TBXKestoNumberEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "uikit/controls/FireEvent.h"

namespace tev::uikit {

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool IsHexDigit(char16_t c) {
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
bool HasSign(std::u16string_view text) {
    return text.find_first_of(u"+-") != std::u16string_view::npos;
}

// Decimal digits (no trailing zeros) and exponent of a non-negative value, value =
// 0.digits × 10^exponent: the fewest digits, at most 18, that read back as the value. A value
// that is exactly a double gets the double's shortest digits, so 0.1 handed over as a double
// shows as 0.1.
void DecimalDigits(long double value, std::string& digits, int& exponent) {
    // Zero leaves no digits and exponent 0, which FormatNumber turns into "0".
    digits.clear();
    exponent = 0;
    if (value == 0) return;
    char text[64] = {};
    const double asDouble = static_cast<double>(value);
    if (static_cast<long double>(asDouble) == value) {
        const auto end =
            std::to_chars(text, text + sizeof text - 1, asDouble, std::chars_format::scientific);
        *end.ptr = 0;
    } else {
        // The first precision that reads back exactly wins; if none does, the text with 18 digits
        // stays.
        for (int precision = 1; precision <= 18; ++precision) {
            std::snprintf(text, sizeof text, "%.*Le", precision - 1, value);
            if (std::strtold(text, nullptr) == value) break;
        }
    }
    // Both branches leave scientific notation, so collecting digits up to the "e" skips the point.
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits += *p;
    // Scientific notation has one digit before the point, this form has none, hence the added 1:
    // 1.25e+02 becomes digits "125" with exponent 3.
    exponent = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
}

void GroupThousands(std::u16string& text, const TNumberFormat& format) {
    // Works from the decimal separator leftwards, so an insertion never shifts a position still to
    // be visited: 1234567.5 becomes 1234,567.5 and then 1,234,567.5. A leading sign is not counted
    // as a digit, so -123 gets no separator.
    std::size_t end = text.find(format.DecimalSeparator);
    if (end == std::u16string::npos) end = text.size();
    const std::size_t begin = (!text.empty() && (text[0] == u'-' || text[0] == u'+')) ? 1 : 0;
    for (std::size_t at = end; at > begin + 3; at -= 3)
        text.insert(at - 3, 1, format.ThousandSeparator);
}

}  // namespace

long double RoundNumber(long double value, int decimals, TRoundMode mode) {
    // Only the fraction is scaled and rounded. For 2.25 with one decimal, scaled is 2.5, kept is 2
    // and rest is 0.5: rmDown gives 2.2, while rmRound and rmUp raise kept to 3 and give 2.3.
    const long double whole = std::trunc(value);
    const long double scale = std::pow(10.0L, static_cast<long double>(decimals));
    long double scaled = (value - whole) * scale;
    // Binary noise must not move a digit: 1.1 is not a hair above 1.1.
    const long double nearest = std::round(scaled);
    // The tolerance is relative but never below 1e-12. The double 1.1 scales to a little over 1,
    // and without the snap rmUp would turn it into 1.2.
    if (std::fabs(scaled - nearest) < 1e-12L * std::max(1.0L, std::fabs(scaled))) scaled = nearest;
    long double kept = std::trunc(scaled);
    const long double rest = scaled - kept;
    if ((mode == TRoundMode::rmRound && std::fabs(rest) >= 0.5L) ||
        (mode == TRoundMode::rmUp && rest != 0))
        kept += value < 0 ? -1 : 1;
    // One division of whole numbers: the nearest value to the decimal text.
    return (whole * scale + kept) / scale;
}

long long NumberAsInteger(long double value, TRoundMode mode) {
    const long double rounded = RoundNumber(value, 0, mode);
    // Just inside the range of long long, since converting a larger floating-point value would be
    // undefined.
    constexpr long double kLimit = 9.2e18L;
    // The negated comparison is also true for NaN, which therefore ends here and never reaches the
    // cast.
    if (!(rounded > -kLimit)) return static_cast<long long>(-kLimit);
    if (!(rounded < kLimit)) return static_cast<long long>(kLimit);
    return static_cast<long long>(rounded);
}

std::u16string FormatNumber(long double& value, const TNumberFormat& format, bool plusSign) {
    // Hexadecimal ignores Figure, Fixed, Comma and plusSign. 255.7 with rmDown shows FF and leaves
    // 255 in value; -1 shows FFFFFFFF.
    if (format.NumberType == TNumberType::ntHex) {
        const long long whole = NumberAsInteger(value, format.RoundMode);
        value = static_cast<long double>(whole);
        // A negative value shows its 32-bit two's complement.
        const unsigned long long bits =
            whole < 0 ? static_cast<unsigned long long>(static_cast<std::uint32_t>(whole))
                      : static_cast<unsigned long long>(whole);
        char text[32] = {};
        std::snprintf(text, sizeof text, "%llX", bits);
        return std::u16string(text, text + std::char_traits<char>::length(text));
    }
    const int figure = format.Figure;
    if (figure >= 0) value = RoundNumber(value, figure, format.RoundMode);
    // Taken after the rounding, so -0.3 cut to no decimals is no longer below zero and shows "0"
    // without a minus.
    const bool negative = value < 0;
    std::string digits;
    int exponent = 0;
    DecimalDigits(std::fabs(value), digits, exponent);
    const char16_t sep = format.DecimalSeparator;
    std::u16string text;
    // Each of the three branches leaves exactly one separator in the text, which the steps below
    // rely on. Here 0.00125 has digits "125" and exponent -2: three zeros and the digits make
    // 000125, and the separator goes in after the first zero.
    if (exponent < 0) {
        text.assign(static_cast<std::size_t>(1 - exponent), u'0');
        text.append(digits.begin(), digits.end());
        text.insert(1, 1, sep);
    } else if (static_cast<int>(digits.size()) < exponent) {
        // 1200 has digits "12" and exponent 4, so two zeros are added before the separator.
        text.assign(digits.begin(), digits.end());
        text.append(static_cast<std::size_t>(exponent) - digits.size(), u'0');
        text += sep;
    } else {
        // 12.5 has digits "125" and exponent 2. With exponent 0 the separator comes first, as in
        // ".5", and gets its zero below.
        text.assign(digits.begin(), digits.end());
        text.insert(static_cast<std::size_t>(exponent), 1, sep);
    }
    if (text.front() == sep) text.insert(0, 1, u'0');
    if (figure <= 0 || !format.Fixed) {
        if (text.back() == sep) text.pop_back();
    } else {
        // Pads with zeros up to Figure decimals: 2.5 with Figure 3 becomes 2.500.
        const std::size_t at = text.find(sep);
        text.resize(at + 1 + static_cast<std::size_t>(figure), u'0');
    }
    if (negative) text.insert(0, 1, u'-');
    const std::size_t at = text.find(sep);
    if (figure >= 0 && at != std::u16string::npos &&
        text.size() - at - 1 > static_cast<std::size_t>(figure))
        text.resize(figure == 0 ? at : at + 1 + static_cast<std::size_t>(figure));
    if (format.Comma) GroupThousands(text, format);
    if (plusSign) text.insert(0, 1, u'+');
    return text;
}

std::optional<long double> ReadNumber(std::u16string_view text, const TNumberFormat& format) {
    if (format.NumberType == TNumberType::ntHex) {
        // One leading "$" is accepted, but it needs at least one digit after it.
        if (!text.empty() && text.front() == u'$') text.remove_prefix(1);
        if (text.empty()) return std::nullopt;
        std::uint64_t bits = 0;
        for (const char16_t c : text) {
            if (!IsHexDigit(c)) return std::nullopt;
            // Setting bit 0x20 turns an upper-case letter into lower case, so both B and b give
            // 11.
            const int digit = IsDigit(c) ? c - u'0' : (c | 0x20) - u'a' + 10;
            bits = bits * 16 + static_cast<std::uint64_t>(digit);
            // Checked after each digit, so bits stays within 32 bits before the next
            // multiplication and cannot overflow.
            if (bits > 0xFFFFFFFFu) return std::nullopt;
        }
        // The counterpart of the two's complement in FormatNumber: FFFFFFFF reads as -1 and
        // 80000000 as -2147483648.
        return static_cast<long double>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
    }
    std::string ascii;
    for (const char16_t c : text) {
        // Tested before the ASCII check, so a thousands separator such as a no-break space is
        // dropped instead of refusing the text. Its position is not checked: 1,2,3 reads as 123.
        if (c < u' ' || c == format.ThousandSeparator) continue;
        if (c == format.DecimalSeparator)
            ascii += '.';
        else if (c == u'.' || c > 0x7F)
            return std::nullopt;
        else
            ascii += static_cast<char>(c);
    }
    const auto first = ascii.find_first_not_of(' ');
    // An empty or blank decimal text reads as zero, whereas an empty hexadecimal text reads as
    // nothing.
    if (first == std::string::npos) return 0.0L;
    ascii = ascii.substr(first, ascii.find_last_not_of(' ') - first + 1);
    // Sign, digits with one separator, exponent: strtold alone would also take "inf" or hex.
    std::size_t i = 0;
    if (ascii[i] == '+' || ascii[i] == '-') ++i;
    std::size_t mantissa = 0;
    for (; i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])); ++i) ++mantissa;
    if (i < ascii.size() && ascii[i] == '.')
        for (++i; i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])); ++i)
            ++mantissa;
    // One digit on either side of the separator is enough: ".5" and "5." pass, a lone "." or sign
    // does not.
    if (mantissa == 0) return std::nullopt;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-')) ++i;
        const std::size_t digitsFrom = i;
        while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i]))) ++i;
        // An exponent mark needs digits, so "1e" and "1e+" are refused.
        if (i == digitsFrom) return std::nullopt;
    }
    // Anything left over refuses the whole text, including a space between digits.
    if (i != ascii.size()) return std::nullopt;
    const long double value = std::strtold(ascii.c_str(), nullptr);
    // An exponent too large for the type, which strtold answers with infinity, counts as
    // unreadable.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<TPasteResult> FilterNumberPaste(std::u16string_view text, int selStart, int selLength,
                                              std::u16string_view clip,
                                              const TNumberFormat& format) {
    // Position and length are clamped to the text, so erase and insert cannot go out of range.
    const auto start =
        static_cast<std::size_t>(std::clamp(selStart, 0, static_cast<int>(text.size())));
    const auto length =
        std::min(static_cast<std::size_t>(std::max(selLength, 0)), text.size() - start);
    std::u16string result(text);
    result.erase(start, length);
    // Searched after the selection is gone, so a sign that is itself being replaced does not block
    // the paste.
    if (result.find_first_of(u"+-", start) != std::u16string::npos) return std::nullopt;
    const bool hex = format.NumberType == TNumberType::ntHex;
    std::size_t at = start;
    bool firstChar = true;
    for (const char16_t c : clip) {
        // Counts the first character of the clip whether or not it is taken: " -5" loses its minus
        // and pastes as 5.
        const bool first = firstChar;
        firstChar = false;
        bool take = false;
        if (hex ? IsHexDigit(c) : IsDigit(c))
            take = true;
        else if (!hex && c == format.DecimalSeparator)
            take = result.find(format.DecimalSeparator) == std::u16string::npos;
        else if (!hex && (c == u'+' || c == u'-'))
            take = first && at == 0 && !HasSign(result);
        if (!take) continue;
        // Pasting "3.4a" at position 2 of 12.5 inserts 3 and 4, drops the second separator and the
        // letter, and gives 1234.5 with the caret at 4.
        result.insert(at++, 1, c);
    }
    return TPasteResult{std::move(result), static_cast<int>(at)};
}

// --- the edit ---

TTBXKestoNumberEdit::TTBXKestoNumberEdit(QWidget* parent) : TTBXKestoEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Composed input would pass by the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Only the first UTF-16 unit of each locale separator is used; an empty one leaves the default
    // of TNumberFormat.
    const QLocale locale;
    if (!locale.decimalPoint().isEmpty())
        format_.DecimalSeparator = locale.decimalPoint()[0].unicode();
    if (!locale.groupSeparator().isEmpty())
        format_.ThousandSeparator = locale.groupSeparator()[0].unicode();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!writing_) Change();
    });
    SetTextQuietly(QStringLiteral("0"));
}

// setText emits textChanged before it returns. Without the flag, Change would read the formatted
// text back into value_ and fire OnChange for a write by the program.
void TTBXKestoNumberEdit::SetTextQuietly(const QString& text) {
    writing_ = true;
    setText(text);
    writing_ = false;
}

void TTBXKestoNumberEdit::WriteText() {
    // Read before the text is replaced, so a plus the user typed survives reformatting.
    const bool plus = text().startsWith(u'+');
    SetTextQuietly(QString::fromStdU16String(FormatNumber(value_, format_, plus)));
    update();
}

// Checks neither Min nor Max and leaves lastValid_ alone. Formatting may still round value_.
void TTBXKestoNumberEdit::SetValue(long double value) {
    value_ = value;
    WriteText();
}

void TTBXKestoNumberEdit::SetMin(long double min) {
    if (min > max_) return;
    min_ = min;
    if (value_ < min) SetValue(min);
}

void TTBXKestoNumberEdit::SetMax(long double max) {
    if (max < min_) return;
    max_ = max;
    if (value_ > max) SetValue(max);
}

void TTBXKestoNumberEdit::SetFigure(int figure) {
    format_.Figure = figure;
    WriteText();
}

void TTBXKestoNumberEdit::SetFixed(bool fixed) {
    format_.Fixed = fixed;
    WriteText();
}

void TTBXKestoNumberEdit::SetComma(bool comma) {
    format_.Comma = comma;
    WriteText();
}

// The text is rebuilt from value_, not read under the new type; switching to hexadecimal reduces
// value_ to an integer.
void TTBXKestoNumberEdit::SetNumberType(TNumberType type) {
    format_.NumberType = type;
    WriteText();
}

void TTBXKestoNumberEdit::SetRoundMode(TRoundMode mode) {
    format_.RoundMode = mode;
}

// lastValid_ was in range when stored, but SetMin and SetMax may have moved the limits since. With
// limits 5..10 and a last valid 0, reading 3 gives 5 and reading 25 gives 10.
long double TTBXKestoNumberEdit::Fallback(long double read) const {
    if (lastValid_ >= min_ && lastValid_ <= max_) return lastValid_;
    return min_ > read ? min_ : max_;
}

void TTBXKestoNumberEdit::ReportConvertError(const QString& text) {
    if (OnConvertError) return FireEvent(OnConvertError, text.toStdU16String());
    // The message is captured by value because the queued call runs after this method has
    // returned. With the edit as context object, Qt drops the call if the edit is destroyed first.
    const QString message =
        QStringLiteral("'%1' is not a valid %2 value")
            .arg(text, format_.NumberType == TNumberType::ntHex ? QStringLiteral("integer")
                                                                : QStringLiteral("floating point"));
    // Shown once the current event is done, so that the box cannot re-enter the edit's
    // focus handling.
    QMetaObject::invokeMethod(
        this, [this, message] { QMessageBox::critical(window(), QString(), message); },
        Qt::QueuedConnection);
}

// Leaves the text alone, so a number can pass through values out of range while it is typed. With
// 10..100 and a last valid 20, typing 5 keeps the value at 20, and going on to 50 makes it 50.
void TTBXKestoNumberEdit::TakeRead(long double read) {
    if (read < min_ || read > max_) {
        value_ = Fallback(read);
    } else {
        value_ = read;
        lastValid_ = read;
    }
}

void TTBXKestoNumberEdit::Change() {
    const QString current = text();
    // An empty text or a lone sign is the start of an entry, not an error: the value is 0 without
    // a range check and OnChange stays silent.
    if (current.isEmpty() || current == u"-" || current == u"+") {
        value_ = 0;
        return;
    }
    const auto read = ReadNumber(current.toStdU16String(), format_);
    if (!read) return ReportConvertError(current);
    TakeRead(*read);
    FireEvent(OnChange);
}

void TTBXKestoNumberEdit::ToggleSign(char16_t sign) {
    std::u16string current = text().toStdU16String();
    int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // A selection that starts at the front is replaced by the sign; one further in stays in the
    // text, and the caret goes to its start.
    if (hasSelectedText() && selectionStart() == 0) {
        current.erase(0, static_cast<std::size_t>(selectedText().size()));
        caret = 0;
    }
    const char16_t other = sign == u'-' ? u'+' : u'-';
    if (HasSign(current)) {
        // Typing the sign already there removes it, the opposite one replaces it: -5 becomes 5
        // after "-" and +5 after "+".
        if (current.find(other) == std::u16string::npos) {
            current.erase(0, 1);
            caret = std::max(caret - 1, 0);
        } else {
            current[0] = sign;
        }
    } else {
        current.insert(0, 1, sign);
        ++caret;
    }
    setText(QString::fromStdU16String(current));
    setCursorPosition(caret);
}

void TTBXKestoNumberEdit::keyPressEvent(QKeyEvent* e) {
    // Must come before the modifier test, which would hand the shortcut to the base class and its
    // unfiltered paste.
    if (e->matches(QKeySequence::Paste)) {
        PasteText(QApplication::clipboard()->text());
        return e->accept();
    }
    const QString typed = e->text();
    // Keys without a single printable character, such as arrows and Backspace, and shortcuts keep
    // their normal handling.
    if (typed.size() != 1 || typed[0].unicode() < u' ' ||
        (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) ||
        typed[0].unicode() == 0x7F)
        return TTBXKestoEdit::keyPressEvent(e);
    const char16_t c = typed[0].unicode();
    // Accepted even if the character is dropped below, so a refused key does not travel on to the
    // parent widget.
    e->accept();
    if (format_.NumberType == TNumberType::ntHex) {
        if (IsHexDigit(c)) TTBXKestoEdit::keyPressEvent(e);
        return;
    }
    if (c == u'+' || c == u'-') return ToggleSign(c);
    if (c == format_.DecimalSeparator) {
        if (!text().contains(QChar(c))) TTBXKestoEdit::keyPressEvent(e);
        return;
    }
    if (IsDigit(c)) TTBXKestoEdit::keyPressEvent(e);
}

void TTBXKestoNumberEdit::PasteText(const QString& clip) {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    const int length = hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
    const auto pasted =
        FilterNumberPaste(text().toStdU16String(), start, length, clip.toStdU16String(), format_);
    if (!pasted) return;
    // One setText for the whole paste, so Change runs on the finished text and not on each
    // character.
    setText(QString::fromStdU16String(pasted->Text));
    setCursorPosition(pasted->Caret);
}

void TTBXKestoNumberEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() != QStringLiteral("edit-paste")) continue;
        // Cuts the standard action off from the edit's own paste, which would otherwise run beside
        // the filtered one.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this,
                [this] { PasteText(QApplication::clipboard()->text()); });
    }
    // popup returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TTBXKestoNumberEdit::mouseReleaseEvent(QMouseEvent* e) {
    // The X11 selection paste goes through the same filter.
    if (e->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        PasteText(QApplication::clipboard()->text(QClipboard::Selection));
        // Returns before the base handler, which would paste the selection again without the
        // filter.
        return e->accept();
    }
    TTBXKestoEdit::mouseReleaseEvent(e);
}

void TTBXKestoNumberEdit::focusInEvent(QFocusEvent* e) {
    TTBXKestoEdit::focusInEvent(e);
    // Grouping is left out while editing, since separators would end up in the wrong places as
    // digits come and go.
    TNumberFormat plain = format_;
    plain.Comma = false;
    SetTextQuietly(QString::fromStdU16String(FormatNumber(value_, plain, text().startsWith(u'+'))));
    if (autoSelect_)
        selectAll();
    else
        end(false);
}

void TTBXKestoNumberEdit::focusOutEvent(QFocusEvent* e) {
    const QString current = text();
    if (current.isEmpty() || current == u"-" || current == u"+") {
        // A field left empty gets the last valid value back if that is still in range.
        value_ = Fallback(value_);
    } else if (const auto read = ReadNumber(current.toStdU16String(), format_)) {
        TakeRead(*read);
    } else {
        ReportConvertError(current);
    }
    // Replaces a text that was out of range or unreadable with value_. It runs before the base
    // handler, so slots on editingFinished see the final text.
    WriteText();
    TTBXKestoEdit::focusOutEvent(e);
}

}  // namespace tev::uikit
