/*
 * Checks how a text file's bytes are prepared and read, how a path is probed before opening, and
 * how load and save problems are worded. The conversion tests work on a TMemoryStream, a byte
 * string with a Position: SkipBom moves Position past a mark and StreamToWide converts from there,
 * so a mark has to be skipped first. ReplaceNulsForCode edits the bytes in place and leaves
 * Position alone. The message tests compare mostly whole strings, so wording, order and CR LF
 * breaks are all fixed by them.
 */
#include "foundation/TextStream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/HeldLock.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "common/WithinTimeout.h"
#include "foundation/EncodingConvert.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

using namespace tev::foundation;
using tev::test::TempFolder;

namespace {

const std::string kTextDir = std::string(TEV_FIXTURES_DIR) + "/foundation/text/";
const std::u16string kText = u"日本語テキスト、漢字とかな。ABC\r\n2行目 x+y\r\n";

TMemoryStream Load(const std::string& name) {
    return TMemoryStream{TempFolder::Read(kTextDir + name), 0};
}

using tev::test::W;

}  // namespace

TEST(TextStream, EveryEncodingCodeReadsItsFile) {
    // The mark is optional for ccUTF8: utf8n.txt has none, skips 0 bytes and still reads. With
    // ccAuto the code is found from the bytes, while ccUnknown and ccRaw both read the Shift-JIS
    // file correctly.
    struct Case {
        const char* file;
        TCharCode code;
        int mark;
    } cases[] = {
        {"sjis.txt", ccSJIS, 0},         {"utf8bom.txt", ccUTF8, 3}, {"utf16le.txt", ccUnicode, 2},
        {"utf16be.txt", ccUnicodeBE, 2}, {"jis-j.txt", ccJIS, 0},    {"jis-b.txt", ccJISAscii, 0},
        {"euc.txt", ccEUC, 0},           {"utf8n.txt", ccUTF8N, 0},  {"utf7.txt", ccUTF7, 0},
        {"utf8n.txt", ccUTF8, 0},        {"sjis.txt", ccAuto, 0},    {"euc.txt", ccAuto, 0},
        {"jis-b.txt", ccAuto, 0},        {"sjis.txt", ccUnknown, 0}, {"sjis.txt", ccRaw, 0},
    };
    for (const Case& c : cases) {
        TMemoryStream stream = Load(c.file);
        EXPECT_EQ(SkipBom(stream, c.code), c.mark) << c.file;
        std::u16string text;
        EXPECT_TRUE(StreamToWide(stream, c.code, text)) << c.file << " " << int(c.code);
        EXPECT_EQ(text, kText) << c.file << " " << int(c.code);
    }
}

TEST(TextStream, WhatIsNotTextOfTheCodeFailsAndAMarkAloneIsEmptyText) {
    std::u16string text = u"x";
    // C0 AF is an overlong form of "/", which UTF-8 forbids. The output starts as "x" to show that
    // a failed conversion clears it rather than leaving old text behind.
    EXPECT_FALSE(StreamToWide(TMemoryStream{"a\xC0\xAF", 0}, ccUTF8N, text));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(StreamToWide(TMemoryStream{"\xFE\xFF\x30\x42", 2}, ccUnicodeBE, text));
    EXPECT_EQ(text, u"あ");
    EXPECT_TRUE(StreamToWide(TMemoryStream{"\x42\x30\x41", 0}, ccUnicode, text));
    EXPECT_EQ(text, u"あ");  // a trailing odd byte is no unit

    struct Case {
        const char* file;
        TCharCode code;
    } markOnly[] = {{"bom-only-utf8.txt", ccUTF8}, {"bom-only-utf16le.txt", ccUnicode}};
    for (const Case& c : markOnly) {
        TMemoryStream stream = Load(c.file);
        ASSERT_GT(SkipBom(stream, c.code), 0);
        text = u"x";
        EXPECT_TRUE(StreamToWide(stream, c.code, text)) << c.file;
        EXPECT_TRUE(text.empty());
    }
    EXPECT_TRUE(StreamToWide(TMemoryStream{}, ccSJIS, text));
    EXPECT_TRUE(text.empty());
}

