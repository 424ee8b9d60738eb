/*
 * Unfolds a parse tree into an NFA by walking it recursively, each node adding the paths that lead
 * from one given state to another. The constructor makes the start and final states first and then
 * hands the root to GenerateStateList, which adds inner states as it goes. Each new state and edge
 * is charged to the shared compile budget. An anchor at the pattern's outer edge becomes a
 * transition on a special piece; elsewhere it is read as a literal character.
 */
#include "editorctl/regex/RegExpAutomaton.h"

namespace tev::editorctl {

TRE_NFA::TRE_NFA(const TREParseTree& tree, std::uint16_t lineHeadCode, std::uint16_t lineTailCode,
                 TRECompileBudget& budget)
    : tree_(tree), budget_(budget), pieces_(tree.Pieces()) {
    // The two anchor codes go after the tree's pieces, head before tail: the DFA builder tells
    // them from text pieces by these last two positions.
    lineHeadPiece_ = static_cast<int>(pieces_.size());
    pieces_.emplace_back(lineHeadCode, lineHeadCode);
    lineTailPiece_ = static_cast<int>(pieces_.size());
    pieces_.emplace_back(lineTailCode, lineTailCode);
    NewState();  // kStart
    NewState();  // kFinal
    GenerateStateList(tree.Root(), kStart, kFinal);
}

int TRE_NFA::NewState() {
    if (static_cast<int>(states_.size()) >= kREMaxNfaStates)
        throw ERegExpTooComplex(kREMsgTooComplex, 0);
    budget_.Spend(1);
    states_.emplace_back();
    return static_cast<int>(states_.size()) - 1;
}

void TRE_NFA::AddPiece(int piece, int from, int to) {
    budget_.Spend(1);
    states_[static_cast<std::size_t>(from)].Transitions.push_back({piece, to});
}

void TRE_NFA::AddLeaf(int leaf, int from, int to) {
    const TRENode& n = tree_.Node(leaf);
    for (int p = n.FirstPiece; p <= n.LastPiece; ++p) AddPiece(p, from, to);
}

// The tree is a DAG (x+ uses x twice), so a pattern can unfold to far more states than it
// has nodes; NewState's cap stops that.
void TRE_NFA::GenerateStateList(int node, int from, int to) {
    const TRENode& n = tree_.Node(node);
    switch (n.Kind) {
        case renkCharRange:
            AddLeaf(node, from, to);
            break;
        case renkLHead:
            // Only a head that leaves the start state itself is an anchor. Inside a closure, or
            // after another item, `from` is a newer state and the literal leaf is used.
            if (from == kStart) {
                beginsWithLineHead_ = true;
                AddPiece(lineHeadPiece_, from, to);
            } else {
                AddLeaf(tree_.LiteralHeadLeaf(), from, to);
            }
            break;
        case renkLTail:
            if (to == kFinal) {
                endsWithLineTail_ = true;
                AddPiece(lineTailPiece_, from, to);
            } else {
                AddLeaf(tree_.LiteralTailLeaf(), from, to);
            }
            break;
        case renkConcat: {
            int current = from;
            for (std::size_t i = 0; i < n.Children.size(); ++i) {
                // The last child goes straight to `to`, so three children need two new states.
                const int next = i + 1 == n.Children.size() ? to : NewState();
                GenerateStateList(n.Children[i], current, next);
                current = next;
            }
            break;
        }
        case renkUnion:
            for (int child : n.Children) GenerateStateList(child, from, to);
            break;
        case renkClosure: {
            // The loop runs between two states of its own. Looping on `from` and `to` directly
            // would let the other branches of a union that shares them join the repetition.
            const int c = NewState();
            const int d = NewState();
            states_[static_cast<std::size_t>(from)].Empty.push_back(c);
            GenerateStateList(n.Children.at(0), c, d);
            states_[static_cast<std::size_t>(d)].Empty.push_back(c);
            states_[static_cast<std::size_t>(c)].Empty.push_back(to);
            budget_.Spend(3);
            break;
        }
        case renkEmpty:
            states_[static_cast<std::size_t>(from)].Empty.push_back(to);
            budget_.Spend(1);
            break;
        case renkNothing:
            break;
        default:
            throw std::runtime_error(kREMsgNfaFatal);
    }
}

}  // namespace tev::editorctl
