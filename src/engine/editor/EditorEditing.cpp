// The text-changing operations of the editor: typing (inserting or overwriting), replacing
// and deleting the selection, Back Space and Delete, deleting a row, moving or copying a
// dragged selection, undo and redo. Each builds the new text of a few rows and hands it to
// the row list as one replacement, which is one undo step; the caret is then placed by a
// text offset from the start of the edited logical line, which re-wrapping leaves in place.

#include <algorithm>
#include <utility>

#include "engine/editor/Editor.h"
#include "engine/editor/RowColumns.h"

namespace tev::engine {

namespace {

using columns::FillersBefore;

using columns::JoinRows;
using columns::kCrlf;
using columns::Spaces;

// The length of Text once in the rows, where every line break (CR LF, lone CR or LF) is
// CR LF.
int RowTextLength(std::string_view text) {
    // Each lone CR or LF adds one byte, a CR LF nothing: counted without a branch, which the
    // compiler makes wide, as a paste of many megabytes is counted on the window's thread.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (n == 0) return 0;
    std::size_t breaks = (bytes[0] == '\r') + (bytes[0] == '\n'), pairs = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned lf = bytes[i] == '\n';
        breaks += (bytes[i] == '\r') + lf;
        pairs += lf & (bytes[i - 1] == '\r');
    }
    const std::size_t added = breaks - 2 * pairs;
    return static_cast<int>(n + added);
}

}  // namespace

// ---- the one way text changes

int TEditor::EditLineStart(int ARow) const {
    return ARow >= FList->Count() ? ARow : FList->LineStartRow(ARow);
}

void TEditor::ReplaceAndPlace(int First, int Count, std::string_view Text, int Offset,
                              std::string* Owned) {
    const int start = EditLineStart(First);
    TCaretHideGuard hide(this);
    TUnderlineHideGuard underline(*this);
    // Painted before the underline and the caret show again, as an unheld paint would be.
    const TUpdateHoldGuard paintOnce(*this);
    // A selection left over the change would be painted over rows it no longer covers.
    CleanSelection();
    if (Owned)
        FList->ReplaceRowsTaking(First, Count, std::move(*Owned));
    else
        FList->ReplaceRows(First, Count, Text);
    SetRowColFromOffset(start, Offset);
}

void TEditor::ReplaceSelection(std::string_view Text, int Length) {
    TEditorStringList rows;
    RowsWithoutSelection(rows);
    const int at = rows.GetData(0) - 1;
    if (!Text.empty()) {
        std::string first = rows.Get(0);
        first.insert(static_cast<size_t>(at), Text);
        rows.Put(0, first);
    }
    const int row = FSelStartRow;
    const int count =
        FSelectionMode ? rows.Count() : std::min(FSelEndRow, FList->Count() - 1) - row + 1;
    ReplaceAndPlace(row, count, JoinRows(rows), OffsetOf(EditLineStart(row), row, at) + Length);
}

// ---- typing

void TEditor::InsertTypedText(std::string_view Text) {
    if (FReadOnly || Text.empty()) return;
    const int n = FList->Count();
    if (GetSelected() && FSelStartRow < n) {
        ReplaceSelection(Text, static_cast<int>(Text.size()));
        return;
    }
    CleanSelection();
    const int row = FRow;
    const bool pad = FCaret->FreeCaret() || !FCaret->FreeRow();
    if (row >= n) {
        // The place after the last line break: the text becomes a new last line.
        const int spaces = pad ? FCol : 0;
        ReplaceAndPlace(n, 0, Spaces(spaces) + std::string(Text),
                        spaces + static_cast<int>(Text.size()));
        return;
    }
    const TRowText s = FList->Get(row);
    const int width = ExpandTabLength(row);
    const int b = CaretByteIndex();
    std::string text;
    int lastRow = row;
    int spaces = 0;
    if (FCol > width) {
        spaces = pad ? FCol - width : 0;
        text = s + Spaces(spaces) + std::string(Text);
    } else if (FOverwrite) {
        // The typed text takes the columns of as many characters as it is long, on into the
        // rows the line wraps into; a double-byte character cut in half leaves a space.
        int need = static_cast<int>(Text.size());
        size_t i = static_cast<size_t>(b);
        std::string pieceOfHalf;
        while (true) {
            const TRowText rowText = FList->Get(lastRow);
            columns::WalkColumns(rowText, TabWidth(), WrapByteLimit(),
                                 [&](size_t at, size_t bytes, int, int columns) {
                                     if (at < i || need <= 0) return;
                                     if (bytes == 2 && need == 1) pieceOfHalf = " ";
                                     need -= columns;
                                     i = at + bytes;
                                 });
            if (need <= 0 || i < rowText.size() || lastRow + 1 >= n ||
                FList->GetRowAttribute(lastRow) != raWrapped)
                break;
            ++lastRow;
            i = 0;
        }
        text = s.substr(0, static_cast<size_t>(b)) + std::string(Text) + pieceOfHalf +
               FList->Get(lastRow).substr(std::min(i, FList->Get(lastRow).size()));
    } else {
        text = s;
        text.insert(static_cast<size_t>(b), Text);
    }
    if (FList->GetRowAttribute(lastRow) == raCrlf) text += kCrlf;
    ReplaceAndPlace(row, lastRow - row + 1, text,
                    OffsetOf(EditLineStart(row), row, b) + spaces + static_cast<int>(Text.size()));
}

