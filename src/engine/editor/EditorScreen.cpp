/*
 * Turns the list's change record into repaint and scroll requests on the view. Changed rows are
 * invalidated, the rows below are scrolled by the difference in row count, and line numbers come
 * last. A difference larger than the view repaints the text area instead.
 */
#include "engine/editor/EditorScreen.h"

#include <algorithm>
#include <cstdlib>

#include "engine/document/EditorScreenStrings.h"

namespace tev::engine {

void TEditorScreen::Update() {
    const TEditorScreenStrings* list = FEditor->ScreenStrings();
    if (!list || !list->ChangeValid()) return;
    const int first = list->ChangeFirstRow();
    const int oldCount = list->ChangeOldCount();
    const int newCount = list->ChangeNewCount();
    const int visible = FEditor->VisibleRows();
    if (std::abs(newCount - oldCount) > visible) {
        FEditor->InvalidateTextArea();
        return;
    }
    // The first row after the change, counting parsed rows too: with first 10, newCount 1 and a
    // parsed count of 3, reach is 13 and rows 10 to 12 repaint.
    const int reach = first + std::max(newCount, list->ChangeParsedCount());
    const bool pastLastRow = reach > list->Count() - 1;
    if (newCount == oldCount) {
        FEditor->InvalidateRows(first, pastLastRow ? reach + 1 : reach - 1);
    } else {
        if (reach > first) FEditor->InvalidateRows(first, reach - 1);
        if (FEditor->ImagebarVisible()) FEditor->ScrollRowsInView(reach, newCount - oldCount);
        FEditor->ScrollRowsAfterEdit(reach, newCount - oldCount);
        // The end-of-text mark moved.
        if (pastLastRow) FEditor->InvalidateRows(reach, reach + 1);
    }
    if (FEditor->NumbersShown()) {
        const int last = FEditor->LastShownRow();
        if (FEditor->LineNumberMode() || (newCount != oldCount && list->Count() - 1 <= last))
            FEditor->InvalidateLeftbar(reach, last);
    }
}

}  // namespace tev::engine
