/*
 * Describes each language's word lists, colours and switches in constant tables, and reads or
 * changes them on a fountain by property name. The tables hold names only; the accessors resolve
 * them at run time, and a name that does not resolve gives null, false or no change instead of an
 * error. One set of common colours is read from the SQL fountain and spread over all the fountains
 * of the table by each entry's rules. That spreading has a fixed order: common colours, then
 * brackets, then copies between fountains, then the fixed element colours, and the SQL brackets
 * last.
 */
#include "prefs/model/FountainColors.h"

#include "colouring/languages/CSSFountain.h"
#include "colouring/languages/LanguageFountain.h"
#include "colouring/languages/SQLFountain3.h"

namespace tev::prefs {
namespace {

using colouring::TFountain;
using colouring::TFountainColor;
using namespace colouring;  // the type numbers
using C = TCommon;

// ---- the table

constexpr TCommonRule kSQLCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Constant"}, {C::Key3, "Verb"},
    {C::Symbol, "Symbol"},   {C::Url, "Url"},      {C::Url, "Mail"},      {C::Int, "Int"}};
// The last string of a row is the property name handed to the word list functions, and the first
// two are captions. Rows with the same first caption belong together; an empty one, as for
// FileExtList, names no group.
constexpr TMemoField kSQLMemos[] = {{u"第1,第2", u"キーワード1", "ReserveWordList"},
                                    {u"第1,第2", u"キーワード2", "ConstantWordList"},
                                    {u"第3,タグ", u"キーワード3", "VerbWordList"},
                                    {u"第3,タグ", u"HTMLタグ", "TagElementList"},
                                    {u"DML,変数", u"トランザクション", "CommitWordList"},
                                    {u"DML,変数", u"DMLキーワード", "DMLWordList"},
                                    {u"DML,変数", u"変数接頭文字1", "WorkerList1"},
                                    {u"DML,変数", u"変数接頭文字2", "WorkerList2"},
                                    {u"", u"拡張子", "FileExtList"}};
// None of these names occurs in kSQLCommons, so applying the common colours leaves them as they
// are set here. HTMLTagColor is also distinct from the TagColor that kCopies fills.
constexpr TColourField kSQLColours[] = {{u"第1,第2", u"文字列の強調", "DelimitterColor"},
                                        {u"第3,タグ", u"HTMLタグ", "HTMLTagColor"},
                                        {u"DML,変数", u"トランザクション", "Commit"},
                                        {u"DML,変数", u"DMLキーワード", "DML"},
                                        {u"DML,変数", u"変数1", "Work1"},
                                        {u"DML,変数", u"変数2", "Work2"}};
constexpr TSwitchField kSQLSwitches[] = {
    {u"第1,第2", u"文字列の強調", "Delimitter",
     u"文字列を強調します。動的SQLのSQL文強調はしなくなります。"}};

// The property names are lookup keys and must keep their spelling, "Forth", "Nineth" and
// "Twelveth" included: a corrected spelling would match no property and the field would silently
// do nothing. The rows are not in numeric order either; Eleventh stands on page 5 and Tenth on
// page 6.
constexpr TMemoField kHTMLMemos[] = {{u" 1 ", u"色設定", "ReserveWordList"},
                                     {u" 1 ", u"色設定", "SecondWordList"},
                                     {u" 2 ", u"色設定", "ThirdWordList"},
                                     {u" 2 ", u"色設定", "ForthWordList"},
                                     {u" 3 ", u"色設定", "FifthWordList"},
                                     {u" 3 ", u"色設定", "SixthWordList"},
                                     {u" 4 ", u"色設定", "SeventhWordList"},
                                     {u" 4 ", u"色設定", "EighthWordList"},
                                     {u" 5 ", u"色設定", "NinethWordList"},
                                     {u" 5 ", u"色設定", "EleventhWordList"},
                                     {u" 6 ", u"色設定", "TenthWordList"},
                                     {u" 6 ", u"色設定", "TagWordList"},
                                     {u" 7 ", u"色設定", "ThirteenthWordList"},
                                     {u" 7 ", u"色設定", "TwelvethWordList"},
                                     {u"", u"拡張子", "FileExtList"}};
// TagColor, TagAttribute and TagAttributeValue are also the sources of most rows in kCopies, so a
// change to them reaches SQL, PHP and the tabless fountains when the common colours are applied.
constexpr TColourField kHTMLColours[] = {
    {u"基本", u"TagColor", "TagColor"},
    {u"基本", u"TagAttribute", "TagAttribute"},
    {u"基本", u"TagAttributeValue", "TagAttributeValue", {"Str"}},
    {u"基本", u"実態参照", "Ampersand"},
    {u"基本", u"機種依存文字", "PlatformDependent"},
    {u"基本", u"半角カタカナ", "Kana"},
    {u" 1 ", u"色設定", "Reserve"},
    {u" 1 ", u"色設定", "Second"},
    {u" 2 ", u"色設定", "Third"},
    {u" 2 ", u"色設定", "Forth"},
    {u" 3 ", u"色設定", "Fifth"},
    {u" 3 ", u"色設定", "Sixth"},
    {u" 4 ", u"色設定", "Seventh"},
    {u" 4 ", u"色設定", "Eighth"},
    {u" 5 ", u"色設定", "Nineth"},
    {u" 5 ", u"色設定", "Eleventh"},
    {u" 6 ", u"色設定", "Tenth"},
    {u" 6 ", u"色設定", "TagWord"},
    {u" 7 ", u"色設定", "Thirteenth"},
    {u" 7 ", u"色設定", "Twelveth"}};
// Has no keyword or number rule, so the common keyword colours leave all the word colours of HTML
// alone. Url and Mail both take the common Url colour, here and wherever else both are listed.
constexpr TCommonRule kHTMLCommons[] = {
    {C::Comment, "Comment"}, {C::Symbol, "Symbol"}, {C::Url, "Url"}, {C::Url, "Mail"}};

constexpr TMemoField kDelphiMemos[] = {{u"第1,第2", u"キーワード1", "ReserveWordList"},
                                       {u"第1,第2", u"キーワード2", "ConstantWordList"},
                                       {u"第3", u"キーワード3", "VariableWordList"},
                                       {u"", u"拡張子", "FileExtList"}};
constexpr TColourField kDelphiColours[] = {{u"", u"文字列", "Str"}};
// The third common keyword colour goes to Variable here, while SQL gives it to Verb. The rule
// binds a common slot to whatever the language calls its own colour.
constexpr TCommonRule kDelphiCommons[] = {{C::Comment, "Comment"}, {C::Key1, "Reserve"},
                                          {C::Key2, "Constant"},   {C::Key3, "Variable"},
                                          {C::Symbol, "Symbol"},   {C::Int, "Int"}};

// Shared by JAVA, Perl, VB and SHELL; a row added here appears for all four.
constexpr TMemoField kTwoListMemos[] = {{u"", u"キーワード1", "ReserveWordList"},
                                        {u"", u"キーワード2", "ConstantWordList"},
                                        {u"", u"拡張子", "FileExtList"}};
// Shared by C/C++ and BAT, which have a single keyword list.
constexpr TMemoField kOneListMemos[] = {{u"", u"キーワード1", "ReserveWordList"},
                                        {u"", u"拡張子", "FileExtList"}};

constexpr TColourField kJavaColours[] = {{u"", u"囲み文字列", "Str"}};
constexpr TCommonRule kJavaCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Constant"}, {C::Symbol, "Symbol"},
    {C::Url, "Url"},         {C::Url, "Mail"},     {C::Int, "Int"}};

