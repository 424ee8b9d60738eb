#pragma once
// The built-in engine as the search layers and the grep tool step through a line or a
// whole text with it: the first match from any byte on, with "^" holding only where a
// line really starts (at the text's start and after an LF), never merely where a search
// resumes.

#include <cstddef>
#include <optional>
#include <string_view>

#include "editorctl/regex/RegularExpression.h"
#include "platform/core/FunctionRef.h"

namespace tev::editorctl {

class TAWKStrEx : public TAWKStr {
public:
    // The leftmost-longest match starting at or after byte `from` (a character start) of
    // `text`, which begins a line; offsets in `text`, and the match may be empty. Raises
    // ERegExpTooComplex when the search needs more work than it may do.
    std::optional<TREMatch> FindFrom(std::string_view text, std::size_t from) const;
    // FindFrom again and again in one turn of the engine: `next` is given each match and
    // answers the byte to search from next (past the end of `text` to stop).
    void FindEach(std::string_view text, std::size_t from,
                  platform::TFunctionRef<std::size_t(const TREMatch&)> next) const;
    // FindFrom again and again in one turn, each going on at the end of the match before
    // (after the character of an empty one), the matches appended to `matches`: until one
    // finds none (answering where it began) or after an empty match at the end (past it).
    std::size_t FindAll(std::string_view text, std::size_t from,
                        std::vector<TREMatch>& matches) const;

private:
    TREAnchors Anchors() const;
};

// How the built-in layer searches a pattern once its escapes are expanded: within single
// lines, over line ends in the whole text (it spells CR LF), or not at all (an escaped
// backslash before "n" asks for a line break the layer cannot search).
enum class TREPatternReach { SingleLine, WholeText, Unsearchable };
TREPatternReach BuiltInPatternReach(std::string_view pattern);

}  // namespace tev::editorctl
