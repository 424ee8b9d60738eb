#pragma once
// The width of a text in a font, as QFontMetrics::horizontalAdvance gives it, kept for the
// program's life: every window measures the same captions (status labels, the names of its
// list menus, tab captions) in the same fonts, and shaping a text again costs far more than
// finding its width.

#include <QFont>
#include <QString>

namespace tev::uikit {

int TextWidth(const QFont& font, const QString& text);

// Whether `a` and `b` measure alike in `font` without measuring either: texts of one length
// that differ only in digits, in a font whose digits all take one width and do not kern.
// False says only that they were not compared.
bool DigitSwapsMeasureAlike(const QFont& font, const QString& a, const QString& b);

}  // namespace tev::uikit
