#pragma once
// Generated program text for the benchmarks that type into a large document.

#include <random>
#include <string>

namespace tev::bench {

// Lines of program text with words, numbers, strings, symbols, Japanese text and comments,
// 0 to 120 bytes long (a third of them wrap at 80 columns).
inline std::string MakeSource(int lines) {
    std::mt19937 rng(60);
    std::uniform_int_distribution<int> length(0, 120), kind(0, 9), letter('a', 'z'),
        digit('0', '9'), hira(0x9F, 0xF1);
    std::string s;
    s.reserve(static_cast<size_t>(lines) * 66);
    for (int l = 0; l < lines; ++l) {
        const size_t end = s.size() + static_cast<size_t>(length(rng));
        while (s.size() < end) {
            switch (kind(rng)) {
                case 0:
                case 1:
                case 2:
                    for (int i = 0; i < 5; ++i) s += static_cast<char>(letter(rng));
                    s += ' ';
                    break;
                case 3:
                    for (int i = 0; i < 3; ++i) s += static_cast<char>(digit(rng));
                    s += ' ';
                    break;
                case 4:
                    s += "\"str\" ";
                    break;
                case 5:
                    s += "= (";
                    break;
                case 6:
                case 7:
                    s += '\x82';
                    s += static_cast<char>(hira(rng));
                    break;
                case 8:
                    s += "); ";
                    break;
                default:
                    if (rng() % 4 == 0) s += "// note ";
                    s += '\t';
                    break;
            }
        }
        s += "\r\n";
    }
    return s;
}

}  // namespace tev::bench
