#pragma once
// The compare commands: choosing the file to compare from an editor window, and the compare
// window's own commands (each does nothing in another window).

namespace tev::shell {

class TBasicEditorForm;

void TextDiffCommand(TBasicEditorForm& window);
void DiffNextCommand(TBasicEditorForm& window);
void DiffPrevCommand(TBasicEditorForm& window);
void DiffTopBottomCommand(TBasicEditorForm& window);
void DiffLeftRightCommand(TBasicEditorForm& window);
void RecompareCommand(TBasicEditorForm& window);
void DiffLineTextCommand(TBasicEditorForm& window);

}  // namespace tev::shell
