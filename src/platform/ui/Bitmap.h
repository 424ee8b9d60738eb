#pragma once
// A small off-screen image of colour values. The engine builds its gutter images (ruler,
// digits, edges, dotted lines, image-bar marks) here without a window, and a canvas copies
// them to the screen, resolving system colours only then.

#include <cstdlib>
#include <vector>

#include "platform/core/Graphics.h"
#include "platform/ui/Geometry.h"

namespace tev::platform {

// Visits the pixels of a one-pixel line from (x1, y1) towards (x2, y2), leaving out the
// end point, as the window system's line drawing does; marks are drawn to that rule.
template <typename Visit>
void ForEachLinePixel(int x1, int y1, int x2, int y2, Visit visit) {
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    while (x1 != x2 || y1 != y2) {
        visit(x1, y1);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

class TBitmap {
public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill = clWhite) { SetSize(width, height, fill); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps the pixels of the overlapping part; new pixels get `fill`.
    void SetSize(int width, int height, TColor fill = clWhite);

    // clNone outside the bitmap.
    TColor Pixel(int x, int y) const {
        return Inside(x, y) ? pixels_[static_cast<size_t>(y) * width_ + x] : clNone;
    }
    void SetPixel(int x, int y, TColor color) {
        if (Inside(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = color;
    }
    void FillRect(const TRect& rect, TColor color);
    void Line(int x1, int y1, int x2, int y2, TColor color) {
        ForEachLinePixel(x1, y1, x2, y2, [&](int x, int y) { SetPixel(x, y, color); });
    }
    // Copies `from` of `source` to (x, y), clipped to both bitmaps. `source` may be this one.
    void CopyRect(int x, int y, const TBitmap& source, const TRect& from);

    const std::vector<TColor>& Pixels() const { return pixels_; }

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
};

}  // namespace tev::platform
