/*
 * Checks a newly created PHP fountain's word lists, settings and colours, then parses one row to
 * see how the two variable prefix lists choose a token's kind. The parser comes from the fountain
 * after its lists are changed, and the row starts from attribute data the test fills in itself.
 */
#include "colouring/languages/PHPFountain.h"

#include <gtest/gtest.h>

#include <vector>

#include "colouring/languages/LanguageTestKit.h"

using namespace tev::colouring;
using tev::colouring::testing::ExpectWordList;
using tev::colouring::testing::KindsOf;
using tev::engine::CreateComponent;
using F = TPHPFountain;

TEST(PHPFountain, ItsWordListsAndSettingsHaveTheirDefaults) {
    auto f = CreateComponent<TPHPFountain>();
    ExpectWordList(f->ReserveWordList(), 25, {"__FILE__", "old_function", "enddeclare"});
    ExpectWordList(f->WordList(F::kReserveWordList2), 26, {"require_once", "xor"});
    ExpectWordList(f->WordList(F::kReserveWordList3), 676,
                   {"imagecopymergegray", "zend_logo_guid"});
    ExpectWordList(f->WordList(F::kReserveWordList4), 111, {"blockquote", "ul"});
    EXPECT_EQ(f->WordList(F::kReserveWordList5).Count(), 0);
    EXPECT_EQ(f->WordList(F::kWorkerList1).CommaText(), "$");
    EXPECT_EQ(f->Commenter(), "#");
    EXPECT_TRUE(f->BoolUrl() && f->BoolMail() && f->HTMLMenuFlag());
    EXPECT_EQ(f->Colour(F::kReserve4), *f->Reserve());
    EXPECT_EQ(f->Colour(F::kTagColor), *f->Reserve());
    EXPECT_EQ(f->OutLineWordList().CommaText(), "function");
}

TEST(PHPFountain, AnEmptyVariablePrefixNeverMatches) {
    auto f = CreateComponent<TPHPFountain>();
    f->WordList(F::kWorkerList2).Add("");
    f->WordList(F::kWorkerList2).Add("@");
    auto parser = f->CreateFountainParser();
    tev::engine::TRowAttributeData code = tev::engine::InitialRowAttributeData();
    code.ElementIndex = 2;
    // "$a" matches the default "$" of the first list and "@b" the "@" added to the second. "c"
    // begins with neither, so only the empty entry could claim it.
    EXPECT_EQ(KindsOf(*parser, "$a @b c", code),
              (std::vector<int>{tkPhpWork1, tkPhpWork2, tkAnkWord}));
}
