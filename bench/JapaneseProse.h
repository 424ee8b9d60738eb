#pragma once
// Generated Japanese text for the benchmarks that open files as a user would.

#include <random>
#include <string>
#include <vector>

#include "foundation/CharCode.h"

namespace tev::bench {

// Japanese prose: sentences of kanji, hiragana, katakana, punctuation and some ASCII, lines
// of 20 to 160 bytes ending in CR LF; all of it in JIS X 0208, so that every encoding holds it.
inline std::string MakeProse(std::size_t size) {
    const char16_t* words[] = {
        u"日本語",   u"の",       u"文章",     u"を",       u"編集",     u"する", u"ために",
        u"エディタ", u"が",       u"ファイル", u"は",       u"読み込み", u"保存", u"文字コード",
        u"変換",     u"、",       u"。",       u"テキスト", u"行",       u"検索", u"置換",
        u"として",   u"です",     u"ます",     u"ABC",      u" 123 ",    u"「",   u"」",
        u"漢字",     u"ひらがな", u"カタカナ", u"設定",     u"画面",     u"表示", u"で",
    };
    std::vector<std::string> sjis;
    for (const char16_t* w : words) sjis.push_back(foundation::WideToSJIS(w));
    std::mt19937 rng(119);
    std::uniform_int_distribution<std::size_t> word(0, sjis.size() - 1), length(20, 160);
    std::string s;
    s.reserve(size + 256);
    while (s.size() < size) {
        const std::size_t end = s.size() + length(rng);
        while (s.size() < end) s += sjis[word(rng)];
        s += "\r\n";
    }
    return s;
}

}  // namespace tev::bench
