// The shell's small owned dialogs on a real editor window: the same-file question, the
// number dialog and the bookmark list, each also kept as a screenshot.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "common/Screenshot.h"
#include "editorctl/results/KestoEditorExGrep.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/ControlHost.h"
#include "shell/commands/NumberInputCommands.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/dialogs/InputOwnedDialog.h"
#include "shell/dialogs/SameFileDialog.h"
#include "shell/dialogs/SearchShioriDialog.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

using namespace tev;
using namespace tev::shell;

namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

class ShellDialogsTest : public test::SelectionWindowFixture {
protected:
    // The hook is kept outside the fixture, and the lambdas given to it capture locals of a test
    // by reference. Clearing it here, even after an ASSERT has left a test early, keeps a later
    // dialog from calling into variables that are gone.
    ~ShellDialogsTest() override { uikit::SetModalHook({}); }
    // Goes through the window's action, so the wiring of the command is tested along with the
    // dialog. The dialog is not modal: trigger() returns while it is open, and it is then found as
    // a child of the window. A null result has already been recorded as a failure, but the caller
    // still has to stop before using it.
    TInputOwnedDialog* OpenNumberDialog() {
        w->Action("ActionGyo")->trigger();
        auto* dialog = w->findChild<TInputOwnedDialog*>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    TFormSearchShiori* OpenBookmarkList() {
        w->Action("ActionShioriView")->trigger();
        auto* dialog = w->findChild<TFormSearchShiori*>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
};

// AskSameFile runs its question through the modal hook, so the lambda stands in for the user: it
// inspects the dialog, presses a button and hands the result back as the outcome of the modal run.
TEST_F(ShellDialogsTest, TheSameFileQuestionOffersOnlyWhatTheWindowsAllow) {
    struct Case {
        bool compare;
        bool sameWindow;
        bool reopen;
        bool activate;
    };
    // A compare window may not reopen the file, and there is nothing to activate when the file is
    // already open in the asking window itself. The third case therefore expects only reopening,
    // the second only activating.
    const Case cases[] = {
        {false, false, true, true}, {true, false, false, true}, {false, true, true, false}};
    for (const Case& c : cases) {
        test::TTestWindow requester;
        requester.compare = c.compare;
        test::TTestWindow other;
        // Shows that the hook really ran. The expectations inside the lambda would be passed over
        // silently if no question were put.
        bool asked = false;
        uikit::SetModalHook([&](QDialog& d) {
            auto& dialog = dynamic_cast<TFormSameFile&>(d);
            asked = true;
            dialog.show();
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("動作選択"));
            EXPECT_TRUE(dialog.Label1()->text().startsWith(
                QStringLiteral("開いているファイルを再度開こうとしています。")));
            EXPECT_EQ(dialog.CoolFlatButton1()->isEnabled(), c.reopen);
            EXPECT_EQ(dialog.CoolFlatButton2()->isEnabled(), c.activate);
            // Only the first case has both choices enabled, so the picture is taken there and is
            // not overwritten by a later case.
            if (!c.compare && !c.sameWindow) test::SaveScreenshot(dialog, "FormSameFile");
            // The third button is not restricted by either condition, so it can end the dialog in
            // all three cases, with 3 as the answer.
            dialog.CoolFlatButton3()->click();
            return dialog.result();
        });
        EXPECT_EQ(AskSameFile(&requester, u"/tmp/a.txt", c.sameWindow ? &requester : &other), 3);
        EXPECT_TRUE(asked);
    }
    // Esc answers nothing.
    uikit::SetModalHook([](QDialog& d) {
        d.reject();
        return static_cast<int>(QDialog::Rejected);
    });
    // Rejected is 0 in Qt, which keeps a dismissed question apart from the button answers 1, 2 and
    // 3.
    test::TTestWindow requester, other;
    EXPECT_EQ(AskSameFile(&requester, u"/tmp/a.txt", &other), 0);
}

// Return presses the button that has the focus, as on every box of the program: the first
// one as the question opens, the one Tab moves to, the first one offered when reopening is no
// choice (a compare window). Ctrl+C copies the whole question, as a message box copies itself.
TEST_F(ShellDialogsTest, ReturnPressesTheFocusedButtonOfTheSameFileQuestionAndCtrlCCopiesIt) {
    // Without a Tab the focus is on button 1 and Return answers 1; each Tab moves one button on,
    // giving 2 and 3. In a compare window button 1 is disabled, so the focus starts on button 2
    // and Return answers 2 with no Tab at all.
    const struct {
        const char* what;
        bool compare;
        int tabs;
        int answer;
    } cases[] = {
        {"as it opens", false, 0, 1},
        {"after a Tab", false, 1, 2},
        {"after two Tabs", false, 2, 3},
        {"reopening is no choice", true, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TTestWindow requester;
        requester.compare = c.compare;
        test::TTestWindow other;
        QString copied;
        uikit::SetModalHook([&](QDialog& d) {
            d.show();
            // The keys below are sent to the focus widget of the application, which exists only
            // once a window is active. Activating the dialog and letting pending events run
            // settles that before the first key.
            QApplication::setActiveWindow(&d);
            QApplication::processEvents();
            for (int i = 0; i < c.tabs; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            EXPECT_TRUE(focused && focused->window() == &d);
            // The clipboard outlives a case, so without this the text copied in the previous case
            // could pass for this one's.
            QApplication::clipboard()->clear();
            // Copying comes before Return, because Return answers the question and ends the
            // dialog.
            QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
            copied = QApplication::clipboard()->text();
            QTest::keyClick(focused, Qt::Key_Return);
            return d.result();
        });
        EXPECT_EQ(AskSameFile(&requester, u"/tmp/a.txt", &other), c.answer);
        // The copied text has the layout of a message box: title, message and button captions
        // between lines of 27 dashes. Line breaks are plain LF, so the CRLFs of the message are
        // converted before comparing. The button row is the same in all cases, also when the first
        // button is disabled.
        const QString divider = QString(27, QLatin1Char('-')) + QLatin1Char('\n');
        EXPECT_EQ(copied,
                  divider + QStringLiteral("動作選択\n") + divider +
                      QString::fromStdU16String(foundation::ReopenSameFileMessage())
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                      QLatin1Char('\n') + divider +
                      QStringLiteral("閉じてから開く(L)   アクティブにする(A)   何もしない(N)   \n") +
                      divider);
    }
}

TEST_F(ShellDialogsTest, TheMoveButtonFollowsTheTypedNumber) {
    SetText(Lines(50));
    struct Case {
        const char* typed;
        bool enabled;
        const char* shown;
    };
    // With 50 lines in the document, 0 to 50 enable the button and 51 does not. Characters that
    // are not digits are dropped as they are typed: "1a0" leaves 10, which is valid, while "abc"
    // leaves an empty box and a disabled button.
    const Case cases[] = {
        {"", false, ""},     {"0", true, "0"},   {"10", true, "10"},  {"50", true, "50"},
        {"51", false, "51"}, {"abc", false, ""}, {"1a0", true, "10"},
    };
    for (const Case& c : cases) {
        TInputOwnedDialog* dialog = OpenNumberDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->MemoGyo()->text(), QString()) << "line 0 starts empty";
        EXPECT_FALSE(dialog->BtnIdo()->isEnabled());
        // Real key presses are needed here, since the filtering of single characters is part of
        // what is tested.
        QTest::keyClicks(dialog->MemoGyo(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog->MemoGyo()->text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(dialog->BtnIdo()->isEnabled(), c.enabled) << c.typed;
        if (!c.enabled) {
            // Enter does nothing then; the dialog stays.
            QTest::keyClick(dialog->MemoGyo(), Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
        }
        // The cancelled dialog must be gone before the next round, as OpenNumberDialog looks up
        // the first child of its type and could otherwise return the old one.
        dialog->CancelBtn()->click();
        test::SettleEditorForms();
        EXPECT_EQ(E().Row(), 0) << "cancel posts nothing";
    }
}

TEST_F(ShellDialogsTest, EnterGoesToTheLineWithThreeRowsAboveIt) {
    // The caret starts far below the target and in column 3, so the checks on row, column and top
    // row all depend on the jump.
    SetText(Lines(200), 150, 3);
    TInputOwnedDialog* dialog = OpenNumberDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("指定行への移動"));
    EXPECT_EQ(dialog->Label1()->text(), QStringLiteral("行指定"));
    EXPECT_EQ(dialog->BtnIdo()->text(), QStringLiteral("移動"));
    EXPECT_EQ(dialog->MaxValue(), 200);
    // A second request while the dialog is open opens nothing.
    EXPECT_EQ(ShowNumberDialogOfKind(*w, kNumberGotoLine), nullptr);
    QTest::keyClicks(dialog->MemoGyo(), QStringLiteral("10"));
    test::SaveScreenshot(*dialog, "InputOwnedDialog");
    QTest::keyClick(dialog->MemoGyo(), Qt::Key_Return);
    test::SettleEditorForms();
    EXPECT_EQ(w->findChild<TInputOwnedDialog*>(), nullptr);
    EXPECT_EQ(E().Row(), 9);
    EXPECT_EQ(E().Col(), 0);
    EXPECT_EQ(E().TopRow(), 6);

    // Line 2 cannot have three rows above it: the first row stays in view.
    RunNumberInputCommand(*w, kNumberGotoLine, 2, &E());
    EXPECT_EQ(E().Row(), 1);
    EXPECT_EQ(E().TopRow(), 0);
    // Line 0 is accepted and goes to the first line; a negative value does nothing.
    RunNumberInputCommand(*w, kNumberGotoLine, 0, &E());
    EXPECT_EQ(E().Row(), 0);
    RunNumberInputCommand(*w, kNumberGotoLine, -1, &E());
    EXPECT_EQ(E().Row(), 0);
}

TEST_F(ShellDialogsTest, TheByteCountDialogBreaksTheSelection) {
    // The text is 36 bytes long, so a break after 20 bytes leaves a second piece of 16.
    SetText("abcdefghijklmnopqrstuvwxyz0123456789");
    SelectAll();
    w->Action("ActionShiteiCRLF")->trigger();
    auto* dialog = w->findChild<TInputOwnedDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("バイト数の指定"));
    EXPECT_EQ(dialog->MinValue(), 20);
    // 20 is the smallest value the dialog takes, so this also tests the lower bound as an accepted
    // answer.
    dialog->MemoGyo()->setText(QStringLiteral("20"));
    dialog->BtnIdo()->click();
    test::SettleEditorForms();
    // The last, shorter piece gets a line break as well, not only the full one.
    EXPECT_EQ(Text(), "abcdefghijklmnopqrst\r\nuvwxyz0123456789\r\n");
}

TEST_F(ShellDialogsTest, TheWrapWidthAnswerWrapsBothEditorsAtThatWidth) {
    SetText(Lines(3));
    // The second editor has to exist before the answer is given, as the loop at the end expects
    // the width in both. Automatic wrapping is switched on in the main one so that the answer can
    // be seen to replace it with a fixed width.
    w->CreateSplitEditor();
    E().SetAutoWrap(true);
    // The request can be read without opening a dialog, which is how the upper limit of 250 is
    // checked.
    const TNumberRequest request = NumberRequestOfKind(*w, kNumberWrapWidth);
    EXPECT_EQ(request.caption, u"折返の設定");
    EXPECT_EQ(request.max, 250);
    w->Action("ActionWrapShitei")->trigger();
    auto* dialog = w->findChild<TInputOwnedDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("折返の設定"));
    dialog->MemoGyo()->setText(QStringLiteral("40"));
    dialog->BtnIdo()->click();
    test::SettleEditorForms();
    for (TWindowEditor* editor : {w->MainEditor(), w->SplitEditor()}) {
        EXPECT_FALSE(editor->AutoWrap());
        EXPECT_TRUE(editor->WordWrap());
        EXPECT_EQ(editor->WrapOption().WrapByte(), 40);
    }
}

TEST_F(ShellDialogsTest, TheBookmarkListShowsBookmarksAndJumpsToThem) {
    SetText(Lines(30));
    E().PutRowMark(4, 12);   // another feature's mark alone: not listed
    E().PutRowMark(10, 3);   // bookmark 3
    E().PutRowMark(10, 12);  // ... with mark 12: listed as "3"
    E().PutRowMark(20, 14);  // a simple bookmark
    // The tab at the start of this line is expected as four spaces in the list.
    E().Lines().Put(20, "\tindented");
    TFormSearchShiori* dialog = OpenBookmarkList();
    ASSERT_NE(dialog, nullptr);
    test::SettleEditorForms();
    uikit::TKestoTBXUnicodeStrGrid* grid = dialog->StringGrid1();
    // Two bookmarked rows plus the header. The line column counts from 1, so rows 10 and 20 read
    // 11 and 21, and the simple bookmark has an empty number.
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(0, 0), u"No");
    EXPECT_EQ(grid->Cells(1, 0), u"行");
    EXPECT_EQ(grid->Cells(0, 1), u"3");
    EXPECT_EQ(grid->Cells(1, 1), u"11");
    EXPECT_EQ(grid->Cells(0, 2), u"");
    EXPECT_EQ(grid->Cells(1, 2), u"21");
    EXPECT_EQ(grid->Cells(2, 2), u"    indented");
    // The first entry is previewed with two rows above it.
    EXPECT_EQ(dialog->JMEMO().Row(), 10);
    EXPECT_EQ(dialog->JMEMO().TopRow(), 8);
    test::SaveScreenshot(*dialog, "FormSearchShiori");

    // With this box unchecked the list stays open after a jump, which the second jump below needs.
    dialog->ChkFGrepClose()->setChecked(false);
    // Moving through the list changes only the preview's row here; the double click and Return are
    // what send the editor there.
    grid->SetRow(2);
    EXPECT_EQ(dialog->JMEMO().Row(), 20);
    dialog->StringGrid1DblClick();
    test::SettleEditorForms();
    EXPECT_EQ(E().Row(), 20);
    grid->SetRow(1);
    QTest::keyClick(grid, Qt::Key_Return);
    test::SettleEditorForms();
    EXPECT_EQ(E().Row(), 10);
    dialog->close();
    test::SettleEditorForms();
}

TEST_F(ShellDialogsTest, ADocumentWithoutBookmarksListsOnlyTheHeader) {
    SetText(Lines(5), 3, 0);
    // Mark 15 is no bookmark, so the list has no entry to jump to. Return and a double click on
    // the header alone must then leave the caret on row 3.
    E().PutRowMark(1, 15);
    TFormSearchShiori* dialog = OpenBookmarkList();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->StringGrid1()->RowCount(), 1);
    QTest::keyClick(dialog->StringGrid1(), Qt::Key_Return);
    dialog->StringGrid1DblClick();
    test::SettleEditorForms();
    EXPECT_EQ(E().Row(), 3);
    dialog->close();
    test::SettleEditorForms();
}

}  // namespace

