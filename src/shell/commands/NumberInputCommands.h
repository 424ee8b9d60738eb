#pragma once
// The commands that ask for a number in the window's number dialog, and what the window runs
// when the dialog answers (WM_TEV_GOTOLINE with a TGyoInfo): 1 break the selection at a byte
// count, 2 and 4 go to a line, 3 set the wrap width, 5 play the key macro that many times.
// A request opens the dialog only while no other owned dialog of the window is open.

#include "shell/dialogs/InputOwnedDialog.h"

namespace tev::editorctl {
class TKestoEditorSP;
}

namespace tev::shell {

class TBasicEditorForm;

inline constexpr int kNumberBreakAtBytes = 1;
inline constexpr int kNumberGotoLine = 2;
inline constexpr int kNumberWrapWidth = 3;
inline constexpr int kNumberMacroTimes = 5;

// The dialog's caption, label, button and bounds for a kind, from the window's state.
TNumberRequest NumberRequestOfKind(TBasicEditorForm& window, int kind);
// Opens the number dialog for the active editor; nil when another owned dialog is open.
TInputOwnedDialog* ShowNumberDialog(TBasicEditorForm& window, const TNumberRequest& request);
TInputOwnedDialog* ShowNumberDialogOfKind(TBasicEditorForm& window, int kind);

// The answer of the dialog for `editor`; nothing without an editor or for a negative value.
void RunNumberInputCommand(TBasicEditorForm& window, int kind, int value,
                           editorctl::TKestoEditorSP* editor);

void GotoLineCommand(TBasicEditorForm& window);
void BreakAtBytesDialogCommand(TBasicEditorForm& window);
void WrapWidthDialogCommand(TBasicEditorForm& window);
void PlayMacroTimesCommand(TBasicEditorForm& window);

}  // namespace tev::shell
