// The lazy DFA: classes of characters, the steps over sets of NFA states, the state cache
// and the searches.
#include "editorctl/regex/RegExpAutomaton.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/core/Cp932.h"

namespace tev::editorctl {

namespace {

// Input classes: every character reads as one. The first five are fixed; then one class
// per group of pieces that the NFA never tells apart.
constexpr int kClassNone = 0;  // a character that no piece holds
constexpr int kClassEnd = 1;   // the end of the text or a NUL byte; backwards, a start that
                               // is no line start
constexpr int kClassLf = 2;
constexpr int kClassCr = 3;
constexpr int kClassLineStart = 4;  // backwards only: a start at a line start
constexpr int kFixedClasses = 5;

// NFA state flags.
constexpr std::uint8_t kNfaStart = 1;
constexpr std::uint8_t kNfaFinal = 2;
constexpr std::uint8_t kNfaTailSource = 4;  // has the line-tail transition to the final state
constexpr std::uint8_t kNfaHeadTarget = 8;  // the start state reaches it on the line head

// The first word of a state's key.
constexpr int kKeyAnchorMask = 3;  // TREAnchors
// Forward and backward states share one index, so this bit keeps a backward key from being taken
// for a forward one with the same NFA states.
constexpr int kKeyBackward = 4;
constexpr int kKeyMatched = 8;     // a match was seen: no later start can win any more
constexpr int kKeyFirstKept = 16;  // the first set began where the walk was last idle
// Separates the sets of a forward state.
constexpr int kSetMark = -1;

// A cached transition is its target state << 2 | these bits.
constexpr std::int32_t kMatchBit = 1;  // a match ends before the character read
// With both bits set, a transition to state 5 is stored as 5 << 2 | 3 = 23. Real transitions are
// never negative, so one test for t < 0 finds the special values below.
constexpr std::int32_t kFirstBit = 2;  // ... and began where the walk was last idle
constexpr std::int32_t kUnknown = -1;
constexpr std::int32_t kStepNfa = -2;  // the cache does not pay: step the NFA itself
// State 0 has an empty key. A transition to it can still carry a match bit, so a walk must look at
// the bits before it stops.
constexpr int kDead = 0;

// What a cached state costs besides its key and its row of transitions.
constexpr std::size_t kStateOverhead = 96;
// A cache that fills again before the walk has gone this many bytes per state it held does
// not pay for itself.
constexpr std::size_t kMinBytesPerState = 10;
// The longest literal that every match must begin with that a search looks for first.
constexpr std::size_t kMaxPrefix = 32;

// Stands for "no position yet" where 0 is a valid byte offset.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Hashes the header word and the set marks along with the NFA states. Keys that collide are still
// told apart by the map's comparison of whole vectors, so a collision costs time but cannot merge
// two states.
struct TKeyHash {
    std::size_t operator()(const std::vector<int>& key) const {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (int v : key) h = (h ^ static_cast<std::uint32_t>(v)) * 0x100000001B3ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

// Slot 0 of `keys_` points here. The key is not entered in `index_`: Compute turns an empty step
// result into kDead without a lookup.
const std::vector<int> kDeadKey;

// The byte of a Shift-JIS `lead` looked for first: a trail byte rather than a lead byte (a few
// lead bytes begin all kana and punctuation), of ASCII a capital rather than another byte,
// and one the lead holds least often; the last of equals.
std::size_t RarestByte(std::string_view lead) {
    std::size_t best = 0;
    int bestScore = -1;
    for (std::size_t i = 0; i < lead.size();) {
        // The clamp keeps `at` inside a lead that is a single Shift-JIS lead byte with no trail,
        // which BuildPrefilter can produce.
        const std::size_t length = std::min(platform::Cp932CharLength(lead, i), lead.size() - i);
        const std::size_t at = i + length - 1;
        const auto b = static_cast<unsigned char>(lead[at]);
        // The count taken off is at most the lead's length, a few dozen, so it orders bytes within
        // a tier and never moves one to another. In "aBc" the scores are -1, 255 and -1, and B at
        // offset 1 is chosen.
        const int score = (length > 1 ? 512 : (b >= 'A' && b <= 'Z' ? 256 : 0)) -
                          static_cast<int>(std::count(lead.begin(), lead.end(), lead[at]));
        if (score >= bestScore) {
            bestScore = score;
            best = at;
        }
        i += length;
    }
    return best;
}

}  // namespace

// The tables of the NFA and of the classes are fixed once the constructor ends. The cache, the
// marks and the work stack change during every search, so they are used only with `mutex_` held.
// State numbers are valid until the next Flush.
class TRE_DFA::TImpl {
public:
    TImpl(const TRE_NFA& nfa, TRECompileBudget& budget);

    std::optional<TREMatch> Search(std::string_view text, TREAnchors anchors, bool lineStart,
                                   std::size_t units) {
        // Held for the whole search: a flush by another thread in the middle would renumber the
        // states that this walk holds.
        const std::lock_guard lock(mutex_);
        return SearchLocked(text, anchors, lineStart, units);
    }
    void SearchEach(std::string_view text, std::size_t from, TREAnchors anchors,
                    std::size_t unitsBase, std::size_t unitsPerByte,
                    platform::TFunctionRef<std::size_t(const TREMatch&)> next) {
        // SearchOn takes the lock itself and calls `next` while holding it. The mutex is not
        // recursive, so `next` must not search this same DFA or ask for its statistics.
        SearchOn(text, from, anchors, unitsBase, unitsPerByte, next);
    }
    std::size_t SearchAll(std::string_view text, std::size_t from, TREAnchors anchors,
                          std::size_t unitsBase, std::size_t unitsPerByte,
                          std::vector<TREMatch>& matches) {
        return SearchOn(text, from, anchors, unitsBase, unitsPerByte,
                        [&](const TREMatch& found) -> std::size_t {
                            matches.push_back(found);
                            // A non-empty match is followed from its end, so matches that touch
                            // are both found. An empty one has to move on by a whole character, or
                            // the same match would be found forever; at the end of the text, size
                            // + 1 ends the loop in SearchOn.
                            if (found.End > found.Start) return found.End;
                            if (found.Start >= text.size()) return text.size() + 1;
                            return found.Start + platform::Cp932CharLength(text, found.Start);
                        });
    }
    bool ReadsLineBreaks() const {
        // BuildClasses gives these two classes a piece only when some transition reads that
        // character; otherwise the entry stays -1.
        return classPiece_[kClassLf] >= 0 || classPiece_[kClassCr] >= 0;
    }
    TCacheStats Stats() {
        const std::lock_guard lock(mutex_);
        // Slot 0, the dead state, is not counted.
        return {keys_.size() - 1, flushes_, nfaSteps_};
    }

private:
    // What one search keeps between steps. `Next` is a buffer for the key being made, reused so
    // that a step need not allocate a new one; `Progress` and `FlushedAt` let Compute judge
    // whether the cache pays for itself.
    struct TRun {
        explicit TRun(std::size_t units) : Budget(units) {}
        TRESearchBudget Budget;
        std::size_t Progress = 0;       // bytes walked so far in this search
        std::size_t FlushedAt = kNone;  // Progress at this search's last flush
        std::vector<int> Next;
        // For the walk back: one bit per character of the stretch, set for a double-byte one.
        std::vector<std::uint64_t> Wide;
    };

