/*
 * Cuts a row of CP932 text into tokens and works out the state in which the next row starts.
 * Initialize fills the tables from the fountain; StartRow then sets a row with its carried state,
 * and repeated NextToken calls give tokens until tkEndOfRow. NextToken first finishes a token
 * carried from the row before, then an open bracket, and otherwise asks the dispatch chain before
 * falling back on the handler of the byte. Handlers share FPosition and FTokenKind, and
 * GuardProgress stops them from standing still. ComputeNextRowState runs the same scan to pack the
 * open bracket, the element and a cut token into the row data.
 */
#include "colouring/FountainParser.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tev::colouring {

namespace {

// How many tokens in a row may leave Position where it was (each changing the state)
// before the driver moves on by force.
constexpr int kMaxEmptyTokens = 4;

// The character entities a markup parser recognises: the XML five and the Latin-1 set.
constexpr std::string_view kEntityNames[] = {
    "amp",    "lt",     "gt",     "quot",   "apos",   "nbsp",   "iexcl",  "cent",   "pound",
    "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",   "laquo",  "not",
    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",
    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave",
    "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",
    "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",
    "igrave", "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",
    "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute",
    "thorn",  "yuml",
};

// A table of the bytes that are letters, digits or one of `extra`.
struct TCharTable {
    // Indexed by an unsigned byte. A plain char may be negative from 80 up and would index outside
    // the array.
    std::array<bool, 256> in{};
    constexpr TCharTable(std::string_view extra, bool underscore) {
        for (int c = '0'; c <= '9'; ++c) in[static_cast<size_t>(c)] = true;
        // Adding 32 reaches the lower-case letter: 'A' is 65 and 'a' is 97.
        for (int c = 'A'; c <= 'Z'; ++c)
            in[static_cast<size_t>(c)] = in[static_cast<size_t>(c + 32)] = true;
        for (char c : extra) in[static_cast<std::uint8_t>(c)] = true;
        // Keeps an underscore that came in through extra even when the flag is false.
        in['_'] = underscore || in['_'];
    }
};

constexpr TCharTable kMailChars("!$%&*,-./;=?@^_~", true);
constexpr TCharTable kUrlChars("!#%&+-./:=?@_~", true);
constexpr TCharTable kWordChars("", true);

bool IsMailChar(std::uint8_t b) {
    return kMailChars.in[b];
}

bool IsUrlChar(std::uint8_t b) {
    return kUrlChars.in[b];
}

// Folds ASCII letters only. The second byte of a double-byte character can also lie between a and
// z, so callers have to know where characters begin, as AtFolded does.
std::uint8_t Upper(std::uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 'a' + 'A') : b;
}

bool InRange(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) {
    return b >= lo && b <= hi;
}

}  // namespace

bool TFountainParser::IsWordByte(std::uint8_t b) {
    return kWordChars.in[b];
}

bool TFountainParser::IsHexDigit(std::uint8_t b) {
    return IsDigit(b) || (b >= 'A' && b <= 'F') || (b >= 'a' && b <= 'f');
}

TFountainParser::TFountainParser(TFountain* fountain) : FFountain(fountain) {
    // Later code follows FFountain without testing it, so null is refused here.
    if (!fountain) throw std::runtime_error("TFountainParser.Create need instance of TFountain");
}

TFountainParser::~TFountainParser() = default;

// The order matters. Bracket bytes are collected before InitDispatchChain passes them on, the
// follower tables are emptied before InitStateBytes, and InitColorMap runs before FReserveRanked
// is worked out from the word lists.
void TFountainParser::Initialize() {
    const TFountainBracketCollection& brackets = FFountain->Brackets();
    FBrackets.clear();
    for (int i = 0; i < brackets.Count(); ++i) {
        const TFountainBracketItem& item = brackets.Items(i);
        // Items that cannot open are stored too, so that an index into FBrackets also fits the
        // fountain's own collection, where TokenColor looks up the colour.
        FBrackets.push_back({item.LeftBracket(), item.RightBracket()});
        // An item that could never close never opens either.
        if (!item.LeftBracket().empty() && !item.RightBracket().empty())
            FBracketFirstBytes.set(static_cast<std::uint8_t>(item.LeftBracket()[0]));
    }
    InitMethodTable();
    InitDispatchChain();
    InitColorMap();
    FFollowerIndex.fill(0);
    FStateFollowers.clear();
    InitStateBytes();
    FKeepsTokenKinds = KeepsTokenKinds();
    for (size_t b = 0; b < FStateByteTable.size(); ++b) FStateByteTable[b] = FStateBytes[b];
    // True when the reserve list is itself one of the rules. CheckReserveKind and TokenColor then
    // test it at its place among the rules instead of ahead of them.
    FReserveRanked = std::any_of(FWordLists.begin(), FWordLists.end(), [this](const auto& rule) {
        return rule.List == &FFountain->ReserveWordList();
    });
}