TEST(TextStream, MarksAreSkippedOnlyWhereTheyBelong) {
    TMemoryStream utf8{"\xEF\xBB\xBFx", 0};
    EXPECT_EQ(SkipBom(utf8, ccUnicode), 0);  // another code's mark
    EXPECT_EQ(utf8.Position, 0u);
    utf8.Position = 1;
    EXPECT_EQ(SkipBom(utf8, ccUTF8), 0);  // not at the start
    utf8.Position = 0;
    EXPECT_EQ(SkipBom(utf8, ccSJIS), 0);
    // The matching call comes last because it moves Position to 3, and a mark is recognised only
    // from Position 0.
    EXPECT_EQ(SkipBom(utf8, ccUTF8), 3);

    TMemoryStream s{"abcdef", 0};
    RewriteBom(s, ccUnicodeBE, 0);
    EXPECT_EQ(s.Bytes, "abcdef");
    // The last argument is the length of the mark already there. With 0 nothing is written; with 2
    // the first two bytes are overwritten, not inserted, so "abcdef" keeps its six bytes and
    // Position lands on "c".
    RewriteBom(s, ccUnicodeBE, 2);
    EXPECT_EQ(s.Bytes,
              "\xFE\xFF"
              "cdef");
    EXPECT_EQ(s.Position, 2u);
}

// UTF-16 is searched by two-byte units, the other codes by bytes. In little-endian 41 00 00 41 the
// neighbouring zeros belong to U+0041 and U+4100, so nothing changes, and an odd 00 at the end is
// no unit and stays. The count is of units or bytes replaced, whichever the code uses.
TEST(TextStream, NulsBecomeSpacesAfterTheMark) {
    using B = std::string;
    struct Case {
        TCharCode code;
        // Inputs with a NUL are built with an explicit length, because a std::string made from a
        // plain literal would end at the first one.
        B in, out;
        std::int64_t count;
    } cases[] = {
        {ccUnicode, B("\xFF\xFE\x41\x00\x00\x00", 6), B("\xFF\xFE\x41\x00\x20\x00", 6), 1},
        {ccUnicodeBE, B("\xFE\xFF\x00\x41\x00\x00", 6), B("\xFE\xFF\x00\x41\x00\x20", 6), 1},
        {ccUnicode, B("\x00\x00\x41\x00", 4), B("\x20\x00\x41\x00", 4), 1},  // no mark
        {ccUnicode, B("\xFF\xFE\x00\x00\x00", 5), B("\xFF\xFE\x20\x00\x00", 5), 1},
        {ccUnicode, B("\x41\x00\x00\x41", 4), B("\x41\x00\x00\x41", 4), 0},  // no 0000 unit
        {ccSJIS, B("\x81\x00\x41", 3), B("\x81\x20\x41", 3), 1},             // 00 is no trail byte
        {ccSJIS, B("\x95\x5C\x00", 3), B("\x95\x5C\x20", 3), 1},
        {ccUTF8, B("\xEF\xBB\xBF\x61", 4), B("\xEF\xBB\xBF\x61", 4), 0},
        {ccUTF8, B("\xEF\xBB\xBF\x00\x61\x00", 6), B("\xEF\xBB\xBF\x20\x61\x20", 6), 2},
        {ccEUC, B("\x00\xA4\xA2", 3), B("\x20\xA4\xA2", 3), 1},
        {ccEUC, B("a\0\0b\0", 5), B("a  b ", 5), 3},  // side by side and last
        {ccSJIS, B(), B(), 0},
        {ccUTF7, B(), B(), 0},
    };
    for (const Case& c : cases) {
        // Position starts at 1 to show that the search covers the bytes from the beginning
        // whatever Position is, and leaves it unchanged.
        TMemoryStream s{c.in, 1};
        EXPECT_EQ(ReplaceNulsForCode(s, c.code), c.count) << int(c.code);
        EXPECT_EQ(s.Bytes, c.out) << int(c.code);
        EXPECT_EQ(s.Position, 1u);
    }
}

