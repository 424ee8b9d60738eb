#include "foundation/EncodingDetect.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/EncodingConvert.h"
#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include "foundation/ByteWords.h"
#endif

namespace tev::foundation {
namespace {

constexpr std::uint8_t kEsc = 0x1B, kSO = 0x0E, kSI = 0x0F;

using bytes::InRange;

// The scanned part of an input, whose byte reads beyond the end fail instead of reading on.
class Bytes {
public:
    explicit Bytes(std::string_view text) : text_(text.substr(0, kDetectLimit)) {}
    std::size_t size() const { return text_.size(); }
    bool Has(std::size_t i) const { return i < text_.size(); }
    std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(text_[i]); }
    // True when byte i exists and lies in lo-hi.
    bool Is(std::size_t i, std::uint8_t lo, std::uint8_t hi) const {
        return Has(i) && InRange((*this)[i], lo, hi);
    }
    bool Is(std::size_t i, std::uint8_t b) const { return Has(i) && (*this)[i] == b; }
    std::string_view view() const { return text_; }
    const unsigned char* data() const {
        return reinterpret_cast<const unsigned char*>(text_.data());
    }

private:
    std::string_view text_;
};

// Up to the first NUL byte, as the kana guesser reads.
std::string_view UpToNul(std::string_view text) {
    text = text.substr(0, kDetectLimit);
    return text.substr(0, text.find('\0'));
}

bool IsSjisLead(std::uint8_t b) {
    return platform::Cp932IsLeadByte(b);
}
bool IsSjisTrail(std::uint8_t b) {
    return platform::Cp932IsTrailByte(b);
}

// Where the characters of Japanese UTF-7 text lie: Latin-1, Greek and Cyrillic, general
// punctuation to the symbols, kana, the unified ideographs, the full-width forms.
bool InUtf7Ranges(unsigned ch) {
    auto in = [ch](unsigned lo, unsigned hi) { return ch >= lo && ch <= hi; };
    return in(0x20, 0xFF) || in(0x390, 0x45F) || in(0x2000, 0x266F) || in(0x3000, 0x30FF) ||
           in(0x4E00, 0x9F80) || in(0xFF00, 0xFFEF);
}

using bytes::kHighBits;
using bytes::kLowBits;

using bytes::Load8;
// True when none of the eight bytes is 0 or 80 and above.
inline bool AllAsciiNoNul(std::uint64_t w) {
    return ((w | ((w - kLowBits) & ~w)) & kHighBits) == 0;
}

// How far from `i` the bytes run below 80 (none of them NUL when `nul` is false), in
// steps of eight: the scorers pass over such bytes one at a time without any effect.
inline std::size_t SkipAscii(const unsigned char* s, std::size_t i, std::size_t n, bool nul) {
    while (i + 8 <= n) {
        const std::uint64_t w = Load8(s + i);
        if (nul ? (w & kHighBits) != 0 : !AllAsciiNoNul(w)) break;
        i += 8;
    }
    return i;
}

// The next ESC, SO or SI from `i`, or n.
std::size_t NextShift(const unsigned char* s, std::size_t i, std::size_t n) {
    auto hasZero = [](std::uint64_t w) { return ((w - kLowBits) & ~w & kHighBits) != 0; };
    while (i + 8 <= n) {
        const std::uint64_t w = Load8(s + i);
        // SO (0E) and SI (0F) turn into 00 and 01, which lose their low bit to the mask.
        if (hasZero((w ^ 0x0E0E0E0E0E0E0E0Eull) & 0xFEFEFEFEFEFEFEFEull) ||
            hasZero(w ^ 0x1B1B1B1B1B1B1B1Bull))
            break;
        i += 8;
    }
    while (i < n && s[i] != kSO && s[i] != kSI && s[i] != kEsc) ++i;
    return i;
}

bool IsSjisKanaCode(std::uint16_t code) {
    const int a = code >> 8, b = code & 0xFF;
    return (a == 0x82 && InRange(b, 0x9F, 0xF1)) ||
           (a == 0x83 && (InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0x93)));
}

// The answers the kana guesser needs for every pair, from the codec's tables, built once:
// whether an EUC-JP pair is a character and a kana, whether a Shift-JIS pair counts, and
// whether a UTF-16 unit is a kana of Shift-JIS.
struct TKanaTables {
    std::array<std::uint8_t, 94 * 94> euc{};  // bit 0: a character, bit 1: a kana
    std::array<std::uint64_t, 1024> sjisPair{};
    std::array<std::uint64_t, 1024> utf8Kana{};

    static bool Test(const std::array<std::uint64_t, 1024>& bits, unsigned i) {
        return (bits[i >> 6] >> (i & 63)) & 1;
    }
    static void Set(std::array<std::uint64_t, 1024>& bits, unsigned i) {
        bits[i >> 6] |= std::uint64_t{1} << (i & 63);
    }
};

