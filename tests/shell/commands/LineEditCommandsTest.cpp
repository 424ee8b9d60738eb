// The editor helpers as a document window runs them: its actions on the real editor with the
// desktop's clipboard, and a triple click through the editor's window host, on the offscreen
// platform.

#include "shell/commands/LineEditCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <string>

#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLFountain3.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/ui/KeyboardState.h"
#include "shell/ShellFixture.h"
#include "shell/window/EditorForm.h"
#include "shell/window/Highlighter.h"
#include "uikit/bars/ShortcutText.h"

using namespace tev;
using namespace tev::shell;

namespace {

class LineEditCommandsTest : public test::ShellFixture {
protected:
    LineEditCommandsTest() {
        platform::InstallMainThreadWakeup();
        // NewForm casts what the factory makes to TEditorForm, so the factory has to be in place
        // before the first window is opened.
        SetEditorWindowFactory([] { return new TEditorForm(); });
    }

    // A shown window whose main editor holds `text` with the caret at (row, col).
    TEditorForm* NewForm(const std::string& text, int row = 0, int col = 0) {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        Pump();
        Start(w, text, row, col);
        return w;
    }
    static void Start(TEditorForm* w, const std::string& text, int row, int col) {
        TWindowEditor* e = w->MainEditor();
        e->AssignText(text);
        // Loading the text must leave no undo step and no modified mark, or a later check would
        // see the set-up in place of the command under test.
        e->GetUndoObj().Clear();
        e->SetModified(false);
        e->SetRowCol(row, col);
        w->HostOf(e)->setFocus();
        Pump();
    }
    static std::string Text(const TEditorForm* w) { return w->MainEditor()->Lines().GetTextStr(); }
    static void SetClipboard(TEditorForm* w, const QString& text) {
        QApplication::clipboard()->setText(text);
        // Pending events run first so that the clipboard's change has been delivered; the state of
        // the clipboard commands is then refreshed by hand.
        Pump();
        w->UpdateClipboardCommands();
    }

