#pragma once
// The 32-bit values the line comparer starts from: the reflected CRC-32 of a line's bytes
// (polynomial 0xEDB88320, preset and final inversion all ones, zlib's value), after the
// compare window's two ignore options have been applied to the Shift-JIS text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tev::tools {

// 0 for a length of 0 or less.
std::uint32_t CalcCrc32(const void* buffer, std::ptrdiff_t length);
inline std::uint32_t CalcCrc32(std::string_view bytes) {
    return CalcCrc32(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()));
}

// The text a line is compared by. ignoreBlanks drops single-byte spaces and tabs (the
// full-width space stays); ignoreCase then folds ASCII letters, never a trail byte, so that
// ア (83 41) stays apart from ヂ (83 61). `out` is overwritten.
void NormalizeLine(std::string_view line, bool ignoreCase, bool ignoreBlanks, std::string& out);

// CalcCrc32 of the normalised line, found in one pass over the line without writing the
// normalised text anywhere.
std::uint32_t LineHash(std::string_view line, bool ignoreCase, bool ignoreBlanks);

// Whether the two lines normalise to the same text, compared without writing it anywhere.
bool SameNormalizedLine(std::string_view a, std::string_view b, bool ignoreCase, bool ignoreBlanks);

}  // namespace tev::tools