const TKanaTables& KanaTables() {
    static const std::unique_ptr<TKanaTables> tables = [] {
        auto t = std::make_unique<TKanaTables>();
        const platform::TCp932Tables& cp = platform::Cp932Tables();
        for (int a = 0xA1; a <= 0xFE; ++a) {
            for (int b = 0xA1; b <= 0xFE; ++b) {
                const std::uint16_t sjis = JisToSjisCode(a & 0x7F, b & 0x7F);
                if (cp.decode[sjis] == platform::kCp932NoCode) continue;
                t->euc[(a - 0xA1) * 94 + (b - 0xA1)] = 1 | (IsSjisKanaCode(sjis) ? 2 : 0);
            }
        }
        for (unsigned code = 0x8100; code < 0x10000; ++code) {
            const auto lead = static_cast<std::uint8_t>(code >> 8);
            const auto trail = static_cast<std::uint8_t>(code & 0xFF);
            if (IsSjisLead(lead) && IsSjisTrail(trail) &&
                cp.decode[code] != platform::kCp932NoCode && SjisToJisCode(lead, trail) != 0 &&
                code < 0xE380)
                TKanaTables::Set(t->sjisPair, code);
        }
        for (unsigned unit = 0; unit < 0x10000; ++unit) {
            const std::uint16_t code = cp.encode[unit];
            if (code > 0xFF && IsSjisKanaCode(code)) TKanaTables::Set(t->utf8Kana, unit);
        }
        return t;
    }();
    return *tables;
}

// ---- The five scores that look at every character, computed in one pass of 64-byte blocks

constexpr std::uint64_t kEven = 0x5555555555555555ull;

// Byte classes of sixty-four bytes, bit k for byte k.
struct TClasses64 {
    std::uint64_t high, lead, trail, kana, a1fe, e8E, e8F, nul, cont, e0ef;
};

TClasses64 Classify64(const unsigned char* s) {
    TClasses64 c{};
#if defined(__SSE2__)
    auto in = [](__m128i v, int lo, int hi) {
        const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
        return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(hi - lo))), x);
    };
    auto bits = [](__m128i m) { return static_cast<std::uint64_t>(_mm_movemask_epi8(m) & 0xFFFF); };
    const auto& lr = platform::kCp932LeadRanges;
    const auto& tr = platform::kCp932TrailRanges;
    for (int q = 0; q < 4; ++q) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * q));
        const int at = 16 * q;
        c.high |= bits(v) << at;
        c.lead |= bits(_mm_or_si128(in(v, lr[0].lo, lr[0].hi), in(v, lr[1].lo, lr[1].hi))) << at;
        c.trail |= bits(_mm_or_si128(in(v, tr[0].lo, tr[0].hi), in(v, tr[1].lo, tr[1].hi))) << at;
        c.kana |= bits(in(v, 0xA1, 0xDF)) << at;
        c.a1fe |= bits(in(v, 0xA1, 0xFE)) << at;
        c.e8E |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x8E)))) << at;
        c.e8F |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0x8F)))) << at;
        c.nul |= bits(_mm_cmpeq_epi8(v, _mm_setzero_si128())) << at;
        c.cont |= bits(in(v, 0x80, 0xBF)) << at;
        c.e0ef |= bits(in(v, 0xE0, 0xEF)) << at;
    }
#else
    for (int k = 0; k < 64; ++k) {
        const std::uint8_t b = s[k];
        const std::uint64_t bit = std::uint64_t{1} << k;
        if (b >= 0x80) c.high |= bit;
        if (IsSjisLead(b)) c.lead |= bit;
        if (IsSjisTrail(b)) c.trail |= bit;
        if (InRange(b, 0xA1, 0xDF)) c.kana |= bit;
        if (InRange(b, 0xA1, 0xFE)) c.a1fe |= bit;
        if (b == 0x8E) c.e8E |= bit;
        if (b == 0x8F) c.e8F |= bit;
        if (b == 0) c.nul |= bit;
        if (InRange(b, 0x80, 0xBF)) c.cont |= bit;
        if (InRange(b, 0xE0, 0xEF)) c.e0ef |= bit;
    }
#endif
    return c;
}

// A class of the bytes one further on: bit k for byte k + 1, bit 63 from the byte after the
// block.
inline std::uint64_t Next(std::uint64_t mask, bool byte64) {
    return (mask >> 1) | (static_cast<std::uint64_t>(byte64) << 63);
}

// The positions of a block that a walk stands on which steps two bytes from each position
// of `twoStep` and one byte from any other, entering the block at `start`: a run of
// two-step positions is walked from its first byte, every second byte of it being the
// second byte of a step. `taken`: the two-byte steps made; `visited`: every position
// stood on; `out`: how far the walk reaches into the next block (0 or 1).
struct TWalk {
    std::uint64_t taken, visited;
    unsigned out;
};
inline TWalk Walk(std::uint64_t twoStep, unsigned start) {
    const std::uint64_t before = (std::uint64_t{1} << start) - 1;
    const std::uint64_t s = twoStep & ~before;
    const std::uint64_t starts = s & ~(s << 1);
    // Adding its first bit clears a run: the runs that begin on an even position.
    const std::uint64_t evenRuns = s & ~(s + (starts & kEven));
    const std::uint64_t taken = (evenRuns & kEven) | (s & ~evenRuns & ~kEven);
    return {taken, ~((taken << 1) | before), static_cast<unsigned>(taken >> 63)};
}

