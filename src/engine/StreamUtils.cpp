/*
 * Saves and loads a byte string as one binary value of the settings database. Both directions
 * build the key path the same way and open their own store for the one call; an ERegistryError
 * becomes false or nullopt, while other exceptions pass through.
 */
#include "engine/StreamUtils.h"

#include "platform/core/RegistryStore.h"

namespace tev::engine {
namespace {

// Joins with exactly one backslash added, so "A" and "B" give "A\B"; an empty key leaves the
// backslash at the end.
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
        platform::TRegistryStore store;
        store.WriteBinary(KeyPath(rootPath, key), valueName, bytes);
        return true;
    } catch (const platform::ERegistryError&) {
        return false;
    }
}

std::optional<std::string> ReadStreamFromRegistry(std::string_view rootPath, std::string_view key,
                                                  std::string_view valueName) {
    try {
        platform::TRegistryStore store;
        return store.ReadBinary(KeyPath(rootPath, key), valueName);
    } catch (const platform::ERegistryError&) {
        return std::nullopt;
    }
}

}  // namespace tev::engine
