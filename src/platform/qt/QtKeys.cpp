/*
 * Turns Qt key events into virtual keys, key data and typed characters, and maps Qt keys to
 * virtual keys and back. TranslateKeyEvent finds the virtual key first, because the extended flag,
 * the system-key flag and the characters all depend on it. An event also tells the key's position,
 * which helps on other layouts; VirtualKeyOfQtKey has the Qt key alone and leans on the tables.
 * Table searches stop at the first match, so the order of rows is part of the mapping.
 */
#include "platform/qt/QtKeys.h"

#include <QGuiApplication>
#include <span>
#include <string>

#include "platform/core/Cp932.h"

namespace tev::platform {
namespace {

// The evdev key code of an event (the X and Wayland key code less 8), or 0 where the
// platform does not give one.
unsigned EvdevCode(const QKeyEvent& e) {
    // Asked once and kept, so the first call must come after the application object exists, when
    // the platform name is known.
    static const bool evdev = QGuiApplication::platformName() == QLatin1String("xcb") ||
                              QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const quint32 native = e.nativeScanCode();
    // Native code 24 gives 16, the Q position. The lower bound keeps the unsigned subtraction from
    // wrapping round.
    return evdev && native > 8 && native < 0x100 ? native - 8 : 0;
}

// The letter keys by position, so that shortcuts keep their keys on non-Latin layouts.
std::uint16_t LetterByPosition(unsigned code) {
    // Each row starts at its own evdev code and runs on without gaps: 31 is one past 30, the start
    // of the second row, and gives 'S'. Codes between the rows, such as 26 to 29, give 0.
    static const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const unsigned starts[] = {16, 30, 44};
    for (int r = 0; r < 3; ++r) {
        const std::string row = rows[r];
        if (code >= starts[r] && code < starts[r] + row.size())
            return static_cast<std::uint8_t>(row[code - starts[r]]);
    }
    return 0;
}

// One table serves both directions: a Qt key gives the virtual key of its row, a virtual
// key gives the Qt key of its first row. Letters, digits and F1-F24 follow from their codes.
struct TKeyRow {
    std::uint16_t vk;
    int key;
};

// Apart from the main table because the same Qt key means something else on the pad: Key_Plus is
// VK_ADD here and VK_OEM_PLUS there.
constexpr TKeyRow kKeypadRows[] = {
    {VK_MULTIPLY, Qt::Key_Asterisk}, {VK_ADD, Qt::Key_Plus},      {VK_SUBTRACT, Qt::Key_Minus},
    {VK_DECIMAL, Qt::Key_Period},    {VK_DECIMAL, Qt::Key_Comma}, {VK_DIVIDE, Qt::Key_Slash},
};

// Where a virtual key has several rows, the first is the one handed back: VK_TAB gives Key_Tab,
// not Key_Backtab, and VK_OEM_PLUS gives Key_Equal. Put an added alias below the main row.
constexpr TKeyRow kKeyRows[] = {
    {VK_BACK, Qt::Key_Backspace},
    {VK_TAB, Qt::Key_Tab},
    {VK_TAB, Qt::Key_Backtab},
    {VK_CLEAR, Qt::Key_Clear},
    {VK_RETURN, Qt::Key_Return},
    {VK_RETURN, Qt::Key_Enter},
    {VK_SHIFT, Qt::Key_Shift},
    {VK_CONTROL, Qt::Key_Control},
    {VK_MENU, Qt::Key_Alt},
    {VK_MENU, Qt::Key_AltGr},
    {VK_PAUSE, Qt::Key_Pause},
    {VK_CAPITAL, Qt::Key_CapsLock},
    {VK_ESCAPE, Qt::Key_Escape},
    {VK_CONVERT, Qt::Key_Henkan},
    {VK_NONCONVERT, Qt::Key_Muhenkan},
    {VK_KANJI, Qt::Key_Zenkaku_Hankaku},
    {VK_KANJI, Qt::Key_Zenkaku},
    {VK_KANJI, Qt::Key_Hankaku},
    {VK_SPACE, Qt::Key_Space},
    {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},
    {VK_END, Qt::Key_End},
    {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},
    {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},
    {VK_SNAPSHOT, Qt::Key_Print},
    {VK_INSERT, Qt::Key_Insert},
    {VK_DELETE, Qt::Key_Delete},
    {VK_HELP, Qt::Key_Help},
    {VK_LWIN, Qt::Key_Meta},
    {VK_LWIN, Qt::Key_Super_L},
    {VK_RWIN, Qt::Key_Super_R},
    {VK_APPS, Qt::Key_Menu},
    {VK_NUMLOCK, Qt::Key_NumLock},
    {VK_SCROLL, Qt::Key_ScrollLock},
    // Shifted digits of the US layout, where no key position is known.
    {'1', Qt::Key_Exclam},
    {'2', Qt::Key_At},
    {'3', Qt::Key_NumberSign},
    {'4', Qt::Key_Dollar},
    {'5', Qt::Key_Percent},
    {'6', Qt::Key_AsciiCircum},
    {'7', Qt::Key_Ampersand},
    {'8', Qt::Key_Asterisk},
    {'9', Qt::Key_ParenLeft},
    {'0', Qt::Key_ParenRight},
    {VK_OEM_1, Qt::Key_Semicolon},
    {VK_OEM_1, Qt::Key_Colon},
    {VK_OEM_PLUS, Qt::Key_Equal},
    {VK_OEM_PLUS, Qt::Key_Plus},
    {VK_OEM_COMMA, Qt::Key_Comma},
    {VK_OEM_COMMA, Qt::Key_Less},
    {VK_OEM_MINUS, Qt::Key_Minus},
    {VK_OEM_MINUS, Qt::Key_Underscore},
    {VK_OEM_PERIOD, Qt::Key_Period},
    {VK_OEM_PERIOD, Qt::Key_Greater},
    {VK_OEM_2, Qt::Key_Slash},
    {VK_OEM_2, Qt::Key_Question},
    {VK_OEM_3, Qt::Key_QuoteLeft},
    {VK_OEM_3, Qt::Key_AsciiTilde},
    {VK_OEM_4, Qt::Key_BracketLeft},
    {VK_OEM_4, Qt::Key_BraceLeft},
    {VK_OEM_5, Qt::Key_Backslash},
    {VK_OEM_5, Qt::Key_Bar},
    {VK_OEM_5, Qt::Key_yen},
    {VK_OEM_6, Qt::Key_BracketRight},
    {VK_OEM_6, Qt::Key_BraceRight},
    {VK_OEM_7, Qt::Key_Apostrophe},
    {VK_OEM_7, Qt::Key_QuoteDbl},
};

// 0 can stand for "not found" because no row holds a virtual key of 0.
std::uint16_t FromRows(std::span<const TKeyRow> rows, int key) {
    for (const TKeyRow& row : rows)
        if (row.key == key) return row.vk;
    return 0;
}

int ToRows(std::span<const TKeyRow> rows, std::uint16_t vk) {
    for (const TKeyRow& row : rows)
        if (row.vk == vk) return row.key;
    return 0;
}

// Gives 0 for pad keys outside its table, such as Key_Home or Key_Enter; the callers then go on to
// the general lookup, which knows them.
std::uint16_t KeypadKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
    return FromRows(kKeypadRows, key);
}

// Keys whose code follows from the Qt key alone.
std::uint16_t RangeKey(int key) {
    // Qt numbers A-Z and 0-9 by their ASCII codes, as the virtual keys do, so the value passes
    // unchanged.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    return 0;
}

// The order matters. Pad keys come first, or a pad 5 would be taken for the digit key. A Latin
// letter or digit that Qt reports goes before the position, so the user's layout is respected; the
// position serves where Qt reports another character.
std::uint16_t VirtualKeyOf(const QKeyEvent& e) {
    const int key = e.key();
    if (e.modifiers() & Qt::KeypadModifier) {
        if (std::uint16_t vk = KeypadKey(key)) return vk;
    }
    if (std::uint16_t vk = RangeKey(key)) return vk;
    const unsigned code = EvdevCode(e);
    // Codes 2 to 10 are the keys 1 to 9, and 11 is 0: code 4 gives '3' whatever character Shift
    // makes of it on this layout.
    if (code >= 2 && code <= 11) return code == 11 ? '0' : '1' + (code - 2);  // shifted digits
    if (std::uint16_t letter = LetterByPosition(code)) return letter;
    return FromRows(kKeyRows, key);
}

bool IsExtendedKey(std::uint16_t vk, const QKeyEvent& e) {
    // The same virtual key exists twice on a keyboard: Home on the pad is not extended, while the
    // separate Home key below is. On the pad just Enter and the divide key are.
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
std::vector<std::uint16_t> CharsOf(const QKeyEvent& e, std::uint16_t vk, std::size_t& refused) {
    const Qt::KeyboardModifiers mods = e.modifiers();
    if (mods & Qt::AltModifier) return {};
    const bool ctrl = mods & Qt::ControlModifier;
    // Decided by virtual key, not by the event's text, so both Enter keys type the same. Ctrl
    // turns Return into 10 and Back Space into 0x7F, but leaves Tab and Esc as they are.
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
        // Ctrl+C: 67 - 65 + 1 = 3.
        if (vk >= 'A' && vk <= 'Z') return {static_cast<std::uint16_t>(vk - 'A' + 1)};
        // The bracket and backslash keys carry on after Z's 26. Other keys with Ctrl type nothing,
        // even if Qt gives a text for them.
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
    // Control codes in Qt's text are dropped, since those that count were returned above.
    for (std::uint16_t c : CharCodesOf(e.text(), &refused))
        if (c >= 0x20 && c != 0x7F) chars.push_back(c);
    return chars;
}

}  // namespace

std::vector<std::uint16_t> CharCodesOf(QStringView text, std::size_t* refused) {
    std::size_t left = 0;
    const std::string sjis =
        Utf16ToCp932Holding(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()),
                                                static_cast<std::size_t>(text.size())),
                            &left);
    std::vector<std::uint16_t> codes;
    for (std::size_t i = 0; i < sjis.size();) {
        // Steps by whole characters, so a trail byte is not taken for a character: the bytes 0x82
        // 0xA0 become the one code 0x82A0, while 'A' stays 0x41.
        const std::size_t n = Cp932CharLength(sjis, i);
        const auto first = static_cast<std::uint8_t>(sjis[i]);
        codes.push_back(
            n == 2 ? static_cast<std::uint16_t>(first << 8 | static_cast<std::uint8_t>(sjis[i + 1]))
                   : first);
        i += n;
    }
    // Added, not assigned: a caller can total several texts, and must start the count at zero
    // itself.
    if (refused) *refused += left;
    return codes;
}

