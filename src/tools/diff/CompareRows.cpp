/*
 * Turns the comparer's blocks into the row lists of the two panes, and a row list back into text.
 * BuildCompareRows walks both texts with one cursor each; equal lines appear in no block, so they
 * are filled in from the gap before each block and after the last. Each block is checked against
 * the cursors and line counts before its own rows are added, and a misfit ends in an exception.
 * PaneText needs the same line list the rows were counted from, since rows hold only indexes.
 */
#include "tools/diff/CompareRows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "platform/core/MemoryPages.h"

namespace tev::tools {
namespace {

// Both panes grow together, which keeps row i of one facing row i of the other.
void AddRow(TCompareRows& rows, int left, int right, int mark) {
    rows.Left.push_back({left, mark});
    rows.Right.push_back({right, mark});
}

// Every row of one text with one mark.
std::vector<TPaneRow> WholeText(std::size_t lineCount, int mark) {
    std::vector<TPaneRow> rows;
    rows.reserve(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i) rows.push_back({static_cast<int>(i), mark});
    return rows;
}

[[noreturn]] void BadBlocks(const char* why) {
    throw std::invalid_argument(std::string("compare blocks do not fit the texts: ") + why);
}

}  // namespace

TCompareRows BuildCompareRows(std::size_t lineCount1, std::size_t lineCount2,
                              std::span<const TDiffBlock> blocks) {
    if (lineCount1 > INT_MAX || lineCount2 > INT_MAX) throw std::length_error("too many lines");
    TCompareRows rows;
    // Execute yields no blocks for an empty text, so the totals come from the line counts. No
    // fillers are added here, so the panes differ in row count.
    if (lineCount1 == 0 || lineCount2 == 0) {
        rows.Right = WholeText(lineCount2, kDiffMarkAdded);
        rows.Left = WholeText(lineCount1, kDiffMarkDeleted);
        rows.AddedRows = static_cast<int>(lineCount2);
        rows.DeletedRows = static_cast<int>(lineCount1);
        return rows;
    }

    // 64-bit, so that sums such as n + count cannot overflow before they are compared with the
    // limits.
    const auto count1 = static_cast<std::int64_t>(lineCount1);
    const auto count2 = static_cast<std::int64_t>(lineCount2);
    // At least this many rows; filler rows come on top.
    rows.Left.reserve(std::max(lineCount1, lineCount2));
    rows.Right.reserve(std::max(lineCount1, lineCount2));

    std::int64_t n = 0, m = 0;  // next line of each text
    const auto equalRowsUpTo = [&](std::int64_t pos1) {
        if (pos1 < n || m + (pos1 - n) > count2) BadBlocks("equal lines out of step");
        for (; n < pos1; ++n, ++m)
            AddRow(rows, static_cast<int>(n), static_cast<int>(m), kDiffMarkEqual);
    };
    for (const TDiffBlock& b : blocks) {
        if (b.Count <= 0) BadBlocks("empty block");
        if (b.Pos1 > count1) BadBlocks("block beyond the first text");
        equalRowsUpTo(b.Pos1);
        const std::int64_t count = b.Count;
        switch (b.Kind) {
            case dbModify:
                // n already equals b.Pos1 here, so only the second text's position is left to
                // check.
                if (b.Pos2 != m || n + count > count1 || m + count > count2)
                    BadBlocks("changed rows out of range");
                for (std::int64_t i = 0; i < count; ++i)
                    AddRow(rows, static_cast<int>(n + i), static_cast<int>(m + i),
                           kDiffMarkChanged);
                rows.ChangedRows += static_cast<int>(count);
                n += count;
                m += count;
                break;
            case dbDelete:
                // Pos2 is 0 for a delete, so it is not compared with m.
                if (n + count > count1) BadBlocks("deleted rows out of range");
                for (std::int64_t i = 0; i < count; ++i)
                    AddRow(rows, static_cast<int>(n + i), kFillerRow, kDiffMarkDeleted);
                rows.DeletedRows += static_cast<int>(count);
                n += count;
                break;
            case dbAdd:
                if (b.Pos2 != m || m + count > count2) BadBlocks("added rows out of range");
                for (std::int64_t i = 0; i < count; ++i)
                    AddRow(rows, kFillerRow, static_cast<int>(m + i), kDiffMarkAdded);
                rows.AddedRows += static_cast<int>(count);
                m += count;
                break;
            default:
                BadBlocks("unknown block kind");
        }
    }
    // For 5 and 6 lines with one line added at 2, the cursors end at 2 and 3, and both tails hold
    // 3 lines.
    if (count1 - n != count2 - m) BadBlocks("the texts' ends are out of step");
    equalRowsUpTo(count1);
    return rows;
}

TCompareRows UncomparedRows(std::size_t lineCount1, std::size_t lineCount2) {
    if (lineCount1 > INT_MAX || lineCount2 > INT_MAX) throw std::length_error("too many lines");
    TCompareRows rows;
    rows.Left = WholeText(lineCount1, kDiffMarkEqual);
    rows.Right = WholeText(lineCount2, kDiffMarkEqual);
    return rows;
}

std::string PaneText(std::span<const TPaneRow> rows, std::span<const std::string_view> lines) {
    std::size_t size = 0;
    for (const TPaneRow& r : rows) {
        // Checking every row in this pass lets the second one index without checks.
        if (r.Line != kFillerRow &&
            (r.Line < 0 || static_cast<std::size_t>(r.Line) >= lines.size()))
            throw std::out_of_range("pane row beyond its line list");
        size += (r.Line == kFillerRow ? 0 : lines[static_cast<std::size_t>(r.Line)].size()) + 2;
    }
    std::string text;
    // Reserving the full size keeps the appends from moving the buffer that the page hint covers.
    text.reserve(size);
    // A pane of megabytes is written at once: in large pages where the system offers them.
    platform::PreferLargePages(text.data(), text.data() + size);
    for (const TPaneRow& r : rows) {
        if (r.Line != kFillerRow) text += lines[static_cast<std::size_t>(r.Line)];
        text += "\r\n";
    }
    return text;
}

}  // namespace tev::tools
