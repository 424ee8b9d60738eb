/*
 * Runs document imports through small shell scripts and checks the editor while a converter runs
 * and after it ends. Converter writes a script that prints given bytes, StartDocumentImport
 * launches it, and WaitForReadEnd runs the main thread's queue until the end is told. The ends
 * count must be taken before the start, since the wait compares with it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "editorctl/document/KestoEditorSPFixture.h"

namespace tev::editorctl::testing {
namespace {

namespace fnd = foundation;

class KestoEditorSPImportTest : public KestoEditorSPTest {
protected:
    // A converter that prints `bytes` after waiting for `gate` to exist (none: at once).
    TConverterCommand Converter(const std::string& name, const std::string& bytes,
                                const std::string& gate = "") {
        // The bytes go to a file of their own, so the script needs no quoting for line ends or
        // Shift-JIS bytes.
        const std::string out = File(name + ".out", bytes);
        const std::string path = dir / name;
        std::string body = "#!/bin/sh\n";
        if (!gate.empty()) body += "while [ ! -e '" + gate + "' ]; do sleep 0.01; done\n";
        test::TempFolder::Write(path, body + "cat '" + out + "'\n");
        chmod(path.c_str(), 0755);
        return {W(path)};
    }
};

TEST_F(KestoEditorSPImportTest, AnImportReplacesALoadedFileWithAnUntitledTextThatHoldsNothing) {
    const std::string book = File("book.xls", "the workbook's own bytes\r\n");
    editor->SetFileShareMode(fmShareDenyWrite);
    Load(book);
    ASSERT_TRUE(editor->IsFileLocked());

    // The file does not exist yet, so the converter loops until the test writes it, and the checks
    // before that see a running import.
    const std::string gate = dir / "go";
    const int endsBefore = ends;
    ASSERT_TRUE(
        editor->StartDocumentImport(Converter("slow", Sjis(u"表の内容\r\n"), gate), W(book)));
    EXPECT_NE(editor->ImportThread(), nullptr);
    EXPECT_TRUE(editor->ReadOnly());
    EXPECT_TRUE(editor->Reading());
    // Nothing else starts while the converter runs, and the old text cannot be saved.
    EXPECT_FALSE(editor->LoadFromFile(W(book), fnd::ccAuto));
    EXPECT_FALSE(editor->StartDocumentImport(Converter("other", "x"), W(book)));
    EXPECT_FALSE(editor->SaveToFile(W(book), fnd::ccSJIS, fnd::lbCRLF, false, false));

    test::TempFolder::Write(gate, "");
    WaitForReadEnd(endsBefore);
    EXPECT_TRUE(editor->ReadSucceeded());
    EXPECT_EQ(Text(), Sjis(u"表の内容\r\n"));
    EXPECT_EQ(editor->FileName(), u"");
    EXPECT_TRUE(editor->Modified());
    EXPECT_FALSE(editor->ReadOnly());
    EXPECT_FALSE(editor->Reading());
    EXPECT_FALSE(editor->IsFileLocked());
    EXPECT_EQ(editor->ImportThread(), nullptr);
    EXPECT_EQ(test::TempFolder::Read(book), "the workbook's own bytes\r\n");
}

TEST_F(KestoEditorSPImportTest, ALargeImportedTextTurnsWrappingOffAndAFailureIsTold) {
    // A limit of 0 makes even the 11 bytes of "some text" and its CRLF count as large.
    editor->SetLargeFileMB(0);
    editor->SetWordWrap(true);
    int endsBefore = ends;
    ASSERT_TRUE(editor->StartDocumentImport(Converter("large", "some text\r\n"), u"/a.doc"));
    WaitForReadEnd(endsBefore);
    EXPECT_FALSE(editor->WordWrap());
    EXPECT_TRUE(editor->ReadWarning());
    EXPECT_EQ(editor->FileSize(), 11);

    endsBefore = ends;
    // Nothing was written under this name. The start still succeeds, and the failure arrives
    // through OnReadEnd as a normal end does.
    ASSERT_TRUE(editor->StartDocumentImport({W(dir / "missing")}, u"/a.doc"));
    WaitForReadEnd(endsBefore);
    EXPECT_FALSE(editor->ReadSucceeded());
    EXPECT_NE(editor->ErrorText().find(u"CreateProcess"), std::u16string::npos);
    EXPECT_FALSE(editor->ReadOnly());
}

}  // namespace
}  // namespace tev::editorctl::testing
