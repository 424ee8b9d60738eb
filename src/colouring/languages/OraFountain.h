#pragma once
// Oracle configuration files (instance parameters, network service names): the parameter
// names and "=", "(" and ")" as reserved words, the network keywords as constant words,
// "#" comments, URLs and mail addresses. Quotes are plain symbols.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TOraFountainParser;

class TOraFountain : public TLanguageClass<TOraFountain, TOraFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kComment,
        kConstant,
        kConstantWordList,
        kDBCS,
        kInt,
        kMail,
        kStr,
        kSymbol,
        kUrl,
        kTagAttribute,
        kTagAttributeValue,
        kTagColor,
        kTagElement,
    };

    TOraFountain();
    static const platform::TPropertyTable& ClassProperties();
};

// Token kinds of the Oracle parser.
enum : TFountainTokenKind {
    tkOraConstant = 26,
};

class TOraFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

    TFountainTokenKind NextToken() override { return NextTokenKeepingKind(); }
    bool KeepsTokenKinds() const override { return true; }

protected:
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
};

}  // namespace tev::colouring