void TEditor::SetSelTextBuf(std::string_view Text) {
    PutSelText(Text, nullptr);
}

void TEditor::SetSelTextTaking(std::string&& Text) {
    PutSelText(Text, &Text);
}

void TEditor::PutSelText(std::string_view Text, std::string* Owned) {
    if (FReadOnly) return;
    Text = Text.substr(0, Text.find('\0'));
    if (Owned) {
        Owned->resize(Text.size());
        Text = *Owned;
    }
    if (Text.empty()) {
        if (GetSelected())
            DeleteSelection();
        else
            CleanSelection();
        return;
    }
    const int n = FList->Count();
    const int length = RowTextLength(Text);
    if (GetSelected() && FSelStartRow < n) {
        ReplaceSelection(Text, length);
        return;
    }
    CleanSelection();
    const int row = FRow;
    if (row >= n) {
        // At the text's end the text goes in as it is, large as it may be, where no blanks
        // lead up to the caret's column.
        if (FCol == 0)
            ReplaceAndPlace(n, 0, Text, length, Owned);
        else
            ReplaceAndPlace(n, 0, Spaces(FCol) + std::string(Text), FCol + length);
        return;
    }
    const TRowText s = FList->Get(row);
    const int b = CaretByteIndex();
    const int spaces = std::max(0, FCol - ExpandTabLength(row));
    // An empty last row (an empty document) takes the text as it is.
    if (s.empty() && spaces == 0 && FList->GetRowAttribute(row) != raCrlf) {
        ReplaceAndPlace(row, 1, Text, OffsetOf(EditLineStart(row), row, b) + length, Owned);
        return;
    }
    std::string text = s.substr(0, static_cast<size_t>(b)) + Spaces(spaces) + std::string(Text) +
                       s.substr(static_cast<size_t>(b));
    if (FList->GetRowAttribute(row) == raCrlf) text += kCrlf;
    ReplaceAndPlace(row, 1, text, OffsetOf(EditLineStart(row), row, b) + spaces + length);
}

// ---- deleting

void TEditor::DeleteSelection() {
    if (FReadOnly || !GetSelected()) return;
    if (FSelStartRow >= FList->Count()) {
        CleanSelection();
        return;
    }
    ReplaceSelection("", 0);
}

void TEditor::DeleteRow(int ARow) {
    if (FReadOnly || ARow < 0 || ARow >= FList->Count()) return;
    TCaretHideGuard hide(this);
    TUnderlineHideGuard underline(*this);
    CleanSelection();
    FList->ReplaceRows(ARow, 1, "");
    const int n = FList->Count();
    if (ARow > 0 && ARow - 1 == n - 1 && FList->GetRowAttribute(ARow - 1) == raEof)
        SetRowCol(ARow - 1, ExpandTabLength(ARow - 1));
    else
        SetRowCol(ARow, 0);
}

void TEditor::Clear() {
    FLines->Clear();
}

void TEditor::BackSpaceKey() {
    if (FReadOnly) return;
    if (GetSelected()) {
        DeleteSelection();
        return;
    }
    const int n = FList->Count();
    if (n == 0) {
        SetCol(FCol - 1);
        return;
    }
    CleanSelection();
    const std::string attributes = RowAttributes(FRow);
    // The bytes before the caret: a caret inside or after a tab's fillers has the tab
    // before it.
    const int b = FCol - FillersBefore(attributes, FCol);
    if (b > 0 && BackSpaceUnIndent()) return;
    if (b > 0 && FCol > static_cast<int>(attributes.size())) {
        SetCol(FCol - 1);
        return;
    }
    const int row = FRow;
    if (b > 0) {
        const TRowText s = FList->Get(row);
        const size_t end = std::min(static_cast<size_t>(b), s.size());
        const size_t start = platform::Cp932CharStart(s, end - 1);
        std::string text = s.substr(0, start) + s.substr(end);
        if (FList->GetRowAttribute(row) == raCrlf) text += kCrlf;
        ReplaceAndPlace(row, 1, text, OffsetOf(EditLineStart(row), row, static_cast<int>(start)));
        return;
    }
    if (row == 0) return;
    const int prev = row - 1;
    const TRowText above = FList->Get(prev);
    if (row >= n) {
        // The place after the last line break: that line break goes.
        ReplaceAndPlace(prev, 1, above,
                        OffsetOf(EditLineStart(prev), prev, static_cast<int>(above.size())));
        return;
    }
    // At the start of a continuation row the character before the caret is the last of
    // the row above; elsewhere it is the line break.
    const size_t keep = FList->GetRowAttribute(prev) == raWrapped && !above.empty()
                            ? platform::Cp932CharStart(above, above.size() - 1)
                            : above.size();
    std::string text = above.substr(0, keep) + FList->Get(row);
    if (FList->GetRowAttribute(row) == raCrlf) text += kCrlf;
    ReplaceAndPlace(prev, 2, text, OffsetOf(EditLineStart(prev), prev, static_cast<int>(keep)));
}

