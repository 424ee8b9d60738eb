// The reference of the start-up benchmark: a bare Qt Widgets program that reads a Shift-JIS
// file, converts it once and shows it in a QPlainTextEdit; it reports when the text area
// first painted with the text, and ends.
//
// Usage: bench_startup_reference WIDTH HEIGHT FILE

#include <QFile>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <cstdio>
#include <cstdlib>

#include "PaintWatch.h"

using namespace tev::bench;

int main(int argc, char** argv) {
    Report("main_ns", MonotonicNs());
    TPaintWatch app(argc, argv);
    Report("application_ns", MonotonicNs());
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
    app.OnPainted = [&edit](QObject* painted) {
        if (painted != edit.viewport()) return;
        Report("first_paint_ns", MonotonicNs());
        Report("lines", edit.document()->blockCount());
        EndMeasured();
    };
    edit.show();
    Report("shown_ns", MonotonicNs());
    return QApplication::exec();
}
