#pragma once
// The application the print windows need, and a PDF printer on A4 without margins in a
// temporary folder, installed as the program's printer while it lives.

#include <QApplication>
#include <QPrinter>
#include <filesystem>
#include <memory>
#include <string>

#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "platform/core/Cp932.h"
#include "tools/print/StringsPrinterDevice.h"

namespace tev::tools::test {

inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "tev_tests_tools";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

using tev::test::Sjis;

class TPdfPrinter {
public:
    TPdfPrinter() {
        EnsureApp();
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(QString::fromStdString(File().string()));
        printer_->setPageSize(QPageSize(QPageSize::A4));
        printer_->setPageMargins(QMarginsF(0, 0, 0, 0));
        SetProgramPrinter(printer_.get());
    }
    ~TPdfPrinter() { SetProgramPrinter(nullptr); }

    QPrinter& Printer() { return *printer_; }
    std::filesystem::path File() const { return std::filesystem::path(folder_.Path()) / "out.pdf"; }

private:
    tev::test::TempFolder folder_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace tev::tools::test
