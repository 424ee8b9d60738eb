/*
 * Finds a search text literally: SetPattern builds the Shift-JIS matcher once, and each Find turns
 * the position it reports into a match.
 */
#include "editorctl/search/LiteralSearchMatcher.h"

namespace tev::editorctl {

TKestoExSearchOptions TLiteralSearchMatcher::NormalizeOptions(TKestoExSearchOptions options) const {
    return options & (ExOption(keMatchCase) | ExOption(keWholeWord));
}

void TLiteralSearchMatcher::SetPattern(std::string_view pattern, TKestoExSearchOptions options) {
    matcher_ = TSjisLiteralMatcher(pattern, HasExOption(options, keMatchCase),
                                   HasExOption(options, keWholeWord));
    // A CR or an LF alone is enough to have the text searched whole.
    singleLine_ = pattern.find_first_of("\r\n") == std::string_view::npos;
}

bool TLiteralSearchMatcher::Find(std::string_view text, std::size_t from, std::size_t base,
                                 TSearchMatch& match) const {
    const std::size_t p = matcher_.Find(text, from, base);
    if (p == TSjisLiteralMatcher::npos) return false;
    match.Start = p;
    match.Length = matcher_.Length();
    // Callers may reuse a match, so group texts from an earlier search are dropped.
    match.Captures.clear();
    return true;
}

}  // namespace tev::editorctl
