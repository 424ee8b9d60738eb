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

class TBasicEditorForm;

// The selection converted by the width/kana conversion `kind` (upper and lower case, full and
// half width, katakana, hiragana); a box selection stays a box at its column, and the view
// stays where it was.
void ConvertSelection(TBasicEditorForm& window, editorctl::TKestoEditorBase& editor,
                      foundation::TZenHanKind kind);
void UpperCaseCommand(TBasicEditorForm& window);
void LowerCaseCommand(TBasicEditorForm& window);
void FullWidthCommand(TBasicEditorForm& window);
void HalfWidthCommand(TBasicEditorForm& window);
void KatakanaCommand(TBasicEditorForm& window);
void HiraganaCommand(TBasicEditorForm& window);

// The blank conversions of a Shift-JIS text. Tabs expand line by line as `expand` lays out a
// line; one space becomes one tab; a full-width space one space; runs of spaces one space.
std::string ExpandTabsByLine(std::string_view text,
                             const std::function<std::string(std::string_view)>& expand);
std::string SingleSpacesToTabs(std::string_view text);
std::string FullWidthSpacesToSpaces(std::string_view text);
std::string CollapseSpaces(std::string_view text);
void TabsToSpacesCommand(TBasicEditorForm& window);
void SpacesToTabsCommand(TBasicEditorForm& window);
void FullWidthSpacesCommand(TBasicEditorForm& window);
void CollapseSpacesCommand(TBasicEditorForm& window);
// Tabs in the selection to spaces by the tab width, and runs of spaces reaching a tab stop
// to tabs.
void SelectionTabsToSpacesCommand(TBasicEditorForm& window);
void SelectionSpacesToTabsCommand(TBasicEditorForm& window);

// The selection in single (double) quotes, each quote inside doubled.
void SingleQuoteCommand(TBasicEditorForm& window);
void DoubleQuoteCommand(TBasicEditorForm& window);

// What the width-conversion dialog's OK asks for: the chosen character classes of the
// selected text to full width (`toFullWidth`) or half width, under the hourglass, in one
// update of the editor's lines with the view kept.
void ConvertCharWidthInEditor(TBasicEditorForm& window, editorctl::TKestoEditorBase& editor,
                              bool toFullWidth, const TWidthChoice& choice);

}  // namespace tev::shell
