/*
 * Holds a document as rows and turns each edit into a swap of old rows for newly cut ones. Replace
 * widens the edited range to the rows whose wrapping may change, saves their text for undo, joins
 * what is left of the lines with the new text, cuts it, and hands the rows to PutRowsFrom, which
 * decides where the row marks go. UpdateRowStates then carries the colouring on from the first
 * changed row. The first attached editor supplies tab width, delimiters and fountain. Changes run
 * inside an update batch, and the change record must be set before the batch closes, because
 * closing clears it.
 */
#include "engine/document/EditorScreenStrings.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/document/DoubleByteText.h"
#include "engine/document/WordWrap.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

namespace {

bool EndsWithLineBreak(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// The carried state equals what the row holds: the parse has converged there.
bool SameCarriedState(const TRowAttributeData& stored, const TRowAttributeData& carried) {
    // RowAttribute is left out: when UpdateRowStates compares, the carried data still has the
    // attribute of the row above there, not that of the row being tested.
    return stored.PrevRowAttribute == carried.PrevRowAttribute &&
           stored.BracketIndex == carried.BracketIndex &&
           stored.ElementIndex == carried.ElementIndex &&
           stored.WrappedByte == carried.WrappedByte && stored.Remain == carried.Remain &&
           stored.StartToken == carried.StartToken && stored.PrevToken == carried.PrevToken &&
           stored.DataStr == carried.DataStr;
}

// The rows' text, each raCrlf row followed by CR LF.
template <class TList>
void AppendText(const TList& rows, int first, int last, std::string& text) {
    // With last below first nothing is appended. Replace relies on this when no text of the line
    // stands before or after its range. Wrapped rows get no separator, so their text joins back
    // into the logical line.
    for (int r = first; r <= last; ++r) {
        text += rows.Get(r);
        if (rows.GetRowAttribute(r) == raCrlf) text += "\r\n";
    }
}

// Whether the rows' text (as AppendText gives it) ends with `tail`, read from the end.
template <class TList>
bool TextEndsWith(const TList& rows, int first, int last, std::string_view tail) {
    // Works on the rows directly, so the joined text need not be built. For the tail "b\r\n" and a
    // last raCrlf row "ab", the break matches first, leaving "b", which matches the end of the
    // row: true.
    for (int r = last; r >= first && !tail.empty(); --r) {
        const std::string_view parts[2] = {rows.Get(r),
                                           rows.GetRowAttribute(r) == raCrlf ? "\r\n" : ""};
        for (int k = 1; k >= 0 && !tail.empty(); --k) {
            const std::size_t n = std::min(parts[k].size(), tail.size());
            // Only the overlap is compared. A piece longer than the tail must end with it, and a
            // shorter one must match in full before the row above is looked at.
            if (parts[k].substr(parts[k].size() - n) != tail.substr(tail.size() - n)) return false;
            tail.remove_suffix(n);
        }
    }
    // Rows that run out before the tail does are no match; an empty tail matches any rows.
    return tail.empty();
}

}  // namespace

TEditorScreenStrings::~TEditorScreenStrings() {
    // The callback captures this list, so it goes first: nothing that runs during teardown may
    // reach NotifyEditors.
    OnChange = nullptr;
    FEditors.clear();
}

// FUndoObj and FWrapOption are null until this has run, and the editing methods use both without
// checking.
void TEditorScreenStrings::Initialize() {
    OnChange = [this] { NotifyEditors(); };
    FUndoObj = CreateUndoObj();
    FWrapOption = CreateWrapOption();
    FWrapOption->OnChange = [this](TPersistent*) { WrapOptionChanged(); };
}

std::unique_ptr<TEditorUndoObj> TEditorScreenStrings::CreateUndoObj() {
    return std::make_unique<TEditorUndoObj>(this);
}

std::unique_ptr<TEditorWrapOption> TEditorScreenStrings::CreateWrapOption() {
    return std::make_unique<TEditorWrapOption>();
}

TWrapMetrics TEditorScreenStrings::WrapMetrics() const {
    TWrapMetrics metrics;
    if (IRowListView* ref = Editor()) {
        metrics.TabWidth = ref->TabWidth();
        metrics.Delimiters = ref->Delimiters();
    }
    return metrics;
}

void TEditorScreenStrings::AddEditor(IRowListView* editor) {
    // Attaching twice has no effect, so an editor is notified once per change and one detach
    // removes it. Order matters: the front entry is the reference editor.
    if (editor && std::find(FEditors.begin(), FEditors.end(), editor) == FEditors.end())
        FEditors.push_back(editor);
}

void DetachEditor(TEditorScreenStrings* list, IRowListView* editor) {
    if (!list) return;
    auto it = std::find(list->FEditors.begin(), list->FEditors.end(), editor);
    if (it == list->FEditors.end()) return;
    // Read before the erase, which invalidates the iterator.
    const bool wasReference = it == list->FEditors.begin();
    list->FEditors.erase(it);
    if (list->FEditors.empty()) {
        // The caller's pointer is dead after this, so a caller may not touch the list after
        // detaching what could be its last editor.
        delete list;
        return;
    }
    // The states belong to the reference editor's fountain; a new reference editor that
    // colours with another one gets states of its own.
    if (wasReference && list->ReferenceFountain() != list->statesFountain_) {
        list->InitRowStates();
        list->RefreshEditors();
    }
}

IRowListView* TEditorScreenStrings::ActiveEditor() const {
    for (IRowListView* e : FEditors)
        if (e->Focused()) return e;
    return Editor();
}

TFountainBase* TEditorScreenStrings::ReferenceFountain() const {
    IRowListView* ref = Editor();
    return ref ? ref->ActiveFountain() : nullptr;
}

int TEditorScreenStrings::LineStartRow(int Row) const {
    // A Row past the end counts as the position after the last row. If rows 0 and 1 are raWrapped
    // and row 2 is raCrlf, then rows 0, 1 and 2 all give 0, and 3 gives 3.
    int r = std::min(Row, Count());
    while (r > 0 && GetRowAttribute(r - 1) == raWrapped) --r;
    return r;
}

int TEditorScreenStrings::LineEndRow(int Row) const {
    // Replace passes -1 when it inserts before row 0. Giving it back unchanged makes the range
    // look as if it ended at a line end, so row 0's line is then taken in as the following one.
    if (Row < 0) return Row;
    int r = Row;
    while (r < Count() - 1 && GetRowAttribute(r) == raWrapped) ++r;
    return r;
}

void TEditorScreenStrings::AppendRowsText(int First, int Last, std::string& Text) const {
    AppendText(*this, First, Last, Text);
}

void TEditorScreenStrings::GetRowsText(int Index, int Count, TRowAttribute& Attribute,
                                       int& RowCount, std::string& Text) const {
    // The results are set before the checks, so a bad Index or a Count of 0 leaves empty text,
    // raInvalid and no rows rather than old values.
    Text.clear();
    Attribute = raInvalid;
    RowCount = 0;
    const int n = this->Count();
    if (Index < 0 || Index >= n) return;
    const int last = Count < 0 ? LineEndRow(Index) : std::min(n - 1, Index + Count - 1);
    if (last < Index) return;
    AppendRowsText(Index, last, Text);
    Attribute = GetRowAttribute(last);
    RowCount = last - Index + 1;
}

std::string TEditorScreenStrings::GetRowsText(int Index, int Count) const {
    TRowAttribute attribute;
    int rowCount;
    std::string text;
    GetRowsText(Index, Count, attribute, rowCount, text);
    return text;
}

std::string TEditorScreenStrings::RowsToText() const {
    size_t size = 0;
    // Two bytes a row is an upper bound, since only raCrlf rows add a break; the text is then
    // built without growing its buffer.
    for (int r = 0; r < Count(); ++r) size += Get(r).size() + 2;
    std::string text;
    text.reserve(size);
    AppendRowsText(0, Count() - 1, text);
    return text;
}

void TEditorScreenStrings::LoadLines(std::string_view Text, bool Wrap) {
    platform::TUpdateGuard<TEditorScreenStrings> update(*this);
    // The base Clear is named on purpose: this class's own Clear would also drop the undo records,
    // the selections, the caret positions and the marks in use.
    TEditorStringList::Clear();
    if (Text.empty()) return;
    // Each line cut as it goes in, its bytes copied once into one buffer for all rows.
    AppendWrapped(Text, *this, Wrap && LoadWraps(), *FWrapOption, WrapMetrics());
    if (!EndsWithLineBreak(Text)) SetRowAttribute(Count() - 1, raEof);
}

bool TEditorScreenStrings::LoadWraps() const {
    IRowListView* ref = Editor();
    return FWordWrap && !(ref && ref->Loading());
}

TRowCutSettings TEditorScreenStrings::CutSettings() const {
    TRowCutSettings settings;
    settings.wordWrap = LoadWraps();
    // A copy, so that later changes to the list's option do not reach a cut that is still running,
    // and TakeRows can compare the option then with the option now.
    auto option = std::make_shared<TEditorWrapOption>();
    option->Assign(*FWrapOption);
    settings.option = std::move(option);
    settings.metrics = WrapMetrics();
    return settings;
}

void TEditorScreenStrings::CutRows(std::string&& Text, const TRowCutSettings& Settings,
                                   TEditorStringList& Rows) {
    platform::TUpdateGuard<TEditorStringList> update(Rows);
    Rows.Clear();
    if (Text.empty()) return;
    // Read before the move below, after which Text may no longer be relied on.
    const bool endsWithBreak = EndsWithLineBreak(Text);
    AppendWrapped(std::move(Text), Rows, Settings.wordWrap, *Settings.option, Settings.metrics);
    if (!endsWithBreak) Rows.SetRowAttribute(Rows.Count() - 1, raEof);
}

void TEditorScreenStrings::TakeRows(TEditorStringList& Rows, const TRowCutSettings& Used) {
    platform::TUpdateGuard<TEditorScreenStrings> update(*this);
    TEditorStringList::Clear();
    SwapRows(Rows);
    const bool wrap = LoadWraps();
    // Rows cut without wrapping depend on neither the option nor the metrics, so those are
    // compared only when wrapping is on. A new wrap width alone does not cause unwrapped rows to
    // be cut again.
    if (wrap == Used.wordWrap &&
        (!wrap || (FWrapOption->CutsAlike(*Used.option) && WrapMetrics() == Used.metrics)))
        return;
    // The settings changed while the rows were cut: they are cut again as they are now.
    if (wrap)
        engine::WrapAll(*this, *FWrapOption, WrapMetrics());
    else
        engine::UnwrapAll(*this);
}

int TEditorScreenStrings::RewrapStart(int Index) const {
    const int lineStart = LineStartRow(Index);
    // At least one earlier row of the same line is included, since a shorter word at Index may now
    // fit on the row above. The line start is the limit because a line break stops any effect from
    // reaching further up.
    int start = std::max(lineStart, Index - 1);
    if (!FWordWrap) return start;
    // Where a row breaks depends on the text up to WrapByte + 3 columns past its start
    // (hanging punctuation, characters that may not begin a row, a word that is kept
    // whole), so every earlier row of the line whose reach covers the edit is wrapped
    // again too; a row's columns are never fewer than its bytes.
    const size_t reach = static_cast<size_t>(FWrapOption->WrapByte()) + 3;
    // With a WrapByte of 80 the reach is 83. If the edit is at row 5 of a line starting at row 0
    // and its rows hold 20 bytes each, start goes from 4 to 1, where width is 80 and one more row
    // would make 100. Rows of 80 bytes stop it at 4.
    size_t width = 0;
    for (int r = start; r < Index; ++r) width += Get(r).size();
    while (start > lineStart && width + Get(start - 1).size() < reach) width += Get(--start).size();
    return start;
}

bool TEditorScreenStrings::ReplaceRows(int Index, int Count, std::string_view Text) {
    return Replace(Index, Count, Text, nullptr);
}

bool TEditorScreenStrings::ReplaceRowsTaking(int Index, int Count, std::string&& Text) {
    // Both arguments refer to the same buffer: the view is read as long as the text is only
    // copied, and the pointer allows Replace to take the buffer instead.
    return Replace(Index, Count, Text, &Text);
}

bool TEditorScreenStrings::Replace(int Index, int Count, std::string_view Text,
                                   std::string* Owned) {
    const int n = this->Count();
    // Written as a subtraction because Index + Count could overflow; Count is already known not to
    // be negative.
    if (Index < 0 || Count < 0 || Index > n - Count) return false;
    // After a last row without line break there is no row position to insert at.
    if (Count == 0 && Index == n && n > 0 && GetRowAttribute(n - 1) == raEof) return false;
    // Returns before an undo record is made, so an edit that changes nothing leaves no empty undo
    // step.
    if (Count == 0 && Text.empty()) return true;

    const int start = RewrapStart(Index);
    const int last = Index + Count - 1;
    int lineEnd = LineEndRow(last);
    platform::TUpdateGuard<TEditorScreenStrings> update(*this);
    // Null while recording is suspended, hence the check before each use below.
    TUndoData* undo = FUndoObj->RecordingSuspended() ? nullptr : FUndoObj->NewUndoData();

    // True only when no row before the range has to be wrapped again and the last removed row ends
    // its line. Nothing is then left to join, and the cutting below is skipped.
    if (start == Index && lineEnd == last && Text.empty()) {
        // Whole logical lines go.
        if (undo) {
            int rows;
            undo->RowIndex = Index;
            GetRowsText(Index, Count, undo->RowAttribute, rows, undo->Text);
        }
        DeleteRowsMovingMarks(Index, Count);
        const int parsed = UpdateRowStates(Index, true);
        RecordChange(Index, Count, parsed, 0);
        return true;
    }

    // How the last new row ends: as the replaced range ended, or as the text itself ends
    // when the range reached the end of the text.
    TRowAttribute attribute = raEof;
    // Replacing the middle line of "ab", "cd", "ef" without word wrap: the break after "cd" goes
    // with it, so the line "ef" is taken in. The text "x" then gives one row "xef", while "x" with
    // a line break gives "x" and "ef". In both cases oldCount is 2.
    if (last < lineEnd) {
        attribute = GetRowAttribute(lineEnd);
    } else if (lineEnd + 1 < n) {
        // The next logical line is taken in: Text may join it.
        lineEnd = LineEndRow(lineEnd + 1);
        attribute = GetRowAttribute(lineEnd);
    }
    const int oldCount = lineEnd - start + 1;
    // The record covers every row that is cut again, not just the range asked for, and must be
    // filled while the old rows still stand.
    if (undo) {
        int rows;
        undo->RowIndex = start;
        GetRowsText(start, oldCount, undo->RowAttribute, rows, undo->Text);
    }

    std::string newText;
    // A text that joins no row's remaining text is taken as it is.
    const bool whole = Owned && start == Index && last + 1 > lineEnd;
    // As a following line would have been taken in above, this holds only when the range reaches
    // the end of the rows. A paste into an empty document qualifies: start and Index are 0, last
    // and lineEnd are -1.
    if (whole) {
        // Text points into the buffer given up here and may not be read afterwards.
        newText = std::move(*Owned);
    } else {
        AppendRowsText(start, Index - 1, newText);
        newText += Text;
        AppendRowsText(last + 1, lineEnd, newText);
    }
    // A range that ends the text without a line break may end in an empty row (a line
    // that filled its last row); when that is all that follows, the new text's own end
    // decides, and nothing at all is no row.
    TEditorStringList rows;
    if (attribute != raEof || !newText.empty()) {
        // Has to look at newText before it is moved into the cut below.
        if (attribute == raEof && EndsWithLineBreak(newText)) attribute = raCrlf;
        if (whole)
            AppendWrapped(std::move(newText), rows, FWordWrap, *FWrapOption, WrapMetrics());
        else
            WrapText(newText, rows);
        rows.SetRowAttribute(rows.Count() - 1, attribute);
    }
    const int newCount = rows.Count();
    // Known only after the cut, since wrapping decides how many rows the text takes.
    if (undo) undo->RowCount = newCount;
    if (newCount == 0)
        DeleteRowsMovingMarks(start, oldCount);
    else
        PutRows(start, oldCount, std::move(rows));
    // Needs the new rows in place, and must run before RecordChange, which stores how many rows
    // were coloured anew.
    const int parsed = UpdateRowStates(start, true);
    RecordChange(start, oldCount, parsed, newCount);
    return true;
}

bool TEditorScreenStrings::RewriteRows(std::string&& Texts, std::span<const TRowRewrite> Rows) {
    if (Rows.empty()) return true;
    // Checking the two ends is enough, because the loop below demands strictly rising row numbers.
    // All checks come before the first change.
    if (FWordWrap || Rows.front().Row < 0 || Rows.back().Row >= Count()) return false;
    // Comparing pointers into different buffers with the plain operator gives no dependable order;
    // std::less does.
    const std::less<const char*> before;
    const char* const end = Texts.data() + Texts.size();
    for (std::size_t k = 0; k < Rows.size(); ++k) {
        const std::string_view text = Rows[k].Text;
        if ((k > 0 && Rows[k].Row <= Rows[k - 1].Row) ||
            (!text.empty() &&
             (before(text.data(), Texts.data()) || before(end, text.data() + text.size()))) ||
            text.find_first_of("\r\n") != std::string_view::npos)
            return false;
    }
    platform::TUpdateGuard<TEditorScreenStrings> update(*this);
    if (TUndoData* undo = FUndoObj->RecordingSuspended() ? nullptr : FUndoObj->NewUndoData()) {
        std::size_t size = 0;
        for (const TRowRewrite& r : Rows) size += Get(r.Row).size();
        // Megabytes of fresh memory come in large pages where the system offers them: page
        // by page, first touching them would cost more than copying the text.
        undo->Text.reserve(size);
        // Must stand between the reserve and the first append: the buffer then has its final
        // place, and copying has not yet touched its pages.
        platform::PreferLargePages(undo->Text.data(), undo->Text.data() + size);
        undo->Rows.reserve(Rows.size());
        undo->Ends.reserve(Rows.size());
        for (const TRowRewrite& r : Rows) {
            undo->Text += Get(r.Row);
            undo->Rows.push_back(r.Row);
            // Ends holds running offsets into the joined text. Old rows "ab", "" and "cde" give 2,
            // 2 and 5, so each text runs from the previous end to its own.
            undo->Ends.push_back(undo->Text.size());
        }
    }
    // Pieces are offsets, not pointers, because Texts is moved next and a short string's bytes
    // change address when moved. An empty view may point anywhere, so it gets offset 0. After the
    // move only the Row fields of Rows are used.
    std::vector<TPiece> pieces;
    pieces.reserve(Rows.size());
    for (const TRowRewrite& r : Rows)
        pieces.push_back(
            {r.Row, r.Text.empty() ? 0 : static_cast<std::size_t>(r.Text.data() - Texts.data()),
             r.Text.size()});
    PutPieces(std::move(Texts), pieces);
    ResetRewrittenRows(Rows);
    return true;
}

void TEditorScreenStrings::PutRewrites(std::span<const TRowRewrite> Rows) {
    if (Rows.empty()) return;
    platform::TUpdateGuard<TEditorScreenStrings> update(*this);
    // The rows must be in range and in rising order, as nothing is checked here and
    // ResetRewrittenRows takes the first and last entry as the bounds of the change.
    for (const TRowRewrite& r : Rows) Put(r.Row, r.Text);
    ResetRewrittenRows(Rows);
}

void TEditorScreenStrings::ResetRewrittenRows(std::span<const TRowRewrite> Rows) {
    for (const TRowRewrite& r : Rows) {
        // Starts from a default state and carries over only the line ending and the marks, so
        // nothing computed from the old text remains.
        TRowState state;
        state.RowAttribute = GetRowAttribute(r.Row);
        state.RowMarks = GetRowMarks(r.Row);
        SetRowState(r.Row, state);
        if (GetData(r.Row) != 0) SetData(r.Row, 0);
        if (!GetDataStr(r.Row).empty()) SetDataStr(r.Row, {});
    }
    // One range covers the untouched rows in between as well: rewriting rows 3 and 7 is recorded
    // as 5 old and 5 new rows from row 3.
    const int first = Rows.front().Row, last = Rows.back().Row;
    const int parsed = UpdateRowStates(first, true);
    RecordChange(first, last - first + 1, parsed, last - first + 1);
}

void TEditorScreenStrings::PutRows(int Index, int OldCount, const TEditorStringList& NewRows) {
    PutRowsFrom(Index, OldCount, NewRows, nullptr);
}

void TEditorScreenStrings::PutRows(int Index, int OldCount, TEditorStringList&& NewRows) {
    PutRowsFrom(Index, OldCount, NewRows, &NewRows);
}

void TEditorScreenStrings::PutRowsFrom(int Index, int OldCount, const TEditorStringList& NewRows,
                                       TEditorStringList* Taken) {
    const int newCount = NewRows.Count();
    if (Index < 0 || OldCount < 0 || Index > this->Count() - OldCount) IndexError();
    platform::TUpdateGuard<TEditorScreenStrings> update(*this);
    // The marks each new row takes, from the old rows as they stand.
    std::vector<std::uint16_t> marks(static_cast<size_t>(newCount), 0);
    std::uint16_t gone = 0;
    if (newCount < OldCount) {
        // The first rows go; their marks go to the first row left, or out of use.
        const int surplus = OldCount - newCount;
        // Going from 3 rows at Index 4 to 1, rows 4 and 5 are surplus: the new row takes the marks
        // of row 6 joined with those of both.
        for (int r = Index; r < Index + surplus; ++r) gone |= GetRowMarks(r);
        for (int i = 0; i < newCount; ++i) marks[i] = GetRowMarks(Index + surplus + i);
        if (newCount > 0) marks[0] |= gone;
    } else if (newCount == OldCount) {
        for (int i = 0; i < newCount; ++i) marks[i] = GetRowMarks(Index + i);
    } else {
        const int added = newCount - OldCount;
        // The later old rows are matched up from the bottom. With 2 old and 5 new rows, added is
        // 3, and the second old row's marks go to new row 4.
        for (int k = 1; k < OldCount; ++k) marks[added + k] = GetRowMarks(Index + k);
        // The first row's marks stay with its text: when the change only put text before
        // it, they move down with it, else they stay on the first row.
        bool insertedBefore = false;
        if (OldCount > 0) {
            std::string oldText;
            // If "cd" becomes "x", "cd", the old text is the end of the new one and the marks move
            // to row 1. If it becomes "cd", "x", they stay on row 0.
            AppendText(*this, Index, Index + OldCount - 1, oldText);
            insertedBefore = TextEndsWith(NewRows, 0, newCount - 1, oldText);
        }
        marks[insertedBefore ? added : 0] |= OldCount > 0 ? GetRowMarks(Index) : 0;
    }
    if (newCount == 0) ExcludeMarks(gone);
    // The marks were gathered beforehand because the swap takes the old rows away; they then
    // replace whatever marks the new rows brought.
    if (Taken && Index == 0 && OldCount == this->Count()) {
        // Every row replaced: the new rows are taken whole, states and data included.
        SwapRows(*Taken);
        for (int i = 0; i < newCount; ++i) SetRowMarks(i, marks[i]);
        return;
    }
    // Only the row count is adjusted here. Which rows are added or removed does not matter, since
    // the loop below overwrites text, state and data of all new rows.
    if (newCount < OldCount)
        DeleteItems(Index, OldCount - newCount);
    else if (newCount > OldCount)
        InsertItems(Index + OldCount, newCount - OldCount);
    for (int i = 0; i < newCount; ++i) {
        const int r = Index + i;
        Put(r, NewRows.Get(i));
        TRowState state = NewRows.GetRowState(i);
        state.RowMarks = marks[i];
        SetRowState(r, state);
        SetData(r, NewRows.GetData(i));
        SetDataStr(r, NewRows.GetDataStr(i));
    }
}

std::uint16_t TEditorScreenStrings::DeleteRows(int Index, int Count) {
    const int n = this->Count();
    if (Index < 0 || Index >= n || Count <= 0) return 0;
    Count = std::min(Count, n - Index);
    platform::TUpdateGuard<TEditorScreenStrings> update(*this);
    std::uint16_t marks = 0;
    // Collected before the rows go. What becomes of the marks is left to the caller, as the marks
    // in use are not changed here.
    for (int r = Index; r < Index + Count; ++r) marks |= GetRowMarks(r);
    DeleteItems(Index, Count);
    return marks;
}

void TEditorScreenStrings::DeleteRowsMovingMarks(int Index, int Count) {
    const std::uint16_t marks = DeleteRows(Index, Count);
    if (this->Count() == 0) {
        ExcludeMarks(marks);
    } else {
        // Deleting rows 3 and 4 of 5 leaves 3 rows, so the marks go to row 2. They are added to
        // the marks that row already has.
        const int row = std::min(Index, this->Count() - 1);
        SetRowMarks(row, GetRowMarks(row) | marks);
    }
}

// The lower bound of 1 avoids a division by zero for an editor without a row height. Without any
// editor the window is 0.
int TEditorScreenStrings::ParseWindowRows() const {
    IRowListView* ref = Editor();
    return ref ? ref->ScreenHeight() / std::max(ref->RowHeight(), 1) : 0;
}

// Turns the state at the start of a row into the state at the start of the next. PrevRowAttribute
// changes only after the parser has run, so the parser still sees how the row above ended.
void TEditorScreenStrings::AdvanceState(TFountainParserBase* parser, int row,
                                        TRowAttributeData& data) const {
    data.RowAttribute = GetRowAttribute(row);
    if (parser) parser->ComputeNextRowState(row, *this, data);
    data.PrevRowAttribute = GetRowAttribute(row);
}

void TEditorScreenStrings::ClearStatesFrom(int Row) {
    // A BracketIndex of -2 marks a row without a computed state; such rows are not written to.
    for (int r = NextStateRow(Row); r < Count(); r = NextStateRow(r + 1))
        if (GetBracketIndex(r) != -2) ClearRowState(r);
}

TRowAttributeData TEditorScreenStrings::RowStateFor(int Row, const TFountainBase* Fountain) const {
    TRowAttributeData data = GetRowAttributeData(Row);
    const int brackets = Fountain ? Fountain->BracketCount() : 0;
    // -2 passes through so that a reader can still tell a row that was not computed. With 3
    // brackets, 0 to 2 are kept and 5 reads as -1.
    if (data.BracketIndex != -2 && (data.BracketIndex < -1 || data.BracketIndex >= brackets))
        data.BracketIndex = -1;
    return data;
}

void TEditorScreenStrings::ReleaseRowStates() {
    // A release without a hold does nothing, and with nested holds only the outermost release goes
    // on.
    if (statesHeld_ == 0 || --statesHeld_ > 0) return;
    const int from = std::exchange(heldFrom_, -1);
    if (from < 0 || from >= Count()) return;
    // UpdateRowStates stops at the first row that agrees, but other changes made during the hold
    // may lie below it. Clearing first keeps it from stopping at an outdated state.
    ClearStatesFrom(from);
    UpdateRowStates(from, true);
}

int TEditorScreenStrings::UpdateRowStates(int Index, bool Invalidate) {
    // Only the earliest changed row is remembered. Returning 0 means the change record counts no
    // rows as coloured anew during a hold.
    if (statesHeld_ > 0 && Invalidate) {
        heldFrom_ = heldFrom_ < 0 ? Index : std::min(heldFrom_, Index);
        return 0;
    }
    const int n = Count();
    if (Index < 0 || Index >= n || !Editor()) return 0;
    TFountainBase* fountain = ReferenceFountain();
    if (fountain != statesFountain_) InitRowStates();
    std::unique_ptr<TFountainParserBase> parser = fountain ? fountain->CreateParser() : nullptr;

    // Without a parser no state is carried at all.
    const bool afresh = !parser || parser->LinesStartAfresh();
    int row = 0;
    TRowAttributeData data = InitialRowAttributeData();
    // A stored state is the one at the start of its row, so it has to be advanced over that row.
    // With row 8 computed and row 9 not, work for Index 10 starts at row 9. If the search finds
    // nothing, it starts at row 0 with the initial state.
    for (int r = Index - 1; r >= 0; --r) {
        if (GetBracketIndex(r) != -2) {
            data = RowStateFor(r, fountain);
            AdvanceState(parser.get(), r, data);
            row = r + 1;
            break;
        }
        // When lines start afresh, a line end is as good as a computed row: only how that row
        // ended is carried over it.
        if (afresh && GetRowAttribute(r) != raWrapped) {
            data.PrevRowAttribute = GetRowAttribute(r);
            row = r + 1;
            break;
        }
    }
    // With 40 rows on screen and Index 100, at most row 180 is reached, so one edit never colours
    // a whole long document.
    const int last = std::min(Index + 2 * ParseWindowRows(), n - 1);
    int changed = 0;
    for (; row <= last; ++row) {
        if (GetBracketIndex(row) != -2 && SameCarriedState(GetRowAttributeData(row), data))
            return changed;
        data.RowAttribute = GetRowAttribute(row);
        SetRowAttributeData(row, data);
        if (Invalidate) {
            ++changed;
            for (IRowListView* e : FEditors) e->InvalidateRow(row);
        }
        AdvanceState(parser.get(), row, data);
    }
    // Reached only when no row agreed within the limit. The rows below may hold states that follow
    // from the old text, so they are marked as not computed.
    ClearStatesFrom(last + 1);
    return changed;
}

void TEditorScreenStrings::InitRowStates(bool noneComputed) {
    IRowListView* ref = Editor();
    // Leaves statesFountain_ as it is, so if it differs from the editor's fountain, a later
    // UpdateRowStates tries again.
    if (!ref || ref->Loading() || ref->Destroying()) return;
    if (!noneComputed) ClearStatesFrom(0);
    statesFountain_ = ref->ActiveFountain();
    const int n = Count();
    if (n == 0) return;
    // Unless the editor asks for all rows, only those down to two screens below its top row are
    // computed; later rows wait for UpdateRowStates.
    const int last =
        ref->InitBracketsFull() ? n - 1 : std::min(n - 1, 2 * ParseWindowRows() + ref->TopRow());
    std::unique_ptr<TFountainParserBase> parser =
        ref->ActiveFountain() ? ref->ActiveFountain()->CreateParser() : nullptr;
    TRowAttributeData data = InitialRowAttributeData();
    for (int row = 0; row <= last; ++row) {
        data.RowAttribute = GetRowAttribute(row);
        SetRowAttributeData(row, data);
        AdvanceState(parser.get(), row, data);
    }
}

void TEditorScreenStrings::RecordChange(int FirstRow, int OldCount, int ParsedCount, int NewCount) {
    changeFirstRow_ = FirstRow;
    changeOldCount_ = OldCount;
    changeParsedCount_ = ParsedCount;
    changeNewCount_ = NewCount;
    changeValid_ = true;
}

void TEditorScreenStrings::ClearChange() {
    changeFirstRow_ = changeOldCount_ = changeNewCount_ = changeParsedCount_ = 0;
    changeValid_ = false;
}

void TEditorScreenStrings::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    // Set before WrapAll, which does nothing while the flag is off.
    FWordWrap = Value;
    if (IRowListView* ref = Editor(); ref && ref->Loading()) return;
    // Undo records address rows by index and count, which no longer fit once the lines are cut
    // differently.
    FUndoObj->Clear();
    if (Value)
        WrapAll();
    else
        UnwrapAll();
    InitRowStates();
    RefreshEditors();
    ClampEditorsCaret();
    ResetEditorsCol();
}

