// The work of a background load on its own: what a file of each kind gives, the candidates of
// an unsure detection, the lock it hands on, and a stop that leaves nothing held.

#include "editorctl/document/ReadThread.h"
#include "editorctl/document/TextFileLoad.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "common/HeldLock.h"
#include "common/TempFolder.h"
#include "engine/document/DoubleByteText.h"
#include "foundation/EncodingConvert.h"
#include "foundation/TextEncoding.h"
#include "foundation/TextStream.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl {
namespace {

namespace fnd = foundation;
using test::HeldAgainstWriters;
using test::HeldLock;
using test::TempFolder;

// Gives each test a folder of its own and a way to put a file there together with the request that
// reads it.
class ReadThread : public ::testing::Test {
protected:
    // Writes the file at once and fills in just the two names; lock, code and checks keep their
    // defaults until the test sets them. The same name used again replaces the file.
    TReadRequest Request(const std::string& name, const std::string& bytes) {
        const std::string path = dir / name;
        TempFolder::Write(path, bytes);
        TReadRequest q;
        q.Path = path;
        q.FileName = platform::NativeToWide(path);
        return q;
    }

    // The folder belongs to the fixture object, which the framework builds anew for each test, so
    // files do not carry over from one test to the next.
    TempFolder dir;
};

// EUC-JP kanji without kana: as good Shift-JIS half-width kana as EUC-JP kanji.
const std::string kUnsure = "\xB4\xC1\xBB\xFA\xB4\xC1\xBB\xFA";

TEST_F(ReadThread, AnEmptyFileIsAnEmptyShiftJisTextWhateverCodeWasAsked) {
    TReadRequest q = Request("empty.txt", "");
    q.Code = fnd::ccUTF8;
    // Both wishes are set aside for an empty file: the code comes back as Shift-JIS instead of
    // UTF-8, and no lock is handed on although the text may be bound.
    q.Lock = true;
    TReadResult r = ReadTextFile(q);
    EXPECT_TRUE(r.Succeeded);
    EXPECT_TRUE(r.Bindable());
    EXPECT_EQ(r.Text, "");
    EXPECT_EQ(r.UsedCode, fnd::ccSJIS);
    EXPECT_EQ(r.LineBreak, fnd::lbNone);
    EXPECT_EQ(r.FileSize, 0);
    EXPECT_EQ(r.Message, u"");
    EXPECT_FALSE(r.Lock.IsOpen());
}

TEST_F(ReadThread, AFileThatCannotBeReadFailsWithTheReadFailedMessage) {
    // The missing file must give the same error and message whether or not a lock is asked for.
    for (bool lock : {false, true}) {
        TReadRequest q;
        q.Path = dir / "missing.txt";
        // The display name differs from the path on purpose: the message has to use FileName,
        // while the file is opened by Path.
        q.FileName = u"missing.txt";
        q.Lock = lock;
        TReadResult r = ReadTextFile(q);
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Message, fnd::ReadFailedMessage(u"missing.txt", ENOENT));
        EXPECT_EQ(r.ShortMessage, ReadFailedText());
    }
    TReadRequest big = Request("big.txt", std::string(11, 'a'));
    // The file has 11 bytes, one more than allowed, and is refused with EFBIG.
    big.MaxFileBytes = 10;
    EXPECT_EQ(ReadTextFile(big).Message, fnd::ReadFailedMessage(big.FileName, EFBIG));
}

