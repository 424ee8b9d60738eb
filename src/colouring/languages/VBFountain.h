#pragma once
// Visual Basic on the SQL base: its own words, an apostrophe starts a comment and double
// quotes a string; two minus signs are two symbols.

#include <memory>

#include "colouring/languages/SQLFountain2.h"

namespace tev::colouring {

class TVBFountainParser;

class TVBFountain : public TLanguageClass<TVBFountain, TVBFountainParser, TSQLFountain2> {
public:
    TVBFountain();

    static const platform::TPropertyTable& ClassProperties();
};

class TVBFountainParser : public TSQLFountain2Parser {
public:
    using TSQLFountain2Parser::TSQLFountain2Parser;

protected:
    void InitSymbolMethods() override;
    void InitStateBytes() override;
    void SingleQuotationProc() override { CommentProc(); }
};

}  // namespace tev::colouring
