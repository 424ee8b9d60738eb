/*
 * Matches one compiled pattern against a line or joined lines for the search frame. SetPattern
 * compiles it and notes what kind of pattern it is; a literal that can be compared as bytes also
 * gets a TSjisLiteralMatcher, which then serves the forward search. FindHit picks between the two
 * engines and leaves its result in hit_, and Accept applies the whole-word rule and fills the
 * caller's match. A refused pattern is remembered, so searching with it throws the same message.
 * The free functions scan patterns and replacement texts for line breaks and for constructs that
 * look beyond a line.
 */
#include "editorctl/search/oniguruma/OnigSearchMatcher.h"

#include <algorithm>

#include "editorctl/regex/RegExpScanner.h"
#include "editorctl/search/EscapeSequences.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl {

TKestoExSearchOptions TOnigSearchMatcher::NormalizeOptions(TKestoExSearchOptions options) const {
    TKestoExSearchOptions kept =
        options & (ExOption(keMatchCase) | ExOption(keWholeWord) | ExOption(keSelectAreaSearch));
    // A regular expression always has escape sequences on, and a literal never does, so a typed
    // "\n" in a literal stays a backslash and an "n".
    if (HasExOption(options, keRegexp)) kept |= ExOption(keRegexp) | ExOption(keEscSeq);
    return kept;
}

void TOnigSearchMatcher::SetPattern(std::string_view pattern, TKestoExSearchOptions options) {
    refusal_.clear();
    const bool regExp = HasExOption(options, keRegexp);
    regExp_ = regExp;
    wholeWord_ = HasExOption(options, keWholeWord);
    multiLine_ = OnigPatternSpansLines(pattern, regExp);
    seesLineEnds_ = regExp && OnigPatternSeesPastLine(pattern);
    hasDollar_ = regExp && pattern.find('$') != std::string_view::npos;
    // Oniguruma reads the other escapes itself, an escaped backslash as a backslash.
    const std::string compiled =
        HasExOption(options, keEscSeq) ? UniformLineBreakEscapes(pattern) : std::string(pattern);
    const bool matchCase = HasExOption(options, keMatchCase);
    // Reset before compiling: if that throws, the byte matcher of the previous pattern must not
    // stay in use.
    byBytes_ = false;
    try {
        search_.SetPattern(compiled, {regExp, matchCase});
    } catch (const ERegExpParser& e) {
        refusal_ = e.what();
        throw;
    }
    bool foldAscii = false;
    if (!regExp && search_.LiteralFoundAsBytes(compiled, matchCase, foldAscii)) {
        // Whole words are left off here because Accept tests them for both engines.
        bytes_ = TSjisLiteralMatcher(compiled, !foldAscii, false);
        byBytes_ = true;
    }
}

bool TOnigSearchMatcher::FindHit(std::string_view text, std::size_t from, std::size_t base) const {
    if (!byBytes_) return search_.Find(text, from, hit_);
    const std::size_t at = bytes_.Find(text, from, std::min(base, from));
    if (at == TSjisLiteralMatcher::npos) return false;
    hit_.Start = at;
    hit_.Length = bytes_.Length();
    // Entry 0 stands for the whole match, as a literal has no groups.
    hit_.Captures.assign(1, {true, at, bytes_.Length()});
    return true;
}

bool TOnigSearchMatcher::Accept(std::string_view text, const TRegexHit& hit,
                                TSearchMatch& match) const {
    if (wholeWord_ && !foundation::IsWholeWordAt(text, static_cast<int>(hit.Start) + 1,
                                                 static_cast<int>(hit.Length)))
        return false;
    match.Start = hit.Start;
    match.Length = hit.Length;
    match.Captures.clear();
    // The caller asked for positions only, so no group texts are gathered.
    if (match.NoCaptures) return true;
    match.Captures.reserve(hit.Captures.size());
    // A group that took no part keeps its place, empty.
    for (const TRegexCapture& group : hit.Captures)
        match.Captures.emplace_back(group.Matched ? text.substr(group.Start, group.Length)
                                                  : std::string_view());
    return true;
}

bool TOnigSearchMatcher::Find(std::string_view text, std::size_t from, std::size_t base,
                              TSearchMatch& match) const {
    if (!refusal_.empty()) throw ERegExpParser(refusal_, 0);
    while (from <= text.size()) {
        if (!FindHit(text, from, base)) return false;
        if (Accept(text, hit_, match)) return true;
        // In joined text, a hit that holds an LF goes to the caller even though it failed the
        // whole-word test, with only Start and Length set.
        if (joined_ && text.substr(hit_.Start, hit_.Length).find('\n') != std::string_view::npos) {
            match.Start = hit_.Start;
            match.Length = hit_.Length;
            return true;
        }
        // A whole word may still start inside a hit that is none.
        from = hit_.Start + platform::Cp932CharLength(text, hit_.Start);
    }
    return false;
}

