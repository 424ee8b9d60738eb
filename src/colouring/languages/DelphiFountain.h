#pragma once
// Pascal source and form text: reserved words, directive-like constant words and common type
// names in colours of their own, "{" and "(*" comments, "//" comments, "asm" ... "end"
// blocks coloured as a whole, the access words of a "property" declaration, and "#" and
// "#$" character codes coloured like strings. Enter does not indent by the language.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TDelphiFountainParser;

class TDelphiFountain : public TLanguageClass<TDelphiFountain, TDelphiFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kAsmBlock,
        kComment,
        kDBCS,
        kInt,
        kStr,
        kSymbol,
        kConstant,
        kConstantWordList,
        kVariable,
        kVariableWordList,
    };

    TDelphiFountain();
    static const platform::TPropertyTable& ClassProperties();
    bool CanSmartIndent() const override { return false; }
};

// Token kinds of the Pascal parser.
enum : TFountainTokenKind {
    tkDelphiCharCode = 60,
    tkDelphiHexCharCode = 61,
    tkDelphiAsm = 62,
};

class TDelphiFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

    // Never for a word of an asm block.
    bool IsReserveWord() override;

protected:
    // ElementIndex is the mode: 0 normal, 1 in a property declaration, 2 in an asm block.
    enum : int { kNormal = 0, kProperty = 1, kAsm = 2 };

    void InitMethodTable() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    void NumberProc() override;
    void AnkProc() override;
    void SymbolProc() override;
    void SharpProc() { CharCodeProcOf(tkDelphiCharCode, tkDelphiHexCharCode); }
    void HexCharCodeProc() { HexDigitsOf(tkDelphiHexCharCode); }
    void CharCodeProc() { DecimalDigitsOf(tkDelphiCharCode); }
    void SemicolonProc();

private:
    // Inside an asm block a word, number or symbol belongs to the block.
    void MarkAsm() {
        if (FElementIndex == kAsm) FTokenKind = tkDelphiAsm;
    }
};

}  // namespace tev::colouring
