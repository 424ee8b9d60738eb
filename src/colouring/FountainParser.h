#pragma once
// Cuts one row of Shift-JIS text into tokens and computes the state that the next row
// starts with. A language parser describes itself in tables: handlers by first byte and by
// carried token kind, a chain of recognisers tried before the byte table, word lists tested
// in order, and a colour per token kind. Markup and script languages add their own state
// machines by overriding the virtual handlers.
//
// ComputeNextRowState passes over the tokens that cannot change the carried state: each
// language lists the bytes where a token that can begins (InitStateBytes), and only the
// words that reach those bytes are cut.
//
// Whatever a handler does, the driver keeps the parse bounded: nothing is read past the
// row (bytes past it read as $00), a token that neither moves nor changes the state takes
// one character, and a run of empty tokens is cut short.

#include <array>
#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "colouring/Fountain.h"
#include "engine/document/FountainInterface.h"
#include "engine/document/RowStringList.h"
#include "platform/core/Cp932.h"

namespace tev::colouring {

using engine::TFountainTokenKind;
using engine::TRowAttribute;
using engine::TRowAttributeData;

enum : TFountainTokenKind {
    tkEndOfRow = 0,
    tkSymbol = 1,
    tkInteger = 3,
    tkFloat = 4,
    tkBracket = 6,
    tkLineComment = 7,
    tkReserved = 8,
    tkTab = 9,
    tkAnkWord = 11,
    tkWideSymbol = 12,
    tkWideDigit = 14,
    tkWideAlpha = 15,
    tkHiragana = 16,
    tkKatakana = 17,
    tkKanji = 18,
    tkHalfKanaSymbol = 19,
    tkHalfKana = 20,
    tkUrl = 21,
    tkMail = 22,
    tkHex = 23,
    tkSingleQuoted = 24,
    tkDoubleQuoted = 25,
    tkTagStart = 28,
    tkTagEnd = 29,
    tkTagElement = 30,
    tkTagAttribute = 31,
    tkTagAttributeDelimiter = 32,
    tkTagAttributeValue = 33,
    tkAmpersand = 41,
    tkPlatformDependent = 42,
};

class TTokenKindSet {
public:
    TTokenKindSet() = default;
    TTokenKindSet(std::initializer_list<TFountainTokenKind> kinds) {
        for (TFountainTokenKind k : kinds) bits_.set(k);
    }
    bool Has(TFountainTokenKind k) const { return bits_.test(k); }
    TTokenKindSet& Add(TFountainTokenKind k) {
        bits_.set(k);
        return *this;
    }

private:
    std::bitset<256> bits_;
};

// A set of byte values.
using TByteSet = std::bitset<256>;

class TFountainParser : public engine::TFountainParserBase {
public:
    using THandler = void (TFountainParser::*)();
    using TTest = bool (TFountainParser::*)();

    // A recogniser of the dispatch chain: when Test holds (having moved Position past what
    // it recognised), Proc cuts the token. Test is asked only at a byte of First, the bytes
    // a match can begin with.
    struct TDispatchStep {
        TTest Test;
        THandler Proc;
        TByteSet First;
    };
    // A word list whose words take their own colour (and, for a token cut by a wrap, their
    // own carried kind when Kind is not 0). The lists are tested in the order they were added,
    // after the fountain's reserved words unless a language ranks those among its lists by
    // adding the fountain's ReserveWordList itself.
    struct TWordListRule {
        const TStringList* List;
        TFountainColor* Color;
        TFountainTokenKind Kind;
    };

    // Throws when `fountain` is nil. Create parsers through TFountain::CreateParser (or
    // ParserClassOf), which runs Initialize.
    explicit TFountainParser(TFountain* fountain);
    ~TFountainParser() override;

    // Builds the tables; run once after construction.
    void Initialize();

    // Whether ComputeNextRowState passes over the tokens that cannot change the carried
    // state (the default) or cuts every token as painting does. Both give the same state.
    void SetSkipQuietTokens(bool skip) { FSkipQuietTokens = skip; }

