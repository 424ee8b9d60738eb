// The reference of the start-up benchmark: a bare Qt Widgets program that reads a Shift-JIS
// file, converts it once and shows it in a QPlainTextEdit titled with the file's name. The
// benchmark's watch, loaded into it as into the editor, reports when its text area first
// painted (PaintWatchPreload.cpp).
//
// Usage: bench_startup_reference WIDTH HEIGHT FILE

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <cstdio>
#include <cstdlib>

#include "PaintWatch.h"

using namespace tev::bench;

int main(int argc, char** argv) {
    // Whether a driver listens is asked before the display's connection may take descriptor 3:
    // started by another benchmark, the figures would go into that connection.
    Reporting();
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT FILE\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 1;
    }
    QStringDecoder decode("Shift_JIS");
    if (!decode.isValid()) {
        std::fprintf(stderr, "Qt has no Shift-JIS decoder\n");
        return 1;
    }
    const QString text = decode(file.readAll());
    Report("decoded_ns", MonotonicNs());

    QPlainTextEdit edit;
    edit.setPlainText(text);
    edit.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    edit.setWindowTitle(QFileInfo(file.fileName()).fileName());
    edit.show();
    Report("shown_ns", MonotonicNs());
    return QApplication::exec();
}
