/*
 * Computes positions for dialogs and takes a topmost window out of the way while one is open. The
 * placing functions are plain arithmetic on rectangles. The topmost functions share one
 * process-wide state: the outermost suspend notes what it took down, and the matching restore puts
 * that window back or forgets it.
 */
#include "uikit/forms/DialogPlacement.h"

#include <QWidget>
#include <algorithm>

#include "platform/qt/FormHelpers.h"

namespace tev::uikit {
namespace {

struct TTopMostState {
    platform::TWindowId recorded = platform::kNoWindow;
    platform::TWindowId suspended = platform::kNoWindow;
    int depth = 0;
};

TTopMostState& State() {
    static TTopMostState state;
    return state;
}

}  // namespace

int CenterTopOnOwner(const QWidget* owner, int height) {
    if (!owner) return 0;
    const QRect frame = owner->frameGeometry();
    return frame.top() + frame.height() / 2 - height / 2;
}

int CenterLeftOnOwner(const QWidget* owner, int width) {
    if (!owner) return 0;
    const QRect frame = owner->frameGeometry();
    return frame.left() + frame.width() / 2 - width / 2;
}

platform::TPoint ClampToWorkArea(platform::TPoint topLeft, int width, int height,
                                 const platform::TRect& workArea) {
    // With Bottom 1080, height 200 and Y 900 the edge would be at 1100, so Y becomes 1080 - 200 -
    // 4 = 876.
    constexpr int kMargin = 4;
    // The work area's own edges, so that a form on a screen away from the origin stays there.
    if (topLeft.Y + height > workArea.Bottom) topLeft.Y = workArea.Bottom - height - kMargin;
    if (topLeft.X + width > workArea.Right) topLeft.X = workArea.Right - width - kMargin;
    return topLeft;
}

platform::TPoint PlaceNearCaret(platform::TPoint caret, int rowHeight, bool atCaret, int width,
                                int height, const platform::TRect& workArea) {
    platform::TPoint place{caret.X + 2, atCaret ? caret.Y : caret.Y - height - rowHeight};
    // A caret at Y 50 with height 60 and rows of 20 gives -30, above a work area starting at 0, so
    // the form goes to 70.
    if (place.Y < workArea.Top) place.Y = std::max(workArea.Top, caret.Y + rowHeight);
    if (width > 0 && height > 0) place = ClampToWorkArea(place, width, height, workArea);
    return place;
}

void SetAlwaysOnTopWindow(platform::TWindowId window) {
    State().recorded = window;
}

platform::TWindowId AlwaysOnTopWindow() {
    return State().recorded;
}

void SuspendTopMost() {
    TTopMostState& s = State();
    if (s.depth++ > 0) return;
    s.suspended = platform::kNoWindow;
    if (s.recorded != platform::kNoWindow && platform::IsTopMostWindow(s.recorded)) {
        s.suspended = s.recorded;
        platform::ClearTopMost(s.recorded);
    }
}

void RestoreTopMost() {
    TTopMostState& s = State();
    // A restore without a suspend is ignored, so depth never goes below 0.
    if (s.depth == 0 || --s.depth > 0) return;
    const bool exists = platform::FindFormByHandle(s.recorded) != nullptr;
    const bool onTop = exists && platform::IsTopMostWindow(s.recorded);
    // Raised again only if the suspension itself took this window down; one recorded since then is
    // not raised.
    if (exists && !onTop && s.recorded == s.suspended)
        platform::SetTopMost(s.recorded);
    else if (!onTop)
        s.recorded = platform::kNoWindow;  // gone, or no longer kept on top
    s.suspended = platform::kNoWindow;
}

}  // namespace tev::uikit
