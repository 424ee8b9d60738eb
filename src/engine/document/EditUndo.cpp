/*
 * Keeps the undo and redo lists of a row list and replays their records. A change appends a record
 * through NewUndoData; Undo and Redo take the last group off one list through ReplayGroup, newest
 * record first, and leave the inverse of each record on the other list. Every replay first reads
 * the text it is about to replace, which is what makes the inverse possible. Records are checked
 * against the rows by Fits before use, and one misfit empties both lists.
 */
#include "engine/document/EditUndo.h"

#include <algorithm>
#include <utility>

#include "engine/document/EditorScreenStrings.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

// groups_ counts runs of neighbouring records with the same Group, so only a record that differs
// from the one before it starts a new step.
TUndoData& TUndoDataList::Add(std::unique_ptr<TUndoData> record) {
    if (items_.empty() || items_.back()->Group != record->Group) ++groups_;
    items_.push_back(std::move(record));
    return *items_.back();
}

// The list must not be empty. The step count drops only when the record taken was the last one of
// its run.
std::unique_ptr<TUndoData> TUndoDataList::TakeLast() {
    std::unique_ptr<TUndoData> record = std::move(items_.back());
    items_.pop_back();
    if (items_.empty() || items_.back()->Group != record->Group) --groups_;
    return record;
}

// Taking a record out of the middle can end a run or join two, so the runs are counted afresh.
void TUndoDataList::DeleteRecord(int index) {
    items_.erase(items_.begin() + index);
    Recount();
}

void TUndoDataList::DropFirstGroup() {
    if (items_.empty()) return;
    const std::uint64_t group = items_.front()->Group;
    auto end = std::find_if(items_.begin(), items_.end(),
                            [group](const auto& r) { return r->Group != group; });
    items_.erase(items_.begin(), end);
    --groups_;
}

void TUndoDataList::Recount() {
    groups_ = 0;
    for (size_t i = 0; i < items_.size(); ++i)
        if (i == 0 || items_[i]->Group != items_[i - 1]->Group) ++groups_;
}

void TEditorUndoObj::SetUndoListMax(int value) {
    undoListMax_ = std::max(kMinUndoListMax, value);
}

// Numbers start at 1, which leaves 0 to mean that no group is open.
std::uint64_t TEditorUndoObj::NextGroup() {
    return ++lastGroup_;
}

// Only the step from depth 0 to 1 takes a number; nested brackets go on using it.
void TEditorUndoObj::BeginGroup() {
    if (groupDepth_++ == 0) currentGroup_ = NextGroup();
}

// A call without a matching BeginGroup is ignored, so the depth never goes below 0.
void TEditorUndoObj::EndGroup() {
    if (groupDepth_ > 0 && --groupDepth_ == 0) currentGroup_ = 0;
}

// Outside a bracket each record gets a number of its own and so is a step by itself.
TUndoData* TEditorUndoObj::NewUndoData() {
    auto record = std::make_unique<TUndoData>();
    if (IRowListView* active = FList->ActiveEditor()) {
        record->CaretRow = active->CaretRow();
        record->CaretCol = active->CaretCol();
    }
    record->Group = groupDepth_ > 0 ? currentGroup_ : NextGroup();
    // The list holds pointers, so this reference stays good when dropping old steps shifts the
    // items.
    TUndoData& added = FUndoList.Add(std::move(record));
    // The newest group is never the oldest while the limit is at least 1.
    while (FUndoList.GroupCount() > undoListMax_) FUndoList.DropFirstGroup();
    // A fresh change makes the redo records stale. During Redo the flag is set, because the list
    // is then still being worked through.
    if (!keepRedo_) FRedoList.Clear();
    return &added;
}