// Ctrl+C in a dialog's read-only preview copies what is selected there; Ctrl+X and Ctrl+V
// leave the preview's text alone.
TEST_F(ShellDialogsTest, TheEditKeysOfAPreviewServeThePreview) {
    SetText(Lines(5));
    E().PutRowMark(2, 3);
    TFormSearchShiori* dialog = OpenBookmarkList();
    ASSERT_NE(dialog, nullptr);
    test::SettleEditorForms();
    QApplication::setActiveWindow(dialog);
    auto* host = dialog->findChild<platform::TControlHost*>(QStringLiteral("JMEMO"));
    ASSERT_NE(host, nullptr);
    // The click gives the preview the keyboard focus the way a user would. The key events below
    // are sent to this host widget, which passes them to the editor control inside it.
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(host->width() / 2, 4));
    ASSERT_EQ(QApplication::focusWidget(), host)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                        : "none");
    dialog->JMEMO().SetRowCol(2, 0);
    dialog->JMEMO().SelectCaretRowText();
    ASSERT_EQ(dialog->JMEMO().GetSelText(), "line 3");
    // A known text in the clipboard beforehand proves that the later content comes from Ctrl+C.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(host, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line 3"));
    QTest::keyClick(host, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(host, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog->JMEMO().Lines().GetTextStr(), Lines(5));
    dialog->close();
    test::SettleEditorForms();
}
