// The program's message box: its caption, icon, buttons, default and cancel button per
// type and button set, its size and place, the copy of its text, and the wrappers that
// show it.

#include "uikit/forms/KestoMessageForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/qt/QtTestApp.h"

using namespace tev;
using namespace tev::foundation;
using namespace tev::uikit;

namespace {

// Tests the message box in two ways. Some tests build the form without showing it, read its parts
// and send it keys directly; others call the functions that show it and block until it is
// answered. For the blocking ones, OnModalBox queues a callback beforehand that finds the open
// box, looks at it and closes it. The wrappers reach the form through a hook set by
// InstallMessageForm and cleared with SetShowOwnedMessage({}), so each test that installs it also
// removes it.
class MessageFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        tev::testing::QtTestApp();
        // A box of type mtCustom has no caption of its own and shows this name instead.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("TevEditor"));
    }

    // The names of the form's buttons, left to right.
    static std::vector<std::u16string> ButtonNames(const TKestoMessageForm& form) {
        std::vector<std::pair<int, std::u16string>> found;
        for (int i = 0; i < kMessageButtonCount; ++i)
            if (QPushButton* b = form.Button(i))
                found.emplace_back(b->x(), b->objectName().toStdU16String());
        // Button(i) goes by the button's fixed index and gives null for one the box lacks. Sorting
        // by x gives the order on the screen, which is the one the tests compare.
        std::sort(found.begin(), found.end());
        std::vector<std::u16string> names;
        for (auto& f : found) names.push_back(f.second);
        return names;
    }

    // The result is first set to -1, which no expected answer uses, so an Escape that does nothing
    // cannot pass for one that closed the box. The key goes straight to the form, which need not
    // be shown.
    static int PressEscape(TKestoMessageForm& form) {
        form.setResult(-1);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&form, &esc);
        return form.result();
    }

    // Runs `act` on the modal box as soon as it is shown.
    static void OnModalBox(std::function<void(TKestoMessageForm&)> act) {
        // Must be queued before the call that shows the box, because that call does not return
        // until the box closes. The timer of 0 ms fires once the box's own event loop runs, and
        // the box is then the active modal widget. The action is copied into the timer because the
        // parameter is gone by that time.
        QTimer::singleShot(0, [act] {
            auto* form = dynamic_cast<TKestoMessageForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            act(*form);
        });
    }
};

}  // namespace

TEST_F(MessageFormTest, EachTypeAndButtonSetHasItsCaptionIconAndDefaultAndCancelButtons) {
    struct TCase {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        std::u16string caption;
        bool icon;
        std::vector<std::u16string> names;
        // In these rows the leftmost button is the default, except with Abort, Retry and Ignore,
        // where it is Retry.
        const char16_t* defaultButton;  // nullptr: none
        const char16_t* cancelButton;
        // Escape gives the cancel button's result where there is one, so a lone OK gives mrOk, and
        // Yes with No gives mrNo. Where there is none, as with Abort alone or no buttons at all,
        // it still closes the box with mrCancel.
        TModalResult escape;
    } cases[] = {
        {mtWarning,
         mbYes | mbCancel,
         u"警告",
         true,
         {u"Yes", u"Cancel"},
         u"Yes",
         u"Cancel",
         mrCancel},
        {mtWarning,
         mbYes | mbNo | mbCancel,
         u"警告",
         true,
         {u"Yes", u"No", u"Cancel"},
         u"Yes",
         u"Cancel",
         mrCancel},
        {mtError, mbAbort, u"エラー", true, {u"Abort"}, u"Abort", nullptr, mrCancel},
        {mtInformation, mbOK, u"情報", true, {u"OK"}, u"OK", u"OK", mrOk},
        {mtInformation, mbCancel, u"情報", true, {u"Cancel"}, u"Cancel", u"Cancel", mrCancel},
        {mtConfirmation,
         mbOK | mbCancel,
         u"確認",
         true,
         {u"OK", u"Cancel"},
         u"OK",
         u"Cancel",
         mrCancel},
        {mtConfirmation, mbYes | mbNo, u"確認", true, {u"Yes", u"No"}, u"Yes", u"No", mrNo},
        {mtError,
         mbAbort | mbRetry | mbIgnore,
         u"エラー",
         true,
         {u"Abort", u"Retry", u"Ignore"},
         u"Retry",
         nullptr,
         mrCancel},
        {mtCustom, mbOK, u"TevEditor", false, {u"OK"}, u"OK", u"OK", mrOk},
        {mtInformation, 0, u"情報", true, {}, nullptr, nullptr, mrCancel},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.caption).toStdString() + " " +
                     std::to_string(c.buttons));
        auto form = CreateKestoMessageForm(u"保存しますか？", c.type, c.buttons, nullptr);
        EXPECT_EQ(form->windowTitle().toStdU16String(), c.caption);
        EXPECT_EQ(!form->Image()->pixmap().isNull(), c.icon);
        EXPECT_EQ(ButtonNames(*form), c.names);
        auto name = [](QPushButton* b) {
            return b ? b->objectName().toStdU16String() : std::u16string();
        };
        EXPECT_EQ(name(form->DefaultButton()), c.defaultButton ? c.defaultButton : u"");
        if (form->DefaultButton()) {
            EXPECT_TRUE(form->DefaultButton()->isDefault());
        }
        EXPECT_EQ(name(form->CancelButton()), c.cancelButton ? c.cancelButton : u"");
        EXPECT_EQ(PressEscape(*form), c.escape);
        EXPECT_EQ(form->MessageLabel()->text(), QStringLiteral("保存しますか？"));
    }
}

