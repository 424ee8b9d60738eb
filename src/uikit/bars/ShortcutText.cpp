#include "uikit/bars/ShortcutText.h"

#include <QAction>
#include <QKeyEvent>

#include "platform/qt/QtKeys.h"

namespace tev::uikit {
namespace {

using namespace tev::platform;

constexpr std::uint16_t kKeyMask = 0x00FF;

const QString& ShiftText() {
    static const QString text = QStringLiteral("Shift+");
    return text;
}
const QString& CtrlText() {
    static const QString text = QStringLiteral("Ctrl+");
    return text;
}
const QString& AltText() {
    static const QString text = QStringLiteral("Alt+");
    return text;
}

QString KeyName(std::uint16_t key) {
    static const char* const fromSpace[] = {"Space", "PgUp", "PgDn",  "End", "Home",
                                            "Left",  "Up",   "Right", "Down"};
    switch (key) {
        case VK_BACK:
            return QStringLiteral("BkSp");
        case VK_TAB:
            return QStringLiteral("Tab");
        case VK_RETURN:
            return QStringLiteral("Enter");
        case VK_ESCAPE:
            return QStringLiteral("Esc");
        case VK_INSERT:
            return QStringLiteral("Ins");
        case VK_DELETE:
            return QStringLiteral("Del");
        default:
            break;
    }
    if (key >= VK_SPACE && key <= VK_DOWN) return QString::fromLatin1(fromSpace[key - VK_SPACE]);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return QChar(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return QStringLiteral("NUM") + QChar('0' + (key - VK_NUMPAD0));
    if (key >= VK_F1 && key <= VK_F24) return QStringLiteral("F%1").arg(key - VK_F1 + 1);
    return KeySystemName(key);
}

}  // namespace

QString KeySystemName(std::uint16_t key) {
    // The keyboard's own names on Windows come from its driver; these are the names of a US
    // layout, the symbol keys by their unshifted character.
    switch (key) {
        case VK_CLEAR:
            return QStringLiteral("Clear");
        case VK_SHIFT:
            return QStringLiteral("Shift");
        case VK_CONTROL:
            return QStringLiteral("Ctrl");
        case VK_MENU:
            return QStringLiteral("Alt");
        case VK_PAUSE:
            return QStringLiteral("Pause");
        case VK_CAPITAL:
            return QStringLiteral("Caps Lock");
        case VK_KANJI:
            return QStringLiteral("半角/全角");
        case VK_CONVERT:
            return QStringLiteral("変換");
        case VK_NONCONVERT:
            return QStringLiteral("無変換");
        case VK_SNAPSHOT:
            return QStringLiteral("Print Screen");
        case VK_HELP:
            return QStringLiteral("Help");
        case VK_LWIN:
            return QStringLiteral("Left Windows");
        case VK_RWIN:
            return QStringLiteral("Right Windows");
        case VK_APPS:
            return QStringLiteral("Application");
        case VK_MULTIPLY:
            return QStringLiteral("Num *");
        case VK_ADD:
            return QStringLiteral("Num +");
        case VK_SUBTRACT:
            return QStringLiteral("Num -");
        case VK_DECIMAL:
            return QStringLiteral("Num Del");
        case VK_DIVIDE:
            return QStringLiteral("Num /");
        case VK_NUMLOCK:
            return QStringLiteral("Num Lock");
        case VK_SCROLL:
            return QStringLiteral("Scroll Lock");
        case VK_OEM_1:
            return QStringLiteral(";");
        case VK_OEM_PLUS:
            return QStringLiteral("=");
        case VK_OEM_COMMA:
            return QStringLiteral(",");
        case VK_OEM_MINUS:
            return QStringLiteral("-");
        case VK_OEM_PERIOD:
            return QStringLiteral(".");
        case VK_OEM_2:
            return QStringLiteral("/");
        case VK_OEM_3:
            return QStringLiteral("`");
        case VK_OEM_4:
            return QStringLiteral("[");
        case VK_OEM_5:
            return QStringLiteral("\\");
        case VK_OEM_6:
            return QStringLiteral("]");
        case VK_OEM_7:
            return QStringLiteral("'");
        case VK_OEM_102:
            return QStringLiteral("_");
        default:
            return {};
    }
}

QString KeyShortCutToText(TShortCut shortcut) {
    const QString name = KeyName(shortcut & kKeyMask);
    if (name.isEmpty()) return {};
    QString text;
    if (shortcut & scShift) text += ShiftText();
    if (shortcut & scCtrl) text += CtrlText();
    if (shortcut & scAlt) text += AltText();
    return text + name;
}

bool StripTextPrefix(QString& text, const QString& prefix) {
    if (!text.startsWith(prefix, Qt::CaseInsensitive)) return false;
    text.remove(0, prefix.size());
    return true;
}

TShortCut KeyTextToShortCut(const QString& input) {
    QString text = input;
    TShortCut modifiers = 0;
    for (;;) {
        if (StripTextPrefix(text, ShiftText()))
            modifiers |= scShift;
        else if (StripTextPrefix(text, QStringLiteral("^")) || StripTextPrefix(text, CtrlText()))
            modifiers |= scCtrl;
        else if (StripTextPrefix(text, AltText()))
            modifiers |= scAlt;
        else
            break;
    }
    if (text.isEmpty()) return 0;
    for (std::uint16_t key = VK_BACK; key <= kKeyMask; ++key) {
        const QString name = KeyName(key);
        if (!name.isEmpty() && name.compare(text, Qt::CaseInsensitive) == 0)
            return static_cast<TShortCut>(key | modifiers);
    }
    return 0;
}

bool IsNumPadDigit(TShortCut shortcut) {
    const int key = shortcut & kKeyMask;
    return key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9;
}

QString CaptionWithShortcut(const QString& caption, TShortCut shortcut) {
    QString result = caption.section(QLatin1Char('\t'), 0, 0);
    if (IsNumPadDigit(shortcut)) result += QLatin1Char('\t') + KeyShortCutToText(shortcut);
    return result;
}

QKeySequence ShortCutToKeySequence(TShortCut shortcut) {
    const std::uint16_t key = shortcut & kKeyMask;
    if (key == 0) return {};
    const QKeyCombination base = QtKeyOfVirtualKey(key);
    if (base.key() == Qt::Key_unknown) return {};
    Qt::KeyboardModifiers modifiers = base.keyboardModifiers();
    if (shortcut & scShift) modifiers |= Qt::ShiftModifier;
    if (shortcut & scCtrl) modifiers |= Qt::ControlModifier;
    if (shortcut & scAlt) modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, base.key()));
}

