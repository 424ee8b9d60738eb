#pragma once
// What the markup languages (HTML, XML, JSP, PHP, and HTML inside Perl here-documents)
// share about tags: the handlers of "<", ">", the "/" of a closing tag, the "=" after an
// attribute name and the value after it, the continuation of a wrapped element or
// attribute name, and the rules by which a token inside a tag takes its kind from the one
// before it. Each language keeps its tag state in a field of its own and says so through
// InTag and SetInTag.

#include <initializer_list>
#include <vector>

#include "colouring/languages/ModeParser.h"

namespace tev::colouring {

// "After a token of kind X, a token of kind Y becomes Z". The first rule that names the
// previous kind decides; a token that it does not name keeps its kind.
class TTagKindRules {
public:
    // After a kind of `after`, a token of a kind in `from` becomes `to`.
    TTagKindRules& Add(TTokenKindSet after, TTokenKindSet from, TFountainTokenKind to);
    // After a kind of `after`, a token of any kind but those in `except` becomes `to`.
    TTagKindRules& AddExcept(TTokenKindSet after, TTokenKindSet except, TFountainTokenKind to);
    // The kind a token of `kind` takes after a token of `prev`.
    TFountainTokenKind Apply(TFountainTokenKind prev, TFountainTokenKind kind) const;

private:
    struct TRule {
        TTokenKindSet After, Kinds;
        bool Except;
        TFountainTokenKind To;
    };
    std::vector<TRule> rules_;
};

class TMarkupTagParser : public TModeParser {
public:
    using TModeParser::TModeParser;

protected:
    virtual bool InTag() const = 0;
    virtual void SetInTag(bool inside) = 0;

    // Inside a tag, the token takes its kind by the rules.
    TFountainTokenKind AdjustTokenKind(TFountainTokenKind kind) override;

    // "<" that opens a tag, and ">" that closes one: one byte each.
    void EnterTagProc();
    void LeaveTagProc();
    // "/" after "<": the slash and the bytes of `name` after it are one element name.
    void ClosingNameProc(const TByteSet& name);
    // "=" right after an attribute name is the delimiter; anything else a symbol.
    void TagEqualProc();
    // The value after the delimiter: a quoted value goes to the quotation handlers, any
    // other runs up to a byte of the stop set. Where the value is empty, the byte there
    // gets its own handler, so that a ">" still closes the tag.
    void TagAttributeValueProc();
    // A wrapped element or attribute name continued at the row start.
    void TagElementProc();
    void TagAttributeProc();
    // Whether the next token is an attribute value (inside a tag, right after "=").
    bool IsAttributeValueNext();
    // Element and attribute names and values cut by a wrap continue with their handlers.
    void SetTagTokenMethods();
    // HTML's rules: a word right after "<" is the element name; after an attribute name
    // every token but "=" is one too, and so is every token after an element name, a
    // string or a value (and, with `afterReserved`, after a reserved word).
    static TTagKindRules HtmlTagRules(bool afterReserved);

    // The bytes that end an unquoted value, besides $00, LF and CR.
    static TByteSet ValueStops(std::string_view more);
    static const TByteSet& AlphaNumeric();
    static const TByteSet& Letters();

    TTagKindRules FTagRules;
    TByteSet FValueStops = ValueStops("");
};

}  // namespace tev::colouring
