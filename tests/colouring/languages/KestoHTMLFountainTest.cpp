/*
 * Checks an HTML fountain whose element names are spread over many word lists, each with a colour
 * of its own. The tests cover the sizes of the built-in lists, the spread of the comment colour to
 * the brackets, and the way an edited list changes what the parser colours. Change counters
 * confirm that one setter call gives one notification. Each test works on a fresh fountain.
 */
#include "colouring/languages/KestoHTMLFountain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "colouring/ChangeCounter.h"
#include "colouring/languages/LanguageTestKit.h"

using namespace tev::colouring;
using tev::colouring::testing::ExpectWordList;
using tev::colouring::testing::TChangeCounter;
using tev::engine::CreateComponent;
using F = TKestoHTMLFountain;

TEST(KestoHTMLFountain, ItsWordListsHoldTheBuiltInElementNames) {
    auto f = CreateComponent<TKestoHTMLFountain>();
    ExpectWordList(f->ReserveWordList(), 3, {"html", "BODY"});
    const std::vector<std::pair<int, int>> counts = {
        {F::kSecondWordList, 6},   {F::kThirdWordList, 16},   {F::kForthWordList, 2},
        {F::kFifthWordList, 7},    {F::kSixthWordList, 1},    {F::kSeventhWordList, 2},
        {F::kEighthWordList, 1},   {F::kNinethWordList, 2},   {F::kTenthWordList, 1},
        {F::kEleventhWordList, 9}, {F::kTwelvethWordList, 6}, {F::kThirteenthWordList, 1},
        {F::kTagWordList, 57}};
    for (const auto& [list, count] : counts)
        EXPECT_EQ(f->WordList(list).Count(), count) << "list " << list;
    ExpectWordList(f->WordList(F::kThirdWordList), 16, {"basefont", "DIV"});
    ExpectWordList(f->WordList(F::kTagWordList), 57, {"blockquote", "LINKREL", "server"});
    EXPECT_TRUE(f->HTMLMenuFlag());
    EXPECT_EQ(f->FileExtList().CommaText(), ".HTM,.HTML,.SHTML");
    EXPECT_TRUE(f->IsCommentBracket(0) && f->IsCommentBracket(1));
    EXPECT_EQ(f->Colour(F::kKana).BkColor(), 0x000000);
}

TEST(KestoHTMLFountain, SettingCommentRecoloursTheCommentBlocksWithOneNotification) {
    auto f = CreateComponent<TKestoHTMLFountain>();
    // Done before the counter is attached, so the count below belongs to SetComment alone.
    f->Brackets().Items(1).SetLeftBracket("<%--");
    TChangeCounter counter(*f);
    TFountainColor red;
    red.SetColor(tev::platform::clRed);
    f->SetComment(red);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(f->Colour(F::kComment).Color(), tev::platform::clRed);
    EXPECT_EQ(f->Brackets().Items(0).ItemColor().Color(), tev::platform::clRed);
    EXPECT_EQ(f->Brackets().Items(1).ItemColor().Color(), tev::platform::clRed);
}

TEST(KestoHTMLFountain, AnEditedWordListColoursTheNamesItHolds) {
    auto f = CreateComponent<TKestoHTMLFountain>();
    TChangeCounter counter(*f);
    TStringList edited;
    // The edit is made on a copy and handed over whole, which is why the added word costs a single
    // notification.
    edited.Assign(f->WordList(F::kSixthWordList));
    edited.Add("blink2");
    f->SetPartWordList(F::kSixthWordList, edited);
    EXPECT_EQ(counter.count, 1);
    auto parser = f->CreateFountainParser();
    parser->StartRow("<BLINK2>", tev::engine::InitialRowAttributeData());
    // Steps over the token before the element name.
    parser->NextToken();
    ASSERT_EQ(parser->NextToken(), tkTagElement);
    // The word was added as "blink2" and the text has "BLINK2", so the lookup ignores case. The
    // kind is the general tkTagElement; the colour comes from the list that holds the name.
    EXPECT_EQ(parser->TokenColor(), &f->Colour(F::kSixth));
}
