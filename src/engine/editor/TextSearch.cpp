#include "engine/editor/TextSearch.h"

#include <array>
#include <vector>

#include "foundation/KanaConvert.h"
#include "foundation/WidthConvert.h"
#include "platform/core/Cp932.h"

namespace tev::engine {

namespace {

constexpr std::uint8_t kVoicedMark = 0xDE;
constexpr std::uint8_t kSemiVoicedMark = 0xDF;
constexpr std::uint16_t kFullSpace = 0x8140;

std::uint16_t CodeOf(std::string_view twoBytes) {
    return foundation::SjisStringToCode(twoBytes);
}

// The full-width form of every byte as one code (the byte itself where it has none), and
// the full-width character a half-width kana and a sound mark after it join into (0 where
// they do not join).
struct TWidthTables {
    std::array<std::uint16_t, 256> full{};
    std::array<std::array<std::uint16_t, 2>, 256> joined{};
};

const TWidthTables& WidthTables() {
    static const TWidthTables tables = [] {
        TWidthTables t;
        for (unsigned b = 0; b < 256; ++b) t.full[b] = static_cast<std::uint16_t>(b);
        auto parallel = [&](std::string_view half, std::string_view full) {
            for (size_t i = 0; i < half.size(); ++i)
                t.full[static_cast<std::uint8_t>(half[i])] = CodeOf(full.substr(2 * i, 2));
        };
        parallel(foundation::DigitHalfTable(), foundation::DigitFullTable());
        parallel(foundation::LetterHalfTable(), foundation::LetterFullTable());
        parallel(foundation::SymbolHalfTable(), foundation::SymbolFullTable());
        // The grave accent is its own full-width form here, not the opening quote the
        // conversion command writes for it.
        t.full['`'] = 0x814D;
        for (unsigned b = 0xA1; b <= 0xDF; ++b) {
            bool used = false;
            const std::string one =
                foundation::HalfToFullWidth(static_cast<std::uint8_t>(b), 0, used);
            if (one.size() == 2) t.full[b] = CodeOf(one);
            for (const std::uint8_t mark : {kVoicedMark, kSemiVoicedMark}) {
                const std::string pair =
                    foundation::HalfToFullWidth(static_cast<std::uint8_t>(b), mark, used);
                if (used && pair.size() == 2) t.joined[b][mark - kVoicedMark] = CodeOf(pair);
            }
        }
        t.full[kVoicedMark] = 0x814A;      // ゛
        t.full[kSemiVoicedMark] = 0x814B;  // ゜
        t.joined[0xB3][0] = 0x8394;        // ｳﾞ is ヴ
        return t;
    }();
    return tables;
}

// Lower-case letters to their upper-case partners: ASCII, and the full-width Latin, Greek
// and Cyrillic letters and the small Roman numerals of the IBM extension (in both places
// the code page has them; the codec writes the second).
std::uint16_t FoldCase(std::uint16_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(c - 0x20);
    if (c >= 0x8281 && c <= 0x829A) return static_cast<std::uint16_t>(c - 0x21);
    if (c >= 0x83BF && c <= 0x83D6) return static_cast<std::uint16_t>(c - 0x20);
    if (c >= 0x8470 && c <= 0x847E) return static_cast<std::uint16_t>(c - 0x30);
    if (c >= 0x8480 && c <= 0x8491) return static_cast<std::uint16_t>(c - 0x31);
    if (c >= 0xEEEF && c <= 0xEEF8) return static_cast<std::uint16_t>(c - 0xEEEF + 0x8754);
    if (c >= 0xFA40 && c <= 0xFA49) return static_cast<std::uint16_t>(c - 0xFA40 + 0x8754);
    return c;
}

// Bytes that end a word; double-byte characters are word characters. Unlike the editor's
// word delimiters it holds the underscore.
bool IsSearchDelimiter(std::uint8_t b) {
    return b <= 0x2F || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
           (b >= 0x7B && b <= 0x80) || (b >= 0xA0 && b <= 0xA5) || b >= 0xFD;
}

// A text read character by character the way the options compare it.
class TCharReader {
public:
    TCharReader(std::string_view text, TSearchOptions options)
        : text_(text),
          width_(HasSearchOption(options, sfrNoMatchZenkaku)),
          fold_(!HasSearchOption(options, sfrMatchCase)) {}

    // The character at a character start: its compared code and its byte count.
    std::uint16_t At(size_t i, size_t& bytes) const {
        const auto b = static_cast<std::uint8_t>(text_[i]);
        std::uint16_t code = b;
        bytes = platform::Cp932CharLength(text_, i);
        if (bytes == 2) {
            code = static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(text_[i + 1]));
        } else if (width_) {
            const TWidthTables& t = WidthTables();
            code = t.full[b];
            if (i + 1 < text_.size()) {
                const auto mark = static_cast<std::uint8_t>(text_[i + 1]);
                if (mark == kVoicedMark || mark == kSemiVoicedMark) {
                    if (const std::uint16_t joined = t.joined[b][mark - kVoicedMark]) {
                        code = joined;
                        bytes = 2;
                    }
                }
            }
        }
        return fold_ ? FoldCase(code) : code;
    }

