/*
 * Turns a regular expression into a tree of nodes and then cuts its character ranges into pieces
 * that do not overlap. Parsing keeps one token of lookahead and descends through alternatives,
 * sequences, postfix operators and primaries, each level returning the index of the node it built.
 * Nodes refer to each other by index, since the node vector may reallocate as it grows. Splitting
 * into pieces belongs after parsing: it reads the complete list of leaves and writes piece numbers
 * back into them, so a leaf added later has none until it runs again.
 */
#include "editorctl/regex/RegExpParser.h"

#include <algorithm>

namespace tev::editorctl {
namespace {

using TRange = std::pair<std::uint16_t, std::uint16_t>;

constexpr TRange kAnyCharRanges[] = {{0x01, 0x09}, {0x0B, 0x0C}, {0x0E, 0xFCFC}};

[[noreturn]] void FatalTree() {
    throw std::runtime_error(kREMsgParseTreeFatal);
}

}  // namespace

int TREParseTree::MakeNode(TRENodeKind kind, std::vector<int> children) {
    TRENode node;
    node.Kind = kind;
    node.Children = std::move(children);
    nodes_.push_back(std::move(node));
    const int id = static_cast<int>(nodes_.size()) - 1;
    // An anchor also gets a leaf for its own character, so that this range takes part in the split
    // into pieces. The id is taken beforehand because MakeLeaf may append another node.
    if (kind == renkLHead && literalHead_ < 0) literalHead_ = MakeLeaf('^', '^');
    if (kind == renkLTail && literalTail_ < 0) literalTail_ = MakeLeaf('$', '$');
    return id;
}

int TREParseTree::MakeLeaf(std::uint16_t low, std::uint16_t high) {
    if (low > high) FatalTree();
    if (low > kRELastCharCode) return MakeNode(renkNothing);
    // Clamping comes before the lookup, so 0xFFF0-0xFFFF and 0xFFF0-0xFFFC share one leaf.
    high = std::min(high, kRELastCharCode);
    const auto found = leafIndex_.find({low, high});
    if (found != leafIndex_.end()) return found->second;
    TRENode node;
    node.Kind = renkCharRange;
    node.Low = low;
    node.High = high;
    nodes_.push_back(std::move(node));
    const int id = static_cast<int>(nodes_.size()) - 1;
    leafIndex_[{low, high}] = id;
    leaves_.push_back(id);
    return id;
}

int TREParseTree::MakeAnyChar() {
    return MakeNegatedClass({});
}

int TREParseTree::MakeNegatedClass(const std::vector<TRange>& excluded) {
    std::vector<TRange> remaining(std::begin(kAnyCharRanges), std::end(kAnyCharRanges));
    // Each excluded range is cut out of what the earlier ones left, so they may overlap or come in
    // any order. Excluding 0x0B-0x0B turns 0x0B-0x0C into 0x0C-0x0C, while a cut inside a range
    // leaves a part on both sides.
    for (const TRange& ex : excluded) {
        std::vector<TRange> next;
        for (const TRange& r : remaining) {
            if (ex.second < r.first || ex.first > r.second) {
                next.push_back(r);
                continue;
            }
            // The strict comparisons keep empty parts out and stop the -1 and +1 from wrapping.
            if (ex.first > r.first) next.emplace_back(r.first, ex.first - 1);
            if (ex.second < r.second) next.emplace_back(ex.second + 1, r.second);
        }
        remaining = std::move(next);
    }
    // Everything excluded: a set that matches nothing rather than an undefined node.
    if (remaining.empty()) return MakeNode(renkNothing);
    if (remaining.size() == 1) return MakeLeaf(remaining[0].first, remaining[0].second);
    std::vector<int> leaves;
    for (const TRange& r : remaining) leaves.push_back(MakeLeaf(r.first, r.second));
    return MakeNode(renkUnion, std::move(leaves));
}

void TREParseTree::MakeLeavesDisjoint(std::size_t& work, std::size_t maxWork) {
    // Every leaf bound starts a new piece; the pieces inside a leaf are then consecutive.
    std::vector<std::uint32_t> bounds;
    // Bounds are half-open, low and high + 1. Leaves a-m and h-z give the bounds a, h, n and the
    // code after z, hence the pieces a-g, h-m and n-z.
    for (int id : leaves_) {
        bounds.push_back(nodes_[id].Low);
        bounds.push_back(static_cast<std::uint32_t>(nodes_[id].High) + 1);
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    // A bound interval covered by some leaf becomes a piece: mark coverage by sweeping.
    std::vector<int> cover(bounds.size(), 0);
    auto boundIndex = [&](std::uint32_t v) {
        const auto it = std::lower_bound(bounds.begin(), bounds.end(), v);
        if (it == bounds.end() || *it != v) FatalTree();
        return static_cast<std::size_t>(it - bounds.begin());
    };
    // After this loop the running sum of cover is the number of leaves over an interval: 1, 2, 1
    // in the example above. Zero marks a gap between leaves, which gets no piece.
    for (int id : leaves_) {
        ++cover[boundIndex(nodes_[id].Low)];
        --cover[boundIndex(static_cast<std::uint32_t>(nodes_[id].High) + 1)];
    }
    std::vector<int> pieceOfBound(bounds.size(), -1);
    pieces_.clear();
    int depth = 0;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        depth += cover[i];
        if (depth > 0) {
            pieceOfBound[i] = static_cast<int>(pieces_.size());
            pieces_.emplace_back(static_cast<std::uint16_t>(bounds[i]),
                                 static_cast<std::uint16_t>(bounds[i + 1] - 1));
        }
    }
    for (int id : leaves_) {
        TRENode& leaf = nodes_[id];
        leaf.FirstPiece = pieceOfBound[boundIndex(leaf.Low)];
        const std::size_t past = boundIndex(static_cast<std::uint32_t>(leaf.High) + 1);
        if (past == 0 || pieceOfBound[past - 1] < leaf.FirstPiece || leaf.FirstPiece < 0)
            FatalTree();
        leaf.LastPiece = pieceOfBound[past - 1];
        // A piece counts once for every leaf that contains it, so a-m and h-z cost 4 units for 3
        // pieces. The total adds to what the caller passed in.
        work += static_cast<std::size_t>(leaf.LastPiece - leaf.FirstPiece + 1);
        if (work > maxWork) throw ERegExpTooComplex(kREMsgTooComplex, 0);
    }
}

void TREParser::Fail(const char* message) const {
    throw ERegExpParser(message, scanner_.Position());
}

std::unique_ptr<TREParseTree> TREParser::Run() {
    tree_ = std::make_unique<TREParseTree>();
    depth_ = 0;
    Advance();
    const int root = Expression();
    // Expression also stops at a closing parenthesis, so an unmatched one, as in "a)", is caught
    // here.
    if (token_ != retkEnd) Fail(kREMsgExtraChars);
    tree_->SetRoot(root);
    return std::move(tree_);
}

int TREParser::Expression() {
    std::vector<int> terms{Term()};
    while (token_ == retkUnion) {
        Advance();
        terms.push_back(Term());
    }
    if (terms.size() == 1) return terms[0];
    return tree_->MakeNode(renkUnion, std::move(terms));
}

int TREParser::Term() {
    std::vector<int> factors;
    while (token_ != retkUnion && token_ != retkRPar && token_ != retkEnd)
        factors.push_back(Factor());
    // An empty alternative is valid and matches the empty text, as in "a|" or "()".
    if (factors.empty()) return tree_->MakeNode(renkEmpty);
    if (factors.size() == 1) return factors[0];
    return tree_->MakeNode(renkConcat, std::move(factors));
}

// Takes at most one postfix operator. In "a**" the second star reaches Primary as the start of a
// new factor and is rejected.
int TREParser::Factor() {
    const int primary = Primary();
    switch (token_) {
        case retkStar:
            Advance();
            return tree_->MakeNode(renkClosure, {primary});
        case retkPlus: {
            Advance();
            const int closure = tree_->MakeNode(renkClosure, {primary});
            // x+ is built as x followed by x*, with both parents holding the same index. The tree
            // can therefore share nodes, and code that walks or changes it must not assume a
            // single parent.
            return tree_->MakeNode(renkConcat, {primary, closure});
        }
        case retkQuestion: {
            Advance();
            const int empty = tree_->MakeNode(renkEmpty);
            return tree_->MakeNode(renkUnion, {primary, empty});
        }
        default:
            return primary;
    }
}

int TREParser::Primary() {
    int node = -1;
    switch (token_) {
        case retkChar: {
            const std::uint16_t code = scanner_.Token().Code;
            node = tree_->MakeLeaf(code, code);
            break;
        }
        case retkLPar:
            // Checked before recursing, so the 257th open group throws instead of using more
            // stack. The count drops again at the closing parenthesis, so groups side by side do
            // not add up.
            if (++depth_ > kREMaxNesting)
                throw ERegExpTooComplex(kREMsgTooComplex, scanner_.Position());
            Advance();
            node = Expression();
            if (token_ != retkRPar) Fail(kREMsgNeedRParen);
            --depth_;
            break;
        case retkLBra:
        case retkLBraNeg:
            node = BracketExpression(token_ == retkLBraNeg);
            break;
        case retkDot:
            node = tree_->MakeAnyChar();
            break;
        case retkLHead:
            node = tree_->MakeNode(renkLHead);
            break;
        case retkLTail:
            node = tree_->MakeNode(renkLTail);
            break;
        default:
            Fail(kREMsgNeedPrimary);
    }
    // Moves past the last token of the primary, for every case alike. After a class, token_ still
    // holds the opening bracket, because BracketExpression reads from the scanner directly.
    Advance();
    return node;
}

// Reads members with the scanner's class tokens up to the closing bracket, leaving token_
// unchanged.
int TREParser::BracketExpression(bool negated) {
    std::vector<TRange> ranges;
    for (;;) {
        const TRETokenKind kind = scanner_.GetClassToken();
        const TREToken& t = scanner_.Token();
        if (kind == retkRBra) break;
        if (kind == retkChar)
            ranges.emplace_back(t.Code, t.Code);
        else if (kind == retkRange)
            ranges.emplace_back(t.Code, t.High);
        else
            Fail(kREMsgNeedRBracket);
    }
    if (ranges.empty()) Fail(kREMsgBadClass);
    if (negated) return tree_->MakeNegatedClass(ranges);
    if (ranges.size() == 1) return tree_->MakeLeaf(ranges[0].first, ranges[0].second);
    std::vector<int> leaves;
    // Repeated members are kept: "[aa]" gives a union that lists the same leaf twice.
    for (const TRange& r : ranges) leaves.push_back(tree_->MakeLeaf(r.first, r.second));
    return tree_->MakeNode(renkUnion, std::move(leaves));
}

}  // namespace tev::editorctl
