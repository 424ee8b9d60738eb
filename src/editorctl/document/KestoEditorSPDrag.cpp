// The parts of dragging that every drag-and-drop editor shares: a press-and-hold that
// starts a drag only while the mouse stays near the press, the view kept from before a drag
// to put back when the drag goes elsewhere, and the events of a drop.

#include "editorctl/document/KestoEditorSP.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::editorctl {

namespace {

// A drag start passes through one shared rectangle, FDragRect: StartSelectionDrag sets it around
// the mouse, then either goes on at once or leaves the decision to the timer. Both ways test the
// mouse against it, clear it and only then call StartOleDrag. A left button release clears it too,
// which ends a waiting start.
constexpr int kDragTimerInterval = 300;

}  // namespace

void TKestoEditorSP::CreateHandle() {
    TKestoEditors2::CreateHandle();
    if (!HandleAllocated()) return;
    FDragTimer = Surface()->CreateTimer();
    FDragTimer->SetInterval(kDragTimerInterval);
    FDragTimer->SetEnabled(false);
    FDragTimer->OnTimer = [this] { DragTimerTick(); };
}

void TKestoEditorSP::StartSelectionDrag(int Delay) {
    if (!HandleAllocated()) return;
    const platform::TPoint at = Surface()->CursorPos();
    const int cx = platform::GetSystemMetrics(platform::SM_CXDRAG);
    const int cy = platform::GetSystemMetrics(platform::SM_CYDRAG);
    // With the mouse at (100, 50) and drag distances of 4, this spans 96 to 104 across and 46 to
    // 54 down.
    FDragRect = {at.X - cx, at.Y - cy, at.X + cx, at.Y + cy};
    if (Delay > 0 && FDragTimer) {
        FDragTimer->SetInterval(Delay);
        FDragTimer->SetEnabled(true);
        return;
    }
    // Tested before ResetDragStart, which empties the rectangle.
    const bool still = FDragRect.Contains(Surface()->CursorPos());
    ResetDragStart();
    if (still) StartOleDrag();
}

// Turns the timer off first, so each wait gives at most one drag start.
void TKestoEditorSP::DragTimerTick() {
    if (FDragTimer) FDragTimer->SetEnabled(false);
    const bool still = HandleAllocated() && FDragRect.Contains(Surface()->CursorPos());
    ResetDragStart();
    if (still) StartOleDrag();
}

void TKestoEditorSP::ResetDragStart() {
    if (FDragTimer) FDragTimer->SetEnabled(false);
    FDragRect = {};
}

void TKestoEditorSP::MouseDown(const platform::TMouseEvent& e) {
    // Saved before the base class handles the press, so the kept view predates anything that
    // handling changes.
    if (e.Button == platform::TMouseButton::mbLeft) SaveDropViewPosition();
    TKestoEditors2::MouseDown(e);
}

void TKestoEditorSP::MouseUp(const platform::TMouseEvent& e) {
    if (e.Button == platform::TMouseButton::mbLeft) ResetDragStart();
    TKestoEditors2::MouseUp(e);
}

void TKestoEditorSP::DoOLEDragEnterTime() {
    CallNotifyEvent(OnOLEDragEnterTime, this);
}

void TKestoEditorSP::DoOLEDropFiles() {
    // Calling an empty std::function would throw, hence the test.
    if (OnOLEDropFiles) OnOLEDropFiles(this, FDropFiles);
}

void TKestoEditorSP::DoOutLineChange() {
    CallNotifyEvent(OnOutLineChange, this);
}

void TKestoEditorSP::MoveCaretToPoint(platform::TPoint Pt) {
    int col = 0, row = 0;
    ClientToRowCol(Pt.X, Pt.Y, true, col, row);
    // The row goes first here, while ClientToRowCol fills the column first.
    SetRowCol(row, col);
}

void TKestoEditorSP::SaveDropViewPosition() {
    SaveViewPosition(FDropViewPosition);
}

void TKestoEditorSP::RestoreDropViewPosition() {
    RestoreViewPosition(FDropViewPosition, false);
}

}  // namespace tev::editorctl
