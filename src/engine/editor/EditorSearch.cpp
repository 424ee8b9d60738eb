// The plain search of the editor and how a hit shows: the text is searched from the
// selection or the caret in chunks of whole rows, and the match becomes a selection, an
// area in the hit colours or a block caret.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "engine/editor/RowColumns.h"
#include "platform/core/Cp932.h"

namespace tev::engine {

namespace {

// Rows are added to a chunk while it holds at most this many bytes.
constexpr int kChunkBytes = 8191;

int RowBytes(const TEditorScreenStrings& list, int row) {
    return static_cast<int>(list.Get(row).size()) + (list.GetRowAttribute(row) == raCrlf ? 2 : 0);
}

}  // namespace

std::string TEditor::SearchChunk(int First, int Last, int& Lead) const {
    // A wrapped row's neighbours are the same line: whole words and matches across the wrap
    // are judged with the character beyond the chunk's edge.
    std::string text;
    Lead = 0;
    if (First > 0 && FList->GetRowAttribute(First - 1) == raWrapped) {
        const std::string& before = FList->Get(First - 1);
        if (!before.empty()) {
            const size_t at = platform::Cp932CharStart(before, before.size() - 1);
            text = before.substr(at);
            Lead = static_cast<int>(text.size());
        }
    }
    for (int r = First; r <= Last; ++r) {
        text += FList->Get(r);
        if (FList->GetRowAttribute(r) == raCrlf) text += columns::kCrlf;
    }
    if (Last + 1 < FList->Count() && FList->GetRowAttribute(Last) == raWrapped) {
        const std::string& after = FList->Get(Last + 1);
        if (!after.empty()) text += after.substr(0, platform::Cp932CharLength(after, 0));
    }
    return text;
}

void TEditor::ShowSearchHit(int First, int Offset, int Length) {
    TCaretHideGuard hide(this);
    CleanSelection();
    // A match may begin in the character taken from the wrapped row before the chunk.
    if (Offset < 0)
        SetRowColFromOffset(First - 1, static_cast<int>(FList->Get(First - 1).size()) + Offset);
    else
        SetRowColFromOffset(First, Offset);
    HitSelect(Length);
    EmScrollCaret();
}

bool TEditor::Search(std::string_view Pattern, TSearchOptions Options) {
    const int n = FList->Count();
    if (n == 0 || Pattern.empty()) return false;
    const bool shown = GetSelectedOrHit();
    int lead = 0;
    if (HasSearchOption(Options, sfrDown)) {
        int row = shown ? FSelEndRow : FRow;
        int index = shown ? FSelEndIndex + 1 : CaretByteIndex();
        while (row < n) {
            int last = row;
            for (int size = RowBytes(*FList, row); size <= kChunkBytes && last + 1 < n;)
                size += RowBytes(*FList, ++last);
            const std::string chunk = SearchChunk(row, last, lead);
            TSearchPos pos{lead + index, 0};
            const int found = SearchBuf(chunk, pos, Pattern, Options);
            if (found >= 0) {
                ShowSearchHit(row, found - lead, pos.SelLength);
                return true;
            }
            if (last == n - 1) return false;
            // One row of overlap, so a match across the border is found.
            row = last > row ? last : last + 1;
            index = 0;
        }
        return false;
    }
    int row = shown ? FSelStartRow : FRow;
    int index = shown ? FSelStartIndex : CaretByteIndex();
    if (row >= n) {
        // From the place after the last line break: the end of the last line.
        row = n - 1;
        index = RowBytes(*FList, row);
    }
    while (true) {
        int first = row;
        for (int size = RowBytes(*FList, row); size <= kChunkBytes && first > 0;)
            size += RowBytes(*FList, --first);
        const std::string chunk = SearchChunk(first, row, lead);
        TSearchPos pos{lead + OffsetOf(first, row, 0) + index, 0};
        const int found = SearchBuf(chunk, pos, Pattern, Options);
        if (found >= 0) {
            ShowSearchHit(first, found - lead, pos.SelLength);
            return true;
        }
        if (first == 0) return false;
        row = first < row ? first : first - 1;
        index = RowBytes(*FList, row);
    }
}

// ---- the hit

void TEditor::HitSelect(int Length) {
    if (FHitStyle == hsSelect || Length <= 0) {
        SetSelLength(Length);
        FHitLength = std::max(Length, 0);
        return;
    }
    const int row = FRow, col = FCol;
    {
        platform::TScopedValue hit(FHitSelecting, true);
        SetSelLength(Length);
    }
    FHitLength = Length;
    // The caret stands on the match, focused or not, so the next search steps over it.
    if (FHitStyle == hsCaret) SetRowCol(row, col);
}

void TEditor::ConfirmHit() {
    if (!GetHitSelected()) return;
    if (FHitStyle == hsCaret) {
        platform::TScopedValue batch(FBatch, true);
        SetRowColFromIndex(FSelEndRow, FSelEndIndex + 1);
    }
    FSelectionState = selSelected;
    // The rows show the selection colours from the next paint on.
    FPaintedStartRow = FSelStartRow;
    FPaintedEndRow = FSelEndRow;
    FPaintedStartCol = FSelStartCol;
    FPaintedEndCol = FSelEndCol;
    if (Showing()) InvalidateRows(FSelStartRow, FSelEndRow);
    UpdateCaret();
    DoSelectionChange(true);
}

}  // namespace tev::engine
