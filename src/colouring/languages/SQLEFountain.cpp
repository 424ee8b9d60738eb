/*
 * Keeps a user-defined set of colouring rules, moves it to and from keyword files, and splits rows
 * into tokens by it. One table of parts ties names, colours and word lists to the enumerators, and
 * the property table built on it is what component streams carry. Loading fills a staged fountain
 * and assigns it at the end; a file may give only its header then, and LoadDeferred fetches the
 * rest from the remembered file. The parser copies first bytes, word lists and colours from the
 * fountain in its Init methods, while its tests and handlers read the strings as they scan.
 */
#include "colouring/languages/SQLEFountain.h"

#include "colouring/languages/SQLFountain3.h"
#include "foundation/IniFile.h"
#include "foundation/RegManager.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::colouring {

namespace {

using F = TSQLEFountain;

constexpr std::string_view kVersionSection = "VERSION";
constexpr std::string_view kHeaderSection = "SYOKI";
// Above 1, so that LoadKeywordFile reads the header of a file written here.
constexpr int kWrittenVersion = 2;

// The entries stand in the order of TPart, whose enumerators serve as part numbers in calls such
// as WordList and Colour. A new part goes in at the same place in both.
constexpr TLanguagePart kParts[] = {
    ColourPart("Ank"),
    CustomPart("CaseSensitive"),
    CustomPart("CobolLineColor"),
    ColourPart("Comment"),
    ColourPart("DBCS"),
    ColourPart("Int"),
    ColourPart("Mail"),
    CustomPart("PreComment"),
    ColourPart("PreProcesser"),
    ColourPart("Reserve2"),
    ColourPart("Reserve3"),
    ColourPart("Reserve4"),
    ColourPart("Reserve5"),
    ListPart("ReserveWordList2"),
    ListPart("ReserveWordList3"),
    ListPart("ReserveWordList4"),
    ListPart("ReserveWordList5"),
    ColourPart("SingleQuotation"),
    ColourPart("Symbol"),
    ColourPart("Url"),
    ListPart("WorkerList1"),
    ListPart("WorkerList2"),
    CustomPart("LongName"),
    CustomPart("BoolMail"),
    CustomPart("BoolUrl"),
    CustomPart("Commenter"),
    CustomPart("Commenter2"),
    CustomPart("Commenter3"),
    CustomPart("CommenterByte"),
    CustomPart("Commenter2Byte"),
    CustomPart("Commenter3Byte"),
    CustomPart("IniLoaded"),
    CustomPart("LongNameW"),
    CustomPart("PreProcesserStr"),
    CustomPart("Quotation"),
    CustomPart("Quotation2"),
    CustomPart("Quotation3"),
    CustomPart("Quotation4"),
    CustomPart("QuotationCRLF"),
    CustomPart("QuotationCRLF2"),
    CustomPart("QuotationCRLF3"),
    CustomPart("QuotationCRLF4"),
    CustomPart("QuotationRight"),
    CustomPart("QuotationRight2"),
    CustomPart("QuotationRight3"),
    CustomPart("QuotationRight4"),
    CustomPart("Sakiyomi"),
    CustomPart("ShortName"),
    CustomPart("ShowCobolLine"),
    ColourPart("Work1"),
    ColourPart("Work2"),
    CustomPart("Work1Case"),
    CustomPart("Work2Case"),
    CustomPart("Worker1"),
    CustomPart("Worker2"),
};
// Checks the count only: two entries swapped by mistake still compile, and then a name stands for
// the wrong part.
static_assert(std::size(kParts) == F::kWorker2 + 1);

constexpr TLanguageDescription kUser{
    .ClassName = "TSQLEFountain",
    .Parts = kParts,
};

// The five reserved-word lists: the fountain's own and the four of the parts.
constexpr int kExtraReserveLists[] = {F::kReserveWordList2, F::kReserveWordList3,
                                      F::kReserveWordList4, F::kReserveWordList5};

// The name of pair or commenter n: "Quotation", "Quotation2", ...
std::string Numbered(std::string_view base, int n, std::string_view suffix = {}) {
    // Number 1 carries no digit: ("Commenter", 1, "Byte") gives "CommenterByte" and ("Commenter",
    // 2, "Byte") gives "Commenter2Byte". These are the names in kParts, and streams find values by
    // them, so a changed spelling loses values in existing files.
    std::string name(base);
    if (n > 1) name += std::to_string(n);
    name += suffix;
    return name;
}

// The messages passed in are sentence endings that start with a particle, to be read on from the
// file name.
platform::TFileResult KeywordFailure(std::string_view what, std::u16string_view fileName) {
    return platform::TFileResult::Failure(0, what, platform::WideToNative(fileName));
}

}  // namespace

