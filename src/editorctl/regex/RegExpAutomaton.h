#pragma once
// The automata of the built-in regular-expression engine: the NFA built from a parse tree
// and the DFA built from it by subset construction. Both are capped, so that a pattern
// whose automaton would grow without bound is refused as too complex.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editorctl/regex/RegExpParser.h"

namespace tev::editorctl {

// Caps of one compilation.
inline constexpr int kREMaxNfaStates = 100000;
inline constexpr int kREMaxDfaStates = 10000;
// Units of compilation work (pieces, NFA edges and closure steps, bytes of DFA state sets
// / 8): about a second at most, and memory in proportion.
inline constexpr std::size_t kREMaxCompileWork = 32'000'000;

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

// A set of NFA states, one bit per state (states / 8 + 1 bytes); its bytes are its key.
class TRE_NFAStateSet {
public:
    explicit TRE_NFAStateSet(int stateCount)
        : bits_(static_cast<std::size_t>(stateCount) / 8 + 1, '\0') {}
    void Include(int state) { bits_[state >> 3] |= static_cast<char>(1 << (state & 7)); }
    bool Has(int state) const { return (bits_[state >> 3] >> (state & 7)) & 1; }
    bool operator==(const TRE_NFAStateSet& other) const { return bits_ == other.bits_; }
    const std::string& Bytes() const { return bits_; }

private:
    std::string bits_;
};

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

class TRE_DFA {
public:
    struct TTransition {
        std::uint16_t Low;
        std::uint16_t High;
        int Target;
    };
    struct TState {
        bool Accepting = false;
        std::vector<TTransition> Transitions;  // sorted by Low, disjoint
    };
    static constexpr int kStart = 0;
    static constexpr int kNone = -1;

    TRE_DFA(const TRE_NFA& nfa, TRECompileBudget& budget);

    int StateCount() const { return static_cast<int>(states_.size()); }
    const TState& State(int i) const { return states_[static_cast<std::size_t>(i)]; }
    bool Accepting(int state) const { return states_[static_cast<std::size_t>(state)].Accepting; }
    // The target of `state` on `code`, or kNone.
    int Next(int state, std::uint16_t code) const;

    bool HasLineHeadAnchor() const { return hasLineHeadAnchor_; }
    bool HasLineTailAnchor() const { return hasLineTailAnchor_; }
    // Whether some character whose first byte is `b` has a transition from the start
    // state; a search skips the positions where none has.
    bool MayStartWith(unsigned char b) const { return startBytes_[b]; }

private:
    std::vector<TState> states_;
    std::array<bool, 256> startBytes_{};
    bool hasLineHeadAnchor_ = false;
    bool hasLineTailAnchor_ = false;
};

}  // namespace tev::editorctl