TEST_F(ReadThread, ALineOfMoreThan32767BytesFailsTheLoad) {
    const std::string longest(kMaxLoadLineBytes, 'x');
    // The longest permitted line stands between two short ones; its CR LF does not count towards
    // the 32767 bytes.
    TReadResult fits = ReadTextFile(Request("fits.txt", "a\r\n" + longest + "\r\nb"));
    EXPECT_TRUE(fits.Succeeded);
    EXPECT_EQ(fits.Text, "a\r\n" + longest + "\r\nb");
    EXPECT_EQ(fits.LineBreak, fnd::lbCRLF);

    for (const std::string lineBreak : {"\n", "\r", "\r\n"}) {
        TReadRequest q = Request("long.txt", "a" + lineBreak + longest + "x" + lineBreak + "b");
        q.Lock = true;
        TReadResult r = ReadTextFile(q);
        EXPECT_FALSE(r.Succeeded);
        EXPECT_EQ(r.Text, "");
        EXPECT_EQ(r.Message, fnd::LineTooLongMessage(q.FileName, 32768));
        EXPECT_EQ(r.ShortMessage, LineTooLongShortText());
        // The lock was asked for, but a failed read must not hand one on.
        EXPECT_FALSE(r.Lock.IsOpen());
    }
}

TEST(TextFileLoad, ALineLongerThanTheLimitIsFoundWhereverItLiesAndHoweverLinesEnd) {
    // A limit of 8 in place of the real one keeps the texts short enough to combine many positions
    // and to print when a case fails.
    constexpr std::size_t kLimit = 8;
    const std::string fits(kLimit, 'x'), over(kLimit + 1, 'x');
    struct TCase {
        std::string text;
        bool longer;
    };
    std::vector<TCase> cases = {{"", false}, {fits, false}, {over, true}};
    for (const std::string lineBreak : {"\r\n", "\n", "\r"}) {
        const std::string shortLines = "ab" + lineBreak + "cd" + lineBreak;
        // The tested line comes first, after two short lines or after four, and is followed by
        // nothing, by a break or by more lines, so it lies at varying offsets.
        for (const std::string& before : {std::string(), shortLines, shortLines + shortLines})
            for (const std::string& after : {std::string(), lineBreak, lineBreak + shortLines}) {
                cases.push_back({before + fits + after, false});
                cases.push_back({before + over + after, true});
                // Lines of the limit one after another, the long one among them or not.
                cases.push_back({before + fits + lineBreak + fits + after, false});
                // The 9 byte line stands between two of exactly 8, so a search that skips ahead by
                // the limit may not step over it.
                cases.push_back(
                    {before + fits + lineBreak + over + lineBreak + fits + after, true});
            }
    }
    // A CR LF counts as one break; a lone CR and a lone LF as one each.
    cases.push_back({fits + "\r\n\r\n" + fits, false});
    // Seven bytes, a CR and seven bytes are two short lines; if the lone CR were not taken as a
    // break, they would count as one line of 15.
    cases.push_back({std::string(kLimit - 1, 'x') + "\r" + std::string(kLimit - 1, 'x'), false});
    for (const TCase& c : cases) EXPECT_EQ(HasLineLongerThan(c.text, kLimit), c.longer) << c.text;
}

TEST_F(ReadThread, AskedForRowsItCutsTheTextAndLeavesALargeFileUnwrapped) {
    const std::string line(50, 'w');
    engine::TRowCutSettings wrapAt20;
    wrapAt20.wordWrap = true;
    auto option = std::make_shared<engine::TEditorWrapOption>();
    // With 20 bytes to a row, the line of 50 is cut into rows of 20, 20 and 10.
    option->SetWrapByte(20);
    wrapAt20.option = option;
    // The file has 55 bytes, 50 and CR LF and "end". Up to 1000 bytes it is wrapped, into 3 + 1
    // rows; with a limit of 10 it counts as large and keeps its 1 + 1 lines.
    const struct {
        std::int64_t wrapUpTo;
        bool wrapped;
        int rows;
    } cases[] = {{1000, true, 3 + 1}, {10, false, 1 + 1}};
    for (const auto& c : cases) {
        TReadRequest q = Request("rows.txt", line + "\r\nend");
        q.CutRows = wrapAt20;
        q.WrapUpToBytes = c.wrapUpTo;
        TReadResult r = ReadTextFile(q);
        ASSERT_TRUE(r.Succeeded);
        ASSERT_TRUE(r.Rows);
        EXPECT_EQ(r.Text, "") << "the text now lives in the rows";
        // CutWith tells how the rows were really cut, which differs from the request when the file
        // is above the limit.
        EXPECT_EQ(r.CutWith.wordWrap, c.wrapped);
        ASSERT_EQ(r.Rows->Count(), c.rows) << c.wrapUpTo;
        EXPECT_EQ(r.Rows->Get(c.rows - 1), "end");
        // The last row has no line break behind it, so it carries the end-of-file mark instead of
        // raCrlf.
        EXPECT_EQ(r.Rows->GetRowAttribute(c.rows - 1), engine::raEof);
    }
    // Rows are asked for here too, so their absence comes from the failure and not from the
    // request.
    TReadRequest missing;
    missing.Path = dir / "missing.txt";
    missing.CutRows = wrapAt20;
    EXPECT_FALSE(ReadTextFile(missing).Rows) << "a failed read hands on no rows";
}

