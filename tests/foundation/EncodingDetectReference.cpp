// REFERENCE COPY of the encoding detectors before their tables; see the header.
#include "foundation/EncodingDetectReference.h"

#include <algorithm>
#include <cstdint>

#include "foundation/EncodingConvert.h"
#include "foundation/Utf7.h"
#include "platform/core/Cp932.h"

namespace tev::foundation::reference {
namespace {

// Control bytes that switch character sets in ISO-2022 text. JisScore stops a run at each of the
// three; JisEscapeScore and ScanCharCode look for kEsc alone.
constexpr std::uint8_t kEsc = 0x1B, kSO = 0x0E, kSI = 0x0F;

inline bool InRange(std::uint8_t b, std::uint8_t lo, std::uint8_t hi) {
    return b >= lo && b <= hi;
}

// The scanned part of an input, whose byte reads beyond the end fail instead of reading on.
class Bytes {
public:
    // Keeps a view and not a copy, so the text must outlive the object. Cutting here gives each
    // scorer that builds a Bytes the same limit.
    explicit Bytes(std::string_view text) : text_(text.substr(0, kDetectLimit)) {}
    std::size_t size() const { return text_.size(); }
    bool Has(std::size_t i) const { return i < text_.size(); }
    // Does no range check: the index must first pass Has, Is or a loop bound. The unsigned result
    // matters where char is signed, since A4 would otherwise compare as a negative number.
    std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(text_[i]); }
    // True when byte i exists and lies in lo-hi.
    bool Is(std::size_t i, std::uint8_t lo, std::uint8_t hi) const {
        return Has(i) && InRange((*this)[i], lo, hi);
    }
    bool Is(std::size_t i, std::uint8_t b) const { return Has(i) && (*this)[i] == b; }
    std::string_view view() const { return text_; }

private:
    std::string_view text_;
};

// Up to the first NUL byte, as the kana guesser reads.
std::string_view UpToNul(std::string_view text) {
    // Without a NUL, find returns npos and the second substr keeps everything up to the limit.
    // DetectConvCode treats NUL differently: one within the limit makes its answer cvBinary.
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

}  // namespace

bool HasNulByte(std::string_view text) {
    return Bytes(text).view().find('\0') != std::string_view::npos;
}

// Counts the characters since the last malformed one, because a bad sequence sets the score back
// to 0. A lead byte cut off at the end is malformed too, so A4 A2 A4 gives 0 and not 1.
int EucScore(std::string_view text) {
    const Bytes p(text);
    int score = 0;
    for (std::size_t i = 0; i < p.size();) {
        const std::uint8_t b = p[i];
        if (b == 0x8E) {
            score = p.Is(i + 1, 0xA1, 0xDF) ? score + 1 : 0;
            i += 2;
        } else if (InRange(b, 0xA1, 0xFE)) {
            // A failed pair is still stepped over whole. In A4 A2 A4 41 A4 A2 the middle pair
            // clears the score and the last one brings it to 1.
            score = p.Is(i + 1, 0xA1, 0xFE) ? score + 1 : 0;
            i += 2;
        } else if (b == 0x8F) {
            score = p.Is(i + 1, 0xA1, 0xFE) && p.Is(i + 2, 0xA1, 0xFE) ? score + 1 : 0;
            i += 3;
        } else {
            ++i;
        }
    }
    return score;
}

// Works like EucScore, with a reset on malformed input, but also counts half-width kana at half
// weight. A high byte that fits no branch, such as FD, clears the score as well.
int SjisScore(std::string_view text) {
    const Bytes p(text);
    int score = 0;
    bool kanaPending = false;
    for (std::size_t i = 0; i < p.size();) {
        const std::uint8_t b = p[i];
        if (IsSjisLead(b)) {
            if (p.Has(i + 1) && IsSjisTrail(p[i + 1])) {
                ++score;
            } else {
                score = 0;
                kanaPending = false;
            }
            i += 2;
        } else if (InRange(b, 0xA1, 0xDF)) {
            // Two half-width kana make one character's worth.
            if (kanaPending) ++score;
            // The flag outlives the ASCII and the valid pairs in between, so the two kana need not
            // be adjacent: B1 'a' B2 gives 1.
            kanaPending = !kanaPending;
            ++i;
        } else if (InRange(b, 0x01, 0x7F)) {
            ++i;
        } else {
            score = 0;
            kanaPending = false;
            ++i;
        }
    }
    return score;
}

// Counts the two-byte characters after a kanji escape. Text after the single-byte escapes or after
// SO and SI is skipped unread, up to the next ESC, SO or SI.
int JisScore(std::string_view text, bool& endsWithJ) {
    const Bytes p(text);
    const std::size_t n = p.size();
    int score = 0, countJ = 0, countB = 0;
    auto skipToShift = [&](std::size_t i) {
        while (i < n && p[i] != kSO && p[i] != kSI && p[i] != kEsc) ++i;
        return i;
    };
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t b = p[i];
        if (b == kEsc) {
            std::size_t run = 0;
            if (p.Is(i + 1, '$') && (p.Is(i + 2, '@') || p.Is(i + 2, 'B')))
                run = 3;
            else if (p.Is(i + 1, '$') && p.Is(i + 2, '(') && p.Is(i + 3, 'D'))
                run = 4;
            if (run) {
                i += run;
                while (i < n && p[i] != kSO && p[i] != kSI && p[i] != kEsc) {
                    // Both bytes must be printable 7-bit codes. In ESC $ B 4A4 plus a line feed,
                    // 4A scores 1, then '4' with the line feed clears it. The outer loop goes on
                    // from that '4', since i has not moved.
                    if (!(p.Is(i, 0x21, 0x7E) && p.Is(i + 1, 0x21, 0x7E))) {
                        score = 0;
                        break;  // this byte is looked at again as an ordinary one
                    }
                    ++score;
                    i += 2;
                }
                continue;
            }
            if (p.Is(i + 1, '(') && (p.Is(i + 2, 'B') || p.Is(i + 2, 'J') || p.Is(i + 2, 'I'))) {
                if (p[i + 2] == 'B') ++countB;
                if (p[i + 2] == 'J') ++countJ;
                i = skipToShift(i + 3);
                continue;
            }
            ++i;
        } else if (b == kSO || b == kSI) {
            i = skipToShift(i + 1);
        } else {
            ++i;
        }
    }
    // Compares how often each escape occurs, not which one comes last. One J and one B give true,
    // and so does a text with neither.
    endsWithJ = countJ >= countB;
    return score;
}

