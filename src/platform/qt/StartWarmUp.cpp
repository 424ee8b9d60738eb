#include "platform/qt/StartWarmUp.h"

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
}

TStartWarmUp::~TStartWarmUp() {
    if (fonts_.joinable()) fonts_.join();
}

}  // namespace tev::platform
