// The editor's plain search: successive matches in both directions, chunks of rows with a
// match across their border, a row longer than a chunk, the start after the last line
// break, whole words across a wrap, and how a hit shows and becomes a selection.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

// One direction bit is all that tells the directions apart in these tests: a search with kDown
// goes forward, and the same call with options 0 goes backward.
constexpr TSearchOptions kDown = SearchOptionBit(sfrDown);

class EditorSearchTest : public EditorTest {
protected:
    void SetUp() override {
        surface.SetSize(400, 2 + 6 * 16 + 5);
        // The caret checks further down read the fake caret, which is created by focus and gone
        // without it.
        Focus();
    }
    // The hit's place as (row, byte index of its start, byte length).
    std::tuple<int, int, int> Hit() const {
        // SelEndIndex is the last byte of the hit, not the one after it, hence the + 1: "cat" at
        // bytes 4 to 6 gives 6 - 4 + 1 = 3. The length means something only for a hit inside one
        // row, so a match over a line break is checked by its rows instead.
        return {editor->SelStartRow(), editor->SelStartIndex(),
                editor->SelEndIndex() - editor->SelStartIndex() + 1};
    }
};

// Each search goes on from where the one before left the hit and the caret, so the order of the
// calls is part of the test. The matches stand at (0, 4), (1, 4) and (1, 8).
TEST_F(EditorSearchTest, RepeatedSearchesStepThroughTheMatchesBothWays) {
    SetText("one cat\r\ntwo cat cat\r\n");
    ASSERT_TRUE(editor->Search("cat", kDown));
    EXPECT_EQ(Hit(), std::make_tuple(0, 4, 3));
    EXPECT_EQ(editor->GetSelText(), "cat");
    ASSERT_TRUE(editor->Search("cat", kDown));
    EXPECT_EQ(Hit(), std::make_tuple(1, 4, 3));
    ASSERT_TRUE(editor->Search("cat", kDown));
    EXPECT_EQ(Hit(), std::make_tuple(1, 8, 3));
    // Kept before the failing search, which must move neither the caret nor the hit: the backward
    // steps below start from this place.
    const int row = editor->Row(), col = editor->Col();
    EXPECT_FALSE(editor->Search("cat", kDown));
    EXPECT_EQ(Hit(), std::make_tuple(1, 8, 3)) << "nothing found leaves the hit";
    EXPECT_EQ(editor->Row(), row);
    EXPECT_EQ(editor->Col(), col);
    // The hit at byte 8 is the current one, so going back must give the one before it, at byte 4,
    // and not the same hit again.
    ASSERT_TRUE(editor->Search("cat", 0));
    EXPECT_EQ(Hit(), std::make_tuple(1, 4, 3));
    ASSERT_TRUE(editor->Search("cat", 0));
    EXPECT_EQ(Hit(), std::make_tuple(0, 4, 3));
    // The search does not wrap round: before the first match there is nothing more to find.
    EXPECT_FALSE(editor->Search("cat", 0));

    SetText("");
    EXPECT_FALSE(editor->Search("cat", kDown)) << "an empty document";
}

TEST_F(EditorSearchTest, BackwardFromThePlaceAfterTheLastLineBreakStartsAtTheLastLine) {
    SetText("cat\r\nthe cat\r\n");
    // The text has rows 0 and 1 only; row 2 is the place after the last line break and has no
    // string of its own. A backward search has to step from there to the end of row 1.
    editor->SetRowCol(2, 0);
    ASSERT_EQ(editor->Row(), 2);
    ASSERT_TRUE(editor->Search("cat", 0));
    EXPECT_EQ(Hit(), std::make_tuple(1, 4, 3));
    SetText("ab\r\n");
    editor->SetRowCol(1, 0);
    // The line break is part of the searched text itself here, so sfrIncludeCRLF is not needed.
    ASSERT_TRUE(editor->Search("b\r\n", 0)) << "the last line break is searched too";
}

TEST_F(EditorSearchTest, AMatchAcrossAChunkBorderAndInARowLongerThanAChunkIsFound) {
    // Rows of 82 bytes with their line breaks: the first chunk ends after row 99.
    std::string text;
    // These 99 rows make 99 * 82 = 8118 bytes, and row 99 with its line break brings them to 8200.
    // Its final "a" is thus the last character before the border, and the "b" of the match opens
    // row 100.
    for (int i = 0; i < 99; ++i) text += std::string(80, 'x') + "\r\n";
    text += std::string(79, 'x') + "a\r\nbxx\r\n";
    SetText(text);
    // With sfrIncludeCRLF the line break between "a" and "b" does not stop the match, yet it
    // belongs to the hit: the selected text is four bytes long for a search text of two.
    ASSERT_TRUE(editor->Search("ab", kDown | SearchOptionBit(sfrIncludeCRLF)));
    EXPECT_EQ(editor->SelStartRow(), 99);
    EXPECT_EQ(editor->SelEndRow(), 100);
    EXPECT_EQ(editor->GetSelText(), "a\r\nb");

    SetText("x\r\n" + std::string(10000, 'y') + "needle\r\nz");
    ASSERT_TRUE(editor->Search("needle", kDown));
    EXPECT_EQ(Hit(), std::make_tuple(1, 10000, 6));
    editor->CleanSelection();
    // From the end of the text the backward search meets the long row from its other end and must
    // report the same byte index, 10000, as the forward one.
    editor->SetRowCol(2, 1);
    ASSERT_TRUE(editor->Search("needle", 0));
    EXPECT_EQ(Hit(), std::make_tuple(1, 10000, 6));
}

