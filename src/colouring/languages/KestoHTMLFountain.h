#pragma once
// HTML: tags with their element names, attributes and values, character entities, comment
// blocks, URLs and mail addresses in the text, half-width katakana and platform-dependent
// characters, and server-script blocks. Element names are coloured by thirteen word lists,
// each with a colour of its own.

#include "colouring/languages/LanguageFountain.h"
#include "colouring/languages/ServerPageParser.h"

namespace tev::colouring {

// Token kinds of the HTML parser: script text, and the kinds that a name of an element word
// list carries over a wrap (tkHtmlSecond up to 73 for Second to Thirteenth, then TagWord).
enum : TFountainTokenKind {
    tkHtmlScript = 61,
    tkHtmlSecond = 62,
    tkHtmlTagWord = 74,
};

class TKestoHTMLFountainParser;

class TKestoHTMLFountain : public TLanguageClass<TKestoHTMLFountain, TKestoHTMLFountainParser> {
public:
    // The element word lists Second to Thirteenth and TagWord each have a colour of their own.
    enum TPart : int {
        kAmpersand,
        kComment,
        kEighth,
        kEighthWordList,
        kEleventh,
        kEleventhWordList,
        kFifth,
        kFifthWordList,
        kForth,
        kForthWordList,
        kKana,
        kMail,
        kNineth,
        kNinethWordList,
        kPlatformDependent,
        kScript,
        kSecond,
        kSecondWordList,
        kSeventh,
        kSeventhWordList,
        kSixth,
        kSixthWordList,
        kStr,
        kSymbol,
        kTagAttribute,
        kTagAttributeValue,
        kTagColor,
        kTagElement,
        kTagWord,
        kTagWordList,
        kTenth,
        kTenthWordList,
        kThird,
        kThirdWordList,
        kThirteenth,
        kThirteenthWordList,
        kTwelveth,
        kTwelvethWordList,
        kUrl,
    };

    TKestoHTMLFountain();
    static const platform::TPropertyTable& ClassProperties();
    void AfterConstruction() override;

    // Copies the comment colour, which the comment brackets follow.
    void SetComment(const TFountainColor& color);
};

class TKestoHTMLFountainParser : public TServerPageParser {
public:
    using TServerPageParser::TServerPageParser;

protected:
    TFountainTokenKind ScriptKind() const override { return tkHtmlScript; }
    void InitMethodTable() override;
    void InitColorMap() override;
    // In a tag "&" is a symbol; elsewhere it starts a character entity.
    void AmpersandProc() override;
    // A word list holds only element names; a closing tag's name is looked up without
    // its "/".
    bool IsWordOf(const TStringList& list) override;
    void CheckReserveKind(TFountainTokenKind& Kind) override;
};

}  // namespace tev::colouring
