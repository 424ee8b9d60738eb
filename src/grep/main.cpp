// TevGrep: the grep tool's window, started by the user, by the editor or by itself.

#include <QApplication>
#include <exception>
#include <iostream>

#include "grep/window/GrepStartup.h"

int main(int argc, char** argv) {
    try {
        QApplication app(argc, argv);
        return tev::grep::GrepStartup(app);
    } catch (const std::exception& e) {
        std::cerr << "TevGrep: " << e.what() << '\n';
        return 1;
    }
}
