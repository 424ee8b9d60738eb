// The document row list carrying the state of real fountains from row to row.

#include <gtest/gtest.h>

#include <string>

#include "SampleFountain.h"
#include "colouring/EditorFountain.h"
#include "colouring/languages/TextFountain.h"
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

// Painting a row far down computes its state from the start of its line where the fountain
// carries nothing over a line break; a token cut by a wrap, a blank row or a bracket that
// spans lines must still give each row the state a walk from the top gives it.
TEST(RowListHarness, RowsPaintedFarDownGetTheStateOfAWalkFromTheTop) {
    // Rows that end in '|' are wrapped into the next one.
    const std::string block =
        "plain words|see http://example.co|m/path and more||  |mail someone@exam|ple.jp now|"
        "( open|still open )|http://a.b/c|d|e tail|";
    const std::vector<int> wrapped = {1, 5, 9, 10};
    constexpr int kBlocks = 4, kBlockRows = 12;
    struct TCase {
        const char* name;
        bool textFountain;
        const char* bracketLeft;  // nullptr: none
        const char* bracketRight;
    } const cases[] = {
        {"text", true, nullptr, nullptr},
        {"text with a bracket over lines", true, "(", ")"},
        {"no fountain", false, nullptr, nullptr},
    };
    std::string text;
    for (int b = 0; b < kBlocks; ++b)
        for (char c : block) text += c == '|' ? std::string("\r\n") : std::string(1, c);
    const int rows = kBlocks * kBlockRows;
    // Painting the end first, then rows upwards; and a jump from the end to the middle.
    const std::vector<std::vector<int>> orders = {
        [&] {
            std::vector<int> up;
            for (int r = rows - 1; r >= 0; --r) up.push_back(r);
            return up;
        }(),
        {rows - 1, rows / 2 + 1, rows / 2, 3, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = CreateComponent<TTextFountain>();
        if (c.bracketLeft) {
            TFountainBracketItem& item = f->Brackets().Add();
            item.SetLeftBracket(c.bracketLeft);
            item.SetRightBracket(c.bracketRight);
        }
        tev::engine::TFountainBase* fountain = c.textFountain ? f.get() : nullptr;
        auto load = [&](TFakeView& view) {
            view.fountain = fountain;
            view.screenHeight = 2 * view.rowHeight;  // a walk goes on four rows at most
            Load(view, text);
            for (int b = 0; b < kBlocks; ++b)
                for (int w : wrapped)
                    view.List().SetRowAttribute(b * kBlockRows + w, tev::engine::raWrapped);
            view.List().InitRowStates();
        };
        TFakeView top;
        top.initBracketsFull = true;
        load(top);
        ASSERT_EQ(top.List().Count(), rows);
        bool carriedOverWrap = false;
        for (int r = 0; r < rows; ++r) carriedOverWrap |= top.List().GetStartToken(r) != 0;
        EXPECT_EQ(carriedOverWrap, c.textFountain) << "a URL cut by a wrap goes on";
        for (const std::vector<int>& order : orders) {
            TFakeView painted;
            load(painted);
            for (int row : order) {
                if (painted.List().GetBracketIndex(row) == -2)
                    painted.List().UpdateRowStates(row, false);
                for (int r = 0; r < rows; ++r) {
                    if (painted.List().GetBracketIndex(r) == -2) continue;
                    ASSERT_EQ(painted.List().RowStateFor(r, fountain),
                              top.List().RowStateFor(r, fountain))
                        << "row " << r << " after painting row " << row;
                }
            }
        }
    }
}
