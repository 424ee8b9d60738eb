#pragma once
// The row list of one document, shared by every editor that shows it. Every change of the
// text goes through ReplaceRows, which records the undo step, re-wraps the touched logical
// lines, carries the colouring state on until it converges and leaves a change record from
// which each view repaints what changed.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/document/EditUndo.h"
#include "engine/document/FountainInterface.h"
#include "engine/document/RowListView.h"
#include "engine/document/RowStringList.h"
#include "engine/document/WordWrap.h"
#include "engine/settings/EditorWrapOption.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

// What cutting a loaded text into rows depends on, taken at one moment, so that a text can
// be cut away from its list (on a worker thread) and the rows taken in later.
struct TRowCutSettings {
    bool wordWrap = false;
    std::shared_ptr<const TEditorWrapOption> option = std::make_shared<TEditorWrapOption>();
    TWrapMetrics metrics;
};

class TEditorScreenStrings : public TEditorStringList {
public:
    // Creates a row list of class T and runs its factories (a constructor cannot reach the
    // overrides of a derived list). The list frees itself when its last editor detaches.
    template <class T = TEditorScreenStrings>
    static T* Create() {
        auto list = std::unique_ptr<T>(new T());
        list->Initialize();
        return list.release();
    }
    ~TEditorScreenStrings() override;

    // Views.
    void AddEditor(IRowListView* editor);
    // Removes the editor; frees the list when no editor is left.
    friend void DetachEditor(TEditorScreenStrings* list, IRowListView* editor);
    int EditorCount() const { return static_cast<int>(FEditors.size()); }
    IRowListView* Editors(int index) const { return FEditors[static_cast<size_t>(index)]; }
    // The reference editor (the first attached), whose settings wrap and colour the rows.
    IRowListView* Editor() const { return FEditors.empty() ? nullptr : FEditors.front(); }
    // The first attached editor with the focus, else the reference editor.
    IRowListView* ActiveEditor() const;

    // Replaces rows Index..Index+Count-1, with the line break that ends the last of them, by
    // Text (Shift-JIS; CR LF, lone CR and lone LF are line breaks). Count 0 inserts before
    // row Index; an empty Text deletes. False, with nothing changed, when the range lies
    // outside the rows or Index is the position after a last row without line break.
    bool ReplaceRows(int Index, int Count, std::string_view Text);
    // ReplaceRows of a text the list may keep: where the text replaces whole lines, its
    // buffer becomes the new rows' bytes (a large text is cut on several threads), and where
    // it replaces every row, the rows it was cut into take the old ones' place as they are.
    // A large paste into an empty document copies nothing.
    bool ReplaceRowsTaking(int Index, int Count, std::string&& Text);
    // A logical line of one row and the text (no line break) that takes its place.
    struct TRowRewrite {
        int Row = 0;
        std::string_view Text;
    };
    // Without word wrap: each row of Rows (in order) takes its new text, a piece of Texts,
    // as ReplaceRows of its line would leave it (marks kept, state computed anew, no data),
    // all of them as one undo record that keeps their old texts; the list keeps Texts as
    // the rows' bytes. False, with nothing changed, with word wrap on, rows out of order or
    // past the last, or a text that holds a line break or lies outside Texts.
    bool RewriteRows(std::string&& Texts, std::span<const TRowRewrite> Rows);
    // The same with the texts copied and no undo record, for the undo and redo of one.
    void PutRewrites(std::span<const TRowRewrite> Rows);
    // Replaces OldCount rows at Index by NewRows with their states; row marks stay with
    // their text.
    void PutRows(int Index, int OldCount, const TEditorStringList& NewRows);
    // The same, NewRows given up: when they replace every row they are taken as they are.
    void PutRows(int Index, int OldCount, TEditorStringList&& NewRows);
    // Removes rows and returns the union of their marks.
    std::uint16_t DeleteRows(int Index, int Count);
    // Removes rows; their marks go to the row then standing at Index (the last row when the
    // rows were the last), or out of use when no row is left.
    void DeleteRowsMovingMarks(int Index, int Count);
    // The text of rows Index..Index+Count-1 (Count -1: to the end of the logical line of
    // Index), each raCrlf row followed by CR LF. Attribute is that of the last row taken.
    void GetRowsText(int Index, int Count, TRowAttribute& Attribute, int& RowCount,
                     std::string& Text) const;
    std::string GetRowsText(int Index, int Count) const;
    // The whole text.
    std::string RowsToText() const;
    // Replaces the rows by the lines of Text (CR LF, CR and LF end lines), the last one
    // raEof when Text does not end with a line break; with Wrap and word wrap on, each line
    // wrapped as WrapAll would. No undo record, no colouring.
    void LoadLines(std::string_view Text, bool Wrap);
    // LoadLines in two steps, the first of which needs no list and may run on any thread:
    // the settings now in force; `Rows` replaced by the rows of Text as LoadLines(Text, true)
    // would make them with those settings, keeping Text's buffer for their bytes; and the
    // rows replaced by those rows, cut again when the settings have changed meanwhile.
    TRowCutSettings CutSettings() const;
    static void CutRows(std::string&& Text, const TRowCutSettings& Settings,
                        TEditorStringList& Rows);
    void TakeRows(TEditorStringList& Rows, const TRowCutSettings& Used);
    int LineStartRow(int Row) const;
    int LineEndRow(int Row) const;

