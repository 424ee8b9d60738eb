#include "platform/qt/QtKeys.h"

#include <QGuiApplication>
#include <string>

#include "platform/core/Cp932.h"

namespace tev::platform {
namespace {

// The evdev key code of an event (the X and Wayland key code less 8), or 0 where the
// platform does not give one.
unsigned EvdevCode(const QKeyEvent& e) {
    static const bool evdev = QGuiApplication::platformName() == QLatin1String("xcb") ||
                              QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const quint32 native = e.nativeScanCode();
    return evdev && native > 8 && native < 0x100 ? native - 8 : 0;
}

// The letter keys by position, so that shortcuts keep their keys on non-Latin layouts.
std::uint16_t LetterByPosition(unsigned code) {
    static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const unsigned starts[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
        const std::string row = rows[r];
        if (code >= starts[r] && code < starts[r] + row.size())
            return static_cast<std::uint8_t>(row[code - starts[r]]);
    }
    return 0;
}

std::uint16_t KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Asterisk:
            return VK_MULTIPLY;
        case Qt::Key_Plus:
            return VK_ADD;
        case Qt::Key_Minus:
            return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return VK_DECIMAL;
        case Qt::Key_Slash:
            return VK_DIVIDE;
        default:
            return 0;
    }
}

std::uint16_t VirtualKeyOf(const QKeyEvent& e) {
    const int key = e.key();
    if (e.modifiers() & Qt::KeypadModifier) {
        if (std::uint16_t vk = KeypadKey(key)) return vk;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    const unsigned code = EvdevCode(e);
    if (code >= 2 && code <= 11) return code == 11 ? '0' : '1' + (code - 2);  // shifted digits
    if (std::uint16_t letter = LetterByPosition(code)) return letter;
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Clear:
            return VK_CLEAR;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Shift:
            return VK_SHIFT;
        case Qt::Key_Control:
            return VK_CONTROL;
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
            return VK_MENU;
        case Qt::Key_Pause:
            return VK_PAUSE;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Henkan:
            return VK_CONVERT;
        case Qt::Key_Muhenkan:
            return VK_NONCONVERT;
        case Qt::Key_Zenkaku_Hankaku:
        case Qt::Key_Zenkaku:
        case Qt::Key_Hankaku:
            return VK_KANJI;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Print:
            return VK_SNAPSHOT;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Help:
            return VK_HELP;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
            return VK_LWIN;
        case Qt::Key_Super_R:
            return VK_RWIN;
        case Qt::Key_Menu:
            return VK_APPS;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_ScrollLock:
            return VK_SCROLL;
        // Shifted digits of the US layout, where no key position is known.
        case Qt::Key_Exclam:
            return '1';
        case Qt::Key_At:
            return '2';
        case Qt::Key_NumberSign:
            return '3';
        case Qt::Key_Dollar:
            return '4';
        case Qt::Key_Percent:
            return '5';
        case Qt::Key_AsciiCircum:
            return '6';
        case Qt::Key_Ampersand:
            return '7';
        case Qt::Key_Asterisk:
            return '8';
        case Qt::Key_ParenLeft:
            return '9';
        case Qt::Key_ParenRight:
            return '0';
        case Qt::Key_Semicolon:
        case Qt::Key_Colon:
            return VK_OEM_1;
        case Qt::Key_Equal:
        case Qt::Key_Plus:
            return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less:
            return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater:
            return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question:
            return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde:
            return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft:
            return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:
        case Qt::Key_yen:
            return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight:
            return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl:
            return VK_OEM_7;
        default:
            return 0;
    }
}

bool IsExtendedKey(std::uint16_t vk, const QKeyEvent& e) {
    if (e.modifiers() & Qt::KeypadModifier) return vk == VK_RETURN || vk == VK_DIVIDE;
    switch (vk) {
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_INSERT:
        case VK_DELETE:
        case VK_NUMLOCK:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
            return true;
        default:
            return false;
    }
}

// The characters of a key press, as the system's translation of key messages gives them:
// Tab, Return, Back Space and Esc type their control codes, Ctrl with a letter types
// 1-26, keys with Alt type nothing (they are system keys), Delete types nothing.
std::vector<std::uint16_t> CharsOf(const QKeyEvent& e, std::uint16_t vk) {
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (mods & Qt::AltModifier) return {};
    const bool ctrl = mods & Qt::ControlModifier;
    switch (vk) {
        case VK_TAB:
            return {9};
        case VK_RETURN:
            return {static_cast<std::uint16_t>(ctrl ? 10 : 13)};
        case VK_BACK:
            return {static_cast<std::uint16_t>(ctrl ? 0x7F : 8)};
        case VK_ESCAPE:
            return {27};
        case VK_DELETE:
            return {};
        default:
            break;
    }
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z') return {static_cast<std::uint16_t>(vk - 'A' + 1)};
        switch (vk) {
            case VK_OEM_4:
                return {27};
            case VK_OEM_5:
                return {28};
            case VK_OEM_6:
                return {29};
            case VK_SPACE:
                return {32};
            default:
                return {};
        }
    }
    std::vector<std::uint16_t> chars;
    for (std::uint16_t c : CharCodesOf(e.text()))
        if (c >= 0x20 && c != 0x7F) chars.push_back(c);
    return chars;
}

}  // namespace

std::vector<std::uint16_t> CharCodesOf(QStringView text) {
    std::vector<std::uint16_t> codes;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const std::u16string unit(reinterpret_cast<const char16_t*>(text.data() + i), n);
        i += n;
        const std::string sjis = Utf16ToCp932(unit);
        if (sjis.size() == 2)
            codes.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(sjis[0]) << 8 |
                                                       static_cast<std::uint8_t>(sjis[1])));
        else if (sjis.size() == 1)
            codes.push_back(static_cast<std::uint8_t>(sjis[0]));
    }
    return codes;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState s = 0;
    if (modifiers & Qt::ShiftModifier) s |= ssShift;
    if (modifiers & Qt::AltModifier) s |= ssAlt;
    if (modifiers & Qt::ControlModifier) s |= ssCtrl;
    if (buttons & Qt::LeftButton) s |= ssLeft;
    if (buttons & Qt::RightButton) s |= ssRight;
    if (buttons & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

TQtKeyInput TranslateKeyEvent(const QKeyEvent& e) {
    TQtKeyInput in;
    const bool release = e.type() == QEvent::KeyRelease;
    in.Key = VirtualKeyOf(e);
    const unsigned scan = EvdevCode(e);
    const bool alt = e.modifiers() & Qt::AltModifier;
    in.KeyData = MakeKeyData(scan < 0x80 ? scan : 0, IsExtendedKey(in.Key, e), alt,
                             release || e.isAutoRepeat(), release);
    in.SysKey = alt || in.Key == VK_MENU || in.Key == VK_F1 + 9;  // Alt and F10
    if (!release) in.Chars = CharsOf(e, in.Key);
    return in;
}

}  // namespace tev::platform
