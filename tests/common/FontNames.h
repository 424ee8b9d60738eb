#pragma once
// A test names a font by its English name and holds under any locale: a Japanese desktop's
// font list names some families in Japanese ("IPAゴシック" for IPAGothic).

#include <QString>

#include "platform/qt/FontMap.h"

namespace tev::test {

// `family` is an installed family that is also called `name`.
inline bool FamilyAlsoNamed(const QString& family, const QString& name) {
    return !family.isEmpty() &&
           platform::FontFamilyNames(family).contains(name, Qt::CaseInsensitive);
}

}  // namespace tev::test
