#pragma once
// The fountain a user defines in a keyword file (".kwd"): five reserved-word lists, two
// lists of word prefixes (workers), up to three line-comment strings (each optionally bound
// to a column), four quotation pairs, a preprocessor prefix, and brackets for block comments
// and quotations that span rows. A keyword file is an ini file in code page 932: a header
// ("VERSION", "SYOKI") and the whole fountain as a component stream in hexadecimal lines.
// The definition may be read at once or on first use.
//
// Reading is all or nothing: a file that cannot be read, or whose stream makes no sense,
// leaves the fountain as it was and says why.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "colouring/languages/LanguageFountain.h"
#include "platform/core/SafeFile.h"

namespace tev::colouring {

class TSQLEFountainParser;
class TSQLFountain3;

// The section and ident under which a keyword file keeps its stream.
inline constexpr std::string_view kKeywordStreamSection = "Fountain";
inline constexpr std::string_view kKeywordStreamIdent = "Fountain";

class TSQLEFountain : public TLanguageClass<TSQLEFountain, TSQLEFountainParser> {
public:
    enum TPart : int {
        kAnk,
        kCaseSensitive,
        kCobolLineColor,
        kComment,
        kDBCS,
        kInt,
        kMail,
        kPreComment,
        kPreProcesser,
        kReserve2,
        kReserve3,
        kReserve4,
        kReserve5,
        kReserveWordList2,
        kReserveWordList3,
        kReserveWordList4,
        kReserveWordList5,
        kSingleQuotation,
        kSymbol,
        kUrl,
        kWorkerList1,
        kWorkerList2,
        kLongName,
        kBoolMail,
        kBoolUrl,
        kCommenter,
        kCommenter2,
        kCommenter3,
        kCommenterByte,
        kCommenter2Byte,
        kCommenter3Byte,
        kIniLoaded,
        kLongNameW,
        kPreProcesserStr,
        kQuotation,
        kQuotation2,
        kQuotation3,
        kQuotation4,
        kQuotationCRLF,
        kQuotationCRLF2,
        kQuotationCRLF3,
        kQuotationCRLF4,
        kQuotationRight,
        kQuotationRight2,
        kQuotationRight3,
        kQuotationRight4,
        kSakiyomi,
        kShortName,
        kShowCobolLine,
        kWork1,
        kWork2,
        kWork1Case,
        kWork2Case,
        kWorker1,
        kWorker2,
    };
    static constexpr int kCommenters = 3;
    static constexpr int kQuotations = 4;

    TSQLEFountain();

    static const platform::TPropertyTable& ClassProperties();
    // A fresh fountain whose word lists keep words that differ in case only, so that a
    // stream read into it loses none of them before its CaseSensitive value arrives.
    std::unique_ptr<platform::TPersistent> CreateNew() const override;
    // Takes the case rule first, so that no word of a case-sensitive source is lost.
    void Assign(const platform::TPersistent& source) override;

    // ---- the published values
    // The five reserved-word lists compare with regard to case.
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool v);
    TColor CobolLineColor() const { return cobolLineColor_; }
    void SetCobolLineColor(TColor v) { cobolLineColor_ = v; }
    // Comments end a preprocessor line.
    bool PreComment() const { return preComment_; }
    void SetPreComment(bool v) { preComment_ = v; }
    const std::string& LongName() const { return longName_; }
    // Also keeps the wide form.
    void SetLongName(const std::string& v);
    // The wide form of the long name: the one given, or the long name widened.
    std::u16string LongNameW() const;
    void SetLongNameW(const std::u16string& v) { longNameW_ = v; }
    bool BoolMail() const { return boolMail_; }
    void SetBoolMail(bool v) { boolMail_ = v; }
    bool BoolUrl() const { return boolUrl_; }
    void SetBoolUrl(bool v) { boolUrl_ = v; }
    // Commenter 1 to 3, and the column each one is bound to: -1 anywhere, n only where a
    // token starts in column n counted from 1 (0 counts as 1).
    const std::string& Commenter(int n) const { return commenter_.at(Slot(n)); }
    void SetCommenter(int n, const std::string& v) { commenter_.at(Slot(n)) = v; }
    int CommenterByte(int n) const { return commenterByte_.at(Slot(n)); }
    void SetCommenterByte(int n, int v) { commenterByte_.at(Slot(n)) = v; }
    bool IniLoaded() const { return iniLoaded_; }
    void SetIniLoaded(bool v) { iniLoaded_ = v; }
    const std::string& PreProcesserStr() const { return preProcesserStr_; }
    void SetPreProcesserStr(const std::string& v) { preProcesserStr_ = v; }
    // Quotation pairs 1 to 4: the opening string, whether the pair may span rows, and the
    // closing string (empty: the opening string closes too).
    const std::string& Quotation(int n) const { return quotation_.at(Slot(n)); }
    void SetQuotation(int n, const std::string& v) { quotation_.at(Slot(n)) = v; }
    bool QuotationCRLF(int n) const { return quotationCRLF_.at(Slot(n)); }
    void SetQuotationCRLF(int n, bool v) { quotationCRLF_.at(Slot(n)) = v; }
    const std::string& QuotationRight(int n) const { return quotationRight_.at(Slot(n)); }
    void SetQuotationRight(int n, const std::string& v) { quotationRight_.at(Slot(n)) = v; }
    // The string that closes pair n; empty for a pair that is not set.
    const std::string& ClosingQuotation(int n) const;
    // Read the whole definition at start-up instead of on first use.
    bool Sakiyomi() const { return sakiyomi_; }
    void SetSakiyomi(bool v) { sakiyomi_ = v; }
    // A keyword file without a short name is not used.
    const std::string& ShortName() const { return shortName_; }
    void SetShortName(const std::string& v) { shortName_ = v; }
    bool ShowCobolLine() const { return showCobolLine_; }
    void SetShowCobolLine(bool v) { showCobolLine_ = v; }
    bool Work1Case() const { return work1Case_; }
    void SetWork1Case(bool v) { work1Case_ = v; }
    bool Work2Case() const { return work2Case_; }
    void SetWork2Case(bool v) { work2Case_ = v; }
    const std::string& Worker1() const { return worker1_; }
    void SetWorker1(const std::string& v) { worker1_ = v; }
    const std::string& Worker2() const { return worker2_; }
    void SetWorker2(const std::string& v) { worker2_ = v; }

