#pragma once
// C and C++: case-sensitive reserved words, "0x" numbers, "#" preprocessor lines (ending
// before a comment when PreComment is on), "//" and "/*" comments, quoted strings, and the
// access words of a "property" declaration.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TCppFountainParser;

class TCppFountain : public TLanguageClass<TCppFountain, TCppFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kComment,
        kDBCS,
        kInt,
        kStr,
        kSymbol,
        kPreProcessor,
        kPreComment,
    };

    TCppFountain();
    static const platform::TPropertyTable& ClassProperties();

    // A preprocessor line ends where a comment begins. Changing it tells nobody.
    bool PreComment() const { return preComment_; }
    void SetPreComment(bool v) { preComment_ = v; }

private:
    bool preComment_ = true;
};

// Token kinds of the C/C++ parser.
enum : TFountainTokenKind {
    tkCppHex = 50,
    tkCppPreProcessor = 51,
};

class TCppFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

protected:
    void InitMethodTable() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    // ElementIndex is 1 inside a "property" declaration, where index, read and write are
    // reserved.
    void AnkProc() override;
    void ZeroProc() { ZeroProcOf(tkCppHex); }
    void HexNumberProc() { HexDigitsOf(tkCppHex); }
    void SemicolonProc();
    void PreProcessorProc();
};

}  // namespace tev::colouring
