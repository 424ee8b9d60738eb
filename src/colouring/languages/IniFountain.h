#pragma once
// Initialisation files: section headers in square brackets, ";" comments and the "="
// between key and value; nothing carries from row to row.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TIniFountainParser;

class TIniFountain : public TLanguageClass<TIniFountain, TIniFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kComment,
        kDBCS,
        kInt,
        kStr,
        kSymbol,
        kConstant,
        kConstantWordList,
        kUrl,
        kMail,
        kSubject,
        kTagAttribute,
        kTagAttributeValue,
        kTagColor,
        kTagElement,
    };

    TIniFountain();
    static const platform::TPropertyTable& ClassProperties();
};

// Token kinds of the INI parser.
enum : TFountainTokenKind {
    tkIniEqual = 26,
    tkIniSection = 61,
};

class TIniFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

protected:
    void InitMethodTable() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    // From "[" up to and including the next "]" of the row, or to the row end.
    void SectionProc();
    void EqualProc();
};

}  // namespace tev::colouring
