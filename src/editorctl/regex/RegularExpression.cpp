/*
 * Keeps compiled automata in a small cache keyed by the expanded pattern and runs searches on the
 * current one. SetRegExp expands the pattern, finds or compiles its entry and points current_ at
 * it; DFA() dereferences that entry, so current_ must name a compiled one whenever a search runs.
 * Entry 0 is compiled in the constructor and is never evicted, which gives a failed compile
 * something to fall back on. TAWKStr adds the choice between anchored and plain search, which must
 * be renewed after each pattern change.
 */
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
        // The entry has no automaton yet. Left in the cache, it would be found by a later
        // CacheIndexOf and dereferenced as null.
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
            // Eviction follows compile order, not use: new entries go in at 1, and a cache hit
            // does not move its entry.
            if (static_cast<int>(cache_.size()) >= kRECacheCapacity) cache_.pop_back();
            cache_.insert(cache_.begin() + 1, TEntry{expanded, nullptr});
            // Must be set before compiling, since CompileRegExp stores into the current entry.
            current_ = 1;
            CompileRegExp(expanded);
        }
    } catch (...) {
        current_ = 0;
        regExp_.clear();
        throw;
    }
    // Keeps the unexpanded pattern, so that it can be expanded afresh when a dictionary switch
    // changes.
    regExp_ = pattern;
}

std::optional<TREMatch> TMatchCORE::Search(std::string_view text, TREAnchors anchors,
                                           bool lineStart) const {
    // A text of 1000 bytes gets 4194304 + 64000 = 4258304 steps.
    return DFA().Search(text, anchors, lineStart,
                        kRESearchStepsBase + kRESearchStepsPerByte * text.size());
}

std::optional<TREMatch> TMatchCORE::SearchPlain(std::string_view text) const {
    return Search(text, TREAnchors::None, false);
}

std::optional<TREMatch> TMatchCORE::SearchAtLineStart(std::string_view text) const {
    return Search(text, lineSeparator_ == mcls_CRLF ? TREAnchors::CrLf : TREAnchors::Lf, true);
}

std::optional<TREMatch> TMatchCORE::SearchAfterLineStart(std::string_view text) const {
    return Search(text, lineSeparator_ == mcls_CRLF ? TREAnchors::CrLf : TREAnchors::Lf, false);
}

TAWKStr::TAWKStr() {
    PreProcessor().FuzzyDictionaries().push_back(&FuzzyCharDictionary());
}

void TAWKStr::SetUseFuzzyCharDic(bool value) {
    // The switch comes first because SetRegExp expands with it; it keeps its new value even if
    // that call throws.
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
        // A failure may have put the empty pattern in force, so the matcher has to be chosen again
        // here too.
        SelectMatcher();
        throw;
    }
    SelectMatcher();
}

std::size_t TAWKStr::Match(std::string_view text, std::size_t* matchPos,
                           std::size_t* matchLength) const {
    const auto found = atLineStart_ ? SearchAtLineStart(text) : SearchPlain(text);
    // Start 4 and End 7 give position 5 and length 3. An empty match also has length 0, so only
    // position 0 means that nothing was found.
    const std::size_t pos = found ? found->Start + 1 : 0;
    if (matchPos) *matchPos = pos;
    if (matchLength) *matchLength = found ? found->End - found->Start : 0;
    return pos;
}

}  // namespace tev::editorctl
