#pragma once
// An editor's repaint after a change of its row list: from the change record it works out
// which rows to repaint, which to scroll, and which line numbers to redraw, so that an edit
// repaints only what it changed.

#include "engine/document/RowListView.h"

namespace tev::engine {

// What the repaint asks of the editor.
class IEditorScreenView {
public:
    virtual ~IEditorScreenView() = default;
    virtual TEditorScreenStrings* ScreenStrings() const = 0;
    virtual int TopRow() const = 0;
    virtual int VisibleRows() const = 0;
    // The last row that shows, if only in part.
    virtual int LastShownRow() const = 0;
    // The whole text area below the top margin, painted at once.
    virtual void InvalidateTextArea() = 0;
    // Rows From..To across the full width.
    virtual void InvalidateRows(int From, int To) = 0;
    virtual bool ImagebarVisible() const = 0;
    // The image-bar strip, and the text area, below Row scrolled by Count rows.
    virtual void ScrollRowsInView(int Row, int Count) = 0;
    virtual void ScrollRowsAfterEdit(int Row, int Count) = 0;
    // Line numbers are drawn (the leftbar shows them, or the editor numbers its rows
    // itself), and whether they count logical lines rather than rows.
    virtual bool NumbersShown() const = 0;
    virtual bool LineNumberMode() const = 0;
    virtual void InvalidateLeftbar(int FromRow, int ToRow) = 0;
};

class TEditorScreen {
public:
    explicit TEditorScreen(IEditorScreenView* editor) : FEditor(editor) {}
    virtual ~TEditorScreen() = default;
    TEditorScreen(const TEditorScreen&) = delete;
    TEditorScreen& operator=(const TEditorScreen&) = delete;

    // Repaints after the change the row list reports; nothing without one.
    virtual void Update();

protected:
    IEditorScreenView* FEditor;
};

}  // namespace tev::engine