TSQLEFountain::TSQLEFountain() : TLanguageClass(kUser) {}

const platform::TPropertyTable& TSQLEFountain::ClassProperties() {
    using C = TSQLEFountain;
    // Built once, on the first call, and shared by all fountains of the class. The builder
    // supplies the accessors of the custom parts; colours and word lists are described by kUser
    // alone.
    static const platform::TPropertyTable table = [] {
        platform::TPropertyTableBuilder<C> b("", nullptr);
        // Texts are left out of the stream while empty, as the Windows version writes them.
        const std::string none;
        b.Boolean("CaseSensitive", &C::CaseSensitive, &C::SetCaseSensitive)
            .Color("CobolLineColor", &C::CobolLineColor, &C::SetCobolLineColor)
            .Boolean("PreComment", &C::PreComment, &C::SetPreComment)
            .String("LongName", &C::LongName, &C::SetLongName, none)
            .Boolean("BoolMail", &C::BoolMail, &C::SetBoolMail)
            .Boolean("BoolUrl", &C::BoolUrl, &C::SetBoolUrl);
        // The lambdas capture n by value, since they run long after the loop variable is gone.
        for (int n = 1; n <= kCommenters; ++n)
            b.String(
                Numbered("Commenter", n), [n](const C& c) { return c.Commenter(n); },
                [n](C& c, const std::string& v) { c.SetCommenter(n, v); }, none);
        for (int n = 1; n <= kCommenters; ++n)
            b.Integer(
                Numbered("Commenter", n, "Byte"), [n](const C& c) { return c.CommenterByte(n); },
                [n](C& c, std::int64_t v) { c.SetCommenterByte(n, static_cast<int>(v)); });
        // LongNameW comes after LongName because SetLongName overwrites the wide form. Set in the
        // other order, a wide name with characters outside code page 932 would be replaced by the
        // narrowed one.
        b.Boolean("IniLoaded", &C::IniLoaded, &C::SetIniLoaded)
            .WideString("LongNameW", &C::LongNameW, &C::SetLongNameW, std::u16string())
            .String("PreProcesserStr", &C::PreProcesserStr, &C::SetPreProcesserStr, none);
        for (int n = 1; n <= kQuotations; ++n)
            b.String(
                Numbered("Quotation", n), [n](const C& c) { return c.Quotation(n); },
                [n](C& c, const std::string& v) { c.SetQuotation(n, v); }, none);
        for (int n = 1; n <= kQuotations; ++n)
            b.Boolean(
                Numbered("QuotationCRLF", n), [n](const C& c) { return c.QuotationCRLF(n); },
                [n](C& c, bool v) { c.SetQuotationCRLF(n, v); });
        for (int n = 1; n <= kQuotations; ++n)
            b.String(
                Numbered("QuotationRight", n), [n](const C& c) { return c.QuotationRight(n); },
                [n](C& c, const std::string& v) { c.SetQuotationRight(n, v); }, none);
        b.Boolean("Sakiyomi", &C::Sakiyomi, &C::SetSakiyomi)
            .String("ShortName", &C::ShortName, &C::SetShortName, none)
            .Boolean("ShowCobolLine", &C::ShowCobolLine, &C::SetShowCobolLine)
            .Boolean("Work1Case", &C::Work1Case, &C::SetWork1Case)
            .Boolean("Work2Case", &C::Work2Case, &C::SetWork2Case)
            .String("Worker1", &C::Worker1, &C::SetWorker1, none)
            .String("Worker2", &C::Worker2, &C::SetWorker2, none);
        return BuildTable(kUser, b.Build().Items());
    }();
    return table;
}

std::unique_ptr<platform::TPersistent> TSQLEFountain::CreateNew() const {
    // Only the lists are switched here; caseSensitive_ itself stays false. SetCaseSensitive allows
    // for that difference.
    auto fresh = engine::CreateComponent<TSQLEFountain>();
    fresh->ReserveWordList().SetCaseSensitive(true);
    for (int part : kExtraReserveLists) fresh->WordList(part).SetCaseSensitive(true);
    return fresh;
}

