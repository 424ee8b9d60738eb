// Bracket matching: which bracket next to the caret is taken, the reach of the partner
// search, brackets in comments and strings, double-byte characters, painting the pair and
// the step to the partner, and a typed bracket painted once with its pair.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "colouring/languages/CppFountain.h"
#include "editorctl/KestoEditorFixture.h"

namespace tev::editorctl::testing {
namespace {

// Places the caret in small texts and checks which bracket pair the control finds, steps to and
// paints. The search takes the bracket at the caret or else the one before it, and looks for its
// partner forward or backward. PairAt wraps this for the plain cases: it sets a zero-based caret
// position and returns both brackets with one-based columns, the opening one first. The painting
// tests attach the control, give the pair a colour of its own and read the fake canvas, or look at
// which parts of the surface were made invalid.
class BracketMatching : public KestoEditorTest {
protected:
    // Rows and 1-based columns of the pair found from the caret at (row, col).
    std::pair<std::pair<int, int>, std::pair<int, int>> PairAt(int row, int col) {
        editor->SetRowCol(row, col);
        EXPECT_TRUE(editor->FindBracketPair());
        return {{editor->OpenParen().Row, editor->OpenParen().Col},
                {editor->CloseParen().Row, editor->CloseParen().Col}};
    }
    using Pair = std::pair<std::pair<int, int>, std::pair<int, int>>;
};

// With the caret between the two brackets of the first text, the closing one is at the caret and
// wins over the opening one before it. In the second text the search from < steps over the inner
// pair and ends at column 11.
TEST_F(BracketMatching, TheBracketAtTheCaretIsTakenBeforeTheOneBeforeIt) {
    SetText("()");
    EXPECT_EQ(PairAt(0, 1), (Pair{{0, 1}, {0, 2}}));
    EXPECT_EQ(editor->CloseParen().Text, ")");
    SetText("(x) <a[b]c>");
    EXPECT_EQ(PairAt(0, 1), (Pair{{0, 1}, {0, 3}})) << "x is no bracket: the ( before it";
    EXPECT_EQ(PairAt(0, 4), (Pair{{0, 5}, {0, 11}}));
    EXPECT_EQ(PairAt(0, 8), (Pair{{0, 7}, {0, 9}})) << "the ] at the caret, searched backward";
    EXPECT_EQ(PairAt(0, 3), (Pair{{0, 1}, {0, 3}})) << "a blank at the caret: the ) before it";
}

// The reach is tested at its limit and one row past it, in both directions: a partner exactly
// kParenReach rows away still counts.
TEST_F(BracketMatching, APartnerMoreThanAThousandRowsAwayIsNotFoundAndTheEventFires) {
    int fired = 0;
    editor->OnParenInfoChange = [&](platform::TPersistent*) { ++fired; };
    for (int gap : {kParenReach, kParenReach + 1}) {
        SCOPED_TRACE(gap);
        std::string text = "(";
        for (int i = 0; i < gap; ++i) text += "\r\nx";
        text += ")";
        SetText(text);
        // Reset after the text is set, so that events from loading it are not counted.
        fired = 0;
        editor->SetRowCol(0, 0);
        const bool found = editor->FindBracketPair();
        EXPECT_EQ(found, gap == kParenReach);
        EXPECT_EQ(fired, found ? 0 : 1);
        if (found) {
            EXPECT_EQ(editor->CloseParen().Row, gap);
        }
        // The same reach backward from the closing bracket.
        editor->SetRowCol(gap, 1);
        EXPECT_EQ(editor->FindBracketPair(), gap == kParenReach);
    }
}

// With the setting on, four closing brackets are passed over, in a block comment, a string, a
// character literal and a line comment, and the partner is the one on row 2. With it off, the
// first of them, at column 8, ends the search.
TEST_F(BracketMatching, BracketsInCommentsAndStringsAreSkippedOnlyWithParenComment) {
    const auto fountain = engine::CreateComponent<colouring::TCppFountain>();
    editor->SetFountain(fountain.get());
    SetText("f(a /* ) */, \")\", ')'\r\n  // )\r\n)");
    EXPECT_EQ(PairAt(0, 1), (Pair{{0, 2}, {2, 1}}));
    editor->SetParenComment(false);
    EXPECT_EQ(PairAt(0, 1), (Pair{{0, 2}, {0, 8}}));
    // The control outlives the local fountain, so it has to let go of it before the test ends.
    editor->SetFountain(nullptr);
}

TEST_F(BracketMatching, DoubleByteCharactersAreNeverBrackets) {
    // Full-width brackets, and a character whose trail byte is "[".
    SetText(Sjis(u"（x）") + "[" + Sjis(u"ー") + "]");
    editor->SetRowCol(0, 0);
    EXPECT_FALSE(editor->FindBracketPair());
    editor->SetRowCol(0, 4);
    EXPECT_FALSE(editor->FindBracketPair());
    // If the trail byte counted as an opening bracket, the ] would close that one and the real [
    // would stay without a partner.
    EXPECT_EQ(PairAt(0, 5), (Pair{{0, 6}, {0, 9}})) << "the trail byte does not count";
}

// The caret lands in front of the partner both ways, so the bracket is again at the caret and a
// second call leads back.
TEST_F(BracketMatching, TheCaretStepsToThePartnerAndNowhereWithoutABracket) {
    SetText("(abc)\r\nxy");
    editor->SetRowCol(0, 0);
    editor->GotoMatchingParen();
    EXPECT_EQ(Caret(), std::make_pair(0, 4)) << "before the )";
    editor->GotoMatchingParen();
    EXPECT_EQ(Caret(), std::make_pair(0, 0)) << "before the (";
    editor->SetRowCol(1, 1);
    editor->GotoMatchingParen();
    EXPECT_EQ(Caret(), std::make_pair(1, 1));
}

TEST_F(BracketMatching, ThePairIsPaintedInTheBracketColourAndFollowsTheCaret) {
    Attach();
    editor->SetKakkoColor(platform::clRed);
    editor->SetKakkoBold(true);
    SetText("(a)\r\n[b]");
    // Gathers the text painted both red and bold in one full paint; the pair alone is set to look
    // like this.
    auto painted = [&] {
        surface.FakeCanvas().Ops.clear();
        surface.InvalidateAll();
        surface.Update();
        std::string brackets;
        for (const platform::TCanvasOp& op : surface.FakeCanvas().TextOps())
            if (op.Color == platform::clRed && (op.FontStyle & platform::fsBold))
                brackets += op.Text;
        return brackets;
    };
    editor->SetRowCol(0, 0);
    EXPECT_EQ(painted(), "()");
    // The caret stands after the last character, so the closing bracket before it is the one
    // taken.
    editor->SetRowCol(1, 3);
    EXPECT_EQ(painted(), "[]");
    editor->SetKakko(false);
    EXPECT_EQ(painted(), "");
}

TEST_F(BracketMatching, ATypedBracketIsPaintedOnceWithThePairItCloses) {
    Attach();
    surface.SetHasFocus(true);
    editor->SetKakkoColor(platform::clRed);
    editor->SetKakkoBold(true);
    SetText("(a\r\nb");
    editor->SetRowCol(0, 2);
    // The paint still waiting from the setup is done first and the records are cleared, so that
    // what follows belongs to the typed character.
    surface.Update();
    surface.Painted.clear();
    surface.FakeCanvas().Ops.clear();
    // No queued calls are run here: the painting has to happen within the call itself.
    editor->Char({static_cast<std::uint16_t>(')'), 0});
    std::string brackets;
    for (const platform::TCanvasOp& op : surface.FakeCanvas().TextOps())
        if (op.Color == platform::clRed && (op.FontStyle & platform::fsBold)) brackets += op.Text;
    EXPECT_EQ(Text(), "(a)\r\nb");
    EXPECT_EQ(brackets, "()") << "the row is painted as the caret leaves it";
    EXPECT_EQ(surface.Painted.size(), 1u);
    EXPECT_TRUE(surface.PendingDamage().IsEmpty()) << "no second paint of the row waits";
}

// Neither caret move is followed by a call to search: moving the caret looks for the pair by
// itself. When it leaves, the rows of both brackets have to be repainted, or the old highlight
// would stay on the screen.
TEST_F(BracketMatching, AMovingCaretRepaintsTheRowsOfThePairItLeaves) {
    Attach();
    surface.SetHasFocus(true);
    SetText("(\r\nx\r\n)\r\ny");
    editor->SetRowCol(0, 0);
    EXPECT_TRUE(editor->ParenFound());
    surface.Invalidated.clear();
    editor->SetRowCol(3, 1);
    EXPECT_FALSE(editor->ParenFound());
    auto invalidated = [&](int row) {
        // The row's top pixel stands for the row; a rectangle's bottom edge lies outside it, hence
        // the strict comparison.
        const int y = editor->GetTopMargin() + row * editor->RowHeight();
        for (const TRect& r : surface.Invalidated)
            if (r.Top <= y && y < r.Bottom) return true;
        return false;
    };
    EXPECT_TRUE(invalidated(0));
    EXPECT_TRUE(invalidated(2));
}

}  // namespace
}  // namespace tev::editorctl::testing