    // Reads one character at `pos` forwards. At the end of the text the length is 0, while a NUL
    // byte gives the same class with length 1. A lead byte without a valid trail byte after it is
    // read as a single byte, so broken text still moves the walk on.
    void Read(const unsigned char* p, std::size_t n, std::size_t pos, int& cls,
              std::size_t& len) const {
        if (pos >= n) {
            cls = kClassEnd;
            len = 0;
            return;
        }
        const unsigned b = p[pos];
        const unsigned row = leadRow_[b];
        if (row != 0 && pos + 1 < n && trailByte_[p[pos + 1]]) {
            // Row numbers are stored plus one, 0 meaning "not a lead byte". For 83 41 the class is
            // entry 41 (hex) of the row of lead 83.
            cls = trailClass_[(row - 1) * 256 + p[pos + 1]];
            len = 2;
            return;
        }
        cls = byteClass_[b];
        len = 1;
    }

    void BuildNfa(const TRE_NFA& nfa, TRECompileBudget& budget);
    void BuildClasses(const TRE_NFA& nfa, TRECompileBudget& budget);
    void BuildPrefilter(const TRE_NFA& nfa);
    int ClassOfCode(unsigned code, const TRE_NFA& nfa) const;

    // Starts a new round of marks by raising the number rather than clearing the array. When the
    // number wraps to 0, old marks could look current again, so the array is cleared and counting
    // restarts at 1; 0 thus always means "not marked".
    void NewMark() {
        if (++mark_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0u);
            mark_ = 1;
        }
    }
    // Adds `s` and what it reaches by empty transitions to `out`, each state once per step.
    void Reach(int s, std::vector<int>& out, bool backward, std::size_t& work);
    std::vector<int> Closure(const std::vector<int>& seeds, bool backward);

    std::int32_t StepForward(const std::vector<int>& key, int cls, std::vector<int>& out,
                             std::size_t& work);
    std::int32_t StepBackward(const std::vector<int>& key, int cls, std::vector<int>& out,
                              std::size_t& work);
    std::int32_t Step(const std::vector<int>& key, int cls, std::vector<int>& out,
                      std::size_t& work) {
        return (key[0] & kKeyBackward) ? StepBackward(key, cls, out, work)
                                       : StepForward(key, cls, out, work);
    }

    // An estimate in bytes. With 4-byte integers, a key of 10 words in a DFA of 8 classes costs 40
    // + 32 + 96 = 168.
    std::size_t StateCost(std::size_t keySize) const {
        return keySize * sizeof(int) + classCount_ * sizeof(std::int32_t) + kStateOverhead;
    }
    int Intern(const std::vector<int>& key);
    void Flush();
    std::int32_t Compute(int& state, int cls, TRun& run);
    const std::vector<int>& IdleKey(TREAnchors anchors, bool headed) const {
        // Two entries per anchor mode, so Lf with a line head is 2 * 2 + 1 = 5, the last of the
        // six.
        return idleKeys_[static_cast<std::size_t>(anchors) * 2 + headed];
    }
    int IdleState(TREAnchors anchors, bool headed);

    std::optional<TREMatch> SearchLocked(std::string_view text, TREAnchors anchors, bool lineStart,
                                         std::size_t units);
    // Searches from `from` on, under one lock, until no match is left or `next` of a match
    // (where to go on) passes the end; where it stopped.
    template <class TNext>
    std::size_t SearchOn(std::string_view text, std::size_t from, TREAnchors anchors,
                         std::size_t unitsBase, std::size_t unitsPerByte, TNext&& next) {
        const std::lock_guard lock(mutex_);
        // The end of the text itself is still searched, because an empty match may lie there.
        while (from <= text.size()) {
            const std::string_view rest = text.substr(from);
            // The search sees only the rest of the text, so whether it begins at a line start has
            // to be read here from the byte before it.
            const bool lineStart =
                anchors != TREAnchors::None && (from == 0 || text[from - 1] == '\n');
            const std::optional<TREMatch> m =
                SearchLocked(rest, anchors, lineStart, unitsBase + unitsPerByte * rest.size());
            if (!m) return from;
            // Offsets found in `rest` are moved back to offsets of `text` before `next` sees them.
            from = next(TREMatch{m->Start + from, m->End + from});
        }
        return from;
    }
    const unsigned char* FindLead(const unsigned char* p, std::size_t pos, std::size_t n) const;
    std::size_t Skip(std::string_view text, std::size_t pos, TREAnchors anchors,
                     bool headMode) const;
    std::size_t FindStart(std::string_view text, std::size_t from, std::size_t end,
                          TREAnchors anchors, bool lineStart, bool stepNfa, TRun& run);

    bool hasHead_ = false;
    bool hasTail_ = false;

    // The NFA, its transitions on text pieces in both directions (line-head and line-tail
    // transitions are the flags instead).
    std::vector<std::uint8_t> flags_;
    // Edges are stored flat: those of state s are the entries from Begin[s] up to, not including,
    // Begin[s + 1]. The begin arrays therefore have one entry more than there are states.
    std::vector<int> fwdEdgeBegin_, fwdEdgePiece_, fwdEdgeState_, fwdEmptyBegin_, fwdEmpty_;
    std::vector<int> revEdgeBegin_, revEdgePiece_, revEdgeState_, revEmptyBegin_, revEmpty_;
    // A state is marked when its entry equals `mark_`; Reach uses this to add each state once per
    // round.
    std::vector<std::uint32_t> marks_;
    std::uint32_t mark_ = 0;
    std::vector<int> stack_;

    // Characters to classes.
    int classCount_ = kFixedClasses;
    // The two maps go opposite ways: from a class to one piece that can stand for it in the steps,
    // and from a piece to its class.
    std::vector<int> classPiece_;  // a piece of the class, -1 when none
    std::vector<int> pieceClass_;
    std::array<std::uint16_t, 256> byteClass_{};
    std::array<std::uint16_t, 256> leadRow_{};  // 1 + the row of trail classes; 0: no lead
    std::array<bool, 256> trailByte_{};
    std::vector<std::uint16_t> trailClass_;

    // Sorted closures from which the walks begin: forward at an ordinary position or at a line
    // head, backward from an ordinary end or from a line tail.
    std::vector<int> startPlain_, startHeaded_, backStartPlain_, backStartTail_;
    std::array<std::vector<int>, 6> idleKeys_;

