// The search frame: stepping from hit to hit, the search over line ends, the replace loops
// with their empty-match and undo rules, hit tests and the painting of hits. Literal
// searches behave alike through the bare frame and through each search layer; a stub
// matcher gives empty matches.

#include <gtest/gtest.h>

#include "editorctl/KestoEditorFixture.h"
#include "editorctl/search/SearchMatcher.h"
#include "foundation/CharCode.h"

namespace tev::editorctl::testing {
namespace {

// "a*": at each position the longest run of a's, empty where there is none.
class TRunOfAMatcher : public ISearchMatcher {
public:
    TKestoExSearchOptions NormalizeOptions(TKestoExSearchOptions o) const override { return o; }
    // The pattern handed over is ignored. The tests set "a*" on the editor to match what Find
    // does, but another string would give the same matches.
    void SetPattern(std::string_view, TKestoExSearchOptions) override {}
    // The match starts exactly at `from`; the matcher never scans ahead for a run. In "baab" a
    // call from 0 gives an empty match at 0, and a call from 1 gives length 2. Moving on past an
    // empty match is therefore left to the search loops under test.
    bool Find(std::string_view text, std::size_t from, std::size_t,
              TSearchMatch& match) const override {
        // Only a start beyond the end fails. At `from == text.size()` an empty match is still
        // returned, so a loop that waits for false without stepping forward would not end.
        if (from > text.size()) return false;
        std::size_t end = from;
        while (end < text.size() && text[end] == 'a') ++end;
        match = {from, end - from, {}};
        return true;
    }
};

// Only the factory is replaced, so the stepping and replacing under test are the base editor's own
// and just the matches come from the stub.
class TStubEditor : public TKestoEditorBase {
public:
    explicit TStubEditor(TCreateKey key) : TKestoEditorBase(key) {}

protected:
    std::unique_ptr<ISearchMatcher> CreateSearchMatcher() override {
        return std::make_unique<TRunOfAMatcher>();
    }
};

template <class TControl>
using SearchFrame = SearchLayerTestT<TControl>;
using Layers = ::testing::Types<TKestoEditorBase, TBuiltInSearchEditor, TOnigurumaSearchEditor>;
// Each TYPED_TEST below runs once for each control type in Layers, so what it expects must hold
// for all of them. The fixture is a dependent base there, which is why its members are reached
// through `this->`.
TYPED_TEST_SUITE(SearchFrame, Layers);

using SearchFrameAlone = SearchLayerTestT<TKestoEditorBase>;
using SearchFrameWithStub = KestoEditorTestT<TStubEditor>;

// The fourth search has no hit left: it must return false instead of wrapping round to the top.
TYPED_TEST(SearchFrame, FindNextStepsFromHitToHitAndStopsAtTheEnd) {
    // Stepping must give the same hits whichever way a hit is shown, so text, caret and pattern
    // are set afresh for each style.
    for (engine::TEditorHitStyle style : {engine::hsSelect, engine::hsDraw, engine::hsCaret}) {
        SCOPED_TRACE(static_cast<int>(style));
        this->SetText("ab ab\r\nab\r\n");
        this->editor->SetHitStyle(style);
        this->editor->SetRowCol(0, 0);
        this->Find("ab");
        // The first hit stands at the caret itself, so a search from (0, 0) has to include its own
        // starting position.
        const std::pair<int, int> starts[] = {{0, 0}, {0, 3}, {1, 0}};
        for (auto [row, col] : starts) {
            ASSERT_TRUE(this->editor->FindNext());
            EXPECT_EQ(this->editor->SelStartRow(), row);
            EXPECT_EQ(this->editor->SelStartCol(), col);
            EXPECT_EQ(this->editor->HitLength(), 2);
        }
        // Taken after the last hit and before the failing search, so that the two checks below
        // compare with the state that search must leave alone.
        const auto caret = this->Caret();
        const int start = this->editor->GetSelStart();
        EXPECT_FALSE(this->editor->FindNext());
        EXPECT_EQ(this->Caret(), caret);
        EXPECT_EQ(this->editor->GetSelStart(), start);
    }
}

// Hits without a gap leave no room for error in the resume position: one column too far would skip
// the hit at column 1, and not moving on would report column 0 again.
TYPED_TEST(SearchFrame, FindNextOnAdjacentHitsWithABlockCaretTakesEachOnce) {
    this->SetText("aaa");
    this->editor->SetHitStyle(engine::hsCaret);
    this->Find("a");
    for (int col = 0; col < 3; ++col) {
        ASSERT_TRUE(this->editor->FindNext());
        EXPECT_EQ(this->editor->SelStartCol(), col);
    }
    EXPECT_FALSE(this->editor->FindNext());
}

// The three searches run one after the other on the same selection, so a change made by any of
// them shows in the checks at the end. The selection runs from (0, 1) to (1, 2), with the caret at
// its end.
TYPED_TEST(SearchFrame, NoHitLeavesCaretAndSelectionAsTheyWere) {
    this->SetText("abc\r\ndef");
    this->Select(0, 1, 1, 2);
    this->Find("xyz");
    EXPECT_FALSE(this->editor->FindNext());
    EXPECT_FALSE(this->editor->FindPrev());
    EXPECT_FALSE(this->editor->FindNextPattern("xyz"));
    EXPECT_EQ(this->Caret(), (std::pair<int, int>{1, 2}));
    EXPECT_TRUE(this->editor->GetSelected());
    EXPECT_EQ(this->editor->GetSelText(), "bc\r\nde");
}

// The hit at (1, 3) lies after the caret and must not be reported. Nothing precedes column 0 in
// row 1, so the search goes on from the end of row 0 and meets column 3 before column 0. At the
// top it fails and does not wrap round.
TYPED_TEST(SearchFrame, FindPreviousFromTheStartOfALineFindsTheLastHitOfTheLineBefore) {
    this->SetText("ab ab\r\nxx ab");
    this->editor->SetRowCol(1, 0);
    this->Find("ab");
    ASSERT_TRUE(this->editor->FindPrev());
    EXPECT_EQ(this->editor->SelStartRow(), 0);
    EXPECT_EQ(this->editor->SelStartCol(), 3);
    ASSERT_TRUE(this->editor->FindPrev());
    EXPECT_EQ(this->editor->SelStartCol(), 0);
    EXPECT_FALSE(this->editor->FindPrev());
}

// After two steps forward the hit at column 3 is selected. A backward search that merely started
// from the end of that selection would find the same hit again; the expected answer is column 0.
TYPED_TEST(SearchFrame, FindPreviousAfterFindNextStepsBackPastTheSelectedHit) {
    // The same steps run through both pairs of calls: FindNext with FindPrev, and FindNextPattern
    // with FindPrevPattern.
    for (const bool pattern : {false, true}) {
        this->SetText("ab ab ab\r\nab");
        this->editor->SetRowCol(0, 0);
        this->Find("ab");
        const auto next = [&] {
            return pattern ? this->editor->FindNextPattern(this->editor->FindString())
                           : this->editor->FindNext();
        };
        const auto prev = [&] {
            return pattern ? this->editor->FindPrevPattern(this->editor->FindString())
                           : this->editor->FindPrev();
        };
        ASSERT_TRUE(next());
        ASSERT_TRUE(next());
        ASSERT_EQ(this->editor->SelStartCol(), 3);
        ASSERT_TRUE(prev());
        EXPECT_EQ(this->editor->SelStartRow(), 0);
        EXPECT_EQ(this->editor->SelStartCol(), 0) << "pattern " << pattern;
    }
}

// The two lengths bracket the limit without fixing it: a hit starting at column 30000 is reached,
// one at column 40000 is not.
TYPED_TEST(SearchFrame, AHitBeyondTheEnginesColumnsOfAnUnwrappedLineIsNotFound) {
    this->SetText(std::string(40000, 'x') + "ab\r\n");
    this->Find("ab");
    EXPECT_FALSE(this->editor->FindNext());
    this->SetText(std::string(30000, 'x') + "ab\r\n");
    EXPECT_TRUE(this->editor->FindNext());
}

// The line has 18 + 4 = 22 bytes and wraps at 20, so "ab" ends the first row and "cd" begins the
// second. The final line break adds no row, hence a row count of 2.
TYPED_TEST(SearchFrame, HitsOfAWrappedLineAreFoundAcrossItsRows) {
    this->SetText(std::string(18, 'x') + "abcd" + "\r\n");
    this->editor->List().WrapOption().SetWrapByte(20);
    this->editor->SetWordWrap(true);
    ASSERT_EQ(this->editor->RowCount(), 2);
    this->Find("abcd");
    EXPECT_EQ(this->editor->CollectRowHits(1), 1);
    // Hit starts count from 1 and from the start of the whole line, not of the row asked for: the
    // hit follows 18 x's, so it starts at 19 although row 1 was collected.
    EXPECT_EQ(this->editor->Hits()[0].Start, 19);
    ASSERT_TRUE(this->editor->FindNextPattern("abcd"));
    EXPECT_EQ(this->editor->GetSelText(), "abcd");
}

// The bare frame drops the regular-expression and find-area options and keeps whole words. Without
// match case "Word" and "word" both count, while "words" fails as a whole word, giving 2. With
// match case only "word" is left, at position 6 counted from 1.
TEST_F(SearchFrameAlone, MatchCaseAndWholeWordsAreHonouredAndRegularExpressionsAreNotClaimed) {
    SetText("Word word words");
    Find("word", ExOption(keRegexp) | ExOption(keWholeWord) | ExOption(keFindArea));
    EXPECT_EQ(editor->ExSearchOptions(), ExOption(keWholeWord));
    EXPECT_EQ(editor->CollectRowHits(0), 2);
    editor->SetExSearchOptions(ExOption(keWholeWord) | ExOption(keMatchCase));
    ASSERT_EQ(editor->CollectRowHits(0), 1);
    EXPECT_EQ(editor->Hits()[0].Start, 6);
}

// GetSelStart is an offset into the whole text that counts CR and LF as one each. The first "b" is
// at 1; after "ab", a break, "cd" and another break the second is at 9.
TYPED_TEST(SearchFrame, APatternOverLineEndsIsFoundInTheWholeText) {
    this->SetText("ab\r\ncd\r\nab\r\ncd");
    this->Find("b\r\nc");
    ASSERT_TRUE(this->editor->FindNextPattern(this->editor->FindString()));
    EXPECT_EQ(this->editor->GetSelStart(), 1);
    EXPECT_EQ(this->editor->GetSelText(), "b\r\nc");
    ASSERT_TRUE(this->editor->FindNextPattern(this->editor->FindString()));
    EXPECT_EQ(this->editor->GetSelStart(), 9);
    EXPECT_FALSE(this->editor->FindNextPattern(this->editor->FindString()));
    // The failed search before this left the hit at 9 selected, so going back must pass over it
    // and arrive at 1.
    ASSERT_TRUE(this->editor->FindPrevPattern(this->editor->FindString()));
    EXPECT_EQ(this->editor->GetSelStart(), 1);
}

// The stub offers an empty match at every position of this text. The searches in both directions
// must pass over them all, come to an end and leave the caret at (0, 1).
TEST_F(SearchFrameWithStub, APatternWhoseOnlyMatchIsEmptyIsNotFound) {
    SetText("bbb\r\nbb");
    editor->SetFindString("a*");
    editor->SetRowCol(0, 1);
    EXPECT_FALSE(editor->FindNextPattern("a*"));
    EXPECT_FALSE(editor->FindPrevPattern("a*"));
    EXPECT_EQ(Caret(), (std::pair<int, int>{0, 1}));
    EXPECT_EQ(editor->CollectRowHits(0), 0);
}

TEST_F(SearchFrameWithStub, ReplacingAnEmptyMatchEndsAndStepsOverWholeCharacters) {
    editor->SetFindString("a*");
    std::string result;
    // At 0 the match is empty, so "b" is kept; at 1 the run "aa" becomes one "X"; at 3 and at the
    // end the matches are empty again. Only the run counts, which gives 1.
    EXPECT_EQ(editor->ReplaceInString("X", "baab", result), 1);
    EXPECT_EQ(result, "bXb");
    // An empty match before a double-byte character moves on by the whole character.
    const std::string text = Sjis(u"表a") + "b";
    EXPECT_EQ(editor->ReplaceInString("X", text, result), 1);
    EXPECT_EQ(result, Sjis(u"表") + "Xb");
    // `result` still holds the previous answer here, so this also shows that it is overwritten
    // when there is nothing to replace.
    EXPECT_EQ(editor->ReplaceInString("X", "", result), 0);
    EXPECT_EQ(result, "");
}

// The replacement contains the pattern. If the search resumed inside the inserted "aa" it would
// keep finding new hits; resuming after it gives exactly 3.
TYPED_TEST(SearchFrame, ReplacingInAStringNeverSearchesTheReplacementAgain) {
    this->Find("a");
    std::string result;
    EXPECT_EQ(this->editor->ReplaceInString("aa", "aaa", result), 3);
    EXPECT_EQ(result, "aaaaaa");
    // The line-wise form ends each line with a line break, so the last line gains one that the
    // input did not have.
    EXPECT_EQ(this->editor->ReplaceInStringLines("x", "ab\r\nba", result), 2);
    EXPECT_EQ(result, "xb\r\nbx\r\n");
}

TYPED_TEST(SearchFrame, ReplaceAllIsOneUndoStepAndNoHitChangesNothing) {
    this->SetText("a-a-a\r\nb-a\r\n");
    this->editor->SetModified(false);
    // Counted after SetText, so that a difference can come only from the replace. A run without
    // hits must not leave even an empty undo group.
    const int undoSteps = this->editor->GetUndoObj().UndoList().GroupCount();
    this->Find("z");
    EXPECT_EQ(this->editor->ReplaceAll("y", true, true), 0);
    EXPECT_FALSE(this->editor->Modified());
    EXPECT_EQ(this->editor->GetUndoObj().UndoList().GroupCount(), undoSteps);

    this->Find("a");
    // Replacing "a" by itself still reports its 4 hits, but the text stays equal and so the
    // modified flag must stay clear.
    EXPECT_EQ(this->editor->ReplaceAll("a", true, true), 4);
    EXPECT_EQ(this->editor->FastReplaceAll("a", true, true), 4);
    EXPECT_FALSE(this->editor->Modified());
    EXPECT_EQ(this->editor->ReplaceAll("aa", true, true), 4);
    EXPECT_EQ(this->Text(), "aa-aa-aa\r\nb-aa\r\n");
    EXPECT_TRUE(this->editor->Modified());
    this->editor->Undo();
    EXPECT_EQ(this->Text(), "a-a-a\r\nb-a\r\n");
}

TYPED_TEST(SearchFrame, FastReplaceAllKeepsTheFinalLineBreakStateAndUndoesInOneStep) {
    for (const std::string text : {"ab\r\nab", "ab\r\nab\r\n"}) {
        this->SetText(text);
        this->Find("b");
        EXPECT_EQ(this->editor->FastReplaceAll("c", true, true), 2);
        std::string expected = text;
        // "b" and "c" are both one byte, so the expected text differs only in that letter and
        // keeps its final line break or the lack of one.
        std::replace(expected.begin(), expected.end(), 'b', 'c');
        EXPECT_EQ(this->Text(), expected);
        this->editor->Undo();
        EXPECT_EQ(this->Text(), text);
    }
    // A line break that the replacement puts at the end stays, within lines or over them.
    for (const std::string find : {"b", "b\r\nc"}) {
        // Both texts come to "ax" and a line break: in the first the hit ends the only line, in
        // the second it takes the old line break and the "c" with it.
        this->SetText(find == "b" ? "ab" : "ab\r\nc");
        this->Find(find);
        EXPECT_EQ(this->editor->FastReplaceAll("x\r\n", true, true), 1);
        EXPECT_EQ(this->Text(), "ax\r\n");
    }
}

TYPED_TEST(SearchFrame, FastReplaceAllGivesWhatReplaceAllGivesAsOneUndoStep) {
    // The new word is longer than the old one, 10 bytes against 4, so positions found before a
    // replacement shift behind it. The case with two old words side by side depends on that being
    // allowed for.
    const std::string kyu = foundation::WideToSJIS(u"旧称"),
                      shin = foundation::WideToSJIS(u"新しい名称");
    const std::string line = foundation::WideToSJIS(u"の説明。");
    const struct {
        std::string find;
        TKestoExSearchOptions options;
        std::string text, with, expected;
        int count;
    } cases[] = {
        {"ab", 0, "Ab ab\r\nxAB\r\n", "z", "z z\r\nxz\r\n", 3},
        {"ab", ExOption(keMatchCase), "Ab ab\r\nxAB\r\n", "z", "Ab z\r\nxAB\r\n", 1},
        {kyu, 0, kyu + line + "\r\n" + line + "\r\n" + kyu + kyu, shin,
         shin + line + "\r\n" + line + "\r\n" + shin + shin, 3},
        // Only the middle line changes; the lines around it stay as they are.
        {"b", 0, "xx\r\nab\r\nyy", "c", "xx\r\nac\r\nyy", 1},
        // Replacements that add lines, and that take a line away.
        {"-", 0, "a-b\r\nc-", "\r\n", "a\r\nb\r\nc\r\n", 2},
        {"b\r\na", 0, "ab\r\nab\r\nc", "-", "a-b\r\nc", 1},
    };
    // Both ways of replacing are held to the same expected text and count, not merely to each
    // other. In the last case the hit joins "ab" and "ab" into "a-b", so three lines become two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find + " in " + c.text);
        for (const bool fast : {true, false}) {
            this->SetText(c.text);
            this->editor->SetModified(false);
            this->Find(c.find, c.options);
            const int steps = this->editor->GetUndoObj().UndoList().GroupCount();
            EXPECT_EQ(fast ? this->editor->FastReplaceAll(c.with, true, true)
                           : this->editor->ReplaceAll(c.with, true, true),
                      c.count);
            EXPECT_EQ(this->Text(), c.expected);
            EXPECT_TRUE(this->editor->Modified());
            // One group more, however many hits were replaced; the single Undo below must then
            // bring back the whole text.
            EXPECT_EQ(this->editor->GetUndoObj().UndoList().GroupCount(), steps + 1);
            this->editor->Undo();
            EXPECT_EQ(this->Text(), c.text);
        }
    }
}

// The caret stands on row 3, and removing three line breaks leaves one row. The test leaves the
// exact caret position open and asks only that its row exists, since later calls start from there.
TYPED_TEST(SearchFrame, AWholeTextReplaceThatDropsRowsLeavesTheCaretOnAnExistingRow) {
    this->SetText("a\r\na\r\na\r\na");
    this->editor->SetRowCol(3, 1);
    this->Find("a\r\n");
    EXPECT_EQ(this->editor->FastReplaceAll("", true, true), 3);
    EXPECT_EQ(this->Text(), "a");
    EXPECT_LT(this->editor->Row(), this->editor->RowCount());
    this->editor->SetRowCol(0, 0);
    // The remaining "a" has no line break after it, so the pattern cannot match again.
    EXPECT_FALSE(this->editor->FindNextPattern(this->editor->FindString()));
}

TYPED_TEST(SearchFrame, ReplaceInSelectionReplacesOnlyTheSelectedHits) {
    this->SetText("ab ab\r\nab ab\r\n");
    // The selection covers the second "ab" of row 0 and the first of row 1; the other two lie
    // outside and must survive.
    this->Select(0, 3, 1, 2);
    this->Find("ab");
    this->editor->SetModified(false);
    // Replacing the hits by themselves counts them without modifying the text. The selection has
    // to outlast this call, because the next one works on it without selecting again.
    EXPECT_EQ(this->editor->ReplaceInSelection("ab"), 2);
    EXPECT_FALSE(this->editor->Modified());
    EXPECT_EQ(this->editor->ReplaceInSelection("X"), 2);
    EXPECT_EQ(this->Text(), "ab X\r\nX ab\r\n");

    // A box keeps its rows, and the last row its missing line break.
    this->SetText("ab ab\r\nab ab\r\nab ab");
    this->editor->SetSelectionMode(true);
    // The box takes columns 1 to 3 of each of the three rows, its end column 4 being excluded. The
    // "b" at column 1 is inside and the one at column 4 is not, so there are 3 hits.
    this->Select(0, 1, 2, 4);
    this->Find("b");
    EXPECT_EQ(this->editor->ReplaceInSelection("X"), 3);
    EXPECT_EQ(this->Text(), "aX ab\r\naX ab\r\naX ab");
}

TYPED_TEST(SearchFrame, ReplaceSelectionReplacesTheHitFoundLast) {
    this->SetText("one two one");
    this->Find("one");
    // With the caret at column 1 the first "one" begins before the search does, so the hit found,
    // and then replaced, is the last word.
    this->editor->SetRowCol(0, 1);
    ASSERT_TRUE(this->editor->FindNextPattern("one"));
    EXPECT_TRUE(this->editor->ReplaceSelection("1"));
    EXPECT_EQ(this->Text(), "one two 1");
}

// The area starts at column 2 of row 0 and stops before column 4 of row 2. In the row between,
// column 6 is the end of "abcdef" and still belongs to the area, while column 7 lies beyond it.
TYPED_TEST(SearchFrame, TheSearchAreaEndsBeforeItsEndColumn) {
    this->SetText("abcdef\r\nabcdef\r\nabcdef");
    this->Select(0, 2, 2, 4);
    this->editor->StoreSearchArea();
    EXPECT_FALSE(this->editor->IsInSearchArea(0, 1));
    EXPECT_TRUE(this->editor->IsInSearchArea(0, 2));
    EXPECT_TRUE(this->editor->IsInSearchArea(1, 6));
    EXPECT_FALSE(this->editor->IsInSearchArea(1, 7));
    EXPECT_TRUE(this->editor->IsInSearchArea(2, 3));
    EXPECT_FALSE(this->editor->IsInSearchArea(2, 4));
}

TYPED_TEST(SearchFrame, HitTestsAnswerOnlyWhileFindMarksAreShown) {
    this->SetText("x\tab");
    this->Find("ab");
    this->editor->SetFindMarkVisible(true);
    // The tab takes columns 1 to 7: "ab" stands at columns 8 and 9.
    EXPECT_TRUE(this->editor->IsInFindHit(0, 8));
    EXPECT_TRUE(this->editor->IsInFindHit(0, 9));
    EXPECT_FALSE(this->editor->IsInFindHit(0, 10));
    // The hit itself is still there; hiding the marks alone makes the same question answer false.
    this->editor->SetFindMarkVisible(false);
    EXPECT_FALSE(this->editor->IsInFindHit(0, 8));
}

TYPED_TEST(SearchFrame, HitsArePaintedInTheHitColoursAndUnderlined) {
    this->Attach();
    this->SetText("xx ab");
    this->Find("ab");
    this->editor->SetFindMarkVisible(true);
    // Drops what was drawn so far, so that the loop below sees only the repaint. The surface must
    // be invalidated before Update for the whole text to be drawn again.
    this->surface.FakeCanvas().Ops.clear();
    this->surface.InvalidateAll();
    this->surface.Update();
    const TColor hitBk = this->editor->ExMarks().Hit().BkColor();
    bool text = false, underline = false;
    for (const platform::TCanvasOp& op : this->surface.FakeCanvas().Ops) {
        // The text must be exactly "ab": the hit has to be drawn as a piece of its own, apart from
        // the "xx" before it, to get its own background.
        if (op.Kind == platform::TCanvasOp::opText && op.Text == "ab" && op.BkColor == hitBk)
            text = true;
        // The underline is a level line as long as the two columns of "ab", in the colour of the
        // find mark and not that of the hit.
        if (op.Kind == platform::TCanvasOp::opLine &&
            op.Color == this->editor->ExMarks().FindMark().Color() && op.From.Y == op.To.Y &&
            op.To.X - op.From.X == 2 * this->editor->ColWidth())
            underline = true;
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(underline);
}

// What a replace-all run leaves, from the top or from the caret: hits after the caret only,
// replacements that add or take line breaks, the last line emptied, wrapped lines, a hit
// beyond the columns of an unwrapped line (which a find does not reach either); and with
// regular expressions (the layers that have them), anchors, escapes and patterns over line
// ends.
struct TReplaceAllCase {
    const char* name;
    // Anything but 0 marks a case for the layers with regular expressions; the test skips it for
    // the bare frame.
    TKestoExSearchOptions options;
    std::string text;
    std::string find;
    std::string with;
    // When false, the replace starts at `caret`. When true, the caret must not matter: the first
    // case puts it at (1, 1) and still expects all 4 hits.
    bool fromTop;
    std::pair<int, int> caret;
    int wrapByte;  // 0: no word wrap
    std::string expected;
    int count;
};

// With these options "\\t" in a replacement becomes a tab, and "\\r\\n" in a pattern matches a
// line end.
constexpr TKestoExSearchOptions kEscapes = kRegexp | ExOption(keEscSeq);

// Some results worked out: the wrapped lines hold 30 and 45 a's, so 15 + 22 = 37 pairs are
// replaced and one "a" is left over. "^a" turns "aa" into "Xa", because the second "a" does not
// become a line head once the first is replaced. With the caret at (0, 1) the same pattern skips
// row 0 altogether, since column 1 is no line head.
const TReplaceAllCase kReplaceAllCases[] = {
    {"from the top", 0, "a-a-a\r\nb-a\r\n", "a", "bb", true, {1, 1}, 0, "bb-bb-bb\r\nb-bb\r\n", 4},
    {"from the caret", 0, "ab\r\nab\r\nab", "a", "X", false, {1, 0}, 0, "ab\r\nXb\r\nXb", 2},
    {"from inside a line", 0, "aaaa", "a", "X", false, {0, 2}, 0, "aaXX", 2},
    {"adding line breaks", 0, "a b a\r\nb", " ", "\r\n", true, {0, 0}, 0, "a\r\nb\r\na\r\nb", 2},
    {"taking line breaks", 0, "a\r\nb\r\nc\r\n", "\r\n", "+", true, {0, 0}, 0, "a+b+c+", 3},
    {"emptying the last line", 0, "x\r\nab", "ab", "", true, {0, 0}, 0, "x\r\n", 1},
    {"double-byte text",
     0,
     Sjis(u"表示と表示\r\n表"),
     Sjis(u"表示"),
     Sjis(u"非表示"),
     true,
     {0, 0},
     0,
     Sjis(u"非表示と非表示\r\n表"),
     2},
    {"wrapped lines",
     0,
     std::string(30, 'a') + "b\r\n" + std::string(45, 'a'),
     "aa",
     "c",
     true,
     {0, 0},
     20,
     std::string(15, 'c') + "b\r\n" + std::string(22, 'c') + "a",
     37},
    {"beyond the columns of a line",
     0,
     "a" + std::string(40000, 'b') + "a",
     "a",
     "c",
     true,
     {0, 0},
     0,
     "c" + std::string(40000, 'b') + "a",
     1},
    {"anchored", kEscapes, "aa\r\na\r\nba", "^a", "X", true, {0, 0}, 0, "Xa\r\nX\r\nba", 2},
    {"anchored from the caret", kEscapes, "aa\r\naa", "^a", "X", false, {0, 1}, 0, "aa\r\nXa", 1},
    {"escapes", kEscapes, "a b", " ", "\\t", true, {0, 0}, 0, "a\tb", 1},
    {"a class", kEscapes, "a1b22c333", "[0-9]+", "#", true, {0, 0}, 0, "a#b#c#", 3},
    {"over line ends", kEscapes, "a\r\nb a\r\nb", "a\\r\\nb", "ab", true, {0, 0}, 0, "ab ab", 2},
};

TYPED_TEST(SearchFrame, ReplaceAllReplacesFromWhereItStarts) {
    for (const TReplaceAllCase& c : kReplaceAllCases) {
        if (c.options != 0 && std::is_same_v<TypeParam, TKestoEditorBase>) continue;
        SCOPED_TRACE(c.name);
        // A wrapped case leaves word wrap on, so it is switched off before the next text is set.
        this->editor->SetWordWrap(false);
        this->SetText(c.text);
        if (c.wrapByte > 0) {
            this->editor->List().WrapOption().SetWrapByte(c.wrapByte);
            this->editor->SetWordWrap(true);
        }
        // The caret is placed after wrapping because it is given in rows, and wrapping changes how
        // many rows a line takes.
        this->editor->SetRowCol(c.caret.first, c.caret.second);
        this->Find(c.find, c.options);
        EXPECT_EQ(this->editor->ReplaceAll(c.with, true, c.fromTop), c.count);
        EXPECT_EQ(this->Text(), c.expected);
        this->editor->Undo();
        EXPECT_EQ(this->Text(), c.text);
    }
}

}  // namespace
}  // namespace tev::editorctl::testing

