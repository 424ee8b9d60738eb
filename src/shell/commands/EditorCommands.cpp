#include "shell/commands/EditorCommands.h"

#include <QFileDialog>

#include "engine/editor/EditorResources.h"
#include "foundation/CharCode.h"
#include "foundation/PathHelpers.h"
#include "shell/app/AppState.h"
#include "shell/commands/EditCommands.h"
#include "shell/documents/SaveNames.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {
namespace {

TFileNameQuery& FileNameQuery() {
    static TFileNameQuery query;
    return query;
}

// The save dialog: the proposed name, the filter of its extension chosen, and a typed name
// without extension completed from the chosen filter.
std::u16string AskSaveAsWithDialog(TEditorForm& window, const QString& folder) {
    const prefs::TSettingsVars& s = AppSettings();
    const std::u16string proposed = window.ProposedSaveAsName();
    const TSaveFilter filter =
        SaveFilterFor(foundation::WideExtractFileExt(proposed), s.FDialogExtList);
    QStringList filters;
    const QStringList parts = QString::fromStdU16String(filter.filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString mask = parts[i + 1];
        mask.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + mask + QLatin1Char(')');
    }
    QFileDialog dialog(&window, QString(), folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    if (filter.index >= 1 && filter.index <= filters.size())
        dialog.selectNameFilter(filters[filter.index - 1]);
    dialog.selectFile(QString::fromStdU16String(proposed));
    if (uikit::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return AddDefaultExtension(dialog.selectedFiles().first().toStdU16String(), s.FBoolExtention,
                               SaveFilterMask(index, s.FDialogExtList, filter.extraExtension),
                               foundation::SJISToWide(s.FStrExtention));
}

std::u16string AskWithDialog(TEditorForm& window, TFileNameQueryKind kind) {
    const QString folder = QString::fromStdU16String(
        window.DocumentName().empty() ? foundation::WideGetCurrentDir()
                                      : foundation::WideExtractFilePath(window.DocumentName()));
    if (kind == TFileNameQueryKind::SaveAs) return AskSaveAsWithDialog(window, folder);
    QFileDialog dialog(&window, QString(), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (uikit::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdU16String();
}

}  // namespace

TWindowEditor* WritableEditor(TEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    return editor && IsEditorWritable(*editor) ? editor : nullptr;
}

void AfterEdit(TEditorForm& window) {
    window.UpdateEditorCommands();
    window.UpdateSelectionCommands();
}

void SetFileNameQuery(TFileNameQuery query) {
    FileNameQuery() = std::move(query);
}

std::u16string AskFileName(TEditorForm& window, TFileNameQueryKind kind) {
    return FileNameQuery() ? FileNameQuery()(window, kind) : AskWithDialog(window, kind);
}

// --- file ---

void FileNewCommand(TEditorForm& window) {
    NewEditorWindow(&window, false);
}

void FileOpenCommand(TEditorForm& window) {
    const std::u16string name = AskFileName(window, TFileNameQueryKind::Open);
    if (!name.empty()) OpenFileFromWindow(&window, name);
}

void FileSaveCommand(TEditorForm& window) {
    window.SaveDocument();
}

void FileSaveAsCommand(TEditorForm& window) {
    window.SaveDocumentAs();
}

void CloseWindowCommand(TEditorForm& window) {
    window.close();
}

void ReadOnlyCommand(TEditorForm& window) {
    window.SetReadOnly(!window.ReadOnly());
}

// --- editing ---

void UndoCommand(TEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window); editor && editor->CanUndo()) {
        editor->Undo();
        AfterEdit(window);
    }
}

void AllUndoCommand(TEditorForm& window) {
    TWindowEditor* editor = WritableEditor(window);
    if (!editor) return;
    // Each step must take one off, so a stuck undo list cannot hold the window.
    for (int guard = 0; editor->CanUndo() && guard < 1 << 20; ++guard) editor->Undo();
    AfterEdit(window);
}

void RedoCommand(TEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window); editor && editor->CanRedo()) {
        editor->Redo();
        AfterEdit(window);
    }
}

void CutCommand(TEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window); editor && !editor->IsSelectionEmpty()) {
        editor->CutToClipboard();
        AfterEdit(window);
        window.UpdateClipboardCommands();
    }
}

void CopyCommand(TEditorForm& window) {
    if (TWindowEditor* editor = window.ActiveEditor(); editor && !editor->IsSelectionEmpty())
        CopySelection(window, *editor);
}

void PasteCommand(TEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window)) {
        editorctl::TEditorViewPosition view;
        editor->SaveViewPosition(view);
        editor->PasteFromClipboard();
        // A pasted box leaves the caret at its top left corner, where the paste began.
        const platform::IClipboard* clipboard =
            editor->Surface() ? &editor->Surface()->Clipboard() : nullptr;
        if (clipboard && (clipboard->HasFormat(engine::kBoxClipboardFormat) ||
                          clipboard->HasFormat(engine::kColumnSelectClipboardFormat)))
            editor->RestoreViewPosition(view, false);
    }
    AfterEdit(window);
}

void SelectAllCommand(TEditorForm& window) {
    if (TWindowEditor* editor = window.ActiveEditor()) {
        editor->SelectAll();
        window.UpdateSelectionCommands();
    }
}

void DeleteSelectionCommand(TEditorForm& window) {
    if (TWindowEditor* editor = WritableEditor(window); editor && !editor->IsSelectionEmpty()) {
        editor->DeleteSelection();
        AfterEdit(window);
    }
}

// --- view ---

void SplitEditorCommand(TEditorForm& window) {
    window.SetSplitView(!window.HasSplitEditor());
}

}  // namespace tev::shell
