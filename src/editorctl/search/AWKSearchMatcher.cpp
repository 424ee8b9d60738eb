/*
 * Searches Shift-JIS text either through the built-in regular-expression engine or as a literal.
 * SetPattern chooses the route and records it in regExp_, folds_, singleLine_ and refusal_, which
 * the const search methods read. Text must go through Prepare before a search, because a fuzzy
 * pattern is lower-cased and expects folded text. FindEach and FindAll hand the whole run to the
 * engine where they can; otherwise the base class loops come back to Find for each match.
 */
#include "editorctl/search/AWKSearchMatcher.h"

#include "editorctl/regex/FuzzyCharDictionary.h"

namespace tev::editorctl {

TKestoExSearchOptions TAWKSearchMatcher::NormalizeOptions(TKestoExSearchOptions options) const {
    // The regular expression wins over the options it cannot be combined with: keRegexp with
    // keMatchCase (2 + 1 = 3) comes back as 2.
    if (HasExOption(options, keRegexp)) return options & (ExOption(keRegexp) | ExOption(keFuzzy));
    return options & (ExOption(keMatchCase) | ExOption(keWholeWord));
}

void TAWKSearchMatcher::SetPattern(std::string_view pattern, TKestoExSearchOptions options) {
    refusal_.clear();
    regExp_ = false;
    folds_ = false;
    singleLine_ = pattern.find_first_of("\r\n") == std::string_view::npos;
    if (!HasExOption(options, keRegexp)) {
        literal_ = TSjisLiteralMatcher(pattern, HasExOption(options, keMatchCase),
                                       HasExOption(options, keWholeWord));
        return;
    }
    const bool fuzzy = HasExOption(options, keFuzzy);
    const std::string text = fuzzy ? FuzzyLowerCasePattern(pattern) : std::string(pattern);
    folds_ = fuzzy;
    // This replaces the raw CR/LF test above, since here a line break may also be spelled as an
    // escape.
    singleLine_ = BuiltInPatternReach(pattern) == TREPatternReach::SingleLine;
    try {
        if (awk_.UseFuzzyCharDic() != fuzzy) {
            // Switching applies the previous pattern again; the new one follows at once.
            try {
                // An error raised here concerns the previous pattern, so it is dropped and must
                // not keep the new one from being set.
                awk_.SetUseFuzzyCharDic(fuzzy);
            } catch (const ERegExpParser&) {
            }
        }
        awk_.SetRegExp(text);
        regExp_ = true;
    } catch (const ERegExpTooComplex& e) {
        // regExp_ is still false and literal_ still holds an earlier text, so without this message
        // Find would go on to search for that text instead of raising the error again.
        refusal_ = e.what();
        throw;
    } catch (const ERegExpParser&) {
        // Not a pattern: the text itself is looked for, folded as the pattern would be.
        literal_ = TSjisLiteralMatcher(text, true, false);
    }
}

bool TAWKSearchMatcher::FindEach(std::string_view text, std::size_t& from, std::size_t& base,
                                 TSearchMatch& match, platform::TFunctionRef<bool()> found) const {
    if (!regExp_ || !refusal_.empty())
        return ISearchMatcher::FindEach(text, from, base, match, found);
    match.Captures.clear();
    bool stopped = false;
    awk_.FindEach(text, from, [&](const TREMatch& m) {
        match.Start = m.Start;
        match.Length = m.End - m.Start;
        if (!found()) {
            stopped = true;
            // A position past the end tells the engine to stop.
            return text.size() + 1;
        }
        // The callback has moved the caller's from on through the reference, so this is where the
        // engine resumes.
        return from;
    });
    return stopped;
}

bool TAWKSearchMatcher::FindAll(std::string_view text, std::size_t& from, std::size_t base,
                                std::vector<TMatchSpan>& matches) const {
    // A pattern that can match a CR or LF needs the base loop, which stops after such a match and
    // answers true; the engine's run does not report that.
    if (!regExp_ || !refusal_.empty() || awk_.DFA().ReadsLineBreaks())
        return ISearchMatcher::FindAll(text, from, base, matches);
    from = awk_.FindAll(text, from, matches);
    return false;
}

bool TAWKSearchMatcher::JoinsLines(std::string_view lineBreak) const {
    if (!refusal_.empty() || (lineBreak != "\n" && lineBreak != "\r\n")) return false;
    return regExp_ ? !awk_.DFA().ReadsLineBreaks() : singleLine_;
}

void TAWKSearchMatcher::SetJoinedLineBreak(std::string_view lineBreak) {
    // Anything but a lone LF, the empty string for single lines included, selects CR LF.
    awk_.SetLineSeparator(lineBreak == "\n" ? mcls_LF : mcls_CRLF);
}

std::string_view TAWKSearchMatcher::Prepare(std::string_view text, std::string& buffer) const {
    if (!folds_) return text;
    buffer = FuzzyLowerCaseText(text);
    return buffer;
}

bool TAWKSearchMatcher::Find(std::string_view text, std::size_t from, std::size_t base,
                             TSearchMatch& match) const {
    if (!refusal_.empty()) throw ERegExpTooComplex(refusal_, 0);
    match.Captures.clear();
    if (!regExp_) {
        const std::size_t p = literal_.Find(text, from, base);
        if (p == TSjisLiteralMatcher::npos) return false;
        match.Start = p;
        match.Length = literal_.Length();
        return true;
    }
    const std::optional<TREMatch> m = awk_.FindFrom(text, from);
    if (!m) return false;
    match.Start = m->Start;
    match.Length = m->End - m->Start;
    return true;
}

}  // namespace tev::editorctl
