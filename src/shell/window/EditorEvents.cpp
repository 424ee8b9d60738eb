/*
 * Turns keys, mouse moves, caret moves and drags in an editor into status labels, command states,
 * box selection, the mouse cursor and notices. ConnectEditorEventHandlers hangs lambdas on an
 * editor, which pass the window and that editor to the functions here; drag events come in
 * separately through the window's event filter. Nearly all state is read from the editor when it
 * is needed. The exception is one drag flag shared by all windows: EditorDragOver sets it for
 * whichever window the drag passes, and EditorEndDrag reads and clears it for the editor where the
 * drag began.
 */
#include "shell/window/EditorEvents.h"

#include "shell/documents/DocumentDrop.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QEvent>
#include <QLabel>

#include "colouring/FountainParser.h"
#include "editorctl/document/KestoEditorSP.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/FormHelpers.h"
#include "platform/ui/VirtualKeys.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/FindCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/forms/KestoMessageForm.h"

namespace tev::shell {
namespace {

using platform::TShiftState;

// The press may start dragging the selection out; the drag waits this long for the mouse to
// stay near the press.

bool IsArrowKey(std::uint16_t key) {
    return key == platform::VK_LEFT || key == platform::VK_UP || key == platform::VK_RIGHT ||
           key == platform::VK_DOWN;
}

// The label is looked up by its object name at each change, and a window without it is left alone.
void ShowSelectionMode(TEditorForm& window, const TEventEditor& editor) {
    if (auto* label = window.findChild<QLabel*>(QStringLiteral("LabelSelection")))
        label->setVisible(editor.SelectionMode());
}

void ShowInsertMode(TEditorForm& window, const TEventEditor& editor) {
    if (TWindowBars* bars = WindowBarsOf(&window)) bars->ShowInsertMode(editor.Overwrite());
}

// Runs at every caret move, so besides the position label it brings up to date the commands that
// depend on where the caret stands.
void CaretMoved(TEditorForm& window, TEventEditor& editor) {
    if (TWindowBars* bars = WindowBarsOf(&window)) bars->ShowCaretPosition(editor);
    UpdateGoKakko(window, editor);
    window.UpdateCaretRowCommands();
}

// A click on the insert-mode label turns the overwrite mode.
class TInsertLabelClick : public QObject {
public:
    // The label becomes the filter's parent and so owns it; the filter is deleted with the label.
    TInsertLabelClick(TEditorForm& window, QLabel& label) : QObject(&label), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) ToggleOverwrite(window_);
        // False passes the event on, so the label still handles its own mouse events.
        return false;
    }

private:
    TEditorForm& window_;
};

}  // namespace

void InstallEditorEventLabels(TEditorForm& window) {
    TWindowBars* bars = WindowBarsOf(&window);
    QLabel* label = bars ? bars->Label("TBXLabelINS") : nullptr;
    if (!label || label->findChild<TInsertLabelClick*>()) return;
    label->installEventFilter(new TInsertLabelClick(window, *label));
}

void UpdateGoKakko(TBasicEditorForm& window, TEventEditor& editor) {
    // Its key is left to the editor elsewhere.
    window.Action("ActionGoKakko")->setEnabled(!editor.IsLoading() && editor.BracketAtCaret());
}

void ShowEditorEnterState(TEditorForm& window, TEventEditor& editor) {
    // Focus can still move between editors while a window or the whole application closes; nothing
    // is refreshed then.
    if (window.Destroying() || window.CloseRequested() || App().AppClosing) return;
    if (TWindowBars* bars = WindowBarsOf(&window)) {
        bars->ShowKeyLockState();
        bars->ShowInsertMode(editor.Overwrite());
    }
    UpdateGoKakko(window, editor);
    window.UpdateCaretRowCommands();
}

namespace {

// The find marks of the window's editors follow the editor whose marks changed.
void FindMarksChanged(TEditorForm& window, TEventEditor& editor) {
    ShowFindMarks(window, editor.ExMarks().FindMark().Visible());
}

}  // namespace

bool UserFreeCaret() {
    // Without the hidden form there are no user settings to ask, and the free caret counts as off.
    TFormHidden* hidden = TFormHidden::Instance();
    return hidden && hidden->Prefs().UserProp().Caret().FreeCaret();
}

