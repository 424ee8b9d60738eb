#pragma once
// The twenty built-in fountains of the editor, one instance per language shared by every
// editor window, and the lists of file extensions that select them. A fountain is made on
// first use and takes the user's stored settings when those are in use; the languages
// without settings of their own take their colours from the SQL and HTML fountains. The
// loader also stores and restores every fountain in the settings store and in settings
// export files.
//
// What is stored comes from outside: a stored fountain that cannot be read leaves that
// fountain with its built-in settings, and the loader reports it once.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colouring/Fountain.h"
#include "platform/core/SafeFile.h"

namespace tev::foundation {
class TMemIniFile;
}

namespace tev::colouring {

class TBatFountain;
class TCOBOLFountain;
class TCppFountain;
class TCSSFountain;
class TDelphiFountain;
class TIniFountain;
class TIssFountain;
class TJAVAFountain;
class TJSPFountain;
class TKestoHTMLFountain;
class TMailLogFountain;
class TOraFountain;
class TPerlFountain;
class TPHPFountain;
class TRubyFountain;
class TShellFountain;
class TSQLFountain3;
class TTextFountain;
class TVBFountain;
class TXMLFountain;

// The number of a built-in fountain (the setting FDefParser holds one).
enum TFountainType : int {
    ftSQL = 0,
    ftHTML = 1,
    ftDelphi = 2,
    ftJava = 3,
    ftCpp = 4,
    ftPerl = 5,
    ftCOBOL = 6,
    ftJSP = 7,
    ftVB = 8,
    ftCSS = 9,
    ftShell = 10,
    ftBat = 11,
    ftRuby = 12,
    ftPHP = 13,
    ftOra = 14,
    ftIni = 15,
    ftIss = 16,
    ftXML = 17,
    ftText = 18,
    ftMailLog = 19,
};
inline constexpr int kFountainTypeCount = 20;

struct TFountainTypeInfo {
    TFountainType Type;
    // The name under which the fountain is stored.
    std::string_view ComponentName;
    // Comma text, lower case, ascending.
    std::string_view DefaultExtensions;
    // The setting that holds the extension list; empty for XML, whose list is fixed.
    std::string_view ExtListSetting;
    // The program's name of the type in its lists and menus.
    std::u16string_view DisplayName;
    // Stored in the settings store with the user's changes.
    bool Stored;
};

// In type order.
std::span<const TFountainTypeInfo> FountainTypes();
const TFountainTypeInfo& FountainTypeInfo(TFountainType type);
// A new fountain of that type with its built-in settings and its component name, owned by
// the caller and shared with nobody.
std::unique_ptr<TFountain> CreateBuiltInFountain(TFountainType type);

// What the loader reads and writes of the program's settings. The defaults stand for a
// program whose user changed nothing and keeps nothing.
class IFountainSettings {
public:
    virtual ~IFountainSettings() = default;

    // The user's stored fountain settings are in use (UserDefFlgFountain).
    virtual bool UserDefFlgFountain() const { return false; }
    // The extension lists have been saved once (FFountainLoader); setting it stores it.
    virtual bool ExtListsSaved() const { return false; }
    virtual void SetExtListsSaved() {}
    // An extension-list setting as comma text; nothing when it cannot be read.
    virtual std::optional<std::string> ReadExtList(std::string_view setting) const {
        return std::nullopt;
    }
    virtual void WriteExtList(std::string_view setting, std::string_view commaText) {}
    // The type chosen for an extension that no list holds (FDefParser).
    virtual int DefParser() const { return ftText; }
    // The program-wide copy of the SQL fountain's Delimitter.
    virtual void SetSqlDelimiterFlag(bool value) {}
    // A stored fountain's component stream, by component name; nothing when none is stored.
    virtual std::optional<std::string> ReadStoredFountain(std::string_view name) const {
        return std::nullopt;
    }
    // False when it could not be stored.
    virtual bool WriteStoredFountain(std::string_view name, std::string_view stream) {
        return false;
    }
};

class TFountainLoader {
public:
    // `settings` must outlive the loader.
    explicit TFountainLoader(IFountainSettings& settings);
    ~TFountainLoader();
    TFountainLoader(const TFountainLoader&) = delete;
    TFountainLoader& operator=(const TFountainLoader&) = delete;

