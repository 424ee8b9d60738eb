/*
 * Decides where a new window goes and what the list keys of a combo box do, working only on plain
 * values and the TComboKeyTarget interface. The placement function corrects the caller's rectangle
 * in place, and the key functions report a consumed key by clearing it.
 */
#include "foundation/WindowHelpers.h"

#include <algorithm>

namespace tev::foundation {
namespace {

constexpr std::uint16_t kVkUp = 0x26;
constexpr std::uint16_t kVkDown = 0x28;
constexpr char16_t kEnter = 13;
constexpr char16_t kEscape = 27;

}  // namespace

TFitResult FitRectToMonitor(const TMonitorList& monitors, TWindowRect& rect, int left,
                            int monitorIndex, int width, int height, int top, int captionAndFrame) {
    TFitResult result;
    result.Monitor = platform::ValidMonitorIndex(monitors, monitorIndex);
    const bool placed = left >= 0 && top >= 0;
    int l = left, t = top;
    // One negative coordinate discards both, so a half-known position is not mixed with the stored
    // one.
    if (!placed) {
        l = rect.Left;
        t = rect.Top;
        result.MakeFullyVisible = true;
    }
    int w = width >= 0 ? width : rect.Width;
    int h = height >= 0 ? height : rect.Height;
    bool cutWidth = false, cutHeight = false;
    if (!monitors.empty() && !platform::PointOnMonitor(monitors, l, t, captionAndFrame) &&
        !platform::PointOnMonitor(monitors, l + w, t, captionAndFrame)) {
        const platform::TRect& work = monitors[result.Monitor].WorkareaRect;
        // The top-left corner is kept inside the work area, so the caption stays reachable;
        // what does not fit is cut from the bottom and right.
        t = std::max(work.Top, std::min(work.Bottom - h, t));
        l = std::max(work.Left, std::min(work.Right - w, l));
        if (t + h > work.Bottom) {
            h = work.Bottom - t;
            cutHeight = true;
        }
        if (l + w > work.Right) {
            w = work.Right - l;
            cutWidth = true;
        }
    }
    // Without a wanted position, a rectangle that was moved but not cut keeps its stored corner;
    // MakeFullyVisible leaves the rest to the caller.
    if (placed || cutWidth || cutHeight) {
        rect.Left = l;
        rect.Top = t;
    }
    if (width >= 0 || cutWidth) rect.Width = w;
    if (height >= 0 || cutHeight) rect.Height = h;
    return result;
}

bool ComboKeyDown(TComboKeyTarget& combo, std::uint16_t& key) {
    if (key == kVkDown) {
        if (!combo.DroppedDown())
            combo.SetDroppedDown(true);
        else if (combo.ItemIndex() < combo.ItemCount() - 1)
            combo.SetItemIndex(combo.ItemIndex() + 1);
        // Down is consumed even on the last item, where the selection stays.
        key = 0;
        return false;
    }
    if (key == kVkUp && combo.DroppedDown()) {
        if (combo.ItemIndex() > 0) combo.SetItemIndex(combo.ItemIndex() - 1);
        key = 0;
        return false;
    }
    return true;
}

bool ComboKeyPress(TComboKeyTarget& combo, char16_t& key) {
    // With the list closed, both keys pass through unchanged.
    if ((key == kEnter || key == kEscape) && combo.DroppedDown()) {
        combo.CloseUp(key == kEnter);
        key = 0;
        return false;
    }
    return true;
}

}  // namespace tev::foundation
