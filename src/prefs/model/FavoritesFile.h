#pragma once
// The favourites file ("TevFavite.ini"): the favourite folders and files, the external files
// list and the programs of "他のソフトで開く", carried between installations. The four lists
// are UTF-7 when the file says UnicodeHistory=1; a file of an older version holds them in
// code page 932. The two program lists name programs the editor starts later, so an import
// takes them only when the user agrees to the programs that would change.

#include <string_view>

#include "platform/core/SafeFile.h"
#include "prefs/model/Preferences.h"
#include "prefs/model/SettingsVars.h"

namespace tev::prefs {

inline constexpr std::u16string_view kFavoritesFileName = u"TevFavite.ini";

// Writes the four lists into the file (by the saving rule; other sections of an existing
// file are kept).
platform::TFileResult ExportFavoritesFile(const TSettingsVars& vars, std::u16string_view fileName);

// Reads the file into `vars`: the favourite lists always, the program lists when they stay the
// same or `confirm` agrees to them. Rejected, with nothing changed, for a missing or unreadable
// file, one of another kind or one with a value longer than the settings store takes;
// Cancelled only for the program lists, which then stay.
TImportResult ImportFavoritesFile(TSettingsVars& vars, std::u16string_view fileName,
                                  const TConfirmPrograms& confirm);

}  // namespace tev::prefs