TEST_F(ReadThread, RowsCutFromAConversionInPlaceHoldWhatDecodingIntoANewStringGives) {
    // Converted where it was read, UTF-8 and UTF-16 shrink: a large text gives the room back
    // and keeps its buffer, a small one is copied; EUC-JP and Shift-JIS keep their size.
    std::string utf8;
    // The text grows to at least 256 KiB. The number in each line makes it unique, so a row that
    // is moved or repeated shows up in the comparison.
    for (int k = 0; utf8.size() < (std::size_t{256} << 10); ++k)
        utf8 += "日本語の文章、かなとカナ。 ASCII words " + std::to_string(k) + "\r\n";
    const std::string sjis = fnd::ConvertText(utf8, fnd::cvUTF8, fnd::cvSJIS).text;
    const std::string small = "短い\n行\nno break";
    const struct {
        const char* what;
        std::string bytes;
        fnd::TCharCode code;
    } cases[] = {
        {"large UTF-8", utf8 + "最後の行", fnd::ccUTF8N},
        {"large UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, fnd::ccUTF8},
        {"large UTF-8 with bad bytes",
         "\xFF" + utf8.substr(0, utf8.size() / 2) + "\xE3\x81" + utf8.substr(utf8.size() / 2) +
             "\xE6",
         fnd::ccUTF8N},
        {"small UTF-8", small, fnd::ccUTF8N},
        {"large UTF-16", fnd::ConvertText(sjis, fnd::cvSJIS, fnd::cvUTF16LE).text + "\x41",
         fnd::ccUnicode},
        {"large EUC-JP", fnd::ConvertText(sjis, fnd::cvSJIS, fnd::cvEUC).text, fnd::ccEUC},
        {"large Shift-JIS", sjis + "x", fnd::ccSJIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string decoded;
        // The expected text is decoded into a string of its own, separate from the conversion in
        // place that ReadTextFile does.
        fnd::DecodeText(c.bytes, c.code, decoded);
        // The lines are views into "decoded", which must therefore stay alive and unchanged until
        // the last row is compared.
        const std::vector<std::string_view> lines = engine::SplitLines(decoded);
        // The text's last byte decides the mark of the last row: a CR or LF gives raCrlf, any
        // other byte raEof.
        const bool lastBreaks = decoded.back() == '\n' || decoded.back() == '\r';
        TReadRequest q = Request("text.txt", c.bytes);
        q.Code = c.code;
        // With default settings one row is expected for each line, so rows and lines can be
        // compared by index.
        q.CutRows = engine::TRowCutSettings{};
        const TReadResult r = ReadTextFile(q);
        ASSERT_TRUE(r.Succeeded);
        ASSERT_TRUE(r.Rows);
        // The counts are compared first, and a mismatch ends the test, so the loop never indexes
        // past the end of "lines".
        ASSERT_EQ(r.Rows->Count(), static_cast<int>(lines.size()));
        for (int i = 0; i < r.Rows->Count(); ++i)
            ASSERT_EQ(r.Rows->Get(i), lines[static_cast<std::size_t>(i)]) << "row " << i;
        EXPECT_EQ(r.Rows->GetRowAttribute(r.Rows->Count() - 1),
                  lastBreaks ? engine::raCrlf : engine::raEof);
    }
}

TEST_F(ReadThread, ABinaryFileLoadsWithItsNulsAsSpacesAndTheirCount) {
    std::string bytes;
    // Each round holds one NUL, so four rounds give the count of 4 expected in the result and in
    // its message.
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    for (bool careful : {false, true}) {
        SCOPED_TRACE(careful);
        TReadRequest q = Request("binary.bin", bytes);
        q.WorryCheck = careful;
        TReadResult r = ReadTextFile(q);
        ASSERT_TRUE(r.Succeeded);
        EXPECT_EQ(r.Text.find('\0'), std::string::npos);
        EXPECT_EQ(r.NulCount, 4);
        EXPECT_TRUE(r.Warning);
        EXPECT_EQ(r.Message, fnd::NulCharsMessage(q.FileName, 4));
    }
}

TEST_F(ReadThread, AJisFileKeepsTheRunEndingMostOfItsRunsUse) {
    // Two runs: with ESC ( J and ESC ( B; a third decides.
    const std::string jis = "\x1B$B4A;z\x1B(J a \x1B$B4A;z\x1B(B b \x1B$B4A;z";
    // Detected quickly or carefully, or asked for as JIS.
    for (const bool careful : {false, true}) {
        for (const fnd::TCharCode asked : {fnd::ccAuto, fnd::ccJIS}) {
            // The first run ends with J and the second with B, so the third makes it two to one: B
            // gives ccJISAscii, J gives ccJIS.
            for (const char third : {'B', 'J'}) {
                SCOPED_TRACE(std::string(careful ? "careful " : "quick ") + third +
                             (asked == fnd::ccJIS ? " asked" : ""));
                TReadRequest q = Request("jis.txt", jis + "\x1B(" + third + "\r\n");
                q.WorryCheck = careful;
                q.Code = asked;
                const TReadResult r = ReadTextFile(q);
                ASSERT_TRUE(r.Succeeded);
                EXPECT_EQ(r.UsedCode, third == 'B' ? fnd::ccJISAscii : fnd::ccJIS);
                // The ending decides just the code that is reported; the decoded text is the same
                // in both cases.
                EXPECT_EQ(r.Text, fnd::WideToSJIS(u"漢字 a 漢字 b 漢字\r\n"));
            }
        }
    }
}

TEST_F(ReadThread, AnUnsureCarefulDetectionOffersTwoCandidatesAndNoText) {
    TReadRequest q = Request("unsure.txt", kUnsure);
    q.WorryCheck = true;
    // The lock is asked for, although the result will not be bindable; the read still counts as
    // succeeded, since the bytes were read.
    q.Lock = true;
    TReadResult r = ReadTextFile(q);
    EXPECT_TRUE(r.Succeeded);
    EXPECT_FALSE(r.Bindable());
    EXPECT_EQ(r.MessageKind, kReadMessageDetectUnsure);
    EXPECT_EQ(r.Message, fnd::AutoDetectFailedMessage(q.FileName));
    EXPECT_EQ(r.Text, "");
    EXPECT_EQ(r.CandidateCode1, fnd::ccSJIS);
    EXPECT_EQ(r.CandidateCode2, fnd::ccEUC);
    // Both previews show the same eight bytes: read as Shift-JIS they are half-width kana, read as
    // EUC-JP four kanji.
    EXPECT_EQ(r.CandidatePreview1, fnd::SJISToWide(kUnsure));
    EXPECT_EQ(r.CandidatePreview2, u"漢字漢字");

    // A code the window names is used as it is; the quick path does not ask.
    q.Code = fnd::ccEUC;
    // The careful check is still on, so it is the named code alone that keeps the question from
    // being asked.
    TReadResult named = ReadTextFile(q);
    EXPECT_EQ(named.MessageKind, kReadMessageNone);
    EXPECT_EQ(named.Text, fnd::WideToSJIS(u"漢字漢字"));
    EXPECT_EQ(named.UsedCode, fnd::ccEUC);
    q.Code = fnd::ccAuto;
    q.WorryCheck = false;
    EXPECT_EQ(ReadTextFile(q).MessageKind, kReadMessageNone);
}

TEST_F(ReadThread, ACharacterCutWhereDetectionStopsDoesNotMakeItUnsure) {
    // EUC-JP kana in lines; the pairs start at odd positions, so one straddles the end of
    // what detection looks at (the byte 0xFFFFF is a lead byte).
    std::string bytes = "x";
    // A line has 80 bytes of kana and a CR LF, 82 in all. That is even, so after the leading "x"
    // each pair in the file starts at an odd offset.
    while (bytes.size() < (3u << 20)) {
        for (int i = 0; i < 40; ++i) bytes += "\xA4\xA2";
        bytes += "\r\n";
    }
    // Offset 0xFFFFF lies 1048574 bytes after the "x", which is 12787 lines of 82 and 40 bytes
    // more: the lead byte of a pair. Both checks guard this layout, without which the test would
    // prove nothing.
    ASSERT_EQ(static_cast<unsigned char>(bytes[0xFFFFF]), 0xA4);
    ASSERT_EQ(static_cast<unsigned char>(bytes[0x100000]), 0xA2);
    TReadRequest q = Request("euc.txt", bytes);
    q.WorryCheck = true;
    const TReadResult r = ReadTextFile(q);
    EXPECT_EQ(r.MessageKind, kReadMessageNone);
    EXPECT_EQ(r.UsedCode, fnd::ccEUC);
    // Five bytes are the "x" and two kana of two bytes each in Shift-JIS.
    EXPECT_EQ(r.Text.substr(0, 5), std::string("x") + fnd::WideToSJIS(u"ああ"));
}

TEST_F(ReadThread, BytesThatDecodeToNothingLeaveAnEmptyTextThatIsNotTheFiles) {
    TReadRequest q = Request("odd.txt", "a");
    q.Code = fnd::ccUnicode;  // one byte is no UTF-16 unit
    TReadResult r = ReadTextFile(q);
    EXPECT_TRUE(r.Succeeded);
    // The read itself succeeded, but an empty text from a file that is not empty must not be bound
    // to it, unlike that of a truly empty file.
    EXPECT_FALSE(r.Bindable());
    EXPECT_EQ(r.MessageKind, kReadMessageConvertFailed);
    EXPECT_EQ(r.Text, "");
    EXPECT_EQ(r.Message, fnd::ConvertFailedMessage(q.FileName, fnd::ccUnicode));
    // The code asked for gave nothing, so the result also names another one to fall back on.
    EXPECT_EQ(r.FallbackCode, fnd::ccSJIS);
}

TEST_F(ReadThread, CharactersWithoutAShiftJisFormAreCountedAndReportedWhenAsked) {
    // The kanji has a Shift-JIS form; the other two have none: the four bytes of the emoji become
    // one "?", and the yen sign becomes a backslash.
    const std::string utf8 = "\xEF\xBB\xBF\xE6\xBC\xA2 \xF0\x9F\x98\x80 \xC2\xA5\r\n";  // 漢 😀 ¥
    for (bool check : {true, false}) {
        SCOPED_TRACE(check);
        TReadRequest q = Request("lost.txt", utf8);
        q.CheckUnicode = check;
        TReadResult r = ReadTextFile(q);
        ASSERT_TRUE(r.Succeeded);
        EXPECT_TRUE(r.Bindable());
        EXPECT_EQ(r.UsedCode, fnd::ccUTF8);
        EXPECT_EQ(r.Text, fnd::WideToSJIS(u"漢 ? \\\r\n"));
        // The count is 2 with the check on or off; the check decides only whether the loss is
        // reported.
        EXPECT_EQ(r.LostCount, 2);
        EXPECT_EQ(r.MessageKind, check ? kReadMessageNotSjis : kReadMessageNone);
        EXPECT_EQ(r.Message, check ? fnd::NotSjisMessage(q.FileName) : u"");
    }
}

// Bytes that are no text of their encoding stand as "?" in the text, which a save would write
// over them: in every encoding they count as lost and the file opens read-only with the
// notice, whether or not Unicode characters are checked.
TEST_F(ReadThread, BytesThatDecodeToNoCharacterAreLostAndLeaveTheFileReadOnlyInEveryEncoding) {
    const struct {
        const char* what;
        std::string bytes;
        fnd::TCharCode code;  // as asked; ccAuto: detected
    } cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF\xE6\xBC\xA2\xFF\xFE\x80\r\n", fnd::ccAuto},
        {"UTF-8 without a mark", "\xE6\xBC\xA2\xFF\xFE\x80\r\n", fnd::ccUTF8N},
        {"UTF-16 LE, a lone high surrogate",
         std::string("\xFF\xFE"
                     "a\0\x00\xD8"
                     "b\0",
                     8),
         fnd::ccAuto},
        {"UTF-16 BE, a lone low surrogate", std::string("\xFE\xFF\0a\xDC\x00\0b", 8), fnd::ccAuto},
        {"EUC-JP", "\xB4\xC1\x80\xA1\r\n", fnd::ccEUC},
        {"JIS, a kanji cut in half", "\x1B$B4A4\x1B(B\r\n", fnd::ccJIS},
    };
    for (const auto& c : cases) {
        for (const bool check : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.what << (check ? "" : ", unchecked"));
            TReadRequest q = Request("bad.txt", c.bytes);
            q.Code = c.code;
            // Unlike characters that merely lack a Shift-JIS form, undecodable bytes must be
            // reported with this switch off as well.
            q.CheckUnicode = check;
            TReadResult r = ReadTextFile(q);
            ASSERT_TRUE(r.Succeeded);
            EXPECT_NE(r.Text.find('?'), std::string::npos) << r.Text;
            // Only a lower bound is tested, so the cases do not depend on how many losses a run of
            // bad bytes is counted as.
            EXPECT_GE(r.LostCount, 1);
            EXPECT_EQ(r.MessageKind, kReadMessageNotSjis);
            EXPECT_TRUE(r.Warning);
            // The message names the code in use, not the one asked for, because some of the cases
            // ask for ccAuto.
            EXPECT_EQ(r.Message, fnd::PartlyConvertedReadOnlyMessage(q.FileName, r.UsedCode));
        }
    }
}

