// The built-in regular-expression layer through the editor control: find next, previous and
// replace-all on a table of patterns, the options it keeps, case and fuzzy characters, the
// limit on what a find takes (never on what a replace takes), escapes in replacements, and
// patterns it cannot search: searched as text when they do not parse, reported when too
// complex.

#include <gtest/gtest.h>

#include <random>

#include "editorctl/KestoEditorFixture.h"
#include "editorctl/regex/RegExpScanner.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {
namespace {

using BuiltInLayer = SearchLayerTestT<TBuiltInSearchEditor>;

// Where each hit of a find stands: text offset and length.
using TAwkHits = std::vector<std::pair<int, int>>;

TEST_F(BuiltInLayer, FindsStepsAndReplacesOnATableOfPatterns) {
    const struct {
        const char* name;
        std::string pattern, text;
        TAwkHits hits;
        std::string replaced;  // every hit replaced by "X"
    } cases[] = {
        {"runs", "b+", "abbc\r\nbd", {{1, 2}, {6, 1}}, "aXc\r\nXd"},
        // Empty matches are no hits; the search goes on after them.
        {"empty matches", "a*", "baab\r\nb", {{1, 2}}, "bXb\r\nb"},
        // "^" holds where a line starts, never where a search resumes after a hit.
        {"line heads", "^a", "aaa\r\nab", {{0, 1}, {5, 1}}, "Xaa\r\nXb"},
        {"line tails", "c$", "cc\r\ncx", {{1, 1}}, "cX\r\ncx"},
        {"double-byte",
         Sjis(u"表."),
         Sjis(u"表示の表") + "x",
         {{0, 4}, {6, 3}},
         "X" + Sjis(u"の") + "X"},
        // Matches of "x*" are empty before 表 and are skipped by its whole character.
        {"empty before double-byte", "x*", Sjis(u"表") + "x", {{2, 1}}, Sjis(u"表") + "X"},
        // Not a pattern: the text itself is looked for.
        {"parse error", "(a", "x(ay(a", {{1, 2}, {4, 2}}, "xXyX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        Find(c.pattern, kRegexp);
        editor->SetRowCol(0, 0);
        TAwkHits forward;
        while (editor->FindNextPattern(c.pattern))
            forward.emplace_back(editor->GetSelStart(), editor->GetSelLength());
        EXPECT_EQ(forward, c.hits);
        editor->CleanSelection();
        editor->SetRowCol(editor->RowCount() - 1, editor->ExpandTabLength(editor->RowCount() - 1));
        TAwkHits backward;
        while (editor->FindPrevPattern(c.pattern))
            backward.insert(backward.begin(), {editor->GetSelStart(), editor->GetSelLength()});
        EXPECT_EQ(backward, c.hits);
        EXPECT_EQ(editor->SearchErrorText(), u"");

        editor->SetModified(false);
        EXPECT_EQ(editor->ReplaceAll("X", true, true), static_cast<int>(c.hits.size()));
        EXPECT_EQ(Text(), c.replaced);
        editor->Undo();  // one step
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(editor->FastReplaceAll("X", true, true), static_cast<int>(c.hits.size()));
        EXPECT_EQ(Text(), c.replaced);
    }
}

TEST_F(BuiltInLayer, AHitIsFoundAcrossTheRowsOfAWrappedLine) {
    SetText(std::string(18, 'x') + "abbbcd\r\n");
    editor->List().WrapOption().SetWrapByte(20);
    editor->SetWordWrap(true);
    ASSERT_EQ(editor->RowCount(), 2);
    Find("ab+c", kRegexp);
    ASSERT_TRUE(editor->FindNextPattern("ab+c"));
    EXPECT_EQ(editor->GetSelText(), "abbbc");
    EXPECT_EQ(editor->CollectRowHits(1), 1);
    EXPECT_EQ(editor->Hits()[0].Start, 19);
}

TEST_F(BuiltInLayer, APatternTooComplexIsReportedWithItsMessageAndSearchedNoOtherWay) {
    // Too deeply nested to compile; and a search whose automaton the text keeps rebuilding.
    const std::string nested = std::string(2000, '(') + "a" + std::string(2000, ')');
    std::string rebuilding = "(a|b)*a";
    for (int i = 0; i < 40; ++i) rebuilding += "(a|b)";
    std::mt19937 rng(106);
    std::string line(200000, 'a');
    for (char& c : line) c = rng() % 2 ? 'a' : 'b';
    const std::string text = "a\r\n" + line + "\r\n";
    for (const std::string& pattern : {nested, rebuilding}) {
        SCOPED_TRACE(pattern.substr(0, 20));
        SetText(text);
        editor->SetModified(false);
        Find(pattern, kRegexp);
        editor->SetRowCol(0, 0);
        EXPECT_FALSE(editor->FindNextPattern(pattern));
        EXPECT_EQ(editor->SearchErrorText(), platform::NativeToWide(kREMsgTooComplex));
        EXPECT_EQ(editor->ReplaceAll("X", true, true), 0);
        EXPECT_EQ(editor->FastReplaceAll("X", true, true), 0);
        EXPECT_EQ(editor->SearchErrorText(), platform::NativeToWide(kREMsgTooComplex));
        EXPECT_EQ(Text(), text);
        EXPECT_FALSE(editor->Modified());
        // A pattern that can be searched clears the report.
        Find("b", kRegexp);
        EXPECT_TRUE(editor->FindNextPattern("b"));
        EXPECT_EQ(editor->SearchErrorText(), u"");
    }
}

TEST_F(BuiltInLayer, KeepsRegularExpressionsApartFromMatchCaseAndWholeWords) {
    const struct {
        TKestoExSearchOptions given, kept;
    } cases[] = {
        {kRegexp | ExOption(keMatchCase) | ExOption(keWholeWord), kRegexp},
        {kRegexp | ExOption(keFuzzy) | ExOption(keEscSeq), kRegexp | ExOption(keFuzzy)},
        {ExOption(keMatchCase) | ExOption(keWholeWord) | ExOption(keFuzzy) |
             ExOption(keSelectAreaSearch),
         ExOption(keMatchCase) | ExOption(keWholeWord)},
    };
    for (const auto& c : cases) {
        editor->SetExSearchOptions(c.given);
        EXPECT_EQ(editor->ExSearchOptions(), c.kept);
    }
}

TEST_F(BuiltInLayer, RegularExpressionsMatchCaseUnlessFuzzy) {
    const struct {
        std::string pattern;
        TKestoExSearchOptions options;
        std::string text;
        int hits;
    } cases[] = {
        {"abc", kRegexp, "ABC abc", 1},
        {"abc", 0, "ABC abc", 2},
        {"[a-c]+", kRegexp | ExOption(keFuzzy), "xABCx", 1},
        {"abc", kRegexp | ExOption(keFuzzy), Sjis(u"ａｂｃ") + " ABC", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        SetText(c.text);
        Find(c.pattern, c.options);
        EXPECT_EQ(editor->CollectRowHits(0), c.hits);
    }
}

TEST_F(BuiltInLayer, AFindTakesNoHitOverTwoHundredFiftyBytesButReplaceAllTakesEveryHit) {
    const std::string longRun(300, 'x');
    int length = 0;
    Find("x+", kRegexp);
    EXPECT_EQ(editor->FindInString(longRun, length), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(editor->FindInString(std::string(250, 'x'), length), 1);
    EXPECT_EQ(length, 250);

    // Over line ends a find stops at the long hit; the replace goes on past it.
    const std::string text = longRun + "\r\nab\r\nxx\r\nab";
    SetText(text);
    Find("x+\\r\\na", kRegexp);
    editor->SetRowCol(0, 0);
    EXPECT_FALSE(editor->FindNextPattern(editor->FindString()));
    EXPECT_EQ(editor->ReplaceAll("-", true, true), 2);
    EXPECT_EQ(Text(), "-b\r\n-b");
    SetText(text);
    EXPECT_EQ(editor->FastReplaceAll("-", true, true), 2);
    EXPECT_EQ(Text(), "-b\r\n-b");

    // Within lines the row hits have no limit.
    SetText(longRun + "\r\nab xx");
    Find("x+", kRegexp);
    editor->SetRowCol(0, 0);
    ASSERT_TRUE(editor->FindNextPattern("x+"));
    EXPECT_EQ(editor->GetSelLength(), 300);
    EXPECT_EQ(editor->FastReplaceAll("y", true, true), 2);
    EXPECT_EQ(Text(), "y\r\nab y");
}

TEST_F(BuiltInLayer, ReplacementsExpandEscapesOnlyForRegularExpressions) {
    for (const TKestoExSearchOptions options : {kRegexp, TKestoExSearchOptions{0}}) {
        SetText("x-x");
        Find("-", options);
        EXPECT_EQ(editor->FastReplaceAll("a\\tb", true, true), 1);
        EXPECT_EQ(Text(), options ? "xa\tbx" : "xa\\tbx");
    }
}

TEST_F(BuiltInLayer, AnEscapedBackslashBeforeNCannotBeSearched) {
    SetText("a\\n\r\nb");
    editor->SetModified(false);
    Find("a\\\\n", kRegexp);
    EXPECT_FALSE(editor->FindNextPattern(editor->FindString()));
    EXPECT_TRUE(editor->PatternUnsearchable());
    EXPECT_EQ(editor->ReplaceAll("X", true, true), 0);
    EXPECT_EQ(editor->FastReplaceAll("X", true, true), 0);
    EXPECT_FALSE(editor->Modified());
}

}  // namespace
}  // namespace tev::editorctl::testing
