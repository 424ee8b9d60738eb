/*
 * Recognizes the pieces of a markup tag for the language parsers built on it. A handler reads the
 * bytes and sets FTokenKind and the tag state; AdjustTokenKind then re-labels the token through
 * FTagRules, looking at FPrevToken, the kind the token before ended up with. The handlers for "="
 * and for values read FPrevToken as well, so the tokens of a row have to be taken in order.
 */
#include "colouring/languages/MarkupTagKit.h"

namespace tev::colouring {

// ---- TTagKindRules

TTagKindRules& TTagKindRules::Add(TTokenKindSet after, TTokenKindSet from, TFountainTokenKind to) {
    rules_.push_back({after, from, false, to});
    return *this;
}

TTagKindRules& TTagKindRules::AddExcept(TTokenKindSet after, TTokenKindSet except,
                                        TFountainTokenKind to) {
    rules_.push_back({after, except, true, to});
    return *this;
}

TFountainTokenKind TTagKindRules::Apply(TFountainTokenKind prev, TFountainTokenKind kind) const {
    for (const TRule& rule : rules_) {
        // The comparison serves both sorts of rule. With HtmlTagRules and a previous
        // tkTagAttribute, whose rule has Except set, a tkTagAttributeDelimiter gives true != true
        // and keeps its kind, while a tkAnkWord gives false != true and becomes tkTagAttribute.
        if (rule.After.Has(prev)) return rule.Kinds.Has(kind) != rule.Except ? rule.To : kind;
    }
    return kind;
}

// ---- TMarkupTagParser

TByteSet TMarkupTagParser::ValueStops(std::string_view more) {
    return BytesOf(" \t>") | BytesOf(more);
}

const TByteSet& TMarkupTagParser::AlphaNumeric() {
    static const TByteSet set =
        BytesOf("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return set;
}

const TByteSet& TMarkupTagParser::Letters() {
    static const TByteSet set = BytesOf("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return set;
}

void TMarkupTagParser::SetTagTokenMethods() {
    using P = TMarkupTagParser;
    SetTokenMethod(tkTagAttribute, Handler(&P::TagAttributeProc));
    SetTokenMethod(tkTagAttributeValue, Handler(&P::TagAttributeValueProc));
    SetTokenMethod(tkTagElement, Handler(&P::TagElementProc));
}

TTagKindRules TMarkupTagParser::HtmlTagRules(bool afterReserved) {
    TTokenKindSet named{tkSingleQuoted, tkDoubleQuoted, tkTagElement, tkTagAttributeValue};
    if (afterReserved) named.Add(tkReserved);
    return TTagKindRules()
        .Add({tkTagStart}, {tkAnkWord}, tkTagElement)
        .AddExcept({tkTagAttribute}, {tkTagAttributeDelimiter}, tkTagAttribute)
        .AddExcept(named, {}, tkTagAttribute);
}

TFountainTokenKind TMarkupTagParser::AdjustTokenKind(TFountainTokenKind kind) {
    return InTag() ? FTagRules.Apply(FPrevToken, kind) : kind;
}

void TMarkupTagParser::EnterTagProc() {
    FTokenKind = tkTagStart;
    ++FPosition;
    SetInTag(true);
}

void TMarkupTagParser::LeaveTagProc() {
    FTokenKind = tkTagEnd;
    ++FPosition;
    // The state is cleared before AdjustTokenKind sees this token, so the ">" keeps tkTagEnd. Were
    // it still inside, the rule for a token after a value would make it an attribute name.
    SetInTag(false);
}

void TMarkupTagParser::ClosingNameProc(const TByteSet& name) {
    FTokenKind = tkTagElement;
    ++FPosition;
    TakeWhile([&name](std::uint8_t b) { return name[b]; });
}

void TMarkupTagParser::TagEqualProc() {
    if (InTag() && FPrevToken == tkTagAttribute) {
        FTokenKind = tkTagAttributeDelimiter;
        ++FPosition;
    } else {
        SymbolProc();
    }
}

bool TMarkupTagParser::IsAttributeValueNext() {
    return InTag() && FPrevToken == tkTagAttributeDelimiter;
}

void TMarkupTagParser::TagAttributeValueProc() {
    const std::uint8_t b = Peek();
    if (b == '"') return DoubleQuotationProc();
    if (b == '\'') return SingleQuotationProc();
    // At a stop byte the loop below would not move at all and would leave a token of no length.
    if (FValueStops[b]) return (this->*FMethodTable[b])();
    FTokenKind = tkTagAttributeValue;
    while (!IsRowEnd(Peek()) && !FValueStops[Peek()]) StepChar();
}

void TMarkupTagParser::TagElementProc() {
    AnkProc();
    FTokenKind = tkTagElement;
}

void TMarkupTagParser::TagAttributeProc() {
    AnkProc();
    FTokenKind = tkTagAttribute;
}

}  // namespace tev::colouring
