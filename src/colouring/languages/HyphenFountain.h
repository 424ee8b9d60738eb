#pragma once
// The editor's own fountain with words that may contain hyphens; the base of the style-sheet
// fountain.

#include <memory>

#include "colouring/EditorFountain.h"

namespace tev::colouring {

class THyphenFountain : public TEditorFountain {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<TPersistent> CreateNew() const override;
    TFountainParserClass ParserClass() const override;
};

class THyphenFountainParser : public TEditorParser {
public:
    using TEditorParser::TEditorParser;

protected:
    // Letters, digits, "_" and "-" after the first letter.
    void AnkProc() override;
};

}  // namespace tev::colouring
