#pragma once
// Windows batch files: the command words, "REM" comments near the start of a row, label rows
// (":" in the first column), "%" parameters and variables, and quoted strings.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TBatFountainParser;

class TBatFountain : public TLanguageClass<TBatFountain, TBatFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kAsmBlock,
        kComment,
        kDBCS,
        kInt,
        kStr,
        kSymbol,
        kParc,
        kStep,
        kConstant,
        kConstantWordList,
    };

    TBatFountain();
    static const platform::TPropertyTable& ClassProperties();
};

// Token kinds of the batch parser.
enum : TFountainTokenKind {
    tkBatCharCode = 60,
    tkBatHexCharCode = 61,
    tkBatLabel = 63,
    tkBatPercent = 64,
};

class TBatFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

protected:
    void InitMethodTable() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    // A label row cut by a wrap stays one on every following screen row.
    TTokenKindSet ToLineEndTokens() const override {
        return TLanguageParser::ToLineEndTokens().Add(tkBatLabel);
    }
    TTokenKindSet RescanTokens() const override {
        return TLanguageParser::RescanTokens().Add(tkBatLabel);
    }
    void SharpProc() { CharCodeProcOf(tkBatCharCode, tkBatHexCharCode); }
    void HexCharCodeProc() { HexDigitsOf(tkBatHexCharCode); }
    void CharCodeProc() { DecimalDigitsOf(tkBatCharCode); }
    void RemProc();
    void LabelProc();
    void PercentProc();
};

}  // namespace tev::colouring
