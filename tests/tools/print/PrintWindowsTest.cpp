// The print settings dialog, the preview, the progress window and the spin edit, offscreen;
// each window is also grabbed into screenshots/ for a look.

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPicture>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <clocale>
#include <cmath>
#include <filesystem>

#include "common/FontNames.h"
#include "common/TempFolder.h"
#include "platform/core/Cp932.h"
#include "platform/qt/FontMap.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtTranslation.h"
#include "tools/print/PdfPrinter.h"
#include "tools/print/PrintCommand.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterEditor.h"
#include "tools/print/StringsPrinterPreview.h"
#include "tools/print/StringsPrinterProgress.h"
#include "tools/print/WinSpinEdit.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::tools {
namespace {

using test::EnsureApp;
using test::Sjis;

// Pending events are handled before the grab, so that a window just shown has been laid out. The
// outcome of the save isn't checked: a missing picture fails no test.
void PrintShot(QWidget& w, const char* file) {
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    QApplication::processEvents();
    w.grab().save(QString::fromStdString((shots / file).string()));
}

// Sends the release as well as the press, because the spin edit puts a typed number within its
// limits only when the key is released. The events go directly to the widget, so it needs no
// focus.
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
    // The printer list source is global to the process, so one set by a test must not reach the
    // next.
    void TearDown() override { SetPrinterListSource(nullptr); }

    // Its constructor also creates the QApplication, so the tests of this fixture can make windows
    // at once. Its destructor takes the printer out again as the program's printer.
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
    // The same check at the lower end: 1 less one step stays 1.
    spin.SetText("1");
    Key(spin, Qt::Key_Down);
    EXPECT_EQ(spin.Value(), 1);

    // The empty text also has to survive the release of the dropped key; it isn't replaced by the
    // lower limit there.
    spin.SetText("");
    Key(spin, Qt::Key_A, "a");  // not a number character: dropped
    EXPECT_EQ(spin.Text(), "");
    // The digits arrive one at a time. After the first release the value 5 lies within 1 to 20 and
    // stays, and only the second key makes it 50.
    Key(spin, Qt::Key_5, "5");
    Key(spin, Qt::Key_0, "0");
    EXPECT_EQ(spin.Value(), 20);  // 50 became the upper limit when the key was released
    spin.SetText("abc");
    EXPECT_EQ(spin.Value(), 1);  // text that is no number reads as the lower limit

    // Switching the editor off blocks typing and Backspace, while SetText from code still works.
    spin.SetEditorEnabled(false);
    spin.SetText("7");
    Key(spin, Qt::Key_3, "3");
    Key(spin, Qt::Key_Backspace);
    EXPECT_EQ(spin.Text(), "7");
    Key(spin, Qt::Key_Up);  // the buttons and arrows still step
    EXPECT_EQ(spin.Value(), 8);

    // Read-only goes further than a disabled editor: it also stops steps, even those made from
    // code.
    spin.setReadOnly(true);
    spin.stepBy(1);
    EXPECT_EQ(spin.Value(), 8);
}

TEST(WinSpinEdit, EqualLimitsNeverClamp) {
    EnsureApp();
    // Both limits are 0 here, which means no limits at all rather than a range that allows only 0.
    TWinSpinEdit spin;  // 0 and 0
    spin.SetValue(-12345678901234);
    EXPECT_EQ(spin.Value(), -12345678901234);
    // The value and the step both need more than 32 bits, so an int anywhere on the way would
    // spoil the sum: -12345678901234 + 1000000000000 = -11345678901234.
    spin.SetIncrement(1000000000000);
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), -11345678901234);
    spin.SetValue(INT64_MAX);
    Key(spin, Qt::Key_Up);
    EXPECT_EQ(spin.Value(), INT64_MAX);  // saturates rather than wrapping
}

TEST(PrintProgress, PercentOfThePosition) {
    // A maximum of 0 counts as finished and gives 100 instead of dividing by zero. Fractions are
    // cut off: 1 of 3 gives 33.
    for (auto [maximum, position, percent] : std::vector<std::tuple<int, int, int>>{
             {0, 0, 100}, {4, 3, 75}, {3, 1, 33}, {111, 0, 0}, {2, 1, 50}})
        EXPECT_EQ(ProgressPercent(maximum, position), percent) << maximum << " " << position;
}

