/*
 * Expands escapes in one pass from left to right, holding each backslash back in pending until the
 * next character decides what is written. The result is never longer than the input, so one
 * reserve is enough.
 */
#include "editorctl/search/EscapeSequences.h"

#include "platform/core/Cp932.h"

namespace tev::editorctl {

std::string ExpandEscapes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = platform::Cp932CharLength(text, i);
        const char c = text[i];
        if (len == 2) {
            if (pending) out += '\\';
            pending = false;
            out.append(text.substr(i, 2));
        } else if (pending) {
            pending = false;
            switch (c) {
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case '\\':
                    // Both backslashes are used up here, so an n after them is an ordinary letter
                    // and no line feed.
                    out += '\\';
                    break;
                default:
                    out += '\\';
                    out += c;
            }
        } else if (c == '\\') {
            pending = true;
        } else {
            out += c;
        }
        i += len;
    }
    // A backslash that ends the text has nothing to escape and is kept.
    if (pending) out += '\\';
    return out;
}

}  // namespace tev::editorctl
