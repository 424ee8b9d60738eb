#pragma once
// Saves a widget's picture, or the whole screen's, to build/screenshots/<name>.png, for a
// person to look at.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <filesystem>
#include <string>

namespace tev::test {

inline QString ScreenshotPath(const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return QString::fromStdString((folder / (name + ".png")).string());
}

inline bool SaveScreenshot(QWidget& widget, const std::string& name) {
    return widget.grab().save(ScreenshotPath(name));
}

// The screen as the user sees it, other programs' windows (a started program's) included.
inline bool SaveScreenScreenshot(const std::string& name) {
    return QGuiApplication::primaryScreen()->grabWindow(0).save(ScreenshotPath(name));
}

}  // namespace tev::test
