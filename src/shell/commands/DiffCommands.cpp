#include "shell/commands/DiffCommands.h"

#include "shell/window/DiffForm.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

TDiffForm* CompareWindow(TBasicEditorForm& window) {
    return dynamic_cast<TDiffForm*>(&window);
}

}  // namespace

void TextDiffCommand(TEditorForm& window) {
    (void)window;
}

void DiffNextCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->GotoNextDifference();
}

void DiffPrevCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->GotoPrevDifference();
}

void DiffTopBottomCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->SetTopBottomSplit(true);
}

void DiffLeftRightCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->SetTopBottomSplit(false);
}

void RecompareCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->Recompare();
}

void DiffLineTextCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->ShowLineText();
}

}  // namespace tev::shell