// The preprocessor colour has no common rule, so it changes only when set for C/C++ itself.
constexpr TColourField kCppColours[] = {{u"", u"ﾌﾟﾘﾌﾟﾛｾｯｻ", "PreProcessor"}};
constexpr TSwitchField kCppSwitches[] = {{u"", u"コメント有効", "PreComment"}};
constexpr TCommonRule kCppCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Symbol, "Symbol"}, {C::Int, "Int"}};

constexpr TColourField kPerlColours[] = {{u"", u"変数", "PerlVar"},
                                         {u"", u"ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ", "DoubleQuotation"},
                                         {u"", u"ｼﾝｸﾞﾙｺｰﾃｰｼｮﾝ", "SingleQuotation"},
                                         {u"", u"ﾕｰｻﾞｰ関数", "Ampersand"},
                                         {u"", u"ﾋｱﾄﾞｷｭﾒﾝﾄ", "Here"}};
constexpr TSwitchField kPerlSwitches[] = {{u"", u"HTMLﾀｸﾞ強調", "HereHtml"}};
// Shared by Perl and SHELL, so a rule added for one also recolours the other.
constexpr TCommonRule kConstantCommons[] = {{C::Comment, "Comment"},
                                            {C::Key1, "Reserve"},
                                            {C::Key2, "Constant"},
                                            {C::Symbol, "Symbol"},
                                            {C::Int, "Int"}};

