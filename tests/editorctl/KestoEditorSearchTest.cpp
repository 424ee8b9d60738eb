// The search frame: stepping from hit to hit, the whole-text search, the replace loops with
// their empty-match and undo rules, hit tests and the painting of hits, with the plain
// matcher and with a stub that gives empty matches.

#include <gtest/gtest.h>

#include "editorctl/KestoEditorFixture.h"
#include "editorctl/search/SearchMatcher.h"

namespace tev::editorctl::testing {
namespace {

// "a*": at each position the longest run of a's, empty where there is none.
class TRunOfAMatcher : public ISearchMatcher {
public:
    TKestoExSearchOptions NormalizeOptions(TKestoExSearchOptions o) const override { return o; }
    // The pattern is ignored: whatever find string a test sets, the matcher acts as "a*".
    void SetPattern(std::string_view, TKestoExSearchOptions) override {}
    // Matches right at the given position and does not look further on, so the caller has to step
    // over empty matches itself. In "baab", position 0 gives an empty match, position 1 a match of
    // length 2, and position 3 an empty one again.
    bool Find(std::string_view text, std::size_t from, std::size_t,
              TSearchMatch& match) const override {
        // A search from the very end still succeeds, with an empty match; a loop that waited for a
        // failure alone would have to step past the end first.
        if (from > text.size()) return false;
        std::size_t end = from;
        while (end < text.size() && text[end] == 'a') ++end;
        match = {from, end - from, {}};
        return true;
    }
};

class TStubEditor : public TKestoEditors2 {
public:
    explicit TStubEditor(TCreateKey key) : TKestoEditors2(key) {}

protected:
    // Swapping the matcher is the one change to the document editor, so the stepping and replacing
    // under test are its own code.
    std::unique_ptr<ISearchMatcher> CreateSearchMatcher() override {
        return std::make_unique<TRunOfAMatcher>();
    }
};

class SearchFrame : public KestoEditorTest {
protected:
    // Sets the options on each call, so a call without them also clears those of an earlier one.
    void Find(std::string_view text, TKestoExSearchOptions options = 0) {
        editor->SetExSearchOptions(options);
        editor->SetFindString(text);
    }
};

using SearchFrameWithStub = KestoEditorTestT<TStubEditor>;

TEST_F(SearchFrame, FindNextStepsFromHitToHitAndStopsAtTheEnd) {
    for (engine::TEditorHitStyle style : {engine::hsSelect, engine::hsDraw, engine::hsCaret}) {
        SCOPED_TRACE(static_cast<int>(style));
        SetText("ab ab\r\nab\r\n");
        editor->SetHitStyle(style);
        // Each style starts again from the top, since the round before left the caret at the last
        // hit.
        editor->SetRowCol(0, 0);
        Find("ab");
        const std::pair<int, int> starts[] = {{0, 0}, {0, 3}, {1, 0}};
        for (auto [row, col] : starts) {
            ASSERT_TRUE(editor->FindNext());
            EXPECT_EQ(editor->SelStartRow(), row);
            EXPECT_EQ(editor->SelStartCol(), col);
            EXPECT_EQ(editor->HitLength(), 2);
        }
        // Remembers where the last hit left the caret and the selection: the failing search after
        // it may move neither.
        const auto caret = Caret();
        const int start = editor->GetSelStart();
        EXPECT_FALSE(editor->FindNext());
        EXPECT_EQ(Caret(), caret);
        EXPECT_EQ(editor->GetSelStart(), start);
    }
}

// The next search must start right behind the hit just found. Starting at the hit would find it
// again, and starting one column too far would miss its neighbour, as the hits stand at columns 0,
// 1 and 2 with no gap.
TEST_F(SearchFrame, FindNextOnAdjacentHitsWithABlockCaretTakesEachOnce) {
    SetText("aaa");
    editor->SetHitStyle(engine::hsCaret);
    Find("a");
    for (int col = 0; col < 3; ++col) {
        ASSERT_TRUE(editor->FindNext());
        EXPECT_EQ(editor->SelStartCol(), col);
    }
    EXPECT_FALSE(editor->FindNext());
}

TEST_F(SearchFrame, NoHitLeavesCaretAndSelectionAsTheyWere) {
    SetText("abc\r\ndef");
    // The selection spans the line break, from before "b" to behind "e", so a search that
    // collapsed or moved either end would show in the selected text.
    Select(0, 1, 1, 2);
    Find("xyz");
    EXPECT_FALSE(editor->FindNext());
    EXPECT_FALSE(editor->FindPrev());
    EXPECT_FALSE(editor->FindNextPattern("xyz"));
    EXPECT_EQ(Caret(), (std::pair<int, int>{1, 2}));
    EXPECT_TRUE(editor->GetSelected());
    EXPECT_EQ(editor->GetSelText(), "bc\r\nde");
}

TEST_F(SearchFrame, FindPreviousFromTheStartOfALineFindsTheLastHitOfTheLineBefore) {
    SetText("ab ab\r\nxx ab");
    // The hit in row 1 stands behind the caret, so the way back leads to row 0, and there from the
    // last hit (column 3) to the first (column 0).
    editor->SetRowCol(1, 0);
    Find("ab");
    ASSERT_TRUE(editor->FindPrev());
    EXPECT_EQ(editor->SelStartRow(), 0);
    EXPECT_EQ(editor->SelStartCol(), 3);
    ASSERT_TRUE(editor->FindPrev());
    EXPECT_EQ(editor->SelStartCol(), 0);
    EXPECT_FALSE(editor->FindPrev());
}

// The column limit lies between the two lengths: a hit at column 40000 is out of reach, one at
// column 30000 is not. The find string stays set when the text is replaced.
TEST_F(SearchFrame, AHitBeyondTheEnginesColumnsOfAnUnwrappedLineIsNotFound) {
    SetText(std::string(40000, 'x') + "ab\r\n");
    Find("ab");
    EXPECT_FALSE(editor->FindNext());
    SetText(std::string(30000, 'x') + "ab\r\n");
    EXPECT_TRUE(editor->FindNext());
}

TEST_F(SearchFrame, HitsOfAWrappedLineAreFoundAcrossItsRows) {
    // At 20 columns the first row takes the 18 x's and "ab", the second row "cd". The hit
    // therefore starts in one row and ends in the next.
    SetText(std::string(18, 'x') + "abcd" + "\r\n");
    editor->List().WrapOption().SetWrapByte(20);
    editor->SetWordWrap(true);
    ASSERT_EQ(editor->RowCount(), 2);
    Find("abcd");
    EXPECT_EQ(editor->CollectRowHits(1), 1);
    // Start counts from one and from the beginning of the whole line, not of the row: the "a"
    // behind 18 x's is number 19, although row 1 was asked for.
    EXPECT_EQ(editor->Hits()[0].Start, 19);
    ASSERT_TRUE(editor->FindNextPattern("abcd"));
    EXPECT_EQ(editor->GetSelText(), "abcd");
}

TEST_F(SearchFrame, MatchCaseAndWholeWordsAreHonouredAndRegularExpressionsAreNotClaimed) {
    SetText("Word word words");
    // Three options go in and one stays: the plain matcher drops those for regular expressions and
    // the find area. Whole words still leaves out "words", so two hits remain.
    Find("word", ExOption(keRegexp) | ExOption(keWholeWord) | ExOption(keFindArea));
    EXPECT_EQ(editor->ExSearchOptions(), ExOption(keWholeWord));
    EXPECT_EQ(editor->CollectRowHits(0), 2);
    editor->SetExSearchOptions(ExOption(keWholeWord) | ExOption(keMatchCase));
    ASSERT_EQ(editor->CollectRowHits(0), 1);
    EXPECT_EQ(editor->Hits()[0].Start, 6);
}

// Offsets count a line break as two characters. The first "b" is at 1 and the second at 9, behind
// "ab", a break, "cd", a break and "a".
TEST_F(SearchFrame, APatternOverLineEndsIsFoundInTheWholeText) {
    SetText("ab\r\ncd\r\nab\r\ncd");
    Find("b\r\nc");
    ASSERT_TRUE(editor->FindNextPattern(editor->FindString()));
    EXPECT_EQ(editor->GetSelStart(), 1);
    EXPECT_EQ(editor->GetSelText(), "b\r\nc");
    ASSERT_TRUE(editor->FindNextPattern(editor->FindString()));
    EXPECT_EQ(editor->GetSelStart(), 9);
    EXPECT_FALSE(editor->FindNextPattern(editor->FindString()));
    ASSERT_TRUE(editor->FindPrevPattern(editor->FindString()));
    EXPECT_EQ(editor->GetSelStart(), 1);
}

// There is no "a" in the text, so each match the stub gives is empty. Such matches must not count
// as hits, for the searches or for the row's hit list.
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
    // The empty match at 0 lets "b" through unchanged, the run "aa" becomes one X, and the last
    // "b" is copied again: one replacement.
    EXPECT_EQ(editor->ReplaceInString("X", "baab", result), 1);
    EXPECT_EQ(result, "bXb");
    // An empty match before a double-byte character moves on by the whole character.
    const std::string text = Sjis(u"表a") + "b";
    EXPECT_EQ(editor->ReplaceInString("X", text, result), 1);
    EXPECT_EQ(result, Sjis(u"表") + "Xb");
    // The result still holds the text of the call before, so this also checks that it is emptied.
    EXPECT_EQ(editor->ReplaceInString("X", "", result), 0);
    EXPECT_EQ(result, "");
}

// The search goes on behind the inserted text. If it looked at the new "aa" again, it would find
// another "a" each time and not come to an end.
TEST_F(SearchFrame, ReplacingInAStringNeverSearchesTheReplacementAgain) {
    Find("a");
    std::string result;
    EXPECT_EQ(editor->ReplaceInString("aa", "aaa", result), 3);
    EXPECT_EQ(result, "aaaaaa");
    // The line-wise variant puts a line break after the last line too, though the input has none
    // there.
    EXPECT_EQ(editor->ReplaceInStringLines("x", "ab\r\nba", result), 2);
    EXPECT_EQ(result, "xb\r\nbx\r\n");
}

TEST_F(SearchFrame, ReplaceAllIsOneUndoStepAndNoHitChangesNothing) {
    SetText("a-a-a\r\nb-a\r\n");
    editor->SetModified(false);
    // Taken before the replaces, as a replace without a hit must not leave even an empty undo step
    // behind.
    const int undoSteps = editor->GetUndoObj().UndoList().GroupCount();
    Find("z");
    EXPECT_EQ(editor->ReplaceAll("y", true, true), 0);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->GetUndoObj().UndoList().GroupCount(), undoSteps);

