/*
 * Loads small byte strings through a temporary file into the grep editor and checks searching,
 * replacing, deleting lines, indent work and the refusals to rewrite. A rewriting test mostly
 * takes one path: Load writes and reads the file, an operation changes the loaded Shift-JIS text,
 * and EncodeForSave gives the bytes to compare. Tests that change the text, or ask whether it may
 * be rewritten, load with the rewrite flag set. One editor serves a whole test, so a second load
 * must replace all that the first one left.
 */
#include "grep/core/GrepEditor.h"

#include <gtest/gtest.h>

#include <random>

#include "common/TempFolder.h"
#include "grep/core/GrepTestSupport.h"

namespace tev::grep {
namespace {

namespace fnd = foundation;
using test::Encoded;
using test::Sjis;
using tev::test::TempFolder;

struct THit {
    std::int64_t line;
    std::size_t column;
    std::string text;
    bool operator==(const THit&) const = default;
};

std::vector<THit> Hits(const TKestoEditorSpGrep& editor, const TGrepPattern& pattern) {
    std::vector<THit> hits;
    editor.FindAll(pattern, {}, [&](const TGrepLineHit& h) {
        hits.push_back({h.Line, h.Column, std::string(h.LineText)});
    });
    return hits;
}

// Converted first, because the editor's text is searched as Shift-JIS bytes. Regex below passes
// its text on as it stands, which is enough for ASCII patterns.
std::unique_ptr<TGrepPattern> Literal(std::u16string_view text, bool matchCase = true,
                                      bool wholeWord = false) {
    return CreateGrepPattern(Sjis(text), {matchCase, wholeWord, false});
}

std::unique_ptr<TGrepPattern> Regex(std::string_view text) {
    return CreateGrepPattern(std::string(text), {false, false, true});
}

class GrepEditor : public ::testing::Test {
protected:
    // Loads `bytes` as a file read in `code`.
    bool Load(const std::string& bytes, fnd::TCharCode code = fnd::ccSJIS, bool rewrite = false) {
        path = dir / "f.txt";
        TempFolder::Write(path, bytes);
        return editor.LoadFromFile(path, code, false, rewrite);
    }

