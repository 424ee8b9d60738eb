/*
 * Moves a component to and from one stream of bytes, kept in an ini file or in the settings
 * database. Writing turns the whole component into bytes first and then hands them to the stream
 * helpers. Reading fetches the bytes and passes them to LoadStream, which sorts the outcome into
 * loaded, missing or damaged. The file extension component adds a published string list and a
 * lookup in it.
 */
#include "engine/settings/StoreComponent.h"

#include "engine/settings/StreamUtils.h"
#include "platform/core/ComponentStream.h"

namespace tev::engine {

const platform::TPropertyTable& TStoreComponent::ClassProperties() {
    static const platform::TPropertyTable table("TStoreComponent",
                                                &platform::TComponent::ClassProperties(), {});
    return table;
}

TStreamLoad TStoreComponent::LoadStream(const std::optional<std::string>& bytes) {
    // An empty stream counts as nothing stored, so it reports Missing and not Damaged.
    if (!bytes || bytes->empty()) return TStreamLoad::Missing;
    return platform::ReadComponentStream(*this, *bytes) ? TStreamLoad::Loaded
                                                        : TStreamLoad::Damaged;
}

TStreamLoad TStoreComponent::ReadIni(std::u16string_view fileName, std::string_view section,
                                     std::string_view name) {
    const std::optional<std::string> bytes = ReadStreamFromIni(fileName, section, name);
    // The read gives nothing both for an absent stream and for an unreadable one. A line count
    // still present under the name tells them apart: with name "Font", an existing "Font_c" means
    // Damaged, no such key means Missing.
    if (!bytes && IniStreamStored(fileName, section, name)) return TStreamLoad::Damaged;
    return LoadStream(bytes);
}

bool TStoreComponent::WriteIni(std::u16string_view fileName, std::string_view section,
                               std::string_view name) const {
    return WriteStreamToIni(platform::WriteComponentStream(*this), fileName, section, name);
}

TStreamLoad TStoreComponent::ReadReg(std::string_view rootPath, std::string_view key,
                                     std::string_view valueName) {
    // There is no second check here as in ReadIni, so an overlong value or a failed database read
    // also comes out as Missing.
    return LoadStream(ReadStreamFromRegistry(rootPath, key, valueName));
}

bool TStoreComponent::WriteReg(std::string_view rootPath, std::string_view key,
                               std::string_view valueName) const {
    return WriteStreamToRegistry(platform::WriteComponentStream(*this), rootPath, key, valueName);
}

TFileExtComponent::TFileExtComponent() {
    // Set in the constructor, so the rules are in force before AfterConstruction lets a derived
    // class add its default extensions.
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
    // Find needs somewhere to put the position; only its yes or no is used.
    int index;
    return fileExtList_.Find(ext, index);
}

}  // namespace tev::engine
