// The mouse: clicks that place the caret and start selections, Shift-clicks, rows selected
// in the left margin, selections extended by moving, dragged selections moved and copied,
// the cursor of each area, and the guard against the click that gave the focus.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

using platform::ssCtrl;
using platform::ssDouble;
using platform::ssLeft;
using platform::ssShift;
using platform::TMouseButton;

// Plays mouse gestures against an eight-row text in a window of six rows and checks caret,
// selection, drag state, cursor and text. A gesture is Down, any number of Move calls and Up, with
// Click and Drag built from them. The helpers keep the faked key state in step with the events,
// since the editor looks at the held keys as well as at the event. Drag only selects; moving a
// selection takes a second Down inside it, a Move and an Up.
class EditorMouseTest : public EditorTest {
protected:
    void SetUp() override {
        surface.SetSize(400, 2 + 6 * 16 + 5);
        Focus();
        SetText("alpha beta\r\ngamma delta\r\nepsilon\r\nzeta\r\neta\r\ntheta\r\niota\r\nkappa");
        // The clock reads the member on every call, so a test moves time on just by assigning to
        // it.
        editor->SetTickClock([this] { return now; });
    }
    // A point in the left part of a cell, so that rounding keeps the cell.
    int X(int col) const { return editor->GetTextLeft() + col * editor->ColWidth() + 1; }
    // Rows are counted from the top of the window, not of the text. With the top row at 4, Y(1)
    // points at text row 5.
    int Y(int row) const { return editor->GetTopMargin() + row * editor->RowHeight() + 1; }

    void Down(int x, int y, TShiftState shift = 0, bool twice = false) {
        // The key state is set before the event is sent, as it would be with a real press, so that
        // the editor finds the button already down.
        HoldModifiers(shift);
        platform::SetKeyDown(platform::VK_LBUTTON, true);
        const platform::TMouseEvent e{TMouseButton::mbLeft,
                                      static_cast<TShiftState>(shift | ssLeft), x, y};
        twice ? editor->MouseDoubleClick(e) : editor->MouseDown(e);
    }
    // The state defaults to a held left button, as when selecting. The drag and cursor tests pass
    // 0, and Move leaves the faked key state as Down or Up set it.
    void Move(int x, int y, TShiftState shift = ssLeft) {
        editor->MouseMove({TMouseButton::mbLeft, shift, x, y});
    }
    void Up(int x, int y) {
        // The button is released before the event, but the modifiers only after it. The event
        // itself carries no modifiers, so a drop with Ctrl can be recognised only by the key state
        // still held at that moment.
        platform::SetKeyDown(platform::VK_LBUTTON, false);
        editor->MouseUp({TMouseButton::mbLeft, 0, x, y});
        HoldModifiers(0);
    }
    void Click(int col, int row, TShiftState shift = 0) {
        Down(X(col), Y(row), shift);
        Up(X(col), Y(row));
    }
    // Selects by dragging from one cell to another.
    void Drag(int c1, int r1, int c2, int r2) {
        Down(X(c1), Y(r1));
        Move(X(c2), Y(r2));
        Up(X(c2), Y(r2));
    }

    std::uint64_t now = 1000;
};

// The drag runs from column 1 of row 0 to column 4 of row 1, and the break between them counts as
// selected text.
TEST_F(EditorMouseTest, AClickPlacesTheCaretAndADragSelects) {
    Click(3, 1);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 3);
    EXPECT_FALSE(editor->GetSelected()) << "a click alone selects nothing";
    Drag(1, 0, 4, 1);
    EXPECT_EQ(editor->GetSelText(), "lpha beta\r\ngamm");
    // The right half of a cell rounds to the edge after it.
    Click(0, 2);
    // X adds one pixel, so this point is the last pixel of cell 2, one short of cell 3.
    Down(X(2) + editor->ColWidth() - 2, Y(2));
    Up(X(2) + editor->ColWidth() - 2, Y(2));
    EXPECT_EQ(editor->Col(), 3);
}

