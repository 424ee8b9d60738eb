#pragma once
// Where dialogs go and what they do to an always-on-top window: a dialog centred on its
// owner lands on the owner's screen, and a window kept on top steps back while a common
// dialog (print, colour, file) is open, so that the dialog is not hidden behind it.

#include "platform/core/Geometry.h"
#include "platform/core/WindowId.h"

class QWidget;

namespace tev::uikit {

// The top (left) of a form of that height (width) centred on the owner's frame, in desktop
// coordinates, halves rounded towards zero; 0 without an owner.
int CenterTopOnOwner(const QWidget* owner, int height);
int CenterLeftOnOwner(const QWidget* owner, int width);

// The top left of a form of that size moved back into the work area where its bottom or right
// edge would pass the work area's: 4 pixels inside that edge.
platform::TPoint ClampToWorkArea(platform::TPoint topLeft, int width, int height,
                                 const platform::TRect& workArea);
// Where a small form goes beside an editor's caret (a point on the screen, rows of
// `rowHeight`): 2 pixels right of it, and on the caret's row (`atCaret`) or above it with a
// row between; a form that would pass the work area's top goes below the caret row instead.
// A form with a size is then kept in the work area.
platform::TPoint PlaceNearCaret(platform::TPoint caret, int rowHeight, bool atCaret, int width,
                                int height, const platform::TRect& workArea);

// The window the window commands keep always on top; kNoWindow for none.
void SetAlwaysOnTopWindow(platform::TWindowId window);
platform::TWindowId AlwaysOnTopWindow();

// Around a common dialog: the recorded window, when it is on top, leaves the top band
// while the dialog is open and returns to it afterwards when it still exists. Nested pairs
// act at the outermost pair only. A restore that finds the recorded window gone, or off the
// top band without having been taken off by the suspension, forgets it.
void SuspendTopMost();
void RestoreTopMost();

class [[nodiscard]] TTopMostSuspension {
public:
    TTopMostSuspension() { SuspendTopMost(); }
    ~TTopMostSuspension() { RestoreTopMost(); }
    TTopMostSuspension(const TTopMostSuspension&) = delete;
    TTopMostSuspension& operator=(const TTopMostSuspension&) = delete;
};

}  // namespace tev::uikit
