/*
 * Turns window rectangles and a list of monitors into positions that fit the desktop. The index
 * functions settle on a monitor, falling back to PrimaryMonitorNum, and the rectangle functions
 * then work on whatever area the caller passes. FitFrameInArea builds on FitInArea by adding the
 * frame before the fit and taking it off afterwards. No state is kept between calls.
 */
#include "platform/core/Monitors.h"

#include <algorithm>
#include <climits>

namespace tev::platform {
namespace {

bool InRange(const TMonitorList& monitors, int index) {
    return index >= 0 && index < static_cast<int>(monitors.size());
}

}  // namespace

bool HasMultipleMonitors(const TMonitorList& monitors) {
    return monitors.size() > 1;
}

int PrimaryMonitorNum(const TMonitorList& monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].Primary) return static_cast<int>(i);
    // Also the answer for an empty list, so a caller must check for that before indexing with the
    // result.
    return 0;
}

int ValidMonitorIndex(const TMonitorList& monitors, int index) {
    // With a single monitor even a valid index is passed over.
    if (HasMultipleMonitors(monitors) && InRange(monitors, index)) return index;
    return PrimaryMonitorNum(monitors);
}

bool PointOnMonitor(const TMonitorList& monitors, int x, int y, int captionAndFrame) {
    const TPoint p{x, y + captionAndFrame};
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const TMonitorInfo& m) { return m.BoundsRect.Contains(p); });
}

int MonitorWorkWidth(const TMonitorList& monitors, int index) {
    if (InRange(monitors, index)) return monitors[index].WorkareaRect.Width();
    // The fallback measures the primary monitor's whole bounds, panels included, not its work
    // area.
    return monitors.empty() ? 0 : monitors[PrimaryMonitorNum(monitors)].BoundsRect.Width();
}

int MonitorWorkHeight(const TMonitorList& monitors, int index) {
    if (InRange(monitors, index)) return monitors[index].WorkareaRect.Height();
    return monitors.empty() ? 0 : monitors[PrimaryMonitorNum(monitors)].BoundsRect.Height();
}

TRect FullyVisibleRect(const TRect& rect, const TRect& area) {
    int left = rect.Left, top = rect.Top;
    // The far edge is corrected before the near one, so the near edge wins when both cannot fit:
    // in an area from 0 to 100, a width of 150 at 20 moves to -50, then back to 0.
    if (left + rect.Width() > area.Right) left = area.Right - rect.Width();
    if (left < area.Left) left = area.Left;
    if (top + rect.Height() > area.Bottom) top = area.Bottom - rect.Height();
    if (top < area.Top) top = area.Top;
    return Bounds(left, top, rect.Width(), rect.Height());
}

TRect FitInArea(int left, int top, int width, int height, const TRect& area) {
    auto fit = [](long long start, long long size, long long low, long long high, int& outStart,
                  int& outSize) {
        // The size is cut first because the highest allowed start depends on it. The inner max
        // keeps each clamp's bounds in order even for an empty or inverted area.
        size = std::clamp(size, 1LL, std::max(1LL, high - low));
        start = std::clamp(start, low, std::max(low, high - size));
        outStart = static_cast<int>(start);
        outSize = static_cast<int>(size);
    };
    int l, t, w, h;
    fit(left, width, area.Left, area.Right, l, w);
    fit(top, height, area.Top, area.Bottom, t, h);
    return Bounds(l, t, w, h);
}

TRect FitFrameInArea(int left, int top, int width, int height, const TFrameMargins& frame,
                     const TRect& area, TPoint minimum) {
    const long long frameWidth = static_cast<long long>(frame.Left) + frame.Right;
    const long long frameHeight = static_cast<long long>(frame.Top) + frame.Bottom;
    // Summed in 64 bits and capped at INT_MAX, since FitInArea takes int sizes.
    const auto outer = [](long long client, long long margins, int least) {
        return static_cast<int>(std::clamp(std::max<long long>(client, least) + margins, 1LL,
                                           static_cast<long long>(INT_MAX)));
    };
    const TRect fit = FitInArea(left, top, outer(width, frameWidth, minimum.X),
                                outer(height, frameHeight, minimum.Y), area);
    // With margins of 4 on both sides, a client width of 2000 becomes 2008 outside, is cut to 1920
    // by an area that wide, and leaves 1912 here.
    const int clientWidth =
        static_cast<int>(std::max<long long>(fit.Width() - frameWidth, std::max(minimum.X, 1)));
    const int clientHeight =
        static_cast<int>(std::max<long long>(fit.Height() - frameHeight, std::max(minimum.Y, 1)));
    return Bounds(fit.Left, fit.Top, clientWidth, clientHeight);
}

TRect CenteredRect(const TRect& rect, const TRect& within) {
    return Bounds(within.Left + (within.Width() - rect.Width()) / 2,
                  within.Top + (within.Height() - rect.Height()) / 2, rect.Width(), rect.Height());
}

TRect PositionMessageFormRect(const TMonitorList& monitors, const TRect& form, const TRect& owner,
                              int captionAndFrame) {
    const int x = owner.Left + form.Left, y = owner.Top + form.Top;
    if (PointOnMonitor(monitors, x, y, captionAndFrame) ||
        PointOnMonitor(monitors, x + form.Width(), y, captionAndFrame))
        return CenteredRect(form, owner);
    // Without monitors both point tests fail, and the form comes back with its offset untouched.
    if (monitors.empty()) return form;
    return CenteredRect(form, monitors[PrimaryMonitorNum(monitors)].WorkareaRect);
}

}  // namespace tev::platform
