// The plain search: case, width and sound-mark folding, whole words told by characters,
// line breaks and blanks skipped, both directions from a selection, never inside a
// double-byte character; and a seeded differential check against a simple matcher.

#include <gtest/gtest.h>

#include <random>

#include "common/TextForms.h"
#include "engine/editor/TextSearch.h"
#include "foundation/CharCode.h"
#include "platform/core/Cp932.h"

namespace tev::engine {
namespace {

using tev::test::Sjis;

// Options are bits to be combined. Without kDown the search runs backward, and without kCase
// letters match in either case, so 0 means backward with case folding. kWidth switches width
// folding on, despite the name of its flag.
constexpr TSearchOptions kDown = SearchOptionBit(sfrDown);
constexpr TSearchOptions kCase = SearchOptionBit(sfrMatchCase);
constexpr TSearchOptions kWord = SearchOptionBit(sfrWholeWord);
constexpr TSearchOptions kWidth = SearchOptionBit(sfrNoMatchZenkaku);
constexpr TSearchOptions kCrlf = SearchOptionBit(sfrIncludeCRLF);
constexpr TSearchOptions kSpace = SearchOptionBit(sfrIncludeSpace);

// Offsets and lengths are in bytes. length is that of the match in the text, which may differ from
// the pattern's: "ABC" found in full-width letters is 6 bytes long.
struct Case {
    const char* name;
    std::string text;
    std::string pattern;
    TSearchOptions options;
    int selStart;
    int selLength;
    int found;  // -1: none
    int length;
};

TEST(TextSearch, FindsWhatTheOptionsAllowAndNothingInsideACharacter) {
    // ソ is 83 5C in this encoding, and 5C alone is the backslash. 表 ends in the same byte, so both
    // show whether a search looks inside a character.
    const std::string zen = Sjis(u"ａｂｃ"), ZEN = Sjis(u"ＡＢＣ"), so = Sjis(u"ソ");
    const std::string hira = Sjis(u"あ");
    // Some rows traced: ソ plus a backslash is 83 5C 5C, so the backslash is found at 2, not 1.
    // With kWidth, B6 DE counts as the single character ガ, so カ does not match its first byte. A
    // skipped line break still counts in the length: "a\r\nb" matches "ab" with 4 bytes. Backward
    // from 2 in "abab", the match has to end by 2, which leaves the one at 0.
    const Case cases[] = {
        {"case folds", "xabc", "ABC", kDown, 0, 0, 1, 3},
        {"match case", "xabc", "ABC", kDown | kCase, 0, 0, -1, 0},
        {"no width folding", zen, "ABC", kDown, 0, 0, -1, 0},
        {"width folding, lower", "x" + zen, "ABC", kDown | kWidth, 0, 0, 1, 6},
        {"width folding, upper", ZEN, "ABC", kDown | kWidth, 0, 0, 0, 6},
        {"width and case", ZEN, "abc", kDown | kWidth | kCase, 0, 0, -1, 0},
        {"full-width case folds", ZEN, zen, kDown, 0, 0, 0, 6},
        {"Greek folds", Sjis(u"αβ"), Sjis(u"ΑΒ"), kDown, 0, 0, 0, 4},
        {"Cyrillic past the gap", Sjis(u"ою"), Sjis(u"ОЮ"), kDown, 0, 0, 0, 4},
        {"Roman numerals", Sjis(u"ⅰ"), Sjis(u"Ⅰ"), kDown, 0, 0, 0, 2},
        {"Roman numerals, NEC-selected codes", "\xEE\xF0", "\x87\x55", kDown, 0, 0, 0, 2},
        {"voiced kana", "\xB6\xDE", Sjis(u"ガ"), kDown | kWidth, 0, 0, 0, 2},
        {"semi-voiced kana", "x\xCA\xDF", Sjis(u"パ"), kDown | kWidth, 0, 0, 1, 2},
        {"vu", "\xB3\xDE", Sjis(u"ヴ"), kDown | kWidth, 0, 0, 0, 2},
        {"a kana with its mark is one character", "\xB6\xDE", Sjis(u"カ"), kDown | kWidth, 0, 0, -1,
         0},
        {"half-width pattern", Sjis(u"ガ"), "\xB6\xDE", kDown | kWidth, 0, 0, 0, 2},
        {"backslash is not the trail of so", so + "\\", "\\", kDown, 0, 0, 2, 1},
        {"backslash backward", "\\" + so, "\\", 0, 3, 0, 0, 1},
        {"trail byte never starts a match", Sjis(u"表"), "\\", kDown, 0, 0, -1, 0},
        {"line break skipped", "a\r\nb", "ab", kDown | kCrlf, 0, 0, 0, 4},
        {"line break not skipped", "a\r\nb", "ab", kDown, 0, 0, -1, 0},
        {"full-width space skipped", "a" + Sjis(u"　") + "b", "ab", kDown | kSpace, 0, 0, 0, 4},
        {"tab skipped", "a\tb", "ab", kDown | kSpace, 0, 0, 0, 3},
        {"nothing skipped before the first character", "\r\nab", "ab", kDown | kCrlf, 0, 0, 2, 2},
        {"a zero byte is text", std::string("a\0bab", 5), "ab", kDown, 0, 0, 3, 2},
        {"forward from the selection's end", "abab", "ab", kDown, 0, 2, 2, 2},
        {"backward from the selection's start", "abab", "ab", 0, 2, 2, 0, 2},
        {"backward from 0", "abab", "ab", 0, 0, 0, -1, 0},
        {"backward with width steps characters",
         "x\xB6\xDE"
         "y",
         Sjis(u"ガ"), kWidth, 3, 0, 1, 2},
        {"a selection past the text", "ab", "a", kDown, 3, 0, -1, 0},
        {"a negative selection", "ab", "a", kDown, -1, 0, -1, 0},
        {"hiragana", "xx" + hira, hira, kDown, 0, 0, 2, 2},
    };
    for (const Case& c : cases) {
        // pos goes in as the selection and comes back as the match. If nothing is found, the start
        // must be as it was.
        TSearchPos pos{c.selStart, c.selLength};
        const bool found = SearchText(c.text, pos, c.pattern, c.options);
        EXPECT_EQ(found, c.found >= 0) << c.name;
        if (!found) {
            EXPECT_EQ(pos.SelStart, c.selStart) << c.name << ": untouched";
            continue;
        }
        EXPECT_EQ(pos.SelStart, c.found) << c.name;
        EXPECT_EQ(pos.SelLength, c.length) << c.name;
    }
}

TEST(TextSearch, WholeWordsHaveBoundariesInBothDirectionsUpToTheEdges) {
    struct Word {
        std::string text;
        int forward;   // from offset 0
        int backward;  // from the end
    };
    const std::string so = Sjis(u"ソ");
    // In "concat cat" the first "cat" follows an "n", so both directions give 7. The underscore
    // counts as a boundary, so "cat_x" matches. ソ before "cat" does not: as a character it belongs
    // to a word, though its last byte looked at alone would be a backslash, a boundary.
    for (const Word& w :
         {Word{"cat-x", 0, 0}, Word{"cat_x", 0, 0}, Word{"x cat", 2, 2}, Word{"concat", -1, -1},
          Word{"cats", -1, -1}, Word{"cat", 0, 0}, Word{"concat cat", 7, 7},
          Word{"cat concat", 0, 0}, Word{so + "cat", -1, -1}, Word{"(cat)", 1, 1}}) {
        TSearchPos forward{0, 0};
        const int f = SearchBuf(w.text, forward, "cat", kDown | kWord);
        EXPECT_EQ(f, w.forward) << w.text << " forward";
        // Backward starts at the end of the text, so the last match is the first one met.
        TSearchPos backward{static_cast<int>(w.text.size()), 0};
        const int b = SearchBuf(w.text, backward, "cat", kWord);
        EXPECT_EQ(b, w.backward) << w.text << " backward";
    }
    TSearchPos pos{0, 0};
    EXPECT_EQ(SearchBuf("a-x", pos, "-x", kDown | kWord), 1)
        << "a pattern edge that is no word character needs no boundary";
}

TEST(TextSearch, EmptyPatternsAndTextsFindNothing) {
    // One pos serves both failing calls, so the checks at the end show that neither changed it.
    TSearchPos pos{1, 2};
    EXPECT_FALSE(SearchText("", pos, "a", kDown));
    EXPECT_FALSE(SearchText("abc", pos, "", kDown));
    EXPECT_EQ(pos.SelStart, 1);
    EXPECT_EQ(pos.SelLength, 2);
}

TEST(TextSearch, HalfWidthTextBecomesFullWidthWithJoinedSoundMarks) {
    EXPECT_EQ(HankakuToZenkaku("A1 \\~`"), Sjis(u"Ａ１　￥￣｀"));
    // The sound marks DE and DF join the kana before them where a joined character exists: B6 DE
    // is ガ, CA DF is パ, B3 DE is ヴ. There is none for B6 DF, so カ and the mark stay two
    // characters.
    EXPECT_EQ(HankakuToZenkaku("\xB6\xDE\xCA\xDF\xB3\xDE\xB6\xDF"), Sjis(u"ガパヴカ゜"));
    EXPECT_EQ(HankakuToZenkaku(Sjis(u"漢字")), Sjis(u"漢字"));
}

// The characters of a text with their offsets, by the codec's rule.
std::vector<std::pair<int, std::string>> Characters(const std::string& text) {
    std::vector<std::pair<int, std::string>> out;
    for (size_t i = 0; i < text.size();) {
        // Stepping by whole characters keeps trail bytes from being taken for starts: "a" and ソ
        // give offsets 0 and 1, and the next character begins at 3.
        const size_t n = platform::Cp932CharLength(text, i);
        out.emplace_back(static_cast<int>(i), text.substr(i, n));
        i += n;
    }
    return out;
}

// The reference: every character start tried in turn, characters compared whole with
// ASCII letters folded, and whole words checked on the characters around the match.
int NaiveSearch(const std::string& text, const std::string& pattern, int start, bool forward,
                bool matchCase, bool wholeWord) {
    // start is the lowest offset a match may begin at when going forward, the highest when going
    // backward. The pattern must not be empty, because the whole-word check looks at its last
    // character.
    const auto chars = Characters(text);
    const auto pat = Characters(pattern);
    // Subtracting 0x20 turns "a" (61) into "A" (41). The size test keeps the bytes of double-byte
    // characters out of it.
    auto fold = [&](std::string s) {
        if (!matchCase && s.size() == 1 && s[0] >= 'a' && s[0] <= 'z') s[0] -= 0x20;
        return s;
    };
    // Double-byte characters count as parts of words. Among single bytes, digits, letters and the
    // lone lead bytes 81 and 83 fall outside the ranges, while the underscore (5F) lies inside one
    // and so ends a word.
    auto delimiter = [](const std::string& c) {
        if (c.size() == 2) return false;
        const auto b = static_cast<unsigned char>(c[0]);
        return b <= 0x2F || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
               (b >= 0x7B && b <= 0x80) || (b >= 0xA0 && b <= 0xA5) || b >= 0xFD;
    };
    auto matches = [&](size_t i) {
        // Must come first, as the loop below reads pat.size() characters from i on.
        if (i + pat.size() > chars.size()) return false;
        for (size_t k = 0; k < pat.size(); ++k)
            if (fold(chars[i + k].second) != fold(pat[k].second)) return false;
        if (!wholeWord) return true;
        // An edge passes if the match's own outer character is a delimiter, if it lies at the end
        // of the text, or if the neighbour is a delimiter.
        const bool startOk = delimiter(chars[i].second) || i == 0 || delimiter(chars[i - 1].second);
        const size_t end = i + pat.size();
        const bool endOk =
            delimiter(chars[end - 1].second) || end == chars.size() || delimiter(chars[end].second);
        return startOk && endOk;
    };
    if (forward) {
        for (size_t i = 0; i < chars.size(); ++i)
            if (chars[i].first >= start && matches(i)) return chars[i].first;
        return -1;
    }
    // The index is unsigned, so it is tested before being lowered; the loop ends after 0 without
    // wrapping. A negative start admits no character and gives -1.
    for (size_t i = chars.size(); i-- > 0;)
        if (chars[i].first <= start && matches(i)) return chars[i].first;
    return -1;
}

TEST(TextSearch, AgreesWithASimpleMatcherOnRandomText) {
    // Chosen so that chance builds hard cases: characters ending in the backslash byte, and lone
    // lead bytes that join with what follows, as 83 and a backslash become ソ. The zero byte checks
    // that lengths, not terminators, bound the text.
    const std::vector<std::string> alphabet = {"a",
                                               "A",
                                               "b",
                                               "B",
                                               " ",
                                               "-",
                                               "_",
                                               "\\",
                                               "\r",
                                               "\n",
                                               std::string(1, '\0'),
                                               Sjis(u"ソ"),
                                               Sjis(u"表"),
                                               Sjis(u"あ"),
                                               "\x83",
                                               "\x81"};
    // A fixed seed repeats the same rounds on each run, but the distributions' results may differ
    // between standard libraries, so a round number is comparable only within one.
    std::mt19937 rng(16);
    auto pick = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)];
        return s;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string text = pick(std::uniform_int_distribution<int>(1, 30)(rng));
        std::string pattern = pick(std::uniform_int_distribution<int>(1, 3)(rng));
        if (platform::Cp932IsLeadByte(static_cast<unsigned char>(pattern.back())) &&
            Characters(pattern).back().second.size() == 1)
            continue;  // a pattern ending in a lone lead byte means another character
        const bool forward = rng() % 2, matchCase = rng() % 2, wholeWord = rng() % 2;
        int start = std::uniform_int_distribution<int>(0, static_cast<int>(text.size()))(rng);
        // An offset in the middle of a pair moves one byte in the search direction, onto a
        // character boundary.
        if (!platform::Cp932IsCharStart(text, static_cast<size_t>(start)))
            start += forward ? 1 : -1;
        const TSearchOptions options =
            (forward ? kDown : 0) | (matchCase ? kCase : 0) | (wholeWord ? kWord : 0);
        TSearchPos pos{start, 0};
        const int got = SearchBuf(text, pos, pattern, options);
        // A backward match must end at or before start, while the reference limits where it
        // begins, so the pattern's size is taken off: start 4 with a 2-byte pattern allows
        // beginnings up to 2. This holds because none of the options used here lets a match differ
        // in length from the pattern.
        const int reference =
            NaiveSearch(text, pattern, forward ? start : start - static_cast<int>(pattern.size()),
                        forward, matchCase, wholeWord);
        ASSERT_EQ(got, reference) << "round " << round << " forward " << forward << " case "
                                  << matchCase << " word " << wholeWord << " start " << start;
    }
}

}  // namespace
}  // namespace tev::engine
