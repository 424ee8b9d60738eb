/*
 * Colours XML with a two-state machine, inside or outside a tag, kept in FElementIndex. "<" and
 * ">" switch the state, and the handlers for letters, Japanese characters, colons, quotes, slashes
 * and ampersands ask InTag before they choose a kind. Names in a tag all pass through NameProc,
 * which uses the previous token to tell elements from attributes.
 */
#include "colouring/languages/XMLFountain.h"

namespace tev::colouring {

namespace {

using F = TXMLFountain;

constexpr TLanguagePart kParts[] = {
    ColourPart("TagColor"),
    ColourPart("TagElement"),
    ColourPart("TagAttribute"),
    ColourPart("TagAttributeValue"),
    ColourPart("Ampersand", {0x000000, platform::fsBold}),
    ColourPart("Symbol"),
    ColourPart("Ank"),
    ColourPart("Int"),
    ColourPart("DBCS"),
};
// TPart values are indexes into kParts, so a part added to one has to be added at the same place
// in the other.
static_assert(std::size(kParts) == F::kDBCS + 1);

constexpr std::string_view kReserveWords[] = {"xml"};
constexpr TListWords kWords[] = {{"ReserveWordList", kReserveWords}};
constexpr std::string_view kExtensions[] = {".xml"};
constexpr TBracketDefault kBrackets[] = {{"<?", "?>"}, {"<!--", "-->"}, {"<![CDATA[", "]]>"}};

constexpr TLanguageDescription kXml{
    .ClassName = "TXMLFountain",
    .Parts = kParts,
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kBrackets,
};

}  // namespace

TXMLFountain::TXMLFountain() : TLanguageClass(kXml) {}

const platform::TPropertyTable& TXMLFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kXml);
    return table;
}

// ---- parser

void TXMLFountainParser::InitMethodTable() {
    // The base fills the table first; the entries below then replace its choices for the same
    // bytes.
    TMarkupTagParser::InitMethodTable();
    using P = TXMLFountainParser;
    SetMethod('<', '<', Handler(&P::EnterTagProc));
    SetMethod('>', '>', Handler(&P::LeaveTagProc));
    SetMethod('/', '/', Handler(&P::TagSlashProc));
    SetMethod(':', ':', Handler(&P::ColonProc));
    SetMethod('"', '"', Handler(&P::DoubleQuotationProc));
    SetMethod('\'', '\'', Handler(&P::SingleQuotationProc));
    SetMethod('&', '&', Handler(&P::AmpersandProc));
    // A name token that is carried on keeps its kind: an element goes on through XmlNameProc and
    // an attribute through XmlAttributeProc.
    SetTokenMethod(tkTagElement, Handler(&P::XmlNameProc));
    SetTokenMethod(tkTagAttribute, Handler(&P::XmlAttributeProc));
    SetTokenMethod(tkAmpersand, Handler(&P::AmpersandProc));
    FTagRules = TTagKindRules().Add({tkSingleQuoted, tkDoubleQuoted, tkTagElement, tkTagAttribute},
                                    {tkTagElement}, tkTagAttribute);
}

void TXMLFountainParser::InitColorMap() {
    TMarkupTagParser::InitColorMap();
    MapCommonKinds({.Symbol = F::kSymbol, .Int = F::kInt, .Ank = F::kAnk, .DBCS = F::kDBCS});
    SetKindColors(kHalfKanaKinds, Colour(F::kAnk));
    // The quote handlers make symbols outside a tag, so the quoted kinds can share the colour of
    // attribute values.
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kTagAttributeValue));
    SetKindColors({tkTagStart, tkTagEnd, tkXMLTagSlash}, Colour(F::kTagColor));
    SetKindColor(tkTagElement, Colour(F::kTagElement));
    SetKindColor(tkTagAttribute, Colour(F::kTagAttribute));
    SetKindColor(tkAmpersand, Colour(F::kAmpersand));
}