void TEditor::DeleteKey() {
    if (FReadOnly) return;
    if (GetSelected()) {
        DeleteSelection();
        return;
    }
    CleanSelection();
    const int n = FList->Count();
    const int row = FRow;
    if (row >= n) return;
    const TRowText s = FList->Get(row);
    const TRowAttribute attribute = FList->GetRowAttribute(row);
    const int width = ExpandTabLength(row);
    if (FCol < width) {
        // A caret inside a tab's fillers deletes the tab.
        const int b = CaretByteIndex();
        const size_t bytes = platform::Cp932CharLength(s, static_cast<size_t>(b));
        std::string text =
            s.substr(0, static_cast<size_t>(b)) + s.substr(static_cast<size_t>(b) + bytes);
        if (attribute == raCrlf) text += kCrlf;
        ReplaceAndPlace(row, 1, text, OffsetOf(EditLineStart(row), row, b));
        return;
    }
    if (attribute == raEof) return;
    // At or past the row end the next line joins, the row padded up to the caret; the last
    // row only loses its line break.
    std::string text = s + Spaces(FCol - width);
    const int join = static_cast<int>(text.size());
    int count = 1;
    if (row + 1 < n) {
        text += FList->Get(row + 1);
        if (FList->GetRowAttribute(row + 1) == raCrlf) text += kCrlf;
        count = 2;
    }
    ReplaceAndPlace(row, count, text, OffsetOf(EditLineStart(row), row, join));
}

// ---- dragged selections

void TEditor::MoveSelectionTo(int ARow, int ACol) {
    if (!CanSelMove() || IsInSelection(ARow, ACol)) {
        CleanSelection();
        return;
    }
    const int n = FList->Count();
    int row = std::clamp(ARow, 0, n);
    if (row == n && n > 0 && FList->GetRowAttribute(n - 1) == raEof) row = n - 1;
    const int first = std::min(FSelStartRow, row);
    const int last = std::min(std::max(FSelEndRow, row), n - 1);
    std::string text = FList->GetRowsText(first, last - first + 1);
    int selStart = OffsetOf(first, FSelStartRow, FSelStartIndex);
    int selEnd = OffsetOf(first, FSelEndRow, FSelEndIndex + 1);
    const int spaces = std::max(0, ACol - ExpandTabLength(row));
    int target = OffsetOf(first, row, ColToByteIndex(row, ACol));
    if (spaces > 0) {
        // A drop past the row end lands after spaces up to the drop column.
        text.insert(static_cast<size_t>(target), Spaces(spaces));
        if (target < selStart) {
            selStart += spaces;
            selEnd += spaces;
        }
        target += spaces;
    }
    const std::string moved =
        text.substr(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
    std::string result;
    int caret;
    if (target <= selStart) {
        result = text.substr(0, static_cast<size_t>(target)) + moved +
                 text.substr(static_cast<size_t>(target), static_cast<size_t>(selStart - target)) +
                 text.substr(static_cast<size_t>(selEnd));
        caret = target + static_cast<int>(moved.size());
    } else {
        result = text.substr(0, static_cast<size_t>(selStart)) +
                 text.substr(static_cast<size_t>(selEnd), static_cast<size_t>(target - selEnd)) +
                 moved + text.substr(static_cast<size_t>(target));
        caret = target;
    }
    ReplaceAndPlace(first, last - first + 1, result,
                    OffsetOf(EditLineStart(first), first, 0) + caret);
}

void TEditor::CopySelectionTo(int ARow, int ACol) {
    if (!CanSelMove() || IsInSelection(ARow, ACol)) {
        CleanSelection();
        return;
    }
    const std::string text = GetSelText();
    CleanSelection();
    SetRowCol(ARow, ACol);
    SetSelTextBuf(text);
}

// ---- undo, modified, overwrite

bool TEditor::CanUndo() const {
    return FList->UndoObj().CanUndo();
}

bool TEditor::CanRedo() const {
    return FList->UndoObj().CanRedo();
}

// A read-only editor leaves its text alone, also through undo: background loading fills
// the rows of a read-only editor and relies on it.
void TEditor::Undo() {
    if (FReadOnly) return;
    CleanSelection();
    FList->Undo();
}

void TEditor::Redo() {
    if (FReadOnly) return;
    CleanSelection();
    FList->Redo();
}

void TEditor::SetModified(bool Value) {
    FModified = Value;
    if (Value && OnChange) OnChange(this);
}

void TEditor::SetOverWrite(bool Value) {
    if (FOverwrite == Value) return;
    FOverwrite = Value;
    UpdateCaret();
}

}  // namespace tev::engine