// A large file's NUL bytes are found in pieces on several threads: each one at the edges of
// those pieces (counted from after the mark) becomes a space and is counted once, and the
// mark itself stays.
TEST(TextStream, NulsOfALargeFileAtThePiecesEdgesAreEachReplacedOnce) {
    // Has to match the piece size of the search, here 8 MiB, or the NULs below no longer fall on
    // the edges.
    constexpr std::size_t kPiece = std::size_t{8} << 20;
    const std::string_view mark = "\xEF\xBB\xBF";
    // Three bytes go to the mark, so 3 * kPiece + 2 bytes are searched: three full pieces and a
    // last one of two bytes.
    std::string bytes(3 * kPiece + 5, 'a');
    bytes.replace(0, mark.size(), mark);
    std::vector<std::size_t> nuls;
    // Edges count from after the mark, so each pair is the last byte of one piece and the first of
    // the next: offsets 8388610 and 8388611 for the first edge.
    for (const std::size_t edge : {kPiece, 2 * kPiece})
        for (const std::size_t at : {edge + mark.size() - 1, edge + mark.size()})
            nuls.push_back(at);
    nuls.push_back(mark.size());
    nuls.push_back(bytes.size() - 1);
    for (const std::size_t at : nuls) bytes[at] = '\0';
    std::string expected = bytes;
    for (const std::size_t at : nuls) expected[at] = ' ';
    TMemoryStream s{bytes, 0};
    EXPECT_EQ(ReplaceNulsForCode(s, ccUTF8), static_cast<std::int64_t>(nuls.size()));
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 25 MB.
    EXPECT_TRUE(s.Bytes == expected);
}

TEST(TextStream, OpenProbesLeaveTheCurrentDirectoryAndRefuseAFifo) {
    TempFolder dir;
    const std::string cwd = tev::platform::CurrentDirectory();
    const std::string file = dir / "表示.txt";
    TempFolder::Write(file, "x");
    // CheckFileOpenMode reports by number: 0 when the file opens, 1 while a lock is in the way, 9
    // when the path is missing or a FIFO. TryOpenFileExclusive returns 0 or throws EFileError, and
    // even a shared read lock is enough to make it throw.
    EXPECT_EQ(CheckFileOpenMode(W(file)), 0);
    EXPECT_EQ(TryOpenFileExclusive(W(file)), 0);
    {
        tev::test::HeldLock reader(file, F_RDLCK);
        EXPECT_EQ(CheckFileOpenMode(W(file)), 1);
        EXPECT_THROW(TryOpenFileExclusive(W(file)), tev::platform::EFileError);
    }
    EXPECT_EQ(CheckFileOpenMode(W(dir / "missing.txt")), 9);
    EXPECT_EQ(CheckFileOpenMode(u""), 9);
    EXPECT_THROW(TryOpenFileExclusive(W(dir / "missing.txt")), tev::platform::EFileError);

    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A plain open of a FIFO for reading waits for a writer, so a wrong probe would hang the test.
    // Opening the write end releases such a reader; with O_NONBLOCK it fails at once when nobody
    // is reading, hence the check on fd.
    const auto unblock = [&] {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    };
    EXPECT_EQ(tev::test::WithinTimeout([&] { return CheckFileOpenMode(W(fifo)); }, unblock), 9);
    EXPECT_TRUE(tev::test::WithinTimeout(
        [&] {
            try {
                TryOpenFileExclusive(W(fifo));
                return false;
            } catch (const tev::platform::EFileError&) {
                return true;
            }
        },
        unblock));

    ChangeToFileFolder(W(file));
    ChangeToExeFolder();
    // Even a different, existing folder passed here must not move the process; cwd was taken
    // before the first probe, so the comparison covers every call above.
    RestoreCurrentDir(W(dir.Path()));
    EXPECT_EQ(tev::platform::CurrentDirectory(), cwd);
    EXPECT_EQ(SaveCurrentDir(), W(cwd));
    // The first name exists but is absolute, the second is relative but missing: both conditions
    // have to hold.
    EXPECT_FALSE(IsRelativeExistingFile(W(file)));
    EXPECT_FALSE(IsRelativeExistingFile(u"surely-not-here.txt"));
}

TEST(TextStream, MarkPenWidthSteps) {
    // The width grows just past each multiple of 13: 13 gives 1, 14 gives 2, 26 still 2 and 27
    // gives 3. A height of 0 still gives 1.
    const std::pair<int, int> cases[] = {{13, 1}, {14, 2}, {26, 2}, {27, 3}, {0, 1}};
    for (const auto& [height, width] : cases) EXPECT_EQ(MarkPenWidth(height), width) << height;
}