// The distance counts from the point of the press. One pixel under half a column is still a click
// with an unsteady hand, one pixel over it begins the selection.
TEST_F(EditorMouseTest, AMoveOfLessThanHalfAColumnStartsNoSelection) {
    Down(X(2), Y(0));
    Move(X(2) + editor->ColWidth() / 2 - 1, Y(0));
    EXPECT_FALSE(editor->GetSelected());
    Move(X(2) + editor->ColWidth() / 2 + 1, Y(0));
    EXPECT_TRUE(editor->GetSelected());
    Up(X(3), Y(0));
}

// The old caret at column 2 becomes the anchor. It has to survive the first Shift-click, or the
// second would select from row 1 instead.
TEST_F(EditorMouseTest, ShiftClickWithoutASelectionSelectsFromTheOldCaret) {
    editor->SetRowCol(0, 2);
    Click(3, 1, ssShift);
    EXPECT_EQ(editor->GetSelText(), "pha beta\r\ngam");
    Click(1, 2, ssShift);
    EXPECT_EQ(editor->GetSelText(), "pha beta\r\ngamma delta\r\ne") << "a second one extends";
}

// The first move, to row 4, starts the selection inside the text. Each further move at the same
// point above it must still take one more row, since a pointer held there has no new position to
// report.
TEST_F(EditorMouseTest, MovingAboveTheTextSelectsUpwardARowPerMove) {
    editor->SetTopRow(4);
    Down(X(2), Y(1));  // row 5
    Move(X(3), Y(0));
    ASSERT_TRUE(editor->GetSelected());
    for (int expected : {3, 2, 1}) {
        Move(X(3), 0);  // above the top margin
        EXPECT_EQ(editor->Row(), expected);
        EXPECT_EQ(editor->SelStartRow(), expected);
        EXPECT_EQ(editor->TopRow(), expected) << "the text scrolls with the caret";
    }
    Up(X(3), 0);
    // Selecting upward makes the anchor the end of the selection and the moving caret its start.
    EXPECT_EQ(editor->SelEndRow(), 5) << "the anchor stays";
}

// An x of 2 lies in the left margin. The press takes row 1 with its line break, and moving to row
// 3 adds whole rows, whatever the column.
TEST_F(EditorMouseTest, ClickingAndDraggingInTheLeftMarginSelectsWholeRows) {
    Down(2, Y(1));
    EXPECT_EQ(editor->GetSelText(), "gamma delta\r\n");
    Move(2, Y(3));
    EXPECT_EQ(editor->GetSelText(), "gamma delta\r\nepsilon\r\nzeta\r\n");
    Up(2, Y(3));
    EXPECT_FALSE(editor->RowSelecting());
    editor->Caret().SetRowSelect(false);
    // This click in the text removes the rows still selected, so that the last check sees only
    // what the margin click did.
    Click(0, 0);
    Down(2, Y(2));
    Up(2, Y(2));
    EXPECT_FALSE(editor->GetSelected()) << "without row selection the margin places the caret";
    EXPECT_EQ(editor->Row(), 2);
}

// The press alone may not drop the selection, because it could begin a drag. State 1 means waiting
// for that decision, 2 a drag under way and 0 neither.
TEST_F(EditorMouseTest, AClickInASelectionWithoutDraggingRemovesItAndLeavesTheCaretThere) {
    Drag(0, 0, 5, 0);
    ASSERT_EQ(editor->GetSelText(), "alpha");
    Down(X(2), Y(0));
    EXPECT_EQ(editor->DragState(), 1);
    Move(X(2) + 1, Y(0), 0);
    EXPECT_EQ(editor->DragState(), 1) << "less than half a column";
    Up(X(2) + 1, Y(0));
    EXPECT_EQ(editor->DragState(), 0);
    EXPECT_FALSE(editor->GetSelected());
    EXPECT_EQ(editor->Col(), 2);
    EXPECT_EQ(Text().substr(0, 10), "alpha beta");
}

