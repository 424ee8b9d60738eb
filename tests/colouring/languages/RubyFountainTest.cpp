/*
 * Checks the Ruby fountain's word lists, the colours its parser gives to user key words, and how a
 * row resumes inside a literal. It also tests the exact-case lookup of TModeParser on lists of
 * different order. Parser tests set up the fountain first, then create a parser and feed it a row
 * with the state carried from the row before.
 */
#include "colouring/languages/RubyFountain.h"

#include <gtest/gtest.h>

#include <vector>

#include "colouring/languages/LanguageTestKit.h"

using namespace tev::colouring;
using tev::colouring::testing::ExpectWordList;
using tev::colouring::testing::KindsOf;
using tev::engine::CreateComponent;

TEST(RubyFountain, ItsReservedWordsDropBeginAndEndInCapitals) {
    auto f = CreateComponent<TRubyFountain>();
    ExpectWordList(f->ReserveWordList(), 36, {"defined", "ensure", "yield"});
    // An IndexOf that ignores case could not tell "BEGIN" from "begin", hence the exact lookup for
    // both.
    EXPECT_FALSE(TModeParser::HasExactWord(f->ReserveWordList(), "BEGIN"));
    EXPECT_TRUE(TModeParser::HasExactWord(f->ReserveWordList(), "begin"));
    EXPECT_EQ(f->OutLineWordList().Count(), 3);
    EXPECT_EQ(f->FileExtList().CommaText(), ".rb,.wrb");
}

TEST(RubyFountain, UserKeyWordsMatchTheirCaseAndMayRepeat) {
    auto f = CreateComponent<TRubyFountain>();
    TStringList words;
    for (const char* w : {"puts", "Foo", "foo", "puts"}) words.Add(w);
    f->SetUserKeyWordList(words);
    EXPECT_EQ(f->WordList(TRubyFountain::kUserKeyWordList).Count(), 4);
    auto parser = f->CreateFountainParser();
    parser->StartRow("Foo FOO PUTS puts", tev::engine::InitialRowAttributeData());
    // Colours are compared by address, so two parts that happen to look alike still count as
    // different.
    std::vector<const TFountainColor*> colors;
    while (parser->NextToken() != tkEndOfRow) colors.push_back(parser->TokenColor());
    const TFountainColor* user = &f->Colour(TRubyFountain::kUserKeyWord);
    const TFountainColor* constant = &f->Colour(TRubyFountain::kConstant);
    // "Foo" and "puts" are in the list as written. "FOO" and "PUTS" differ from the entries in
    // case alone and fall back to the constant colour.
    EXPECT_EQ(colors, (std::vector<const TFountainColor*>{user, constant, constant, user}));
}

TEST(RubyFountain, ALiteralModeThatNoLiteralLedIntoParsesAsCode) {
    auto f = CreateComponent<TRubyFountain>();
    auto parser = f->CreateFountainParser();
    tev::engine::TRowAttributeData stale = tev::engine::InitialRowAttributeData();
    stale.ElementIndex = '"';
    // ElementIndex claims an open double quote, but the previous token is no string, so the claim
    // is dropped and both words are code. With tkRubyString below, the same state holds and the
    // string runs up to and including the quote in the row.
    stale.PrevToken = tkSymbol;
    EXPECT_EQ(KindsOf(*parser, "if x", stale), (std::vector<int>{tkAnkWord, tkAnkWord}));
    stale.PrevToken = tkRubyString;
    EXPECT_EQ(KindsOf(*parser, "if x\" y", stale), (std::vector<int>{tkRubyString, tkAnkWord}));
}

TEST(ModeParser, ExactWordsAreFoundWhateverTheListOrder) {
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetDuplicates(tev::platform::TDuplicates::dupAccept);
    for (const char* w : {"abc", "ABC", "Abc", "b"}) sorted.Add(w);
    TStringList plain;
    for (const char* w : {"b", "Abc"}) plain.Add(w);
    TStringList exact;
    exact.SetCaseSensitive(true);
    exact.SetSorted(true);
    exact.Add("Abc");
    // The lists are sorted with several spellings of one word, unsorted, and sorted by exact case.
    // A search that stops at its first hit ignoring case, or that relies on sorting, would fail on
    // one of them.
    for (const TStringList* list : {&sorted, &plain, &exact}) {
        EXPECT_TRUE(TModeParser::HasExactWord(*list, "Abc"));
        EXPECT_FALSE(TModeParser::HasExactWord(*list, "aBc"));
    }
    EXPECT_TRUE(TModeParser::HasExactWord(sorted, "ABC"));
    EXPECT_FALSE(TModeParser::HasExactWord(sorted, ""));
}