    // Colouring state. UpdateRowStates recomputes from Index until the carried state
    // converges, at most two screen heights on, and returns how many rows changed (counted
    // only with Invalidate, which also repaints them in every view).
    int UpdateRowStates(int Index, bool Invalidate);
    // noneComputed: no row holds a computed state (the rows were all just made), so there is
    // none to clear first, which would be a look at every row.
    void InitRowStates(bool noneComputed = false);
    // While held, a change leaves the states after it alone (UpdateRowStates with Invalidate
    // does nothing); the last release clears them from the first row changed meanwhile and
    // computes them again from there. A run of many changes (a replace-all, the undo of one)
    // pays for that once instead of once a change; nothing must read the states meanwhile.
    void HoldRowStates() { ++statesHeld_; }
    void ReleaseRowStates();
    // The fountain the stored states were computed for.
    const TFountainBase* StatesFountain() const { return statesFountain_; }
    // The state carried into a row for a reader with the given fountain: a BracketIndex that
    // the fountain does not have reads as none.
    TRowAttributeData RowStateFor(int Row, const TFountainBase* Fountain) const;

    // The change record of the last replacement; ChangeValid until it is reported.
    void RecordChange(int FirstRow, int OldCount, int ParsedCount, int NewCount);
    int ChangeFirstRow() const { return changeFirstRow_; }
    int ChangeOldCount() const { return changeOldCount_; }
    int ChangeNewCount() const { return changeNewCount_; }
    int ChangeParsedCount() const { return changeParsedCount_; }
    bool ChangeValid() const { return changeValid_; }

    // Word wrap.
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    // The wrap width and line-breaking rules; a change re-wraps the document.
    TEditorWrapOption& WrapOption() const { return *FWrapOption; }
    void WrapOptionChanged();
    // Splits Text into rows: one per line, or with word wrap the rows each line wraps into
    // (inner rows raWrapped, the last of each line raCrlf), by the wrap option and the
    // reference editor's tab width and delimiters. Empty Text gives one empty row.
    virtual void WrapText(std::string_view Text, TEditorStringList& Rows);
    // How many rows one logical line (without its line break) takes.
    virtual int WrapRowCount(std::string_view Line);
    // Re-wraps every logical line (with word wrap on), or joins each into one row; marks
    // stay with their lines. Nothing while the reference editor is loading.
    virtual void WrapAll();
    virtual void UnwrapAll();

    // Marks in use.
    virtual void ExcludeMarks(std::uint16_t Bits) {
        FUsedMarks &= static_cast<std::uint16_t>(~Bits);
    }
    virtual void IncludeMarks(std::uint16_t Bits) { FUsedMarks |= Bits; }
    virtual std::uint16_t UsedMarks() const { return FUsedMarks; }

    // Undo.
    TEditorUndoObj& UndoObj() const { return *FUndoObj; }
    virtual void Redo() { FUndoObj->Redo(); }
    virtual void Undo() { FUndoObj->Undo(); }

    // Every attached editor.
    void ClampEditorsCaret();
    void CleanEditorSelections();
    void ResetEditorsCol();
    void RefreshEditors();

    void Clear() override;

protected:
    TEditorScreenStrings() = default;
    // Runs the factories; called once, right after construction.
    virtual void Initialize();
    virtual std::unique_ptr<TEditorUndoObj> CreateUndoObj();
    virtual std::unique_ptr<TEditorWrapOption> CreateWrapOption();

    void SetUpdateState(bool updating) override;

private:
    void NotifyEditors();
    void ClearChange();
    // A rewritten row's state as a row of a new line, its marks kept; and the change noted.
    void ResetRewrittenRows(std::span<const TRowRewrite> Rows);
    // The text of rows First..Last, each raCrlf row followed by CR LF.
    void AppendRowsText(int First, int Last, std::string& Text) const;
    bool Replace(int Index, int Count, std::string_view Text, std::string* Owned);
    void PutRowsFrom(int Index, int OldCount, const TEditorStringList& NewRows,
                     TEditorStringList* Taken);
    // The row state the parser starts from at row Index: found by searching back for a
    // computed row.
    TFountainBase* ReferenceFountain() const;
    int ParseWindowRows() const;
    void AdvanceState(TFountainParserBase* parser, int row, TRowAttributeData& data) const;
    void ClearStatesFrom(int Row);
    // The first row a replacement from row Index wraps again.
    int RewrapStart(int Index) const;
    TWrapMetrics WrapMetrics() const;
    // Whether a loaded text is wrapped.
    bool LoadWraps() const;

    std::vector<IRowListView*> FEditors;
    int changeFirstRow_ = 0;
    int changeOldCount_ = 0;
    int changeNewCount_ = 0;
    int changeParsedCount_ = 0;
    bool changeValid_ = false;
    std::uint16_t FUsedMarks = 0;
    std::unique_ptr<TEditorUndoObj> FUndoObj;
    std::unique_ptr<TEditorWrapOption> FWrapOption;
    bool FWordWrap = false;
    const TFountainBase* statesFountain_ = nullptr;
    int statesHeld_ = 0;
    int heldFrom_ = -1;  // the first row changed while held; -1 none
};

// Holds the colouring states of a row list while it lives (HoldRowStates).
using TRowStatesHold =
    platform::TPairedCallGuard<TEditorScreenStrings, &TEditorScreenStrings::HoldRowStates,
                               &TEditorScreenStrings::ReleaseRowStates>;

void DetachEditor(TEditorScreenStrings* list, IRowListView* editor);

}  // namespace tev::engine
