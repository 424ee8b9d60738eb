// Indentation: splitting a line with Return and indenting the new line, an indented empty
// line above with Shift+Return, Back Space back to an outer indentation level, and
// indenting or unindenting the lines of a selection. Each is one replacement of rows and
// so one undo step.

#include <algorithm>
#include <optional>

#include "engine/editor/Editor.h"
#include "engine/editor/RowColumns.h"

namespace tev::engine {

namespace {

using columns::kCrlf;
constexpr char kFullWidthSpace[] = "\x81\x40";

// The byte count of the blank character at `i` (space, tab, full-width space), 0 for
// anything else.
size_t BlankAt(std::string_view text, size_t i) {
    if (i >= text.size()) return 0;
    if (text[i] == ' ' || text[i] == '\t') return 1;
    return text.substr(i, 2) == kFullWidthSpace ? 2 : 0;
}

size_t LeadingBlankBytes(std::string_view text) {
    size_t i = 0;
    while (size_t n = BlankAt(text, i)) i += n;
    return i;
}

}  // namespace

// ---- measures

int TEditor::LeadingBlankColumns(std::string_view Text) const {
    if (Text.empty()) return -1;
    const size_t blanks = LeadingBlankBytes(Text);
    return ExpandTabLengthOf(Text.substr(0, blanks));
}

std::string TEditor::GetLeadingBlanks(std::string_view Text) {
    return std::string(Text.substr(0, LeadingBlankBytes(Text)));
}

namespace {

// The nearest earlier non-empty line start before the line of `lineStart`, or -1.
template <class TList>
int PrevNonEmptyLineStart(const TList& list, int lineStart) {
    for (int row = std::min(lineStart, list.Count()) - 1; row >= 0; --row) {
        if (row > 0 && list.GetRowAttribute(row - 1) == raWrapped) continue;
        if (!list.Get(row).empty()) return row;
    }
    return -1;
}

}  // namespace

int TEditor::PrevLineIndent(int ARow) const {
    const int row = PrevNonEmptyLineStart(*FList, EditLineStart(ARow));
    return row < 0 ? 0 : LeadingBlankColumns(FList->Get(row));
}

std::string TEditor::PrevLineBlanks(int ARow) const {
    const int row = PrevNonEmptyLineStart(*FList, EditLineStart(ARow));
    return row < 0 ? std::string() : GetLeadingBlanks(FList->Get(row));
}

std::string TEditor::IndentString(int Width) const {
    Width = std::max(Width, 0);
    if (!FCaret->TabIndent()) return std::string(static_cast<size_t>(Width), ' ');
    const int tab = TabWidth();
    return std::string(static_cast<size_t>(Width / tab), '\t') +
           std::string(static_cast<size_t>(Width % tab), ' ');
}

// ---- Return

void TEditor::InsertLineBreak(bool Above) {
    if (FReadOnly) return;
    const int n = FList->Count();
    if (FRow >= n) {
        // The place after the last line break: a line break more.
        ReplaceAndPlace(n, 0, kCrlf, static_cast<int>(kCrlf.size()));
        return;
    }
    if (FOverwrite) {
        SetRowCol(FRow + 1, 0);
        return;
    }
    const int row = FRow;
    const TRowText text = FList->Get(row);
    const int b = CaretByteIndex();
    const int lineStart = FList->LineStartRow(row);
    int width = 0;
    std::string blanks;
    if (FCaret->AutoIndent()) {
        const int e = LeadingBlankColumns(FList->Get(lineStart));
        if (e < 1) {
            if (FCaret->PrevSpaceIndent() && row == lineStart && text.empty()) {
                width = PrevLineIndent(lineStart);
                blanks = PrevLineBlanks(lineStart);
            }
        } else {
            width = row == lineStart ? std::min(FCol, e) : e;
            blanks = GetLeadingBlanks(FList->Get(lineStart));
        }
    }
    if (Above) {
        const std::string indent = IndentString(width);
        ReplaceAndPlace(lineStart, 0, indent + std::string(kCrlf), static_cast<int>(indent.size()));
        return;
    }
    std::string indent;
    if (FCopyIndent) {
        // Whole blank characters while they fit the width: a tab or a full-width space is
        // never cut, and a tab counts its columns, not its byte.
        columns::WalkColumns(blanks, TabWidth(), WrapByteLimit(),
                             [&](size_t i, size_t bytes, int col, int columns) {
                                 if (static_cast<int>(indent.size()) == static_cast<int>(i) &&
                                     col + columns <= width)
                                     indent.append(blanks, i, bytes);
                             });
    } else {
        indent = IndentString(width);
    }
    std::string newText = text.substr(0, static_cast<size_t>(b)) + std::string(kCrlf) + indent +
                          text.substr(static_cast<size_t>(b));
    if (FList->GetRowAttribute(row) == raCrlf) newText += kCrlf;
    ReplaceAndPlace(row, 1, newText,
                    OffsetOf(lineStart, row, b) + static_cast<int>(kCrlf.size() + indent.size()));
}

// ---- Back Space

bool TEditor::BackSpaceUnIndent() {
    if (FReadOnly || !FCaret->BackSpaceUnIndent() || GetSelected()) return false;
    const int row = FRow;
    if (row >= FList->Count() || FCol <= 0) return false;
    const TRowText text = FList->Get(row);
    const bool blanksOnly = LeadingBlankBytes(text) == text.size();
    if (!blanksOnly && FCol != LeadingBlankColumns(text)) return false;

    // The outer level: the indentation of the nearest row above indented less than the
    // caret stands (wrapped rows of the caret's own line only when indented at all).
    const int lineStart = FList->LineStartRow(row);
    int e = FCol;
    for (int r = row - 1; r >= 0; --r) {
        e = std::max(0, LeadingBlankColumns(FList->Get(r)));
        if (r >= lineStart && e == 0) continue;
        if (e < FCol) break;
    }
    const int target = e < FCol ? e : 0;
    const int width = ExpandTabLengthOf(text);
    if (target >= width) {
        SetCol(target);
        return true;
    }
    // Columns target..Col go; a blank cut by either edge leaves spaces for its columns
    // outside them.
    std::string newText;
    size_t targetBytes = 0;
    columns::WalkColumns(text, TabWidth(), WrapByteLimit(),
                         [&](size_t i, size_t bytes, int col, int columns) {
                             const int end = col + columns;
                             if (end <= target || col >= FCol) {
                                 newText.append(text, i, bytes);
                             } else {
                                 if (col < target)
                                     newText.append(static_cast<size_t>(target - col), ' ');
                                 if (end > FCol)
                                     newText.append(static_cast<size_t>(end - FCol), ' ');
                             }
                             if (end <= target) targetBytes = newText.size();
                             if (col < target && end > target) targetBytes += target - col;
                         });
    if (FList->GetRowAttribute(row) == raCrlf) newText += kCrlf;
    ReplaceAndPlace(row, 1, newText, OffsetOf(lineStart, row, static_cast<int>(targetBytes)));
    return true;
}

// ---- blocks

int TEditor::BlockLastRow() const {
    // A selection ending at column 0 of a row leaves that row alone.
    const int last = FSelEndIndex == -1 && FSelEndRow > FSelStartRow ? FSelEndRow - 1 : FSelEndRow;
    return std::min(last, FList->Count() - 1);
}

template <class TNewBlanks>
void TEditor::RewriteBlockIndent(TNewBlanks NewBlanks) {
    const int n = FList->Count();
    const int first = FSelStartRow;
    const int last = BlockLastRow();
    if (first >= n || last < first) return;
    const int lineStart = FList->LineStartRow(first);

    // What changes per line start: where it lies in the text and how its blanks change.
    struct TLineChange {
        int Offset;     // of the line start, from lineStart
        int OldBlanks;  // bytes
        int NewBlanks;
    };
    std::vector<TLineChange> changes;
    std::string text;
    int offset = OffsetOf(lineStart, first, 0);
    for (int row = first; row <= last; ++row) {
        const TRowText s = FList->Get(row);
        const bool lineStartRow = row == 0 || FList->GetRowAttribute(row - 1) == raCrlf;
        std::optional<std::string> blanks;
        if (lineStartRow && !IndentSkipRow(row)) blanks = NewBlanks(std::string_view(s));
        if (blanks) {
            const size_t old = LeadingBlankBytes(s);
            changes.push_back({offset, static_cast<int>(old), static_cast<int>(blanks->size())});
            text += *blanks;
            text.append(s, old);
        } else {
            text += s;
        }
        if (FList->GetRowAttribute(row) == raCrlf) text += kCrlf;
        offset += columns::RowContribution(s, FList->GetRowAttribute(row));
    }

    // A position keeps its text: after a changed indentation it moves by the change, inside
    // it stays within the new one, at the line start it stays there.
    auto moved = [&](int pos) {
        int shift = 0;
        for (const TLineChange& c : changes) {
            if (pos < c.Offset) break;
            const int inLine = pos - c.Offset;
            if (inLine == 0) break;
            if (inLine >= c.OldBlanks) {
                shift += c.NewBlanks - c.OldBlanks;
            } else {
                shift += std::min(inLine, c.NewBlanks) - inLine;
                break;
            }
        }
        return pos + shift;
    };
    const int caretExcess = std::max(0, FCol - ExpandTabLength(FRow));
    const int caret = moved(OffsetOf(lineStart, FRow, CaretByteIndex()));
    const int anchor = moved(OffsetOf(lineStart, FAnchorRow, FAnchorIndex));
    const int selStart = moved(OffsetOf(lineStart, FSelStartRow, FSelStartIndex));
    const int selEnd = moved(OffsetOf(lineStart, FSelEndRow, FSelEndIndex + 1));

    TCaretHideGuard hide(this);
    TUnderlineHideGuard underline(*this);
    {
        platform::TScopedValue keep(FKeepSelection, true);
        FList->ReplaceRows(first, last - first + 1, text);
    }
    // Rows and columns of the moved positions on the new rows.
    auto place = [&](int pos, int& row, int& index, int& col) {
        row = lineStart;
        const int count = FList->Count();
        while (row < count) {
            const int contribution =
                columns::RowContribution(FList->Get(row), FList->GetRowAttribute(row));
            if (pos < contribution || FList->GetRowAttribute(row) == raEof) break;
            pos -= contribution;
            ++row;
        }
        const TRowText s = ListString(row);
        index = std::min(pos, static_cast<int>(s.size()));
        col = ExpandTabLengthOf(std::string_view(s).substr(0, static_cast<size_t>(index)));
    };
    int row, index, col;
    place(caret, row, index, col);
    SetRowCol(row, col + caretExcess);
    place(anchor, FAnchorRow, FAnchorIndex, FAnchorCol);
    place(selStart, FSelStartRow, FSelStartIndex, FSelStartCol);
    place(selEnd, FSelEndRow, index, FSelEndCol);
    FSelEndIndex = index - 1;
    if (FSelStartRow == FSelEndRow && FSelStartCol == FSelEndCol) {
        CleanSelection();
        return;
    }
    FPaintedStartRow = FSelStartRow;
    FPaintedEndRow = FSelEndRow;
    FPaintedStartCol = FSelStartCol;
    FPaintedEndCol = FSelEndCol;
    if (HandleAllocated()) InvalidateRows(FSelStartRow, FSelEndRow);
}

template <class TAtEdge>
void TEditor::RewriteBoxEdge(TAtEdge AtEdge) {
    const int n = FList->Count();
    const int first = FSelStartRow;
    const int last = std::min(FSelEndRow, n - 1);
    if (first >= n || last < first) return;
    std::string text;
    for (int row = first; row <= last; ++row) {
        std::string s = FList->Get(row);
        const bool lineStartRow = row == 0 || FList->GetRowAttribute(row - 1) == raCrlf;
        if (lineStartRow && !IndentSkipRow(row)) {
            // The byte where the left edge falls: on a tab's filler the tab, inside a
            // full-width space its first byte, inside another double-byte character the byte
            // after it.
            int at = -1;
            columns::WalkColumns(
                s, TabWidth(), WrapByteLimit(), [&](size_t i, size_t bytes, int col, int columns) {
                    if (at >= 0 || col + columns <= FSelStartCol) return;
                    const bool blank = BlankAt(s, i) == bytes;
                    at = static_cast<int>(col == FSelStartCol || blank ? i : i + bytes);
                });
            if (at >= 0) s = AtEdge(std::move(s), static_cast<size_t>(at));
        }
        text += s;
        if (FList->GetRowAttribute(row) == raCrlf) text += kCrlf;
    }
    TCaretHideGuard hide(this);
    TUnderlineHideGuard underline(*this);
    platform::TScopedValue keep(FKeepSelection, true);
    FList->ReplaceRows(first, last - first + 1, text);
    if (HandleAllocated()) InvalidateRows(FSelStartRow, FSelEndRow);
}

void TEditor::TabIndent(bool SpaceFlag, bool ForceBlock) {
    if (FReadOnly || !GetSelected()) return;
    if (!ForceBlock && !SelectionHasLineBreak()) return;
    if ((FCaret->SoftTab() && !SpaceFlag) || (SpaceFlag && FSpaceIndentMode == 0))
        IndentBlockTabStep();
    else if (SpaceFlag && FSpaceIndentMode == 1)
        IndentBlockSpace();
    else
        IndentBlockTab();
}

void TEditor::IndentBlockTabStep() {
    if (FReadOnly || !GetSelected()) return;
    if (FSelectionMode) {
        IndentBlockSpace();
        return;
    }
    const int step = columns::TabAdvance(0, TabWidth(), WrapByteLimit());
    RewriteBlockIndent([&](std::string_view s) -> std::optional<std::string> {
        if (s.empty()) {
            if (FSkipEmptyRowIndent) return std::nullopt;
            return std::string(static_cast<size_t>(TabWidth()), ' ');
        }
        return std::string(static_cast<size_t>(LeadingBlankColumns(s) + step), ' ');
    });
}

void TEditor::IndentBlockSpace() {
    if (FReadOnly || !GetSelected()) return;
    if (FSelectionMode) {
        RewriteBoxEdge([&](std::string s, size_t at) {
            // The blanks from the edge on become spaces one column wider.
            const std::string_view rest = std::string_view(s).substr(at);
            const size_t blanks = LeadingBlankBytes(rest);
            const int from = ExpandTabLengthOf(std::string_view(s).substr(0, at));
            const int to = ExpandTabLengthOf(std::string_view(s).substr(0, at + blanks));
            return s.substr(0, at) + std::string(static_cast<size_t>(to - from + 1), ' ') +
                   s.substr(at + blanks);
        });
        return;
    }
    RewriteBlockIndent([&](std::string_view s) -> std::optional<std::string> {
        if (s.empty() && FSkipEmptyRowIndent) return std::nullopt;
        return std::string(static_cast<size_t>(std::max(0, LeadingBlankColumns(s)) + 1), ' ');
    });
}

void TEditor::IndentBlockTab() {
    if (FReadOnly || !GetSelected()) return;
    if (FSelectionMode) {
        RewriteBoxEdge([](std::string s, size_t at) {
            s.insert(at, 1, '\t');
            return s;
        });
        return;
    }
    RewriteBlockIndent([&](std::string_view s) -> std::optional<std::string> {
        if (s.empty() && FSkipEmptyRowIndent) return std::nullopt;
        return "\t" + GetLeadingBlanks(s);
    });
}

void TEditor::UnIndentBlock() {
    if (FReadOnly || !GetSelected() || FSelectionMode) return;
    const int tab = TabWidth();
    RewriteBlockIndent([&](std::string_view s) -> std::optional<std::string> {
        if (s.empty()) return std::nullopt;
        if (s[0] == '\t') return GetLeadingBlanks(s.substr(1));
        if (BlankAt(s, 0) == 0) return std::nullopt;
        const int w = LeadingBlankColumns(s);
        const int narrowed = w % tab == 0 ? w - tab : w - w % tab;
        return std::string(static_cast<size_t>(std::max(0, narrowed)), ' ');
    });
}

}  // namespace tev::engine
