// The windows' editor control saving: the lock held through every step of a save, saves
// refused while another program holds the file or where they would lose what the file
// holds, the encoded writers' edge cases and the byte count of the byte-count dialog.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/HeldLock.h"
#include "editorctl/document/KestoEditorSPFixture.h"
#include "foundation/MessageTexts.h"

namespace tev::editorctl::testing {
namespace {

namespace fnd = foundation;
using test::HeldAgainstWriters;
using test::HeldLock;
using test::TempFolder;

class EncodedSave : public KestoEditorSPTest {
protected:
    // The message hook is shared by the whole process and holds this fixture, so it has to be
    // cleared before the fixture is gone.
    ~EncodedSave() override { fnd::SetShowOwnedMessage({}); }

    bool Save(const std::string& path, TCharCode code = fnd::ccSJIS) {
        // Writes to the path without making it the document's file; SaveAs does that.
        return editor->SaveToFile(W(path), code, fnd::lbCRLF, false, false);
    }
    // Answers every message box with `answer`, keeping the texts.
    void AnswerBoxes(fnd::TModalResult answer) {
        // A later call replaces the answer but keeps the texts, so the box counts in a test add up
        // over its calls.
        fnd::SetShowOwnedMessage([this, answer](fnd::TMessageOwner, std::u16string_view text,
                                                fnd::TMsgDlgType, fnd::TMsgDlgButtons) {
            boxes.emplace_back(text);
            return answer;
        });
    }

    std::vector<std::u16string> boxes;
};

TEST_F(EncodedSave, ALockedFileStaysHeldBeforeTheWriteAfterTheRenameAndAfterTheSave) {
    const std::string path = File("doc.txt", "old\r\n");
    editor->SetFileShareMode(fmShareDenyWrite);
    Load(path);
    ASSERT_TRUE(editor->IsFileLocked());
    std::vector<TSaveStage> stages;
    editor->OnSaveStage = [&](TSaveStage stage) {
        stages.push_back(stage);
        // A lock belongs to a file, not to its name. After the rename another file stands at the
        // path, so the editor has to hold that one as well.
        EXPECT_TRUE(HeldAgainstWriters(path)) << static_cast<int>(stage);
        EXPECT_EQ(TempFolder::Read(path), stage == TSaveStage::BeforeWrite ? "old\r\n" : "new\r\n");
    };
    SetText("new\r\n");
    ASSERT_TRUE(Save(path)) << platform::WideToNative(editor->ErrorText());
    EXPECT_EQ(stages, (std::vector<TSaveStage>{TSaveStage::BeforeWrite, TSaveStage::AfterRename,
                                               TSaveStage::AfterSave}));
    EXPECT_TRUE(editor->IsFileLocked());
    // Others may still read and share it.
    HeldLock reader(path, F_RDLCK);
    editor->UnlockFile();
    EXPECT_FALSE(editor->IsFileLocked());
    // Unlocking lets go of the file and also turns the share mode back, so RelockFile would not
    // take it again.
    EXPECT_EQ(editor->FileShareMode(), fmShareDenyNone);
}

TEST_F(EncodedSave, WithoutLockingNoStepOfASaveHoldsTheFile) {
    const std::string path = File("doc.txt", "old\r\n");
    Load(path);
    int stages = 0;
    editor->OnSaveStage = [&](TSaveStage) {
        ++stages;
        EXPECT_FALSE(HeldAgainstWriters(path));
    };
    ASSERT_TRUE(Save(path));
    // The check inside the hook proves something only if the hook ran, so its three calls are
    // counted.
    EXPECT_EQ(stages, 3);
}

TEST_F(EncodedSave, AFileAnotherProgramHoldsIsNotSavedOver) {
    const std::string path = File("doc.txt", "old\r\n");
    editor->SetFileShareMode(fmShareDenyWrite);
    Load(path);
    SetText("new\r\n");
    {
        // A shared lock is enough to refuse the save. It ends with the block, after which the same
        // save goes through.
        HeldLock other(path, F_RDLCK);  // another editor holding it
        EXPECT_FALSE(Save(path));
        EXPECT_EQ(editor->ShortErrorText(), fnd::AppMessageTexts[fnd::kMsgWriteLockedByOther]);
        EXPECT_EQ(editor->ErrorText().find(W(path)), 0u);
        EXPECT_EQ(TempFolder::Read(path), "old\r\n");
    }
    EXPECT_TRUE(Save(path));  // its own lock does not keep it off
    EXPECT_EQ(TempFolder::Read(path), "new\r\n");

    // A copy saved elsewhere leaves the lock with the document's file.
    const std::string copy = dir / "copy.txt";
    EXPECT_TRUE(Save(copy));
    EXPECT_TRUE(HeldAgainstWriters(path));
    EXPECT_FALSE(HeldAgainstWriters(copy));
    // SaveToFile left the lock on the old file; SaveAs makes the copy the document's file, so the
    // lock moves there and the old file is free.
    ASSERT_TRUE(editor->SaveAs(W(copy), fnd::ccSJIS, fnd::lbCRLF, false, false));
    EXPECT_TRUE(HeldAgainstWriters(copy));
    EXPECT_FALSE(HeldAgainstWriters(path));
}

TEST_F(EncodedSave, SavingOverTheFileOfALossyLoadAsksOnceNamingTheLoss) {
    // The first character has a Shift-JIS form, the second has none, so the load counts one loss
    // and keeps a question mark in its place.
    const std::string path = File("lost.txt", "\xE6\xBC\xA2 \xF0\x9F\x98\x80\r\n");  // 漢 😀
    Load(path);
    ASSERT_EQ(editor->LostCharCount(), 1);
    ASSERT_EQ(editor->ReadMessageKind(), kReadMessageNotSjis);
    const std::string original = TempFolder::Read(path);

    AnswerBoxes(fnd::mrCancel);
    EXPECT_FALSE(Save(path, fnd::ccUTF8N));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], LostCharsSaveMessage(W(path), 1, 0, fnd::ccUTF8));
    EXPECT_EQ(TempFolder::Read(path), original);

