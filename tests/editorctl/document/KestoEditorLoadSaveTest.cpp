// Loading and saving: every encoding and line break against golden files and back, the
// byte-order marks, the line-length limit on load, saves that are refused leaving the old
// bytes as they were, and a Shift-JIS file with vendor characters saved byte-identical.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "editorctl/KestoEditorFixture.h"
#include "editorctl/document/TextFileLoad.h"
#include "foundation/EncodingConvert.h"
#include "foundation/TextStream.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {
namespace {

namespace fnd = foundation;
using test::TempFolder;

using tev::test::W;

std::string Golden(const std::string& name) {
    return TempFolder::Read(std::string(TEV_FIXTURES_DIR) + "/editorctl/save/" + name);
}

class LoadSave : public KestoEditorTest {
protected:
    // A fresh control, as a window opening a file has.
    std::unique_ptr<TKestoEditors2> Fresh() {
        auto e = engine::TEditor::Create<TKestoEditors2>();
        // Lets ccAuto recognise the UTF-7 golden files among the encodings reloaded below.
        e->SetDetectUtf7(true);
        return e;
    }

    TempFolder dir;
};

// The golden files hold the three lines below in each encoding and line break, the last
// line without a break; checked by hand against glibc iconv and Python's codecs.
const std::u16string kGoldenText = u"漢字とひらがなとカタカナ\r\nASCII text 123\r\n全角　スペース";

// The name is the first half of a golden file's name; joined with that of a TBreakCase it gives,
// for example, "sjis.crlf".
struct TCodeCase {
    TCharCode code;
    const char* name;
};
const TCodeCase kCodes[] = {
    {fnd::ccJIS, "jis"},         {fnd::ccEUC, "euc"},           {fnd::ccSJIS, "sjis"},
    {fnd::ccUnicode, "utf16le"}, {fnd::ccUnicodeBE, "utf16be"}, {fnd::ccUTF8, "utf8bom"},
    {fnd::ccUTF8N, "utf8"},      {fnd::ccUTF7, "utf7"},
};
struct TBreakCase {
    TLineBreakCode lineBreak;
    const char* name;
};
const TBreakCase kBreaks[] = {{fnd::lbCRLF, "crlf"}, {fnd::lbCR, "cr"}, {fnd::lbLF, "lf"}};

TEST_F(LoadSave, EveryEncodingAndLineBreakSavesTheGoldenBytesAndReloadsTheSame) {
    const std::string text = Sjis(kGoldenText);
    for (const TCodeCase& c : kCodes) {
        for (const TBreakCase& b : kBreaks) {
            const std::string name = std::string(c.name) + "." + b.name;
            SCOPED_TRACE(name);
            SetText(text);
            const std::string path = dir / name;
            std::string predicted;
            // Encodes without writing, so the size foretold can be held against the size of the
            // file that the save really makes.
            ASSERT_TRUE(editor->EncodeForSave(W(path), c.code, b.lineBreak, false, predicted));
            ASSERT_TRUE(editor->SaveToFile(W(path), c.code, b.lineBreak, false, false))
                << platform::WideToNative(editor->ErrorText());
            const std::string written = TempFolder::Read(path);
            EXPECT_EQ(written, Golden(name));
            EXPECT_EQ(written.size(), predicted.size());

            // A new control for each file, so that the encoding and line break it reports can only
            // come from the bytes it has read.
            auto reloaded = Fresh();
            ASSERT_TRUE(reloaded->LoadFromFile(W(path), fnd::ccAuto));
            // The text comes back with CR LF whichever break the file used; the file's own break
            // is kept apart, in LineBreak().
            EXPECT_EQ(reloaded->Lines().GetTextStr(), text);
            EXPECT_EQ(reloaded->CharCode(), c.code);
            EXPECT_EQ(reloaded->LineBreak(), b.lineBreak);
        }
    }
}

TEST_F(LoadSave, AnEmptyDocumentInUtf16IsTheByteOrderMarkAlone) {
    const std::string path = dir / "empty.txt";
    ASSERT_TRUE(editor->SaveToFile(W(path), fnd::ccUnicode, fnd::lbCRLF, false, false));
    EXPECT_EQ(TempFolder::Read(path), "\xFF\xFE");
    auto reloaded = Fresh();
    ASSERT_TRUE(reloaded->LoadFromFile(W(path), fnd::ccAuto));
    EXPECT_EQ(reloaded->Lines().GetTextStr(), "");
    // The two bytes of the mark are enough to detect the encoding, so an empty document does not
    // lose it on the way.
    EXPECT_EQ(reloaded->CharCode(), fnd::ccUnicode);
}

TEST_F(LoadSave, AnUneditedShiftJisFileWithVendorCharactersSavesByteIdentical) {
    // NEC special (87 40), NEC-selected IBM (ED 40) and IBM (FA 5C) extensions, a 5C trail.
    const std::string bytes =
        "\x87\x40\xED\x40\xFA\x5C\x95\x5C\r\n\x88\x9F"
        "abc\r\n";
    const std::string path = dir / "vendor.txt";
    TempFolder::Write(path, bytes);
    // The encoding is named here, so the result does not depend on how detection would judge these
    // few bytes.
    ASSERT_TRUE(editor->LoadFromFile(W(path), fnd::ccSJIS));
    ASSERT_TRUE(editor->SaveToFile(W(path), editor->CharCode(), editor->LineBreak(), false, false));
    // ED 40 and FA 5C are two codes for the same kanji in code page 932. A trip through Unicode
    // would fold them into one, so identical bytes mean that the codes were kept as they were
    // read.
    EXPECT_EQ(TempFolder::Read(path), bytes);
}

TEST_F(LoadSave, RefusedSavesLeaveTheOldBytesAsTheyWere) {
    const std::string path = dir / "kept.txt";
    const std::string old = "old bytes\r\n";
    SetText("new text\r\n");

    TempFolder::Write(path, old);
    // "new text\r\n" is 10 bytes and needs 20 free, so the save must be refused before it touches
    // the file.
    editor->SetFreeSpaceQuery([](const std::string&, std::int64_t& freeBytes) {
        freeBytes = 10;  // not twice the 10 bytes of the text
        return true;
    });
    EXPECT_FALSE(editor->SaveToFile(W(path), fnd::ccSJIS, fnd::lbCRLF, false, false));
    EXPECT_EQ(editor->ShortErrorText(), NoDiskSpaceText());
    EXPECT_EQ(TempFolder::Read(path), old);
    // Removes the faked answer, so that the refusals below have their own causes and not a full
    // disk.
    editor->SetFreeSpaceQuery({});

    // Both values are of use for loading only: neither names an encoding to write in, so the save
    // is refused with a message that holds the file's name.
    for (TCharCode code : {fnd::ccAuto, fnd::ccUnknown}) {
        EXPECT_FALSE(editor->SaveToFile(W(path), code, fnd::lbCRLF, false, false));
        EXPECT_NE(editor->ErrorText().find(W(path)), std::u16string::npos);
        EXPECT_EQ(TempFolder::Read(path), old);
    }

    // Characters JIS cannot hold would be written as "?".
    SetText("\xFA\x5C\r\n");
    EXPECT_FALSE(editor->SaveToFile(W(path), fnd::ccJIS, fnd::lbCRLF, false, false));
    EXPECT_EQ(TempFolder::Read(path), old);

    // The disk fills while the bytes are written.
    SetText(std::string(100000, 'x'));
    {
        // Writing 100000 bytes fails once the file passes 4096. The inner scope ends the limit
        // before the checks that follow.
        test::FileSizeLimit limit(4096);
        EXPECT_FALSE(editor->SaveToFile(W(path), fnd::ccSJIS, fnd::lbCRLF, false, false));
    }
    EXPECT_FALSE(editor->ErrorText().empty());
    EXPECT_EQ(TempFolder::Read(path), old);
}

TEST_F(LoadSave, ASaveIntoAReadOnlyFolderIsRefusedAndLeavesTheFile) {
    const std::string path = dir / "kept.txt";
    TempFolder::Write(path, "old");
    // Readable for everybody, because the child below runs as another user and still has to
    // compare the old bytes.
    chmod(path.c_str(), 0644);
    chmod(dir.Path().c_str(), 0555);
    SetText("new");
    // True only if the save was refused, gave an error text and left the file alone; one check
    // serves both the direct run and the child.
    const auto save = [&] {
        const bool saved = editor->SaveToFile(W(path), fnd::ccSJIS, fnd::lbCRLF, false, false);
        return !saved && !editor->ErrorText().empty() && TempFolder::Read(path) == "old";
    };
    // An ordinary user can test this directly. In the child the group is changed first, because
    // after setuid the right to change it is gone. Exit code 2 means that the switch of user
    // failed, 1 that the check itself did.
    if (geteuid() != 0) {
        EXPECT_TRUE(save());
        return;
    }
    // Root writes into read-only folders: the save runs in a child that is somebody else.
    EXPECT_EXIT(
        {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(save() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LoadSave, ALineLongerThanTheRowsHoldFailsTheLoadAndKeepsTheText) {
    SetText("kept");
    const std::string path = dir / "long.txt";
    // One file fails on its first line, the other on its second, which is one byte past the 32767
    // that a row holds; a good line before it does not save the load.
    for (const std::string& bytes :
         {std::string(40000, 'x'), "short\n" + std::string(32768, 'y') + "\n"}) {
        TempFolder::Write(path, bytes);
        EXPECT_FALSE(editor->LoadFromFile(W(path), fnd::ccAuto));
        EXPECT_EQ(editor->ShortErrorText(), LineTooLongShortText());
        EXPECT_EQ(editor->ErrorText(), fnd::LineTooLongMessage(W(path), 32768));
        EXPECT_EQ(Text(), "kept");
    }
    // Two lines with 52767 bytes between them load, so the limit counts for each line and not for
    // the file, and 32767 is still allowed.
    TempFolder::Write(path, std::string(20000, 'x') + "\n" + std::string(32767, 'x'));
    EXPECT_TRUE(editor->LoadFromFile(W(path), fnd::ccAuto));
    EXPECT_EQ(editor->Lines().Count(), 2);
}

TEST_F(LoadSave, EmptyAndMarkOnlyFilesLoadAsAnEmptyText) {
    const std::string path = dir / "e.txt";
    for (const std::string& bytes : {std::string(), std::string("\xEF\xBB\xBF")}) {
        // Set again in each round, so an empty result shows that the load replaced the text and
        // did not just leave it.
        SetText("old");
        TempFolder::Write(path, bytes);
        EXPECT_TRUE(editor->LoadFromFile(W(path), fnd::ccAuto));
        EXPECT_EQ(Text(), "");
    }
}

TEST_F(LoadSave, AUtf8FileWithAMarkIsDetectedAndLoadedWithoutIt) {
    const std::string path = dir / "u.txt";
    TempFolder::Write(path, "\xEF\xBB\xBF" + fnd::SjisToUtf8(Sjis(u"日本語"), 0));
    ASSERT_TRUE(editor->LoadFromFile(W(path), fnd::ccAuto));
    EXPECT_EQ(editor->CharCode(), fnd::ccUTF8);
    EXPECT_EQ(editor->GetEncodingName(), u"Unicode(UTF-8 BOM有)");
    EXPECT_EQ(Text(), Sjis(u"日本語"));
    EXPECT_EQ(editor->FileName(), W(path));
}

TEST_F(LoadSave, AByteLimitDecodesOnlyTheStartOfTheFile) {
    const std::string path = dir / "big.txt";
    // The line break comes after 1048576 letters, far past the 100 bytes asked for, so neither it
    // nor the other letters may show up.
    TempFolder::Write(path, std::string(1 << 20, 'a') + "\r\n");
    ASSERT_TRUE(editor->LoadFromFile(W(path), fnd::ccAuto, 100));
    EXPECT_EQ(Text(), std::string(100, 'a'));
}

TEST_F(LoadSave, UndecodableAndUnreadableFilesFailWithTheirTexts) {
    const std::string path = dir / "bad.txt";
    // The length is given because the literal contains a NUL, at which the string would otherwise
    // end after two bytes, leaving a mark alone, which loads as an empty text.
    TempFolder::Write(path, std::string("\xFF\xFE\x00", 3));  // a mark and half a unit
    SetText("kept");
    EXPECT_FALSE(editor->LoadFromFile(W(path), fnd::ccUnicode));
    EXPECT_EQ(editor->ShortErrorText(), fnd::ConvertFailedShortMessage(false));
    EXPECT_EQ(Text(), "kept");
    EXPECT_FALSE(editor->LoadFromFile(W(dir / "missing.txt"), fnd::ccAuto));
    EXPECT_EQ(editor->ShortErrorText(), ReadFailedText());
    EXPECT_EQ(Text(), "kept");
}

TEST_F(LoadSave, NulCharactersBecomeSpacesOrStayAndNothingAfterThemIsLost) {
    // Seven bytes, counted by hand: a, NUL, b, CR, LF, c, NUL. Without the length the string would
    // stop after the a.
    const std::string bytes("a\0b\r\nc\0", 7);
    const std::string path = dir / "nul.txt";
    TempFolder::Write(path, bytes);
    // The round that keeps the NULs comes last, because the save below needs them still in the
    // rows to give back the same bytes.
    for (const bool toSpace : {true, false}) {
        editor->SetNulltoSpace(toSpace);
        ASSERT_TRUE(editor->LoadFromFile(W(path), fnd::ccSJIS));
        EXPECT_EQ(Text(), toSpace ? "a b\r\nc " : bytes) << toSpace;
    }
    const std::string saved = dir / "saved.txt";
    ASSERT_TRUE(editor->SaveToFile(W(saved), fnd::ccSJIS, fnd::lbCRLF, false, false));
    EXPECT_EQ(TempFolder::Read(saved), bytes);
}

TEST_F(LoadSave, TextStreamsEndAsAskedAndLineBreaksConvertForSaving) {
    SetText("a\r\nb");
    EXPECT_EQ(editor->GetTextStreamExact(), "a\r\nb");
    EXPECT_EQ(editor->GetTextStream(), "a\r\nb\r\n");
    std::string stream = editor->GetTextStream();
    // Cuts the stream back to the ending the control's own text has; here that text ends without a
    // break, so the added one goes.
    editor->TrimFinalLineBreak(stream);
    EXPECT_EQ(stream, "a\r\nb");
    EXPECT_FALSE(editor->EndsWithLineBreak());
    SetText("a\r\nb\r\n");
    EXPECT_TRUE(editor->EndsWithLineBreak());

    // lbNone leaves the breaks as they are, while the other two replace each CR LF by a single
    // character.
    EXPECT_EQ(TKestoEditorBase::ConvertLineBreaksForSave("a\r\nb\r\n", fnd::lbNone), "a\r\nb\r\n");
    EXPECT_EQ(TKestoEditorBase::ConvertLineBreaksForSave("a\r\nb\r\n", fnd::lbLF), "a\nb\n");
    EXPECT_EQ(TKestoEditorBase::ConvertLineBreaksForSave("a\r\nb\r\n", fnd::lbCR), "a\rb\r");
    std::string out;
    ASSERT_TRUE(editor->WriteTextToStream(out, W(dir / "x.txt"), fnd::lbNone, 0));
    EXPECT_EQ(out, "a\r\nb\r\n");
}

TEST_F(LoadSave, SetTextKeepEndingDropsABreakTheTextDidNotHave) {
    SetText("a");
    // The ending follows the text being replaced and not the new one: "a" had no break, so the one
    // after "b" is dropped, while below "a\r\n" lets it stay.
    editor->SetTextKeepEnding("b\r\n");
    EXPECT_EQ(Text(), "b");
    SetText("a\r\n");
    editor->SetTextKeepEnding("b\r\n");
    EXPECT_EQ(Text(), "b\r\n");
}

TEST_F(LoadSave, TheFreeSpaceMustBeTwiceTheText) {
    std::int64_t free = 1000;
    editor->SetFreeSpaceQuery([&](const std::string& folder, std::int64_t& f) {
        // The query is asked about the folder that holds the file, not about the file, which need
        // not exist yet.
        EXPECT_EQ(folder, dir.Path());
        f = free;
        return true;
    });
    const std::u16string name = W(dir / "f.txt");
    // 600 bytes need 1200 and only 1000 are free; 500 need exactly 1000, which is enough.
    EXPECT_FALSE(editor->CheckDiskSpace(name, 600));
    EXPECT_TRUE(editor->CheckDiskSpace(name, 500));
    // If the free space cannot be found out, the answer is no, even for a single byte.
    editor->SetFreeSpaceQuery([](const std::string&, std::int64_t&) { return false; });
    EXPECT_FALSE(editor->CheckDiskSpace(name, 1));
}

TEST_F(LoadSave, PreparingTheTextExpandsIndentTabsAndTrimsLineEndsAsOneUndoStep) {
    // With stops every 4 columns the first tab becomes four spaces. The one after the full-width
    // space, which fills two columns, becomes two. Tabs behind other text, as in "keep\tmid", are
    // not indent and stay.
    editor->Caret().SetTabSpaceCount(4);
    const std::string text = Sjis(u"\tx\r\n　\ty\t\r\nz\r\nkeep\tmid  ");
    SetText(text);
    editor->SetModified(false);
    editor->PrepareTextForSave(false, false);
    EXPECT_EQ(Text(), text);
    editor->PrepareTextForSave(true, true);
    EXPECT_EQ(Text(), Sjis(u"    x\r\n　  y\r\nz\r\nkeep\tmid"));
    // A single undo brings back every changed row, so a save that tidies the text costs the user
    // one step.
    editor->Undo();
    EXPECT_EQ(Text(), text);

    SetText("clean\r\n");
    editor->SetModified(false);
    editor->PrepareTextForSave(true, true);
    // A text with nothing to expand or trim must not be marked as changed by the preparation.
    EXPECT_FALSE(editor->Modified());
}

TEST_F(LoadSave, ReadingAFileTextLeavesTheRowsAndTheCodes) {
    const std::string path = dir / "r.txt";
    TempFolder::Write(path, fnd::SjisToUtf8(Sjis(u"読む\n"), 0));
    SetText("mine");
    // Set to something other than the file's UTF-8, so that a reader which took over the detected
    // encoding would be noticed.
    editor->SetCharCode(fnd::ccEUC);
    std::u16string text;
    ASSERT_TRUE(editor->ReadFileText(W(path), text));
    // The line feed comes through as it stands in the file; it is not turned into CR LF as text
    // loaded into the rows is.
    EXPECT_EQ(text, u"読む\n");
    EXPECT_EQ(Text(), "mine");
    EXPECT_EQ(editor->CharCode(), fnd::ccEUC);
}

}  // namespace
}  // namespace tev::editorctl::testing
