/*
 * Tests TMemIniFile by loading files or starting empty, reading and changing values in memory, and
 * comparing what UpdateFile leaves on disk byte for byte. The constructor reads the file,
 * LoadError tells how that went, and changes reach the disk only through UpdateFile. LoadError
 * converts to true when the load went well, so EXPECT_TRUE on it means no error. TReferenceIni is
 * a plain second parser that one test runs beside the class on the same text, to check lookups,
 * section lists and saved files against an independent answer.
 */
#include "foundation/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "common/AddressSpaceLimit.h"
#include "common/ChildProcess.h"
#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "common/UnicodeFiles.h"
#include "foundation/StringUtils.h"

using namespace tev::foundation;
using tev::platform::TStringList;
using tev::test::TempFolder;
using tev::test::UnicodeFileBytes;

namespace {
const std::string kLegacy = std::string(TEV_FIXTURES_DIR) + "/foundation/ini/legacy.ini";

// The text in UTF-16, after its byte-order mark when `mark` is set.
std::string Utf16(std::u16string_view text, bool bigEndian, bool mark = true) {
    std::string out;
    if (mark) out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t u : text) {
        // Units are split by shifting, so the bytes do not depend on the host's own order: U+8868
        // gives 88 68 big-endian and 68 88 little-endian.
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}
}  // namespace

TEST(IniFile, ParsesLinesAsTheWindowsVersionWroteThem) {
    TMemIniFile ini(kLegacy);
    EXPECT_TRUE(ini.LoadError());
    // The value before any section is dropped; blanks around name and value go.
    TStringList sections;
    ini.ReadSections(sections);
    // Sections whose names differ only in case stay separate in the list, in file order, although
    // a lookup that ignores case reaches just the first of them.
    EXPECT_EQ(sections.ToVector(), (std::vector<std::string>{"Main", "Colors", "MAIN"}));
    EXPECT_EQ(ini.ReadString("main", "width", "-"), "80");  // the first "Main" answers
    EXPECT_EQ(ini.ReadInteger("Main", "Height", 0), 31);
    EXPECT_EQ(ini.ReadString("colors", "BACK", ""), "clWindow");
    EXPECT_EQ(ini.ReadString("Main", "orphan", "none"), "none");
    TStringList lines;
    ini.ReadSectionValues("Main", lines);
    EXPECT_EQ(lines.ToVector(),
              (std::vector<std::string>{"Width=80", "Height=0x1F", "no equals sign here"}));
    ini.ReadSection("Main", lines);
    EXPECT_EQ(lines.ToVector(), (std::vector<std::string>{"Width", "Height"}));
    EXPECT_FALSE(ini.ValueExists("Main", "no equals sign here"));

    // Switching the mode after lookups were made has to change which section answers: "MAIN" now
    // finds its own 999 instead of the first section's 80, and "main" matches neither spelling.
    ini.SetCaseSensitive(true);
    EXPECT_EQ(ini.ReadString("MAIN", "Width", "-"), "999");
    EXPECT_EQ(ini.ReadString("main", "Width", "-"), "-");
}

TEST(IniFile, AListThatRefusesARepeatedSectionEndsItsBatch) {
    TMemIniFile ini(kLegacy);
    TStringList sections;
    sections.SetSorted(true);
    sections.SetDuplicates(tev::platform::TDuplicates::dupError);
    int changes = 0;
    sections.OnChange = [&] { ++changes; };
    EXPECT_THROW(ini.ReadSections(sections), tev::platform::EStringListError);  // Main, MAIN
    // The update bracket has to be closed on the way out of the exception, or later changes would
    // go unannounced. One change in total shows that the notification was held back during the
    // batch and sent once at its end.
    EXPECT_EQ(sections.UpdateCount(), 0);
    EXPECT_EQ(changes, 1);
}

