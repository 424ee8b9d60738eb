// The edit menu's clipboard commands through the real clipboard of the offscreen desktop, and
// the caret-row, box-selection, text-end and date commands, in a real editor window.

#include "shell/commands/EditCommands.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "engine/editor/EditorResources.h"
#include "foundation/CharCode.h"
#include "foundation/StringUtils.h"
#include "platform/qt/ControlHost.h"
#include "shell/ShellFixture.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/LineEditCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Each test gets its own real editor window in w, a cleared clipboard and an empty document.
// SetText and SetClip prepare the state, a command is called on the window, and Text, E and Clip
// read back what it did.
class EditCommandsTest : public test::ShellFixture {
protected:
    EditCommandsTest() {
        // The factory has to be set before NewEditorWindow is called: the cast below gives null
        // for a window that is not a TEditorForm, and every helper dereferences w.
        SetEditorWindowFactory([] { return new TEditorForm(); });
        w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        test::SettleEditorForms();
        // The clipboard belongs to the process, not to the window, so text left by an earlier test
        // would still be there.
        QGuiApplication::clipboard()->clear();
    }
    // The empty function takes away the fixed clock that the date test installs, so that it does
    // not reach the tests that run after it.
    ~EditCommandsTest() override { foundation::SetDateMacroClock({}); }

    TWindowEditor& E() { return *w->MainEditor(); }
    platform::IClipboard& Clip() { return w->HostOf(w->MainEditor())->Clipboard(); }
    // The text goes in before the caret is placed, because row and col count within the new text.
    void SetText(const std::string& text, int row = 0, int col = 0) {
        E().AssignText(text);
        E().SetRowCol(row, col);
    }
    std::string Text() { return E().Lines().GetTextStr(); }
    // The box mark is a second clipboard format with empty data beside the text; its presence
    // alone makes a paste treat the text as a box.
    void SetClip(const std::string& text, bool box) {
        std::vector<platform::TClipboardItem> items{{std::string(platform::CF_TEXT), text}};
        if (box) items.push_back({std::string(engine::kBoxClipboardFormat), ""});
        Clip().SetData(items);
    }

    TEditorForm* w = nullptr;
};

// Every case starts from a text and a caret, and checks the text and the caret afterwards. Plain
// "XY" pasted into "abc" at column 1 gives "aXYbc" with the caret at 3, while a box puts "12" and
// "34" at column 1 of two successive rows and leaves the caret where it was. The quoted paste
// inserts two whole lines, so its caret ends on row 2.
TEST_F(EditCommandsTest, EachPasteVariantPutsTheClipboardWhereItBelongs) {
    struct Case {
        const char* name;
        std::string text;
        int row, col;
        std::string clip;
        bool boxMarked;
        std::function<void(TEditorForm&)> command;
        std::string result;
        int caretRow, caretCol;
    } cases[] = {
        {"paste leaves the caret after the text", "abc", 0, 1, "XY", false, PasteCommand, "aXYbc",
         0, 3},
        {"a box-marked paste keeps the caret at the box's corner", "abc\r\ndef", 0, 1,
         "12\r\n34\r\n", true, PasteCommand, "a12bc\r\nd34ef\r\n", 0, 1},
        {"box paste takes plain text as a box", "abc\r\ndef", 0, 1, "12\r\n34", false,
         BoxPasteCommand, "a12bc\r\nd34ef\r\n", 0, 1},
        {"quoted paste without wrapping", "z", 0, 0, "ab\r\ncd", false, QuotedPasteCommand,
         ">ab\r\n>cd\r\nz", 2, 0},
        {"line ends", "a\r\nb", 0, 0, "x\r\ny", false, PasteAtLineEndsCommand, "ax\r\nby", 0, 0},
        {"line ends with a space", "a\r\nb", 0, 0, "x\r\ny", false, PasteAtLineEndsSpaceCommand,
         "a x\r\nb y", 0, 0},
        {"line ends with a tab past the last line", "a", 0, 0, "x\r\ny", false,
         PasteAtLineEndsTabCommand, "a\tx\r\n\ty", 0, 0},
    };
    // The quoted case expects its lines unwrapped, so this setting is off before any case runs.
    AppSettings().FInyoCRLF = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, c.row, c.col);
        SetClip(c.clip, c.boxMarked);
        c.command(*w);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(E().Row(), c.caretRow);
        EXPECT_EQ(E().Col(), c.caretCol);
    }
}

