#pragma once
// The cell painting that the grids share: a cell text placed by whether it reads as a number,
// a header cell and a cell of the current row in the colours of the current theme (the
// application's palette).

#include <QRect>
#include <string_view>

#include "platform/core/Graphics.h"

class QPainter;

namespace tev::uikit {

// True when the whole text, blanks around it allowed, reads as a decimal number: an optional
// sign, digits with at most one "." (a digit on at least one side), an optional exponent.
// An empty text, full-width digits and thousands separators are no number.
bool IsFloatText(std::u16string_view text);

// The colour of toolbars and header cells in the current theme.
platform::TColor ThemeToolbarColor();

// A number right-aligned 2 pixels in from the right edge, any other text (or every text with
// `forceLeft`) left-aligned from 2 pixels in; one line, vertically centred, "&" shown as
// it is; in the selected or the normal text colour.
void DrawCellTextW(QPainter& canvas, const QRect& rect, std::u16string_view text, bool forceLeft,
                   bool selected);
// A header cell: the toolbar colour with the text from `leftOffset` pixels in.
void DrawThemedFixedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                          int leftOffset);
// A cell of the current row: the highlight with the text in the highlighted text colour.
void DrawThemedSelectedCellW(QPainter& canvas, const QRect& rect, std::u16string_view text,
                             bool forceLeft);

}  // namespace tev::uikit
