/*
 * Checks how lines are cut into rows of a bounded column width and joined again. Shift-JIS text
 * and a set of rules go through WrapText, AppendWrapped or WrapAll into a TEditorStringList, whose
 * rows and row attributes are then compared with written-out rows, with a second way of cutting,
 * or with general invariants. WrapRowCount has to predict the same number of rows without building
 * them. The last two tests cover what the cutting rests on: the clamped, streamable options and
 * the string of column attributes with its cursor.
 */
#include "engine/document/WordWrap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/TextForms.h"
#include "engine/document/DoubleByteText.h"
#include "engine/document/EditorAttributeArray.h"
#include "foundation/CharCode.h"
#include "platform/core/ComponentStream.h"

using namespace tev::engine;
using tev::foundation::WideToSJIS;

namespace {

using tev::test::Sjis;
// Counts repeats, not bytes: 32 times a double-byte character is 64 bytes and 64 columns.
std::string Rep(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The field order is part of the use: designated initializers must follow it, and the random test
// below fills the fields by position.
struct TOptions {
    bool followRetMark = false, followPunctuation = false, leading = false, wordBreak = false;
    int wrap = 80;
};

// SetWrapByte clamps to 20..2000, so a wrap outside that range would make the option differ from
// the t.wrap that CheckLine measures against.
void Apply(TEditorWrapOption& o, const TOptions& t) {
    o.SetFollowRetMark(t.followRetMark);
    o.SetFollowPunctuation(t.followPunctuation);
    o.SetLeading(t.leading);
    o.SetWordBreak(t.wordBreak);
    o.SetWrapByte(t.wrap);
}

// "text|" for a wrapped row, "text$" for the last row of a line.
std::vector<std::string> Describe(const TEditorStringList& rows) {
    std::vector<std::string> out;
    // Only raWrapped gives "|", so the mark doesn't tell raCrlf from raEof.
    for (int i = 0; i < rows.Count(); ++i)
        out.push_back(rows[i] + (rows.GetRowAttribute(i) == raWrapped ? "|" : "$"));
    return out;
}

// What every wrap must keep: no byte lost or added, no character split, rows within the
// width the rules allow, and as many rows as WrapRowCount predicts.
void CheckLine(const std::string& line, const TOptions& t, const TWrapMetrics& m) {
    // The line must hold no line break: the rows carry none in their text, so the joined rows
    // could not equal it.
    TEditorWrapOption option;
    Apply(option, t);
    TEditorStringList rows;
    WrapText(line, rows, true, option, m);
    SCOPED_TRACE(::testing::Message() << "line of " << line.size() << " bytes, wrap " << t.wrap);
    // Even an empty line has one row, and the loop below relies on there being a last row.
    ASSERT_GE(rows.Count(), 1);
    EXPECT_EQ(WrapRowCount(line, true, option, m), rows.Count());
    std::string joined;
    for (int i = 0; i < rows.Count(); ++i) {
        EXPECT_EQ(rows.GetRowAttribute(i), i + 1 < rows.Count() ? raWrapped : raCrlf) << i;
        // The position is 1-based: with joined.size() bytes already taken, the next row begins at
        // byte joined.size() + 1. The first row needs no check, since it begins where the line
        // does.
        if (!joined.empty()) {
            EXPECT_FALSE(IsTrailBytePos(line, static_cast<int>(joined.size()) + 1)) << i;
        }
        // The last row is left out because it may be empty, as after 80 single-byte characters at
        // width 80.
        if (i + 1 < rows.Count()) {
            // Measured as the wrap measures it: all bytes inside wrap width + 3 columns.
            const std::string attrs = StrToAttributes(rows[i], m.TabWidth, m.Delimiters, t.wrap);
            // A tab has one '2' for its byte and a '3' for each further column, so columns less
            // fillers give bytes. At tab width 4 "a\t" is "1233": 4 columns - 2 fillers = 2 bytes.
            // The attribute string ends at wrap + 3 columns, so for a longer row the sum falls
            // short of rows[i].size().
            const int fillers = CharCount(attrs, '3', static_cast<int>(attrs.size()));
            EXPECT_EQ(attrs.size() - static_cast<size_t>(fillers), rows[i].size()) << i;
            EXPECT_LE(static_cast<int>(attrs.size()), t.wrap + 3) << i;
            EXPECT_FALSE(rows[i].empty()) << i;
        }
        joined += rows[i];
    }
    EXPECT_EQ(joined, line);
}

}  // namespace

// Each case is cut once and its rows are compared in the form Describe gives. The same text is
// then counted line by line with WrapRowCount, so a change in the cutter that the counter doesn't
// follow fails here too.
TEST(WordWrap, WrapTextCases) {
    const std::string a79 = Rep("a", 79), a80 = Rep("a", 80), a78 = Rep("a", 78);
    const std::string hira = Sjis(u"あ"), maru = Sjis(u"。"), open = Sjis(u"「"),
                      close = Sjis(u"」");
    // The limits at width 80: the leading rule works down to four fifths, 64 columns, so 50
    // double-byte brackets split into 32 + 18. Word break goes back no further than a third, 80 /
    // 3 = 26 columns: 20 a's, a space and 5 b's make 26 and the other 65 b's move down, while 100
    // a's split into 26 + 74. With 40 a's and a space the word begins after column 41, beyond the
    // third, and moves down whole.
    struct Case {
        const char* what;
        TOptions options;
        std::string text;
        // In the form of Describe: "|" after a wrapped row, "$" after the last row of a line.
        std::vector<std::string> rows;
    } cases[] = {
        {"79 columns stay one row", {}, a79, {a79 + "$"}},
        {"80 columns leave an empty row", {}, a80, {a80 + "|", "$"}},
        {"80 columns end the line with FollowRetMark", {.followRetMark = true}, a80, {a80 + "$"}},
        {"a double-byte character at the edge moves down",
         {},
         a79 + hira + "b",
         {a79 + "|", hira + "b$"}},
        {"。 hangs past the edge",
         {.followPunctuation = true},
         a80 + maru + "bc",
         {a80 + maru + "|", "bc$"}},
        {"。 does not hang without the rule", {}, a80 + maru + "bc", {a80 + "|", maru + "bc$"}},
        {"「 does not end a row",
         {.leading = true},
         a78 + open + "bbbbb",
         {a78 + "|", open + "bbbbb$"}},
        {"」 does not begin a row",
         {.leading = true},
         a80 + close + "b",
         {a79 + "|", "a" + close + "b$"}},
        {"the rules stop at four fifths",
         {.leading = true},
         Rep(close, 50),
         {Rep(close, 32) + "|", Rep(close, 18) + "$"}},
        {"a word moves to the next row",
         {.wordBreak = true},
         Rep("a", 40) + " " + Rep("b", 50),
         {Rep("a", 40) + " |", Rep("b", 50) + "$"}},
        {"a word begun before a third is cut there",
         {.wordBreak = true},
         Rep("a", 20) + " " + Rep("b", 70),
         {Rep("a", 20) + " bbbbb|", Rep("b", 65) + "$"}},
        {"a long word is cut at a third",
         {.wordBreak = true},
         Rep("a", 100),
         {Rep("a", 26) + "|", Rep("a", 74) + "$"}},
        {"a row may end with a tab", {.followPunctuation = true}, a78 + "\tb", {a78 + "\t|", "b$"}},
        {"a tab stops at the wrap column", {}, a79 + "\tb", {a79 + "\t|", "b$"}},
        {"wrap width 20",
         {.wrap = 20},
         Rep("x", 45),
         {Rep("x", 20) + "|", Rep("x", 20) + "|", Rep("x", 5) + "$"}},
        {"lines are wrapped one by one",
         {.wrap = 20},
         Rep("y", 25) + "\r\nz\n",
         {Rep("y", 20) + "|", "yyyyy$", "z$"}},
        {"an empty text is one empty row", {}, "", {"$"}},
    };
    const TWrapMetrics m;
    for (const Case& c : cases) {
        TEditorWrapOption option;
        Apply(option, c.options);
        TEditorStringList rows;
        // WrapText replaces what the list held; a row left over would show up first in the
        // comparison.
        rows.Add("old");
        WrapText(c.text, rows, true, option, m);
        EXPECT_EQ(Describe(rows), c.rows) << c.what;
        // WrapRowCount takes one line at a time, so the prediction for a text is a sum over its
        // lines. The lower bound of 1 stands for the empty text, which still has one row.
        int predicted = 0;
        for (std::string_view line : SplitLines(c.text))
            predicted += WrapRowCount(line, true, option, m);
        EXPECT_EQ(rows.Count(), std::max(predicted, 1)) << c.what;
    }
}

TEST(WordWrap, WithoutWordWrapEachLineIsOneRow) {
    TEditorWrapOption option;
    TEditorStringList rows;
    // The three kinds of line break each end one line, and the LF at the very end doesn't open a
    // fourth, empty row.
    WrapText(Rep("a", 300) + "\r\nb\rc\n", rows, false, option, TWrapMetrics{});
    EXPECT_EQ(Describe(rows), (std::vector<std::string>{Rep("a", 300) + "$", "b$", "c$"}));
    EXPECT_EQ(WrapRowCount(Rep("a", 300), false, option, TWrapMetrics{}), 1);
}

// These lines give the rules no good place to cut: nothing but tabs, characters that may hang,
// characters that may not end a row, or one endless word. The cutter still has to move forward
// with each row, which CheckLine sees by refusing an empty wrapped row.
TEST(WordWrap, PathologicalLinesKeepEveryByteAndEnd) {
    const std::string maru = Sjis(u"。"), open = Sjis(u"「");
    // 201 lead-range bytes make 100 pairs and one byte left alone, so the end of the line has no
    // complete character.
    const std::string lines[] = {
        Rep("\t", 100),   Rep(maru, 300),        Rep(open, 300),
        Rep("x", 3000),   Rep("a", 85) + "\x82",  // a stray lead byte at the end
        Rep("\x82", 201),                         // lead-range bytes pairing off
        Rep(" ", 500),
    };
    // No rule, all but FollowRetMark, all rules at the lowest width, and word break at the highest
    // width the option accepts.
    const TOptions all[] = {
        {},
        {.followPunctuation = true, .leading = true, .wordBreak = true},
        {.followRetMark = true,
         .followPunctuation = true,
         .leading = true,
         .wordBreak = true,
         .wrap = 20},
        {.wordBreak = true, .wrap = 2000},
    };
    for (const std::string& line : lines)
        for (const TOptions& t : all) CheckLine(line, t, TWrapMetrics{});
}

TEST(WordWrap, MixedLinesUnderEveryRuleKeepTheirInvariants) {
    // "\x95\x5C" is one character whose second byte equals the ASCII backslash, so a cutter that
    // looked at single bytes would take it for punctuation.
    const std::string pieces[] = {"a",         "b",         " ",         "\t",        ",",
                                  Sjis(u"あ"), Sjis(u"。"), Sjis(u"、"), Sjis(u"「"), Sjis(u"」"),
                                  Sjis(u"ー"), "\x95\x5C",  "(",         ")"};
    // The fixed seed, with % in place of a library distribution, gives the same lines on every
    // platform, so a failure can be repeated.
    std::mt19937 rng(20240611);
    for (int n = 0; n < 300; ++n) {
        std::string line;
        const int length = static_cast<int>(rng() % 400);
        for (int k = 0; k < length; ++k) line += pieces[rng() % std::size(pieces)];
        // Braces evaluate their elements from left to right, which fixes the random number each
        // field gets. The width falls in 20..89, inside the clamped range; the tab width below
        // falls in 2..8.
        TOptions t{(rng() & 1) != 0, (rng() & 2) != 0, (rng() & 4) != 0, (rng() & 8) != 0,
                   20 + static_cast<int>(rng() % 70)};
        TWrapMetrics m;
        m.TabWidth = 2 + static_cast<int>(rng() % 7);
        CheckLine(line, t, m);
    }
}

// A large text the rows keep as their bytes is cut a stretch of lines at a time on several
// threads; the rows are those of the same text copied in and cut in one pass, also where a
// stretch would end inside a CR LF or among lines that end in CR alone.
TEST(WordWrap, ALargeTextCutInStretchesGivesTheRowsOfOnePass) {
    const std::string pieces[] = {"a", " ", "\t", Sjis(u"あ"), Sjis(u"。"), Sjis(u"「"), "x,y"};
    const char* const breaks[] = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
    std::mt19937 rng(86);
    std::string text;
    // At least 4.5 MiB (9 * 512 KiB). Each pass ends by adding a line break, so the text itself
    // ends in one.
    while (text.size() < (std::size_t{9} << 19)) {
        const int length = static_cast<int>(rng() % 160);
        for (int k = 0; k < length; ++k) text += pieces[rng() % std::size(pieces)];
        // Now and then a long run of lines ended by CR alone, which no stretch may end in.
        if (rng() % 5000 == 0) text += Rep("cr\r", 100000);
        text += breaks[rng() % std::size(breaks)];
    }
    // None of these begins with LF, so none can merge with a CR at the end of the text: "\r" and
    // "\r\n" each add one more, empty line, and "last" adds a line with no break.
    const std::string endings[] = {"", "\r\n", "\r", "last"};
    const struct {
        bool wordWrap;
        TOptions options;
    } cuts[] = {
        {false, {}},
        {true, {.wrap = 40}},
        {true,
         {.followRetMark = true,
          .followPunctuation = true,
          .leading = true,
          .wordBreak = true,
          .wrap = 30}},
    };
    for (const auto& cut : cuts) {
        for (const std::string& ending : endings) {
            SCOPED_TRACE(::testing::Message()
                         << "wrap " << cut.wordWrap << ", ending \"" << ending << "\"");
            TEditorWrapOption option;
            Apply(option, cut.options);
            const TWrapMetrics metrics;
            TEditorStringList onePass, stretches;
            // The argument type chooses the path: a view has its bytes copied in and cut in one
            // pass, while the temporary string in the next call can be kept by the rows. The
            // string behind the view lives only until the end of this statement.
            AppendWrapped(std::string_view(text + ending), onePass, cut.wordWrap, option, metrics);
            AppendWrapped(text + ending, stretches, cut.wordWrap, option, metrics);
            // The counts must agree before the loop, which uses the same index in both lists.
            ASSERT_EQ(stretches.Count(), onePass.Count());
            // Stops after five differing rows, since one wrong cut can shift many rows after it.
            int differ = 0;
            for (int i = 0; i < onePass.Count() && differ < 5; ++i) {
                if (stretches[i] == onePass[i] &&
                    stretches.GetRowAttribute(i) == onePass.GetRowAttribute(i))
                    continue;
                ++differ;
                ADD_FAILURE() << "row " << i << ": \"" << std::string(stretches[i]) << "\", not \""
                              << std::string(onePass[i]) << "\"";
            }
        }
    }
}

TEST(WordWrap, WrapAllThenUnwrapAllGivesTheLinesBackWithTheirMarks) {
    const std::vector<std::string> lines = {Rep("a", 50), "", Rep("b", 19),
                                            Rep("c", 41) + "\t" + Rep("d", 30),
                                            Sjis(u"あいうえおかきくけこさしすせそ")};
    TEditorStringList rows;
    for (size_t i = 0; i < lines.size(); ++i) {
        rows.Add(lines[i]);
        // A different bookmark for each line, beside a mark they share, shows after unwrapping
        // whether marks went to the wrong line.
        rows.SetRowMarks(static_cast<int>(i),
                         static_cast<std::uint16_t>(BookmarkBit(static_cast<int>(i)) | MarkBit(1)));
    }
    rows.SetRowAttribute(rows.Count() - 1, raEof);
    int changes = 0;
    // WrapAll and UnwrapAll must not report their edits through this handler, yet must leave it
    // attached; both are checked at the end.
    rows.OnChange = [&] { ++changes; };

    TEditorWrapOption option;
    option.SetWrapByte(20);
    const TWrapMetrics m;
    WrapAll(rows, option, m);
    int predicted = 0;
    for (const std::string& line : lines) predicted += WrapRowCount(line, true, option, m);
    EXPECT_EQ(rows.Count(), predicted);
    EXPECT_EQ(rows.GetRowAttribute(rows.Count() - 1), raEof);
    EXPECT_EQ(rows[0], Rep("a", 20));
    EXPECT_EQ(rows.GetRowMarks(0), BookmarkBit(0) | MarkBit(1));  // the first row of its line
    EXPECT_EQ(rows.GetRowMarks(1), 0);
    EXPECT_EQ(rows.GetBracketIndex(0), -2);  // the state is computed again later

    // Wider rows: a line needs fewer rows, and the marks of the rows it no longer needs
    // join its last row.
    rows.SetRowMarks(2, BookmarkBit(9));
    // At width 20 the 50 a's took rows 0 to 2 (20 + 20 + 10). At 30 they need rows 0 and 1 (30 +
    // 20), so the bookmark put on row 2 is expected on row 1.
    option.SetWrapByte(30);
    WrapAll(rows, option, m);
    EXPECT_EQ(rows[0], Rep("a", 30));
    EXPECT_EQ(rows.GetRowMarks(0), BookmarkBit(0) | MarkBit(1));
    EXPECT_EQ(rows.GetRowMarks(1), BookmarkBit(9));

    UnwrapAll(rows);
    ASSERT_EQ(rows.Count(), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const int r = static_cast<int>(i);
        EXPECT_EQ(rows[r], lines[i]);
        EXPECT_EQ(rows.GetRowAttribute(r), i + 1 < lines.size() ? raCrlf : raEof);
        std::uint16_t marks = BookmarkBit(r) | MarkBit(1);
        if (i == 0) marks |= BookmarkBit(9);
        EXPECT_EQ(rows.GetRowMarks(r), marks);
    }
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(rows.OnChange);  // attached again
}

TEST(WordWrap, WrapByteIsClampedInTheSetterAssignAndTheStream) {
    TEditorWrapOption o;
    int changes = 0;
    o.OnChange = [&](tev::platform::TPersistent*) { ++changes; };
    o.SetWrapByte(5);
    EXPECT_EQ(o.WrapByte(), 20);
    o.SetWrapByte(5000);
    EXPECT_EQ(o.WrapByte(), 2000);
    EXPECT_EQ(changes, 2);
    // Changes are judged after clamping: 9999 becomes 2000, the width already stored, so the
    // handler isn't called.
    o.SetWrapByte(2000);
    o.SetWrapByte(9999);
    EXPECT_EQ(changes, 2);

    // A derived option that stores any width: assigning it still clamps.
    struct TLoose : TEditorWrapOption {
        // Storing without the clamp lets loose really hold 3, which gives Assign and the stream
        // reader an out-of-range width to correct.
        void UpdateWrapByte(int v) override { StoreWrapByte(v); }
    } loose;
    loose.SetWrapByte(3);
    loose.SetLeading(true);
    loose.SetFollowStr("x");
    o.Assign(loose);
    EXPECT_EQ(o.WrapByte(), 20);
    EXPECT_TRUE(o.Leading());
    EXPECT_EQ(o.FollowStr(), "x");
    EXPECT_EQ(changes, 3);  // one for the whole assignment
    // The copy takes over the clamped 20, so assigning it back finds nothing that differs.
    TEditorWrapOption same;
    same.Assign(o);
    o.Assign(same);
    EXPECT_EQ(changes, 3);  // equal settings: nobody re-wraps

    // All eight are written; a width below the range read from a stream is clamped.
    std::string bytes = tev::platform::WriteComponentStream(loose);
    for (const char* name : {"FollowRetMark", "FollowPunctuation", "FollowStr", "Leading",
                             "LeadStr", "PunctuationStr", "WordBreak", "WrapByte"})
        EXPECT_NE(bytes.find(name), std::string::npos) << name;
    TEditorWrapOption read;
    ASSERT_TRUE(tev::platform::ReadComponentStream(read, bytes));
    EXPECT_EQ(read.WrapByte(), 20);
    EXPECT_EQ(read.FollowStr(), "x");
    EXPECT_EQ(read.PunctuationStr(), loose.PunctuationStr());
}

TEST(WordWrap, AttributeCursorNeverStandsInsideACharacter) {
    const std::string text = "a\t" + Sjis(u"あ") + "b";
    const std::string attrs = StrToAttributes(text, 4, DefaultDelimiters());
    // One digit for each column: 1 a single-byte character, 2 the tab's byte, 3 its fillers up to
    // the stop at column 4, 4 and 5 the lead and trail byte. The 5 bytes take 7 columns.
    ASSERT_EQ(attrs, "1233451");
    TEditorAttributeArray cur(text, attrs);
    EXPECT_EQ(cur.Position(), 1);
    EXPECT_EQ(cur.CurText(), "a");
    cur.MoveTo(3);  // a filler column of the tab
    EXPECT_EQ(cur.Attribute(), '3');
    EXPECT_EQ(cur.CurText(), "\t");
    // Fillers don't count as bytes: up to column 3 there are only "a" and the tab.
    EXPECT_EQ(cur.ByteCount(), 2);
    EXPECT_EQ(cur.NextText(), "\t");  // peeking keeps the byte count
    EXPECT_EQ(cur.ByteCount(), 2);
    cur.MoveTo(5);
    EXPECT_EQ(cur.CurText(), Sjis(u"あ"));
    cur.Next();
    EXPECT_EQ(cur.CurText(), Sjis(u"あ"));
    EXPECT_EQ(cur.ByteCount(), 4);
    // From the trail byte in column 6 one step back is column 5, the lead byte, so the cursor goes
    // on to column 4, the tab's last filler, with 2 bytes behind it.
    cur.StepBack();  // lands on the lead byte and steps over it
    EXPECT_EQ(cur.Position(), 4);
    EXPECT_EQ(cur.ByteCount(), 2);
    // A target past the end stops one column after the last: 7 columns, so position 8, where the
    // attribute reads '0'.
    cur.MoveTo(99);
    EXPECT_EQ(cur.Attribute(), '0');
    EXPECT_EQ(cur.Position(), 8);
    EXPECT_EQ(cur.NextText(), "");
    EXPECT_EQ(cur.Position(), 8);  // at the end, peeking does not move
    EXPECT_EQ(cur.ColumnCount(), 7);

    // Tabs measured under a wrap width stop at its multiples; the string stops at
    // wrap width + 3.
    EXPECT_EQ(StrToAttributes(Rep("a", 19) + "\t", 8, DefaultDelimiters(), 20).size(), 20u);
    EXPECT_EQ(StrToAttributes(Rep("a", 100), 8, DefaultDelimiters(), 20).size(), 23u);
    // The tab takes columns 1 and 2 and x column 3.
    EXPECT_EQ(StrToAttributes("\tx", 0, DefaultDelimiters()), "231");  // width 0 counts as 2
}
