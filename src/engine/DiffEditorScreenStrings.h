#pragma once
// The row list of the compare view: its undo can stop recording while the compare window
// lines the two texts up with filler rows, and can refuse to be cleared meanwhile. And the
// small helpers with which the compare view reads its row marks.

#include <memory>
#include <string>

#include "engine/EditUndo.h"
#include "engine/EditorScreenStrings.h"
#include "engine/RowListView.h"

namespace tev::engine {

class TDiffEditorUndoObj : public TEditorUndoObj {
public:
    using TEditorUndoObj::TEditorUndoObj;

    // No record while recording is suspended.
    TUndoData* NewUndoData() override;
    // Nothing while clearing is locked.
    void Clear() override;
    void SuspendRecording() override { recordingSuspended_ = true; }
    void ResumeRecording() override { recordingSuspended_ = false; }
    void LockClear() override { clearLocked_ = true; }
    void UnlockClear() override { clearLocked_ = false; }
};

class TDiffEditorScreenStrings : public TEditorScreenStrings {
protected:
    std::unique_ptr<TEditorUndoObj> CreateUndoObj() override;
};

// Whether a row shows in text taken out of the compare view: always for a bit number above
// 15, else unless the row carries that mark bit and has no text.
bool DiffRowVisible(const TRowAttributeStringList& rows, int row, int bit);
// Whether a row carries one of the difference marks (bits 11, 12 and 13).
bool IsDiffMarkedRow(const TRowAttributeStringList& rows, int row);
// The first ten lines of an editor's text, each followed by CR LF; empty for no editor.
std::string FirstLinesText(const IRowListView* editor);

}  // namespace tev::engine
