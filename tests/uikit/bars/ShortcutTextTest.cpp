// Shortcut texts both ways, the number-pad captions, the Qt sequences of the stored value and
// the visibility toggle item.

#include "uikit/bars/ShortcutText.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <memory>

#include "platform/qt/QtTestApp.h"
#include "platform/ui/VirtualKeys.h"
#include "uikit/bars/SpTBXVisibilityToggleItem.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// The number-pad digits have consecutive codes from VK_NUMPAD0, as the function keys have from
// VK_F1, so F5 is VK_F1 + 4. They differ from the digits of the main row, whose code is the
// character itself, such as '7'.
constexpr TShortCut kNum7 = platform::VK_NUMPAD0 + 7;
constexpr TShortCut kNum8 = platform::VK_NUMPAD0 + 8;
constexpr TShortCut kF5 = platform::VK_F1 + 4;

struct TextCase {
    const char* text;     // what is read
    TShortCut shortcut;   // what it gives
    const char* written;  // what the shortcut gives back; nullptr: no round trip
};

TEST(ShortcutText, TextsAndShortcutsConvertBothWays) {
    // Reading takes Shift and Ctrl in either order, in small letters too, and ^ for Ctrl; writing
    // puts Shift first, so "Ctrl+Shift+F5" comes back as "Shift+Ctrl+F5". An unknown or absent key
    // name makes the whole text 0, with no bare modifier left over.
    const TextCase cases[] = {
        {"Shift+Ctrl+F5", scShift | scCtrl | kF5, "Shift+Ctrl+F5"},
        {"Ctrl+Shift+F5", scShift | scCtrl | kF5, "Shift+Ctrl+F5"},
        {"ctrl+shift+f5", scShift | scCtrl | kF5, "Shift+Ctrl+F5"},
        {"^A", scCtrl | 'A', "Ctrl+A"},
        {"Ctrl+NUM7", scCtrl | kNum7, "Ctrl+NUM7"},
        {"num0", platform::VK_NUMPAD0, "NUM0"},
        {"7", '7', "7"},
        {"F24", platform::VK_F24, "F24"},
        {"Del", platform::VK_DELETE, "Del"},
        {"Alt+Shift+Up", scShift | scAlt | platform::VK_UP, "Shift+Alt+Up"},
        {"Ctrl+BkSp", scCtrl | platform::VK_BACK, "Ctrl+BkSp"},
        {"Ctrl+Shift+[", scShift | scCtrl | platform::VK_OEM_4, "Shift+Ctrl+["},
        {"Space", platform::VK_SPACE, "Space"},
        {"PgDn", platform::VK_NEXT, "PgDn"},
        {"Nothing", 0, nullptr},
        {"Ctrl+Nothing", 0, nullptr},
        {"Ctrl+", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KeyTextToShortCut(QString::fromUtf8(c.text)), c.shortcut);
        if (c.written) {
            EXPECT_EQ(KeyShortCutToText(c.shortcut), QString::fromUtf8(c.written));
        }
    }
    // A key without a name gives no text, whatever its modifiers.
    EXPECT_EQ(KeyShortCutToText(scCtrl | 0xFF), QString());
    EXPECT_EQ(KeyShortCutToText(0), QString());
}

TEST(ShortcutText, EveryNamedKeyRoundTripsThroughTextAndQtSequence) {
    // The loop goes over key codes rather than a list of names, so a name added later is covered
    // without a new row. Codes that give no text are skipped.
    for (int key = platform::VK_BACK; key <= 0xFF; ++key) {
        const TShortCut shortcut = static_cast<TShortCut>(key | scCtrl | scShift);
        const QString text = KeyShortCutToText(shortcut);
        if (text.isEmpty()) continue;
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(KeyTextToShortCut(text), shortcut);
        const QKeySequence sequence = ShortCutToKeySequence(shortcut);
        // A named key may have no counterpart in Qt; for such a key the round trip through the
        // text is all that is asked.
        if (!sequence.isEmpty()) {
            EXPECT_EQ(KeySequenceToShortCut(sequence), shortcut);
        }
    }
}