TEST(TextStream, MessagesCarryTheErrorCapturedAtTheFailure) {
    const std::u16string name = u"/home/u/表示.txt";
    const std::u16string crlf = u"\r\n";
    const std::u16string noSpace = u"ディスクの空き容量が不足しています。";
    errno = 0;  // the error of the moment does not matter, the one passed does
    EXPECT_EQ(SaveFailedMessage(name, ENOSPC), name + crlf + crlf + noSpace + crlf);
    EXPECT_EQ(SaveFailedMessage(name, 0),
              name + crlf + crlf + u"ファイルの保存に失敗しました。" + crlf +
                  u"ファイルやドライブが書き込み可能か、ドライブ容量が十分か等確認してください。" +
                  crlf);
    EXPECT_EQ(SaveFailedMessage(name, EACCES),
              name + crlf + crlf + u"アクセスが拒否されました。" + crlf);
    // The same error is worded differently for a read, which also adds the general failure line
    // after the reason; a save with a known reason shows the reason alone.
    EXPECT_EQ(ReadFailedMessage(name, EACCES),
              name + crlf + crlf + u"ファイルへのアクセスが拒否されました。" + crlf + crlf +
                  u"ファイルの読み込みに失敗しました。");
    // A file that kept changing while it was read, and the other errors a read or a save
    // meets, are told in Japanese, not in the system's English.
    EXPECT_EQ(ReadFailedMessage(name, EAGAIN),
              name + crlf + crlf +
                  u"ファイルが読み込みの間に他のプログラムによって変更され続けました。" + crlf +
                  crlf + u"ファイルの読み込みに失敗しました。");
    for (const int error : {EPERM, ENOENT, EISDIR, EDQUOT, EROFS, EFBIG, EIO, EBUSY, ENAMETOOLONG,
                            ELOOP, EMFILE, ENOMEM}) {
        for (const std::u16string& text :
             {ReadFailedMessage(u"", error), SaveFailedMessage(u"", error)})
            EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char16_t c) {
                // A lowercase Latin letter counts as a sign of English system text, so the name
                // passed in must not contain one either.
                return c >= u'a' && c <= u'z';
            })) << error;
    }
    EXPECT_EQ(ConvertFailedMessage(name, ccUTF8),
              u"表示.txt" + crlf + u"UTF8で文字コードの変換ができませんでした。" + crlf +
                  u"指定文字コードを変更して、再度開いてください。");
    EXPECT_EQ(PartlyConvertedMessage(name, ccEUC),
              u"表示.txt" + crlf + u"EUCで文字コードの変換ができない文字を含んでいます。" + crlf +
                  u"可能な限り変換して表示しました。");
    EXPECT_EQ(
        NulCharsMessage(name, 3),
        name + crlf + crlf + u"3個のNullを含んでいます。" + crlf +
            u"スペースに変換して表示しますが、上書き保存するとNullがスペースとして保存されます。");
    EXPECT_EQ(NotSjisMessage(name), name + crlf + crlf +
                                        u"Shift-JISに変換できない文字を含んでいます。" + crlf +
                                        u"\"?\"に変換し、ReadOnlyモードで表示します。");
    EXPECT_EQ(LineTooLongMessage(name, 32768),
              name + crlf + crlf + u"ファイルの読み込みに失敗しました。" + crlf +
                  u"テキストファイルではないか、1行に32768バイト以上の文字列を含むファイルです。" +
                  crlf + crlf + u"ファイルの読み込みを中止します。");
    EXPECT_EQ(AutoDetectFailedMessage(name), name + crlf + crlf +
                                                 u"文字コードの自動判別に失敗しました。" + crlf +
                                                 u"文字コードを指定してください。" + crlf);
    // Skips the name and two CR LF pairs, four characters, then compares the 24 characters of the
    // first sentence; the rest of the message is not checked here.
    EXPECT_EQ(FileTooLargeMessage(name).substr(name.size() + 4, 24),
              u"このファイルは、設定を超えるファイルサイズです。");
    EXPECT_EQ(ConvertFailedShortMessage(true),
              u"文字コードの変換ができませんでした。プレビューできません。");
    EXPECT_EQ(ConvertFailedShortMessage(false), u"文字コードの変換ができませんでした。");
}