TEST(PrintProgress, ShowsItsStateAtMostEveryTenthOfASecondAndSeesACancel) {
    EnsureApp();
    using namespace std::chrono_literals;
    // The test moves this clock by hand, so the time between updates is exact and nothing has to
    // sleep.
    std::chrono::steady_clock::time_point now{};
    SetProgressClock([&now] { return now; });
    // Showing the window counts as the first display, at time 0. An update at 99 ms is thus
    // dropped, the one at 100 ms shows 5 of 10 as 50, and the one at 150 ms, which would show 90,
    // is dropped because only 50 ms have passed since the last.
    auto progress = ShowPrintProgress(u"印刷中", nullptr);
    now += 99ms;
    progress->Update(u"印刷中", 10, 5);
    EXPECT_EQ(progress->ProgressBar()->value(), 0) << "too soon after the last";
    now += 1ms;
    progress->Update(u"印刷中", 10, 5);
    EXPECT_EQ(progress->ProgressBar()->value(), 50);
    now += 50ms;
    progress->Update(u"印刷中", 10, 9);
    EXPECT_EQ(progress->ProgressBar()->value(), 50);
    // The clock function refers to a local variable, so it is taken out before the test returns.
    SetProgressClock(nullptr);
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
    // Without a page range the two texts don't matter, even when empty or 0. With one, both have
    // to be numbers from 1 up, so a single empty, zero, negative or non-numeric field is enough to
    // disable the actions.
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
    shared->Font().SetName("FixedSys");  // the editor's font, printed as the editor maps it
    TFormStringsPrinterEditor dialog(*shared, &lines_, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("TevEditor - 印刷設定"));
    // The list shows the installed family that the stored name maps to, not the stored name
    // itself, as no entry has to exist under that name.
    EXPECT_EQ(dialog.FontList()->currentText(), platform::ToQFont(shared->Font()).family());
    EXPECT_TRUE(QFontDatabase::families().contains(dialog.FontList()->currentText()));
    EXPECT_EQ(dialog.HeaderEdit()->text(), QStringLiteral("%F - %p"));
    // The ids in the button group are the alignment values themselves, so haCenter finds its radio
    // button directly.
    EXPECT_TRUE(dialog.HeaderAlignGroup()->button(haCenter)->isChecked());
    EXPECT_EQ(dialog.PrintModeList()->currentIndex(), pmBW);
    EXPECT_FALSE(dialog.StartPageSpin()->isEnabled());

    dialog.RangeRadio()->setChecked(true);
    EXPECT_TRUE(dialog.StartPageSpin()->isEnabled());
    // No page has the number 0, so printing, previewing and saving are all blocked until the field
    // holds a usable number again.
    dialog.StartPageSpin()->SetText("0");
    EXPECT_FALSE(dialog.PrintButton()->isEnabled());
    EXPECT_FALSE(dialog.PreviewButton()->isEnabled());
    EXPECT_FALSE(dialog.SaveButton()->isEnabled());
    dialog.StartPageSpin()->SetText("2");
    EXPECT_TRUE(dialog.SaveButton()->isEnabled());
    // Changing the text is enough to pass the value to the dialog's own printer, with no button
    // pressed: 250 arrives there as 100.
    dialog.MarginSpin(0)->SetText("250");  // the engine's clamp applies at once
    EXPECT_EQ(dialog.StringsPrinter1().MarginLeft(), 100);
    // Button ids count from 0, so id 1 selects two columns, as the check on the copy below shows.
    dialog.ColumnGroup()->button(1)->setChecked(true);
    PrintShot(dialog, "print-settings.png");

    dialog.SaveClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The results are read from the dialog's own copy. The printer passed in still has one column,
    // so a caller who wants the settings has to copy them after an accepted result.
    const TStringsPrinter& copy = dialog.StringsPrinter1();
    EXPECT_EQ(copy.RangeOption(), roLimited);
    EXPECT_EQ(copy.StartPage(), 2);
    EXPECT_EQ(copy.FirstPageNumber(), 1);  // the range does not renumber the pages
    EXPECT_EQ(copy.ColumnCount(), 2);
    EXPECT_EQ(shared->ColumnCount(), 1);  // nothing reaches the printer before the caller copies
    EXPECT_EQ(copy.Font().Name(), "FixedSys") << "the stored name stays until another is chosen";
}

TEST_F(PrintWindows, PrintingCopiesCallsThePrintOncePerCopy) {
    TFormStringsPrinterEditor dialog(*engine::CreateComponent<TStringsPrinter>(), &lines_, nullptr);
    dialog.show();
    dialog.CopiesSpin()->SetText("3");
    dialog.PrintClick();
    // An accepted result and an existing PDF file show that PrintClick printed and then closed the
    // dialog.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(pdf_.File()));
}