void ConnectEditorEventHandlers(TEditorForm& window, TEventEditor& editor, bool on) {
    // The lambdas hold plain pointers to the window and the editor, so they must be cleared while
    // both still exist; TEditorForm's destructor does this before it releases its editors.
    if (!on) {
        editor.OnCaretMoved = nullptr;
        editor.OnSelectionModeChange = nullptr;
        editor.OnKeyDown = nullptr;
        editor.OnMouseDown = nullptr;
        editor.OnMouseMove = nullptr;
        editor.OnIMEChange = nullptr;
        editor.OnFindMarkChanged = nullptr;
        editor.OnEndDrag = nullptr;
        editor.OnUnmappableInput = nullptr;
        editor.OnRespeltInput = nullptr;
        return;
    }
    TEditorForm* w = &window;
    TEventEditor* e = &editor;
    // CaretMoved does not test whether the window is ready, so the lambda does; the key and mouse
    // handlers below make that test themselves.
    editor.OnCaretMoved = [w, e](platform::TPersistent*) {
        if (w->IsWindowReady()) CaretMoved(*w, *e);
    };
    editor.OnSelectionModeChange = [w, e](platform::TPersistent*) {
        if (w->IsWindowReady()) ShowSelectionMode(*w, *e);
    };
    // The key arrives by reference but goes on by value, so EditorKeyDown can react to a key but
    // cannot change or swallow it.
    editor.OnKeyDown = [w, e](platform::TPersistent*, std::uint16_t& key, TShiftState shift) {
        EditorKeyDown(*w, *e, key, shift);
    };
    editor.OnMouseDown = [w, e](platform::TPersistent*, platform::TMouseButton button,
                                TShiftState shift, int x,
                                int y) { EditorMouseDown(*w, *e, button, shift, x, y); };
    editor.OnMouseMove = [w, e](platform::TPersistent*, platform::TMouseButton, TShiftState shift,
                                int x, int y) { EditorMouseMove(*w, *e, shift, x, y); };
    editor.OnIMEChange = [w](platform::TPersistent*) {
        if (!w->IsWindowReady()) return;
        if (TWindowBars* bars = WindowBarsOf(w)) bars->ShowImeState();
    };
    editor.OnFindMarkChanged = [w, e](platform::TPersistent*) {
        if (w->IsWindowReady()) FindMarksChanged(*w, *e);
    };
    editor.OnEndDrag = [w, e](platform::TPersistent*) { EditorEndDrag(*w, *e); };
    editor.OnUnmappableInput = [w, e](platform::TPersistent*) {
        NoticeUnmappableInput(*w, e->RefusedInputWay(), e->RefusedInputWhole());
    };
    editor.OnRespeltInput = [w](platform::TPersistent*) {
        uikit::NoticeRespeltInput(w, [w] { return w->Destroying(); });
    };
}

void NoticeUnmappableInput(TEditorForm& window, platform::TInputWay way, bool nothingEntered) {
    // The notice appears only after the input is done, when the window may already be going; the
    // lambda lets it ask at that moment.
    uikit::NoticeUnmappableInput(
        &window, [w = &window] { return w->Destroying(); },
        way == platform::TInputWay::Given ? uikit::TNoticeKeys::Taken
                                          : uikit::TNoticeKeys::LeftToOwner,
        nothingEntered);
}

void EditorKeyDown(TEditorForm& window, TEventEditor& editor, std::uint16_t key,
                   TShiftState shift) {
    if (!window.IsWindowReady()) return;
    // Ctrl is not tested: Ctrl+Left ends box mode just as Left does, while Shift+Left keeps it.
    const bool plain = !(shift & (platform::ssShift | platform::ssAlt));
    // Box mode is switched on with a free caret, so leaving it has to give back the caret the
    // user's settings ask for.
    if (editor.SelectionMode() && plain && IsArrowKey(key))
        editor.SetBoxSelectMode(false, UserFreeCaret());
    if (key == platform::VK_INSERT && plain) {
        editor.SetOverWrite(!editor.Overwrite());
        ShowInsertMode(window, editor);
    }
    // Read again at each key press, since the key may have been one of the lock keys.
    if (TWindowBars* bars = WindowBarsOf(&window)) bars->ShowKeyLockState();
}

void EditorMouseDown(TEditorForm& window, TEventEditor& editor, platform::TMouseButton button,
                     TShiftState shift, int x, int y) {
    if (!window.IsWindowReady() || button != platform::TMouseButton::mbLeft) return;
    // A double press neither starts a drag nor ends box mode.
    if (shift & platform::ssDouble) return;
    // A press that may begin a drag returns before EndBoxSelection, so a box selection is still
    // there to be dragged. With Alt held, or with nothing selected, the press goes on to
    // EndBoxSelection.
    if (!editor.IsSelectionEmpty() && !(shift & platform::ssAlt) &&
        editor.CanStartSelectionDrag(shift, 0, x)) {
        StartDelayedSelectionDrag(window, editor);
        return;
    }
    EndBoxSelection(editor, shift, UserFreeCaret());
}

