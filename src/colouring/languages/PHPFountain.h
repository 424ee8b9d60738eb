#pragma once
// PHP pages: the PHP open and close tags, reserved words and three further word lists
// (operators and constructs, built-in functions, HTML tag names), variables after a
// configurable prefix, comments (a configurable line-comment string, "//" and two comment
// blocks), an optional quotation character, URLs, mail addresses and the HTML tags around
// the code.

#include <string>

#include "colouring/languages/LanguageFountain.h"
#include "colouring/languages/MarkupTagKit.h"

namespace tev::colouring {

enum : TFountainTokenKind {
    tkPhpReserve2 = 34,
    tkPhpReserve3 = 35,
    tkPhpReserve4 = 36,
    tkPhpTag = 37,
    tkPhpQuoted = 38,
    tkPhpWork1 = 39,
    tkPhpWork2 = 40,
};

class TPHPFountainParser;

class TPHPFountain : public TLanguageClass<TPHPFountain, TPHPFountainParser> {
public:
    enum TPart : int {
        kReserve2,
        kReserveWordList2,
        kReserve3,
        kReserveWordList3,
        kReserve4,
        kReserveWordList4,
        kReserve5,
        kReserveWordList5,
        kAnk,
        kComment,
        kDBCS,
        kInt,
        kSymbol,
        kUrl,
        kMail,
        kSingleQuotation,
        kShortName,
        kLongName,
        kCommenter,
        kBoolUrl,
        kBoolMail,
        kQuotation,
        kWorker1,
        kWorker2,
        kWorkerList1,  // the prefixes of variables, tried in list order
        kWorkerList2,
        kWork1,
        kWork2,
        kQuotationCRLF,
        kTagColor,
        kTagAttribute,
    };

    TPHPFountain();
    static const platform::TPropertyTable& ClassProperties();
    void AfterConstruction() override;

    // The parser reads Commenter, Quotation and the worker lists; the other settings are
    // stored for the preferences.
    const std::string& ShortName() const { return shortName_; }
    void SetShortName(const std::string& v) { shortName_ = v; }
    const std::string& LongName() const { return longName_; }
    void SetLongName(const std::string& v) { longName_ = v; }
    const std::string& Commenter() const { return commenter_; }
    void SetCommenter(const std::string& v) { commenter_ = v; }
    bool BoolUrl() const { return boolUrl_; }
    void SetBoolUrl(bool v) { boolUrl_ = v; }
    bool BoolMail() const { return boolMail_; }
    void SetBoolMail(bool v) { boolMail_ = v; }
    // Its first byte opens and closes a string.
    const std::string& Quotation() const { return quotation_; }
    void SetQuotation(const std::string& v) { quotation_ = v; }
    const std::string& Worker1() const { return worker1_; }
    void SetWorker1(const std::string& v) { worker1_ = v; }
    const std::string& Worker2() const { return worker2_; }
    void SetWorker2(const std::string& v) { worker2_ = v; }
    bool QuotationCRLF() const { return quotationCRLF_; }
    void SetQuotationCRLF(bool v) { quotationCRLF_ = v; }

private:
    std::string shortName_, longName_, commenter_ = "#", quotation_, worker1_, worker2_;
    bool boolUrl_ = true, boolMail_ = true, quotationCRLF_ = false;
};

class TPHPFountainParser : public TMarkupTagParser {
public:
    using TMarkupTagParser::TMarkupTagParser;

protected:
    // Inside a tag (after "<" or the open tag, until a ">") in Remain; inside PHP code
    // (ElementIndex 2) or not.
    bool InTag() const override { return FRemain == 1; }
    void SetInTag(bool inside) override { FRemain = inside ? 1 : 0; }
    bool InCode() const { return FElementIndex == 2; }

    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    bool Quiet() const override;
    TFountainTokenKind AdjustTokenKind(TFountainTokenKind kind) override;
    TTokenKindSet RescanTokens() const override {
        return TMarkupTagParser::RescanTokens().Add(tkPhpQuoted);
    }
    // The HTML tag names count only in and at tags.
    bool IsWordOf(const TStringList& list) override;

    // Outside the code a comment opener is a symbol with the character after it; inside,
    // the comment ends at the row end or before "?>".
    void CommentProc() override;
    // Double quotes are symbols; strings use the quotation character.
    void DoubleQuotationProc() override { SymbolProc(); }
    void TagStartProc();
    void TagEndProc();
    void QuestionProc();
    void SlashProc();
    bool IsWorker1() { return AtWorkerPrefix(Language().WordList(TPHPFountain::kWorkerList1)); }
    bool IsWorker2() { return AtWorkerPrefix(Language().WordList(TPHPFountain::kWorkerList2)); }
    void Work1Proc() { WorkerNameOf(tkPhpWork1); }
    void Work2Proc() { WorkerNameOf(tkPhpWork2); }
    bool IsCommenter();
    bool IsQuotation();
    void QuotationProc();

private:
    TPHPFountain& Php() const { return static_cast<TPHPFountain&>(*FFountain); }
    bool IsTagName() const;

    std::string FCommenter;
    std::uint8_t FQuote = 0;
};

}  // namespace tev::colouring
