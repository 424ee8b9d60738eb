// The commands that ask a text-tool dialog first, with the dialogs played by the modal hook
// or clicked while they stay open: what reaches the document for each answer, and nothing
// for a cancel.

#include "shell/commands/TextToolCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPointer>

#include "platform/qt/MainThreadWakeup.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "tools/texttools/FormDEL.h"
#include "tools/texttools/FormDup.h"
#include "tools/texttools/FormInsert.h"
#include "tools/texttools/FormJHenkan.h"
#include "tools/texttools/FormShiteiOpen.h"
#include "tools/texttools/StrInputDlg.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/controls/TBXKestoNumberEdit.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;
using tev::test::Sjis;

namespace {

// Triggers editor commands by action name and compares the document text afterwards. Two kinds of
// dialog take part. Modal ones are answered by a hook that must be installed before Trigger, since
// it runs while the command is still executing. The others stay open when Trigger returns, so the
// test finds them as children of w, clicks their buttons and calls SettleEditorForms before it
// checks the result.
class TextToolCommandsTest : public test::SelectionWindowFixture {
protected:
    // The background load of an opened file reports to the main thread.
    TextToolCommandsTest() { platform::InstallMainThreadWakeup(); }
    // The hook outlives a single test and captures the fixture's this pointer, so it has to be
    // cleared before the fixture goes away.
    ~TextToolCommandsTest() override { uikit::SetModalHook({}); }

    // The next modal dialog of that class is played by `play`; any other is cancelled.
    template <class TDialog, class TPlay>
    void Answer(TPlay play) {
        // The hook stays installed until it is replaced. A dialog of another class is still
        // counted but not played, and its result keeps the QDialog starting value, Rejected.
        uikit::SetModalHook([this, play](QDialog& d) {
            ++asked;
            if (auto* dialog = dynamic_cast<TDialog*>(&d)) play(*dialog);
            return d.result();
        });
    }

    int asked = 0;
};

TEST_F(TextToolCommandsTest, InsertAtAPositionRewritesEverySelectedLine) {
    SetText("abcdef\r\nab\r\nrest\r\n");
    // The selection ends at column 0 of the third line, so "rest" stays untouched.
    Select(0, 0, 2, 0);
    Answer<tools::TFormInsert>([](tools::TFormInsert& d) {
        d.Edit1()->setText(QStringLiteral("--"));
        d.RBBytes()->click();
        // Position 3 splits "abcdef" into "abc" and "def". "ab" is shorter than that, so it gets
        // the text at its end, without padding.
        d.NumberEdit1()->setText(QStringLiteral("3"));
        d.SetPrefsBtn()->click();
    });
    Trigger("ActionInsertGyoTop");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Text(), "abc--def\r\nab--\r\nrest\r\n");
}

TEST_F(TextToolCommandsTest, DeleteAtAPositionRewritesEverySelectedLineKeepingTheFinalBreak) {
    SetText("key: value\r\nnone\r\n");
    SelectAll();
    Answer<tools::TFormDEL>([](tools::TFormDEL& d) {
        d.RbShiteiMoji()->click();
        d.Edit1()->setText(QStringLiteral(":"));
        // Deletion runs from behind the given character to the line end: "key: value" becomes
        // "key:", while "none" has no colon and stays whole.
        d.RBGyomatu()->click();
        d.SetPrefsBtn()->click();
    });
    Trigger("ActionDelGyoTop");
    EXPECT_EQ(Text(), "key:\r\nnone\r\n");
}

TEST_F(TextToolCommandsTest, ACancelledDialogChangesNothing) {
    for (const char* action : {"ActionInsertGyoTop", "ActionDelGyoTop", "ActionDelDup"}) {
        SCOPED_TRACE(action);
        // The repeated line gives ActionDelDup something to remove if the cancel were ignored.
        SetText("a\r\na\r\nb\r\n");
        SelectAll();
        uikit::SetModalHook([](QDialog& d) {
            d.reject();
            return d.result();
        });
        Trigger(action);
        EXPECT_EQ(Text(), "a\r\na\r\nb\r\n");
        // Equal text alone would not reveal a command that wrote the same content back.
        EXPECT_FALSE(E().Modified());
    }
}