// The positions after the highest bit of a non-empty mask.
inline std::uint64_t Above(std::uint64_t mask) {
    return ~((std::uint64_t{2} << (63 - std::countl_zero(mask))) - 1);
}

// A score that grows by one at each `ok` position and starts again from 0 at each `reset`.
inline void Tally(int& score, std::uint64_t ok, std::uint64_t resets) {
    if (resets) {
        score = std::popcount(ok & Above(resets));
    } else {
        score += std::popcount(ok);
    }
}

// EucScore, SjisScore, EucKanaScore, SjisPairScore and Utf8KanaScore over one text, as the
// loops that walk it a character at a time count them (those loops take the last bytes).
// Each walk steps by its own rule; within a block the positions each one stands on follow
// from the byte classes, so no character waits for the tests of the one before it.
class TScorePass {
public:
    explicit TScorePass(std::string_view text)
        : s_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()) {
        const TKanaTables& tables = KanaTables();
        std::size_t b0 = 0;
        for (; b0 + 66 <= n_; b0 += 64) {
            const TClasses64 c = Classify64(s_ + b0);
            if ((c.high | c.nul) == 0) {  // plain ASCII: no walk does anything here
                eucNext_ = std::max(eucNext_, b0 + 64);
                sjisNext_ = std::max(sjisNext_, b0 + 64);
                kanaNext_ = std::max(kanaNext_, b0 + 64);
                pairNext_ = std::max(pairNext_, b0 + 64);
                utf8Next_ = std::max(utf8Next_, b0 + 64);
                continue;
            }
            const std::uint8_t b64 = s_[b0 + 64];
            const std::uint64_t trailNext = Next(c.trail, IsSjisTrail(b64));
            const std::uint64_t kanaNext = Next(c.kana, InRange(b64, 0xA1, 0xDF));
            const std::uint64_t a1feNext = Next(c.a1fe, InRange(b64, 0xA1, 0xFE));
            const std::uint64_t contNext = Next(c.cont, InRange(b64, 0x80, 0xBF));
            EucBlock(b0, c, kanaNext, a1feNext);
            SjisBlock(b0, c, trailNext);
            EucKanaBlock(b0, c, trailNext, kanaNext, a1feNext, tables);
            PairBlock(b0, c, trailNext, tables);
            Utf8Block(b0, c, contNext, tables);
        }
        while (eucNext_ < n_) eucNext_ = EucStep(eucNext_);
        while (sjisNext_ < n_) sjisNext_ = SjisStep(sjisNext_);
        while (kanaNext_ + 1 < n_) kanaNext_ = EucKanaStep(kanaNext_, tables);
        while (pairNext_ < n_) pairNext_ = PairStep(pairNext_, tables);
        while (utf8Next_ + 2 < n_) utf8Next_ = Utf8Step(utf8Next_, tables);
    }

    int euc = 0, sjis = 0, eucKana = 0, sjisPair = 0, utf8Kana = 0;
    bool notEuc = false;

