/*
 * Wraps a message in a custom Qt event, then queues it or delivers it at once; a window id is
 * first looked up and passed on as a QObject. Broadcasts go through one program-wide handler.
 */
#include "uikit/messages/AppMessages.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/qt/FormHelpers.h"

namespace tev::uikit {

TAppMessageEvent::TAppMessageEvent(TAppMessage message)
    : QEvent(EventType()), message_(std::move(message)) {}

QEvent::Type TAppMessageEvent::EventType() {
    // Registered once, on the first call, so every event carries the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostAppMessage(QObject* target, TAppMessage message) {
    if (!target) return false;
    // Qt frees a posted event, with its payload, when its receiver is deleted first.
    QCoreApplication::postEvent(target, new TAppMessageEvent(std::move(message)));
    return true;
}

bool PostAppMessage(platform::TWindowId target, TAppMessage message) {
    return PostAppMessage(platform::FindFormByHandle(target), std::move(message));
}

bool SendAppMessage(QObject* target, TAppMessage message) {
    if (!target) return false;
    // On the stack: a payload the receiver does not move out is freed on return.
    TAppMessageEvent event(std::move(message));
    QCoreApplication::sendEvent(target, &event);
    return event.Handled();
}

bool SendAppMessage(platform::TWindowId target, TAppMessage message) {
    return SendAppMessage(platform::FindFormByHandle(target), std::move(message));
}

namespace {

TBroadcastHandler& Broadcaster() {
    static TBroadcastHandler handler;
    return handler;
}

}  // namespace

void SetBroadcastHandler(TBroadcastHandler handler) {
    Broadcaster() = std::move(handler);
}

void BroadcastAppMessage(TAppMessageId msg, bool post) {
    // Calls a copy, so the handler may replace itself while running.
    if (const TBroadcastHandler handler = Broadcaster()) handler(msg, post);
}

}  // namespace tev::uikit
