#include "colouring/FountainParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SampleFountain.h"
#include "colouring/EditorFountain.h"

using namespace tev::colouring;
using tev::colouring::testing::TSampleFountain;
using tev::engine::CreateComponent;
using tev::engine::TRowAttributeData;

namespace {

struct TToken {
    int pos, len, kind;
    bool operator==(const TToken&) const = default;
};

std::vector<TToken> Tokens(TFountainParser& p, std::string_view row,
                           TRowAttributeData data = tev::engine::InitialRowAttributeData()) {
    std::vector<TToken> out;
    p.StartRow(row, data);
    while (p.NextToken() != tkEndOfRow && out.size() < 1000)
        out.push_back({p.SourcePos(), p.TokenLength(), p.TokenKind()});
    return out;
}

// Handlers that misbehave: one takes nothing, one flips its state without taking anything.
class TStallingParser : public TFountainParser {
public:
    using TFountainParser::TFountainParser;
    bool MatchWordAt(std::string_view row, int pos, std::string_view word) {
        StartRow(row, tev::engine::InitialRowAttributeData());
        FPosition = pos;
        const bool matched = MatchWord(word);
        return matched && FPosition == pos + static_cast<int>(word.size());
    }

protected:
    void InitMethodTable() override {
        TFountainParser::InitMethodTable();
        SetMethod('a', 'z', Handler(&TStallingParser::Stall));
        SetMethod('A', 'Z', Handler(&TStallingParser::Flip));
    }
    void Stall() { FTokenKind = tkAnkWord; }
    void Flip() {
        FTokenKind = tkSymbol;
        FElementIndex ^= 1;
    }
};

class TStallingFountain : public TSampleFountain {
public:
    TFountainParserClass ParserClass() const override { return ParserClassOf<TStallingParser>(); }
};

}  // namespace

TEST(FountainParser, AHandlerThatTakesNothingCannotHoldTheParse) {
    auto f = CreateComponent<TStallingFountain>();
    auto p = f->CreateFountainParser();
    // A token that neither moves nor changes the state takes one character.
    EXPECT_EQ(Tokens(*p, "ab"), (std::vector<TToken>{{0, 1, tkAnkWord}, {1, 1, tkAnkWord}}));
    // A character is both bytes of a double-byte one.
    EXPECT_EQ(Tokens(*p, "a\x82\xA0"),
              (std::vector<TToken>{{0, 1, tkAnkWord}, {1, 2, tkHiragana}}));
    // State changes without progress are allowed a few times, then the driver moves on.
    const std::vector<TToken> flips = Tokens(*p, "AB");
    ASSERT_FALSE(flips.empty());
    EXPECT_LE(flips.size(), 12u);
    EXPECT_EQ(flips.back().pos + flips.back().len, 2);
    for (size_t i = 1; i < flips.size(); ++i)
        EXPECT_GE(flips[i].pos, flips[i - 1].pos + flips[i - 1].len);
}

// Tokens keep to the characters the codec reads: a lead byte pairs with a valid trail byte
// only, and with every valid one, so the byte after a token is never taken for a trail or
// a lead it is not.
TEST(FountainParser, WideCharactersEndOnCharacterBoundaries) {
    auto f = CreateComponent<TEditorFountain>();
    auto p = f->CreateFountainParser();
    EXPECT_EQ(Tokens(*p, "\x82\x7F"),
              (std::vector<TToken>{{0, 1, tkWideSymbol}, {1, 1, tkSymbol}}));
    EXPECT_EQ(Tokens(*p, "\x82\xFDx"),
              (std::vector<TToken>{{0, 1, tkWideSymbol}, {1, 1, tkSymbol}, {2, 1, tkAnkWord}}));
    EXPECT_EQ(Tokens(*p, "\x83\xF1\x82\xA0"),
              (std::vector<TToken>{{0, 2, tkWideSymbol}, {2, 2, tkHiragana}}));
    EXPECT_EQ(Tokens(*p, "\x82\x80\x82\xF2"),
              (std::vector<TToken>{{0, 2, tkWideSymbol}, {2, 2, tkWideSymbol}}));
}

