// The built-in engine against glibc's POSIX matcher, which also finds the leftmost match
// and the longest one starting there: seeded random patterns in the syntax both share, over
// random texts. Every pattern the peer compiles must compile here too, and every search must
// give the same span.
#include <regex.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "editorctl/regex/RegularExpression.h"

using namespace tev::editorctl;

namespace {

// A compiled POSIX pattern: extended syntax, and with REG_NEWLINE "." and "[^...]" skip LF
// and "^" and "$" hold at line starts and ends, as the engine's LF mode reads them.
class TPosixPattern {
public:
    explicit TPosixPattern(const std::string& pattern)
        : ok_(regcomp(&re_, pattern.c_str(), REG_EXTENDED | REG_NEWLINE) == 0) {}
    ~TPosixPattern() {
        if (ok_) regfree(&re_);
    }
    TPosixPattern(const TPosixPattern&) = delete;
    TPosixPattern& operator=(const TPosixPattern&) = delete;

    bool Compiled() const { return ok_; }
    // REG_NOTBOL: the text does not begin at a line start.
    std::optional<TREMatch> Search(const std::string& text, bool lineStart) const {
        regmatch_t m;
        if (regexec(&re_, text.c_str(), 1, &m, lineStart ? 0 : REG_NOTBOL) != 0)
            return std::nullopt;
        return TREMatch{static_cast<std::size_t>(m.rm_so), static_cast<std::size_t>(m.rm_eo)};
    }

private:
    regex_t re_{};
    bool ok_;
};

// Patterns in the syntax both engines read alike: literals, escaped metacharacters, ".",
// bracket expressions without escapes, groups, "|", one quantifier per atom, "^" at the
// start and "$" at the end of a top-level alternative.
class TPatternGenerator {
public:
    explicit TPatternGenerator(unsigned seed) : rng_(seed) {}

