/*
 * Makes the language fountains on demand, keeps one object per type, and picks one for a file
 * extension or a type number. GetFountain fills an empty slot: it creates the object, lays the
 * stored settings over it, and lets Derive copy the colours borrowed from other fountains. The SQL
 * fountain has to exist before the rest, so creation goes through it first. The extension lists
 * are kept apart from the fountains, which lets an extension be matched before any language is
 * made. Settings travel as component streams, either one per name in the settings store or as
 * lines in one ini section.
 */
#include "colouring/FountainLoader.h"

#include <algorithm>
#include <stdexcept>

#include "colouring/languages/BatFountain.h"
#include "colouring/languages/COBOLFountain.h"
#include "colouring/languages/CSSFountain.h"
#include "colouring/languages/CppFountain.h"
#include "colouring/languages/DelphiFountain.h"
#include "colouring/languages/IniFountain.h"
#include "colouring/languages/IssFountain.h"
#include "colouring/languages/JAVAFountain.h"
#include "colouring/languages/JSPFountain.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/MailLogFountain.h"
#include "colouring/languages/OraFountain.h"
#include "colouring/languages/PHPFountain.h"
#include "colouring/languages/PerlFountain.h"
#include "colouring/languages/RubyFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "colouring/languages/TextFountain.h"
#include "colouring/languages/VBFountain.h"
#include "colouring/languages/XMLFountain.h"
#include "foundation/IniFile.h"
#include "foundation/RegManager.h"
#include "foundation/StringUtils.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/NativeText.h"

