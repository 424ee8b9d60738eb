/*
 * Puts component streams into the settings database or an ini file and gets them back. Storage
 * exceptions named in the handlers become false or an empty optional, so callers test a result;
 * other exception types pass through. Each registry call opens the store anew and keeps no state
 * between calls.
 */
#include "engine/settings/StreamUtils.h"

#include "foundation/IniFile.h"
#include "foundation/RegManager.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"

namespace tev::engine {
namespace {

// Joins with exactly one added backslash and trims nothing: "A" and "B" give "A\B", while a root
// already ending in a backslash gets two.
std::string KeyPath(std::string_view rootPath, std::string_view key) {
    std::string path(rootPath);
    path += '\\';
    path += key;
    return path;
}

}  // namespace

bool WriteStreamToRegistry(std::string_view bytes, std::string_view rootPath, std::string_view key,
                           std::string_view valueName) {
    try {
        foundation::OpenSettingsStore()->WriteBinary(KeyPath(rootPath, key), valueName, bytes);
        return true;
    } catch (const platform::ERegistryError&) {
        return false;
    }
}

std::optional<std::string> ReadStreamFromRegistry(std::string_view rootPath, std::string_view key,
                                                  std::string_view valueName) {
    try {
        // The size limit goes into the read itself, and a value beyond it comes back as nothing,
        // just like an absent one.
        return foundation::OpenSettingsStore()->ReadBinary(KeyPath(rootPath, key), valueName,
                                                           foundation::kMaxSettingStreamBytes);
    } catch (const platform::ERegistryError&) {
        return std::nullopt;
    }
}

bool WriteStreamToIni(std::string_view bytes, std::u16string_view fileName,
                      std::string_view section, std::string_view name) {
    try {
        foundation::SaveStreamToIni(bytes, fileName, section, name);
        return true;
    } catch (const foundation::ERegManagerError&) {
        return false;
    } catch (const foundation::EIniFileError&) {
        return false;
    }
}

std::optional<std::string> ReadStreamFromIni(std::u16string_view fileName, std::string_view section,
                                             std::string_view name) {
    return foundation::LoadStreamFromIni(fileName, section, name);
}

bool IniStreamStored(std::u16string_view fileName, std::string_view section,
                     std::string_view name) {
    // The result is held in a local so that the reference taken from it stays valid during the
    // lookup.
    const auto shared = foundation::ReadIniFileShared(platform::WideToNative(fileName));
    const foundation::TMemIniFile& ini = *shared;
    // Only the presence of the count is tested, not its value or the data lines, so this is true
    // even where ReadStreamFromIni gives nothing.
    return ini.ValueExists(section, std::string(name) + "_c");
}

}  // namespace tev::engine