private:
    bool Is(std::size_t i, std::uint8_t lo, std::uint8_t hi) const {
        return i < n_ && InRange(s_[i], lo, hi);
    }

    // One character of each walk, from `i`; the position after it.
    std::size_t EucStep(std::size_t i) {
        const std::uint8_t b = s_[i];
        if (b == 0x8E) {
            euc = Is(i + 1, 0xA1, 0xDF) ? euc + 1 : 0;
            return i + 2;
        }
        if (InRange(b, 0xA1, 0xFE)) {
            euc = Is(i + 1, 0xA1, 0xFE) ? euc + 1 : 0;
            return i + 2;
        }
        if (b == 0x8F) {
            euc = Is(i + 1, 0xA1, 0xFE) && Is(i + 2, 0xA1, 0xFE) ? euc + 1 : 0;
            return i + 3;
        }
        return i + 1;
    }
    std::size_t SjisStep(std::size_t i) {
        const std::uint8_t b = s_[i];
        if (IsSjisLead(b)) {
            if (i + 1 < n_ && IsSjisTrail(s_[i + 1])) {
                ++sjis;
            } else {
                sjis = 0;
                kanaPending_ = false;
            }
            return i + 2;
        }
        if (InRange(b, 0xA1, 0xDF)) {
            // Two half-width kana make one character's worth.
            if (kanaPending_) ++sjis;
            kanaPending_ = !kanaPending_;
        } else if (!InRange(b, 0x01, 0x7F)) {
            sjis = 0;
            kanaPending_ = false;
        }
        return i + 1;
    }
    // Where a byte and the one after it are both there.
    std::size_t EucKanaStep(std::size_t i, const TKanaTables& tables) {
        const std::uint8_t a = s_[i], b = s_[i + 1];
        if (a == 0x8E) {
            if (InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xA0) || InRange(b, 0xE0, 0xFC)) {
                notEuc = true;
                return i + 1;
            }
            ++eucKana;
            return i + 2;
        }
        if (InRange(a, 0xA1, 0xFE) && InRange(b, 0xA1, 0xFE)) {
            const std::uint8_t pair = tables.euc[(a - 0xA1) * 94 + (b - 0xA1)];
            if (pair == 0) return i + 1;  // no character there
            eucKana += pair >> 1;
            return i + 2;
        }
        return i + 1;
    }
    std::size_t PairStep(std::size_t i, const TKanaTables& tables) {
        const std::uint8_t a = s_[i];
        if (IsSjisLead(a) && i + 1 < n_ && IsSjisTrail(s_[i + 1])) {
            sjisPair += TKanaTables::Test(tables.sjisPair, (a << 8) | s_[i + 1]);
            return i + 2;
        }
        return i + 1;
    }
    // Where three bytes are there.
    std::size_t Utf8Step(std::size_t i, const TKanaTables& tables) {
        const std::uint8_t a = s_[i];
        if (!InRange(a, 0xE0, 0xEF) || !InRange(s_[i + 1], 0x80, 0xBF)) return i + 1;
        if (!InRange(s_[i + 2], 0x80, 0xBF)) return i + 2;
        const unsigned unit = ((a & 0x0F) << 12) | ((s_[i + 1] & 0x3F) << 6) | (s_[i + 2] & 0x3F);
        if (TKanaTables::Test(tables.utf8Kana, unit)) utf8Kana += 3;
        return i + 3;
    }

    // The blocks. Every walk enters a block at most two bytes in.
    void EucBlock(std::size_t b0, const TClasses64& c, std::uint64_t kanaNext,
                  std::uint64_t a1feNext) {
        const std::uint64_t twoStep = c.e8E | c.a1fe;
        const std::uint64_t ok = (c.e8E & kanaNext) | (c.a1fe & a1feNext);
        auto start = static_cast<unsigned>(eucNext_ - b0);
        while (true) {
            const TWalk w = Walk(twoStep, start);
            // 8F takes three bytes: the walk holds up to the first one it stands on.
            const std::uint64_t threes = w.visited & c.e8F;
            const std::uint64_t span =
                threes ? (std::uint64_t{1} << std::countr_zero(threes)) - 1 : ~std::uint64_t{0};
            Tally(euc, w.taken & ok & span, w.taken & ~ok & span);
            if (!threes) {
                eucNext_ = b0 + 64 + w.out;
                return;
            }
            const auto f = static_cast<unsigned>(std::countr_zero(threes));
            eucNext_ = EucStep(b0 + f);
            start = f + 3;
            if (start >= 64) return;
        }
    }
    void SjisBlock(std::size_t b0, const TClasses64& c, std::uint64_t trailNext) {
        // Every lead byte takes two bytes, with a trail byte or without.
        const TWalk w = Walk(c.lead, static_cast<unsigned>(sjisNext_ - b0));
        const std::uint64_t single = w.visited & ~c.lead;
        const std::uint64_t resets = (w.taken & ~trailNext) | (single & (c.high | c.nul) & ~c.kana);
        std::uint64_t after = ~std::uint64_t{0};
        if (resets) {
            after = Above(resets);
            sjis = 0;
            kanaPending_ = false;
        }
        const int kana = std::popcount(single & c.kana & after) + (kanaPending_ ? 1 : 0);
        sjis += std::popcount(w.taken & trailNext & after) + kana / 2;
        kanaPending_ = kana & 1;
        sjisNext_ = b0 + 64 + w.out;
    }
    void EucKanaBlock(std::size_t b0, const TClasses64& c, std::uint64_t trailNext,
                      std::uint64_t kanaNext, std::uint64_t a1feNext, const TKanaTables& tables) {
        // 8E before 40-7E, 80-A0 or E0-FC stands alone; so does a pair that is no character,
        // which the walk finds out only when it stands on it.
        const std::uint64_t badAfter8E = trailNext & ~kanaNext;
        std::uint64_t twoStep = (c.e8E & ~badAfter8E) | (c.a1fe & a1feNext);
        auto start = static_cast<unsigned>(kanaNext_ - b0);
        while (true) {
            const TWalk w = Walk(twoStep, start);
            unsigned stop = 64;
            int kana = 0;
            for (std::uint64_t m = w.taken & c.a1fe; m; m &= m - 1) {
                const auto k = static_cast<unsigned>(std::countr_zero(m));
                const std::uint8_t pair =
                    tables.euc[(s_[b0 + k] - 0xA1) * 94 + (s_[b0 + k + 1] - 0xA1)];
                if (pair == 0) {
                    stop = k;
                    break;
                }
                kana += pair >> 1;
            }
            const std::uint64_t span =
                stop == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << stop) - 1;
            eucKana += std::popcount(w.taken & c.e8E & span) + kana;
            notEuc |= (w.visited & c.e8E & badAfter8E & span) != 0;
            if (stop == 64) {
                kanaNext_ = b0 + 64 + w.out;
                return;
            }
            twoStep &= ~(std::uint64_t{1} << stop);
            start = stop + 1;
            kanaNext_ = b0 + start;
            if (start >= 64) return;
        }
    }
    void PairBlock(std::size_t b0, const TClasses64& c, std::uint64_t trailNext,
                   const TKanaTables& tables) {
        const TWalk w = Walk(c.lead & trailNext, static_cast<unsigned>(pairNext_ - b0));
        for (std::uint64_t m = w.taken; m; m &= m - 1) {
            const auto k = static_cast<unsigned>(std::countr_zero(m));
            sjisPair += TKanaTables::Test(tables.sjisPair, (s_[b0 + k] << 8) | s_[b0 + k + 1]);
        }
        pairNext_ = b0 + 64 + w.out;
    }
    void Utf8Block(std::size_t b0, const TClasses64& c, std::uint64_t contNext,
                   const TKanaTables& tables) {
        // Only E0-EF before a continuation byte steps further than one byte.
        std::size_t i = utf8Next_;
        for (std::uint64_t m = c.e0ef & contNext; m; m &= m - 1) {
            const std::size_t at = b0 + static_cast<unsigned>(std::countr_zero(m));
            if (at >= i) i = Utf8Step(at, tables);
        }
        utf8Next_ = std::max(i, b0 + 64);
    }

    const unsigned char* s_;
    std::size_t n_;
    std::size_t eucNext_ = 0, sjisNext_ = 0, kanaNext_ = 0, pairNext_ = 0, utf8Next_ = 0;
    bool kanaPending_ = false;
};

}  // namespace

