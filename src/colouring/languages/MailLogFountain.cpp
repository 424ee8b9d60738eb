/*
 * Colours mail and log text, where the main structure is the quoted line rather than any
 * vocabulary: there are no word lists or brackets. A ">" at the start of a line makes the whole
 * line one token whose kind tells the quoting depth, up to four. That kind is carried over wraps,
 * so the method table, the colour map and both token sets have to know all four kinds; they take
 * them from kQuoteKinds.
 */
#include "colouring/languages/MailLogFountain.h"

namespace tev::colouring {

namespace {

using platform::fsBold;
using platform::fsUnderline;

constexpr std::string_view kExtensions[] = {".eml", ".log"};

// Red on black: what may not survive the trip through a Japanese mail.
constexpr TColourDefault kWarning{0x0000FF, fsBold, 0x000000};

constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Str"),
    ColourPart("Symbol"),
    ColourPart("Mail", {0xFF0000, fsUnderline}),
    ColourPart("Url", {0xFF0000, fsUnderline}),
    ColourPart("Kana", kWarning),
    ColourPart("PlatformDependent", kWarning),
    ColourPart("Response1", {0x008080}),
    ColourPart("Response2", {0x808080}),
    ColourPart("Response3", {0xFFFF00}),
    ColourPart("Response4", {0xFF00FF}),
    ColourPart("Response5", {0x00FFFF}),
};
static_assert(std::size(kParts) == TMailLogFountain::kResponse5 + 1);

constexpr TLanguageDescription kMailLog{
    .ClassName = "TMailLogFountain",
    .Parts = kParts,
    .Extensions = kExtensions,
};

// Position is depth minus one. InitColorMap pairs entry i with kResponse1 + i, so Response1 to
// Response4 must stay adjacent and in this order.
constexpr TFountainTokenKind kQuoteKinds[] = {tkMailQuote1, tkMailQuote2, tkMailQuote3,
                                              tkMailQuote4};

}  // namespace

TMailLogFountain::TMailLogFountain() : TLanguageClass(kMailLog) {}

const platform::TPropertyTable& TMailLogFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kMailLog);
    return table;
}

// ---- TMailLogFountainParser

void TMailLogFountainParser::InitMethodTable() {
    TLanguageParser::InitMethodTable();
    SetMethod('>', '>', Handler(&TMailLogFountainParser::QuoteProc));
    SetMethod('|', '|', &TMailLogFountainParser::CommentProc);
    SetMethod(0x85, 0x88, &TMailLogFountainParser::DependentCharProc);
    SetMethod(0xEB, 0xFF, &TMailLogFountainParser::DependentCharProc);
    // A wrapped row of a quote has no ">" at column 0 to be recognised by, so the carried kind has
    // to select the handler that runs to the row end.
    for (TFountainTokenKind k : kQuoteKinds)
        SetTokenMethod(k, Handler(&TMailLogFountainParser::RestOfRowProc));
    SetTokenMethod(tkPlatformDependent, &TMailLogFountainParser::DependentCharProc);
}

// The base method is not called and the chain is emptied, so the two entries added here are all
// there is.
void TMailLogFountainParser::InitDispatchChain() {
    // URLs before mail addresses, and no brackets.
    FDispatchChain.clear();
    AddDispatch(&TMailLogFountainParser::IsUrl, &TMailLogFountainParser::UrlProc, UrlFirst());
    AddDispatch(&TMailLogFountainParser::IsMailAddress, &TMailLogFountainParser::MailProc,
                MailFirst());
}

void TMailLogFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TMailLogFountain;
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS,
                    .Url = F::kUrl,
                    .Mail = F::kMail});
    SetKindColor(tkHex, Colour(F::kInt));
    // Has to follow MapCommonKinds, which has just given these kinds the DBCS colour.
    SetKindColors(kHalfKanaKinds, Colour(F::kKana));
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kStr));
    SetKindColor(tkPlatformDependent, Colour(F::kPlatformDependent));
    for (int i = 0; i < 4; ++i) SetKindColor(kQuoteKinds[i], Colour(F::kResponse1 + i));
}

TTokenKindSet TMailLogFountainParser::ToLineEndTokens() const {
    TTokenKindSet set = TLanguageParser::ToLineEndTokens();
    for (TFountainTokenKind k : kQuoteKinds) set.Add(k);
    return set;
}

TTokenKindSet TMailLogFountainParser::RescanTokens() const {
    TTokenKindSet set = TLanguageParser::RescanTokens();
    for (TFountainTokenKind k : kQuoteKinds) set.Add(k);
    return set;
}

void TMailLogFountainParser::QuoteProc() {
    // Only a ">" that begins a line quotes it.
    if (LineColumn() != 0) return SymbolProc();
    // For "> > text" the loop takes ">" and a blank twice and stops at "t" with level 2, giving
    // tkMailQuote2. A fifth mark is left to CommentProc as part of the text. The method is entered
    // on a ">", so level is at least 1 afterwards and the index below cannot be negative.
    int level = 0;
    while (level < 4) {
        if (Peek() == '>')
            ++FPosition;
        else if (level > 0 && Peek() == 0x81 && (Peek(1) == 0x84 || Peek(1) == 0x74))
            FPosition += 2;  // a full-width ">" or "》" after the first mark
        else
            break;
        ++level;
        while (Peek() == ' ') ++FPosition;
    }
    // Takes the rest of the row and sets a kind of its own, so the quote kind must be assigned
    // after it.
    CommentProc();
    FTokenKind = kQuoteKinds[level - 1];
}

void TMailLogFountainParser::InitStateBytes() {
    // Adds the two bytes to which InitMethodTable gives handlers that can take the rest of a row.
    FStateBytes = BracketStateBytes() | BytesOf(">|");
}

}  // namespace tev::colouring