    EXPECT_TRUE(Save(dir / "elsewhere.txt", fnd::ccUTF8N));  // the file keeps its characters
    EXPECT_EQ(boxes.size(), 1u);

    // The count goes to 2 because the box answered with cancel is still in the list. Agreeing
    // writes "?" for the lost character, after which the file holds what the editor shows and the
    // next save asks nothing.
    AnswerBoxes(fnd::mrYes);
    EXPECT_TRUE(Save(path, fnd::ccUTF8N));
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(TempFolder::Read(path), "\xE6\xBC\xA2 ?\r\n");
    EXPECT_TRUE(Save(path, fnd::ccUTF8N));
    EXPECT_EQ(boxes.size(), 2u);

    // Saved under another name, the document's file holds what it shows: nothing to ask.
    TempFolder::Write(path, original);
    Load(path);
    ASSERT_EQ(editor->LostCharCount(), 1);
    ASSERT_TRUE(editor->SaveAs(W(dir / "renamed.txt"), fnd::ccUTF8N, fnd::lbCRLF, false, false));
    EXPECT_TRUE(Save(dir / "renamed.txt", fnd::ccUTF8N));
    EXPECT_EQ(boxes.size(), 2u);
}

// Bytes that no character of the file's encoding has never were characters: the question
// said they could not be converted to Shift-JIS.
TEST_F(EncodedSave, TheQuestionBeforeALossySaveSaysWhatWasLost) {
    const std::u16string utf8 = fnd::CharCodeNameW(fnd::ccUTF8, false);
    const struct {
        const char* what;
        // The mark EF BB BF names UTF-8 although bad bytes follow. FF and FE never occur in UTF-8,
        // so FF FE counts as two places and the lone FF as one.
        std::string bytes;
        std::vector<std::u16string> said, unsaid;
    } cases[] = {
        {"a character without a Shift-JIS form",
         "\xEF\xBB\xBF\xE6\xBC\xA2 \xF0\x9F\x98\x80\r\n",
         {u"Shift-JISに変換できなかった1個の文字", u"元の文字は失われます"},
         {u"読めなかった"}},
        {"bytes of no character",
         "\xEF\xBB\xBF\xE6\xBC\xA2\xFF\xFE\r\n",
         {utf8 + u"の文字として読めなかったバイトが、2か所で", u"元のバイトは失われます"},
         {u"Shift-JIS"}},
        {"both",
         "\xEF\xBB\xBF\xF0\x9F\x98\x80\xFF\r\n",
         {u"Shift-JISに変換できなかった1個の文字", u"読めなかったバイトが、1か所で",
          u"元の文字とバイトは失われます"},
         {}},
    };
    AnswerBoxes(fnd::mrCancel);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const std::string path = File("lossy.txt", c.bytes);
        Load(path);
        EXPECT_FALSE(Save(path, fnd::ccUTF8));
        ASSERT_EQ(boxes.size(), 1u);
        for (const std::u16string& part : c.said)
            EXPECT_NE(boxes[0].find(part), std::u16string::npos)
                << platform::WideToNative(boxes[0]);
        for (const std::u16string& part : c.unsaid)
            EXPECT_EQ(boxes[0].find(part), std::u16string::npos)
                << platform::WideToNative(boxes[0]);
        EXPECT_EQ(TempFolder::Read(path), c.bytes);
    }
}

