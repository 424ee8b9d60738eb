#pragma once
// A list of images of one size drawn with one transparent colour, as the image bar draws
// its bookmark digits and marks. A control that keeps a pointer to a list it does not own
// registers for the list's end and drops the pointer then.

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/FreeNotifier.h"
#include "platform/core/Graphics.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"

namespace tev::platform {

class TImageList {
public:
    // Images of width x height pixels; pixels of colour `transparent` are not drawn
    // (clNone: every pixel is).
    TImageList(int width, int height, TColor transparent = clNone);
    ~TImageList();
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    TColor TransparentColor() const { return transparent_; }
    int Count() const { return static_cast<int>(images_.size()); }

    // Appends an image, cut or padded (in the transparent colour) to the list's size, and
    // returns its index.
    int Add(const TBitmap& image);
    // Image `index`; an empty bitmap outside the list.
    const TBitmap& Image(int index) const;
    void Clear() { images_.clear(); }

    // Draws image `index` with its top-left corner at (x, y); nothing for an index the list
    // does not hold.
    void Draw(ICanvas& canvas, int x, int y, int index) const;

    // Owner is called (once per owner) when the list is destroyed.
    void AddFreeNotification(const void* owner, std::function<void()> handler) {
        freeNotifier_.Add(owner, std::move(handler));
    }
    void RemoveFreeNotification(const void* owner) { freeNotifier_.Remove(owner); }

private:
    int width_;
    int height_;
    TColor transparent_;
    std::vector<TBitmap> images_;
    TFreeNotifier freeNotifier_;
};

}  // namespace tev::platform
