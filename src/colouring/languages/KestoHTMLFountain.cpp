/*
 * Describes HTML to the colouring engine through constant tables, which the description kHtml ties
 * together. The fountain hands kHtml to its base class, which builds the colours, word lists,
 * brackets and property table from it. The parser works from kElementLists, whose rows join a word
 * list, its colour and a token kind; the method table, the colour map and the lookup of a cut name
 * all walk those rows. Parts are addressed by position, so the TPart enum and kParts must stay in
 * step.
 */
#include "colouring/languages/KestoHTMLFountain.h"

#include <string_view>

namespace tev::colouring {

namespace {

using F = TKestoHTMLFountain;
using platform::fsBold;
using platform::fsUnderline;

constexpr TColor kGreen = 0x008000;

// A part's place here is its TPart value and also its place in the property stream. Second, for
// instance, is entry 16 counted from 0, and so is kSecond. The assertion below compares the count
// and not the order, so two swapped entries would still compile. TColor keeps red in the low byte:
// 0x0000FF is red, 0xFF0000 blue.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ampersand", {0x000000, fsBold}),
    ColourPart("Comment", {kGreen}),
    ColourPart("Eighth", {0xCCCC00, fsBold}),
    ListPart("EighthWordList"),
    ColourPart("Eleventh", {0xFF3399, fsBold}),
    ListPart("EleventhWordList"),
    ColourPart("Fifth", {0x808000, fsBold}),
    ListPart("FifthWordList"),
    ColourPart("Forth", {0x0066CC, fsBold}),
    ListPart("ForthWordList"),
    ColourPart("Kana", {0x0000FF, fsBold, 0x000000}),
    ColourPart("Mail", {0xFF0000, fsUnderline}),
    ColourPart("Nineth", {0xCC6600, fsBold}),
    ListPart("NinethWordList"),
    ColourPart("PlatformDependent", {0x0000FF, fsBold, 0x000000}),
    ColourPart("Script"),
    ColourPart("Second", {0x800080, fsBold}),
    ListPart("SecondWordList"),
    ColourPart("Seventh", {0x006600, fsBold}),
    ListPart("SeventhWordList"),
    ColourPart("Sixth", {0x000066, fsBold}),
    ListPart("SixthWordList"),
    ColourPart("Str"),
    ColourPart("Symbol", {0xFF0000}),
    ColourPart("TagAttribute", {0x800000}),
    ColourPart("TagAttributeValue"),
    ColourPart("TagColor", {0x800000, fsBold}),
    ColourPart("TagElement", {platform::clWindowText}),
    ColourPart("TagWord", {0x000000, fsBold}),
    ListPart("TagWordList"),
    ColourPart("Tenth", {0xCC0066, fsBold}),
    ListPart("TenthWordList"),
    ColourPart("Third", {0x0080FF, fsBold}),
    ListPart("ThirdWordList"),
    ColourPart("Thirteenth", {0x9999FF, fsBold}),
    ListPart("ThirteenthWordList"),
    ColourPart("Twelveth", {0x6600CC, fsBold}),
    ListPart("TwelvethWordList"),
    ColourPart("Url", {0xFF0000, fsUnderline}),
};
static_assert(std::size(kParts) == F::kUrl + 1);

// clang-format off
constexpr std::string_view kReserveWords[] = {"HTML", "HEAD", "BODY"};
constexpr std::string_view kSecondWords[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
constexpr std::string_view kThirdWords[] = {
    "FONT", "B", "I", "TT", "U", "S", "STRIKE", "BIG", "SMALL", "BLINK", "BASEFONT", "STYLE",
    "FRAMESET", "CENTER", "SPAN", "DIV",
};
constexpr std::string_view kForthWords[] = {"IMG", "BGSOUND"};
// Upper and lower case may mix in these tables: no entry of kWords sets CaseSensitive, so "script"
// also finds SCRIPT.
constexpr std::string_view kFifthWords[] = {
    "script", "noscript", "applet", "object", "param", "embed", "noembed",
};
constexpr std::string_view kSixthWords[] = {"TABLE"};
constexpr std::string_view kSeventhWords[] = {"TBODY", "THEAD"};
constexpr std::string_view kEighthWords[] = {"TR"};
constexpr std::string_view kNinethWords[] = {"TH", "TD"};
constexpr std::string_view kTenthWords[] = {"FORM"};
constexpr std::string_view kEleventhWords[] = {
    "INPUT", "SELECT", "OPTGROUP", "OPTION", "TEXTAREA", "BUTTON", "FIELDSET", "LEGEND", "LABEL",
};
constexpr std::string_view kTwelvethWords[] = {"P", "BR", "FRAME", "NOFRAMES", "IFRAME", "HR"};
constexpr std::string_view kThirteenthWords[] = {"A"};
constexpr std::string_view kTagWords[] = {
    "title", "nobr", "wbr", "base", "map", "area", "li", "ul", "ol", "dl", "dt", "dd", "dir",
    "menu", "caption", "col", "colgroup", "tfoot", "address", "blockquote", "q", "ins", "del",
    "sub", "sup", "em", "strong", "acronym", "abbr", "cite", "dfn", "code", "kbd", "samp", "var",
    "layer", "ilayer", "nolayer", "pre", "xmp", "plaintext", "listing", "multicol", "spacer",
    "bdo", "ruby", "rb", "rt", "rp", "meta", "link", "marquee", "isindex", "keygen", "nextid",
    "server", "LINKREL",
};
// clang-format on

constexpr TListWords kWords[] = {
    {"ReserveWordList", kReserveWords},       {"SecondWordList", kSecondWords},
    {"ThirdWordList", kThirdWords},           {"ForthWordList", kForthWords},
    {"FifthWordList", kFifthWords},           {"SixthWordList", kSixthWords},
    {"SeventhWordList", kSeventhWords},       {"EighthWordList", kEighthWords},
    {"NinethWordList", kNinethWords},         {"TenthWordList", kTenthWords},
    {"EleventhWordList", kEleventhWords},     {"TwelvethWordList", kTwelvethWords},
    {"ThirteenthWordList", kThirteenthWords}, {"TagWordList", kTagWords},
};

constexpr std::string_view kExtensions[] = {".HTML", ".HTM", ".SHTML"};

constexpr TBracketDefault kBrackets[] = {
    {"<!--", "-->", {kGreen}},
    {"<comment>", "</comment>", {kGreen}},
};

// The fountain keeps a reference to this object, and its spans point at the tables above, so all
// of them need static lifetime.
constexpr TLanguageDescription kHtml{
    .ClassName = "TKestoHTMLFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .Brackets = kBrackets,
    .CommentBrackets = true,
};

// An element word list with its colour and the kind that a name of it carries over a wrap,
// in the order in which a carried name takes its kind.
struct TElementList {
    int Colour, List;
    TFountainTokenKind Kind;
};

// Row order decides which list a cut name belongs to, and kColouringOrder refers to rows by
// number, so inserting or moving a row means renumbering that array too.
constexpr TElementList kElementLists[] = {
    {F::kSecond, F::kSecondWordList, tkHtmlSecond},
    {F::kThird, F::kThirdWordList, tkHtmlSecond + 1},
    {F::kForth, F::kForthWordList, tkHtmlSecond + 2},
    {F::kFifth, F::kFifthWordList, tkHtmlSecond + 3},
    {F::kSixth, F::kSixthWordList, tkHtmlSecond + 4},
    {F::kSeventh, F::kSeventhWordList, tkHtmlSecond + 5},
    {F::kEighth, F::kEighthWordList, tkHtmlSecond + 6},
    {F::kNineth, F::kNinethWordList, tkHtmlSecond + 7},
    {F::kTenth, F::kTenthWordList, tkHtmlSecond + 8},
    {F::kEleventh, F::kEleventhWordList, tkHtmlSecond + 9},
    {F::kTwelveth, F::kTwelvethWordList, tkHtmlSecond + 10},
    {F::kThirteenth, F::kThirteenthWordList, tkHtmlSecond + 11},
    {F::kTagWord, F::kTagWordList, tkHtmlTagWord},
};
// Second to Thirteenth take kinds 62 to 73 and TagWord 74; one more list before TagWord must push
// tkHtmlTagWord up, or two lists would share a kind.
static_assert(tkHtmlSecond + 11 + 1 == tkHtmlTagWord);

// The order in which the lists colour a name (TagWord comes before Sixth), by index into
// kElementLists.
constexpr int kColouringOrder[] = {0, 1, 2, 3, 12, 4, 5, 6, 7, 8, 9, 10, 11};

}  // namespace

TKestoHTMLFountain::TKestoHTMLFountain() : TLanguageClass(kHtml) {}

const platform::TPropertyTable& TKestoHTMLFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kHtml);
    return table;
}