void TSQLEFountain::Assign(const platform::TPersistent& source) {
    const auto* s = dynamic_cast<const TSQLEFountain*>(&source);
    // A source of another class has no case rule to take over, and assigning to itself needs none,
    // so both go straight to the base.
    if (!s || s == this) return TLanguageFountain::Assign(source);
    // Holds the notifications of the steps below together until the method returns, so that
    // editors do not react to a half-copied fountain.
    platform::TUpdateGuard batch(NotifyEventList());
    SetCaseSensitive(s->caseSensitive_);
    TLanguageFountain::Assign(source);
}

void TSQLEFountain::SetCaseSensitive(bool v) {
    // The flag and the lists can differ: after CreateNew the flag is false while the lists are
    // case-sensitive. SetCaseSensitive(false) must then still reach the lists, so an equal flag
    // alone is no reason to return. The main list stands for all five, which are switched
    // together.
    const bool listsFollow = ReserveWordList().CaseSensitive() == v;
    if (v == caseSensitive_ && listsFollow) return;
    caseSensitive_ = v;
    ReserveWordList().SetCaseSensitive(v);
    for (int part : kExtraReserveLists) WordList(part).SetCaseSensitive(v);
    // Which words are reserved has changed.
    NotifyEventList().Changed();
}

void TSQLEFountain::SetLongName(const std::string& v) {
    longName_ = v;
    // Replaces a wide name given earlier, so that the two forms cannot name different things.
    longNameW_ = platform::Cp932ToUtf16(v);
}

std::u16string TSQLEFountain::LongNameW() const {
    // The wide form is empty when LoadKeywordFile has stored a header's long name directly; it is
    // then worked out on each call.
    return longNameW_.empty() ? platform::Cp932ToUtf16(longName_) : longNameW_;
}

const std::string& TSQLEFountain::ClosingQuotation(int n) const {
    static const std::string none;
    // Quotation(n) would throw for a number outside 1 to 4. The parser passes its element index
    // here unchecked, so such a number yields the empty string, which UserQuotationProc takes as
    // "no pair".
    if (n < 1 || n > kQuotations) return none;
    const std::string& right = QuotationRight(n);
    // With Quotation(1) set to a single quote and QuotationRight(1) empty, the single quote also
    // closes.
    return right.empty() ? Quotation(n) : right;
}

bool TSQLEFountain::IsQuotation(std::string_view s) const {
    // Pairs that are not set hold empty strings, so without this test an empty bracket would count
    // as a quotation.
    if (s.empty()) return false;
    for (const std::string& q : quotation_)
        if (q == s) return true;
    return false;
}

// ---- keyword files

platform::TFileResult TSQLEFountain::LoadKeywordFile(std::u16string_view fileName,
                                                     std::string_view section,
                                                     std::string_view ident) {
    const foundation::TMemIniFile ini(platform::WideToNative(fileName));
    if (!ini.LoadError()) return ini.LoadError();
    // Everything is read into a fresh fountain first and taken over only when it all read.
    auto staged = engine::CreateComponent<TSQLEFountain>();
    // A file without a version entry counts as version 1. Its header is not read, and every value,
    // the short name included, has to come from the stream.
    const int version = ini.ReadInteger(kVersionSection, "IniVersion", 1);
    if (version > 1) {
        platform::TStringList extensions;
        extensions.SetCommaText(ini.ReadString(kHeaderSection, "EXT", ""));
        staged->SetFileExtList(extensions);
        staged->shortName_ = ini.ReadString(kHeaderSection, "ShortName", "");
        // The wide form stays empty until the definition is read.
        staged->longName_ = ini.ReadString(kHeaderSection, "LongName", "");
        staged->sakiyomi_ = ini.ReadBool(kHeaderSection, "Sakiyomi", false);
        // Set before the stream is read, so that the lists already compare by the file's rule when
        // their words arrive.
        staged->SetCaseSensitive(ini.ReadBool(kHeaderSection, "Case", false));
    }
    // A version 2 file not marked Sakiyomi stops at its header: iniLoaded_ stays false, which is
    // what makes LoadDeferred read the rest later.
    if (version < 2 || staged->sakiyomi_) {
        const std::optional<std::string> bytes = foundation::GetStreamLines(ini, section, ident);
        if (!bytes) return KeywordFailure("には読み込めるキーワードの定義がありません", fileName);
        std::string error;
        if (!platform::ReadComponentStream(*staged, *bytes, &error))
            return KeywordFailure("のキーワードの定義が壊れています（" + error + "）", fileName);
        // Set after the stream, which carries an IniLoaded value of its own and may have stored
        // false.
        staged->iniLoaded_ = true;
    }
    // Tested after both ways of reading, since the name comes from the header, the stream or both.
    if (staged->shortName_.empty())
        return KeywordFailure("にはShortNameの指定がありません", fileName);
    // The staged fountain takes on this one's Tag first, so that the Tag outlasts Assign whatever
    // the stream held.
    staged->SetTag(Tag());
    Assign(*staged);
    keywordFile_ = fileName;
    iniVersion_ = version;
    // A newly loaded file gets its own attempt at deferred reading, even if the one before it
    // failed.
    deferredFailed_ = false;
    return platform::TFileResult::Success();
}