constexpr TMemoField kCOBOLMemos[] = {{u"", u"キーワード1", "ReserveWordList"},
                                      {u"", u"キーワード2", "VerbList"},
                                      {u"", u"拡張子", "FileExtList"}};
// Verb takes the second common keyword colour here, not the third as in SQL, because COBOL has
// just two keyword lists.
constexpr TCommonRule kCOBOLCommons[] = {{C::Comment, "Comment"},
                                         {C::Key1, "Reserve"},
                                         {C::Key2, "Verb"},
                                         {C::Symbol, "Symbol"},
                                         {C::Int, "Int"}};

constexpr TMemoField kThreeListMemos[] = {{u"", u"キーワード1", "ReserveWordList"},
                                          {u"", u"キーワード2", "ConstantWordList"},
                                          {u"", u"キーワード3", "VerbWordList"},
                                          {u"", u"拡張子", "FileExtList"}};
// PlatformDependent and Kana are copied from here to the mail log fountain, not from the HTML
// colours of the same names.
constexpr TColourField kJSPColours[] = {
    {u"HTMLタグ", u"TagColor", "TagColor", {"TagElement"}},
    {u"HTMLタグ", u"TagAttribute", "TagAttribute"},
    {u"HTMLタグ", u"TagAttributeValue", "TagAttributeValue", {"Str"}},
    {u"", u"機種依存文字", "PlatformDependent"},
    {u"", u"半角カタカナ", "Kana"}};
constexpr TCommonRule kJSPCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Constant"}, {C::Key3, "Verb"},
    {C::Symbol, "Symbol"},   {C::Url, "Url"},      {C::Url, "Mail"}};
// Only brackets that start with one of these take the comment colour in JSP; its other brackets
// keep their own. The match is on the whole left bracket, so an opener with one more character
// would not count.
constexpr std::string_view kJSPOpeners[] = {"<!--", "<%--"};

constexpr TCommonRule kVBCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Constant"}, {C::Symbol, "Symbol"},
    {C::Url, "Url"},         {C::Url, "Mail"},     {C::Int, "Int"}};

constexpr TColourField kShellColours[] = {{u"", u"Shell変数", "PerlVar"},
                                          {u"", u"ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ", "DoubleQuotation"},
                                          {u"", u"ｼﾝｸﾞﾙｺｰﾃｰｼｮﾝ", "SingleQuotation"}};

constexpr TColourField kBatColours[] = {{u"", u"ﾀﾞﾌﾞﾙｺｰﾃｰｼｮﾝ", "Str"},
                                        {u"", u"ラベル", "Step", {"Constant"}},
                                        {u"", u"環境変数", "Parc"}};
// There is no rule for the second keyword slot, so Constant, which is named beside Step above, is
// not overwritten by the common colours.
constexpr TCommonRule kBatCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Symbol, "Symbol"}, {C::Int, "Int"}};

constexpr TMemoField kRubyMemos[] = {{u"", u"キーワード1", "ReserveWordList"},
                                     {u"", u"キーワード2", "UserKeyWordList"},
                                     {u"", u"拡張子", "FileExtList"}};
constexpr TColourField kRubyColours[] = {
    {u"", u"InstanceVar", "InstanceVar"}, {u"", u"ClassVar", "ClassVar"},
    {u"", u"RubySymbol", "RubySymbol"},   {u"", u"Regexp", "Regexp"},
    {u"", u"Definition", "Definition"},   {u"", u"GlobalVar", "GlobalVar"}};
// The second common keyword colour goes to UserKeyWord, matching the second word list of this
// language.
constexpr TCommonRule kRubyCommons[] = {{C::Comment, "Comment"},
                                        {C::Key1, "Reserve"},
                                        {C::Key2, "UserKeyWord"},
                                        {C::Symbol, "Symbol"},
                                        {C::Int, "Int"}};

