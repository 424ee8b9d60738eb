// The one-pass conversion hub beside its reference copy (EncodingConvertReference.h): over
// hand-picked damaged input and seeded random input of every encoding, every conversion the
// hub knows writes the same bytes and the same counts, whether into a fresh string, into one
// buffer reused from call to call, or (to Shift-JIS) within the text's own buffer.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/EncodingConvert.h"
#include "foundation/EncodingConvertReference.h"

using namespace tev::foundation;

namespace {

constexpr TConvCode kCodes[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99};

std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Inputs that sit on the edges of the rules, for every source encoding at once.
std::vector<std::string> EdgeCases() {
    std::vector<std::string> cases = {
        "",
        "plain ASCII that is longer than eight bytes, with CR LF\r\n and LF\n",
        std::string("NUL\0inside", 10),
        Bytes({0x82, 0xA0, 0x8A, 0xBF}),                    // あ漢 in Shift-JIS
        Bytes({0x82}),                                      // a lead byte at the end
        Bytes({0x82, 0x20, 0x41}),                          // a lead before an invalid trail
        Bytes({0x85, 0x40, 0xEB, 0x40, 0xF0, 0x40}),        // unassigned pairs
        Bytes({0x80, 0xA0, 0xFD, 0xFE, 0xFF, 0xB1, 0xDF}),  // single high bytes
        Bytes({0xEF, 0xBB, 0xBF, 0xE3, 0x81, 0x82}),        // UTF-8 mark and あ
        Bytes({0xC2, 0xA5, 0xE2, 0x80, 0xBE}),              // ¥ and ‾: one-way forms
        Bytes({0xC0, 0xAF, 0xE0, 0x80, 0xAF, 0xF0, 0x80, 0x80, 0xAF}),  // overlong forms
        Bytes({0xED, 0xA0, 0x80, 0xED, 0xBF, 0xBF}),                    // encoded surrogates
        Bytes({0xF4, 0x90, 0x80, 0x80, 0xF8, 0x88, 0x80, 0x80, 0x80}),  // beyond U+10FFFF
        Bytes({0xE3, 0x81}),                                            // cut at the end
        Bytes({0xE3, 0x81, 0x41, 0x80, 0xBF}),              // cut before ASCII, stray continuations
        Bytes({0xF0, 0x9F, 0x98, 0x80, 0xEF, 0xBB, 0xBF}),  // emoji, a mark not at the start
        Bytes({0xFF, 0xFE, 0x42, 0x30, 0x3D, 0xD8, 0x00, 0xDE}),  // UTF-16LE mark, あ, pair
        Bytes({0xFE, 0xFF, 0x30, 0x42, 0xD8, 0x3D}),              // UTF-16BE, lone high
        Bytes({0x00, 0xDC, 0x41, 0x00, 0x7A}),                    // lone low, odd length
        Bytes({0xFF, 0xFE, 0xFF, 0xFE}),                          // the mark twice
        "\x1B$B4A\x1B(Ba\x1B(I1\x1B(J\x1B$(D0!\x1B(B\x1BK",       // JIS escapes
        Bytes({0xB4, 0xC1, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 0x8E, 0x41, 0xB4}),  // EUC-JP
        "+ZeVnLIqe- and +- and +AKU-",                                        // UTF-7
    };
    std::string ascii(100, 'x');
    ascii[37] = '\x82';  // a high byte right after an eight-byte run
    cases.push_back(ascii);
    return cases;
}

// Random bytes weighted towards the interesting classes of every encoding.
std::string RandomText(std::mt19937& rng) {
    static const std::vector<std::string> pieces = [] {
        std::vector<std::string> p = EdgeCases();
        p.push_back("abcdefgh");
        p.push_back("\r\n");
        return p;
    }();
    std::string s;
    const int length = static_cast<int>(rng() % 64);
    for (int i = 0; i < length; ++i) {
        switch (rng() % 6) {
            case 0:
                s += pieces[rng() % pieces.size()];
                break;
            case 1:
                s += static_cast<char>(rng() % 0x80);
                break;
            case 2:  // a Shift-JIS pair anywhere in the lead and trail ranges
                s += static_cast<char>(0x81 + rng() % 0x7C);
                s += static_cast<char>(0x40 + rng() % 0xBD);
                break;
            case 3: {  // a UTF-8 sequence of a random code point below U+10000
                const unsigned cp = 0x80 + rng() % 0xFF80;
                if (cp < 0x800) {
                    s += static_cast<char>(0xC0 | (cp >> 6));
                } else {
                    s += static_cast<char>(0xE0 | (cp >> 12));
                    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                }
                s += static_cast<char>(0x80 | (cp & 0x3F));
                break;
            }
            default:
                s += static_cast<char>(rng() % 0x100);
                break;
        }
    }
    return s;
}

std::string Describe(const TConvertResult& r) {
    std::string s = r.ok ? "ok " : "refused ";
    for (unsigned char c : r.text) {
        static const char hex[] = "0123456789ABCDEF";
        s += hex[c >> 4];
        s += hex[c & 15];
    }
    return s + " bad " + std::to_string(r.counts.bad) + " unmappable " +
           std::to_string(r.counts.unmappable) + " lossy " + std::to_string(r.counts.lossy);
}

// Every pair of codes over one input: fresh and reused results equal the reference's.
void CompareAll(const std::string& text, std::string& reused) {
    for (TConvCode source : kCodes) {
        for (TConvCode target : kCodes) {
            const TConvertResult want = reference::ConvertText(text, source, target);
            const TConvertResult got = ConvertText(text, source, target);
            ASSERT_EQ(Describe(got), Describe(want)) << source << " -> " << target;
            TConvertResult into;
            into.ok = ConvertTextInto(text, source, target, reused, into.counts);
            into.text = reused;
            ASSERT_EQ(Describe(into), Describe(want)) << source << " -> " << target << " reused";
        }
    }
    for (TConvCode source : kCodes) {
        // Converted where it lies, for the sources whose characters never grow.
        TConvertResult inPlace{true, text, {}};
        const bool offered = ConvertToSjisInPlace(inPlace.text, source, inPlace.counts);
        ASSERT_EQ(offered, source == cvEUC || source == cvUTF8 || source == cvUTF8BOM ||
                               source == cvUTF16LE || source == cvUTF16BE)
            << source;
        if (offered)
            ASSERT_EQ(Describe(inPlace), Describe(reference::ConvertText(text, source, cvSJIS)))
                << source << " in place";
        else
            ASSERT_EQ(inPlace.text, text) << source << " left as it was";
    }
    for (int mode : {0, 1, 2}) {
        TConvertCounts want, got;
        EXPECT_EQ(SjisToUtf8(text, mode, &got), reference::SjisToUtf8(text, mode, &want));
        EXPECT_EQ(got.bad, want.bad);
    }
}

}  // namespace

