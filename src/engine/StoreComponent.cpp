#include "engine/StoreComponent.h"

namespace tev::engine {

const platform::TPropertyTable& TStoreComponent::ClassProperties() {
    static const platform::TPropertyTable table("TStoreComponent",
                                                &platform::TComponent::ClassProperties(), {});
    return table;
}

TFileExtComponent::TFileExtComponent() {
    fileExtList_.SetSorted(true);
    fileExtList_.SetDuplicates(platform::TDuplicates::dupIgnore);
}

const platform::TPropertyTable& TFileExtComponent::ClassProperties() {
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<TFileExtComponent>("TFileExtComponent",
                                                           &TStoreComponent::ClassProperties())
            .StringList("FileExtList",
                        [](const TFileExtComponent& c) -> const platform::TStringList& {
                            return c.FileExtList();
                        })
            .Build();
    return table;
}

bool TFileExtComponent::HasFileExt(std::string_view ext) const {
    if (fileExtList_.Empty()) return false;
    int index;
    return fileExtList_.Find(ext, index);
}

}  // namespace tev::engine
