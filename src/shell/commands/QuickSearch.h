#pragma once
// Searching without the find dialog: for the selected text ("いきなり検索"), for the
// clipboard's text, or for the text typed into the quick-search box of the main toolbar.
// Every one of them is a plain forward search from the caret (case ignored, no regular
// expression), so that find next and find previous go on with the same search in every
// editor of the window.

#include <QStringList>
#include <string_view>

#include "platform/core/StringList.h"

namespace tev::editorctl {
class TKestoEditorSP;
}

namespace tev::shell {

class TBasicEditorForm;
using TQuickFindEditor = editorctl::TKestoEditorSP;

// Sets the window's find to the text and searches forward; true when it was found. An
// empty text searches nothing, and find next and previous are enabled all the same.
bool QuickFind(TBasicEditorForm& window, TQuickFindEditor& editor, std::string_view text);
// "いきなり検索(&I)": the selection, which is reduced to the caret.
void FindSelectionCommand(TBasicEditorForm& window);
// "クリップボードの文字列で検索(&B)".
void FindClipboardCommand(TBasicEditorForm& window);
// "検索開始" beside the box.
void QuickSearchStartCommand(TBasicEditorForm& window);
// The box's list from the find history as LoadFindHistory reads it (the comma mark shown
// as ",").
QStringList QuickSearchList(const platform::TStringList& history);
// The box and its button join the window's commands.
void InstallQuickSearch(TBasicEditorForm& window);

}  // namespace tev::shell
