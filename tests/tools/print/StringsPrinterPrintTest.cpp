// The engine on a real printer: PDF output into a temporary folder, the page rendered to an
// image for a look, and the stored settings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "colouring/FountainLoader.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "engine/document/DoubleByteText.h"
#include "foundation/MessageTexts.h"
#include "platform/core/Cp932.h"
#include "tools/print/PdfPrinter.h"
#include "tools/print/PrintCommand.h"
#include "tools/print/StringsPrinter.h"
#include "tools/print/StringsPrinterDevice.h"

namespace tev::tools {
namespace {

using test::Sjis;

// Binary mode keeps the bytes of a PDF as they are. A file that cannot be opened gives an empty
// string, not an error, so a missing PDF counts as zero pages in PdfPageCount.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Appends the same SQL text copies times, one entry for each line that ForEachLine reports. The
// number of copies thus steers the page count: one copy is 14 lines and fits a page, eight copies
// are 112 lines and need at least two.
TPrintLines FixtureLines(int copies) {
    const std::string text =
        ReadFile(std::filesystem::path(TEV_FIXTURES_DIR) / "print/coloured.sql");
    TPrintLines lines;
    for (int i = 0; i < copies; ++i)
        engine::ForEachLine(text, [&](std::string_view l) { lines.Add(std::string(l)); });
    return lines;
}

// Counts page objects in the raw PDF text. Latin-1 maps each byte to one character, so binary
// streams cannot upset the conversion. The lookahead drops the page tree node: a file with one
// "/Type /Pages" and two "/Type /Page" entries gives 2.
int PdfPageCount(const std::filesystem::path& pdf) {
    const QString text = QString::fromLatin1(QByteArray::fromStdString(ReadFile(pdf)));
    return static_cast<int>(text.count(QRegularExpression("/Type\\s*/Page(?!s)")));
}

// Members are destroyed in reverse order, so the printer goes before the fountain it points to,
// and both go before pdf_.
class StringsPrinterPdf : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock makes the date and time in the footer the same on each run. The hook is
        // set through a free function and outlives the fixture, so TearDown has to take it out
        // again.
        SetPrintClock([] { return TPrintClock{2026, 12, 13, "10:30:00"}; });
        fountain_ = colouring::CreateBuiltInFountain(colouring::ftSQL);
        printer = engine::CreateComponent<TStringsPrinter>();
        printer->SetFountain(fountain_.get());
        printer->SetPrintMode(pmColorToken);
        printer->SetLineNumber(true);
        printer->Font().SetName(Sjis(u"ＭＳ ゴシック"));
        printer->Font().SetSize(10);
        printer->SetHeader(Sjis(u"%F  %p / %P ページ"));
        printer->SetHeaderAlign(haCenter);
        printer->SetFooter(Sjis(u"印刷日 %y/%M/%D %t"));
        printer->SetFooterAlign(haRight);
        printer->SetFileName(Sjis(u"/work/社員集計.sql"));
        // The four setters share one signature, so a list of member pointers gives each margin the
        // same value of 15.
        for (auto set : {&TStringsPrinter::SetMarginLeft, &TStringsPrinter::SetMarginRight,
                         &TStringsPrinter::SetMarginTop, &TStringsPrinter::SetMarginBottom})
            (printer.get()->*set)(15);
    }
    void TearDown() override { SetPrintClock(nullptr); }
    std::filesystem::path Pdf() const { return pdf_.File(); }

    test::TPdfPrinter pdf_;
    std::unique_ptr<colouring::TFountain> fountain_;
    std::unique_ptr<TStringsPrinter> printer;
};

// The total must be at least 2, or the comparison with the PDF would also hold for a header that
// counts a single page whatever the text.
TEST_F(StringsPrinterPdf, PrintsEveryRenderedPageAndCountsThemForTheHeader) {
    const TPrintLines lines = FixtureLines(8);  // 112 lines, some wrapped
    ASSERT_TRUE(printer->Print(lines));
    EXPECT_GE(printer->TotalPages(), 2);
    EXPECT_EQ(PdfPageCount(Pdf()), printer->TotalPages());
}

