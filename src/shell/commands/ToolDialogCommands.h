#pragma once
// The "ツール" and settings commands that open a dialog of the tools or the settings: the
// two counts, the file-size calculation and the display settings by extension.

namespace tev::shell {

class TBasicEditorForm;

// "文字数のカウント" (modal) for the active editor, counting characters or English words.
void WideCountCommand(TBasicEditorForm& window);
void WordCountCommand(TBasicEditorForm& window);
// "ファイルのバイト数計算" (modal) for the active editor and the window's file name.
void FileBytesCommand(TBasicEditorForm& window);
// "拡張子別表示設定" (modeless); nothing while an owned dialog of the window is open.
void ExtPrefsCommand(TBasicEditorForm& window);

}  // namespace tev::shell
