/*
 * Treats the editor's row list as logical lines: an index becomes a row through LineToRow, the
 * edit goes to ReplaceRows, and the caret is placed by a text offset. Replacing the whole text
 * runs through Reload, which empties and refills the list inside a batch. An open batch is kept in
 * updateCount_, the nesting depth, and updatingList_, the list it was begun on, so that it closes
 * on that same list.
 */
#include "engine/document/EditorStrings.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::engine {

namespace {

// The text up to its first byte `a` or `b`, found in one pass over the bytes (a loaded
// text is read once more by the row cutter, so a second search would cost a third pass).
std::string_view CutAt(std::string_view text, char a, char b) {
    const char* p = text.data();
    const char* const end = p + text.size();
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    auto bits = [&](const char* q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        return static_cast<std::uint64_t>(static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)))));
    };
    // Four 16-bit masks make one 64-bit word whose lowest set bit is the first hit. A match at
    // byte 20 is bit 4 of the second mask, shifted to bit 20, so 20 is added to the block's
    // offset. The masks are widened to 64 bits before shifting, or the shifts by 32 and 48 would
    // be undefined.
    for (; end - p >= 64; p += 64) {
        if (const std::uint64_t found =
                bits(p) | bits(p + 16) << 16 | bits(p + 32) << 32 | bits(p + 48) << 48)
            return text.substr(0, static_cast<std::size_t>(p - text.data()) +
                                      static_cast<std::size_t>(__builtin_ctzll(found)));
    }
#endif
    // Takes the last bytes, fewer than 64, or the whole text without SSE2. With no hit p reaches
    // end and the text comes back whole.
    for (; p < end; ++p)
        if (*p == a || *p == b) break;
    return text.substr(0, static_cast<std::size_t>(p - text.data()));
}

}  // namespace

void TEditorStrings::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw platform::EStringListError("リストのインデックスが範囲を超えています");
}

int TEditorStrings::Count() const {
    const TEditorScreenStrings& list = List();
    if (!list.WordWrap()) return list.Count();
    int lines = 0;
    // A line is counted at its last row. The final row counts even when marked raWrapped: rows
    // wrapped, CR LF, wrapped give 2 lines.
    for (int r = 0; r < list.Count(); ++r)
        if (list.GetRowAttribute(r) != raWrapped || r == list.Count() - 1) ++lines;
    return lines;
}

int TEditorStrings::LineToRow(int index) const {
    const TEditorScreenStrings& list = List();
    // Without wrapping a line is a row, and the index is clamped to 0..Count instead of raising.
    if (!list.WordWrap()) return std::min(std::max(index, 0), list.Count());
    int row = 0;
    for (int line = 0; line < index && row < list.Count(); ++line) row = list.LineEndRow(row) + 1;
    return row;
}

std::string TEditorStrings::Get(int index) const {
    CheckIndex(index);
    const TEditorScreenStrings& list = List();
    if (!list.WordWrap()) return list.Get(index);
    const int row = LineToRow(index);
    std::string line;
    for (int r = row; r <= list.LineEndRow(row); ++r) line += list.Get(r);
    return line;
}

std::string TEditorStrings::GetTextStr() const {
    return List().RowsToText();
}

void TEditorStrings::CleanSelection() {
    if (!FEditor->IsSelectionEmpty()) FEditor->CleanSelection();
}

void TEditorStrings::Put(int index, std::string_view s) {
    CheckIndex(index);
    CleanSelection();
    TEditorScreenStrings& list = List();
    const int row = LineToRow(index);
    const int end = list.LineEndRow(row);
    std::string text(s);
    // The replaced rows include their line break, so it is put back here; a last line that had
    // none stays without one.
    if (list.GetRowAttribute(end) == raCrlf) text += "\r\n";
    list.ReplaceRows(row, end - row + 1, text);
    FEditor->SetRowColFromOffset(row, static_cast<int>(s.size()));
}