    // A left-button event at the client point of the main editor's host.
    static void Mouse(TEditorForm* w, QEvent::Type type, QPoint client) {
        platform::TControlHost* host = w->HostOf(w->MainEditor());
        // The sunken frame is two pixels wide.
        const QPointF at(client + (host->Border() ? QPoint(2, 2) : QPoint()));
        // Qt gives the buttons held after the event, so a release reports none while a press still
        // has the left one.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, host->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(host, &e);
    }
};

TEST_F(LineEditCommandsTest, TheLineEndPasteActionsJoinTheClipboardsLinesWithTheirOwnText) {
    struct Case {
        const char* action;
        std::string after;
    } cases[] = {
        {"ActionConcatiGyoEndN", "a1\r\nb2\r\nc"},
        {"ActionConcatiGyoEndS", "a 1\r\nb 2\r\nc"},
        {"ActionConcatiGyoEndT", "a\t1\r\nb\t2\r\nc"},
    };
    // One window serves the three cases, because Start gives it a fresh text and an empty undo
    // list.
    TEditorForm* w = NewForm("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Start(w, "a\r\nb\r\nc", 0, 1);
        SetClipboard(w, "1\n2");
        ASSERT_TRUE(w->Action(c.action)->isEnabled());
        w->Action(c.action)->trigger();
        EXPECT_EQ(Text(w), c.after);
        EXPECT_TRUE(w->Action("ActionUndo")->isEnabled());
        w->Action("ActionUndo")->trigger();
        EXPECT_EQ(Text(w), "a\r\nb\r\nc");
    }
}

TEST_F(LineEditCommandsTest, TheExchangeActionTradesTheSelectionForTheClipboardsText) {
    TEditorForm* w = NewForm("abc def");
    // Offset 4 and length 3 select def; the clipboard then holds what the selection held before.
    w->MainEditor()->SetSelStart(4);
    w->MainEditor()->SetSelLength(3);
    SetClipboard(w, "xyz");
    w->Action("ActionExchangeSeltextAndClipboard")->trigger();
    EXPECT_EQ(Text(w), "abc xyz");
    EXPECT_EQ(QApplication::clipboard()->text(), "def");
}

TEST_F(LineEditCommandsTest, TheIndentAndBlankActionsEditTheCaretsLine) {
    struct Case {
        const char* action;
        std::string before;
        int col;
        // Three blanks are removed on one side of the caret, a tab among them in the second case,
        // and the row below is left alone.
        std::string after;
    } cases[] = {
        {"ActionMenuIndent", "ab\r\ncd", 1, "\tab\r\ncd"},
        {"ActionDeleteTabSpaceFromCaretNext", "ab \t cd\r\nx", 2, "abcd\r\nx"},
        {"ActionDeleteTabSpaceFromCaretPrev", "ab   cd\r\nx", 5, "abcd\r\nx"},
    };
    TEditorForm* w = NewForm("");
    // Without soft tabs the indent is a tab character, as the first case expects, and not spaces.
    w->MainEditor()->Caret().SetSoftTab(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Start(w, c.before, 0, c.col);
        ASSERT_TRUE(w->Action(c.action)->isEnabled());
        w->Action(c.action)->trigger();
        EXPECT_EQ(Text(w), c.after);
    }
}

TEST_F(LineEditCommandsTest, TheCaretLineCopyActionPutsTheRowOnTheClipboard) {
    TEditorForm* w = NewForm("one\r\ntwo", 1, 2);
    // With an old content in place, a copy that did nothing shows up as a failure.
    SetClipboard(w, "old");
    w->Action("ActionGyoWordCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "two");
    EXPECT_TRUE(w->MainEditor()->IsSelectionEmpty());
}

TEST_F(LineEditCommandsTest, ThePlaceAfterTheFinalLineBreakOffersNoRowCommandButTakesAComment) {
    TEditorForm* w = NewForm("select 1\r\n  from t\r\n");
    // Key clicks reach an action's shortcut only in the active window, so the test waits until the
    // window is active.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QWidget* host = w->HostOf(w->MainEditor());
    // The user gave the row copy a key.
    uikit::SetItemShortCut(w->Action("ActionGyoCopy"), uikit::scCtrl | (platform::VK_F1 + 8));
    const char* const rowCommands[] = {"ActionGyoSelect", "ActionGyoCopy", "ActionGyoWordCopy",
                                       "ActionGyoDelete", "ActionNoNumShiori"};
    // The text has two lines, rows 0 and 1, and its final line break opens an empty row 2 where
    // Ctrl+End puts the caret.
    QTest::keyClick(host, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(w->MainEditor()->Row(), 2) << "after the final line break";
    SetClipboard(w, "kept");
    for (const char* action : rowCommands) EXPECT_FALSE(w->Action(action)->isEnabled()) << action;
    // Ctrl+F9 is the shortcut given above, VK_F1 + 8 being F9. The action is disabled here, so the
    // clipboard must stay.
    QTest::keyClick(host, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept") << "nothing taken for a row";

    QTest::keyClick(host, Qt::Key_Up);
    for (const char* action : rowCommands) EXPECT_TRUE(w->Action(action)->isEnabled()) << action;
    QTest::keyClick(host, Qt::Key_F9, Qt::ControlModifier);
    // The copied row includes its line break, which the clipboard text gives back as a single line
    // feed.
    EXPECT_EQ(QApplication::clipboard()->text(), "  from t\n");

    // An SQL document's comment goes there as on an empty line, which it then is.
    w->MainEditor()->SetFountain(&ProgramFountainLoader()->GetSQLFountain());
    QTest::keyClick(host, Qt::Key_End, Qt::ControlModifier);
    // The menu is not opened here, so the signal that lets it bring its items up to date is sent
    // by hand.
    emit w->Menu("mnuSeikei")->aboutToShow();
    ASSERT_TRUE(w->Action("ActionComment")->isVisible() && w->Action("ActionComment")->isEnabled());
    w->Action("ActionComment")->trigger();
    EXPECT_EQ(Text(w), "select 1\r\n  from t\r\n--");
    w->Action("ActionUnComment")->trigger();
    EXPECT_EQ(Text(w), "select 1\r\n  from t\r\n");
}

TEST_F(LineEditCommandsTest, AReadOnlyWindowRefusesEveryEditingCommand) {
    // Called directly, the commands bypass the disabled actions, so the refusal has to come from
    // the commands themselves.
    const std::pair<const char*, std::function<void(TEditorForm&)>> commands[] = {
        {"line ends", PasteAtLineEndsCommand},
        {"line ends with a space", PasteAtLineEndsSpaceCommand},
        {"line ends with a tab", PasteAtLineEndsTabCommand},
        {"exchange", ExchangeSelectionCommand},
        {"indent", IndentCommand},
        {"blanks before", DeleteBlanksBeforeCaretActionCommand},
        {"blanks after", DeleteBlanksAfterCaretActionCommand},
        {"comment", CommentOutCommand},
        {"initial upper case", LineInitialUpperCommand},
    };
    const std::string before = "ab  cd\r\n  ef";
    TEditorForm* w = NewForm(before);
    SetClipboard(w, "x\ny");
    w->SetReadOnly(true);
    for (const char* action : {"ActionConcatiGyoEndN", "ActionExchangeSeltextAndClipboard",
                               "ActionMenuIndent", "ActionDeleteTabSpaceFromCaretPrev"})
        EXPECT_FALSE(w->Action(action)->isEnabled()) << action;
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // The selection runs from inside the blanks of the first line into the second line, so
        // commands for a selection and for several rows have something to work on.
        w->MainEditor()->SetSelStart(3);
        w->MainEditor()->SetSelLength(6);
        command(*w);
        EXPECT_EQ(Text(w), before);
        EXPECT_FALSE(w->MainEditor()->Modified());
        EXPECT_EQ(QApplication::clipboard()->text(), "x\ny");
    }
}

TEST_F(LineEditCommandsTest, TheCaretStepActionsTakeCtrlOnlyWhenTheirShortcutLacksIt) {
    struct Case {
        const char* shortcut;
        bool ctrlDown;
        // A held Ctrl turns the step into a word step, unless the action's shortcut contains Ctrl
        // itself: with Ctrl+Alt+Right the user holds it just to reach the action.
        bool wordStep;
    } cases[] = {
        {"", false, false},
        {"", true, true},
        {"Ctrl+Alt+Right", true, false},
    };
    TEditorForm* w = NewForm("");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shortcut) + (c.ctrlDown ? " with Ctrl" : ""));
        Start(w, "one two", 0, 0);
        QAction* action = w->Action("ActionCursorRight");
        uikit::SetItemShortCut(action, uikit::KeyTextToShortCut(QString::fromLatin1(c.shortcut)));
        const platform::TKeyboardStateGuard keys;
        platform::SetKeyDown(platform::VK_CONTROL, c.ctrlDown);
        action->trigger();
        // From column 0 a plain step lands on 1 and a word step in "one two" goes further, so a
        // column above 1 tells them apart.
        EXPECT_EQ(w->MainEditor()->Col() > 1, c.wordStep) << w->MainEditor()->Col();
    }
}

