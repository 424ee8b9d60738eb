#pragma once
// Perl scripts and CGI programs: reserved words and built-in functions, comments, POD
// blocks, variables, strings, the quote-like operators q, qq, qw, qr, qx, m, s, tr and y
// with any punctuation delimiter (bracket delimiters nest), patterns between slashes, and
// here-documents, whose text may be coloured as HTML. The shell-script fountain has the
// same properties and parses with the same parser, configured for the shell.

#include "colouring/languages/LanguageFountain.h"
#include "colouring/languages/MarkupTagKit.h"

namespace tev::colouring {

enum : TFountainTokenKind {
    tkPerlScalar = 60,
    tkPerlArray = 61,
    tkPerlHash = 62,
    tkPerlBackQuoted = 63,
    tkPerlEscape = 64,
    tkPerlQuoteLike = 65,
    tkPerlMatch = 66,
    tkPerlSubst = 67,
    tkPerlSubstReplace = 68,
    tkPerlTrans = 69,
    tkPerlTransReplace = 70,
    tkPerlHereDoc = 71,
};

class TPerlFountainParser;
class TShellFountainParser;

class TPerlFountain : public TLanguageClass<TPerlFountain, TPerlFountainParser> {
public:
    enum TPart : int {
        kAmpersand,
        kAnk,
        kBackQuotation,
        kComment,
        kDBCS,
        kDoubleQuotation,
        kHere,
        kHereHtml,
        kInt,
        kLiteralQuotation,
        kPattern,
        kPerlVar,
        kSingleQuotation,
        kSymbol,
        kTagAttribute,
        kTagAttributeValue,
        kTagColor,
        kTagElement,
        kConstant,
        kConstantWordList,
    };

    TPerlFountain();
    static const platform::TPropertyTable& ClassProperties();

    // Whether the text of here-documents is coloured as HTML.
    bool HereHtml() const { return hereHtml_; }
    void SetHereHtml(bool v);

protected:
    // The shell: the same parts with its own words and defaults.
    explicit TPerlFountain(const TLanguageDescription& description);

private:
    bool hereHtml_ = true;
};

class TShellFountain : public TLanguageClass<TShellFountain, TShellFountainParser, TPerlFountain> {
public:
    TShellFountain();
    static const platform::TPropertyTable& ClassProperties();
};

// The parser of Perl, which TShellFountainParser configures for shell scripts: the shell
// routes only comments, quotes, "&", variables and the backslash to their handlers, so
// here-documents, back quotes, quote-like operators, patterns, POD and HTML never arise; its
// variables and "&" follow the shell's rules, and its built-in commands colour in every mode.
class TPerlFountainParser : public TMarkupTagParser {
public:
    explicit TPerlFountainParser(TFountain* fountain) : TPerlFountainParser(fountain, false) {}

    void StartRow(std::string_view Text, const TRowAttributeData& Data) override;
    void ComputeNextRowState(int Index, const engine::TRowAttributeStringList& Rows,
                             TRowAttributeData& Data) override;

protected:
    TPerlFountainParser(TFountain* fountain, bool shell)
        : TMarkupTagParser(fountain), FShell(shell) {}

    // The modes besides code (0) and the literals, whose mode is their closing delimiter.
    enum : int {
        pmSecondPart = 2,  // between the bracketed parts of s or tr
        pmHereDoc = 3,
        pmPod = 4,
    };
    static bool IsPunctuation(int b);
    static bool IsLiteralKind(TFountainTokenKind kind) {
        return kind == tkDoubleQuoted || (kind >= tkPerlQuoteLike && kind <= tkPerlTransReplace);
    }
    bool InLiteral() const { return IsPunctuation(FElementIndex); }
    // HTML tags of a here-document keep their state in Remain.
    bool InTag() const override { return FElementIndex == pmHereDoc && FRemain == 1; }
    void SetInTag(bool inside) override { FRemain = inside ? 1 : 0; }

    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    TFountainTokenKind AdjustTokenKind(TFountainTokenKind kind) override;
    TTokenKindSet RescanTokens() const override;
    // Reserved words only in code; the built-in words too, except in the shell.
    bool IsWordOf(const TStringList& list) override;
    void CarryRemain(TRowAttributeData& Data) override;

    void SymbolProc() override;
    void CommentProc() override;
    void NumberProc() override;
    void SingleQuotationProc() override;
    void DoubleQuotationProc() override;
    void ScalarVarProc();
    void ArrayVarProc() { SigilProc(tkPerlArray); }
    void HashVarProc() { SigilProc(tkPerlHash); }
    void BackslashProc();
    void BackQuoteProc();
    void AmpersandProc();
    void QuoteLikeProc();
    void MatchProc() { OperatorProc(tkPerlMatch, 1); }
    void SubstituteProc() { OperatorProc(tkPerlSubst, 1); }
    void YProc() { OperatorProc(tkPerlTrans, 1); }
    void TransliterateProc();
    void SlashProc();
    void HereDocumentProc();
    void TagEndProc();
    void EqualProc();

private:
    // A variable: the sigil and digits, or the sigil and a word.
    void SigilProc(TFountainTokenKind kind);
    // An operator of `length` letters followed by the delimiter that opens its literal.
    void OperatorProc(TFountainTokenKind kind, int length);
    void OpenLiteral(std::uint8_t delimiter);
    // A byte inside a literal: nesting, the end of a part, or a symbol.
    void LiteralSymbolProc();
    // "&" and a word after a doubled "&".
    void AmpersandWordProc();

    const bool FShell;
    bool FHereHtml = true;
};

class TShellFountainParser : public TPerlFountainParser {
public:
    explicit TShellFountainParser(TFountain* fountain) : TPerlFountainParser(fountain, true) {}
};

}  // namespace tev::colouring