    // Whether `s` is the opening string of one of the four pairs (an empty one never is).
    bool IsQuotation(std::string_view s) const;

    // ---- keyword files
    // Reads the header of a keyword file and, for a file of version 1 or one marked
    // Sakiyomi, the whole definition. Nothing of the fountain changes unless all of it
    // read; a file without a short name fails too. The fountain remembers the file.
    platform::TFileResult LoadKeywordFile(std::u16string_view fileName,
                                          std::string_view section = kKeywordStreamSection,
                                          std::string_view ident = kKeywordStreamIdent);
    // Reads the definition of a fountain whose loading was deferred; the fountain keeps
    // its Tag. A definition that cannot be read is reported by the first call only: the
    // fountain keeps its header and later calls try no more.
    platform::TFileResult LoadDeferred();
    // The keyword file's header and the whole fountain, written together under the saving
    // rule; the fountain then remembers the file.
    platform::TFileResult WriteKeywordFile(std::u16string_view fileName,
                                           std::string_view section = kKeywordStreamSection,
                                           std::string_view ident = kKeywordStreamIdent);
    // The stream read from an ini file also marks the definition as read; one written
    // carries the keyword file's header with it.
    engine::TStreamLoad ReadIni(std::u16string_view fileName, std::string_view section,
                                std::string_view name) override;
    bool WriteIni(std::u16string_view fileName, std::string_view section,
                  std::string_view name) const override;
    // The file the fountain was read from or last written to, and its version.
    const std::u16string& KeywordFileName() const { return keywordFile_; }
    int IniVersion() const { return iniVersion_; }

    // The colours a user fountain shares with the SQL fountain, in one change batch:
    // comments, reserved words (the first three lists: reserved words, constants, verbs),
    // symbols, URLs and mail addresses, and every bracket that is not a quotation takes the
    // comment colour.
    void ApplySQLColors(TSQLFountain3& sql);

private:
    static size_t Slot(int n) { return static_cast<size_t>(n - 1); }
    platform::TFileResult WriteKeywordIni(std::u16string_view fileName, std::string_view section,
                                          std::string_view ident) const;

    bool caseSensitive_ = false;
    TColor cobolLineColor_ = 0x00C0C0C0;
    bool preComment_ = true;
    std::string longName_;
    std::u16string longNameW_;
    bool boolMail_ = true;
    bool boolUrl_ = true;
    std::array<std::string, kCommenters> commenter_;
    std::array<int, kCommenters> commenterByte_{-1, -1, -1};
    bool iniLoaded_ = false;
    std::string preProcesserStr_;
    std::array<std::string, kQuotations> quotation_;
    std::array<bool, kQuotations> quotationCRLF_{};
    std::array<std::string, kQuotations> quotationRight_;
    bool sakiyomi_ = false;
    std::string shortName_;
    bool showCobolLine_ = false;
    bool work1Case_ = false;
    bool work2Case_ = false;
    std::string worker1_, worker2_;

    std::u16string keywordFile_;
    int iniVersion_ = 1;
    bool deferredFailed_ = false;
};

// Token kinds of the user fountain's parser.
enum : TFountainTokenKind {
    tkUserReserved2 = 34,
    tkUserReserved3 = 35,
    tkUserReserved4 = 36,
    tkUserReserved5 = 37,
    tkUserQuotation = 38,
    tkUserWorker1 = 39,
    tkUserWorker2 = 40,
    tkUserPreProcesser = 60,
};

class TSQLEFountainParser : public TLanguageParser {
public:
    using TLanguageParser::TLanguageParser;

    TFountainTokenKind NextToken() override { return NextTokenKeepingKind(); }
    bool KeepsTokenKinds() const override { return true; }

protected:
    void InitMethodTable() override;
    void InitDispatchChain() override;
    void InitColorMap() override;
    void InitStateBytes() override;
    TTokenKindSet RescanTokens() const override {
        return TFountainParser::RescanTokens().Add(tkUserQuotation);
    }
    // A word may hold hyphens.
    void AnkProc() override;

    bool IsCommenter();
    // `s` at Position, where `column` allows it (measured from `from`).
    bool IsCommenterAt(std::string_view s, int column, int from);
    bool IsPreProcesser();
    void PreProcesserProc();
    bool IsUserQuotation();
    void UserQuotationProc();
    bool IsWorker1();
    bool IsWorker2();
    void Worker1Proc() { WorkerNameOf(tkUserWorker1); }
    void Worker2Proc() { WorkerNameOf(tkUserWorker2); }

private:
    TSQLEFountain& User() const { return static_cast<TSQLEFountain&>(*FFountain); }
    // A comment string or a block comment begins at Position (inside a preprocessor line
    // that began at `tokenStart`).
    bool IsCommentAhead(int tokenStart);
};

}  // namespace tev::colouring