// Dropping "alpha" at column 10, behind "beta", gives " betaalpha" for a move and "alpha
// betaalpha" for a copy.
TEST_F(EditorMouseTest, ADraggedSelectionMovesAndWithCtrlHeldAtTheDropIsCopied) {
    struct Case {
        const char* name;
        bool ctrlAtDrop;
        const char* firstRow;
    };
    for (const Case c :
         {Case{"move", false, " betaalpha"}, Case{"copy", true, "alpha betaalpha"}}) {
        SetText("alpha beta\r\ngamma");
        Drag(0, 0, 5, 0);
        Down(X(1), Y(0));
        Move(X(8), Y(0), 0);
        EXPECT_EQ(editor->DragState(), 2) << c.name;
        // Ctrl switches to copying and back as long as the button is held.
        HoldModifiers(ssCtrl);
        // The cursor has to change on the key alone, without a mouse move. The key state is set
        // first, so that it agrees with the event.
        editor->KeyDown({platform::VK_CONTROL, 1, ssCtrl});
        EXPECT_EQ(editor->CursorState(), TEditor::caDragCopy);
        HoldModifiers(0);
        editor->KeyUp({platform::VK_CONTROL, 1, 0});
        EXPECT_EQ(editor->CursorState(), TEditor::caDragMove);
        Move(X(10), Y(0), 0);
        // Ctrl was released again above, so only its state at the drop decides between the two
        // cases.
        if (c.ctrlAtDrop) HoldModifiers(ssCtrl);
        Up(X(10), Y(0));
        EXPECT_EQ(editor->DragState(), 0);
        EXPECT_EQ(editor->Lines()[0], c.firstRow) << c.name;
        EXPECT_EQ(editor->CursorState(), TEditor::caText);
        // A move both removes and inserts text, yet a single Undo has to reverse the two together.
        editor->Undo();
        EXPECT_EQ(editor->Lines()[0], "alpha beta") << c.name << ": one undo step";
    }
}

// Column 3 lies inside the selected columns 0 to 5, and -5 is left of the window. Neither is a
// place to move the text to, so only the selection goes.
TEST_F(EditorMouseTest, ADropIntoTheSelectionOrOutsideTheWindowOnlyRemovesIt) {
    for (const int dropX : {X(3), -5}) {
        SetText("alpha beta");
        Drag(0, 0, 5, 0);
        Down(X(1), Y(0));
        Move(X(4), Y(0), 0);
        ASSERT_EQ(editor->DragState(), 2);
        Up(dropX, Y(0));
        EXPECT_FALSE(editor->GetSelected());
        EXPECT_EQ(Text(), "alpha beta");
    }
}

// Escape comes while the button is still down. The release that follows must find no drag left, or
// it would drop the text after all.
TEST_F(EditorMouseTest, EscapeCancelsADrag) {
    Drag(0, 0, 5, 0);
    Down(X(1), Y(0));
    Move(X(8), Y(0), 0);
    ASSERT_EQ(editor->DragState(), 2);
    editor->KeyDown({platform::VK_ESCAPE, 1, 0});
    EXPECT_EQ(editor->DragState(), 0);
    EXPECT_FALSE(editor->GetSelected());
    Up(X(8), Y(0));
    EXPECT_EQ(Text().substr(0, 10), "alpha beta");
}

// Both parts press inside a selection and expect no drag. A box selection is given up by the
// press, while in manual mode it stays and only the caret moves.
TEST_F(EditorMouseTest, BoxSelectionsAndManualDragModeAreNotDragged) {
    editor->SetSelectionMode(true);
    Drag(0, 0, 3, 1);
    ASSERT_TRUE(editor->GetSelected());
    Down(X(1), Y(0));
    EXPECT_EQ(editor->DragState(), 0);
    EXPECT_FALSE(editor->GetSelected()) << "the click starts a new selection";
    Up(X(1), Y(0));

    editor->SetSelectionMode(false);
    editor->Caret().SetSelDragMode(dmManual);
    Drag(0, 0, 5, 0);
    Down(X(2), Y(0));
    EXPECT_EQ(editor->DragState(), 0);
    EXPECT_EQ(editor->Col(), 2) << "the click only moves the caret";
    EXPECT_TRUE(editor->GetSelected());
    Up(X(2), Y(0));
}

