#include "uikit/bars/ShortcutText.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QShortcutEvent>
#include <QVariant>
#include <unordered_map>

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

// The actions of a window taking turns that have a key, with their keys, whether or not Qt's list
// holds them now: a turn goes through these alone, not through every object of the window. An
// action without a key is not listed; its empty QAction::shortcut() says so. A table beside the
// actions: an object's own dynamic properties cost a search by name on every read and an event
// on every write.
using TKeyedActions = std::unordered_map<QAction*, TShortCut>;

std::unordered_map<const QObject*, TKeyedActions>& TurnWindows() {
    static std::unordered_map<const QObject*, TKeyedActions> windows;
    return windows;
}

void Keep(QWidget& window, QAction& action, TShortCut shortcut) {
    TKeyedActions& keyed = TurnWindows()[&window];
    if (shortcut == 0) {
        keyed.erase(&action);
        return;
    }
    if (!keyed.insert_or_assign(&action, shortcut).second) return;
    QObject::connect(&action, &QObject::destroyed, [owner = &window, gone = &action] {
        if (const auto it = TurnWindows().find(owner); it != TurnWindows().end())
            it->second.erase(gone);
    });
}

// A window leaves the turns when it is destroyed, and the holder with them.
QWidget*& Holder() {
    static QWidget* holder = nullptr;
    return holder;
}

// The holds on the turns, and the window that asked for the keys last while one was on.
struct TTurnHold {
    int depth = 0;
    QPointer<QWidget> asking;
};
TTurnHold& Hold() {
    static TTurnHold hold;
    return hold;
}

// The window taking turns that owns an action; none for an action of any other window (a
// dialog's own, say). Menus are windows of their own to Qt but belong to their owner.
QWidget* TurnWindowOf(const QAction& action) {
    for (QObject* owner = action.parent(); owner; owner = owner->parent()) {
        if (TurnWindows().contains(owner)) return static_cast<QWidget*>(owner);
        if (owner->isWidgetType() && static_cast<QWidget*>(owner)->isWindow() &&
            !qobject_cast<QMenu*>(owner))
            return nullptr;
    }
    return nullptr;
}

// The text a menu shows for a key Qt holds, made once for each key.
const QString& MenuKeyText(TShortCut shortcut) {
    static std::unordered_map<TShortCut, QString> texts;
    const auto [it, fresh] = texts.try_emplace(shortcut);
    if (fresh) it->second = ShortCutToKeySequence(shortcut).toString(QKeySequence::NativeText);
    return it->second;
}

QString CaptionOf(const QString& caption, TShortCut shortcut, bool held) {
    const QString result = CaptionWithShortcut(caption, shortcut);
    if (IsNumPadDigit(shortcut)) return result;
    // Captions without a key of Qt's show the key as Qt would, so that the menus of the windows
    // without the keys look like the holder's.
    if (held || shortcut == 0 || result.isEmpty() || MenuKeyText(shortcut).isEmpty()) return result;
    return result + QLatin1Char('\t') + MenuKeyText(shortcut);
}

void ShowShortCut(QAction& action, TShortCut shortcut, bool held, bool withCaption = true) {
    const QKeySequence keys = held ? ShortCutToKeySequence(shortcut) : QKeySequence();
    if (action.shortcut() != keys) action.setShortcut(keys);
    if (!withCaption) return;
    const QString caption = action.text();
    QString updated = CaptionOf(caption, shortcut, held);
    if (updated != caption) action.setText(updated);
}

void ShowKeys(QWidget& window, bool held, bool withCaptions) {
    const auto it = TurnWindows().find(&window);
    if (it == TurnWindows().end()) return;
    for (const auto& [action, shortcut] : it->second)
        ShowShortCut(*action, shortcut, held, withCaptions);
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
    // Every window reads the whole list of keys: the names are gathered once, the first key of
    // a name winning.
    static const QHash<QString, std::uint16_t> keys = [] {
        QHash<QString, std::uint16_t> named;
        for (std::uint16_t key = VK_BACK; key <= kKeyMask; ++key)
            if (const QString name = KeyName(key).toCaseFolded();
                !name.isEmpty() && !named.contains(name))
                named.insert(name, key);
        return named;
    }();
    const auto it = keys.constFind(text.toCaseFolded());
    return it == keys.cend() ? 0 : static_cast<TShortCut>(*it | modifiers);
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
    return ShortCutOfKey(TranslateKeyEvent(e).Key, ShiftStateOf(e.modifiers()));
}