    // What every match begins with: these bytes, or else one of the stop bytes.
    bool skipPlain_ = false;     // without anchors
    bool skipAnchored_ = false;  // with them
    std::string lead_;
    std::size_t leadRare_ = 0;  // the byte of `lead_` looked for first
    std::array<bool, 256> stopPlain_{};
    std::array<bool, 256> stopHead_{};

    // The cache.
    std::mutex mutex_;
    // The map owns the keys and `keys_` points at them by state number. Elements of an
    // unordered_map do not move when it rehashes, so the pointers hold until the map is cleared.
    std::unordered_map<std::vector<int>, int, TKeyHash> index_;
    std::vector<const std::vector<int>*> keys_;
    // One row of `classCount_` entries per state: the entry for state s and class c is at s *
    // classCount_ + c.
    std::vector<std::int32_t> table_;
    std::size_t bytes_ = 0;
    // State numbers of the idle keys, -1 until they are entered after a flush.
    std::array<int, 6> idle_{};
    std::size_t flushes_ = 0;
    std::size_t nfaSteps_ = 0;
};

// The order matters. BuildNfa fills the edges and flags that everything else reads, the closures
// need those edges, and BuildPrefilter needs both the classes and `startPlain_`. The Flush at the
// end sets up the dead state and its row, without which no search could begin; it is then taken
// off the count.
TRE_DFA::TImpl::TImpl(const TRE_NFA& nfa, TRECompileBudget& budget)
    : hasHead_(nfa.BeginsWithLineHead()), hasTail_(nfa.EndsWithLineTail()) {
    BuildNfa(nfa, budget);
    BuildClasses(nfa, budget);
    startPlain_ = Closure({TRE_NFA::kStart}, false);
    // A line-head transition reads no text, so its targets simply join the start set at a line
    // start. The plain start stays in as well, so in a union the branches without the anchor can
    // match there too. The tail works the same way from the final state backwards.
    std::vector<int> headed{TRE_NFA::kStart};
    std::vector<int> tail{TRE_NFA::kFinal};
    for (std::size_t s = 0; s < flags_.size(); ++s) {
        if (flags_[s] & kNfaHeadTarget) headed.push_back(static_cast<int>(s));
        if (flags_[s] & kNfaTailSource) tail.push_back(static_cast<int>(s));
    }
    startHeaded_ = Closure(headed, false);
    backStartPlain_ = Closure({TRE_NFA::kFinal}, true);
    backStartTail_ = Closure(tail, true);
    budget.Spend(flags_.size());
    for (int a = 0; a < 3; ++a) {
        for (int h = 0; h < 2; ++h) {
            std::vector<int>& key = idleKeys_[static_cast<std::size_t>(a) * 2 + h];
            // The key must have exactly the form StepForward produces for a lone fresh set: sorted
            // states and no mark at the end. The walk recognises that it is idle again by meeting
            // this same key.
            key.push_back(a | kKeyFirstKept);
            const std::vector<int>& start = h ? startHeaded_ : startPlain_;
            key.insert(key.end(), start.begin(), start.end());
        }
    }
    BuildPrefilter(nfa);
    Flush();
    flushes_ = 0;
}

void TRE_DFA::TImpl::BuildNfa(const TRE_NFA& nfa, TRECompileBudget& budget) {
    const auto& states = nfa.States();
    const int count = static_cast<int>(states.size());
    // The last two pieces are the line-head and line-tail codes, in that order. They become flags
    // below and do not enter the edge arrays.
    const int textPieces = static_cast<int>(nfa.Pieces().size()) - 2;
    flags_.assign(states.size(), 0);
    flags_[TRE_NFA::kStart] |= kNfaStart;
    flags_[TRE_NFA::kFinal] |= kNfaFinal;
    marks_.assign(states.size(), 0);
    std::vector<int> revEdgeCount(states.size() + 1, 0), revEmptyCount(states.size() + 1, 0);
    fwdEdgeBegin_.push_back(0);
    fwdEmptyBegin_.push_back(0);
    for (int s = 0; s < count; ++s) {
        const TRE_NFA::TState& state = states[static_cast<std::size_t>(s)];
        for (const TRE_NFA::TTransition& t : state.Transitions) {
            if (t.Piece == textPieces) {
                flags_[static_cast<std::size_t>(t.Target)] |= kNfaHeadTarget;
            } else if (t.Piece == textPieces + 1) {
                flags_[static_cast<std::size_t>(s)] |= kNfaTailSource;
            } else {
                fwdEdgePiece_.push_back(t.Piece);
                fwdEdgeState_.push_back(t.Target);
                // Counted one place further on, so that the running sum below turns the counts
                // into begin offsets. Counts of 2, 0 and 1 give the offsets 0, 2, 2, 3.
                ++revEdgeCount[static_cast<std::size_t>(t.Target) + 1];
            }
        }
        for (int t : state.Empty) {
            fwdEmpty_.push_back(t);
            ++revEmptyCount[static_cast<std::size_t>(t) + 1];
        }
        fwdEdgeBegin_.push_back(static_cast<int>(fwdEdgePiece_.size()));
        fwdEmptyBegin_.push_back(static_cast<int>(fwdEmpty_.size()));
    }
    budget.Spend(fwdEdgePiece_.size() + fwdEmpty_.size());
    for (int s = 0; s < count; ++s) {
        revEdgeCount[static_cast<std::size_t>(s) + 1] += revEdgeCount[static_cast<std::size_t>(s)];
        revEmptyCount[static_cast<std::size_t>(s) + 1] +=
            revEmptyCount[static_cast<std::size_t>(s)];
    }
    // The offsets are copied first because the loop below uses the count arrays as write cursors
    // and moves them on with each edge it places.
    revEdgeBegin_ = revEdgeCount;
    revEmptyBegin_ = revEmptyCount;
    revEdgePiece_.resize(fwdEdgePiece_.size());
    revEdgeState_.resize(fwdEdgeState_.size());
    revEmpty_.resize(fwdEmpty_.size());
    for (int s = 0; s < count; ++s) {
        for (int e = fwdEdgeBegin_[static_cast<std::size_t>(s)];
             e < fwdEdgeBegin_[static_cast<std::size_t>(s) + 1]; ++e) {
            const auto slot = static_cast<std::size_t>(revEdgeCount[static_cast<std::size_t>(
                fwdEdgeState_[static_cast<std::size_t>(e)])]++);
            revEdgePiece_[slot] = fwdEdgePiece_[static_cast<std::size_t>(e)];
            revEdgeState_[slot] = s;
        }
        for (int e = fwdEmptyBegin_[static_cast<std::size_t>(s)];
             e < fwdEmptyBegin_[static_cast<std::size_t>(s) + 1]; ++e) {
            const auto slot = static_cast<std::size_t>(
                revEmptyCount[static_cast<std::size_t>(fwdEmpty_[static_cast<std::size_t>(e)])]++);
            revEmpty_[slot] = s;
        }
    }
}

// Maps a character code to its class. The fixed characters come first so that no piece can claim
// them; otherwise the last piece beginning at or before the code is checked for its end. With
// pieces a-c and x-z, the code of m finds a-c, lies past c and gets kClassNone. The text pieces
// must be sorted and disjoint, and `pieceClass_` must be filled already.
int TRE_DFA::TImpl::ClassOfCode(unsigned code, const TRE_NFA& nfa) const {
    if (code == 0) return kClassEnd;
    if (code == '\n') return kClassLf;
    if (code == '\r') return kClassCr;
    const auto& pieces = nfa.Pieces();
    const auto textEnd = pieces.end() - 2;
    auto it = std::upper_bound(pieces.begin(), textEnd, code,
                               [](unsigned c, const auto& piece) { return c < piece.first; });
    if (it == pieces.begin()) return kClassNone;
    --it;
    return code <= it->second ? pieceClass_[static_cast<std::size_t>(it - pieces.begin())]
                              : kClassNone;
}

void TRE_DFA::TImpl::BuildClasses(const TRE_NFA& nfa, TRECompileBudget& budget) {
    const auto& pieces = nfa.Pieces();
    const std::size_t textPieces = pieces.size() - 2;
    // Pieces with the same transitions are one class.
    std::vector<std::vector<std::pair<int, int>>> transitions(textPieces);
    // Collects for each piece the pairs of source and target state it connects. Two pieces with
    // the same list have the same effect on every state set, so one column of the table can serve
    // both.
    for (std::size_t s = 0; s + 1 < fwdEdgeBegin_.size(); ++s) {
        for (int e = fwdEdgeBegin_[s]; e < fwdEdgeBegin_[s + 1]; ++e)
            transitions[static_cast<std::size_t>(fwdEdgePiece_[static_cast<std::size_t>(e)])]
                .emplace_back(static_cast<int>(s), fwdEdgeState_[static_cast<std::size_t>(e)]);
    }
    classPiece_.assign(kFixedClasses, -1);
    pieceClass_.assign(textPieces, kClassNone);
    std::map<std::vector<std::pair<int, int>>, int> classOf;
    for (std::size_t p = 0; p < textPieces; ++p) {
        // A piece without edges keeps kClassNone, like a character outside all pieces.
        if (transitions[p].empty()) continue;
        budget.Spend(transitions[p].size());
        // Sorted so that the order in which the edges were added does not split pieces that are
        // alike.
        std::sort(transitions[p].begin(), transitions[p].end());
        const auto [it, added] =
            classOf.try_emplace(std::move(transitions[p]), static_cast<int>(classPiece_.size()));
        if (added) classPiece_.push_back(static_cast<int>(p));
        pieceClass_[p] = it->second;
    }
    // Line ends and NUL keep classes of their own; LF and CR step as their piece does.
    for (const auto& [cls, code] : {std::pair{kClassLf, 10u}, std::pair{kClassCr, 13u}}) {
        // LF and CR stay separate classes even if their piece also holds other characters, because
        // the anchors must be able to see them. Pointing the class at that piece lets the pattern
        // read them as ordinary characters too.
        for (std::size_t p = 0; p < textPieces; ++p)
            if (pieces[p].first <= code && code <= pieces[p].second && pieceClass_[p] != kClassNone)
                classPiece_[static_cast<std::size_t>(cls)] = static_cast<int>(p);
    }
    // Class numbers are kept in 16 bits in the lookup tables, so more of them would be cut off.
    if (classPiece_.size() > 0xFFFF) throw ERegExpTooComplex(kREMsgTooComplex, 0);
    classCount_ = static_cast<int>(classPiece_.size());

    for (unsigned b = 0; b < 256; ++b) {
        byteClass_[b] = static_cast<std::uint16_t>(ClassOfCode(b, nfa));
        trailByte_[b] = platform::Cp932IsTrailByte(static_cast<std::uint8_t>(b));
    }
    // Most rows hold one class (none, or a piece that spans the whole row); those are made
    // once each, and only mixed rows are read code by code.
    const auto textEnd = pieces.end() - 2;
    std::map<std::vector<std::uint16_t>, unsigned> rows;
    std::map<std::uint16_t, unsigned> uniformRows;
    std::vector<std::uint16_t> row(256);
    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!platform::Cp932IsLeadByte(static_cast<std::uint8_t>(lead))) continue;
        const unsigned low = lead << 8, high = low | 0xFF;
        auto it = std::upper_bound(pieces.begin(), textEnd, low,
                                   [](unsigned c, const auto& piece) { return c < piece.first; });
        // The search finds the first piece beginning after `low`. The one before it is taken
        // instead if it reaches into this row. For lead 83 the row covers the codes 8300 to 83FF.
        if (it != pieces.begin() && std::prev(it)->second >= low) --it;
        const bool none = it == textEnd || it->first > high;
        const bool whole = !none && it->first <= low && it->second >= high;
        if (none || whole) {
            const auto cls = static_cast<std::uint16_t>(
                none ? kClassNone : pieceClass_[static_cast<std::size_t>(it - pieces.begin())]);
            // The table size before the push gives the number of the new row, plus one. Lead bytes
            // whose rows have the same single class then share one block of 256 entries.
            const auto [found, added] =
                uniformRows.try_emplace(cls, static_cast<unsigned>(trailClass_.size() / 256) + 1);
            if (added)
                for (unsigned trail = 0; trail < 256; ++trail)
                    trailClass_.push_back(
                        trailByte_[trail] ? cls : static_cast<std::uint16_t>(kClassNone));
            leadRow_[lead] = static_cast<std::uint16_t>(found->second);
        } else {
            // Bytes that cannot be trail bytes get no class here; Read does not look them up, and
            // a fixed value lets equal rows compare equal.
            for (unsigned trail = 0; trail < 256; ++trail)
                row[trail] = trailByte_[trail]
                                 ? static_cast<std::uint16_t>(ClassOfCode(low | trail, nfa))
                                 : static_cast<std::uint16_t>(kClassNone);
            const auto [found, added] =
                rows.try_emplace(row, static_cast<unsigned>(trailClass_.size() / 256) + 1);
            if (added) trailClass_.insert(trailClass_.end(), row.begin(), row.end());
            leadRow_[lead] = static_cast<std::uint16_t>(found->second);
        }
    }
}

