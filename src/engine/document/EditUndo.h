#pragma once
// Undo and redo of a document. Every text change passes through the row list's ReplaceRows,
// which leaves one record of what it removed and how many rows it put in place; undo puts
// the removed text back and keeps the inverse for redo. Records hold text, not rows, so a
// replay re-wraps with the wrap settings of the moment.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/RowStringList.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

class TEditorScreenStrings;

struct TUndoData {
    int CaretRow = 0;  // caret of the active editor when the record was made
    int CaretCol = 0;
    int RowIndex = -1;  // first row of the range
    int RowCount = 0;   // rows the change put in place
    // RowAttribute of the last row the change removed; raInvalid when it removed nothing.
    TRowAttribute RowAttribute = raInvalid;
    std::string Text;  // the removed rows, each raCrlf row followed by CR LF
    // Records of one command share their group and undo as one step.
    std::uint64_t Group = 0;
    // A record of rows rewritten in place, each a logical line of one row
    // (TEditorScreenStrings::RewriteRows): the rows in order, and where each one's text ends
    // in Text, the texts one after another without line breaks; RowIndex, RowCount and
    // RowAttribute are not read. Empty for a record of a range of rows.
    std::vector<int> Rows;
    std::vector<std::size_t> Ends;
};

class TUndoDataList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    TUndoData& operator[](int index) { return *items_[static_cast<size_t>(index)]; }
    const TUndoData& operator[](int index) const { return *items_[static_cast<size_t>(index)]; }
    TUndoData& Last() { return *items_.back(); }
    const TUndoData& Last() const { return *items_.back(); }
    TUndoData& Add(std::unique_ptr<TUndoData> record);
    std::unique_ptr<TUndoData> TakeLast();
    void DeleteRecord(int index);
    void Clear() {
        items_.clear();
        groups_ = 0;
    }
    // Removes every record of the oldest group.
    void DropFirstGroup();
    int GroupCount() const { return groups_; }

private:
    void Recount();
    std::vector<std::unique_ptr<TUndoData>> items_;
    int groups_ = 0;
};

class TEditorUndoObj {
public:
    explicit TEditorUndoObj(TEditorScreenStrings* list) : FList(list) {}
    TEditorUndoObj(const TEditorUndoObj&) = delete;
    TEditorUndoObj& operator=(const TEditorUndoObj&) = delete;
    virtual ~TEditorUndoObj() = default;

    static constexpr int kMinUndoListMax = 64;
    // Largest number of undo steps kept (a group of records is one step); never below 64.
    int UndoListMax() const { return undoListMax_; }
    void SetUndoListMax(int value);

    // A new record with the active editor's caret, appended to the undo list; drops the
    // oldest step beyond the limit and empties the redo list unless a redo is recording.
    // nullptr when the undo object records nothing now.
    virtual TUndoData* NewUndoData();
    virtual bool CanRedo() const { return !FRedoList.Empty(); }
    virtual bool CanUndo() const { return !FUndoList.Empty(); }
    virtual void Redo();
    virtual void Undo();
    // Appends a copy of the record to the redo list with the active editor's caret now.
    virtual void AddRedoData(const TUndoData& record);
    virtual void Clear();
    virtual void SuspendRecording() {}
    virtual void ResumeRecording() {}
    virtual void LockClear() {}
    virtual void UnlockClear() {}

    bool RecordingSuspended() const { return recordingSuspended_; }
    bool ClearLocked() const { return clearLocked_; }
    bool KeepRedo() const { return keepRedo_; }

    // A command that changes the text in several replacements brackets them, so that one
    // undo reverts them all. Brackets nest; the outermost one makes the group.
    void BeginGroup();
    void EndGroup();

    const TUndoDataList& UndoList() const { return FUndoList; }
    const TUndoDataList& RedoList() const { return FRedoList; }

protected:
    TEditorScreenStrings* FList;
    bool recordingSuspended_ = false;
    bool clearLocked_ = false;

private:
    struct TReplay {
        int NewCount = 0;
        int CurCount = 0;
        TRowAttribute CurAttribute = raInvalid;
        std::string CurText;
        std::vector<std::size_t> CurEnds;  // of a record of rewritten rows
    };
    // Whether the record still describes the rows: a record that does not fit is never
    // replayed onto other text.
    bool Fits(const TUndoData& record) const;
    // Steps 1 to 4 shared by undo and redo: puts back what the record removed.
    TReplay Replay(const TUndoData& record);
    // Replays the last group of `from` with the caret hidden and the views notified once,
    // then puts the caret where the group's first record had it.
    template <class TAfterReplay>
    void ReplayGroup(TUndoDataList& from, TAfterReplay afterReplay);
    void ClearLists();
    std::uint64_t NextGroup();

    int undoListMax_ = kMinUndoListMax;
    bool keepRedo_ = false;
    int groupDepth_ = 0;
    std::uint64_t currentGroup_ = 0;
    std::uint64_t lastGroup_ = 0;
    TUndoDataList FRedoList;
    TUndoDataList FUndoList;
};

// Keeps an undo group open for a scope.
using TUndoGroup = platform::TPairedCallGuard<TEditorUndoObj, &TEditorUndoObj::BeginGroup,
                                              &TEditorUndoObj::EndGroup>;

}  // namespace tev::engine
