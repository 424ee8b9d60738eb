/*
 * Connects view settings to the fountain that really holds them. The registered factory makes the
 * fountain, the constructor subscribes to its changes, and the destructor unsubscribes; property
 * access goes through to the fountain. A factory must be set before the one-argument constructor
 * is used.
 */
#include "engine/settings/EditorViewInfo.h"

#include <stdexcept>

namespace tev::engine {

namespace {

// A local static is created on first use, so registering during start-up does not depend on
// initialisation order between source files.
TEditorFountainFactory& Factory() {
    static TEditorFountainFactory factory;
    return factory;
}

// An empty std::function and a factory returning null are reported separately, so the result is
// never null.
std::unique_ptr<TEditorViewFountain> MakeFountain() {
    if (!Factory()) throw std::logic_error("no editor fountain has been registered");
    std::unique_ptr<TEditorViewFountain> fountain = Factory()();
    if (!fountain) throw std::logic_error("the editor fountain factory made nothing");
    return fountain;
}

}  // namespace

// Replaces the earlier factory; views already built keep their fountains.
void SetEditorFountainFactory(TEditorFountainFactory factory) {
    Factory() = std::move(factory);
}

bool HasEditorFountainFactory() {
    return static_cast<bool>(Factory());
}

TEditorViewInfo::TEditorViewInfo(platform::TPersistent* owner)
    : TEditorViewInfo(owner, MakeFountain()) {}

TEditorViewInfo::TEditorViewInfo(platform::TPersistent* owner,
                                 std::unique_ptr<TEditorViewFountain> fountain)
    : owner_(owner), fountain_(std::move(fountain)) {
    // Guards the constructor that receives a fountain from a derived class. Throwing here skips
    // the destructor, which would use the null pointer.
    if (!fountain_) throw std::logic_error("a view needs a fountain");
    fountain_->ViewNotifyEventList().Add(Handler());
}

TEditorViewInfo::~TEditorViewInfo() {
    // Must happen while fountain_ is still alive, before the members are destroyed.
    fountain_->ViewNotifyEventList().Remove(Handler());
}

// Add and Remove both use this, so they name the same object and method.
TNotifyMethod TEditorViewInfo::Handler() {
    return TNotifyMethod(static_cast<TNotifyPersistent*>(this), &TNotifyPersistent::ChildChanged);
}

const platform::TPropertyTable& TEditorViewInfo::ClassProperties() {
    using C = TEditorViewInfo;
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<C>("TEditorViewInfo",
                                           &TSettingsPersistent::ClassProperties())
            .Collection("Brackets",
                        [](const C& c) -> const platform::TCollection& { return c.Brackets(); })
            .Object("Colors", [](const C& c) -> const platform::TPersistent& { return c.Colors(); })
            .String("Commenter", &C::Commenter, &C::SetCommenter)
            .Boolean("ControlCode", &C::ControlCode, &C::SetControlCode)
            .String("HexPrefix", &C::HexPrefix, &C::SetHexPrefix)
            .Boolean("Mail", &C::Mail, &C::SetMail)
            .String("Quotation", &C::Quotation, &C::SetQuotation)
            .Boolean("Url", &C::Url, &C::SetUrl)
            .Build();
    return table;
}

void TEditorViewInfo::SetQuotation(const std::string& v) {
    // "abc" becomes "a", and an empty string stays empty because substr(0, 1) accepts it.
    fountain_->SetQuotation(v.substr(0, 1));
}

}  // namespace tev::engine
