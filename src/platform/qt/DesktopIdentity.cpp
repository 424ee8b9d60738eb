#include "platform/qt/DesktopIdentity.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qt/FirstPaint.h"

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace tev::platform {

namespace {

#if QT_CONFIG(xcb)
xcb_connection_t* Connection() {
    if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// On X the toolkit converts and lays out every size of the application's icon again for each
// window it makes, twice. The program's icon is kept here instead, laid out once, and written
// as the icon property of each window that has no icon of its own when it is shown.
class TSharedIcon final : public QObject {
public:
    static TSharedIcon& Instance() {
        static TSharedIcon* shared = [] {
            auto* made = new TSharedIcon(qApp);
            qApp->installEventFilter(made);
            return made;
        }();
        return *shared;
    }

    const QIcon& Icon() const { return icon_; }

    void Set(const QIcon& icon) {
        icon_ = icon;
        LayOut();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) Give(*window);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && !data_.empty() && watched->isWidgetType())
            Give(*static_cast<QWidget*>(watched));
        return false;
    }

private:
    using QObject::QObject;

    void Give(QWidget& window) {
        if (!window.isWindow() || !window.testAttribute(Qt::WA_WState_Created) ||
            !window.windowIcon().isNull())
            return;
        switch (window.windowType()) {
            case Qt::Popup:
            case Qt::ToolTip:
            case Qt::Desktop:
                return;
            default:
                break;
        }
        xcb_connection_t* c = Connection();
        if (!c || data_.empty() || data_.size() > xcb_get_maximum_request_length(c)) return;
        if (atom_ == 0) {
            const char name[] = "_NET_WM_ICON";
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
            if (!reply) return;
            atom_ = reply->atom;
            std::free(reply);
        }
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                            atom_, XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(data_.size()),
                            data_.data());
        xcb_flush(c);
    }

    // The property's layout: each size's width, height and its pixels as ARGB numbers, one
    // after the other.
    void LayOut() {
        data_.clear();
        for (const QSize& size : icon_.availableSizes()) {
            const QImage image =
                icon_.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            if (image.isNull()) continue;
            data_.push_back(static_cast<std::uint32_t>(image.width()));
            data_.push_back(static_cast<std::uint32_t>(image.height()));
            for (int y = 0; y < image.height(); ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
                data_.insert(data_.end(), row, row + image.width());
            }
        }
    }

    QIcon icon_;
    std::vector<std::uint32_t> data_;
    xcb_atom_t atom_ = 0;
};
#endif

}  // namespace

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
        SetProgramIcon(icon);
    });
}

void SetProgramIcon(const QIcon& icon) {
#if QT_CONFIG(xcb)
    if (Connection() && qobject_cast<QApplication*>(qApp)) {
        TSharedIcon::Instance().Set(icon);
        return;
    }
#endif
    QGuiApplication::setWindowIcon(icon);
}

QIcon ProgramIcon() {
#if QT_CONFIG(xcb)
    if (Connection() && qobject_cast<QApplication*>(qApp) && QGuiApplication::windowIcon().isNull())
        return TSharedIcon::Instance().Icon();
#endif
    return QGuiApplication::windowIcon();
}

}  // namespace tev::platform