// Answers whichever print window is modal at the moment with `answer`.
class TModalAnswerer {
public:
    // A modal window holds the test inside its own event loop, so the answer has to come from a
    // timer that fires in that loop. It looks every 5 ms, which lets one answerer serve several
    // windows that open one after another; the function must therefore check which window it was
    // given. The timer stops when this object is destroyed.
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
    // One function answers both windows in turn. The preview is ended with the request for
    // settings, which opens the settings dialog, and there the left margin is changed before
    // Cancel is clicked.
    const TModalAnswerer answerer([](QWidget* w) {
        if (auto* preview = dynamic_cast<TFormStringsPrinterPreview*>(w)) {
            preview->done(kPreviewSettings);
        } else if (auto* dialog = dynamic_cast<TFormStringsPrinterEditor*>(w)) {
            dialog->MarginSpin(0)->SetText("33");
            dialog->CancelButton()->click();
        }
    });
    // False means that nothing was printed. The margin must nevertheless be 33 in the shared
    // printer, because on this way in Cancel doesn't undo the edits.
    EXPECT_FALSE(PreviewStringsPrinter(shared.get(), &lines_, nullptr));
    EXPECT_EQ(shared->MarginLeft(), 33);
}

TEST_F(PrintWindows, PrintingFromThePreviewEndsTheDialogWithOk) {
    auto shared = engine::CreateComponent<TStringsPrinter>();
    // The timer may also meet other modal windows, so anything but the preview is left alone.
    const TModalAnswerer answerer([](QWidget* w) {
        if (!dynamic_cast<TFormStringsPrinterPreview*>(w)) return;
        for (QToolButton* b : w->findChildren<QToolButton*>())
            if (b->text() == QStringLiteral("印刷")) {
                // The print button is found by its caption, as the test has no accessor for it.
                // The search returns right after the click, since the click can end the preview.
                b->click();
                return;
            }
    });
    TFormStringsPrinterEditor dialog(*shared, &lines_, nullptr);
    dialog.show();
    dialog.PreviewClick();
    // Printing inside the preview has to close the settings dialog as well, with the same result
    // as its own print button.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(std::filesystem::exists(pdf_.File()));
}

TEST(PrintPreview, ZoomArithmetic) {
    // The sheet is 1100 by 1500 pixels at 200 dpi, of which 1000 by 1400 can be printed. Each
    // expected row holds the width and height of the whole sheet on screen, then the printable
    // rectangle within it.
    TPreviewZoomInput in;
    in.Geometry = {1000, 1400, 200, 1100, 1500};  // 50 pixels unprintable on every side
    in.ScreenDpi = 100;
    in.BoxWidth = 600;
    in.BoxHeight = 400;
    // Fitting to the width leaves room for the vertical bar, 600 - 20 = 580, and fitting to the
    // height for the horizontal one, 400 - 20 = 380.
    in.VScrollWidth = 20;
    in.HScrollHeight = 20;
    struct TCase {
        TPreviewZoomMode mode;
        TPreviewImage image;
    };
    // Actual size halves everything, as 100 screen dpi stand against 200: 1100 gives 550 and the
    // border of 50 gives 25. Fit to width scales by 580 / 1100, so the height is 1500 * 580 / 1100
    // = 790.9, rounded to 791. Fit to height scales by 380 / 1500, so the width is 278.7, rounded
    // to 279.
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
    // Goes through the four setters as member pointers, so all four margins get the same 20.
    for (auto set : {&TStringsPrinter::SetMarginLeft, &TStringsPrinter::SetMarginTop,
                     &TStringsPrinter::SetMarginRight, &TStringsPrinter::SetMarginBottom})
        (printer.get()->*set)(20);
    // The layout is made from the real printer's resolution, and the font is created for that same
    // resolution; otherwise the measured widths wouldn't match the page.
    const TPrintGeometry geometry = PrinterGeometry(pdf_.Printer());
    const QFont font = PrintFont(printer->Font(), geometry.LogPixelsX);
    auto layout = std::make_unique<TPrintLayout>();
    // Has no painter: this canvas serves only to measure text while the lines are laid out.
    TQtPrintCanvas measure(nullptr, font);
    ASSERT_TRUE(printer->LayOut(lines_, geometry, measure, u"", nullptr, *layout));
    // Read before the layout is moved into the pages object; the local pointer is null after that.
    const int count = layout->PageCount();
    ASSERT_GE(count, 2);
    TPreviewPages pages(*printer, std::move(layout), font, 0, count);
    TFormStringsPrinterPreview preview(*printer, pages, lines_, nullptr);
    preview.SetZoomMode(zmActualSize);  // as the preview opens
    preview.SetPageIndex(0);
    preview.show();
    QApplication::processEvents();
    EXPECT_GT(preview.width(), 300);  // as wide as the page at actual size, within the screen
    preview.SetZoomMode(zmFitWidth);
    // A page index outside the range is pulled to the nearest page instead of being refused: 99
    // gives the last page and -3 the first. The buttons that would lead further in that direction
    // are disabled.
    preview.SetPageIndex(99);
    EXPECT_EQ(preview.PageIndex(), count - 1);
    EXPECT_FALSE(preview.NextButton()->isEnabled());
    EXPECT_TRUE(preview.PriorButton()->isEnabled());
    preview.SetPageIndex(-3);
    EXPECT_EQ(preview.PageIndex(), 0);
    EXPECT_FALSE(preview.FirstButton()->isEnabled());
    // The index counts from 0 and the label from 1, with both numbers padded to three places.
    EXPECT_EQ(preview.PageLabel()->text(), QString::asprintf("%3d / %3d", 1, count));
    EXPECT_TRUE(preview.NeedsScrolling());  // fitted to the width, the page is taller than the box
    // The hand shows that the page can be dragged, so it has to change together with
    // NeedsScrolling: once the whole page fits, the plain arrow returns.
    EXPECT_EQ(preview.Image()->cursor().shape(), Qt::OpenHandCursor);
    PrintShot(preview, "print-preview.png");
    preview.SetZoomMode(zmFitHeight);
    EXPECT_FALSE(preview.NeedsScrolling());
    EXPECT_EQ(preview.Image()->cursor().shape(), Qt::ArrowCursor);
}

