#pragma once
// A program's window read off the screen from outside the program, for the tests and the soak
// that look at windows as the user sees them: where the window lies, and whether the screen
// shows it painted there. An X server without a compositor shows black where a window has
// drawn nothing, or what was on the screen there before.

#include <xcb/xcb.h>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdlib>
#include <set>

namespace tev::test {

// Where `window` lies on the screen, in the root window's coordinates; an empty rectangle when
// the server knows no such window.
inline QRect WindowOnScreen(xcb_connection_t* c, xcb_window_t window) {
    xcb_get_geometry_reply_t* size =
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!size) return {};
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, size->root, 0, 0), nullptr);
    const QRect place = at ? QRect(at->dst_x, at->dst_y, size->width, size->height) : QRect();
    std::free(at);
    std::free(size);
    return place;
}

// `picture`, grabbed at `at` on the screen, shows a window painted: less than half of it is
// black, it has more than one colour, and it is not what the screen showed there before
// (`under`, a picture of the whole screen then; a null image when that is not known).
inline bool LooksPainted(const QImage& picture, const QPoint& at, const QImage& under) {
    if (picture.isNull()) return false;
    qint64 black = 0, same = 0;
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y) & 0xffffffu;
            black += c == 0 ? 1 : 0;
            if (colours.size() < 3) colours.insert(c);
            const QPoint onScreen = at + QPoint(x, y);
            same += under.valid(onScreen) && (under.pixel(onScreen) & 0xffffffu) == c ? 1 : 0;
        }
    const qint64 all = qint64(picture.width()) * picture.height();
    return black * 2 < all && colours.size() > 1 && same * 50 < all * 49;
}

// The pixels in which two pictures of one place differ; all of them when their sizes differ.
inline qint64 DifferingPixels(const QImage& picture, const QImage& other) {
    const qint64 all = qint64(picture.width()) * picture.height();
    if (picture.size() != other.size()) return all;
    qint64 same = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            same += (picture.pixel(x, y) & 0xffffffu) == (other.pixel(x, y) & 0xffffffu);
    return all - same;
}

}  // namespace tev::test
