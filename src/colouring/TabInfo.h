#pragma once
// Small records the editor windows and their dialogs share: the entry of one window in the
// list behind the tab strip and the window menus, a line number sent to an editor window, a
// text to append at line ends; the caption of a tab; and the exit style as stored.
//
// A tab caption needs two things of the program, which its shell gives once it runs: the
// caption of an untitled window and the shortening of a caption to the tab width. Until
// then an untitled window is "無題" and nothing is shortened.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/WindowId.h"

namespace tev::colouring {

// One window of the tab strip. The window is known by its id alone, which outlives it
// safely.
struct TTabInfo {
    std::u16string DisplayName;  // an editor window's caption text, a compare window's caption
    std::u16string FileName;     // the document's full path; empty while untitled
    platform::TWindowId Handle = platform::kNoWindow;
    bool Modified = false;
    bool ReadOnly = false;      // opened read-only or read-only on disk; never a compare window
    int Kind = 0;               // kTabEditor or kTabCompare
    std::u16string FileName2;   // a compare window's second document
    std::u16string UntitledNo;  // the number of an untitled editor window

    bool operator==(const TTabInfo&) const = default;
};
inline constexpr int kTabEditor = 0;
inline constexpr int kTabCompare = 1;

// A line to go to. Kind kGyoFromSearchList when it comes from a list of search results.
struct TGyoInfo {
    int Kind = 0;
    int Line = 0;
};
inline constexpr int kGyoFromSearchList = 2;

// The text an editor window appends to every selected line (Shift-JIS).
struct TConcatiGyoEnd {
    std::string Text;
};

// The caption of an untitled entry, and a caption shortened to the tab width.
using TUntitledCaption = std::function<std::u16string(const TTabInfo& info)>;
using TElideText = std::function<std::u16string(std::u16string_view text)>;
void SetTabCaptionServices(TUntitledCaption untitled, TElideText elide);

// "DIFF" for a compare window; otherwise the display name (the untitled caption when it is
// empty), shortened to the tab width.
std::u16string GetTabCaption(const TTabInfo& info);

// The exit style in memory (0 to 4) and as stored (0, 1, 2, 3, 99).
int ExitStyleToInt(int style);
int IntToExitStyle(int value);

}  // namespace tev::colouring
