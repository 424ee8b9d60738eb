/*
 * Checks a JSP fountain's built-in word lists, the case rule for reserved words in scripts, and
 * the path of a comment colour to the brackets. Each test creates its own fountain, so nothing
 * carries over between them. The expected counts follow the built-in lists, so adding or removing
 * a word there means changing the number here.
 */
#include "colouring/languages/JSPFountain.h"

#include <gtest/gtest.h>

#include "colouring/ChangeCounter.h"
#include "colouring/languages/LanguageTestKit.h"

using namespace tev::colouring;
using tev::colouring::testing::ExpectWordList;
using tev::colouring::testing::TChangeCounter;
using tev::engine::CreateComponent;
using F = TJSPFountain;

TEST(JSPFountain, ItsWordListsHoldJavaAndDatabaseWords) {
    auto f = CreateComponent<TJSPFountain>();
    ExpectWordList(f->ReserveWordList(), 63, {"synchronized", "isErrorPage", "prefix"});
    ExpectWordList(f->WordList(F::kConstantWordList), 238, {"rowtype", "ZERO_DIVIDE", "ident_arr"});
    ExpectWordList(f->WordList(F::kVerbWordList), 117, {"months_between", "GET_ERROR$", "WPIUTL"});
    EXPECT_TRUE(f->HTMLMenuFlag());
    EXPECT_EQ(f->FileExtList().CommaText(), ".jsp");
    EXPECT_TRUE(f->IsCommentBracket(1));
}

TEST(JSPFountain, ReservedWordsKeepTheirCaseInScripts) {
    auto f = CreateComponent<TJSPFountain>();
    auto parser = f->CreateFountainParser();
    tev::engine::TRowAttributeData script = tev::engine::InitialRowAttributeData();
    // Starts the row inside a script, so no opening tag is needed. Both words then have the same
    // token kind and only the colour tells them apart.
    script.ElementIndex = spScript;
    parser->StartRow("if If", script);
    ASSERT_EQ(parser->NextToken(), tkJSPScript);
    EXPECT_EQ(parser->TokenColor(), f->Reserve());
    ASSERT_EQ(parser->NextToken(), tkJSPScript);
    EXPECT_EQ(parser->TokenColor(), &f->Colour(F::kScript));
}

TEST(JSPFountain, ChangingCommentRecoloursBothCommentBrackets) {
    auto f = CreateComponent<TJSPFountain>();
    EXPECT_EQ(f->Brackets().Items(0).ItemColor().Color(), tev::platform::clNone);
    TChangeCounter counter(*f);
    f->SetComment(f->Colour(F::kConstant));
    // One notification covers the comment colour and both brackets.
    EXPECT_EQ(counter.count, 1);
    for (int i : {0, 1}) EXPECT_EQ(f->Brackets().Items(i).ItemColor(), f->Colour(F::kConstant));
}
