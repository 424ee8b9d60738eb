#pragma once
// Plain text: URLs, mail addresses and any word the user adds to the reserved words;
// everything else in the editor's own colours.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TTextFountainParser;

class TTextFountain : public TLanguageClass<TTextFountain, TTextFountainParser> {
public:
    enum TPart : int { kMail, kUrl };

    TTextFountain();
    static const platform::TPropertyTable& ClassProperties();
};

class TTextFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

protected:
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
};

}  // namespace tev::colouring
