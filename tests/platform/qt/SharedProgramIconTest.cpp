#include "platform/qt/DesktopIdentity.h"

#include <gtest/gtest.h>

#include <QtGui/qguiapplication_platform.h>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "platform/qt/QtTestApp.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

using namespace tev::platform;

#if QT_CONFIG(xcb)
namespace {

// The window's _NET_WM_ICON as the X server holds it; empty when it has none.
std::vector<std::uint32_t> IconProperty(const QWidget& window) {
    auto* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const char name[] = "_NET_WM_ICON";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    std::vector<std::uint32_t> values;
    if (!atom) return values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, static_cast<xcb_window_t>(window.winId()), atom->atom,
                         XCB_ATOM_CARDINAL, 0, 1u << 22),
        nullptr);
    std::free(atom);
    if (!reply) return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return values;
}

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 5000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Two sizes in colours of their own, half transparent, as the toolkit would lay them out.
QIcon TwoSizeIcon() {
    QIcon icon;
    for (const auto& [side, colour] : {std::pair{16, 0x80ff0000u}, std::pair{48, 0x4000ff80u}}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(colour);
        image.setPixel(1, 0, 0xff0000ffu);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

}  // namespace

// Every window without an icon of its own carries the program's icon, laid out once: what the
// X server holds for each, whether shown before the icon came or after, a dialog included, is
// what the toolkit writes for a window given that icon. A window with an icon of its own keeps
// it, and the icon is there for the tray and the about box.
TEST(SharedProgramIcon, WindowsCarryWhatTheToolkitWouldHaveWritten) {
    tev::testing::QtTestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "the icon property is the X server's";
    const QIcon icon = TwoSizeIcon();
    QWidget reference;
    reference.setWindowIcon(icon);
    reference.show();
    const std::vector<std::uint32_t> expected = IconProperty(reference);
    ASSERT_EQ(expected.size(), 2u + 16 * 16 + 2 + 48 * 48);

    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(0xff123456u);
    QWidget own;
    own.setWindowIcon(QIcon(QPixmap::fromImage(small)));
    own.show();
    const std::vector<std::uint32_t> ownProperty = IconProperty(own);
    ASSERT_EQ(ownProperty.size(), 2u + 16 * 16);

    QWidget early;
    early.show();
    ASSERT_TRUE(WaitFor([&] { return early.isVisible(); }));
    EXPECT_TRUE(IconProperty(early).empty()) << "no icon before the program has one";

    SetProgramIcon(icon);
    EXPECT_EQ(IconProperty(early), expected);
    EXPECT_EQ(IconProperty(own), ownProperty);
    EXPECT_EQ(ProgramIcon().cacheKey(), icon.cacheKey());

    QWidget later;
    later.show();
    EXPECT_EQ(IconProperty(later), expected);
    QDialog owned(&later);
    owned.show();
    EXPECT_EQ(IconProperty(owned), expected);
    // Hidden and shown again, a window is given its icon again.
    early.hide();
    early.show();
    ASSERT_TRUE(WaitFor([&] { return early.isVisible(); }));
    EXPECT_EQ(IconProperty(early), expected);
}
#endif
