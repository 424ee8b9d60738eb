/*
 * Supplies the property table, copying and parser class of an editor fountain in which a hyphen
 * does not end a word.
 */
#include "colouring/languages/HyphenFountain.h"

namespace tev::colouring {

const platform::TPropertyTable& THyphenFountain::ClassProperties() {
    static const platform::TPropertyTable table("THyphenFountain",
                                                &TEditorFountain::ClassProperties(), {});
    return table;
}

std::unique_ptr<TPersistent> THyphenFountain::CreateNew() const {
    return engine::CreateComponent<THyphenFountain>();
}

TFountainParserClass THyphenFountain::ParserClass() const {
    return ParserClassOf<THyphenFountainParser>();
}

void THyphenFountainParser::AnkProc() {
    FTokenKind = tkAnkWord;
    // "-" is accepted like any word byte, so "font-size" is one token, not three.
    TakeWhile([](std::uint8_t b) { return b == '-' || IsWordByte(b); });
}

}  // namespace tev::colouring
