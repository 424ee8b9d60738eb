#pragma once
// The editor window's print commands: print or preview the document, or the lines of the
// selection, through the hidden form's shared printer; and the page setup of that printer.

namespace tev::shell {

class TBasicEditorForm;

void PrintCommand(TBasicEditorForm& window);
void PreviewCommand(TBasicEditorForm& window);
void PrintSelectionCommand(TBasicEditorForm& window);
void PreviewSelectionCommand(TBasicEditorForm& window);
void PrinterSetupCommand(TBasicEditorForm& window);

}  // namespace tev::shell
