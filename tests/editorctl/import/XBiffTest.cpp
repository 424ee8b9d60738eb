/*
 * Assembles spreadsheet files record by record and checks the events TXBiff raises while reading
 * them. Workbook and SharedStrings produce the record stream, which is read either as a plain file
 * or wrapped by WriteCompoundFile, and Read gathers cells, sheet names, column widths and progress
 * into a TRead for comparison. Further tests cover older record formats, cancelling, and broken or
 * randomly damaged input, where EImportError is the one exception allowed out of the reader.
 */
#include "editorctl/import/XBiff.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "editorctl/import/CompoundFile.h"
#include "editorctl/import/CompoundFileWriter.h"
#include "editorctl/import/ImportError.h"
#include "foundation/CharCode.h"

namespace tev::editorctl {
namespace {

using namespace testing;

std::string Wide16(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += Le16(c);
    return out;
}

// A shared-string table whose second string starts 8-bit in the table and goes on in 16-bit
// characters after the CONTINUE boundary, and whose third carries formatting runs.
std::string SharedStrings() {
    // Each string is a 16-bit character count, a flag byte and the characters. The second declares
    // 6 but only "ABC" fits before the boundary; the other three follow in the CONTINUE record,
    // which opens with a new flag byte, 1 for 16-bit. Flag 09 on the third is 1 (16-bit) plus 8
    // (formatting runs), so a run count precedes its text and one 4-byte run follows it.
    std::string table = Le32(3) + Le32(3);
    table += Le16(5) + std::string(1, '\0') + "Hello";
    table += Le16(6) + std::string(1, '\0') + "ABC";
    std::string more = std::string(1, '\1') + Wide16(u"日本語");
    more += Le16(2) + std::string(1, '\x09') + Le16(1) + Wide16(u"第二") + Le32(0x00010002);
    return Record(0x00FC, table) + Record(0x003C, more);
}

// Sheet parts stand in the order of their BoundSheet records. The chart sheet takes no number, so
// cells of "Data" are reported as sheet 2, and its name is not reported. LabelSst(3, 0, 99) points
// past the three shared strings and must yield no cell. The 007D record covers columns 2 to 3 at
// width 3000 and gives one width event per column. `extra` goes before the globals' EOF, to
// enlarge the stream without changing the cells.
std::string Workbook(const std::string& extra = "") {
    return Bof8(0x0005) + BoundSheet("Sheet1", 0) + BoundSheet("Chart1", 2) +
           BoundSheet("Data", 0) + SharedStrings() + extra + Eof() +
           // first worksheet
           Bof8(0x0010) + Number(0, 0, 1234567.891) + LabelSst(0, 1, 0) + LabelSst(1, 1, 1) +
           Rk(2, 0, static_cast<std::uint32_t>(-12345 * 4) | 3) + LabelSst(3, 0, 99) +
           Record(0x007D, Le16(2) + Le16(3) + Le16(3000) + Le16(0) + Le16(0) + Le16(0)) + Eof() +
           // a chart sheet
           Bof8(0x0020) + Eof() +
           // second worksheet
           Bof8(0x0010) + LabelSst(0, 0, 2) + Number(1, 0, 0.1 + 0.2) + Eof();
}

using TCell = std::tuple<int, int, int, std::string>;

struct TRead {
    std::vector<TCell> Cells;
    std::vector<std::string> Names;
    std::vector<std::tuple<int, int, int>> Widths;
    int LastProgress = -1;
    int Kind = 0;
};

// Reads `bytes` with all handlers attached. The default cancelAfter of -1 can't equal a cell
// count, so nothing is cancelled. An EImportError passes through to the caller, which the tests of
// broken files rely on.
TRead Read(std::string bytes, int cancelAfter = -1) {
    TRead r;
    TXBiff biff;
    biff.OnReadCell = [&](TXBiff&, int sheet, int row, int col, int, const std::string& text,
                          bool& cancel) {
        r.Cells.emplace_back(sheet, row, col, text);
        if (static_cast<int>(r.Cells.size()) == cancelAfter) cancel = true;
    };
    biff.OnReadSheetName = [&](TXBiff&, const std::string& name) { r.Names.push_back(name); };
    biff.OnReadColW = [&](TXBiff&, int sheet, int col, int width) {
        r.Widths.emplace_back(sheet, col, width);
    };
    biff.OnProgress = [&](TXBiff&, int p) {
        // Progress may repeat a value but must not fall back; starting from -1 lets a first report
        // of 0 pass.
        EXPECT_GE(p, r.LastProgress);
        r.LastProgress = p;
    };
    biff.ReadBytes(std::move(bytes));
    r.Kind = biff.FormatKind();
    return r;
}

using tev::test::Sjis;

TEST(XBiff, ReadsCellsNamesAndWidthsOfAWorkbookWhereverItsStreamLies) {
    const std::vector<TCell> cells = {
        {1, 0, 0, "1234567.891"}, {1, 0, 1, "Hello"},       {1, 1, 1, Sjis(u"ABC日本語")},
        {1, 2, 0, "-123.45"},     {2, 0, 0, Sjis(u"第二")}, {2, 1, 0, "0.3"},
    };
    // Past 4096 bytes a stream leaves the mini stream for the file's own sectors.
    const std::string big = Workbook(Record(0x0200, std::string(6000, 'x')));
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"mini stream", WriteCompoundFile({{u"Workbook", Workbook()}})},
        {"own sectors", WriteCompoundFile({{u"\x05SummaryInformation", std::string(200, 's')},
                                           {u"Workbook", big}})},
        {"stream name in other letter case", WriteCompoundFile({{u"WORKBOOK", Workbook()}})},
        {"plain file", Workbook()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRead r = Read(c.file);
        EXPECT_EQ(r.Cells, cells);
        EXPECT_EQ(r.Names, (std::vector<std::string>{"Sheet1", "Data"}));
        EXPECT_EQ(r.Widths, (std::vector<std::tuple<int, int, int>>{{1, 2, 3000}, {1, 3, 3000}}));
        EXPECT_EQ(r.LastProgress, 100);
        EXPECT_EQ(r.Kind, 8);
    }
}

TEST(XBiff, DecodesRkValuesAndFormatsNumbersWithFifteenDigits) {
    struct Case {
        std::uint32_t rk;
        double value;
    } cases[] = {
        {5u << 2 | 2, 5},
        {static_cast<std::uint32_t>(-7 * 4) | 2, -7},
        {static_cast<std::uint32_t>(-12345 * 4) | 3, -123.45},
        {0x3FF80000, 1.5},  // the upper bits of 1.5
        {0x3FF80000 | 1, 0.015},
    };
    // Bit 1 of an RK value marks an integer in the upper 30 bits, otherwise these are the top bits
    // of a double; bit 0 divides the result by 100. So -12345 * 4 | 3 gives -12345 / 100 =
    // -123.45, and 1.5 with bit 0 set gives 0.015.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(DecodeRk(c.rk), c.value) << std::hex << c.rk;
    EXPECT_EQ(FormatCellNumber(1234567.891), "1234567.891");
    EXPECT_EQ(FormatCellNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatCellNumber(123456789012345678.0), "1.23456789012346e+17");
}

TEST(XBiff, ReadsFormulaResultsAndOlderRecords) {
    // `result` must be exactly 8 bytes: a double, or 6 bytes followed by FFFF for a result that is
    // not a number.
    auto formula = [](int row, int col, const std::string& result) {
        return Record(0x0006, Le16(row) + Le16(col) + Le16(15) + result + std::string(8, '\0'));
    };
    // With FFFF at the end, the first result byte tells the kind: 1 is a boolean whose value is
    // the third byte, 0 a string delivered by the 0207 record that follows, 2 an error, which
    // yields no cell. The 00BD record packs several RK cells of one row between its first and last
    // column, here 1 and 2. No globals part precedes the sheet, yet its cells count as sheet 1.
    const std::string book =
        Bof8(0x0010) + formula(0, 0, LeDouble(2.5)) +
        formula(1, 0, std::string("\1\0\1\0\0\0", 6) + Le16(0xFFFF)) +
        formula(2, 0, std::string(6, '\0') + Le16(0xFFFF)) +
        Record(0x0207, Le16(3) + std::string(1, '\0') + "abc") +
        formula(3, 0, std::string("\2\0\7\0\0\0", 6) + Le16(0xFFFF)) +
        Record(0x0207, Le16(1) + std::string(1, '\0') + "x") +  // no formula waits for it
        Record(0x0204, Le16(4) + Le16(0) + Le16(15) + Le16(1) + std::string(1, '\0') + "t") +
        Record(0x00BD, Le16(5) + Le16(1) + Le16(15) + Le32(1u << 2 | 2) + Le16(15) +
                           Le32(2u << 2 | 2) + Le16(2)) +
        Eof();
    const TRead r = Read(book);
    EXPECT_EQ(r.Cells, (std::vector<TCell>{{1, 0, 0, "2.5"},
                                           {1, 1, 0, "TRUE"},
                                           {1, 2, 0, "abc"},
                                           {1, 4, 0, "t"},
                                           {1, 5, 1, "1"},
                                           {1, 5, 2, "2"}}));

    // The older formats: a label's Shift-JIS bytes as they stand, up to a NUL.
    const std::string biff5 = Record(0x0809, Le16(0x0500) + Le16(0x0010)) +
                              Record(0x0204, Le16(0) + Le16(0) + Le16(15) + Le16(6) +
                                                 Sjis(u"日本") + std::string("\0z", 2)) +
                              Record(0x0085, Le32(0) + Le16(0) + "\3" + "Old") + Eof();
    TXBiff biff;
    std::string label, name;
    biff.OnReadCell = [&](TXBiff&, int, int, int, int, const std::string& t, bool&) { label = t; };
    biff.OnReadSheetName = [&](TXBiff&, const std::string& n) { name = n; };
    biff.ReadBytes(WriteCompoundFile({{u"Book", biff5}}));
    EXPECT_EQ(biff.FormatKind(), 4);
    // The label declares 6 bytes, four for the two characters plus a NUL and "z"; the text stops
    // at the NUL.
    EXPECT_EQ(label, Sjis(u"日本"));
    EXPECT_EQ(name, "Old");
}

TEST(XBiff, ReadsTheFirstFormatsCellsWithTheirAttributeBytes) {
    const std::string attr("\x01\x02\x03", 3);
    // In this format three attribute bytes sit between a cell's column and its value. The integer
    // is signed 16-bit, so FFD6 reads as -42. The "\x03" and "abc" are separate literals because a
    // hex escape would swallow the letters a, b and c as further digits.
    const std::string book =
        Record(0x0009, Le16(0x0002) + Le16(0x0010)) +
        Record(0x0002, Le16(0) + Le16(0) + attr + Le16(static_cast<std::uint16_t>(-42))) +
        Record(0x0003, Le16(0) + Le16(1) + attr + LeDouble(1e-7)) +
        Record(0x0004, Le16(1) + Le16(0) + attr + "\x03" + "abc") +
        Record(0x0006, Le16(2) + Le16(0) + attr + std::string(6, '\0') + Le16(0xFFFF) + "??") +
        Record(0x0007, "\x02" + std::string("xy")) + Eof();
    std::vector<std::pair<TCell, int>> cells;
    TXBiff biff;
    biff.OnReadCell = [&](TXBiff&, int sheet, int row, int col, int rgb, const std::string& t,
                          bool&) {
        cells.push_back({{sheet, row, col, t}, rgb});
    };
    biff.ReadBytes(book);
    EXPECT_EQ(biff.FormatKind(), 2);
    // The attribute bytes 01 02 03 taken lowest first. The string result of a formula arrives in
    // its own record, without attributes, and is expected with 0.
    const int rgb = 0x030201;
    EXPECT_EQ(cells, (std::vector<std::pair<TCell, int>>{{{1, 0, 0, "-42"}, rgb},
                                                         {{1, 0, 1, "1e-07"}, rgb},
                                                         {{1, 1, 0, "abc"}, rgb},
                                                         {{1, 2, 0, "xy"}, 0}}));
}

TEST(XBiff, ACellHandlerCanStopTheReading) {
    // Cancelling ends the read without an exception and without the remaining four cells.
    EXPECT_EQ(Read(Workbook(), 2).Cells.size(), 2u);
}

// Every way of breaking the file below must end in EImportError, never in a crash, a hang or
// a partial result.
TEST(XBiff, ABrokenWorkbookFailsTheImport) {
    TCompoundLayout layout;
    const std::string good = WriteCompoundFile({{u"Workbook", Workbook()}}, &layout);
    const std::size_t fat = 512;
    // The header fills the first 512 bytes, so sector n begins at (n + 1) * 512. Directory entries
    // take 128 bytes each: the root is at `dir`, the first stream at `dir` + 128.
    const std::size_t dir = (layout.FirstDirSector + 1) * 512;
    auto with = [&](std::size_t at, std::uint32_t v) {
        std::string bytes = good;
        Put32(bytes, at, v);
        return bytes;
    };
    // A sibling link pointing back before the workbook's entry is reached.
    std::string looping = WriteCompoundFile({{u"Other", "x"}, {u"Workbook", Workbook()}});
    // Offset 72 of an entry is its right sibling, so entry 1 now points at itself. `dir` was
    // measured on `good`; this patch relies on the second file having its directory in the same
    // place.
    Put32(looping, dir + 128 + 72, 1);
    // The container cases overwrite one 32-bit field each. At 28 the low half keeps the byte-order
    // mark FFFE while the high half becomes a sector shift of 30; 44 and 64 are table sector
    // counts, 48 the first directory sector, 76 the first allocation table sector. In an entry, 76
    // is the child and 120 the stream size. The record cases start from a valid BOF so that only
    // the record after it is at fault.
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        {"cut in the header", good.substr(0, 300)},
        {"cut before the directory", good.substr(0, dir)},
        {"cut in the mini stream", good.substr(0, good.size() - 700)},
        {"sector size of 2^30", with(28, 0x001EFFFE)},
        {"allocation table past the file", with(44, 0xFFFFFFF0)},
        {"allocation table sector past the file", with(76, 5000)},
        {"directory chained to itself",
         with(fat + 4 * layout.FirstDirSector, layout.FirstDirSector)},
        {"directory start past the table", with(48, 0x00FFFFFF)},
        {"sibling pointing back", looping},
        {"child pointing at the root", with(dir + 76, 0)},
        {"stream larger than the file", with(dir + 128 + 120, 0x7FFFFFFF)},
        {"mini chain looping", with((layout.FirstMiniFatSector + 1) * 512, 0)},
        {"mini table count past the file", with(64, 0x10000000)},
        {"no workbook stream", WriteCompoundFile({{u"Other", Workbook()}})},
        {"no BOF at all", std::string("plain text, not a workbook")},
        {"record longer than the data", Bof8(0x0010) + Le16(0x0203) + Le16(500) + "abc"},
        {"number record cut short", Bof8(0x0010) + Record(0x0203, Le16(0) + Le16(0))},
        {"label record cut short", Bof8(0x0010) + Record(0x0204, Le16(0))},
        {"shared strings piece too long", Bof8(0x0005) + Record(0x00FC, std::string(8300, '\0'))},
        {"shared strings running out",
         Bof8(0x0005) + Record(0x00FC, Le32(2) + Le32(2) + Le16(40) + std::string(1, '\0') + "ab")},
        {"shared string runs past the table",
         Bof8(0x0005) + Record(0x00FC, Le32(1) + Le32(1) + Le16(1) + "\x08" + Le16(900) + "a")},
        {"shared string continues mid-character",
         Bof8(0x0005) + Record(0x00FC, Le32(1) + Le32(1) + Le16(2) + "\1" + "abc") +
             Record(0x003C, "\1" + Wide16(u"x"))},
        {"trailing garbage", Workbook() + "\x01\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Read(c.file), EImportError);
    }
}

TEST(XBiff, RandomlyDamagedWorkbooksFailCleanlyOrRead) {
    const std::string records = Workbook(Record(0x0200, std::string(5000, 'x')));
    // The workbook is over 4096 bytes and lies in sectors of its own, while "Small" keeps the mini
    // stream in use, so damage can reach both ways of storing a stream.
    const std::string compound = WriteCompoundFile({{u"Workbook", records}, {u"Small", "abc"}});
    std::mt19937 random(20261213);
    for (int round = 0; round < 600; ++round) {
        // By turns: the container's header, tables and directory (its first 2048 bytes), the
        // container anywhere, and the workbook's records as a plain file.
        const int kind = round % 3;
        std::string bytes = kind == 2 ? records : compound;
        const std::size_t span = kind == 0 ? 2048 : bytes.size();
        const int flips = 1 + static_cast<int>(random() % 8);
        // An assignment evaluates its right side first, so the value is drawn before the position
        // and the seed gives the same damage with any conforming compiler.
        for (int i = 0; i < flips; ++i) bytes[random() % span] = static_cast<char>(random());
        // The new length is below the old one and may be 0. As 3 and 5 share no factor, each kind
        // of damage is also cut short, 40 times in 600 rounds.
        if (round % 5 == 0) bytes.resize(random() % bytes.size());
        try {
            Read(bytes);
        } catch (const EImportError&) {
        }
    }
}

TEST(XBiff, AMissingFileFailsWithItsMessage) {
    test::TempFolder folder;
    TXBiff biff;
    try {
        biff.ReadFile(u"/no/such/book.xls");
        FAIL() << "read a missing file";
    } catch (const EImportError& e) {
        // rfind from position 0 can match only at the start, so this checks the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(e.Message().rfind(u"ファイルを開くことに失敗しました", 0), 0u);
    }
    // The same TXBiff is used again: a failed read must not spoil the next one.
    test::TempFolder::Write(folder / "book.xls", WriteCompoundFile({{u"Workbook", Workbook()}}));
    int cells = 0;
    biff.OnReadCell = [&](TXBiff&, int, int, int, int, const std::string&, bool&) { ++cells; };
    biff.ReadFile(u"" + std::u16string(folder.Path().begin(), folder.Path().end()) + u"/book.xls");
    EXPECT_EQ(cells, 6);
}

}  // namespace
}  // namespace tev::editorctl
