#pragma once
// The editor window's handlers of its editors' events, beyond the command states: the status
// labels that follow the caret, the selection mode, the overwrite and lock keys and the input
// method; box selection switched on and off by the mouse and the arrow keys; the mouse cursor
// over links; and a drag of text between editors, which shows the window it passes over and
// tells the editor it came from whether it passed over one that could take it. Every handler
// waits until the window has been shown.

#include <cstdint>

#include "platform/core/ShiftState.h"
#include "platform/ui/ControlEvents.h"

class QEvent;
class QObject;

namespace tev::editorctl {
class TKestoEditorSP;
}

namespace tev::shell {

class TBasicEditorForm;
class TEditorForm;
using TEventEditor = editorctl::TKestoEditorSP;

// Sets (or, with `on` false, clears) the handlers on one of the window's editors.
void ConnectEditorEventHandlers(TEditorForm& window, TEventEditor& editor, bool on);

// Tells the user, once the current input is done, that characters without a Shift-JIS form
// were left out of what was typed (the typing goes on) or pasted (the notice takes the keys);
// `nothingEntered` when every character was, and nothing went in.
void NoticeUnmappableInput(TEditorForm& window, platform::TInputWay way,
                           bool nothingEntered = false);

// The labels of the status bar that answer clicks (the window's bars exist).
void InstallEditorEventLabels(TEditorForm& window);
// The editor got the focus: the lock and insert labels, and the bracket command.
void ShowEditorEnterState(TEditorForm& window, TEventEditor& editor);
// "対応する括弧へ移動" enabled exactly while the caret stands at a bracket.
void UpdateGoKakko(TBasicEditorForm& window, TEventEditor& editor);

// The caret the user's settings give an editor outside box mode.
bool UserFreeCaret();

// Box mode ends on an arrow key without Shift and Alt; Insert without them turns overwrite.
void EditorKeyDown(TEditorForm& window, TEventEditor& editor, std::uint16_t key,
                   platform::TShiftState shift);
// A left press may start dragging the selection, or else ends box mode; moving with the left
// button held turns box mode on with Ctrl or Alt and off without them.
void EditorMouseDown(TEditorForm& window, TEventEditor& editor, platform::TMouseButton button,
                     platform::TShiftState shift, int x, int y);
void EditorMouseMove(TEditorForm& window, TEventEditor& editor, platform::TShiftState shift, int x,
                     int y);
// The hand over a link that a double click would open, else the editor's own cursor.
void UpdateEditorCursor(TEventEditor& editor, int x, int y);
// The click on "挿入"/"上書": the active editor's overwrite mode turns.
void ToggleOverwrite(TEditorForm& window);

// Set while a drag of text passes over an editor that could take it; the editor the drag came
// from reads it when the drag ends, and it is cleared then.
bool& DragOverEditor();
// A drag over one of the window's editors: the window comes to the front.
void EditorDragOver(TEditorForm& window, TEventEditor& editor);
// The drag that started in the editor ended: without having passed over an editor that could
// take it, the selection goes.
void EditorEndDrag(TEditorForm& window, TEventEditor& editor);
// The window's event filter passes its editors' drag events here; never consumes them.
void EditorDragEvent(TEditorForm& window, QObject* watched, QEvent* e);

}  // namespace tev::shell
