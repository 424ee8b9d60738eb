#pragma once
// Runs a control's event handler from inside Qt's event handling: an exception the handler
// throws is logged here rather than unwinding through the event loop.

#include <QtGlobal>
#include <exception>
#include <utility>

namespace tev::uikit {

template <class Handler, class... Args>
void FireEvent(const Handler& handler, Args&&... args) {
    if (!handler) return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        qWarning("control event handler failed: %s", e.what());
    } catch (...) {
        qWarning("control event handler failed");
    }
}

}  // namespace tev::uikit