// The counter is an int because a byte counter would wrap from FF to 0 and never pass a last value
// of FF.
void TFountainParser::SetMethod(std::uint8_t first, std::uint8_t last, THandler h) {
    for (int b = first; b <= last; ++b) FMethodTable[static_cast<size_t>(b)] = h;
}

void TFountainParser::InitMethodTable() {
    // Gives each byte a handler that the calls below overwrite, so it must stay first. From 80 up,
    // the bytes 80, A0 and FD to FF keep SymbolProc.
    SetMethod(0x00, 0xFF, &TFountainParser::SymbolProc);
    SetMethod(0x00, 0x00, &TFountainParser::NullProc);
    SetMethod(0x09, 0x09, &TFountainParser::TabProc);
    SetMethod(0x0A, 0x0A, &TFountainParser::LFProc);
    SetMethod(0x0D, 0x0D, &TFountainParser::CRProc);
    SetMethod('0', '9', &TFountainParser::NumberProc);
    SetMethod('A', 'Z', &TFountainParser::AnkProc);
    SetMethod('_', '_', &TFountainParser::AnkProc);
    SetMethod('a', 'z', &TFountainParser::AnkProc);
    SetMethod(0x81, 0x81, &TFountainParser::WideSymbolProc);
    SetMethod(0x84, 0x87, &TFountainParser::WideSymbolProc);
    SetMethod(0x82, 0x83, &TFountainParser::WideCharProc);
    SetMethod(0x88, 0x9F, &TFountainParser::KanjiProc);
    SetMethod(0xE0, 0xFC, &TFountainParser::KanjiProc);
    SetMethod(0xA1, 0xA5, &TFountainParser::HalfKanaSymbolProc);
    SetMethod(0xA6, 0xDF, &TFountainParser::HalfKanaProc);

    // This table goes by token kind and not by byte. StartTokenProc uses it to find the handler
    // that can go on with a token begun in the row before.
    FTokenMethodTable.fill(&TFountainParser::SymbolProc);
    SetTokenMethod(tkInteger, &TFountainParser::NumberProc);
    SetTokenMethod(tkFloat, &TFountainParser::NumberProc);
    SetTokenMethod(tkBracket, &TFountainParser::BracketProc);
    SetTokenMethod(tkLineComment, &TFountainParser::CommentProc);
    SetTokenMethod(tkReserved, &TFountainParser::ReserveWordProc);
    SetTokenMethod(tkAnkWord, &TFountainParser::AnkProc);
    SetTokenMethod(tkWideSymbol, &TFountainParser::WideSymbolProc);
    // Relies on the kinds from tkWideDigit to tkKatakana having consecutive numbers.
    for (TFountainTokenKind k = tkWideDigit; k <= tkKatakana; ++k)
        SetTokenMethod(k, &TFountainParser::WideCharProc);
    SetTokenMethod(tkKanji, &TFountainParser::KanjiProc);
    SetTokenMethod(tkHalfKanaSymbol, &TFountainParser::HalfKanaSymbolProc);
    SetTokenMethod(tkHalfKana, &TFountainParser::HalfKanaProc);
    SetTokenMethod(tkUrl, &TFountainParser::UrlProc);
    SetTokenMethod(tkMail, &TFountainParser::MailProc);
    SetTokenMethod(tkHex, &TFountainParser::HexProc);
    SetTokenMethod(tkSingleQuoted, &TFountainParser::SingleQuotationProc);
    SetTokenMethod(tkDoubleQuoted, &TFountainParser::DoubleQuotationProc);
}

void TFountainParser::InitDispatchChain() {
    // Order in the chain is precedence, and the byte set spares calling a test that could not
    // succeed. The set must be complete, since a missing byte means the test is not asked.
    FDispatchChain.clear();
    AddDispatch(&TFountainParser::TestBracketStart, &TFountainParser::BracketProc,
                FBracketFirstBytes);
}

TByteSet TFountainParser::BytesOf(std::string_view chars) {
    TByteSet set;
    for (char c : chars) set.set(static_cast<std::uint8_t>(c));
    return set;
}

// "s" and "S" both give the pair s and S, while a digit gives itself alone. An empty word gives an
// empty set.
TByteSet TFountainParser::FirstOf(std::string_view word) {
    TByteSet set;
    if (word.empty()) return set;
    const auto b = static_cast<std::uint8_t>(word[0]);
    set.set(b).set(Upper(b));
    if (b >= 'A' && b <= 'Z') set.set(b - 'A' + 'a');
    return set;
}

// A word with a blank inside, such as "END IF", gives its first letter in both cases; one without,
// such as "END", gives the empty set.
TByteSet TFountainParser::BlankFirst(std::string_view word) {
    const bool blank = std::any_of(word.begin(), word.end(),
                                   [](char c) { return IsBlank(static_cast<std::uint8_t>(c)); });
    return blank ? FirstOf(word) : TByteSet();
}