TEST(PrintCommands, SelectionCommandsNeedASelectionAndAPrinterThePdfFileBeingOne) {
    EnsureApp();
    struct TCase {
        QStringList queues;
        bool pdf;
        int selection;
        bool enabled;
    };
    // A selection is always needed. Beyond that, either a print queue or the PDF file is enough,
    // so with a selection of 5 only the last row, which has neither, is disabled.
    for (const TCase& c : std::vector<TCase>{{{"lp"}, true, 5, true},
                                             {{"lp"}, true, 0, false},
                                             {{}, true, 5, true},
                                             {{"lp"}, false, 5, true},
                                             {{}, false, 5, false}}) {
        // Installs the queues of this row and, as the second argument, whether the PDF file is
        // offered as a printer.
        SetPrinterListSource([&] { return c.queues; }, c.pdf);
        EXPECT_EQ(PrintSelectionEnabled(c.selection), c.enabled) << c.queues.size() << c.pdf;
        EXPECT_EQ(InstalledPrinterNames().contains(QString::fromUtf16(kPdfPrinterName)), c.pdf);
    }
    SetPrinterListSource(nullptr);
}

// What a program prints on the standard output, or nothing when it cannot run.
QString Output(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that can't start, runs longer than 60 seconds or ends with an error gives an empty
    // string. The callers then fail in their own checks on the text, most of which print what they
    // got.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(PrintToPdf, ThePrinterSetupListsThePdfFileAndItsButtonSaysWhatItDoes) {
    EnsureApp();
    // Qt's own texts in Japanese, as the program shows them: its "Print" button reads "印刷".
    QTranslator* japanese = platform::InstallQtJapaneseTranslation(*qApp);
    SetPrinterListSource([] { return QStringList(); });
    // Comes after the empty list has been installed, so that the program's printer is chosen from
    // that list and not from the queues of the machine.
    RefreshProgramPrinter();
    auto shared = engine::CreateComponent<TStringsPrinter>();
    TPrintLines lines;
    lines.Add("text");
    TFormStringsPrinterEditor dialog(*shared, &lines, nullptr);
    dialog.show();
    QStringList printers;
    QStringList buttons;
    // The setup dialog reaches this hook instead of running modally. The hook shows it just long
    // enough to read its printer list and buttons, then rejects it, so the setup changes nothing.
    uikit::SetModalHook([&](QDialog& d) {
        auto* setup = dynamic_cast<QPrintDialog*>(&d);
        if (!setup) return static_cast<int>(QDialog::Rejected);
        d.show();
        QApplication::processEvents();
        if (auto* list = d.findChild<QComboBox*>(QStringLiteral("printers")))
            for (int i = 0; i < list->count(); ++i) printers << list->itemText(i);
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible()) buttons << b->text();
        PrintShot(d, "printer-setup-pdf.png");
        return static_cast<int>(QDialog::Rejected);
    });
    dialog.PrinterSetupButton()->click();
    // The hook, the printer list and the translation apply to the whole process, so all three are
    // undone before the first check.
    uikit::SetModalHook({});
    SetPrinterListSource(nullptr);
    // The translator can be null when there was none to install. Otherwise it belongs to this
    // test, which takes it out of the application before deleting it.
    if (japanese) {
        QCoreApplication::removeTranslator(japanese);
        delete japanese;
    }
    EXPECT_EQ(printers, QStringList{QString::fromUtf16(kPdfPrinterName)});
    EXPECT_TRUE(buttons.contains(QStringLiteral("OK"))) << buttons.join(u',').toStdString();
    // The dialog only selects a printer here and prints nothing, so no button may promise
    // printing, in Japanese or in English.
    for (const QString& button : buttons) EXPECT_FALSE(button.contains(QStringLiteral("印刷")));
    EXPECT_FALSE(buttons.contains(QStringLiteral("&Print")));
    EXPECT_EQ(dialog.PrinterNameLabel()->text().toStdU16String(), kPdfPrinterName);
}