void TEditorStrings::Insert(int index, std::string_view s) {
    if (index < 0 || index > Count())
        throw platform::EStringListError("リストのインデックスが範囲を超えています");
    TEditorScreenStrings& list = List();
    const int row = LineToRow(index);
    // Behind the last line Add takes over, because the existing text may lack a final break.
    if (row == list.Count()) {
        Add(s);
        return;
    }
    CleanSelection();
    list.ReplaceRows(row, 0, std::string(s) + "\r\n");
    // The 2 counts the CR LF, which puts the caret at the start of the following line: "abc" gives
    // offset 5.
    FEditor->SetRowColFromOffset(row, static_cast<int>(s.size()) + 2);
}

int TEditorStrings::Add(std::string_view s) {
    const int before = Count();
    CleanSelection();
    TEditorScreenStrings& list = List();
    const int n = list.Count();
    if (n > 0 && list.GetRowAttribute(n - 1) != raCrlf) {
        // The text has no final line break: s becomes the new last line, again without one.
        const std::string last = list.Get(n - 1);
        // The last row is rewritten with a break behind its old text. The caret offset counts from
        // that row: "ab" and "cde" give 2 + 2 + 3 = 7, the end of s.
        list.ReplaceRows(n - 1, 1, last + "\r\n" + std::string(s));
        FEditor->SetRowColFromOffset(n - 1, static_cast<int>(last.size() + 2 + s.size()));
    } else {
        list.ReplaceRows(n, 0, std::string(s) + "\r\n");
        FEditor->SetRowColFromOffset(n, static_cast<int>(s.size()));
    }
    return before;
}

void TEditorStrings::Delete(int index) {
    CheckIndex(index);
    CleanSelection();
    TEditorScreenStrings& list = List();
    const int row = LineToRow(index);
    const int first = list.LineStartRow(row);
    // An empty replacement takes the rows away together with the line's break.
    list.ReplaceRows(first, list.LineEndRow(row) - first + 1, "");
    FEditor->SetRowColFromOffset(row, 0);
}

void TEditorStrings::Clear() {
    List().Clear();
}

TEditorStrings::~TEditorStrings() {
    if (!updatingList_) return;
    try {
        updatingList_->EndUpdate();
    } catch (...) {
        // A view's change handler raised; a destructor cannot pass that on.
    }
}

void TEditorStrings::ListChanging() {
    if (!updatingList_) return;
    TEditorScreenStrings* list = updatingList_;
    // Forgotten before the call, so that if a handler raises, neither EndUpdate nor the destructor
    // ends this list a second time. updateCount_ stays, which tells ListChanged to reopen the
    // batch.
    updatingList_ = nullptr;
    list->EndUpdate();
}

void TEditorStrings::ListChanged() {
    // If updatingList_ is still set, the batch was not closed, and a second BeginUpdate would be
    // left unpaired.
    if (updateCount_ == 0 || updatingList_) return;
    updatingList_ = &List();
    updatingList_->BeginUpdate();
}

void TEditorStrings::BeginUpdate() {
    // Nested calls only raise the count; the outermost one prepares the list and the editor.
    if (updateCount_++ > 0) return;
    updatingList_ = &List();
    updatingList_->BeginUpdate();
    FEditor->BeginCaretHide();
    FEditor->HideUnderline();
    FEditor->SetBulkChange(true);
    FEditor->SetRedraw(false);
}

void TEditorStrings::EndUpdate() {
    // An unmatched call is ignored. After two BeginUpdate calls the first EndUpdate lowers 2 to 1
    // and returns, the second does the work.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    // After ListChanging without ListChanged no list is held, so the current one is refreshed.
    TEditorScreenStrings* list = updatingList_ ? updatingList_ : &List();
    // A view's change handler may raise when the list reports the batch: the editor comes
    // out of the batch all the same (caret shown, drawing on) before that goes on.
    std::exception_ptr failed;
    if (updatingList_) {
        updatingList_ = nullptr;
        try {
            list->EndUpdate();
        } catch (...) {
            failed = std::current_exception();
        }
    }
    FEditor->ShowUnderline();
    FEditor->EndCaretHide();
    FEditor->SetBulkChange(false);
    FEditor->UpdateCaret();
    FEditor->SetRedraw(true);
    // Raised only after the editor is restored; RefreshEditors is then skipped.
    if (failed) std::rethrow_exception(failed);
    list->RefreshEditors();
}

