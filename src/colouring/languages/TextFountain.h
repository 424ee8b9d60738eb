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

class TTextFountainParser final : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;
    // Without brackets nothing of plain text outlasts a line break: a token carried over a
    // wrap ends with its line, and the other carried values are never changed.
    bool LinesStartAfresh() const override { return !HasBrackets(); }

protected:
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
};

}  // namespace tev::colouring