TShortCut ShortCutOfKey(std::uint16_t key, TShiftState shift) {
    if (key == 0 || key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return 0;
    TShortCut shortcut = key & kKeyMask;
    if (shift & ssShift) shortcut |= scShift;
    if (shift & ssCtrl) shortcut |= scCtrl;
    if (shift & ssAlt) shortcut |= scAlt;
    return shortcut;
}

namespace {

// The property of an action that takes its key before the others of its window.
constexpr const char* kKeyFirst = "TakesKeyFirst";

// The window whose actions an action stands among: its first owner that is a window of its
// own, menus counting as their owner's.
QWidget* OwningWindow(const QAction& action) {
    for (QObject* owner = action.parent(); owner; owner = owner->parent())
        if (owner->isWidgetType() && static_cast<QWidget*>(owner)->isWindow() &&
            !qobject_cast<QMenu*>(owner))
            return static_cast<QWidget*>(owner);
    return nullptr;
}

// Whether a shortcut of the action can reach it: it stands in a widget, or in a menu that
// itself can be reached (a popup that no menu holds has keys only while it is open).
bool ActionReachable(const QAction& action, int depth = 0) {
    if (depth > 16) return false;
    for (const QObject* holder : action.associatedObjects()) {
        if (const auto* menu = qobject_cast<const QMenu*>(holder)) {
            if (ActionReachable(*menu->menuAction(), depth + 1)) return true;
        } else if (holder->isWidgetType()) {
            return true;
        }
    }
    return false;
}

}  // namespace

QAction* WindowShortCutAction(QWidget& window, TShortCut shortcut) {
    if (shortcut == 0) return nullptr;
    // A dialog of the window is a window of its own, whose keys are its own: an owned
    // dialog's edit actions once took a Delete played into the window while the dialog
    // waited to be deleted.
    const auto ownDialog = [&window](const QAction& action) {
        const QWidget* owner = OwningWindow(action);
        if (owner == &window) return false;
        for (const QObject* above = owner; above; above = above->parent())
            if (above == &window) return true;
        return false;
    };
    QList<QAction*> actions;
    for (QAction* child : window.findChildren<QAction*>())
        if (!ownDialog(*child)) actions.push_back(child);
    for (QAction* added : window.actions())
        if (!actions.contains(added)) actions.push_back(added);
    QAction* first = nullptr;
    for (QAction* action : actions) {
        if (!action->isEnabled() || !action->isVisible() || ItemShortCut(action) != shortcut ||
            !ActionReachable(*action))
            continue;
        if (action->property(kKeyFirst).toBool()) return action;
        if (!first) first = action;
    }
    return first;
}

void TakeKeyFirst(QAction& action) {
    action.setProperty(kKeyFirst, true);
}

bool RunWindowShortCut(QWidget& window, TShortCut shortcut) {
    QAction* found = WindowShortCutAction(window, shortcut);
    if (found) found->trigger();
    return found != nullptr;
}

namespace {

// Qt runs none of the enabled actions that share a key, and only warns; the key goes to the
// one WindowShortCutAction names instead, as commands of one list take keys. Any other key
// press is left to Qt.
class TKeyHeldTwice : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Shortcut) return false;
        const auto* se = static_cast<QShortcutEvent*>(e);
        const auto* action = qobject_cast<QAction*>(watched);
        if (!se->isAmbiguous() || !action) return false;
        QWidget* window = OwningWindow(*action);
        return window && RunWindowShortCut(*window, KeySequenceToShortCut(se->key()));
    }
};

void OrderKeysHeldTwice() {
    static QPointer<TKeyHeldTwice> filter;
    if (filter || !QCoreApplication::instance()) return;
    filter = new TKeyHeldTwice;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

}  // namespace

TShortCut ItemShortCut(const QAction* action) {
    if (!action) return 0;
    if (const QWidget* window = TurnWindowOf(*action)) {
        const TKeyedActions& keyed = TurnWindows().at(window);
        if (const auto it = keyed.find(const_cast<QAction*>(action)); it != keyed.end())
            return it->second;
    }
    return KeySequenceToShortCut(action->shortcut());
}

void SetItemShortCut(QAction* action, TShortCut shortcut) {
    if (!action) return;
    QWidget* window = TurnWindowOf(*action);
    if (window) Keep(*window, *action, shortcut);
    ShowShortCut(*action, shortcut, !window || window == KeyHolder());
}

void TakeKeysInTurns(QWidget& window) {
    OrderKeysHeldTwice();
    if (!TurnWindows().try_emplace(&window).second) return;
    QObject::connect(&window, &QObject::destroyed, [gone = static_cast<QObject*>(&window)] {
        TurnWindows().erase(gone);
        if (Holder() == gone) Holder() = nullptr;
    });
}

void TakeKeys(QWidget& window) {
    if (!TurnWindows().contains(&window)) return;
    if (Hold().depth > 0) {
        Hold().asking = &window;
        return;
    }
    if (Holder() == &window) return;
    // The keys leave first: the list the new holder's keys go into is never more than one
    // window's.
    if (QWidget* previous = Holder()) ShowKeys(*previous, false, true);
    Holder() = &window;
    ShowKeys(window, true, true);
}

void GiveUpKeys(QWidget& window) {
    if (Hold().asking == &window) Hold().asking = nullptr;
    if (Holder() != &window) return;
    // A closing window's menus are not shown again: its captions stay as they are.
    ShowKeys(window, false, false);
    Holder() = nullptr;
}

QWidget* KeyHolder() {
    return Holder();
}

TKeyTurnsHeld::TKeyTurnsHeld() {
    ++Hold().depth;
}

TKeyTurnsHeld::~TKeyTurnsHeld() {
    if (--Hold().depth > 0) return;
    if (QWidget* asking = Hold().asking.data()) {
        Hold().asking = nullptr;
        TakeKeys(*asking);
    }
}

}  // namespace tev::uikit
