// The print settings dialog, the preview, the progress window and the spin edit, offscreen;
// each window is also grabbed into screenshots/ for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPicture>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "common/TempFolder.h"
#include "platform/core/Cp932.h"
#include "tools/print/PdfPrinter.h"
#include "tools/print/PrintCommand.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterEditor.h"
#include "tools/print/StringsPrinterPreview.h"
#include "tools/print/StringsPrinterProgress.h"
#include "tools/print/WinSpinEdit.h"

namespace tev::tools {
namespace {

using test::EnsureApp;
using test::Sjis;

void PrintShot(QWidget& w, const char* file) {
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    QApplication::processEvents();
    w.grab().save(QString::fromStdString((shots / file).string()));
}

void Key(QWidget& w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &release);
}

// A PDF printer in a temporary folder, installed as the program's printer.
class PrintWindows : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 1; i <= 120; ++i)
            lines_.Add(Sjis(u"行") + std::to_string(i) + Sjis(u" 印刷プレビューの確認用テキスト"));
    }
    void TearDown() override { SetPrinterListSource(nullptr); }

    test::TPdfPrinter pdf_;
    TPrintLines lines_;
};

TEST(WinSpinEdit, StepsTypesAndClamps) {
    EnsureApp();
    TWinSpinEdit spin;
    spin.SetMinValue(1);
    spin.SetMaxValue(20);
    spin.SetValue(19);
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 20);
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), 20);  // stays at the limit
    spin.SetText("1");
    Key(spin, Qt::Key_Down);
    EXPECT_EQ(spin.Value(), 1);

    spin.SetText("");
    Key(spin, Qt::Key_A, "a");  // not a number character: dropped
    EXPECT_EQ(spin.Text(), "");
    Key(spin, Qt::Key_5, "5");
    Key(spin, Qt::Key_0, "0");
    EXPECT_EQ(spin.Value(), 20);  // 50 became the upper limit when the key was released
    spin.SetText("abc");
    EXPECT_EQ(spin.Value(), 1);  // text that is no number reads as the lower limit

    spin.SetEditorEnabled(false);
    spin.SetText("7");
    Key(spin, Qt::Key_3, "3");
    Key(spin, Qt::Key_Backspace);
    EXPECT_EQ(spin.Text(), "7");
    Key(spin, Qt::Key_Up);  // the buttons and arrows still step
    EXPECT_EQ(spin.Value(), 8);

    spin.setReadOnly(true);
    spin.stepBy(1);
    EXPECT_EQ(spin.Value(), 8);
}

TEST(WinSpinEdit, EqualLimitsNeverClamp) {
    EnsureApp();
    TWinSpinEdit spin;  // 0 and 0
    spin.SetValue(-12345678901234);
    EXPECT_EQ(spin.Value(), -12345678901234);
    spin.SetIncrement(1000000000000);
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), -11345678901234);
    spin.SetValue(INT64_MAX);
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), INT64_MAX);  // saturates rather than wrapping
}

TEST(PrintProgress, PercentOfThePosition) {
    for (auto [maximum, position, percent] : std::vector<std::tuple<int, int, int>>{
             {0, 0, 100}, {4, 3, 75}, {3, 1, 33}, {111, 0, 0}, {2, 1, 50}})
        EXPECT_EQ(ProgressPercent(maximum, position), percent) << maximum << " " << position;
}

TEST(PrintProgress, CancelIsSeenAtTheNextUpdate) {
    EnsureApp();
    auto progress = ShowPrintProgress(u"印刷中", nullptr);
    progress->Update(u"印刷中", 10, 5);
    EXPECT_EQ(progress->ProgressBar()->value(), 50);
    EXPECT_FALSE(progress->Cancelled());
    PrintShot(*progress, "print-progress.png");
    progress->CancelButton()->click();
    EXPECT_TRUE(progress->Cancelled());
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("TevEditor - 処理中"));
}

TEST(PrintSettingsDialog, ActionButtonsFollowThePageRange) {
    struct TCase {
        bool limited;
        const char* start;
        const char* last;
        bool enabled;
    };
    for (const TCase& c : std::vector<TCase>{{false, "", "", true},
                                             {false, "0", "0", true},
                                             {true, "1", "5", true},
                                             {true, "0", "5", false},
                                             {true, "3", "", false},
                                             {true, "abc", "5", false},
                                             {true, "2", "-1", false}})
        EXPECT_EQ(PageRangeActionsEnabled(c.limited, c.start, c.last), c.enabled)
            << c.limited << " " << c.start << " " << c.last;
}

