#pragma once
// The editor window's commands that ask a text-tool dialog first: inserting and deleting at
// a position of every selected line, removing duplicate lines, the width conversion of
// chosen character classes, pasting at the line ends after a typed text, and opening a file
// by name from the document's folder; and what the window does with the dialogs' requests.

#include "uikit/messages/AppMessages.h"

namespace tev::shell {

class TBasicEditorForm;

// Modal: nothing changes when the dialog is cancelled, or without a selection.
void InsertAtPositionDialogCommand(TBasicEditorForm& window);
void DeleteAtPositionDialogCommand(TBasicEditorForm& window);
void DeleteDuplicatesDialogCommand(TBasicEditorForm& window);

// Modeless: "指定文字を全角に変換" (toFullWidth) or "指定文字を半角に変換" for the window.
void OpenWidthConversionDialog(TBasicEditorForm& window, bool toFullWidth);
void FullWidthKindsCommand(TBasicEditorForm& window);
void HalfWidthKindsCommand(TBasicEditorForm& window);
// "文字列の指定" for the active editor, unless an owned dialog of the window is open.
void PasteAtLineEndsTypedCommand(TBasicEditorForm& window);
// "同じフォルダでファイルを指定して開く" with the folder of the window's document.
void OpenByNameInFolderCommand(TBasicEditorForm& window);

// WM_TEV_PASTEATLINEENDS: the clipboard pasted at the line ends of the editor the message
// names, after the joining text it carries.
void PasteAtLineEndsMessage(TBasicEditorForm& window, uikit::TAppMessage& message);

}  // namespace tev::shell