    // Declared first and so destroyed last: the folder is still there while the editor that read
    // from it goes.
    TempFolder dir;
    std::string path;
    TKestoEditorSpGrep editor;
};

const std::u16string kJapanese =
    u"これは事務所のテストです。\r\n漢字とかなとカナも入っています。\r\n事件は会議室で起きた。\r\n";

TEST_F(GrepEditor, ReadsTheFiveEncodingsAsTheSameShiftJisText) {
    const std::string sjis = Sjis(kJapanese);
    for (const fnd::TCharCode code :
         {fnd::ccSJIS, fnd::ccEUC, fnd::ccJISAscii, fnd::ccUTF8N, fnd::ccUnicode}) {
        SCOPED_TRACE(static_cast<int>(code));
        // Loaded as ccAuto, so the encoding must be found from the bytes themselves; the loop's
        // code only decides how they are written.
        ASSERT_TRUE(Load(Encoded(kJapanese, code), fnd::ccAuto, true));
        EXPECT_EQ(editor.Text(), sjis);
        EXPECT_EQ(editor.LineBreak(), fnd::lbCRLF);
        EXPECT_EQ(editor.CheckRewritable(), TRewriteCheck::Ok);
        EXPECT_EQ(Hits(editor, *Literal(u"事")).size(), 2u);
    }
}

TEST_F(GrepEditor, FindsOnlyWholeCharacters) {
    // 事 is 8E 96: inside ヮ万 (83 8E 96 9C) its bytes stand across two characters.
    ASSERT_TRUE(Load(Sjis(u"ヮ万\r\n") + "\x95\x5C\r\n" + Sjis(u"ア\r\nヂ事\\")));
    EXPECT_EQ(Hits(editor, *Literal(u"事")), (std::vector<THit>{{4, 3, Sjis(u"ヂ事\\")}}));
    // "\" (5C) is the trail byte of 表 on line 2; the real one ends line 4.
    EXPECT_EQ(Hits(editor, *Literal(u"\\")), (std::vector<THit>{{4, 5, Sjis(u"ヂ事\\")}}));
    // ヂ is 83 61 and ア is 83 41: ignoring case folds letters, never trail bytes.
    EXPECT_EQ(Hits(editor, *Literal(u"ヂ", false)), (std::vector<THit>{{4, 1, Sjis(u"ヂ事\\")}}));
}

TEST_F(GrepEditor, CountsLinesOverEveryKindOfLineEnd) {
    ASSERT_TRUE(Load("a x\r\nb\rc x\nd\r\n\r\nx"));
    EXPECT_EQ(Hits(editor, *Literal(u"x")),
              (std::vector<THit>{{1, 3, "a x"}, {3, 3, "c x"}, {6, 1, "x"}}));
    // The regular-expression path walks the lines itself and must agree.
    EXPECT_EQ(Hits(editor, *Regex("x")), Hits(editor, *Literal(u"x")));
}

TEST_F(GrepEditor, ReportsEveryHitOfALine) {
    ASSERT_TRUE(Load("ab ab\tab\r\n"));
    const auto hits = Hits(editor, *Literal(u"ab"));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[1].column, 4u);
    EXPECT_EQ(hits[2].column, 7u);
}

TEST_F(GrepEditor, AnEmptyRegexMatchStepsOnByOneCharacter) {
    ASSERT_TRUE(Load(Sjis(u"事x事xx\r\n")));
    // "x*" matches empty before every character; only the runs of x are hits.
    const auto hits = Hits(editor, *Regex("x*"));
    // Each 事 takes two bytes, 1 and 2, then 4 and 5, so the runs of x start at 3 and 6. Stepping
    // on by a byte would land inside a character.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].column, 3u);
    EXPECT_EQ(hits[1].column, 6u);
}

TEST_F(GrepEditor, ARegexSpellingOutCrLfIsSearchedOverLineEnds) {
    ASSERT_TRUE(Load("one\ntwo\nthree\n"));
    const auto pattern = Regex("o\\r\\nt");
    EXPECT_FALSE(pattern->SingleLine());
    // The file has bare LFs, yet the pattern with CR LF matches, so the loaded text joins its
    // lines with CR LF. The hit is given at the line where it begins, with that line's text only.
    EXPECT_EQ(Hits(editor, *pattern), (std::vector<THit>{{2, 3, "two"}}));
    // Line by line, "$" holds at every line end.
    EXPECT_EQ(Hits(editor, *Regex("o$")).size(), 1u);
}

TEST(GrepLineBreaks, CountMatchesAPlainCount) {
    std::mt19937 rng(7);
    const char pieces[] = {'\r', '\n', 'a', '\x8E'};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = 0; i < 300; ++i) text += pieces[rng() % 4];
        const std::size_t from = rng() % text.size();
        const std::size_t to = from + rng() % (text.size() - from);
        std::int64_t want = 0;
        // A CR right before an LF is left to the LF, and the look ahead goes by the whole text,
        // not by the end of the range. For "\r\n" the range 0 to 1 counts 0 and the range 1 to 2
        // counts 1, so the counts of adjoining ranges add up.
        for (std::size_t i = from; i < to; ++i) {
            if (text[i] == '\n') ++want;
            if (text[i] == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n')) ++want;
        }
        ASSERT_EQ(CountLineBreaks(text, from, to), want) << round;
    }
}

TEST_F(GrepEditor, ReplacingKeepsAMissingFinalLineBreakMissing) {
    ASSERT_TRUE(Load("a1\r\nb1\r\na1", fnd::ccSJIS, true));
    EXPECT_EQ(editor.ReplaceAllMatches(*Literal(u"1"), "22", {}), 3);
    std::string bytes;
    ASSERT_TRUE(editor.EncodeForSave(bytes));
    EXPECT_EQ(bytes, "a22\r\nb22\r\na22");
}

