#include "tools/diff/LineHash.h"

#include <algorithm>
#include <array>
#include <utility>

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

inline std::uint64_t LoadLittle64(const unsigned char* p) {
    return std::uint64_t{LoadLittle32(p)} | std::uint64_t{LoadLittle32(p + 4)} << 32;
}

// Eight bytes into the CRC, the first in the low byte of `word`.
inline std::uint32_t CrcStep8(std::uint32_t crc, std::uint64_t word) {
    const auto& t = kCrcTables;
    const auto lo = static_cast<std::uint32_t>(word) ^ crc;
    const auto hi = static_cast<std::uint32_t>(word >> 32);
    return t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
           t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
}

inline std::uint32_t CrcStep1(std::uint32_t crc, std::uint64_t byte) {
    return kCrcTables[0][(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

// The CRC of bytes that come a word or a byte at a time, eight bytes a step however they
// come: bytes short of a whole word wait for the next ones.
class TCrcStream {
public:
    void Word(std::uint64_t word) {
        if (staged_ == 0) {
            crc_ = CrcStep8(crc_, word);
            return;
        }
        const unsigned shift = 8 * staged_;
        crc_ = CrcStep8(crc_, stage_ | word << shift);
        stage_ = word >> (64 - shift);
    }
    void Byte(unsigned char c) {
        stage_ |= std::uint64_t{c} << (8 * staged_);
        if (++staged_ < 8) return;
        crc_ = CrcStep8(crc_, stage_);
        stage_ = 0;
        staged_ = 0;
    }
    // CalcCrc32 of all the bytes given: 0 for none, as the CRC of nothing is.
    std::uint32_t Value() const {
        std::uint32_t crc = crc_;
        for (unsigned k = 0; k < staged_; ++k) crc = CrcStep1(crc, stage_ >> (8 * k));
        return crc ^ 0xFFFFFFFFu;
    }

private:
    std::uint32_t crc_ = 0xFFFFFFFFu;
    std::uint64_t stage_ = 0;
    unsigned staged_ = 0;
};

constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether any byte of `word` is `b`.
inline bool HasByte(std::uint64_t word, unsigned char b) {
    const std::uint64_t x = word ^ (kEachByte * b);
    return ((x - kEachByte) & ~x & kHighBits) != 0;
}

// Whether any byte of `word` is an ASCII capital.
inline bool HasCapital(std::uint64_t word) {
    const std::uint64_t low7 = word & ~kHighBits;
    // Bit 7 of each byte: its low seven bits are above '@' and below '['; and the byte is
    // below 80.
    const std::uint64_t aboveAt = low7 + kEachByte * (127 - '@');
    const std::uint64_t belowBracket = kEachByte * (127 + '[') - low7;
    return (aboveAt & belowBracket & ~word & kHighBits) != 0;
}

// A line's normalised bytes one at a time: blanks dropped, then ASCII capitals folded where
// Cp932CharLength's rule over the remaining bytes makes them characters of their own. A lead
// byte's partner is known only from the byte kept after it, so the walk remembers whether
// the last byte kept was a lead byte that starts a character.
class TNormalizer {
public:
    TNormalizer(bool ignoreCase, bool ignoreBlanks)
        : ignoreCase_(ignoreCase), ignoreBlanks_(ignoreBlanks) {}

    // Whether `c` is kept, and if so `c` as it is kept.
    bool Take(unsigned char& c) {
        if (ignoreBlanks_ && (c == ' ' || c == '\t')) return false;
        if (!ignoreCase_) return true;
        if (std::exchange(afterLead_, false) && platform::Cp932IsTrailByte(c)) return true;
        if (platform::Cp932IsLeadByte(c)) {
            afterLead_ = true;
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c + 32);
        }
        return true;
    }
    // Whether the eight bytes of `word` are all kept as they are; if so they are taken.
    bool TakeWord(std::uint64_t word) {
        if (ignoreBlanks_ && (HasByte(word, ' ') || HasByte(word, '\t'))) return false;
        if (!ignoreCase_) return true;
        if (HasCapital(word)) return false;
        if ((word & kHighBits) == 0) {
            // However the first byte pairs, the last is no lead byte.
            afterLead_ = false;
        } else {
            for (int k = 0; k < 8; ++k) {
                auto c = static_cast<unsigned char>(word >> (8 * k));
                Take(c);
            }
        }
        return true;
    }

private:
    bool ignoreCase_, ignoreBlanks_;
    bool afterLead_ = false;
};

}  // namespace

std::uint32_t CalcCrc32(const void* buffer, std::ptrdiff_t length) {
    if (length <= 0) return 0;
    const auto* p = static_cast<const unsigned char*>(buffer);
    auto n = static_cast<std::size_t>(length);
    std::uint32_t crc = 0xFFFFFFFFu;
    for (; n >= 8; p += 8, n -= 8) crc = CrcStep8(crc, LoadLittle64(p));
    for (; n > 0; ++p, --n) crc = CrcStep1(crc, *p);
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
    TNormalizer normalizer(ignoreCase, ignoreBlanks);
    TCrcStream crc;
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* const end = p + line.size();
    while (p != end) {
        // A word that the options leave as it is goes in whole; one with something to drop or
        // fold goes byte by byte, and so do the last few bytes.
        if (end - p >= 8) {
            const std::uint64_t word = LoadLittle64(p);
            if (normalizer.TakeWord(word)) {
                crc.Word(word);
                p += 8;
                continue;
            }
        }
        for (const auto* stop = std::min(end, p + 8); p != stop; ++p) {
            unsigned char c = *p;
            if (normalizer.Take(c)) crc.Byte(c);
        }
    }
    return crc.Value();
}

bool SameNormalizedLine(std::string_view a, std::string_view b, bool ignoreCase,
                        bool ignoreBlanks) {
    if (a == b) return true;
    if (!ignoreCase && !ignoreBlanks) return false;
    TNormalizer na(ignoreCase, ignoreBlanks), nb(ignoreCase, ignoreBlanks);
    std::size_t i = 0, j = 0;
    // The next kept byte of a line, or -1 at its end.
    const auto next = [](std::string_view line, std::size_t& at, TNormalizer& n) {
        while (at < line.size()) {
            auto c = static_cast<unsigned char>(line[at++]);
            if (n.Take(c)) return int{c};
        }
        return -1;
    };
    for (;;) {
        const int ca = next(a, i, na);
        if (ca != next(b, j, nb)) return false;
        if (ca < 0) return true;
    }
}

}  // namespace tev::tools
