#pragma once
// The editor window's print commands: print or preview the document, or the lines of the
// selection, through the hidden form's shared printer; and the page setup of that printer.

namespace tev::shell {

class TEditorForm;

void PrintCommand(TEditorForm& window);
void PreviewCommand(TEditorForm& window);
void PrintSelectionCommand(TEditorForm& window);
void PreviewSelectionCommand(TEditorForm& window);
void PrinterSetupCommand(TEditorForm& window);

}  // namespace tev::shell
