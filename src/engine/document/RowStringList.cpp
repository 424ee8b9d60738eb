/*
 * Keeps an indexed list of text rows with per-row state on top of a TRowStore. An edit of the rows
 * checks its arguments first, then calls Changing, alters the store and calls Changed, so a
 * rejected index raises no notification. BeginUpdate and EndUpdate fold a run of edits into one
 * such pair. Row state and attached data go through the row's record, with a side-table entry for
 * what does not fit; those setters do not call Changing or Changed here. Splitting a large text at
 * line breaks for several threads is also done here.
 */
#include "engine/document/RowStringList.h"

#include <algorithm>

#include "platform/core/StringList.h"
#include "platform/core/WorkerThread.h"

namespace tev::engine {

namespace {

// The record keeps each state value in the width its common values need: BracketIndex in
// four bits (-2..13), the other values in a byte each; a row whose values do not all fit
// keeps them in its side-table entry.
bool FitsRecord(const TRowState& s) {
    auto byte = [](int v) { return v >= 0 && v <= 0xFF; };
    return s.BracketIndex >= -2 && s.BracketIndex <= 13 && byte(s.ElementIndex) &&
           byte(s.WrappedByte) && byte(s.Remain) && byte(s.StartToken) && byte(s.PrevToken);
}

// Bits 4-7 stay zero, which reads back as BracketIndex -2. Attribute 1 with previous attribute 2
// gives 1 | 8 = 9.
constexpr std::uint8_t AttributeFlags(TRowAttribute attribute, TRowAttribute prev) {
    return static_cast<std::uint8_t>((attribute & 3) | ((prev & 3) << 2));
}

const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

}  // namespace

TheStringList::~TheStringList() {
    // Tearing down notifies nobody.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TheStringList::IndexError() {
    throw platform::EStringListError("リストのインデックスが範囲を超えています");
}

// Only the number is kept; no row storage is reserved here.
void TheStringList::SetCapacity(int capacity) {
    if (capacity < Count()) IndexError();
    capacity_ = capacity;
}

namespace {
// From 0 the capacity runs 4, 8, 12, 28, 44, 60, 76, 95: small fixed steps first, then a quarter
// each time.
int GrowDelta(int capacity) {
    return capacity > 64 ? capacity / 4 : (capacity > 8 ? 16 : 4);
}
}  // namespace

void TheStringList::Grow() {
    SetCapacity(capacity_ + GrowDelta(capacity_));
}

void TheStringList::ReserveFor(int count) {
    // Repeats the steps of Grow until the count fits: from 8, a need of 30 passes 12 and 28 and
    // ends at 44.
    int capacity = capacity_;
    while (count > capacity) capacity += GrowDelta(capacity);
    capacity_ = capacity;
}

TRowText TheStringList::Get(int index) const {
    CheckIndex(index);
    return rows_.Text(index);
}

void TheStringList::Put(int index, std::string_view text) {
    CheckIndex(index);
    Changing();
    rows_.SetText(index, text);
    Changed();
}

void TheStringList::PutPieces(std::string&& texts, std::span<const TPiece> pieces) {
    // Every piece is checked before Changing and before the text is moved from, so a bad one
    // throws with the list untouched.
    for (const TPiece& p : pieces) {
        CheckIndex(p.index);
        // Comparing with the remaining size avoids offset + length, which could wrap; the first
        // test keeps the subtraction from going below zero.
        if (p.offset > texts.size() || p.length > texts.size() - p.offset) IndexError();
    }
    Changing();
    // Pieces must be cut from the returned view: `texts` has been moved from, and a short text may
    // have been copied elsewhere.
    const std::string_view bytes = rows_.AdoptText(std::move(texts));
    for (const TPiece& p : pieces) rows_.SetPiece(p.index, bytes.substr(p.offset, p.length));
    Changed();
}

int TheStringList::Add(std::string_view text) {
    const int index = Count();
    Insert(index, text);
    return index;
}

void TheStringList::Insert(int index, std::string_view text) {
    if (index < 0 || index > Count()) IndexError();
    Changing();
    if (Count() == capacity_) Grow();
    // A row at the end can be appended with its text; one further up is first opened as an empty
    // row and then filled.
    if (index == Count()) {
        rows_.Append(text, 0);
    } else {
        rows_.Insert(index, 1);
        rows_.SetText(index, text);
    }
    Changed();
}

// Cuts the text into consecutive stretches that end just behind a line feed, except perhaps the
// last, so no line is split between threads. With enough threads, 3 MiB gives three stretches, cut
// at the first line feed from 1 MiB and from 2 MiB on.
std::vector<std::string_view> TheStringList::LineStretches(std::string_view text) {
    // Below this a stretch costs more to hand to a thread than it takes to cut. Each thread
    // takes a few in turn, so that one the system leaves waiting holds up little.
    constexpr std::size_t kLeastStretch = std::size_t{1} << 20;
    const auto most = 4 * static_cast<std::size_t>(platform::TWorkerThread::HardwareConcurrency());
    const std::size_t count = std::clamp<std::size_t>(text.size() / kLeastStretch, 1, most);
    std::vector<std::string_view> stretches;
    std::size_t start = 0;
    for (std::size_t k = 1; k < count && start < text.size(); ++k) {
        // A long line may have carried `start` past the next aim; searching from the aim could
        // then find a line feed before `start` and make the length wrap.
        const std::size_t aim = std::max(start, text.size() / count * k);
        const std::size_t lf = text.find('\n', aim);
        // No line feed is left, so everything from `start` on becomes the last stretch.
        if (lf == std::string_view::npos) break;
        stretches.push_back(text.substr(start, lf + 1 - start));
        start = lf + 1;
    }
    // The rest; the whole of an empty text, which is cut into its one empty row.
    if (start < text.size() || stretches.empty()) stretches.push_back(text.substr(start));
    return stretches;
}

void TheStringList::RunShared(int count, const std::function<void(int)>& job) {
    platform::TWorkerThread::RunShared(count, job);
}

void TheStringList::ReserveText(std::size_t bytes) {
    rows_.ReserveShared(bytes);
}

int TheStringList::AddRow(std::string_view text, TRowAttribute attribute) {
    const int index = Count();
    Changing();
    if (index == capacity_) Grow();
    rows_.Append(text, AttributeFlags(attribute, raCrlf));
    Changed();
    return index;
}

void TheStringList::InsertItems(int index, int count) {
    if (index < 0 || index > Count() || count < 0) IndexError();
    // Nothing changes, so nobody is notified.
    if (count == 0) return;
    Changing();
    ReserveFor(Count() + count);
    rows_.Insert(index, count);
    Changed();
}

void TheStringList::DeleteItems(int index, int count) {
    if (index < 0 || count < 0 || index + count > Count()) IndexError();
    if (count == 0) return;
    Changing();
    rows_.Erase(index, count);
    Changed();
}

void TheStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    rows_.Erase(index, 1);
    Changed();
}

void TheStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    rows_.Exchange(index1, index2);
    Changed();
}

void TheStringList::Clear() {
    if (Count() == 0) return;
    Changing();
    rows_.Clear();
    capacity_ = 0;
    Changed();
}

// Exchanges rows and capacity only; handlers and update counts stay with their lists. Both lists
// announce the change before either is altered.
void TheStringList::SwapRows(TheStringList& other) {
    Changing();
    other.Changing();
    rows_.Swap(other.rows_);
    std::swap(capacity_, other.capacity_);
    other.Changed();
    Changed();
}

void TheStringList::BeginUpdate() {
    // Calls nest; only the outermost pair reaches SetUpdateState.
    if (beginCount_++ == 0) SetUpdateState(true);
}

void TheStringList::EndUpdate() {
    // A surplus call is ignored, so the count cannot go negative.
    if (beginCount_ > 0 && --beginCount_ == 0) SetUpdateState(false);
}

void TheStringList::SetUpdateState(bool updating) {
    if (updating) {
        // Has to come before the count rises, since Changing is silent while it is above zero; for
        // the same reason the count drops before Changed below.
        Changing();
        ++updateCount_;
    } else {
        --updateCount_;
        Changed();
    }
}

void TheStringList::Changed() {
    if (updateCount_ == 0 && OnChange) OnChange();
}

void TheStringList::Changing() {
    if (updateCount_ == 0 && OnChanging) OnChanging();
}

std::int32_t TheStringList::GetData(int index) const {
    const TRowExtra* x = rows_.Extra(Record(index));
    return x ? x->data : 0;
}

void TheStringList::SetData(int index, std::int32_t value) {
    TRowRecord& r = Record(index);
    // A row without an entry already reads as 0, so none is made for it.
    if (value == 0 && !r.extra) return;
    rows_.MakeExtra(r).data = value;
    rows_.Tidy(r);
}

// The reference may point into the side table, so making or giving back entries can invalidate it.
const std::string& TheStringList::GetDataStr(int index) const {
    const TRowExtra* x = rows_.Extra(Record(index));
    return x ? x->dataStr : EmptyString();
}

void TheStringList::SetDataStr(int index, std::string_view value) {
    TRowRecord& r = Record(index);
    if (value.empty() && !r.extra) return;
    rows_.MakeExtra(r).dataStr = value;
    rows_.Tidy(r);
}

TRowState TheStringList::GetRowState(int index) const {
    const TRowRecord& r = Record(index);
    TRowState s;
    s.RowAttribute = static_cast<TRowAttribute>(r.flags & 3);
    s.PrevRowAttribute = static_cast<TRowAttribute>((r.flags >> 2) & 3);
    s.RowMarks = r.marks;
    const TRowExtra* x = rows_.Extra(r);
    // An entry alone does not decide: one that only carries data leaves the state in the record's
    // bytes.
    if (x && x->wide) {
        s.BracketIndex = x->bracket;
        s.ElementIndex = x->element;
        s.WrappedByte = x->wrapped;
        s.Remain = x->remain;
        s.StartToken = x->startToken;
        s.PrevToken = x->prevToken;
    } else {
        // Undoes the bias of 2: stored 0 is -2, stored 15 is 13.
        s.BracketIndex = (r.flags >> 4) - 2;
        s.ElementIndex = r.element;
        s.WrappedByte = r.wrapped;
        s.Remain = r.remain;
        s.StartToken = r.startToken;
        s.PrevToken = r.prevToken;
    }
    return s;
}

