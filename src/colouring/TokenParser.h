#pragma once
// The parser that word lookups use: the framework's default rules over a fountain of its
// own that has no colours, no brackets and no words, so it cuts words the same way for
// every language and colours nothing.

#include <memory>

#include "colouring/Fountain.h"
#include "colouring/FountainParser.h"

namespace tev::colouring {

class TTokenFountain : public TFountain {
public:
    std::unique_ptr<TPersistent> CreateNew() const override;
    TFountainParserClass ParserClass() const override;

protected:
    void CreateColors() override {}
};

class TTokenParser : public TFountainParser {
public:
    using TFountainParser::TFountainParser;

    TFountainColor* TokenColor() override { return nullptr; }
};

// A new parser over the one token fountain of the process.
std::unique_ptr<engine::TFountainParserBase> CreateTokenParser();
// Makes the engine's word lookups use it.
void RegisterTokenParser();

}  // namespace tev::colouring
