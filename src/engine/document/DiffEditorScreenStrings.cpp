/*
 * Varies undo, wrapping and row marks for the compare view. The two factory overrides supply an
 * undo object that obeys the suspend and lock flags, and a wrap option fixed at the largest width;
 * the free functions only read rows.
 */
#include "engine/document/DiffEditorScreenStrings.h"

namespace tev::engine {

// Callers must expect nullptr here, as Redo does before it fills in the record.
TUndoData* TDiffEditorUndoObj::NewUndoData() {
    return RecordingSuspended() ? nullptr : TEditorUndoObj::NewUndoData();
}

void TDiffEditorUndoObj::Clear() {
    if (!ClearLocked()) TEditorUndoObj::Clear();
}

// Ignoring the value keeps the width set by the constructor, whatever a caller asks for.
void TEditorWrapOptionDiff::UpdateWrapByte(int /*value*/) {
    StoreWrapByte(kMaxWrapByte);
}

std::unique_ptr<TEditorUndoObj> TDiffEditorScreenStrings::CreateUndoObj() {
    return std::make_unique<TDiffEditorUndoObj>(this);
}

std::unique_ptr<TEditorWrapOption> TDiffEditorScreenStrings::CreateWrapOption() {
    return std::make_unique<TEditorWrapOptionDiff>();
}

bool DiffRowVisible(const TRowAttributeStringList& rows, int row, int bit) {
    return bit < 0 || bit > 15 || !(rows.GetRowMarks(row) & (1u << bit)) || !rows.Get(row).empty();
}

bool IsDiffMarkedRow(const TRowAttributeStringList& rows, int row) {
    for (int bit = kFirstDiffBit; bit <= kLastDiffBit; ++bit)
        if (rows.GetRowMarks(row) & (1u << bit)) return true;
    return false;
}

std::string FirstLinesText(const IRowListView* editor) {
    std::string text;
    if (!editor || !editor->ScreenStrings()) return text;
    const TEditorScreenStrings& list = *editor->ScreenStrings();
    int lines = 0;
    // Counts logical lines, not rows: the inner loop joins the wrapped rows of one line and moves
    // r on, so a line wrapped over three rows uses up one of the ten.
    for (int r = 0; r < list.Count() && lines < 10; ++lines) {
        for (const int end = list.LineEndRow(r); r <= end; ++r) text += list.Get(r);
        text += "\r\n";
    }
    return text;
}

}  // namespace tev::engine
