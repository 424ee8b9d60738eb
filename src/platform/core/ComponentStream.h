#pragma once
// The binary component stream ("TPF0") of stored objects, in the layout of the original
// platform so that keyword files and settings written by the Windows version load, and
// its hexadecimal line form for ini files.
//
// Layout: "TPF0", the class name and the component name as short strings (length byte
// and bytes), the properties, a zero byte, the (absent) child components, a zero byte.
// A property is its name as a short string ("Font.Name" for a property of a nested
// object) and a tagged value: integers in the smallest of 1, 2, 4 or 8 little-endian
// bytes, strings with a 1-byte (up to 255) or 4-byte length, wide strings as a 4-byte
// count of UTF-16LE units, enumerations and named colours as identifiers, Booleans as
// their own tags, sets as identifiers up to an empty one, string lists as
// "Name.Strings" with a list of strings, collections as a list of items, each a list of
// properties, closed by zero bytes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/PropertyTable.h"

namespace tev::platform {

// The stream of the component's published properties.
std::string WriteComponentStream(const TPersistent& component);

// Reads the stream into a new object of the component's class (CreateNew) and assigns that
// to the component only when every byte made sense: a bad signature, a truncated value,
// an unknown property or a value of the wrong kind leaves the component unchanged and
// gives false (with the reason in `error` when given). The name inside the stream is
// never given to the component.
bool ReadComponentStream(TPersistent& component, std::string_view bytes,
                         std::string* error = nullptr);

// The bytes as upper-case hexadecimal, 64 digits (32 bytes) a line; the last line holds
// the rest. No bytes give no lines.
std::vector<std::string> StreamToHexLines(std::string_view bytes);

// The bytes of hexadecimal lines, or nothing when a line is empty (a missing line reads
// as empty), has an odd length or holds a character that is not a hexadecimal digit.
std::optional<std::string> HexLinesToStream(const std::vector<std::string>& lines);

}  // namespace tev::platform