    // ---- the engine's interface
    void StartRow(std::string_view Text, const TRowAttributeData& Data) override;
    TFountainTokenKind NextToken() override;
    int SourcePos() const override { return FTokenStart; }
    int TokenLength() const override { return FNextPos - FTokenStart; }
    TFountainTokenKind TokenKind() const override { return FTokenKind; }
    void ComputeNextRowState(int Index, const engine::TRowAttributeStringList& Rows,
                             TRowAttributeData& Data) override;

    std::string TokenString() const { return std::string(TokenView()); }
    std::string_view TokenView() const {
        return FRow.substr(static_cast<size_t>(FTokenStart),
                           static_cast<size_t>(FNextPos - FTokenStart));
    }
    // The colour of the current token, nil for none.
    virtual TFountainColor* TokenColor();
    bool GetTokenColor(engine::TTokenColor& Color) override;
    bool IsReserveWord() override;

    TFountain* Fountain() const { return FFountain; }
    int Position() const { return FPosition; }
    int BracketIndex() const override { return FBracketIndex; }
    int TokenBracketIndex() const override { return FTokenBracketIndex; }
    int ElementIndex() const { return FElementIndex; }
    int WrappedByte() const { return FWrappedByte; }
    int Remain() const { return FRemain; }
    TFountainTokenKind StartToken() const { return FStartToken; }
    TFountainTokenKind PrevToken() const { return FPrevToken; }
    const std::string& DataStr() const { return FDataStr; }
    bool Continued() const { return FContinued; }

    // Compares `word` with the text at Position without regard to ASCII case; the byte
    // after it must not be a letter, digit or underscore. On success Position moves past
    // it. An empty word never matches.
    bool MatchWord(std::string_view word);

protected:
    // ---- tables; a language calls the inherited one and then replaces entries
    virtual void InitMethodTable();
    // The recognisers tried before the byte table; the base tries the brackets.
    virtual void InitDispatchChain();
    // Colours by kind and the word lists tested after the reserved words.
    virtual void InitColorMap();

    template <class P>
    static THandler Handler(void (P::*proc)()) {
        return static_cast<THandler>(proc);
    }
    template <class P>
    static TTest Test(bool (P::*test)()) {
        return static_cast<TTest>(test);
    }
    void SetMethod(std::uint8_t first, std::uint8_t last, THandler h);
    void SetTokenMethod(TFountainTokenKind kind, THandler h) { FTokenMethodTable[kind] = h; }
    void AddDispatch(TTest test, THandler proc, const TByteSet& first = TByteSet().set()) {
        FDispatchChain.push_back({test, proc, first});
    }
    // The bytes of `chars`; the first byte of `word` in both cases of an ASCII letter.
    static TByteSet BytesOf(std::string_view chars);
    static TByteSet FirstOf(std::string_view word);
    // FirstOf(word) when the word holds a blank, which a token it begins takes in.
    static TByteSet BlankFirst(std::string_view word);
    // The bytes a URL or a mail address can begin with.
    static TByteSet UrlFirst() { return BytesOf("fhw"); }
    static TByteSet MailFirst();
    void SetKindColor(TFountainTokenKind kind, TFountainColor* color) { FKindColors[kind] = color; }
    void AddWordList(const TStringList& list, TFountainColor* color, TFountainTokenKind kind) {
        FWordLists.push_back({&list, color, kind});
    }