TShortCut KeySequenceToShortCut(const QKeySequence& sequence) {
    if (sequence.count() != 1) return 0;
    const QKeyCombination chord = sequence[0];
    const std::uint16_t key = VirtualKeyOfQtKey(chord.key(), chord.keyboardModifiers());
    if (key == 0) return 0;
    TShortCut shortcut = key;
    if (chord.keyboardModifiers() & Qt::ShiftModifier) shortcut |= scShift;
    if (chord.keyboardModifiers() & Qt::ControlModifier) shortcut |= scCtrl;
    if (chord.keyboardModifiers() & Qt::AltModifier) shortcut |= scAlt;
    return shortcut;
}

TShortCut ShortCutOfKeyEvent(const QKeyEvent& e) {
    const std::uint16_t key = TranslateKeyEvent(e).Key;
    if (key == 0 || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return 0;
    TShortCut shortcut = key & kKeyMask;
    if (e.modifiers() & Qt::ShiftModifier) shortcut |= scShift;
    if (e.modifiers() & Qt::ControlModifier) shortcut |= scCtrl;
    if (e.modifiers() & Qt::AltModifier) shortcut |= scAlt;
    return shortcut;
}

TShortCut ItemShortCut(const QAction* action) {
    return action ? KeySequenceToShortCut(action->shortcut()) : 0;
}

void SetItemShortCut(QAction* action, TShortCut shortcut) {
    if (!action) return;
    action->setShortcut(ShortCutToKeySequence(shortcut));
    // Qt's menus show the text behind a tab in place of the shortcut's own; a number-pad
    // digit needs it to differ from the main digit, any other key must not keep a stale one.
    const QString caption = action->text();
    const QString updated = IsNumPadDigit(shortcut) ? CaptionWithShortcut(caption, shortcut)
                                                    : caption.section(QLatin1Char('\t'), 0, 0);
    if (updated != caption) action->setText(updated);
}

}  // namespace tev::uikit