void TKestoHTMLFountain::AfterConstruction() {
    TLanguageClass::AfterConstruction();
    SetHTMLMenuFlag(true);
}

void TKestoHTMLFountain::SetComment(const TFountainColor& color) {
    SetCommentColor(*this, Colour(kComment), color);
}

// ---- parser

void TKestoHTMLFountainParser::InitMethodTable() {
    TServerPageParser::InitMethodTable();
    // Runs after the base call, so these entries replace whatever it set for the same kinds. A row
    // that starts inside a cut name begins with one of them, and ContinuedWordProc keeps it.
    for (const TElementList& list : kElementLists)
        SetTokenMethod(list.Kind, Handler(&TKestoHTMLFountainParser::ContinuedWordProc));
}

void TKestoHTMLFountainParser::InitColorMap() {
    TServerPageParser::InitColorMap();
    TLanguageFountain& f = Language();
    // Row 12, TagWord, is added after row 3 and before row 4. The order counts when a name stands
    // in more than one list, as it may once a list is edited.
    for (int i : kColouringOrder) {
        const TElementList& list = kElementLists[i];
        AddWordList(f.WordList(list.List), Colour(list.Colour), list.Kind);
    }
    for (const TElementList& list : kElementLists) SetKindColor(list.Kind, Colour(list.Colour));
    MapCommonKinds(
        {.Symbol = F::kSymbol, .Comment = F::kComment, .Url = F::kUrl, .Mail = F::kMail});
    // Must follow MapCommonKinds, which gives the half-width kinds the DBCS colour. DBCS is left
    // at -1 in the call above, so they have a null colour until this line.
    SetKindColors(kHalfKanaKinds, Colour(F::kKana));
    SetKindColors({tkSingleQuoted, tkDoubleQuoted}, Colour(F::kStr));
    SetKindColors({tkTagStart, tkTagEnd, tkTagAttributeDelimiter}, Colour(F::kTagColor));
    SetKindColor(tkTagAttribute, Colour(F::kTagAttribute));
    SetKindColor(tkTagAttributeValue, Colour(F::kTagAttributeValue));
    SetKindColor(tkAmpersand, Colour(F::kAmpersand));
    SetKindColor(tkPlatformDependent, Colour(F::kPlatformDependent));
    SetKindColor(tkHtmlScript, Colour(F::kScript));
}

