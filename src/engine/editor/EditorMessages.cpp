// The editor as a standard edit control: its messages answered with text offsets in bytes
// (line breaks counting 2), rows as its lines, and the clipboard commands.

#include <algorithm>
#include <cstring>

#include "engine/editor/EditMessages.h"
#include "engine/editor/Editor.h"
#include "engine/editor/RowColumns.h"

namespace tev::engine {

namespace {

using columns::RowContribution;

// Two values in one result, each cut to its low 16 bits.
std::int32_t Pack(int low, int high) {
    // Masking both halves keeps a negative or large low value from spilling into the high one. An
    // offset of 70000 comes out as 4464 and -1 as 0xFFFF, so a caller has to sign-extend a half
    // that may be negative.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16 |
                                     (static_cast<std::uint32_t>(low) & 0xFFFFu));
}

}  // namespace

// Walks the rows from the top, taking each row's bytes and line break off the offset until the
// rest falls inside a row. With "abc" and a line break in row 0, offsets 3 and 4 still belong to
// row 0, and 5 is row 1, index 0. A negative offset counts as 0.
void TEditor::RowOfOffset(int Offset, int& ARow, int& Index) const {
    const int n = FList->Count();
    int rest = std::max(Offset, 0);
    for (int r = 0; r < n; ++r) {
        const TRowAttribute attribute = FList->GetRowAttribute(r);
        const int contribution = RowContribution(FList->Get(r), attribute);
        // The raEof row takes whatever is left, so Index can lie past the end of its text, as it
        // can within a line break. Callers that cut the text by Index must clamp it.
        if (contribution > rest || attribute == raEof) {
            ARow = r;
            Index = rest;
            return;
        }
        rest -= contribution;
    }
    // Reached when no raEof row stopped the walk: ARow is then one past the last row.
    ARow = n;
    Index = rest;
}

// Either pointer may be null. The full 32-bit offsets go out through the pointers, while the
// packed result keeps just 16 bits of each.
std::int32_t TEditor::EmGetSel(std::int32_t* Start, std::int32_t* End) const {
    const int start = GetSelStart();
    const int end = start + GetSelLength();
    if (Start) *Start = start;
    if (End) *End = end;
    return Pack(start, end);
}

void TEditor::EmSetSel(int Start, int End) {
    if (Start == 0 && End == -1) {
        SelectAll();
    } else if (Start == -1) {
        CleanSelection();
    } else {
        // The ends may come in either order: 8 and 3 select the same text as 3 and 8, start 3 with
        // length 5.
        SetSelStart(std::min(Start, End));
        SetSelLength(std::abs(End - Start));
    }
}

void TEditor::EmScrollCaret() {
    // A caret outside the view is brought about a third of the way into it: with 30 visible rows
    // and the caret on row 100, row 90 is asked for as the top. A caret already in view causes no
    // scrolling.
    if (FRow < FTopRow || FRow > FTopRow + FVisibleRows - 1) SetTopRow(FRow - FVisibleRows / 3);
    if (FCol < FTopCol || FCol > FTopCol + FVisibleCols - 1) SetTopCol(FCol - FVisibleCols / 3);
}

int TEditor::EmLineIndex(int ARow) const {
    // Here -1 stands for the caret's row, whereas a returned -1 means there is no such row.
    if (ARow == -1) ARow = FRow;
    if (ARow < 0 || ARow >= FList->Count()) return -1;
    return OffsetOf(0, ARow, 0);
}

int TEditor::EmLineLength(int Offset) const {
    if (Offset == -1) {
        if (GetSelectedOrHit())
            return static_cast<int>(ListString(FSelEndRow).size()) + FSelStartIndex - FSelEndIndex -
                   1;
        return static_cast<int>(ListString(FRow).size());
    }
    int row = 0, index = 0;
    RowOfOffset(Offset, row, index);
    return static_cast<int>(ListString(row).size());
}

int TEditor::EmLineFromChar(int Offset) const {
    if (Offset == -1) return GetSelectedOrHit() ? FSelStartRow : FRow;
    int row = 0, index = 0;
    RowOfOffset(Offset, row, index);
    return row;
}

TPoint TEditor::EmPosFromChar(int Offset) const {
    int row = 0, index = 0;
    RowOfOffset(Offset, row, index);
    const std::string_view text = ListString(row);
    // The column is the width of the text before the index with tabs expanded. The clamp puts an
    // offset inside the line break at the end of the row's text.
    const int col =
        ExpandTabLengthOf(text.substr(0, std::min(static_cast<size_t>(index), text.size())));
    // Rows above or columns left of the view give coordinates before the text's origin, possibly
    // negative.
    return {GetTextLeft() + (col - FTopCol) * FColWidth,
            GetTopMargin() + (row - FTopRow) * FRowHeight};
}

