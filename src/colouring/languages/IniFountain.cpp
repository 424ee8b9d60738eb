/*
 * Colours settings text made of bracketed headers, ";" comments and "=" signs. The description
 * kIni holds the parts, words and extensions, and feeds both the constructor and the property
 * table, so the two agree. In the parser the first byte of a token picks a procedure, the
 * procedure moves FPosition and sets FTokenKind, and the colour map turns that kind into the
 * colour of a part.
 */
#include "colouring/languages/IniFountain.h"

namespace tev::colouring {

namespace {

using platform::fsBold;
using platform::fsUnderline;
using S = TSetRule;

constexpr std::string_view kConstantWords[] = {"="};
constexpr std::string_view kOutlineWords[] = {"^(\\[.+\\])"};
constexpr std::string_view kExtensions[] = {".ini"};

// The colours of classes this language never paints ignore what their setters are given.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank", {}, S::Ignore),
    ColourPart("Comment", {0x008000}),
    ColourPart("DBCS", {}, S::Ignore),
    ColourPart("Int", {}, S::Ignore),
    ColourPart("Str"),
    ColourPart("Symbol", {0xFF0000}, S::Ignore),
    ColourPart("Constant", {0x800080, fsBold}),
    ListPart("ConstantWordList"),
    ColourPart("Url", {0xFF0000, fsUnderline}, S::Ignore),
    ColourPart("Mail", {0xFF0000, fsUnderline}, S::Ignore),
    ColourPart("Subject", {0xFF0000, fsBold}),
    ColourPart("TagAttribute", {0xFF00FF, fsBold}),
    ColourPart("TagAttributeValue"),
    ColourPart("TagColor", {0xFF00FF, fsBold}),
    ColourPart("TagElement", {0xFF00FF, fsBold}),
};
// TPart values number these entries, so both must keep the same order. The check finds a missing
// or extra entry (kTagElement is 14, so 15 are needed) but not two that are swapped.
static_assert(std::size(kParts) == TIniFountain::kTagElement + 1);

constexpr TListWords kWords[] = {
    {"ConstantWordList", kConstantWords},
    {"OutLineWordList", kOutlineWords},
};

constexpr std::string_view kKeepColours[] = {"Subject", "Constant"};

constexpr TLanguageDescription kIni{
    .ClassName = "TIniFountain",
    .Parts = kParts,
    .Reserve = {0xFF0000, fsBold},
    .Words = kWords,
    .Extensions = kExtensions,
    .KeepSharedColours = true,
    .KeepColours = kKeepColours,
};

}  // namespace

TIniFountain::TIniFountain() : TLanguageClass(kIni) {}

const platform::TPropertyTable& TIniFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kIni);
    return table;
}

// ---- TIniFountainParser

void TIniFountainParser::InitMethodTable() {
    TLanguageParser::InitMethodTable();
    SetMethod('[', '[', Handler(&TIniFountainParser::SectionProc));
    SetMethod(';', ';', &TIniFountainParser::CommentProc);
    SetMethod('=', '=', Handler(&TIniFountainParser::EqualProc));
    // A header cut by a wrap goes on through the same procedure, this time with FContinued set.
    SetTokenMethod(tkIniSection, Handler(&TIniFountainParser::SectionProc));
}

void TIniFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    using F = TIniFountain;
    AddWordList(Language().WordList(F::kConstantWordList), Colour(F::kConstant), 0);
    MapCommonKinds({.Comment = F::kComment});
    SetKindColor(tkIniEqual, Colour(F::kConstant));
    SetKindColor(tkIniSection, Colour(F::kSubject));
}

void TIniFountainParser::SectionProc() {
    FTokenKind = tkIniSection;
    // A continued piece has no "[" of its own, so nothing may be skipped there. In "[ab]c"
    // FPosition goes from 0 to 4, and "c" is left for the next token.
    if (!FContinued) ++FPosition;  // the "["
    while (!IsRowEnd(Peek())) {
        if (Peek() == ']') {
            ++FPosition;
            return;
        }
        StepChar();
    }
}

void TIniFountainParser::EqualProc() {
    FTokenKind = tkIniEqual;
    ++FPosition;
}

void TIniFountainParser::InitStateBytes() {
    FStateBytes = BracketStateBytes() | BytesOf("[;");
}

}  // namespace tev::colouring
