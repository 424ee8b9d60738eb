// The mouse and the focus: placing the caret, starting and extending stream, box and row
// selections, Shift-clicks, dragging the selection to move or copy it, the cursor of the
// area under the pointer, the focus any click gives, and the guard that lets the click
// which gave the focus leave the caret alone.

#include <algorithm>
#include <cstdlib>

#include "engine/editor/Editor.h"
#include "platform/ui/KeyboardState.h"

namespace tev::engine {

namespace {

using platform::ssShift;

// A press this soon after the focus came is the press that brought it.
constexpr std::uint64_t kFocusClickMilliseconds = 100;

bool MovedAtLeast(TPoint from, TPoint to, int distance) {
    return std::abs(to.X - from.X) >= distance || std::abs(to.Y - from.Y) >= distance;
}

}  // namespace

// ---- focus

void TEditor::TakeFocus() {
    if (HandleAllocated() && !FSurface->HasFocus()) FSurface->SetFocus();
}

void TEditor::SetIgnoreFocusClick(bool Value) {
    FIgnoreFocusClick = Value;
    // The guard waits for the next time the focus comes.
    FFocusGuardArmed = Value && !Focused();
    FFocusJustGained = false;
}

void TEditor::FocusIn() {
    CreateEditorCaret();
    SetCaretPosition();
    ShowEditorCaret();
    if (FFocusGuardArmed) {
        FFocusTime = Ticks();
        FFocusJustGained = true;
    } else if (FMarks->Underline().Visible() && FUnderlineHideCount == 0) {
        DrawUnderline(FRow);
    }
    if (OnEnter) OnEnter(this);
}

void TEditor::FocusOut() {
    // A candidate list open at the focus's going leaves no hidden caret behind.
    if (FImeCaretHidden) {
        FImeCaretHidden = false;
        EndCaretHide();
    }
    // The window drops a composition left open.
    FImeComposing = false;
    HideEditorCaret();
    if (FSurface && FCaretCreated) FSurface->Caret().Destroy();
    FCaretCreated = false;
    FFocusGuardArmed = FIgnoreFocusClick;
    FFocusTime = 0;
    FFocusJustGained = false;
    // A button released in another window leaves no press behind here.
    FLButtonDown = false;
    if (OnExit) OnExit(this);
}

// ---- buttons

void TEditor::MouseDown(const platform::TMouseEvent& e) {
    if (e.Button == platform::TMouseButton::mbLeft) {
        LButtonDown(e);
        return;
    }
    // While the left button is held or a selection dragged, the other buttons do nothing.
    if (FDragState != 0 || FLButtonDown) return;
    TakeFocus();
    if (OnMouseDown) OnMouseDown(this, e.Button, e.Shift, e.X, e.Y);
}

void TEditor::MouseDoubleClick(const platform::TMouseEvent& e) {
    if (FDragState != 0 || FLButtonDown) return;
    if (e.Button != platform::TMouseButton::mbLeft) {
        MouseDown(e);
        return;
    }
    platform::TMouseEvent press = e;
    press.Shift |= platform::ssDouble;
    LButtonDown(press);
    if (OnDblClick) OnDblClick(this);
}

void TEditor::LButtonDown(const platform::TMouseEvent& e) {
    FMousePoint = {e.X, e.Y};
    bool handle = true;
    if (FFocusGuardArmed) {
        const std::uint64_t now = Ticks();
        if (FFocusJustGained && now - FFocusTime > kFocusClickMilliseconds)
            FFocusGuardArmed = false;
        else
            handle = false;
    }
    FLButtonDown = true;
    if (handle && !HookLButtonDown(e) && !(e.Shift & platform::ssDouble)) {
        int col = 0, row = 0;
        if (e.Shift & ssShift) {
            if (!GetSelected()) StartSelection();
            ClientToRowCol(e.X, e.Y, true, col, row);
            SetRowCol(row, col);
            ExtendSelection();
        } else {
            FDownPoint = {e.X, e.Y};
            ClientToRowCol(e.X, e.Y, false, col, row);
            if (CanSelMove() && e.X > GetTextLeft() && IsInSelection(row, col)) {
                SetRowCol(row, col);
                if (FCaret->SelDragMode() == dmAutomatic) {
                    // The drag follows the pointer on its own from here, not the press.
                    FLButtonDown = false;
                    BeginDragPending();
                }
            } else {
                ClientToRowCol(e.X, e.Y, true, col, row);
                if (e.X < GetTextLeft() && FCaret->RowSelect()) {
                    SelectRows(row);
                } else {
                    TCaretHideGuard hide(this);
                    SetRowCol(row, col);
                    StartSelection();
                }
            }
        }
    }
    TakeFocus();
    if (OnMouseDown) OnMouseDown(this, e.Button, e.Shift, e.X, e.Y);
}

void TEditor::MouseUp(const platform::TMouseEvent& e) {
    if (OnMouseUp) OnMouseUp(this, e.Button, e.Shift, e.X, e.Y);
    if (e.Button != platform::TMouseButton::mbLeft) return;
    FMousePoint = {e.X, e.Y};
    FLButtonDown = false;
    if (FDragState == 2)
        EndSelDrag();
    else if (FDragState == 1)
        CancelSelDrag();
    else if (HookLButtonUp(e))
        DoHookLButtonUp(e);
    FRowSelecting = false;
    FWordHold = false;
}

// ---- moves

int TEditor::RowUnder(int Y, int ARow) const {
    // Above the text the row above the window: moving up there selects upward and scrolls,
    // a row per move.
    return Y < GetTopMargin() ? std::max(0, FTopRow - 1) : ARow;
}

void TEditor::MouseMove(const platform::TMouseEvent& e) {
    FMousePoint = {e.X, e.Y};
    int col = 0, row = 0;
    if (FLButtonDown && (e.Shift & platform::ssLeft)) {
        if (!FFocusGuardArmed) {
            ClientToRowCol(e.X, e.Y, true, col, row);
            if (FWordHold && IsInSelection(row, col)) {
                // The word a double click selected stays while the pointer is on it.
            } else {
                FWordHold = false;
                row = RowUnder(e.Y, row);
                if (FRowSelecting) {
                    SelectRowsTo(row);
                } else {
                    SetRowCol(row, col);
                    if (GetSelected())
                        UpdateSelection();
                    else if (FSelectionState == selSelecting &&
                             MovedAtLeast(FDownPoint, {e.X, e.Y}, FColWidth / 2))
                        FinishSelection();
                }
            }
        }
    } else if (FDragState == 1) {
        if (MovedAtLeast(FDownPoint, {e.X, e.Y}, FColWidth / 2)) StartSelDrag();
    } else if (FDragState == 2) {
        // The caret shows where the text would go.
        ClientToRowCol(e.X, e.Y, false, col, row);
        SetRowCol(RowUnder(e.Y, row), col);
    } else if (!(e.Shift & (platform::ssLeft | platform::ssRight | platform::ssMiddle))) {
        TCursorArea area = caText;
        if (e.X < GetTextLeft()) {
            area = caLeftMargin;
        } else if (e.Y < GetTopMargin()) {
            area = caTopMargin;
        } else if (CanSelMove()) {
            ClientToRowCol(e.X, e.Y, true, col, row);
            if (IsInSelection(row, col)) area = caInSelection;
        }
        SetCursorState(area);
    }
    if (OnMouseMove) OnMouseMove(this, e.Button, e.Shift, e.X, e.Y);
}

// ---- cursors and the selection drag

void TEditor::SetCursorState(TCursorArea Area) {
    if (Area == FCursorState) return;
    FCursorState = Area;
    if (!FCaret->AutoCursor() || !HandleAllocated()) return;
    const TEditorCursors& c = FCaret->Cursors();
    TCursor cursor = c.DefaultCursor();
    switch (Area) {
        case caLeftMargin:
            cursor = c.LeftMarginCursor();
            break;
        case caTopMargin:
            cursor = c.TopMarginCursor();
            break;
        case caInSelection:
            cursor = c.InSelCursor();
            break;
        case caDragMove:
            cursor = c.DragSelCursor();
            break;
        case caDragCopy:
            cursor = c.DragSelCopyCursor();
            break;
        case caText:
            break;
    }
    FSurface->SetCursor(cursor);
}

void TEditor::StartSelDrag() {
    if (FDragState != 1) return;
    FDragState = 2;
    SetCursorState(platform::IsKeyDown(platform::VK_CONTROL) ? caDragCopy : caDragMove);
}

void TEditor::SetDragCopy(bool Copy) {
    if (FDragState == 2) SetCursorState(Copy ? caDragCopy : caDragMove);
}

void TEditor::EndSelDrag() {
    if (FDragState != 2) return;
    FDragState = 0;
    const platform::TSize client = FSurface ? FSurface->ClientSize() : platform::TSize{};
    const bool outside = FMousePoint.X < 0 || FMousePoint.Y < 0 || FMousePoint.X >= client.Width ||
                         FMousePoint.Y >= client.Height;
    if (outside || IsInSelection(FRow, FCol))
        CleanSelection();
    else if (platform::IsKeyDown(platform::VK_CONTROL))
        CopySelectionTo(FRow, FCol);
    else
        MoveSelectionTo(FRow, FCol);
    SetCursorState(caText);
}

void TEditor::CancelSelDrag() {
    FDragState = 0;
    SetCursorState(caText);
    CleanSelection();
}

}  // namespace tev::engine
