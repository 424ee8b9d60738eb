/*
 * Chooses tab captions with the help of two replaceable callbacks held in one static record, and
 * converts exit styles to and from their stored numbers.
 */
#include "colouring/TabInfo.h"

namespace tev::colouring {

namespace {

struct TServices {
    TUntitledCaption untitled;
    TElideText elide;
};

TServices& Services() {
    static TServices services;
    return services;
}

}  // namespace

void SetTabCaptionServices(TUntitledCaption untitled, TElideText elide) {
    Services() = {std::move(untitled), std::move(elide)};
}

std::u16string GetTabCaption(const TTabInfo& info) {
    // Returns before the services are consulted, so this caption is never shortened.
    if (info.Kind == kTabCompare) return u"DIFF";
    const TServices& s = Services();
    std::u16string caption = info.DisplayName;
    if (caption.empty()) caption = s.untitled ? s.untitled(info) : u"無題";
    return s.elide ? s.elide(caption) : caption;
}

int ExitStyleToInt(int style) {
    // Style 4 is stored as 99; 7 becomes 0.
    return style >= 1 && style <= 3 ? style : style == 4 ? 99 : 0;
}

int IntToExitStyle(int value) {
    return value >= 1 && value <= 3 ? value : value == 99 ? 4 : 0;
}

}  // namespace tev::colouring
