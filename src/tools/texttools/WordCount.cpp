/*
 * Rewrites CP932 lines in three passes so that words end up separated by blanks. Each pass is a
 * small step function run by Rewrite(), which walks the text character by character and copies
 * what the step leaves alone. The order matters: addresses are replaced first, while their colons,
 * slashes and dots are still there to be recognised.
 */
#include "tools/texttools/WordCount.h"

#include "platform/core/Cp932.h"

namespace tev::tools {
namespace {

// Plain ASCII ranges, independent of the locale and of negative char values.
bool IsAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsUrlChar(char c) {
    if (IsAlnum(c)) return true;
    switch (c) {
        case '#':
        case '%':
        case '&':
        case '\\':
        case '+':
        case '-':
        case '.':
        case '/':
        case ':':
        case '=':
        case '?':
        case '_':
        case '~':
        case '!':
        case '@':
            return true;
        default:
            return false;
    }
}

// Runs `step` at every character start; it returns the bytes it consumed (0: copy the
// character unchanged) after appending its output.
template <class TStep>
std::string Rewrite(std::string_view text, TStep&& step) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (const std::size_t used = step(text, i, out)) {
            i += used;
            continue;
        }
        // The whole character is copied because the second byte of a CP932 pair can equal an ASCII
        // sign such as 0x5C, which a step must not see.
        const std::size_t length = platform::Cp932CharLength(text, i);
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::size_t UrlAt(std::string_view text, std::size_t i) {
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("ftp://")}) {
        if (text.substr(i, scheme.size()) != scheme) continue;
        std::size_t end = i + scheme.size();
        while (end < text.size() && IsUrlChar(text[end])) ++end;
        if (end > i + scheme.size()) return end - i;
    }
    return 0;
}

}  // namespace

std::string NormalizeLineForWordCount(std::string_view line) {
    std::string text = Rewrite(line, [](std::string_view t, std::size_t i, std::string& out) {
        const std::size_t url = UrlAt(t, i);
        if (url) out += "AA";
        return url;
    });
    text = Rewrite(text, [](std::string_view t, std::size_t i, std::string&) -> std::size_t {
        const bool contraction =
            i + 2 < t.size() && IsAlnum(t[i]) && t[i + 1] == '\'' && IsAlnum(t[i + 2]);
        return contraction ? 3 : 0;
    });
    return Rewrite(text, [](std::string_view t, std::size_t i, std::string& out) -> std::size_t {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c >= 0x80 || IsAlnum(t[i]) || c == '_') return 0;
        // Removed without a blank, so "and/or" becomes the one word "andor", while "a,b" becomes
        // "a b".
        if (c == ':' || c == '/') return 1;
        const bool space = c == ' ' || (c >= '\t' && c <= '\r');
        if (!space) out += ' ';
        return space ? 0 : 1;
    });
}

void NormalizeForWordCount(platform::TStringList& lines) {
    for (int i = 0; i < lines.Count(); ++i)
        lines.SetStrings(i, NormalizeLineForWordCount(lines[i]));
}

}  // namespace tev::tools