TEST_F(GrepEditor, ReplacingNeverSearchesTheReplacementAgain) {
    ASSERT_TRUE(Load("aaa\n", fnd::ccSJIS, true));
    // The search goes on behind each inserted "aa"; taking up the new text again would count more
    // than 3.
    EXPECT_EQ(editor.ReplaceAllMatches(*Literal(u"a"), "aa", {}), 3);
    std::string bytes;
    ASSERT_TRUE(editor.EncodeForSave(bytes));
    EXPECT_EQ(bytes, "aaaaaa\n");
}

TEST_F(GrepEditor, RegexReplacementsExpandEscapesAndMayJoinLines) {
    ASSERT_TRUE(Load("a,b\r\nc,d\r\n", fnd::ccSJIS, true));
    EXPECT_EQ(editor.ReplaceAllMatches(*Regex(","), "\\t", {}), 2);
    EXPECT_EQ(editor.Lines(), (std::vector<std::string>{"a\tb", "c\td"}));

    ASSERT_TRUE(Load("one\r\ntwo\r\nthree\r\n", fnd::ccSJIS, true));
    // The match takes the o of "two", the line break and the t of "three", which leaves "tw-hree".
    // The break behind "three" lies outside it and stays.
    EXPECT_EQ(editor.ReplaceAllMatches(*Regex("o\\r\\nt"), "-", {}), 1);
    EXPECT_EQ(editor.Lines(), (std::vector<std::string>{"one", "tw-hree"}));
    EXPECT_TRUE(editor.EndsWithLineBreak());
}

TEST_F(GrepEditor, OnigurumaReplacementsTakeEachMatchsCapturesWithinAndOverLines) {
    const TGrepRegexFactory onig = DefaultGrepRegexFactory();
    if (!onig) GTEST_SKIP() << "Oniguruma is not installed";
    ASSERT_TRUE(Load("ab\r\nxab\r\n", fnd::ccSJIS, true));
    EXPECT_EQ(editor.ReplaceAllMatches(*CreateGrepPattern("(a)(b)", {false, false, true}, onig),
                                       "\\2\\1", {}),
              2);
    EXPECT_EQ(editor.Lines(), (std::vector<std::string>{"ba", "xba"}));

    ASSERT_TRUE(Load("one\r\ntwo\r\nthree\r\n", fnd::ccSJIS, true));
    // The pattern's single \n matches the CR LF between the lines. Group 1 is the o of "two" and
    // group 2 the t of "three"; swapped, they give "twt-ohree".
    EXPECT_EQ(editor.ReplaceAllMatches(*CreateGrepPattern("(o)\\n(t)", {false, false, true}, onig),
                                       "\\2-\\1", {}),
              1);
    EXPECT_EQ(editor.Lines(), (std::vector<std::string>{"one", "twt-ohree"}));
}

TEST_F(GrepEditor, DeletesLinesWithOrWithoutAMatch) {
    struct Case {
        std::string text;
        bool containing;
        int deleted;
        std::string after;
    } cases[] = {
        {"x1\r\ny\r\nx2\r\n", true, 2, "y\r\n"},
        {"x1\r\ny\r\nx2\r\n", false, 1, "x1\r\nx2\r\n"},
        {"x1\r\nx2", false, 0, "x1\r\nx2"},      // every line has one
        {"a\r\nb\r\n", false, 0, "a\r\nb\r\n"},  // no match at all: nothing goes
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Load(cases[i].text, fnd::ccSJIS, true));
        EXPECT_EQ(editor.DeleteLines(*Literal(u"x"), cases[i].containing, {}), cases[i].deleted);
        std::string bytes;
        ASSERT_TRUE(editor.EncodeForSave(bytes));
        EXPECT_EQ(bytes, cases[i].after);
    }
}