bool HasNulByte(std::string_view text) {
    return Bytes(text).view().find('\0') != std::string_view::npos;
}

int EucScore(std::string_view text) {
    return TScorePass(Bytes(text).view()).euc;
}

int SjisScore(std::string_view text) {
    return TScorePass(Bytes(text).view()).sjis;
}

int JisScore(std::string_view text, bool& endsWithJ) {
    const Bytes p(text);
    const auto* s = p.data();
    const std::size_t n = p.size();
    int score = 0, countJ = 0, countB = 0;
    // Only ESC, SO and SI change anything: the bytes between them are passed at once.
    for (std::size_t i = NextShift(s, 0, n); i < n; i = NextShift(s, i, n)) {
        if (s[i] != kEsc) {  // SO or SI
            i = NextShift(s, i + 1, n);
            continue;
        }
        std::size_t run = 0;
        if (p.Is(i + 1, '$') && (p.Is(i + 2, '@') || p.Is(i + 2, 'B')))
            run = 3;
        else if (p.Is(i + 1, '$') && p.Is(i + 2, '(') && p.Is(i + 3, 'D'))
            run = 4;
        if (run) {
            i += run;
            while (i < n && s[i] != kSO && s[i] != kSI && s[i] != kEsc) {
                if (!(p.Is(i, 0x21, 0x7E) && p.Is(i + 1, 0x21, 0x7E))) {
                    score = 0;
                    ++i;  // this byte is an ordinary one: nothing more happens at it
                    break;
                }
                ++score;
                i += 2;
            }
            continue;
        }
        if (p.Is(i + 1, '(') && (p.Is(i + 2, 'B') || p.Is(i + 2, 'J') || p.Is(i + 2, 'I'))) {
            if (s[i + 2] == 'B') ++countB;
            if (s[i + 2] == 'J') ++countJ;
            i = NextShift(s, i + 3, n);
            continue;
        }
        ++i;
    }
    endsWithJ = countJ >= countB;
    return score;
}

TCharCode JisCodeByEnding(std::string_view text, TCharCode code) {
    if (code != ccJIS && code != ccJISAscii) return code;
    bool endsWithJ = true;
    JisScore(text, endsWithJ);
    return endsWithJ ? ccJIS : ccJISAscii;
}

int Utf7Score(std::string_view text) {
    const Bytes p(text);
    const std::size_t n = p.size();
    int score = 0, run = 0;
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = p[i];
        if (b != '+') {
            if (b >= 0x80 || kUtf7DirectClass[b] == kUtf7MustEncode) return 0;
            ++i;
            continue;
        }
        ++i;
        int phase = 0, high = -1;
        while (i < n) {
            if (p[i] == '-') {
                score += run;
                run = 0;
                ++i;
                break;
            }
            const std::uint8_t c1 = Base64Value(p[i]);
            if (c1 == kNotBase64) break;  // left without "-": the count carries on
            std::uint8_t c2 = p.Has(i + 1) ? Base64Value(p[i + 1]) : kNotBase64;
            if (c2 == kNotBase64) c2 = 0;
            const int byte = Utf7RunByte(phase, c1, c2);
            if (byte >= 0) {
                if (high < 0) {
                    high = byte;
                } else {
                    const unsigned ch = static_cast<unsigned>((high << 8) | byte);
                    high = -1;
                    if (!InUtf7Ranges(ch)) return 0;
                    ++run;
                }
            }
            phase = (phase + 1) & 3;
            ++i;
        }
    }
    return score;
}