platform::TFileResult TSQLEFountain::LoadDeferred() {
    // Success here means "nothing left to do", not "the definition is there": it is also the
    // answer after an earlier failure, which has been reported once. IniLoaded tells the two
    // apart.
    if (iniLoaded_ || deferredFailed_ || keywordFile_.empty())
        return platform::TFileResult::Success();
    const int tag = Tag();
    const engine::TStreamLoad loaded =
        ReadIni(keywordFile_, kKeywordStreamSection, kKeywordStreamIdent);
    // Put back before the result is looked at, so that the Tag is kept on failure too.
    SetTag(tag);
    if (loaded == engine::TStreamLoad::Loaded) return platform::TFileResult::Success();
    deferredFailed_ = true;
    return KeywordFailure(loaded == engine::TStreamLoad::Missing
                              ? "にはキーワードの定義がありません"
                              : "のキーワードの定義が壊れています",
                          keywordFile_);
}

engine::TStreamLoad TSQLEFountain::ReadIni(std::u16string_view fileName, std::string_view section,
                                           std::string_view name) {
    const engine::TStreamLoad loaded = TLanguageFountain::ReadIni(fileName, section, name);
    // Marked after the base has read the stream, whose own IniLoaded value would otherwise stand.
    // LoadDeferred relies on this to read only once.
    if (loaded == engine::TStreamLoad::Loaded) iniLoaded_ = true;
    return loaded;
}

platform::TFileResult TSQLEFountain::WriteKeywordFile(std::u16string_view fileName,
                                                      std::string_view section,
                                                      std::string_view ident) {
    platform::TFileResult written = WriteKeywordIni(fileName, section, ident);
    // A failed write leaves the remembered file and version alone, so a deferred read still goes
    // to the old file.
    if (written) {
        keywordFile_ = fileName;
        iniVersion_ = kWrittenVersion;
    }
    return written;
}

platform::TFileResult TSQLEFountain::WriteKeywordIni(std::u16string_view fileName,
                                                     std::string_view section,
                                                     std::string_view ident) const {
    foundation::TMemIniFile ini(platform::WideToNative(fileName));
    // The present contents are loaded first, and a file that cannot be read is not written over.
    if (!ini.LoadError()) return ini.LoadError();
    try {
        ini.WriteInteger(kVersionSection, "IniVersion", kWrittenVersion);
        ini.WriteString(kHeaderSection, "EXT", FileExtList().CommaText());
        ini.WriteString(kHeaderSection, "ShortName", shortName_);
        ini.WriteString(kHeaderSection, "LongName", longName_);
        ini.WriteBool(kHeaderSection, "Sakiyomi", sakiyomi_);
        ini.WriteBool(kHeaderSection, "Case", caseSensitive_);
        // Writes the fountain as it is in memory. The header above repeats some of its values so
        // that they can be read without decoding the stream.
        foundation::PutStreamLines(ini, platform::WriteComponentStream(*this), section, ident);
    } catch (const foundation::EIniFileError& e) {
        // The values so far have gone only into the ini object in memory. Leaving here skips
        // UpdateFile, so the file on disk stays as it was.
        return KeywordFailure(std::string("に保存できない値があります（") + e.what() + "）",
                              fileName);
    }
    return ini.UpdateFile();
}

