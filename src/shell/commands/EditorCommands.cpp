/*
 * Runs the file, editing and view commands of an editor window and asks the user for the names
 * they need. A question goes to the query set with SetFileNameQuery, or else to the open or save
 * dialog, and comes back as a TFileChoice whose empty name means cancel. Undo, redo, cut, copy and
 * paste first look for a focused one-row field and turn to the editor only when there is none. The
 * query and the folder chosen from a folder menu are statics shared by all windows.
 */
#include "shell/commands/EditorCommands.h"

#include <QLineEdit>
#include <QPointer>

#include "engine/editor/EditorResources.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "foundation/SystemHelpers.h"
#include "shell/app/AppState.h"
#include "shell/commands/EditCommands.h"
#include "shell/documents/FileDialogs.h"
#include "shell/documents/SaveNames.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {
namespace {

// Created on first use. While no query is set the function object is empty and tests false, which
// is how AskFileChoice knows to open a dialog.
TFileNameQuery& FileNameQuery() {
    static TFileNameQuery query;
    return query;
}

// Empty means that no folder menu is at work; DialogStartFolder tests for exactly that.
std::u16string& ChosenStartFolder() {
    static std::u16string folder;
    return folder;
}

// A folder menu's folder for the dialogs of one command.
class TStartFolder {
public:
    explicit TStartFolder(const std::u16string& folder) { ChosenStartFolder() = folder; }
    // Clears the folder on every way out, exceptions included, so it cannot reach the next
    // ordinary open or save. It clears instead of restoring an earlier value, so only one of these
    // may be alive at a time.
    ~TStartFolder() { ChosenStartFolder().clear(); }
    TStartFolder(const TStartFolder&) = delete;
    TStartFolder& operator=(const TStartFolder&) = delete;
};

// The save dialog: the proposed name with the filter of its extension chosen, from the save
// dialog's own list of types.
TFileChoice AskSaveAsWithDialog(TBasicEditorForm& window, const std::u16string& folder) {
    const prefs::TSettingsVars& s = AppSettings();
    TSaveDialogQuestion q;
    q.folder = folder;
    q.proposedName = window.ProposedSaveAsName();
    SetSaveFilter(q, foundation::WideExtractFileExt(q.proposedName), s.FDialogExtList2);
    TWindowEditor* editor = window.MainEditor();
    // Without a main editor the question keeps its own default encoding and line break.
    if (editor) {
        q.code = foundation::CharCodeToConvCode(editor->CharCode());
        q.lineBreak = editor->LineBreak();
    }
    // The dialog may ask for this name late, when the window is already gone. QPointer turns null
    // when its object is destroyed, so the callback then gives an empty name instead of reaching
    // into a dead window.
    const QPointer<TBasicEditorForm> alive(&window);
    q.firstLineName = [alive]() -> std::string {
        return alive && alive->MainEditor() ? FirstLineAsFileName(*alive->MainEditor())
                                            : std::string();
    };
    const auto answer = RunSaveDialog(&window, q);
    if (!answer) return {};
    TFileChoice choice;
    choice.name = answer->name;
    choice.code = answer->code;
    choice.lineBreak = answer->lineBreak;
    choice.tabToSpaces = answer->tabToSpaces;
    return choice;
}

TFileChoice AskWithDialog(TBasicEditorForm& window, TFileNameQueryKind kind) {
    const std::u16string folder = DialogStartFolder(window, kind);
    if (kind == TFileNameQueryKind::SaveAs) return AskSaveAsWithDialog(window, folder);
    const auto answer = RunOpenDialog(&window, folder);
    if (!answer || answer->names.empty()) return {};
    TFileChoice choice;
    // The first name is the main one and the rest follow it: a, b and c give name a and moreNames
    // b and c. Taking begin() + 1 is valid because an empty list has already returned.
    choice.name = answer->names.front();
    choice.moreNames.assign(answer->names.begin() + 1, answer->names.end());
    choice.code = answer->code;
    choice.readOnly = answer->readOnly;
    return choice;
}

}  // namespace