// Mirrors the first test in IsMailAddress. The two must change together, or this set would hide
// starts that the test accepts.
TByteSet TFountainParser::MailFirst() {
    TByteSet set;
    for (int b = 0; b < 256; ++b)
        if (b != '@' && IsMailChar(static_cast<std::uint8_t>(b))) set.set(static_cast<size_t>(b));
    return set;
}

void TFountainParser::InitColorMap() {
    FKindColors.fill(nullptr);
    FWordLists.clear();
}

// ---- driving

void TFountainParser::StartRow(std::string_view Text, const TRowAttributeData& Data) {
    FRow = Text;
    FPosition = FNextPos = FTokenStart = 0;
    FRowAttribute = Data.RowAttribute;
    FPrevRowAttribute = Data.PrevRowAttribute;
    // A carried index that names no item of this fountain opens nothing.
    FBracketIndex = Data.BracketIndex;
    // -1 means no open bracket. -2 passes as well and keeps TestBracketStart from opening one.
    // With three brackets, an index of 3 is out of range and becomes -1.
    if (FBracketIndex < -2 || FBracketIndex >= static_cast<int>(FBrackets.size()))
        FBracketIndex = -1;
    FElementIndex = Data.ElementIndex;
    FWrappedByte = std::max(0, Data.WrappedByte);
    FRemain = Data.Remain;
    FStartToken = static_cast<TFountainTokenKind>(Data.StartToken);
    FPrevToken = static_cast<TFountainTokenKind>(Data.PrevToken);
    FDataStr = Data.DataStr;
    FTokenBracketIndex = -2;
    FEmptyTokens = 0;
    // Forgets the failed mail run of the previous row, whose positions mean nothing in this one.
    FMailFailUntil = -1;
    FQuietStop = 0;
}

TFountainTokenKind TFountainParser::NextToken() {
    // A carried token begins at the row start: its byte count counts from there.
    if (FStartToken == 0) SkipBlanks();
    FPosition = FTokenStart = FNextPos;
    // Noted before StartTokenProc clears FStartToken, because the quote handlers, EntityProc and
    // IsWordOf need to know that the token began in another row.
    FContinued = FStartToken != 0;
    if (IsRowEnd(Peek())) {
        FTokenKind = tkEndOfRow;
    } else {
        const TStateMark before = Mark();
        if (FStartToken != 0)
            StartTokenProc();
        else if (FBracketIndex >= 0)
            BracketProc();
        else
            DispatchProc();
        GuardProgress(before);
    }
    FNextPos = FPosition;
    return FTokenKind;
}

// Keeps a caller's loop from hanging. An empty token is let through if it changed the state, up to
// four in a row; the fifth, or one that changed nothing, is made to take a character. The clamp
// stops a handler from ending before its token or beyond the row.
void TFountainParser::GuardProgress(const TStateMark& before) {
    FPosition = std::clamp(FPosition, FTokenStart, RowLength());
    if (FPosition > FTokenStart || FTokenKind == tkEndOfRow) {
        FEmptyTokens = 0;
        return;
    }
    if (Mark() != before && ++FEmptyTokens <= kMaxEmptyTokens) return;
    FEmptyTokens = 0;
    StepChar();
}

// Moves by whole characters, since the second byte of a CP932 pair can equal an ASCII sign such as
// | or } and would otherwise be taken for the end of a bracket.
void TFountainParser::StepChar() {
    if (FPosition >= RowLength()) return;
    FPosition += static_cast<int>(platform::Cp932CharLength(FRow, static_cast<size_t>(FPosition)));
}

// The length test keeps the comparison inside the row: at position 3 of a 5-byte row, a 3-byte
// string fails at once. Letter case counts here, unlike in AtFolded.
bool TFountainParser::At(std::string_view s) const {
    if (static_cast<size_t>(FPosition) + s.size() > FRow.size()) return false;
    return FRow.compare(static_cast<size_t>(FPosition), s.size(), s) == 0;
}

void TFountainParser::SkipBlanks() {
    while (IsBlank(ByteAt(FNextPos))) ++FNextPos;
}

bool TFountainParser::TestBracketStart() {
    return FBracketIndex == -1 && IsBracketStart();
}

// A test that succeeds may already have moved FPosition past an opening, as IsBracketStart and
// IsUrl do, and its handler goes on from there. One that fails must leave FPosition alone, because
// the next test and the byte handler start from the same place.
void TFountainParser::DispatchProc() {
    const std::uint8_t b = Peek();
    for (const TDispatchStep& step : FDispatchChain) {
        if (step.First[b] && (this->*step.Test)()) {
            (this->*step.Proc)();
            return;
        }
    }
    (this->*FMethodTable[b])();
}

void TFountainParser::StartTokenProc() {
    // A positive count says how much of the token is left, so nothing is scanned. With a count of
    // 0 the handler for the kind has to find the end itself.
    if (FWrappedByte > 0) {
        FTokenKind = FStartToken;
        FPosition = std::min(FPosition + FWrappedByte, RowLength());
        // The count covers the rest of a closing string, so the bracket ends with this token. Its
        // index is saved first for TokenColor.
        if (FTokenKind == tkBracket) {
            FTokenBracketIndex = FBracketIndex;
            FBracketIndex = -1;
        }
    } else {
        (this->*FTokenMethodTable[FStartToken])();
    }
    FStartToken = 0;
    FWrappedByte = 0;
}