TEST(ShortcutText, NumberPadKeysCarryQtsKeypadModifier) {
    const QKeySequence sequence = ShortCutToKeySequence(scCtrl | kNum7);
    // The count is asserted first because the lines below read element 0.
    ASSERT_EQ(sequence.count(), 1);
    EXPECT_EQ(sequence[0].key(), Qt::Key_7);
    EXPECT_EQ(sequence[0].keyboardModifiers(), Qt::ControlModifier | Qt::KeypadModifier);
    // The way back tells the two 7s apart by the keypad modifier: without it the result is the 7
    // of the main row.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::Key_7)), scCtrl | '7');
    // A TShortCut holds one key with its modifiers, so a sequence of two strokes has no value of
    // its own and gives 0.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::Key_A, Qt::Key_B)), 0);
}

TEST(ShortcutText, CaptionsCarryTheTextOfANumberPadShortcut) {
    // The number-pad text goes into the caption itself, after a tab, where a menu takes its
    // shortcut column from. Qt's own text for this key would read Ctrl+Num+7.
    const QString withNum7 = CaptionWithShortcut(QStringLiteral("検索(&F)"), scCtrl | kNum7);
    EXPECT_EQ(withNum7, QStringLiteral("検索(&F)\tCtrl+NUM7"));
    // A second number-pad key replaces the text after the one tab.
    EXPECT_EQ(CaptionWithShortcut(withNum7, scCtrl | kNum8), QStringLiteral("検索(&F)\tCtrl+NUM8"));
    // Other keys keep the caption up to its tab.
    EXPECT_EQ(CaptionWithShortcut(QStringLiteral("保存(&S)"), scCtrl | 'S'),
              QStringLiteral("保存(&S)"));
    // For other keys the menu adds the text from the action's shortcut, so the part after the tab
    // is dropped from the caption.
    EXPECT_EQ(CaptionWithShortcut(QStringLiteral("保存\tCtrl+S"), scCtrl | 'S'),
              QStringLiteral("保存"));
}

TEST(ShortcutText, AnActionGetsTheSequenceAndItsNumberPadCaption) {
    tev::testing::QtTestApp();
    QAction action(QStringLiteral("検索(&F)"));
    SetItemShortCut(&action, scCtrl | kNum7);
    EXPECT_EQ(ItemShortCut(&action), scCtrl | kNum7);
    EXPECT_EQ(action.text(), QStringLiteral("検索(&F)\tCtrl+NUM7"));
    // Going from a number-pad key to an ordinary one must also take the old text out of the
    // caption, or the menu would go on showing Ctrl+NUM7.
    SetItemShortCut(&action, scCtrl | 'F');
    EXPECT_EQ(ItemShortCut(&action), scCtrl | 'F');
    EXPECT_EQ(action.text(), QStringLiteral("検索(&F)"));
    SetItemShortCut(&action, 0);
    EXPECT_TRUE(action.shortcut().isEmpty());
}