TEST_F(EditorSearchTest, AWholeWordIsJudgedAcrossTheWrapOfItsLine) {
    WrapAt(20);
    // Wrapped at 20, the first line becomes row 0 with the x's and row 1 with "cat dog"; row 2 is
    // the second line. Only the "cat" in row 2 follows a real line break, so the one at the start
    // of row 1 has an "x" before it in the same line.
    SetText(std::string(20, 'x') + "cat dog\r\ncat");
    ASSERT_EQ(editor->RowCount(), 3);
    editor->SetRowCol(1, 0);
    const TSearchOptions word = kDown | SearchOptionBit(sfrWholeWord);
    ASSERT_TRUE(editor->Search("cat", word));
    EXPECT_EQ(editor->SelStartRow(), 2) << "xxx...cat is one word";
    editor->CleanSelection();
    editor->SetRowCol(1, 0);
    ASSERT_TRUE(editor->Search("cat", kDown));
    EXPECT_EQ(editor->SelStartRow(), 1) << "without whole words it is found";
}

TEST_F(EditorSearchTest, AHitShowsAsTheStyleSaysAndConfirmsIntoASelection) {
    SetText("find me, find me");
    editor->SetHitStyle(hsDraw);
    ASSERT_TRUE(editor->Search("find", kDown));
    EXPECT_TRUE(editor->GetHitSelected());
    EXPECT_EQ(editor->HitLength(), 4);
    EXPECT_EQ(editor->GetSelLength(), 0) << "a hit is not a selection";
    // The clipboard is filled beforehand so that a copy of the hit would show: an empty clipboard
    // could not tell "not copied" from "copied nothing".
    surface.FakeClipboard().SetText("kept");
    editor->CopyToClipboard();
    EXPECT_EQ(surface.FakeClipboard().Text(), "kept") << "a hit is not copied";

    editor->SetHitStyle(hsCaret);
    EXPECT_FALSE(editor->GetHitSelected()) << "changing the style removes the hit";
    editor->SetRowCol(0, 0);
    // "find" stands at columns 0 and 9. In this style the caret stays at the start of the hit, so
    // the second search must pass the current hit instead of finding it again under the caret.
    for (int expected : {0, 9}) {
        ASSERT_TRUE(editor->Search("find", kDown));
        EXPECT_EQ(editor->Col(), expected) << "the caret stands at the match";
        EXPECT_EQ(surface.FakeCaret().Width, 4 * editor->ColWidth()) << "a block over it";
        EXPECT_EQ(surface.FakeCaret().Pos.X, editor->GetTextLeft() + expected * editor->ColWidth());
    }
    // Confirming turns the hit at column 9 into a real selection and moves the caret behind its
    // four characters, 9 + 4 = 13.
    editor->ConfirmHit();
    EXPECT_TRUE(editor->GetSelected());
    EXPECT_EQ(editor->GetSelText(), "find");
    EXPECT_EQ(editor->Col(), 13) << "the caret at its end";
    EXPECT_EQ(surface.FakeCaret().Width, 2) << "the usual caret again";
    editor->SetHitStyle(hsCaret);
    EXPECT_EQ(editor->GetSelText(), "find") << "the style it has already keeps the selection";

    editor->SetHitStyle(hsSelect);
    editor->SetRowCol(0, 0);
    ASSERT_TRUE(editor->Search("me", kDown));
    EXPECT_TRUE(editor->GetSelected());
    EXPECT_EQ(editor->GetSelText(), "me");
}

TEST_F(EditorSearchTest, EscapeHidesTheFoundTextMarksWhenThereIsNoSelection) {
    struct TMarkingEditor : TEditor {
        using TEditor::TEditor;
        // Answers whether the request would change anything, so that marks which are already in
        // the asked state are left alone.
        bool FindMarkChanging(bool Visible) override { return marks != Visible; }
        void SetFindMarkVisible(bool Visible) override { marks = Visible; }
        // Starts as true, so that Escape has something to hide; the test would prove nothing
        // otherwise.
        bool marks = true;
    };
    auto marking = TEditor::Create<TMarkingEditor>();
    marking->Lines().SetTextStr("abc");
    // Nothing is selected in this editor, so Escape has no selection to remove and reaches the
    // marks.
    marking->KeyDown({platform::VK_ESCAPE, 1, 0});
    EXPECT_FALSE(marking->marks);
}

}  // namespace
}  // namespace tev::engine::testing