// Null stands both for no active editor and for one that may not be changed; callers treat the two
// alike.
TWindowEditor* WritableEditor(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    return editor && IsEditorWritable(*editor) ? editor : nullptr;
}

void AfterEdit(TBasicEditorForm& window) {
    window.UpdateEditorCommands();
    window.UpdateSelectionCommands();
}

// Replaces the query before it; setting an empty one brings the dialogs back.
void SetFileNameQuery(TFileNameQuery query) {
    FileNameQuery() = std::move(query);
}

std::u16string WindowFolder(const TBasicEditorForm& window) {
    return window.DocumentName().empty() ? AppSettings().StdDir
                                         : foundation::WideExtractFilePath(window.DocumentName());
}

std::u16string DialogStartFolder(const TBasicEditorForm& window, TFileNameQueryKind kind) {
    if (!ChosenStartFolder().empty()) return ChosenStartFolder();
    const prefs::TSettingsVars& s = AppSettings();
    // Save As skips the fixed folder even when it is on, so it starts beside the document while
    // Open starts in the fixed folder. A fixed folder that no longer exists is passed over and the
    // window's folder is tried next.
    if (kind == TFileNameQueryKind::Open && s.FDefaultDirectory &&
        foundation::WideDirectoryExists(s.FDefaultDirectoryPath))
        return s.FDefaultDirectoryPath;
    const std::u16string folder = WindowFolder(window);
    if (foundation::WideDirectoryExists(folder)) return folder;
    return kind == TFileNameQueryKind::SaveAs ? foundation::SpecialFolderPath(5) : std::u16string();
}

void OpenFromFolder(TBasicEditorForm& window, const std::u16string& folder) {
    // Has to be a named variable: a temporary would be destroyed at the end of this line and clear
    // the folder before the dialog asks for it.
    const TStartFolder start(folder);
    FileOpenCommand(window);
}

void SaveAsInFolder(TBasicEditorForm& window, const std::u16string& folder) {
    const TStartFolder start(folder);
    window.SaveDocumentAs();
}

std::u16string AskFileName(TBasicEditorForm& window, TFileNameQueryKind kind) {
    return AskFileChoice(window, kind).name;
}

TFileChoice AskFileChoice(TBasicEditorForm& window, TFileNameQueryKind kind) {
    // Only the first member is filled from the query's answer; the others keep their defaults, so
    // there is no code and there are no further names.
    if (FileNameQuery()) return {FileNameQuery()(window, kind)};
    return AskWithDialog(window, kind);
}

// --- file ---

void FileNewCommand(TBasicEditorForm& window) {
    NewEditorWindow(&window, false);
}

void FileOpenCommand(TBasicEditorForm& window) {
    const TFileChoice choice = AskFileChoice(window, TFileNameQueryKind::Open);
    if (choice.name.empty()) return;
    TOpenRequest request;
    // A choice without a code, as a query gives, leaves the encoding to be detected.
    request.encoding =
        choice.code ? foundation::ConvCodeToCharCode(*choice.code) : foundation::ccAuto;
    request.readOnly = choice.readOnly;
    request.fileName = choice.name;
    OpenFileFromWindow(&window, request);
    // The further names open in windows of their own.
    for (const std::u16string& name : choice.moreNames) {
        // The same request is used again with only the name changed, so each further file opens
        // with the encoding and read-only choice made for the first.
        request.fileName = name;
        OpenFileInEditorWindow(&window, request, false);
    }
}

void FileSaveCommand(TBasicEditorForm& window) {
    window.SaveDocument();
}

void FileSaveAsCommand(TBasicEditorForm& window) {
    window.SaveDocumentAs();
}

void CloseWindowCommand(TBasicEditorForm& window) {
    window.close();
}

// --- editing ---