    Find("a");
    // Replacing "a" by itself counts its four hits but leaves the text as it was, so the modified
    // flag must stay off.
    EXPECT_EQ(editor->ReplaceAll("a", true, true), 4);
    EXPECT_EQ(editor->FastReplaceAll("a", true, true), 4);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->ReplaceAll("aa", true, true), 4);
    EXPECT_EQ(Text(), "aa-aa-aa\r\nb-aa\r\n");
    EXPECT_TRUE(editor->Modified());
    // One undo takes back all four replacements, over both lines.
    editor->Undo();
    EXPECT_EQ(Text(), "a-a-a\r\nb-a\r\n");
}

TEST_F(SearchFrame, FastReplaceAllKeepsTheFinalLineBreakStateAndUndoesInOneStep) {
    // The two texts differ in the last line break alone. Neither the replace nor the undo may add
    // or drop it.
    for (const std::string text : {"ab\r\nab", "ab\r\nab\r\n"}) {
        SetText(text);
        Find("b");
        EXPECT_EQ(editor->FastReplaceAll("c", true, true), 2);
        std::string expected = text;
        std::replace(expected.begin(), expected.end(), 'b', 'c');
        EXPECT_EQ(Text(), expected);
        editor->Undo();
        EXPECT_EQ(Text(), text);
    }
}