void EditorMouseMove(TEditorForm& window, TEventEditor& editor, TShiftState shift, int x, int y) {
    if (!window.IsWindowReady()) return;
    // The move that follows a double press leaves the selection mode alone.
    if ((shift & platform::ssLeft) && !(shift & platform::ssDouble)) {
        // A drag with only the left button goes to EndBoxSelection. With Ctrl or Alt added, box
        // mode is switched on once, as later moves find SelectionMode() already true.
        if (!(shift & (platform::ssCtrl | platform::ssAlt)))
            EndBoxSelection(editor, shift, UserFreeCaret());
        // Ctrl during a drag of the selection asks for a copy, not for a box.
        else if (!editor.SelectionMode() && !editor.GetSelDragging())
            editor.SetBoxSelectMode(true, true);
    }
    // Done with or without a button held, because the cursor depends on what lies under the mouse.
    UpdateEditorCursor(editor, x, y);
}

void UpdateEditorCursor(TEventEditor& editor, int x, int y) {
    // The cursor is set on the editor's surface, so nothing is done before the editor has its
    // handle.
    if (!editor.HandleAllocated()) return;
    const prefs::TSettingsVars& s = AppSettings();
    const engine::TFountainTokenKind kind = editor.TokenKindFromPos({x, y});
    if (kind == colouring::tkUrl || kind == colouring::tkMail) {
        if (kind == colouring::tkUrl ? s.FKidoBrowser : s.FKidoMailer)
            editor.Surface()->SetCursor(platform::crHandPoint);
        return;
    }
    const engine::TEditorCursors& c = editor.Caret().Cursors();
    switch (editor.CursorState()) {
        case engine::TEditor::caText:
            editor.Surface()->SetCursor(c.DefaultCursor());
            break;
        case engine::TEditor::caLeftMargin:
            editor.Surface()->SetCursor(c.LeftMarginCursor());
            break;
        case engine::TEditor::caInSelection:
            editor.Surface()->SetCursor(c.InSelCursor());
            break;
        case engine::TEditor::caDragMove:
            editor.Surface()->SetCursor(c.DragSelCursor());
            break;
        case engine::TEditor::caDragCopy:
            editor.Surface()->SetCursor(c.DragSelCopyCursor());
            break;
        // A state without a case of its own keeps the cursor already shown.
        default:
            break;
    }
}

void ToggleOverwrite(TEditorForm& window) {
    // This runs inside a Qt event filter, and Qt does not support exceptions passing through its
    // event handling. The label is changed after the editor, so a failing mode change does not
    // reach it.
    try {
        TEventEditor* editor = window.ActiveEditor();
        if (!editor) return;
        editor->SetOverWrite(!editor->Overwrite());
        ShowInsertMode(window, *editor);
        FocusEditorIfPossible(editor);
    } catch (const std::exception&) {
        // The label stays as it was.
    }
}

bool& DragOverEditor() {
    // One flag serves the whole process, because a drag may start in one window and pass over
    // another.
    static bool over = false;
    return over;
}

void EditorDragOver(TEditorForm& window, TEventEditor& editor) {
    if (!window.IsWindowReady()) return;
    if (!window.isActiveWindow()) {
        platform::ForceForegroundWindow(&window);
        if (platform::TControlHost* host = window.HostOf(&editor)) host->update();
    }
    // The flag is set here but not cleared: a drag that crosses a writable editor and then a
    // read-only one still counts as having passed over one that could take it. The editor where
    // the drag began counts too, if it is writable.
    if (IsEditorWritable(editor)) DragOverEditor() = true;
}

void EditorEndDrag(TEditorForm& window, TEventEditor& editor) {
    if (!DragOverEditor() && !editor.GetSelDragging() && window.IsWindowReady())
        editor.CleanSelection();
    // Cleared even when the window is not ready or the selection stays; otherwise the next drag
    // would start with the flag of this one.
    DragOverEditor() = false;
}

void EditorDragEvent(TEditorForm& window, QObject* watched, QEvent* e) {
    // Enter and move events are enough to note the passage; a leave or a drop changes nothing
    // here.
    if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove) return;
    // Either pointer may be null, which the test below skips; an event of any other widget matches
    // no host and is ignored.
    for (TEventEditor* editor : {window.MainEditor(), window.SplitEditor()})
        if (editor && watched == window.HostOf(editor)) EditorDragOver(window, *editor);
}

}  // namespace tev::shell