TEST_F(MessageFormTest, ButtonsCarryTheirCaptionsAndResults) {
    // Each button has one bit, and subtracting 1 from the next higher power of two sets the bits
    // below it: for 4 buttons, 16 - 1 = 15. The box so gets each button there is, and Button(i)
    // may not be null for any index.
    auto form =
        CreateKestoMessageForm(u"x", mtConfirmation, (1u << kMessageButtonCount) - 1, nullptr);
    for (int i = 0; i < kMessageButtonCount; ++i) {
        const TMessageButtonInfo& info = MessageButtons()[static_cast<size_t>(i)];
        QPushButton* b = form->Button(i);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text().toStdU16String(), info.Caption);
        if (i > 0) {
            EXPECT_GT(b->x(), form->Button(i - 1)->x()) << "left to right in order";
        }
        // A button without a result leaves the box open, so there is no answer to compare.
        if (info.Result == mrNone) continue;
        // The same form serves each round, so the last button's answer is wiped before the next
        // click.
        form->setResult(-1);
        b->click();
        EXPECT_EQ(form->result(), info.Result) << i;
    }
    EXPECT_EQ(MessageButtons()[10].Result, mrNone) << "help shows help and stays open";
}

TEST_F(MessageFormTest, ABoxWithoutButtonsIsAsWideAsItsTextAndStillClosesOnEscape) {
    auto bare = CreateKestoMessageForm(u"短い", mtCustom, 0, nullptr);
    const QRect label = bare->MessageLabel()->geometry();
    // The margin on the right equals the one on the left: a label 60 wide that starts at 10 makes
    // a box of 80.
    EXPECT_EQ(bare->width(), label.width() + 2 * label.left()) << "the text and its margins";
    EXPECT_EQ(PressEscape(*bare), mrCancel);
}

TEST_F(MessageFormTest, LongTextWrapsAtHalfTheWorkAreaOfTheOwnersScreen) {
    const std::u16string text(300, u'あ');
    // The owner is put on one screen and then another, since the limit must come from the owner's
    // screen and not from the primary one.
    for (int screenIndex : {0, 2}) {
        SCOPED_TRACE(screenIndex);
        QScreen* screen = QGuiApplication::screens().value(screenIndex);
        if (!screen) GTEST_SKIP() << "needs the offscreen platform's screens";
        QWidget owner;
        owner.setGeometry(screen->geometry().left() + 50, 50, 600, 400);
        owner.show();
        QApplication::processEvents();
        auto form = CreateKestoMessageForm(text, mtInformation, mbOK, &owner);
        const QLabel* label = form->MessageLabel();
        EXPECT_LE(label->width(), screen->availableGeometry().width() / 2);
        // Lines break between whole characters, so the label can end a little short of the limit;
        // 40 pixels allow for that remainder. Together with the check above, this pins the width
        // to the limit from both sides.
        EXPECT_GT(label->width(), screen->availableGeometry().width() / 2 - 40);
        EXPECT_GT(label->height(), 2 * label->fontMetrics().height()) << "several lines";
        // A wrapped label needs the height that belongs to its final width; a height worked out
        // for a wider label would hide the last line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line cut off";
    }
}

