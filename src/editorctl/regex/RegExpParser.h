#pragma once
// The parse tree and the recursive-descent parser of the built-in regular-expression
// engine.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "editorctl/regex/RegExpScanner.h"

namespace tev::editorctl {

enum TRENodeKind : int {
    renkCharRange = 0,  // leaf: Low..High
    renkLHead = 1,
    renkLTail = 2,
    renkConcat = 3,   // Children in order
    renkUnion = 4,    // Children are the alternatives
    renkClosure = 5,  // Children[0] repeated
    renkEmpty = 6,
    renkNothing = 7,  // matches no text at all (a negated class that excludes everything)
};

struct TRENode {
    TRENodeKind Kind = renkEmpty;
    std::uint16_t Low = 0;
    std::uint16_t High = 0;
    std::vector<int> Children;
    // For a leaf, after MakeLeavesDisjoint: its pieces are FirstPiece..LastPiece.
    int FirstPiece = 0;
    int LastPiece = -1;
};

// The highest code a leaf keeps: 0xFFFD-0xFFFF are the line-head, line-tail and empty
// codes of the automaton, which no text character has.
inline constexpr std::uint16_t kRELastCharCode = 0xFFFC;

// Concatenations and unions hold all their operands in one node, so that the depth of
// the tree, and of every walk over it, grows with the nesting of groups only.
class TREParseTree {
public:
    virtual ~TREParseTree() = default;

    // A range leaf; asking twice for the same range gives the same leaf. A range above
    // the character codes gives a node that matches nothing.
    int MakeLeaf(std::uint16_t low, std::uint16_t high);
    int MakeNode(TRENodeKind kind, std::vector<int> children = {});
    // Every character except NUL, LF and CR.
    virtual int MakeAnyChar();
    // The any-character set minus the given ranges.
    int MakeNegatedClass(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& excluded);

    // Splits the leaf ranges into pieces so that any two pieces are equal or disjoint.
    // Each piece adds one unit to `work`; past `maxWork` the pattern is too complex.
    void MakeLeavesDisjoint(std::size_t& work, std::size_t maxWork);

    const TRENode& Node(int i) const { return nodes_.at(static_cast<std::size_t>(i)); }
    int NodeCount() const { return static_cast<int>(nodes_.size()); }
    int Root() const { return root_; }
    void SetRoot(int node) { root_ = node; }
    // The pieces, sorted by their low bound.
    const std::vector<std::pair<std::uint16_t, std::uint16_t>>& Pieces() const { return pieces_; }
    // The leaves that stand for the characters ^ and $ where an anchor is not at the edge
    // of the pattern (-1 when the pattern has no such anchor node).
    int LiteralHeadLeaf() const { return literalHead_; }
    int LiteralTailLeaf() const { return literalTail_; }

private:
    friend class TREParser;
    std::vector<TRENode> nodes_;
    std::map<std::pair<std::uint16_t, std::uint16_t>, int> leafIndex_;
    std::vector<int> leaves_;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pieces_;
    int root_ = -1;
    int literalHead_ = -1;
    int literalTail_ = -1;
};

// Groups may nest this deep; the parser and the walks over the tree recurse per level.
inline constexpr int kREMaxNesting = 256;

class TREParser {
public:
    explicit TREParser(std::string_view pattern) : scanner_(pattern) {}
    // Parses the whole pattern; raises ERegExpParser on a bad one.
    std::unique_ptr<TREParseTree> Run();

private:
    int Expression();
    int Term();
    int Factor();
    int Primary();
    int BracketExpression(bool negated);
    void Advance() { token_ = scanner_.GetToken(); }
    [[noreturn]] void Fail(const char* message) const;

    TREScanner scanner_;
    std::unique_ptr<TREParseTree> tree_;
    TRETokenKind token_ = retkEnd;
    int depth_ = 0;
};

}  // namespace tev::editorctl