TConvCode ResolveEucSjisTie(std::string_view text, int score) {
    const Bytes p(text);
    const std::size_t n = p.size();
    TConvCode verdict = cvAscii;
    for (std::size_t i = 0; i < n && (verdict == cvAscii || verdict == cvUnknown);) {
        const std::uint8_t b = p[i];
        if (b <= 0x7F || b == 0x80 || b == 0xA0 || b == 0xFF) {
            ++i;
        } else if (InRange(b, 0x81, 0x8D) || InRange(b, 0x8F, 0x9F)) {
            verdict = cvSJIS;
            ++i;
        } else if (b == 0x8E) {
            if (p.Is(i + 1, 0x40, 0x7E) || p.Is(i + 1, 0x80, 0xA0) || p.Is(i + 1, 0xE0, 0xFC))
                verdict = cvSJIS;
            else if (p.Is(i + 1, 0xA1, 0xDF))
                verdict = cvUnknown;
            i += 2;
        } else if (InRange(b, 0xA1, 0xDF)) {
            if (p.Is(i + 1, 0xF0, 0xFE)) {
                verdict = cvEUC;
            } else if (p.Is(i + 1, 0xA1, 0xDF)) {
                verdict = cvUnknown;
            } else if (p.Is(i + 1, 0xE0, 0xEF)) {
                verdict = cvUnknown;
                for (std::size_t k = i + 2; k < n && p[k] >= 0x40 && verdict == cvUnknown; ++k) {
                    if (InRange(p[k], 0x81, 0x8D) || InRange(p[k], 0x8F, 0x9C))
                        verdict = cvSJIS;
                    else if (p[k] == 0xFD || p[k] == 0xFE)
                        verdict = cvEUC;
                }
            } else if (p.Is(i + 1, 0x00, 0x9F)) {
                verdict = cvSJIS;
            }
            i += 2;
        } else if (InRange(b, 0xF0, 0xFE)) {
            verdict = cvEUC;
            ++i;
        } else {  // E0-EF
            if (p.Is(i + 1, 0x40, 0x7E) || p.Is(i + 1, 0x80, 0xA0))
                verdict = cvSJIS;
            else if (p.Is(i + 1, 0xFD, 0xFE))
                verdict = cvEUC;
            else if (p.Is(i + 1, 0xA1, 0xFC))
                verdict = cvUnknown;
            i += 2;
        }
    }
    if (verdict != cvUnknown) return verdict;
    // Still undecided: hiragana is so common in Japanese prose that EUC-JP's A4 row shows.
    int hiragana = 0;
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = p[i];
        if (b == 0x8E) {
            i += 2;
        } else if (InRange(b, 0xA1, 0xFE)) {
            if (b == 0xA4 && p.Is(i + 1, 0xA1, 0xF3)) ++hiragana;
            i += 2;
        } else if (b == 0x8F) {
            i += 3;
        } else {
            ++i;
        }
    }
    return hiragana >= score / 10 ? cvEUC : cvUnknown;
}

namespace {

// The score guesser for text whose NUL byte (within the scanned part) was looked for already.
TConvCode DetectConvCode(std::string_view text, bool hasNul, const TScorePass& scores) {
    if (hasNul) return cvBinary;
    bool endsWithJ = true;
    const int e = scores.euc, s = scores.sjis, j = JisScore(text, endsWithJ), u = Utf7Score(text);
    TConvCode code;
    if (e > 0 && e > s && e > j && e > u)
        code = cvEUC;
    else if (u > 0 && u > s && u > j && u > e)
        code = cvUTF7;
    else if (j > 0 && j > s && j > e && j > u)
        code = cvJIS;
    else if (s == 0 && j == 0 && e == 0)
        code = cvAscii;
    else if (e == s)
        code = ResolveEucSjisTie(text, e);
    else
        code = cvSJIS;
    return code == cvJIS && !endsWithJ ? cvJISAscii : code;
}

TConvCode GuessCodeByKanaUpToNul(std::string_view text, const TScorePass& scores) {
    const int e = scores.eucKana, s = scores.sjisPair, j = JisEscapeScore(text),
              u = scores.utf8Kana;
    if (e > 0 && !scores.notEuc && e > s && e >= j && e >= u) return cvEUC;
    if (u > 0 && u >= s && u >= j && u >= e) return cvUTF8;
    if (j > 0 && j >= e && j >= s && j >= u) return cvJISAscii;
    return cvSJIS;
}

}  // namespace

TConvCode DetectConvCode(std::string_view text) {
    if (HasNulByte(text)) return cvBinary;
    return DetectConvCode(text, false, TScorePass(Bytes(text).view()));
}

bool IsSjisKana(std::string_view pair) {
    if (pair.size() != 2) return false;
    const auto a = static_cast<std::uint8_t>(pair[0]), b = static_cast<std::uint8_t>(pair[1]);
    return (a == 0x82 && InRange(b, 0x9F, 0xF1)) ||
           (a == 0x83 && (InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0x93)));
}

int EucKanaScore(std::string_view text, bool& notEuc) {
    const TScorePass scores(UpToNul(text));
    notEuc = scores.notEuc;
    return scores.eucKana;
}

int SjisPairScore(std::string_view text) {
    return TScorePass(UpToNul(text)).sjisPair;
}

