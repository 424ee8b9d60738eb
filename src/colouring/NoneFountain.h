#pragma once
// The fountain that colours nothing: every row ends at once, at no parsing cost, and the
// editor shows the text in its plain font colour. Never stored.

#include <memory>

#include "colouring/Fountain.h"
#include "colouring/FountainParser.h"

namespace tev::colouring {

class TNoneFountain : public TFountain {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override;
    TFountainParserClass ParserClass() const override;

protected:
    // No colours at all, Reserve included.
    void CreateColors() override {}
};

class TNoneFountainParser : public TFountainParser {
public:
    using TFountainParser::TFountainParser;

    TFountainColor* TokenColor() override { return nullptr; }

protected:
    // Takes nothing; the row ends here even after a token carried in.
    void DispatchProc() override { FTokenKind = tkEndOfRow; }
};

}  // namespace tev::colouring