TEST_F(EditCommandsTest, AddCopyAppendsTheSelectionToWhatTheClipboardHolds) {
    // With this setting on, a copy also drops the selection, which the check after the first
    // command relies on.
    AppSettings().FAfterCopyClear = true;
    SetText("abcd", 0, 1);
    E().SetSelLength(2);
    AddCopyCommand(*w);
    EXPECT_EQ(Clip().Text(), "bc") << "an empty clipboard takes the selection alone";
    EXPECT_TRUE(E().IsSelectionEmpty());
    SetClip("X", false);
    // The second selection is "d" alone. It is joined to the "X" on the clipboard with nothing in
    // between, giving "Xd".
    E().SetRowCol(0, 3);
    E().SetSelLength(1);
    AddCopyCommand(*w);
    EXPECT_EQ(Clip().Text(), "Xd");
}

TEST_F(EditCommandsTest, ExchangeSwapsTheSelectionAndTheClipboard) {
    SetText("abc", 0, 1);
    E().SetSelLength(1);
    SetClip("Z", false);
    ExchangeSelectionCommand(*w);
    EXPECT_EQ(Text(), "aZc");
    EXPECT_EQ(Clip().Text(), "b");
}

TEST_F(EditCommandsTest, CopyingABoxWithAfterCopyClearLeavesBoxMode) {
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear);
        AppSettings().FAfterCopyClear = clear;
        SetText("abc\r\ndef", 0, 0);
        // From the top left corner, one step right and one down make a box one column wide and two
        // rows high. It holds "a" and "d", and each row is copied with its own line end.
        BoxRightCommand(*w);
        BoxDownCommand(*w);
        ASSERT_TRUE(E().SelectionMode());
        CopyCommand(*w);
        EXPECT_EQ(Clip().Text(), "a\r\nd\r\n");
        EXPECT_TRUE(Clip().HasFormat(engine::kBoxClipboardFormat));
        EXPECT_EQ(E().SelectionMode(), !clear);
        EXPECT_EQ(E().IsSelectionEmpty(), clear);
        // In the pass with the setting off, the copy leaves box mode and selection standing;
        // without this the next pass would begin inside the old box.
        E().SetBoxSelectMode(false, false);
        E().CleanSelection();
    }
}

// The quote counts towards the width: at 25 with the two characters of "> ", 23 remain, so thirty
// letters split into 23 and 7. A quote of 25 leaves nothing, and the lines then take 20 letters,
// so thirty split into 20 and 10.
TEST_F(EditCommandsTest, QuotedTextPutsTheQuoteOnEachLineAndWrapsAtTheWidthLessTheQuote) {
    const std::string a30(30, 'a');
    struct Case {
        const char* name;
        std::string text, quote;
        // Zero means that lines are not wrapped at all.
        int wrap;
        std::string result;
    } cases[] = {
        {"no wrap", "ab\r\ncd\r\n", ">", 0, ">ab\r\n>cd\r\n"},
        {"wrapped at 25 less the quote", a30, "> ", 25,
         "> " + std::string(23, 'a') + "\r\n> " + std::string(7, 'a') + "\r\n"},
        // A quote as long as the width wraps at the narrowest width, never at none.
        {"a quote as long as the width", a30, std::string(25, '>'), 25,
         std::string(25, '>') + std::string(20, 'a') + "\r\n" + std::string(25, '>') +
             std::string(10, 'a') + "\r\n"},
        {"an empty text", "", ">", 80, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuotedText(c.text, c.quote, c.wrap), c.result);
    }
}

TEST_F(EditCommandsTest, CaretRowWordEndsAndDateCommands) {
    SetText("abc def\r\nghi", 0, 5);
    SelectCaretWordCommand(*w);
    EXPECT_EQ(E().GetSelText(), "def");
    CopyCaretRowCommand(*w);
    EXPECT_EQ(Clip().Text(), "abc def\r\n");
    SelectCaretRowCommand(*w);
    EXPECT_EQ(E().GetSelText(), "abc def\r\n");
    // The row command before this left its row selected; clearing it lets the delete work from the
    // caret alone.
    E().CleanSelection();
    DeleteCaretRowCommand(*w);
    EXPECT_EQ(Text(), "ghi");

    SetText("one\r\ntwo\r\nthree", 1, 1);
    GotoTextEndCommand(*w);
    EXPECT_EQ(E().Row(), 2);
    // Column 5 lies behind the last letter of "three", so the end of the text is a caret position
    // past the final character.
    EXPECT_EQ(E().Col(), 5);
    GotoTextStartCommand(*w);
    EXPECT_EQ(E().Row(), 0);
    EXPECT_EQ(E().Col(), 0);

    // A fixed time makes the inserted text predictable. Its single-digit parts show that month,
    // day and time are padded to two digits.
    foundation::SetDateMacroClock([] { return foundation::TDateTimeParts{2026, 3, 4, 5, 6, 7}; });
    SetText("[]", 0, 1);
    InsertDateTimeCommand(*w);
    EXPECT_EQ(Text(), "[2026/03/04 05:06:07]");
    // A read-only window takes no date.
    w->SetReadOnly(true);
    InsertDateTimeCommand(*w);
    EXPECT_EQ(Text(), "[2026/03/04 05:06:07]");
}

