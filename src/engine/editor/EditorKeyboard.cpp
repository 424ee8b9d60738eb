// The keyboard: navigation keys and Delete from key-down messages, typed characters,
// Back Space, Tab, Return and Space from character messages, the end of auto-repeat from
// key-up messages, and the keys a selection drag or a held mouse button keeps from the
// text.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "engine/editor/RowColumns.h"
#include "platform/core/Cp932.h"
#include "platform/ui/KeyboardState.h"

namespace tev::engine {

namespace {

using platform::ssCtrl;
using platform::ssShift;

}  // namespace

// While a selection is dragged or the left button is held, keys do not reach the text:
// during a drag Ctrl switches between copying and moving and Escape cancels it.
void TEditor::KeyDown(const platform::TKeyEvent& e) {
    std::uint16_t key = e.Key;
    if (FDragState != 0 || platform::IsKeyDown(platform::VK_LBUTTON)) {
        if (FDragState != 2) return;
        if (key == platform::VK_CONTROL) SetDragCopy(true);
        if (key == platform::VK_ESCAPE) CancelSelDrag();
    } else if (key == platform::VK_ESCAPE) {
        if (GetSelLength() > 0) {
            CleanSelection();
            return;
        }
        if (FindMarkChanging(false)) {
            HideFindMarks();
            return;
        }
    }
    if (OnKeyDown) OnKeyDown(this, key, e.Shift);
    FKeyRepeating = platform::KeyDataWasDown(e.KeyData);
    // Keys with Alt are the window's (system keys).
    if (key == 0 || e.SysKey) return;
    const TShiftState shift = e.Shift;
    if (key >= platform::VK_PRIOR && key <= platform::VK_DOWN) {
        if ((shift & ssShift) && !GetSelected())
            StartSelection();
        else if (!(shift & ssShift) && GetSelectedOrHit())
            CleanSelection();
    }
    switch (key) {
        case platform::VK_PRIOR:
        case platform::VK_NEXT: {
            // Half a window less a row, at least one row, so the key always gets somewhere.
            const int range =
                FKeyRepeating ? FSpeed->PageVerticalRangeAc() : FSpeed->PageVerticalRange();
            const int rows = std::max(1, (FVisibleRows - 1) / 2) * range;
            PageMove(key == platform::VK_NEXT ? rows : -rows);
            if (shift & ssShift) ExtendSelection();
            break;
        }
        case platform::VK_END: {
            if (shift & ssCtrl) SetRow(RowCount());
            SetCol(ExpandTabLength(FRow));
            if (shift & ssShift) ExtendSelection();
            break;
        }
        case platform::VK_HOME: {
            TCaretHideGuard hide(this);
            if (shift & ssCtrl) {
                SetRowCol(0, 0);
            } else {
                const int lineStart = EditLineStart(FRow);
                int col = 0;
                if (FSmartHome) {
                    const int indent = std::max(0, LeadingBlankColumns(ListString(lineStart)));
                    col = FRow == lineStart && FCol == indent ? 0 : indent;
                }
                SetRowCol(lineStart, col);
            }
            if (shift & ssShift) ExtendSelection();
            break;
        }
        case platform::VK_LEFT:
            CaretLeft(shift);
            break;
        case platform::VK_UP:
            CaretUp(shift);
            break;
        case platform::VK_RIGHT:
            CaretRight(shift);
            break;
        case platform::VK_DOWN:
            CaretDown(shift);
            break;
        case platform::VK_DELETE:
            DeleteKey();
            break;
        default:
            break;
    }
}

void TEditor::KeyUp(const platform::TKeyEvent& e) {
    std::uint16_t key = e.Key;
    if (FDragState != 0 || platform::IsKeyDown(platform::VK_LBUTTON)) {
        if (FDragState != 2) return;
        if (key == platform::VK_CONTROL) SetDragCopy(false);
    }
    if (OnKeyUp) OnKeyUp(this, key, e.Shift);
    if (FKeyRepeating) KeyRepeatEnded();
    FKeyRepeating = false;
    if (FImePending) UpdateImeWindow();
}

void TEditor::PageMove(int Rows) {
    if (Rows == 0) return;
    const int n = FList->Count();
    if (FTopRow == 0 && Rows < 0) {
        SetRow(0);
        return;
    }
    if (Rows > 0 && FTopRow == n - 1 && GetRowAttribute(n - 1) == raEof) return;
    TCaretHideGuard hide(this);
    // Three rows of overlap, but never so many that the view would not move or would move
    // back: with few rows visible the step itself is smaller than the overlap.
    const int overlap = std::min(3, std::abs(Rows) - 1);
    const int target = std::clamp(FTopRow + Rows, 0, n);
    const int oldTop = FTopRow;
    const int newTop = Rows > 0 ? std::max(oldTop, target - overlap)
                                : std::max(0, std::min(oldTop, target + overlap));
    if (newTop != oldTop) SetTopRow(newTop);
    const int moved = FTopRow - oldTop;
    // A view that cannot scroll further (or has no window) leaves the move to the caret.
    SetRow(FRow + (moved != 0 ? moved : Rows));
}

void TEditor::Char(const platform::TCharEvent& e) {
    if (FDragState != 0 || platform::IsKeyDown(platform::VK_LBUTTON)) return;
    std::uint16_t key = e.CharCode;
    if (OnKeyPress) OnKeyPress(this, key);
    if (key == 0) return;
    const TShiftState shift = platform::KeyboardShiftState();
    if (key > 0xFF) {
        // A double-byte character: the lead byte with a trail byte after it.
        const std::string bytes{static_cast<char>(key >> 8), static_cast<char>(key & 0xFF)};
        if (platform::Cp932CharLength(bytes, 0) != 2) return;
        if (FReadOnly) return;
        if (FImePending) UpdateImeWindow();
        InsertTypedText(bytes);
        return;
    }
    switch (key) {
        case 8:
            BackSpaceKey();
            return;
        case 9: {
            if ((shift & ssCtrl) || FReadOnly || !FWantTabs) return;
            if (SelectionHasLineBreak()) {
                if (shift & ssShift)
                    UnIndentBlock();
                else
                    TabIndent(FCaret->SoftTab(), false);
                return;
            }
            const int columns = columns::TabAdvance(FCol, TabWidth(), WrapByteLimit());
            if (FOverwrite)
                SetCol(FCol + columns);
            else
                InsertTypedText(FCaret->SoftTab() ? std::string(static_cast<size_t>(columns), ' ')
                                                  : std::string("\t"));
            return;
        }
        case 13: {
            if (FReadOnly) return;
            // Deleting the selection and splitting the line undo as one step.
            TUndoGroup group(FList->UndoObj());
            if (GetSelected()) {
                if (shift & ssShift) return;
                DeleteSelection();
            }
            CleanSelection();
            InsertLineBreak((shift & ssShift) != 0);
            return;
        }
        case 32:
            if ((shift & ssCtrl) || FReadOnly) return;
            if (SelectionHasLineBreak()) {
                if (shift & ssShift)
                    UnIndentBlock();
                else
                    TabIndent(true, false);
                return;
            }
            break;
        default:
            break;
    }
    const auto b = static_cast<std::uint8_t>(key);
    if (platform::Cp932IsLeadByte(b)) return;  // a lead byte without its trail byte
    if (b < 0x20 || b == 0x7F || b == 0x80) return;
    if (FReadOnly) return;
    if (FImePending) UpdateImeWindow();
    InsertTypedText(std::string(1, static_cast<char>(b)));
}

}  // namespace tev::engine
