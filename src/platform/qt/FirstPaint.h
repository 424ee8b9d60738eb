#pragma once
// Work that no first window needs to show: held back until the program's windows have
// painted once, so that it does not delay what the user waits for.

#include <functional>

class QObject;

namespace tev::platform {

// Runs `work` on the main thread once a window of the application has painted (from the
// event loop, after that paint), or soon if none paints within a second; after that, runs it
// from the event loop at once. Needs an application.
void AfterFirstPaint(std::function<void()> work);

// Whether the application's windows have painted, as AfterFirstPaint counts it.
bool FirstPaintDone();

// Whether the caller may do its work now: not before the first paint, when `again` is held
// back until after it instead, once however often it is asked for meanwhile (`waiting`, the
// caller's own, says it is held), and dropped if `owner` is gone by then.
bool NowOrAfterFirstPaint(QObject& owner, bool& waiting, std::function<void()> again);

}  // namespace tev::platform
