#pragma once
// JSP pages: HTML markup with "<%" ... "%>" scripts. Tags, element and attribute names,
// values, entities, script text and the JSP action and directive words are coloured, and
// two lists of database words (constants and functions) wherever they stand outside tag
// names.

#include "colouring/languages/LanguageFountain.h"
#include "colouring/languages/ServerPageParser.h"

namespace tev::colouring {

enum : TFountainTokenKind {
    tkJSPScript = 60,
};

class TJSPFountainParser;

class TJSPFountain : public TLanguageClass<TJSPFountain, TJSPFountainParser> {
public:
    enum TPart : int {
        kAmpersand,
        kMail,
        kStr,
        kTagAttribute,
        kTagAttributeValue,
        kTagColor,
        kTagElement,
        kUrl,
        kScript,
        kComment,
        kSymbol,
        kConstant,
        kVerb,
        kConstantWordList,
        kVerbWordList,
        kKana,
        kPlatformDependent,
    };

    TJSPFountain();
    static const platform::TPropertyTable& ClassProperties();

    // Copies the comment colour, which the comment brackets follow.
    void SetComment(const TFountainColor& color);

    bool GetHTMLMenuFlag() const override { return true; }
};

class TJSPFountainParser : public TServerPageParser {
public:
    using TServerPageParser::TServerPageParser;

protected:
    TFountainTokenKind ScriptKind() const override { return tkJSPScript; }
    void InitColorMap() override;
    // "&" with the letters, digits and "#" after it, and a ";" that ends them.
    void AmpersandProc() override;
    // Reserved words colour script text only; the database words colour anything but
    // attribute names (constants not element names either).
    bool IsWordOf(const TStringList& list) override;
};

}  // namespace tev::colouring
