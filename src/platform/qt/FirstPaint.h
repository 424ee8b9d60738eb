#pragma once
// Work that no first window needs to show: held back until the program's windows have
// painted once, so that it does not delay what the user waits for.

#include <functional>

namespace tev::platform {

// Runs `work` on the main thread once a window of the application has painted (from the
// event loop, after that paint), or soon if none paints within a second; after that, runs it
// from the event loop at once. Needs an application.
void AfterFirstPaint(std::function<void()> work);

// Whether the application's windows have painted, as AfterFirstPaint counts it.
bool FirstPaintDone();

}  // namespace tev::platform