TEST(IniFile, TypedValuesAndTheirDefaults) {
    TMemIniFile ini("");
    struct Case {
        std::string text;
        int value;
    } ints[] = {{"12", 12},    {"-5", -5},          {"0x1F", 31}, {"0X1f", 31},
                {"$1F", 31},   {"0xFFFFFFFF", -1},  {"0x", -7},   {"abc", -7},
                {"12abc", -7}, {"99999999999", -7}, {"", -7},     {"0x1G", -7}};
    // The default -7 is none of the valid results, so it marks refused text. A number has to fill
    // the text to its end, and a prefix needs digits after it. Hex is taken as 32 bits, so
    // 0xFFFFFFFF wraps to -1, while decimal 99999999999 does not fit an int.
    for (const Case& c : ints) {
        ini.WriteString("S", "I", c.text);
        EXPECT_EQ(ini.ReadInteger("S", "I", -7), c.value) << c.text;
    }
    EXPECT_EQ(ini.ReadInteger("S", "absent", 4), 4);
    ini.WriteString("S", "B", "2");
    EXPECT_TRUE(ini.ReadBool("S", "B", false));
    EXPECT_TRUE(ini.ReadBool("S", "absent", true));
    // 0.1 has no exact binary form; the text has to be the short "0.1" and still read back as the
    // very same double.
    ini.WriteFloat("S", "F", 0.1);
    EXPECT_EQ(ini.ReadString("S", "F", ""), "0.1");
    EXPECT_EQ(ini.ReadFloat("S", "F", 0), 0.1);
    ini.WriteString("S", "F", "1,5");
    EXPECT_EQ(ini.ReadFloat("S", "F", -1), -1);

    const TDateTime reiwa = EncodeDateTime(2019, 5, 1, 9, 5, 7);
    // Each writer keeps its own part of the same moment. Month and day are padded to two digits,
    // the hour is not.
    ini.WriteDate("S", "D", reiwa);
    EXPECT_EQ(ini.ReadString("S", "D", ""), "2019/05/01");
    EXPECT_EQ(ini.ReadDate("S", "D", 0), EncodeDateTime(2019, 5, 1));
    ini.WriteTime("S", "T", reiwa);
    EXPECT_EQ(ini.ReadString("S", "T", ""), "9:05:07");
    ini.WriteDateTime("S", "DT", reiwa);
    EXPECT_EQ(ini.ReadString("S", "DT", ""), "2019/05/01 9:05:07");
    // The time is a fraction of a day, here 32707/86400, which a double cannot hold exactly; 1e-9
    // days is less than a tenth of a millisecond.
    EXPECT_NEAR(ini.ReadDateTime("S", "DT", 0), reiwa, 1e-9);
    EXPECT_EQ(EncodeDateTime(1899, 12, 30), 0.0);
    // 2019 is no leap year, 13 is no month, and the last text lacks its day. Parts out of range
    // must give the default rather than roll over into the next month or year.
    for (const char* bad : {"2019/02/29", "2019/13/01", "x", "2019/05"}) {
        ini.WriteString("S", "D", bad);
        EXPECT_EQ(ini.ReadDate("S", "D", -1), -1) << bad;
    }
    ini.WriteString("S", "T", "24:00:00");
    EXPECT_EQ(ini.ReadTime("S", "T", -1), -1);
}

TEST(IniFile, BinaryValuesAreWholeHexPairs) {
    TMemIniFile ini("");
    const std::string bytes("\x00\x41\xFF\x10", 4);
    ini.WriteBinaryStream("S", "Bin", bytes);
    EXPECT_EQ(ini.ReadString("S", "Bin", ""), "0041FF10");
    std::string stream = "pre";
    // Decoded bytes are appended to what the string already holds, and the return value counts
    // only the four new ones.
    EXPECT_EQ(ini.ReadBinaryStream("S", "Bin", stream), 4);
    EXPECT_EQ(stream, "pre" + bytes);
    // A digit outside hex, an odd number of digits and an empty value each decode to nothing.
    // "414" may not leave the byte of its valid first pair behind.
    for (const char* bad : {"4G", "414", ""}) {
        ini.WriteString("S", "Bin", bad);
        stream = "pre";
        EXPECT_EQ(ini.ReadBinaryStream("S", "Bin", stream), 0) << bad;
        EXPECT_EQ(stream, "pre");
    }
}

