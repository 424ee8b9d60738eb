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
// The bytes of that value; nothing when it is absent, longer than a stored component may be
// (kMaxSettingStreamBytes) or the database cannot be read.
std::optional<std::string> ReadStreamFromRegistry(std::string_view rootPath, std::string_view key,
                                                  std::string_view valueName);

// The stream as hexadecimal lines in section `section` of the ini file: name + "_c" holds
// the number of lines, name + "_d0" ... the lines; lines the stream no longer needs go,
// and no bytes remove the count too. The file is rewritten whole, atomically; false when
// it could not be.
bool WriteStreamToIni(std::string_view bytes, std::u16string_view fileName,
                      std::string_view section, std::string_view name);
// The stored bytes; nothing when no stream is stored or what is stored makes no sense.
std::optional<std::string> ReadStreamFromIni(std::u16string_view fileName, std::string_view section,
                                             std::string_view name);
// True when the ini file holds a line count for the name, readable or not.
bool IniStreamStored(std::u16string_view fileName, std::string_view section, std::string_view name);

}  // namespace tev::engine
