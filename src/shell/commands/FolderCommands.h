#pragma once
// The commands of the "フォルダ(&L)" menu: folders shown in the file manager (the desktop,
// the documents folder, a chosen folder, the program's own folders), a terminal in the
// document's folder, and what the folder submenus do with a folder they list.
//
// The shell's special places without a Linux form (the network neighbourhood, the computer
// view) are not offered; "マイコンピュータ(&C)" lists the mounted volumes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tev::shell {

class TBasicEditorForm;

// How the commands start programs and show folders; tests record instead. ShowFolder is
// given only folders that exist.
struct TFolderCommandHooks {
    std::function<bool(const std::vector<std::string>& argv, const std::string& dir)> StartProgram;
    std::function<void(const std::u16string& folder)> ShowFolder;
    // The folder dialog's answer; nothing cancels.
    std::function<std::optional<std::u16string>(TBasicEditorForm& window,
                                                const std::u16string& start)>
        ChooseFolder;
};
void SetFolderCommandHooks(TFolderCommandHooks hooks);

// The folder a terminal or a search starts in: the document's, else the window's working
// folder, else the current one.
std::u16string DocumentFolderOf(const TBasicEditorForm& window);

// The desktop's own folders (user-dirs.dirs, else ~/Desktop and ~/Documents).
void ShowDesktopCommand(TBasicEditorForm& window);
void ShowDocumentsCommand(TBasicEditorForm& window);
void ChooseFolderCommand(TBasicEditorForm& window);
void StartTerminalCommand(TBasicEditorForm& window);
// "ファイルの検索(&I)": the desktop's file search (kfind, catfish or gnome-search-tool, the
// first installed) on the document's folder; a message names them when none is.
void FileSearchCommand(TBasicEditorForm& window);
void ShowTemplateFolderCommand(TBasicEditorForm& window);
void ShowKeywordFolderCommand(TBasicEditorForm& window);
void ShowMacroFolderCommand(TBasicEditorForm& window);
void ShowInstallFolderCommand(TBasicEditorForm& window);

// Shows a folder in the file manager; a folder that does not exist is named in an error box
// over the window instead, as the file manager would show nothing.
void ShowFolder(QWidget* window, const std::u16string& folder);

// The items of "フォルダ(&L)" that are no actions, with "TevEditor専用フォルダ", and the file
// search of "検索(&S)".
void InstallFolderMenus(TBasicEditorForm& window);

}  // namespace tev::shell