bool TSQLEFountain::WriteIni(std::u16string_view fileName, std::string_view section,
                             std::string_view name) const {
    // Callers of this form learn only whether it worked; the message is dropped. Being const, it
    // does not make the fountain remember the file either.
    return static_cast<bool>(WriteKeywordIni(fileName, section, name));
}

void TSQLEFountain::ApplySQLColors(TSQLFountain3& sql) {
    platform::TUpdateGuard batch(NotifyEventList());
    Colour(kComment).Assign(sql.Comment());
    Reserve()->Assign(*sql.Reserve());
    Colour(kReserve2).Assign(sql.Colour(TSQLFountain3::kConstant));
    Colour(kReserve3).Assign(sql.Colour(TSQLFountain3::kVerb));
    Colour(kSymbol).Assign(sql.Colour(TSQLFountain3::kSymbol));
    Colour(kUrl).Assign(sql.Colour(TSQLFountain3::kUrl));
    // Copies the colour set one line above, so mail addresses follow the SQL fountain's URL
    // colour. The order of the two lines matters.
    Colour(kMail).Assign(Colour(kUrl));
    for (int i = 0; i < Brackets().Count(); ++i) {
        TFountainBracketItem& item = Brackets().Items(i);
        // Brackets that open like one of the quotation pairs keep their colour; the others are
        // block comments.
        if (!IsQuotation(item.LeftBracket())) item.ItemColor().Assign(sql.Comment());
    }
}

// ---- TSQLEFountainParser

void TSQLEFountainParser::InitMethodTable() {
    // The base fills the table first; the entries below then replace its handlers for these kinds.
    TLanguageParser::InitMethodTable();
    // The two built-in quote kinds share the handler of user quotations, so they too are closed by
    // the pair number in FElementIndex and not by a fixed quote character.
    for (TFountainTokenKind k :
         {TFountainTokenKind{tkSingleQuoted}, TFountainTokenKind{tkDoubleQuoted},
          TFountainTokenKind{tkUserQuotation}})
        SetTokenMethod(k, Handler(&TSQLEFountainParser::UserQuotationProc));
    // Relies on the four kinds being consecutive, 34 to 37. A kind placed between them would get
    // this handler as well.
    for (TFountainTokenKind k = tkUserReserved2; k <= tkUserReserved5; ++k)
        SetTokenMethod(k, Handler(&TSQLEFountainParser::ContinuedWordProc));
    SetTokenMethod(tkUserWorker1, Handler(&TSQLEFountainParser::Worker1Proc));
    SetTokenMethod(tkUserWorker2, Handler(&TSQLEFountainParser::Worker2Proc));
    SetTokenMethod(tkUserPreProcesser, Handler(&TSQLEFountainParser::PreProcesserProc));
}

void TSQLEFountainParser::InitDispatchChain() {
    TLanguageParser::InitDispatchChain();
    const TSQLEFountain& f = User();
    // First bytes at which the tests below are worth trying. They are collected once, here,
    // whereas the tests read the strings anew, so a commenter or quotation changed later needs
    // this method to run again. An unset string gives an empty substr and adds no byte.
    TByteSet commenters, quotations;
    for (int n = 1; n <= TSQLEFountain::kCommenters; ++n)
        commenters |= BytesOf(f.Commenter(n).substr(0, 1));
    for (int n = 1; n <= TSQLEFountain::kQuotations; ++n)
        quotations |= BytesOf(f.Quotation(n).substr(0, 1));
    AddDispatch(&TSQLEFountainParser::IsMailAddress, &TSQLEFountainParser::MailProc, MailFirst());
    AddDispatch(&TSQLEFountainParser::IsUrl, &TSQLEFountainParser::UrlProc, UrlFirst());
    AddDispatch(Test(&TSQLEFountainParser::IsCommenter), &TSQLEFountainParser::CommentProc,
                commenters);
    AddDispatch(Test(&TSQLEFountainParser::IsPreProcesser),
                Handler(&TSQLEFountainParser::PreProcesserProc),
                BytesOf(f.PreProcesserStr().substr(0, 1)));
    AddDispatch(Test(&TSQLEFountainParser::IsUserQuotation),
                Handler(&TSQLEFountainParser::UserQuotationProc), quotations);
    AddDispatch(Test(&TSQLEFountainParser::IsWorker1), Handler(&TSQLEFountainParser::Worker1Proc),
                WorkerFirst(f.WordList(TSQLEFountain::kWorkerList1)));
    AddDispatch(Test(&TSQLEFountainParser::IsWorker2), Handler(&TSQLEFountainParser::Worker2Proc),
                WorkerFirst(f.WordList(TSQLEFountain::kWorkerList2)));
}