void TKestoHTMLFountainParser::AmpersandProc() {
    if (Mode() == spTag) return SymbolProc();
    EntityProc();
}

bool TKestoHTMLFountainParser::IsWordOf(const TStringList& list) {
    // The tail of a cut name is not looked up: "LE" left over from "TABLE" would match no list, so
    // its kind is carried over the wrap instead.
    if (FContinued || FTokenKind != tkTagElement) return false;
    const std::string_view name = TokenView();
    if (list.IndexOf(name) >= 0) return true;
    // "/TABLE" misses as it stands and is then found as "TABLE". A lone "/" has size 1 and is
    // refused before an empty name could be looked up.
    return name.size() > 1 && name[0] == '/' && list.IndexOf(name.substr(1)) >= 0;
}

// Kind stays as it was when no list holds the name. With the starting lists "/td" is not reserved,
// misses Second to Eighth and is found in NinethWordList, so Kind becomes 62 + 7 = 69.
void TKestoHTMLFountainParser::CheckReserveKind(TFountainTokenKind& Kind) {
    if (IsReserveWord()) {
        Kind = tkReserved;
        return;
    }
    // A name cut by a wrap takes the kind of the first list in list order that holds it.
    for (const TElementList& list : kElementLists) {
        if (IsWordOf(Language().WordList(list.List))) {
            Kind = list.Kind;
            return;
        }
    }
}

}  // namespace tev::colouring