TEST_F(EditCommandsTest, TheEditMenuOffersThePastesOfTheClipboardAndNoReconversion) {
    SetText("abc def", 0, 0);
    E().SetSelLength(3);
    // Lines, which a box paste takes.
    SetClip("x\r\ny", false);
    // The setting is turned on so that the hidden ActionIMMSaihankan at the end cannot be put down
    // to the setting being off.
    AppSettings().FSaiHenkan = true;
    w->resize(640, 400);
    w->show();
    QMenu* edit = w->Menu("mnuEdit");
    edit->popup(w->mapToGlobal(QPoint(10, 30)));
    // The popup is laid out and painted by events, so some rounds must run before it is grabbed
    // for the screenshot.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    edit->grab().save(QString::fromStdString((folder / "edit-menu.png").string()));
    for (const char* name : {"ActionCopyPlus", "ActionPaste", "ActionKukei", "ActionInyoPaste"})
        EXPECT_TRUE(w->Action(name)->isEnabled()) << name;
    edit->hide();
    // Emitting the signal runs the menu's preparation without showing it, and the visibility of
    // its items is settled there.
    w->Menu("TBPopupMenuMemo")->aboutToShow();
    EXPECT_FALSE(w->Action("ActionIMMSaihankan")->isVisible());
}

// The paste commands follow every change of the clipboard, by this program or another, however
// often their states are brought up to date in between.
TEST_F(EditCommandsTest, ThePasteCommandsFollowEachChangeOfTheClipboard) {
    QAction* paste = w->Action("ActionPaste");
    QAction* box = w->Action("ActionKukei");
    // A single plain line enables only the ordinary paste, two lines enable the box paste too, and
    // a box mark enables it even for the single line "x".
    struct TStep {
        const char* what;
        std::function<void()> change;
        bool paste, box;
    } steps[] = {
        {"empty", [] { QGuiApplication::clipboard()->clear(); }, false, false},
        {"a line from another program", [] { QGuiApplication::clipboard()->setText("x"); },
         true, false},
        {"lines", [] { QGuiApplication::clipboard()->setText("x\r\ny"); }, true, true},
        {"a box of this program's", [this] { SetClip("x", true); }, true, true},
        {"emptied again", [] { QGuiApplication::clipboard()->clear(); }, false, false},
    };
    for (const TStep& step : steps) {
        step.change();
        // The second round follows no change of the clipboard and must leave both states as they
        // are.
        for (int i = 0; i < 2; ++i) {
            w->UpdateClipboardCommands();
            EXPECT_EQ(paste->isEnabled(), step.paste) << step.what;
            EXPECT_EQ(box->isEnabled(), step.box) << step.what;
        }
    }
}

}  // namespace

// With the toolbar's search field focused, the edit menu's cut, copy, paste and undo serve
// the field, and the document stays as it was.
TEST_F(EditCommandsTest, TheEditMenuServesTheFocusedSearchField) {
    SetText("document text");
    // The whole document is selected, so a command that missed the focused field would visibly
    // change or copy it.
    E().SelectAll();
    w->show();
    QApplication::setActiveWindow(w);
    auto* box = w->findChild<QComboBox*>(QStringLiteral("TBXComboBoxISelect"));
    ASSERT_NE(box, nullptr);
    // A disabled box would not take the click that gives the field its focus.
    box->setEnabled(true);
    QLineEdit* field = box->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, "needle");
    field->setSelection(0, 3);
    // The signal is emitted by hand because the actions are brought up to date when the menu
    // opens. A failed assertion in here leaves only the lambda, and the test goes on.
    const auto run = [this](const char* action) {
        w->Menu("mnuEdit")->aboutToShow();
        QAction* a = w->Action(action);
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    };
    run("ActionCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "nee");
    // The selection is made anew, so that the cut takes "nee" and leaves "dle" whatever the copy
    // did to it.
    field->setSelection(0, 3);
    run("ActionCut");
    EXPECT_EQ(field->text(), "dle");
    field->setCursorPosition(3);
    run("ActionPaste");
    EXPECT_EQ(field->text(), "dlenee");
    run("ActionUndo");
    EXPECT_EQ(field->text(), "dle");
    EXPECT_EQ(Text(), "document text");
    // No undo step in the document proves that the edits never passed through it, which equal text
    // alone would not show.
    EXPECT_FALSE(E().CanUndo());

    field->deselect();
    w->Menu("mnuEdit")->aboutToShow();
    EXPECT_FALSE(w->Action("ActionCopy")->isEnabled())
        << "the field has no selection, whatever the document's";
}
