#pragma once
// One QApplication for the Qt tests of this executable, on the offscreen platform unless
// the environment names another.

#include <QApplication>
#include <cstdlib>

namespace tev::testing {

inline QApplication& QtTestApp() {
    static int argc = 1;
    static char name[] = "tev_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace tev::testing
