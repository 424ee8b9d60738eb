#pragma once
// The side of the start-up benchmark inside the programs it starts: an application that
// sees each paint event after the widget has handled it, and the figures sent back to the
// driver, one "name value" line each on descriptor 3 (the driver's pipe).

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "StartUpReport.h"

namespace tev::bench {

// Whether the driver's descriptor was there when the program started (the first report comes
// first thing in main): started without it, a program must not write its figures into
// whatever it opens on that number later, such as its connection to the X server.
inline bool Reporting() {
    static const bool open = fcntl(kReportDescriptor, F_GETFD) != -1;
    return open;
}

inline void Report(const char* name, std::int64_t value) {
    if (!Reporting()) return;
    const std::string line = std::string(name) + " " + std::to_string(value) + "\n";
    if (write(kReportDescriptor, line.data(), line.size()) < 0) std::perror("report");
}

// Tells the driver that the figures are complete; what the program does afterwards (on
// closing) is not part of its start.
inline void EndReport() {
    if (Reporting()) close(kReportDescriptor);
}

// Ends the program at once.
[[noreturn]] inline void EndMeasured(int exitCode = 0) {
    EndReport();
    std::fflush(stderr);
    _exit(exitCode);
}

class TPaintWatch : public QApplication {
public:
    TPaintWatch(int& argc, char** argv) : QApplication(argc, argv) {}

    // Called with the widget of each paint event once it has painted.
    std::function<void(QObject* painted)> OnPainted;

    bool notify(QObject* receiver, QEvent* e) override {
        const bool isPaint = e->type() == QEvent::Paint;
        const bool handled = QApplication::notify(receiver, e);
        if (isPaint && OnPainted) OnPainted(receiver);
        return handled;
    }
};

}  // namespace tev::bench
