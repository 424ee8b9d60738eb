// Every walk over Shift-JIS text steps by the codec's character rule. One table of byte
// sequences where a second rule would go wrong, run through each caller.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "editorctl/regex/RegExpScanner.h"
#include "engine/document/DoubleByteText.h"
#include "platform/core/Cp932.h"
#include "platform/ui/Canvas.h"

namespace tev {
namespace {

// One row of the table. The bytes come from a string literal without a length, so a row cannot
// hold a zero byte: the text would end there.
struct TCase {
    const char* name;
    std::string bytes;
    std::vector<size_t> starts;  // where the characters begin
};

const std::vector<TCase>& Cases() {
    static const std::vector<TCase> cases = {
        {"pair", "\x95\x5C", {0}},
        {"lead at the end", "a\x83", {0, 1}},
        {"lead before an invalid trail", "\x83\x20x", {0, 1, 2}},
        {"lead before a lead-range trail", "\x83\x83\x41", {0, 2}},
        {"single bytes FD-FF", "\xFD\xFE\xFF\x41", {0, 1, 2, 3}},
        {"FD-FF before a trail-range byte", "\xFD\x5C\xFF\x81\x40", {0, 1, 2, 3}},
        {"half-width kana", "\xB1\xB2\x83\x41\xDF", {0, 1, 2, 4}},
        {"half-width kana is no lead", "\xB1\x5C", {0, 1}},
        {"a run of lead-range bytes", "\x81\x81\x81\x81\x81", {0, 2, 4}},
        {"80 and A0 stand alone", "\x80\xA0\x81\x80", {0, 1, 2}},
    };
    return cases;
}

// Steps from byte 0 by the length of each character, so one wrong length shifts the starts after
// it. "a\x83" gives 0 and 1: a lead byte with nothing behind it counts as one byte.
std::vector<size_t> StartsByLength(std::string_view s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); i += platform::Cp932CharLength(s, i)) starts.push_back(i);
    return starts;
}

TEST(CharacterRule, EveryCallerFindsTheSameCharacters) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const std::string_view s = c.bytes;
        EXPECT_EQ(StartsByLength(s), c.starts);

        std::vector<size_t> byStart, byEngine, byCanvas, byRegex;
        // These two functions are asked about single bytes, in any order, and must work out the
        // context themselves. IsTrailBytePos counts positions from one, hence i + 1.
        for (size_t i = 0; i < s.size(); ++i) {
            if (platform::Cp932IsCharStart(s, i)) byStart.push_back(i);
            if (!engine::IsTrailBytePos(s, static_cast<int>(i + 1))) byEngine.push_back(i);
        }
        // Cell numbers can stand for byte offsets because a one-byte character takes one cell and
        // a two-byte character two.
        platform::ForEachTextCell(s, [&](std::uint16_t, int cell, int) {
            byCanvas.push_back(static_cast<size_t>(cell));
        });
        for (size_t i = 0; i < s.size(); i += editorctl::ReadTextChar(s, i).Length)
            byRegex.push_back(i);

        EXPECT_EQ(byStart, c.starts);
        EXPECT_EQ(byEngine, c.starts);
        EXPECT_EQ(byCanvas, c.starts);
        EXPECT_EQ(byRegex, c.starts);
        // The converter decodes each character to one UTF-16 unit.
        EXPECT_EQ(platform::Cp932ToUtf16(s).size(), c.starts.size());
    }
}

// The start test walks back only over lead-range bytes; a walk from byte 0 is the reference.
TEST(CharacterRule, CharacterStartsAgreeWithAWalkFromTheStartOnRandomBytes) {
    // The fixed seed gives the same strings on every run, so the round and index printed on a
    // failure lead back to the same bytes.
    std::mt19937 rng(1234);
    const unsigned char alphabet[] = {0x41, 0x5C, 0x7F, 0x80, 0x81, 0x83, 0x9F, 0xA0,
                                      0xB1, 0xE0, 0xFC, 0xFD, 0xFF, 0x40, 0x20};
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 11; an empty string passes without a check.
        std::string s(rng() % 12, '\0');
        for (char& b : s) b = static_cast<char>(alphabet[rng() % sizeof alphabet]);
        const std::vector<size_t> starts = StartsByLength(s);
        for (size_t i = 0; i < s.size(); ++i) {
            const bool isStart = std::find(starts.begin(), starts.end(), i) != starts.end();
            ASSERT_EQ(platform::Cp932IsCharStart(s, i), isStart) << round << " at " << i;
            // A character has at most two bytes, so a byte that is no start belongs to the one
            // before it. Byte 0 is a start in any non-empty string, so i - 1 does not wrap below
            // zero.
            ASSERT_EQ(platform::Cp932CharStart(s, i), isStart ? i : i - 1);
        }
    }
}

}  // namespace
}  // namespace tev
