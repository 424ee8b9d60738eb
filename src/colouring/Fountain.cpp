/*
 * Builds the property tables and the change reporting of a language's colouring definition. The
 * fountain's colours and its bracket collection carry OnChange handlers that lead to one shared
 * change list; a bracket item's colour takes a longer way, first to its collection and then
 * through the collection's handler. Word lists have no handler here, so the code that copies them
 * compares contents and reports the change itself. AfterConstruction must run before brackets,
 * word lists or colours are used, because the constructor leaves them null. Searching for italics
 * and applying a colour both walk the properties with a virtual visitor and pass their state
 * through members.
 */
#include "colouring/Fountain.h"

#include <stdexcept>
#include <vector>

#include "colouring/FountainParser.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::colouring {

using platform::TPropertyInfo;
using platform::TPropertyKind;
using platform::TPropertyTable;
using platform::TPropertyTableBuilder;

namespace {

std::vector<std::string> FontStyleNames() {
    return {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
}

// Compares position by position and byte for byte, so lists that differ only in letter case or
// order count as different, even though the fountain's own word lists ignore case.
bool SameStrings(const TStringList& a, const TStringList& b) {
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace

// ---- TFountainColor

const TPropertyTable& TFountainColor::ClassProperties() {
    using C = TFountainColor;
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TFountainColor", &TSettingsPersistent::ClassProperties())
            .Color("BkColor", &C::BkColor, &C::SetBkColor)
            .Color("Color", &C::Color, &C::SetColor)
            .Set("Style", FontStyleNames(), &C::Style, &C::SetStyle)
            .Build();
    return table;
}

// ---- TFountainColorItem, TFountainBracketItem

TFountainColorItem::TFountainColorItem() {
    // The collection is looked up at the moment of the change rather than captured, so an item
    // that belongs to no notifying collection changes silently.
    itemColor_.OnChange = [this](TPersistent* sender) {
        if (auto* c = dynamic_cast<engine::TNotifyCollection*>(Collection()))
            c->ChildChanged(sender);
    };
}

const TPropertyTable& TFountainColorItem::ClassProperties() {
    using C = TFountainColorItem;
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TFountainColorItem", &TPersistent::ClassProperties())
            .Object("ItemColor", [](const C& c) -> const TFountainColor& { return c.ItemColor(); })
            .Build();
    return table;
}

const TPropertyTable& TFountainBracketItem::ClassProperties() {
    using C = TFountainBracketItem;
    static const TPropertyTable table =
        TPropertyTableBuilder<C>("TFountainBracketItem", &TFountainColorItem::ClassProperties())
            .String("LeftBracket", &C::LeftBracket, &C::SetLeftBracket)
            .String("RightBracket", &C::RightBracket, &C::SetRightBracket)
            .Build();
    return table;
}

void TFountainBracketItem::SetLeftBracket(const std::string& v) {
    if (v == leftBracket_) return;
    leftBracket_ = v;
    Changed(false);
}

void TFountainBracketItem::SetRightBracket(const std::string& v) {
    if (v == rightBracket_) return;
    rightBracket_ = v;
    Changed(false);
}

// Up to two brackets and a colour may change here, so the owner's update bracket joins them. An
// equal source returns before the update starts, and an item without a collection is copied
// without one.
void TFountainBracketItem::Assign(const TPersistent& source) {
    const auto* s = dynamic_cast<const TFountainBracketItem*>(&source);
    if (!s) return TFountainColorItem::Assign(source);
    if (SameAs(*s)) return;
    platform::TCollection* owner = Collection();
    if (owner) owner->BeginUpdate();
    try {
        SetLeftBracket(s->leftBracket_);
        SetRightBracket(s->rightBracket_);
        TFountainColorItem::Assign(source);
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the failing path too, otherwise the collection would
        // stay in its update state.
        if (owner) owner->EndUpdate();
        throw;
    }
    if (owner) owner->EndUpdate();
}

// ---- TFountainBracketCollection

TFountainBracketCollection::TFountainBracketCollection(TPersistent* owner)
    : TFountainBracketCollection(owner, [] { return std::make_unique<TFountainBracketItem>(); }) {}

// The base class does not exist yet when `this` is passed on. That works because LimitedFactory
// only stores the pointer and reads Count when an item is made.
TFountainBracketCollection::TFountainBracketCollection(TPersistent* owner, TItemFactory factory)
    : TNotifyCollection(owner, LimitedFactory(this, std::move(factory))) {}

platform::TCollection::TItemFactory TFountainBracketCollection::LimitedFactory(
    TFountainBracketCollection* self, TItemFactory make) {
    return [self, make = std::move(make)]() -> std::unique_ptr<platform::TCollectionItem> {
        // Checked before the item is made: with 13 items a fourteenth is created at index 13,
        // whose row state value 15 is the last that fits four bits; with 14 items the call throws
        // and the collection stays as it was.
        if (self->Count() >= kMaxItems)
            throw std::runtime_error("TFountainBracketCollection\r\nYou can not add item over " +
                                     std::to_string(kMaxItems));
        return make();
    };
}

const TPropertyTable& TFountainBracketCollection::ClassProperties() {
    static const TPropertyTable table("TFountainBracketCollection",
                                      &platform::TCollection::ClassProperties(), {});
    return table;
}

// The cast is unchecked, so a factory given to the protected constructor must make
// TFountainBracketItem or a class derived from it.
TFountainBracketItem& TFountainBracketCollection::Add() {
    return static_cast<TFountainBracketItem&>(TNotifyCollection::Add());
}

void TFountainBracketCollection::Assign(const TPersistent& source) {
    if (const auto* s = dynamic_cast<const TFountainBracketCollection*>(&source)) {
        if (s == this) return;
        bool same = s->Count() == Count();
        // Compared in order, since the order decides which bracket is tried first: the same items
        // in another sequence are a change.
        for (int i = 0; same && i < Count(); ++i) same = Items(i).SameAs(s->Items(i));
        if (same) return;
    }
    TNotifyCollection::Assign(source);
}

// ---- TFountain

TFountain::TFountain()
    : notifyEventList_(std::make_unique<engine::TChangeOnlyBatches<TNotifyEventList>>(this)),
      viewFont_(std::make_unique<platform::TFont>()) {
    viewFont_->SetColor(platform::clWindowText);
}

TFountain::~TFountain() = default;

// Built without a parent so that the result holds these entries alone. The Reserve entry
// dereferences its pointer, so a fountain that creates no Reserve colour has to leave that entry
// out of its table.
std::vector<TPropertyInfo> TFountain::OwnProperties() {
    using C = TFountain;
    TPropertyTable own =
        TPropertyTableBuilder<C>("TFountain", nullptr)
            .Collection(
                "Brackets",
                [](const C& c) -> const TFountainBracketCollection& { return c.Brackets(); })
            .Object("Reserve", [](const C& c) -> const TFountainColor& { return *c.Reserve(); })
            .StringList("ReserveWordList",
                        [](const C& c) -> const TStringList& { return c.ReserveWordList(); })
            .Boolean("HTMLMenuFlag", &C::HTMLMenuFlag, &C::SetHTMLMenuFlag)
            .Font("ViewFont", [](const C& c) -> const platform::TFont& { return c.ViewFont(); })
            .Boolean("OrgFont", &C::OrgFont, &C::SetOrgFont)
            .Boolean("OrgEditor", &C::OrgEditor, &C::SetOrgEditor)
            .Integer("TabCount", &C::TabCount, &C::SetTabCount)
            .Color("BackColor", &C::BackColor, &C::SetBackColor)
            .Boolean("OrgWrap", &C::OrgWrap, &C::SetOrgWrap)
            .Integer("AutoWrap", &C::AutoWrap, &C::SetAutoWrap)
            .StringList("OutLineWordList",
                        [](const C& c) -> const TStringList& { return c.OutLineWordList(); })
            .Build();
    return own.Items();
}

const TPropertyTable& TFountain::ClassProperties() {
    static const TPropertyTable table("TFountain", &TFileExtComponent::ClassProperties(),
                                      OwnProperties());
    return table;
}

// These virtual calls stand here because a call from the constructor would not reach a derived
// class's overrides. Each container is created before the Init method that fills it. Reserve is
// still null while InitBrackets and InitReserveWords run, so their overrides must not use it.
void TFountain::AfterConstruction() {
    TFileExtComponent::AfterConstruction();
    brackets_ = CreateBrackets();
    InitBrackets();
    reserveWordList_ = CreateWordList();
    InitReserveWords();
    CreateColors();
    outLineWordList_ = CreateWordList();
    InitOutLineWords();
}

void TFountain::Assign(const TPersistent& source) {
    if (&source == this) return;
    if (!dynamic_cast<const TFountain*>(&source)) return TFileExtComponent::Assign(source);
    // Lists are copied in place, which tells nobody; compare them to notify.
    std::vector<std::pair<const TPropertyInfo*, std::vector<std::string>>> lists;
    // Keeps the old contents of each word list for the comparison after the copy. FileExtList is
    // left out, so a change of file extensions alone is not reported from here.
    for (const TPropertyInfo& p : Properties().Items())
        if (p.Kind == TPropertyKind::StringList && !platform::SameIdent(p.Name, "FileExtList"))
            lists.emplace_back(&p, p.StringListOf(*this).ToVector());
    // Held until the comparison below is done, so colour, bracket and word list changes fall into
    // the same batch.
    platform::TUpdateGuard guard(*notifyEventList_);
    TFileExtComponent::Assign(source);
    for (const auto& [p, before] : lists)
        if (p->StringListOf(*this).ToVector() != before) notifyEventList_->Changed();
}

void TFountain::SetReserve(const TFountainColor& v) {
    if (reserve_) reserve_->Assign(v);
}

void TFountain::SetWordList(TStringList& list, const TStringList& value) {
    if (&list == &value || SameStrings(list, value)) return;
    list.Assign(value);
    notifyEventList_->Changed();
}

std::unique_ptr<TFountainColor> TFountain::CreateFountainColor() {
    auto color = std::make_unique<TFountainColor>();
    // The handler holds a plain pointer to the list. The list is declared before the fountain's
    // other members and so is destroyed after them, but a colour kept elsewhere must not change
    // once the fountain is gone.
    TNotifyEventList* list = notifyEventList_.get();
    color->OnChange = [list](TPersistent* sender) { list->ChildChanged(sender); };
    return color;
}

// The settings are made while the list is empty, so they hold for the first word added: after
// "Begin", adding "begin" leaves one entry.
std::unique_ptr<TStringList> TFountain::CreateWordList() {
    auto list = std::make_unique<TStringList>();
    list->SetSorted(true);
    list->SetDuplicates(platform::TDuplicates::dupIgnore);
    list->SetCaseSensitive(false);
    return list;
}

void TFountain::CreateColors() {
    reserve_ = CreateFountainColor();
}

// An override has to attach an equivalent OnChange handler, or bracket changes will not reach the
// change list.
std::unique_ptr<TFountainBracketCollection> TFountain::CreateBrackets() {
    auto brackets = std::make_unique<TFountainBracketCollection>(this);
    TNotifyEventList* list = notifyEventList_.get();
    brackets->OnChange = [list](TPersistent* sender) { list->ChildChanged(sender); };
    return brackets;
}

std::unique_ptr<TFountainParser> TFountain::CreateFountainParser() {
    return ParserClass()(*this);
}

std::unique_ptr<engine::TFountainParserBase> TFountain::CreateParser() {
    return CreateFountainParser();
}

// The visitor returns nothing, so the answer travels through italicFound_, which is reset first.
// The walk does not stop at the first hit, and a nested call on the same fountain would overwrite
// the flag.
bool TFountain::HasItalicColor(TPersistent& instance) {
    italicFound_ = false;
    engine::EnumProperties(
        instance, engine::TPropertyKinds::All(),
        [this](TPersistent& o, const TPropertyInfo& p) { CheckItalicProp(o, p); });
    return italicFound_;
}

// Only ever sets the flag, so a later upright colour cannot undo an earlier italic one. Object
// properties that are not colours fail the cast and are passed over.
void TFountain::CheckItalicProp(TPersistent& instance, const TPropertyInfo& prop) {
    if (prop.Kind != TPropertyKind::Object) return;
    const auto* color = dynamic_cast<const TFountainColor*>(&prop.ObjectOf(instance));
    if (color && (color->Style() & platform::fsItalic)) italicFound_ = true;
}

void TFountain::ApplyColorToAll(TPersistent& target, const TFountainColor& source, int mask) {
    // Restores the earlier source pointer on leaving, by exception too, so no pointer to the
    // caller's colour stays behind.
    platform::TScopedValue<const TFountainColor*> applying(applySource_, &source);
    applyMask_ = mask;
    engine::EnumProperties(
        target, engine::TPropertyKinds::All(),
        [this](TPersistent& o, const TPropertyInfo& p) { ApplyColorProp(o, p); });
}

void TFountain::ApplyColorProp(TPersistent& instance, const TPropertyInfo& prop) {
    if (prop.Kind != TPropertyKind::Object || !applySource_) return;
    auto* color = dynamic_cast<TFountainColor*>(&prop.MutableObject(instance));
    if (!color) return;
    // The bits are tested independently: a mask of 5 (1 + 4) copies background and style and keeps
    // the text colour. Each part goes through its own setter, so a caller that wants a single
    // notification has to batch the whole walk.
    if (applyMask_ & 1) color->SetBkColor(applySource_->BkColor());
    if (applyMask_ & 2) color->SetColor(applySource_->Color());
    if (applyMask_ & 4) color->SetStyle(applySource_->Style());
}

}  // namespace tev::colouring
