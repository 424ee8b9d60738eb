#pragma once
// The program-wide last search: the search text and both option sets that the find and
// replace dialogs and the search commands read and write. A new search text is announced,
// so the windows can take it over; it stores itself like any stored component.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editorctl/search/KestoExSearchOptions.h"
#include "engine/settings/NotifyPersistent.h"
#include "engine/settings/StoreComponent.h"

namespace tev::editorctl {

// The engine's plain-search flags (sfrDown, sfrMatchCase, ...), bit n for member n.
using TFindSearchOptions = std::uint16_t;

class TFindStoreComponent : public engine::TStoreComponent {
public:
    static const platform::TPropertyTable& ClassProperties();
    const platform::TPropertyTable& Properties() const override { return ClassProperties(); }
    std::unique_ptr<platform::TPersistent> CreateNew() const override {
        return engine::CreateComponent<TFindStoreComponent>();
    }

    const std::string& FindString() const { return findString_; }
    // A different text is stored and announced; the same text changes nothing.
    void SetFindString(std::string_view value);
    TFindSearchOptions SearchOptions() const { return searchOptions_; }
    void SetSearchOptions(TFindSearchOptions value) { searchOptions_ = value; }
    TKestoExSearchOptions ExSearchOptions() const { return exSearchOptions_; }
    void SetExSearchOptions(TKestoExSearchOptions value) { exSearchOptions_ = value; }
    // Stores all three and announces the search, also when nothing changed.
    void SetSearch(std::string_view findString, TFindSearchOptions options,
                   TKestoExSearchOptions exOptions);

    engine::TNotifyEvent OnFindStringChange;

private:
    std::string findString_;
    TFindSearchOptions searchOptions_ = 0;
    TKestoExSearchOptions exSearchOptions_ = 0;
};

}  // namespace tev::editorctl
