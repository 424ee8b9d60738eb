/*
 * Converts UTF-16 text to UTF-7 and back through two codecs that share the alphabet below and the
 * header's class tables. The store pair works on buffers the caller owns: it moves the caller's
 * pointers, keeps its run state in locals, and has string wrappers that size the target. The hub
 * pair finds each stretch that needs encoding and hands it whole to a run writer; on reading, a
 * plus sign hands the position to a run reader, which moves it past the run.
 */
#include "foundation/Utf7.h"

#include <stdexcept>

namespace tev::foundation {
namespace {

// A character's index is its 6-bit value, so the order must agree with kBase64Decode or text would
// not read back.
constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Outside a run the store encoder writes set D and the blanks as themselves, and set O too
// when asked; everything else, the plus sign included, opens a run.
bool StoreMustEncode(char16_t u, bool directSetO) {
    const std::uint8_t cls = Utf7DirectClass(u);
    return !(cls == kUtf7Direct || (directSetO && cls == kUtf7SetO));
}

}  // namespace

void InitUtf7Tables() {
    // The tables are constants, complete before any thread can use them.
}

// Units queue up in `bits` and leave six bits at a time; only the low bitCount bits still count,
// and the mask drops older ones above them. U+00A5 gives 000000, 001010 and a rest of 0101,
// written as "+AKU".
TUtf7Status Utf7EncodeBuffer(const char16_t*& src, const char16_t* srcEnd, char*& dst, char* dstEnd,
                             bool verbose, bool directSetO) {
    auto put = [&](char c) {
        if (dst >= dstEnd) return false;
        *dst++ = c;
        return true;
    };
    bool inRun = false;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (;;) {
        const bool atEnd = src >= srcEnd;
        const char16_t u = atEnd ? 0 : *src;
        const bool encode = !atEnd && StoreMustEncode(u, directSetO);
        // Closing comes before the end test, so a run still open when the text ends is flushed
        // too.
        if (inRun && !encode) {
            if (bitCount > 0) {
                // The rest is filled with zeros on the right: 0101 becomes 010100, the letter U.
                if (!put(kBase64Alphabet[(bits << (6 - bitCount)) & 0x3F]))
                    return usTargetExhausted;
                bitCount = 0;
            }
            // A "-" is only needed where the next byte would otherwise read as part of the run.
            const bool hyphen =
                verbose ||
                (!atEnd && (Base64Value(static_cast<unsigned char>(u)) != kNotBase64 || u == '-'));
            if (hyphen && !put('-')) return usTargetExhausted;
            inRun = false;
        }
        if (atEnd) return usOk;
        if (!encode) {
            if (!put(static_cast<char>(u))) return usTargetExhausted;
            ++src;
            continue;
        }
        if (!inRun) {
            if (!put('+')) return usTargetExhausted;
            // A plus sign takes the short form "+-" only outside a run; inside one it is encoded
            // like its neighbours.
            if (u == '+') {
                if (!put('-')) return usTargetExhausted;
                ++src;
                continue;
            }
            inRun = true;
        }
        // At most 4 bits are left over from the unit before, so no more than 20 wait here.
        bits = (bits << 16) | u;
        bitCount += 16;
        while (bitCount >= 6) {
            if (!put(kBase64Alphabet[(bits >> (bitCount - 6)) & 0x3F])) return usTargetExhausted;
            bitCount -= 6;
        }
        ++src;
    }
}

// Malformed input sets the status without stopping the loop, and a later good run does not clear
// it. A full target ends the call at once.
TUtf7Status Utf7DecodeBuffer(const char*& src, const char* srcEnd, char16_t*& dst,
                             char16_t* dstEnd) {
    TUtf7Status status = usOk;
    bool inRun = false, firstChar = false, wroteUnit = false;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (;;) {
        const bool atEnd = src >= srcEnd;
        const auto b = atEnd ? 0 : static_cast<unsigned char>(*src);
        if (inRun) {
            const std::uint8_t v = atEnd ? kNotBase64 : Base64Value(b);
            if (v != kNotBase64) {
                firstChar = false;
                bits = (bits << 6) | v;
                bitCount += 6;
                if (bitCount >= 16) {
                    if (dst >= dstEnd) return usTargetExhausted;
                    *dst++ = static_cast<char16_t>(bits >> (bitCount - 16));
                    bitCount -= 16;
                    wroteUnit = true;
                }
                ++src;
                continue;
            }
            // Only a "-" is consumed with the run. Any other byte stays for the next turn, which
            // takes it as direct text; at the end of input that turn returns the status.
            inRun = false;
            const bool plusSign = firstChar && !atEnd && b == '-';
            if (!atEnd && b == '-') ++src;
            if (plusSign) {
                if (dst >= dstEnd) return usTargetExhausted;
                *dst++ = u'+';
                continue;
            }
            // One unit takes three base64 characters, so "+A-" is malformed. A rest must be zero
            // padding: "+AKU" leaves two bits, both 0.
            if (!wroteUnit) status = usMalformed;
            if (bitCount > 0 && (bits & ((1u << bitCount) - 1)) != 0) status = usMalformed;
            bitCount = 0;
            continue;
        }
        if (atEnd) return status;
        ++src;
        if (b == '+') {
            inRun = firstChar = true;
            wroteUnit = false;
            bits = 0;
            bitCount = 0;
            continue;
        }
        if (dst >= dstEnd) {
            // The byte was already taken; stepping back leaves src at the first one not decoded.
            --src;
            return usTargetExhausted;
        }
        *dst++ = b;
        if (b >= 0x80) status = usMalformed;
    }
}

std::string WideToUtf7String(std::u16string_view text) {
    if (text.empty()) return {};
    // A unit needs at most five bytes ("+", three characters, "-"), so seven leave room to spare.
    std::string out(text.size() * 7, '\0');
    const char16_t* src = text.data();
    char* dst = out.data();
    if (Utf7EncodeBuffer(src, src + text.size(), dst, out.data() + out.size(), false, true) != usOk)
        throw std::runtime_error("Buffer overflow");
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

std::u16string Utf7StringToWide(std::string_view text) {
    // Every byte yields at most one unit, so the target cannot run out.
    std::u16string out(text.size(), u'\0');
    const char* src = text.data();
    char16_t* dst = out.data();
    // The status is dropped: malformed input yields whatever could be decoded.
    Utf7DecodeBuffer(src, src + text.size(), dst, out.data() + out.size());
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

// `units` must not be empty, as the resulting "+-" reads back as a plus sign; WideToUtf7 passes at
// least one unit. Three units are 48 bits, exactly eight characters, so only the last one or two
// need padding.
void Utf7EncodeRun(std::u16string_view units, std::string& out) {
    out += '+';
    std::size_t i = 0;
    for (; i + 3 <= units.size(); i += 3) {
        const std::uint64_t v =
            (std::uint64_t{units[i]} << 32) | (std::uint64_t{units[i + 1]} << 16) | units[i + 2];
        for (int shift = 42; shift >= 0; shift -= 6) out += kBase64Alphabet[(v >> shift) & 0x3F];
    }
    const std::size_t rest = units.size() - i;
    if (rest == 1) {
        // 16 bits and 2 zeros make three characters: U+3042 becomes 001100 000100 001000, "MEI".
        const std::uint32_t v = std::uint32_t{units[i]} << 2;
        for (int shift = 12; shift >= 0; shift -= 6) out += kBase64Alphabet[(v >> shift) & 0x3F];
    } else if (rest == 2) {
        // 32 bits and 4 zeros make six characters.
        const std::uint64_t v = ((std::uint64_t{units[i]} << 16) | units[i + 1]) << 4;
        for (int shift = 30; shift >= 0; shift -= 6) out += kBase64Alphabet[(v >> shift) & 0x3F];
    }
    out += '-';
}

// Each step joins a character with the one after it, and two bytes, high one first, make a unit.
// "MEI" gives 0x30, 0x42 and 0x00: the first two are U+3042, the third comes from padding and is
// dropped as a lone high byte.
void Utf7DecodeRun(std::string_view text, std::size_t& pos, std::u16string& out) {
    const std::size_t n = text.size();
    ++pos;  // the "+"
    if (pos < n && text[pos] == '-') {
        out += u'+';
        ++pos;
        return;
    }
    int phase = 0;
    bool half = false;
    int high = 0;
    while (pos < n) {
        const std::uint8_t c1 = Base64Value(static_cast<unsigned char>(text[pos]));
        if (c1 == kNotBase64) {
            if (text[pos] == '-') ++pos;
            return;
        }
        std::uint8_t c2 = pos + 1 < n ? Base64Value(static_cast<unsigned char>(text[pos + 1])) : 0;
        // What ends the run counts as zero bits here and is met again as c1 on the next step.
        if (c2 == kNotBase64) c2 = 0;
        const int byte = Utf7RunByte(phase, c1, c2);
        if (byte >= 0) {
            if (half) out += static_cast<char16_t>((high << 8) | byte);
            high = byte;
            half = !half;
        }
        phase = (phase + 1) & 3;
        ++pos;
    }
}

// While a run is open nothing is written; runStart marks its first unit until a direct character
// or the end of the text closes it.
std::string WideToUtf7(std::u16string_view text, bool encodeSetO) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    constexpr std::size_t kNoRun = std::u16string_view::npos;
    std::size_t runStart = kNoRun;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::uint8_t cls = Utf7DirectClass(text[i]);
        if (runStart != kNoRun) {
            // A plus sign and whatever must be encoded stay in the open run.
            const bool closes = cls == kUtf7Direct || (cls == kUtf7SetO && !encodeSetO);
            if (!closes) continue;
            // The unit that closes the run is not part of it and is written directly below.
            Utf7EncodeRun(text.substr(runStart, i - runStart), out);
            runStart = kNoRun;
        }
        if (cls == kUtf7MustEncode || (cls == kUtf7SetO && encodeSetO)) {
            runStart = i;
        } else if (cls == kUtf7Plus) {
            out += "+-";
        } else {
            out += static_cast<char>(text[i]);
        }
    }
    if (runStart != kNoRun) Utf7EncodeRun(text.substr(runStart), out);
    return out;
}

std::u16string Utf7ToWide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '+') {
            Utf7DecodeRun(text, i, out);
        } else {
            // Without the unsigned step a byte such as 0xE9 could be sign-extended to 0xFFE9.
            out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
            ++i;
        }
    }
    return out;
}

}  // namespace tev::foundation
