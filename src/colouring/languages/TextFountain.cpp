/*
 * Describes plain text as a language of two coloured parts and one extension, and adds the URL and
 * mail tests to the dispatch chain of the common parser. The description feeds both the
 * constructor and the property table, and the colour map ties the two token kinds to their parts.
 */
#include "colouring/languages/TextFountain.h"

namespace tev::colouring {

namespace {

constexpr std::string_view kExtensions[] = {".txt"};

constexpr TLanguagePart kParts[] = {
    ColourPart("Mail", {0xFF0000, platform::fsUnderline}),
    ColourPart("Url", {0xFF0000, platform::fsUnderline}),
};
// The TPart values index kParts, so both must keep the same order and length.
static_assert(std::size(kParts) == TTextFountain::kUrl + 1);

constexpr TLanguageDescription kText{
    .ClassName = "TTextFountain",
    .Parts = kParts,
    .Extensions = kExtensions,
};

}  // namespace

TTextFountain::TTextFountain() : TLanguageClass(kText) {}

const platform::TPropertyTable& TTextFountain::ClassProperties() {
    static const platform::TPropertyTable table = BuildTable(kText);
    return table;
}

void TTextFountainParser::InitDispatchChain() {
    TLanguageParser::InitDispatchChain();
    AddDispatch(&TTextFountainParser::IsUrl, &TTextFountainParser::UrlProc, UrlFirst());
    AddDispatch(&TTextFountainParser::IsMailAddress, &TTextFountainParser::MailProc, MailFirst());
}

void TTextFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    MapCommonKinds({.Url = TTextFountain::kUrl, .Mail = TTextFountain::kMail});
}

void TTextFountainParser::InitStateBytes() {
    // URLs and mail addresses leave no state behind, so the bytes of the brackets are enough.
    FStateBytes = BracketStateBytes();
}

}  // namespace tev::colouring
