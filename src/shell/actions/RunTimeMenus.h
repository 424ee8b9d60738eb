#pragma once
// The submenus of an editor window that are filled each time they open, from the settings'
// lists and from the disk: opening the document with another program, the external files,
// the templates (a folder tree), the mounted volumes of "マイコンピュータ(&C)" and the display
// settings by extension; and the small state rules that go with the file menu.

#include <QStringList>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace tev::shell {

class TBasicEditorForm;

// The further click kinds of list items (beside those of ListMenus.h).
enum TRunTimeItemKind : int {
    likFolder = 2,          // shows the folder in the hint in the file manager
    likWindow = 4,          // brings the window whose id is the tag to the front
    likTemplate = 5,        // opens the template in the hint
    likSaveToFolder = 6,    // Save As, its dialog starting in the folder in the hint
    likOpenFromFolder = 7,  // the open dialog, starting in the folder in the hint
    likOpenWith = 9,        // opens the window's document with the program in the hint
    likOpenFile = 10,       // opens the file in the hint with the desktop's program for it
};
// Connects the click of a list item of one of those kinds; false for another kind.
bool ConnectListItemClick(TBasicEditorForm& window, QAction& item, int kind, const QString& hint);

// "他のソフトで開く(&O)": the programs from the last listed to the first, disabled while the
// window has no file to hand over, then the list's settings item and "他のソフトを指定して
// 開く(&D)". The file handed over is the window's (OpenWithFileName) when the item is chosen.
void BuildOpenWithMenu(TBasicEditorForm& window);
// "外部ファイルの起動(&G)": the external files from the last to the first, then their settings.
void BuildExternalFilesMenu(TBasicEditorForm& window);
// "テンプレートから新規作成(&T)": the template folder's sub-folders (each filled when it opens)
// and files.
void BuildTemplateMenu(TBasicEditorForm& window);
void FillFolderSubmenu(TBasicEditorForm& window, QMenu& submenu, const std::u16string& folder);
// The folder lists: the favourite folders and the folder history to open from and to save
// into ("お気に入りフォルダから開く(&G)", "フォルダ履歴から開く(&D)",
// "お気に入りフォルダに保存(&K)", "フォルダ履歴から保存(&R)"), and to show in the file manager
// ("お気に入りフォルダ(&A)", "フォルダ履歴(&H)"), each with the settings of its list or the
// clearing of the history.
void BuildFolderMenu(TBasicEditorForm& window, const char* name);
// "マイコンピュータ(&C)": the mounted volumes, each shown in the file manager.
void BuildDriveMenu(TBasicEditorForm& window);
// "開いているフォルダ(&O)": the folders the file manager's windows show, each shown there.
void BuildOpenFoldersMenu(TBasicEditorForm& window);
// "別表示設定切替(&E)": "標準", then one item per display-settings entry, the one in use checked.
void BuildExtPrefsMenu(TBasicEditorForm& window, QMenu& menu);
// A choice of that menu: tag 0 the editor settings themselves, n entry n - 1, for every editor
// of the window.
void SelectExtPrefs(TBasicEditorForm& window, int tag);
// The entry chosen in that menu (0 "標準"), or -1 while none was chosen for the document.
int ChosenExtPrefs(const TBasicEditorForm& window);
void ForgetChosenExtPrefs(TBasicEditorForm& window);

// The lock popup of the status bar: "排他制御開始(&H)" while the document's file is not locked,
// "排他制御解除(&K)" while it is.
void UpdateLockMenu(TBasicEditorForm& window, QMenu& menu);

// The template in a window of its own (or the window, when it is empty and untitled): its
// text modified, no file name, so that a save asks for one.
void OpenTemplate(TBasicEditorForm& window, const std::u16string& fileName);
// Starts the program with the document; a missing program is reported.
void OpenWithOtherProgram(TBasicEditorForm& window, const std::u16string& program,
                          const std::u16string& document);
// Asks for a program and opens the document with it. The question can be replaced (tests).
using TProgramQuery = std::function<std::u16string(TBasicEditorForm& window)>;
void SetProgramQuery(TProgramQuery query);
void ChooseOtherProgram(TBasicEditorForm& window);

// The menus are built whenever they open.
void InstallRunTimeMenus(TBasicEditorForm& window);
// Of those, the two program menus, which are also built at once for their items' keys.
void InstallProgramMenus(TBasicEditorForm& window);

}  // namespace tev::shell
