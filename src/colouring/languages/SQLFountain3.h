#pragma once
// SQL and PL/SQL: five word classes (reserved words, constants and operators, functions and
// packages, transaction words, data-manipulation words), "--" line comments, "/*" block
// comments, string constants as a bracket when Delimitter is on, word prefixes (workers)
// and HTML tags written inside the SQL text. Its colours are the source of those that other
// languages take over.

#include <memory>
#include <string>

#include "colouring/languages/LanguageFountain.h"

namespace tev::colouring {

class TSQLFountain3Parser;

class TSQLFountain3 : public TLanguageClass<TSQLFountain3, TSQLFountain3Parser> {
public:
    enum TPart : int {
        kAnk,
        kComment,
        kDBCS,
        kInt,
        kStr,
        kSymbol,
        kConstant,
        kVerb,
        kCommit,
        kDML,
        kConstantWordList,
        kVerbWordList,
        kCommitWordList,
        kDMLWordList,
        kUrl,
        kMail,
        kTagAttribute,
        kTagAttributeValue,
        kTagColor,
        kTagElement,
        kWorker1,
        kWorker2,
        kWorkerList1,
        kWorkerList2,
        kWork1,
        kWork2,
        kTagElementList,
        kHTMLTagColor,
        kDelimitter,
        kDelimitterColor,
    };

    TSQLFountain3();

    static const platform::TPropertyTable& ClassProperties();
    void AfterConstruction() override;

    TFountainColor& Comment() { return Colour(kComment); }
    // Both also set the colour of their bracket.
    void SetComment(const TFountainColor& v);
    TFountainColor& DelimitterColor() { return Colour(kDelimitterColor); }
    void SetDelimitterColor(const TFountainColor& v);
    // Strings between apostrophes are a bracket of their own that may span rows.
    bool Delimitter() const { return delimitter_; }
    void SetDelimitter(bool v);
    // Stored only.
    const std::string& Worker1() const { return worker1_; }
    void SetWorker1(const std::string& v) { worker1_ = v; }
    const std::string& Worker2() const { return worker2_; }
    void SetWorker2(const std::string& v) { worker2_ = v; }

    // Rebuilds the brackets from the defaults and the delimiter setting, in the colours of
    // Comment and DelimitterColor. The loader runs it after reading a stored fountain.
    void UpdateBrackets();

protected:
    void InitBrackets() override;

private:
    // Gives the brackets the colours they follow.
    void FollowColours();

    std::string worker1_, worker2_;
    bool delimitter_ = false;
};

// Token kinds of the SQL parser.
enum : TFountainTokenKind {
    tkSQLConstant = 26,
    tkSQLWorker1 = 39,
    tkSQLWorker2 = 40,
    tkSQLVerb = 60,
    tkSQLCommit = 61,
    tkSQLDML = 62,
};

class TSQLFountain3Parser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

    TFountainTokenKind NextToken() override;
    bool KeepsTokenKinds() const override { return true; }

protected:
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    bool IsWordOf(const TStringList& list) override;

    bool IsWorker1() { return AtWorkerPrefix(Language().WordList(TSQLFountain3::kWorkerList1)); }
    bool IsWorker2() { return AtWorkerPrefix(Language().WordList(TSQLFountain3::kWorkerList2)); }
    void Worker1Proc() { WorkerNameOf(tkSQLWorker1); }
    void Worker2Proc() { WorkerNameOf(tkSQLWorker2); }
    void SlashProc();
    void TagOpenProc();
    void TagCloseProc();
    void TagWordProc();

private:
    bool InTag(TFountainTokenKind kind) const {
        return (kind >= tkTagStart && kind <= tkTagElement) || FElementIndex == 1;
    }
};

}  // namespace tev::colouring
