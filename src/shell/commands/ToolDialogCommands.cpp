/*
 * Opens the counting and file-size dialogs as window-modal dialogs on the active editor, and the
 * display settings by extension through the shared procedure. Without an active editor the modal
 * ones do not open.
 */
#include "shell/commands/ToolDialogCommands.h"

#include <QPointer>

#include "shell/app/AppState.h"
#include "shell/app/SharedProcedures.h"
#include "shell/window/EditorForm.h"
#include "tools/texttools/FileByteForm.h"
#include "tools/texttools/FormCount.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {
namespace {

void RunModal(QDialog* created) {
    const QPointer<QDialog> dialog(created);
    // Window modality blocks the dialog's owner window but leaves the other editor windows usable.
    // It has to be set before the dialog is shown.
    dialog->setWindowModality(Qt::WindowModal);
    uikit::ExecModal(*dialog);
}

// Both counts share this path and the same stored option; only the mode differs.
void CountCommand(TBasicEditorForm& window, tools::TCountMode mode) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    RunModal(
        new tools::TFormCount(&window, window.Id(), *editor, mode, AppSettings().FWideCountNow));
}

}  // namespace

void WideCountCommand(TBasicEditorForm& window) {
    CountCommand(window, tools::TCountMode::Characters);
}

void WordCountCommand(TBasicEditorForm& window) {
    CountCommand(window, tools::TCountMode::Words);
}

void FileBytesCommand(TBasicEditorForm& window) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    RunModal(new tools::TFileByteForm(&window, window.Id(), *editor, window.FileName()));
}

void ExtPrefsCommand(TBasicEditorForm& window) {
    ShowExtPrefsDialog(&window);
}

}  // namespace tev::shell
