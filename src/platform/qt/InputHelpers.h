#pragma once
// Input and text helpers over Qt: the mouse button state, text measured in Tahoma, the
// fixed-pitch font families of the screen and the files of a drop. (The shift state of the
// keyboard is KeyboardShiftState of platform/ui/KeyboardState.h.)

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/StringList.h"

class QDropEvent;
class QFont;
class QPainter;

namespace tev::platform {

// The primary mouse button is down (the system's button swap is already applied).
bool IsLeftButtonDown();

// The font in the face the dialogs and grids measure and draw their texts in ("Tahoma"),
// with the base font's size.
QFont TahomaFont(const QFont& base, bool bold = false);

// Sets the canvas's font to Tahoma (bold or regular, its size kept) and measures the text.
// Without a canvas the application font's size is used.
void MeasureTextTahoma(QPainter* canvas, std::u16string_view text, bool bold, int& width,
                       int& height);
int TextWidthTahoma(QPainter* canvas, std::u16string_view text, bool bold);

// Adds the font families of the screen that are fixed-pitch (fontconfig's "mono" and
// "dual" spacing; a family without a spacing is measured), that are no vertical faces
// (names starting with "@") and no symbol fonts, in the order fontconfig lists them.
void ListFontNames(TWideStringList& list);
// The decision for one face. `spacing` is fontconfig's value, -1 when the face has none;
// `measuresFixed` is asked only then.
bool FontFamilyListed(std::u16string_view family, int spacing, bool symbol,
                      const std::function<bool()>& measuresFixed);

// The whole wheel notches (120ths, down negative) a turn of `delta` completes, with what a
// high-resolution wheel or touchpad left short of a notch carried in `remainder`.
int TakeWheelNotches(int& remainder, int delta);

// The local files of a drop, names longer than 1,040 characters left out; the drop is
// accepted in every case.
std::unique_ptr<TWideStringList> DroppedFileList(QDropEvent* event);

}  // namespace tev::platform