// ---- brackets

bool TFountainParser::IsBracketStart() {
    if (!FBracketFirstBytes[Peek()]) return false;
    for (size_t i = 0; i < FBrackets.size(); ++i) {
        const TBracket& b = FBrackets[i];
        if (b.Left.empty() || b.Right.empty() || !At(b.Left)) continue;
        FBracketIndex = static_cast<int>(i);
        FPosition += static_cast<int>(b.Left.size());
        return true;
    }
    return false;
}

void TFountainParser::BracketProc() {
    if (FBracketIndex < 0 || FBracketIndex >= static_cast<int>(FBrackets.size()) ||
        FBrackets[static_cast<size_t>(FBracketIndex)].Right.empty()) {
        // A stale index (its item is gone or can never close) opens nothing.
        FBracketIndex = -1;
        // A new bracket may open here. IsBracketStart accepts only items with a closing string,
        // which keeps this call from coming back to the same branch.
        DispatchProc();
        return;
    }
    FTokenKind = tkBracket;
    // Kept apart from FBracketIndex, which drops to -1 at the close while the colour is still to
    // be asked for.
    FTokenBracketIndex = FBracketIndex;
    const std::string& right = FBrackets[static_cast<size_t>(FBracketIndex)].Right;
    const auto first = static_cast<std::uint8_t>(right[0]);
    // If the row ends before the closing string, FBracketIndex stays set and the bracket goes on
    // in the next row.
    while (!IsRowEnd(Peek())) {
        if (Peek() == first && At(right)) {
            FPosition += static_cast<int>(right.size());
            FBracketIndex = -1;
            return;
        }
        StepChar();
    }
}

// ---- mail and URL

bool TFountainParser::IsMailAddress() {
    const std::uint8_t first = Peek();
    if (!IsMailChar(first) || first == '@') return false;
    // A run that failed once also fails from a later start within it: a suffix cannot hold an @
    // followed by a dot if the whole does not. Without this, a long run would be scanned again for
    // each token in it.
    if (FPosition >= FMailFailFrom && FPosition < FMailFailUntil) return false;
    bool at = false;
    for (int i = 0;; ++i) {
        const std::uint8_t b = Peek(i);
        if (!IsMailChar(b)) {
            FMailFailFrom = FPosition;
            FMailFailUntil = FPosition + i;
            return false;
        }
        if (b == '@') at = true;
        if (b == '.' && at) {
            FPosition += i + 1;
            return true;
        }
    }
}

void TFountainParser::MailProc() {
    FTokenKind = tkMail;
    TakeWhile(IsMailChar);
}

bool TFountainParser::IsUrl() {
    std::string_view prefix;
    switch (Peek()) {
        case 'f':
            if (At("ftp:")) prefix = "ftp:";
            break;
        case 'h':
            if (At("http:"))
                prefix = "http:";
            else if (At("https:"))
                prefix = "https:";
            break;
        case 'w':
            if (At("www.")) prefix = "www.";
            break;
        default:
            break;
    }
    if (prefix.empty()) return false;
    FPosition += static_cast<int>(prefix.size());
    return true;
}

void TFountainParser::UrlProc() {
    FTokenKind = tkUrl;
    TakeWhile(IsUrlChar);
}

// ---- simple handlers

void TFountainParser::ReserveWordProc() {
    (this->*FMethodTable[Peek()])();
    // Set last, because the byte handler called above has put its own kind in FTokenKind.
    FTokenKind = tkReserved;
}

void TFountainParser::NullProc() {
    FTokenKind = tkEndOfRow;
}

void TFountainParser::TabProc() {
    FTokenKind = tkTab;
    if (Peek() == 0x09) ++FPosition;
}

void TFountainParser::LFProc() {
    FTokenKind = tkEndOfRow;
    if (Peek() == '\n') ++FPosition;
}

void TFountainParser::CRProc() {
    FTokenKind = tkEndOfRow;
    if (Peek() == '\r') ++FPosition;
    if (Peek() == '\n') ++FPosition;
}

void TFountainParser::CommentProc() {
    FTokenKind = tkLineComment;
    while (!IsRowEnd(Peek())) ++FPosition;
}

void TFountainParser::HexProc() {
    FTokenKind = tkHex;
    TakeWhile(IsHexDigit);
}

// Sign and digits are both optional, so 1E is taken whole as a float.
void TFountainParser::Exponent() {
    if (Peek() == '+' || Peek() == '-') ++FPosition;
    TakeWhile(IsDigit);
}

