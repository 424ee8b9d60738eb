// The Oniguruma search layer through the editor control (skipped where the library is
// absent): capture references in replacements, catastrophic patterns, replace-all without a
// hit, case folding, patterns over line ends, whole words and the search area there, the
// highlight text, refused patterns; and the fall-back to the built-in layer when the
// library is hidden.

#include <gtest/gtest.h>

#include "editorctl/KestoEditorFixture.h"
#include "editorctl/regex/RegExpScanner.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {
namespace {

using OnigurumaLayer = SearchLayerTestT<TOnigurumaSearchEditor>;
using HiddenOniguruma = SearchLayerTestT<TBuiltInSearchEditor>;

// Here the control works without the library, so the built-in engine must serve the same calls.
// The version and the notice are empty rather than an error.
TEST_F(HiddenOniguruma, AControlCreatedWithoutTheLibrarySearchesWithTheBuiltInEngine) {
    EXPECT_FALSE(editor->OnigurumaBound());
    EXPECT_EQ(editor->OnigVersion(), "");
    EXPECT_EQ(editor->OnigNotice(), "");
    // Match case and escape sequences are asked for on purpose. The control drops both bits when
    // Oniguruma is not bound, so only the regexp option is read back.
    Find("(a)b+", kRegexp | ExOption(keMatchCase) | ExOption(keEscSeq));
    EXPECT_EQ(editor->ExSearchOptions(), kRegexp);
    SetText("abb ab\r\nx");
    // "abb" and "ab" both match a, then one or more b, which gives two replacements. The "x" on
    // the second line stays.
    EXPECT_EQ(editor->FastReplaceAll("[\\1]", true, true), 2);
    // The built-in engine has no captures: the reference stays as written.
    EXPECT_EQ(Text(), "[\\1] [\\1]\r\nx");
}

TEST_F(OnigurumaLayer, TheLibraryIsBoundForTheControlsLife) {
    EXPECT_TRUE(editor->OnigurumaBound());
    EXPECT_EQ(editor->OnigVersion().substr(0, 2), "6.");
    EXPECT_NE(editor->OnigNotice(), "");
    // The control filters what it is given: the fuzzy and find-area bits are gone afterwards,
    // match case is kept, and the escape sequence bit is set though this call does not name it.
    Find("a", kRegexp | ExOption(keFuzzy) | ExOption(keMatchCase) | ExOption(keFindArea));
    EXPECT_EQ(editor->ExSearchOptions(), kRegexp | ExOption(keMatchCase) | ExOption(keEscSeq));
}

// Runs each case through three routes, FastReplaceAll, ReplaceAll and replacing hit by hit, and
// expects the same text from all of them. The undo between the routes gives each one the same
// starting text.
TEST_F(OnigurumaLayer, ReplacementsSubstituteCapturesOnceInEveryReplaceOperation) {
    std::string twelve;
    // Builds "(a)(b)" and so on up to "(l)". Twelve groups are needed to show that "\12" is read
    // as group twelve, "l", and not as group one followed by a 2.
    for (char c = 'a'; c < 'a' + 12; ++c) twelve += std::string("(") + c + ")";
    const struct {
        std::string pattern, text, replacement, expected;
        int count;
    } cases[] = {
        {"(a)(b)", "ab", "\\1-\\2", "a-b", 1},
        {twelve, "abcdefghijkl", "[\\12|\\11|\\1]", "[l|k|a]", 1},
        // The group that took no part is empty and keeps its place.
        {"(a)|(b)", "ab", "[\\1\\2]", "[a][b]", 2},
        // A capture that holds "\1" is not read again.
        {"(\\S+)", "x\\1y", "\\1\\1", "x\\1yx\\1y", 1},
        {"(b)", "abc\r\nb", "\\t\\1\\n", "a\tb\r\nc\r\n\tb\r\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " / " + c.replacement);
        Find(c.pattern, kRegexp);
        SetText(c.text);
        EXPECT_EQ(editor->FastReplaceAll(c.replacement, true, true), c.count);
        EXPECT_EQ(Text(), c.expected);
        editor->Undo();
        // An assertion that stops the test, because the next route would otherwise start from text
        // already replaced and its result would mean nothing.
        ASSERT_EQ(Text(), c.text);
        EXPECT_EQ(editor->ReplaceAll(c.replacement, true, true), c.count);
        EXPECT_EQ(Text(), c.expected);
        editor->Undo();  // one step
        ASSERT_EQ(Text(), c.text);
        // Hit by hit: each found hit replaced with its own captures.
        editor->SetRowCol(0, 0);
        // The search has to go on behind the text just inserted. With "(a)|(b)" the first step
        // turns "ab" into "[a]b", and the second must take the "b" and not the "a" between the
        // brackets.
        for (int i = 0; i < c.count; ++i) {
            ASSERT_TRUE(editor->FindNextPattern(c.pattern));
            EXPECT_TRUE(editor->ReplaceSelection(c.replacement));
        }
        EXPECT_EQ(Text(), c.expected);
    }
}

// Both operations must agree on the text, the count and the modified flag, and a single undo must
// take back all the hits of a case, even when they lie on several lines.
TEST_F(OnigurumaLayer, FastReplaceAllOfAnExpressionGivesWhatReplaceAllGivesAsOneUndoStep) {
    // The case using these words searches for the first word plus one more character. The
    // occurrence right before the CR LF is no hit, as "." does not take the line break, so two of
    // three are replaced.
    const std::string kyu = foundation::WideToSJIS(u"旧称"), shin = foundation::WideToSJIS(u"新称");
    const struct {
        std::string pattern, text, replacement, expected;
        int count;
    } cases[] = {
        {"[0-9]+", "a1 b22\r\nc\r\n333", "#", "a# b#\r\nc\r\n#", 3},
        {"^x", "xa\r\nXb\r\nax", "-", "-a\r\n-b\r\nax", 2},
        {kyu + ".", kyu + "a " + kyu + "\r\n" + kyu + "b", shin, shin + " " + kyu + "\r\n" + shin,
         2},
        {"(a)(b)", "ab\r\nab", "\\2\\1", "ba\r\nba", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " in " + c.text);
        for (const bool fast : {true, false}) {
            Find(c.pattern, kRegexp);
            SetText(c.text);
            // Cleared after the text is set, so that the flag checked below can only come from the
            // replacement.
            editor->SetModified(false);
            EXPECT_EQ(fast ? editor->FastReplaceAll(c.replacement, true, true)
                           : editor->ReplaceAll(c.replacement, true, true),
                      c.count);
            EXPECT_EQ(Text(), c.expected);
            EXPECT_TRUE(editor->Modified());
            editor->Undo();
            EXPECT_EQ(Text(), c.text);
        }
    }
}

TEST_F(OnigurumaLayer, ACatastrophicPatternReturnsAndSaysItIsTooComplex) {
    // The ways to split a run into pieces of one and two grow like the Fibonacci numbers: four
    // letters already have five. At 10000 letters, trying them all would never end.
    const std::string run(10000, 'a');
    Find("(a|aa)+$", kRegexp);
    SetText(run);
    ASSERT_TRUE(editor->FindNextPattern(editor->FindString()));
    EXPECT_EQ(editor->GetSelLength(), 10000);
    // A character that fails the "$" makes every way of splitting the run fail first.
    SetText(run + "b\r\n");
    editor->SetModified(false);
    editor->SetRowCol(0, 0);
    // The search does not raise here. It returns false, and the reason is left in the error text,
    // which is how a caller tells a refused search from one without a hit.
    EXPECT_FALSE(editor->FindNextPattern(editor->FindString()));
    EXPECT_EQ(editor->SearchErrorText(), platform::NativeToWide(kREMsgTooComplex));
    // A refused search counts as no replacements, and must not leave the text marked as modified.
    EXPECT_EQ(editor->FastReplaceAll("x", true, true), 0);
    EXPECT_EQ(editor->ReplaceAll("x", true, true), 0);
    EXPECT_EQ(editor->SearchErrorText(), platform::NativeToWide(kREMsgTooComplex));
    EXPECT_FALSE(editor->Modified());
}

TEST_F(OnigurumaLayer, ReplaceAllWithoutAHitLeavesTheTextUnmodifiedAndUndoAsItWas) {
    SetText("abc\r\ndef\r\n");
    editor->SetModified(false);
    // Taken before the replacements, to show that one without a hit adds no empty undo group.
    const int steps = editor->GetUndoObj().UndoList().GroupCount();
    // One pattern stays within a line and the other spans a line end, so both kinds of search are
    // covered.
    for (const std::string pattern : {"z+", "z\\nz"}) {
        Find(pattern, kRegexp);
        EXPECT_EQ(editor->FastReplaceAll("y", true, true), 0);
        EXPECT_EQ(editor->ReplaceAll("y", true, true), 0);
        EXPECT_EQ(editor->ReplaceAll("y", true, false), 0);
    }
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->GetUndoObj().UndoList().GroupCount(), steps);
    EXPECT_EQ(Text(), "abc\r\ndef\r\n");
}

TEST_F(OnigurumaLayer, RegularExpressionsFoldCaseUnlessMatchCase) {
    SetText("ABC abc");
    Find("a.c", kRegexp);
    EXPECT_EQ(editor->CollectRowHits(0), 2);
    Find("a.c", kRegexp | ExOption(keMatchCase));
    EXPECT_EQ(editor->CollectRowHits(0), 1);
    // Literal text is taken as it stands.
    Find("a.c", 0);
    // As literal text the dot is only a dot, and "a.c" does not occur in "ABC abc".
    EXPECT_EQ(editor->CollectRowHits(0), 0);
}

TEST_F(OnigurumaLayer, APatternOverLineEndsIsFoundWithinTheJoinedLines) {
    SetText("ab\r\ncd\r\nab\r\ncd\r\nef");
    // The three spellings of the line break must all meet the same CR LF and select it whole.
    for (const std::string pattern : {"b\\nc", "b\\rc", "b\\r\\nc"}) {
        SCOPED_TRACE(pattern);
        Find(pattern, kRegexp);
        editor->CleanSelection();
        editor->SetRowCol(0, 0);
        ASSERT_TRUE(editor->FindNextPattern(pattern));
        EXPECT_TRUE(editor->GetSelected());  // a normal selection
        // Offsets count CR and LF as one each. The first "b" is at 1, and the second, after two
        // lines of four bytes, at 9.
        EXPECT_EQ(editor->GetSelStart(), 1);
        EXPECT_EQ(editor->GetSelText(), "b\r\nc");
        ASSERT_TRUE(editor->FindNextPattern(pattern));
        EXPECT_EQ(editor->GetSelStart(), 9);
        EXPECT_FALSE(editor->FindNextPattern(pattern));
        // The failed search before this must leave the position alone: stepping back from the hit
        // at 9 gives the one at 1.
        ASSERT_TRUE(editor->FindPrevPattern(pattern));
        EXPECT_EQ(editor->GetSelStart(), 1);
        EXPECT_FALSE(editor->FindPrevPattern(pattern));
    }
    // Three lines are not found within two.
    Find("b\\ncd\\na", kRegexp);
    // The pattern touches three lines, "ab", "cd" and "ab", so joining two at a time cannot show
    // it a full match.
    editor->SetFindLineFeedCount(2);
    editor->CleanSelection();
    editor->SetRowCol(0, 0);
    EXPECT_FALSE(editor->FindNextPattern(editor->FindString()));
    editor->SetFindLineFeedCount(0);  // ignored
    EXPECT_EQ(editor->FindLineFeedCount(), 2);
    editor->SetFindLineFeedCount(3);
    EXPECT_TRUE(editor->FindNextPattern(editor->FindString()));
    EXPECT_EQ(editor->GetSelText(), "b\r\ncd\r\na");
    // The hit runs from the first "b" to the second "a", so what is left of both lines is joined
    // around the dash.
    EXPECT_EQ(editor->FastReplaceAll("-", true, true), 1);
    EXPECT_EQ(Text(), "a-b\r\ncd\r\nef");
}

TEST_F(OnigurumaLayer, AWholeWordSearchOverLineEndsTakesOnlyWholeWords) {
    // The pattern matches at 1, 7 and 14, but only the last is a whole word: an "x" stands before
    // the first, and the second ends inside "cd".
    SetText("xab\r\nc ab\r\ncd ab\r\nc");
    Find("ab\\nc", kRegexp | ExOption(keWholeWord));
    editor->SetRowCol(0, 0);
    ASSERT_TRUE(editor->FindNextPattern(editor->FindString()));
    EXPECT_EQ(editor->GetSelStart(), 14);
    EXPECT_FALSE(editor->FindNextPattern(editor->FindString()));
    editor->CleanSelection();
    // Starts from the end of the text, so that the backward search must pass the other two matches
    // as well.
    editor->SetRowCol(3, 1);
    ASSERT_TRUE(editor->FindPrevPattern(editor->FindString()));
    EXPECT_EQ(editor->GetSelStart(), 14);
    EXPECT_FALSE(editor->FindPrevPattern(editor->FindString()));
}

TEST_F(OnigurumaLayer, TheSearchAreaIsComparedInBytes) {
    // The tab fills columns 0 to 7, so the hits' bytes (1, 4, 7) and columns (8, 11, 14)
    // differ; the area covers the middle "ab" only.
    SetText("\tab ab ab\r\nab");
    Select(0, 11, 0, 13);
    // The area is taken from the selection, so it has to be stored before the selection is
    // cleared, and it stays in force afterwards.
    editor->StoreSearchArea();
    editor->CleanSelection();
    Find("ab", ExOption(keSelectAreaSearch));
    ASSERT_EQ(editor->CollectRowHits(0), 1);
    // Row hits count from 1 and the selection start below counts from 0, so the same hit at byte 4
    // is 5 here and 4 there.
    EXPECT_EQ(editor->Hits()[0].Start, 5);
    EXPECT_EQ(editor->CollectRowHits(1), 0);
    editor->SetRowCol(0, 0);
    ASSERT_TRUE(editor->FindNextPattern("ab"));
    EXPECT_EQ(editor->GetSelStart(), 4);
    EXPECT_FALSE(editor->FindNextPattern("ab"));
    EXPECT_EQ(editor->FastReplaceAll("X", true, true), 1);
    EXPECT_EQ(Text(), "\tab X ab\r\nab");
}

TEST_F(OnigurumaLayer, TheHighlightTextIsLiteralCaseFoldedAndWholeWords) {
    SetText("AB ab abc a.b axb");
    editor->SetHighlightWordVisible(true);
    editor->SetHighlightWord("ab");
    // "AB" and "ab" count, while "abc" does not because the word goes on. The starts are 1-based.
    ASSERT_EQ(editor->CollectHighlightHits(0), 2);
    EXPECT_EQ(editor->HighlightHits()[0].Start, 1);
    EXPECT_EQ(editor->HighlightHits()[1].Start, 4);
    editor->SetHighlightWord("a.b");
    ASSERT_EQ(editor->CollectHighlightHits(0), 1);
    EXPECT_EQ(editor->HighlightHits()[0].Start, 11);
}

TEST_F(OnigurumaLayer, PatternsAreTakenAsOnigurumaReadsThem) {
    SetText("a\\b (ab");
    // A refused pattern is reported and found no other way.
    Find("(a", kRegexp);
    // The text does contain "(a" literally, so a hit here would mean that the refused pattern had
    // been searched as plain text.
    EXPECT_FALSE(editor->FindNextPattern("(a"));
    EXPECT_EQ(editor->SearchErrorText(), u"右(閉じ)括弧\")\"が必要です。");
    // Collecting row hits raises the parser's error, unlike the find call above, which returns
    // false and keeps the message.
    EXPECT_THROW(editor->CollectRowHits(0), ERegExpParser);
    // An escaped backslash finds a backslash.
    Find("\\\\", kRegexp);
    editor->SetRowCol(0, 0);
    ASSERT_TRUE(editor->FindNextPattern("\\\\"));
    EXPECT_EQ(editor->GetSelStart(), 1);
    // A search that succeeds clears the message left by the refused pattern.
    EXPECT_EQ(editor->SearchErrorText(), u"");
}

}  // namespace
}  // namespace tev::editorctl::testing