TEST_F(MessageFormTest, TheCopiedTextListsCaptionMessageAndButtonsInUtf16) {
    auto form = CreateKestoMessageForm(u"保存しますか？", mtConfirmation, mbYes | mbNo, nullptr);
    // Each divider is 27 dashes and a line break. The text holds caption, message and buttons
    // between four of them, and each button's caption is followed by three spaces, the last one's
    // too.
    const std::u16string divider = std::u16string(27, u'-') + u"\r\n";
    EXPECT_EQ(form->CopyText(), divider + u"確認\r\n" + divider + u"保存しますか？\r\n" + divider +
                                    u"はい(Y)   いいえ(N)   \r\n" + divider);

    // Characters outside Shift-JIS survive the copy.
    auto wide = CreateKestoMessageForm(u"한국어 ✓ 😀", mtInformation, mbOK, nullptr);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(wide.get(), &copy);
    // CopyText builds its lines with CR LF, but what reaches the clipboard must have the CR taken
    // out.
    const QString clipboard = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(clipboard.contains(QStringLiteral("한국어 ✓ 😀"))) << clipboard.toStdString();
    EXPECT_FALSE(clipboard.contains(QLatin1Char('\r'))) << "the desktop's line breaks";

    // The editor's own copy shortcut copies too.
    SetMessageCopyShortcuts([] { return QList<QKeySequence>{QKeySequence(Qt::Key_F2)}; });
    QGuiApplication::clipboard()->clear();
    // This form was built before the shortcut was set, so the shortcuts have to be asked for when
    // a key is pressed and not when the form is made.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &f2);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("保存しますか？")));
    SetMessageCopyShortcuts({});
}

TEST_F(MessageFormTest, AShownBoxStandsCentredOnItsOwnerOrWhereItWasAsked) {
    QScreen* second = QGuiApplication::screens().value(1);
    if (!second) GTEST_SKIP() << "needs the offscreen platform's screens";
    QWidget owner;
    owner.setGeometry(second->geometry().left() + 100, 100, 800, 600);
    owner.show();
    QApplication::processEvents();

    QRect placed;
    // The place is noted while the box is open, because the form is out of reach once the call
    // below returns. done() ends the box's event loop, and its value becomes the result of that
    // call.
    OnModalBox([&](TKestoMessageForm& form) {
        placed = form.frameGeometry();
        form.done(mrOk);
    });
    EXPECT_EQ(KestoMessageDlg(u"中央", mtInformation, mbOK, &owner, 0), mrOk);
    // Placed before it is shown, the box cannot know the width of its own frame yet.
    constexpr int kFrameSlack = 4;
    EXPECT_NEAR(placed.center().x(), owner.frameGeometry().center().x(), kFrameSlack);
    EXPECT_NEAR(placed.center().y(), owner.frameGeometry().center().y(), kFrameSlack);

    // The callback runs once, so the second box needs one of its own or it would wait for an
    // answer.
    OnModalBox([&](TKestoMessageForm& form) {
        placed = form.frameGeometry();
        form.done(mrOk);
    });
    KestoShowMessagePos(u"ここ", 2100, 30, &owner);
    // The point asked for is where the corner of the window's frame goes, and it wins over
    // centring although an owner is given.
    EXPECT_EQ(placed.topLeft(), QPoint(2100, 30));
}

