#include "platform/core/Cp932.h"

#include <bit>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Cp932TableData.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/Utf8.h"
#include "platform/core/WorkerThread.h"

namespace tev::platform {
namespace {

constinit const TCp932Tables kTables{cp932_data::kDecode, cp932_data::kEncode, cp932_data::kOneWay,
                                     cp932_data::kWritten};

}  // namespace

std::size_t Cp932CharCount(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    constexpr std::uint64_t kEven = 0x5555555555555555ull;
    std::size_t pairs = 0, i = 0;
    bool trailFirst = false;  // byte i is the trail byte of a pair begun before it
    // Sixty-four bytes at a time (byte 64 read for the trail test of byte 63). In a run of
    // bytes that each begin a pair if a character begins there, characters begin at the
    // run's start and every second byte after it; a run's start always begins one, as the
    // byte before it either ends a pair or is a character of its own.
    while (i + 65 <= n) {
        std::uint64_t p = 0;
        for (int q = 0; q < 4; ++q)
            p |= static_cast<std::uint64_t>(Cp932Classify16(s + i + 16 * q).pairs) << (16 * q);
        if (trailFirst) p &= ~std::uint64_t{1};
        const std::uint64_t starts = p & ~(p << 1);
        // Adding its start bit clears a run: the runs that start on an even byte.
        const std::uint64_t evenRuns = p & ~(p + (starts & kEven));
        const std::uint64_t taken = (evenRuns & kEven) | (p & ~evenRuns & ~kEven);
        pairs += static_cast<std::size_t>(std::popcount(taken));
        trailFirst = (taken >> 63) & 1;
        i += 64;
    }
    if (trailFirst) ++i;
    while (i < n) {
        const std::size_t len = Cp932CharLength(text, i);
        pairs += len - 1;
        i += len;
    }
    return n - pairs;
}

const TCp932Tables& Cp932Tables() {
    return kTables;
}

char16_t Cp932DecodeCode(std::uint16_t code) {
    return cp932_data::kDecode[code];
}

std::uint16_t Cp932EncodeUnit(char16_t unit) {
    return cp932_data::kEncode[unit];
}

bool Cp932RoundTrips(char16_t unit) {
    const std::uint16_t code = cp932_data::kEncode[unit];
    return code != kCp932NoCode && cp932_data::kDecode[code] == unit;
}

std::u16string Cp932ToUtf16(std::string_view sjis, std::size_t* bad) {
    std::u16string out(sjis.size(), u'\0');
    char16_t* p = out.data();
    const std::size_t badCount = Cp932Decode(
        sjis,
        [&](const unsigned char* ascii) {
            for (int k = 0; k < 16; ++k) *p++ = ascii[k];
        },
        [&](char16_t u) { *p++ = u; });
    out.resize(static_cast<std::size_t>(p - out.data()));
    if (bad) *bad = badCount;
    return out;
}

std::u16string Cp932ToUtf16Spelt(std::string_view sjis, TJisSpelling spelling, std::size_t* bad) {
    std::u16string units = Cp932ToUtf16(sjis, bad);
    if (spelling != 0)
        for (char16_t& u : units) u = Cp932Respell(u, spelling);
    return units;
}

namespace {

// Utf16ToCp932 written at `p`, which has room for two bytes a unit; gives the end.
char* Utf16ToCp932At(std::u16string_view text, TCp932Encoder& encoder, char* p) {
    const std::size_t len = text.size();
    for (std::size_t i = 0; i < len; ++i) {
        const char16_t u = text[i];
        if (IsSurrogate(u)) {
            // A supplementary character has no Shift-JIS form: one "?" for the pair.
            if (IsHighSurrogate(u) && i + 1 < len && IsLowSurrogate(text[i + 1])) ++i;
            p = encoder.Unmappable(p);
        } else {
            p = encoder.Put(u, p);
        }
    }
    return p;
}

}  // namespace

void Utf16ToCp932(std::u16string_view text, TCp932Encoder& encoder, std::string& out) {
    const std::size_t from = out.size();
    out.resize(from + text.size() * 2);
    char* const p = Utf16ToCp932At(text, encoder, out.data() + from);
    out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string Utf16ToCp932(std::u16string_view text, std::size_t* unmappable, std::size_t* lossy) {
    std::string out;
    TCp932Encoder encoder;
    Utf16ToCp932(text, encoder, out);
    if (unmappable) *unmappable = encoder.unmappable;
    if (lossy) *lossy = encoder.lossy;
    return out;
}

char16_t Cp932ComposeKana(char16_t kana, char16_t mark) {
    constexpr char16_t kVoiced = 0x3099, kSemiVoiced = 0x309A;
    if (mark != kVoiced && mark != kSemiVoiced) return 0;
    // Katakana compose as the hiragana 0x60 below them do (ヷ to ヺ, which have none, have
    // no code page 932 form either).
    const bool katakana = kana >= 0x30A1 && kana <= 0x30FE;
    const char16_t h = katakana ? static_cast<char16_t>(kana - 0x60) : kana;
    char16_t composed = 0;
    if (mark == kVoiced) {
        // か to ぢ, and つ to と past the small っ: the voiced kana is the code after; は to
        // ほ: the two codes after are the voiced and the semi-voiced kana.
        if (h >= 0x304B && h <= 0x3061 && (h - 0x304B) % 2 == 0) composed = h + 1;
        if (h >= 0x3064 && h <= 0x3068 && (h - 0x3064) % 2 == 0) composed = h + 1;
        if (h >= 0x306F && h <= 0x307B && (h - 0x306F) % 3 == 0) composed = h + 1;
        if (h == 0x3046) composed = 0x3094;  // ゔ
        if (h == 0x309D) composed = 0x309E;  // ゞ
    } else if (h >= 0x306F && h <= 0x307B && (h - 0x306F) % 3 == 0) {
        composed = h + 2;  // ぱ to ぽ
    }
    if (composed == 0) return 0;
    if (katakana) composed += 0x60;
    return Cp932RoundTrips(composed) ? composed : 0;
}

namespace {

// Utf16ToCp932Holding's walk, written at `p` and counting in `encoder` and `refused`; for the
// desktop's text a LF without its CR gets one. The room at `p`: two bytes a unit, and for the
// desktop's text what DesktopCp932Room gives. Gives the end.
char* HoldingWalk(std::u16string_view text, bool desktop, TCp932Encoder& encoder, char* p,
                  std::size_t& refused) {
    std::size_t from = 0;
    // Each run of characters that go in as they are is written at once.
    auto flush = [&](std::size_t to) {
        p = Utf16ToCp932At(text.substr(from, to - from), encoder, p);
    };
    for (std::size_t i = 0; i < text.size();) {
        const char16_t u = text[i];
        if (u == u'\n' && desktop && (i == 0 || text[i - 1] != u'\r')) {
            flush(i);
            *p++ = '\r';
            from = i;  // the LF goes with the next run
            ++i;
            continue;
        }
        if (i + 1 < text.size()) {
            if (const char16_t composed = Cp932ComposeKana(u, text[i + 1])) {
                flush(i);
                p = Utf16ToCp932At(std::u16string_view(&composed, 1), encoder, p);
                i += 2;
                from = i;
                continue;
            }
        }
        const std::size_t n =
            IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        if (IsSurrogate(u) || Cp932EncodeUnit(u) == kCp932NoCode) {
            flush(i);
            ++refused;
            from = i + n;
        }
        i += n;
    }
    flush(text.size());
    return p;
}

}  // namespace

std::string Utf16ToCp932Holding(std::u16string_view text, std::size_t* refused, bool* otherOneWay) {
    std::string out(text.size() * 2, '\0');
    TCp932Encoder encoder;
    std::size_t count = 0;
    out.resize(static_cast<std::size_t>(HoldingWalk(text, false, encoder, out.data(), count) -
                                        out.data()));
    if (refused) *refused = count;
    if (otherOneWay) *otherOneWay = encoder.MetOtherOneWay();
    return out;
}

namespace {

// One piece of the desktop's text as Shift-JIS, with what the whole text's twins need.
struct TDesktopPieceOut {
    std::string_view sjis;  // in the pieces' room, or in `own`
    std::string own;
    std::size_t refused = 0;
    bool jisTableSpelt = false;
    TJisSpelling held = 0;           // the twins' codes the piece holds
    std::optional<TJisTwinsMet> met;  // the piece's twins unit by unit, where looked at
};

// The room the desktop's text needs: two bytes for a CR LF made of a LF, one for another ASCII
// unit, two for any other, and one after them all (the encoder writes two bytes for each
// character, however many count).
std::size_t DesktopCp932Room(std::u16string_view text) {
    std::size_t bytes = 1;
    for (const char16_t u : text) bytes += u < 0x80 && u != u'\n' ? 1 : 2;
    return bytes;
}

// Written into `room` (of `roomSize` bytes) where the piece surely fits there.
void ConvertDesktopPiece(std::u16string_view text, bool twins, char* room, std::size_t roomSize,
                         TDesktopPieceOut& out) {
    TCp932Encoder encoder;
    if (const std::size_t need = DesktopCp932Room(text); need > roomSize) {
        out.own.resize(need);
        room = out.own.data();
    }
    out.sjis = {room, static_cast<std::size_t>(
                          HoldingWalk(text, true, encoder, room, out.refused) - room)};
    out.jisTableSpelt = encoder.JisTableSpelt() != 0;
    if (!twins) return;
    // Mostly no twin came the JIS table's way: those held were the code page's.
    if (out.jisTableSpelt)
        out.met = Cp932TwinsMet(text);
    else
        out.held = Cp932TwinsHeld(out.sjis, 0x7F);
}

}  // namespace

std::string DesktopPiecesToCp932(int count, const TDesktopPiece& piece,
                                 const std::vector<std::size_t>& rooms, std::size_t* refused,
                                 TJisTwinsMet* twins) {
    if (refused) *refused = 0;
    if (twins) *twins = {};
    if (count <= 0) return {};
    std::vector<TDesktopPieceOut> pieces(static_cast<std::size_t>(count));
    const auto run = [count](const std::function<void(int)>& job) {
        if (count == 1)
            job(0);
        else
            TWorkerThread::RunShared(count, job);
    };
    // The pieces written where they will lie side by side in memory of their own, in large
    // pages: each thread first touching fresh memory page by page cost more than converting.
    std::vector<std::size_t> roomAt(pieces.size() + 1, 0);
    for (std::size_t k = 0; k < pieces.size(); ++k)
        roomAt[k + 1] = roomAt[k] + (k < rooms.size() ? rooms[k] + 1 : 0);
    const auto room = std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(roomAt.back(), 1));
    PreferLargePages(room.get(), room.get() + roomAt.back());
    run([&](int k) {
        const auto i = static_cast<std::size_t>(k);
        piece(k, [&](std::u16string_view text) {
            ConvertDesktopPiece(text, twins != nullptr, room.get() + roomAt[i],
                                roomAt[i + 1] - roomAt[i], pieces[i]);
        });
    });
    bool jisTableSpelt = false;
    std::size_t size = 0, refusedAll = 0;
    for (const TDesktopPieceOut& p : pieces) {
        jisTableSpelt |= p.jisTableSpelt;
        size += p.sjis.size();
        refusedAll += p.refused;
    }
    if (refused) *refused = refusedAll;
    if (twins) {
        if (jisTableSpelt) {
            // The whole text's twins unit by unit: the pieces not yet looked at are.
            run([&](int k) {
                TDesktopPieceOut& p = pieces[static_cast<std::size_t>(k)];
                if (!p.met)
                    piece(k, [&](std::u16string_view text) { p.met = Cp932TwinsMet(text); });
            });
            for (const TDesktopPieceOut& p : pieces) {
                twins->jisTableFirst |= p.met->jisTableFirst & ~twins->Met();
                twins->jisTable |= p.met->jisTable;
                twins->codePage |= p.met->codePage;
            }
        } else {
            for (const TDesktopPieceOut& p : pieces) twins->codePage |= p.held;
        }
    }
    // Megabytes of fresh memory, provided before it is written, and the pieces copied into it
    // at once.
    std::string out;
    out.reserve(size);
    ProvideLargePagesNow(out.data(), out.data() + size);
    out.resize(size);
    std::vector<std::size_t> at(pieces.size(), 0);
    for (std::size_t k = 1; k < pieces.size(); ++k) at[k] = at[k - 1] + pieces[k - 1].sjis.size();
    run([&](int k) {
        const std::string_view sjis = pieces[static_cast<std::size_t>(k)].sjis;
        std::copy(sjis.begin(), sjis.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(at[static_cast<std::size_t>(k)]));
    });
    return out;
}

namespace {

// A piece ends after a LF, a CR LF or a lone CR.
template <class Char>
std::vector<std::basic_string_view<Char>> CutAfterBreaks(std::basic_string_view<Char> text,
                                                         std::size_t pieceSize) {
    static constexpr Char kBreaks[] = {Char('\r'), Char('\n'), Char(0)};
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    std::vector<std::basic_string_view<Char>> pieces;
    while (text.size() > pieceSize) {
        std::size_t end = text.find_first_of(kBreaks, pieceSize - 1);
        if (end == std::basic_string_view<Char>::npos) break;
        end +=
            text[end] == Char('\r') && end + 1 < text.size() && text[end + 1] == Char('\n') ? 2 : 1;
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    pieces.push_back(text);
    return pieces;
}

}  // namespace

std::vector<std::string_view> CutAfterLineBreaks(std::string_view text, std::size_t pieceSize) {
    return CutAfterBreaks(text, pieceSize);
}

std::string DesktopTextToCp932(std::u16string_view text, std::size_t* refused, TJisTwinsMet* twins,
                               std::size_t pieceSize) {
    const std::vector<std::u16string_view> pieces =
        CutAfterBreaks(text.substr(0, text.find(u'\0')), pieceSize);
    std::vector<std::size_t> rooms;
    for (const std::u16string_view piece : pieces) rooms.push_back(piece.size() * 2);
    return DesktopPiecesToCp932(
        static_cast<int>(pieces.size()),
        [&](int k, const std::function<void(std::u16string_view)>& sink) {
            sink(pieces[static_cast<std::size_t>(k)]);
        },
        rooms, refused, twins);
}

TJisTwinsMet Cp932TwinsMet(std::u16string_view text) {
    TJisTwinsMet met;
    for (const char16_t u : text) {
        // Every twin's unit lies in one of these ranges; most text is passed over here.
        if (u < 0xA2 || (u > 0xAC && u < 0x2014) || (u > 0x2225 && u != 0x301C && u < 0xFF0D))
            continue;
        for (std::size_t k = 0; k < kCp932JisTwinCount; ++k) {
            const auto bit = static_cast<TJisSpelling>(1u << k);
            if (u == kCp932JisTwins[k].jisTable) {
                if (!(met.Met() & bit)) met.jisTableFirst |= bit;
                met.jisTable |= bit;
            } else if (u == kCp932JisTwins[k].codePage) {
                met.codePage |= bit;
            }
        }
    }
    return met;
}

TJisSpelling Cp932TwinsHeld(std::string_view sjis, TJisSpelling twins) {
    TJisSpelling held = 0;
    // Every twin's code has the lead byte 81.
    for (std::size_t i = sjis.find('\x81'); i != std::string_view::npos && i + 1 < sjis.size();
         i = sjis.find('\x81', i + 1)) {
        if (!Cp932IsCharStart(sjis, i)) continue;
        for (std::size_t k = 0; k < kCp932JisTwinCount; ++k)
            if (static_cast<std::uint8_t>(sjis[i + 1]) == (kCp932JisTwins[k].code & 0xFF))
                held |= static_cast<TJisSpelling>(1u << k);
        if ((held & twins) == twins) break;
        ++i;  // past the trail byte
    }
    return held & twins;
}

namespace {

// Whether any of sixteen bytes is a CR.
inline bool HasCr16(const unsigned char* s) {
#if defined(__SSE2__)
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r'))) != 0;
#else
    return std::memchr(s, '\r', 16) != nullptr;
#endif
}

// Where the walk of Cp932ToDesktopUtf8 goes: into memory, or only counted.
struct TDesktopWriter {
    char* p;
    void Byte(char c) { *p++ = c; }
    void Ascii16(const unsigned char* ascii) {
        std::memcpy(p, ascii, 16);
        p += 16;
    }
    void Unit(char16_t u) { p = PutUtf8(p, u); }
};
struct TDesktopCounter {
    std::size_t n = 0;
    void Byte(char) { ++n; }
    void Ascii16(const unsigned char*) { n += 16; }
    // The code page decodes to no surrogate.
    void Unit(char16_t u) { n += u < 0x80 ? 1 : u < 0x800 ? 2 : 3; }
};

// The decoding walk of Cp932ToDesktopUtf8, with or without respelling the twins.
template <bool Respell, class Out>
void DesktopUtf8(std::string_view sjis, TJisSpelling spelling, Out& out) {
    // A CR waits for what follows: the CR of a CR LF is left out.
    bool cr = false;
    auto put = [&](char16_t u) {
        if (cr) {
            cr = false;
            if (u != u'\n') out.Byte('\r');
        }
        if (u == u'\r') {
            cr = true;
            return;
        }
        if constexpr (Respell) u = Cp932Respell(u, spelling);
        out.Unit(u);
    };
    Cp932Decode(
        sjis,
        [&](const unsigned char* ascii) {
            if (!cr && !HasCr16(ascii)) {
                out.Ascii16(ascii);
                return;
            }
            for (int k = 0; k < 16; ++k) put(ascii[k]);
        },
        put);
    if (cr) out.Byte('\r');
}

template <class Out>
void DesktopUtf8Spelt(std::string_view sjis, TJisSpelling spelling, Out& out) {
    if (spelling != 0)
        DesktopUtf8<true>(sjis, spelling, out);
    else
        DesktopUtf8<false>(sjis, spelling, out);
}

}  // namespace

char* Cp932ToDesktopUtf8(std::string_view sjis, TJisSpelling spelling, char* out) {
    TDesktopWriter writer{out};
    DesktopUtf8Spelt(sjis, spelling, writer);
    return writer.p;
}

std::size_t Cp932DesktopUtf8Length(std::string_view sjis, TJisSpelling spelling) {
    TDesktopCounter counter;
    DesktopUtf8Spelt(sjis, spelling, counter);
    return counter.n;
}

bool Cp932HasUnmappable(std::u16string_view text) {
    for (char16_t u : text) {
        if (u < 0x80) continue;
        if (IsHighSurrogate(u) || IsLowSurrogate(u) || !Cp932RoundTrips(u)) return true;
    }
    return false;
}

}  // namespace tev::platform