// The eight copies are known from the test above to fill two pages or more, so page 2 exists. The
// range 2 to 2 is inclusive and leaves 2 - 2 + 1 = 1 page in the file.
TEST_F(StringsPrinterPdf, ALimitedRangePrintsOnlyItsPages) {
    printer->SetRangeOption(roLimited);
    printer->SetStartPage(2);
    printer->SetLastPage(2);
    ASSERT_TRUE(printer->Print(FixtureLines(8)));
    EXPECT_EQ(PdfPageCount(Pdf()), 1);
}

// An empty selection is a success, not a failure: Print returns true, and the absent file shows
// that the output was not even begun.
TEST_F(StringsPrinterPdf, NoPageToPrintStartsNoJob) {
    printer->SetPageOption(poEven);
    ASSERT_TRUE(printer->Print(FixtureLines(1)));  // one page, numbered 1
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

TEST_F(StringsPrinterPdf, NoSecondPrintOrPreviewWhileOneRenders) {
    // The guard holds the rendering state until the end of the test, standing in for a print that
    // is still under way.
    const TPrintRenderingGuard running;
    ASSERT_TRUE(running.Acquired());
    EXPECT_TRUE(TStringsPrinter::Rendering());
    EXPECT_FALSE(printer->Print(FixtureLines(1)));
    // Preview hands back its second argument when it cannot run, so -7 coming back means that no
    // preview took place.
    EXPECT_EQ(printer->Preview(FixtureLines(1), -7), -7);
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
    // A second guard may be built while the first is alive, but it does not acquire the state.
    // Callers therefore have to ask Acquired before they render.
    EXPECT_FALSE(TPrintRenderingGuard().Acquired());
}

TEST_F(StringsPrinterPdf, PdfOutputTakesQtsPageAsItsPaper) {
    // The one info object is built before the page size changes and still reports the new size
    // below, so it reads the printer at each call instead of keeping a copy.
    TStringsPrinterInfo info;
    EXPECT_EQ(info.CurrentPaperId(), 9);
    EXPECT_EQ(info.PaperSize(), (TPaperSizeMM{210, 297}));
    EXPECT_EQ(info.PaperName(), u"A4");
    EXPECT_EQ(info.PrinterName(), kPdfPrinterName);
    pdf_.Printer().setPageSize(QPageSize(QSizeF(123, 77), QPageSize::Millimeter));
    EXPECT_EQ(info.PaperSize(), (TPaperSizeMM{123, 77}));
    // Back to A4 first, since the 123 by 77 page would otherwise still be in force when the sheet
    // is turned.
    pdf_.Printer().setPageSize(QPageSize(QPageSize::A4));
    pdf_.Printer().setPageOrientation(QPageLayout::Landscape);
    const TPrintGeometry g = PrinterGeometry(pdf_.Printer());
    EXPECT_EQ(g.LogPixelsX, 1200);
    // 297 / 25.4 * 1200 is about 14031.5, which comes out as 14031 whole units.
    EXPECT_EQ(g.PaperWidth, 14031);  // 297 mm across in landscape
    // Qt's margins are nil, yet the PDF leaves the border a printer cannot print on.
    EXPECT_NEAR(g.PageWidth, g.PaperWidth - 2 * 200, 8);
}

// Looks up papers by their number without a printer. Numbers 1 and 68 are found, while their
// neighbours 0 and 69 give a null pointer, so a caller must test the result before using it.
TEST(StringsPrinterInfo, FallbackPaperTable) {
    struct TCase {
        int id;
        const char* name;
        int width, height;
    };
    for (const TCase& c : std::vector<TCase>{{1, "DMPAPER_LETTER", 216, 279},
                                             {3, "DMPAPER_TABLOID", 279, 432},
                                             {4, "DMPAPER_LEDGER", 432, 279},
                                             {8, "DMPAPER_A3", 297, 420},
                                             {9, "DMPAPER_A4", 210, 297},
                                             {11, "DMPAPER_A5", 148, 210},
                                             {12, "DMPAPER_B4", 250, 354},
                                             {13, "DMPAPER_B5", 182, 257},
                                             {24, "DMPAPER_CSHEET", 100, 100},
                                             {26, "DMPAPER_ESHEET", 100, 100},
                                             {43, "DMPAPER_JAPANESE_POSTCARD", 100, 148},
                                             {48, "DMPAPER_RESERVED_48", 100, 100},
                                             {49, "DMPAPER_RESERVED_49", 100, 100},
                                             {66, "DMPAPER_A2", 420, 594},
                                             {68, "DMPAPER_A3_EXTRA_TRANSVERSE", 322, 445}}) {
        const TFallbackPaper* p = FallbackPaper(c.id);
        // Stops here on a null entry, because the checks below dereference it.
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_STREQ(p->Name, c.name);
        EXPECT_EQ(p->Width, c.width) << c.id;
        EXPECT_EQ(p->Height, c.height) << c.id;
    }
    EXPECT_EQ(FallbackPaper(0), nullptr);
    EXPECT_EQ(FallbackPaper(69), nullptr);
}

// Both side margins grow from 15 to 100, which leaves too little width for the text. Print then
// returns false before any output exists, and LastError holds the reason.
TEST_F(StringsPrinterPdf, ALayoutWithoutRoomIsRefusedAndNothingPrinted) {
    printer->SetMarginLeft(100);
    printer->SetMarginRight(100);
    EXPECT_FALSE(printer->Print(FixtureLines(1)));
    EXPECT_EQ(printer->LastError(), kPrintLayoutTooNarrow);
    EXPECT_FALSE(std::filesystem::exists(Pdf()));
}

TEST_F(StringsPrinterPdf, FirstPageRendersToAnImage) {
    const TPrintGeometry geometry = PrinterGeometry(pdf_.Printer());
    TMetaFileList pages;
    // The device records into pages, so the list is declared first and outlives it. The font is
    // built for the printer's resolution, the same one the geometry uses, so that text and page
    // share one unit.
    TPicturePrintDevice device(geometry, PrintFont(printer->Font(), geometry.LogPixelsX), pages);
    ASSERT_TRUE(printer->RenderPages(FixtureLines(8), device, u"", true));
    ASSERT_FALSE(pages.empty());
    // Brings printer units down to 110 pixels per inch: at 1200 units per inch, 1200 units become
    // 110 pixels.
    const double scale = 110.0 / geometry.LogPixelsX;
    QImage image(static_cast<int>(geometry.PageWidth * scale),
                 static_cast<int>(geometry.PageHeight * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read, so that its drawing is
        // complete and the image is no longer being painted on.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        PlayPage(painter, *pages[0], scale, scale);
    }
    // Something was drawn in colour (the SQL keywords).
    bool coloured = false;
    // Every second row is enough to hit a keyword, and both loops stop at the first coloured
    // pixel.
    for (int y = 0; y < image.height() && !coloured; y += 2)
        for (int x = 0; x < image.width() && !coloured; ++x) {
            // White, black and the grey edges left by antialiasing have a saturation of 0, so
            // black text alone cannot pass. The limit on value leaves out pixels that are nearly
            // black.
            const QColor c = image.pixelColor(x, y);
            coloured = c.saturation() > 120 && c.value() > 60;
        }
    EXPECT_TRUE(coloured);
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    // QImage does not create folders when it saves, so the folder has to be there first.
    std::filesystem::create_directories(shots);
    image.save(QString::fromStdString((shots / "print-page.png").string()));
}

TEST(StringsPrinterStore, RoundTripsThroughTheSettingsStore) {
    tev::test::TempFolder folder;
    // Points the settings store at a file in the temporary folder, so the test neither reads nor
    // changes the user's own settings. Being declared after the folder, it is destroyed before the
    // folder is.
    tev::test::ScopedEnv registry(
        "TEV_REGISTRY", (std::filesystem::path(folder.Path()) / "reg.db").string().c_str());
    auto a = engine::CreateComponent<TStringsPrinter>();
    a->SetColumnCount(2);
    a->SetMarginTop(12);
    a->SetHeader(Sjis(u"見出し %p"));
    a->SetHeaderAlign(haRight);
    a->SetPrintMode(pmBWFontStyle);
    a->SetTabSpaceCount(6);
    a->SetWordBreak(false);
    a->Font().SetName(Sjis(u"ＭＳ 明朝"));
    a->SetPrintHeader(true);
    a->SetPrintHeaderInt(7);
    ASSERT_TRUE(a->WriteReg("\\Software\\Kesto\\TevEditor", "MAIN", "PRINTER"));
    // A second printer reads what the first one wrote, so each value checked below must have come
    // through the store and not from memory.
    auto b = engine::CreateComponent<TStringsPrinter>();
    ASSERT_EQ(b->ReadReg("\\Software\\Kesto\\TevEditor", "MAIN", "PRINTER"),
              engine::TStreamLoad::Loaded);
    EXPECT_EQ(b->ColumnCount(), 2);
    EXPECT_EQ(b->MarginTop(), 12);
    EXPECT_EQ(b->Header(), a->Header());
    EXPECT_EQ(b->HeaderAlign(), haRight);
    EXPECT_EQ(b->PrintMode(), pmBWFontStyle);
    EXPECT_EQ(b->TabSpaceCount(), 6);
    EXPECT_FALSE(b->WordBreak());
    EXPECT_EQ(b->Font().Name(), a->Font().Name());
    // Stored and read back, though Assign leaves them.
    EXPECT_TRUE(b->PrintHeader());
    EXPECT_EQ(b->PrintHeaderInt(), 7);
    auto c = engine::CreateComponent<TStringsPrinter>();
    c->Assign(*b);
    // c is new and has its header flag off. The flag stays off although it is on in b, while the
    // column count of 2 is copied.
    EXPECT_FALSE(c->PrintHeader());
    EXPECT_EQ(c->ColumnCount(), 2);
}

// The printer does not own its fountain, yet it must not keep a dangling pointer. Here p outlives
// f, and its reference reads as null once f is destroyed. Assign passes on the same fountain
// instead of cloning it.
TEST(StringsPrinterStore, TheFountainReferenceClearsWhenTheFountainGoes) {
    auto p = engine::CreateComponent<TStringsPrinter>();
    {
        auto f = colouring::CreateBuiltInFountain(colouring::ftSQL);
        p->SetFountain(f.get());
        auto copy = engine::CreateComponent<TStringsPrinter>();
        copy->Assign(*p);
        EXPECT_EQ(copy->Fountain(), f.get());
    }
    EXPECT_EQ(p->Fountain(), nullptr);
}

TEST(PrintCommandSettings, StoredSettingsWinAndTheEditorFillsInWhenNoneCanBeRead) {
    tev::test::TempFolder folder;
    tev::test::ScopedEnv registry("TEV_REGISTRY",
                                  (std::filesystem::path(folder.Path()) / "reg.db").c_str());
    constexpr std::string_view root = "\\Software\\Kesto\\TevEditor";
    auto fountain = colouring::CreateBuiltInFountain(colouring::ftSQL);
    TPrintEditorSettings editor;
    editor.LineNumbers = true;
    editor.Font.SetName("Editor Font");
    editor.Font.SetColor(platform::clNavy);
    editor.TabWidth = 6;
    editor.Color = platform::clCream;
    editor.Fountain = fountain.get();
    editor.FileName = "/tmp/a.sql";

    auto shared = engine::CreateComponent<TStringsPrinter>();
    // Set to a colour mode beforehand, so that pmBW below proves that PreparePrinter resets the
    // mode when there is nothing to read.
    shared->SetPrintMode(pmColorToken);
    EXPECT_FALSE(PreparePrinter(*shared, editor, root));  // nothing stored yet
    EXPECT_TRUE(shared->LineNumber());
    EXPECT_EQ(shared->Font().Name(), "Editor Font");
    EXPECT_EQ(shared->PrintMode(), pmBW);
    EXPECT_EQ(shared->TabSpaceCount(), 6);
    // The editor's colours, fountain and file name come along in any case.
    EXPECT_EQ(shared->Font().Color(), platform::clNavy);
    EXPECT_EQ(shared->BkColor(), platform::clCream);
    EXPECT_EQ(shared->Fountain(), fountain.get());
    EXPECT_EQ(shared->FileName(), "/tmp/a.sql");

    // These two values differ from what the editor would supply: its line numbers are on. Finding
    // them off in next shows that the stored setting won, although the same editor settings were
    // passed again.
    shared->SetLineNumber(false);
    shared->SetColumnCount(3);
    ASSERT_TRUE(StorePrinter(*shared, root));
    auto next = engine::CreateComponent<TStringsPrinter>();
    EXPECT_TRUE(PreparePrinter(*next, editor, root));
    EXPECT_FALSE(next->LineNumber());
    EXPECT_EQ(next->ColumnCount(), 3);
    EXPECT_EQ(next->BkColor(), platform::clCream);
}

TEST(PrintCommandSettings, TheSharedPrinterForgetsItsLineRangeAndPageChoiceAtStart) {
    tev::test::TempFolder folder;
    tev::test::ScopedEnv registry("TEV_REGISTRY",
                                  (std::filesystem::path(folder.Path()) / "reg.db").c_str());
    constexpr std::string_view root = "\\Software\\Kesto\\TevEditor";
    auto fresh = CreateSharedPrinter(root);
    // With an empty store these are the starting values of the shared printer.
    EXPECT_EQ(fresh->Font().Name(), Sjis(u"ＭＳ Ｐゴシック"));
    EXPECT_EQ(fresh->Font().Height(), -12);
    EXPECT_EQ(fresh->PrintMode(), pmBW);

    // All three values are stored, but two are dropped when the next shared printer is created:
    // the line range returns to whole and the page choice to both. The margin of 25 comes back
    // from the store.
    fresh->SetLineRangeOption(roLimited);
    fresh->SetPageOption(poOdd);
    fresh->SetMarginLeft(25);
    ASSERT_TRUE(StorePrinter(*fresh, root));
    auto next = CreateSharedPrinter(root);
    EXPECT_EQ(next->LineRangeOption(), roWhole);
    EXPECT_EQ(next->PageOption(), poBoth);
    EXPECT_EQ(next->MarginLeft(), 25);
}

TEST(PrintCommandSettings, WithoutAPrinterOnlyTheMessageShows) {
    test::EnsureApp();
    std::u16string shown;
    // The hook catches the text and answers at once, so no message box waits for a click.
    foundation::SetShowOwnedMessage([&](foundation::TMessageOwner, std::u16string_view text,
                                        foundation::TMsgDlgType, foundation::TMsgDlgButtons) {
        shown = text;
        return foundation::mrOk;
    });
    // No queue, and Qt without PDF output.
    SetPrinterListSource([] { return QStringList(); }, false);
    auto shared = engine::CreateComponent<TStringsPrinter>();
    TPrintEditorSettings editor;
    // PreparePrinter would copy this name into the printer, so an empty name afterwards shows that
    // the command stopped before that step.
    editor.FileName = "changed";
    RunPrintCommand(*shared, TPrintLines(), editor, 4, true, nullptr, "\\Software\\Nothing");
    EXPECT_EQ(shown, kNoPrinterMessage);
    EXPECT_TRUE(shared->FileName().empty());  // the printer was not prepared
    SetPrinterListSource(nullptr);
    // The hook refers to the local string shown, so it must be taken out before the test returns.
    foundation::SetShowOwnedMessage(nullptr);
}

}  // namespace
}  // namespace tev::tools
