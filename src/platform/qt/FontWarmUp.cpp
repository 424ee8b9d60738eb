#include "platform/qt/FontWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace tev::platform {

TFontWarmUp::TFontWarmUp() {
    thread_ = std::thread([] {
        QFontDatabase::families();
        // Kana and kanji in the interface's font make Qt choose the fallback for them.
        QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("日本語のかなカナ"));
    });
}

TFontWarmUp::~TFontWarmUp() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace tev::platform