void TheStringList::SetRowState(int index, const TRowState& s) {
    TRowRecord& r = Record(index);
    r.marks = s.RowMarks;
    if (FitsRecord(s)) {
        r.flags = static_cast<std::uint8_t>(AttributeFlags(s.RowAttribute, s.PrevRowAttribute) |
                                            ((s.BracketIndex + 2) << 4));
        r.element = static_cast<std::uint8_t>(s.ElementIndex);
        r.wrapped = static_cast<std::uint8_t>(s.WrappedByte);
        r.remain = static_cast<std::uint8_t>(s.Remain);
        r.startToken = static_cast<std::uint8_t>(s.StartToken);
        r.prevToken = static_cast<std::uint8_t>(s.PrevToken);
        // An entry left from wider values must stop overriding the bytes just written; Tidy gives
        // it back unless it still carries data.
        if (r.extra) {
            rows_.MakeExtra(r).wide = false;
            rows_.Tidy(r);
        }
        return;
    }
    // The attributes and marks stay in the record even for a wide row. The bracket bits are zero
    // here and mean nothing, so readers look at `extra` first.
    r.flags = AttributeFlags(s.RowAttribute, s.PrevRowAttribute);
    TRowExtra& x = rows_.MakeExtra(r);
    x.wide = true;
    x.bracket = s.BracketIndex;
    x.element = s.ElementIndex;
    x.wrapped = s.WrappedByte;
    x.remain = s.Remain;
    x.startToken = s.StartToken;
    x.prevToken = s.PrevToken;
}

void TRowAttributeStringList::SetRowAttribute(int index, TRowAttribute v) {
    TRowRecord& r = Record(index);
    // Compared before the flags are overwritten, so that writing the same attribute again does not
    // count as a moved line end.
    if ((r.flags & 3) != (v & 3)) LineEndsChanged();
    r.flags = static_cast<std::uint8_t>((r.flags & ~3) | (v & 3));
}

void TRowAttributeStringList::SetPrevRowAttribute(int index, TRowAttribute v) {
    TRowRecord& r = Record(index);
    r.flags = static_cast<std::uint8_t>((r.flags & ~(3 << 2)) | ((v & 3) << 2));
}

int TRowAttributeStringList::GetBracketIndex(int index) const {
    const TRowRecord& r = Record(index);
    if (r.extra) return GetRowState(index).BracketIndex;
    return (r.flags >> 4) - 2;
}

// A match is only a candidate: an entry holding just a data string also stops the search, though
// BracketIndex may be -2. Returns Count when no row matches.
int TRowAttributeStringList::NextStateRow(int index) const {
    // BracketIndex -2 is stored as 0; a row with a side-table entry may hold any value.
    return Rows().FindFrom(index, [](const TRowRecord& r) { return r.extra || (r.flags >> 4); });
}

// Rewrites the whole state because one value can move all six: Remain set to 300 makes the row
// wide, and setting it back to 10 returns them to the record if the others fit.
void TRowAttributeStringList::Change(int index, int TRowState::*field, int v) {
    TRowState s = GetRowState(index);
    s.*field = v;
    SetRowState(index, s);
}

TRowAttributeData TRowAttributeStringList::GetRowAttributeData(int index) const {
    const TRowState s = GetRowState(index);
    return TRowAttributeData{s.RowAttribute, s.PrevRowAttribute, s.BracketIndex,
                             s.ElementIndex, s.WrappedByte,      s.Remain,
                             s.StartToken,   s.PrevToken,        GetDataStr(index)};
}

void TRowAttributeStringList::SetRowAttributeData(int index, const TRowAttributeData& d) {
    TRowState s;
    s.RowAttribute = d.RowAttribute;
    s.PrevRowAttribute = d.PrevRowAttribute;
    s.BracketIndex = d.BracketIndex;
    s.ElementIndex = d.ElementIndex;
    s.WrappedByte = d.WrappedByte;
    s.Remain = d.Remain;
    s.StartToken = d.StartToken;
    s.PrevToken = d.PrevToken;
    // The data passed in has no marks, so the row's present ones are carried over; otherwise
    // SetRowState would overwrite them.
    s.RowMarks = GetRowMarks(index);
    SetRowState(index, s);
    SetDataStr(index, d.DataStr);
}

// Keeps the row's own attribute, its marks and its data integer; the other state returns to
// defaults and the data string is emptied.
void TRowAttributeStringList::ClearRowState(int index) {
    TRowState cleared;
    cleared.RowAttribute = GetRowAttribute(index);
    cleared.RowMarks = GetRowMarks(index);
    cleared.PrevRowAttribute = raCrlf;
    SetRowState(index, cleared);
    SetDataStr(index, {});
}

}  // namespace tev::engine