namespace tev::editorctl::testing {
namespace {

// Without word wrap a fast replace-all finds every hit first and then rewrites the lines at
// once; with word wrap (as wide as no line needs) it replaces line by line. Both leave the
// same text, marks, caret and modified flag, and undo in one step to text and marks.
TYPED_TEST(SearchFrame, AFastReplaceAllAtOnceLeavesWhatOneLineByLineLeaves) {
    const std::string kyu = foundation::WideToSJIS(u"旧称"),
                      shin = foundation::WideToSJIS(u"新しい名称");
    // The cases carry no expected text, since the two runs are compared with each other. That lets
    // the regular-expression case run on the bare frame too, which drops the option and inserts
    // the replacement as it is written.
    const struct {
        std::string find, text, with;
        TKestoExSearchOptions options;
    } cases[] = {
        {kyu, kyu + "a\r\nb\r\n" + kyu + kyu + "\r\nc " + kyu, shin, 0},
        {"ab", "xAB\r\n\r\nab ab\r\nno", "", 0},
        {"ab", "xAB\r\nab\r\n", "ab", ExOption(keMatchCase)},  // a hit replaced by itself
        {"b", "abc\r\nb", "\\t", ExOption(keRegexp)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.find + " in " + c.text);
        struct TResult {
            std::string text;
            // One entry for each row left after the replace, so comparing the vectors compares the
            // row counts as well.
            std::vector<std::uint16_t> marks;
            std::pair<int, int> caret;
            bool modified = false;
            int count = 0;
        };
        const auto run = [&](bool wrap) {
            this->editor->SetWordWrap(false);
            this->SetText(c.text);
            // No line here comes near 1000 bytes, so wrapping splits none of them and rows have
            // the same numbers in both runs. Otherwise marks and caret could not be compared.
            this->editor->List().WrapOption().SetWrapByte(1000);
            this->editor->SetWordWrap(wrap);
            this->editor->SetModified(false);
            // Only even rows get a mark, made from the row number. A mark that slips to a
            // neighbouring row would then show up on a bare one.
            for (int r = 0; r < this->editor->RowCount(); r += 2)
                this->editor->List().SetRowMarks(r, engine::BookmarkBit(r));
            this->editor->SetRowCol(this->editor->RowCount() - 1, 0);
            this->Find(c.find, c.options);
            TResult result;
            result.count = this->editor->FastReplaceAll(c.with, true, true);
            // Text, marks, caret and flag are all read before the Undo below, which would change
            // them.
            result.text = this->Text();
            for (int r = 0; r < this->editor->RowCount(); ++r)
                result.marks.push_back(this->editor->List().GetRowMarks(r));
            result.caret = this->Caret();
            result.modified = this->editor->Modified();
            this->editor->Undo();
            EXPECT_EQ(this->Text(), c.text);
            // Undo must restore the marks as well as the text: even rows carry their own mark
            // again and odd rows none.
            for (int r = 0; r < this->editor->RowCount(); ++r)
                EXPECT_EQ(this->editor->List().GetRowMarks(r), r % 2 ? 0 : engine::BookmarkBit(r));
            return result;
        };
        const TResult atOnce = run(false), lineByLine = run(true);
        EXPECT_EQ(atOnce.count, lineByLine.count);
        EXPECT_EQ(atOnce.text, lineByLine.text);
        EXPECT_EQ(atOnce.marks, lineByLine.marks);
        EXPECT_EQ(atOnce.caret, lineByLine.caret);
        EXPECT_EQ(atOnce.modified, lineByLine.modified);
    }
}

}  // namespace
}  // namespace tev::editorctl::testing
