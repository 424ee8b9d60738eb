#pragma once
// The editor window's commands that open the launch-list dialog in its four modes, the
// theme, status-bar and about dialogs; and the program's side of what those dialogs ask.

namespace tev::tools {
class ILaunchListHost;
class IStatusItemsHost;
class IThemeHost;
}  // namespace tev::tools

namespace tev::shell {

class TBasicEditorForm;

// The program's settings and windows as the dialogs read and store them.
tools::ILaunchListHost& ProgramLaunchListHost();
tools::IThemeHost& ProgramThemeHost();
tools::IStatusItemsHost& ProgramStatusItemsHost();

// Modeless, owned by the window; nothing while the window is busy with an owned dialog.
// Modes: 0 external files, 1 favourite folders, 2 favourite files, 3 other programs.
void OpenLaunchListDialog(TBasicEditorForm& window, int mode);
// "外部ファイルの設定" (mode 0), "お気に入りフォルダの設定" (mode 1), "お気に入りファイルの設定"
// (mode 2) and "「他のソフトで開く」メニューの設定" (mode 3).
void ExternalFilesSettingsCommand(TBasicEditorForm& window);
void FavoriteFoldersSettingsCommand(TBasicEditorForm& window);
void FavoriteFilesSettingsCommand(TBasicEditorForm& window);
void OpenWithSettingsCommand(TBasicEditorForm& window);
// "テーマ設定", "ステータスバー表示設定" and "バージョン情報".
void OpenThemeDialog(TBasicEditorForm& window);
void StatusbarSettingsCommand(TBasicEditorForm& window);
void OpenAboutBox(TBasicEditorForm& window);

}  // namespace tev::shell
