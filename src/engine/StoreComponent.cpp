/*
 * Loads and saves a component's published properties as one byte stream, in memory or in the
 * registry, and adds a variant that keeps a list of file extensions. Reading tells an absent
 * stream from an unreadable one, so a caller can treat the two differently.
 */
#include "engine/StoreComponent.h"

#include "engine/StreamUtils.h"
#include "platform/core/ComponentStream.h"

namespace tev::engine {

const platform::TPropertyTable& TStoreComponent::ClassProperties() {
    static const platform::TPropertyTable table("TStoreComponent",
                                                &platform::TComponent::ClassProperties(), {});
    return table;
}

TStreamLoad TStoreComponent::LoadStream(const std::optional<std::string>& bytes) {
    // An empty value counts as Missing, like an absent one; Damaged is kept for bytes that are
    // there but cannot be read.
    if (!bytes || bytes->empty()) return TStreamLoad::Missing;
    return platform::ReadComponentStream(*this, *bytes) ? TStreamLoad::Loaded
                                                        : TStreamLoad::Damaged;
}

TStreamLoad TStoreComponent::ReadReg(std::string_view rootPath, std::string_view key,
                                     std::string_view valueName) {
    return LoadStream(ReadStreamFromRegistry(rootPath, key, valueName));
}

bool TStoreComponent::WriteReg(std::string_view rootPath, std::string_view key,
                               std::string_view valueName) const {
    return WriteStreamToRegistry(platform::WriteComponentStream(*this), rootPath, key, valueName);
}

TFileExtComponent::TFileExtComponent() {
    // Set in the constructor, so the rules already hold when AfterConstruction runs
    // InitFileExtList to add default extensions.
    fileExtList_.SetSorted(true);
    fileExtList_.SetDuplicates(platform::TDuplicates::dupIgnore);
}

const platform::TPropertyTable& TFileExtComponent::ClassProperties() {
    static const platform::TPropertyTable table =
        platform::TPropertyTableBuilder<TFileExtComponent>("TFileExtComponent",
                                                           &TStoreComponent::ClassProperties())
            .StringList("FileExtList",
                        [](const TFileExtComponent& c) -> const platform::TStringList& {
                            // The const parameter picks the read-only accessor, and the
                            // spelled-out return type hands back the list itself where a deduced
                            // one would copy it.
                            return c.FileExtList();
                        })
            .Build();
    return table;
}

bool TFileExtComponent::HasFileExt(std::string_view ext) const {
    if (fileExtList_.Empty()) return false;
    int index;
    // Only the yes or no counts, and index is there because Find demands it. The extension is
    // passed on as given, so it must be written as in the list, with or without its dot.
    return fileExtList_.Find(ext, index);
}

}  // namespace tev::engine
