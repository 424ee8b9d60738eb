#pragma once
// Installer scripts and their message files: section headers and "{" constants as
// brackets, directive and parameter names as reserved words, flag values as constant words,
// the keywords of the code section, comments (";" in the first column and "//"),
// preprocessor rows ("#" in the first column), quoted strings, URLs and mail addresses.

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TIssFountainParser;

class TIssFountain : public TLanguageClass<TIssFountain, TIssFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kCodeKeyword,
        kCodeKeywordList,
        kComment,
        kConstant,
        kConstantWordList,
        kDBCS,
        kInt,
        kMail,
        kQuotation,
        kScript,
        kStr,
        kSymbol,
        kUrl,
    };

    TIssFountain();
    static const platform::TPropertyTable& ClassProperties();
};

// Token kinds of the installer-script parser.
enum : TFountainTokenKind {
    tkIssConstant = 26,
    tkIssPreProcessor = 61,
};

class TIssFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

protected:
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    // A preprocessor row cut by a wrap stays one on every following screen row.
    TTokenKindSet ToLineEndTokens() const override {
        return TLanguageParser::ToLineEndTokens().Add(tkIssPreProcessor);
    }
    TTokenKindSet RescanTokens() const override {
        return TLanguageParser::RescanTokens().Add(tkIssPreProcessor);
    }
    void IssCommentProc();
    void IssPreProcessorProc();
};

}  // namespace tev::colouring
