#pragma once
// The monitors of the desktop as plain data, and the placement arithmetic on them. The GUI
// layer fills the list from the windowing system; everything here is pure, so it is tested
// with made-up desktops.

#include <vector>

#include "platform/core/Geometry.h"

namespace tev::platform {

struct TMonitorInfo {
    TRect BoundsRect;    // the whole monitor
    TRect WorkareaRect;  // without panels and docks
    bool Primary = false;
};
using TMonitorList = std::vector<TMonitorInfo>;

// Commands of the monitor entries of a window's menu: the primary monitor, then monitors 0
// to 7 (no more are offered).
inline constexpr int kMonitorMenuPrimary = 30;
inline constexpr int kMonitorMenuFirst = 31;
inline constexpr int kMonitorMenuMaxMonitors = 8;

bool HasMultipleMonitors(const TMonitorList& monitors);
// The monitor marked primary, else the first; 0 for an empty list.
int PrimaryMonitorNum(const TMonitorList& monitors);
// `index` when several monitors exist and it names one, else the primary monitor's number.
int ValidMonitorIndex(const TMonitorList& monitors, int index);
// True when the point, moved down by `captionAndFrame` (the height of a window's caption
// plus its frame), lies on some monitor.
bool PointOnMonitor(const TMonitorList& monitors, int x, int y, int captionAndFrame);
// The work-area size of a monitor; an index outside the list gives the size of the primary
// monitor (the screen), 0 when there is none.
int MonitorWorkWidth(const TMonitorList& monitors, int index);
int MonitorWorkHeight(const TMonitorList& monitors, int index);

// `rect` moved (not resized) so that it lies in `area` as far as its size allows; a rectangle
// larger than the area keeps its top-left corner in it.
TRect FullyVisibleRect(const TRect& rect, const TRect& area);
// A window of that place and size made to fit `area`: the size cut to the area's (at least
// 1 by 1), then moved fully into it. Any int is taken, however far off, without overflow.
TRect FitInArea(int left, int top, int width, int height, const TRect& area);

// The widths of a window's frame (title bar, borders) around its client area.
struct TFrameMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TFrameMargins&, const TFrameMargins&) = default;
};
// A window whose frame has its corner at (left, top) around a client area of width × height,
// made to fit `area` frame and all, as FitInArea fits a rectangle; the client is never made
// smaller than `minimum` (a window that cannot be smaller then keeps its corner in the area).
// The result is the frame's corner (Left, Top) and the client's size (Width(), Height()), as a
// window is moved and sized.
TRect FitFrameInArea(int left, int top, int width, int height, const TFrameMargins& frame,
                     const TRect& area, TPoint minimum = {});
// `rect` centred on `within`.
TRect CenteredRect(const TRect& rect, const TRect& within);
// Where a message form goes: centred on its owner when the point (owner left + form left,
// owner top + form top), or the point one form width to the right of it, lies on a monitor;
// otherwise centred on the primary monitor's work area.
TRect PositionMessageFormRect(const TMonitorList& monitors, const TRect& form, const TRect& owner,
                              int captionAndFrame);

}  // namespace tev::platform
