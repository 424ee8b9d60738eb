// The windows' editor control loading in the background: read-only while the worker runs,
// the result on the main thread with one OnReadEnd, the large-file rule, the texts that are
// not bound to their file, and a control destroyed in the middle of a load.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <thread>

#include "common/HeldLock.h"
#include "editorctl/document/KestoEditorSPFixture.h"
#include "foundation/TextStream.h"
#include "platform/ui/Cursor.h"

namespace tev::editorctl::testing {
namespace {

namespace fnd = foundation;
using test::HeldLock;

// Lines of printable ASCII, CR LF each, to exactly `size` bytes.
std::string TextOfSize(std::size_t size) {
    std::string s;
    s.reserve(size);
    while (s.size() < size) {
        // A line takes 100 bytes with its CR LF and the last one takes what is left: 250 bytes
        // give lines of 100, 100 and 50.
        const std::size_t line = std::min<std::size_t>(size - s.size(), 100);
        // A rest of one byte has no room for CR LF, so it becomes a lone "x" and the size still
        // comes out exact, as for 101 bytes.
        if (line < 2) {
            s.append(line, 'x');
        } else {
            // The letter follows from the size so far, so neighbouring full lines differ: 0 gives
            // "a", 100 gives "w", 200 gives "s".
            s.append(line - 2, static_cast<char>('a' + s.size() % 26));
            s += "\r\n";
        }
    }
    return s;
}

using BackgroundLoad = KestoEditorSPTest;

TEST_F(BackgroundLoad, ATextFileFillsTheLinesWithItsCodeAndLineBreak) {
    Attach();
    const std::string path = File("a.txt",
                                  "\xEF\xBB\xBF"
                                  "first\nsecond\n");
    ASSERT_TRUE(editor->LoadFromFile(W(path), fnd::ccAuto));
    // The hourglass is checked before any pending call is run; the result has not been taken over
    // yet, so the control still counts as loading.
    EXPECT_EQ(surface.Cursor, platform::crHourGlass);
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(editor->LoadFromFile(W(path), fnd::ccAuto));  // one load at a time
    WaitForReadEnd(0);
    EXPECT_NE(surface.Cursor, platform::crHourGlass);
    EXPECT_TRUE(editor->ReadSucceeded());
    // The text in the control has CR LF whatever the file had; the LF of the file lives on only in
    // LineBreak().
    EXPECT_EQ(Text(), "first\r\nsecond\r\n");
    EXPECT_EQ(editor->CharCode(), fnd::ccUTF8);
    EXPECT_EQ(editor->LineBreak(), fnd::lbLF);
    EXPECT_EQ(editor->FileName(), W(path));
    // The size is that of the file, not of the text: 3 bytes of mark, 6 for the first line and 7
    // for the second, each with one LF.
    EXPECT_EQ(editor->FileSize(), 16);
    EXPECT_EQ(editor->LineCountAfterLoad(), 2);
    EXPECT_EQ(editor->ErrorText(), u"");
}

TEST_F(BackgroundLoad, AnEmptyFileLoadsAsAnEmptyShiftJisText) {
    // The old text makes the empty result below meaningful: the load has to replace it, not just
    // leave the control alone.
    SetText("old");
    Load(File("empty.txt", ""), fnd::ccUTF8);
    EXPECT_TRUE(editor->ReadSucceeded());
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(editor->CharCode(), fnd::ccSJIS);
    EXPECT_EQ(editor->LineBreak(), fnd::lbNone);
    // The code asked for is kept apart from the code in use, so the request for UTF-8 can still be
    // read after the text became Shift-JIS.
    EXPECT_EQ(editor->RequestedCharCode(), fnd::ccUTF8);
    EXPECT_EQ(editor->ErrorText(), u"");
}

TEST_F(BackgroundLoad, AMissingFileFailsWithTheReadFailedMessageAndAnUntitledEmptyText) {
    // A load that succeeds comes first, so that the empty name and text further down show what the
    // failed load cleared.
    Load(File("there.txt", "there"));
    const std::string missing = dir / "missing.txt";
    Load(missing);
    EXPECT_FALSE(editor->ReadSucceeded());
    EXPECT_EQ(editor->ErrorText(), fnd::ReadFailedMessage(W(missing), ENOENT));
    EXPECT_EQ(editor->FileName(), u"");
    // The name that was tried stays here although FileName() is empty, so the window can still
    // tell which file failed.
    EXPECT_EQ(editor->ReadFileName(), W(missing));
    EXPECT_EQ(Text(), "");
}

TEST_F(BackgroundLoad, ALineOf32767BytesLoadsAndOneOf32768FailsTheLoad) {
    // The limit counts the line without its break: this file has 32769 bytes and its line just
    // fits.
    Load(File("fits.txt", std::string(32767, 'x') + "\r\n"));
    EXPECT_TRUE(editor->ReadSucceeded());
    EXPECT_EQ(editor->Lines().Get(0).size(), 32767u);

    // The long line is the second one and ends at the end of the file without a break, so neither
    // a good first line nor a missing break may hide it.
    const std::string path = File("long.txt", "a\r\n" + std::string(32768, 'x'));
    Load(path);
    EXPECT_FALSE(editor->ReadSucceeded());
    EXPECT_EQ(editor->ErrorText(), fnd::LineTooLongMessage(W(path), 32768));
    EXPECT_EQ(editor->ShortErrorText(), LineTooLongShortText());
}

TEST_F(BackgroundLoad, AFileAboveTheLargeFileLimitTurnsWordWrapOffWithAWarning) {
    struct TCase {
        std::size_t size;
        bool large;
    };
    // The limit is 5 MiB, 5 * 1024 * 1024 = 5242880 bytes; a file of exactly that size is not
    // large, one byte more is.
    for (const TCase c : {TCase{5242880, false}, TCase{5242881, true}}) {
        SCOPED_TRACE(c.size);
        // Word wrap is switched on again in each round, since a large load switches it off in the
        // control that both rounds share.
        editor->SetWordWrap(true);
        const std::string path = File("big.txt", TextOfSize(c.size));
        Load(path);
        EXPECT_TRUE(editor->ReadSucceeded());
        EXPECT_EQ(editor->IsLargeFile(), c.large);
        EXPECT_EQ(editor->WordWrap(), !c.large);
        EXPECT_EQ(editor->ReadWarning(), c.large);
        EXPECT_EQ(editor->ErrorText(), c.large ? fnd::FileTooLargeMessage(W(path)) : u"");
        // The division rounds up for the shorter last line: both sizes give 52429, and the final
        // CR LF opens no further line.
        EXPECT_EQ(editor->Lines().Count(), static_cast<int>((c.size + 99) / 100));
    }
}

TEST_F(BackgroundLoad, ABinaryFileFinishesWithItsNulsAsSpacesAndTheirCount) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(18);
    std::string bytes;
    // One run through all byte values guarantees at least one NUL, CR and LF, whatever the random
    // part holds.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    for (int i = 0; i < 100000; ++i) bytes += static_cast<char>(rng() & 0xFF);
    const std::size_t nuls = std::count(bytes.begin(), bytes.end(), '\0');
    const std::string path = File("binary.bin", bytes);
    for (bool careful : {false, true}) {
        editor->SetWorryCheck(careful);
        Load(path);
        EXPECT_TRUE(editor->ReadSucceeded());
        EXPECT_TRUE(editor->ReadWarning());
        EXPECT_EQ(editor->ErrorText(), fnd::NulCharsMessage(W(path), nuls));
        EXPECT_EQ(Text().find('\0'), std::string::npos);
        EXPECT_GT(editor->Lines().Count(), 1);
    }
}

TEST_F(BackgroundLoad, AnUnsureDetectionLeavesTheTextUnboundToTheFile) {
    const std::string path = File("unsure.txt", "\xB4\xC1\xBB\xFA\xB4\xC1\xBB\xFA");
    // Only the careful detection reports that it is unsure; the share mode set next asks for a
    // lock, so that its absence below means something.
    editor->SetWorryCheck(true);
    editor->SetFileShareMode(fmShareDenyWrite);
    Load(path);
    EXPECT_TRUE(editor->ReadSucceeded());
    EXPECT_EQ(editor->ReadMessageKind(), kReadMessageDetectUnsure);
    EXPECT_EQ(editor->ErrorText(), fnd::AutoDetectFailedMessage(W(path)));
    EXPECT_EQ(editor->CandidateCode1, fnd::ccSJIS);
    EXPECT_EQ(editor->CandidateCode2, fnd::ccEUC);
    EXPECT_EQ(editor->CandidatePreview2, u"漢字漢字");
    // The read counts as succeeded, yet no text, name or lock is taken over. ReadFileName() alone
    // keeps the path the window needs for its second load.
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(editor->FileName(), u"");
    EXPECT_EQ(editor->ReadFileName(), W(path));
    EXPECT_FALSE(editor->IsFileLocked());

    // The window asks for a code and loads again.
    Load(path, fnd::ccEUC);
    EXPECT_EQ(editor->ReadMessageKind(), kReadMessageNone);
    EXPECT_EQ(Text(), Sjis(u"漢字漢字"));
    EXPECT_EQ(editor->FileName(), W(path));
    EXPECT_TRUE(editor->IsFileLocked());
}

TEST_F(BackgroundLoad, AFileAnotherHoldsForWritingFailsToLoadWhenLocking) {
    const std::string path = File("held.txt", "text");
    // The lock is held until the end of the test, so both loads meet it; only the second asks for
    // a lock of its own and fails with EBUSY.
    HeldLock writer(path, F_WRLCK);
    Load(path);
    EXPECT_TRUE(editor->ReadSucceeded());  // without locking it reads
    editor->SetFileShareMode(fmShareDenyWrite);
    Load(path);
    EXPECT_FALSE(editor->ReadSucceeded());
    EXPECT_EQ(editor->ErrorText(), fnd::ReadFailedMessage(W(path), EBUSY));
    EXPECT_FALSE(editor->IsFileLocked());
}

TEST_F(BackgroundLoad, AControlDestroyedInTheMiddleOfALoadIsNeverReached) {
    // 50 MiB of Japanese text in EUC-JP, so that detection and conversion have work to do.
    std::string line;
    // Ten bytes, five characters, are added 40 times: 400 bytes and the CR LF make a line of 402.
    for (int i = 0; i < 40; ++i) line += "\xB4\xC1\xBB\xFA\xA4\xC8\xA4\xAB\xA4\xCA";
    line += "\r\n";
    std::string bytes;
    bytes.reserve(50u << 20);
    while (bytes.size() + line.size() <= (50u << 20)) bytes += line;
    const std::string path = File("fifty.txt", bytes);
    // clear() alone would keep the buffer; shrink_to_fit() asks for the 50 MiB to be given back
    // before the loads need memory of their own.
    bytes.clear();
    bytes.shrink_to_fit();
    // The delays let the control go at different points of the load, from its very start onwards;
    // which step each one meets depends on the machine.
    for (int delayMs : {0, 5, 40, 150}) {
        SCOPED_TRACE(delayMs);
        auto e = engine::TEditor::Create<TKestoEditorSP>();
        int ended = 0;
        e->OnReadEnd = [&](platform::TPersistent*) { ++ended; };
        e->SetFileShareMode(fmShareDenyWrite);
        e->SetWorryCheck(true);
        ASSERT_TRUE(e->LoadFromFile(W(path), fnd::ccAuto));
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // Even if the worker has already finished, its result has not been delivered, as nothing
        // runs pending calls between the start and this reset.
        e.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A call queued for the control that is gone would run here, so the zero count below also
        // covers results posted before the reset.
        platform::ProcessPendingCalls();
        EXPECT_EQ(ended, 0);
        EXPECT_FALSE(test::HeldAgainstWriters(path));  // the lock went with the result
    }
}

TEST_F(BackgroundLoad, AnOwnerMayLetTheControlGoFromItsReadEndHandler) {
    const std::string path = File("doc.txt", "text\r\n");
    auto e = engine::TEditor::Create<TKestoEditorSP>();
    e->SetFileShareMode(fmShareDenyWrite);
    int ended = 0;
    e->OnReadEnd = [&](platform::TPersistent*) {
        ++ended;
        // This lets the control go while its own handler runs. The closure is stored in that
        // control, so the count is raised first and no capture is used afterwards.
        e.reset();
    };
    ASSERT_TRUE(e->LoadFromFile(W(path), fnd::ccAuto));
    // With the deadline a lost OnReadEnd fails the test after 30 seconds instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ended == 0 && std::chrono::steady_clock::now() < deadline) {
        if (platform::ProcessPendingCalls() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(e, nullptr);
    // The handler dropped the control right after a load that took the lock, so the lock must have
    // gone with it.
    EXPECT_FALSE(test::HeldAgainstWriters(path));
}

}  // namespace
}  // namespace tev::editorctl::testing
