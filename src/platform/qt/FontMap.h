#pragma once
// Stored font names stay as the settings hold them ("ＭＳ ゴシック", "MS Mincho" ...); at
// paint time they are replaced by an installed Japanese font of the same kind.

#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/core/Graphics.h"

namespace tev::platform {

// Every name of the installed families that have `name` among their names (in any
// language, case and blanks aside), in each language their fonts give one for; empty when
// none has.
QStringList FontFamilyNames(const QString& name);
// The name the font list gives the installed family that has `name` among its names (in
// any language, case aside); empty when no installed family has. A family has a name in
// each language its font gives one for, and the list shows it under the desktop's: the IPA
// fonts are "IPAゴシック" and "IPA明朝" under a Japanese locale, "IPAGothic" and "IPAMincho"
// under others.
QString InstalledFamilyNamed(const QString& name);

// The installed family to use for a stored family name: the Japanese gothic (fixed and
// proportional) and mincho names of the other platform map to installed Japanese fonts,
// the IPA fonts first; another name is kept, in the spelling the font list gives it when
// it names an installed family.
QString SubstituteFontFamily(const QString& stored);

// The other platform's "FixedSys" (the editor's and the printer's default font) is a raster
// font of one size: cells 8 pixels wide and 16 high, stored with the size 8 every setting
// gives it. Its substitute scales from there, so that the default looks as it did and every
// size the user picks takes effect: at size n cells n pixels wide and 2n high on the screen,
// printed at the same height (12 points at size 8).
inline constexpr int kFixedSysPixelHeight = 16;
// The character height in pixels a stored font is drawn at on the screen.
int ScreenPixelHeight(const TFont& font);
// The size in points a stored font is printed at (0 when it has none).
int PrintPointSize(const TFont& font);

// The Qt font of a stored font description: substituted family, the character height in
// pixels, style bits. Kerning is off, since text goes on a fixed cell grid.
QFont ToQFont(const TFont& font);

// The interface speaks Japanese. Where the desktop's font has no kana or kanji of its own (as
// DejaVu Sans, fontconfig's choice outside a Japanese locale), every caption would draw in two
// faces and every start would look up and load a fallback for them: the interface then takes
// the stand-in of "ＭＳ Ｐゴシック", the font its forms were drawn in, at the desktop's size.
// Where no Japanese font is installed, or the desktop's has Japanese, nothing changes.
// Called once the application is made, before its first widget.
void UseInterfaceFontWithJapanese();

}  // namespace tev::platform