int JisEscapeScore(std::string_view text) {
    const Bytes p(UpToNul(text));
    const auto* s = p.data();
    const std::size_t n = p.size();
    int score = 0;
    bool kana = false, kanji = false;
    std::size_t kanjiStart = 0;
    auto closeKanji = [&](std::size_t at) {
        if (kanji) score += static_cast<int>((at - kanjiStart) / 2);
        kanji = false;
    };
    // Escapes are read where at least three bytes are left; every other byte there counts
    // in a kana run, and nothing else happens at it, so the bytes up to the next ESC go at
    // once.
    const std::size_t stop = n >= 3 ? n - 2 : 0;
    std::size_t i = 0;
    while (i < stop) {
        const void* esc = std::memchr(s + i, kEsc, stop - i);
        const std::size_t at =
            esc ? static_cast<std::size_t>(static_cast<const unsigned char*>(esc) - s) : stop;
        if (kana) score += static_cast<int>(at - i);
        i = at;
        if (i >= stop) break;
        if (s[i + 1] == '$' && (s[i + 2] == 'B' || s[i + 2] == '@')) {
            kana = false;
            kanji = true;
            kanjiStart = i + 3;
            i += 3;
        } else if (s[i + 1] == '(' && s[i + 2] == 'I') {
            closeKanji(i);
            kana = true;
            i += 3;
        } else if (s[i + 1] == '(' && (s[i + 2] == 'B' || s[i + 2] == 'J')) {
            kana = false;
            closeKanji(i);
            i += 3;
        } else {
            if (kana) ++score;
            ++i;
        }
    }
    if (kana) score += static_cast<int>(n - i);
    return score;
}

int Utf8KanaScore(std::string_view text) {
    return TScorePass(UpToNul(text)).utf8Kana;
}

TConvCode GuessCodeByKana(std::string_view text) {
    const std::string_view upToNul = UpToNul(text);
    return GuessCodeByKanaUpToNul(upToNul, TScorePass(upToNul));
}

bool DetectBom(TDetectStream& stream, TCharCode& code) {
    const std::string_view head = stream.data.substr(0, 3);
    stream.position = head.size();
    if (head == "\xEF\xBB\xBF")
        code = ccUTF8;
    else if (head.substr(0, 2) == "\xFF\xFE")
        code = ccUnicode;
    else if (head.substr(0, 2) == "\xFE\xFF")
        code = ccUnicodeBE;
    else
        return false;
    return true;
}

bool IsUtf8Lead(TDetectStream& stream, std::string_view& bytes) {
    bytes = stream.data.substr(0, kDetectLimit);
    stream.position = bytes.size();
    const Bytes p(bytes);
    std::size_t i = 0;
    while (i < p.size() && p[i] < 0x80) ++i;
    if (i == p.size()) return false;
    if (p[i] == 0xE0) return p.Is(i + 1, 0xA0, 0xBF) && p.Is(i + 2, 0x80, 0xBF);
    if (InRange(p[i], 0xE1, 0xEF)) return p.Is(i + 1, 0x80, 0xBF) && p.Is(i + 2, 0x80, 0xBF);
    return false;
}

bool DetectStreamCharCode(TDetectStream& stream, TCharCode& candidate1, TCharCode& candidate2,
                          TCharCode& code) {
    if (DetectBom(stream, code)) return true;
    std::string_view bytes;
    if (IsUtf8Lead(stream, bytes)) {
        code = ccUTF8N;
        return true;
    }
    // One search for the first NUL byte and one pass over the bytes serve both guessers:
    // the kana guesser reads up to the NUL, the score guesser takes any as binary, and
    // without one both read the same bytes.
    const std::string_view upToNul = UpToNul(bytes);
    const TScorePass scores(upToNul);
    const bool hasNul = upToNul.size() < bytes.size();
    const TCharCode a = ConvCodeToCharCode(GuessCodeByKanaUpToNul(upToNul, scores));
    const TCharCode c = ConvCodeToCharCode(DetectConvCode(bytes, hasNul, scores));
    auto isJis = [](TCharCode x) { return x == ccJIS || x == ccJISAscii; };
    if (a == c) {
        code = candidate1 = candidate2 = a;
        return true;
    }
    if (isJis(a) && isJis(c)) {
        code = candidate1 = candidate2 = ccJIS;
        return true;
    }
    candidate1 = a;
    if (c == ccUnknown)
        candidate2 = a == ccSJIS ? ccEUC : ccSJIS;
    else
        candidate2 = c;
    return false;
}

TCharCode DetectStreamCharCodeQuick(TDetectStream& stream, bool allowUtf7) {
    TCharCode bom = ccSJIS;
    if (DetectBom(stream, bom)) return bom;
    const std::size_t length = std::min(stream.data.size(), kDetectLimit);
    stream.position = length;
    return ConvCodeToCharCode(ScanCharCode(stream.data, length, allowUtf7));
}

