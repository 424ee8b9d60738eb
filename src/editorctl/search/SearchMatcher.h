#pragma once
// What the editor controls' search frame asks of a matcher: the options it can keep, the
// pattern to look for, and the first match in a text from a byte on. The frame does all the
// stepping, collecting, painting and replacing; a matcher only matches. The plain matcher
// finds literals; the regular-expression layers supply matchers of their own.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "editorctl/regex/RegExpAutomaton.h"
#include "editorctl/search/KestoExSearchOptions.h"
#include "platform/core/Cp932.h"
#include "platform/core/FunctionRef.h"

namespace tev::editorctl {

// One match in the text searched: 0-based byte start and length (0 for an empty match),
// and the texts of its groups when the matcher has any (index 0 the whole match).
struct TSearchMatch {
    std::size_t Start = 0;
    std::size_t Length = 0;
    std::vector<std::string> Captures;
    // Set by a caller that wants where the match is and not the texts of its groups.
    bool NoCaptures = false;
};

// A match as FindAll gives it: 0-based byte start and end (exclusive), as the built-in
// engine gives it, so that its matches are handed over as they are.
using TMatchSpan = TREMatch;

class ISearchMatcher {
public:
    virtual ~ISearchMatcher() = default;

    // The options as this matcher keeps them: what it cannot honour is dropped, so the
    // windows can read back what the search will do.
    virtual TKestoExSearchOptions NormalizeOptions(TKestoExSearchOptions options) const = 0;
    // Makes `pattern` (Shift-JIS) current with options already normalised. A pattern the
    // matcher refuses raises an exception with a message for the user (ERegExpParser, or
    // ERegExpTooComplex), and every Find after it raises the same until the next pattern.
    virtual void SetPattern(std::string_view pattern, TKestoExSearchOptions options) = 0;
    // The text as Find wants it, byte for byte in the same places (a case-folded copy in
    // `buffer` for a matcher that folds the text); a caller prepares a text once and then
    // steps through it.
    virtual std::string_view Prepare(std::string_view text, std::string& buffer) const {
        (void)buffer;
        return text;
    }
    // The first match in prepared `text` starting at or after byte `from`. `text` starts a
    // line or a whole text; `from` and `base` (base <= from) are character starts, and the matcher
    // looks back no further than `base` (a caller stepping through a text passes the start
    // of its previous match, so each step costs only what it reads).
    virtual bool Find(std::string_view text, std::size_t from, std::size_t base,
                      TSearchMatch& match) const = 0;
    // Find from `from` on again and again: `found` is called with each match and moves
    // `from` and `base` on, or answers false to stop. False when a search found nothing.
    virtual bool FindEach(std::string_view text, std::size_t& from, std::size_t& base,
                          TSearchMatch& match, platform::TFunctionRef<bool()> found) const {
        while (from <= text.size() && Find(text, from, base, match))
            if (!found()) return true;
        return false;
    }
    // Find from `from` on again and again, each search going on at the end of the match
    // before (after the character of an empty one), the matches appended to `matches` with
    // no call per match; `from` moves on. True when it stopped after a match that holds a CR
    // or an LF, so that a caller of joined lines may go on elsewhere; false when no match is
    // left from `from` (past the end after an empty match at the end).
    virtual bool FindAll(std::string_view text, std::size_t& from, std::size_t base,
                         std::vector<TMatchSpan>& matches) const {
        TSearchMatch m;
        m.NoCaptures = true;
        while (from <= text.size() && Find(text, from, base, m)) {
            matches.push_back({m.Start, m.Start + m.Length});
            if (m.Length == 0) {
                if (m.Start >= text.size()) {
                    from = text.size() + 1;
                    return false;
                }
                from = m.Start + platform::Cp932CharLength(text, m.Start);
                continue;
            }
            base = m.Start;
            from = m.Start + m.Length;
            if (std::memchr(text.data() + m.Start, '\n', m.Length) ||
                std::memchr(text.data() + m.Start, '\r', m.Length))
                return true;
        }
        return false;
    }
    // False when a match may run over line ends, so the text must be searched whole.
    virtual bool SingleLine() const { return true; }
    // Whether the hits in a text of lines joined by `lineBreak` ("\n" or "\r\n") are, line by
    // line, those of each line searched by itself, wherever a hit stays inside its line (a
    // caller searches the line of a hit that reaches into a line break again by itself).
    virtual bool JoinsLines(std::string_view lineBreak) const {
        (void)lineBreak;
        return false;
    }
    // The line break of the joined text searched next; empty again for single lines.
    virtual void SetJoinedLineBreak(std::string_view lineBreak) { (void)lineBreak; }
    // Whether a search ends at a NUL byte, so a joined text goes on at the next line.
    virtual bool StopsAtNul() const { return false; }
    // Whether hits carry the texts of their groups.
    virtual bool HasCaptures() const { return false; }
};

}  // namespace tev::editorctl