namespace tev::colouring {

namespace {

// Writing, reading and checking an export share this name, so the three agree on where the streams
// lie. Changing it would leave existing exports unread.
constexpr std::string_view kIniSection = "Fountain";

// clang-format off
constexpr TFountainTypeInfo kTypes[kFountainTypeCount] = {
    {ftSQL, "SQLFountain1", ".spc,.sql", "SQLFountainExtList", u"PLSQL用強調ファイル", true},
    {ftHTML, "KestoHTMLFountain1", ".htm,.html,.shtml", "KestoHTMLFountainExtList", u"HTML用強調ファイル", true},
    {ftDelphi, "DelphiFountain1", ".dfm,.dpr,.inc,.pas", "DelphiFountainExtList", u"DELPHI用強調ファイル", true},
    {ftJava, "JAVAFountain1", ".class,.java,.js", "JAVAFountainExtList", u"JAVA用強調ファイル", true},
    {ftCpp, "CppFountain1", ".c,.cpp,.h,.hpp", "CppFountainExtList", u"C/C++用強調ファイル", true},
    {ftPerl, "PerlFountain1", ".cgi,.pl,.pm,.pod", "PerlFountainExtList", u"PERL用強調ファイル", true},
    {ftCOBOL, "COBOLFountain1", ".cbl,.cob,.pco", "COBOLFountainExtList", u"COBOL用強調ファイル", true},
    {ftJSP, "JSPFountain2", ".jsp", "JSPFountainExtList", u"JSP用強調ファイル", true},
    {ftVB, "VBFountain1", ".bas", "VBFountainExtList", u"VB用強調ファイル", true},
    {ftCSS, "CSSFountain1", ".css", "CSSFountainExtList", u"CSS用強調ファイル", true},
    {ftShell, "ShellFountain1", ".sh", "ShellFountainExtList", u"UnixShell用強調ファイル", true},
    {ftBat, "BatFountain1", ".bat", "BatFountainExtList", u"Bat用強調ファイル", true},
    {ftRuby, "RubyFountain1", ".rb,.wrb", "RubyFountainExtList", u"Ruby用強調ファイル", true},
    {ftPHP, "PHPFountain1", ".php,.phps", "PHPFountainExtList", u"PHP用強調ファイル", true},
    {ftOra, "OraFountain1", ".ora", "OraFountainExtList", u"ORA用強調ファイル", false},
    {ftIni, "IniFountain1", ".ini", "IniFountainExtList", u"INI用強調ファイル", false},
    {ftIss, "IssFountain1", ".isl,.iss", "IssFountainExtList", u"INNO用強調ファイル", true},
    {ftXML, "XMLFountain1", ".xml", "", u"XML用強調ファイル", false},
    {ftText, "TextFountain1", ".txt", "TextFountainExtList", u"Text用強調ファイル", false},
    {ftMailLog, "MailLogFountain1", ".eml,.log", "MailLogFountainExtList", u"Mail用強調ファイル", false},
};
// clang-format on

// The order in which the lists are asked for an extension.
constexpr TFountainType kLookupOrder[] = {
    ftBat, ftCOBOL, ftCpp, ftDelphi, ftXML,   ftIni, ftIss,  ftJava, ftJSP,  ftMailLog,
    ftOra, ftPerl,  ftPHP, ftRuby,   ftShell, ftSQL, ftText, ftVB,   ftHTML, ftCSS};
// The SQL fountain first: the others take colours from it.
constexpr TFountainType kCreateOrder[] = {
    ftSQL,     ftBat, ftCOBOL, ftCpp, ftDelphi, ftXML,   ftIni,  ftIss, ftJava, ftJSP,
    ftMailLog, ftOra, ftPerl,  ftPHP, ftRuby,   ftShell, ftText, ftVB,  ftHTML, ftCSS};
// Thirteen of the fifteen types marked Stored. HTML and CSS are absent, so they take their stored
// settings when GetFountain makes them and not in this second pass.
constexpr TFountainType kRereadOrder[] = {ftSQL, ftDelphi, ftJava,  ftCpp, ftPerl, ftCOBOL, ftJSP,
                                          ftVB,  ftIss,    ftShell, ftBat, ftRuby, ftPHP};
// Must match the Stored flags in kTypes: WriteRegAll goes by this array, GetFountain by the flag.
// A type in just one of them would be written but not read on creation, or the reverse.
constexpr TFountainType kStoreOrder[] = {ftBat,  ftCOBOL, ftCpp, ftCSS,  ftDelphi,
                                         ftIss,  ftJava,  ftJSP, ftPerl, ftPHP,
                                         ftRuby, ftShell, ftSQL, ftVB,   ftHTML};
// Names all twenty types, including the five whose Stored flag is false, so an export also carries
// fountains that the settings store does not.
constexpr TFountainType kIniOrder[] = {ftBat,   ftCOBOL, ftCpp,     ftCSS, ftDelphi, ftIni, ftIss,
                                       ftJava,  ftJSP,   ftMailLog, ftOra, ftPerl,   ftPHP, ftRuby,
                                       ftShell, ftSQL,   ftText,    ftVB,  ftXML,    ftHTML};

// A negative value becomes a huge index here. The at() calls on fountains_ refuse it with
// std::out_of_range; plain indexing does not check.
size_t Index(TFountainType type) {
    return static_cast<size_t>(type);
}

// A colour of a fountain by its published name; every name asked for here exists.
TFountainColor& ColourNamed(TFountain& fountain, std::string_view name) {
    // Looks the colour up in the published property table, so one helper serves different fountain
    // classes. A name that is missing, or whose object is not a TFountainColor, leaves the pointer
    // null and ends in the exception.
    const platform::TPropertyInfo* p = fountain.Properties().Find(name);
    auto* colour = p && p->Kind == platform::TPropertyKind::Object
                       ? dynamic_cast<TFountainColor*>(&p->MutableObject(fountain))
                       : nullptr;
    if (!colour)
        throw std::logic_error(fountain.ClassName() + " has no colour " + std::string(name));
    return *colour;
}

void Copy(TFountain& to, std::string_view toName, TFountain& from, std::string_view fromName) {
    ColourNamed(to, toName).Assign(ColourNamed(from, fromName));
}

// Returns an owning string because callers append to it, as IniHolds does, or join it into a
// message.
std::string StoredName(TFountainType type) {
    return std::string(FountainTypeInfo(type).ComponentName);
}

// The function-local static is built on first use, so code that runs during static initialisation
// elsewhere still meets a constructed, empty function.
std::function<void()>& ColorsChangedBroadcast() {
    static std::function<void()> broadcast;
    return broadcast;
}

}  // namespace

std::span<const TFountainTypeInfo> FountainTypes() {
    return kTypes;
}

// Works because row n of kTypes describes type n: ftCSS is 9 and stands in the tenth row. Moving a
// row without renumbering the enum would hand out another language's name and extensions. The type
// must lie within 0 to 19.
const TFountainTypeInfo& FountainTypeInfo(TFountainType type) {
    return kTypes[Index(type)];
}

// The class made for a type must be the one its typed getter casts to. Nothing here reads settings
// or touches a loader, which lets CheckIniAll use the result as a throwaway.
std::unique_ptr<TFountain> CreateBuiltInFountain(TFountainType type) {
    std::unique_ptr<TFountain> f;
    switch (type) {
        case ftSQL:
            f = engine::CreateComponent<TSQLFountain3>();
            break;
        case ftHTML:
            f = engine::CreateComponent<TKestoHTMLFountain>();
            break;
        case ftDelphi:
            f = engine::CreateComponent<TDelphiFountain>();
            break;
        case ftJava:
            f = engine::CreateComponent<TJAVAFountain>();
            break;
        case ftCpp:
            f = engine::CreateComponent<TCppFountain>();
            break;
        case ftPerl:
            f = engine::CreateComponent<TPerlFountain>();
            break;
        case ftCOBOL:
            f = engine::CreateComponent<TCOBOLFountain>();
            break;
        case ftJSP:
            f = engine::CreateComponent<TJSPFountain>();
            break;
        case ftVB:
            f = engine::CreateComponent<TVBFountain>();
            break;
        case ftCSS:
            f = engine::CreateComponent<TCSSFountain>();
            break;
        case ftShell:
            f = engine::CreateComponent<TShellFountain>();
            break;
        case ftBat:
            f = engine::CreateComponent<TBatFountain>();
            break;
        case ftRuby:
            f = engine::CreateComponent<TRubyFountain>();
            break;
        case ftPHP:
            f = engine::CreateComponent<TPHPFountain>();
            break;
        case ftOra:
            f = engine::CreateComponent<TOraFountain>();
            break;
        case ftIni:
            f = engine::CreateComponent<TIniFountain>();
            break;
        case ftIss:
            f = engine::CreateComponent<TIssFountain>();
            break;
        case ftXML:
            f = engine::CreateComponent<TXMLFountain>();
            break;
        case ftText:
            f = engine::CreateComponent<TTextFountain>();
            break;
        case ftMailLog:
            f = engine::CreateComponent<TMailLogFountain>();
            break;
    }
    // A value outside the enum matches no case and leaves f null. This test must come before
    // FountainTypeInfo, which would index past kTypes.
    if (!f) throw std::out_of_range("no fountain of type " + std::to_string(type));
    // The component name doubles as the storage key, so renaming one, even JSPFountain2, cuts it
    // off from settings saved under the old name.
    f->SetName(FountainTypeInfo(type).ComponentName);
    return f;
}

// ---- TFountainLoader

TFountainLoader::TFountainLoader(IFountainSettings& settings) : settings_(settings) {
    // The defaults go in first, so a list whose setting cannot be read later still has contents.
    for (const TFountainTypeInfo& t : kTypes)
        lists_[Index(t.Type)].SetCommaText(t.DefaultExtensions);
    if (settings_.UserDefFlgFountain()) {
        if (settings_.ExtListsSaved()) {
            ReadExtLists();
        } else {
            // User settings are in use but no lists have been saved yet. The extensions then come
            // from the fountains themselves, which have to be made and read before the lists can
            // be taken.
            CreateAllFountains();
            ReadAllFromRegistry();
        }
    }
    SaveExtLists();
    // Made at once and not on demand, because its creation hands the delimiter flag to the
    // settings through Derive and AfterSQLRead.
    GetSQLFountain();
}

TFountainLoader::~TFountainLoader() = default;

TFountain& TFountainLoader::GetFountain(TFountainType type) {
    if (TFountain* made = fountains_.at(Index(type)).get()) return *made;
    // The others take colours from the SQL fountain, which therefore comes first.
    if (type != ftSQL) GetSQLFountain();
    // The slot is filled before anything is derived. For XML, Derive calls SyncXMLFountain, which
    // asks for the XML fountain again; with the slot still empty, that call would start making
    // another one without end.
    fountains_[Index(type)] = CreateBuiltInFountain(type);
    TFountain& f = *fountains_[Index(type)];
    // Copied before the stored settings are read, so a stored CSSColor replaces it. The colours
    // Derive copies come after the read and replace what the stream held.
    if (type == ftCSS) Copy(f, "CSSColor", GetSQLFountain(), "Verb");
    if (FountainTypeInfo(type).Stored && settings_.UserDefFlgFountain()) ReadStored(type, f);
    Derive(type, f);
    return f;
}

TFountain* TFountainLoader::Created(TFountainType type) const {
    return fountains_.at(Index(type)).get();
}

// An absent or empty stream is passed over in silence. One that cannot be read is reported, and
// the caller carries on with the fountain.
void TFountainLoader::ReadStored(TFountainType type, TFountain& fountain) {
    const std::string name = StoredName(type);
    const std::optional<std::string> bytes = settings_.ReadStoredFountain(name);
    if (!bytes || bytes->empty()) return;
    std::string error;
    if (!platform::ReadComponentStream(fountain, *bytes, &error))
        Report("The stored settings of " + name + " cannot be read (" + error +
               "); its built-in settings are used");
}

// Has to follow a read of the SQL fountain, from the store or from an export, because the stream
// can change Delimitter and the program-wide flag is copied from it here.
void TFountainLoader::AfterSQLRead(TSQLFountain3& sql) {
    settings_.SetSqlDelimiterFlag(sql.Delimitter());
    sql.UpdateBrackets();
}

void TFountainLoader::Derive(TFountainType type, TFountain& f) {
    // Uses the colour remembered when the SQL fountain was made, not its present one. The style is
    // replaced as a whole by underline or nothing, so a bold URL in SQL does not turn these bold.
    auto followSQLUrl = [this, &f] {
        for (std::string_view name : {"Url", "Mail"}) {
            TFountainColor& c = ColourNamed(f, name);
            c.SetColor(sqlUrlColor_);
            c.SetStyle(sqlUrlUnderline_ ? platform::fsUnderline : 0);
        }
    };
    switch (type) {
        case ftSQL: {
            auto& sql = static_cast<TSQLFountain3&>(f);
            AfterSQLRead(sql);
            const TFountainColor& url = sql.Colour(TSQLFountain3::kUrl);
            // Set before another type can exist, since GetFountain makes SQL first; followSQLUrl
            // relies on that.
            sqlUrlColor_ = url.Color();
            sqlUrlUnderline_ = (url.Style() & platform::fsUnderline) != 0;
            break;
        }
        case ftCSS: {
            TFountain& sql = GetSQLFountain();
            Copy(f, "Reserve", sql, "Reserve");
            Copy(f, "Reserve2", sql, "Constant");
            Copy(f, "Str", sql, "Str");
            Copy(f, "Symbol", sql, "Symbol");
            Copy(f, "Url", sql, "Url");
            // A bracket's colour belongs to its item and not to a named property, hence the
            // separate step. A fountain without brackets skips it.
            if (f.Brackets().Count() > 0)
                f.Brackets().Items(0).ItemColor().Assign(ColourNamed(sql, "Comment"));
            break;
        }
        case ftIni:
            followSQLUrl();
            Copy(f, "Subject", GetSQLFountain(), "Reserve");
            break;
        case ftMailLog:
        case ftText:
            followSQLUrl();
            break;
        case ftXML:
            SyncXMLFountain();
            break;
        default:
            break;
    }
}

// Compares the whole text. In the constructor a damaged stream can be met twice, in GetFountain
// and again in ReadAllFromRegistry, and the same message is then kept once.
void TFountainLoader::Report(std::string problem) {
    if (std::find(problems_.begin(), problems_.end(), problem) == problems_.end())
        problems_.push_back(std::move(problem));
}

// clang-format off
TBatFountain& TFountainLoader::GetBatFountain() { return Get<TBatFountain>(ftBat); }
// In these getters the enum value must name the case of CreateBuiltInFountain that makes the
// returned class. Get casts without a check, so a mismatch would be undefined behaviour and not an
// error.
TCOBOLFountain& TFountainLoader::GetCOBOLFountain() { return Get<TCOBOLFountain>(ftCOBOL); }
TCppFountain& TFountainLoader::GetCppFountain() { return Get<TCppFountain>(ftCpp); }
TDelphiFountain& TFountainLoader::GetDelphiFountain() { return Get<TDelphiFountain>(ftDelphi); }
TXMLFountain& TFountainLoader::GetXMLFountain() { return Get<TXMLFountain>(ftXML); }
TIniFountain& TFountainLoader::GetIniFountain() { return Get<TIniFountain>(ftIni); }
TIssFountain& TFountainLoader::GetIssFountain() { return Get<TIssFountain>(ftIss); }
TJAVAFountain& TFountainLoader::GetJAVAFountain() { return Get<TJAVAFountain>(ftJava); }
TJSPFountain& TFountainLoader::GetJSPFountain() { return Get<TJSPFountain>(ftJSP); }
TMailLogFountain& TFountainLoader::GetMailLogFountain() { return Get<TMailLogFountain>(ftMailLog); }
TOraFountain& TFountainLoader::GetOraFountain() { return Get<TOraFountain>(ftOra); }
TPerlFountain& TFountainLoader::GetPerlFountain() { return Get<TPerlFountain>(ftPerl); }
TPHPFountain& TFountainLoader::GetPHPFountain() { return Get<TPHPFountain>(ftPHP); }
TRubyFountain& TFountainLoader::GetRubyFountain() { return Get<TRubyFountain>(ftRuby); }
TShellFountain& TFountainLoader::GetShellFountain() { return Get<TShellFountain>(ftShell); }
TSQLFountain3& TFountainLoader::GetSQLFountain() { return Get<TSQLFountain3>(ftSQL); }
TTextFountain& TFountainLoader::GetTextFountain() { return Get<TTextFountain>(ftText); }
TVBFountain& TFountainLoader::GetVBFountain() { return Get<TVBFountain>(ftVB); }
TKestoHTMLFountain& TFountainLoader::GetHTMLFountain() { return Get<TKestoHTMLFountain>(ftHTML); }
TCSSFountain& TFountainLoader::GetCSSFountain() { return Get<TCSSFountain>(ftCSS); }
// clang-format on

// ---- lookups

TFountain& TFountainLoader::FountainByExt(std::string_view ext) {
    // An extension held by two lists goes to the type that stands earlier in kLookupOrder: .js in
    // both the Java and the HTML list gives Java. Matching needs no fountain, so one is made only
    // for the type that wins.
    for (TFountainType type : kLookupOrder)
        if (ExtInList(ext, lists_[Index(type)])) return GetFountain(type);
    return FountainByType(settings_.DefParser());
}

// Type 0 needs no branch, as the fallback is the SQL fountain anyway. The -1 that
// TypeOfFountainName returns for an unknown name ends there too.
TFountain& TFountainLoader::FountainByType(int type) {
    if (type >= 1 && type < kFountainTypeCount)
        return GetFountain(static_cast<TFountainType>(type));
    return GetSQLFountain();
}

int TFountainLoader::TypeOfFountainName(std::string_view name) {
    for (const TFountainTypeInfo& t : kTypes)
        if (t.ComponentName == name) return t.Type;
    return -1;
}

// Both sides are folded, so ".SQL" finds ".sql". Comparing lengths first spares folding entries
// that cannot match.
bool TFountainLoader::ExtInList(std::string_view ext, const TStringList& list) {
    if (list.Empty()) return false;
    const std::string wanted = foundation::SjisUpperCase(ext);
    for (int i = 0; i < list.Count(); ++i)
        if (list[i].size() == wanted.size() && foundation::SjisUpperCase(list[i]) == wanted)
            return true;
    return false;
}

// ---- the lists

void TFountainLoader::ReadExtLists() {
    for (const TFountainTypeInfo& t : kTypes) {
        if (t.ExtListSetting.empty()) continue;
        if (std::optional<std::string> text = settings_.ReadExtList(t.ExtListSetting))
            lists_[Index(t.Type)].SetCommaText(*text);
    }
    // XML has no setting of its own; this undoes a change made to its list through the non-const
    // ExtList.
    lists_[Index(ftXML)].SetCommaText(FountainTypeInfo(ftXML).DefaultExtensions);
}

// SetExtListsSaved makes a later start take the ReadExtLists branch of the constructor when user
// settings are in use.
void TFountainLoader::SaveExtLists() {
    settings_.SetExtListsSaved();
    for (const TFountainTypeInfo& t : kTypes)
        if (!t.ExtListSetting.empty())
            settings_.WriteExtList(t.ExtListSetting, lists_[Index(t.Type)].CommaText());
}

// Calls GetFountain for nineteen types, so those not yet made are created here, with their stored
// settings when these are in use.
void TFountainLoader::TakeExtListsFromFountains() {
    for (const TFountainTypeInfo& t : kTypes)
        if (t.Type != ftXML) lists_[Index(t.Type)].Assign(GetFountain(t.Type).FileExtList());
}

// ---- all fountains

void TFountainLoader::CreateAllFountains() {
    for (TFountainType type : kCreateOrder) GetFountain(type);
}

// Reads into the existing objects, so references handed out earlier stay valid and show the new
// settings. The URL colour remembered by Derive is not renewed.
void TFountainLoader::ReadAllFromRegistry() {
    for (TFountainType type : kRereadOrder) {
        TFountain& f = GetFountain(type);
        ReadStored(type, f);
        if (type == ftSQL) AfterSQLRead(static_cast<TSQLFountain3&>(f));
    }
    TakeExtListsFromFountains();
}

bool TFountainLoader::WriteRegAll() {
    bool all = true;
    // The write stands left of &&, so it runs even after an earlier failure. The other way round,
    // the first failure would skip the remaining types.
    for (TFountainType type : kStoreOrder)
        all = settings_.WriteStoredFountain(StoredName(type),
                                            platform::WriteComponentStream(GetFountain(type))) &&
              all;
    return all;
}

platform::TFileResult TFountainLoader::WriteIniAll(std::u16string_view fileName) {
    foundation::TMemIniFile ini(platform::WideToNative(fileName));
    if (!ini.LoadError()) return ini.LoadError();
    WriteIniAll(ini);
    return ini.UpdateFile();
}

void TFountainLoader::WriteIniAll(foundation::TMemIniFile& ini) {
    for (TFountainType type : kIniOrder)
        foundation::PutStreamLines(ini, platform::WriteComponentStream(GetFountain(type)),
                                   kIniSection, StoredName(type));
}

void TFountainLoader::ReadIniAll(std::u16string_view fileName) {
    ReadIniAll(foundation::TMemIniFile(platform::WideToNative(fileName)));
}

// Looks for a single key, such as BatFountain1_c, and says nothing about whether the lines that
// belong to it can be decoded.
bool TFountainLoader::IniHolds(const foundation::TMemIniFile& ini, TFountainType type) {
    return ini.ValueExists(kIniSection, StoredName(type) + "_c");
}

// Types absent from the ini keep what they have. A type not made yet is first created by
// GetFountain, stored settings included, and the exported stream is then laid over it.
void TFountainLoader::ReadIniAll(const foundation::TMemIniFile& ini) {
    for (TFountainType type : kIniOrder) {
        if (!IniHolds(ini, type)) continue;
        const std::string name = StoredName(type);
        TFountain& f = GetFountain(type);
        const std::optional<std::string> bytes = foundation::GetStreamLines(ini, kIniSection, name);
        // Reported as it stands when the lines yield no bytes, because the stream reader is then
        // not called and cannot supply a reason.
        std::string error = "its lines are damaged";
        if (!bytes || !platform::ReadComponentStream(f, *bytes, &error)) {
            Report("The settings of " + name + " in the file cannot be read (" + error + ")");
            continue;
        }
        if (type == ftSQL) AfterSQLRead(static_cast<TSQLFountain3&>(f));
    }
}

// Reads into scratch fountains, so the check changes no live fountain and needs no loader. Damage
// is found before ReadIniAll has replaced part of the settings.
std::vector<std::string> TFountainLoader::CheckIniAll(const foundation::TMemIniFile& ini) {
    std::vector<std::string> damaged;
    for (TFountainType type : kIniOrder) {
        if (!IniHolds(ini, type)) continue;
        const std::string name = StoredName(type);
        const std::optional<std::string> bytes = foundation::GetStreamLines(ini, kIniSection, name);
        std::unique_ptr<TFountain> scratch = CreateBuiltInFountain(type);
        if (!bytes || !platform::ReadComponentStream(*scratch, *bytes)) damaged.push_back(name);
    }
    return damaged;
}

// References and pointers obtained from the getters or Created dangle after this. The extension
// lists remain, and the next GetFountain makes a new object.
void TFountainLoader::FreeFountains() {
    for (auto& f : fountains_) f.reset();
}

// Asking for the three fountains creates those that are missing. Calling this again after HTML or
// SQL changed brings the XML colours up to date.
void TFountainLoader::SyncXMLFountain() {
    TFountain& xml = GetXMLFountain();
    TFountain& html = GetHTMLFountain();
    TFountain& sql = GetSQLFountain();
    platform::TStringList xmlExtensions;
    xmlExtensions.Add(".xml");
    xml.SetFileExtList(xmlExtensions);
    TFountainBracketCollection& brackets = xml.Brackets();
    for (int i = 0; i < brackets.Count(); ++i) {
        // The first bracket keeps its own colour and gets a bold style; the later ones are
        // assigned the HTML comment colour.
        if (i == 0)
            brackets.Items(i).ItemColor().SetStyle(platform::fsBold);
        else
            brackets.Items(i).ItemColor().Assign(ColourNamed(html, "Comment"));
    }
    Copy(xml, "TagColor", html, "TagColor");
    // Source and target are both xml: TagElement gets what the line above has just copied, so the
    // two lines cannot be swapped.
    Copy(xml, "TagElement", xml, "TagColor");
    Copy(xml, "TagAttribute", html, "TagAttribute");
    Copy(xml, "TagAttributeValue", html, "TagAttributeValue");
    Copy(xml, "Symbol", sql, "Symbol");
    Copy(xml, "Int", sql, "Int");
    Copy(xml, "Ampersand", html, "Ampersand");
}

// ---- the broadcast

void SetColorsChangedBroadcast(std::function<void()> broadcast) {
    ColorsChangedBroadcast() = std::move(broadcast);
}

void BroadcastColorsChanged() {
    // Calling an empty std::function throws std::bad_function_call, so it is tested first.
    if (const std::function<void()>& broadcast = ColorsChangedBroadcast()) broadcast();
}

}  // namespace tev::colouring