// Three hits take their line breaks with them and the last "a", which has none, stays. Four rows
// become one, so the caret's old row 3 no longer exists.
TEST_F(SearchFrame, AWholeTextReplaceThatDropsRowsLeavesTheCaretOnAnExistingRow) {
    SetText("a\r\na\r\na\r\na");
    editor->SetRowCol(3, 1);
    Find("a\r\n");
    EXPECT_EQ(editor->FastReplaceAll("", true, true), 3);
    EXPECT_EQ(Text(), "a");
    EXPECT_LT(editor->Row(), editor->RowCount());
    editor->SetRowCol(0, 0);
    EXPECT_FALSE(editor->FindNextPattern(editor->FindString()));
}

TEST_F(SearchFrame, ReplaceInSelectionReplacesOnlyTheSelectedHits) {
    SetText("ab ab\r\nab ab\r\n");
    // Covers the second "ab" of row 0 and the first of row 1. The selection must outlive the first
    // replace, because the second one relies on it without selecting again.
    Select(0, 3, 1, 2);
    Find("ab");
    editor->SetModified(false);
    EXPECT_EQ(editor->ReplaceInSelection("ab"), 2);
    EXPECT_FALSE(editor->Modified());
    EXPECT_EQ(editor->ReplaceInSelection("X"), 2);
    EXPECT_EQ(Text(), "ab X\r\nX ab\r\n");
}

