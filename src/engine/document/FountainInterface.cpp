/*
 * Keeps one parser factory for the whole program, replaced by registration and called for each new
 * parser.
 */
#include "engine/document/FountainInterface.h"

namespace tev::engine {

namespace {

TTokenParserFactory& TokenParserFactory() {
    // Constructed on first use, so registration also works during static initialization.
    static TTokenParserFactory factory;
    return factory;
}

}  // namespace

void SetTokenParserFactory(TTokenParserFactory Factory) {
    TokenParserFactory() = std::move(Factory);
}

std::unique_ptr<TFountainParserBase> CreateTokenParser() {
    return TokenParserFactory() ? TokenParserFactory()() : nullptr;
}

}  // namespace tev::engine
