#pragma once
// The few screen measures the engine sizes its views and images by. The window layer
// sets them at start-up and when the displays change; headless they keep their defaults
// (scroll bars 17 pixels, a 1920 x 1080 desktop, a drag after 4 pixels). Main thread only.

namespace tev::platform {

enum TSystemMetric {
    SM_CXVSCROLL = 2,   // width of a vertical scroll bar
    SM_CYHSCROLL = 3,   // height of a horizontal scroll bar
    SM_CYVSCROLL = 20,  // height of a vertical scroll bar's arrow
    SM_CXDRAG = 68,     // how far the mouse moves before a press becomes a drag
    SM_CYDRAG = 69,
    SM_CXVIRTUALSCREEN = 78,  // width of the desktop over all displays
    SM_CYVIRTUALSCREEN = 79,
};

int GetSystemMetrics(TSystemMetric metric);
void SetSystemMetrics(TSystemMetric metric, int value);

}  // namespace tev::platform
