#pragma once
// The commands of the "ファイル(&F)" menu beyond new, open and save, and the file items of
// the tab popup: reading the file again in an encoding, close-and-open, saving every window,
// the manual backup, the read-only mode and the file lock, reading files in at the caret,
// the file's path and properties, opening it with its desktop handler, its folder, the
// favourite files and the clearing of the histories. Commands of the tab popup act on the
// window whose tab the popup was opened on; their menu twins act on their own window.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"

namespace tev::shell {

class TBasicEditorForm;
struct TOpenDialogAnswer;
struct TOpenDialogOptions;

// Where these commands ask for files; nothing cancels. Tests answer instead of the dialog.
using TFileListQuery = std::function<std::optional<TOpenDialogAnswer>(
    TBasicEditorForm& window, std::u16string_view folder, const TOpenDialogOptions& options)>;
void SetFileListQuery(TFileListQuery query);
std::optional<TOpenDialogAnswer> AskFileList(TBasicEditorForm& window, std::u16string_view folder,
                                             const TOpenDialogOptions& options);

// Why read-only mode may not be left for the document's file, or nothing when it may: the
// user may not write the file, or (without a lock of the window's own) another program keeps
// it from writers.
std::optional<std::u16string> ReadOnlyRefusal(const std::u16string& documentName, bool holdsLock);
// The error of a lock that could not be taken.
std::u16string LockFailedMessage(const std::u16string& fileName);

// The window whose tab the tab popup was opened on, while it is an editor window.
TBasicEditorForm* TabTargetForm(TBasicEditorForm& window);

void ReadOnlyCommand(TBasicEditorForm& window);
// The lock-state popup's two items: both toggle the lock of the window's file.
void ToggleFileLock(TBasicEditorForm& window);
void CloseOpenCommand(TBasicEditorForm& window);
void SaveAllCommand(TBasicEditorForm& window);
void BackupMenuCommand(TBasicEditorForm& window);
void BackupToolbarCommand(TBasicEditorForm& window);
// The reload in an encoding of the window, or of the tab popup's window.
template <foundation::TCharCode Code>
void ReloadCommand(TBasicEditorForm& window);
template <foundation::TCharCode Code>
void TabReloadCommand(TBasicEditorForm& window);
void ReloadCurrentEncodingCommand(TBasicEditorForm& window);
void OpenAtCursorCommand(TBasicEditorForm& window);
void CopyFilePathCommand(TBasicEditorForm& window);
void CopyFilePathMenuCommand(TBasicEditorForm& window);
void ShowPropertiesCommand(TBasicEditorForm& window);
void ShowPropertiesMenuCommand(TBasicEditorForm& window);
void OpenWithAssociationCommand(TBasicEditorForm& window);
void FileFolderCommand(TBasicEditorForm& window);
void FileFolderTabCommand(TBasicEditorForm& window);
void AddFavoriteFileCommand(TBasicEditorForm& window);
void ClearFileHistoryCommand(TBasicEditorForm& window);
void ClearFolderHistoryCommand(TBasicEditorForm& window);

// The items without a Linux form hidden.
void InstallFileMenus(TBasicEditorForm& window);

// Reads the files into the main editor at its caret, in `code` (ccAuto detects each), as one
// text that replaces the selection; missing files are skipped.
void InsertFilesAtCaret(TBasicEditorForm& window, const std::vector<std::u16string>& names,
                        foundation::TCharCode code);

}  // namespace tev::shell
