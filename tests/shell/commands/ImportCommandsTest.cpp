/*
 * Imports chosen files into a real editor window and checks the text, the window that receives it
 * and the messages shown. The fixture puts its own answer in place of the file dialog, so a test
 * first names a file through Answer and then triggers an import action or the converter's menu
 * item. Converters are small shell scripts written to a temporary folder, found either through the
 * program setting or through a PATH narrowed to one folder. Where a script runs, the tests let the
 * window settle before they read the text.
 */
#include "shell/commands/ImportCommands.h"

#include <sys/stat.h>

#include <QMenu>
#include <filesystem>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "editorctl/import/CompoundFileWriter.h"
#include "platform/core/NativeText.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/model/SettingsVars.h"
#include "shell/app/AppState.h"
#include "shell/commands/FileCommands.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/documents/FileDialogs.h"
#include "shell/documents/ImportIntoWindow.h"

namespace tev::test {
namespace {

using namespace shell;
using namespace editorctl::testing;

// The workbook import frames a sheet's name with this line, once above and once below.
const std::string kSep = "/* ============================ */";

class ImportCommandsTest : public SelectionWindowFixture {
protected:
    ImportCommandsTest() { platform::InstallMainThreadWakeup(); }
    // The dialog's answer is held outside the fixture, so it has to be emptied here or the next
    // test would still get this test's file.
    ~ImportCommandsTest() override { SetFileListQuery({}); }
    // The import dialog answers this file.
    void Answer(const std::string& path) {
        // The path is captured by value because a caller may pass a temporary string, gone by the
        // time the import asks.
        SetFileListQuery(
            [path](TBasicEditorForm&, std::u16string_view, const TOpenDialogOptions& o) {
                EXPECT_EQ(o.title, u"インポートファイルの選択");
                EXPECT_FALSE(o.multiSelect);
                TOpenDialogAnswer answer;
                answer.names.push_back(W(path));
                return std::optional<TOpenDialogAnswer>(answer);
            });
    }
    // A converter that prints the document's bytes.
    void InstallConverter() {
        const std::string program = box_ / "xdoc2txt-test";
        TempFolder::Write(program, "#!/bin/sh\ncat \"$1\"\n");
        chmod(program.c_str(), 0755);
        AppSettings().FXdoc2txtExe = platform::NativeToWide(program);
    }
    TEditorForm* Other() {
        for (TBasicEditorTevForm* f : EditorWindows())
            if (f != w) return dynamic_cast<TEditorForm*>(f);
        return nullptr;
    }
    static std::string TextOf(TEditorForm* f) { return f->MainEditor()->Lines().GetTextStr(); }
    void ImportThroughConverter() {
        w->Menu("mnuImport")->findChild<QAction*>(QStringLiteral("mnuXdoc2txt"))->trigger();
    }
};

TEST_F(ImportCommandsTest, AWorkbookBecomesItsSheetsUnderTheirNamesWithARowPerLine) {
    // The first block names the sheets and the two after it hold their cells in the same order.
    // Sales has 1 and 2.5 in row 0, and 3 and 4 in row 1 with column 1 left out.
    const std::string book =
        File("book.xls", Bof8(0x0005) + BoundSheet("Sales", 0) + BoundSheet("Sheet2", 0) + Eof() +
                             Bof8(0x0010) + Number(0, 0, 1) + Number(0, 1, 2.5) + Number(1, 0, 3) +
                             Number(1, 2, 4) + Eof() + Bof8(0x0010) + Number(0, 0, 5) + Eof());
    Answer(book);
    Trigger("ActionReadXLS");
    // Cells are joined with a comma and a space, and the gap between 3 and 4 yields no empty
    // field. Two empty lines part the sheets; the last row of the last sheet has no line break.
    EXPECT_EQ(TextOf(w), kSep + "\r\nSales\r\n" + kSep + "\r\n1, 2.5\r\n3, 4\r\n\r\n\r\n" + kSep +
                             "\r\nSheet2\r\n" + kSep + "\r\n5");
    EXPECT_TRUE(w->MainEditor()->Modified());
    EXPECT_TRUE(w->DocumentName().empty()) << "the text stays untitled";
    EXPECT_EQ(w->MainEditor()->Row(), 0);
    EXPECT_EQ(Other(), nullptr) << "the empty window took it";

    // A window with text stays as it is: the workbook goes into a new one.
    Trigger("ActionReadXLS");
    TEditorForm* other = Other();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(TextOf(other), TextOf(w));

    // A broken workbook says why and changes nothing.
    const std::string broken = File("broken.xls", "not a workbook at all");
    Answer(broken);
    SetText("kept");
    boxes_.boxes.clear();
    Trigger("ActionReadXLS");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // Only the start is compared: the file's name and an empty line, with the reason after them.
    EXPECT_EQ(boxes_.boxes[0].text.rfind(W(broken) + u"\r\n\r\n", 0), 0u);
    EXPECT_EQ(Text(), "kept");
}

TEST_F(ImportCommandsTest, WithoutAConverterTheImportsNameTheConvertersThatWouldReadTheDocument) {
    AppSettings().FXdoc2txtExe.clear();
    // Programs are looked up in an empty folder only.
    const std::string nowhere = box_ / "path";
    std::filesystem::create_directories(nowhere);
    const ScopedEnv nothingInstalled("PATH", nowhere.c_str());
    Answer(File("a.rtf", "{\\rtf1 x}"));
    Trigger("ActionReadRTF");
    ShellFixture::Pump();
    const std::u16string allMissing =
        u"xdoc2txt、pandoc、soffice (LibreOffice)、unrtfが存在しません。\r\n"
        u"この文書を読み込むには、いずれかをインストールしてください。";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, allMissing);
    // The converter's own menu item ends in the same message; the boxes add up over the test,
    // hence the growing count.
    ImportThroughConverter();
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text, allMissing);
    // Only the user's own converter reads a PDF file.
    Answer(File("a.pdf", "%PDF-1.4"));
    ImportThroughConverter();
    ASSERT_EQ(boxes_.boxes.size(), 3u);
    EXPECT_EQ(boxes_.boxes[2].text, u"xdoc2txtが存在しません。");
    EXPECT_EQ(Other(), nullptr);
}