    // The fountain of a type, made first when needed.
    TFountain& GetFountain(TFountainType type);
    TBatFountain& GetBatFountain();
    TCOBOLFountain& GetCOBOLFountain();
    TCppFountain& GetCppFountain();
    TDelphiFountain& GetDelphiFountain();
    TXMLFountain& GetXMLFountain();
    TIniFountain& GetIniFountain();
    TIssFountain& GetIssFountain();
    TJAVAFountain& GetJAVAFountain();
    TJSPFountain& GetJSPFountain();
    TMailLogFountain& GetMailLogFountain();
    TOraFountain& GetOraFountain();
    TPerlFountain& GetPerlFountain();
    TPHPFountain& GetPHPFountain();
    TRubyFountain& GetRubyFountain();
    TShellFountain& GetShellFountain();
    TSQLFountain3& GetSQLFountain();
    TTextFountain& GetTextFountain();
    TVBFountain& GetVBFountain();
    TKestoHTMLFountain& GetHTMLFountain();
    TCSSFountain& GetCSSFountain();
    // The fountain of a type if it has been made, else nil.
    TFountain* Created(TFountainType type) const;

    // The fountain whose list holds `ext` (with its leading "."; letter case does not
    // matter); the first list in the lookup order wins. None: the type of DefParser.
    TFountain& FountainByExt(std::string_view ext);
    // Types 1 to 19; any other number gives the SQL fountain.
    TFountain& FountainByType(int type);
    // The type whose component name is `name` exactly, else -1.
    static int TypeOfFountainName(std::string_view name);
    // Whether `list` holds `ext` exactly, without regard to ASCII case, in whatever order
    // the list is.
    static bool ExtInList(std::string_view ext, const TStringList& list);

    // The extension list of a type.
    TStringList& ExtList(TFountainType type) { return lists_[static_cast<size_t>(type)]; }
    const TStringList& ExtList(TFountainType type) const {
        return lists_[static_cast<size_t>(type)];
    }
    // The lists from their settings, XML's fixed.
    void ReadExtLists();
    // The lists into their settings, which are then in use.
    void SaveExtLists();
    // Each fountain's own extensions become its list (XML's stays fixed).
    void TakeExtListsFromFountains();
    void CreateAllFountains();
    // The stored fountains read once more, then their extensions taken.
    void ReadAllFromRegistry();
    // The fifteen stored types into the settings store; false when one could not be stored.
    bool WriteRegAll();
    // Every fountain as a stream into section "Fountain" of an ini file (a settings
    // export), keyed by component name; one write of the file.
    platform::TFileResult WriteIniAll(std::u16string_view fileName);
    void WriteIniAll(foundation::TMemIniFile& ini);
    // Every fountain stored in that section reads itself; one whose stream is damaged keeps
    // what it had and is reported. Use CheckIniAll first to refuse such a file whole.
    void ReadIniAll(std::u16string_view fileName);
    void ReadIniAll(const foundation::TMemIniFile& ini);
    // Whether the file holds a stream of that type.
    static bool IniHolds(const foundation::TMemIniFile& ini, TFountainType type);
    // The component names of the fountains whose streams in the file cannot be read; an
    // empty list when the file may be read.
    static std::vector<std::string> CheckIniAll(const foundation::TMemIniFile& ini);
    void FreeFountains();
    // The XML fountain's extensions and colours from the HTML and SQL fountains.
    void SyncXMLFountain();

    // What could not be read, each stored fountain or file at most once.
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    template <class T>
    T& Get(TFountainType type) {
        return static_cast<T&>(GetFountain(type));
    }
    // The type's stored settings; a fountain whose stream is damaged keeps its own.
    void ReadStored(TFountainType type, TFountain& fountain);
    // What each type takes from the others once made (and read).
    void Derive(TFountainType type, TFountain& fountain);
    void AfterSQLRead(TSQLFountain3& sql);
    void Report(std::string problem);

    IFountainSettings& settings_;
    std::array<std::unique_ptr<TFountain>, kFountainTypeCount> fountains_;
    std::array<TStringList, kFountainTypeCount> lists_;
    // The SQL fountain's URL colour as it was made, for the types never stored.
    TColor sqlUrlColor_ = platform::clNone;
    bool sqlUrlUnderline_ = false;
    std::vector<std::string> problems_;
};

// How a change of every fountain (a new loader, the user fountains rewritten) reaches the
// editor windows, which apply their colours again and choose their fountains anew. The
// program's shell sets it; nothing is sent before.
void SetColorsChangedBroadcast(std::function<void()> broadcast);
void BroadcastColorsChanged();

}  // namespace tev::colouring