    // ---- framework operations
    virtual void SkipBlanks();
    // An opening string of Brackets at Position (only when no bracket is open).
    virtual bool IsBracketStart();
    virtual void BracketProc();
    virtual bool IsMailAddress();
    virtual void MailProc();
    virtual bool IsUrl();
    virtual void UrlProc();
    virtual void ReserveWordProc();
    virtual void NullProc();
    virtual void TabProc();
    virtual void LFProc();
    virtual void CRProc();
    virtual void CommentProc();
    virtual void HexProc();
    virtual void NumberProc();
    virtual void AnkProc();
    virtual void WideSymbolProc();
    virtual void WideCharProc();
    virtual void KanjiProc();
    virtual void HalfKanaSymbolProc();
    virtual void HalfKanaProc();
    virtual void SymbolProc();
    virtual void SingleQuotationProc();
    virtual void DoubleQuotationProc();
    virtual void StartTokenProc();
    virtual void DispatchProc();
    virtual void CheckReserveKind(TFountainTokenKind& Kind);
    virtual TTokenKindSet RescanTokens() const {
        return {tkLineComment, tkSingleQuoted, tkDoubleQuoted};
    }
    virtual TTokenKindSet ToLineEndTokens() const { return {tkLineComment}; }
    virtual void DependentCharProc();
    virtual void EntityProc();
    // Whether the current token is a word of `list`: not a continued piece, not an end of
    // row, bracket or line comment, and found in the list by the list's own case rule.
    virtual bool IsWordOf(const TStringList& list);
    // The state ComputeNextRowState keeps after a token that lies within the row.
    virtual void CarryState(TRowAttributeData& Data);

    // The bytes a token can begin with when it may change the carried state or take in a
    // byte that would (a bracket, a quotation, a comment, a word that opens a mode), in
    // FStateBytes. Where Quiet holds, every token that begins with another byte must leave
    // the carried state as it was (PrevToken aside, which may take its kind), take in no
    // blank, and be cut and kinded by the text alone; ComputeNextRowState then passes over
    // such tokens without cutting them. The default lists every byte, so that a language
    // that has not listed its own has every token cut.
    virtual void InitStateBytes() { FStateBytes.set(); }
    // A state byte that begins a state token only before a byte of `next` (a letter that
    // begins a keyword): elsewhere the scan passes over it. Bytes past the row read as $00.
    void SetStateFollowers(std::uint8_t first, const TByteSet& next);
    virtual bool Quiet() const { return FStartToken == 0 && FBracketIndex == -1; }
    // Whether NextToken keeps each token's kind as PrevToken, so that the state scan must
    // cut the last token before a state byte or the row end.
    virtual bool KeepsTokenKinds() const { return false; }
    // The first bytes of the brackets that can open, and the row end.
    TByteSet BracketStateBytes() const { return TByteSet(FBracketFirstBytes).set(0); }
    bool HasBrackets() const { return !FBrackets.empty(); }

    // ---- helpers for handlers: bytes past the row read as $00
    std::uint8_t Peek(int offset = 0) const {
        const auto i = static_cast<size_t>(FPosition + offset);
        return i < FRow.size() ? static_cast<std::uint8_t>(FRow[i]) : 0;
    }
    std::uint8_t ByteAt(int pos) const {
        return pos >= 0 && static_cast<size_t>(pos) < FRow.size()
                   ? static_cast<std::uint8_t>(FRow[static_cast<size_t>(pos)])
                   : 0;
    }
    static bool IsRowEnd(std::uint8_t b) { return b == 0 || b == '\n' || b == '\r'; }
    // What SkipBlanks passes over between tokens: the control codes but the tab, and space.
    static bool IsBlank(std::uint8_t b) { return b != 0 && b != 0x09 && b <= 0x20; }
    static bool IsDigit(std::uint8_t b) { return b >= '0' && b <= '9'; }
    static bool IsWordByte(std::uint8_t b);
    static bool IsHexDigit(std::uint8_t b);
    static bool IsLeadByte(std::uint8_t b) { return platform::Cp932IsLeadByte(b); }
    static bool IsTrailByte(std::uint8_t b) { return platform::Cp932IsTrailByte(b); }
    // Moves over one character as the codec reads it: a lead byte and a valid trail byte
    // after it, else one byte (a lead byte at the row end, or before a byte that cannot
    // follow it, stands alone). Nothing at the row end.
    void StepChar();
    // Scans to the closing `quote` and past it; a doubled quote stands for one and the row
    // end ends an unclosed string.
    void ScanQuoted(std::uint8_t quote);
    // Moves over the bytes while `pred` holds; never past the row.
    template <class Pred>
    void TakeWhile(Pred pred) {
        while (pred(Peek())) ++FPosition;
    }
    // Whether the bytes at Position equal `s` (never reads past the row).
    bool At(std::string_view s) const;
    // The same without regard to the case of single-byte ASCII letters; the second byte of
    // a double-byte character is compared as it is.
    bool AtFolded(std::string_view s) const;
    int RowLength() const { return static_cast<int>(FRow.size()); }

