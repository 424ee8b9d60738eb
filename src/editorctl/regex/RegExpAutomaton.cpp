#include "editorctl/regex/RegExpAutomaton.h"

#include <algorithm>
#include <unordered_map>

namespace tev::editorctl {

TRE_NFA::TRE_NFA(const TREParseTree& tree, std::uint16_t lineHeadCode, std::uint16_t lineTailCode,
                 TRECompileBudget& budget)
    : tree_(tree), budget_(budget), pieces_(tree.Pieces()) {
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

namespace {

// Adds every state reachable by empty transitions from the states already in `set`.
void EmptyClosure(const TRE_NFA& nfa, TRE_NFAStateSet& set, std::vector<int>& members,
                  TRECompileBudget& budget) {
    std::vector<int> stack(members);
    while (!stack.empty()) {
        const int s = stack.back();
        stack.pop_back();
        budget.Spend(1);
        for (int t : nfa.States()[static_cast<std::size_t>(s)].Empty) {
            if (set.Has(t)) continue;
            set.Include(t);
            members.push_back(t);
            stack.push_back(t);
        }
    }
}

}  // namespace

TRE_DFA::TRE_DFA(const TRE_NFA& nfa, TRECompileBudget& budget)
    : hasLineHeadAnchor_(nfa.BeginsWithLineHead()), hasLineTailAnchor_(nfa.EndsWithLineTail()) {
    const int nfaCount = static_cast<int>(nfa.States().size());
    const auto& pieces = nfa.Pieces();
    // The NFA states of each DFA state, and the index of each set by its bytes.
    std::vector<std::vector<int>> members;
    std::unordered_map<std::string, int> index;

    auto addState = [&](TRE_NFAStateSet&& set, std::vector<int>&& list) {
        const auto found = index.find(set.Bytes());
        if (found != index.end()) return found->second;
        if (static_cast<int>(states_.size()) >= kREMaxDfaStates)
            throw ERegExpTooComplex(kREMsgTooComplex, 0);
        budget.Spend(set.Bytes().size() / 8 + list.size() + 1);
        const int id = static_cast<int>(states_.size());
        TState state;
        state.Accepting = set.Has(TRE_NFA::kFinal);
        states_.push_back(std::move(state));
        std::sort(list.begin(), list.end());
        members.push_back(std::move(list));
        index.emplace(set.Bytes(), id);
        return id;
    };

    {
        TRE_NFAStateSet start(nfaCount);
        start.Include(TRE_NFA::kStart);
        std::vector<int> list{TRE_NFA::kStart};
        EmptyClosure(nfa, start, list, budget);
        addState(std::move(start), std::move(list));
    }

    // States are visited in the order they were made: each is the first unvisited one.
    std::vector<std::pair<int, int>> moves;  // (piece, NFA target)
    for (std::size_t visit = 0; visit < states_.size(); ++visit) {
        moves.clear();
        for (int s : members[visit]) {
            for (const auto& t : nfa.States()[static_cast<std::size_t>(s)].Transitions)
                moves.emplace_back(t.Piece, t.Target);
        }
        budget.Spend(moves.size() + 1);
        std::sort(moves.begin(), moves.end());
        std::vector<TTransition> transitions;
        for (std::size_t i = 0; i < moves.size();) {
            const int piece = moves[i].first;
            TRE_NFAStateSet target(nfaCount);
            std::vector<int> list;
            for (; i < moves.size() && moves[i].first == piece; ++i) {
                if (target.Has(moves[i].second)) continue;
                target.Include(moves[i].second);
                list.push_back(moves[i].second);
            }
            EmptyClosure(nfa, target, list, budget);
            const int id = addState(std::move(target), std::move(list));
            const auto& range = pieces[static_cast<std::size_t>(piece)];
            transitions.push_back({range.first, range.second, id});
        }
        std::stable_sort(transitions.begin(), transitions.end(),
                         [](const TTransition& a, const TTransition& b) { return a.Low < b.Low; });
        // Neighbouring pieces with one target read as one range.
        std::vector<TTransition> merged;
        for (const TTransition& t : transitions) {
            if (!merged.empty() && merged.back().Target == t.Target &&
                static_cast<std::uint32_t>(merged.back().High) + 1 == t.Low)
                merged.back().High = t.High;
            else
                merged.push_back(t);
        }
        states_[visit].Transitions = std::move(merged);
    }
    for (const TTransition& t : states_[kStart].Transitions) {
        for (unsigned b = t.Low; b <= t.High && b < 256; ++b) startBytes_[b] = true;
        if (t.High >= 256)
            for (unsigned lead = std::max<unsigned>(t.Low, 256) >> 8; lead <= (t.High >> 8u);
                 ++lead)
                startBytes_[lead] = true;
    }
}

int TRE_DFA::Next(int state, std::uint16_t code) const {
    const auto& list = states_[static_cast<std::size_t>(state)].Transitions;
    if (list.size() <= 8) {
        for (const TTransition& t : list) {
            if (t.Low > code) return kNone;
            if (code <= t.High) return t.Target;
        }
        return kNone;
    }
    auto it = std::upper_bound(list.begin(), list.end(), code,
                               [](std::uint16_t c, const TTransition& t) { return c < t.Low; });
    if (it == list.begin()) return kNone;
    --it;
    return code <= it->High ? it->Target : kNone;
}

}  // namespace tev::editorctl
