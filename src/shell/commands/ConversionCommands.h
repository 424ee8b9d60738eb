#pragma once
// The "整形" commands that rewrite the characters of the active editor's selection without
// changing its lines: case, width and kana, the blank conversions and quoting. Nothing
// changes in a read-only or loading editor; without a selection only quoting does anything
// (it inserts an empty pair of quotes).

#include <functional>
#include <string>
#include <string_view>

#include "foundation/WidthConvert.h"
#include "shell/window/EditorHelpers.h"

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::shell {

class TEditorForm;

// The selection converted by the width/kana conversion `kind` (upper and lower case, full and
// half width, katakana, hiragana); a box selection stays a box at its column, and the view
// stays where it was.
void ConvertSelection(TEditorForm& window, editorctl::TKestoEditorBase& editor,
                      foundation::TZenHanKind kind);
void UpperCaseCommand(TEditorForm& window);
void LowerCaseCommand(TEditorForm& window);
void FullWidthCommand(TEditorForm& window);
void HalfWidthCommand(TEditorForm& window);
void KatakanaCommand(TEditorForm& window);
void HiraganaCommand(TEditorForm& window);

// The blank conversions of a Shift-JIS text. Tabs expand line by line as `expand` lays out a
// line; one space becomes one tab; a full-width space one space; runs of spaces one space.
std::string ExpandTabsByLine(std::string_view text,
                             const std::function<std::string(std::string_view)>& expand);
std::string SingleSpacesToTabs(std::string_view text);
std::string FullWidthSpacesToSpaces(std::string_view text);
std::string CollapseSpaces(std::string_view text);
void TabsToSpacesCommand(TEditorForm& window);
void SpacesToTabsCommand(TEditorForm& window);
void FullWidthSpacesCommand(TEditorForm& window);
void CollapseSpacesCommand(TEditorForm& window);
// Tabs in the selection to spaces by the tab width, and runs of spaces reaching a tab stop
// to tabs.
void SelectionTabsToSpacesCommand(TEditorForm& window);
void SelectionSpacesToTabsCommand(TEditorForm& window);

// The selection in single (double) quotes, each quote inside doubled.
void SingleQuoteCommand(TEditorForm& window);
void DoubleQuoteCommand(TEditorForm& window);

// What the width-conversion dialog's OK asks for: the chosen character classes of the
// selected text to full width (`toFullWidth`) or half width, under the hourglass, in one
// update of the editor's lines with the view kept.
void ConvertCharWidthInEditor(TEditorForm& window, editorctl::TKestoEditorBase& editor,
                              bool toFullWidth, const TWidthChoice& choice);

}  // namespace tev::shell