// Every match begins with the literal the start states spell one character at a time, or
// at least with a byte that starts a character some start state reads.
void TRE_DFA::TImpl::BuildPrefilter(const TRE_NFA& nfa) {
    const auto has = [&](const std::vector<int>& set, std::uint8_t flag) {
        return std::any_of(set.begin(), set.end(), [&](int s) {
            return (flags_[static_cast<std::size_t>(s)] & flag) != 0;
        });
    };
    // If the start set already accepts, an empty match is possible at any position and nothing may
    // be skipped. With anchors, a line tail right at the start has the same effect wherever a line
    // ends.
    skipPlain_ = !has(startPlain_, kNfaFinal);
    skipAnchored_ = !has(startPlain_, kNfaFinal | kNfaTailSource);

    std::vector<int> set = startPlain_;
    // Follows the pattern from the start set as long as just one piece can come next and no match
    // could end yet. For abc|abd both branches read a and then b, after which c and d differ, so
    // the lead is "ab".
    while (lead_.size() < kMaxPrefix && !has(set, kNfaFinal | kNfaTailSource)) {
        int piece = -1;
        std::vector<int> targets;
        for (int s : set) {
            for (int e = fwdEdgeBegin_[static_cast<std::size_t>(s)];
                 e < fwdEdgeBegin_[static_cast<std::size_t>(s) + 1]; ++e) {
                const int p = fwdEdgePiece_[static_cast<std::size_t>(e)];
                // -1 means no edge was seen yet and -2 that two different pieces were seen; both
                // end the literal.
                if (piece >= 0 && p != piece) piece = -2;
                if (piece == -2) break;
                piece = p;
                targets.push_back(fwdEdgeState_[static_cast<std::size_t>(e)]);
            }
            if (piece == -2) break;
        }
        if (piece < 0) break;
        const auto [low, high] = nfa.Pieces()[static_cast<std::size_t>(piece)];
        // A range of several characters cannot be spelled out, and NUL is the end of the text and
        // not a character to look for.
        if (low != high || low == 0) break;
        // A double-byte code is added as lead byte, then trail byte, as it stands in the text.
        if (low > 0xFF) lead_ += static_cast<char>(low >> 8);
        lead_ += static_cast<char>(low & 0xFF);
        set = Closure(targets, false);
    }

    // Marks the classes that some start state reads; the bytes that can begin a character of such
    // a class become the stop bytes.
    std::vector<bool> starts(static_cast<std::size_t>(classCount_), false);
    for (int cls = kClassLf; cls < classCount_; ++cls) {
        const int piece = classPiece_[static_cast<std::size_t>(cls)];
        if (piece < 0) continue;
        for (int s : startPlain_)
            for (int e = fwdEdgeBegin_[static_cast<std::size_t>(s)];
                 e < fwdEdgeBegin_[static_cast<std::size_t>(s) + 1]; ++e)
                if (fwdEdgePiece_[static_cast<std::size_t>(e)] == piece)
                    starts[static_cast<std::size_t>(cls)] = true;
    }
    std::vector<bool> rowStarts(trailClass_.size() / 256, false);
    for (std::size_t i = 0; i < trailClass_.size(); ++i)
        if (starts[trailClass_[i]]) rowStarts[i / 256] = true;
    int stops = 0;
    unsigned stopByte = 0;
    for (unsigned b = 1; b < 256; ++b) {
        // A lead byte stops the scan if any trail byte in its row could start a match. This may
        // stop too often but does not miss a start; the walk itself then decides.
        const bool stop =
            starts[byteClass_[b]] || (leadRow_[b] != 0 && rowStarts[leadRow_[b] - 1u]);
        stopPlain_[b] = stopHead_[b] = stop;
        if (stop) {
            ++stops;
            stopByte = b;
        }
    }
    // NUL ends the text, so no scan may run past it. With a line-head anchor LF must stop the scan
    // as well, because the position after it is a line start.
    stopPlain_[0] = stopHead_[0] = true;
    stopHead_['\n'] = true;
    // With one stop byte, memchr can replace the scan byte by byte. For a pattern that begins with
    // the range 8341 to 8393 this is the lead byte 83 alone.
    if (lead_.empty() && stops == 1) lead_.assign(1, static_cast<char>(stopByte));
    leadRare_ = RarestByte(lead_);
}

