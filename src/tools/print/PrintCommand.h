#pragma once
// What the editor window's four print commands do once the window has found its text: the
// shared printer takes the stored print settings (or, when none can be read, the main
// editor's), always the editor's colours, fountain and file name, and then the settings
// dialog or the preview runs; what the user accepts is stored again.

#include <memory>
#include <string>
#include <string_view>

#include "engine/document/FountainInterface.h"
#include "platform/core/Graphics.h"
#include "tools/print/StringsPrinter.h"

class QWidget;

namespace tev::tools {

inline constexpr std::string_view kPrinterSection = "MAIN";
inline constexpr std::string_view kPrinterValue = "PRINTER";
inline constexpr const char16_t* kNoPrinterMessage = u"使用できるプリンターがありません。";

// What the print commands take from the window's main editor.
struct TPrintEditorSettings {
    bool LineNumbers = false;  // its left bar shows numbers
    platform::TFont Font;
    int TabWidth = 8;
    platform::TColor Color = platform::clWhite;
    engine::TFountainBase* Fountain = nullptr;
    std::string FileName;  // Shift-JIS
    platform::TJisSpelling JisSpelling = 0;  // how the document spells the twins
};

// The hidden form's printer: the form's defaults (ApplySharedPrinterDefaults), then the
// stored settings, then the line range and the page option back to the whole text, since
// those two never outlive a run.
std::unique_ptr<TStringsPrinter> CreateSharedPrinter(std::string_view rootPath);

// Reads the stored settings (key rootPath\MAIN, value "PRINTER") into the printer; when
// that fails, line numbers, font (black), black and white and tab width come from the
// editor. The editor's background, font colour and fountain and the file name always do.
// True when stored settings were read.
bool PreparePrinter(TStringsPrinter& printer, const TPrintEditorSettings& editor,
                    std::string_view rootPath);
bool StorePrinter(const TStringsPrinter& printer, std::string_view rootPath);

// With no printer installed shows "使用できるプリンターがありません。" as an error and
// gives true; the commands stop then, before anything else.
bool ReportNoPrinter(QWidget* owner);

// "ページ設定": the page-setup dialog on the program's printer, whose paper and orientation
// the print commands use; with no printer installed the error box as for printing.
void RunPageSetup(QWidget* owner);

// Whether "選択範囲を印刷" and "選択範囲をプレビュー" can run.
bool PrintSelectionEnabled(int selectionLength);

// One print command: with no printer installed the error box and nothing else; otherwise
// the shared printer is prepared and the dialog (print) or the preview runs. `lines` are
// the main editor's lines, or the selected lines for the selection commands;
// `userTabWidth` is the tab width of the user's default editor settings.
void RunPrintCommand(TStringsPrinter& shared, const TPrintLines& lines,
                     const TPrintEditorSettings& editor, int userTabWidth, bool preview,
                     QWidget* owner, std::string_view rootPath);

}  // namespace tev::tools
