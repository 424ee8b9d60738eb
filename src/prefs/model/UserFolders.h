#pragma once
// Where the user's templates, keyword files and macros live, by the location numbers of the
// settings FTemplateDirIchi, FKeywordDirIchi and FMacroDirIchi: 0 the program folder, 2 a
// folder shared by the maker's programs, any other number the program's own folder in the
// user's data folder. Every folder ends with "/".

#include <string>

namespace tev::prefs {

std::u16string GetUserFolderBase(int location);
std::u16string GetTemplateFolder(int location);
std::u16string GetKeywordsFolder(int location);
std::u16string GetMacroFolder(int location);

// The folder, created with its missing parents when it does not exist; empty when it could
// not be created.
std::u16string EnsureTemplateFolder(int location);
std::u16string EnsureKeywordsFolder(int location);
std::u16string EnsureMacroFolder(int location);

}  // namespace tev::prefs
