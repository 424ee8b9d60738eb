#pragma once
// Stored font names stay as the settings hold them ("ＭＳ ゴシック", "MS Mincho" ...); at
// paint time they are replaced by an installed Japanese font of the same kind.

#include <QFont>
#include <QString>

#include "platform/core/Graphics.h"

namespace tev::platform {

// The installed family to use for a stored family name: the Japanese gothic (fixed and
// proportional) and mincho names of the other platform map to installed Japanese fonts,
// Noto Sans Mono CJK JP first for the fixed gothic ones; other names are kept.
QString SubstituteFontFamily(const QString& stored);

// The Qt font of a stored font description: substituted family, the character height in
// pixels, style bits. Kerning is off, since text goes on a fixed cell grid.
QFont ToQFont(const TFont& font);

}  // namespace tev::platform