bool TEditor::EmCharFromPos(TPoint Pos, int& ARow, int& Offset) const {
    const platform::TSize client = FSurface ? FSurface->ClientSize() : platform::TSize{};
    if (Pos.X < 0 || Pos.Y < 0 || Pos.X >= client.Width || Pos.Y >= client.Height) return false;
    int col = 0, row = 0;
    ClientToRowCol(Pos.X, Pos.Y, true, col, row);
    const std::string attributes = RowAttributes(row);
    // On the second half of a double-byte character, step back to the first so the offset never
    // splits it.
    if (columns::AttributeAt(attributes, col) == columns::kTrail) --col;
    // Filler columns have no byte of their own, so they are taken off to turn a column into a byte
    // index.
    const int index = std::min(static_cast<int>(ListString(row).size()),
                               col - columns::FillersBefore(attributes, col));
    int offset = 0;
    // Only raCrlf rows add 2 for a break; the text of other rows runs straight on into the next.
    for (int r = 0; r < row && r < FList->Count(); ++r)
        offset +=
            static_cast<int>(FList->Get(r).size()) + (FList->GetRowAttribute(r) == raCrlf ? 2 : 0);
    ARow = row;
    Offset = offset + std::max(index, 0);
    return true;
}

// Copies at most Size bytes and adds no terminating zero, so the caller must rely on the returned
// count.
int TEditor::EmGetLine(int ARow, char* Buffer, int Size) const {
    if (!Buffer || ARow < 0 || ARow >= FList->Count() || Size <= 0) return 0;
    const std::string& text = FList->Get(ARow);
    const int n = std::min(Size, static_cast<int>(text.size()));
    std::memcpy(Buffer, text.data(), static_cast<size_t>(n));
    return n;
}

int TEditor::GetTextBuf(char* Buffer, int Size) const {
    // Without room for the terminating zero nothing is written.
    if (!Buffer || Size <= 0) return 0;
    const std::string text = FLines->GetTextStr();
    // One byte is kept for the zero: "hello" with Size 4 gives "hel" and returns 3.
    const int n = std::min(Size - 1, static_cast<int>(text.size()));
    std::memcpy(Buffer, text.data(), static_cast<size_t>(n));
    Buffer[n] = '\0';
    return n;
}

std::intptr_t TEditor::Perform(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    // Going through the signed type keeps an argument of -1 negative, which the handlers test for.
    const auto wInt = static_cast<int>(static_cast<std::intptr_t>(WParam));
    const auto lInt = static_cast<int>(LParam);
    switch (Msg) {
        case EM_GETSEL:
            return EmGetSel(reinterpret_cast<std::int32_t*>(WParam),
                            reinterpret_cast<std::int32_t*>(LParam));
        case EM_SETSEL:
            EmSetSel(wInt, lInt);
            return 0;
        case EM_SCROLLCARET:
            EmScrollCaret();
            return 0;
        case EM_GETMODIFY:
            return FModified ? 1 : 0;
        case EM_SETMODIFY:
            if (!FReadOnly) FModified = WParam != 0;
            return 0;
        case EM_GETLINECOUNT:
            return RowCount();
        case EM_LINEINDEX:
            return EmLineIndex(wInt);
        case EM_LINELENGTH:
            return EmLineLength(wInt);
        case EM_REPLACESEL:
            if (!FReadOnly && LParam)
                SetSelTextBuf(std::string_view(reinterpret_cast<const char*>(LParam)));
            return 0;
        case EM_GETLINE: {
            auto* buffer = reinterpret_cast<char*>(LParam);
            if (!buffer) return 0;
            std::uint16_t size = 0;
            // The buffer's first two bytes carry its size on entry. They must be read before
            // EmGetLine writes the text over them.
            std::memcpy(&size, buffer, sizeof size);
            return EmGetLine(wInt, buffer, size);
        }
        case EM_CANUNDO:
            return !FReadOnly && CanUndo() ? 1 : 0;
        case EM_UNDO:
            if (FReadOnly || !CanUndo()) return 0;
            Undo();
            return 1;
        case EM_LINEFROMCHAR:
            return EmLineFromChar(wInt);
        case EM_EMPTYUNDOBUFFER:
            if (!FReadOnly) FList->UndoObj().Clear();
            return 0;
        case EM_GETFIRSTVISIBLELINE:
            return FTopRow;
        case EM_SETREADONLY:
            SetReadOnly(WParam != 0);
            return 1;
        case EM_POSFROMCHAR: {
            const TPoint p = EmPosFromChar(wInt);
            return Pack(p.X, p.Y);
        }
        case EM_CHARFROMPOS: {
            // The 16-bit casts restore the sign, so a point left of or above the window stays
            // negative and is refused by EmCharFromPos.
            const TPoint p{static_cast<std::int16_t>(LParam & 0xFFFF),
                           static_cast<std::int16_t>((LParam >> 16) & 0xFFFF)};
            int row = 0, offset = 0;
            if (!EmCharFromPos(p, row, offset)) return -1;
            return Pack(offset, row);
        }
        case WM_SETTEXT:
            if (FReadOnly) return 0;
            // A null pointer sets an empty text.
            FLines->SetTextStr(LParam ? std::string_view(reinterpret_cast<const char*>(LParam))
                                      : std::string_view());
            return 1;
        case WM_GETTEXT:
            return GetTextBuf(reinterpret_cast<char*>(LParam), wInt);
        case WM_GETTEXTLENGTH:
            return GetTextLen();
        case WM_CUT:
            if (!FReadOnly && GetSelected()) CutToClipboard();
            return 0;
        case WM_COPY:
            if (GetSelected()) CopyToClipboard();
            return 0;
        case WM_PASTE:
            if (!FReadOnly) PasteFromClipboard();
            return 0;
        case WM_CLEAR:
            if (!FReadOnly) DeleteSelection();
            return 0;
        default:
            return 0;
    }
}

}  // namespace tev::engine
