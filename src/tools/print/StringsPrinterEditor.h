#pragma once
// The print settings dialog: printer and paper, font, copies, print mode, page range, line
// numbers, columns, margins, header and footer, on a working copy of a printer. Its buttons
// print, preview, or keep the settings; each change reaches the working copy at once.

#include <QDialog>
#include <memory>

#include "tools/print/StringsPrinter.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPrintDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tev::tools {

class TWinSpinEdit;

// The help of the "?" button.
extern const char16_t* const kPrintKeywordHelp;

// The system's printer dialog as "プリンター設定" opens it: the PDF file among the printers
// as "PDF ファイル", no page range, and an OK button that says what it does.
inline constexpr const char16_t* kPrinterSetupOk = u"OK";
void PreparePrinterSetupDialog(QPrintDialog& dialog);

// Whether the three action buttons may run: always for all pages, else when both page
// spins hold whole numbers of at least 1.
bool PageRangeActionsEnabled(bool limited, const QString& startPage, const QString& lastPage);

class TFormStringsPrinterEditor : public QDialog {
public:
    // Works on a copy of `printer`; `lines` may be nullptr (then only the settings can be
    // kept).
    TFormStringsPrinterEditor(const TStringsPrinter& printer, const TPrintLines* lines,
                              QWidget* owner);
    ~TFormStringsPrinterEditor() override;

    TStringsPrinter& StringsPrinter1() { return *printer_; }

    QLabel* PrinterNameLabel() const { return printerName_; }
    QLabel* PaperNameLabel() const { return paperName_; }
    QLabel* OrientationLabel() const { return orientation_; }
    QPushButton* PrinterSetupButton() const { return setup_; }
    QComboBox* FontList() const { return fontName_; }
    QComboBox* SizeList() const { return fontSize_; }
    TWinSpinEdit* CopiesSpin() const { return copies_; }
    QComboBox* PrintModeList() const { return printMode_; }
    QRadioButton* AllPagesRadio() const { return allPages_; }
    QRadioButton* RangeRadio() const { return rangePages_; }
    TWinSpinEdit* StartPageSpin() const { return startPage_; }
    TWinSpinEdit* LastPageSpin() const { return lastPage_; }
    QCheckBox* LineNumberCheck() const { return lineNumber_; }
    TWinSpinEdit* LineMarginSpin() const { return marginLine_; }
    QButtonGroup* ColumnGroup() const { return columns_; }
    TWinSpinEdit* MarginSpin(int side) const { return margins_[side]; }  // left, right, top, bottom
    QButtonGroup* HeaderAlignGroup() const { return headerAlign_; }
    QLineEdit* HeaderEdit() const { return header_; }
    QButtonGroup* FooterAlignGroup() const { return footerAlign_; }
    QLineEdit* FooterEdit() const { return footer_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* PreviewButton() const { return preview_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The button handlers.
    void PrintClick();
    void PreviewClick();
    void SaveClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Build();
    void LoadControls();
    void ShowPrinter();
    void RangeChanged();
    void UpdateActions();
    // The page spins into the working copy when the range is limited.
    void TakePageRange();

    std::unique_ptr<TStringsPrinter> printer_;
    const TPrintLines* lines_;
    bool loading_ = false;
    bool placed_ = false;

    QLabel* printerName_;
    QLabel* paperName_;
    QLabel* orientation_;
    QLabel* orientationPicture_;
    QPushButton* setup_;
    QComboBox* fontName_;
    QComboBox* fontSize_;
    TWinSpinEdit* copies_;
    QComboBox* printMode_;
    QRadioButton* allPages_;
    QRadioButton* rangePages_;
    TWinSpinEdit* startPage_;
    TWinSpinEdit* lastPage_;
    QCheckBox* lineNumber_;
    TWinSpinEdit* marginLine_;
    QButtonGroup* columns_;
    TWinSpinEdit* margins_[4];
    QButtonGroup* headerAlign_;
    QLineEdit* header_;
    QButtonGroup* footerAlign_;
    QLineEdit* footer_;
    QPushButton* print_;
    QPushButton* preview_;
    QPushButton* save_;
    QPushButton* cancel_;
    // The hidden panel: values the dialog carries but does not show.
    QWidget* hidden_;
    QComboBox* fontColor_;
    QComboBox* bkColor_;
    QComboBox* headerColor_;
    QCheckBox* wordBreak_;
    QComboBox* pageOption_;
    TWinSpinEdit* firstPage_;
    TWinSpinEdit* firstLine_;
    TWinSpinEdit* columnSpace_;
};

// Runs the dialog on a copy of the printer; on OK the copy's settings go back into it.
// False without a printer.
bool ShowStringsPrinterEditor(TStringsPrinter* printer, const TPrintLines* lines, QWidget* owner);
// Previews the lines with a copy of the printer's settings; when the user asks for the
// settings there, runs the dialog on that copy and hands its settings back to the printer
// whatever the dialog's end. True only when the dialog ended with OK.
bool PreviewStringsPrinter(TStringsPrinter* printer, const TPrintLines* lines, QWidget* owner);

}  // namespace tev::tools