TEST_F(LineEditCommandsTest, AClickRightAfterADoubleClickSelectsTheRowAsTheSettingSays) {
    struct Case {
        int setting;
        // Setting 0 selects the row with its line break, 2 without it, and 1 selects nothing.
        std::string selected;
    } cases[] = {{0, "two\r\n"}, {2, "two"}, {1, ""}};
    // The double click selects no word of its own here: the third click decides alone.
    AppSettings().FWordSelect = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        AppSettings().FTripleClickEvent = c.setting;
        TEditorForm* w = NewForm("one\r\ntwo\r\nthree");
        const TWindowEditor* e = w->MainEditor();
        // The middle of the second character of the second row.
        const QPoint at(e->GetTextLeft() + e->ColWidth() * 3 / 2,
                        e->GetTopMargin() + e->RowHeight() * 3 / 2);
        // Qt delivers the second press of a double click as a MouseButtonDblClick event, so press,
        // release, double click and release make two clicks; the press after them is the third.
        Mouse(w, QEvent::MouseButtonPress, at);
        Mouse(w, QEvent::MouseButtonRelease, at);
        Mouse(w, QEvent::MouseButtonDblClick, at);
        Mouse(w, QEvent::MouseButtonRelease, at);
        ASSERT_EQ(e->Row(), 1) << "the clicks reach the second row";
        Mouse(w, QEvent::MouseButtonPress, at);
        Mouse(w, QEvent::MouseButtonRelease, at);
        EXPECT_EQ(e->GetSelText(), c.selected);
        EXPECT_EQ(e->Row(), 1);
    }
}

}  // namespace

// With a selection, the deletions around the caret measure from the selection's start: the
// keys as the user presses them, the two blank deletions from their menu items.
TEST_F(LineEditCommandsTest, TheDeletionsAroundTheCaretMeasureFromTheSelectionsStart) {
    struct Case {
        const char* name;
        // A negative `to` ends the selection at column 3 of the second line, a line the deletion
        // still leaves alone.
        int from, to;  // the selected columns of the first line
        Qt::Key key;   // with Ctrl; or the action below
        const char* action;
        // Column 4 starts cd. Ctrl+Del cuts from there to the line's end, leaving ab and two
        // blanks; Ctrl+BkSp cuts the four columns before it and keeps the selected cd. With 6 to 7
        // selected both blanks after cd go, though the selection covers only one.
        std::string after;
    } cases[] = {
        {"Ctrl+Del", 4, 6, Qt::Key_Delete, nullptr, "ab  \r\n  gh"},
        {"Ctrl+BkSp", 4, 6, Qt::Key_Backspace, nullptr, "cd  ef\r\n  gh"},
        {"blanks before", 4, 6, Qt::Key_unknown, "ActionDeleteTabSpaceFromCaretPrev",
         "abcd  ef\r\n  gh"},
        {"blanks after", 6, 7, Qt::Key_unknown, "ActionDeleteTabSpaceFromCaretNext",
         "ab  cdef\r\n  gh"},
        {"Ctrl+BkSp over two lines", 4, -1, Qt::Key_Backspace, nullptr, "cd  ef\r\n  gh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEditorForm* w = NewForm("ab  cd  ef\r\n  gh");
        QApplication::setActiveWindow(w);
        TWindowEditor* e = w->MainEditor();
        e->SetRowCol(0, c.from);
        // The anchor is set at the caret first; the caret then moves and the selection is
        // stretched up to it.
        e->StartSelection();
        if (c.to < 0)
            e->SetRowCol(1, 3);
        else
            e->SetRowCol(0, c.to);
        e->ExtendSelection();
        // The selection was made through the editor's methods, so the state of the commands is
        // refreshed before the action is checked.
        w->UpdateSelectionCommands();
        if (c.action) {
            ASSERT_TRUE(w->Action(c.action)->isEnabled());
            w->Action(c.action)->trigger();
        } else {
            QTest::keyClick(w->HostOf(e), c.key, Qt::ControlModifier);
        }
        EXPECT_EQ(Text(w), c.after);
        EXPECT_TRUE(e->IsSelectionEmpty());
        delete w;
    }
}