// The group number is kept, so records undone together are redone together.
void TEditorUndoObj::AddRedoData(const TUndoData& record) {
    auto copy = std::make_unique<TUndoData>();
    if (IRowListView* active = FList->ActiveEditor()) {
        copy->CaretRow = active->CaretRow();
        copy->CaretCol = active->CaretCol();
    }
    copy->RowIndex = record.RowIndex;
    copy->RowCount = record.RowCount;
    copy->RowAttribute = record.RowAttribute;
    copy->Text = record.Text;
    copy->Group = record.Group;
    copy->Rows = record.Rows;
    copy->Ends = record.Ends;
    FRedoList.Add(std::move(copy));
}

void TEditorUndoObj::Clear() {
    ClearLists();
}

// ReplayGroup calls this and not the virtual Clear, so a misfit empties the lists even where an
// override holds Clear back.
void TEditorUndoObj::ClearLists() {
    FUndoList.Clear();
    FRedoList.Clear();
}

bool TEditorUndoObj::Fits(const TUndoData& r) const {
    const int n = FList->Count();
    // Checking only the first and last entry is enough for the range because Rows is in ascending
    // order.
    if (!r.Rows.empty()) {
        if (r.Rows.size() != r.Ends.size() || r.Rows.front() < 0 || r.Rows.back() >= n ||
            r.Ends.back() > r.Text.size())
            return false;
        // Each still a whole line of one row.
        for (const int row : r.Rows)
            if (FList->GetRowAttribute(row) == raWrapped ||
                (row > 0 && FList->GetRowAttribute(row - 1) == raWrapped))
                return false;
        return true;
    }
    // Subtracting avoids overflow in RowIndex + RowCount. With 10 rows and a RowCount of 3, the
    // largest RowIndex that fits is 7.
    if (r.RowIndex < 0 || r.RowCount < 0 || r.RowIndex > n - r.RowCount) return false;
    if (r.RowCount > 0) {
        // What the change put in place ends a logical line.
        return FList->GetRowAttribute(r.RowIndex + r.RowCount - 1) != raWrapped;
    }
    // Text goes back in between two lines.
    return r.RowIndex == 0 || FList->GetRowAttribute(r.RowIndex - 1) == raCrlf;
}

namespace {

// From this many records on, an undo or redo holds the colouring states until it ends.
constexpr int kHeldGroup = 64;

}  // namespace

// Returns what stood in the rows before, as the material for the inverse record. The caller must
// have checked the record with Fits.
TEditorUndoObj::TReplay TEditorUndoObj::Replay(const TUndoData& r) {
    TReplay x;
    if (!r.Rows.empty()) {
        std::vector<TEditorScreenStrings::TRowRewrite> rows(r.Rows.size());
        // begin is the previous entry of Ends: for the texts "ab" and "cde", Ends is 2, 5 and the
        // pieces are (0, 2) and (2, 3). The current text is collected in the same layout before
        // PutRewrites overwrites it.
        for (std::size_t k = 0, begin = 0; k < rows.size(); begin = r.Ends[k++]) {
            rows[k] = {r.Rows[k], std::string_view(r.Text).substr(begin, r.Ends[k] - begin)};
            x.CurText += FList->Get(r.Rows[k]);
            x.CurEnds.push_back(x.CurText.size());
        }
        x.CurCount = x.NewCount = static_cast<int>(rows.size());
        FList->PutRewrites(rows);
        return x;
    }
    // With RowCount 0 nothing is read and CurAttribute stays raInvalid, so the inverse will be a
    // plain deletion.
    if (r.RowCount > 0)
        FList->GetRowsText(r.RowIndex, r.RowCount, x.CurAttribute, x.CurCount, x.CurText);
    // The change had only inserted rows, so taking them out restores the text.
    if (r.RowAttribute == raInvalid) {
        FList->DeleteRowsMovingMarks(r.RowIndex, x.CurCount);
    } else {
        TEditorStringList rows;
        FList->WrapText(r.Text, rows);
        if (r.RowAttribute == raWrapped && rows.Count() > 0 && rows.Get(rows.Count() - 1).empty())
            rows.Delete(rows.Count() - 1);
        // The last row takes the ending recorded for the removed range, so it joins or ends its
        // line as it did before.
        if (rows.Count() > 0) rows.SetRowAttribute(rows.Count() - 1, r.RowAttribute);
        // Re-wrapping can give another number of rows than were removed, so the count comes from
        // the result, and before the rows are moved away.
        x.NewCount = rows.Count();
        FList->PutRows(r.RowIndex, x.CurCount, std::move(rows));
    }
    const int parsed = FList->UpdateRowStates(r.RowIndex, true);
    FList->RecordChange(r.RowIndex, x.CurCount, parsed, x.NewCount);
    return x;
}

