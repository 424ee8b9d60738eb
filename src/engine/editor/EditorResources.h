#pragma once
// What the engine's controls share for the life of the process: the clipboard formats that
// mark a box selection, the default images of the image bar, the engine's small digit font
// and the width of the desktop that sizes the gutter images.

#include <string_view>

#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ImageList.h"

namespace tev::engine {

// Written with a box selection, and the column-selection marker of other development
// editors; text carrying either is pasted as a box.
inline constexpr std::string_view kBoxClipboardFormat = "TEditor Box Type";
inline constexpr std::string_view kColumnSelectClipboardFormat = "MSDEVColumnSelect";

struct TEditorClipboardFormats {
    platform::TClipFormat BoxType = 0;
    platform::TClipFormat ColumnSelect = 0;
};
// Registers both formats on first use; the numbers stay for the life of the process.
const TEditorClipboardFormats& RegisterEditorClipboardFormats();
bool ClipboardHasBoxFormat(const platform::IClipboard& Clipboard);

// The width of the desktop over all displays, in pixels.
int VirtualScreenWidth();

// The engine's digit glyphs: digit d in the cell of 5 x 9 pixels at x = 5 * d, ink in
// clBlack on clWhite. "1" is narrower (DigitAdvance).
inline constexpr int kDigitCellWidth = 5;
inline constexpr int kDigitCellHeight = 9;
const platform::TBitmap& DigitFont();
int DigitAdvance(int Digit);

// The image bar's images when an editor has none of its own: the bookmark digits 0-9
// (8 x 11 pixels, red transparent) and the six marks (11 x 11, white transparent).
const platform::TImageList& DefaultDigitImages();
const platform::TImageList& DefaultMarkImages();

}  // namespace tev::engine
