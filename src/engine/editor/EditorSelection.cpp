// The selection of the editor, stream or box: starting, extending, finishing and removing
// it, its extent in display columns (for painting and boxes) and in byte indexes (for text),
// reading its text, and repainting only what changed of it.

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/editor/Editor.h"
#include "engine/editor/RowColumns.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/WorkerThread.h"

namespace tev::engine {

namespace {

using columns::RowContribution;

// A column interval [From, To) of one row; To == INT_MAX reaches the right edge.
struct TColRange {
    int From = 0;
    int To = 0;
    bool Empty() const { return From >= To; }
    bool operator==(const TColRange&) const = default;
};

// For a stream over rows 2 to 4 with columns 5 and 3, row 2 gives [5, INT_MAX), row 3 gives [0,
// INT_MAX) and row 4 gives [0, 3). A box gives the same [startCol, endCol) on each of its rows. A
// row outside gives the empty default range.
TColRange RowRange(int row, int startRow, int endRow, int startCol, int endCol, bool box) {
    if (row < startRow || row > endRow) return {};
    if (box) return {startCol, endCol};
    return {row == startRow ? startCol : 0, row == endRow ? endCol : INT_MAX};
}

}  // namespace

// ---- extent

std::pair<int, int> TEditor::BoxRowBytes(int ARow) const {
    // The bytes [first, last) of the row that lie wholly inside the box's columns. A character
    // that begins left of the box or reaches past its right side is left out: with two-column
    // characters at columns 0, 2 and 4, a box over columns 1 to 5 takes just the middle one.
    const TRowText text = ListString(ARow);
    int first = -1, last = -1;
    columns::WalkColumns(text, TabWidth(), WrapByteLimit(), [&](size_t i, size_t, int col, int w) {
        if (first < 0 && col >= FSelStartCol) first = static_cast<int>(i);
        if (last < 0 && col + w > FSelEndCol) last = static_cast<int>(i);
    });
    const int size = static_cast<int>(text.size());
    // A row that ends before the box gives an empty range at its end, so callers can cut with it
    // without a further check.
    if (first < 0) first = size;
    if (last < 0) last = size;
    // A box inside one wide character finds last before first. With a tab over columns 0 to 8 and
    // a box from 2 to 5, first is the byte after the tab and last is the tab itself; the maximum
    // turns that into an empty range.
    return {first, std::max(first, last)};
}

// SetRowCol takes a display column, so the bytes before Index are measured with tabs expanded.
// Index is held to 0 and the row's size first, so an index inside or past the line break lands at
// the end of the text.
void TEditor::SetRowColFromIndex(int ARow, int Index) {
    const TRowText text = ListString(ARow);
    const size_t bytes =
        std::clamp<size_t>(static_cast<size_t>(std::max(Index, 0)), 0, text.size());
    SetRowCol(ARow, ExpandTabLengthOf(std::string_view(text).substr(0, bytes)));
}

// Puts the anchor and the caret in text order. FSelEndIndex is the last selected byte, not the one
// after it: anchor 7 and caret 3 on one row give 3 to 6, four bytes. An end at the very start of a
// row is therefore -1, and an empty selection ends one byte before it starts.
void TEditor::SetExtentFromAnchorAndCaret() {
    const int b = CaretByteIndex();
    FSelStartRow = std::min(FAnchorRow, FRow);
    FSelEndRow = std::max(FAnchorRow, FRow);
    if (FAnchorRow == FRow) {
        FSelStartIndex = std::min(FAnchorIndex, b);
        FSelEndIndex = std::max(FAnchorIndex, b) - 1;
    } else if (FAnchorRow < FRow) {
        FSelStartIndex = FAnchorIndex;
        FSelEndIndex = b - 1;
    } else {
        FSelStartIndex = b;
        FSelEndIndex = FAnchorIndex - 1;
    }
    // A box keeps the raw columns, which may lie past a row's text; what each row contributes is
    // worked out later by BoxRowBytes.
    if (FSelectionMode) {
        FSelStartCol = std::min(FAnchorCol, FCol);
        FSelEndCol = std::max(FAnchorCol, FCol);
        return;
    }
    // A stream covers text only, so a column past the end of its row is pulled back to that end.
    const int anchor = std::min(FAnchorCol, ExpandTabLength(FAnchorRow));
    const int caret = std::min(FCol, ExpandTabLength(FRow));
    if (FAnchorRow == FRow) {
        FSelStartCol = std::min(anchor, caret);
        FSelEndCol = std::max(anchor, caret);
    } else if (FAnchorRow < FRow) {
        FSelStartCol = anchor;
        FSelEndCol = caret;
    } else {
        FSelStartCol = caret;
        FSelEndCol = anchor;
    }
}

// ---- the selection's life

void TEditor::StartSelection() {
    // Only marks the place: the caret becomes the anchor, and nothing shows or is reported until
    // the caret has been moved and FinishSelection or ExtendSelection is called. The caret must
    // therefore stand on the anchor before this call.
    CleanSelection();
    if (FList->Count() == 0) return;
    FSelectionState = selSelecting;
    FAnchorRow = FRow;
    FAnchorIndex = CaretByteIndex();
    FAnchorCol = FSelectionMode ? FCol : std::min(FCol, ExpandTabLength(FRow));
    FSelStartRow = FSelEndRow = FRow;
    FSelStartIndex = FAnchorIndex;
    FSelEndIndex = FAnchorIndex - 1;
    FSelStartCol = FSelEndCol = FAnchorCol;
    // The painted extent starts empty at the anchor, so the first RepaintSelectionChange counts
    // all cells of the new selection as changed.
    FPaintedStartRow = FPaintedEndRow = FRow;
    FPaintedStartCol = FPaintedEndCol = FAnchorCol;
}

// To be called after the caret has moved: the first call turns a started selection into a shown
// one, later calls fit its extent to the caret.
void TEditor::ExtendSelection() {
    if (FSelectionState == selSelecting)
        FinishSelection();
    else if (GetSelected())
        UpdateSelection();
}

// The state must change before UpdateSelection, which returns at once unless there is a selection
// or a hit. HitSelect sets FHitSelecting around its call, and that makes the result a hit instead
// of an ordinary selection.
void TEditor::FinishSelection() {
    if (FSelectionState != selSelecting) return;
    FSelectionState = FHitSelecting ? selHit : selSelected;
    UpdateSelection();
}

// The change event is raised on each call that gets past the first test, even when the extent
// comes out the same.
void TEditor::UpdateSelection() {
    if (!GetSelectedOrHit()) return;
    SetExtentFromAnchorAndCaret();
    if (GetSelectedDraw() && Showing()) RepaintSelectionChange();
    DoSelectionChange(true);
}

// Compares the extent last painted with the present one, row by row, and invalidates just the
// columns that differ. When a row goes from [0, 5) to [0, 8), only columns 5 to 8 are repainted.
void TEditor::RepaintSelectionChange() {
    const int startRow = FSelStartRow, endRow = FSelEndRow;
    const int startCol = FSelStartCol, endCol = FSelEndCol;
    if (HandleAllocated()) {
        TCaretHideGuard hide(this);
        // Rows scrolled out of view are skipped, which keeps a selection over a very long text
        // cheap to extend.
        const int first = std::max(std::min(FPaintedStartRow, startRow), FTopRow);
        const int last = std::min(std::max(FPaintedEndRow, endRow), LastShownRow());
        auto repaint = [&](int row, int from, int to) {
            if (from < to)
                FSurface->Invalidate(ColRangeRect(RowRect(row), from, to == INT_MAX ? -1 : to));
        };
        for (int row = first; row <= last; ++row) {
            const TColRange was = RowRange(row, FPaintedStartRow, FPaintedEndRow, FPaintedStartCol,
                                           FPaintedEndCol, FSelectionMode);
            const TColRange now = RowRange(row, startRow, endRow, startCol, endCol, FSelectionMode);
            if (was == now || (was.Empty() && now.Empty())) continue;
            // With one side empty the other is repainted whole. Comparing edges would take in
            // cells that never changed, as an empty range counts as [0, 0).
            if (was.Empty() || now.Empty()) {
                const TColRange& r = was.Empty() ? now : was;
                repaint(row, r.From, r.To);
                continue;
            }
            // Each edge that moved repaints the strip between its old and new place. This holds
            // for ranges that don't touch as well: from [0, 3) to [6, 9) the strips are [0, 6) and
            // [3, 9), which cover both.
            if (was.From != now.From)
                repaint(row, std::min(was.From, now.From), std::max(was.From, now.From));
            if (was.To != now.To) repaint(row, std::min(was.To, now.To), std::max(was.To, now.To));
        }
        UpdateWindow();
    }
    // Stored without a window too, so the next comparison starts from this extent.
    FPaintedStartRow = startRow;
    FPaintedEndRow = endRow;
    FPaintedStartCol = startCol;
    FPaintedEndCol = endCol;
}

// Drops the selection or hit and repaints where it was. The extent fields keep their old values,
// and the repaint below relies on that; only the state says that they no longer count.
void TEditor::CleanSelection() {
    if (FSelectionState == selSelecting) {
        // Started but never shown: nothing to repaint or report.
        FSelectionState = selNone;
        return;
    }
    if (IsSelectionEmpty()) return;
    // Both answers depend on the state, so they are taken before it is cleared.
    const bool drawn = GetSelectedDraw();
    const bool caretHit = GetHitSelected() && FHitStyle == hsCaret;
    FSelectionState = selNone;
    FHitLength = 0;
    if (caretHit) UpdateCaret();
    // A start and an end at the same place cover no cell, so there is nothing to repaint.
    const bool covered = FSelStartRow != FSelEndRow || FSelStartCol != FSelEndCol;
    if (drawn && covered && HandleAllocated()) {
        // FSelCleaning stays set through UpdateWindow, so the paint that it forces still finds the
        // flag on.
        platform::TScopedValue cleaning(FSelCleaning, true);
        const int first = std::max(FSelStartRow - 1, FTopRow);
        const int last = std::min(FSelEndRow + 1, LastShownRow());
        if (first <= last) {
            FSurface->Invalidate({GetTextLeft(), RowRect(first).Top, FSurface->ClientSize().Width,
                                  RowRect(last).Bottom});
            UpdateWindow();
        }
    }
    FColRemembered = false;
    DoSelectionChange(false);
}

// ---- rows and the whole text

void TEditor::SelectRows(int ARow) {
    // Takes the row with its line break by selecting from its start to the start of the next row,
    // then puts the caret back on the row. The anchor row is kept for SelectRowsTo.
    const int n = FList->Count();
    if (n == 0) return;
    const bool lastEof = GetRowAttribute(n - 1) == raEof;
    // Row n is the place after the last line break. It exists only when the last row ends in one;
    // with three rows and no final break, an ARow of 3 or more becomes row 2.
    int row = std::clamp(ARow, 0, n);
    if (row == n && lastEof) row = n - 1;
    TCaretHideGuard hide(this);
    FRowSelecting = false;
    int finishRow = row;
    if (row == n - 1 && lastEof) {
        // The last row has no line break to take: its text, selected from its end.
        SetRowCol(row, ExpandTabLength(row));
        StartSelection();
        SetRowCol(row, 0);
    } else {
        SetRowCol(row, 0);
        StartSelection();
        finishRow = row + 1;
        SetRowCol(finishRow, 0);
    }
    FinishSelection();
    // The extent is already fixed by FinishSelection, so this move leaves the selection as it is.
    SetRowCol(row, 0);
    FRowSelectAnchor = row;
    FRowSelectEnd = finishRow;
    FRowSelecting = true;
}

// Stretches the selection begun by SelectRows so that the anchor row stays whole in both
// directions. With anchor row 5, going to row 7 runs from the start of row 5 to the start of row
// 8, and going to row 3 runs from the start of row 6 back to the start of row 3.
void TEditor::SelectRowsTo(int ARow) {
    if (!FRowSelecting) return;
    const int n = FList->Count();
    if (n == 0) return;
    const bool lastEof = GetRowAttribute(n - 1) == raEof;
    int row = std::clamp(ARow, 0, n);
    if (row == n && lastEof) row = n - 1;
    const int anchor = FRowSelectAnchor;
    const bool anchorEof = anchor == n - 1 && lastEof;
    // Downward the selection runs from the anchor row's start; upward from the start of
    // the row after it (the end of the anchor row when that is the last without a break).
    int anchorRow = anchor, anchorCol = anchorEof ? ExpandTabLength(anchor) : 0;
    int caretRow = row, caretCol = 0;
    if (row >= anchor) {
        if (!anchorEof) anchorCol = 0;
        // On the last row without a break there is no next row to stand on. If it is also the
        // anchor, the selection runs from its end back to column 0, as in SelectRows; otherwise
        // the caret goes to the end of its text.
        if (row == n - 1 && lastEof) {
            caretCol = anchorEof ? 0 : ExpandTabLength(row);
        } else {
            caretRow = row + 1;
        }
    } else if (!anchorEof) {
        anchorRow = anchor + 1;
    }
    TCaretHideGuard hide(this);
    // The anchor changes when the direction does, and then the selection has to begin anew.
    // StartSelection takes the caret as anchor, so the caret goes there first; otherwise the
    // existing selection is merely extended.
    if (!GetSelected() || FAnchorRow != anchorRow || FAnchorCol != anchorCol) {
        SetRowCol(anchorRow, anchorCol);
        StartSelection();
    }
    SetRowCol(caretRow, caretCol);
    FRowSelectEnd = FRow;
    ExtendSelection();
}

// SetSelStart must come first, as it drops the selection and places the caret from which
// SetSelLength counts. SetSelLength also leaves box mode.
void TEditor::SelectAll() {
    TCaretHideGuard hide(this);
    SetSelStart(0);
    SetSelLength(GetTextLen());
}

// Anchor and caret stay as they are when the mode changes; UpdateSelection reads them again by the
// rule of the new mode. During a drag the call does nothing.
void TEditor::SetSelectionMode(bool Box) {
    if (Box == FSelectionMode || GetSelDragging()) return;
    FSelectionMode = Box;
    if (GetSelectedOrHit()) {
        if (Box && HandleAllocated()) FSurface->SetCursor(FCaret->Cursors().DefaultCursor());
        UpdateSelection();
        if (HandleAllocated()) {
            // RepaintSelectionChange judges the old extent by the new mode. With equal columns
            // before and after it would see no difference, although a stream and a box cover
            // different cells, so everything is repainted.
            FSurface->InvalidateAll();
            UpdateWindow();
        }
    }
    DoSelectionModeChange();
}

bool TEditor::CanSelMove() const {
    return !FReadOnly && GetSelected() && !FSelectionMode && FCaret->SelMove();
}

// ---- offsets

int TEditor::GetSelStart() const {
    if (GetSelectedOrHit()) return OffsetOf(0, FSelStartRow, FSelStartIndex);
    return OffsetOf(0, FRow, CaretByteIndex());
}

void TEditor::SetSelStart(int Value) {
    CleanSelection();
    SetRowColFromOffset(0, Value);
}

// Selects Value bytes from the selection's start, or from the caret, counting a line break as two.
// With "abc" and a break before "def", 5 from the start ends at the start of the second row and 6
// takes its "d" as well. 4 would end inside the break and is pulled back to the end of "abc".
void TEditor::SetSelLength(int Value) {
    const int n = FList->Count();
    if (n == 0) return;
    SetSelectionMode(false);
    if (Value <= 0) {
        if (GetSelectedOrHit()) {
            // Copied before CleanSelection, whose event handler may change the selection; the
            // caret then returns to where it began.
            const int row = FSelStartRow, index = FSelStartIndex;
            CleanSelection();
            SetRowColFromIndex(row, index);
        }
        return;
    }
    TCaretHideGuard hide(this);
    // Inside a caller's batch the caret is left to that caller. Only the outermost call updates
    // it, and only after the scope below has reset FBatch.
    const bool outer = !FBatch;
    {
        platform::TScopedValue batch(FBatch, true);
        if (GetSelectedOrHit()) SetRowColFromIndex(FSelStartRow, FSelStartIndex);
        StartSelection();
        int length = Value;
        int c = CaretByteIndex();
        int row = FRow;
        for (; row < n; ++row) {
            const TRowText text = FList->Get(row);
            const TRowAttribute attribute = FList->GetRowAttribute(row);
            const int rest = RowContribution(text, attribute) - c;
            // The last row without a break takes all that remains. SetRowColFromIndex holds the
            // index to the text, so a Value beyond the end selects up to the end.
            if (length < rest || attribute == raEof) {
                SetRowColFromIndex(row, c + length);
                break;
            }
            length -= rest;
            c = 0;
        }
        // The length used up the final line break too, so the selection ends at the place after
        // the last row.
        if (row == n) SetRowCol(n, 0);
    }
    if (outer) UpdateCaret();
    ExtendSelection();
}

// ---- the selected text

int TEditor::GetSelLength() const {
    if (!GetSelected()) return 0;
    if (FSelStartRow == FSelEndRow) return std::max(0, FSelEndIndex - FSelStartIndex + 1);
    int length = 0;
    if (FSelectionMode) {
        for (int row = FSelStartRow; row <= FSelEndRow && row < FList->Count(); ++row) {
            const auto [first, last] = BoxRowBytes(row);
            // Each box row counts two bytes for a line break, the last one included, whatever the
            // row's own attribute is.
            length += last - first + 2;
        }
        return length;
    }
    for (int row = FSelStartRow; row < FSelEndRow && row < FList->Count(); ++row) {
        const int from = row == FSelStartRow ? FSelStartIndex : 0;
        length += std::max(0, static_cast<int>(FList->Get(row).size()) - from) +
                  (FList->GetRowAttribute(row) == raCrlf ? 2 : 0);
    }
    // The end row adds its bytes up to the inclusive end index; an end at column 0 has index -1
    // and adds nothing.
    return length + FSelEndIndex + 1;
}

std::string TEditor::GetSelText() const {
    if (!GetSelected()) return {};
    // A selection of many rows is sized and copied a share of rows at a time on several
    // threads: on the window's thread a whole large document's copy would hold it.
    constexpr int kRowsAShare = 1 << 14;
    const int rows = std::min(FSelEndRow, FList->Count()) - FSelStartRow + 1;
    // Rounded up: 40000 rows make three shares of at most 16384 rows.
    const int shares = std::max(1, (rows + kRowsAShare - 1) / kRowsAShare);
    auto run = [&](const std::function<void(int)>& job) {
        if (shares == 1)
            job(0);
        else
            platform::TWorkerThread::RunShared(shares, job);
    };
    // The last share has no upper row, so it runs to the selection's end.
    auto visitShare = [&](int k, auto&& visit) {
        const int first = FSelStartRow + k * kRowsAShare;
        VisitSelectionRows(first, k + 1 == shares ? INT_MAX : first + kRowsAShare, visit);
    };
    // The first pass writes the size of share k to at[k + 1], a slot of its own, so the threads
    // need no lock. The running sum then makes at[k] the start of share k: sizes 10, 20 and 5 give
    // 0, 10, 30 and 35, the last being the whole length.
    std::vector<std::size_t> at(static_cast<std::size_t>(shares) + 1, 0);
    run([&](int k) {
        std::size_t size = 0;
        visitShare(k, [&](std::string_view piece, bool lineBreak) {
            size += piece.size() + (lineBreak ? 2 : 0);
            return true;
        });
        at[static_cast<std::size_t>(k) + 1] = size;
    });
    for (std::size_t k = 1; k < at.size(); ++k) at[k] += at[k - 1];
    std::string text;
    text.reserve(at.back());
    // A large copy's fresh memory provided before the window's thread writes it: first
    // touching it page by page there would cost more than the copy.
    platform::ProvideLargePagesNow(text.data(), text.data() + at.back());
    // This stays within the reserved capacity, so the buffer keeps the address whose pages were
    // just provided.
    text.resize(at.back());
    // Each share writes only from at[k] up to at[k + 1]. That holds because both passes visit the
    // same pieces, so the text and the selection must not change between them.
    run([&](int k) {
        char* p = text.data() + at[static_cast<std::size_t>(k)];
        visitShare(k, [&](std::string_view piece, bool lineBreak) {
            p = std::copy(piece.begin(), piece.end(), p);
            if (lineBreak) p = std::copy_n("\r\n", 2, p);
            return true;
        });
    });
    return text;
}

std::string TEditor::GetSelTextToLineBreak() const {
    std::string text;
    VisitSelection([&](std::string_view piece, bool lineBreak) {
        text += piece;
        if (lineBreak) text += "\r\n";
        return !lineBreak;
    });
    return text;
}

// A stream gives one string for each logical line, with wrapped rows joined; a box gives one for
// each row.
void TEditor::GetSelStrings(platform::TStringList& Strings) const {
    platform::TUpdateGuard<platform::TStringList> update(Strings);
    Strings.Clear();
    if (!GetSelected()) return;
    if (FSelStartRow == FSelEndRow || FSelectionMode) {
        if (FSelStartRow == FSelEndRow) {
            Strings.Add(GetSelText());
            return;
        }
        for (int row = FSelStartRow; row <= FSelEndRow && row < FList->Count(); ++row) {
            if (RowLeftOutOfText(row)) continue;
            const auto [first, last] = BoxRowBytes(row);
            Strings.Add(ListString(row).substr(static_cast<size_t>(first),
                                               static_cast<size_t>(last - first)));
        }
        return;
    }
    std::string line;
    for (int row = FSelStartRow; row < FSelEndRow && row < FList->Count(); ++row) {
        if (RowLeftOutOfText(row)) continue;
        const TRowText s = FList->Get(row);
        const size_t from = row == FSelStartRow ? std::min<size_t>(FSelStartIndex, s.size()) : 0;
        line.append(s, from);
        if (FList->GetRowAttribute(row) == raCrlf) {
            Strings.Add(line);
            line.clear();
        }
    }
    const TRowText last = ListString(FSelEndRow);
    // A selection that ends at the start of a row has end index -1 and adds an empty last string,
    // which stands for the text after the final break.
    line.append(
        last, 0,
        static_cast<size_t>(std::clamp(FSelEndIndex + 1, 0, static_cast<int>(last.size()))));
    Strings.Add(line);
}

// In a box the test uses the columns of the characters really taken, so a cell past the row's
// text, or on a character cut by the box's side, is outside. In a stream the rows between the
// first and the last are inside at any column.
bool TEditor::IsInSelection(int ARow, int ACol) const {
    if (!GetSelected() || ARow < FSelStartRow || ARow > FSelEndRow) return false;
    if (FSelectionMode) {
        const auto [first, last] = BoxRowBytes(ARow);
        const std::string_view text = ListString(ARow);
        return ACol >= ExpandTabLengthOf(text.substr(0, static_cast<size_t>(first))) &&
               ACol < ExpandTabLengthOf(text.substr(0, static_cast<size_t>(last)));
    }
    if (ARow == FSelStartRow && ACol < FSelStartCol) return false;
    if (ARow == FSelEndRow && ACol >= FSelEndCol) return false;
    return true;
}

// Builds what the selected rows would be with the selection taken out, without touching the text.
// A stream leaves one row: "abcd" and "efgh", selected from the "c" to the "e", give "abfgh" with
// the end row's attribute. The data of each row is the place of the cut, counted from 1, here 3.
void TEditor::RowsWithoutSelection(TEditorStringList& Rows) const {
    Rows.Clear();
    if (!GetSelected()) return;
    const int n = FList->Count();
    if (FSelectionMode) {
        for (int row = FSelStartRow; row <= FSelEndRow && row < n; ++row) {
            const TRowText text = FList->Get(row);
            const auto [first, last] = BoxRowBytes(row);
            const int index = Rows.Add(text.substr(0, static_cast<size_t>(first)) +
                                       text.substr(static_cast<size_t>(last)));
            Rows.SetRowAttribute(index, FList->GetRowAttribute(row));
            Rows.SetData(index, first + 1);
        }
        return;
    }
    if (FSelStartRow >= n) return;
    const TRowText head = FList->Get(FSelStartRow);
    const TRowText tail = ListString(FSelEndRow);
    const size_t headBytes =
        std::min<size_t>(static_cast<size_t>(std::max(FSelStartIndex, 0)), head.size());
    const size_t tailFrom =
        std::min<size_t>(static_cast<size_t>(std::max(FSelEndIndex + 1, 0)), tail.size());
    const int index = Rows.Add(head.substr(0, headBytes) + tail.substr(tailFrom));
    // The place after the last row has no line break to keep.
    Rows.SetRowAttribute(index, FSelEndRow < n ? FList->GetRowAttribute(FSelEndRow) : raEof);
    Rows.SetData(index, static_cast<int>(headBytes) + 1);
}

// A stream confined to wrapped rows of one line has no break. The end row isn't looked at, as the
// selection stops before its break; a box over several rows always counts as having one.
bool TEditor::SelectionHasLineBreak() const {
    if (!GetSelected() || FSelStartRow == FSelEndRow) return false;
    if (FSelectionMode) return true;
    for (int row = FSelStartRow; row < FSelEndRow && row < FList->Count(); ++row)
        if (FList->GetRowAttribute(row) == raCrlf) return true;
    return false;
}

// ---- event slots

void TEditor::DoSelectionChange(bool Selected) {
    if (OnSelectionChange) OnSelectionChange(this, Selected);
}

void TEditor::DoSelectionModeChange() {
    if (OnSelectionModeChange) OnSelectionModeChange(this);
}

}  // namespace tev::engine