TEST(FountainParser, MatchWordFoldsSingleByteLettersOnly) {
    auto f = CreateComponent<TStallingFountain>();
    auto owned = f->CreateFountainParser();
    auto& p = static_cast<TStallingParser&>(*owned);
    EXPECT_TRUE(p.MatchWordAt("x AmP;", 2, "amp"));
    EXPECT_FALSE(p.MatchWordAt("x ampere", 2, "amp")) << "the word must end there";
    EXPECT_TRUE(p.MatchWordAt("amp", 0, "amp")) << "the row end ends a word";
    EXPECT_FALSE(p.MatchWordAt("am", 0, "amp"));
    EXPECT_FALSE(p.MatchWordAt("x", 0, "")) << "an empty word never matches";
    // 83 41 and 83 61 are two different katakana; their second bytes are no letters.
    EXPECT_TRUE(p.MatchWordAt("\x83\x41", 0, "\x83\x41"));
    EXPECT_FALSE(p.MatchWordAt("\x83\x61", 0, "\x83\x41"));
}

TEST(FountainParser, StaleCarriedStateOpensNothing) {
    auto f = CreateComponent<TEditorFountain>();
    auto p = f->CreateFountainParser();
    TRowAttributeData data;
    data.BracketIndex = 5;  // the fountain has no brackets
    EXPECT_EQ(Tokens(*p, "ab", data), (std::vector<TToken>{{0, 2, tkAnkWord}}));
    EXPECT_EQ(p->BracketIndex(), -1);

    data = TRowAttributeData{};
    data.StartToken = tkQuotation;  // carried in, but the quotation character is gone
    EXPECT_EQ(Tokens(*p, "ab c", data),
              (std::vector<TToken>{{0, 2, tkAnkWord}, {3, 1, tkAnkWord}}));

    data = TRowAttributeData{};
    data.StartToken = tkAnkWord;
    data.WrappedByte = 40;  // more bytes than the row has
    EXPECT_EQ(Tokens(*p, "ab c", data), (std::vector<TToken>{{0, 4, tkAnkWord}}));
}

TEST(FountainParser, ACarriedTokenCountsItsBytesFromTheRowStart) {
    auto f = CreateComponent<TSampleFountain>();
    auto p = f->CreateFountainParser();
    TRowAttributeData data;
    data.StartToken = tkAnkWord;
    data.WrappedByte = 3;  // a token carried in by a byte count, blank first
    EXPECT_EQ(Tokens(*p, " ab cd", data),
              (std::vector<TToken>{{0, 3, tkAnkWord}, {4, 2, tkAnkWord}}));
}

TEST(FountainParser, TheEngineSeesColoursAndBracketsThroughItsInterface) {
    auto f = CreateComponent<TSampleFountain>();
    f->Brackets().Items(0).ItemColor().SetStyle(tev::platform::fsItalic);
    tev::engine::TFountainBase& base = *f;
    EXPECT_EQ(base.ChangeList(), &f->NotifyEventList());
    EXPECT_TRUE(base.HasItalicColor());
    EXPECT_TRUE(base.IsCommentBracket(0));
    std::unique_ptr<tev::engine::TFountainParserBase> p = base.CreateParser();
    p->StartRow("if /* x", tev::engine::InitialRowAttributeData());
    tev::engine::TTokenColor colour;
    ASSERT_EQ(p->NextToken(), tkAnkWord);
    EXPECT_TRUE(p->IsReserveWord());
    ASSERT_TRUE(p->GetTokenColor(colour));
    EXPECT_EQ(colour.Style, tev::platform::fsBold);
    EXPECT_EQ(colour.Color, tev::platform::clNone);
    ASSERT_EQ(p->NextToken(), tkBracket);
    EXPECT_EQ(p->TokenBracketIndex(), 0);
    EXPECT_EQ(p->BracketIndex(), 0) << "still open at the row end";
    ASSERT_TRUE(p->GetTokenColor(colour));
    EXPECT_EQ(colour.Color, tev::platform::clGreen);
}
