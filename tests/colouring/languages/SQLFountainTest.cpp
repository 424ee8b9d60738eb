/*
 * Tests how the SQL fountain keeps its brackets, colours and prefix lists in step with its
 * settings, and what parsers make of them. Changes go through the fountain and are counted by a
 * TChangeCounter, while parsers show the effect as pairs of text and kind. Some tests keep a
 * parser or a row's state from before a change, because both can outlive the bracket they refer
 * to.
 */
#include "colouring/languages/SQLFountain3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colouring/ChangeCounter.h"

using namespace tev::colouring;
using tev::colouring::testing::TChangeCounter;
using tev::engine::CreateComponent;
using tev::engine::TRowAttributeData;
using F = TSQLFountain3;

namespace {

// The defaulted comparison lets whole token vectors be compared in one expectation.
struct TToken {
    std::string text;
    int kind;
    bool operator==(const TToken&) const = default;
};

// Stops at 100 tokens, so a parser that fails to advance makes a test fail instead of hang. Blanks
// yield no token of their own.
std::vector<TToken> Tokens(TFountainParser& p, std::string_view row,
                           TRowAttributeData data = tev::engine::InitialRowAttributeData()) {
    std::vector<TToken> out;
    p.StartRow(row, data);
    while (p.NextToken() != tkEndOfRow && out.size() < 100)
        out.push_back({p.TokenString(), p.TokenKind()});
    return out;
}

}  // namespace

TEST(SqlFountain, TheDelimiterAddsAndRemovesTheStringBracketInItsColour) {
    auto f = CreateComponent<TSQLFountain3>();
    ASSERT_EQ(f->Brackets().Count(), 1);
    // Coloured before the bracket exists, so the bracket has to pick the colour up when it is
    // added.
    f->DelimitterColor().SetColor(tev::platform::clRed);
    TChangeCounter counter(*f);
    f->SetDelimitter(true);
    EXPECT_EQ(counter.count, 1);
    ASSERT_EQ(f->Brackets().Count(), 2);
    EXPECT_EQ(f->Brackets().Items(1).LeftBracket(), "'");
    EXPECT_EQ(f->Brackets().Items(1).ItemColor().Color(), tev::platform::clRed);
    f->SetDelimitter(true);
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(f->IsCommentBracket(1));
}

TEST(SqlFountain, RowsThatStillCarryTheRemovedStringBracketParseWithoutIt) {
    auto f = CreateComponent<TSQLFountain3>();
    f->SetDelimitter(true);
    std::unique_ptr<TFountainParser> before = f->CreateFountainParser();
    ASSERT_EQ(Tokens(*before, "'abc"), (std::vector<TToken>{{"'abc", tkBracket}}));
    f->SetDelimitter(false);
    // The parser made before the change still asks for its token's colour.
    EXPECT_EQ(before->TokenColor(), nullptr);

    std::unique_ptr<TFountainParser> after = f->CreateFountainParser();
    TRowAttributeData carried;
    // Index 1 was the string bracket; only index 0 is left. The parser has to notice this and read
    // the row as code, which makes the apostrophe a symbol.
    carried.BracketIndex = 1;
    EXPECT_EQ(Tokens(*after, "abc' d", carried),
              (std::vector<TToken>{{"abc", tkAnkWord}, {"'", tkSymbol}, {"d", tkAnkWord}}));
}

TEST(SqlFountain, ChangingCommentRecoloursTheBlockCommentAtOnce) {
    auto f = CreateComponent<TSQLFountain3>();
    TChangeCounter counter(*f);
    // Editing through the returned reference must reach the bracket and the listeners just as
    // SetComment does.
    f->Comment().SetColor(tev::platform::clOlive);
    EXPECT_EQ(f->Brackets().Items(0).ItemColor().Color(), tev::platform::clOlive);
    EXPECT_EQ(counter.count, 1);

    TFountainColor grey;
    grey.SetColor(tev::platform::clGray);
    grey.SetStyle(tev::platform::fsItalic);
    f->SetComment(grey);
    EXPECT_EQ(f->Brackets().Items(0).ItemColor(), grey);
    EXPECT_EQ(counter.count, 2);
}

TEST(SqlFountain, AnEmptyWorkerPrefixMatchesNothing) {
    auto f = CreateComponent<TSQLFountain3>();
    tev::platform::TStringList workers;
    workers.Add("");
    workers.Add("Z_");
    TChangeCounter counter(*f);
    f->SetPartWordList(F::kWorkerList1, workers);
    EXPECT_EQ(counter.count, 1);
    std::unique_ptr<TFountainParser> p = f->CreateFountainParser();
    // An empty prefix would match "abc". "z_d-1" matches "Z_" whatever its case and takes in the
    // hyphen and digit. "WK_x" is a plain word because the new list replaces the default one,
    // which held "WK_".
    EXPECT_EQ(Tokens(*p, "abc z_d-1 WK_x"),
              (std::vector<TToken>{{"abc", tkAnkWord}, {"z_d-1", 39}, {"WK_x", tkAnkWord}}));
}

TEST(SqlFountain, TheTagAttributeColoursIgnoreTheirSetters) {
    auto f = CreateComponent<TSQLFountain3>();
    TFountainColor red;
    red.SetColor(tev::platform::clRed);
    f->SetColour(F::kTagAttribute, red);
    f->SetColour(F::kTagAttributeValue, red);
    f->SetColour(F::kTagColor, red);
    EXPECT_EQ(f->Colour(F::kTagAttribute).Color(), 0xFF00FF);
    EXPECT_EQ(f->Colour(F::kTagAttributeValue).Color(), tev::platform::clNone);
    // The third setter does take effect, which shows that the call itself works and the other two
    // are exceptions.
    EXPECT_EQ(f->Colour(F::kTagColor).Color(), tev::platform::clRed);
}

TEST(SqlFountain, AColourAppliedToAllLeavesTheWordColoursAlone) {
    auto f = CreateComponent<TSQLFountain3>();
    constexpr tev::platform::TColor kPink = 0xCBC0FF;
    TFountainColor pink;
    pink.SetColor(kPink);
    f->ApplyColorToAll(*f, pink, 2);
    for (int part : {F::kWork1, F::kHTMLTagColor, F::kDelimitterColor, F::kTagColor})
        EXPECT_EQ(f->Colour(part).Color(), kPink) << part;
    // These colours mark classes of words and must survive; the part number is printed to tell
    // which one did not.
    for (int part : {F::kComment, F::kConstant, F::kVerb, F::kCommit, F::kDML, F::kUrl})
        EXPECT_NE(f->Colour(part).Color(), kPink) << part;
    EXPECT_NE(f->Reserve()->Color(), kPink);
}
