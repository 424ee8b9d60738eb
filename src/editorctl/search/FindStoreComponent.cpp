/*
 * Holds the last search and publishes it under property names for storing. Both SetFindString and
 * SetSearch report through OnFindStringChange, but the separate option setters change their sets
 * silently.
 */
#include "editorctl/search/FindStoreComponent.h"

namespace tev::editorctl {

const platform::TPropertyTable& TFindStoreComponent::ClassProperties() {
    using C = TFindStoreComponent;
    // Built once, on the first call, on top of the base class's table. The option names stand in
    // bit order, so sfrRegexp at index 11 is bit 11; moving a name would change what a stored set
    // means.
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<C>("TFindStoreComponent",
                                           &engine::TStoreComponent::ClassProperties())
            .String("FindString", &C::FindString,
                    [](C& c, const std::string& v) { c.SetFindString(v); })
            .Set("SearchOptions",
                 {"sfrDown", "sfrMatchCase", "sfrWholeWord", "sfrNoMatchZenkaku", "sfrReplace",
                  "sfrReplaceAll", "sfrReplaceConfirm", "sfrIncludeCRLF", "sfrIncludeSpace",
                  "sfrWholeFile", "sfrReplaceAllFile", "sfrRegexp", "sfrFuzzy"},
                 &C::SearchOptions, &C::SetSearchOptions, 0)
            .Set("ExSearchOptions", KestoExSearchOptionNames(), &C::ExSearchOptions,
                 &C::SetExSearchOptions, 0)
            .Build();
    return table;
}

void TFindStoreComponent::SetFindString(std::string_view value) {
    if (value == findString_) return;
    findString_ = value;
    // The text is stored first, so a handler reads the new one, and setting the same text again
    // from there ends at the comparison.
    engine::CallNotifyEvent(OnFindStringChange, this);
}

void TFindStoreComponent::SetSearch(std::string_view findString, TFindSearchOptions options,
                                    TKestoExSearchOptions exOptions) {
    if (findString != findString_) findString_ = findString;
    if (options != searchOptions_) searchOptions_ = options;
    if (exOptions != exSearchOptions_) exSearchOptions_ = exOptions;
    engine::CallNotifyEvent(OnFindStringChange, this);
}

}  // namespace tev::editorctl
