#include "platform/qt/StartWarmUp.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImageReader>
#include <QThreadPool>
#include <cstdlib>

#include <fontconfig/fontconfig.h>

namespace tev::platform {

void WarmUpFirstWidgets() {
    // Kana and kanji in the interface's font make Qt load its glyphs, or choose and load the
    // fallback for them.
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("日本語のかなカナ"));
}

void KeepDrawingOnOneHelperThread() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

TStartWarmUp::TStartWarmUp() {
    fonts_.Start([this](std::stop_token) {
        FcInit();
        stage_.wait(Waiting);
        if (stage_.load() != Made) return;
        QFontDatabase::families();
        // The first icon read looks through the image format plugins' descriptions first.
        QImageReader::supportedImageFormats();
        // The first widget whose state changes has Qt ask the session bus whether an
        // assistive technology listens, connecting to the bus there and then. Where its
        // address is known by now, the connection is made here instead. (A bus still being
        // launched has none yet: the window connects to it as before.)
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) QDBusConnection::sessionBus();
    });
}

TStartWarmUp::~TStartWarmUp() {
    int waiting = Waiting;
    if (stage_.compare_exchange_strong(waiting, Ended)) stage_.notify_one();
    fonts_.Join();
}

void TStartWarmUp::ApplicationMade() {
    int waiting = Waiting;
    if (stage_.compare_exchange_strong(waiting, Made)) stage_.notify_one();
}

}  // namespace tev::platform
