#pragma once
// How the compare view reads the mark words of its rows. The compare window lines two texts
// up by inserting filler rows (empty rows carrying the hide bit) and marks every real row:
// bit 10 for rows alike, bits 11, 12 and 13 for the kinds of difference. A filler row is
// never part of the document: it leaves no text, no copy, no saved byte and no line number.
// A row is numbered when it starts a logical line, has a mark and is no filler.

#include <array>
#include <cstdint>
#include <string>

#include "engine/document/DiffEditorScreenStrings.h"
#include "engine/document/EditorScreenStrings.h"

namespace tev::editorctl {

// No filler bit: every row is real.
inline constexpr int kNoHideBit = -1;
using engine::kDiffSameBit;
using engine::kFirstDiffBit;
using engine::kLastDiffBit;

class TDiffRows {
public:
    TDiffRows(const engine::TEditorScreenStrings& Rows, int HideBit)
        : FRows(Rows), FHide(HideBit) {}

    int Count() const { return FRows.Count(); }
    // The difference kind of a row: the first of bits 11, 12 and 13 it carries, else 0.
    int DiffKind(int Row) const;
    // An empty row carrying the hide bit (one that has text is the user's and stays).
    bool IsFiller(int Row) const;
    bool IsCounted(int Row) const;
    // Counted rows from row 0 through Row.
    int CountedRowsThrough(int Row) const;
    // The row of the counted line Number (0 the first); 0 when there is no such line.
    int RowOfLineNumber(int Number) const;

    // Where the next difference block after Row starts: the rest of Row's own block is
    // skipped. -1 when none follows.
    int NextDifference(int Row) const;
    // The first row of the block Row stands inside, or of the previous block when Row
    // starts one or lies outside any; 0 when no block starts above.
    int PrevDifference(int Row) const;

    // The text without filler lines, the lines joined by CR LF.
    std::string ShownText() const;
    // The same with every line followed by CR LF except a last one that is the empty end of
    // a text ending in a line break; BookmarkLines gets, for bookmarks 0 to 9, the index of
    // the shown line that carries it (-1 for none).
    std::string ShownTextStream(std::array<int, 10>* BookmarkLines = nullptr) const;

private:
    template <class TLine>
    void ForEachShownLine(TLine Line) const;

    const engine::TEditorScreenStrings& FRows;
    int FHide;
};

}  // namespace tev::editorctl