TEST_F(PrintWindows, DialogEditsAWorkingCopyAndKeepsItOnSave) {
    auto shared = engine::CreateComponent<TStringsPrinter>();
    ApplySharedPrinterDefaults(*shared);
    shared->SetHeader(Sjis(u"%F - %p"));
    shared->SetHeaderAlign(haCenter);
    TFormStringsPrinterEditor dialog(*shared, &lines_, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("TevEditor - 印刷設定"));
    EXPECT_EQ(dialog.HeaderEdit()->text(), QStringLiteral("%F - %p"));
    EXPECT_TRUE(dialog.HeaderAlignGroup()->button(haCenter)->isChecked());
    EXPECT_EQ(dialog.PrintModeList()->currentIndex(), pmBW);
    EXPECT_FALSE(dialog.StartPageSpin()->isEnabled());

    dialog.RangeRadio()->setChecked(true);
    EXPECT_TRUE(dialog.StartPageSpin()->isEnabled());
    dialog.StartPageSpin()->SetText("0");
    EXPECT_FALSE(dialog.PrintButton()->isEnabled());
    EXPECT_FALSE(dialog.PreviewButton()->isEnabled());
    EXPECT_FALSE(dialog.SaveButton()->isEnabled());
    dialog.StartPageSpin()->SetText("2");
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    dialog.MarginSpin(0)->SetText("250");  // the engine's clamp applies at once
    EXPECT_EQ(dialog.StringsPrinter1().MarginLeft(), 100);
    dialog.ColumnGroup()->button(1)->setChecked(true);
    PrintShot(dialog, "print-settings.png");

    dialog.SaveClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const TStringsPrinter& copy = dialog.StringsPrinter1();
    EXPECT_EQ(copy.RangeOption(), roLimited);
    EXPECT_EQ(copy.StartPage(), 2);
    EXPECT_EQ(copy.FirstPageNumber(), 1);  // the range does not renumber the pages
    EXPECT_EQ(copy.ColumnCount(), 2);
    EXPECT_EQ(shared->ColumnCount(), 1);  // nothing reaches the printer before the caller copies
}

TEST_F(PrintWindows, PrintingCopiesCallsThePrintOncePerCopy) {
    TFormStringsPrinterEditor dialog(*engine::CreateComponent<TStringsPrinter>(), &lines_, nullptr);
    dialog.show();
    dialog.CopiesSpin()->SetText("3");
    dialog.PrintClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(pdf_.File()));
}