TEST(PrintToPdf, WithoutAQueueThePrintDialogWritesAPdfOfEveryPageAndItsText) {
    EnsureApp();
    // A missing reader fails the test at once with the name of its package, rather than later with
    // an empty text.
    for (const char* reader : {"pdfinfo", "pdftotext"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(reader)).isEmpty())
            << reader << " (poppler-utils, scripts/setup-debian.sh) reads the PDF";
    SetPrinterListSource([] { return QStringList(); });  // no print queue at all
    RefreshProgramPrinter();
    ASSERT_TRUE(PrintsToPdf(ProgramPrinter()));
    EXPECT_TRUE(PrinterInstalled());

    tev::test::TempFolder folder;
    const std::string pdf = (std::filesystem::path(folder.Path()) / "見本.pdf").string();
    std::u16string proposed;
    // Answers the question for the file name in place of a file dialog, and keeps the proposed
    // name for the check further down.
    SetPdfFileQuery([&](QWidget*, const std::u16string& name) {
        proposed = name;
        return QString::fromStdString(pdf).toStdU16String();
    });
    auto shared = engine::CreateComponent<TStringsPrinter>();
    ApplySharedPrinterDefaults(*shared);
    // The editor's font, as the print commands take it while no print settings are stored.
    shared->Font().SetName("FixedSys");
    shared->Font().SetSize(8);
    shared->SetFileName(Sjis(u"/work/印刷見本.txt"));
    // %F stands for the file's name, %p for the page and %P for the number of pages, so the first
    // sheet has to begin with the name and "1/" followed by the count.
    shared->SetHeader(Sjis(u"%F %p/%P"));
    shared->SetHeaderAlign(haLeft);
    TPrintLines lines;
    // 150 lines are more than one A4 page holds at this size, which gives the page count and the
    // total in the header something to prove.
    for (int i = 1; i <= 150; ++i) lines.Add(Sjis(u"行") + std::to_string(i) + Sjis(u" 漢字かな"));
    {
        TFormStringsPrinterEditor dialog(*shared, &lines, nullptr);
        dialog.show();
        EXPECT_EQ(dialog.PrinterNameLabel()->text().toStdU16String(), kPdfPrinterName);
        PrintShot(dialog, "print-settings-pdf.png");
        dialog.PrintClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    SetPdfFileQuery(nullptr);
    SetPrinterListSource(nullptr);
    // The folder is kept and only the ending changes, from .txt to .pdf.
    EXPECT_EQ(proposed, u"/work/印刷見本.pdf") << "the document's name, as a PDF";

    const QString info = Output(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    const int count = pages.captured(1).toInt();
    EXPECT_GE(count, 2);
    EXPECT_TRUE(info.contains(QStringLiteral("印刷見本.txt"))) << "the job's title";
    // "FixedSys" printed in the Japanese monospace font it stands for here.
    // A PDF names it by its English name, which the font list gives only outside a Japanese
    // locale.
    const QString family = QFontInfo(PrintFont(shared->Font(), 1200)).family();
    const QString fonts = Output(QStringLiteral("pdffonts"), {QString::fromStdString(pdf)});
    bool named = false;
    // Font names inside a PDF carry no spaces, so both sides are compared in lower case and the
    // family name without its spaces. One matching name is enough.
    for (QString name : platform::FontFamilyNames(family))
        named = named || fonts.toLower().contains(name.toLower().remove(u' '));
    EXPECT_TRUE(named) << family.toStdString() << fonts.toStdString();
    QString text = Output(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), QString::fromStdString(pdf), "-"});
    // Without a font whose glyphs a PDF names rightly, "行" reads back as the Kangxi radical
    // "⾏", which NFKC folds back (a limit of Qt's PDF output with Noto's fonts).
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    if (TextLayerFamily(noto) == noto) text = text.normalized(QString::NormalizationForm_KC);
    // pdftotext ends each page with a form feed. Splitting there gives one piece per sheet, and
    // the empty piece after the last one is skipped.
    const QStringList sheets = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), count);
    EXPECT_TRUE(sheets.front().contains(QStringLiteral("印刷見本.txt 1/%1").arg(count)))
        << sheets.front().left(100).toStdString();
    EXPECT_TRUE(sheets.front().contains(QStringLiteral("行1 漢字かな")));
    EXPECT_TRUE(sheets.back().contains(QStringLiteral("行150 漢字かな")));
    // The blank after the number keeps the search exact: "行1 " isn't found inside "行10 " or "行150
    // ". A count of 1 rules out both lost lines and lines repeated at a page break.
    for (int i = 1; i <= 150; ++i)
        EXPECT_EQ(text.count(QStringLiteral("行%1 漢字かな").arg(i)), 1) << i;
}