TEST_F(GrepEditor, ConvertsIndentAndTrimsLineEnds) {
    const std::string fw = "\x81\x40";  // ideographic space
    struct Case {
        std::string text;
        int mode;  // 0 tabs to blanks, 1 blanks to tabs, 2 trim
        int count;
        std::string after;
    } cases[] = {
        {"\tx\r\n  \ty\r\nz\t\r\n", 0, 2, "   x\r\n   y\r\nz\t\r\n"},
        {"   x\r\n\ty\r\n    z\r\n", 1, 2, "\tx\r\n\ty\r\n\t\tz\r\n"},  // a part of a stop is a tab
        {fw + "x\r\n", 1, 1, "\tx\r\n"},
        {"a \t" + fw + "\r\nb\r\n c" + fw + "d\r\n", 2, 1, "a\r\nb\r\n c" + fw + "d\r\n"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Load(cases[i].text, fnd::ccSJIS, true));
        // A stop is 3 columns wide. Two blanks and a tab reach column 3, so they become three
        // blanks; four blanks are one stop and a part, so they become two tabs. The count is of
        // changed lines: "z\t" has no indent and is not counted.
        const int n = cases[i].mode == 2 ? editor.TrimLineEnds()
                                         : editor.ConvertIndent(cases[i].mode == 0, 3);
        EXPECT_EQ(n, cases[i].count);
        std::string bytes;
        ASSERT_TRUE(editor.EncodeForSave(bytes));
        EXPECT_EQ(bytes, cases[i].after);
    }
}

TEST_F(GrepEditor, RefusesToRewriteWhatWouldNotSaveBackTheSame) {
    struct Case {
        std::string bytes;
        fnd::TCharCode code;
        TRewriteCheck check;
    } cases[] = {
        {Sjis(u"テスト\r\n"), fnd::ccSJIS, TRewriteCheck::Ok},
        {"\xF0\x9F\x98\x80 " + test::Utf8(u"テスト\r\n"), fnd::ccUTF8N,  // 😀 has no Shift-JIS form
         TRewriteCheck::NoRoundTrip},
        {"a\r\nb\nc\r\n", fnd::ccSJIS, TRewriteCheck::MixedLineBreaks},
        {"a\0b\r\n", fnd::ccSJIS, TRewriteCheck::Ok},  // see below
        {"\xEF\xBB\xBF"
         "abc",
         fnd::ccUTF8N, TRewriteCheck::NoRoundTrip},  // a stray mark
    };
    // The literal in the table ends at its NUL when it is made a string. Giving the length 5 keeps
    // the NUL and the three bytes behind it.
    cases[3].bytes = std::string("a\0b\r\n", 5);
    cases[3].check = TRewriteCheck::HoldsNul;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(Load(cases[i].bytes, cases[i].code, true));
        EXPECT_EQ(editor.CheckRewritable(), cases[i].check);
    }
}

TEST_F(GrepEditor, AnEncodingThatCannotHoldACharacterIsRefused) {
    // ⅰ (FA 40) lies beyond the rows of JIS X 0208; JIS has no half-width kana, and
    // writing ｶ as カ would change the text.
    for (const std::u16string text : {u"ⅰ\r\n", u"ｶ\r\n"}) {
        ASSERT_TRUE(Load(Sjis(text), fnd::ccSJIS, true));
        std::string bytes;
        for (const fnd::TCharCode code : {fnd::ccJIS, fnd::ccJISAscii}) {
            // Only the encoding for saving changes, so the UTF-8 result below also shows that the
            // two refusals left the loaded text as it was.
            editor.SetSaveCharCode(code);
            EXPECT_FALSE(editor.EncodeForSave(bytes));
        }
        editor.SetSaveCharCode(fnd::ccUTF8N);
        ASSERT_TRUE(editor.EncodeForSave(bytes));
        EXPECT_EQ(bytes, test::Utf8(text));
    }
}

TEST_F(GrepEditor, RefusesFilesItCannotLoad) {
    EXPECT_FALSE(Load(std::string(40000, 'a')));  // one line beyond the editor's limit
    EXPECT_TRUE(Load(std::string(40000, 'a') + "\n"));
    EXPECT_FALSE(editor.LoadFromFile(dir / "missing.txt", fnd::ccAuto, false, false));
    EXPECT_TRUE(Load(""));
    EXPECT_TRUE(editor.Text().empty());
}

}  // namespace
}  // namespace tev::grep
