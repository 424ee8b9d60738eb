#pragma once
// The built-in regular-expression engine: a pattern of Shift-JIS text compiled into an
// automaton, and the leftmost-longest search in Shift-JIS text, in time linear in the text.
// Literals, escapes, bracket expressions, ".", grouping, "|", "*", "+", "?" and the line
// anchors "^" and "$".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editorctl/regex/RegExpAutomaton.h"
#include "editorctl/regex/RegExpPreProcessor.h"

namespace tev::editorctl {

// Compiled patterns kept, the empty one included.
inline constexpr int kRECacheCapacity = 30;

// The work of one search, at most a base plus a share per byte of the text: the automaton
// states it makes, and the NFA steps when a text needs more states than the cache keeps.
// Searching with cached states costs nothing against it.
inline constexpr std::size_t kRESearchStepsBase = std::size_t{1} << 22;
inline constexpr std::size_t kRESearchStepsPerByte = 64;

class TRegularExpression {
public:
    TRegularExpression();
    virtual ~TRegularExpression() = default;
    TRegularExpression(const TRegularExpression&) = delete;
    TRegularExpression& operator=(const TRegularExpression&) = delete;

    const std::string& RegExp() const { return regExp_; }
    // Expands the pattern (when a dictionary switch is on), then compiles it or takes it
    // from the cache. A bad pattern raises ERegExpParser and leaves the empty pattern in
    // force with RegExp "", except a pattern that the expansion cannot tokenize, which
    // leaves everything as it was.
    virtual void SetRegExp(const std::string& pattern);

    virtual std::uint16_t LineHeadCode() const { return 0xFFFD; }
    virtual std::uint16_t LineTailCode() const { return 0xFFFE; }

    const TRE_DFA& DFA() const { return *cache_[static_cast<std::size_t>(current_)].Dfa; }
    bool HasLineHeadAnchor() const { return DFA().HasLineHeadAnchor(); }
    bool HasLineTailAnchor() const { return DFA().HasLineTailAnchor(); }

    // The cache: entry 0 is the empty pattern; new entries go in at 1.
    int CacheCount() const { return static_cast<int>(cache_.size()); }
    int CacheIndexOf(std::string_view expanded) const;
    int CurrentIndex() const { return current_; }

protected:
    // Compiles the expanded pattern into the current cache entry; on failure the entry is
    // deleted, entry 0 becomes current and the exception propagates.
    virtual void CompileRegExp(const std::string& expanded);
    TREPreProcessor& PreProcessor() { return preProcessor_; }
    const TREPreProcessor& PreProcessor() const { return preProcessor_; }

private:
    struct TEntry {
        std::string Pattern;
        std::unique_ptr<TRE_DFA> Dfa;
    };
    std::string regExp_;
    TREPreProcessor preProcessor_;
    std::vector<TEntry> cache_;
    int current_ = 0;
};

enum TMatchCORE_LineSeparator { mcls_CRLF = 0, mcls_LF = 1 };

class TMatchCORE : public TRegularExpression {
public:
    TMatchCORE() = default;

    TMatchCORE_LineSeparator LineSeparator() const { return lineSeparator_; }
    void SetLineSeparator(TMatchCORE_LineSeparator value) { lineSeparator_ = value; }

    // The matchers: the leftmost match, and the longest one starting there. The text ends at
    // its end or at its first NUL byte; a match may be empty, at the end too. A search whose
    // work passes the cap raises ERegExpTooComplex. One object may search from several
    // threads at once; its searches then take turns.
    // Without anchor handling.
    std::optional<TREMatch> SearchPlain(std::string_view text) const;
    // The text begins at a line start; "^" holds there and after each LF, "$" before each
    // line end (CR, or LF with mcls_LF) and at the end.
    std::optional<TREMatch> SearchAtLineStart(std::string_view text) const;
    // The same, but only the positions after an LF are line starts.
    std::optional<TREMatch> SearchAfterLineStart(std::string_view text) const;

private:
    std::optional<TREMatch> Search(std::string_view text, TREAnchors anchors, bool lineStart) const;

    TMatchCORE_LineSeparator lineSeparator_ = mcls_CRLF;
};

// The search object of an editor: chooses the matcher from the compiled pattern and
// offers the fuzzy-character dictionary.
class TAWKStr : public TMatchCORE {
public:
    TAWKStr();

    void SetRegExp(const std::string& pattern) override;

    // Setting either switch applies RegExp again.
    bool UseFuzzyCharDic() const { return PreProcessor().UseFuzzyCharDic(); }
    void SetUseFuzzyCharDic(bool value);
    bool UseSynonymDic() const { return PreProcessor().UseSynonymDic(); }
    void SetUseSynonymDic(bool value);

    // The 1-based byte position of the match, 0 when none; `matchPos` and `matchLength`
    // get the same position and the length in bytes (0 and 0 when none).
    std::size_t Match(std::string_view text, std::size_t* matchPos = nullptr,
                      std::size_t* matchLength = nullptr) const;

private:
    void SelectMatcher() { atLineStart_ = HasLineHeadAnchor() || HasLineTailAnchor(); }
    bool atLineStart_ = false;
};

}  // namespace tev::editorctl
