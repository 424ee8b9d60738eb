#pragma once
// Keyboard shortcuts as the program stores, shows and reads them: a 16-bit value whose low
// byte is the virtual-key code, with $2000 for Shift, $4000 for Ctrl and $8000 for Alt. The
// text names number-pad digits "NUM0" to "NUM9", apart from the main digits, and puts that
// text behind a tab in the captions of items that carry such a shortcut. The same value gives
// each QAction its QKeySequence, through platform/qt's one table of keys.

#include <QKeySequence>
#include <QString>
#include <cstdint>

#include "platform/core/ShiftState.h"

class QAction;
class QKeyEvent;
class QWidget;

namespace tev::uikit {

using TShortCut = std::uint16_t;

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// Text of a shortcut ("Shift+Ctrl+F5"); empty when the key has no name.
QString KeyShortCutToText(TShortCut shortcut);
// Shortcut of a text; "^" reads as Ctrl, the modifiers in any order and case; 0 when no key
// matches.
TShortCut KeyTextToShortCut(const QString& text);
// The name of a key that has no fixed name above; empty for none.
QString KeySystemName(std::uint16_t key);
// Removes `prefix` from the start of `text`, compared without case; true when it did.
bool StripTextPrefix(QString& text, const QString& prefix);
// The caption up to its first tab, with a tab and the shortcut's text behind it for a
// number-pad digit.
QString CaptionWithShortcut(const QString& caption, TShortCut shortcut);
bool IsNumPadDigit(TShortCut shortcut);

// Between the stored value and Qt's: an empty sequence for 0 or a key Qt does not name, and 0
// for a sequence of several chords or a key without a code.
QKeySequence ShortCutToKeySequence(TShortCut shortcut);
TShortCut KeySequenceToShortCut(const QKeySequence& sequence);
// The shortcut a key press makes; 0 when only Shift, Ctrl or Alt is down.
TShortCut ShortCutOfKeyEvent(const QKeyEvent& e);
// The same of a virtual key with the modifier keys down (platform's shift state).
TShortCut ShortCutOfKey(std::uint16_t key, platform::TShiftState shift);
// The shortcut of an action (0 for none), whether its window holds its keys now or not.
TShortCut ItemShortCut(const QAction* action);

// The action a key of the window runs, whether `window` holds its keys now or not: of the
// window's actions (its own, added to it or in its menus) that are enabled, visible, shown
// somewhere and have the key, the first in the window's order that takes its key first, else
// the first in that order; none when no action has it.
QAction* WindowShortCutAction(QWidget& window, TShortCut shortcut);
// Lets `action` take its key before the other actions of its window that hold it: a window's
// own commands keep their keys over the document commands that share them.
void TakeKeyFirst(QAction& action);
// Runs that action; true when there was one. A key that several enabled actions of a window
// hold goes to the first of them the same way when Qt delivers it, once a window takes keys
// in turns.
bool RunWindowShortCut(QWidget& window, TShortCut shortcut);

// Gives an action the shortcut and, for a number-pad digit, the caption with its text. An
// action of a window that takes turns and does not hold the keys keeps the shortcut apart and
// shows its text behind a tab in its caption, where menus show it as they would the key.
void SetItemShortCut(QAction* action, TShortCut shortcut);

// Qt keeps the keys of every action of the program in one list, which each key press, each
// change of a key and each enabling or disabling of an action with a key searches whole. Windows
// of many commands take turns instead: only the one that took the keys last holds its actions'
// keys in that list. The actions of a window are those it owns, through its menus too; a
// window joins before its actions get their keys.
void TakeKeysInTurns(QWidget& window);
// The window's actions answer their keys; those of the window that held them give them up.
void TakeKeys(QWidget& window);
// A closing window leaves the keys to the next window that takes them.
void GiveUpKeys(QWidget& window);
// The window that holds the keys; none before any took them or once the holder gave them up.
QWidget* KeyHolder();
// While many windows open at once, each activated in turn as it shows, the keys wait: the
// window that asked for them last takes them once the last of these holds has ended.
class TKeyTurnsHeld {
public:
    TKeyTurnsHeld();
    ~TKeyTurnsHeld();
    TKeyTurnsHeld(const TKeyTurnsHeld&) = delete;
    TKeyTurnsHeld& operator=(const TKeyTurnsHeld&) = delete;
};

}  // namespace tev::uikit