// Works on Shift-JIS bytes and answers how far to step: "a" gives 1, the katakana pair 0x83 0x41
// gives 2, a space gives 0. Digits, "-" and "." count from the second character on, so "a-1" is
// one name while "-a" does not begin one.
int TXMLFountainParser::NameCharAt(int offset, bool first) const {
    const std::uint8_t b = Peek(offset), trail = Peek(offset + 1);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b == ':') return 1;
    if (!first && (IsDigit(b) || b == '-' || b == '.')) return 1;
    const bool hiragana = b == 0x82 && trail >= 0x9F && trail <= 0xF1;
    const bool katakana = b == 0x83 && trail >= 0x40 && trail <= 0x96;
    const bool kanji = ((b >= 0x88 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && IsTrailByte(trail);
    // The prolonged sound mark may continue a name but not begin it.
    const bool prolonged = !first && b == 0x81 && trail == 0x5B;
    return hiragana || katakana || kanji || prolonged ? 2 : 0;
}

void TXMLFountainParser::XmlNameProc() {
    // A continued name may resume at a character that could not begin one, such as a digit, so the
    // start test is skipped for it. Otherwise a character that fails the test is stepped over
    // alone; without that step the loop below could stay where it is.
    if (!FContinued && NameCharAt(0, true) == 0) {
        FTokenKind = tkKanji;
        StepChar();
        return;
    }
    FTokenKind = tkTagElement;
    for (int n; (n = NameCharAt(0, false)) > 0;) FPosition += n;
}

void TXMLFountainParser::XmlAttributeProc() {
    XmlNameProc();
    // The kanji kind that XmlNameProc gives to a character outside any name is left as it is.
    if (FTokenKind == tkTagElement) FTokenKind = tkTagAttribute;
}

// In <ns:item id="1"> the name "ns:item" follows "<" and is an element, colon included; "id" comes
// after the element and is an attribute.
void TXMLFountainParser::NameProc() {
    if (FPrevToken == tkTagStart || FPrevToken == tkXMLTagSlash)
        XmlNameProc();
    else
        XmlAttributeProc();
}

void TXMLFountainParser::AnkProc() {
    if (InTag()) return NameProc();
    TMarkupTagParser::AnkProc();
}

void TXMLFountainParser::WideCharProc() {
    // Double-byte characters that cannot begin a name, such as full-width punctuation, go to the
    // base and keep the kind it gives them.
    if (InTag() && NameCharAt(0, true) > 0) return NameProc();
    TMarkupTagParser::WideCharProc();
}

void TXMLFountainParser::KanjiProc() {
    if (InTag()) return NameProc();
    TMarkupTagParser::KanjiProc();
}

void TXMLFountainParser::ColonProc() {
    if (InTag()) return NameProc();
    SymbolProc();
}

void TXMLFountainParser::SingleQuotationProc() {
    if (InTag()) return TMarkupTagParser::SingleQuotationProc();
    SymbolProc();
}

void TXMLFountainParser::DoubleQuotationProc() {
    if (InTag()) return TMarkupTagParser::DoubleQuotationProc();
    SymbolProc();
}

void TXMLFountainParser::TagSlashProc() {
    if (!InTag()) return SymbolProc();
    // The slash has a kind of its own so that NameProc recognises the name after "</" as an
    // element.
    FTokenKind = tkXMLTagSlash;
    ++FPosition;
}

void TXMLFountainParser::AmpersandProc() {
    // Entity references are recognised in text; a bare "&" between the names of a tag is a symbol.
    if (InTag()) return SymbolProc();
    EntityProc();
}

void TXMLFountainParser::InitStateBytes() {
    // "<" is what takes the parser out of text, so it has to count as a state byte beside those of
    // the brackets.
    FStateBytes = BracketStateBytes() | BytesOf("<");
}

bool TXMLFountainParser::Quiet() const {
    return TMarkupTagParser::Quiet() && FElementIndex == 0;  // in text, where ">" changes nothing
}

}  // namespace tev::colouring
