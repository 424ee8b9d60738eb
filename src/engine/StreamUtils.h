#pragma once
// Where the component streams of stored components are kept: one binary value of the
// settings database (in place of the registry), or hexadecimal lines in an ini file.

#include <optional>
#include <string>
#include <string_view>

namespace tev::engine {

// The stream as the binary value `valueName` of the key rootPath + "\" + key, created when
// missing. False when the database could not be written.
bool WriteStreamToRegistry(std::string_view bytes, std::string_view rootPath, std::string_view key,
                           std::string_view valueName);
// The bytes of that value; nothing when it is absent or the database cannot be read.
std::optional<std::string> ReadStreamFromRegistry(std::string_view rootPath, std::string_view key,
                                                  std::string_view valueName);

}  // namespace tev::engine
