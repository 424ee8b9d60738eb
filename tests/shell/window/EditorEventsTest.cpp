// The editor windows' handlers of their editors' events, with real windows: a drag of text
// over another window's editor, box selection and the arrow keys, and the insert and
// selection-mode labels.

#include "shell/window/EditorEvents.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/TextStream.h"
#include "platform/qt/FormHelpers.h"
#include "shell/bars/WindowBars.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/forms/KestoMessageForm.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Sends Qt drag, key and mouse events to editor windows, or calls the mouse handlers directly, and
// then checks the selection, the status labels and the saved bytes. FormWith makes a window with
// known text and the caret at its start; the test that depends on the encoding opens a file
// instead. A drag is played in two halves, DragOver on the target window and EndDrag on the
// source, and both act on the state that DragOverEditor() reports, so a test ends one drag before
// it begins the next. Settle() between the steps lets posted messages run before the checks.
class EditorEventsTest : public test::RealWindowFixture {
protected:
    // A window whose editor holds the text, its caret at the start.
    TEditorForm* FormWith(const std::string& text) {
        TEditorForm* w = NewForm();
        w->MainEditor()->Lines().SetText(text);
        w->MainEditor()->SetRowCol(0, 0);
        return w;
    }
    // A drag of text enters the window's editor and moves over it.
    static void DragOver(TEditorForm* w) {
        QMimeData mime;
        mime.setText(QStringLiteral("dragged"));
        QWidget* host = w->HostOf(w->MainEditor());
        // The drop target of the window's editors makes them take drags.
        host->setAcceptDrops(true);
        // The enter goes before the move, the order in which Qt delivers a drag. sendEvent returns
        // after the handlers have run, so both events can point at the mime data on the stack.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(host, &enter);
        QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(host, &move);
    }
    // Calls the source editor's end-of-drag handler by hand, since no real drag loop runs here.
    // The ASSERT leaves only this helper: a missing handler fails the test, but the test's later
    // lines still run.
    static void EndDrag(TEditorForm* w) {
        TWindowEditor* e = w->MainEditor();
        ASSERT_TRUE(e->OnEndDrag);
        e->OnEndDrag(e);
    }
};

TEST_F(EditorEventsTest, ADragOverAnotherWindowsEditorShowsThatWindowAndItsMarkEndsWithTheDrag) {
    TEditorForm* source = FormWith("alpha beta");
    TEditorForm* target = FormWith("gamma");
    source->MainEditor()->SelectAll();
    // The source starts in front, so a target that is active after the drag can only have come
    // forward because of it.
    platform::ForceForegroundWindow(source);
    Settle();

    DragOver(target);
    Settle();
    EXPECT_EQ(QApplication::activeWindow(), target) << "the window under the drag comes forward";
    EXPECT_TRUE(DragOverEditor());
    EndDrag(source);
    EXPECT_FALSE(DragOverEditor()) << "cleared when the drag ends";
    EXPECT_EQ(source->MainEditor()->GetSelText(), "alpha beta")
        << "it passed over an editor that could take it";

    // Over a read-only editor only: the drag came to nothing, and the selection goes.
    target->SetReadOnly(true);
    DragOver(target);
    EXPECT_FALSE(DragOverEditor());
    EndDrag(source);
    EXPECT_TRUE(source->MainEditor()->IsSelectionEmpty());
}

