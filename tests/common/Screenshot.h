#pragma once
// Saves a widget's picture to build/screenshots/<name>.png, for a person to look at.

#include <QWidget>
#include <filesystem>
#include <string>

namespace tev::test {

inline bool SaveScreenshot(QWidget& widget, const std::string& name) {
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return widget.grab().save(QString::fromStdString((folder / (name + ".png")).string()));
}

}  // namespace tev::test