// The read-only notice says what the load found as the case is: bytes that were no text of
// their encoding, characters without a Shift-JIS form (shown as "?"), characters only a
// look-alike stands for, or both spellings of a twin, named by their code points.
TEST(TextStream, TheReadOnlyNoticeNamesWhatTheLoadFound) {
    const std::u16string name = u"/home/user/表示.txt", crlf = u"\r\n";
    const std::u16string readOnly = u"ReadOnlyモードで表示します。";
    EXPECT_EQ(PartlyConvertedReadOnlyMessage(name, ccUTF8N),
              u"表示.txt" + crlf + u"UTF8Nとして読めないバイトを含んでいます。" + crlf +
                  u"\"?\"に変換し、" + readOnly);
    // Builds the counts a load would hand over. Setting any bit in jis also sets twinsMixed, so
    // the cases with bits stand for texts that spell a twin both ways.
    const auto counts = [](std::size_t unmappable, std::size_t lossy, TJisSpelling jis,
                           bool otherOneWay) {
        TConvertCounts c;
        c.unmappable = unmappable;
        c.lossy = lossy;
        c.jisTableSpelt = jis;
        c.twinsMixed = jis != 0;
        c.otherOneWay = otherOneWay;
        return c;
    };
    const std::u16string twins = u"同じ文字を2通りの書き方で含んでいます: ";
    const std::u16string oneCharacter =
        u"Shift-JISでは1つの文字になり、保存すると片方の書き方にそろうため、" + readOnly;
    // The order of precedence shows in the cases: a character with no form wins over mixed twins,
    // and the twin wording appears only when nothing else was lost. Bit 0 stands for 〜 and bit 2
    // for −, so 0b101 names both pairs; twinsMixed is one flag for all of them, so the message can
    // only say that one of the pairs is mixed.
    const struct {
        const char* what;
        TConvertCounts met;
        std::u16string message;
    } cases[] = {
        {"an emoji", counts(1, 0, 0, false), NotSjisMessage(name)},
        {"an emoji beside 〜 and ～", counts(1, 2, 0b1, false), NotSjisMessage(name)},
        {"U+00A5", counts(0, 1, 0, true),
         name + crlf + crlf + u"Shift-JISに変換できない文字を含んでいます。" + crlf +
             u"似た文字に変換し、" + readOnly},
        {"〜 and ～", counts(0, 1, 0b1, false),
         name + crlf + crlf + twins + u"〜(U+301C) と ～(U+FF5E)。" + crlf + oneCharacter},
        {"〜 and − in their JIS-table forms, one of them also the other way",
         counts(0, 2, 0b101, false),
         name + crlf + crlf + twins +
             u"〜(U+301C) と ～(U+FF5E)、−(U+2212) と －(U+FF0D) のいずれか。" + crlf +
             oneCharacter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NotSjisMessage(name, c.met), c.message);
    }
    // A character outside the BMP is shown whole with five digits, smaller values are padded to
    // four, and a control character gets its number alone.
    EXPECT_EQ(ShownWithCode(U'\U0001F600'), u"\U0001F600(U+1F600)");
    EXPECT_EQ(ShownWithCode(U'\x01'), u"U+0001");
    EXPECT_EQ(ShownWithCode(U'A'), u"A(U+0041)");
}

// A save's refusal names the character the encoding cannot write and its line; bytes that
// are no character are named by their values.
TEST(TextStream, ASavesRefusalNamesTheCharacterAndItsLine) {
    // The bytes are Shift-JIS, as the document holds them: FB FC reads as 髙 and is named with its
    // code point, while 85 40 reads as no character and is listed in hex.
    EXPECT_EQ(UnwritableCharText(ccEUC, 12, "\xFB\xFC"),
              u"12行目の 髙(U+9AD9) は、EUCでは保存できない文字です。");
    EXPECT_EQ(UnwritableCharText(ccUTF8N, 3, "\x85\x40"),
              u"3行目の文字として読めないバイト 85 40 は、UTF8Nでは保存できません。");
}