TEST(IniFile, RefusesTextThatWouldBreakTheFile) {
    TMemIniFile ini("");
    // Written as it stands, this value would take up three lines and come back as a [MAIN] section
    // with a key of its own.
    EXPECT_THROW(ini.WriteString("S", "K", "a\r\n[MAIN]\r\nInjected=1"), EIniFileError);
    EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileError);
    // With a value ending in "]", such a name would turn the line into a header: "[K" and "v]"
    // give "[K=v]".
    EXPECT_THROW(ini.WriteString("S", "[K", "v"), EIniFileError);
    EXPECT_THROW(ini.WriteString("S", ";K", "v"), EIniFileError);
    EXPECT_THROW(ini.WriteString("S", " K", "v"), EIniFileError);
    EXPECT_THROW(ini.WriteString("S\n", "K", "v"), EIniFileError);
    // A refusal comes before anything is stored: not even the section "S" exists afterwards.
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 0);
    // The header becomes "[S=]]", of which just the outer brackets are taken off, and the value
    // keeps its own "=" since a line is split at the first one.
    EXPECT_NO_THROW(ini.WriteString("S=]", "K;", "v=w;[x]"));
    EXPECT_EQ(ini.ReadString("S=]", "K;", ""), "v=w;[x]");
}

TEST(IniFile, UpdateFileRoundTripsAndAFailedSaveKeepsTheOldFile) {
    TempFolder dir;
    const std::string path = dir / "s.ini";
    {
        TMemIniFile ini(path);
        ini.WriteString("A", "x", "1");
        ini.WriteString("B", "y", "表示");
        // Deleting the last key keeps section A itself, so "z" goes back into it, ahead of B; if
        // the section went too, A would be written after B.
        ini.DeleteKey("A", "x");
        ini.WriteString("A", "z", "2");
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(TempFolder::Read(path), "[A]\r\nz=2\r\n\r\n[B]\r\ny=表示\r\n\r\n");
    {
        TMemIniFile ini(path);
        EXPECT_EQ(ini.ReadString("B", "y", ""), "表示");
        ini.EraseSection("A");
        ini.WriteString("C", "big", std::string(10000, 'v'));
        // The 10000-byte value cannot fit under 1024 bytes, so UpdateFile has to report a failure.
        // Had it cut the old file first, the comparison at the end would see a truncated text.
        tev::test::FileSizeLimit full(1024);
        EXPECT_FALSE(ini.UpdateFile());
    }
    {
        TMemIniFile ini(path);
        ini.WriteString("A", "z", "changed");  // never written out
    }
    EXPECT_EQ(TempFolder::Read(path), "[A]\r\nz=2\r\n\r\n[B]\r\ny=表示\r\n\r\n");
}

TEST(IniFile, AnUnreadableFileGivesAnEmptyIniAndSaysWhy) {
    TempFolder dir;
    // Opening a FIFO for reading normally blocks until some process opens it for writing, and none
    // does here, so a plain open would hang the test.
    ASSERT_EQ(mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    TMemIniFile fifo(dir / "fifo.ini");  // must not wait for a writer
    EXPECT_FALSE(fifo.LoadError());
    TMemIniFile folder(dir.Path());
    EXPECT_EQ(folder.LoadError().error, EISDIR);
    TMemIniFile missing(dir / "none.ini");
    // A file that does not exist counts as a good load, unlike one that exists but cannot be read.
    EXPECT_TRUE(missing.LoadError());
    EXPECT_EQ(missing.ReadString("A", "B", "d"), "d");
}

// A file of one kind of line over and over, read under a limit of a few times its size: a file
// that only has a "[" at the start of each line took nine times its size, as room for a
// section was made for each, and a section of short lines took twenty, a string and a hash
// node each.
TEST(IniFile, AFileIsReadWithinAFewTimesItsSizeWhateverItsLinesHold) {
    if (tev::test::kAddressSanitizer) GTEST_SKIP() << "the sanitizer's memory fills any limit";
    constexpr std::size_t kSize = 16u << 20;
    // After a section with one value, which must still be found.
    struct Case {
        const char* what;
        std::function<std::string(std::size_t)> line;  // the n-th line
    } const cases[] = {
        {"lines that only start with \"[\"", [](std::size_t) { return std::string("[x\r\n"); }},
        {"the least header, again and again", [](std::size_t) { return std::string("[]\r\n"); }},
        {"the shortest headers, each its own",
         [](std::size_t n) { return "[" + std::to_string(n) + "]\r\n"; }},
        {"short values, each its own name",
         [](std::size_t n) { return std::to_string(n) + "=2\r\n"; }},
        {"lines that only start with \"[\" or only end with \"]\"",
         [](std::size_t n) { return std::string(n % 2 ? "x]\r\n" : "[x\r\n"); }},
    };
    TempFolder dir;
    const std::string path = dir / "big.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "[MAIN]\r\nk=1\r\n";
        // Four-byte lines make about 4.2 million entries in 16 MiB; 32 bytes kept for each would
        // come to 128 MiB, above the limit of 112 set below.
        for (std::size_t n = 0; text.size() < kSize; ++n) text += c.line(n);
        TempFolder::Write(path, text);
        // Gives the buffer back before the child starts, so that the text does not count against
        // the child's limit; clear() would keep the capacity.
        text = std::string();
        // The limit is set in a child so that it does not stay on the test program. The result
        // comes back as a number: 0 is success, 1 and 2 are named in the message below, 3 means
        // the limit could not be set and 4 that the load reported an error.
        const int status = tev::test::RunInChild([&] {
            const tev::test::AddressSpaceLimit limit(7 * kSize);
            if (!limit.Set()) return 3;
            try {
                const TMemIniFile ini(path);
                if (!ini.LoadError()) return 4;
                return ini.ReadString("MAIN", "k", "") == "1" ? 0 : 2;
            } catch (const std::bad_alloc&) {
                return 1;
            }
        });
        EXPECT_EQ(status, 0) << "1: out of memory, 2: a wrong value";
    }
}

TEST(IniFile, ThousandsOfKeysAnswerFromTheHash) {
    TMemIniFile ini("");
    for (int i = 0; i < 5000; ++i) ini.WriteInteger("History", "file" + std::to_string(i), i);
    ini.WriteInteger("History", "FILE17", -17);  // same name, other case: replaced
    EXPECT_EQ(ini.ReadInteger("History", "file17", 0), -17);
    EXPECT_EQ(ini.ReadInteger("History", "file4999", 0), 4999);
    TStringList names;
    ini.ReadSection("History", names);
    EXPECT_EQ(names.Count(), 5000);
    // Rewritten again and again, each value as long as the round makes it: the list drops
    // what it no longer holds on the way and keeps every line where it was.
    for (int round = 1; round <= 20; ++round)
        for (int i = 0; i < 5000; i += round)
            ini.WriteString("History", "file" + std::to_string(i), std::string(round, 'x'));
    // Round r rewrites the multiples of r, so the value left is as long as the largest round that
    // divides i: 20 for 0, 17 for 17 and for 4998 (17 times 294), and 1 for 1 and 4999.
    for (int i : {0, 1, 17, 4998, 4999}) {
        std::size_t last = 0;
        for (int round = 1; round <= 20; ++round)
            if (i % round == 0) last = static_cast<std::size_t>(round);
        EXPECT_EQ(ini.ReadString("History", "file" + std::to_string(i), ""), std::string(last, 'x'))
            << i;
    }
    ini.ReadSection("History", names);
    EXPECT_EQ(names.Count(), 5000);
    EXPECT_EQ(names[0], "file0");
    EXPECT_EQ(names[4999], "file4999");
}

TEST(IniFile, ThousandsOfSectionsAnswerFromTheIndexAsItGrowsAndShrinks) {
    TMemIniFile ini("");
    EXPECT_EQ(ini.ReadString("S0", "a", "-"), "-");  // the index is built while still empty
    for (int i = 0; i < 3000; ++i) ini.WriteInteger("S" + std::to_string(i), "a", i);
    // AddSection appends without looking for an equal name, which is how two matching sections get
    // into one ini here.
    ini.AddSection("s17").Add("a=-17");  // a later section of the same name, other case
    EXPECT_EQ(ini.ReadInteger("s17", "a", 0), 17);
    for (int i : {0, 1, 1499, 2999})
        EXPECT_EQ(ini.ReadInteger("s" + std::to_string(i), "a", -1), i);
    EXPECT_EQ(ini.ReadString("S3000", "a", "-"), "-");
    ini.EraseSection("S5");
    ini.EraseSection("S17");  // the later one comes forward
    EXPECT_EQ(ini.ReadString("S5", "a", "-"), "-");
    EXPECT_EQ(ini.ReadInteger("S17", "a", 0), -17);
    // The two erased sections stood before this one, so its position has changed and the lookup
    // has to follow.
    EXPECT_EQ(ini.ReadInteger("S2999", "a", -1), 2999);
    ini.SetCaseSensitive(true);
    EXPECT_EQ(ini.ReadString("S17", "a", "-"), "-");
    EXPECT_EQ(ini.ReadInteger("s17", "a", 0), -17);
}

TEST(IniFile, AFileWithAByteOrderMarkKeepsItsSectionsAndItsEncoding) {
    const std::u16string before = u"[Main]\r\nA=1\r\n[Other]\r\nC=3\r\n";
    const std::u16string after = u"[Main]\r\nA=1\r\n\r\n[Other]\r\nC=3\r\nB=2\r\n\r\n";
    // Copies each UTF-16 unit to one byte, which is right for these texts only because they are
    // ASCII.
    const auto ascii = [](std::u16string_view t) { return std::string(t.begin(), t.end()); };
    struct Case {
        const char* encoding;
        std::string bytes, written;
    } cases[] = {
        {"UTF-8", "\xEF\xBB\xBF" + ascii(before), "\xEF\xBB\xBF" + ascii(after)},
        {"UTF-16LE", Utf16(before, false), Utf16(after, false)},
        {"UTF-16BE", Utf16(before, true), Utf16(after, true)},
    };
    TempFolder dir;
    const std::string path = dir / "marked.ini";
    for (const Case& c : cases) {
        TempFolder::Write(path, c.bytes);
        TMemIniFile ini(path);
        EXPECT_TRUE(ini.LoadError()) << c.encoding;
        EXPECT_EQ(ini.ReadString("Main", "A", "default"), "1") << c.encoding;
        EXPECT_EQ(ini.ReadString("Other", "C", "default"), "3") << c.encoding;
        ini.WriteString("Other", "B", "2");
        ASSERT_TRUE(ini.UpdateFile()) << c.encoding;
        EXPECT_EQ(TempFolder::Read(path), c.written) << c.encoding;
    }

    // Unicode text is held as Shift-JIS, as every reader of the settings takes it, and goes
    // back as it came: a file saved as UTF-8 with a mark (as Windows' Notepad saves it) too.
    for (const TCharCode code : {ccUTF8, ccUnicode, ccUnicodeBE}) {
        SCOPED_TRACE(code);
        TempFolder::Write(path, UnicodeFileBytes(u"[表示]\r\nK=値 ―\r\n", code));
        TMemIniFile ini(path);
        EXPECT_TRUE(ini.LoadError());
        // Lookups take Shift-JIS bytes whatever the file's encoding: 95 5C 8E A6 is 表示, whose
        // second byte equals an ASCII backslash.
        EXPECT_EQ(ini.ReadString("\x95\x5C\x8E\xA6", "K", ""), "\x92\x6C \x81\x5C");
        ASSERT_TRUE(ini.UpdateFile());
        EXPECT_EQ(TempFolder::Read(path), UnicodeFileBytes(u"[表示]\r\nK=値 ―\r\n\r\n", code));
    }
}

TEST(IniFile, AFileThatAWriteWouldChangeIsReadAsFarAsItCanButNotWrittenOver) {
    struct Case {
        const char* what;
        std::string bytes;
        bool readable;  // whether [Main] A=1 still reads
    } cases[] = {
        {"UTF-16 with a character Shift-JIS lacks",
         Utf16(u"[Main]\r\nA=1\r\nName=caf\u00E9\r\n", false), true},
        {"UTF-16 cut in the middle of a unit", Utf16(u"[Main]\r\nA=1\r\n", true) + "x", true},
        {"UTF-16 without its mark", Utf16(u"[Main]\r\nA=1\r\n", false, false), false},
        {"UTF-8 with a mark and a character Shift-JIS lacks",
         UnicodeFileBytes(u"[Main]\r\nA=1\r\nName=caf\u00E9\r\n", ccUTF8), true},
        {"UTF-8 with a mark and the twin Shift-JIS holds in the code page's spelling only",
         UnicodeFileBytes(u"[Main]\r\nA=1\r\nName=\u2014\r\n", ccUTF8), true},
        {"UTF-8 with a mark and Shift-JIS bytes", "\xEF\xBB\xBF[Main]\r\nA=1\r\nName=\x95\x5C\r\n",
         true},
        {"binary bytes", std::string("[Main]\r\nA=1\r\n\0\x01\x02", 15), false},
    };
    TempFolder dir;
    const std::string path = dir / "odd.ini";
    for (const Case& c : cases) {
        TempFolder::Write(path, c.bytes);
        TMemIniFile ini(path);
        // A failed load and readable values do not exclude each other: the part that could be
        // decoded still answers, and the message has to name the file.
        EXPECT_FALSE(ini.LoadError()) << c.what;
        EXPECT_NE(ini.LoadError().message.find(path), std::string::npos) << c.what;
        EXPECT_EQ(ini.ReadString("Main", "A", "default"), c.readable ? "1" : "default") << c.what;
        // This change gives the save something to write; UpdateFile must still refuse, because
        // writing would lose what could not be decoded, such as the odd last byte of the cut
        // UTF-16 file.
        ini.WriteString("Main", "B", "2");
        EXPECT_FALSE(ini.UpdateFile()) << c.what;
        EXPECT_EQ(TempFolder::Read(path), c.bytes) << c.what;
    }
}

namespace {

// The parse as first written, every line split and held as it came: what the file's sections
// read as, whichever way the class comes to keep them.
struct TReferenceIni {
    std::vector<std::pair<std::string, std::vector<std::string>>> sections;

    // Drops control characters as well as blanks. The cast is needed where char is signed: a
    // Shift-JIS lead byte such as 0x95 would be negative, thus below ' ', and be trimmed away.
    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
        return s;
    }

    explicit TReferenceIni(std::string_view text) {
        // Points into the last element of `sections`. Adding a section may move the elements, so
        // the pointer is set anew right after each emplace_back.
        std::vector<std::string>* current = nullptr;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = Trim(text.substr(start, end - start));
            start = end;
            // CR LF is taken as one break, and so is a lone CR or LF. CR CR LF gives an extra
            // empty line, which is skipped below.
            if (start < text.size() && text[start] == '\r') ++start;
            if (start < text.size() && text[start] == '\n') ++start;
            if (line.empty() || line[0] == ';') continue;
            // Both brackets must be there after trimming. "[[A]]" names "[A]" and "[]" has an
            // empty name, whereas "[A" and "[X] y" fall through and are kept as ordinary lines of
            // the current section.
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                sections.emplace_back(Trim(line.substr(1, line.size() - 2)),
                                      std::vector<std::string>{});
                current = &sections.back().second;
                continue;
            }
            if (!current) continue;
            // The first "=" splits the line and both sides are trimmed, so a key t with the value
            // "v=w" between tabs becomes "t=v=w".
            const auto eq = line.find('=');
            current->push_back(eq == std::string_view::npos
                                   ? std::string(line)
                                   : std::string(Trim(line.substr(0, eq))) + "=" +
                                         std::string(Trim(line.substr(eq + 1))));
        }
    }

    // SjisUpperCase has to leave the second byte of a double-byte character alone, or 83 61 and 83
    // 41 would become one name.
    static std::string Fold(std::string_view s, bool caseSensitive) {
        return caseSensitive ? std::string(s) : tev::foundation::SjisUpperCase(s);
    }
    // Stops at the first match in file order, so a later section of the same name stays hidden.
    // Null means no match; the pointer holds as long as `sections` is not changed.
    const std::vector<std::string>* Find(std::string_view name, bool caseSensitive) const {
        for (const auto& [n, lines] : sections)
            if (Fold(n, caseSensitive) == Fold(name, caseSensitive)) return &lines;
        return nullptr;
    }
    std::string Value(std::string_view section, std::string_view ident, bool caseSensitive) const {
        if (const auto* lines = Find(section, caseSensitive))
            for (const std::string& l : *lines)
                if (const auto eq = l.find('=');
                    eq != std::string::npos && Fold(std::string_view(l).substr(0, eq),
                                                    caseSensitive) == Fold(ident, caseSensitive))
                    return l.substr(eq + 1);
        return "<none>";
    }
    // Comments, blank lines and text before the first section were not kept by the parse, so a
    // saved file is expected to lack them too.
    std::string Written() const {
        std::string text;
        for (const auto& [name, lines] : sections) {
            text += "[" + name + "]\r\n";
            for (const std::string& l : lines) text += l + "\r\n";
            text += "\r\n";
        }
        return text;
    }
};