void TFountainParser::NumberProc() {
    FTokenKind = tkInteger;
    TakeWhile(IsDigit);
    if (Peek() == '.') {
        FTokenKind = tkFloat;
        ++FPosition;
        if (IsDigit(Peek())) {
            TakeWhile(IsDigit);
            if (Peek() == 'E' || Peek() == 'e') {
                ++FPosition;
                Exponent();
            }
        } else if (Peek() == 'E' || Peek() == 'e') {
            ++FPosition;
            Exponent();
        } else {
            --FPosition;  // the "." belongs to the next token
        }
    } else if (Peek() == 'E' || Peek() == 'e') {
        FTokenKind = tkFloat;
        ++FPosition;
        Exponent();
    }
}

void TFountainParser::AnkProc() {
    FTokenKind = tkAnkWord;
    TakeWhile(IsWordByte);
}

void TFountainParser::WideSymbolProc() {
    FTokenKind = tkWideSymbol;
    const std::uint8_t lead = Peek(), trail = Peek(1);
    // Lead byte 82 also holds digits, letters and hiragana, so just the gaps between their ranges
    // count as symbols. A continued token may meet another kind of character at the row start;
    // then nothing is taken and the token is empty.
    const bool symbol =
        lead == 0x81 || InRange(lead, 0x84, 0x87) || (lead == 0x83 && InRange(trail, 0x97, 0xF0)) ||
        (lead == 0x82 &&
         (InRange(trail, 0x40, 0x4E) || InRange(trail, 0x59, 0x5F) || InRange(trail, 0x7A, 0x80) ||
          InRange(trail, 0x9B, 0x9E) || InRange(trail, 0xF2, 0xFF)));
    if (symbol) StepChar();
}

void TFountainParser::WideCharProc() {
    const std::uint8_t lead = Peek(), trail = Peek(1);
    auto pairAt = [this](int offset, std::uint8_t l, std::uint8_t lo, std::uint8_t hi) {
        return Peek(offset) == l && InRange(Peek(offset + 1), lo, hi);
    };
    // 81 5B and 81 7C lie outside the kana ranges but may prolong a hiragana or katakana run. They
    // cannot begin one, since the branches below ask for lead byte 82 or 83.
    auto prolonged = [&](int offset) {
        return pairAt(offset, 0x81, 0x5B, 0x5B) || pairAt(offset, 0x81, 0x7C, 0x7C);
    };
    if (lead == 0x82 && InRange(trail, 0x4F, 0x58)) {
        FTokenKind = tkWideDigit;
        FPosition += 2;
        // The bytes 82 50 81 43 82 51 form one token: 2 for the first digit, then 4 for the
        // separator with the digit behind it. Without that digit the separator stays outside.
        while (true) {
            if (pairAt(0, 0x82, 0x4F, 0x58)) {
                FPosition += 2;
            } else if (pairAt(0, 0x81, 0x43, 0x44) && pairAt(2, 0x82, 0x4F, 0x58)) {
                FPosition += 4;  // a separator between digits
            } else {
                break;
            }
        }
    } else if (lead == 0x82 && (InRange(trail, 0x60, 0x79) || InRange(trail, 0x81, 0x9A))) {
        FTokenKind = tkWideAlpha;
        FPosition += 2;
        while (pairAt(0, 0x82, 0x60, 0x79) || pairAt(0, 0x82, 0x81, 0x9A)) FPosition += 2;
    } else if (lead == 0x82 && InRange(trail, 0x9F, 0xF1)) {
        FTokenKind = tkHiragana;
        FPosition += 2;
        while (pairAt(0, 0x82, 0x9F, 0xF1) || prolonged(0)) FPosition += 2;
    } else if (lead == 0x83 && InRange(trail, 0x40, 0x96)) {
        FTokenKind = tkKatakana;
        FPosition += 2;
        while (pairAt(0, 0x83, 0x40, 0x96) || prolonged(0)) FPosition += 2;
    } else if ((lead == 0x82 && (InRange(trail, 0x40, 0x4E) || InRange(trail, 0x59, 0x5F) ||
                                 InRange(trail, 0x7A, 0x80) || InRange(trail, 0x9B, 0x9E) ||
                                 InRange(trail, 0xF2, 0xFF))) ||
               (lead == 0x83 && InRange(trail, 0x97, 0xF0))) {
        FTokenKind = tkWideSymbol;
        StepChar();  // the ranges take in 7F and FD-FF, which no lead byte pairs with
    } else {
        // Lead 83 with a trail above F0 is one character all the same; without a valid
        // trail byte (or at the row end) the lead byte stands alone.
        FTokenKind = tkWideSymbol;
        StepChar();
    }
}

void TFountainParser::KanjiProc() {
    // The lead byte alone decides, so the run moves by characters; stepping by bytes would test
    // second bytes as if they were leads.
    FTokenKind = tkKanji;
    while (InRange(Peek(), 0x88, 0x9F) || InRange(Peek(), 0xE0, 0xFC)) StepChar();
}

void TFountainParser::HalfKanaSymbolProc() {
    FTokenKind = tkHalfKanaSymbol;
    if (InRange(Peek(), 0xA1, 0xA5)) ++FPosition;
}