    // ---- state, as the carried fields of the row
    TFountain* FFountain;
    std::string_view FRow;
    int FPosition = 0;
    int FNextPos = 0;
    int FTokenStart = 0;
    TFountainTokenKind FTokenKind = tkEndOfRow;
    bool FContinued = false;
    int FBracketIndex = -1;
    int FTokenBracketIndex = -2;
    TRowAttribute FRowAttribute = engine::raCrlf;
    TRowAttribute FPrevRowAttribute = engine::raCrlf;
    int FElementIndex = 0;
    int FWrappedByte = 0;
    int FRemain = 0;
    TFountainTokenKind FStartToken = 0;
    TFountainTokenKind FPrevToken = 0;
    std::string FDataStr;

    std::array<THandler, 256> FMethodTable{};
    std::array<THandler, 256> FTokenMethodTable{};
    std::vector<TDispatchStep> FDispatchChain;
    std::array<TFountainColor*, 256> FKindColors{};
    std::vector<TWordListRule> FWordLists;
    TByteSet FStateBytes;

private:
    // Whether the word lists name the reserved words (and so set their rank).
    bool FReserveRanked = false;
    bool IsWordOfRule(const TWordListRule& rule);
    bool TestBracketStart();
    void Exponent();
    // After a handler: a token that did not move takes one character unless it changed the
    // state, and never more than a few empty tokens follow each other.
    struct TStateMark {
        int BracketIndex, ElementIndex, Remain, WrappedByte;
        TFountainTokenKind StartToken, PrevToken;
        bool operator==(const TStateMark&) const = default;
    };
    TStateMark Mark() const {
        return {FBracketIndex, FElementIndex, FRemain, FWrappedByte, FStartToken, FPrevToken};
    }
    void GuardProgress(const TStateMark& before);

    // Brackets as they were when the parser was made.
    struct TBracket {
        std::string Left, Right;
    };
    std::vector<TBracket> FBrackets;
    TByteSet FBracketFirstBytes;
    // A mail scan from FMailFailFrom failed at FMailFailUntil; no scan that starts between
    // them can succeed either.
    int FMailFailFrom = 0;
    int FMailFailUntil = -1;
    // First bytes of the words of each list asked about (lists are read as they were when
    // first asked, like the brackets).
    struct TListFilter {
        const TStringList* List;
        TByteSet First;
    };
    std::vector<TListFilter> FListFilters;
    const TByteSet& FirstBytesOf(const TStringList& list);
    int FEmptyTokens = 0;
    std::string FJoined;  // a wrapped row with the next one, for ComputeNextRowState
    bool FSkipQuietTokens = true;
    std::array<bool, 256> FStateByteTable{};  // FStateBytes, quicker to look up
    // For a state byte with followers, 1 + its index in FStateFollowers; else 0.
    std::array<std::uint8_t, 256> FFollowerIndex{};
    std::vector<TByteSet> FStateFollowers;
    bool IsStopAt(int pos) const;
    int FQuietStop = 0;  // where the last look ahead stopped
    bool FKeepsTokenKinds = false;
    // Moves the start of the next token over the quiet tokens before the first state byte
    // or `limit`, and says whether it passed over any. The word that reaches the state byte
    // is cut, and so is the last word before it where PrevToken must take its kind.
    bool SkipQuietTokens(int limit);
};

}  // namespace tev::colouring
