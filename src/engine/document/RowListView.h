#pragma once
// What the document row list and the Lines facade ask of an editor that shows the
// document. The editor control implements it; the row list knows its views only through
// it, so the row list, undo and the facade build and test without a window.

#include "engine/document/DisplayAttributes.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

class TEditorScreenStrings;
class TFountainBase;

class IRowListView {
public:
    virtual ~IRowListView() = default;

    // The row list the editor shows now (it changes when the editor shares another's).
    virtual TEditorScreenStrings* ScreenStrings() const = 0;

    // Settings the row list takes from its reference editor (the first attached).
    // The fountain that colours the rows; nullptr for none.
    virtual TFountainBase* ActiveFountain() const = 0;
    virtual int TabWidth() const = 0;
    // The word delimiters rows are wrapped between.
    virtual const TDelimiterSet& Delimiters() const { return DefaultDelimiters(); }
    // Row height in pixels and the height of the screen the editor is on: the colouring
    // state is computed two screen heights ahead of an edit.
    virtual int RowHeight() const = 0;
    virtual int ScreenHeight() const = 0;
    virtual int TopRow() const = 0;
    virtual bool Loading() const = 0;
    virtual bool Destroying() const = 0;
    // Compute the colouring state of the whole text after loading, not only what shows.
    virtual bool InitBracketsFull() const = 0;

    // The active editor (the first attached one with the focus) supplies the caret that an
    // undo record keeps and puts back.
    virtual bool Focused() const = 0;
    virtual int CaretRow() const = 0;
    virtual int CaretCol() const = 0;
    virtual void SetRow(int Row) = 0;
    virtual void SetCol(int Col) = 0;
    // Moves the caret to the text offset Offset counted from the start of row StartRow.
    virtual void SetRowColFromOffset(int StartRow, int Offset) = 0;
    // Caret and top row beyond MaxRow go to MaxRow (after rows went away).
    virtual void ClampCaret(int MaxRow) = 0;
    // Caret column 0.
    virtual void ResetCol() = 0;
    // Nested hiding of the caret; paired by a guard.
    virtual void BeginCaretHide() = 0;
    virtual void EndCaretHide() = 0;
    virtual void HideUnderline() = 0;
    virtual void ShowUnderline() = 0;
    virtual void UpdateCaret() = 0;

    virtual bool IsSelectionEmpty() const = 0;
    virtual void CleanSelection() = 0;

    // Repainting after a change: the change record of the row list says what changed.
    virtual void DoChange() = 0;
    virtual void InvalidateRow(int Row) = 0;
    // Metrics, scroll bars and gutters recomputed and the whole view repainted.
    virtual void Refresh() = 0;
    virtual void DoWordWrapChanged() = 0;
    // Bulk change through the Lines facade: the editor marks it and stops drawing until it
    // ends (SetRedraw does nothing while the editor has no visible window).
    virtual void SetBulkChange(bool Value) = 0;
    virtual void SetRedraw(bool Value) = 0;
};

// Keeps a view's caret hidden for a scope (no view: nothing).
using TCaretHideGuard = platform::TPairedCallGuard<IRowListView, &IRowListView::BeginCaretHide,
                                                   &IRowListView::EndCaretHide>;

}  // namespace tev::engine
