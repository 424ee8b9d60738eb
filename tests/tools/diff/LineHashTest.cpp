#include "tools/diff/LineHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tools/diff/LineTable.h"

using namespace tev::tools;

namespace {

// The textbook bit-at-a-time CRC-32, to hold the table-driven one to.
std::uint32_t BitwiseCrc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

}  // namespace

TEST(CalcCrc32, GivesTheStandardCheckValueAndZeroForNothing) {
    EXPECT_EQ(CalcCrc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(CalcCrc32(""), 0u);
    EXPECT_EQ(CalcCrc32("abc", 0), 0u);
    EXPECT_EQ(CalcCrc32("abc", -1), 0u);
    EXPECT_EQ(CalcCrc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(CalcCrc32, AgreesWithTheBitwiseCrcAtEveryLengthAndAlignment) {
    std::mt19937 rng(32);
    std::string bytes(80, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    for (std::size_t start = 0; start < 8; ++start)
        for (std::size_t len = 0; start + len <= bytes.size(); ++len) {
            const std::string_view piece = std::string_view(bytes).substr(start, len);
            ASSERT_EQ(CalcCrc32(piece), len ? BitwiseCrc32(piece) : 0u) << start << " " << len;
        }
}

TEST(LineHash, IgnoreOptionsFoldOnlyWhatTheyName) {
    struct Case {
        const char* what;
        std::string a, b;
        bool ignoreCase, ignoreBlanks, same;
    };
    const std::string kA = "\x83\x41";      // ア: its trail byte reads "A"
    const std::string kDi = "\x83\x61";     // ヂ: its trail byte reads "a"
    const std::string kIdeo = "\x81\x40";   // the full-width space
    const std::string kFullA = "\x82\x60";  // Ａ
    const std::string kFulla = "\x82\x81";  // ａ
    const Case cases[] = {
        {"plain lines differ by case", "Abc", "abc", false, false, false},
        {"ignoreCase folds ASCII letters", "ABC xyz", "abc XYZ", true, false, true},
        {"ignoreCase keeps a trail byte apart", kA, kDi, true, false, false},
        {"ignoreCase folds a letter after a pair", kA + "Q", kA + "q", true, false, true},
        {"ignoreCase leaves full-width letters", kFullA, kFulla, true, false, false},
        {"ignoreCase keeps blanks", "a b", "ab", true, false, false},
        {"ignoreBlanks drops spaces and tabs", "a b\t", "ab", false, true, true},
        {"ignoreBlanks keeps the full-width space", "a" + kIdeo + "b", "ab", false, true, false},
        {"ignoreBlanks keeps case", "a b", "AB", false, true, false},
        {"both options together", " A\tb ", "ab", true, true, true},
        {"a dropped blank can join a pair", "\x83 A", kA, true, true, true},
        {"after the join the trail byte stays", "\x83 A", kDi, true, true, false},
        {"a line of blanks equals an empty line", " \t \t", "", false, true, true},
    };
    for (const Case& c : cases) {
        const bool same = LineHash(c.a, c.ignoreCase, c.ignoreBlanks) ==
                          LineHash(c.b, c.ignoreCase, c.ignoreBlanks);
        EXPECT_EQ(same, c.same) << c.what;
        // The line table must tell the same lines apart as the hash does.
        TLineTable table(c.ignoreCase, c.ignoreBlanks);
        EXPECT_EQ(table.Number(c.a) == table.Number(c.b), c.same) << c.what;
    }
}

TEST(LineHash, WithoutOptionsIsTheCrcOfTheLine) {
    EXPECT_EQ(LineHash("123456789", false, false), 0xCBF43926u);
    EXPECT_EQ(LineHash("1 2 3 4 5 6 7 8 9", false, true), 0xCBF43926u);
    EXPECT_EQ(LineHash("", true, true), 0u);
}

// The hash and the comparison read the line in place, a word or a byte at a time; the
// normalised copy that NormalizeLine writes is the reference they must agree with, on lines
// whose blanks, capitals and lead bytes fall on every side of a word's edge.
TEST(LineHash, AgreesWithTheNormalisedCopyWhereverBlanksAndPairsFall) {
    const std::string kIdeo = "\x81\x40";  // the full-width space
    const std::string kA = "\x83\x41";     // ア: its trail byte reads "A"
    const std::string tricky[] = {
        "",
        " ",
        "\t\t \t",
        "\r\n",
        "a\rb\n",
        kIdeo,
        kIdeo + " " + kIdeo + "\t",
        "int  main()\t{ return 0; }",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ[@`{",
        "1234567" + kA + "BCDEFG",  // a pair across a word's edge
        "123456 \x83 A bc",         // a blank dropped inside a pair
        "\x83\x83\x83\x83\x83\x83\x83\x83\x83"
        "A",  // a run of lead bytes, then a capital
        "\x81\x81\x81\x81\x81\x81\x81Q\x81Q",
        "\xFD\xFE\xFF"
        "ABC\x81",  // single high bytes; a lead at the end
        "abcdefgh\x83",
        "abcdefg \x83 A",
    };
    std::vector<std::string> lines(std::begin(tricky), std::end(tricky));
    // Random lines over the bytes that matter, at lengths around a few words.
    const unsigned char alphabet[] = {' ',  '\t', 'A',  'Z',  'a',  'q',  '@',
                                      '[',  '0',  '\r', '\n', 0x40, 0x7F, 0x80,
                                      0x81, 0x83, 0x9F, 0xA0, 0xE0, 0xFC, 0xFD};
    std::mt19937 rng(116);
    for (int i = 0; i < 3000; ++i) {
        std::string line(rng() % 40, '\0');
        for (char& c : line) c = static_cast<char>(alphabet[rng() % std::size(alphabet)]);
        lines.push_back(line);
    }
    std::string reference, other;
    for (const bool ignoreCase : {false, true})
        for (const bool ignoreBlanks : {false, true}) {
            for (const std::string& line : lines) {
                NormalizeLine(line, ignoreCase, ignoreBlanks, reference);
                ASSERT_EQ(LineHash(line, ignoreCase, ignoreBlanks), CalcCrc32(reference))
                    << ignoreCase << ignoreBlanks << " [" << line << "]";
            }
            for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                // Each line beside the next and beside itself with one blank more.
                const std::string& a = lines[i];
                for (const std::string& b :
                     {lines[i + 1], " " + a, a + "\t", a.substr(0, a.size() / 2)}) {
                    NormalizeLine(a, ignoreCase, ignoreBlanks, reference);
                    NormalizeLine(b, ignoreCase, ignoreBlanks, other);
                    ASSERT_EQ(SameNormalizedLine(a, b, ignoreCase, ignoreBlanks),
                              reference == other)
                        << ignoreCase << ignoreBlanks << " [" << a << "] [" << b << "]";
                }
            }
        }
}

TEST(LineTable, GivesEqualLinesOneNumberAndCollidingLinesTwo) {
    // Pairs whose CRC-32 values are equal.
    ASSERT_EQ(CalcCrc32("plumless"), CalcCrc32("buckeroo"));
    ASSERT_EQ(CalcCrc32("codding"), CalcCrc32("gnu"));

    TLineTable table(false, false);
    const std::uint32_t plumless = table.Number("plumless");
    EXPECT_EQ(plumless, 0u);
    EXPECT_NE(table.Number("buckeroo"), plumless);
    EXPECT_EQ(table.Number("plumless"), plumless);
    EXPECT_NE(table.Number("codding"), table.Number("gnu"));
    EXPECT_EQ(table.Size(), 4u);

    TLineTable folding(true, true);
    EXPECT_EQ(folding.Number("Plum less"), folding.Number("plumless"));
    EXPECT_NE(folding.Number("BUCKEROO"), folding.Number("plumless"));
}

TEST(LineTable, NumbersManyLinesDensely) {
    // Enough distinct lines to make the table grow several times.
    TLineTable table(false, false);
    std::vector<std::string> lines;
    for (int i = 0; i < 20000; ++i) lines.push_back("line " + std::to_string(i % 7000));
    const std::vector<std::uint32_t> numbers = table.NumberAll(lines);
    ASSERT_EQ(numbers.size(), lines.size());
    EXPECT_EQ(table.Size(), 7000u);
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(numbers[i], i % 7000) << i;
}

TEST(LineTable, ALineTheOptionsLeaveAsItIsMeetsItsNormalisedTwinEitherWay) {
    // A line without blanks or capitals is its own key; one with them is normalised: each
    // finds the other whichever comes first.
    const std::vector<std::pair<std::string, int>> lines = {
        {"ab", 0}, {"a b", 0}, {"A\tB", 0}, {"xy", 1}, {"X Y", 1}, {"xy", 1}, {"ab", 0}};
    for (const bool reversed : {false, true}) {
        std::vector<std::pair<std::string, int>> order = lines;
        if (reversed) std::reverse(order.begin(), order.end());
        std::vector<std::string> texts;
        for (const auto& [text, group] : order) texts.push_back(text);
        TLineTable table(true, true);
        const std::vector<std::uint32_t> numbers = table.NumberAll(texts);
        EXPECT_EQ(table.Size(), 2u) << reversed;
        for (std::size_t i = 0; i < order.size(); ++i)
            for (std::size_t j = 0; j < order.size(); ++j)
                EXPECT_EQ(numbers[i] == numbers[j], order[i].second == order[j].second)
                    << texts[i] << " / " << texts[j];
    }
}
