#pragma once
// The commands that open the window's find, replace and search-all dialogs. A window has at
// most one dialog of each kind: the command brings an open one to the front.

namespace tev::shell {

class TBasicEditorForm;

// "検索(&F)": the find dialog on the active editor, its selection kept as the search area.
void OpenFindDialog(TBasicEditorForm& window);
// "置換(&R)": the replace dialog on the active editor, unless it is read-only.
void OpenReplaceDialog(TBasicEditorForm& window);
// "このファイルをGrep(&Y)": the grep tool on this file when FFileGrepUseGrep is on, else the list
// of every hit in this file; nothing while an owned dialog is open.
// The document window's alone: it searches the window's one file, and a compare window shows
// two.
void GrepThisFile(TBasicEditorForm& window);

}  // namespace tev::shell