// Names to look up for a section or line name: itself, and in other cases when it is ASCII.
std::vector<std::string> Spellings(const std::string& name) {
    // Changing case byte by byte would damage double-byte text: 83 41 would turn into 83 61, a
    // different character.
    if (std::any_of(name.begin(), name.end(), [](char c) { return c & 0x80; })) return {name};
    std::string lower = name, upper = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {name, lower, upper};
}

}  // namespace

TEST(IniFile, ReadsEveryFileAsTheFirstParseDid) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;  // as the parse sees it, when the bytes are not
    } cases[] = {
        {"CR LF, LF, CR and CR CR LF", "[A]\r\nx=1\ny = 2 \rz=3\r\r\nw=4\r\n\r\n[B]\n\n k =v\n",
         ""},
        {"blanks around '=' and lines without one",
         "[A]\r\n  key  =  value  \r\nno equals \r\n=lead\r\nk=\r\n\tt\t=\tv=w\t\r\n", ""},
        {"repeated sections and keys in other cases",
         "[Dup]\r\na=1\r\nA=2\r\n[dup]\r\na=3\r\n[DUP]\r\nb=4\r\n[Other]\r\nb=5\r\n", ""},
        // 83 61 and 83 41 are two characters whose second bytes are ASCII letters.
        {"Shift-JIS names",
         "[\x83\x61]\r\n\x83\x61=1\r\n[\x83\x41]\r\n\x83\x41=2\r\n[\x95\x5C]\r\nk=3\r\n", ""},
        {"comments", "[A]\r\n;c=1\r\n  ; c2=2\r\nk=1 ; not a comment\r\n;[B]\r\nm=2\r\n", ""},
        {"values before any section", "orphan=1\r\nalone\r\n[A]\r\nk=1\r\n", ""},
        {"odd headers",
         "  [ Spaced ]  \r\nk=1\r\n[]\r\nk=e\r\n[[A]]\r\nk=2\r\n[A\r\nk=3\r\n[X] y\r\n", ""},
        // Lines and names across the 8 bytes read at once: "[" in values and after a
        // double-byte character's first byte (83 5B), long names repeated in other cases.
        {"brackets that start no section, long names",
         "[A]\r\nk=[B]\r\n x [C]\r\n\x83[]\r\n\t [SectionNameOf16]\t\r\nv=1\r\n[Eight_ch]\r\n"
         "[Seventeen_chars_]\r\nw=[2]\r\n[sectionnameOF16]\r\nv=2\r\n[eight_CH]\n[\x83[\x83[]\r\nz="
         "3",
         ""},
        {"a last line without a break", "[A]\r\nk=1\r\n[Last]", ""},
        {"a last value without a break", "[A]\r\nk=1", ""},
        {"a UTF-8 mark", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "[A]\r\nk=1\r\n"},
        {"UTF-16", Utf16(u"[表示]\r\nK = 値\r\n[表示]\r\nK=2\n", false),
         "[\x95\x5C\x8E\xA6]\r\nK = \x92\x6C\r\n[\x95\x5C\x8E\xA6]\r\nK=2\n"},
        {"UTF-16 big-endian", Utf16(u"x=0\r[a]\rk=1\r", true), "x=0\r[a]\rk=1\r"},
        {"nothing", "", ""},
    };
    TempFolder dir;
    const std::string path = dir / "case.ini";
    for (const Case& c : cases) {
        TempFolder::Write(path, c.bytes);
        // `text` is used where the bytes carry a mark or are UTF-16, because the reference parser
        // knows neither.
        const TReferenceIni ref(c.text.empty() ? c.bytes : c.text);
        for (bool caseSensitive : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (caseSensitive ? ", case-sensitive" : ""));
            TMemIniFile ini(path);
            ASSERT_TRUE(ini.LoadError());
            ini.SetCaseSensitive(caseSensitive);
            TStringList names;
            ini.ReadSections(names);
            std::vector<std::string> refNames;
            for (const auto& s : ref.sections) refNames.push_back(s.first);
            EXPECT_EQ(names.ToVector(), refNames);
            for (const auto& [section, lines] : ref.sections)
                for (const std::string& spelling : Spellings(section)) {
                    // Null when case counts and the spelling differs from each name; the class
                    // must then give an empty list. With repeated sections it may be the lines of
                    // an earlier one, not `lines`.
                    const auto* want = ref.Find(spelling, caseSensitive);
                    TStringList values;
                    ini.ReadSectionValues(spelling, values);
                    EXPECT_EQ(values.ToVector(), want ? *want : std::vector<std::string>{})
                        << "[" << spelling << "]";
                    for (const std::string& line : lines)
                        for (const std::string& ident : Spellings(line.substr(0, line.find('='))))
                            EXPECT_EQ(ini.ReadString(spelling, ident, "<none>"),
                                      ref.Value(spelling, ident, caseSensitive))
                                << "[" << spelling << "] " << ident;
                }
            std::string section, name;
            // No single line can exceed a limit as large as the file. The empty file would give 0,
            // so at least 1 is passed.
            EXPECT_FALSE(ini.FindLongLine(std::max<std::size_t>(c.bytes.size(), 1), section, name));
            if (c.text.empty() && ini.UpdateFile()) {
                EXPECT_EQ(TempFolder::Read(path), ref.Written());
            }
            // The save may have rewritten the file in its regular form, so the case's own bytes go
            // back for the second mode.
            TempFolder::Write(path, c.bytes);
        }
    }
}

