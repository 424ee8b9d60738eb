#pragma once
// Generated Shift-JIS prose for the row-list benchmark and its differential checks: lines of
// 0 to about twice the average length, ending with CR LF, made of ASCII words, hiragana,
// kanji, spaces, now and then a tab, and the punctuation the line-breaking rules act on.

#include <random>
#include <string>

namespace tev::engine::testing {

inline std::string MakeRowListText(std::size_t bytes, int lines, unsigned seed = 1500000) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> length(0, 2 * static_cast<int>(bytes / lines) - 4),
        kind(0, 9), letter('a', 'z'), hira(0x9F, 0xF1), kanji(0x40, 0xFC), other(0, 31);
    // 、 。 「 」 （ ） and ASCII , . ( ) ! ?: each may not begin, may not end or may hang.
    static const char* const marks[] = {"\x81\x41", "\x81\x42", "\x81\x75", "\x81\x76",
                                        "\x81\x69", "\x81\x6A", ",",        ".",
                                        "(",        ")",        "!",        "?"};
    std::string s;
    s.reserve(bytes + 256);
    for (int l = 0; l < lines; ++l) {
        const std::size_t end = s.size() + static_cast<std::size_t>(length(rng));
        while (s.size() < end) {
            const int k = kind(rng);
            if (k < 5) {
                s += static_cast<char>(letter(rng));
            } else if (k < 7) {
                s += '\x82';
                s += static_cast<char>(hira(rng));
            } else if (k < 9) {
                const int t = kanji(rng);
                s += '\x88';
                s += static_cast<char>(t == 0x7F ? 0x80 : t);
            } else {
                const int o = other(rng);
                if (o < 4)
                    s += '\t';
                else if (o < 20)
                    s += ' ';
                else
                    s += marks[o - 20];
            }
        }
        s += "\r\n";
    }
    return s;
}

}  // namespace tev::engine::testing
