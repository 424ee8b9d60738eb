#pragma once
// The window, monitor and input decisions the windows and dialogs share, free of any window
// system: where a new form goes, and how the list keys of an editable combo box act. The GUI
// layer applies the results to its widgets.

#include <cstdint>

#include "platform/core/Monitors.h"
#include "platform/core/ShiftState.h"

namespace tev::foundation {

using platform::TMonitorList;
using platform::TShiftState;
using platform::TShortCut;

// A window's rectangle as it is stored in the settings and used to create the window;
// -1 in Left or Top means that no position is known.
struct TWindowRect {
    int Left = -1;
    int Top = -1;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TWindowRect&, const TWindowRect&) = default;
};

struct TFitResult {
    // The caller makes the form fully visible on `Monitor` before it is shown (the position
    // was left to the system).
    bool MakeFullyVisible = false;
    int Monitor = 0;
};

// Corrects `rect` (the rectangle the form is created with) for the wanted position and
// size; a negative left or top keeps the rectangle's own position, a negative width or
// height its own size. When neither top corner lies on a monitor the rectangle is moved into
// the work area of the chosen monitor, its top-left corner always inside, and cut to it.
TFitResult FitRectToMonitor(const TMonitorList& monitors, TWindowRect& rect, int left,
                            int monitorIndex, int width, int height, int top, int captionAndFrame);

inline bool IsShiftOrAlt(TShiftState shift) {
    return (shift & (platform::ssShift | platform::ssAlt)) != 0;
}
inline TShortCut EmptyShortCut() {
    return 0;
}

// What the list keys of an editable combo box need of it.
class TComboKeyTarget {
public:
    virtual ~TComboKeyTarget() = default;
    virtual bool DroppedDown() const = 0;
    virtual void SetDroppedDown(bool dropped) = 0;
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    virtual int ItemCount() const = 0;
    // Closes the open list; with `accept` the selected item goes into the edit field.
    virtual void CloseUp(bool accept) = 0;
};

// Key-down with a virtual-key code: Down opens a closed list or selects the next item, Up
// selects the previous item of an open list. A handled key is set to 0 and the result is
// false; any other key gives true.
bool ComboKeyDown(TComboKeyTarget& combo, std::uint16_t& key);
// Key-press with a character: Enter with the list open takes the selected item, Esc with the
// list open closes it. A handled key is set to 0 and the result is false; otherwise true.
bool ComboKeyPress(TComboKeyTarget& combo, char16_t& key);

}  // namespace tev::foundation