    std::string Pattern() {
        if (Pick(25) == 0) return Counted();
        std::string out;
        const int branches = 1 + (Pick(4) == 0) + (Pick(8) == 0);
        for (int b = 0; b < branches; ++b) {
            if (b > 0) out += '|';
            if (Pick(6) == 0) out += '^';
            out += Term(3);
            if (Pick(6) == 0) out += '$';
        }
        return out;
    }

private:
    // (a|b)*a followed by N times (a|b): its DFA needs 2^(N+1) states.
    std::string Counted() {
        std::string out = "(a|b)*a";
        for (int i = Pick(16); i > 0; --i) out += "(a|b)";
        return out;
    }
    std::string Expression(int depth) {
        std::string out = Term(depth);
        while (Pick(3) == 0) {
            out += '|';
            out += Term(depth);
        }
        return out;
    }
    std::string Term(int depth) {
        std::string out;
        for (int i = 1 + Pick(3); i > 0; --i) out += Factor(depth);
        return out;
    }
    std::string Factor(int depth) {
        static const char* const kQuantifiers[] = {"", "", "", "", "*", "+", "?"};
        std::string out = Atom(depth);
        out += kQuantifiers[Pick(7)];
        return out;
    }
    std::string Atom(int depth) {
        static const char* const kAtoms[] = {"a",     "b",    "c",    "a",     "b",
                                             ".",     "\\.",  "[ab]", "[^a]",  "[b-c]",
                                             "[^bc]", "[.a]", "x",    "[a-c.]"};
        if (depth > 0 && Pick(4) == 0) {
            std::string out(1, '(');
            out += Expression(depth - 1);
            out += ')';
            return out;
        }
        return kAtoms[Pick(static_cast<int>(std::size(kAtoms)))];
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::mt19937 rng_;
};

std::string RandomText(std::mt19937& rng, int maxLength) {
    static const char kAlphabet[] = "aaabbbc.x\n";
    std::string text;
    for (int n = std::uniform_int_distribution<int>(0, maxLength)(rng); n > 0; --n)
        text += kAlphabet[rng() % (sizeof kAlphabet - 1)];
    return text;
}

std::string Show(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::optional<TREMatch> Ours(const TAWKStr& re, const std::string& text, bool lineStart) {
    const bool anchored = re.HasLineHeadAnchor() || re.HasLineTailAnchor();
    if (!anchored) return re.SearchPlain(text);
    return lineStart ? re.SearchAtLineStart(text) : re.SearchAfterLineStart(text);
}

void ExpectSameSpan(const std::optional<TREMatch>& ours, const std::optional<TREMatch>& peer,
                    const std::string& pattern, const std::string& text, bool lineStart) {
    std::string where = pattern;
    where += " on \"";
    where += Show(text);
    where += lineStart ? "\"" : "\" (not at a line start)";
    ASSERT_EQ(ours.has_value(), peer.has_value()) << where;
    if (!peer) return;
    EXPECT_EQ(ours->Start, peer->Start) << where;
    EXPECT_EQ(ours->End, peer->End) << where;
}

TEST(RegularExpressionPosix, SeededPatternsAgreeWithTheSystemMatcher) {
    TPatternGenerator generator(19);
    std::mt19937 rng(20240619);
    TAWKStr re;
    re.SetLineSeparator(mcls_LF);
    int compared = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string pattern = generator.Pattern();
        const TPosixPattern peer(pattern);
        if (!peer.Compiled()) continue;
        try {
            re.SetRegExp(pattern);
        } catch (const ERegExpParser& e) {
            FAIL() << pattern << " refused: " << e.what();
        }
        for (int t = 0; t < 6; ++t) {
            const std::string text = RandomText(rng, t < 5 ? 16 : 200);
            const bool lineStart = rng() % 4 != 0;
            ASSERT_NO_FATAL_FAILURE(ExpectSameSpan(
                Ours(re, text, lineStart), peer.Search(text, lineStart), pattern, text, lineStart));
            ++compared;
        }
    }
    EXPECT_GT(compared, 15000);
}

// The same searches over Shift-JIS: each letter of pattern and text becomes a character
// whose bytes tempt a byte-wise search ("ア" is 83 41, holding "A"; "表" is 95 5C), and the
// spans found, counted in characters, must be the peer's on the letters.
std::string ToShiftJis(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        switch (c) {
            case 'a':
                out += "\x83\x41";  // ア
                break;
            case 'b':
                out += "\x95\x5C";  // 表
                break;
            case 'c':
                out += "\x82\xA0";  // あ
                break;
            case 'x':
                out += 'A';
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::optional<TREMatch> InCharacters(const std::optional<TREMatch>& bytes,
                                     const std::string& sjis) {
    if (!bytes) return std::nullopt;
    std::size_t start = 0, end = 0, chars = 0;
    for (std::size_t pos = 0; pos <= sjis.size(); ++chars) {
        if (pos == bytes->Start) start = chars;
        if (pos == bytes->End) end = chars;
        if (pos == sjis.size()) break;
        pos += static_cast<unsigned char>(sjis[pos]) >= 0x80 ? 2 : 1;
    }
    return TREMatch{start, end};
}

TEST(RegularExpressionPosix, ShiftJisTextsAgreeCharacterForCharacter) {
    TPatternGenerator generator(932);
    std::mt19937 rng(20240932);
    TAWKStr re;
    re.SetLineSeparator(mcls_LF);
    for (int round = 0; round < 1500; ++round) {
        std::string pattern = generator.Pattern();
        // Ranges would span other characters once the letters are double-byte.
        for (const auto& [range, letters] : {std::pair{"b-c", "bc"}, std::pair{"a-c", "abc"}})
            for (std::size_t at; (at = pattern.find(range)) != std::string::npos;)
                pattern.replace(at, 3, letters);
        const TPosixPattern peer(pattern);
        if (!peer.Compiled()) continue;
        ASSERT_NO_THROW(re.SetRegExp(ToShiftJis(pattern))) << pattern;
        for (int t = 0; t < 4; ++t) {
            const std::string text = RandomText(rng, 24);
            const bool lineStart = rng() % 4 != 0;
            const std::string sjis = ToShiftJis(text);
            ASSERT_NO_FATAL_FAILURE(ExpectSameSpan(InCharacters(Ours(re, sjis, lineStart), sjis),
                                                   peer.Search(text, lineStart), pattern, text,
                                                   lineStart));
        }
    }
}

std::string RandomAb(std::mt19937& rng, std::size_t length) {
    std::string text(length, 'a');
    for (char& c : text) c = rng() % 2 ? 'a' : 'b';
    return text;
}

TEST(RegularExpressionPosix, PatternsWhoseWholeDfaIsHugeAreAnswered) {
    std::mt19937 rng(13);
    for (int n : {13, 16}) {
        std::string pattern = "x(a|b)*a";
        for (int i = 0; i < n; ++i) pattern += "(a|b)";
        SCOPED_TRACE(pattern);
        TAWKStr re;
        ASSERT_NO_THROW(re.SetRegExp(pattern));
        const TPosixPattern peer(pattern);
        ASSERT_TRUE(peer.Compiled());
        for (int t = 0; t < 4; ++t) {
            std::string text = "bb";
            text += RandomAb(rng, 3);
            text += 'x';
            text += RandomAb(rng, 3000);
            ASSERT_NO_FATAL_FAILURE(ExpectSameSpan(re.SearchPlain(text), peer.Search(text, true),
                                                   pattern, "(random a and b)", true));
        }
    }
}

TEST(RegularExpressionPosix, TextsThatOverflowTheStateCacheAreSteppedOnTheNfa) {
    // Nearly every character of a random text reaches a state never seen before, so the
    // cache fills again and again; the search goes on without it and still agrees.
    std::string pattern = "(a|b)*a";
    for (int i = 0; i < 22; ++i) pattern += "(a|b)";
    TAWKStr re;
    re.SetRegExp(pattern);
    const TPosixPattern peer(pattern);
    ASSERT_TRUE(peer.Compiled());
    std::mt19937 rng(22);
    std::string text = "c";
    text += RandomAb(rng, 40000);
    text += 'c';
    ASSERT_NO_FATAL_FAILURE(
        ExpectSameSpan(re.SearchPlain(text), peer.Search(text, true), pattern, "(random)", true));
    const TRE_DFA::TCacheStats stats = re.DFA().CacheStats();
    EXPECT_GT(stats.Flushes, 0u);
    EXPECT_GT(stats.NfaSteps, 0u);
}

}  // namespace