TEST_F(TextToolCommandsTest, DuplicatesGoByTheChosenKey) {
    SetText("a,1\r\nA,2\r\nb,3\r\n");
    SelectAll();
    Answer<tools::TFormDup>([](tools::TFormDup& d) {
        // The keys are "a", "A" and "b". The first two count as equal despite their case, and the
        // earlier line survives.
        d.RadioGroup1()->SetItemIndex(1);  // up to the first comma
        d.CoolFlatButton2()->click();
    });
    Trigger("ActionDelDup");
    EXPECT_EQ(Text(), "a,1\r\nb,3\r\n");
}

TEST_F(TextToolCommandsTest, WidthConversionConvertsTheChosenKindsOfTheSelection) {
    SetText("12ab\r\n");
    Select(0, 0, 0, 4);
    Trigger("ActionZenkaku");
    // QPointer turns null once the dialog is deleted, which lets the test check that it is gone
    // after closing.
    QPointer<tools::TFormJHenkan> dialog = w->findChild<tools::TFormJHenkan*>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->ToFullWidth());
    dialog->CheckBox1()->click();
    dialog->CoolFlatButton1()->click();
    test::SettleEditorForms();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(Text(), Sjis(u"１２ab\r\n"));
}

TEST_F(TextToolCommandsTest, ATypedTextJoinsTheClipboardLinesAtTheLineEnds) {
    SetText("a\r\nb\r\n");
    QApplication::clipboard()->setText(QStringLiteral("1\r\n2"));
    // Comes after the clipboard is filled, so the clipboard commands reflect the new text before
    // the trigger.
    w->UpdateClipboardCommands();
    Trigger("ActionConcatiGyoEndO");
    QPointer<tools::TStrInputDlg> dialog = w->findChild<tools::TStrInputDlg*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(w->OwnedDialogState(), 1);
    // A second one does not open while the first is there.
    PasteAtLineEndsTypedCommand(*w);
    EXPECT_EQ(w->findChildren<tools::TStrInputDlg*>().size(), 1);
    dialog->Edit1()->setText(QStringLiteral(" = "));
    dialog->CuteButton1()->click();
    test::SettleEditorForms();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(w->OwnedDialogState(), 0);
    // Each line receives the typed text and then the clipboard line of the same index: "a" + " = "
    // + "1".
    EXPECT_EQ(Text(), "a = 1\r\nb = 2\r\n");
}

TEST_F(TextToolCommandsTest, AFileNamedInTheDocumentsFolderOpens) {
    const std::string doc = File("doc.txt", "doc");
    const std::string other = File("other.txt", "other");
    // Gives the document a path, whose folder the bare name "other.txt" is looked up in.
    w->SetDocumentName(W(doc));
    w->UpdateEditorCommands();
    Trigger("ActionShiteiOpen");
    QPointer<tools::TFormShiteiOpen> dialog = w->findChild<tools::TFormShiteiOpen*>();
    ASSERT_TRUE(dialog);
    dialog->EditShiteiFile()->setText(QStringLiteral("other.txt"));
    dialog->CoolFlatButton1()->click();
    test::SettleEditorForms();
    EXPECT_TRUE(dialog.isNull());
    bool opened = false;
    // A window counts only if its full file name matches, and its text must already be loaded.
    for (TBasicEditorTevForm* form : EditorWindows())
        if (auto* f = dynamic_cast<TEditorForm*>(form); f && f->FileName() == W(other))
            opened = f->MainEditor()->Lines().GetTextStr() == "other";
    EXPECT_TRUE(opened);
}

}  // namespace
