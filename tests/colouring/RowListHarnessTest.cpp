// The document row list carrying the state of real fountains from row to row.

#include <gtest/gtest.h>

#include <string>

#include "SampleFountain.h"
#include "colouring/EditorFountain.h"
#include "common/RowListFakes.h"

using namespace tev::colouring;
using tev::colouring::testing::TSampleFountain;
using tev::engine::CreateComponent;
using tev::engine::testing::Load;
using tev::engine::testing::TFakeView;

namespace {

struct THarnessToken {
    int pos, len, kind;
    bool operator==(const THarnessToken&) const = default;
};

// The tokens of a row as painting sees them: parsed with the state the list carries.
std::vector<THarnessToken> RowTokens(TFountain& f, TFakeView& view, int row) {
    auto p = f.CreateFountainParser();
    p->StartRow(view.List().Get(row), view.List().RowStateFor(row, &f));
    std::vector<THarnessToken> out;
    while (p->NextToken() != tkEndOfRow)
        out.push_back({p->SourcePos(), p->TokenLength(), p->TokenKind()});
    return out;
}

}  // namespace

TEST(RowListHarness, ABlockCommentOverThreeRowsFollowsEdits) {
    auto f = CreateComponent<TEditorFountain>();
    TFountainBracketItem& comment = f->Brackets().Add();
    comment.SetLeftBracket("/*");
    comment.SetRightBracket("*/");
    TFakeView view;
    view.fountain = f.get();
    view.initBracketsFull = true;
    Load(view, "a /* b\r\nc\r\nd */ e\r\nf\r\n");
    view.List().InitRowStates();
    EXPECT_EQ(view.List().GetBracketIndex(0), -1);
    EXPECT_EQ(view.List().GetBracketIndex(1), 0);
    EXPECT_EQ(view.List().GetBracketIndex(2), 0);
    EXPECT_EQ(view.List().GetBracketIndex(3), -1);
    EXPECT_EQ(RowTokens(*f, view, 2),
              (std::vector<THarnessToken>{{0, 4, tkBracket}, {5, 1, tkAnkWord}}));

    // Taking the closing string away leaves the comment open to the end.
    ASSERT_TRUE(view.List().ReplaceRows(2, 1, "d e\r\n"));
    EXPECT_EQ(view.List().GetBracketIndex(3), 0);
    ASSERT_TRUE(view.List().ReplaceRows(0, 1, "a b\r\n"));
    for (int r = 0; r < 4; ++r) EXPECT_EQ(view.List().GetBracketIndex(r), -1) << r;
}

TEST(RowListHarness, AStringCutByAWrapAfterItsFirstByteGoesOnInTheNextRow) {
    auto f = CreateComponent<TSampleFountain>();
    TFakeView view;
    view.fountain = f.get();
    view.initBracketsFull = true;
    Load(view, "x \"\r\nabc\" y\r\nz\r\n");
    view.List().SetRowAttribute(0, tev::engine::raWrapped);  // one line in two rows
    view.List().InitRowStates();
    EXPECT_EQ(view.List().GetStartToken(1), tkDoubleQuoted);
    EXPECT_EQ(view.List().GetWrappedByte(1), 0) << "re-scanned, not counted";
    EXPECT_EQ(RowTokens(*f, view, 0),
              (std::vector<THarnessToken>{{0, 1, tkAnkWord}, {2, 1, tkDoubleQuoted}}));
    EXPECT_EQ(RowTokens(*f, view, 1),
              (std::vector<THarnessToken>{{0, 4, tkDoubleQuoted}, {5, 1, tkAnkWord}}));
    EXPECT_EQ(view.List().GetStartToken(2), 0) << "a string never passes a line break";
}

TEST(RowListHarness, AllFourteenBracketIndexesAreCarried) {
    auto f = CreateComponent<TEditorFountain>();
    std::string text = "start";
    for (int i = 0; i < 14; ++i) {
        TFountainBracketItem& item = f->Brackets().Add();
        const std::string name(1, static_cast<char>('a' + i));
        item.SetLeftBracket("<" + name);
        item.SetRightBracket(name + ">");
        text += " <" + name + "\r\n" + name + ">";
    }
    text += " end\r\n";
    TFakeView view;
    view.fountain = f.get();
    view.initBracketsFull = true;
    Load(view, text);
    view.List().InitRowStates();
    ASSERT_EQ(view.List().Count(), 15);
    EXPECT_EQ(view.List().GetBracketIndex(0), -1);
    for (int r = 1; r <= 14; ++r) EXPECT_EQ(view.List().GetBracketIndex(r), r - 1) << r;
    EXPECT_EQ(RowTokens(*f, view, 14),
              (std::vector<THarnessToken>{{0, 2, tkBracket}, {3, 3, tkAnkWord}}));
}
