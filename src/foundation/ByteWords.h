#pragma once
// Byte ranges and eight-byte words, shared by the encoding scanners.

#include <cstdint>
#include <cstring>

namespace tev::foundation::bytes {

inline bool InRange(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) {
    return b >= lo && b <= hi;
}

inline constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

inline std::uint64_t Load8(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

}  // namespace tev::foundation::bytes