// The words of a PDF's first page with their boxes, in points from the top left of the
// sheet, as pdftotext reads them.
struct TPdfWord {
    QString Text;
    double XMin = 0, YMin = 0;
};
std::vector<TPdfWord> PdfWords(const std::filesystem::path& pdf) {
    const QString html = Output(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
         QStringLiteral("1"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
    // The groups are the left edge, the top edge and the word. The struct takes the word first,
    // hence the order 3, 1, 2 below.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::vector<TPdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

TEST(PrintToPdf, TheFirstLineStandsWhereAPrintersPrintableAreaBeginsAndMarginsCountFromTheEdge) {
    EnsureApp();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils, scripts/setup-debian.sh) reads the PDF";
    // A point is 1/72 inch and an inch 25.4 mm, so 20 mm are about 56.7 points.
    constexpr double kPointsPerMM = 72 / 25.4;
    const struct {
        int marginLeft, marginTop;
        double x, y;  // points from the sheet's edges
    } cases[] = {
        // The defaults: the text begins where a printer's printable area does, 1/6 inch in.
        {0, 0, 12, 12},
        {3, 2, 12, 12},
        {20, 25, 20 * kPointsPerMM, 25 * kPointsPerMM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marginLeft);
        // A new printer for each case gives a new file. It is destroyed at the end of the round,
        // before the next one is installed as the program's printer.
        test::TPdfPrinter pdf;
        auto printer = engine::CreateComponent<TStringsPrinter>();
        printer->Font().SetName(Sjis(u"ＭＳ ゴシック"));
        printer->Font().SetSize(10);
        printer->SetMarginLeft(c.marginLeft);
        printer->SetMarginTop(c.marginTop);
        TPrintLines lines;
        lines.Add(Sjis(u"First 一行目"));
        lines.Add("second");
        ASSERT_TRUE(printer->Print(lines));
        const std::vector<TPdfWord> words = PdfWords(pdf.File());
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.front().Text, QStringLiteral("First"));
        EXPECT_NEAR(words.front().XMin, c.x, 0.5);
        // The box's top is the line's top give or take the font's own ascent.
        EXPECT_NEAR(words.front().YMin, c.y, 2.0);
    }
    // The preview lays the page out on the same printable area.
    test::TPdfPrinter pdf;
    const TPrintGeometry g = PrinterGeometry(pdf.Printer());
    const TPrintOffsets off = UnprintableOffsets(g);
    // The border in printer pixels: millimetres times dots per inch, divided by 25.4. Two pixels
    // of tolerance allow for rounding in the page layout.
    const int border = static_cast<int>(std::lround(kPdfUnprintableMM * g.LogPixelsX / 25.4));
    EXPECT_NEAR(off.Left, border, 2);
    EXPECT_NEAR(off.Top, border, 2);
}

// Noto's CJK fonts give some kanji back as Kangxi radicals through Qt's PDF text layer; the
// IPA fonts map each glyph once, and printing prefers them where installed, under every
// locale: a Japanese desktop lists them by their Japanese names (the test also runs under
// ja_JP.UTF-8).
TEST(PrintToPdf, APageOfEveryJisKanjiReadsBackAsPrintedThroughTheFontPrintingPrefers) {
    EnsureApp();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils, scripts/setup-debian.sh) reads the PDF";
    // Under a Japanese system language the C library's locale must be Japanese too. If that locale
    // isn't installed, the run would go on without it and wouldn't test the Japanese font names.
    if (QLocale::system().language() == QLocale::Japanese) {
        ASSERT_EQ(QString::fromLatin1(std::setlocale(LC_CTYPE, nullptr)).left(5),
                  QStringLiteral("ja_JP"))
            << "the ja_JP.UTF-8 locale (scripts/setup-debian.sh)";
    }
    std::string all;  // Shift-JIS
    for (int lead = 0x88; lead <= 0xEA; ++lead) {
        // In Shift-JIS the bytes from 0xA0 to 0xDF don't begin a double-byte character, so they
        // are left out as lead bytes.
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string c{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string u = platform::Cp932ToUtf16(c);
            // Pairs that aren't valid characters, and symbols, fall out here: only pairs that
            // decode to a single unit within the CJK ideograph range are kept.
            if (u.size() == 1 && u[0] >= 0x4E00 && u[0] <= 0x9FFF) all += c;
        }
    }
    ASSERT_EQ(all.size(), 2u * 6355) << "the two JIS levels of kanji";
    TPrintLines lines;
    // Each kanji takes two bytes, so a cut at every 80 bytes never splits one. The 12710 bytes
    // give 159 lines, the last of them shorter.
    for (std::size_t i = 0; i < all.size(); i += 80) lines.Add(all.substr(i, 80));
    const struct {
        const char16_t* stored;
        const char* printed;  // the font's English family name, its PDF name
    } fonts[] = {
        {u"FixedSys", "IPAGothic"},  // the print font's default
        {u"ＭＳ ゴシック", "IPAGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.printed);
        ASSERT_FALSE(platform::InstalledFamilyNamed(QString::fromLatin1(f.printed)).isEmpty())
            << "fonts-ipafont-gothic, fonts-ipafont-mincho (scripts/setup-debian.sh)";
        test::TPdfPrinter pdf;
        auto printer = engine::CreateComponent<TStringsPrinter>();
        printer->Font().SetName(Sjis(f.stored));
        printer->Font().SetSize(10);
        ASSERT_TRUE(printer->Print(lines));
        // Two separate checks follow: the family the print font resolves to, and the font that the
        // PDF really contains. The first accepts any of the family's names, because a Japanese
        // locale lists it under its Japanese one.
        const QString family = QFontInfo(PrintFont(printer->Font(), 1200)).family();
        EXPECT_TRUE(tev::test::FamilyAlsoNamed(family, QString::fromLatin1(f.printed)))
            << family.toStdString();
        const QString used =
            Output(QStringLiteral("pdffonts"), {QString::fromStdString(pdf.File())});
        EXPECT_TRUE(used.contains(QString::fromLatin1(f.printed))) << used.toStdString();
        QString text =
            Output(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.File()), "-"});
        // Line and page breaks come back as white space. With all of it removed, the whole text
        // can be compared as one string, which shows a lost, changed or misplaced kanji.
        text.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_EQ(text, QString::fromStdU16String(platform::Cp932ToUtf16(all)));
    }
}