TEST_F(MessageFormTest, TheMessageBoxWrappersShowTheForm) {
    InstallMessageForm();
    struct TCase {
        const char* name;
        // A plain function pointer, so the table can hold the wrappers themselves as well as a
        // lambda that captures nothing.
        TModalResult (*wrapper)(TMessageOwner, std::u16string_view);
        std::u16string caption;
        std::vector<std::u16string> buttons;
        // Index in the fixed button table, whichever buttons the box has: 0 is Yes, 1 No, 2 OK, 3
        // Cancel and 4 Abort. Cancel is therefore 3 even where it is the second button shown.
        int press;  // index of the button pressed
        TModalResult result;
    } cases[] = {
        {"MsgWarnYesCancel", MsgWarnYesCancel, u"警告", {u"Yes", u"Cancel"}, 0, mrYes},
        {"MsgWarnYesCancel with its own caption",
         [](TMessageOwner owner, std::u16string_view text) {
             // The form with a caption takes three arguments and does not fit the table's pointer,
             // so the lambda supplies the third.
             return MsgWarnYesCancel(owner, text, u"警告が発生しました");
         },
         u"警告が発生しました",
         {u"Yes", u"Cancel"},
         3,
         mrCancel},
        {"MsgWarnYesNoCancel", MsgWarnYesNoCancel, u"警告", {u"Yes", u"No", u"Cancel"}, 1, mrNo},
        {"MsgInfoCancel", MsgInfoCancel, u"情報", {u"Cancel"}, 3, mrCancel},
        {"MsgInfoOK", MsgInfoOK, u"情報", {u"OK"}, 2, mrOk},
        {"MsgErrorAbort", MsgErrorAbort, u"エラー", {u"Abort"}, 4, mrAbort},
        {"MsgConfirmOKCancel", MsgConfirmOKCancel, u"確認", {u"OK", u"Cancel"}, 3, mrCancel},
    };
    QWidget owner;
    owner.show();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string caption, text;
        std::vector<std::u16string> names;
        OnModalBox([&](TKestoMessageForm& form) {
            // These values are copied out before the click, since the form cannot be asked any
            // more after the wrapper has returned.
            caption = form.windowTitle().toStdU16String();
            text = form.Text();
            names = ButtonNames(form);
            EXPECT_EQ(form.OwnerForm(), &owner);
            form.Button(c.press)->click();
        });
        EXPECT_EQ(c.wrapper(&owner, u"本文 😀"), c.result);
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(text, u"本文 😀");
        EXPECT_EQ(names, c.buttons);
    }
    // The hook holds for the whole program, so it is taken out again for the tests that follow.
    SetShowOwnedMessage({});
}

TEST_F(MessageFormTest, ABoxForAMinimisedWindowRestoresItFirst) {
    InstallMessageForm();
    QWidget owner;
    owner.showMinimized();
    ASSERT_TRUE(owner.isMinimized());
    bool restoredWhenShown = false;
    OnModalBox([&](TKestoMessageForm& form) {
        // Read while the box is open: looking after the call could not tell whether the window
        // came back before the box or when it closed.
        restoredWhenShown = !owner.isMinimized();
        form.Button(2)->click();
    });
    EXPECT_EQ(MsgInfoOK(&owner, u"本文"), mrOk);
    EXPECT_TRUE(restoredWhenShown);
    SetShowOwnedMessage({});
}

// A bare letter of a button answers the box, pressed wherever the focus stands in it; a
// letter that no button carries leaves it open. Return answers with the default button.
TEST_F(MessageFormTest, AButtonsLetterAloneOrReturnAnswersTheBox) {
    InstallMessageForm();
    struct TCase {
        const char* name;
        TModalResult (*wrapper)(TMessageOwner, std::u16string_view);
        std::vector<Qt::Key> keys;
        TModalResult result;
    } cases[] = {
        {"N", MsgWarnYesNoCancel, {Qt::Key_N}, mrNo},
        {"Y", MsgWarnYesNoCancel, {Qt::Key_Y}, mrYes},
        {"a letter of no button first", MsgWarnYesNoCancel, {Qt::Key_X, Qt::Key_N}, mrNo},
        {"A", MsgErrorAbort, {Qt::Key_A}, mrAbort},
        {"Return on the error box's lone button", MsgErrorAbort, {Qt::Key_Return}, mrAbort},
        {"Return on a question", MsgWarnYesNoCancel, {Qt::Key_Return}, mrYes},
    };
    QWidget owner;
    owner.show();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool openAfterFirst = false;
        OnModalBox([&](TKestoMessageForm& form) {
            for (Qt::Key key : c.keys) {
                // The key goes to the widget that has the focus, as a real one would, so it has to
                // find its way from there to the box. The form itself is the fallback when nothing
                // in it has the focus.
                QWidget* focus = form.focusWidget() ? form.focusWidget() : &form;
                QTest::keyClick(focus, key);
                // The form can still be asked after a key has closed it, because this callback
                // runs inside the box's own event loop and the wrapper returns only afterwards.
                if (key == c.keys.front()) openAfterFirst = form.isVisible();
            }
        });
        EXPECT_EQ(c.wrapper(&owner, u"保存しますか？"), c.result);
        // With X and then N the box must still be open after X; in the rows with a single key that
        // key must have closed it.
        EXPECT_EQ(openAfterFirst, c.keys.size() > 1);
    }
    SetShowOwnedMessage({});
}
