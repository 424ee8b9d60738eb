#pragma once
// Where the user's templates, keyword files and macros live, by the location numbers of the
// settings FTemplateDirIchi, FKeywordDirIchi and FMacroDirIchi: 0 the program folder, 2 a
// folder shared by the maker's programs, any other number the program's own folder in the
// user's data folder. Every folder ends with "/".

#include <string>
#include <string_view>
#include <vector>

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

// Where the open and save dialogs start: the last folder used (FLastDialogDir) while it
// exists, else the user's documents folder.
std::u16string DefaultDialogFolder(std::u16string_view lastDialogDir);
// The program's folder for temporary files (the program folder's "Temp/").
std::u16string TempFolderPath();
// The caret history file in the user's data folder ("TevEditor/FileRowColHistry.ini"), its
// folder created when missing.
std::u16string RowColHistoryPath();
// The sub-folders and the files of a folder, by name; nothing when it cannot be read.
void FolderEntries(std::u16string_view folder, std::vector<std::u16string>& folders,
                   std::vector<std::u16string>& files);

}  // namespace tev::prefs