// `afterReplay` receives each record together with what its replay displaced, and stores the
// inverse. The inner scope ends the update before the caret is set.
template <class TAfterReplay>
void TEditorUndoObj::ReplayGroup(TUndoDataList& from, TAfterReplay afterReplay) {
    if (from.Empty()) return;
    IRowListView* active = FList->ActiveEditor();
    TCaretHideGuard hide(active);
    bool done = false;
    int caretRow = 0, caretCol = 0;
    {
        platform::TUpdateGuard<TEditorScreenStrings> update(*FList);
        const std::uint64_t group = from.Last().Group;
        // A group of many records (a replace-all) computes the colouring once, at its end.
        int records = 0;
        // Counting stops at 65, which is enough to know that the group exceeds kHeldGroup.
        for (int i = from.Count() - 1; i >= 0 && from[i].Group == group && records <= kHeldGroup;
             --i)
            ++records;
        const TRowStatesHold states(records > kHeldGroup ? FList : nullptr);
        while (!from.Empty() && from.Last().Group == group) {
            if (!Fits(from.Last())) {
                // Each record relies on the text left by the one replayed before it, so none of
                // the rest can be used. Replays already done stay in place, and the caret is not
                // moved.
                ClearLists();
                done = false;
                break;
            }
            // Taken off the list first, so the record is owned here while the callback adds to the
            // other list.
            std::unique_ptr<TUndoData> r = from.TakeLast();
            afterReplay(*r, Replay(*r));
            // Overwritten at every turn, so the values that remain belong to the record replayed
            // last, the earliest of the group in this list.
            caretRow = r->CaretRow;
            caretCol = r->CaretCol;
            done = true;
        }
    }
    if (done && active) {
        active->SetRow(caretRow);
        active->SetCol(caretCol);
    }
}

// If a change put 2 rows in place of 1, the record has RowCount 2; undone with the same wrapping,
// it goes to the redo list with RowCount 1 and the text of the 2 rows. RowIndex, Rows and Group
// carry over unchanged.
void TEditorUndoObj::Undo() {
    ReplayGroup(FUndoList, [this](TUndoData& r, TReplay x) {
        // The record becomes its own inverse.
        r.RowCount = x.NewCount;
        r.RowAttribute = x.CurAttribute;
        r.Text = std::move(x.CurText);
        r.Ends = std::move(x.CurEnds);
        AddRedoData(r);
    });
}

void TEditorUndoObj::Redo() {
    if (!CanRedo()) return;
    // What one redo puts back undoes again as one step.
    TUndoGroup group(*this);
    ReplayGroup(FRedoList, [this](TUndoData& r, TReplay x) {
        // Without this, NewUndoData would empty the redo list and lose the remaining records of
        // the group.
        platform::TScopedValue keep(keepRedo_, true);
        if (TUndoData* u = NewUndoData()) {
            u->RowIndex = r.RowIndex;
            u->RowCount = x.NewCount;
            u->RowAttribute = x.CurAttribute;
            u->Text = std::move(x.CurText);
            u->Rows = r.Rows;
            u->Ends = std::move(x.CurEnds);
        }
    });
}

}  // namespace tev::engine