// A UTF-8 file that Linux's converters wrote spells 〜 and − by the JIS table: nothing is
// lost and the load hands on that spelling for the save; a file that spells 〜 both ways, or
// holds an emoji or a yen sign beside it, is reported, its notice naming what it holds.
TEST_F(ReadThread, TheJisTableSpellingOfAFileIsNoLossAndIsHandedOn) {
    struct Case {
        std::string bytes;
        // A set of bits: U+301C alone gives 0b1, and U+2212 beside it adds 0b100, hence 0b101 in
        // the first case. It is 0 where no JIS spelling is handed on.
        fnd::TJisSpelling spelling;
        std::int64_t lost;
        std::u16string said;  // a part of the notice
    } cases[] = {
        {"10\xE3\x80\x9C"
         "12 \xE2\x88\x92\r\n",
         0b101, 0, u""},  // U+301C U+2212
        {"\xE3\x80\x9C \xEF\xBD\x9E\r\n", 0, 1,
         u"同じ文字を2通りの書き方で含んでいます: 〜(U+301C) と ～(U+FF5E)。"},  // U+301C U+FF5E
        {"\xE3\x80\x9C \xF0\x9F\x98\x80\r\n", 0b1, 1,
         u"\"?\"に変換し、ReadOnlyモードで表示します。"},  // U+301C, an emoji
        {"\xE3\x80\x9C \xC2\xA5\r\n", 0, 2,
         u"似た文字に変換し、ReadOnlyモードで表示します。"},  // U+301C, U+00A5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        TReadRequest q = Request("jis.txt", c.bytes);
        // The check is on, so an empty message in the first case means that nothing was lost, not
        // that nothing was looked at.
        q.CheckUnicode = true;
        TReadResult r = ReadTextFile(q);
        ASSERT_TRUE(r.Succeeded);
        EXPECT_EQ(r.UsedCode, fnd::ccUTF8N);
        EXPECT_EQ(r.Spelling, c.spelling);
        // What else the file holds changes the count: an emoji beside U+301C is one loss and the
        // spelling stays, but with a yen sign the spelling is given up and both characters count,
        // which makes 2.
        EXPECT_EQ(r.LostCount, c.lost);
        EXPECT_EQ(r.MessageKind, c.lost > 0 ? kReadMessageNotSjis : kReadMessageNone);
        if (c.said.empty())
            EXPECT_EQ(r.Message, u"");
        else
            EXPECT_NE(r.Message.find(c.said), std::u16string::npos);
    }
}