void TFountainParser::HalfKanaProc() {
    FTokenKind = tkHalfKana;
    while (InRange(Peek(), 0xA6, 0xDF)) ++FPosition;
}

void TFountainParser::SymbolProc() {
    FTokenKind = tkSymbol;
    if (!IsRowEnd(Peek())) ++FPosition;
}

// Starts behind the opening quote. In 'it''s' the quote after t is followed by another, so both
// are taken and the scan goes on to the last one. If the row ends first, the token is left open.
void TFountainParser::ScanQuoted(std::uint8_t quote) {
    while (!IsRowEnd(Peek())) {
        if (Peek() == quote) {
            ++FPosition;
            if (Peek() != quote) return;
            ++FPosition;  // a doubled quote stands for one
        } else {
            StepChar();
        }
    }
}

void TFountainParser::SingleQuotationProc() {
    FTokenKind = tkSingleQuoted;
    // A continued string has no opening quote in this row, and stepping over a byte would swallow
    // its content or its closing quote.
    if (!FContinued) ++FPosition;
    ScanQuoted('\'');
}

void TFountainParser::DoubleQuotationProc() {
    FTokenKind = tkDoubleQuoted;
    if (!FContinued) ++FPosition;
    ScanQuoted('"');
}

void TFountainParser::DependentCharProc() {
    const std::uint8_t lead = Peek(), trail = Peek(1);
    // Judges a single character by its lead and trail bytes. What lies outside these ranges
    // becomes tkKanji, and unlike KanjiProc no run is gathered.
    const bool dependent = (lead == 0x85 && trail >= 0x40) || lead == 0x86 || lead == 0x87 ||
                           (lead == 0x88 && trail <= 0x9E) || (lead == 0xEB && trail >= 0x40) ||
                           InRange(lead, 0xEC, 0xEE) || (lead == 0xEF && trail <= 0xFC) ||
                           (lead == 0xF0 && trail >= 0x40) || lead >= 0xF1;
    FTokenKind = dependent ? tkPlatformDependent : tkKanji;
    StepChar();
}

void TFountainParser::EntityProc() {
    FTokenKind = tkAmpersand;
    if (!FContinued && Peek() == '&') ++FPosition;
    // For &amp; the token has 5 bytes: the ampersand, 3 for the name and the semicolon. MatchWord
    // ignores letter case, so &AMP; is accepted as well.
    for (std::string_view name : kEntityNames) {
        if (!MatchWord(name)) continue;
        if (Peek() == ';') {
            ++FPosition;
            return;
        }
        break;
    }
    // Reached for an unknown name or a missing semicolon. AnkProc takes the word bytes that follow
    // and changes the kind to tkAnkWord, so &foo; gives &foo and leaves the semicolon.
    AnkProc();
}

bool TFountainParser::AtFolded(std::string_view word) const {
    if (static_cast<size_t>(FPosition) + word.size() > FRow.size()) return false;
    bool trail = false;  // the byte compared is the second of a double-byte character
    for (size_t i = 0; i < word.size(); ++i) {
        const auto w = static_cast<std::uint8_t>(word[i]);
        const std::uint8_t t = Peek(static_cast<int>(i));
        // Second bytes are compared exactly: 83 61 and 83 41 are different characters, and folding
        // 61 to 41 would make them equal.
        if (trail ? t != w : Upper(t) != Upper(w)) return false;
        trail = !trail && IsLeadByte(w);
    }
    return true;
}

bool TFountainParser::MatchWord(std::string_view word) {
    if (word.empty() || !AtFolded(word)) return false;
    // Refuses amp at the start of ampere. The byte before is not looked at, so the caller must
    // stand at the beginning of a word.
    if (IsWordByte(Peek(static_cast<int>(word.size())))) return false;
    FPosition += static_cast<int>(word.size());
    return true;
}

// ---- words and colours

const TByteSet& TFountainParser::FirstBytesOf(const TStringList& list) {
    // A set is built at the first request for a list and found again by the list's address.
    for (const TListFilter& f : FListFilters)
        if (f.List == &list) return f.First;
    TByteSet first;
    // A case-sensitive list gives the exact first byte, another list both cases. The set must not
    // miss an entry, because IsWordOf gives up without searching when the byte is absent.
    for (int i = 0; i < list.Count(); ++i)
        first |= list.CaseSensitive() ? BytesOf(list[i].substr(0, 1)) : FirstOf(list[i]);
    FListFilters.push_back({&list, first});
    return FListFilters.back().First;
}

// A continued token holds just the tail of its word, and brackets and line comments are not words,
// so none of them is looked up. The first-byte test saves most of the cost of IndexOf on tokens
// that cannot match.
bool TFountainParser::IsWordOf(const TStringList& list) {
    if (FContinued || FTokenKind == tkEndOfRow || FTokenKind == tkBracket ||
        FTokenKind == tkLineComment || list.Empty())
        return false;
    const std::string_view token = TokenView();
    if (!token.empty() && !FirstBytesOf(list).test(static_cast<std::uint8_t>(token[0])))
        return false;
    return list.IndexOf(token) >= 0;
}