// Answers whichever print window is modal at the moment with `answer`.
class TModalAnswerer {
public:
    explicit TModalAnswerer(std::function<void(QWidget*)> answer) {
        QObject::connect(&timer_, &QTimer::timeout, [answer] {
            if (QWidget* w = QApplication::activeModalWidget()) answer(w);
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

TEST_F(PrintWindows, SettingsAskedFromThePreviewReachTheSharedPrinterEvenWhenCancelled) {
    auto shared = engine::CreateComponent<TStringsPrinter>();
    const TModalAnswerer answerer([](QWidget* w) {
        if (auto* preview = dynamic_cast<TFormStringsPrinterPreview*>(w)) {
            preview->done(kPreviewSettings);
        } else if (auto* dialog = dynamic_cast<TFormStringsPrinterEditor*>(w)) {
            dialog->MarginSpin(0)->SetText("33");
            dialog->CancelButton()->click();
        }
    });
    EXPECT_FALSE(PreviewStringsPrinter(shared.get(), &lines_, nullptr));
    EXPECT_EQ(shared->MarginLeft(), 33);
}

TEST_F(PrintWindows, PrintingFromThePreviewEndsTheDialogWithOk) {
    auto shared = engine::CreateComponent<TStringsPrinter>();
    const TModalAnswerer answerer([](QWidget* w) {
        if (!dynamic_cast<TFormStringsPrinterPreview*>(w)) return;
        for (QToolButton* b : w->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("印刷")) {
                b->click();
                return;
            }
    });
    TFormStringsPrinterEditor dialog(*shared, &lines_, nullptr);
    dialog.show();
    dialog.PreviewClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(pdf_.File()));
}

TEST(PrintPreview, ZoomArithmetic) {
    TPreviewZoomInput in;
    in.Geometry = {1000, 1400, 200, 1100, 1500};  // 50 pixels unprintable on every side
    in.ScreenDpi = 100;
    in.BoxWidth = 600;
    in.BoxHeight = 400;
    in.VScrollWidth = 20;
    in.HScrollHeight = 20;
    struct TCase {
        TPreviewZoomMode mode;
        TPreviewImage image;
    };
    for (const TCase& c : std::vector<TCase>{{zmActualSize, {550, 750, {25, 25, 525, 725}}},
                                             {zmFitWidth, {580, 791, {26, 26, 554, 765}}},
                                             {zmFitHeight, {279, 380, {13, 13, 266, 367}}}}) {
        const TPreviewImage got = PreviewImageSize(in, c.mode);
        EXPECT_EQ(got.Width, c.image.Width) << c.mode;
        EXPECT_EQ(got.Height, c.image.Height) << c.mode;
        EXPECT_EQ(got.Page, c.image.Page) << c.mode;
    }
}

TEST_F(PrintWindows, PreviewPagesThroughTheRenderedPages) {
    auto printer = engine::CreateComponent<TStringsPrinter>();
    printer->SetLineNumber(true);
    printer->Font().SetName(Sjis(u"ＭＳ ゴシック"));
    printer->Font().SetSize(11);
    printer->SetHeader(Sjis(u"プレビュー %p"));
    printer->SetHeaderAlign(haLeft);
    for (auto set : {&TStringsPrinter::SetMarginLeft, &TStringsPrinter::SetMarginTop,
                     &TStringsPrinter::SetMarginRight, &TStringsPrinter::SetMarginBottom})
        (printer.get()->*set)(20);
    const TPrintGeometry geometry = PrinterGeometry(pdf_.Printer());
    TMetaFileList pages;
    {
        TPicturePrintDevice device(geometry, PrintFont(printer->Font(), geometry.LogPixelsX),
                                   pages);
        ASSERT_TRUE(printer->RenderPages(lines_, device, u"", true));
    }
    ASSERT_GE(pages.size(), 2u);
    TFormStringsPrinterPreview preview(*printer, pages, lines_, geometry, nullptr);
    preview.SetZoomMode(zmActualSize);  // as the preview opens
    preview.SetPageIndex(0);
    preview.show();
    QApplication::processEvents();
    EXPECT_GT(preview.width(), 300);  // as wide as the page at actual size, within the screen
    preview.SetZoomMode(zmFitWidth);
    preview.SetPageIndex(99);
    EXPECT_EQ(preview.PageIndex(), static_cast<int>(pages.size()) - 1);
    EXPECT_FALSE(preview.NextButton()->isEnabled());
    EXPECT_TRUE(preview.PriorButton()->isEnabled());
    preview.SetPageIndex(-3);
    EXPECT_EQ(preview.PageIndex(), 0);
    EXPECT_FALSE(preview.FirstButton()->isEnabled());
    EXPECT_EQ(preview.PageLabel()->text(),
              QString::asprintf("%3d / %3d", 1, static_cast<int>(pages.size())));
    EXPECT_TRUE(preview.NeedsScrolling());  // fitted to the width, the page is taller than the box
    EXPECT_EQ(preview.Image()->cursor().shape(), Qt::OpenHandCursor);
    PrintShot(preview, "print-preview.png");
    preview.SetZoomMode(zmFitHeight);
    EXPECT_FALSE(preview.NeedsScrolling());
    EXPECT_EQ(preview.Image()->cursor().shape(), Qt::ArrowCursor);
}

TEST(PrintCommands, SelectionCommandsNeedASelectionAndAPrinter) {
    EnsureApp();
    struct TCase {
        QStringList printers;
        int selection;
        bool enabled;
    };
    for (const TCase& c :
         std::vector<TCase>{{{"lp"}, 5, true}, {{"lp"}, 0, false}, {{}, 5, false}}) {
        SetPrinterListSource([&] { return c.printers; });
        EXPECT_EQ(PrintSelectionEnabled(c.selection), c.enabled);
    }
    SetPrinterListSource(nullptr);
}

}  // namespace
}  // namespace tev::tools
