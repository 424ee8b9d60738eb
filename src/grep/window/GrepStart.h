#pragma once
// What the grep window does with its arguments and with a request from the editor, as pure
// decisions over the field texts and history lists: the window only applies the result.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/HandOver.h"

namespace tev::grep {

// The kind of the editor's request on the grep window's socket.
inline constexpr unsigned kGrepRequestKind = platform::COPYDATA_GREP_COMMANDLINE;
// The mode text of a search-only request: every tab but "GrepOnly" is hidden.
inline constexpr std::u16string_view kGrepOnlyMode = u"GREPONLY=";
// What the editor sends for "no folder": a 0 in double quotes.
inline constexpr std::u16string_view kNoFolderArgument = u"\"0\"";

// The start-up fields: the texts of folder, mask and find field, their lists (most recent
// first) and the mode text.
struct TGrepStartFields {
    std::u16string Folder;
    std::u16string Mask;
    std::u16string Find;
    std::vector<std::u16string> DirItems;
    std::vector<std::u16string> FileItems;
    std::vector<std::u16string> FindItems;
    std::u16string ModeText = u"0";
};

// Moves (or inserts) a text to the top of a history list, dropping its duplicate and
// keeping at most `limit` entries.
void AddToHistory(std::vector<std::u16string>& items, const std::u16string& text,
                  std::size_t limit = 10);

// Applies the argument list (item 0 is the program): item 1 a folder or file, 2 the masks,
// 3 the search text, 5 the mode text; items starting "EXE=" are skipped and "GREPONLY="
// sets the search-only mode, positions counting every item.
void ParseGrepParams(const std::vector<std::u16string>& items, TGrepStartFields& fields);

// Splits a request's text at every "*?\?*": a double-quoted item loses its quotes and has
// its doubled quotes made single; others stay as they are.
std::vector<std::u16string> SplitGrepRequest(std::u16string_view text);

// Whether a run can start from these fields (a hidden find field may be blank).
bool CanStartSearch(std::u16string_view folder, std::u16string_view find, bool findShown,
                    std::u16string_view mask);

enum class TGrepField { Folder, Find, Mask };
// The focus on showing and after a drop: the first empty field of folder, find (when shown)
// and mask; the find field (or the folder field when the find field is hidden) otherwise.
TGrepField FirstEmptyField(std::u16string_view folder, std::u16string_view find,
                           std::u16string_view mask, bool findShown);
// The focus after a request: the find field when empty, else the mask field when empty, else
// the folder field (the find field when the folder field is not showing).
TGrepField RequestFocusField(std::u16string_view find, std::u16string_view mask, bool folderShown);

// A dropped name: a folder gives itself and "*.*"; a file its folder and "*" + its extension.
// False for a name that is neither.
bool DroppedPathFields(const std::u16string& path, std::u16string& folder, std::u16string& mask);

}  // namespace tev::grep
