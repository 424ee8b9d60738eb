#include "platform/qt/DesktopIdentity.h"

#include <QGuiApplication>
#include <QIcon>

#include "platform/qt/FirstPaint.h"

namespace tev::platform {

const char* DesktopWindowClass(TDesktopProgram program) {
    return program == TDesktopProgram::Editor ? "TevEditor" : "TevGrep";
}

const char* DesktopEntryName(TDesktopProgram program) {
    return program == TDesktopProgram::Editor ? "tev-editor" : "tev-grep";
}

void SetDesktopIdentity(QGuiApplication& app, TDesktopProgram program) {
    const QString entry = QString::fromLatin1(DesktopEntryName(program));
    // The X window class is the application's name.
    app.setApplicationName(QString::fromLatin1(DesktopWindowClass(program)));
    app.setDesktopFileName(entry);
    // Reading the six sizes, and making each window's icon property of them, would hold up the
    // first window; the windows take the icon when it comes.
    AfterFirstPaint([entry] {
        QIcon icon;
        for (const int size : {16, 32, 48, 64, 128, 256})
            icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(entry).arg(size),
                         QSize(size, size));
        QGuiApplication::setWindowIcon(icon);
    });
}

}  // namespace tev::platform