constexpr TMemoField kPHPMemos[] = {{u"第1,第2", u"キーワード1", "ReserveWordList"},
                                    {u"第1,第2", u"キーワード2", "ReserveWordList2"},
                                    {u"第3,タグ", u"キーワード3", "ReserveWordList3"},
                                    {u"第3,タグ", u"HTMLﾀｸﾞ", "ReserveWordList4"},
                                    {u"第3,タグ", u"変数接頭文字1", "WorkerList1"},
                                    {u"", u"拡張子", "FileExtList"}};
constexpr TSwitchField kPHPSwitches[] = {{u"", u"HTMLﾒﾆｭｰ表示", "HTMLMenuFlag"}};
// Covers three of the four keyword lists. Reserve4, the colour of the fourth, is left out because
// it follows the HTML tag colour through kCopies.
constexpr TCommonRule kPHPCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Reserve2"}, {C::Key3, "Reserve3"},
    {C::Symbol, "Symbol"},   {C::Url, "Url"},      {C::Url, "Mail"},      {C::Int, "Int"}};

constexpr TMemoField kInnoMemos[] = {{u"", u"キーワード1", "ReserveWordList"},
                                     {u"", u"キーワード2", "ConstantWordList"},
                                     {u"", u"キーワード3", "CodeKeywordList"},
                                     {u"", u"拡張子", "FileExtList"}};
// "[" and "{" are no property names: FountainColour finds them by searching the brackets for that
// left bracket. Quotation is looked up as an ordinary property.
constexpr TColourField kInnoColours[] = {{u"", u"[ ] で囲まれた語", "["},
                                         {u"", u"{ } で囲まれた語", "{"},
                                         {u"", u"\" \" で囲まれた語", "Quotation"}};
constexpr TCommonRule kInnoCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Constant"}, {C::Key3, "CodeKeyword"},
    {C::Symbol, "Symbol"},   {C::Url, "Url"},      {C::Url, "Mail"},      {C::Int, "Int"}};
// The counterpart of the two bracket colours above. These brackets are excluded from the comment
// colour, since otherwise applying the common colours would overwrite what the user chose for
// them.
constexpr std::string_view kInnoOpeners[] = {"[", "{"};

// SetFountainWordList has a separate branch for TCSSFountain that knows ReserveWordList2 and
// CSSColorWordList by these exact names, so a rename has to be made there too.
constexpr TMemoField kCSSMemos[] = {{u"", u"キーワード1", "ReserveWordList"},
                                    {u"", u"キーワード2", "ReserveWordList2"},
                                    {u"", u"予約色", "CSSColorWordList"},
                                    {u"", u"拡張子", "FileExtList"}};
constexpr TColourField kCSSColours[] = {{u"色", u"色,予約色", "CSSColor"},
                                        {u"色", u"クラス名", "CssClass"},
                                        {u"色", u"ＩＤ名", "CssID"}};
// The dotted name reaches a colour inside a nested object: FountainColour looks up the object
// property Colors first and Comment within it.
constexpr TCommonRule kCSSCommons[] = {{C::Comment, "Colors.Comment"},
                                       {C::Key1, "Reserve"},
                                       {C::Key2, "Reserve2"},
                                       {C::Symbol, "Symbol"},
                                       {C::Url, "Url"}};