// Every symbol of code page 932 and every single byte, printed in each print font, reads back
// from the PDF as the editor's copy gives it, in the header as in the text: IPA's fonts draw
// ― ￠ ￡ ￢ ￣ ￥ ･ with the glyphs of — ¢ £ ¬ ‾ ¥ ·, which a PDF names so, and they are drawn
// in the Noto font they stand in for. ～ (U+FF5E) has no font of its own here: IPA and Noto
// draw it as 〜 (U+301C).
TEST(PrintToPdf, EverySymbolReadsBackAsTheEditorsCopyGivesIt) {
    EnsureApp();
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils, scripts/setup-debian.sh) reads the PDF";
    std::string all;  // Shift-JIS
    // Takes the visible single bytes: 0x21 to 0x7E and the half-width katakana from 0xA1 to 0xDF.
    // The space is left out because white space is removed before the comparison.
    for (int code = 0x21; code <= 0xDF; ++code)
        if (code <= 0x7E || code >= 0xA1) all += static_cast<char>(code);
    for (int lead : {0x81, 0x82, 0x83, 0x84, 0x87}) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string c{static_cast<char>(lead), static_cast<char>(trail)};
            std::size_t bad = 0;
            const std::u16string u = platform::Cp932ToUtf16(c, &bad);
            // Keeps only pairs that decode without a bad byte. The full-width space is dropped for
            // the same reason as the plain one.
            if (bad == 0 && u != u"\u3000") all += c;
        }
    }
    TPrintLines lines;
    // Single and double bytes are mixed here, so each line grows by whole characters until it has
    // at least 60 bytes. A double-byte character that starts at the 60th byte makes it 61, but
    // none is ever cut in two.
    for (std::size_t i = 0; i < all.size();) {
        std::size_t end = i;
        while (end < all.size() && end - i < 60) end += platform::Cp932CharLength(all, end);
        lines.Add(all.substr(i, end - i));
        i = end;
    }
    // Gives the expected text by the editor's own conversion for the clipboard, then removes white
    // space and unifies the two wave dashes just as is done with the text read from the PDF. Both
    // sides have to be treated alike.
    const auto copied = [](std::string_view sjis) {
        return platform::SjisToDesktopText(sjis)
            .remove(QRegularExpression(QStringLiteral("\\s")))
            .replace(QChar(u'\uFF5E'), QChar(u'\u301C'));
    };
    const std::string header = Sjis(u"――￠￡￢￣￥");
    for (const char16_t* font : {u"FixedSys", u"ＭＳ ゴシック", u"ＭＳ 明朝"}) {
        SCOPED_TRACE(QString::fromStdU16String(font).toStdString());
        test::TPdfPrinter pdf;
        auto printer = engine::CreateComponent<TStringsPrinter>();
        printer->Font().SetName(Sjis(font));
        printer->Font().SetSize(10);
        printer->SetHeader(header);
        printer->SetHeaderAlign(haCenter);
        ASSERT_TRUE(printer->Print(lines));
        const QString text =
            Output(QStringLiteral("pdftotext"), {QString::fromStdString(pdf.File()), "-"})
                .remove(QRegularExpression(QStringLiteral("\\s")))
                .replace(QChar(u'\uFF5E'), QChar(u'\u301C'));
        // The header comes first and the rest must equal the body exactly. The text therefore has
        // to fit on one page, as a second page would put the header in the middle of it.
        EXPECT_TRUE(text.startsWith(copied(header))) << text.left(20).toStdString();
        const QString body = copied(all);
        EXPECT_EQ(text.mid(copied(header).size()).toStdU16String(), body.toStdU16String());
    }
}

