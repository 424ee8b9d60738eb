#pragma once
// The command procedures behind an editor window's actions: each takes the window, acts on
// its active editor (or on the window), and leaves the window's command states and caption
// up to date. A command that would change a read-only or loading editor does nothing; the
// command states keep such commands disabled meanwhile.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CharCode.h"

namespace tev::editorctl {
class TKestoEditorSP;
}

namespace tev::shell {

class TBasicEditorForm;

// The editor a command may change: the active one, unless it is read-only or loading.
editorctl::TKestoEditorSP* WritableEditor(TBasicEditorForm& window);

// Where the commands ask the user for a file name; an empty answer cancels. Tests answer
// instead of the dialog.
enum class TFileNameQueryKind { Open, SaveAs };
using TFileNameQuery =
    std::function<std::u16string(TBasicEditorForm& window, TFileNameQueryKind kind)>;
void SetFileNameQuery(TFileNameQuery query);
std::u16string AskFileName(TBasicEditorForm& window, TFileNameQueryKind kind);

// A name with what the open or save dialog chose beside it; a file-name query that answers
// instead of the dialog chooses nothing else (no code).
struct TFileChoice {
    std::u16string name;
    std::optional<foundation::TConvCode> code{};
    foundation::TLineBreakCode lineBreak = foundation::lbCRLF;
    bool readOnly = false;
    bool tabToSpaces = false;
    std::vector<std::u16string> moreNames{};  // the open dialog's further names
};
TFileChoice AskFileChoice(TBasicEditorForm& window, TFileNameQueryKind kind);
// The window's working folder: its document's folder, or for an untitled or temporary
// document the last document folder (StdDir).
std::u16string WindowFolder(const TBasicEditorForm& window);
// The folder the open and save dialogs start in: the one a folder menu chose while its
// command runs; for the open dialog then the fixed start folder when it is on; then the
// window's folder when it exists. Past that the open dialog stays where it last was, and
// the save dialog starts in the user's documents folder.
std::u16string DialogStartFolder(const TBasicEditorForm& window, TFileNameQueryKind kind);
// The open command, and Save As, with their dialog starting in that folder.
void OpenFromFolder(TBasicEditorForm& window, const std::u16string& folder);
void SaveAsInFolder(TBasicEditorForm& window, const std::u16string& folder);

// After a command changed the text without the editor's change event: the window's command
// states follow.
void AfterEdit(TBasicEditorForm& window);

// File.
void FileNewCommand(TBasicEditorForm& window);
void FileOpenCommand(TBasicEditorForm& window);
void FileSaveCommand(TBasicEditorForm& window);
void FileSaveAsCommand(TBasicEditorForm& window);
void CloseWindowCommand(TBasicEditorForm& window);

// Editing.
void UndoCommand(TBasicEditorForm& window);
void AllUndoCommand(TBasicEditorForm& window);
void RedoCommand(TBasicEditorForm& window);
void CutCommand(TBasicEditorForm& window);
void CopyCommand(TBasicEditorForm& window);
void PasteCommand(TBasicEditorForm& window);
void SelectAllCommand(TBasicEditorForm& window);
void DeleteSelectionCommand(TBasicEditorForm& window);

// View.
void SplitEditorCommand(TBasicEditorForm& window);

}  // namespace tev::shell