TEST_F(SearchFrame, ReplaceSelectionReplacesTheHitFoundLast) {
    SetText("one two one");
    Find("one");
    // Column 1 is already past the start of the first "one", so the search lands on the one at
    // column 8.
    editor->SetRowCol(0, 1);
    ASSERT_TRUE(editor->FindNextPattern("one"));
    EXPECT_TRUE(editor->ReplaceSelection("1"));
    EXPECT_EQ(Text(), "one two 1");
}

// The area runs from (0, 2) up to, but not including, (2, 4). In the row between, column 6 just
// behind the last character still belongs to it, column 7 does not.
TEST_F(SearchFrame, TheSearchAreaEndsBeforeItsEndColumn) {
    SetText("abcdef\r\nabcdef\r\nabcdef");
    Select(0, 2, 2, 4);
    editor->StoreSearchArea();
    EXPECT_FALSE(editor->IsInSearchArea(0, 1));
    EXPECT_TRUE(editor->IsInSearchArea(0, 2));
    EXPECT_TRUE(editor->IsInSearchArea(1, 6));
    EXPECT_FALSE(editor->IsInSearchArea(1, 7));
    EXPECT_TRUE(editor->IsInSearchArea(2, 3));
    EXPECT_FALSE(editor->IsInSearchArea(2, 4));
}

TEST_F(SearchFrame, HitTestsAnswerOnlyWhileFindMarksAreShown) {
    SetText("x\tab");
    Find("ab");
    // The tab takes columns 1 to 7: "ab" stands at columns 8 and 9.
    EXPECT_TRUE(editor->IsInFindHit(0, 8));
    EXPECT_TRUE(editor->IsInFindHit(0, 9));
    EXPECT_FALSE(editor->IsInFindHit(0, 10));
    // The find string stays set; hiding the marks alone turns the answer for column 8 to false.
    editor->SetFindMarkVisible(false);
    EXPECT_FALSE(editor->IsInFindHit(0, 8));
}

TEST_F(SearchFrame, HitsArePaintedInTheHitColoursAndUnderlined) {
    Attach();
    SetText("xx ab");
    Find("ab");
    // Drops what was painted before, so that the operations looked at come from the one repaint
    // that follows.
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    const TColor hitBk = editor->ExMarks().Hit().BkColor();
    bool text = false, underline = false;
    for (const platform::TCanvasOp& op : surface.FakeCanvas().Ops) {
        if (op.Kind == platform::TCanvasOp::opText && op.Text == "ab" && op.BkColor == hitBk)
            text = true;
        // The underline is a level line in the find mark's colour, exactly two columns wide for
        // the two letters of "ab".
        if (op.Kind == platform::TCanvasOp::opLine &&
            op.Color == editor->ExMarks().FindMark().Color() && op.From.Y == op.To.Y &&
            op.To.X - op.From.X == 2 * editor->ColWidth())
            underline = true;
    }
    EXPECT_TRUE(text);
    EXPECT_TRUE(underline);
}

}  // namespace
}  // namespace tev::editorctl::testing