TEST_F(EditorEventsTest, LeftInBoxModeLeavesItAndShiftLeftExtendsTheBox) {
    TEditorForm* w = FormWith("abcdef\r\nabcdef\r\nabcdef");
    TWindowEditor* e = w->MainEditor();
    e->SetRowCol(0, 3);
    e->SetBoxSelectMode(true, true);
    Key(w, Qt::Key_Right, Qt::ShiftModifier);
    Key(w, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(e->SelectionMode());
    auto* mode = w->findChild<QLabel*>(QStringLiteral("LabelSelection"));
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->isVisibleTo(w)) << "the box mark on the status bar";

    // The box began at row 0, column 3, and the caret now stands at row 1, column 4. Two steps
    // left bring it to column 2, so the box covers one column, from 2 to 3, in two rows: a "c"
    // from each, with a line break after each.
    Key(w, Qt::Key_Left, Qt::ShiftModifier);
    Key(w, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(e->SelectionMode());
    EXPECT_EQ(e->GetSelText(), "c\r\nc\r\n") << "the box now reaches left of where it began";

    Key(w, Qt::Key_Left);
    EXPECT_FALSE(e->SelectionMode());
    EXPECT_TRUE(e->IsSelectionEmpty());
    EXPECT_FALSE(mode->isVisibleTo(w));
}

TEST_F(EditorEventsTest, InsertAndAClickOnItsLabelTurnTheOverwriteMode) {
    TEditorForm* w = FormWith("abc");
    QLabel* ins = WindowBarsOf(w)->Label("TBXLabelINS");
    ASSERT_NE(ins, nullptr);
    Key(w, Qt::Key_Insert);
    EXPECT_TRUE(w->MainEditor()->Overwrite());
    EXPECT_EQ(ins->text(), QStringLiteral("上書"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ins, &press);
    // A release reports the buttons still held after it, hence NoButton here where the press has
    // LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(ins, &release);
    EXPECT_FALSE(w->MainEditor()->Overwrite());
    EXPECT_EQ(ins->text(), QStringLiteral("挿入"));
}

}  // namespace

namespace {

TEST_F(EditorEventsTest, MovingWithCtrlOrAltHeldTurnsBoxModeOnAndAPlainPressEndsIt) {
    TEditorForm* w = FormWith("abcdef\r\nabcdef");
    TWindowEditor* e = w->MainEditor();
    // The handlers take the shift state as an argument, so no real pointer or held key is needed.
    // The order of the calls matters: each one starts from the mode the call before it left.
    EditorMouseMove(*w, *e, platform::ssLeft | platform::ssAlt, 10, 10);
    EXPECT_TRUE(e->SelectionMode());
    EditorMouseMove(*w, *e, platform::ssLeft | platform::ssShift | platform::ssCtrl, 12, 10);
    EXPECT_TRUE(e->SelectionMode()) << "still held";
    EditorMouseDown(*w, *e, platform::TMouseButton::mbLeft, platform::ssShift, 10, 10);
    EXPECT_TRUE(e->SelectionMode()) << "Shift extends the box";
    EditorMouseDown(*w, *e, platform::TMouseButton::mbLeft, 0, 10, 10);
    EXPECT_FALSE(e->SelectionMode());
    // Starts a box again, with Ctrl this time, so that the plain move after it has one to end.
    EditorMouseMove(*w, *e, platform::ssLeft | platform::ssCtrl, 10, 10);
    EditorMouseMove(*w, *e, platform::ssLeft, 14, 10);
    EXPECT_FALSE(e->SelectionMode()) << "without Ctrl and Alt the box ends";
}

}  // namespace

// "ABゔCD EF" typed into a Shift-JIS document, each key as the desktop delivers it (to the
// widget with the focus) once the program has taken the one before: the refused character's
// notice shows and stays, and every other key, the blank included, is in the saved bytes.
TEST_F(EditorEventsTest, KeysTypedAfterARefusedCharacterAllReachTheDocumentAndTheNoticeStays) {
    const std::string file = File("sjis.txt", foundation::WideToSJIS(u"日本\r\n"));
    TEditorForm* w = OpenForm(file);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->MainEditor()->CharCode(), foundation::ccSJIS);
    QWidget* host = w->HostOf(w->MainEditor());
    w->activateWindow();
    host->setFocus();
    Settle();
    ASSERT_EQ(QApplication::focusWidget(), host);
    for (const QChar c : QString::fromUtf16(u"ABゔCD EF")) {
        // The focus is read again for each character. If the notice took it, the following keys
        // would go to the notice and be missing from the saved bytes.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        // For the capitals A to F the Qt key code equals the character code, 0x41 for "A". The
        // refused character has no such key and travels as text alone, with key 0.
        const int key = c == u' '                            ? Qt::Key_Space
                        : c.isLetter() && c.unicode() < 0x80 ? c.unicode()
                                                             : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
        Settle();
    }
    auto* notice = w->findChild<uikit::TKestoMessageForm*>("UnmappableInputNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->Text(), foundation::NotSjisInputMessage());
    EXPECT_TRUE(questions.empty()) << "no modal box";
    EXPECT_EQ(QApplication::focusWidget(), host);
    w->Action("ActionFileSave")->trigger();
    Settle();
    // The caret stood at the start of the file, so the typed characters come before 日本, in typing
    // order and without the refused one.
    EXPECT_EQ(test::TempFolder::Read(file), foundation::WideToSJIS(u"ABCD EF日本\r\n"));
    // The button puts the notice away, and Settle() gives its deletion time to happen, so that
    // findChild no longer finds it.
    notice->DefaultButton()->click();
    Settle();
    EXPECT_EQ(w->findChild<uikit::TKestoMessageForm*>("UnmappableInputNotice"), nullptr);
}
