/*
 * Creates word-cutting parsers from one shared fountain and hands their factory to the engine.
 */
#include "colouring/TokenParser.h"

namespace tev::colouring {

std::unique_ptr<platform::TPersistent> TTokenFountain::CreateNew() const {
    return engine::CreateComponent<TTokenFountain>();
}

TFountainParserClass TTokenFountain::ParserClass() const {
    return ParserClassOf<TTokenParser>();
}

std::unique_ptr<engine::TFountainParserBase> CreateTokenParser() {
    // Built at the first call and kept for the process, since every later parser comes from it.
    static const std::unique_ptr<TTokenFountain> fountain =
        engine::CreateComponent<TTokenFountain>();
    return fountain->CreateParser();
}

void RegisterTokenParser() {
    engine::SetTokenParserFactory(CreateTokenParser);
}

}  // namespace tev::colouring