void TEditorScreenStrings::WrapOptionChanged() {
    IRowListView* ref = Editor();
    if (ref && ref->Loading()) return;
    if (FWordWrap) {
        FUndoObj->Clear();
        WrapAll();
        InitRowStates();
        RefreshEditors();
        ClampEditorsCaret();
        ResetEditorsCol();
    }
    // Reported even with word wrap off, when no row was cut again.
    if (ref) ref->DoWordWrapChanged();
}

void TEditorScreenStrings::WrapText(std::string_view Text, TEditorStringList& Rows) {
    engine::WrapText(Text, Rows, FWordWrap, *FWrapOption, WrapMetrics());
}

int TEditorScreenStrings::WrapRowCount(std::string_view Line) {
    return engine::WrapRowCount(Line, FWordWrap, *FWrapOption, WrapMetrics());
}

void TEditorScreenStrings::WrapAll() {
    if (Count() == 0 || !FWordWrap) return;
    if (IRowListView* ref = Editor(); ref && ref->Loading()) return;
    // Selections are dropped before the rows are cut anew, since the rows they cover may change.
    CleanEditorSelections();
    engine::WrapAll(*this, *FWrapOption, WrapMetrics());
}

void TEditorScreenStrings::UnwrapAll() {
    if (Count() == 0) return;
    CleanEditorSelections();
    engine::UnwrapAll(*this);
}