TEST_F(EncodedSave, AnUnloadedTextIsSavedOverItsFileOnlyBySaveAs) {
    struct TCase {
        const char* bytes;
        TCharCode code;
        bool careful;
        int kind;
    };
    // The first bytes leave the careful check unsure of their encoding. The second file has one
    // byte, half a UTF-16 unit, so it cannot be converted.
    const TCase cases[] = {
        {"\xB4\xC1\xBB\xFA\xB4\xC1\xBB\xFA", fnd::ccAuto, true, kReadMessageDetectUnsure},
        {"a", fnd::ccUnicode, false, kReadMessageConvertFailed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = File("unloaded.txt", c.bytes);
        editor->SetWorryCheck(c.careful);
        Load(path, c.code);
        ASSERT_EQ(editor->ReadMessageKind(), c.kind);
        // The editor does not hold what the file holds, so a plain save would replace content that
        // was never shown. Naming the file in SaveAs is taken as consent, and from then on plain
        // saves work.
        EXPECT_FALSE(Save(path));
        EXPECT_EQ(editor->ShortErrorText(), NotLoadedSaveText());
        EXPECT_EQ(TempFolder::Read(path), c.bytes);

        SetText("typed\r\n");
        ASSERT_TRUE(editor->SaveAs(W(path), fnd::ccSJIS, fnd::lbCRLF, false, false));
        EXPECT_EQ(TempFolder::Read(path), "typed\r\n");
        EXPECT_EQ(editor->FileName(), W(path));
        EXPECT_TRUE(Save(path));
    }
}

TEST_F(EncodedSave, ASaveWhileALoadRunsIsRefused) {
    const std::string path = File("doc.txt", "text\r\n");
    ASSERT_TRUE(editor->LoadFromFile(W(path), fnd::ccAuto));
    // The end of a load is handled in the main thread's queue, which has not run since the start.
    // The editor therefore still counts as loading, even if the worker is done.
    EXPECT_FALSE(Save(dir / "other.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
    WaitForReadEnd(0);
    EXPECT_TRUE(Save(dir / "other.txt"));
}

TEST_F(EncodedSave, TheWritersEdgeCases) {
    const std::string path = dir / "out.txt";
    SetText("");
    ASSERT_TRUE(Save(path, fnd::ccUnicode));
    EXPECT_EQ(TempFolder::Read(path), "\xFF\xFE");

    SetText("a\r\nb");
    ASSERT_TRUE(editor->SaveToFile(W(path), fnd::ccSJIS, fnd::lbNone, false, false));
    EXPECT_EQ(TempFolder::Read(path), "a\r\nb");
    ASSERT_TRUE(Save(path, fnd::ccUnknown));  // undetermined is written as Shift-JIS
    EXPECT_EQ(TempFolder::Read(path), "a\r\nb");
    // None of these codes can be saved in, and the refusal has to leave the file as it was.
    for (TCharCode none : {fnd::ccAuto, TCharCode{5}, TCharCode{13}}) {
        EXPECT_FALSE(Save(path, none));
        EXPECT_EQ(TempFolder::Read(path), "a\r\nb");
    }

    // The space asked for is twice the bytes in the code saved, not in Shift-JIS: 20 bytes
    // free hold the 5 Shift-JIS bytes of "abcde" twice over but not its 12 UTF-16 bytes.
    SetText("abcde");
    editor->SetFreeSpaceQuery([](const std::string&, std::int64_t& freeBytes) {
        freeBytes = 20;
        return true;
    });
    // The 12 bytes are the mark and two for each letter, so 24 are asked for and refused;
    // Shift-JIS asks for 10 and fits.
    EXPECT_FALSE(Save(path, fnd::ccUnicode));
    EXPECT_EQ(editor->ShortErrorText(), NoDiskSpaceText());
    EXPECT_EQ(editor->ErrorText(), W(path) + u"\r\n\r\n" + NoDiskSpaceText() + u"\r\n" +
                                       fnd::AppMessageText(fnd::kMsgSaveFailed));
    EXPECT_EQ(TempFolder::Read(path), "a\r\nb");
    EXPECT_TRUE(Save(path, fnd::ccSJIS));
    EXPECT_EQ(TempFolder::Read(path), "abcde");
    // The limit has to go, since the 21 bytes written next would need 42.
    editor->SetFreeSpaceQuery({});

    // The window editor honours both flags: a line with a tab in its indentation has its
    // tabs expanded, others keep theirs.
    SetText("\tx\ty  \r\na\tb\t");
    // In the first line the tab fills columns 0 to 7, x stands at 8, and the next tab fills 9 to
    // 15, seven spaces; the two spaces after y are cut. The second line has no tab in its
    // indentation, so its inner tab stays and just the last one is cut.
    ASSERT_TRUE(editor->SaveToFile(W(path), fnd::ccSJIS, fnd::lbLF, true, true));
    EXPECT_EQ(TempFolder::Read(path), std::string(8, ' ') + "x" + std::string(7, ' ') + "y\na\tb");
}

TEST_F(EncodedSave, TheByteCountIsWhatASaveInThatCodeWrites) {
    SetText(Sjis(u"あa\r\nb"));
    const std::int64_t utf16 = 2 * 5 + 2;  // あ a CR LF b, and the mark
    EXPECT_EQ(TKestoEditorSP::GetSaveByteCount(*editor, fnd::cvUTF16LE, fnd::lbCRLF), utf16);
    EXPECT_EQ(TKestoEditorSP::GetSaveByteCount(*editor, fnd::cvUTF16BE, fnd::lbNone), utf16);
    // Each line break loses one character, here two bytes. With lbNone above, the CR LF in the
    // text is counted as it stands.
    EXPECT_EQ(TKestoEditorSP::GetSaveByteCount(*editor, fnd::cvUTF16LE, fnd::lbLF), utf16 - 2);
    EXPECT_EQ(TKestoEditorSP::GetSaveByteCount(*editor, fnd::cvUTF8BOM, fnd::lbCRLF),
              TKestoEditorSP::GetSaveByteCount(*editor, fnd::cvUTF8, fnd::lbCRLF) + 3);
    EXPECT_EQ(TKestoEditorSP::GetSaveByteCount(*editor, fnd::cvSJIS, fnd::lbCRLF), 6);
    // An unknown code counts as 0, though a save with ccUnknown writes Shift-JIS.
    EXPECT_EQ(TKestoEditorSP::GetSaveByteCount(*editor, fnd::cvUnknown, fnd::lbCRLF), 0);

    const std::string path = dir / "count.txt";
    // JIS and UTF-7 add shift sequences around non-ASCII text, so the count is compared with the
    // size of a real save.
    for (fnd::TConvCode code : {fnd::cvJIS, fnd::cvEUC, fnd::cvUTF7, fnd::cvUTF8}) {
        ASSERT_TRUE(Save(path, fnd::ConvCodeToCharCode(code)));
        EXPECT_EQ(TKestoEditorSP::GetSaveByteCount(*editor, code, fnd::lbCRLF),
                  static_cast<std::int64_t>(TempFolder::Read(path).size()));
    }
}

TEST_F(EncodedSave, TheLockIsTurnedOnAndOffForTheEditorsFile) {
    // The result tells whether the file is locked afterwards, not whether the call worked: turning
    // the lock off also gives false.
    EXPECT_FALSE(editor->SetFileLock(true));  // no file yet
    EXPECT_EQ(editor->FileShareMode(), fmShareDenyNone);
    const std::string path = File("doc.txt", "text\r\n");
    Load(path);
    EXPECT_FALSE(editor->IsFileLocked());
    ASSERT_TRUE(editor->SetFileLock(true));
    EXPECT_TRUE(editor->IsFileLocked());
    EXPECT_EQ(editor->FileShareMode(), fmShareDenyWrite);
    EXPECT_TRUE(HeldAgainstWriters(path));
    EXPECT_FALSE(editor->SetFileLock(false));
    EXPECT_FALSE(editor->IsFileLocked());
    EXPECT_FALSE(HeldAgainstWriters(path));

    editor->RelockFile();  // locking is off: nothing to hold
    EXPECT_FALSE(HeldAgainstWriters(path));
    editor->SetFileShareMode(fmShareDenyWrite);
    editor->RelockFile();
    EXPECT_TRUE(editor->IsFileLocked());
    {
        HeldLock writer(File("other.txt", ""), F_WRLCK);
        // The lock on doc.txt is given up before the editor is pointed at the other file, so none
        // is left behind.
        EXPECT_FALSE(editor->SetFileLock(false));
        editor->SetFileName(W(dir / "other.txt"));
        EXPECT_FALSE(editor->SetFileLock(true));  // held for writing by another
    }
    editor.reset();
    EXPECT_FALSE(HeldAgainstWriters(path));
}

}  // namespace
}  // namespace tev::editorctl::testing