// The guard closes the batch on return or when fill raises, after the row states are set up. fill
// runs before Reload returns, so callers' lambdas may capture locals by reference.
template <class Fill>
void TEditorStrings::Reload(Fill&& fill) {
    platform::TUpdateGuard<TEditorStrings> update(*this);
    TEditorScreenStrings& list = List();
    list.Clear();
    fill(list);
    // The list was emptied, and `fill` brings only rows whose state was never computed.
    list.InitRowStates(true);
}

void TEditorStrings::LoadText(std::string_view text) {
    Reload([text](TEditorScreenStrings& list) { list.LoadLines(text, true); });
}

void TEditorStrings::SetTextStr(std::string_view text) {
    // The same byte twice makes the search look for zero alone.
    LoadText(CutAt(text, '\0', '\0'));
}

void TEditorStrings::SetWholeText(std::string_view text) {
    LoadText(text);
}

void TEditorStrings::CutText(std::string&& text, const TRowCutSettings& settings,
                             TEditorStringList& rows) {
    TEditorScreenStrings::CutRows(std::move(text), settings, rows);
}

void TEditorStrings::TakeRows(TEditorStringList& rows, const TRowCutSettings& used) {
    Reload([&](TEditorScreenStrings& list) { list.TakeRows(rows, used); });
}

void TEditorStrings::GiveRows(TEditorStringList& rows) {
    platform::TUpdateGuard<TEditorStrings> update(*this);
    TEditorScreenStrings& list = List();
    // Emptied first because the contents are swapped: old rows left here would end up in the
    // document.
    rows.Clear();
    rows.SwapRows(list);
    // The list, empty now, forgets its undo steps, selections and carets as any emptied
    // list does.
    list.Clear();
    list.InitRowStates();
}

void TEditorStrings::Assign(const platform::TStringList& source) {
    SetTextStr(source.Text());
    FEditor->SetRow(List().Count());
    FEditor->SetCol(0);
}

void TEditorStrings::LoadFromBytes(std::string_view bytes) {
    // Whichever byte comes first ends the text.
    LoadText(CutAt(bytes, '\0', '\x1a'));
}

void TEditorStrings::LoadFromFile(const std::u16string& fileName) {
    std::string bytes;
    if (platform::TFileResult r =
            platform::ReadRegularFile(platform::WideToNative(fileName), bytes);
        !r)
        throw platform::EFileError(r);
    LoadFromBytes(bytes);
}

std::vector<std::string> TEditorStrings::WriteStrings() const {
    const TEditorScreenStrings& list = List();
    std::vector<std::string> strings;
    // The inner loop advances r past the line, so LineEndRow must not return less than r, or this
    // would not end.
    for (int r = 0; r < list.Count();) {
        const int end = list.LineEndRow(r);
        std::string line;
        for (; r <= end; ++r) line += list.Get(r);
        strings.push_back(std::move(line));
    }
    return strings;
}

// Each string gets a break, the last too: "a" and "b" become "a\r\nb\r\n". The guard is on the row
// list itself, so the facade's caret hiding and redraw switching are not involved.
void TEditorStrings::ReadStrings(const std::vector<std::string>& strings) {
    std::string text;
    for (const std::string& s : strings) {
        text += s;
        text += "\r\n";
    }
    TEditorScreenStrings& list = List();
    platform::TUpdateGuard<TEditorScreenStrings> update(list);
    list.Clear();
    list.LoadLines(text, false);
}

}  // namespace tev::engine