void TEditorScreenStrings::ClampEditorsCaret() {
    const int n = Count();
    // After a last row that ends in a line break the caret may stand one row further down. Three
    // rows allow row 3 then, but only row 2 when the last is raEof; an empty document allows row
    // 0.
    const int maxRow = n > 0 && GetRowAttribute(n - 1) == raEof ? n - 1 : n;
    for (IRowListView* e : FEditors)
        if (!e->Destroying()) e->ClampCaret(maxRow);
}

void TEditorScreenStrings::CleanEditorSelections() {
    for (IRowListView* e : FEditors)
        if (!e->IsSelectionEmpty()) e->CleanSelection();
}

void TEditorScreenStrings::ResetEditorsCol() {
    for (IRowListView* e : FEditors) e->ResetCol();
}

void TEditorScreenStrings::RefreshEditors() {
    for (IRowListView* e : FEditors) e->Refresh();
}

void TEditorScreenStrings::Clear() {
    CleanEditorSelections();
    FUndoObj->Clear();
    // Set before the base clears, so that the removal of all rows is on record while it runs.
    RecordChange(0, Count(), 0, 0);
    TEditorStringList::Clear();
    ClearChange();
    for (IRowListView* e : FEditors) {
        e->SetRow(0);
        e->SetCol(0);
    }
    FUsedMarks = 0;
}

void TEditorScreenStrings::SetUpdateState(bool updating) {
    // The base goes first, so whatever it runs on closing the batch can still read the change
    // record, which is dropped right after.
    TEditorStringList::SetUpdateState(updating);
    if (updating) return;
    ClearChange();
    ClampEditorsCaret();
}

void TEditorScreenStrings::NotifyEditors() {
    // A copy, because an editor's handler may attach or detach editors and so alter FEditors
    // during the loop. Each one is looked up again before its call, which leaves out those
    // detached meanwhile.
    const std::vector<IRowListView*> editors = FEditors;
    // An editor being destroyed may still be attached (its Lines batch ends first): it
    // repaints nothing.
    for (IRowListView* e : editors)
        if (std::find(FEditors.begin(), FEditors.end(), e) != FEditors.end() && !e->Destroying())
            e->DoChange();
}

}  // namespace tev::engine
