/*
 * Prepares one shared printer from the stored settings and the editor's, runs the print dialog or
 * the preview on it, and stores the result when the user accepts. Every command that opens a
 * dialog first checks that a printer is installed.
 */
#include "tools/print/PrintCommand.h"

#include <QPageSetupDialog>

#include "foundation/MessageTexts.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterEditor.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::tools {

std::unique_ptr<TStringsPrinter> CreateSharedPrinter(std::string_view rootPath) {
    auto printer = engine::CreateComponent<TStringsPrinter>();
    // The defaults come first so that stored settings override them and a failed read leaves them
    // standing.
    ApplySharedPrinterDefaults(*printer);
    printer->ReadReg(rootPath, kPrinterSection, kPrinterValue);
    printer->SetLineRangeOption(roWhole);
    printer->SetPageOption(poBoth);
    return printer;
}

bool PreparePrinter(TStringsPrinter& printer, const TPrintEditorSettings& editor,
                    std::string_view rootPath) {
    const bool read =
        printer.ReadReg(rootPath, kPrinterSection, kPrinterValue) == engine::TStreamLoad::Loaded;
    if (!read) {
        printer.SetLineNumber(editor.LineNumbers);
        platform::TFont font;
        font.Assign(editor.Font);
        font.SetColor(platform::clBlack);
        printer.SetFont(font);
        printer.SetPrintMode(pmBW);
        printer.SetTabSpaceCount(editor.TabWidth);
    }
    // Set after the read, which may have replaced them; these belong to the current editor, not to
    // the stored settings.
    printer.SetBkColor(editor.Color);
    printer.Font().SetColor(editor.Font.Color());
    printer.SetFountain(editor.Fountain);
    printer.SetFileName(editor.FileName);
    printer.SetJisSpelling(editor.JisSpelling);
    return read;
}

bool StorePrinter(const TStringsPrinter& printer, std::string_view rootPath) {
    return printer.WriteReg(rootPath, kPrinterSection, kPrinterValue);
}

bool ReportNoPrinter(QWidget* owner) {
    if (PrinterInstalled()) return false;
    foundation::MsgErrorAbort(owner, kNoPrinterMessage);
    return true;
}

void RunPageSetup(QWidget* owner) {
    if (ReportNoPrinter(owner)) return;
    // A named object, so that it lasts until the dialog has closed.
    const uikit::TTopMostSuspension topMost;
    QPageSetupDialog dialog(&ProgramPrinter(), owner);
    uikit::ExecModal(dialog);
}

bool PrintSelectionEnabled(int selectionLength) {
    // Without a selection the printers are not queried at all.
    return selectionLength > 0 && PrinterInstalled();
}

void RunPrintCommand(TStringsPrinter& shared, const TPrintLines& lines,
                     const TPrintEditorSettings& editor, int userTabWidth, bool preview,
                     QWidget* owner, std::string_view rootPath) {
    // A command given while pages are being rendered ends silently.
    if (ReportNoPrinter(owner) || TStringsPrinter::Rendering()) return;
    PreparePrinter(shared, editor, rootPath);
    if (!preview) {
        if (ShowStringsPrinterEditor(&shared, &lines, owner)) StorePrinter(shared, rootPath);
        return;
    }
    // Replaces the tab width PreparePrinter has just set, so an accepted preview stores this one
    // unless it was changed there.
    shared.SetTabSpaceCount(userTabWidth);
    if (PreviewStringsPrinter(&shared, &lines, owner)) StorePrinter(shared, rootPath);
}

}  // namespace tev::tools