// The fountains without a tab.
constexpr TCommonRule kOraCommons[] = {
    {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Constant"}, {C::Symbol, "Symbol"},
    {C::Int, "Int"},         {C::Url, "Url"},      {C::Url, "Mail"}};
constexpr TCommonRule kUrlCommons[] = {{C::Url, "Url"}, {C::Url, "Mail"}};

// ApplyCommonColors walks every row, the tabless ones with -1 included, so a fountain missing from
// this table gets no common colours. The word list, colour and switch spans are empty for those
// rows, while their common rules still count. COBOL and VB have an empty colour span too: all the
// colours this table gives them are common ones.
constexpr TFountainTab kTabs[] = {
    {u"PLSQL", ftSQL, 0, kSQLMemos, kSQLColours, kSQLSwitches, kSQLCommons},
    {u"HTML", ftHTML, 0, kHTMLMemos, kHTMLColours, {}, kHTMLCommons, TBracketRule::All},
    {u"DELPHI", ftDelphi, 0, kDelphiMemos, kDelphiColours, {}, kDelphiCommons, TBracketRule::All},
    {u"JAVA", ftJava, 0, kTwoListMemos, kJavaColours, {}, kJavaCommons, TBracketRule::All},
    {u"C/C++", ftCpp, 0, kOneListMemos, kCppColours, kCppSwitches, kCppCommons, TBracketRule::All},
    {u"Perl", ftPerl, 0, kTwoListMemos, kPerlColours, kPerlSwitches, kConstantCommons,
     TBracketRule::All},
    {u"COBOL", ftCOBOL, 0, kCOBOLMemos, {}, {}, kCOBOLCommons, TBracketRule::All},
    {u"JSP",
     ftJSP,
     1,
     kThreeListMemos,
     kJSPColours,
     {},
     kJSPCommons,
     TBracketRule::Opened,
     kJSPOpeners},
    {u"VB", ftVB, 1, kTwoListMemos, {}, {}, kVBCommons, TBracketRule::All},
    {u"SHELL", ftShell, 1, kTwoListMemos, kShellColours, {}, kConstantCommons, TBracketRule::All},
    {u"BAT", ftBat, 1, kOneListMemos, kBatColours, {}, kBatCommons},
    {u"Ruby", ftRuby, 1, kRubyMemos, kRubyColours, {}, kRubyCommons},
    {u"PHP", ftPHP, 1, kPHPMemos, {}, kPHPSwitches, kPHPCommons, TBracketRule::All},
    {u"Inno",
     ftIss,
     1,
     kInnoMemos,
     kInnoColours,
     {},
     kInnoCommons,
     TBracketRule::NotOpened,
     kInnoOpeners},
    {u"CSS", ftCSS, 1, kCSSMemos, kCSSColours, {}, kCSSCommons, TBracketRule::First},
    {u"", ftOra, -1, {}, {}, {}, kOraCommons},
    {u"", ftIni, -1, {}, {}, {}, kOraCommons, TBracketRule::AllReserve},
    {u"", ftText, -1, {}, {}, {}, kUrlCommons},
    {u"", ftMailLog, -1, {}, {}, {}, kUrlCommons},
};

// Each row gives the receiving fountain and colour first, then the source. No source is itself a
// receiver, so the rows can run in any order and no value passes through two copies; a new row
// that breaks this would make the order matter. The receivers are absent from the common rules of
// their own fountains, so the two steps do not compete for one colour.
constexpr TCopyRule kCopies[] = {
    {ftSQL, "TagColor", ftHTML, "TagColor"},
    {ftSQL, "TagAttribute", ftHTML, "TagAttribute"},
    {ftSQL, "TagAttributeValue", ftHTML, "TagAttributeValue"},
    {ftPHP, "Reserve4", ftHTML, "TagColor"},
    {ftPHP, "TagColor", ftHTML, "TagColor"},
    {ftPHP, "Work1", ftSQL, "Work1"},
    {ftOra, "TagColor", ftHTML, "TagColor"},
    {ftOra, "TagAttribute", ftHTML, "TagAttribute"},
    {ftIni, "TagColor", ftHTML, "TagColor"},
    {ftIni, "TagAttribute", ftHTML, "TagAttribute"},
    {ftMailLog, "PlatformDependent", ftJSP, "PlatformDependent"},
    {ftMailLog, "Kana", ftJSP, "Kana"},
};

// ---- properties by name

const platform::TPropertyInfo* FindOfKind(const platform::TPersistent& o, std::string_view name,
                                          platform::TPropertyKind kind) {
    // The kind is part of the match: a property of the right name but another kind counts as
    // absent. Callers can therefore use the accessor of that kind without checking again. The
    // accessors still need the object, because the entry describes the property and does not hold
    // its value.
    for (const platform::TPropertyInfo& p : o.Properties().Items())
        if (p.Kind == kind && platform::SameIdent(p.Name, name)) return &p;
    return nullptr;
}

bool OpenedBy(const colouring::TFountainBracketItem& item,
              std::span<const std::string_view> openers) {
    // With an empty opener list nothing matches, so the Opened rule would then take no bracket and
    // NotOpened would take all of them.
    for (std::string_view o : openers)
        if (item.LeftBracket() == o) return true;
    return false;
}

// Copies colour and style into the item colours of the brackets that the tab's rule selects; the
// others keep what they have. `reserve` matters for AllReserve alone, and when it is null that
// rule falls back to the comment colour.
void ApplyToBrackets(TFountain& f, const TFountainTab& tab, const TFountainColor& comment,
                     const TFountainColor* reserve) {
    auto& brackets = f.Brackets();
    for (int i = 0; i < brackets.Count(); ++i) {
        colouring::TFountainBracketItem& item = brackets.Items(i);
        bool takes = false;
        switch (tab.Brackets) {
            case TBracketRule::None:
                break;
            case TBracketRule::All:
            case TBracketRule::AllReserve:
                takes = true;
                break;
            case TBracketRule::Opened:
                takes = OpenedBy(item, tab.Openers);
                break;
            case TBracketRule::NotOpened:
                takes = !OpenedBy(item, tab.Openers);
                break;
            // Only the bracket at index 0 follows the comment colour, so this rule depends on the
            // order in which the fountain holds its brackets.
            case TBracketRule::First:
                takes = i == 0;
                break;
        }
        if (!takes) continue;
        const TFountainColor& from =
            tab.Brackets == TBracketRule::AllReserve && reserve ? *reserve : comment;
        item.ItemColor().SetColor(from.Color());
        item.ItemColor().SetStyle(from.Style());
    }
}

}  // namespace

