#include "platform/qt/DisplaySessionBus.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/qt/QtTestApp.h"

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

using namespace tev::platform;

#if QT_CONFIG(xcb)
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return atom;
}

// What was asked on `c` is done before another connection looks.
void Settle(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace
#endif

// dbus-launch's bus is found as dbus-launch finds it: the address its selection's owner
// carries as text; anything else there is no address. The same on the application's
// connection, on one of its own to the display, and looked for ahead of the application.
TEST(DisplaySessionBus, FindsTheAddressTheSelectionsOwnerAnnounces) {
    tev::testing::QtTestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only an X server carries the announcement";
#if QT_CONFIG(xcb)
    xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::string selection = "_DBUS_SESSION_BUS_SELECTION_tevtest_" + std::to_string(getpid());
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display);
    // As a start looks ahead: a command line naming the display is left to the application.
    char program[] = "TevEditor2", option[] = "-display";
    std::string named = display;
    char* plain[] = {program, nullptr};
    char* naming[] = {program, option, named.data(), nullptr};
    const auto expectBoth = [&](const std::string& expected, const char* name) {
        Settle(c);
        EXPECT_EQ(SessionBusOnDisplay(selection), expected) << name;
        EXPECT_EQ(SessionBusOnOwnConnection(display, selection), expected) << name << ", own";
        EXPECT_EQ(TSessionBusOnDisplayAhead(selection, 1, plain).Take(), expected)
            << name << ", ahead";
        EXPECT_EQ(TSessionBusOnDisplayAhead(selection, 3, naming).Take(), expected)
            << name << ", -display";
    };
    expectBoth("", "a selection the server never heard of");

    const xcb_atom_t selectionAtom = Atom(c, selection);
    const xcb_atom_t addressAtom = Atom(c, "_DBUS_SESSION_BUS_ADDRESS");
    expectBoth("", "a selection without an owner");

    const struct {
        const char* name;
        std::string value;
        xcb_atom_t type;
        std::uint8_t format;
        const char* expected;
    } cases[] = {
        {"the address as text", "unix:path=/tmp/dbus-Ab1,guid=0f", XCB_ATOM_STRING, 8,
         "unix:path=/tmp/dbus-Ab1,guid=0f"},
        {"the address with its terminating NUL", std::string("unix:path=/tmp/dbus-Cd2\0", 24),
         XCB_ATOM_STRING, 8, "unix:path=/tmp/dbus-Cd2"},
        {"a property of another type", "unix:path=/tmp/dbus-Ef3", XCB_ATOM_ATOM, 8, ""},
        {"a property of another format", "unix:path=/tmp/dbus-Gh4", XCB_ATOM_STRING, 16, ""},
        {"no property", "", XCB_ATOM_NONE, 8, ""},
    };
    for (const auto& t : cases) {
        const xcb_window_t owner = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, owner, root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (t.type != XCB_ATOM_NONE)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, owner, addressAtom, t.type, t.format,
                                static_cast<std::uint32_t>(t.value.size() * 8 / t.format),
                                t.value.data());
        xcb_set_selection_owner(c, owner, selectionAtom, XCB_CURRENT_TIME);
        expectBoth(t.expected, t.name);
        xcb_destroy_window(c, owner);
    }
    // The owner's window goes with the program that announced the bus, and the selection with it.
    expectBoth("", "an owner gone");
    EXPECT_EQ(SessionBusOnOwnConnection(":65000", selection), "") << "a display not there";
#endif
}
