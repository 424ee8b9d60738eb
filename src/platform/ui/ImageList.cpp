/*
 * Keeps pictures already fitted to one cell size, so drawing copies a fixed rectangle and never
 * scales. Destroying the list first tells the registered owners, while the images still exist.
 */
#include "platform/ui/ImageList.h"

#include <algorithm>

namespace tev::platform {

TImageList::TImageList(int width, int height, TColor transparent)
    : width_(std::max(0, width)), height_(std::max(0, height)), transparent_(transparent) {}

TImageList::~TImageList() {
    freeNotifier_.Notify();
}

int TImageList::Add(const TBitmap& image) {
    TBitmap fitted(width_, height_, transparent_);
    fitted.CopyRect(0, 0, image, {0, 0, image.Width(), image.Height()});
    images_.push_back(std::move(fitted));
    return Count() - 1;
}

const TBitmap& TImageList::Image(int index) const {
    // One shared bitmap backs all out-of-range calls, so the returned reference does not dangle.
    static const TBitmap empty;
    return index >= 0 && index < Count() ? images_[static_cast<size_t>(index)] : empty;
}

void TImageList::Draw(ICanvas& canvas, int x, int y, int index) const {
    if (index < 0 || index >= Count()) return;
    canvas.Draw(x, y, images_[static_cast<size_t>(index)], {0, 0, width_, height_}, transparent_);
}

}  // namespace tev::platform
