#pragma once
// The window side of finding and replacing: the requests the find and replace dialogs post
// (the window's FindText, ReplaceText, SearchOptions and ExSearchOptions say what to do),
// find next and previous, the replace run with its confirmation box, the run over every
// editor window in window-list order (keNextEditor: it moves from window to window by posted
// requests until it comes back to the window it started in or the user declines), and the
// find and replace histories.
//
// A question box runs its own loop, in which the user may close any window: a run whose
// window went ends there, touching nothing of it.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "editorctl/search/KestoExSearchOptions.h"
#include "engine/editor/TextSearch.h"
#include "foundation/MessageTexts.h"
#include "platform/core/StringList.h"
#include "prefs/model/SettingsTable.h"

namespace tev::editorctl {
class TKestoEditorBase;
class TKestoEditorSP;
}  // namespace tev::editorctl

namespace tev::shell {

class TBasicEditorForm;
class TEditorForm;
using TFindEditor = editorctl::TKestoEditorSP;

// --- requests and commands ---
// These work in the compare window too, on its active pane; the run over the windows is the
// document windows' alone.
// The search a find request asks for, on the request's editor; the window's other editors
// then go on with the same search.
void DoFindRequest(TBasicEditorForm& window, TFindEditor* editor);
// The replacement a replace request asks for; `countSoFar` replacements were made by the
// windows before this one in a run over the windows.
void DoReplaceRequest(TBasicEditorForm& window, TFindEditor* editor, std::int64_t countSoFar);
// Searches with the window's find text in its direction (sfrDown forward); what a failed
// search does next is AfterFind's. True when found.
bool FindWithStoredSettings(TBasicEditorForm& window, TFindEditor* editor);
// A hit is centred when the settings ask for it; no hit ends the search, or offers the next
// window in a run over the windows.
void AfterFind(TBasicEditorForm& window, TFindEditor* editor, bool found);
void FindNextCommand(TBasicEditorForm& window);
void FindPreviousCommand(TBasicEditorForm& window);
// The find marks off in the window's editors.
void FindEraseCommand(TBasicEditorForm& window);

// --- replacing ---
// The replacements this window made; a confirmation run's count.
std::int64_t ReplaceInEditor(TBasicEditorForm& window, std::string_view findText,
                             std::string_view replaceText, std::int64_t countSoFar,
                             TFindEditor* editor, editorctl::TKestoExSearchOptions exOptions,
                             engine::TSearchOptions searchOptions);
// Every hit replaced by the window's ReplaceText in one go (fast) or hit after hit, from the
// top or from the caret; the count. The count is told when this window alone replaces
// (showMessage for the normal one).
int ReplaceAllFast(TBasicEditorForm& window, TFindEditor& editor, bool fromTop,
                   std::int64_t countSoFar);
// How long a replace-all runs before it shows its progress box, and how often it then lets
// the program answer (tests shorten both).
struct TReplaceProgressTiming {
    std::chrono::milliseconds delay{1000};
    std::chrono::milliseconds every{50};
};
void SetReplaceProgressTiming(TReplaceProgressTiming timing);
int ReplaceAllNormal(TBasicEditorForm& window, TFindEditor& editor, bool fromTop, bool showMessage,
                     std::int64_t countSoFar);
// The box that asks whether to replace the shown hit: Yes, No, Cancel or All (mrAll). It
// opens at top and left with FFixReplaceDialog once it has stood somewhere, else beside the
// caret, and leaves where it stood in them.
foundation::TModalResult ConfirmReplacement(TBasicEditorForm& window, TFindEditor& editor, int& top,
                                            int& left);
// The selection's hits replaced through a hidden editor with the editor's find settings, as
// one change of the selection (a box stays a box); the count.
int ReplaceInSelectionWithOniguruma(TFindEditor& editor, std::string_view replaceText);

// --- the run over the windows ---
// The window after (before) this one in the window list, wrapping; the first with fewer than
// two windows.
TEditorForm* NextSearchWindow(TEditorForm& window, bool forward);
bool AskSearchInNextWindow(TEditorForm& window);
bool AskReplaceInNextWindow(TEditorForm& window, std::int64_t count, std::int64_t total);
// Hands the run to the next window by a posted request; back at the start window it ends
// with its report. True when it was handed on.
bool ContinueInNextWindow(TEditorForm& window, bool isFind, std::int64_t total);

// --- marks and settings ---
// Every editor of the window.
void ShowFindMarks(TBasicEditorForm& window, bool on);
void SetFindSettingsOnWindow(TBasicEditorForm& window, std::string_view text,
                             editorctl::TKestoExSearchOptions options);

// The text a find or replace dialog starts with, by FDefFirstFindString, else the newest
// find when FSetHistory asks for it.
std::string InitialFindTextOf(editorctl::TKestoEditorBase& editor);

// --- histories ---
// At most as many entries as the settings read back, newest first, no text twice; a "," is
// stored as the comma mark.
inline constexpr int kSearchHistoryMax = static_cast<int>(prefs::kSearchHistoryItems);
inline constexpr std::string_view kHistoryCommaMark = ">\\<";
void AddHistoryEntry(platform::TStringList& history, std::string_view text);
// The entries with the comma mark turned back into ","; empty ones left out when asked.
platform::TStringList ReadHistory(const platform::TStringList& history, bool skipEmpty);
void AddFindHistory(std::string_view text);
void AddReplaceHistory(std::string_view text);
platform::TStringList LoadFindHistory();
platform::TStringList LoadReplaceHistory();

}  // namespace tev::shell