namespace {

// One of the three validators of ScanCharCode: where it will look next, whether it still
// believes, and how many bytes of multi-byte characters it has accepted.
struct Validator {
    std::size_t next = 0;
    bool alive = true;
    int count = 0;
};

// Length of the character at i if valid, 0 if invalid, SIZE_MAX when the scanned part ends
// inside it.
constexpr std::size_t kCut = static_cast<std::size_t>(-1);

std::size_t Utf8Length(const Bytes& p, std::size_t n, std::size_t i) {
    const std::uint8_t b = p[i];
    if (b < 0x80) return 1;
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (InRange(b, 0xC2, 0xDF)) {
        len = 2;
    } else if (InRange(b, 0xE0, 0xEF)) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
    } else if (InRange(b, 0xF0, 0xF4)) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= n) return kCut;
        if (!InRange(p[i + k], lo, hi)) return 0;
        lo = 0x80;
        hi = 0xBF;
    }
    return len;
}

std::size_t SjisLength(const Bytes& p, std::size_t n, std::size_t i) {
    const std::uint8_t b = p[i];
    if (b <= 0x80 || InRange(b, 0xA0, 0xDF)) return 1;
    if (!IsSjisLead(b)) return 0;
    if (i + 1 >= n) return kCut;
    return IsSjisTrail(p[i + 1]) ? 2 : 0;
}

std::size_t EucLength(const Bytes& p, std::size_t n, std::size_t i) {
    const std::uint8_t b = p[i];
    if (b < 0x80) return 1;
    std::size_t len;
    std::uint8_t lo = 0xA1, hi = 0xFE;
    if (b == 0x8E) {
        len = 2;
        hi = 0xDF;
    } else if (b == 0x8F) {
        len = 3;
    } else if (b >= 0xA1) {
        len = 2;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= n) return kCut;
        if (!InRange(p[i + k], lo, hi)) return 0;
    }
    return len;
}

bool IsUtf7ScanDirect(std::uint8_t b) {
    return b < 0x80 && kUtf7DirectClass[b] == kUtf7Direct;
}

}  // namespace

TConvCode ScanCharCode(std::string_view bytes, std::size_t length, bool allowUtf7) {
    const std::size_t n = std::min(length, bytes.size());
    const Bytes p(bytes.substr(0, n));
    // A character cut by the end of the scanned part only kills a validator when the text
    // really ends there; a cut made by the scan limit says nothing about the encoding.
    const bool cutShort = n < bytes.size();
    TConvCode result = cvAscii;
    Validator utf8, sjis, euc;
    int live = 3;
    bool utf7Alive = allowUtf7;
    std::size_t utf7Next = 0;
    int utf7Count = 0;
    auto step = [&](Validator& v, std::size_t i, std::size_t len) {
        if (len == kCut && cutShort) {
            v.next = n;
        } else if (len == 0 || len == kCut) {
            v.alive = false;
            --live;
        } else {
            v.next = i + len;
            if (len > 1) v.count += static_cast<int>(len);
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = p[i];
        if (result == cvAscii) {
            if (b >= 0x80) {
                result = cvUnknown;
            } else if (b == kEsc && i + 2 < n &&
                       ((p[i + 1] == '$' &&
                         (p[i + 2] == '(' || p[i + 2] == '@' || p[i + 2] == 'B')) ||
                        (p[i + 1] == '(' &&
                         (p[i + 2] == 'B' || p[i + 2] == 'I' || p[i + 2] == 'J')))) {
                return cvJIS;
            } else if (utf7Alive && utf7Next <= i) {
                if (b == '+') {
                    std::size_t k = i + 1;
                    while (k < n && Base64Value(p[k]) != kNotBase64) ++k;
                    if (k >= n) {
                        utf7Next = n;  // the run goes on beyond what is scanned
                    } else if (p[k] == '-' && ((k - i - 1) * 6) % 16 <= 5) {
                        if (utf7Count > 0) return cvUTF7;
                        utf7Count += static_cast<int>(k - i + 1);
                        utf7Next = k + 1;
                    } else {
                        utf7Alive = false;
                    }
                } else if (IsUtf7ScanDirect(b)) {
                    utf7Next = i + 1;
                } else {
                    utf7Alive = false;
                }
            }
        }
        if (utf8.alive && utf8.next <= i) step(utf8, i, Utf8Length(p, n, i));
        if (sjis.alive && sjis.next <= i) step(sjis, i, SjisLength(p, n, i));
        if (euc.alive && euc.next <= i) step(euc, i, EucLength(p, n, i));
        if (result != cvAscii && live <= 1) {
            if (utf8.alive) return cvUTF8;
            if (sjis.alive) return cvSJIS;
            if (euc.alive) return cvEUC;
            TConvCode best = cvUnknown;
            if (utf7Count > 0) best = cvUTF7;
            if (utf8.count > utf7Count) best = cvUTF8;
            if (sjis.count > utf8.count && sjis.count > utf7Count) best = cvSJIS;
            if (euc.count > utf8.count && euc.count > utf7Count && euc.count > sjis.count)
                best = cvEUC;
            return best;
        }
    }
    if (result == cvAscii && utf7Alive && utf7Count > 0) return cvUTF7;
    if (utf8.alive && utf8.count > 0) result = cvUTF8;
    if (sjis.alive && sjis.count > utf8.count) result = cvSJIS;
    if (euc.alive && euc.count > utf8.count && euc.count > sjis.count) result = cvEUC;
    return result;
}

}  // namespace tev::foundation