// Counts the UTF-16 units inside the "+...-" runs. One byte that may not stand directly, or one
// decoded unit outside the expected ranges, makes the result 0 whatever was counted before.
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
        // phase is the place within a group of four digits, which carry three bytes; high holds
        // the first byte of a unit until the second arrives. Both start afresh in each run, so an
        // odd byte left by the padding is dropped.
        int phase = 0, high = -1;
        while (i < n) {
            if (p[i] == '-') {
                // Units reach the score only here, so a run still open at the end of the text adds
                // nothing. "+-" adds 0.
                score += run;
                run = 0;
                ++i;
                break;
            }
            const std::uint8_t c1 = Base64Value(p[i]);
            if (c1 == kNotBase64) break;  // left without "-": the count carries on
            std::uint8_t c2 = p.Has(i + 1) ? Base64Value(p[i + 1]) : kNotBase64;
            // The last digit has no partner, so zero bits stand in for it. In "+ZeU-" the digits
            // Z, e, U give the bytes 65 and E5, one unit 65E5.
            if (c2 == kNotBase64) c2 = 0;
            const int byte = Utf7RunByte(phase, c1, c2);
            if (byte >= 0) {
                if (high < 0) {
                    high = byte;
                } else {
                    const unsigned ch = static_cast<unsigned>((high << 8) | byte);
                    high = -1;
                    // "+AAE-" decodes to 0001, which lies in none of the ranges, so the whole text
                    // scores 0.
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

// Looks for the first byte sequence that only one of the two codes allows. While verdict is
// cvUnknown, what was read fits both and the search goes on; cvAscii means nothing telling was met
// yet.
TConvCode ResolveEucSjisTie(std::string_view text, int score) {
    const Bytes p(text);
    const std::size_t n = p.size();
    TConvCode verdict = cvAscii;
    for (std::size_t i = 0; i < n && (verdict == cvAscii || verdict == cvUnknown);) {
        const std::uint8_t b = p[i];
        if (b <= 0x7F || b == 0x80 || b == 0xA0 || b == 0xFF) {
            ++i;
        } else if (InRange(b, 0x81, 0x8D) || InRange(b, 0x8F, 0x9F)) {
            // These values start no EUC-JP character apart from 8F, and that one is taken for
            // Shift-JIS here as well.
            verdict = cvSJIS;
            ++i;
        } else if (b == 0x8E) {
            // 8E leads a two-byte character in Shift-JIS and a half-width kana in EUC-JP. Only a
            // second byte from A1 to DF suits both.
            if (p.Is(i + 1, 0x40, 0x7E) || p.Is(i + 1, 0x80, 0xA0) || p.Is(i + 1, 0xE0, 0xFC))
                verdict = cvSJIS;
            else if (p.Is(i + 1, 0xA1, 0xDF))
                verdict = cvUnknown;
            i += 2;
        } else if (InRange(b, 0xA1, 0xDF)) {
            // In Shift-JIS this byte is a complete half-width kana, in EUC-JP the first half of a
            // pair, so the byte after it decides.
            if (p.Is(i + 1, 0xF0, 0xFE)) {
                verdict = cvEUC;
            } else if (p.Is(i + 1, 0xA1, 0xDF)) {
                verdict = cvUnknown;
            } else if (p.Is(i + 1, 0xE0, 0xEF)) {
                verdict = cvUnknown;
                // B1 E3 may be one EUC-JP pair or a kana followed by a Shift-JIS lead byte. Later
                // bytes are searched for proof: 81 settles it for Shift-JIS, FD for EUC-JP. The
                // search ends at a byte below 40, and i still advances by two only.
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
    // Walks in EUC-JP steps, so that an A4 which is the second byte of a pair is not mistaken for
    // the hiragana row.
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
    // The division drops the remainder. A score of 9 asks for 0 hiragana and always gives cvEUC,
    // while a score of 10 asks for at least one.
    return hiragana >= score / 10 ? cvEUC : cvUnknown;
}

// Picks the code with the highest score. EUC, UTF-7 and JIS must each be strictly ahead of all the
// others; what is left is ASCII, an EUC and Shift-JIS tie, or Shift-JIS as the fallback.
TConvCode DetectConvCode(std::string_view text) {
    if (HasNulByte(text)) return cvBinary;
    bool endsWithJ = true;
    const int e = EucScore(text), s = SjisScore(text), j = JisScore(text, endsWithJ),
              u = Utf7Score(text);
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
    // JisScore does not tell the two JIS variants apart by its score, so endsWithJ chooses between
    // them last.
    return code == cvJIS && !endsWithJ ? cvJISAscii : code;
}

// Covers the hiragana 82 9F-F1 and the katakana 83 40-93. 83 7F is left out because 7F is no
// Shift-JIS trail byte. Input that is not exactly two bytes long gives false.
bool IsSjisKana(std::string_view pair) {
    if (pair.size() != 2) return false;
    const auto a = static_cast<std::uint8_t>(pair[0]), b = static_cast<std::uint8_t>(pair[1]);
    return (a == 0x82 && InRange(b, 0x9F, 0xF1)) ||
           (a == 0x83 && (InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0x93)));
}

namespace {
bool IsSjisKanaCode(std::uint16_t code) {
    const char pair[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return code > 0xFF && IsSjisKana(std::string_view(pair, 2));
}
}  // namespace

// Counts kana only, so kanji move the position but not the score. notEuc is a veto:
// GuessCodeByKana then refuses cvEUC however high the score is.
int EucKanaScore(std::string_view text, bool& notEuc) {
    const Bytes p(UpToNul(text));
    int score = 0;
    notEuc = false;
    for (std::size_t i = 0; p.Has(i + 1);) {
        const std::uint8_t a = p[i], b = p[i + 1];
        if (a == 0x8E) {
            if (InRange(b, 0x40, 0x7E) || InRange(b, 0x80, 0xA0) || InRange(b, 0xE0, 0xFC)) {
                notEuc = true;
                ++i;
            } else {
                ++score;
                i += 2;
            }
        } else if (InRange(a, 0xA1, 0xFE) && InRange(b, 0xA1, 0xFE)) {
            // Clearing the top bits turns the EUC-JP pair into its JIS code: A4 A2 becomes 24 22
            // and then Shift-JIS 82 A0, which is in the kana range.
            const std::uint16_t sjis = JisToSjisCode(a & 0x7F, b & 0x7F);
            if (platform::Cp932DecodeCode(sjis) == 0xFFFF) {
                // Moves by one byte only, so that the second byte gets its turn as the start of a
                // pair.
                ++i;  // no character there
            } else {
                if (IsSjisKanaCode(sjis)) ++score;
                i += 2;
            }
        } else {
            ++i;
        }
    }
    return score;
}

// Counts pairs that stand for a character in code page 932, have a JIS code and lie below E380.
// Half-width kana add nothing, and a pair that fails these tests is still skipped whole.
int SjisPairScore(std::string_view text) {
    const Bytes p(UpToNul(text));
    int score = 0;
    for (std::size_t i = 0; i < p.size();) {
        const std::uint8_t a = p[i];
        if (IsSjisLead(a) && p.Has(i + 1) && IsSjisTrail(p[i + 1])) {
            const std::uint16_t code = static_cast<std::uint16_t>((a << 8) | p[i + 1]);
            if (platform::Cp932DecodeCode(code) != 0xFFFF && SjisToJisCode(a, p[i + 1]) != 0 &&
                code < 0xE380)
                ++score;
            i += 2;
        } else {
            ++i;
        }
    }
    return score;
}

// Measures the text between escapes: one point for two bytes after a kanji escape, one point for
// each byte after the kana escape. The bytes themselves are not checked.
int JisEscapeScore(std::string_view text) {
    const Bytes p(UpToNul(text));
    const std::size_t n = p.size();
    int score = 0;
    bool kana = false, kanji = false;
    std::size_t kanjiStart = 0;
    auto closeKanji = [&](std::size_t at) {
        // A kanji run counts only when a later "(" escape closes it. In ESC $ B 4A4A ESC ( B the
        // run goes from 3 to 7 and gives 2; without the closing escape it gives 0.
        if (kanji) score += static_cast<int>((at - kanjiStart) / 2);
        kanji = false;
    };
    std::size_t i = 0;
    for (; i + 3 <= n;) {
        const bool esc = p[i] == kEsc;
        if (esc && p[i + 1] == '$' && (p[i + 2] == 'B' || p[i + 2] == '@')) {
            kana = false;
            kanji = true;
            kanjiStart = i + 3;
            i += 3;
        } else if (esc && p[i + 1] == '(' && p[i + 2] == 'I') {
            closeKanji(i);
            kana = true;
            i += 3;
        } else if (esc && p[i + 1] == '(' && (p[i + 2] == 'B' || p[i + 2] == 'J')) {
            kana = false;
            closeKanji(i);
            i += 3;
        } else {
            if (kana) ++score;
            ++i;
        }
    }
    // The loop stops when fewer than three bytes are left, so an open kana run still lacks its
    // tail. For ESC ( I 12345 the loop counts 3 and this line adds 2.
    if (kana) score += static_cast<int>(n - i);
    return score;
}

int Utf8KanaScore(std::string_view text) {
    const Bytes p(UpToNul(text));
    int score = 0;
    for (std::size_t i = 0; p.Has(i + 2);) {
        const std::uint8_t a = p[i];
        if (InRange(a, 0xE0, 0xEF) && p.Is(i + 1, 0x80, 0xBF)) {
            if (p.Is(i + 2, 0x80, 0xBF)) {
                const auto unit = static_cast<char16_t>(
                    ((a & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
                // The unit goes through code page 932 so that the Shift-JIS kana ranges serve here
                // too: E3 81 8B is 304B, then 82 A9. It scores 3, one for each of its bytes.
                if (IsSjisKanaCode(platform::Cp932EncodeUnit(unit))) score += 3;
                i += 3;
            } else {
                i += 2;
            }
        } else {
            ++i;
        }
    }
    return score;
}

// Compares the four kana-based scores. Unlike DetectConvCode it never answers ASCII, binary or
// undecided: when nothing scores, the result is cvSJIS.
TConvCode GuessCodeByKana(std::string_view text) {
    bool notEuc = false;
    const int e = EucKanaScore(text, notEuc), s = SjisPairScore(text), j = JisEscapeScore(text),
              u = Utf8KanaScore(text);
    // The order settles ties: EUC-JP wins a tie with JIS or UTF-8 but must be strictly above
    // Shift-JIS, and UTF-8 wins a tie with JIS.
    if (e > 0 && !notEuc && e > s && e >= j && e >= u) return cvEUC;
    if (u > 0 && u >= s && u >= j && u >= e) return cvUTF8;
    if (j > 0 && j >= e && j >= s && j >= u) return cvJISAscii;
    return cvSJIS;
}

bool DetectBom(TDetectStream& stream, TCharCode& code) {
    const std::string_view head = stream.data.substr(0, 3);
    // The position moves past what was read, up to three bytes, whether or not a mark is found and
    // even when the mark has two. code is written only on success.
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

// Judges by the first non-ASCII character alone, which must be a three-byte one. bytes and the
// position are set on failure too, and DetectStreamCharCode goes on with those bytes.
bool IsUtf8Lead(TDetectStream& stream, std::string_view& bytes) {
    bytes = stream.data.substr(0, kDetectLimit);
    stream.position = bytes.size();
    const Bytes p(bytes);
    std::size_t i = 0;
    while (i < p.size() && p[i] < 0x80) ++i;
    if (i == p.size()) return false;
    // After E0 a second byte below A0 would be an overlong form, so the range is narrower than for
    // the other lead bytes.
    if (p[i] == 0xE0) return p.Is(i + 1, 0xA0, 0xBF) && p.Is(i + 2, 0x80, 0xBF);
    if (InRange(p[i], 0xE1, 0xEF)) return p.Is(i + 1, 0x80, 0xBF) && p.Is(i + 2, 0x80, 0xBF);
    return false;
}

// True means code holds the answer. False means code is untouched and the two candidates are set.
// After a byte order mark or a UTF-8 lead the candidates keep the caller's values.
bool DetectStreamCharCode(TDetectStream& stream, TCharCode& candidate1, TCharCode& candidate2,
                          TCharCode& code) {
    // The qualified name switches off argument-dependent lookup, which could otherwise bring in a
    // function of the same name from the namespace of TDetectStream.
    if (reference::DetectBom(stream, code)) return true;
    std::string_view bytes;
    if (reference::IsUtf8Lead(stream, bytes)) {
        code = ccUTF8N;
        return true;
    }
    const TCharCode a = ConvCodeToCharCode(GuessCodeByKana(bytes));
    const TCharCode c = ConvCodeToCharCode(DetectConvCode(bytes));
    auto isJis = [](TCharCode x) { return x == ccJIS || x == ccJISAscii; };
    if (a == c) {
        code = candidate1 = candidate2 = a;
        return true;
    }
    // Both guessers saw JIS and differ only in the variant, which counts as certain and is
    // reported as ccJIS.
    if (isJis(a) && isJis(c)) {
        code = candidate1 = candidate2 = ccJIS;
        return true;
    }
    candidate1 = a;
    // The second candidate must be a real alternative, so an undecided score guess is replaced by
    // EUC-JP or Shift-JIS, whichever the first candidate is not.
    if (c == ccUnknown)
        candidate2 = a == ccSJIS ? ccEUC : ccSJIS;
    else
        candidate2 = c;
    return false;
}

TCharCode DetectStreamCharCodeQuick(TDetectStream& stream, bool allowUtf7) {
    TCharCode bom = ccSJIS;
    if (reference::DetectBom(stream, bom)) return bom;
    const std::size_t length = std::min(stream.data.size(), kDetectLimit);
    stream.position = length;
    // Gets the whole data along with the capped length, because ScanCharCode needs to see whether
    // more text follows the scanned part.
    return ConvCodeToCharCode(ScanCharCode(stream.data, length, allowUtf7));
}

namespace {

// One of the three validators of ScanCharCode: where it will look next, whether it still
// believes, and how many bytes of multi-byte characters it has accepted.
struct Validator {
    // Index of the next character start for this validator. The main loop goes byte by byte, so a
    // validator sits out until i reaches it.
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
    // The narrowed limits concern the second byte only, and the loop widens them again. They shut
    // out overlong forms after E0 and F0 and, after F4, values above 10FFFF.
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
    // 80 and A0 pass as single bytes here, although SjisScore resets on bytes it does not know. FD
    // is neither single nor a lead byte and gives 0.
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

// Stricter than Utf7Score, which refuses only the kUtf7MustEncode class. The test against 80 must
// come first, as it guards the table index.
bool IsUtf7ScanDirect(std::uint8_t b) {
    return b < 0x80 && kUtf7DirectClass[b] == kUtf7Direct;
}

}  // namespace

// Runs three validators side by side in one pass, with a check for JIS escapes and UTF-7 as long
// as the text is plain ASCII. The first clear winner ends the scan early.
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
            // Parks the validator at the end: it stays alive, but the cut character is not
            // counted.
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
        // Stops applying at the first 8-bit byte. utf7Count keeps its value from then on and only
        // matters if all three validators fail.
        if (result == cvAscii) {
            if (b >= 0x80) {
                result = cvUnknown;
            } else if (b == kEsc && i + 2 < n &&
                       ((p[i + 1] == '$' &&
                         (p[i + 2] == '(' || p[i + 2] == '@' || p[i + 2] == 'B')) ||
                        (p[i + 1] == '(' &&
                         (p[i + 2] == 'B' || p[i + 2] == 'I' || p[i + 2] == 'J')))) {
                // One such escape is enough, even when 8-bit text follows it. The variant is not
                // looked at, so this scan never returns cvJISAscii.
                return cvJIS;
            } else if (utf7Alive && utf7Next <= i) {
                if (b == '+') {
                    std::size_t k = i + 1;
                    while (k < n && Base64Value(p[k]) != kNotBase64) ++k;
                    if (k >= n) {
                        utf7Next = n;  // the run goes on beyond what is scanned
                    } else if (p[k] == '-' && ((k - i - 1) * 6) % 16 <= 5) {
                        // A second complete run decides at once. A single one is only accepted
                        // after the loop, if the text stays ASCII to its end.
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
        // Bytes below 80 are valid for all three, so none fails before the first 8-bit byte. In B0
        // A1 FD A1, UTF-8 fails at B0 and Shift-JIS at FD, which leaves EUC-JP the winner.
        if (result != cvAscii && live <= 1) {
            if (utf8.alive) return cvUTF8;
            if (sjis.alive) return cvSJIS;
            if (euc.alive) return cvEUC;
            // The last validators failed on the same byte, so the one that had accepted the most
            // multi-byte text wins. The comparisons are strict, which leaves a tie to the code
            // tested earlier.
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
    // At least two validators survived, so the counts decide. Half-width kana are single bytes and
    // never count for Shift-JIS: B0 A1 is 2 for EUC-JP and 0 for Shift-JIS.
    if (utf8.alive && utf8.count > 0) result = cvUTF8;
    if (sjis.alive && sjis.count > utf8.count) result = cvSJIS;
    if (euc.alive && euc.count > utf8.count && euc.count > sjis.count) result = cvEUC;
    return result;
}

}  // namespace tev::foundation::reference
