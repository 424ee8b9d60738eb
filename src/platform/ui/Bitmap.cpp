/*
 * Resizes, fills and copies parts of an image stored as one row-major array, where pixel (x, y)
 * sits at y * width_ + x. The rectangle operations clip to the bitmap first and then walk whole
 * row runs with unchecked iterators, so the clipping must stay ahead of the loops.
 */
#include "platform/ui/Bitmap.h"

#include <algorithm>

namespace tev::platform {

void TBitmap::SetSize(int width, int height, TColor fill) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_) return;
    // Widening before the multiplication keeps a large width times height from overflowing int.
    std::vector<TColor> pixels(static_cast<size_t>(width) * height, fill);
    const int w = std::min(width, width_), h = std::min(height, height_);
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels_.begin() + static_cast<size_t>(y) * width_, w,
                    pixels.begin() + static_cast<size_t>(y) * width);
    // The copy above still indexes pixels_ by the old width_, so the fields change only after it.
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
}

void TBitmap::FillRect(const TRect& rect, TColor color) {
    const TRect r = IntersectRect(rect, {0, 0, width_, height_});
    for (int y = r.Top; y < r.Bottom; ++y)
        std::fill_n(pixels_.begin() + static_cast<size_t>(y) * width_ + r.Left, r.Width(), color);
}

void TBitmap::CopyRect(int x, int y, const TBitmap& source, const TRect& from) {
    // Clip the source to its bitmap, then the target to this one, moving both together.
    TRect src = IntersectRect(from, {0, 0, source.width_, source.height_});
    // Clipping on the left moves the target by the same amount: from.Left -2 clipped to 0 turns x
    // 10 into 12.
    x += src.Left - from.Left;
    y += src.Top - from.Top;
    const TRect dst =
        IntersectRect({x, y, x + src.Width(), y + src.Height()}, {0, 0, width_, height_});
    if (dst.IsEmpty()) return;
    // Only Left and Top are read from here on. With x -3 and src.Left 0, dst.Left is 0 and reading
    // starts at source column 3.
    src = {src.Left + dst.Left - x, src.Top + dst.Top - y, 0, 0};
    const int w = dst.Width(), h = dst.Height();
    // Rows are copied through a buffer so that an overlapping copy within one bitmap works.
    std::vector<TColor> rows(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r)
        std::copy_n(
            source.pixels_.begin() + static_cast<size_t>(src.Top + r) * source.width_ + src.Left, w,
            rows.begin() + static_cast<size_t>(r) * w);
    for (int r = 0; r < h; ++r)
        std::copy_n(rows.begin() + static_cast<size_t>(r) * w, w,
                    pixels_.begin() + static_cast<size_t>(dst.Top + r) * width_ + dst.Left);
}

}  // namespace tev::platform
