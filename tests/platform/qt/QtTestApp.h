#pragma once
// One QApplication for the Qt tests of this executable, on the offscreen platform unless
// the environment names another. The offscreen platform gets three screens side by side:
// the primary 1920x1080 one, a 1280x1024 one and a smaller one on the far right. (It orders
// its screens by name and makes the first one primary.)

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tev::testing {

inline constexpr const char* kOffscreenScreens = R"({
  "screens": [
    {"name": "1-primary", "x": 0, "y": 0, "width": 1920, "height": 1080,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "2-right", "x": 1920, "y": 0, "width": 1280, "height": 1024,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "3-far", "x": 3200, "y": 0, "width": 1024, "height": 768,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

inline QApplication& QtTestApp() {
    static int argc = 1;
    static char name[] = "tev_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        const char* platform = std::getenv("QT_QPA_PLATFORM");
        std::string config;
        if (!platform || std::strcmp(platform, "offscreen") == 0) {
            const char* tmp = std::getenv("TMPDIR");
            config = std::string(tmp && *tmp ? tmp : "/tmp") + "/tev-qt-screens-" +
                     std::to_string(getpid()) + ".json";
            std::ofstream(config) << kOffscreenScreens;
            qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
        }
        auto* a = new QApplication(argc, argv);
        if (!config.empty()) std::remove(config.c_str());
        return a;
    }();
    return *app;
}

}  // namespace tev::testing
