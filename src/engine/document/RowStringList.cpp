#include "engine/document/RowStringList.h"

#include "platform/core/StringList.h"

namespace tev::engine {

TheStringList::~TheStringList() {
    // Tearing down notifies nobody.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TheStringList::IndexError() {
    throw platform::EStringListError("リストのインデックスが範囲を超えています");
}

void TheStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) IndexError();
}

TheStringItem& TheStringList::Item(int index) {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

const TheStringItem& TheStringList::Item(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

void TheStringList::SetCapacity(int capacity) {
    if (capacity < Count()) IndexError();
    capacity_ = capacity;
    if (static_cast<size_t>(capacity) > items_.capacity())
        items_.reserve(static_cast<size_t>(capacity));
}

namespace {
int GrowDelta(int capacity) {
    return capacity > 64 ? capacity / 4 : (capacity > 8 ? 16 : 4);
}
}  // namespace

void TheStringList::Grow() {
    SetCapacity(capacity_ + GrowDelta(capacity_));
}

const std::string& TheStringList::Get(int index) const {
    return Item(index).FString;
}

void TheStringList::Put(int index, std::string_view text) {
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].FString = text;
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
    TheStringItem item;
    item.FString = text;
    items_.insert(items_.begin() + index, std::move(item));
    Changed();
}

void TheStringList::InsertItems(int index, int count) {
    if (index < 0 || index > Count() || count < 0) IndexError();
    if (count == 0) return;
    Changing();
    int capacity = capacity_;
    while (Count() + count > capacity) capacity += GrowDelta(capacity);
    SetCapacity(capacity);
    items_.insert(items_.begin() + index, static_cast<size_t>(count), TheStringItem{});
    Changed();
}

void TheStringList::DeleteItems(int index, int count) {
    if (index < 0 || count < 0 || index + count > Count()) IndexError();
    if (count == 0) return;
    Changing();
    items_.erase(items_.begin() + index, items_.begin() + index + count);
    Changed();
}

void TheStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TheStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
    Changed();
}

void TheStringList::Clear() {
    if (items_.empty()) return;
    Changing();
    items_.clear();
    items_.shrink_to_fit();
    capacity_ = 0;
    Changed();
}

void TheStringList::BeginUpdate() {
    if (beginCount_++ == 0) SetUpdateState(true);
}

void TheStringList::EndUpdate() {
    if (beginCount_ > 0 && --beginCount_ == 0) SetUpdateState(false);
}

void TheStringList::SetUpdateState(bool updating) {
    if (updating) {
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
    return Item(index).FData;
}

void TheStringList::SetData(int index, std::int32_t value) {
    Item(index).FData = value;
}

const std::string& TheStringList::GetDataStr(int index) const {
    return Item(index).FDataStr;
}

void TheStringList::SetDataStr(int index, std::string_view value) {
    Item(index).FDataStr = value;
}

const TRowState& TheStringList::GetRowState(int index) const {
    return Item(index).FState;
}

void TheStringList::SetRowState(int index, const TRowState& state) {
    Item(index).FState = state;
}

TRowAttributeData TRowAttributeStringList::GetRowAttributeData(int index) const {
    const TheStringItem& item = Item(index);
    const TRowState& s = item.FState;
    return TRowAttributeData{s.RowAttribute, s.PrevRowAttribute, s.BracketIndex,
                             s.ElementIndex, s.WrappedByte,      s.Remain,
                             s.StartToken,   s.PrevToken,        item.FDataStr};
}

void TRowAttributeStringList::SetRowAttributeData(int index, const TRowAttributeData& d) {
    TheStringItem& item = Item(index);
    TRowState& s = item.FState;
    s.RowAttribute = d.RowAttribute;
    s.PrevRowAttribute = d.PrevRowAttribute;
    s.BracketIndex = d.BracketIndex;
    s.ElementIndex = d.ElementIndex;
    s.WrappedByte = d.WrappedByte;
    s.Remain = d.Remain;
    s.StartToken = d.StartToken;
    s.PrevToken = d.PrevToken;
    item.FDataStr = d.DataStr;
}

void TRowAttributeStringList::ClearRowState(int index) {
    TheStringItem& item = Item(index);
    TRowState cleared;
    cleared.RowAttribute = item.FState.RowAttribute;
    cleared.RowMarks = item.FState.RowMarks;
    cleared.PrevRowAttribute = raCrlf;
    item.FState = cleared;
    item.FDataStr.clear();
}

}  // namespace tev::engine
