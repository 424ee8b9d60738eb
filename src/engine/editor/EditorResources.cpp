/*
 * Builds shared resources on first use and hands them out by reference: clipboard format numbers,
 * a bitmap of digits and two image lists. DigitFont turns text tables into pixels, BookmarkImage
 * copies those pixels in white onto a tab, and DefaultDigitImages collects the ten tabs, so asking
 * for that list also builds the font. The six marks are computed point by point instead. Each of
 * these objects sits in a function-local static, so no set-up call has to come first.
 */
#include "engine/editor/EditorResources.h"

#include <array>
#include <cstdlib>
#include <memory>

#include "platform/ui/SystemMetrics.h"

namespace tev::engine {

using platform::TBitmap;
using platform::TColor;
using platform::TImageList;

const TEditorClipboardFormats& RegisterEditorClipboardFormats() {
    static const TEditorClipboardFormats formats{
        platform::RegisterClipboardFormat(kBoxClipboardFormat),
        platform::RegisterClipboardFormat(kColumnSelectClipboardFormat)};
    return formats;
}

// Asks by name rather than by the registered numbers, and either format is enough.
bool ClipboardHasBoxFormat(const platform::IClipboard& Clipboard) {
    return Clipboard.HasFormat(kBoxClipboardFormat) ||
           Clipboard.HasFormat(kColumnSelectClipboardFormat);
}

int VirtualScreenWidth() {
    return platform::GetSystemMetrics(platform::SM_CXVIRTUALSCREEN);
}

// ---- the digit font

namespace {

// Seven rows of four columns per digit; "1" uses the first two.
constexpr std::array<std::array<const char*, 7>, 10> kGlyphs{{
    {".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."},
    {".#..", "##..", ".#..", ".#..", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"},
    {"###.", "...#", "...#", ".##.", "...#", "...#", "###."},
    {"..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."},
    {"####", "#...", "###.", "...#", "...#", "#..#", ".##."},
    {".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."},
    {"####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."},
    {".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."},
    {".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."},
}};

}  // namespace

const TBitmap& DigitFont() {
    // A local static is initialised once even if threads race for the first call; the lambda fills
    // the bitmap before it becomes const.
    static const TBitmap font = [] {
        TBitmap b(10 * kDigitCellWidth, kDigitCellHeight, platform::clWhite);
        // The 4 x 7 glyph sits in a 5 x 9 cell: y + 1 leaves a blank row above and below, and the
        // fifth column separates neighbours. The top left dot of the 3 lands at x = 15, y = 1.
        for (int d = 0; d < 10; ++d)
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 4; ++x)
                    if (kGlyphs[static_cast<size_t>(d)][static_cast<size_t>(y)][x] == '#')
                        b.SetPixel(d * kDigitCellWidth + x, y + 1, platform::clBlack);
        return b;
    }();
    return font;
}

// The 1 inks columns 0 and 1, so a step of 3 leaves the same one-column gap as four inked columns
// in a step of 5.
int DigitAdvance(int Digit) {
    return Digit == 1 ? 3 : kDigitCellWidth;
}

// ---- the image bar's own images

namespace {

// White cannot be the key here, because the digit on the tab is white and would vanish.
constexpr TColor kDigitTransparent = platform::clRed;
constexpr TColor kMarkTransparent = platform::clWhite;

TBitmap BookmarkImage(int digit) {
    // A navy tab with the digit in white; the corners are cut off.
    TBitmap b(8, 11, platform::clNavy);
    for (const auto& [x, y] : {std::pair{0, 0}, {7, 0}, {0, 10}, {7, 10}})
        b.SetPixel(x, y, kDigitTransparent);
    const TBitmap& font = DigitFont();
    // Centres the ink in the 8 pixels: the 1 takes columns 3 and 4, the other digits columns 2 to
    // 5.
    const int left = digit == 1 ? 3 : 2;
    for (int y = 0; y < kDigitCellHeight; ++y)
        for (int x = 0; x < 4; ++x)
            if (font.Pixel(digit * kDigitCellWidth + x, y) == platform::clBlack)
                b.SetPixel(left + x, y + 1, platform::clWhite);
    return b;
}

// The mark must be 0 to 5, as it indexes the colours directly; 5 takes the default branch. Offsets
// dx and dy count from the centre pixel (5, 5).
TBitmap MarkImage(int mark) {
    static constexpr std::array<TColor, 6> kColors{0x0000C0, 0xC04000, 0x008000,
                                                   0x0080E0, 0x800080, 0x808000};
    TBitmap b(11, 11, kMarkTransparent);
    const TColor color = kColors[static_cast<size_t>(mark)];
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 11; ++x) {
            const int dx = x - 5, dy = y - 5;
            bool ink = false;
            switch (mark) {
                case 0:  // a disc
                    // The limit 17 admits (4, 1) but not (3, 3), which gives 18, so the disc is 9
                    // pixels across with rounded corners.
                    ink = dx * dx + dy * dy <= 17;
                    break;
                case 1:  // a square
                    ink = std::abs(dx) <= 3 && std::abs(dy) <= 3;
                    break;
                case 2:  // a triangle pointing up
                    // The half width grows by one every second row: 0 at y = 1, 1 at y = 2, and 5
                    // at y = 9, which fills the full width.
                    ink = y >= 1 && y <= 9 && std::abs(dx) <= (y - 1) / 2 + (y > 1 ? 1 : 0);
                    break;
                case 3:  // a diamond
                    ink = std::abs(dx) + std::abs(dy) <= 4;
                    break;
                case 4:  // a cross
                    ink = (std::abs(dx) <= 1 || std::abs(dy) <= 1) && std::abs(dx) <= 4 &&
                          std::abs(dy) <= 4;
                    break;
                default:  // a triangle pointing right
                    ink = x >= 2 && x <= 8 && std::abs(dy) <= (8 - x) * 4 / 6;
                    break;
            }
            if (ink) b.SetPixel(x, y, color);
        }
    }
    return b;
}

}  // namespace

const TImageList& DefaultDigitImages() {
    static const std::unique_ptr<TImageList> list = [] {
        auto l = std::make_unique<TImageList>(8, 11, kDigitTransparent);
        for (int d = 0; d < 10; ++d) l->Add(BookmarkImage(d));
        return l;
    }();
    return *list;
}

const TImageList& DefaultMarkImages() {
    static const std::unique_ptr<TImageList> list = [] {
        auto l = std::make_unique<TImageList>(11, 11, kMarkTransparent);
        // The count has to match the colours and shapes in MarkImage.
        for (int m = 0; m < 6; ++m) l->Add(MarkImage(m));
        return l;
    }();
    return *list;
}

}  // namespace tev::engine