TEST(IniFile, FindsTheFirstLongLineInASectionReadOrNot) {
    TempFolder dir;
    const std::string path = dir / "long.ini";
    TempFolder::Write(path,
                      "[A]\r\nk=12345\r\n[B]\r\nshort=1\r\n  long  =  123456  \r\n"
                      "[C]\r\nlonger=1234567890\r\n");
    // The limit must be exceeded, not just reached, and the trimmed line is measured: "k=12345" is
    // 7, "long=123456" is 11 although it takes 19 bytes in the file, and "longer=1234567890" is
    // 17. So 10 finds "long", 11 passes on to "longer", and 17 finds nothing.
    struct Case {
        std::size_t limit;
        bool readFirst;  // whether section B is read before the search
        const char* section;
        const char* name;
    } cases[] = {{6, false, "A", "k"},
                 {10, false, "B", "long"},
                 {10, true, "B", "long"},
                 {11, false, "C", "longer"},
                 {17, false, "", ""}};
    for (const Case& c : cases) {
        TMemIniFile ini(path);
        if (c.readFirst) {
            EXPECT_EQ(ini.ReadString("b", "LONG", ""), "123456");
        }
        std::string section, name;
        // An empty expected section stands for nothing found, in which case both strings have to
        // be empty as well.
        EXPECT_EQ(ini.FindLongLine(c.limit, section, name), *c.section != '\0') << c.limit;
        EXPECT_EQ(section, c.section) << c.limit;
        EXPECT_EQ(name, c.name) << c.limit;
    }
}