TEST_F(ReadThread, AU16FeffAfterAUtf16MarkIsALostCharacterThatLeavesTheFileReadOnly) {
    // FF FE stands twice: the first pair is the mark, the second a character of its own. With
    // three letters of two bytes that makes 10 bytes, and the length is given because of the NULs.
    TReadRequest q = Request("feff.txt", std::string("\xFF\xFE\xFF\xFE"
                                                     "a\0b\0c\0",
                                                     10));
    q.CheckUnicode = true;
    TReadResult r = ReadTextFile(q);
    ASSERT_TRUE(r.Succeeded);
    EXPECT_EQ(r.UsedCode, fnd::ccUnicode);
    // Only one mark is taken off; the second U+FEFF has no Shift-JIS form and stays visible as
    // "?".
    EXPECT_EQ(r.Text, "?abc");
    EXPECT_EQ(r.LostCount, 1);
    EXPECT_EQ(r.MessageKind, kReadMessageNotSjis);
}

TEST_F(ReadThread, ALockedLoadHandsOnTheFileHeldAgainstWriters) {
    TReadRequest q = Request("held.txt", "text");
    q.Lock = true;
    {
        // The lock belongs to the result, so the file is held while "r" lives and is free again
        // after the closing brace.
        TReadResult r = ReadTextFile(q);
        ASSERT_TRUE(r.Succeeded);
        EXPECT_TRUE(r.Lock.IsOpen());
        EXPECT_TRUE(HeldAgainstWriters(q.Path));
    }
    EXPECT_FALSE(HeldAgainstWriters(q.Path));
    q.Lock = false;
    EXPECT_FALSE(ReadTextFile(q).Lock.IsOpen());

    // From here to the end of the test another holder has the file for writing: a read without a
    // lock still works, one that asks for a lock fails with EBUSY.
    HeldLock writer(q.Path, F_WRLCK);
    EXPECT_TRUE(ReadTextFile(q).Succeeded);  // not asking for the lock, the file reads
    q.Lock = true;
    TReadResult r = ReadTextFile(q);
    EXPECT_FALSE(r.Succeeded);
    EXPECT_EQ(r.Message, fnd::ReadFailedMessage(q.FileName, EBUSY));
}

TEST_F(ReadThread, AStoppedLoadEndsUnsucceededAndHoldsNothing) {
    TReadRequest q = Request("stopped.txt", "text");
    q.Lock = true;
    std::stop_source stop;
    // The stop is requested before the read begins, so the outcome does not depend on timing.
    stop.request_stop();
    TReadResult r = ReadTextFile(q, stop.get_token());
    EXPECT_FALSE(r.Succeeded);
    // Neither the result nor anything left behind by the read may hold the file; the check on the
    // path covers a lock that the result does not know of.
    EXPECT_FALSE(r.Lock.IsOpen());
    EXPECT_FALSE(HeldAgainstWriters(q.Path));
}

}  // namespace
}  // namespace tev::editorctl
