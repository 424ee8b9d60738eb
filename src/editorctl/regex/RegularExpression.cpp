#include "editorctl/regex/RegularExpression.h"

namespace tev::editorctl {

TRegularExpression::TRegularExpression() {
    cache_.push_back({std::string(), nullptr});
    current_ = 0;
    CompileRegExp(std::string());
}

int TRegularExpression::CacheIndexOf(std::string_view expanded) const {
    for (std::size_t i = 0; i < cache_.size(); ++i)
        if (cache_[i].Pattern == expanded) return static_cast<int>(i);
    return -1;
}

void TRegularExpression::CompileRegExp(const std::string& expanded) {
    try {
        TREParser parser(expanded);
        std::unique_ptr<TREParseTree> tree = parser.Run();
        TRECompileBudget budget;
        tree->MakeLeavesDisjoint(budget.Work(), kREMaxCompileWork);
        TRE_NFA nfa(*tree, LineHeadCode(), LineTailCode(), budget);
        cache_[static_cast<std::size_t>(current_)].Dfa = std::make_unique<TRE_DFA>(nfa, budget);
    } catch (...) {
        if (current_ > 0) cache_.erase(cache_.begin() + current_);
        current_ = 0;
        throw;
    }
}

void TRegularExpression::SetRegExp(const std::string& pattern) {
    // A failed expansion leaves the pattern in force untouched.
    const std::string expanded = preProcessor_.Run(pattern);
    try {
        const int found = CacheIndexOf(expanded);
        if (found >= 0) {
            current_ = found;
        } else {
            if (static_cast<int>(cache_.size()) >= kRECacheCapacity) cache_.pop_back();
            cache_.insert(cache_.begin() + 1, TEntry{expanded, nullptr});
            current_ = 1;
            CompileRegExp(expanded);
        }
    } catch (...) {
        current_ = 0;
        regExp_.clear();
        throw;
    }
    regExp_ = pattern;
}

class TMatchCORE::TSteps {
public:
    explicit TSteps(std::size_t textLength)
        : left_(kRESearchStepsBase + kRESearchStepsPerByte * textLength) {}
    void Take() {
        if (left_ == 0) throw ERegExpTooComplex(kREMsgTooComplex, 0);
        --left_;
    }

private:
    std::size_t left_;
};

// The longest match from `pos` starting in `state`: the end, or none.
std::optional<std::size_t> TMatchCORE::MatchHere(int state, std::string_view text, std::size_t pos,
                                                 bool lineTail, TSteps& steps) const {
    const TRE_DFA& dfa = DFA();
    const std::uint16_t lineEnd = lineSeparator_ == mcls_CRLF ? '\r' : '\n';
    const bool tail = lineTail && dfa.HasLineTailAnchor();
    std::optional<std::size_t> end;
    for (;;) {
        if (dfa.Accepting(state)) end = pos;
        const TRETextChar ch = ReadTextChar(text, pos);
        // "$" holds before every line end the walk reaches, not only where it stops, so an
        // alternative that reads on past the line end cannot hide it.
        if (tail && (ch.Length == 0 || ch.Code == lineEnd) &&
            dfa.Next(state, LineTailCode()) != TRE_DFA::kNone)
            end = pos;
        // The end of the text is never read as a character, so a pattern's code 0 never
        // matches and the walk cannot stay in place.
        if (ch.Length == 0) break;
        const int next = dfa.Next(state, ch.Code);
        if (next == TRE_DFA::kNone) break;
        steps.Take();
        state = next;
        pos += ch.Length;
    }
    return end;
}

std::optional<std::size_t> TMatchCORE::MatchHereAtLineStart(std::string_view text, std::size_t pos,
                                                            TSteps& steps) const {
    const TRE_DFA& dfa = DFA();
    if (!dfa.HasLineHeadAnchor()) return MatchHere(TRE_DFA::kStart, text, pos, true, steps);
    const int afterHead = dfa.Next(TRE_DFA::kStart, LineHeadCode());
    if (afterHead == TRE_DFA::kNone) return std::nullopt;
    const auto headed = MatchHere(afterHead, text, pos, true, steps);
    if (!headed) return std::nullopt;
    const auto plain = MatchHere(TRE_DFA::kStart, text, pos, true, steps);
    return plain && *plain > *headed ? plain : headed;
}

std::optional<TREMatch> TMatchCORE::SearchPlain(std::string_view text) const {
    TSteps steps(text.size());
    const TRE_DFA& dfa = DFA();
    const bool skip = !dfa.Accepting(TRE_DFA::kStart);
    std::size_t pos = 0;
    for (;;) {
        if (skip && pos < text.size() && !dfa.MayStartWith(static_cast<unsigned char>(text[pos]))) {
            // No match can start here: step over the character without a walk.
        } else if (const auto end = MatchHere(TRE_DFA::kStart, text, pos, false, steps)) {
            return TREMatch{pos, *end};
        }
        const TRETextChar ch = ReadTextChar(text, pos);
        if (ch.Length == 0) return std::nullopt;
        steps.Take();
        pos += ch.Length;
    }
}

std::optional<TREMatch> TMatchCORE::SearchAtLineStart(std::string_view text) const {
    TSteps steps(text.size());
    if (const auto end = MatchHereAtLineStart(text, 0, steps)) return TREMatch{0, *end};
    return SearchAfterLineStartFrom(text, steps);
}

std::optional<TREMatch> TMatchCORE::SearchAfterLineStart(std::string_view text) const {
    TSteps steps(text.size());
    return SearchAfterLineStartFrom(text, steps);
}

std::optional<TREMatch> TMatchCORE::SearchAfterLineStartFrom(std::string_view text,
                                                             TSteps& steps) const {
    const TRE_DFA& dfa = DFA();
    std::size_t pos = 0;
    for (;;) {
        const TRETextChar ch = ReadTextChar(text, pos);
        if (ch.Length == 0) break;
        if (const auto end = MatchHere(TRE_DFA::kStart, text, pos, true, steps))
            return TREMatch{pos, *end};
        if (ch.Code == '\n' && dfa.HasLineHeadAnchor()) {
            if (const auto end = MatchHereAtLineStart(text, pos + 1, steps))
                return TREMatch{pos + 1, *end};
        }
        steps.Take();
        pos += ch.Length;
    }
    if (dfa.HasLineTailAnchor() && dfa.Next(TRE_DFA::kStart, LineTailCode()) != TRE_DFA::kNone)
        return TREMatch{pos, pos};
    return std::nullopt;
}

TAWKStr::TAWKStr() {
    PreProcessor().FuzzyDictionaries().push_back(&FuzzyCharDictionary());
}

void TAWKStr::SetUseFuzzyCharDic(bool value) {
    PreProcessor().SetUseFuzzyCharDic(value);
    SetRegExp(RegExp());
}

void TAWKStr::SetUseSynonymDic(bool value) {
    PreProcessor().SetUseSynonymDic(value);
    SetRegExp(RegExp());
}

void TAWKStr::SetRegExp(const std::string& pattern) {
    try {
        TMatchCORE::SetRegExp(pattern);
    } catch (...) {
        SelectMatcher();
        throw;
    }
    SelectMatcher();
}

std::size_t TAWKStr::Match(std::string_view text, std::size_t* matchPos,
                           std::size_t* matchLength) const {
    const auto found = atLineStart_ ? SearchAtLineStart(text) : SearchPlain(text);
    const std::size_t pos = found ? found->Start + 1 : 0;
    if (matchPos) *matchPos = pos;
    if (matchLength) *matchLength = found ? found->End - found->Start : 0;
    return pos;
}

}  // namespace tev::editorctl