// The first occurrence of `lead_` (two bytes or more) in [pos, n), or null. A long rest, such
// as a stretch of lines, goes to memmem; a short one, such as one line searched by itself, is
// looked through for the lead's rarest byte with memchr and each find checked: memmem's
// set-up for each call, or a shift table walked byte by byte, would cost more.
const unsigned char* TRE_DFA::TImpl::FindLead(const unsigned char* p, std::size_t pos,
                                              std::size_t n) const {
    constexpr std::size_t kShortRest = 1024;
    const std::size_t m = lead_.size();
    if (n - pos >= kShortRest)
        return static_cast<const unsigned char*>(::memmem(p + pos, n - pos, lead_.data(), m));
    const auto rare = static_cast<unsigned char>(lead_[leadRare_]);
    const std::size_t after = m - leadRare_;  // the rare byte and the bytes after it
    // The bound keeps the whole lead inside the text. With a lead of 3 bytes whose rare byte is at
    // offset 1, and n = 10, the rare byte is looked for at offset 8 at the latest.
    for (std::size_t at = pos + leadRare_; at + after <= n;) {
        const void* found = std::memchr(p + at, rare, n - at - after + 1);
        if (!found) return nullptr;
        const std::size_t start =
            static_cast<std::size_t>(static_cast<const unsigned char*>(found) - p) - leadRare_;
        if (std::memcmp(p + start, lead_.data(), m) == 0) return p + start;
        // Goes on one byte after the rare byte just found, so leads that overlap a failed attempt
        // are still seen.
        at = start + leadRare_ + 1;
    }
    return nullptr;
}

// A state already marked in this round is not added again. StepForward starts one round for all
// its sets and fills them in order, which is how a state ends up in the earliest set that reaches
// it. `work` grows by one for each state taken from the stack.
void TRE_DFA::TImpl::Reach(int s, std::vector<int>& out, bool backward, std::size_t& work) {
    const auto su = static_cast<std::size_t>(s);
    if (marks_[su] == mark_) return;
    marks_[su] = mark_;
    out.push_back(s);
    stack_.push_back(s);
    const std::vector<int>& begin = backward ? revEmptyBegin_ : fwdEmptyBegin_;
    const std::vector<int>& empty = backward ? revEmpty_ : fwdEmpty_;
    while (!stack_.empty()) {
        const auto x = static_cast<std::size_t>(stack_.back());
        stack_.pop_back();
        ++work;
        for (int e = begin[x]; e < begin[x + 1]; ++e) {
            const int t = empty[static_cast<std::size_t>(e)];
            if (marks_[static_cast<std::size_t>(t)] == mark_) continue;
            marks_[static_cast<std::size_t>(t)] = mark_;
            out.push_back(t);
            stack_.push_back(t);
        }
    }
}

// Runs as a round of its own and sorts the result, so equal sets are equal vectors.
std::vector<int> TRE_DFA::TImpl::Closure(const std::vector<int>& seeds, bool backward) {
    std::vector<int> out;
    std::size_t work = 0;
    NewMark();
    for (int s : seeds) Reach(s, out, backward, work);
    std::sort(out.begin(), out.end());
    return out;
}

