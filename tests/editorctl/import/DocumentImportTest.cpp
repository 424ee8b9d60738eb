/*
 * Runs whole imports with real child processes and checks what the editor holds afterwards. Most
 * converters here are small shell scripts written into the test's temporary folder. The fixture's
 * Import starts one, handles the calls queued for the main thread until OnReadEnd reports the
 * result, and checks the loading and read-only flags on the way. Tests that must act between start
 * and end call StartDocumentImport themselves. The last part of the suite's conversions uses
 * unrtf, pandoc and soffice where they are installed.
 */
#include "editorctl/import/DocumentImport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "common/TempFolder.h"
#include "editorctl/KestoEditorFixture.h"
#include "editorctl/import/ConverterChoice.h"
#include "foundation/TextStream.h"
#include "platform/core/FileAccess.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "platform/core/Process.h"

namespace tev::editorctl {
namespace {

using test::TempFolder;
using testing::Sjis;

std::u16string Wide(const std::string& native) {
    return platform::NativeToWide(native);
}

class DocumentImportTest : public testing::KestoEditorTest {
protected:
    // A converter script in the test's folder; `body` runs under /bin/sh with the document's
    // name as "$1".
    std::u16string Script(const std::string& name, const std::string& body) {
        const std::string path = folder / name;
        TempFolder::Write(path, "#!/bin/sh\n" + body);
        // The script itself is the program to start, so it needs the execute permission.
        chmod(path.c_str(), 0755);
        return Wide(path);
    }
    // A converter that prints `bytes`.
    std::u16string Printing(const std::string& name, const std::string& bytes) {
        // The bytes go through a file and cat rather than into the script, so the shell can't
        // alter quotes, Shift_JIS bytes or very long lines.
        TempFolder::Write(folder / (name + ".out"), bytes);
        return Script(name, "cat '" + folder / (name + ".out") + "'\n");
    }
    // Runs an import to its end, as the window's event loop would.
    bool Import(const TConverterCommand& converter, const std::u16string& file) {
        // Empty until the import ends, which keeps "still running" apart from "ended with
        // failure".
        std::optional<bool> ended;
        import.OnReadEnd = [&](bool ok) { ended = ok;
    };
    // Checked before any queued call is handled: the start itself has to lock the editor and mark
    // it as loading.
    EXPECT_TRUE(import.StartDocumentImport(converter, file));
    EXPECT_TRUE(editor->ReadOnly());
    EXPECT_TRUE(editor->IsLoading());
    // The converter's own time limit ends a hung one; a cold LibreOffice on a busy machine needs
    // much of it.
    const auto giveUp =
        std::chrono::steady_clock::now() + converter.Timeout + std::chrono::seconds(10);
    // The result arrives through calls queued for this thread, so sleeping alone would never see
    // it. The deadline counts the first converter's Timeout plus ten seconds; fallbacks have to
    // finish within the same span.
    while (!ended && std::chrono::steady_clock::now() < giveUp) {
        platform::ProcessPendingCalls();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(ended.has_value()) << "the import never ended";
    EXPECT_FALSE(import.Running());
    EXPECT_FALSE(editor->IsLoading());
    // Expects an editor that was writable before, so a test with a read-only one can't use this
    // function.
    EXPECT_FALSE(editor->ReadOnly());
    // An import that never reported counts as failed.
    return ended.value_or(false);
}

TempFolder folder;
// Declared after folder, so it is destroyed first, while the folder and the base class's editor
// still exist.
TDocumentImport import{*editor};
};  // namespace

// Already has CRLF line ends, so it can be compared with the editor's text directly.
const std::u16string kJapanese = u"日本語のテキストを変換しました。\r\n二行目です。\r\n";

TEST_F(DocumentImportTest, TheConvertersOutputBecomesAnUntitledModifiedTextWhateverItsEncoding) {
    struct Case {
        const char* name;
        std::string output;
        // Expected in Shift_JIS for both encodings of the output, so the same text must come out
        // of either.
        std::string text;
    } cases[] = {
        {"sjis", Sjis(kJapanese), Sjis(kJapanese)},
        {"utf8", platform::WideToNative(kJapanese), Sjis(kJapanese)},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the editor an old text, a name and a clear modified flag, so that anything the
        // import leaves untouched shows up below.
        SetText("old text");
        editor->SetFileName(u"/somewhere/book.xls");
        editor->SetModified(false);
        // The document itself is never created. The script doesn't read it, and the import doesn't
        // require it to exist.
        ASSERT_TRUE(Import({Printing(c.name, c.output)}, Wide(folder / "book.xls")));
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(editor->FileName(), u"");
        EXPECT_TRUE(editor->Modified());
        EXPECT_EQ(editor->ErrorText(), u"");
    }
}

TEST_F(DocumentImportTest, AFailedConverterLeavesItsReasonAndAnEmptyUntitledText) {
    // Would run for 30 seconds, so with a limit of 300 milliseconds it can end only by the time
    // limit.
    TConverterCommand timesOut{Script("sleeps", "sleep 30\n")};
    timesOut.Timeout = std::chrono::milliseconds(300);
    // Each row expects a part of the error text. In the last one the converter succeeds, and the
    // import fails on the output: one line of 32768 characters, reported under the document's
    // name.
    struct Case {
        const char* name;
        TConverterCommand converter;
        std::u16string messagePart;
    } cases[] = {
        {"exit code 3",
         {Script("three", "echo 'cannot read the file' >&2\nexit 3\n")},
         u"終了コード 3"},
        {"error output shown",
         {Script("three2", "echo 'cannot read the file' >&2\nexit 3\n")},
         u"cannot read the file"},
        {"times out", timesOut, u"終了しませんでした"},
        {"missing program",
         {Wide(folder / "no-such-converter")},
         u"CreateProcess に失敗しました。"},
        {"relative program", {u"sh"}, u"絶対パス"},
        {"line too long",
         {Printing("long", std::string(32768, 'a') + "\r\n")},
         foundation::LineTooLongMessage(Wide(folder / "doc.doc"), 32768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("old text");
        editor->SetFileName(u"/somewhere/doc.doc");
        // Import also expects the start to succeed, so even a missing or relative program is
        // reported at the end of the import and not by the start.
        EXPECT_FALSE(Import(c.converter, Wide(folder / "doc.doc")));
        EXPECT_NE(editor->ErrorText().find(c.messagePart), std::u16string::npos)
            << Sjis(editor->ErrorText());
        EXPECT_FALSE(editor->ShortErrorText().empty());
        // The old text is gone after a failure too, so it can't be taken for the document's.
        EXPECT_EQ(Text(), "");
        EXPECT_EQ(editor->FileName(), u"");
    }
}

TEST_F(DocumentImportTest, TheDocumentsNameArrivesAsOneArgumentAndRunsNothing) {
    // If this name reached a shell unquoted, it would create the files x, y and z.doc.
    const std::string name = folder / "it's \"$(touch x)\" `touch y`; touch z.doc";
    TempFolder::Write(name, "");
    // The converter prints how many arguments it got and each on a line of its own.
    const std::u16string program =
        Script("args", "echo $#\nfor a in \"$@\"; do echo \"$a\"; done\n");
    TConverterCommand converter{program, u"-o \"a b\" --in=%1 -v"};
    ASSERT_TRUE(Import(converter, Wide(name)));
    // Quotes in the argument line group words, and %1 is filled in inside a word without splitting
    // it, so the spaces in the name still give four arguments in all.
    EXPECT_EQ(Text(), "4\r\n-o\r\na b\r\n--in=" + name + "\r\n-v\r\n");

    // With an empty argument line the document's name is passed alone.
    ASSERT_TRUE(Import({program, u""}, Wide(name)));
    EXPECT_EQ(Text(), "1\r\n" + name + "\r\n");
    // Looks in the test's folder and in the current directory, as a stray command could have run
    // in either.
    for (const char* made : {"x", "y", "z.doc"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / made)) << made;
        EXPECT_FALSE(std::filesystem::exists(made)) << made;
    }
}

TEST_F(DocumentImportTest, AConverterThatWritesAFileOrPrintsABannerGivesOnlyTheDocumentsText) {
    TempFolder::Write(folder / "text.out", Sjis(kJapanese));
    // Writes the text as the document's name with ".txt" into the folder it is given, and
    // notes that folder.
    TConverterCommand writer{
        Script("writer", "echo \"$1\" > '" + folder / "outdir" +
                             "'\nbase=$(basename \"$2\")\n"
                             "cat '" +
                             folder / "text.out" + "' > \"$1/${base%.*}.txt\"\n"),
        u"%o %1"};
    // With an extension set, the text is read from a file in the folder passed as %o, not from
    // what the converter prints. Only the last extension is replaced, so report.v2.odt is expected
    // as report.v2.txt.
    writer.OutputExtension = u".txt";
    ASSERT_TRUE(Import(writer, Wide(folder / "report.v2.odt")));
    EXPECT_EQ(Text(), Sjis(kJapanese));
    std::string outdir;
    ASSERT_TRUE(platform::ReadRegularFile(folder / "outdir", outdir));
    // Drops the newline that echo added; with it the path would name nothing and the next check
    // would pass for the wrong reason.
    outdir.pop_back();
    EXPECT_FALSE(std::filesystem::exists(outdir)) << "its folder is removed afterwards";

    // Ending well without writing the file is a failure that shows what it printed.
    TConverterCommand silent{Script("silent", "echo 'Error: source file could not be loaded'\n"),
                             u"%o %1"};
    silent.OutputExtension = u".txt";
    // The script exits with 0, so the absent file alone makes this a failure.
    EXPECT_FALSE(Import(silent, Wide(folder / "broken.odt")));
    EXPECT_NE(editor->ErrorText().find(u"出力しませんでした"), std::u16string::npos);
    EXPECT_NE(editor->ErrorText().find(u"could not be loaded"), std::u16string::npos);

    // A banner before the text is dropped up to its closing line, and kept whole without it.
    TConverterCommand banner{Printing("banner", "### made by a converter\n\n-----\nbody\n")};
    // The closing line goes too, leaving just "body". The output's LF line ends become CRLF.
    banner.BannerEnd = "-----";
    ASSERT_TRUE(Import(banner, Wide(folder / "a.rtf")));
    EXPECT_EQ(Text(), "body\r\n");
    banner.BannerEnd = "=====";
    ASSERT_TRUE(Import(banner, Wide(folder / "a.rtf")));
    EXPECT_EQ(Text(), "### made by a converter\r\n\r\n-----\r\nbody\r\n");
}

TEST_F(DocumentImportTest, WhenAConverterFailsTheNextOneReadsTheDocumentAndEveryFailureIsTold) {
    TConverterCommand first{Script("first", "echo 'unknown reader rtf' >&2\nexit 2\n")};
    // The name is what introduces this converter's failure in the error text.
    first.Name = u"first";
    TConverterCommand second{Printing("second", Sjis(kJapanese))};
    second.Name = u"second";
    // A copy of first, so the failing converter runs before whatever is set as its fallback.
    TConverterCommand chain = first;
    chain.Fallbacks = {second};
    ASSERT_TRUE(Import(chain, Wide(folder / "a.rtf")));
    EXPECT_EQ(Text(), Sjis(kJapanese));

    TConverterCommand third{Script("third", "echo 'damaged file' >&2\nexit 1\n")};
    third.Name = u"third";
    // Replaces second, so now no converter in the chain succeeds.
    chain.Fallbacks = {third};
    EXPECT_FALSE(Import(chain, Wide(folder / "a.rtf")));
    const std::u16string& why = editor->ErrorText();
    // The first failure must still be there after the last one, each with its converter's name and
    // error output.
    for (const std::u16string part :
         {u"first: ", u"unknown reader rtf", u"third: ", u"damaged file"})
        EXPECT_NE(why.find(part), std::u16string::npos) << Sjis(why);
    EXPECT_EQ(Text(), "");
}

TEST_F(DocumentImportTest, TheConvertersDebianShipsReadRealDocumentsWhereTheyAreInstalled) {
    // Each converter alone, as the choice gives it.
    const auto only = [](const char* program) {
        return [program](const std::string& name) {
            return name == program ? platform::FindExecutable(name) : std::string();
        };
    };
    bool ran = false;
    if (!platform::FindExecutable("unrtf").empty()) {
        const std::string rtf = folder / "letter.rtf";
        TempFolder::Write(rtf, "{\\rtf1\\ansi\\deff0 Hello world\\par second line\\par}");
        const TConverterChoice choice = ChooseDocumentConverter(Wide(rtf), u"", only("unrtf"));
        ASSERT_TRUE(Import(choice.Command, Wide(rtf))) << Sjis(editor->ErrorText());
        EXPECT_EQ(Text(), "Hello world\r\nsecond line\r\n") << "without unrtf's banner";
        ran = true;
    }
    if (const std::string pandoc = platform::FindExecutable("pandoc"); !pandoc.empty()) {
        // A docx can't be written as a plain string, so pandoc makes it from Markdown first and
        // then reads it back through the import.
        const std::string markdown = folder / "report.md";
        const std::string docx = folder / "report.docx";
        TempFolder::Write(markdown, platform::WideToNative(u"日本語の文書\n\n二段落目の文。\n"));
        platform::TCaptureLimits limits;
        limits.Timeout = std::chrono::seconds(60);
        ASSERT_TRUE(
            platform::RunProcessCaptured({pandoc, "-o", docx, markdown}, limits).Succeeded());
        const TConverterChoice choice = ChooseDocumentConverter(Wide(docx), u"", only("pandoc"));
        ASSERT_TRUE(Import(choice.Command, Wide(docx))) << Sjis(editor->ErrorText());
        EXPECT_EQ(Text(), Sjis(u"日本語の文書\r\n\r\n二段落目の文。\r\n"));
        ran = true;
    }
    if (!platform::FindExecutable("soffice").empty()) {
        // LibreOffice writes the text into a folder of its own, with a byte-order mark.
        const std::string rtf = folder / "memo.rtf";
        TempFolder::Write(rtf, "{\\rtf1\\ansi\\deff0 Hello world\\par \\u26085?\\u26412?\\par}");
        const TConverterChoice choice = ChooseDocumentConverter(Wide(rtf), u"", only("soffice"));
        ASSERT_TRUE(Import(choice.Command, Wide(rtf))) << Sjis(editor->ErrorText());
        // The comparison covers the whole text, so a byte-order mark left at its start would fail
        // here.
        EXPECT_EQ(Text(), Sjis(u"Hello world\r\n日本\r\n"));
        ran = true;
    }
    // Reports a skip when no converter ran, since a pass would suggest that they had been tried.
    if (!ran) GTEST_SKIP() << "none of unrtf, pandoc and soffice is installed";
}

TEST_F(DocumentImportTest, AReadOnlyEditorStaysReadOnlyAndASecondImportWaits) {
    editor->SetReadOnly(true);
    const std::u16string program = Printing("ok", "text\r\n");
    std::optional<bool> ended;
    import.OnReadEnd = [&](bool ok) { ended = ok;
};
// No queued call is handled between the two starts, so the first import is still under way when
// the second is refused.
ASSERT_TRUE(import.StartDocumentImport({program}, u"/a.doc"));
EXPECT_FALSE(import.StartDocumentImport({program}, u"/b.doc"));
while (!ended) platform::ProcessPendingCalls();
// The refused start must not disturb the first import, which still ends well.
EXPECT_TRUE(*ended);
// The import puts back the state it found instead of simply unlocking the editor.
EXPECT_TRUE(editor->ReadOnly());
}  // namespace tev::editorctl

TEST_F(DocumentImportTest, AnImportLetGoWhileTheConverterRunsNeverReachesTheEditor) {
    bool ended = false;
    {
        // A local object, so its destructor runs at the end of the block, long before the
        // 30-second script would finish.
        TDocumentImport running(*editor);
        running.OnReadEnd = [&](bool) { ended = true; };
        ASSERT_TRUE(running.StartDocumentImport({Script("slow", "sleep 30\n")}, u"/a.doc"));
    }
    // Handles whatever was still queued when the import was destroyed; a call that got through
    // would set ended.
    platform::ProcessPendingCalls();
    EXPECT_FALSE(ended);
    // Nothing reports an end here, so the destructor has to release the editor itself.
    EXPECT_FALSE(editor->ReadOnly());
    EXPECT_FALSE(editor->IsLoading());
}

}  // namespace
}  // namespace tev::editorctl
