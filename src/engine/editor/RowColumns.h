#pragma once
// The display columns of a row's text, as the editor's caret, selection, edits and
// indentation count them: a single-byte character one column, a double-byte character two,
// a tab up to its tab stop (and not past a multiple of the wrap width when wrapping); and
// the reading of a row's display attribute string.

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/document/RowStringList.h"
#include "platform/core/Cp932.h"

namespace tev::engine::columns {

inline constexpr char kTrail = '5';
inline constexpr char kLead = '4';
inline constexpr char kFiller = '3';

// The columns a tab at column `col` takes.
inline int TabAdvance(int col, int tabWidth, int wrapByte) {
    int width = tabWidth - col % tabWidth;
    if (wrapByte > 0) width = std::min(width, wrapByte - col % wrapByte);
    return width;
}

// Walks the characters of a row text: Visit(byte index, byte count, column, columns).
// Returns the row's width.
template <class Visit>
int WalkColumns(std::string_view text, int tabWidth, int wrapByte, Visit visit) {
    int col = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = platform::Cp932CharLength(text, i);
        const int width =
            n == 1 && text[i] == '\t' ? TabAdvance(col, tabWidth, wrapByte) : static_cast<int>(n);
        visit(i, n, col, width);
        col += width;
        i += n;
    }
    return col;
}

// The attribute of column `col`, 0 outside the string.
inline char AttributeAt(std::string_view attributes, int col) {
    return col >= 0 && col < static_cast<int>(attributes.size())
               ? attributes[static_cast<size_t>(col)]
               : '\0';
}

// Filler columns among the first `count` columns.
inline int FillersBefore(std::string_view attributes, int count) {
    count = std::clamp(count, 0, static_cast<int>(attributes.size()));
    return static_cast<int>(std::count(attributes.begin(), attributes.begin() + count, kFiller));
}

// The bytes a row adds to a text offset: its line break counts 2, the end of a text
// without one counts 1.
inline int RowContribution(std::string_view text, TRowAttribute attribute) {
    const int n = static_cast<int>(text.size());
    return attribute == raCrlf ? n + 2 : attribute == raEof ? n + 1 : n;
}

inline constexpr std::string_view kCrlf = "\r\n";

// Blanks that pad a row up to a column.
inline std::string Spaces(int count) {
    return std::string(static_cast<size_t>(std::max(count, 0)), ' ');
}

// The rows' text, each raCrlf row followed by CR LF.
inline std::string JoinRows(const TEditorStringList& rows) {
    std::string text;
    for (int i = 0; i < rows.Count(); ++i) {
        text += rows.Get(i);
        if (rows.GetRowAttribute(i) == raCrlf) text += kCrlf;
    }
    return text;
}

}  // namespace tev::engine::columns