    // The compared codes of a whole text.
    std::vector<std::uint16_t> Codes() const {
        std::vector<std::uint16_t> codes;
        for (size_t i = 0, n = 0; i < text_.size(); i += n) codes.push_back(At(i, n));
        return codes;
    }

private:
    std::string_view text_;
    bool width_;
    bool fold_;
};

// What sits at each byte of the text: a character start, or the second byte of a
// double-byte character.
std::vector<bool> CharStarts(std::string_view text) {
    std::vector<bool> starts(text.size() + 1, false);
    for (size_t i = 0; i < text.size(); i += platform::Cp932CharLength(text, i)) starts[i] = true;
    starts[text.size()] = true;
    return starts;
}

}  // namespace

std::string HankakuToZenkaku(std::string_view S) {
    const TCharReader reader(S, SearchOptionBit(sfrNoMatchZenkaku) | SearchOptionBit(sfrMatchCase));
    std::string out;
    for (size_t i = 0, n = 0; i < S.size(); i += n) {
        const std::uint16_t code = reader.At(i, n);
        if (code > 0xFF)
            out += foundation::CodeToSjisString(code);
        else
            out += static_cast<char>(code);
    }
    return out;
}

int SearchBuf(std::string_view Buffer, TSearchPos& Pos, std::string_view Pattern,
              TSearchOptions Options) {
    const int len = static_cast<int>(Buffer.size());
    if (Pattern.empty() || Buffer.empty() || Pos.SelStart < 0 || Pos.SelStart > len ||
        Pos.SelLength < 0)
        return -1;
    const std::vector<std::uint16_t> pattern = TCharReader(Pattern, Options).Codes();
    const TCharReader text(Buffer, Options);
    const std::vector<bool> starts = CharStarts(Buffer);
    const bool crlf = HasSearchOption(Options, sfrIncludeCRLF);
    const bool blanks = HasSearchOption(Options, sfrIncludeSpace);
    const bool wholeWord = HasSearchOption(Options, sfrWholeWord);

    // A word character on either edge of the match needs a boundary there.
    auto delimiterAt = [&](int i) {
        return platform::Cp932CharLength(Buffer, static_cast<size_t>(i)) == 1 &&
               IsSearchDelimiter(static_cast<std::uint8_t>(Buffer[static_cast<size_t>(i)]));
    };
    auto charBefore = [&](int i) {
        int p = i - 1;
        while (p > 0 && !starts[static_cast<size_t>(p)]) --p;
        return p;
    };
    // The length of a match at s (bytes), or -1.
    auto matchAt = [&](int s) {
        int t = s;
        int lastChar = s;
        for (size_t k = 0; k < pattern.size();) {
            if (t >= len) return -1;
            size_t bytes = 0;
            if (text.At(static_cast<size_t>(t), bytes) == pattern[k]) {
                lastChar = t;
                t += static_cast<int>(bytes);
                ++k;
                continue;
            }
            const auto b = static_cast<std::uint8_t>(Buffer[static_cast<size_t>(t)]);
            if (k > 0 && crlf && (b == '\r' || b == '\n')) {
                ++t;
            } else if (k > 0 && blanks && (b == ' ' || b == '\t')) {
                ++t;
            } else if (k > 0 && blanks && bytes == 2 &&
                       CodeOf(Buffer.substr(static_cast<size_t>(t), 2)) == kFullSpace) {
                t += 2;
            } else {
                return -1;
            }
        }
        if (wholeWord) {
            if (!delimiterAt(s) && s > 0 && !delimiterAt(charBefore(s))) return -1;
            if (!delimiterAt(lastChar) && t < len && !delimiterAt(t)) return -1;
        }
        return t - s;
    };

    // A match at character start s takes its length into Pos.
    auto foundAt = [&](int s) {
        if (!starts[static_cast<size_t>(s)]) return false;
        const int length = matchAt(s);
        if (length < 0) return false;
        Pos.SelLength = length;
        return true;
    };

    int start = 0;
    if (HasSearchOption(Options, sfrDown)) {
        start = Pos.SelStart + Pos.SelLength;
        if (start > len) return -1;
        for (int s = start; s < len; ++s)
            if (foundAt(s)) return s;
        return -1;
    }
    // Backward: the match may begin no later than the pattern's width before the start.
    if (HasSearchOption(Options, sfrNoMatchZenkaku)) {
        start = Pos.SelStart;
        for (size_t k = 0; k < pattern.size() && start >= 0; ++k) {
            start = start > 0 ? charBefore(start) : -1;
            // A sound mark stepped over goes with the kana it joins.
            if (start > 0) {
                size_t bytes = 0;
                const int before = charBefore(start);
                text.At(static_cast<size_t>(before), bytes);
                if (before + static_cast<int>(bytes) > start) start = before;
            }
        }
    } else {
        start = Pos.SelStart - static_cast<int>(Pattern.size());
    }
    for (int s = start; s >= 0; --s)
        if (foundAt(s)) return s;
    return -1;
}

bool SearchText(std::string_view Buffer, TSearchPos& Pos, std::string_view Pattern,
                TSearchOptions Options) {
    if (Pattern.empty() || Buffer.empty()) return false;
    TSearchPos found = Pos;
    const int at = SearchBuf(Buffer, found, Pattern, Options);
    if (at < 0) return false;
    Pos.SelStart = at;
    Pos.SelLength = found.SelLength;
    return true;
}

}  // namespace tev::engine
