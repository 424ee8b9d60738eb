#include "platform/qt/StartWarmUp.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace tev::platform {

TStartWarmUp::TStartWarmUp() {
    fonts_ = std::thread([] {
        QFontDatabase::families();
        // Kana and kanji in the interface's font make Qt choose the fallback for them.
        QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("日本語のかなカナ"));
    });
    bus_ = std::thread([] { QDBusConnection::sessionBus(); });
}

TStartWarmUp::~TStartWarmUp() {
    for (std::thread* t : {&fonts_, &bus_})
        if (t->joinable()) t->join();
}

}  // namespace tev::platform