bool TFountainParser::IsReserveWord() {
    return IsWordOf(FFountain->ReserveWordList());
}

// Sends the reserve list through IsReserveWord, so a ranked reserve list gets the same test as one
// checked ahead of the rules.
bool TFountainParser::IsWordOfRule(const TWordListRule& rule) {
    return rule.List == &FFountain->ReserveWordList() ? IsReserveWord() : IsWordOf(*rule.List);
}

void TFountainParser::CheckReserveKind(TFountainTokenKind& Kind) {
    if (!FReserveRanked && IsReserveWord()) {
        Kind = tkReserved;
        return;
    }
    for (const TWordListRule& rule : FWordLists) {
        // Rules of kind 0 give a colour in TokenColor but do not change the kind. If nothing
        // matches, Kind keeps the caller's value.
        if (rule.Kind != 0 && IsWordOfRule(rule)) {
            Kind = rule.Kind;
            return;
        }
    }
}

// Word lists come before the bracket and kind colours. A reserved word whose fountain has no
// reserve colour goes on to the rules, and the first matching rule decides even if its colour is
// null.
TFountainColor* TFountainParser::TokenColor() {
    if (!FReserveRanked && IsReserveWord() && FFountain->Reserve()) return FFountain->Reserve();
    for (const TWordListRule& rule : FWordLists)
        if (IsWordOfRule(rule)) return rule.Color;
    if (FTokenKind == tkBracket) {
        TFountainBracketCollection& brackets = FFountain->Brackets();
        // Checked against the fountain's present collection, which need not have the size it had
        // at Initialize.
        if (FTokenBracketIndex >= 0 && FTokenBracketIndex < brackets.Count())
            return &brackets.Items(FTokenBracketIndex).ItemColor();
        return nullptr;
    }
    return FKindColors[FTokenKind];
}

bool TFountainParser::GetTokenColor(engine::TTokenColor& Color) {
    const TFountainColor* c = TokenColor();
    // Without a colour, the caller's structure is left untouched.
    if (!c) return false;
    Color.BkColor = c->BkColor();
    Color.Color = c->Color();
    Color.Style = c->Style();
    return true;
}

// ---- the state of the next row

void TFountainParser::CarryState(TRowAttributeData& Data) {
    Data.ElementIndex = FElementIndex;
    Data.PrevToken = FPrevToken;
}

// Restricts a stop to certain following bytes. A byte that already stops without followers keeps
// doing so, as narrowing it would lose stops that are needed.
void TFountainParser::SetStateFollowers(std::uint8_t first, const TByteSet& next) {
    if (FStateBytes[first] && FFollowerIndex[first] == 0) return;  // a stop wherever it stands
    FStateBytes.set(first);
    if (FFollowerIndex[first] == 0) {
        FStateFollowers.push_back(next);
        // Stores the position plus one, since 0 means no followers. Two calls for / with the
        // followers * and / share one entry that holds both.
        FFollowerIndex[first] = static_cast<std::uint8_t>(FStateFollowers.size());
    } else {
        FStateFollowers[FFollowerIndex[first] - 1U] |= next;
    }
}

bool TFountainParser::IsStopAt(int pos) const {
    const auto b = static_cast<std::uint8_t>(FRow[static_cast<size_t>(pos)]);
    if (!FStateByteTable[b]) return false;
    if (FFollowerIndex[b] == 0) return true;
    return FStateFollowers[FFollowerIndex[b] - 1U][ByteAt(pos + 1)];
}

bool TFountainParser::SkipQuietTokens(int limit) {
    const auto byteAt = [this](int pos) {
        return static_cast<std::uint8_t>(FRow[static_cast<size_t>(pos)]);
    };
    // The word before the last stop is being cut: one look ahead serves all its tokens.
    if (FNextPos < FQuietStop) return false;
    int stop = FNextPos;
    while (stop < limit && !IsStopAt(stop)) ++stop;
    FQuietStop = stop;
    // Back to the start of the word that reaches the state byte at the stop, or where kinds
    // are kept, of the last word before the stop.
    int resume = stop;
    if (FKeepsTokenKinds || (stop < limit && stop > FNextPos && !IsBlank(byteAt(stop - 1)))) {
        while (resume > FNextPos && IsBlank(byteAt(resume - 1))) --resume;
        if (resume == FNextPos) return false;
        while (resume > FNextPos && !IsBlank(byteAt(resume - 1))) --resume;
    }
    int first = FNextPos;
    while (first < resume && IsBlank(byteAt(first))) ++first;
    // Only blanks would be passed over, so nothing is gained and NextToken takes over.
    if (first == resume) return false;
    FEmptyTokens = 0;  // a token that moved was passed over
    FNextPos = resume;
    return true;
}