// The four points are the left margin, the top margin, the selected "gamma" and plain text. The
// plain text comes last on purpose: its default cursor is what the check without AutoCursor
// expects to find unchanged.
TEST_F(EditorMouseTest, ThePointerTakesTheCursorOfTheAreaUnderIt) {
    Drag(0, 1, 5, 1);
    const TEditorCursors& c = editor->Caret().Cursors();
    struct Case {
        int x, y;
        TCursor cursor;
    };
    for (const Case k : {Case{2, Y(0), c.LeftMarginCursor()}, Case{X(3), 0, c.TopMarginCursor()},
                         Case{X(2), Y(1), c.InSelCursor()}, Case{X(2), Y(3), c.DefaultCursor()}}) {
        Move(k.x, k.y, 0);
        EXPECT_EQ(surface.Cursor, k.cursor) << k.x << "," << k.y;
    }
    editor->Caret().SetAutoCursor(false);
    Move(2, Y(0), 0);
    EXPECT_EQ(surface.Cursor, c.DefaultCursor()) << "without AutoCursor the cursor stays";
}

// SetUp has already given the focus, so it is taken away first and given again with the guard on.
// A click 10 ticks later is ignored, one 200 ticks later counts.
TEST_F(EditorMouseTest, TheClickThatGaveTheFocusLeavesTheCaretButALaterOneMovesIt) {
    surface.KillFocus();
    editor->SetIgnoreFocusClick(true);
    editor->SetRowCol(0, 0);
    surface.SetFocus();  // at 1000
    now = 1010;
    Click(3, 2);
    EXPECT_EQ(editor->Row(), 0);
    EXPECT_EQ(editor->Col(), 0);
    Down(X(4), Y(2));
    Move(X(6), Y(2));
    EXPECT_FALSE(editor->GetSelected()) << "moves with the button held do nothing either";
    Up(X(6), Y(2));
    now = 1200;
    Click(3, 2);
    EXPECT_EQ(editor->Row(), 2);
    EXPECT_EQ(editor->Col(), 3);
    // Only 10 ticks separate this click from the last, but the time is measured from the focus,
    // and the guard has already been used up.
    now = 1210;
    Click(1, 1);
    EXPECT_EQ(editor->Row(), 1) << "the guard is off until the focus goes and comes again";

    surface.KillFocus();
    // The time is set before the focus comes back, so that the focus is dated 5000 and the click
    // falls on the same tick. The caret stays on row 1 until the option is switched off.
    now = 5000;
    surface.SetFocus();
    Click(2, 3);
    EXPECT_EQ(editor->Row(), 1);
    editor->SetIgnoreFocusClick(false);
    Click(2, 3);
    EXPECT_EQ(editor->Row(), 3);
}

// The caret was left at column 2 by the single click; the double click at column 4 calls the
// handler but does not move it.
TEST_F(EditorMouseTest, ADoubleClickLeavesTheCaretToDescendantsAndAnyClickTakesTheFocus) {
    int doubleClicks = 0;
    editor->OnDblClick = [&](platform::TPersistent*) { ++doubleClicks; };
    Click(2, 1);
    Down(X(4), Y(1), 0, true);
    Up(X(4), Y(1));
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(editor->Col(), 2);

    surface.KillFocus();
    // Sent directly because Down plays only the left button. The right one must bring the focus as
    // well.
    editor->MouseDown({TMouseButton::mbRight, platform::ssRight, X(1), Y(1)});
    EXPECT_TRUE(surface.HasFocus());
}

}  // namespace
}  // namespace tev::engine::testing