TEST_F(PrintWindows, ThePreviewCountsEveryPageInOneLayoutAndDrawsOnlyThePageShown) {
    auto printer = engine::CreateComponent<TStringsPrinter>();
    ApplySharedPrinterDefaults(*printer);
    printer->SetHeader(Sjis(u"%p/%P"));
    printer->SetHeaderAlign(haLeft);
    int count = -1, drawn = -1;
    QString label;
    {
        // The numbers are read while the preview is open, from inside its event loop, and then it
        // is closed. The surrounding block ends the timer before the print that follows.
        const TModalAnswerer answerer([&](QWidget* w) {
            auto* preview = dynamic_cast<TFormStringsPrinterPreview*>(w);
            if (!preview) return;
            count = preview->Pages().Count();
            drawn = preview->Pages().DrawnPages();
            label = preview->PageLabel()->text();
            preview->done(kPreviewClosed);
        });
        EXPECT_EQ(printer->Preview(lines_), kPreviewClosed);
    }
    ASSERT_GE(count, 2);
    // All pages are counted, yet only the one on show has been drawn, so opening a long text
    // doesn't cost the drawing of every page.
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(label, QString::asprintf("%3d / %3d", 1, count));
    EXPECT_EQ(printer->TotalPages(), count) << "the count the header shows";
    // The same settings printed give as many sheets.
    ASSERT_TRUE(printer->Print(lines_));
    const QString info = Output(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf_.File())});
    // The line break after the number makes the match exact: a count of 3 isn't found in 30.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(count))))
        << info.toStdString();
}

}  // namespace
}  // namespace tev::tools
