#include "platform/qt/StartWarmUp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QThreadPool>

namespace tev::platform {

void WarmUpFirstWidgets() {
    // Kana and kanji in the interface's font make Qt choose and load the fallback for them.
    QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("日本語のかなカナ"));
}

void KeepDrawingOnOneHelperThread() {
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

TStartWarmUp::TStartWarmUp() {
    fonts_.Start([](std::stop_token) { QFontDatabase::families(); });
}

}  // namespace tev::platform
