/*
 * Classifies screen rows by the bits of their mark words and derives line numbers, difference
 * blocks and filler-free text from them. The row tests accept rows outside the text, so the
 * searches can probe past either end. Nothing is cached: numbers are recounted from row 0 at each
 * call, and both text builders share one walk over logical lines.
 */
#include "editorctl/compare/DiffRows.h"

#include <algorithm>

#include "engine/document/DiffEditorScreenStrings.h"
#include "foundation/StringUtils.h"

namespace tev::editorctl {

namespace {

using foundation::kCrLf;

}  // namespace

int TDiffRows::DiffKind(int Row) const {
    if (Row < 0 || Row >= Count()) return 0;
    const std::uint16_t marks = FRows.GetRowMarks(Row);
    for (int bit = kFirstDiffBit; bit <= kLastDiffBit; ++bit)
        if (marks & (1u << bit)) return bit;
    return 0;
}

bool TDiffRows::IsFiller(int Row) const {
    return FHide >= 0 && Row >= 0 && Row < Count() && !engine::DiffRowVisible(FRows, Row, FHide);
}

bool TDiffRows::IsCounted(int Row) const {
    if (Row < 0 || Row >= Count()) return false;
    const std::uint16_t marks = FRows.GetRowMarks(Row);
    if (marks == 0 || (FHide >= 0 && (marks & (1u << FHide)))) return false;
    // The rows a long line wraps into carry on its number.
    return Row == 0 || FRows.GetRowAttribute(Row - 1) != engine::raWrapped;
}

// Row -1 gives 0, so a caller can subtract the count before a range; a Row past the end counts the
// whole text.
int TDiffRows::CountedRowsThrough(int Row) const {
    int counted = 0;
    for (int r = 0, last = std::min(Row, Count() - 1); r <= last; ++r)
        if (IsCounted(r)) ++counted;
    return counted;
}

int TDiffRows::RowOfLineNumber(int Number) const {
    if (Number < 0 || Number >= Count()) return 0;
    // The counter advances on counted rows only: for counted, filler, counted, Number 1 passes row
    // 1 and returns row 2.
    for (int r = 0, counted = 0; r < Count(); ++r)
        if (IsCounted(r) && counted++ == Number) return r;
    return 0;
}

// A block is a run of one kind. For kinds 11, 11, 0, 11, 12, row 0 leads to row 3 and row 3 to row
// 4.
int TDiffRows::NextDifference(int Row) const {
    int kind = DiffKind(Row);
    for (int r = std::max(Row + 1, 0); r < Count(); ++r) {
        const int k = DiffKind(r);
        if (k == 0)
            kind = 0;
        else if (k != kind)
            return r;
    }
    return -1;
}

int TDiffRows::PrevDifference(int Row) const {
    Row = std::clamp(Row, 0, std::max(Count() - 1, 0));
    auto blockStart = [&](int r) {
        const int kind = DiffKind(r);
        while (r > 0 && DiffKind(r - 1) == kind) --r;
        return r;
    };
    int from = Row - 1;
    if (DiffKind(Row) != 0) {
        const int start = blockStart(Row);
        if (start < Row) return start;
        // Row already starts its block, so the search begins above it; otherwise repeated calls
        // would stay here.
        from = start - 1;
    }
    for (int r = from; r >= 0; --r)
        if (DiffKind(r) != 0) return blockStart(r);
    return 0;
}

template <class TLine>
void TDiffRows::ForEachShownLine(TLine Line) const {
    for (int r = 0; r < Count();) {
        // The lower bound r guarantees that the walk advances.
        const int end = std::max(r, FRows.LineEndRow(r));
        if (!(end == r && IsFiller(r))) {
            std::string text;
            for (int i = r; i <= end; ++i) text += FRows.Get(i);
            Line(r, end, text);
        }
        r = end + 1;
    }
}

std::string TDiffRows::ShownText() const {
    std::string text;
    bool first = true;
    ForEachShownLine([&](int, int, const std::string& line) {
        // A flag, not text.empty(), because an empty first line still needs its separator.
        if (!first) text += kCrLf;
        text += line;
        first = false;
    });
    // A last row that ends with a line break holds the text's final one.
    const int last = Count() - 1;
    if (last >= 0 && !IsFiller(last) && FRows.GetRowAttribute(last) == engine::raCrlf)
        text += kCrLf;
    return text;
}

std::string TDiffRows::ShownTextStream(std::array<int, 10>* BookmarkLines) const {
    if (BookmarkLines) BookmarkLines->fill(-1);
    std::string text;
    int index = 0;
    ForEachShownLine([&](int start, int end, const std::string& line) {
        for (int r = start; r <= end; ++r) {
            const std::uint16_t marks = FRows.GetRowMarks(r);
            for (int b = 0; b < 10 && BookmarkLines; ++b)
                if (marks & (1u << b)) (*BookmarkLines)[static_cast<std::size_t>(b)] = index;
        }
        // The empty last row after a final line break is where the text ends, not a line.
        const bool endOfText = end == Count() - 1 && end > 0 && line.empty() &&
                               FRows.GetRowAttribute(end) == engine::raEof;
        // Rows "a" and an empty last one give "a" and one CR LF; a lone empty row still gives a CR
        // LF.
        if (!endOfText) text.append(line).append(kCrLf);
        ++index;
    });
    return text;
}

}  // namespace tev::editorctl
