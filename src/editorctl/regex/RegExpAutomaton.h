#pragma once
// The automata of the built-in regular-expression engine: the NFA built from a parse tree,
// and the DFA over it, whose states are made as the searched text reaches them and kept in
// a cache of bounded size. Only the NFA is capped: a pattern is refused for its own size,
// never for the number of states a text might need.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "editorctl/regex/RegExpParser.h"
#include "platform/core/FunctionRef.h"

namespace tev::editorctl {

// Caps of one compilation.
inline constexpr int kREMaxNfaStates = 100000;
// Units of compilation work (pieces, NFA edges and closure steps): about a second at most,
// and memory in proportion.
inline constexpr std::size_t kREMaxCompileWork = 32'000'000;
// Bytes of DFA states that one compiled pattern keeps; a full cache is emptied and filled
// again from the state in hand.
inline constexpr std::size_t kREDfaCacheBytes = std::size_t{2} << 20;

// Charges compilation work and refuses the pattern past the cap.
class TRECompileBudget {
public:
    void Spend(std::size_t units) {
        work_ += units;
        if (work_ > kREMaxCompileWork) throw ERegExpTooComplex(kREMsgTooComplex, 0);
    }
    std::size_t& Work() { return work_; }

private:
    std::size_t work_ = 0;
};

// The work one search may do (making DFA states, and stepping the NFA itself when the
// cache cannot hold the states the text needs); past it the search is refused as too
// complex.
class TRESearchBudget {
public:
    explicit TRESearchBudget(std::size_t units) : left_(units) {}
    void Spend(std::size_t units) {
        if (units > left_) throw ERegExpTooComplex(kREMsgTooComplex, 0);
        left_ -= units;
    }

private:
    std::size_t left_;
};

// A match: byte offsets in the text searched, End exclusive.
struct TREMatch {
    std::size_t Start;
    std::size_t End;
};

// How a search treats the anchors: not at all, or with the line tail before CR (and the
// end), or before LF (and the end). Line heads are after LF in both anchored modes.
enum class TREAnchors : std::uint8_t { None = 0, CrLf = 1, Lf = 2 };

class TRE_NFA {
public:
    struct TTransition {
        int Piece;  // index into Pieces()
        int Target;
    };
    struct TState {
        std::vector<TTransition> Transitions;
        std::vector<int> Empty;  // targets of empty transitions
    };
    static constexpr int kStart = 0;
    static constexpr int kFinal = 1;

    // Builds the state list of `tree` (after MakeLeavesDisjoint). The line-head and
    // line-tail codes must lie above kRELastCharCode.
    TRE_NFA(const TREParseTree& tree, std::uint16_t lineHeadCode, std::uint16_t lineTailCode,
            TRECompileBudget& budget);

    const std::vector<TState>& States() const { return states_; }
    // The character ranges of the transitions: the tree's pieces, then the line-head code
    // and the line-tail code.
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Pieces() const { return pieces_; }
    bool BeginsWithLineHead() const { return beginsWithLineHead_; }
    bool EndsWithLineTail() const { return endsWithLineTail_; }

private:
    int NewState();
    void AddLeaf(int leaf, int from, int to);
    void AddPiece(int piece, int from, int to);
    void GenerateStateList(int node, int from, int to);

    const TREParseTree& tree_;
    TRECompileBudget& budget_;
    std::vector<TState> states_;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pieces_;
    int lineHeadPiece_ = 0;
    int lineTailPiece_ = 0;
    bool beginsWithLineHead_ = false;
    bool endsWithLineTail_ = false;
};

// The DFA of a pattern, made lazily. A state of the forward walk is the ordered list of the
// NFA state sets of the matches in progress, one set per start position, earliest first,
// each NFA state kept only in the earliest set that reaches it; so one walk over the text
// finds where the leftmost match ends longest, and a walk back from there over the reversed
// NFA finds where it starts. States are made as the text reaches them and kept in a cache of
// kREDfaCacheBytes, emptied when full; when it fills again with too little progress in
// between, the search steps the NFA sets itself for the rest of the way. Searches of one
// DFA take turns, so it may be shared between threads.
class TRE_DFA {
public:
    TRE_DFA(const TRE_NFA& nfa, TRECompileBudget& budget);
    ~TRE_DFA();
    TRE_DFA(const TRE_DFA&) = delete;
    TRE_DFA& operator=(const TRE_DFA&) = delete;

    bool HasLineHeadAnchor() const { return hasLineHeadAnchor_; }
    bool HasLineTailAnchor() const { return hasLineTailAnchor_; }
    // Whether some match may read a CR or an LF: one that cannot sees a line's break only
    // through the anchors.
    bool ReadsLineBreaks() const;

    // The leftmost-longest match in `text`, which ends at its end or at its first NUL byte.
    // `lineStart`: position 0 is a line start. Raises ERegExpTooComplex when the search
    // would need more than `budget` units of work.
    std::optional<TREMatch> Search(std::string_view text, TREAnchors anchors, bool lineStart,
                                   std::size_t budget) const;
    // Successive searches from byte `from` (a character start) on, in one turn: each as
    // Search over the rest of the text from there (a line start where an LF precedes it,
    // with anchors), its budget the base plus a share per byte of that rest; `next` is
    // given each match in offsets of `text` and answers where to search next (past the end
    // of the text to stop).
    void SearchEach(std::string_view text, std::size_t from, TREAnchors anchors,
                    std::size_t budgetBase, std::size_t budgetPerByte,
                    platform::TFunctionRef<std::size_t(const TREMatch&)> next) const;
    // The matches of SearchEach going on at the end of each match (after the character of
    // an empty one), appended to `matches` with no call per match: until a search finds none
    // or after an empty match at the text's end. Answers where the search that found none
    // began, or past the end of the text.
    std::size_t SearchAll(std::string_view text, std::size_t from, TREAnchors anchors,
                          std::size_t budgetBase, std::size_t budgetPerByte,
                          std::vector<TREMatch>& matches) const;

    struct TCacheStats {
        std::size_t States = 0;    // in the cache now
        std::size_t Flushes = 0;   // since compilation
        std::size_t NfaSteps = 0;  // characters stepped without the cache
    };
    TCacheStats CacheStats() const;

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
    bool hasLineHeadAnchor_ = false;
    bool hasLineTailAnchor_ = false;
};

}  // namespace tev::editorctl
