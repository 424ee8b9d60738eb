#pragma once
// COBOL in its fixed layout: a sequence number in columns 1 to 6, "*" in column 7 for a
// comment row, "*>" comments anywhere, quoted strings, words with hyphens, and the statement
// verbs in a colour of their own ahead of the reserved words.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TCOBOLFountainParser;

class TCOBOLFountain : public TLanguageClass<TCOBOLFountain, TCOBOLFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kComment,
        kDBCS,
        kInt,
        kSequence,
        kStr,
        kSymbol,
        kVerb,
        kVerbList,
    };

    TCOBOLFountain();
    static const platform::TPropertyTable& ClassProperties();
};

// Token kinds of the COBOL parser.
enum : TFountainTokenKind {
    tkCOBOLSequence = 60,
    tkCOBOLVerb = 61,
};

class TCOBOLFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

protected:
    void InitMethodTable() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    // A digit within the sequence area starts the sequence number.
    void NumberProc() override;
    // A letter, then letters, digits and hyphens; "_" is a symbol.
    void AnkProc() override;
    void AsteriskProc();
    void SequenceProc();
};

}  // namespace tev::colouring