// Makes the key that follows `key` when a character of class `cls` is read, and returns the match
// bits for the position before that character. The key is a header and then the sets, separated by
// marks: {17, 0, 3, -1, 2} is CrLf mode with the first set kept, and the sets {0, 3} and {2}.
// `out` is left empty when the walk is over.
std::int32_t TRE_DFA::TImpl::StepForward(const std::vector<int>& key, int cls,
                                         std::vector<int>& out, std::size_t& work) {
    const int header = key[0];
    const auto anchors = static_cast<TREAnchors>(header & kKeyAnchorMask);
    const int lineEnd = anchors == TREAnchors::CrLf ? kClassCr : kClassLf;
    // The tail holds if the character about to be read is the line's end or the text's end. States
    // with a line-tail transition then count as accepting.
    const bool tailHere =
        anchors != TREAnchors::None && hasTail_ && (cls == kClassEnd || cls == lineEnd);
    const std::uint8_t accepting = tailHere ? kNfaFinal | kNfaTailSource : kNfaFinal;

    // The earliest set that accepts here: the sets after it can no longer win.
    std::size_t limit = key.size();
    int acceptSet = -1;
    for (std::size_t i = 1, set = 0; i < key.size(); ++i) {
        const int s = key[i];
        if (s == kSetMark) {
            ++set;
        } else if (flags_[static_cast<std::size_t>(s)] & accepting) {
            acceptSet = static_cast<int>(set);
            // The accepting set is kept whole, as it may go on to a longer match; the limit drops
            // the sets after it.
            limit = i;
            while (limit < key.size() && key[limit] != kSetMark) ++limit;
            break;
        }
    }
    work += limit;
    std::int32_t bits = 0;
    bool matched = (header & kKeyMatched) != 0;
    if (acceptSet >= 0) {
        bits = kMatchBit;
        // The start is known without a walk back only when the accepting set is the first one and
        // that set still dates from the last idle position.
        if (acceptSet == 0 && (header & kKeyFirstKept)) bits |= kFirstBit;
        matched = true;
    }
    out.clear();
    // Nothing can follow the end, so `out` stays empty and the walk stops.
    if (cls == kClassEnd) return bits;

    const int piece = classPiece_[static_cast<std::size_t>(cls)];
    NewMark();
    out.push_back(0);
    bool firstKept = false;
    std::size_t setBegin = 1;
    int set = 0;
    // Closes one set. A set that died leaves no mark behind, but is still counted: if set 0 dies
    // and a later one moves to the front, kKeyFirstKept must not pass to it.
    const auto endSet = [&] {
        if (out.size() > setBegin) {
            std::sort(out.begin() + static_cast<std::ptrdiff_t>(setBegin), out.end());
            if (set == 0 && (header & kKeyFirstKept)) firstKept = true;
            out.push_back(kSetMark);
            setBegin = out.size();
        }
        ++set;
    };
    if (piece >= 0) {
        for (std::size_t i = 1; i < limit; ++i) {
            const int s = key[i];
            if (s == kSetMark) {
                endSet();
                continue;
            }
            const auto su = static_cast<std::size_t>(s);
            work += static_cast<std::size_t>(fwdEdgeBegin_[su + 1] - fwdEdgeBegin_[su]);
            for (int e = fwdEdgeBegin_[su]; e < fwdEdgeBegin_[su + 1]; ++e)
                if (fwdEdgePiece_[static_cast<std::size_t>(e)] == piece)
                    Reach(fwdEdgeState_[static_cast<std::size_t>(e)], out, false, work);
        }
        endSet();
    }
    if (!matched) {
        // A match may start at the next character too. With nothing older left in
        // progress, the walk is idle there.
        const bool idle = out.size() == 1;
        // After an LF the next position is a line start, so the new set also takes in what follows
        // the line head.
        const bool headed = anchors != TREAnchors::None && hasHead_ && cls == kClassLf;
        const std::size_t before = out.size();
        for (int s : headed ? startHeaded_ : startPlain_)
            if (marks_[static_cast<std::size_t>(s)] != mark_) out.push_back(s);
        // The new start set is charged by the size of the plain one.
        work += startPlain_.size();
        if (out.size() > before) out.push_back(kSetMark);
        if (idle) firstKept = true;
    }
    if (out.size() == 1) {
        out.clear();
        return bits;
    }
    // Each set was closed with a mark, so the last one is dropped. Equal lists of sets then give
    // equal keys.
    out.pop_back();
    out[0] =
        static_cast<int>(anchors) | (matched ? kKeyMatched : 0) | (firstKept ? kKeyFirstKept : 0);
    return bits;
}

// One step of the walk back. `cls` is the character before the position, and the match bit says
// that a match can start at the position itself. All starts are followed together, so the key
// holds one set and no marks; the header is carried on unchanged.
std::int32_t TRE_DFA::TImpl::StepBackward(const std::vector<int>& key, int cls,
                                          std::vector<int>& out, std::size_t& work) {
    const int header = key[0];
    // A line head holds if the character before is an LF, or if the caller gave kClassLineStart
    // for the front of the stretch.
    const bool headHere =
        (header & kKeyAnchorMask) != 0 && hasHead_ && (cls == kClassLf || cls == kClassLineStart);
    const std::uint8_t accepting = headHere ? kNfaStart | kNfaHeadTarget : kNfaStart;
    std::int32_t bits = 0;
    for (std::size_t i = 1; i < key.size(); ++i)
        if (flags_[static_cast<std::size_t>(key[i])] & accepting) bits = kMatchBit;
    work += key.size();
    out.clear();
    const int piece = classPiece_[static_cast<std::size_t>(cls)];
    // No edge reads this class, which also ends the walk at the front of the stretch: neither of
    // the classes used there has a piece.
    if (piece < 0) return bits;
    NewMark();
    out.push_back(header);
    for (std::size_t i = 1; i < key.size(); ++i) {
        const auto s = static_cast<std::size_t>(key[i]);
        work += static_cast<std::size_t>(revEdgeBegin_[s + 1] - revEdgeBegin_[s]);
        for (int e = revEdgeBegin_[s]; e < revEdgeBegin_[s + 1]; ++e)
            if (revEdgePiece_[static_cast<std::size_t>(e)] == piece)
                Reach(revEdgeState_[static_cast<std::size_t>(e)], out, true, work);
    }
    if (out.size() == 1) {
        out.clear();
        return bits;
    }
    std::sort(out.begin() + 1, out.end());
    return bits;
}

// Returns the number of the state with this key and makes it if it is new, with a row of unknown
// transitions. Adding a row may move `table_`, so callers keep state numbers and not pointers into
// it.
int TRE_DFA::TImpl::Intern(const std::vector<int>& key) {
    const auto [it, added] = index_.try_emplace(key, static_cast<int>(keys_.size()));
    if (added) {
        keys_.push_back(&it->first);
        table_.resize(table_.size() + static_cast<std::size_t>(classCount_), kUnknown);
        bytes_ += StateCost(key.size());
    }
    return it->second;
}