TEST(ShortcutText, ANumberPadShortcutAnswersTheNumberPadKeyOnly) {
    tev::testing::QtTestApp();
    QWidget window;
    QAction action(&window);
    SetItemShortCut(&action, scCtrl | kNum7);
    window.addAction(&action);
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&runs] { ++runs; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The digit without the keypad modifier stands for the main row and must leave the action
    // alone. The counter is read between the two presses, so it is clear which of them ran it.
    QTest::keyClick(&window, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(runs, 0);
    QTest::keyClick(&window, Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(runs, 1);
}

TEST(ShortcutText, AKeyPressMakesItsShortcutAndModifiersAloneMakeNone) {
    tev::testing::QtTestApp();
    const QKeyEvent ctrlF5(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ShortCutOfKeyEvent(ctrlF5), scCtrl | scShift | kF5);
    const QKeyEvent num7(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(ShortCutOfKeyEvent(num7), kNum7);
    // The events carry ControlModifier, so a result of 0 shows that a modifier pressed alone does
    // not leave a bare scCtrl behind.
    for (Qt::Key key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt}) {
        const QKeyEvent alone(QEvent::KeyPress, key, Qt::ControlModifier);
        EXPECT_EQ(ShortCutOfKeyEvent(alone), 0);
    }
}

// A window of a few commands taking turns for the keys: one enabled, one disabled, one in a
// submenu, one on the number pad; and a dialog of its own whose command keeps its key.
struct TTurnWindow {
    // Members are initialised in the order they stand: window and menu have to come before the
    // commands, since Command() uses both. The actions belong to the window or to its children, so
    // the pointers below dangle once window is reset.
    std::unique_ptr<QWidget> window = Joined();
    QMenu* menu = new QMenu(window.get());
    QAction* save = Command(QStringLiteral("保存(&S)"), scCtrl | 'S');
    QAction* cut = Command(QStringLiteral("切り取り(&T)"), scCtrl | 'X');
    QAction* go = nullptr;
    QAction* find = Command(QStringLiteral("検索(&F)"), scCtrl | kNum7);
    QAction* own = nullptr;
    int saves = 0, cuts = 0;

    TTurnWindow() {
        cut->setEnabled(false);
        // Being in a submenu does not make the action one of the window's own; adding it there as
        // well lets its key take part in the turns.
        go = menu->addMenu(QStringLiteral("移動(&M)"))->addAction(QStringLiteral("括弧へ(&K)"));
        window->addAction(go);
        SetItemShortCut(go, kF6);
        // The dialog is a child of the window yet a window of its own, and its action is not added
        // to the outer one, so the turns pass it by.
        auto* dialog = new QWidget(window.get(), Qt::Dialog);
        own = new QAction(QStringLiteral("閉じる"), dialog);
        SetItemShortCut(own, scCtrl | 'W');
        // The lambdas hold this, so a TTurnWindow has to stay where it was built.
        QObject::connect(save, &QAction::triggered, [this] { ++saves; });
        QObject::connect(cut, &QAction::triggered, [this] { ++cuts; });
    }
    // The window joins the turns before it has a command, so the keys given to its commands fall
    // under the turns from the start.
    static std::unique_ptr<QWidget> Joined() {
        auto window = std::make_unique<QWidget>();
        TakeKeysInTurns(*window);
        return window;
    }
    // The order matters: the action is put into the window before it gets its key, so the key is
    // given to a command of a window that already takes turns.
    QAction* Command(const QString& caption, TShortCut key) {
        auto* action = new QAction(caption, window.get());
        window->addAction(action);
        menu->addAction(action);
        SetItemShortCut(action, key);
        return action;
    }
    static constexpr TShortCut kF6 = kF5 + 1;
};

// The row a menu shows for an action: its caption, and the key after a tab.
QString MenuRow(const QAction& action) {
    const QString text = action.text();
    // A caption with a tab brings its own key text; otherwise the text comes from the shortcut the
    // action holds. So "保存(&S)" holding Ctrl+S and "保存(&S)\tCtrl+S" holding nothing give the same
    // row.
    if (text.contains(QLatin1Char('\t')) || action.shortcut().isEmpty()) return text;
    return text + QLatin1Char('\t') + action.shortcut().toString(QKeySequence::NativeText);
}

// One table serves both states: ItemShortCut and the menu row must be the same whether the keys
// are held or not, while QAction::shortcut has the key only while they are held. The text moves
// into the caption when the shortcut is taken out of Qt.
void ExpectKeys(const TTurnWindow& w, bool held) {
    const struct {
        const QAction* action;
        TShortCut key;
        const char* row;  // what the menu shows, held or not
        const char* qt;   // the key Qt holds while the window holds the keys
    } rows[] = {
        {w.save, scCtrl | 'S', "保存(&S)\tCtrl+S", "Ctrl+S"},
        {w.cut, scCtrl | 'X', "切り取り(&T)\tCtrl+X", "Ctrl+X"},
        {w.go, TTurnWindow::kF6, "括弧へ(&K)\tF6", "F6"},
        {w.find, scCtrl | kNum7, "検索(&F)\tCtrl+NUM7", "Ctrl+Num+7"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(ItemShortCut(r.action), r.key);
        EXPECT_EQ(MenuRow(*r.action), QString::fromUtf8(r.row));
        EXPECT_EQ(r.action->shortcut(),
                  held ? QKeySequence(QString::fromLatin1(r.qt)) : QKeySequence());
        // A held key leaves the caption alone, as tips and buttons read it.
        if (held && r.key != (scCtrl | kNum7)) {
            // The number-pad key is left out of this check, as its text stands after a tab in the
            // caption even while it is held.
            EXPECT_FALSE(r.action->text().contains(QLatin1Char('\t')));
        }
    }
    EXPECT_EQ(w.own->shortcut(), QKeySequence(QStringLiteral("Ctrl+W"))) << "not the window's own";
}

TEST(KeyTurns, OnlyTheWindowThatTookTheKeysLastHoldsThemAndEveryMenuShowsThem) {
    tev::testing::QtTestApp();
    TTurnWindow a, b;
    // Joining the turns takes no keys: until a window asks, there is no holder and the commands of
    // both windows have empty Qt shortcuts.
    ASSERT_EQ(KeyHolder(), nullptr);
    ExpectKeys(a, false);
    ExpectKeys(b, false);
    // The order covers a first taking, a change of holder, asking again while already the holder,
    // and going back to an earlier one.
    for (TTurnWindow* taker : {&a, &b, &b, &a}) {
        TakeKeys(*taker->window);
        EXPECT_EQ(KeyHolder(), taker->window.get());
        ExpectKeys(a, taker == &a);
        ExpectKeys(b, taker == &b);
    }
}

TEST(KeyTurns, AKeyChangedWhileAnotherWindowHoldsTheKeysShowsAndIsHeldOnceItsWindowTakesThem) {
    tev::testing::QtTestApp();
    TTurnWindow a, b;
    TakeKeys(*a.window);
    const TShortCut changed = scShift | scCtrl | 'S';
    // Window b does not hold the keys, so the new key is remembered and written in the caption,
    // and reaches Qt when b takes its turn. For a, the holder, the same call below works at once.
    SetItemShortCut(b.save, changed);
    EXPECT_EQ(ItemShortCut(b.save), changed);
    EXPECT_TRUE(b.save->shortcut().isEmpty());
    // The caption follows Qt's order, Ctrl before Shift, so the row reads the same with and
    // without the turn; KeyShortCutToText would write Shift first.
    EXPECT_EQ(b.save->text(), QStringLiteral("保存(&S)\tCtrl+Shift+S"));
    SetItemShortCut(a.save, changed);
    EXPECT_EQ(a.save->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S"))) << "the holder's";
    TakeKeys(*b.window);
    EXPECT_EQ(b.save->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    EXPECT_EQ(b.save->text(), QStringLiteral("保存(&S)"));
    TakeKeys(*a.window);
    // Removing a key out of turn has to clear the text after the tab as well, and the old key must
    // not come back when b takes the keys next.
    SetItemShortCut(b.save, 0);
    EXPECT_EQ(b.save->text(), QStringLiteral("保存(&S)")) << "no key, no text";
    TakeKeys(*b.window);
    EXPECT_TRUE(b.save->shortcut().isEmpty());
    EXPECT_EQ(ItemShortCut(b.save), 0);
}

TEST(KeyTurns, TheKeysRunTheCommandsOfTheWindowThatTookThemEvenOnesEnabledLater) {
    tev::testing::QtTestApp();
    TTurnWindow a, b;
    for (TTurnWindow* w : {&a, &b}) {
        w->window->show();
        QApplication::setActiveWindow(w->window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w->window.get()));
        TakeKeys(*w->window);
        QTest::keyClick(w->window.get(), Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(w->window.get(), Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(w->cuts, 0) << "disabled";
        // The command is enabled after the keys were taken and without another TakeKeys, so its
        // key has to be held even while it is disabled.
        w->cut->setEnabled(true);
        QTest::keyClick(w->window.get(), Qt::Key_X, Qt::ControlModifier);
    }
    // Read after both windows have had their keys: a count of 2 in a would mean that the keys
    // typed in b had run the commands of a too.
    for (TTurnWindow* w : {&a, &b}) {
        EXPECT_EQ(w->saves, 1);
        EXPECT_EQ(w->cuts, 1);
    }
}

TEST(KeyTurns, AHolderThatGivesUpOrGoesLeavesTheKeysToTheNextTaker) {
    tev::testing::QtTestApp();
    TTurnWindow a, b;
    TakeKeys(*a.window);
    GiveUpKeys(*b.window);
    EXPECT_EQ(KeyHolder(), a.window.get()) << "only the holder gives them up";
    GiveUpKeys(*a.window);
    EXPECT_EQ(KeyHolder(), nullptr);
    EXPECT_TRUE(a.save->shortcut().isEmpty());
    TakeKeys(*b.window);
    ExpectKeys(b, true);
    // Destroying the holder also ends its turn, so KeyHolder gives null and not a dangling
    // pointer. The actions of b went with the window, which is why ExpectKeys is not called for b
    // after this.
    b.window.reset();
    EXPECT_EQ(KeyHolder(), nullptr);
    TakeKeys(*a.window);
    ExpectKeys(a, true);
}

// Windows opened many at once are activated one after another: while the turns are held the
// keys stay where they are, and the window that asked last takes them when the hold ends.
TEST(KeyTurns, WindowsActivatedWhileTheTurnsAreHeldLeaveTheKeysToTheLastToAsk) {
    tev::testing::QtTestApp();
    TTurnWindow a, b, c;
    TakeKeys(*a.window);
    {
        // Holds nest: the requests of b and c are noted, the end of the inner hold hands nothing
        // over, and the end of the outer one gives the keys to c.
        const TKeyTurnsHeld outer;
        {
            const TKeyTurnsHeld inner;
            TakeKeys(*b.window);
            TakeKeys(*c.window);
        }
        EXPECT_EQ(KeyHolder(), a.window.get()) << "an outer hold is still on";
        ExpectKeys(a, true);
        ExpectKeys(c, false);
    }
    EXPECT_EQ(KeyHolder(), c.window.get());
    ExpectKeys(a, false);
    ExpectKeys(b, false);
    ExpectKeys(c, true);
    // A window that asked and then gave the keys up, or went, takes nothing.
    {
        const TKeyTurnsHeld held;
        // Window c holds the keys as this begins. The request of a is withdrawn before the hold
        // ends, so c keeps them.
        TakeKeys(*a.window);
        GiveUpKeys(*a.window);
    }
    EXPECT_EQ(KeyHolder(), c.window.get());
    {
        const TKeyTurnsHeld held;
        // A noted request must not outlive its window: b is gone when the hold ends, and the keys
        // stay with c.
        TakeKeys(*b.window);
        b.window.reset();
    }
    EXPECT_EQ(KeyHolder(), c.window.get());
    ExpectKeys(c, true);
}

TEST(SpTBXVisibilityToggleItem, FollowsAndTogglesItsControl) {
    tev::testing::QtTestApp();
    // The control has no parent, so it can be deleted further down without another owner deleting
    // it again.
    auto* control = new QWidget;
    control->setWindowTitle(QStringLiteral("ステータスバー"));
    TSpTBXVisibilityToggleItem item;
    control->show();
    item.SetControl(control);
    EXPECT_EQ(item.text(), QStringLiteral("ステータスバー"));
    EXPECT_TRUE(item.isChecked());
    // Here the change goes from the item to the control. The show() below goes the other way, and
    // the tick has to follow a visibility that was changed elsewhere.
    item.trigger();
    EXPECT_TRUE(control->isHidden());
    EXPECT_FALSE(item.isChecked());
    control->show();
    EXPECT_TRUE(item.isChecked());
    // The item has to notice the destruction by itself: Control() turns null and the tick is
    // cleared, with no call to SetControl.
    delete control;
    EXPECT_EQ(item.Control(), nullptr);
    EXPECT_FALSE(item.isChecked());
}

}  // namespace
