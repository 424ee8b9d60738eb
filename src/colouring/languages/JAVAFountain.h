#pragma once
// Java and JavaScript on the SQL base: case-sensitive reserved and constant words, "0x"
// hexadecimal numbers, quoted strings and "//" comments; no "--" comment. URLs and mail
// addresses are recognised but drawn in the text colour.

#include <memory>

#include "colouring/languages/SQLFountain2.h"

namespace tev::colouring {

class TJAVAFountainParser;

class TJAVAFountain : public TLanguageClass<TJAVAFountain, TJAVAFountainParser, TSQLFountain2> {
public:
    TJAVAFountain();

    static const platform::TPropertyTable& ClassProperties();
};

// Token kinds of the Java parser.
enum : TFountainTokenKind {
    tkJavaHex = 60,
};

class TJAVAFountainParser : public TSQLFountain2Parser {
public:
    using TSQLFountain2Parser::TSQLFountain2Parser;

protected:
    void InitMethodTable() override;
    void InitSymbolMethods() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    void ZeroProc();
    void HexNumberProc();
};

}  // namespace tev::colouring
