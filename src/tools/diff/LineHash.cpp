#include "tools/diff/LineHash.h"

#include <array>

#include "platform/core/Cp932.h"

namespace tev::tools {
namespace {

// Eight tables so that the loop below takes eight bytes a step; the first is the usual
// byte-wise table, and every table gives the same CRC as stepping byte by byte.
using TCrcTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr TCrcTables MakeCrcTables() {
    TCrcTables t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        t[0][i] = c;
    }
    for (std::size_t k = 1; k < t.size(); ++k)
        for (std::size_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    return t;
}

constexpr TCrcTables kCrcTables = MakeCrcTables();

inline std::uint32_t LoadLittle32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

}  // namespace

std::uint32_t CalcCrc32(const void* buffer, std::ptrdiff_t length) {
    if (length <= 0) return 0;
    const auto& t = kCrcTables;
    const auto* p = static_cast<const unsigned char*>(buffer);
    auto n = static_cast<std::size_t>(length);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (; n >= 8; p += 8, n -= 8) {
        const std::uint32_t lo = LoadLittle32(p) ^ crc;
        const std::uint32_t hi = LoadLittle32(p + 4);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
    }
    for (; n > 0; ++p, --n) crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void NormalizeLine(std::string_view line, bool ignoreCase, bool ignoreBlanks, std::string& out) {
    out.clear();
    if (!ignoreBlanks) {
        out.assign(line);
    } else {
        // A trail byte is never a space or a tab, so dropping them splits no character.
        out.reserve(line.size());
        std::size_t run = 0;  // where the run of kept bytes began
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != ' ' && line[i] != '\t') continue;
            out.append(line.substr(run, i - run));
            run = i + 1;
        }
        out.append(line.substr(run));
    }
    if (!ignoreCase) return;
    for (std::size_t i = 0; i < out.size();) {
        const std::size_t len = platform::Cp932CharLength(out, i);
        if (len == 1 && out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] + 32);
        i += len;
    }
}

std::uint32_t LineHash(std::string_view line, bool ignoreCase, bool ignoreBlanks) {
    if (!ignoreCase && !ignoreBlanks) return CalcCrc32(line);
    std::string text;
    NormalizeLine(line, ignoreCase, ignoreBlanks, text);
    return CalcCrc32(text);
}

}  // namespace tev::tools