void TSQLEFountainParser::InitColorMap() {
    TLanguageParser::InitColorMap();
    TSQLEFountain& f = User();
    // The two arrays and the token kinds run in step: i = 2 joins kReserveWordList4, kReserve4 and
    // tkUserReserved4 (34 + 2 = 36). A further list needs an entry in both arrays, a consecutive
    // kind and a higher loop bound.
    const int lists[] = {F::kReserveWordList2, F::kReserveWordList3, F::kReserveWordList4,
                         F::kReserveWordList5};
    const int colours[] = {F::kReserve2, F::kReserve3, F::kReserve4, F::kReserve5};
    for (int i = 0; i < 4; ++i) {
        const auto kind = static_cast<TFountainTokenKind>(tkUserReserved2 + i);
        AddWordList(f.WordList(lists[i]), Colour(colours[i]), kind);
        SetKindColor(kind, Colour(colours[i]));
    }
    MapCommonKinds({.Symbol = F::kSymbol,
                    .Int = F::kInt,
                    .Comment = F::kComment,
                    .Ank = F::kAnk,
                    .DBCS = F::kDBCS,
                    .Url = F::kUrl,
                    .Mail = F::kMail});
    SetKindColors({tkSingleQuoted, tkDoubleQuoted, tkUserQuotation}, Colour(F::kSingleQuotation));
    SetKindColor(tkUserWorker1, Colour(F::kWork1));
    SetKindColor(tkUserWorker2, Colour(F::kWork2));
    SetKindColor(tkUserPreProcesser, Colour(F::kPreProcesser));
}

void TSQLEFountainParser::AnkProc() {
    // Ordinary words are read by the routine that reads worker names; only the token kind differs.
    WorkerNameOf(tkAnkWord);
}

bool TSQLEFountainParser::IsCommenterAt(std::string_view s, int column, int from) {
    // An unset commenter would otherwise match at every position without moving on.
    if (s.empty()) return false;
    if (column >= 0) {
        // A column-bound commenter never counts in a row that continues a wrapped line.
        if (from < 0) return false;
        // Positions count from 0 and columns from 1. With from = 0 and column 7 the commenter must
        // stand at position 6, as 6 - 0 + 1 = 7. Column 0 is raised to 1 and so means the very
        // start.
        if (FPosition - from + 1 != std::max(column, 1)) return false;
    }
    if (!At(s)) return false;
    // The position moves only on a match, so the caller can try the next commenter from the same
    // place.
    FPosition += static_cast<int>(s.size());
    return true;
}

bool TSQLEFountainParser::IsCommenter() {
    const TSQLEFountain& f = User();
    // A negative line column marks a row that continues a wrapped line; -1 then rules out the
    // column-bound commenters, while those bound to no column still match.
    const int from = LineColumn() < 0 ? -1 : 0;
    // The lowest number that matches wins, not the longest string.
    for (int n = 1; n <= TSQLEFountain::kCommenters; ++n)
        if (IsCommenterAt(f.Commenter(n), f.CommenterByte(n), from)) return true;
    return false;
}

bool TSQLEFountainParser::IsPreProcesser() {
    const std::string& prefix = User().PreProcesserStr();
    if (prefix.empty() || !At(prefix)) return false;
    FPosition += static_cast<int>(prefix.size());
    return true;
}

