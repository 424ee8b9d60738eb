/*
 * Carries four lists from the settings variables into an INI file and back, under the same section
 * and key names in both directions. Export fills an in-memory INI and writes it with one call at
 * the end. Import runs a chain of checks, each returning a message before `vars` is touched. It
 * then reads the favourite lists straight into `vars` and the program lists into temporaries,
 * which replace the current ones only after the comparison and, where programs differ, the
 * caller's consent.
 */
#include "prefs/model/FavoritesFile.h"

#include <new>
#include <optional>

#include "foundation/CharCode.h"
#include "foundation/IniFile.h"
#include "foundation/RegManager.h"
#include "foundation/Utf7.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "prefs/model/Preferences.h"
#include "prefs/model/SettingsTable.h"

namespace tev::prefs {
namespace {

constexpr std::string_view kFavoritesDocument = "FAV";

}  // namespace

platform::TFileResult ExportFavoritesFile(const TSettingsVars& vars, std::u16string_view fileName) {
    try {
        foundation::TMemIniFile ini(platform::WideToNative(fileName));
        ini.WriteString(kDocumentType, "DocumentType", kFavoritesDocument);
        // Must agree with the encoding used in `write`: the import decodes UTF-7 only when this
        // value is exactly "1" and otherwise takes the lists as code page 932.
        ini.WriteString(kMainSection, "UnicodeHistory", "1");
        auto write = [&ini](std::string_view name, std::u16string_view text) {
            ini.WriteString(kMainSection, name, foundation::WideToUtf7String(text));
        };
        write("FFavoriteList", vars.FFavoriteList.CommaText());
        write("FSpecialDocList2", vars.FSpecialDocList2.CommaText());
        write("FGFILE", vars.FGFILE.CommaText());
        write("FOtherProcessList", vars.FOtherProcessList.CommaText());
        return ini.UpdateFile();
    } catch (const std::exception& e) {
        return platform::TFileResult::Failure(0, std::string("に書き込めません。") + e.what(),
                                              platform::WideToNative(fileName));
    }
}

TImportResult ImportFavoritesFile(TSettingsVars& vars, std::u16string_view fileName,
                                  const TConfirmPrograms& confirm) {
    TImportResult result;
    const std::string path = platform::WideToNative(fileName);
    if (platform::TFileStatus status; !platform::GetFileStatus(path, status)) {
        result.message = MissingImportFileMessage(fileName);
        return result;
    }
    // Held in an optional so that construction can sit inside the try block while the object
    // outlives it.
    std::optional<foundation::TMemIniFile> file;
    try {
        file.emplace(path);
    } catch (const std::bad_alloc&) {
        result.message = ImportMemoryMessage(fileName);
        return result;
    }
    const foundation::TMemIniFile& ini = *file;
    if (!ini.LoadError()) {
        result.message = LoadFailedMessage(platform::NativeToWide(ini.LoadError().message));
        return result;
    }
    // A value that no list can hold means the file is not what it claims to be.
    if (std::string section, name;
        ini.FindLongLine(foundation::kMaxSettingValueBytes, section, name)) {
        result.message = TooLongSettingMessage(section, name);
        return result;
    }
    // A file without a DocumentType is accepted; only one that states another type is turned away.
    if (ini.ValueExists(kDocumentType, "DocumentType") &&
        ini.ReadString(kDocumentType, "DocumentType", "") != kFavoritesDocument) {
        result.message = WrongDocumentTypeMessage();
        return result;
    }
    const bool unicode = ini.ReadString(kMainSection, "UnicodeHistory", "0") == "1";
    // A missing value reads as an empty list; a list keeps as many items as a load would.
    auto read = [&](std::string_view name, platform::TWideStringList& list) {
        const std::string stored = ini.ReadString(kMainSection, name, "");
        list.SetCommaText(
            unicode ? foundation::Utf7StringToWide(stored) : foundation::SJISToWide(stored),
            FindSetting(name)->maxItems);
    };
    read("FFavoriteList", vars.FFavoriteList);
    read("FSpecialDocList2", vars.FSpecialDocList2);

    platform::TWideStringList gfile, others;
    read("FGFILE", gfile);
    read("FOtherProcessList", others);
    std::vector<TProgramSetting> programs;
    auto changed = [&programs](std::string_view name, const platform::TWideStringList& now,
                               const platform::TWideStringList& then) {
        // An empty incoming list names no program and is not put to the user. With no FGFILE value
        // in the file, `gfile` is empty, nothing is asked for it, and an import that goes through
        // empties `vars.FGFILE`.
        if (then.Count() > 0 && then.CommaText() != now.CommaText())
            programs.push_back({std::string(name), then.CommaText()});
    };
    changed("FGFILE", vars.FGFILE, gfile);
    changed("FOtherProcessList", vars.FOtherProcessList, others);
    // An empty callback counts as a refusal.
    if (!programs.empty() && !(confirm && confirm(programs))) {
        result.outcome = TImportResult::Cancelled;
        return result;
    }
    vars.FGFILE = gfile;
    vars.FOtherProcessList = others;
    result.outcome = TImportResult::Imported;
    return result;
}

}  // namespace tev::prefs
