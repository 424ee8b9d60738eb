#pragma once
// The stored options of the find and replace dialogs and the small rules they share: which
// patterns may be searched for, how a search field's history grows, and where a caret
// remembered while a modeless dialog was open may go back to.

#include <string>
#include <string_view>
#include <vector>

#include "editorctl/search/KestoExSearchOptions.h"

namespace tev::platform {
class TRegistryStore;
}
namespace tev::engine {
class TEditorStringList;
}

namespace tev::tools {

// The most entries a dialog's search field keeps.
inline constexpr int kDialogHistoryCount = 32;

// False exactly for "^" or "$" searched as a regular expression: both find only empty
// matches, which the searches cannot step over.
bool IsUsableFindPattern(editorctl::TKestoExSearchOptions options, std::string_view pattern);

// The text moves to the front: an equal entry goes first, and the list keeps at most `max`.
void PushHistory(std::vector<std::u16string>& items, const std::u16string& text,
                 int max = kDialogHistoryCount);

// An offset taken earlier, inside the text as it is now and on a character start.
int ClampCaretOffset(std::string_view text, int offset);
// The same in a document's rows, read row by row.
int ClampCaretOffset(const engine::TEditorStringList& rows, int offset);

// The check boxes the find dialog ("Search") and the replace dialog ("Replace") remember,
// each under "Options" below the program's key.
struct TFindDialogOptions {
    bool MatchCase = false;
    bool WholeWord = false;
    int Direction = 1;  // 0 up, 1 down; the find dialog only
    bool RegExp = false;
    bool FileAll = false;
    bool NextForm = false;
    bool FindArea = false;
    bool ReplaceConfirm = true;  // the replace dialog only
    bool FastReplace = false;    // the replace dialog only
};

enum class TFindOptionsSection { Search, Replace };

std::string FindOptionsKey(std::string_view baseKey, TFindOptionsSection section);
// A value that is missing or not a number keeps its default; a store that cannot be read
// gives the defaults.
TFindDialogOptions LoadFindOptions(platform::TRegistryStore& store, std::string_view baseKey,
                                   TFindOptionsSection section);
// Only the values of that dialog; a store that cannot be written is left as it is.
void SaveFindOptions(platform::TRegistryStore& store, std::string_view baseKey,
                     TFindOptionsSection section, const TFindDialogOptions& options);

}  // namespace tev::tools
