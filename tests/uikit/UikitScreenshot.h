#pragma once
// Saves a widget's picture under screenshots/ of the build folder, for a look by eye.

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <string>

namespace tev::test {

inline bool SaveScreenshot(QWidget& widget, const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return widget.grab().toImage().save(QString::fromStdString((folder / name).string()));
}

}  // namespace tev::test
