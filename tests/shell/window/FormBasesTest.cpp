/*
 * Checks the rolling up of windows, first as plain logic and then through windows, and the ties
 * between a window, its owned dialogs and its search reports. Two table tests feed ApplyShadeStep
 * and TShadeKeys directly, without a window. The fixture tests send key events to test windows and
 * compare their state and height, or read the recorded boxes. Settings from AppSettings() are set
 * inside a test before the step that depends on them, and state carries over from one step to the
 * next, so the order of the steps matters.
 */
#include "shell/window/FormBases.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include "shell/ShellFixture.h"

using namespace tev::shell;
using tev::test::TTestWindow;

namespace {

class FormBasesTest : public tev::test::ShellFixture {
protected:
    // The fifth argument of QKeyEvent is the native virtual key, which tells right Shift from
    // left; Qt::Key_Shift alone does not. sendEvent delivers at once, so no pumping is needed and
    // the event may live on the stack.
    static void Key(QWidget* w, QEvent::Type type, int key, std::uint32_t native) {
        QKeyEvent e(type, key, Qt::NoModifier, 0, native, 0);
        QCoreApplication::sendEvent(w, &e);
    }
};

}  // namespace

TEST(WindowShadeTest, EachStepRollsUpOrDown) {
    using S = TShadeStep;
    // The inputs are the mode, the present state, the saved height and the client height. A window
    // 400 high that is down gives 400, 0 and true; rolled up with 400 saved it gives 400, 400 and
    // false.
    struct Case {
        bool only, shaded;
        int saved, client;
        S want;
    } cases[] = {
        // Every window: a window that is down rolls up, one that is up rolls down.
        {false, false, 0, 400, {S::RollUp, 400, 0, true}},
        {false, true, 400, 0, {S::RollDown, 400, 400, false}},
        // This window only: whatever has height rolls up.
        {true, false, 300, 500, {S::RollUp, 500, 0, true}},
        {true, true, 500, 0, {S::RollDown, 500, 500, false}},
        // Nothing saved yet: up.
        {true, true, 0, 0, {S::RollUp, 0, 0, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyShadeStep(c.only, c.shaded, c.saved, c.client), c.want)
            << c.only << c.shaded << c.saved << c.client;
}

TEST(WindowShadeTest, TheKeysAreRightShiftAndRightCtrlWithNothingElse) {
    using K = TShadeKeys;
    constexpr std::uint32_t kLetterA = 0x61;
    struct Case {
        const char* what;
        // Each sequence ends with its one release, since the result is taken from there.
        std::vector<std::pair<bool, std::uint32_t>> keys;  // pressed?, key
        bool toggles;
    } cases[] = {
        {"right shift, right ctrl, ctrl up",
         {{true, K::kShiftRight}, {true, K::kControlRight}, {false, K::kControlRight}},
         true},
        {"right ctrl, right shift, shift up",
         {{true, K::kControlRight}, {true, K::kShiftRight}, {false, K::kShiftRight}},
         true},
        {"with a letter held",
         {{true, K::kShiftRight},
          {true, K::kControlRight},
          {true, kLetterA},
          {false, K::kControlRight}},
         false},
        {"left shift does not arm",
         {{true, K::kShiftLeft}, {true, K::kControlRight}, {false, K::kControlRight}},
         false},
        {"caps lock held is no other key",
         {{true, K::kCapsLock},
          {true, K::kShiftRight},
          {true, K::kControlRight},
          {false, K::kShiftRight}},
         true},
    };
    for (const Case& c : cases) {
        // A new tracker for each case, so that keys still held at the end of one do not count in
        // the next.
        K keys;
        bool toggled = false;
        for (auto [pressed, key] : c.keys) {
            if (pressed)
                keys.Pressed(key);
            else
                toggled = keys.Released(key);
        }
        EXPECT_EQ(toggled, c.toggles) << c.what;
    }
    // A release disarms: the second release of the pair does nothing.
    K keys;
    keys.Pressed(K::kShiftRight);
    keys.Pressed(K::kControlRight);
    EXPECT_TRUE(keys.Released(K::kControlRight));
    EXPECT_FALSE(keys.Released(K::kShiftRight));
}

TEST_F(FormBasesTest, TheShadeKeysRollEveryWindowUpAndDown) {
    TTestWindow* a = NewWindow();
    TTestWindow* b = NewWindow();
    a->resize(600, 400);
    b->resize(600, 300);
    AppSettings().FWindowShade = true;
    AppSettings().FWindowShadeOnly = false;
    // The whole gesture goes to the first window. Its Ctrl release toggles; the Shift release
    // after it must not toggle back, and leaves no key held for the next call.
    auto press = [&] {
        Key(a, QEvent::KeyPress, Qt::Key_Shift, TShadeKeys::kShiftRight);
        Key(a, QEvent::KeyPress, Qt::Key_Control, TShadeKeys::kControlRight);
        Key(a, QEvent::KeyRelease, Qt::Key_Control, TShadeKeys::kControlRight);
        Key(a, QEvent::KeyRelease, Qt::Key_Shift, TShadeKeys::kShiftRight);
    };
    press();
    EXPECT_TRUE(a->Shaded());
    EXPECT_TRUE(b->Shaded());
    // The frame may keep some height, so only the shrinking is checked.
    EXPECT_LT(a->height(), 400);
    press();
    EXPECT_FALSE(a->Shaded());
    EXPECT_FALSE(b->Shaded());
    EXPECT_EQ(a->height(), 400);
    EXPECT_EQ(b->height(), 300);

    // Both windows are down again here, so the second one staying down shows that the setting
    // limits the step to the window with the keys.
    AppSettings().FWindowShadeOnly = true;
    press();
    EXPECT_TRUE(a->Shaded());
    EXPECT_FALSE(b->Shaded());

    // Still rolled up from the step before: with the setting off the gesture must not roll it
    // down.
    AppSettings().FWindowShade = false;
    press();
    EXPECT_TRUE(a->Shaded());
}

TEST_F(FormBasesTest, AnOwnedDialogKeepsItsWindowBusyAndHidesWhileItIsMinimised) {
    TTestWindow* w = NewWindow();
    auto* dialog = new TFormOwnedForm(w, tev::platform::kNoWindow, true);
    // The window counts as busy from the dialog's construction, before it is shown.
    EXPECT_EQ(w->OwnedDialogState(), 1);
    dialog->show();
    EXPECT_EQ(dialog->EditAction(TEditCommand::Copy)->shortcut(), QKeySequence(QKeySequence::Copy));
    w->showMinimized();
    Pump();
    EXPECT_TRUE(dialog->isHidden());
    w->showNormal();
    Pump();
    EXPECT_FALSE(dialog->isHidden());
    dialog->reject();
    EXPECT_EQ(w->OwnedDialogState(), 0);

    // A dialog that does not disable its window leaves it free.
    auto* free = new TFormOwnedForm(w, tev::platform::kNoWindow, false);
    EXPECT_EQ(w->OwnedDialogState(), 0);
    free->close();
}

TEST_F(FormBasesTest, TheNotFoundBoxNeedsItsSettingTheAllWindowsBoxDoesNot) {
    TTestWindow* w = NewWindow();
    // The box quotes what was searched for, not what was typed.
    w->FindText = "abc";
    // The escape stands for b, so both strings describe the same search, but only "abc" may appear
    // in the box.
    w->FindTextTyped = "a\\x62c";
    AppSettings().FFindErrorDialog = false;
    w->ReportSearchEnd(false);
    EXPECT_TRUE(boxes_.boxes.empty());
    // A run over the windows ends with its report.
    w->ExSearchOptions = tev::editorctl::ExOption(tev::editorctl::keNextEditor);
    // The message is posted, so Pump has to deliver it before a start window is recorded.
    tev::uikit::PostAppMessage(w, tev::uikit::Message(tev::uikit::WM_TEV_FINDREQUEST));
    Pump();
    ASSERT_EQ(TNoBasicForm::SearchStartWindow(), w->Id());
    w->ReportSearchEnd(true);
    EXPECT_EQ(TNoBasicForm::SearchStartWindow(), tev::platform::kNoWindow);
    EXPECT_EQ(w->ExSearchOptions, 0);
    // A fatal check, because the next line indexes the list.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, u"\"abc\"\r\nですべての画面を検索しました。");
    AppSettings().FFindErrorDialog = true;
    w->ReportSearchEnd(false);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, u"\"abc\"\r\nで検索しましたが、見つかりませんでした。");
}
