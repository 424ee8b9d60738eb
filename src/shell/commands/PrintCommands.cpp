/*
 * Gathers what a print job needs from an editor window and passes it to the print tools with the
 * hidden form's shared printer. The four print and preview commands differ just in two flags given
 * to RunPrint, one for preview and one for the selection; page setup goes to the tools directly.
 */
#include "shell/commands/PrintCommands.h"

#include "prefs/model/Preferences.h"
#include "shell/app/FormHidden.h"
#include "shell/window/EditorForm.h"
#include "tools/print/PrintCommand.h"
#include "tools/print/StringsPrinterDevice.h"

namespace tev::shell {
namespace {

void RunPrint(TBasicEditorForm& window, bool preview, bool selection) {
    if (tools::ReportNoPrinter(&window)) return;
    TWindowEditor* main = window.MainEditor();
    // A document still loading would be printed in part, so the command does nothing until loading
    // ends.
    if (window.Loading || main->IsLoading()) return;
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden || !hidden->StringsPrinter1()) return;

    tools::TPrintLines lines;
    if (selection) {
        // The selection belongs to the pane in use, which may be the split one; the whole text and
        // the settings below come from the main editor.
        window.ActiveEditor()->GetSelectedLines(lines);
    } else {
        const engine::TEditorStrings& text = main->Lines();
        for (int i = 0; i < text.Count(); ++i) lines.Add(text.Get(i));
    }
    tools::TPrintEditorSettings settings;
    settings.LineNumbers = main->Leftbar().ShowNumber();
    settings.Font = main->Font();
    settings.TabWidth = main->TabWidth();
    settings.Color = main->Color();
    settings.Fountain = main->Fountain();
    settings.FileName = foundation::WideToSJIS(window.DocumentName());
    settings.JisSpelling = main->JisSpelling();
    // The tab width of the user's preferences goes along separately from the main editor's own, as
    // the two can differ.
    const int userTabWidth = hidden->Prefs().UserProp().Caret().TabSpaceCount();
    tools::RunPrintCommand(*hidden->StringsPrinter1(), lines, settings, userTabWidth, preview,
                           &window, prefs::kSettingsKey);
}

}  // namespace

void PrintCommand(TBasicEditorForm& window) {
    RunPrint(window, false, false);
}

void PreviewCommand(TBasicEditorForm& window) {
    RunPrint(window, true, false);
}

void PrintSelectionCommand(TBasicEditorForm& window) {
    RunPrint(window, false, true);
}

void PreviewSelectionCommand(TBasicEditorForm& window) {
    RunPrint(window, true, true);
}

void PrinterSetupCommand(TBasicEditorForm& window) {
    tools::RunPageSetup(&window);
}

}  // namespace tev::shell