// Data is input and output: it arrives with the state at the start of row Index and leaves with
// the state for the row after it. A wrapped RowAttribute means that the line goes on in the next
// row.
void TFountainParser::ComputeNextRowState(int Index, const engine::TRowAttributeStringList& Rows,
                                          TRowAttributeData& Data) {
    const bool wrapped = Data.RowAttribute == engine::raWrapped;
    // Such a token runs to the line break whatever follows, so the row need not be read: a wrap
    // carries it on and a real line end drops it.
    if (ToLineEndTokens().Has(static_cast<TFountainTokenKind>(Data.StartToken))) {
        if (!wrapped) {
            Data.StartToken = 0;
            Data.WrappedByte = 0;
        }
        return;
    }
    const std::string_view row = Rows.Get(Index);
    const int rowLength = static_cast<int>(row.size());
    // Holds for an empty row as well.
    if (std::all_of(row.begin(), row.end(), [](char c) { return c == ' '; })) {
        // Nothing here changes the state, but a token carried in cannot pass a line break.
        if (!wrapped) {
            Data.StartToken = 0;
            Data.WrappedByte = 0;
        } else if (Data.StartToken != 0) {
            Data.WrappedByte = 0;
        }
        return;
    }
    std::string_view text = row;
    const bool joined = wrapped && Index + 1 < Rows.Count();
    // The next row is appended so that a token cut by the wrap is seen whole, with its true kind
    // and end. rowLength still marks the boundary.
    if (joined) {
        FJoined.assign(row);
        FJoined += Rows.Get(Index + 1);
        text = FJoined;
    }

    // Quiet tokens are passed over up to the row's last word when a wrap joins the next row,
    // so that the token which crosses it follows one that was cut.
    int quietLimit = rowLength;
    // For the row "ab cd" the limit drops from 5 to 3, so cd is cut as a token before the wrap is
    // judged.
    if (joined)
        while (quietLimit > 0 && !IsBlank(static_cast<std::uint8_t>(row[quietLimit - 1])))
            --quietLimit;

    int lastBracket = Data.BracketIndex;
    int lastElement = Data.ElementIndex;
    TFountainTokenKind lastKind = tkEndOfRow;
    bool beyond = false;  // the loop stopped at a token that goes past the row
    StartRow(text, Data);
    while (true) {
        if (FSkipQuietTokens && Quiet() && SkipQuietTokens(quietLimit)) {
            // What the tokens passed over would have kept.
            Data.BracketIndex = FBracketIndex;
            lastElement = FElementIndex;
            CarryState(Data);
        }
        const TFountainTokenKind kind = NextToken();
        if (kind == tkEndOfRow) break;
        lastKind = kind;
        Data.BracketIndex = FBracketIndex;
        if (kind == tkBracket) lastBracket = FTokenBracketIndex;
        lastElement = FElementIndex;
        // Leaves before CarryState, so the PrevToken handed on belongs to a token that ended
        // within this row.
        if (SourcePos() + TokenLength() > rowLength) {
            beyond = true;
            break;
        }
        CarryState(Data);
    }
    Data.WrappedByte = 0;
    Data.StartToken = 0;
    if (!beyond) return;
    if (SourcePos() >= rowLength) {
        Data.BracketIndex = -1;  // the token lies wholly in the next row
        return;
    }
    // The last token crosses the wrap.
    const int end = SourcePos() + TokenLength();
    // With a row of 5 bytes and a token of 4 bytes at position 3, the end is 7 and 2 bytes lie in
    // the next row.
    const int inNext = end - rowLength;
    Data.ElementIndex = lastElement;
    if (lastKind == tkBracket) {
        if (Data.BracketIndex == -1) {
            // It closed in the next row: open there, or finish by a byte count when the
            // closing string itself was cut.
            Data.BracketIndex = lastBracket;
            if (lastBracket >= 0 && lastBracket < static_cast<int>(FBrackets.size()) &&
                static_cast<int>(FBrackets[static_cast<size_t>(lastBracket)].Right.size()) >
                    inNext) {
                Data.StartToken = tkBracket;
                Data.WrappedByte = inNext;
            }
        }
        return;
    }
    // The kind is settled while the word is whole, since IsWordOf refuses the continued part in
    // the next row.
    CheckReserveKind(lastKind);
    Data.StartToken = lastKind;
    // These kinds go on without a count, so their handler looks for the end again in the next row.
    if (RescanTokens().Has(lastKind)) return;
    const bool nextEndsLine =
        Index + 1 < Rows.Count() && Rows.GetRowAttribute(Index + 1) != engine::raWrapped;
    // A count is given only when the end is certain. With rows of 5 and 4 bytes, a token ending at
    // 7 gets 2. One ending at 9 gets 4 if the line ends there; if that row wraps too, the token
    // may go on, and the count stays 0.
    if (end < static_cast<int>(text.size()) || nextEndsLine) Data.WrappedByte = inNext;
}

}  // namespace tev::colouring