// Empties the cache down to the dead state. Every state number handed out before is void
// afterwards; a walk under way compares `flushes_` to notice this and fetches its idle states
// again.
void TRE_DFA::TImpl::Flush() {
    index_.clear();
    keys_.assign(1, &kDeadKey);
    table_.assign(static_cast<std::size_t>(classCount_), kUnknown);
    bytes_ = StateCost(0);
    idle_.fill(-1);
    ++flushes_;
}

// Fills in one missing transition. `state` is changed when the cache is flushed, because the state
// in hand then gets a new number. The work of the step is charged to the search; transitions found
// in the table cost nothing.
std::int32_t TRE_DFA::TImpl::Compute(int& state, int cls, TRun& run) {
    std::size_t work = 0;
    const std::int32_t bits = Step(*keys_[static_cast<std::size_t>(state)], cls, run.Next, work);
    run.Budget.Spend(work);
    int target = kDead;
    if (!run.Next.empty()) {
        // The lookup comes before the check for room, so a target already in the cache never
        // causes a flush.
        const auto found = index_.find(run.Next);
        if (found != index_.end()) {
            target = found->second;
        } else {
            // More than two entries means more than the dead state and one other. Without this
            // test, a state too large for the cache would cause one useless flush after another.
            if (bytes_ + StateCost(run.Next.size()) > kREDfaCacheBytes && keys_.size() > 2) {
                // Gives up when the cache fills again too soon. With 500 entries the walk must
                // have gone 5000 bytes since the last flush; if not, kStepNfa is returned with
                // nothing flushed or stored, so `state` stays valid for the caller.
                if (run.FlushedAt != kNone &&
                    run.Progress - run.FlushedAt < kMinBytesPerState * keys_.size())
                    return kStepNfa;
                run.FlushedAt = run.Progress;
                // A copy, because Flush destroys the key that `keys_` points to.
                const std::vector<int> current = *keys_[static_cast<std::size_t>(state)];
                Flush();
                state = Intern(current);
            }
            target = Intern(run.Next);
        }
    }
    const std::int32_t t = target << 2 | bits;
    // `state` may have been renumbered just above, so the row is worked out only now.
    table_[static_cast<std::size_t>(state) * static_cast<std::size_t>(classCount_) +
           static_cast<std::size_t>(cls)] = t;
    return t;
}

int TRE_DFA::TImpl::IdleState(TREAnchors anchors, bool headed) {
    const std::size_t i = static_cast<std::size_t>(anchors) * 2 + headed;
    if (idle_[i] < 0) idle_[i] = Intern(idleKeys_[i]);
    return idle_[i];
}

// The first position from `pos` where a match may begin: a character start, or a line
// start in `headMode`, or the end of the text (its end or a NUL byte).
std::size_t TRE_DFA::TImpl::Skip(std::string_view text, std::size_t pos, TREAnchors anchors,
                                 bool headMode) const {
    // Where an empty match is possible, every position is a candidate.
    if (!(anchors == TREAnchors::None ? skipPlain_ : skipAnchored_)) return pos;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (!headMode && !lead_.empty()) {
        while (pos < n) {
            const void* found =
                lead_.size() == 1 ? std::memchr(p + pos, lead_[0], n - pos) : FindLead(p, pos, n);
            if (!found) return n;
            const auto at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - p);
            // A NUL before the find ends the text there, so the find does not count.
            if (const void* nul = std::memchr(p + pos, 0, at - pos))
                return static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - p);
            // The bytes may match in the middle of a character: 41 is the letter A but also the
            // second byte of ア (83 41). Such a find is passed over.
            if (platform::Cp932IsCharStart(text, at)) return at;
            pos = at + 1;
        }
        return n;
    }
    const std::array<bool, 256>& stop = headMode ? stopHead_ : stopPlain_;
    for (;;) {
        while (pos < n && !stop[p[pos]]) ++pos;
        if (pos >= n || platform::Cp932IsCharStart(text, pos)) return pos;
        ++pos;
    }
}

// Walks forwards until no set is left, overwriting `lastEnd` at each match, so the last one
// written is the longest of the leftmost start. If the start is not known by then, FindStart walks
// back for it. For "ab" in "xabx", Skip goes to 1, the match is seen on reading the x at 3, and
// the result is 1 to 3.
std::optional<TREMatch> TRE_DFA::TImpl::SearchLocked(std::string_view text, TREAnchors anchors,
                                                     bool lineStart, std::size_t units) {
    TRun run(units);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    const bool headMode = anchors != TREAnchors::None && hasHead_;
    const auto rowWidth = static_cast<std::size_t>(classCount_);

    std::size_t pos = 0;
    std::size_t idleAt = 0;  // where the walk was last idle: no match starts before it
    std::size_t lastEnd = kNone;
    bool startKnown = false;
    std::size_t seenFlushes = flushes_;
    int idlePlain = IdleState(anchors, false);
    int idleHeaded = headMode ? IdleState(anchors, true) : -1;
    int state = headMode && lineStart ? idleHeaded : idlePlain;
    bool stepNfa = false;
    for (;;) {
        // Only the plain idle state may skip. At a line start the match may begin right here, so
        // the headed state just notes its position.
        if (state == idlePlain)
            idleAt = pos = Skip(text, pos, anchors, headMode);
        else if (state == idleHeaded)
            idleAt = pos;
        int cls;
        std::size_t len;
        Read(p, n, pos, cls, len);
        std::int32_t t =
            table_[static_cast<std::size_t>(state) * rowWidth + static_cast<std::size_t>(cls)];
        if (t < 0) {
            run.Progress = pos;
            t = Compute(state, cls, run);
            // A flush renumbers states. Compute has already put `state` and `t` right, but the
            // idle numbers held here must be fetched again or the tests above would compare with
            // the wrong states.
            if (flushes_ != seenFlushes) {
                seenFlushes = flushes_;
                idlePlain = IdleState(anchors, false);
                idleHeaded = headMode ? IdleState(anchors, true) : -1;
            }
            if (t == kStepNfa) {
                stepNfa = true;
                break;
            }
        }
        // The bits speak of the position before the character just read, so they are used before
        // `pos` moves on, and also before the test for the dead state.
        if (t & kMatchBit) {
            lastEnd = pos;
            startKnown = (t & kFirstBit) != 0;
        }
        state = t >> 2;
        if (state == kDead) break;
        pos += len;
    }
    // Goes on from the same state and position, as the character at `pos` was not yet consumed.
    // Keys take the place of state numbers, so being idle is tested by comparing whole keys.
    if (stepNfa) {
        std::vector<int> key = *keys_[static_cast<std::size_t>(state)];
        const std::vector<int>& plain = IdleKey(anchors, false);
        const std::vector<int>& headed = IdleKey(anchors, true);
        for (;;) {
            if (key == plain)
                idleAt = pos = Skip(text, pos, anchors, headMode);
            else if (headMode && key == headed)
                idleAt = pos;
            int cls;
            std::size_t len;
            Read(p, n, pos, cls, len);
            std::size_t work = 0;
            const std::int32_t bits = StepForward(key, cls, run.Next, work);
            run.Budget.Spend(work);
            ++nfaSteps_;
            if (bits & kMatchBit) {
                lastEnd = pos;
                startKnown = (bits & kFirstBit) != 0;
            }
            if (run.Next.empty()) break;
            // Swapping keeps both buffers alive for the next step.
            key.swap(run.Next);
            pos += len;
        }
    }
    if (lastEnd == kNone) return std::nullopt;
    // Known when the set that matched began at the last idle position. For ab|cd in "cab" it did
    // not: the set begun at 0 dies on reading a, the one begun at 1 matches, and FindStart finds
    // the 1.
    if (startKnown) return TREMatch{idleAt, lastEnd};
    // The walk back goes on counting from here, so Progress never falls below FlushedAt and their
    // difference stays valid.
    run.Progress = pos;
    return TREMatch{FindStart(text, idleAt, lastEnd, anchors, lineStart, stepNfa, run), lastEnd};
}