std::span<const TFountainTab> FountainTabs() {
    return kTabs;
}

std::span<const TCopyRule> FountainCopyRules() {
    return kCopies;
}

// Resolves three forms of name: a left bracket, a property, and a property of a nested object. The
// result points into the fountain, so writing through it changes the fountain directly and it must
// not be kept beyond the fountain's life. Null means that the name is unknown or that the object
// found is not a colour.
TFountainColor* FountainColour(TFountain& fountain, std::string_view name) {
    if (name == "[" || name == "{") {
        for (int i = 0; i < fountain.Brackets().Count(); ++i)
            if (fountain.Brackets().Items(i).LeftBracket() == name)
                return &fountain.Brackets().Items(i).ItemColor();
        return nullptr;
    }
    platform::TPersistent* owner = &fountain;
    // For "Colors.Comment" the dot is at index 6, so Colors becomes the owner and Comment the name
    // looked up in it. Only the first dot splits; with a second one the rest would be sought as a
    // single property name.
    if (const size_t dot = name.find('.'); dot != std::string_view::npos) {
        const auto* outer =
            FindOfKind(fountain, name.substr(0, dot), platform::TPropertyKind::Object);
        if (!outer) return nullptr;
        owner = &outer->MutableObject(fountain);
        name = name.substr(dot + 1);
    }
    const auto* p = FindOfKind(*owner, name, platform::TPropertyKind::Object);
    if (!p) return nullptr;
    return dynamic_cast<TFountainColor*>(&p->MutableObject(*owner));
}

// The list belongs to the fountain and is returned as const: changes go through
// SetFountainWordList, which uses the fountain's setters. Null when there is no string list of
// that name.
const platform::TStringList* FountainWordList(TFountain& fountain, std::string_view name) {
    if (name == "FileExtList") return &fountain.FileExtList();
    const auto* p = FindOfKind(fountain, name, platform::TPropertyKind::StringList);
    return p ? &p->MutableStringList(fountain) : nullptr;
}

// Tries the two lists common to all fountains, then the word list parts of a table-described
// language, then the extra lists of CSS. False means that no branch knew the name and nothing was
// changed.
bool SetFountainWordList(TFountain& fountain, std::string_view name,
                         const platform::TStringList& words) {
    if (name == "FileExtList") {
        fountain.SetFileExtList(words);
        return true;
    }
    if (name == "ReserveWordList") {
        fountain.SetReserveWordList(words);
        return true;
    }
    if (auto* language = dynamic_cast<colouring::TLanguageFountain*>(&fountain)) {
        const auto parts = language->Description().Parts;
        // The setter takes the index among all the parts, not among the word lists. If the word
        // list is the third part overall but the first of its kind, 2 must be passed, so parts of
        // other kinds are skipped without being removed from the count.
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].Kind == colouring::TLanguagePart::TKind::WordList &&
                platform::SameIdent(parts[i].Name, name)) {
                language->SetPartWordList(static_cast<int>(i), words);
                return true;
            }
    }
    if (auto* css = dynamic_cast<colouring::TCSSFountain*>(&fountain)) {
        if (name == "ReserveWordList2") {
            css->SetReserveWordList2(words);
            return true;
        }
        if (name == "CSSColorWordList") {
            css->SetCSSColorWordList(words);
            return true;
        }
    }
    return false;
}

