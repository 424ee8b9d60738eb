#pragma once
// XML: tags with element and attribute names (namespace prefixes and Japanese names
// included), quoted values, entity references, and processing instructions, comments and
// CDATA sections as multi-row brackets. The loader gives it its colours from the HTML and
// SQL fountains.

#include "colouring/languages/LanguageFountain.h"
#include "colouring/languages/MarkupTagKit.h"

namespace tev::colouring {

enum : TFountainTokenKind {
    tkXMLTagSlash = 62,
};

class TXMLFountainParser;

class TXMLFountain : public TLanguageClass<TXMLFountain, TXMLFountainParser> {
public:
    enum TPart : int {
        kTagColor,
        kTagElement,
        kTagAttribute,
        kTagAttributeValue,
        kAmpersand,
        kSymbol,
        kAnk,
        kInt,
        kDBCS,
    };

    TXMLFountain();
    static const platform::TPropertyTable& ClassProperties();
};

class TXMLFountainParser : public TMarkupTagParser {
public:
    using TMarkupTagParser::TMarkupTagParser;

protected:
    bool InTag() const override { return FElementIndex == 1; }
    void SetInTag(bool inside) override { FElementIndex = inside ? 1 : 0; }

    void InitMethodTable() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;

    // Inside a tag, letters, hiragana, katakana, kanji and ":" begin a name.
    void AnkProc() override;
    void WideCharProc() override;
    void KanjiProc() override;
    void ColonProc();
    // Quotes delimit values inside a tag and are symbols outside.
    void SingleQuotationProc() override;
    void DoubleQuotationProc() override;
    void TagSlashProc();
    void AmpersandProc();
    // An XML name: an element name after "<" or "</", an attribute name elsewhere.
    void NameProc();
    // Scans an XML name as an element name; a character that cannot begin one is taken
    // alone as kanji.
    void XmlNameProc();
    void XmlAttributeProc();

private:
    // The length of the name character at `offset` (0 when there is none); `first` for
    // the characters that may begin a name.
    int NameCharAt(int offset, bool first) const;
};

}  // namespace tev::colouring