TEST(EncodingConvertDifferential, EdgeCasesConvertAsTheReferenceDoes) {
    std::string reused = "left over from before";
    for (const std::string& text : EdgeCases()) {
        SCOPED_TRACE(Describe({true, text, {}}));
        CompareAll(text, reused);
    }
}

TEST(EncodingConvertDifferential, RandomInputConvertsAsTheReferenceDoes) {
    std::mt19937 rng(1103);
    std::string reused;
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(rng);
        SCOPED_TRACE(Describe({true, text, {}}));
        CompareAll(text, reused);
        if (HasFatalFailure()) return;
    }
}

TEST(EncodingConvertDifferential, TextInsideTheReusedBufferConvertsAsACopyWould) {
    std::string buffer = Bytes({0x82, 0xA0, 'a', 0x8A, 0xBF, 0x82});
    const std::string copy = buffer;
    TConvertCounts counts;
    ASSERT_TRUE(ConvertTextInto(buffer, cvSJIS, cvUTF16LE, buffer, counts));
    EXPECT_EQ(buffer, reference::ConvertText(copy, cvSJIS, cvUTF16LE).text);
    EXPECT_EQ(counts.bad, 1u);
    const std::string tail = buffer.substr(2);  // without the byte-order mark
    ASSERT_TRUE(
        ConvertTextInto(std::string_view(buffer).substr(2), cvUTF16LE, cvSJIS, buffer, counts));
    EXPECT_EQ(buffer, reference::ConvertText(tail, cvUTF16LE, cvSJIS).text);
}
