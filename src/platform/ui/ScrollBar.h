#pragma once
// A control's window scroll bar, with the scroll codes its messages carry.

#include <algorithm>

namespace tev::platform {

enum TScrollBarKind { sbHorizontal, sbVertical };

enum TScrollCode {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,  // the thumb was released at the position
    SB_THUMBTRACK = 5,     // the thumb is being dragged to the position
    SB_TOP = 6,
    SB_LEFT = 6,
    SB_BOTTOM = 7,
    SB_RIGHT = 7,
    SB_ENDSCROLL = 8,
};

// Max is inclusive; the thumb covers Page units (0: a fixed-size thumb). TrackPos is the
// thumb's position while it is dragged, else Pos.
struct TScrollInfo {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
    int TrackPos = 0;
};

// The largest position the thumb can take: Max - Page + 1 (Max with a fixed thumb).
inline int ScrollPosLimit(const TScrollInfo& info) {
    return std::max(info.Min, info.Max - std::max(info.Page - 1, 0));
}
inline int ClampScrollPos(const TScrollInfo& info, int pos) {
    return std::clamp(pos, info.Min, ScrollPosLimit(info));
}
// What a scroll bar keeps of the values given: Max at least Min, Page at most the range,
// Pos within ScrollPosLimit.
inline TScrollInfo NormalizeScrollInfo(const TScrollInfo& in) {
    TScrollInfo info = in;
    info.Max = std::max(info.Min, info.Max);
    info.Page = std::clamp(info.Page, 0, info.Max - info.Min + 1);
    info.Pos = info.TrackPos = ClampScrollPos(info, info.Pos);
    return info;
}

class IScrollBar {
public:
    virtual ~IScrollBar() = default;
    // Range, page and position at once. Page is limited to the range and the position to
    // ScrollPosLimit. A bar with nothing to scroll stays visible, disabled.
    virtual void SetScrollInfo(const TScrollInfo& info) = 0;
    virtual TScrollInfo ScrollInfo() const = 0;
    virtual void SetPos(int pos) = 0;
    // Showing or hiding a bar changes the client size; the control gets Resize at once.
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
};

}  // namespace tev::platform
