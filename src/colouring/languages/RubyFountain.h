#pragma once
// Ruby scripts: reserved words (case-sensitive), a user keyword list, comments and
// "=begin" blocks, variables by their sigils, constants, symbols, the names after "def",
// "class" and "module", strings and %Q, %q, %x literals, regular expressions and %r
// literals, and here-documents with exact or indented terminators. Strings, regular
// expressions and here-documents run over any number of rows.

#include <array>

#include "colouring/languages/LanguageFountain.h"
#include "colouring/languages/ModeParser.h"

namespace tev::colouring {

enum : TFountainTokenKind {
    tkRubyConstant = 26,
    tkRubyGlobalVar = 60,
    tkRubyClassVar = 61,
    tkRubyInstanceVar = 62,
    tkRubySymbol = 63,
    tkRubyDefName = 64,
    tkRubyClassName = 65,
    tkRubyString = 66,
    tkRubyStringEscape = 67,  // as PrevToken: a wrapped string whose row ends in a backslash
    tkRubyRegexp = 68,
    tkRubyRegexpEscape = 69,  // the same for a regular expression
    tkRubyHereDoc = 70,
    tkRubyUserKeyWord = 71,
};

class TRubyFountainParser;

class TRubyFountain : public TLanguageClass<TRubyFountain, TRubyFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kComment,
        kInt,
        kStr,
        kSymbol,
        kGlobalVar,
        kInstanceVar,
        kClassVar,
        kConstant,
        kRubySymbol,
        kRegexp,
        kDefinition,
        kUserKeyWord,
        kUserKeyWordList,
    };

    TRubyFountain();
    static const platform::TPropertyTable& ClassProperties();

    // Copies the list (sorted, duplicates kept); editors hear of it with the next change.
    void SetUserKeyWordList(const TStringList& list) { SetPartWordList(kUserKeyWordList, list); }
};

class TRubyFountainParser : public TModeParser {
public:
    using TModeParser::TModeParser;

    void ComputeNextRowState(int Index, const engine::TRowAttributeStringList& Rows,
                             TRowAttributeData& Data) override;

protected:
    // The modes in ElementIndex; from kLiteral up, a string or regular expression whose
    // closing delimiter is the byte of that value.
    enum : int {
        rmCode = 0,
        rmEmbeddedDoc = 1,
        rmDefName = 2,
        rmClassName = 3,
        rmHereDoc = 4,
        rmHereDocIndented = 5,  // opened with "<<-": the terminator may be indented
        rmHereDocComment = 6,   // and 7: a comment on a here-document row
        kLiteral = 10,
    };

    void InitMethodTable() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    TTokenKindSet RescanTokens() const override {
        return {tkLineComment, tkSingleQuoted, tkDoubleQuoted,
                tkRubyString,  tkRubyRegexp,   tkRubyHereDoc};
    }
    // Words count only in code, and case-sensitively, whatever the order of their lists.
    bool IsWordOf(const TStringList& list) override;
    // The handler of the mode; code uses the framework's dispatch.
    void DispatchProc() override;
    // The framework's dispatch: brackets, then the handler of the byte.
    void DefaultDispatchProc() { TModeParser::DispatchProc(); }
    void AnkProc() override;

    void SingleQuoteStringProc() { OpenStringProc('\''); }
    void DoubleQuoteStringProc() { OpenStringProc('"'); }
    void StringBodyProc() { BodyProc(tkRubyString, tkRubyStringEscape, ""); }
    void RegexpBodyProc() { BodyProc(tkRubyRegexp, tkRubyRegexpEscape, "eimnosux"); }
    void HereDocumentProc();
    void HereDocumentBodyProc();
    void HereDocumentCommentProc();
    void AtMarkProc();
    void InstanceVarProc() { SigilWordProc(tkRubyInstanceVar); }
    void ClassVarProc() { SigilWordProc(tkRubyClassVar); }
    void GlobalVarProc();
    void ColonProc();
    void EqualProc();
    void SlashProc();
    void PercentProc();
    void ContinueLiteralProc();
    void ConstantProc();
    void EmbeddedDocProc();
    void DefinitionNameProc();
    void ClassNameProc();

private:
    // Compares case-sensitively; the byte after the word must not be a word byte.
    bool MatchWordCase(std::string_view word);
    void OpenStringProc(std::uint8_t quote);
    // Scans a literal to the byte of the mode, past backslash escapes; `escaped` as
    // PrevToken at the row start escapes a delimiter there.
    void BodyProc(TFountainTokenKind kind, TFountainTokenKind escaped, std::string_view options);
    void SigilWordProc(TFountainTokenKind kind);
    // Reads the terminator after "<<" or "<<-" from `at`; empty when there is none.
    std::string ReadHereId(int at, int& end);

    std::array<THandler, 256> FModeMethodTable{};
    std::uint8_t FCloseChar = 0;  // the closing delimiter of the literal being scanned
};

}  // namespace tev::colouring