// The smallest start of a match that ends at `end`, found walking back from there over the
// reversed NFA; it lies at or after `from`.
std::size_t TRE_DFA::TImpl::FindStart(std::string_view text, std::size_t from, std::size_t end,
                                      TREAnchors anchors, bool lineStart, bool stepNfa, TRun& run) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    // Shift-JIS cannot be read backwards, so the character boundaries come from a walk
    // forwards.
    run.Wide.clear();
    std::size_t chars = 0;
    for (std::size_t q = from; q < end; ++chars) {
        int cls;
        std::size_t len;
        Read(p, n, q, cls, len);
        // One word covers 64 characters. The bit of character i tells the walk back whether to go
        // 1 or 2 bytes.
        if (chars % 64 == 0) run.Wide.push_back(0);
        if (len == 2) run.Wide.back() |= std::uint64_t{1} << (chars % 64);
        q += len;
    }
    int endCls;
    std::size_t endLen;
    Read(p, n, end, endCls, endLen);
    const bool anchored = anchors != TREAnchors::None;
    const int lineEnd = anchors == TREAnchors::CrLf ? kClassCr : kClassLf;
    const bool tailHere = anchored && hasTail_ && (endCls == kClassEnd || endCls == lineEnd);
    // The stretch may begin in the middle of the text, where the byte before it decides; only at
    // offset 0 is the caller's word needed.
    const bool startIsLineStart = from == 0 ? lineStart : p[from - 1] == '\n';
    const int firstCls = startIsLineStart ? kClassLineStart : kClassEnd;

    // StepBackward only asks whether anchors are on, and the kind of line end is settled by the
    // choice of start set. Both anchored modes therefore share one header and the states cached
    // under it.
    std::vector<int> key{(anchored ? static_cast<int>(TREAnchors::CrLf) : 0) | kKeyBackward};
    const std::vector<int>& start = tailHere ? backStartTail_ : backStartPlain_;
    key.insert(key.end(), start.begin(), start.end());
    int state = stepNfa ? -1 : Intern(key);
    const std::size_t base = run.Progress;
    std::size_t best = kNone;
    std::size_t q = end;
    // `i` is the number of characters still in front of `q`. A stretch of 3 takes four rounds, the
    // last with i = 0, which reads no text and only tests for a start at `from`.
    for (std::size_t i = chars + 1; i-- > 0;) {
        std::size_t len = 0;
        int cls = firstCls;
        if (i > 0) {
            len = (run.Wide[(i - 1) / 64] >> ((i - 1) % 64) & 1) + 1;
            std::size_t read;
            Read(p, n, q - len, cls, read);
        }
        std::int32_t bits = 0;
        bool dead = false;
        if (state >= 0) {
            std::int32_t t =
                table_[static_cast<std::size_t>(state) * static_cast<std::size_t>(classCount_) +
                       static_cast<std::size_t>(cls)];
            if (t < 0) {
                // Counts the bytes walked back on top of those walked forwards.
                run.Progress = base + (end - q);
                t = Compute(state, cls, run);
            }
            // The key is copied out and the block below repeats this same step without the cache,
            // so no character is lost in the change.
            if (t == kStepNfa) {
                key = *keys_[static_cast<std::size_t>(state)];
                state = -1;
            } else {
                bits = t & 3;
                state = t >> 2;
                dead = state == kDead;
            }
        }
        if (state < 0) {
            std::size_t work = 0;
            bits = StepBackward(key, cls, run.Next, work);
            run.Budget.Spend(work);
            ++nfaSteps_;
            key.swap(run.Next);
            dead = key.empty();
        }
        // `q` only goes down, so the last value kept is the smallest start.
        if (bits & kMatchBit) best = q;
        if (dead || i == 0) break;
        q -= len;
    }
    // The forward walk saw a match that ends at `end`, so a start must exist; finding none means
    // that the two directions disagree.
    if (best == kNone) throw std::runtime_error(kREMsgNfaFatal);
    return best;
}

TRE_DFA::TRE_DFA(const TRE_NFA& nfa, TRECompileBudget& budget)
    : impl_(std::make_unique<TImpl>(nfa, budget)),
      hasLineHeadAnchor_(nfa.BeginsWithLineHead()),
      hasLineTailAnchor_(nfa.EndsWithLineTail()) {}

// Defined here because TImpl is an incomplete type in the header, and the unique_ptr needs the
// full type to delete it.
TRE_DFA::~TRE_DFA() = default;

// Const to the caller, although the search fills the cache behind `impl_`; the lock inside is what
// lets threads share one DFA.
std::optional<TREMatch> TRE_DFA::Search(std::string_view text, TREAnchors anchors, bool lineStart,
                                        std::size_t budget) const {
    return impl_->Search(text, anchors, lineStart, budget);
}

void TRE_DFA::SearchEach(std::string_view text, std::size_t from, TREAnchors anchors,
                         std::size_t budgetBase, std::size_t budgetPerByte,
                         platform::TFunctionRef<std::size_t(const TREMatch&)> next) const {
    impl_->SearchEach(text, from, anchors, budgetBase, budgetPerByte, next);
}

std::size_t TRE_DFA::SearchAll(std::string_view text, std::size_t from, TREAnchors anchors,
                               std::size_t budgetBase, std::size_t budgetPerByte,
                               std::vector<TREMatch>& matches) const {
    return impl_->SearchAll(text, from, anchors, budgetBase, budgetPerByte, matches);
}

bool TRE_DFA::ReadsLineBreaks() const {
    return impl_->ReadsLineBreaks();
}

TRE_DFA::TCacheStats TRE_DFA::CacheStats() const {
    return impl_->Stats();
}

}  // namespace tev::editorctl
