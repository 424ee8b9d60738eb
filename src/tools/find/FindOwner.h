#pragma once
// What the find, replace and search-all dialogs ask of the editor window they belong to.
// The dialogs live below the windows, so the window implements this interface; a dialog
// finds it on the widget it was given as its owner. A request travels in two steps: the
// dialog writes its fields into the window, then posts the request message to the window's
// id with the key of the target editor as wParam, and the window carries it out later.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editorctl/search/KestoExSearchOptions.h"
#include "engine/editor/TextSearch.h"

namespace tev::editorctl {
class TKestoEditorBase;
}

namespace tev::tools {

// Names an editor of the owner window across the life of a modeless dialog; the window
// chooses the keys, and a key whose editor has gone answers no editor.
using TFindEditorKey = std::uint64_t;

// The request fields a dialog writes into its window (FindText and the rest). Shift-JIS.
struct TFindRequest {
    std::string FindText;
    // The same pattern, for the window's own history.
    std::string FindTextTyped;
    // Only the replace dialog writes a replacement; the find dialog leaves the window's as it is.
    std::optional<std::string> ReplaceText;
    engine::TSearchOptions SearchOptions = 0;
    editorctl::TKestoExSearchOptions ExSearchOptions = 0;
};

enum class TFindDialogKind { Find, Replace, SearchAll };

class IFindOwnerWindow {
public:
    // The editor of that key, or nullptr once it has gone (a split view was closed).
    virtual editorctl::TKestoEditorBase* FindTargetEditor(TFindEditorKey editor) = 0;
    virtual void WriteFindRequest(const TFindRequest& request) = 0;
    // More than one editor window is open.
    virtual bool HasSeveralEditorWindows() const = 0;
    // This window may go on to search the next editor window.
    virtual bool AllowsNextEditorSearch() const = 0;
    // The pattern and options onto the window's main and split editors, with the find marks
    // shown, before a jump from the search-all list.
    virtual void SetFindSettingsToEditors(std::string_view pattern,
                                          editorctl::TKestoExSearchOptions options) = 0;
    // A pattern the search-all list searched for joins the window's find history.
    virtual void AddFindHistory(std::string_view pattern) = 0;
    // The dialog of that kind has gone (FindDialogShown, ReplaceDialogShown are cleared).
    virtual void FindDialogClosed(TFindDialogKind kind) = 0;

protected:
    ~IFindOwnerWindow() = default;
};

// The program settings the dialogs read, given by the window when it opens one.
struct TFindDialogSettings {
    // FSearchComboSelect: the text offered in a search field starts selected.
    bool SearchComboSelect = false;
    // FDefFirstReplaceString: above 0 the replacement field starts with the newest entry.
    int DefFirstReplaceString = 0;
    // FGrepDup: the search-all list shows every hit of a line ("重複行除く" starts unchecked).
    bool GrepDup = true;
    // FGrepClose: the search-all list closes after each jump.
    bool GrepClose = true;
};

}  // namespace tev::tools