// Modifiers without a flag here, such as Meta and the pad modifier, are dropped.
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
    // Positions from 0x80 up are passed as 0. A release or a repeat finds the key already down,
    // hence the flag the two share; the last one marks the release alone.
    in.KeyData = MakeKeyData(scan < 0x80 ? scan : 0, IsExtendedKey(in.Key, e), alt,
                             release || e.isAutoRepeat(), release);
    // VK_MENU is tested by itself because the Alt key's own event need not carry AltModifier.
    in.SysKey = alt || in.Key == VK_MENU || in.Key == VK_F1 + 9;  // Alt and F10
    if (!release) in.Chars = CharsOf(e, in.Key, in.Refused);
    return in;
}

// The same order as VirtualKeyOf without the position step, so shifted digits rest on the US rows:
// Key_Exclam gives '1'.
std::uint16_t VirtualKeyOfQtKey(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier) {
        if (std::uint16_t vk = KeypadKey(key)) return vk;
    }
    if (std::uint16_t vk = RangeKey(key)) return vk;
    return FromRows(kKeyRows, key);
}

// Not a strict inverse: Key_Colon gives VK_OEM_1, which comes back as Key_Semicolon.
QKeyCombination QtKeyOfVirtualKey(std::uint16_t vk) {
    if (vk >= 'A' && vk <= 'Z') return Qt::Key(vk);
    if (vk >= '0' && vk <= '9') return Qt::Key(vk);
    if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key(Qt::Key_F1 + (vk - VK_F1));
    // VK_NUMPAD0 + 5 becomes Key_5 with the pad modifier; without it the key would translate back
    // to the plain digit '5'.
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (vk - VK_NUMPAD0)));
    if (int key = ToRows(kKeypadRows, vk)) return QKeyCombination(Qt::KeypadModifier, Qt::Key(key));
    if (int key = ToRows(kKeyRows, vk)) return Qt::Key(key);
    return Qt::Key_unknown;
}

}  // namespace tev::platform