// A fountain without the switch reads as off, so callers cannot tell a missing switch from one
// that is cleared.
bool FountainSwitch(TFountain& fountain, std::string_view name) {
    const auto* p = FindOfKind(fountain, name, platform::TPropertyKind::Boolean);
    return p && p->GetOrdinal(fountain) != 0;
}

void SetFountainSwitch(TFountain& fountain, std::string_view name, bool on) {
    if (const auto* p = FindOfKind(fountain, name, platform::TPropertyKind::Boolean))
        p->SetOrdinal(fountain, on ? 1 : 0);
}

// The one box flag means underline for links and bold for everything else. The style is replaced,
// not merged: with `box` false it becomes 0, and any other style bit the colour had is lost.
void SetColourAndBox(TFountainColor& colour, platform::TColor color, bool box, bool underline) {
    colour.SetColor(color);
    colour.SetStyle(box ? (underline ? platform::fsUnderline : platform::fsBold) : 0);
}

bool IsBold(const TFountainColor& colour) {
    return (colour.Style() & platform::fsBold) != 0;
}

// Takes the SQL fountain as the holder of the common colours; ApplyCommonColors later writes them
// back to it along with the others. A colour that is not found leaves its slot at the default
// value. Mail is not read, because it receives the Url colour anyway.
TCommonColors CommonColorsOf(TFountainLoader& loader) {
    TFountain& sql = loader.GetFountain(ftSQL);
    TCommonColors common;
    const std::pair<TCommon, std::string_view> names[] = {
        {C::Comment, "Comment"}, {C::Key1, "Reserve"}, {C::Key2, "Constant"}, {C::Key3, "Verb"},
        {C::Symbol, "Symbol"},   {C::Url, "Url"},      {C::Int, "Int"}};
    for (const auto& [which, name] : names) {
        const TFountainColor* c = FountainColour(sql, name);
        if (!c) continue;
        TCommonColor& to = common[static_cast<size_t>(which)];
        to.Color = c->Color();
        // Reverses SetColourAndBox: the Url box was stored as underline, so testing for bold would
        // report it as off.
        to.Box = which == C::Url ? (c->Style() & platform::fsUnderline) != 0 : IsBold(*c);
    }
    return common;
}

void ApplyCommonColors(TFountainLoader& loader, const TCommonColors& common) {
    for (const TFountainTab& tab : kTabs) {
        TFountain& f = loader.GetFountain(tab.Type);
        // A colour with no rule keeps its value, and so does one whose name the fountain does not
        // have.
        for (const TCommonRule& rule : tab.Commons) {
            TFountainColor* colour = FountainColour(f, rule.Colour);
            if (!colour) continue;
            const TCommonColor& c = common[static_cast<size_t>(rule.Common)];
            SetColourAndBox(*colour, c.Color, c.Box, rule.Common == C::Url);
        }
        // Runs after the rules, so that Reserve already holds the new first keyword colour when
        // the AllReserve brackets of the ini fountain copy it. The comment colour is built afresh
        // from slot 0 of the common set, which makes it independent of how the fountain names its
        // own, as with the nested one of CSS.
        if (tab.Brackets != TBracketRule::None && !tab.Commons.empty()) {
            TFountainColor comment;
            SetColourAndBox(comment, common[0].Color, common[0].Box);
            ApplyToBrackets(f, tab, comment, f.Reserve());
        }
    }
    // Carries over colours that are set for one language only and are not part of the common set,
    // such as the HTML tag colours. A row with either end missing is skipped.
    for (const TCopyRule& copy : kCopies) {
        TFountainColor* to = FountainColour(loader.GetFountain(copy.To), copy.ToColour);
        TFountainColor* from = FountainColour(loader.GetFountain(copy.From), copy.FromColour);
        if (!to || !from) continue;
        to->SetColor(from->Color());
        to->SetStyle(from->Style());
    }
    // TagElement of these two fountains has neither a common rule nor a copy row, so it is put
    // back to plain black on each call, whatever it held before.
    for (TFountainType type : {ftOra, ftIni})
        if (TFountainColor* element = FountainColour(loader.GetFountain(type), "TagElement"))
            SetColourAndBox(*element, platform::clBlack, false);
    // Its brackets follow the comment and string-emphasis colours.
    loader.GetSQLFountain().UpdateBrackets();
}

}  // namespace tev::prefs
