#pragma once
// The row list of the compare view: its undo can stop recording while the compare window
// lines the two texts up with filler rows, and can refuse to be cleared meanwhile. And the
// small helpers with which the compare view reads its row marks.

#include <memory>
#include <string>

#include "engine/document/EditUndo.h"
#include "engine/document/EditorScreenStrings.h"
#include "engine/document/RowListView.h"
#include "engine/settings/EditorWrapOption.h"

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

// The compare view keeps long rows whole: its wrap width is always the largest.
class TEditorWrapOptionDiff : public TEditorWrapOption {
public:
    TEditorWrapOptionDiff() { StoreWrapByte(kMaxWrapByte); }
    std::unique_ptr<TPersistent> CreateNew() const override {
        return std::make_unique<TEditorWrapOptionDiff>();
    }

protected:
    void UpdateWrapByte(int value) override;
};

class TDiffEditorScreenStrings : public TEditorScreenStrings {
protected:
    std::unique_ptr<TEditorUndoObj> CreateUndoObj() override;
    std::unique_ptr<TEditorWrapOption> CreateWrapOption() override;
};

// The compare view's row marks: bit 10 for rows alike, bits 11 to 13 for the kinds of
// difference (0 to 9 are the bookmarks).
inline constexpr int kDiffSameBit = 10;
inline constexpr int kFirstDiffBit = 11;
inline constexpr int kLastDiffBit = 13;

// Whether a row shows in text taken out of the compare view: always for a bit number above
// 15, else unless the row carries that mark bit and has no text.
bool DiffRowVisible(const TRowAttributeStringList& rows, int row, int bit);
// Whether a row carries one of the difference marks (bits 11, 12 and 13).
bool IsDiffMarkedRow(const TRowAttributeStringList& rows, int row);
// The first ten lines of an editor's text, each followed by CR LF; empty for no editor.
std::string FirstLinesText(const IRowListView* editor);

}  // namespace tev::engine
