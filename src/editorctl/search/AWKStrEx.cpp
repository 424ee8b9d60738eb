/*
 * Runs the built-in engine from a given byte of a text. FindFrom makes one search on the
 * remainder, choosing the engine's entry by the byte before it, while FindEach and FindAll pass
 * the whole text to the automaton with the anchor kind and a step allowance that has a per-byte
 * part.
 */
#include "editorctl/search/AWKStrEx.h"

#include "editorctl/search/EscapeSequences.h"
#include "foundation/StringUtils.h"

namespace tev::editorctl {

std::optional<TREMatch> TAWKStrEx::FindFrom(std::string_view text, std::size_t from) const {
    if (from > text.size()) return std::nullopt;
    const std::string_view rest = text.substr(from);
    std::optional<TREMatch> m;
    if (!HasLineHeadAnchor() && !HasLineTailAnchor())
        m = SearchPlain(rest);
    else if (from == 0 || text[from - 1] == '\n')
        m = SearchAtLineStart(rest);
    else
        m = SearchAfterLineStart(rest);
    if (m) {
        // The engine counted from the start of the remainder: with from at 10, a match at 2 to 5
        // becomes 12 to 15.
        m->Start += from;
        m->End += from;
    }
    return m;
}

TREAnchors TAWKStrEx::Anchors() const {
    if (!HasLineHeadAnchor() && !HasLineTailAnchor()) return TREAnchors::None;
    return LineSeparator() == mcls_CRLF ? TREAnchors::CrLf : TREAnchors::Lf;
}

void TAWKStrEx::FindEach(std::string_view text, std::size_t from,
                         platform::TFunctionRef<std::size_t(const TREMatch&)> next) const {
    DFA().SearchEach(text, from, Anchors(), kRESearchStepsBase, kRESearchStepsPerByte, next);
}

std::size_t TAWKStrEx::FindAll(std::string_view text, std::size_t from,
                               std::vector<TREMatch>& matches) const {
    return DFA().SearchAll(text, from, Anchors(), kRESearchStepsBase, kRESearchStepsPerByte,
                           matches);
}

TREPatternReach BuiltInPatternReach(std::string_view pattern) {
    // Backslash, r, backslash, n expands to CR LF and gives WholeText; two backslashes and n leave
    // a backslash and n and give Unsearchable, which is tested first; an LF alone stays
    // SingleLine.
    const std::string expanded = ExpandEscapes(pattern);
    // The expansion leaves backslash and "n" only where the pattern escaped the backslash.
    if (foundation::SjisFind(expanded, "\\n") != std::string::npos)
        return TREPatternReach::Unsearchable;
    return foundation::SjisFind(expanded, "\r\n") == std::string::npos ? TREPatternReach::SingleLine
                                                                       : TREPatternReach::WholeText;
}

}  // namespace tev::editorctl