bool TOnigSearchMatcher::JoinsLines(std::string_view lineBreak) const {
    // A pattern that spells a line break or looks past its line could give other hits in joined
    // text than in single lines.
    if (!refusal_.empty() || multiLine_ || seesLineEnds_) return false;
    if (lineBreak == "\n") return true;
    // "$" holds before an LF, not before the CR of a CR LF.
    return lineBreak == "\r\n" && !hasDollar_;
}

bool TOnigSearchMatcher::FindBackward(std::string_view text, std::size_t from,
                                      TSearchMatch& match) const {
    if (!refusal_.empty()) throw ERegExpParser(refusal_, 0);
    for (;;) {
        // Literals take this way too, since the byte matcher only searches forward.
        const std::optional<TRegexHit> hit = search_.FindBackward(text, from);
        if (!hit) return false;
        if (Accept(text, *hit, match)) return true;
        if (hit->Start == 0) return false;
        from = platform::Cp932CharStart(text, hit->Start - 1);
    }
}

bool OnigPatternSeesPastLine(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size();) {
        const std::size_t length = platform::Cp932CharLength(pattern, i);
        // Length 1 matters: the 5C in the pair 95 5C is a trail byte, not a backslash.
        if (length == 1 && i + 1 < pattern.size()) {
            const std::string_view next = pattern.substr(i + 1);
            if (pattern[i] == '\\' &&
                std::string_view("AzZGyY").find(next[0]) != std::string_view::npos)
                return true;
            // Catches lookahead, lookbehind, absence operators and conditionals. "a(?=b)" answers
            // true, while the named group "(?<n>a)" does not. Brackets are not tracked, so the
            // class "[(?=]" also answers true and JoinsLines then refuses to join.
            if (pattern[i] == '(' && next.size() >= 2 && next[0] == '?' &&
                (next[1] == '=' || next[1] == '!' || next[1] == '~' || next[1] == '(' ||
                 (next[1] == '<' && next.size() >= 3 && (next[2] == '=' || next[2] == '!'))))
                return true;
            if (pattern[i] == '\\') {
                // The escaped character is read with its backslash.
                i += 1 + platform::Cp932CharLength(pattern, i + 1);
                continue;
            }
        }
        i += length;
    }
    return false;
}

// Turns the escapes "\r", "\n" and "\r\n" each into one "\r\n", still spelled as escapes. In
// "a\rb\n" the "\r" waits, the "b" shows that no "\n" follows, and the result is "a\r\nb\r\n". An
// escaped backslash is copied as a pair, so the "n" of "\\n" stays a plain letter.
std::string UniformLineBreakEscapes(std::string_view text) {
    constexpr std::string_view kBreak = "\\r\\n";
    std::string out;
    out.reserve(text.size() + 8);
    bool backslash = false;  // a backslash waits for the character it escapes
    bool cr = false;         // a "\r" waits to see whether "\n" follows
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = platform::Cp932CharLength(text, i);
        const std::string_view c = text.substr(i, length);
        i += length;
        if (backslash) {
            backslash = false;
            if (c == "n") {
                out += kBreak;
                // A waiting "\r" is covered by the break just written, so the pair yields one
                // break and not two.
                cr = false;
                continue;
            }
            if (cr) out += kBreak;
            cr = c == "r";
            if (!cr) {
                out += '\\';
                out += c;
            }
            continue;
        }
        if (c == "\\") {
            // A waiting "\r" is not written yet, as the next character may make this a "\n".
            backslash = true;
            continue;
        }
        if (cr) out += kBreak;
        cr = false;
        out += c;
    }
    // The "\r" came before any lone backslash at the end, so it is written first.
    if (cr) out += kBreak;
    if (backslash) out += '\\';
    return out;
}

std::string ExpandOnigReplacementEscapes(std::string_view text) {
    // Line breaks are unified first, while they are still spelled as escapes that can be
    // recognised.
    return ExpandEscapes(UniformLineBreakEscapes(text));
}

bool OnigPatternSpansLines(std::string_view pattern, bool regExp) {
    // A literal has no escapes, so only real CR or LF bytes count.
    if (!regExp) return pattern.find_first_of("\r\n") != std::string_view::npos;
    for (std::size_t i = 0; i < pattern.size();) {
        const std::size_t length = platform::Cp932CharLength(pattern, i);
        if (length == 1 && pattern[i] == '\\' && i + 1 < pattern.size()) {
            // Only these two spellings count in a regular expression; "\s" or a real line feed
            // does not. In "\\n" the escaped backslash is stepped over as a pair, so the answer is
            // false.
            if (pattern[i + 1] == 'n' || pattern[i + 1] == 'r') return true;
            i += 1 + platform::Cp932CharLength(pattern, i + 1);
            continue;
        }
        i += length;
    }
    return false;
}

}  // namespace tev::editorctl