void UndoCommand(TBasicEditorForm& window) {
    // A focused one-row field keeps the command to itself and uses its own undo list; the editor's
    // text is not touched.
    if (QLineEdit* field = FocusedOneRowEditor(window)) return field->undo();
    if (TWindowEditor* editor = WritableEditor(window); editor && editor->CanUndo()) {
        editor->Undo();
        AfterEdit(window);
    }
}

// Undoes until nothing is left or 1 << 20, that is 1,048,576, steps have been taken. The command
// states are refreshed once at the end and not after each step.
void AllUndoCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = WritableEditor(window);
    if (!editor) return;
    // Each step must take one off, so a stuck undo list cannot hold the window.
    for (int guard = 0; editor->CanUndo() && guard < 1 << 20; ++guard) editor->Undo();
    AfterEdit(window);
}

void RedoCommand(TBasicEditorForm& window) {
    if (QLineEdit* field = FocusedOneRowEditor(window)) return field->redo();
    if (TWindowEditor* editor = WritableEditor(window); editor && editor->CanRedo()) {
        editor->Redo();
        AfterEdit(window);
    }
}

void CutCommand(TBasicEditorForm& window) {
    if (QLineEdit* field = FocusedOneRowEditor(window)) {
        // A read-only field keeps its text, but the clipboard commands are refreshed either way.
        if (!field->isReadOnly()) field->cut();
        return window.UpdateClipboardCommands();
    }
    if (TWindowEditor* editor = WritableEditor(window); editor && !editor->IsSelectionEmpty()) {
        editor->CutToClipboard();
        AfterEdit(window);
        window.UpdateClipboardCommands();
    }
}

void CopyCommand(TBasicEditorForm& window) {
    if (QLineEdit* field = FocusedOneRowEditor(window)) {
        field->copy();
        // Comes after the copy, since a field copies only what is selected.
        if (AppSettings().FAfterCopyClear) field->deselect();
        return window.UpdateClipboardCommands();
    }
    if (TWindowEditor* editor = window.ActiveEditor(); editor && !editor->IsSelectionEmpty())
        CopySelection(window, *editor);
}

void PasteCommand(TBasicEditorForm& window) {
    if (QLineEdit* field = FocusedOneRowEditor(window)) {
        if (!field->isReadOnly()) field->paste();
        return;
    }
    if (TWindowEditor* editor = WritableEditor(window)) {
        editorctl::TEditorViewPosition view;
        // Taken before the paste, while the caret still stands where the paste will begin.
        editor->SaveViewPosition(view);
        editor->PasteFromClipboard();
        // A pasted box leaves the caret at its top left corner, where the paste began.
        const platform::IClipboard* clipboard =
            editor->Surface() ? &editor->Surface()->Clipboard() : nullptr;
        // Plain text brings neither of these formats, so the caret then stays where the paste left
        // it. Without a surface there is no clipboard to ask and the view is not restored.
        if (clipboard && (clipboard->HasFormat(engine::kBoxClipboardFormat) ||
                          clipboard->HasFormat(engine::kColumnSelectClipboardFormat)))
            editor->RestoreViewPosition(view, false);
    }
    // Reached also when there was no writable editor, so the command states are refreshed in that
    // case too.
    AfterEdit(window);
}

void SelectAllCommand(TBasicEditorForm& window) {
    if (TWindowEditor* editor = window.ActiveEditor()) {
        editor->SelectAll();
        window.UpdateSelectionCommands();
    }
}

void DeleteSelectionCommand(TBasicEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window); editor && !editor->IsSelectionEmpty()) {
        editor->DeleteSelection();
        AfterEdit(window);
    }
}

// --- view ---

void SplitEditorCommand(TBasicEditorForm& window) {
    if (!window.HasSplitEditor()) {
        window.CreateSplitEditor();
        return;
    }
    // Has to be read before the split editor is closed, because afterwards it can no longer be the
    // active one. The focus moves to the main editor only when the main editor was not already
    // active.
    const bool mainActive = window.ActiveEditor() == window.MainEditor();
    window.CloseSplitEditor();
    if (!mainActive) FocusEditorIfPossible(window.MainEditor());
}

}  // namespace tev::shell