TEST_F(ImportCommandsTest, RichTextIsReadByTheConverterInstalledOnTheSearchPath) {
    AppSettings().FXdoc2txtExe.clear();
    // An unrtf that prints its banner, then the text in UTF-8.
    TempFolder::Write(box_ / "text.out",
                      "### Translation from RTF\n\n-----------------\n"
                      "日本語の文書\n二行目\n");
    const std::string bin = box_ / "path";
    std::filesystem::create_directories(bin);
    const std::string program = bin + "/unrtf";
    // The script calls cat by its full path since PATH names only the folder holding unrtf. It
    // exits with 9 unless the first argument is --text, so a wrong call would fail the import.
    TempFolder::Write(program, "#!/bin/sh\n[ \"$1\" = --text ] || exit 9\n/bin/cat '" +
                                   box_ / "text.out" + "'\n");
    chmod(program.c_str(), 0755);
    const ScopedEnv onlyUnrtf("PATH", bin.c_str());
    Answer(File("letter.rtf", "{\\rtf1 x}"));
    Trigger("ActionReadRTF");
    SettleEditorForms();
    EXPECT_TRUE(boxes_.boxes.empty());
    // The banner down to the dashed line is gone, the UTF-8 output is now Shift-JIS and the bare
    // line feeds have become CR LF.
    EXPECT_EQ(Text(), test::Sjis(u"日本語の文書\r\n二行目\r\n"));
    EXPECT_TRUE(E().Modified());
    EXPECT_TRUE(w->DocumentName().empty());
}

TEST_F(ImportCommandsTest, RichTextGivenAsWordIsReadThroughTheConverterWhenTheUserAgrees) {
    InstallConverter();
    const std::string rtf = File("letter.doc", "{\\rtf1 plain text}");
    Answer(rtf);
    Trigger("ActionReadDoc");
    ASSERT_GE(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, foundation::RichTextNotWordMessage(W(rtf)));
    SettleEditorForms();
    // The script only copies its input, so the raw RTF source is what a run of it leaves in the
    // editor.
    EXPECT_EQ(Text(), "{\\rtf1 plain text}");
    EXPECT_TRUE(E().Modified());
    EXPECT_FALSE(E().ReadOnly());
    EXPECT_TRUE(w->DocumentName().empty());
}

TEST_F(ImportCommandsTest, AConverterThatFailsIsReportedAndLeavesAnEmptyUntitledText) {
    const std::string program = box_ / "failing-converter";
    TempFolder::Write(program, "#!/bin/sh\necho 'cannot read it' >&2\nexit 3\n");
    chmod(program.c_str(), 0755);
    AppSettings().FXdoc2txtExe = platform::NativeToWide(program);
    // No converter of the machine's stands in for it.
    const std::string nowhere = box_ / "path";
    std::filesystem::create_directories(nowhere);
    const ScopedEnv nothingElse("PATH", nowhere.c_str());
    Answer(File("sheet.ods", "x"));
    w->Menu("mnuImport")->findChild<QAction*>(QStringLiteral("mnuXdoc2txt"))->trigger();
    SettleEditorForms();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find(u"cannot read it"), std::u16string::npos);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(E().Modified());
    EXPECT_FALSE(E().ReadOnly()) << "the editor takes input again";
}

TEST_F(ImportCommandsTest, TheTextOfAnHtmlFileIsReadWithoutItsTags) {
    // The escaped b comes out as literal text in angle brackets and is not taken for a tag. The
    // closing p and the BR together give one line break.
    Answer(File("page.html", "<p>a &lt;b&gt;</p><BR>c&amp;d"));
    Trigger("ActionReadHTML");
    EXPECT_EQ(Text(), "a <b>\r\nc&d");
    EXPECT_TRUE(E().Modified());
}

}  // namespace
}  // namespace tev::test