bool TSQLEFountainParser::IsCommentAhead(int tokenStart) {
    const TSQLEFountain& f = User();
    // IsCommenterAt steps over what it finds. This is only a look ahead, so the position is put
    // back and the comment remains to be read as the next token.
    const int at = FPosition;
    for (int n = 1; n <= TSQLEFountain::kCommenters; ++n) {
        // Columns are measured from the start of the preprocessor token here, not from the start
        // of the row: with tokenStart 4, a commenter bound to column 3 matches at position 6.
        if (IsCommenterAt(f.Commenter(n), f.CommenterByte(n), tokenStart)) {
            FPosition = at;
            return true;
        }
    }
    const TFountainBracketCollection& brackets = f.Brackets();
    for (int i = 0; i < brackets.Count(); ++i) {
        const TFountainBracketItem& item = brackets.Items(i);
        // The quotations follow the block comments; they do not end the line.
        if (f.IsQuotation(item.LeftBracket())) break;
        // A bracket missing either string cannot enclose a comment and is passed over.
        if (!item.LeftBracket().empty() && !item.RightBracket().empty() && At(item.LeftBracket()))
            return true;
    }
    return false;
}

void TSQLEFountainParser::PreProcesserProc() {
    FTokenKind = tkUserPreProcesser;
    if (!User().PreComment()) {
        CommentProc();
        // Set again because CommentProc handles the rest as a comment, and the token must still
        // end up as a preprocessor line.
        FTokenKind = tkUserPreProcesser;
        return;
    }
    // A comment that begins right after the prefix belongs to the preprocessor line; one
    // further on ends it, and a block comment goes on as a bracket of its own.
    const int firstEnd = FPosition + 2;
    while (!IsRowEnd(Peek())) {
        if (FPosition >= firstEnd && IsCommentAhead(FTokenStart)) return;
        StepChar();
    }
}

bool TSQLEFountainParser::IsUserQuotation() {
    const TSQLEFountain& f = User();
    // Pairs are tried by number and the first match wins. If pair 1 opens with one quote and pair
    // 2 with three, pair 2 is never reached, so the longer opening needs the lower number.
    for (int n = 1; n <= TSQLEFountain::kQuotations; ++n) {
        const std::string& open = f.Quotation(n);
        if (open.empty() || !At(open)) continue;
        // Numbers run from 1, so an index of 0 never names a pair. UserQuotationProc finds the
        // closing string by this value.
        FElementIndex = n;
        FPosition += static_cast<int>(open.size());
        FTokenKind = tkUserQuotation;
        return true;
    }
    return false;
}

void TSQLEFountainParser::UserQuotationProc() {
    FTokenKind = tkUserQuotation;
    // The number of the pair travels in ElementIndex, also into a row that a wrap cut off.
    const std::string& close = User().ClosingQuotation(FElementIndex);
    // No pair belongs to the index, so there is nothing to search for and the token ends here.
    if (close.empty()) return;
    const auto first = static_cast<std::uint8_t>(close[0]);
    // Stops after the closing string or at the row end, whichever comes first. For a pair "<<" and
    // ">>", the text "<<a>>" is entered at position 2 and left at 5. No escape is recognised: a
    // doubled closing quote ends this token and the second one may open another.
    while (!IsRowEnd(Peek())) {
        // Comparing one byte first avoids a full string comparison at each character.
        if (Peek() == first && At(close)) {
            FPosition += static_cast<int>(close.size());
            return;
        }
        StepChar();
    }
}

bool TSQLEFountainParser::IsWorker1() {
    return AtWorkerPrefix(User().WordList(TSQLEFountain::kWorkerList1), User().Work1Case());
}

bool TSQLEFountainParser::IsWorker2() {
    return AtWorkerPrefix(User().WordList(TSQLEFountain::kWorkerList2), User().Work2Case());
}

void TSQLEFountainParser::InitStateBytes() {
    // The commenters, the preprocessor prefix and the quotations, whose number is carried.
    const TSQLEFountain& f = User();
    // Assigned, not added to, so that bytes from earlier settings do not survive when the method
    // runs again; the loops below then add theirs.
    FStateBytes = BracketStateBytes() | BytesOf(f.PreProcesserStr().substr(0, 1)) |
                  BlankWorkerFirst(f.WordList(TSQLEFountain::kWorkerList1)) |
                  BlankWorkerFirst(f.WordList(TSQLEFountain::kWorkerList2));
    for (int n = 1; n <= TSQLEFountain::kCommenters; ++n)
        FStateBytes |= BytesOf(f.Commenter(n).substr(0, 1));
    for (int n = 1; n <= TSQLEFountain::kQuotations; ++n)
        FStateBytes |= BytesOf(f.Quotation(n).substr(0, 1));
}

}  // namespace tev::colouring
