#pragma once
// Mail text and log files: a quoted row is coloured whole by its quotation depth (">" at
// the start of the line and further quote marks), URLs and mail addresses are shown, and
// half-width katakana and platform-dependent characters, which do not travel well in
// Japanese mail, stand out.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TMailLogFountainParser;

class TMailLogFountain : public TLanguageClass<TMailLogFountain, TMailLogFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kDBCS,
        kInt,
        kStr,
        kSymbol,
        kMail,
        kUrl,
        kKana,
        kPlatformDependent,
        kResponse1,
        kResponse2,
        kResponse3,
        kResponse4,
        kResponse5,
    };

    TMailLogFountain();
    static const platform::TPropertyTable& ClassProperties();
};

// Token kinds of the mail parser: a row quoted once, twice, three and four or more times.
enum : TFountainTokenKind {
    tkMailQuote1 = 61,
    tkMailQuote2 = 62,
    tkMailQuote3 = 63,
    tkMailQuote4 = 64,
};

class TMailLogFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

protected:
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    // A quoted row cut by a wrap stays quoted on every following screen row.
    TTokenKindSet ToLineEndTokens() const override;
    TTokenKindSet RescanTokens() const override;
    void QuoteProc();
};

}  // namespace tev::colouring
