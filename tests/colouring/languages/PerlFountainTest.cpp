/*
 * Compares the built-in words and settings of the Perl and shell fountains, and checks when the
 * here-document switch sends a notification. The shell fountain is addressed through
 * TPerlFountain's part numbers, so both must keep the same numbering.
 */
#include "colouring/languages/PerlFountain.h"

#include <gtest/gtest.h>

#include "colouring/ChangeCounter.h"
#include "colouring/languages/LanguageTestKit.h"

using namespace tev::colouring;
using tev::colouring::testing::ExpectWordList;
using tev::colouring::testing::TChangeCounter;
using tev::engine::CreateComponent;

TEST(PerlFountain, ItsWordListsHoldTheBuiltInWords) {
    auto perl = CreateComponent<TPerlFountain>();
    ExpectWordList(perl->ReserveWordList(), 21, {"elsif", "foreach", "cmp"});
    // Samples are spelled exactly as the list holds them, trailing blanks included, so tidying an
    // entry on one side alone makes IndexOf miss it.
    ExpectWordList(perl->WordList(TPerlFountain::kConstantWordList), 195,
                   {"gethosutbyname", "atan2 ", "no Module ", "tr///", "unpack_sockaddr_in"});
    EXPECT_EQ(perl->OutLineWordList().CommaText(), "sub");
    EXPECT_EQ(perl->FileExtList().CommaText(), ".cgi,.pl,.pm,.pod");

    auto shell = CreateComponent<TShellFountain>();
    ExpectWordList(shell->ReserveWordList(), 16, {"[", "esac", "elif"});
    ExpectWordList(shell->WordList(TPerlFountain::kConstantWordList), 56,
                   {"sqlplus", "!", "=", "unsetenv"});
    EXPECT_EQ(shell->OutLineWordList().Count(), 0);
    EXPECT_EQ(shell->FileExtList().CommaText(), ".sh");
    EXPECT_EQ(shell->Colour(TPerlFountain::kPerlVar).Color(), tev::platform::clNone);
    EXPECT_EQ(shell->Colour(TPerlFountain::kPerlVar).Style(), tev::platform::fsBold);
    EXPECT_EQ(shell->Properties().ClassName(), "TShellFountain");
}

TEST(PerlFountain, SwitchingHereDocumentHtmlNotifiesOnlyOnAChange) {
    auto f = CreateComponent<TPerlFountain>();
    EXPECT_TRUE(f->HereHtml());
    TChangeCounter counter(*f);
    // The switch is already on, so this call must stay silent; the next one really changes it and
    // counts once.
    f->SetHereHtml(true);
    EXPECT_EQ(counter.count, 0);
    f->SetHereHtml(false);
    EXPECT_EQ(counter.count, 1);
}
