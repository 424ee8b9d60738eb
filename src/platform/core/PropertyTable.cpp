/*
 * Describes the properties of classes in tables and uses them to compare with defaults and to copy
 * values between objects. Each table holds its inherited properties followed by its own, plus a
 * link to its parent that decides which classes may be assigned to each other. TPersistent::Assign
 * checks that relation and then copies by property name. Collections own their items and report
 * changes through Update, which is held back while an update count is open.
 */
#include "platform/core/PropertyTable.h"

#include "platform/core/PairedCallGuard.h"

namespace tev::platform {

bool SameIdent(std::string_view a, std::string_view b) {
    return a.size() == b.size() && detail::CompareFolded(a, b) == 0;
}

// The reader only ever asks for the nested value of an object it was given as modifiable,
// so casting the constness of the getter's result away is sound there.
TFont& TPropertyInfo::MutableFont(TPersistent& o) const {
    return const_cast<TFont&>(FontOf(o));
}
TStringList& TPropertyInfo::MutableStringList(TPersistent& o) const {
    return const_cast<TStringList&>(StringListOf(o));
}
TPersistent& TPropertyInfo::MutableObject(TPersistent& o) const {
    return const_cast<TPersistent&>(ObjectOf(o));
}
TCollection& TPropertyInfo::MutableCollection(TPersistent& o) const {
    return const_cast<TCollection&>(CollectionOf(o));
}

bool TPropertyInfo::IsOrdinal() const {
    switch (Kind) {
        case TPropertyKind::Boolean:
        case TPropertyKind::Integer:
        case TPropertyKind::Enumeration:
        case TPropertyKind::Set:
        case TPropertyKind::Color:
            return true;
        // A new kind lands here as not ordinal, yet the default branch of AssignProperties would
        // copy it as an ordinal, so it needs a case of its own there.
        default:
            return false;
    }
}

// Without a declared default the answer is false, even for a value of 0 or an empty string. Fonts,
// lists, objects and collections are never reported as default.
bool TPropertyInfo::IsDefault(const TPersistent& o) const {
    if (IsOrdinal()) return OrdinalDefault && GetOrdinal(o) == *OrdinalDefault;
    if (Kind == TPropertyKind::String) return StringDefault && GetString(o) == *StringDefault;
    if (Kind == TPropertyKind::WideString) return WideDefault && GetWide(o) == *WideDefault;
    return false;
}

TPropertyTable::TPropertyTable(std::string className, const TPropertyTable* parent,
                               std::vector<TPropertyInfo> own)
    : className_(std::move(className)), parent_(parent) {
    // The parent's entries are copied, so Find searches a single list. The parent must still
    // outlive this table, because InheritsFrom follows the pointer.
    if (parent_) items_ = parent_->items_;
    for (TPropertyInfo& p : own) {
        // The search covers inherited entries and those added so far, so a class can't redeclare a
        // property of its parent either.
        if (Find(p.Name)) throw std::logic_error("property declared twice: " + p.Name);
        items_.push_back(std::move(p));
    }
}

const TPropertyInfo* TPropertyTable::Find(std::string_view name) const {
    for (const TPropertyInfo& p : items_)
        if (SameIdent(p.Name, name)) return &p;
    return nullptr;
}

bool TPropertyTable::InheritsFrom(const TPropertyTable& other) const {
    // Tables are compared by address, which works because ClassProperties returns the same static
    // object each time. A table counts as inheriting from itself.
    for (const TPropertyTable* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void AssignProperties(TPersistent& dest, const TPersistent& source) {
    const TPropertyTable& from = source.Properties();
    for (const TPropertyInfo& p : dest.Properties().Items()) {
        const TPropertyInfo* s = from.Find(p.Name);
        // Properties that the source lacks, or holds under another kind, keep their value in the
        // destination.
        if (!s || s->Kind != p.Kind) continue;
        switch (p.Kind) {
            case TPropertyKind::String:
                p.SetString(dest, s->GetString(source));
                break;
            case TPropertyKind::WideString:
                p.SetWide(dest, s->GetWide(source));
                break;
            case TPropertyKind::Font:
                // This and the other nested kinds are assigned into the destination's existing
                // object, which is not replaced.
                p.MutableFont(dest).Assign(s->FontOf(source));
                break;
            case TPropertyKind::StringList:
                p.MutableStringList(dest).Assign(s->StringListOf(source));
                break;
            case TPropertyKind::Object:
                p.MutableObject(dest).Assign(s->ObjectOf(source));
                break;
            case TPropertyKind::Collection:
                p.MutableCollection(dest).Assign(s->CollectionOf(source));
                break;
            default:
                p.SetOrdinal(dest, s->GetOrdinal(source));
                break;
        }
    }
}

const TPropertyTable& TPersistent::ClassProperties() {
    static const TPropertyTable table("TPersistent", nullptr, {});
    return table;
}

void TPersistent::Assign(const TPersistent& source) {
    if (&source == this) return;
    const TPropertyTable& mine = Properties();
    const TPropertyTable& theirs = source.Properties();
    // Either side may be the ancestor, but two siblings are refused before anything is copied.
    // Assigning a plain TPersistent to a TComponent is allowed and leaves Tag alone.
    if (!mine.InheritsFrom(theirs) && !theirs.InheritsFrom(mine))
        throw EConvertError("Cannot assign a " + theirs.ClassName() + " to a " + mine.ClassName());
    AssignProperties(*this, source);
}

const TPropertyTable& TComponent::ClassProperties() {
    // The parent's table is fetched by a function call, so it is complete before this one copies
    // its entries, whatever order the source files are initialized in.
    static const TPropertyTable table =
        TPropertyTableBuilder<TComponent>("TComponent", &TPersistent::ClassProperties())
            .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0)
            .Build();
    return table;
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    // The position is searched for each time and not stored, since Insert, Delete and Move shift
    // the neighbours.
    for (int i = 0; i < collection_->Count(); ++i)
        if (&collection_->Items(i) == this) return i;
    return -1;
}

void TCollectionItem::Changed(bool allItems) {
    // A null pointer tells Update that any item may have changed; otherwise it gets the one that
    // did. During an update nothing is sent, and EndUpdate later reports the whole collection.
    if (collection_ && collection_->UpdateCount() == 0)
        collection_->Update(allItems ? nullptr : this);
}

TCollection::TCollection(TItemFactory factory) : factory_(std::move(factory)) {}

TCollection::~TCollection() = default;

// With three items, Insert (`allowEnd`) accepts 0 to 3 and the other callers 0 to 2.
void TCollection::CheckIndex(int index, bool allowEnd) const {
    if (index < 0 || index > Count() || (!allowEnd && index == Count()))
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

TCollectionItem& TCollection::Items(int index) {
    CheckIndex(index, false);
    return *items_[static_cast<size_t>(index)];
}

const TCollectionItem& TCollection::Items(int index) const {
    CheckIndex(index, false);
    return *items_[static_cast<size_t>(index)];
}

TCollectionItem& TCollection::Add() {
    return Insert(Count());
}

TCollectionItem& TCollection::Insert(int index) {
    CheckIndex(index, true);
    // The item is made before the list is touched, so a factory that throws or gives nothing
    // leaves the collection as it was.
    std::unique_ptr<TCollectionItem> item = factory_();
    if (!item) throw std::logic_error("collection item factory gave nothing");
    item->collection_ = this;
    // The reference stays valid when the vector grows or shifts, because only the owning pointers
    // move; it ends when the item is deleted.
    TCollectionItem& ref = *item;
    items_.insert(items_.begin() + index, std::move(item));
    Changed();
    return ref;
}

void TCollection::Delete(int index) {
    CheckIndex(index, false);
    items_.erase(items_.begin() + index);
    Changed();
}

void TCollection::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

void TCollection::Move(int from, int to) {
    CheckIndex(from, false);
    CheckIndex(to, false);
    if (from == to) return;
    std::unique_ptr<TCollectionItem> item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    // `to` is the position after the move: with A B C D, Move(0, 2) first leaves B C D and then
    // gives B C A D.
    items_.insert(items_.begin() + to, std::move(item));
    Changed();
}

void TCollection::BeginUpdate() {
    ++updateCount_;
}

void TCollection::EndUpdate() {
    // Calls nest, and only the outermost one reports, even when nothing was changed. A call
    // without a matching BeginUpdate does nothing.
    if (updateCount_ > 0 && --updateCount_ == 0) Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Assign(const TPersistent& source) {
    // Without this test, assigning a collection to itself would clear the items it is about to
    // copy.
    if (&source == this) return;
    const auto* other = dynamic_cast<const TCollection*>(&source);
    if (!other)
        throw EConvertError("Cannot assign a " + source.ClassName() + " to a " + ClassName());
    TUpdateGuard guard(*this);
    items_.clear();
    // New items come from this collection's own factory and are then filled from the source, so
    // the two never share an item.
    for (const auto& item : other->items_) Add().Assign(*item);
}

}  // namespace tev::platform
