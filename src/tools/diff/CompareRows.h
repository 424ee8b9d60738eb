#pragma once
// The rows of the compare window's two panes, worked out from the comparer's blocks: equal
// lines side by side, changed lines paired, and a line that only one text has faced by an
// empty filler row in the other pane, so that both panes keep the same row count. A pane
// drops its filler rows when its text is read back (mark 11 on the left, 12 on the right).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/diff/KestoDiff.h"

namespace tev::tools {

// Row marks of the compare panes (bit numbers of a row's flags; 0 to 9 are bookmarks).
inline constexpr int kDiffMarkEqual = 10;
inline constexpr int kDiffMarkAdded = 11;    // the line is only in the second text
inline constexpr int kDiffMarkDeleted = 12;  // the line is only in the first text
inline constexpr int kDiffMarkChanged = 13;

// The line of a filler row: none, it shows as an empty line.
inline constexpr int kFillerRow = -1;

struct TPaneRow {
    int Line;  // index in the pane's line list, or kFillerRow
    int Mark;

    friend bool operator==(const TPaneRow&, const TPaneRow&) = default;
};

struct TCompareRows {
    std::vector<TPaneRow> Left, Right;
    int DeletedRows = 0;  // rows only in the first text
    int ChangedRows = 0;
    int AddedRows = 0;  // rows only in the second text
};

// The panes for texts of lineCount1 and lineCount2 lines and the blocks that Execute found
// for them; blocks that do not describe those texts throw std::invalid_argument. When a
// text has no lines the blocks are not read: the other pane shows its whole text as added
// (or deleted) rows and the empty text's pane gets no rows.
TCompareRows BuildCompareRows(std::size_t lineCount1, std::size_t lineCount2,
                              std::span<const TDiffBlock> blocks);

// The panes before any comparison: each text whole, every row marked alike.
TCompareRows UncomparedRows(std::size_t lineCount1, std::size_t lineCount2);

// A pane's text as the pane loads it: each row's line, or nothing for a filler row,
// followed by CR LF.
std::string PaneText(std::span<const TPaneRow> rows, std::span<const std::string_view> lines);

}  // namespace tev::tools
