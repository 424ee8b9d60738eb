#pragma once
// Whether a text the user reads holds an English sentence: the mark of a message that came
// from a library or the C library's locale instead of the program's own words.

#include <regex>
#include <string>
#include <vector>

#include "platform/core/NativeText.h"

namespace tev::test {

// Two Latin words in a row ("Permission denied"). A path in the text may hold them, so the
// paths given are taken out first.
inline bool HoldsEnglishSentence(const std::u16string& shown,
                                 const std::vector<std::string>& paths) {
    std::string text = platform::WideToNative(shown);
    for (const std::string& path : paths)
        for (std::size_t at; !path.empty() && (at = text.find(path)) != std::string::npos;)
            text.erase(at, path.size());
    static const std::regex kTwoWords("[A-Za-z]{2,}[ \t]+[A-Za-z]{2,}");
    return std::regex_search(text, kTwoWords);
}

}  // namespace tev::test
