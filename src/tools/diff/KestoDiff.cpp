#include "tools/diff/KestoDiff.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace tev::tools {

// The search over the part of the texts that is left once the common head and tail are
// gone and the lines that have no partner in the other text are set aside. It marks each
// line that the shortest edit script deletes or inserts; the blocks are read off the marks.
class TKestoDiff::TSearch {
public:
    TSearch(TKestoDiff& owner, std::vector<std::uint32_t> a, std::vector<std::uint32_t> b,
            std::vector<int> whereA, std::vector<int> whereB, std::vector<std::uint8_t>& changedA,
            std::vector<std::uint8_t>& changedB, int maxRounds)
        : owner_(owner),
          a_(std::move(a)),
          b_(std::move(b)),
          whereA_(std::move(whereA)),
          whereB_(std::move(whereB)),
          changedA_(changedA),
          changedB_(changedB),
          maxRounds_(maxRounds),
          // Diagonals run from -M - 1 to N + 1 in the largest box; every entry is
          // written before it is read.
          vf_(std::make_unique_for_overwrite<int[]>(a_.size() + b_.size() + 3)),
          vb_(std::make_unique_for_overwrite<int[]>(a_.size() + b_.size() + 3)) {}

    bool Run() { return Compare(0, 0, static_cast<int>(a_.size()), static_cast<int>(b_.size())); }
    TDiffFailure Failure() const { return failure_; }

private:
    bool Compare(int aLo, int bLo, int aHi, int bHi);
    bool FindMiddleSnake(int aLo, int bLo, int aHi, int bHi, int& splitX, int& splitY);

    TKestoDiff& owner_;
    const std::vector<std::uint32_t> a_, b_;
    const std::vector<int> whereA_, whereB_;  // line number of each kept line in its text
    std::vector<std::uint8_t>& changedA_;
    std::vector<std::uint8_t>& changedB_;
    const int maxRounds_;
    std::unique_ptr<int[]> vf_, vb_;
    TDiffFailure failure_ = TDiffFailure::None;
};

// Solves the box A[aLo, aHi) against B[bLo, bHi). Each half that the middle snake leaves
// costs at most half of the box, so the recursion is only logarithmically deep.
bool TKestoDiff::TSearch::Compare(int aLo, int bLo, int aHi, int bHi) {
    while (aLo < aHi && bLo < bHi && a_[aLo] == b_[bLo]) ++aLo, ++bLo;
    while (aLo < aHi && bLo < bHi && a_[aHi - 1] == b_[bHi - 1]) --aHi, --bHi;
    if (aLo == aHi) {
        for (int y = bLo; y < bHi; ++y) changedB_[whereB_[y]] = 1;
        return true;
    }
    if (bLo == bHi) {
        for (int x = aLo; x < aHi; ++x) changedA_[whereA_[x]] = 1;
        return true;
    }
    int x = 0, y = 0;
    if (!FindMiddleSnake(aLo, bLo, aHi, bHi, x, y)) return false;
    return Compare(aLo, bLo, x, y) && Compare(x, y, aHi, bHi);
}

// Searches forwards from the box's start and backwards from its end, one edit more each
// round, until the two searches meet on a diagonal; the meeting point lies on a shortest
// edit script. Diagonal k holds the points with (x - aLo) - (y - bLo) = k; vf keeps the
// furthest x reached on it from the start, vb the least x reached from the end. Only the
// diagonals of the box are searched, and every entry read was written earlier in this box.
// The box arrives trimmed, so neither end starts with equal lines.
bool TKestoDiff::TSearch::FindMiddleSnake(int aLo, int bLo, int aHi, int bHi, int& splitX,
                                          int& splitY) {
    const int n = aHi - aLo, m = bHi - bLo, delta = n - m;
    const bool odd = (delta & 1) != 0;
    int* const vf = vf_.get() + m + 1;
    int* const vb = vb_.get() + m + 1;
    vf[0] = aLo;
    vb[delta] = aHi;
    int fLo = 0, fHi = 0;            // forward diagonals of the last round
    int bkLo = delta, bkHi = delta;  // backward diagonals of the last round
    const auto yOf = [&](int x, int k) { return bLo + (x - aLo) - k; };

    for (int d = 1; d <= maxRounds_; ++d) {
        if (owner_.OnRound) owner_.OnRound();
        if (owner_.CancelRequested()) {
            failure_ = TDiffFailure::Cancelled;
            return false;
        }

        // Forward: diagonals -d..d of d's parity, inside -m..n.
        int lo = -d < -m ? -m + ((d - m) & 1) : -d;
        int hi = d > n ? n - ((d - n) & 1) : d;
        for (int k = lo; k <= hi; k += 2) {
            const bool fromAbove = k + 1 >= fLo && k + 1 <= fHi;
            const bool fromLeft = k - 1 >= fLo && k - 1 <= fHi;
            int x = fromAbove && (!fromLeft || vf[k - 1] < vf[k + 1]) ? vf[k + 1] : vf[k - 1] + 1;
            int y = yOf(x, k);
            while (x < aHi && y < bHi && a_[x] == b_[y]) ++x, ++y;
            vf[k] = x;
            if (odd && k >= bkLo && k <= bkHi && x >= vb[k] && x <= aHi && y <= bHi) {
                splitX = x;
                splitY = y;
                return true;
            }
        }
        fLo = lo;
        fHi = hi;

        // Backward: diagonals delta-d..delta+d of their parity, inside -m..n.
        lo = delta - d < -m ? -m + ((delta - d + m) & 1) : delta - d;
        hi = delta + d > n ? n - ((delta + d - n) & 1) : delta + d;
        for (int k = lo; k <= hi; k += 2) {
            const bool fromBelow = k - 1 >= bkLo && k - 1 <= bkHi;
            const bool fromRight = k + 1 >= bkLo && k + 1 <= bkHi;
            int x = fromBelow && (!fromRight || vb[k - 1] < vb[k + 1]) ? vb[k - 1] : vb[k + 1] - 1;
            int y = yOf(x, k);
            while (x > aLo && y > bLo && a_[x - 1] == b_[y - 1]) --x, --y;
            vb[k] = x;
            if (!odd && k >= fLo && k <= fHi && x <= vf[k] && x >= aLo && y >= bLo) {
                splitX = x;
                splitY = y;
                return true;
            }
        }
        bkLo = lo;
        bkHi = hi;
    }
    failure_ = TDiffFailure::TooManyRounds;
    return false;
}

namespace {

// Moves a run of changed lines of `x` that meets no change of the other text over equal lines,
// up or down as little as it takes to meet one, where the edit script stays as short: with
// repeated lines the search may delete a line and insert its changed form one equal line
// further on, and a changed line would count as one deleted and one added. A run that meets
// a change already stays, so no pair is ever parted. `cx` marks the changed lines of `x`, `co`
// those of the other text.
void AlignRuns(std::span<const std::uint32_t> x, std::vector<std::uint8_t>& cx,
               const std::vector<std::uint8_t>& co) {
    const std::size_t n = cx.size(), m = co.size();
    const auto gapEnd = [&](std::size_t from) {
        while (from < m && co[from]) ++from;
        return from;
    };
    const auto meets = [&](std::size_t gap) { return gap < m && co[gap]; };
    // i and j walk both texts in step: after each pair of equal lines both stand at the
    // start of the next gap.
    std::size_t i = 0, j = 0;
    while (true) {
        if (i < n && cx[i] && !meets(j)) {
            const std::size_t start = i;
            std::size_t end = i;
            while (end < n && cx[end]) ++end;
            // A step down hands the equal line after the run to its first line; a step up
            // hands the one before it to its last. A step that joins another run is the last.
            std::size_t down = 0, gapDown = j;
            for (std::size_t s = start, e = end, g = j; e < n && x[s] == x[e];) {
                g = gapEnd(g) + 1;
                ++s, ++e;
                if (meets(g)) {
                    down = s - start;
                    gapDown = g;
                    break;
                }
                if (e < n && cx[e]) break;
            }
            std::size_t up = 0, gapUp = j;
            for (std::size_t s = start, e = end, g = j;
                 s > 0 && x[s - 1] == x[e - 1] && (down == 0 || start - s + 1 < down);) {
                --g;
                while (g > 0 && co[g - 1]) --g;
                --s, --e;
                if (meets(g)) {
                    up = start - s;
                    gapUp = g;
                    break;
                }
                if (s > 0 && cx[s - 1]) break;
            }
            if (up > 0) {
                for (std::size_t k = 1; k <= up; ++k) cx[start - k] = 1, cx[end - k] = 0;
                end -= up;
                j = gapUp;
            } else if (down > 0) {
                for (std::size_t k = 0; k < down; ++k) cx[start + k] = 0, cx[end + k] = 1;
                end += down;
                j = gapDown;
            }
            i = end;
        }
        while (i < n && cx[i]) ++i;
        j = gapEnd(j);
        if (i == n) break;
        ++i;
        ++j;
    }
}

// The stretch of changed lines between two equal ones: A[a0, a1) deleted, B[b0, b1) inserted.
struct TGap {
    std::size_t a0, a1, b0, b1;
};

std::vector<TGap> GapsOf(const std::vector<std::uint8_t>& changedA,
                         const std::vector<std::uint8_t>& changedB) {
    std::vector<TGap> gaps;
    const std::size_t n = changedA.size(), m = changedB.size();
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !changedA[i] && !changedB[j]) {
            ++i, ++j;
            continue;
        }
        const std::size_t i0 = i, j0 = j;
        while (i < n && changedA[i]) ++i;
        while (j < m && changedB[j]) ++j;
        if (i == i0 && j == j0) throw std::logic_error("edit script out of step");
        gaps.push_back({i0, i, j0, j});
    }
    return gaps;
}

// Equal lines on either side of a group of gaps that a new pairing may use, and the most
// cells a group's table may take (one byte each).
constexpr std::size_t kPairingContext = 8;
constexpr std::size_t kPairingCells = std::size_t{1} << 22;

// Solves the box A[a0, a1) against B[b0, b1) anew where its script pairs fewer changed lines
// than it could: among the shortest scripts of the box, one that pairs the most. A changed
// row is a step on the diagonal between unequal lines that costs two edits, so the table
// weighs each step by its edits first and its pairs second. The box's lines are marked anew
// only where they pair more than `paired`, so that a group with nothing to gain keeps its
// picture.
void PairBox(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
             std::vector<std::uint8_t>& changedA, std::vector<std::uint8_t>& changedB,
             std::size_t a0, std::size_t a1, std::size_t b0, std::size_t b1, std::size_t paired) {
    const std::size_t n = a1 - a0, m = b1 - b0;
    // Pairs count below one edit, and a box never holds as many pairs as its cells.
    const std::int64_t edit = static_cast<std::int64_t>(n + m + 1);
    enum : std::uint8_t { kMatch, kPair, kDelete, kInsert };
    std::vector<std::uint8_t> step((n + 1) * (m + 1));
    std::vector<std::int64_t> row(m + 1), next(m + 1);
    for (std::size_t y = 0; y <= m; ++y) {
        row[y] = static_cast<std::int64_t>(y) * edit;
        step[y] = kInsert;
    }
    for (std::size_t x = 1; x <= n; ++x) {
        std::uint8_t* const s = &step[x * (m + 1)];
        next[0] = static_cast<std::int64_t>(x) * edit;
        s[0] = kDelete;
        for (std::size_t y = 1; y <= m; ++y) {
            std::int64_t best;
            std::uint8_t how;
            if (a[a0 + x - 1] == b[b0 + y - 1]) {
                best = row[y - 1];
                how = kMatch;
            } else {
                best = row[y - 1] + 2 * edit - 1;
                how = kPair;
            }
            if (row[y] + edit < best) best = row[y] + edit, how = kDelete;
            if (next[y - 1] + edit < best) best = next[y - 1] + edit, how = kInsert;
            next[y] = best;
            s[y] = how;
        }
        std::swap(row, next);
    }
    const std::int64_t edits = (row[m] + edit - 1) / edit;
    if (edits * edit - row[m] <= static_cast<std::int64_t>(paired)) return;
    for (std::size_t x = n, y = m; x > 0 || y > 0;) {
        switch (step[x * (m + 1) + y]) {
            case kMatch:
                changedA[a0 + --x] = 0;
                changedB[b0 + --y] = 0;
                break;
            case kPair:
                changedA[a0 + --x] = 1;
                changedB[b0 + --y] = 1;
                break;
            case kDelete:
                changedA[a0 + --x] = 1;
                break;
            default:
                changedB[b0 + --y] = 1;
        }
    }
}

// Pairs as many changed lines as a shortest script can where gaps lie close together: the
// search takes one of the many shortest scripts of a text of repeated lines, and it may keep
// an equal line between a deleted run and an inserted one that another shortest script
// would pair as changed lines. A group of gaps whose equal lines between them are few is
// solved anew with a few equal lines around it, where its lines could pair more than they
// do and its table is small enough; elsewhere the script stays as it is.
void PairGaps(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b,
              std::vector<std::uint8_t>& changedA, std::vector<std::uint8_t>& changedB) {
    const std::vector<TGap> gaps = GapsOf(changedA, changedB);
    const auto cells = [](std::size_t n, std::size_t m) { return (n + 1) * (m + 1); };
    for (std::size_t first = 0; first < gaps.size();) {
        // Equal lines before the group that it may take: all of them up to the context, or
        // half of those shared with the previous group.
        const std::size_t before =
            first == 0 ? std::min(kPairingContext, gaps[0].a0)
                       : std::min(kPairingContext, (gaps[first].a0 - gaps[first - 1].a1) / 2);
        std::size_t last = first, deleted = 0, inserted = 0, paired = 0;
        const auto take = [&](const TGap& g) {
            const std::size_t d = g.a1 - g.a0, i = g.b1 - g.b0;
            deleted += d, inserted += i, paired += std::min(d, i);
        };
        take(gaps[first]);
        while (last + 1 < gaps.size()) {
            const TGap& g = gaps[last + 1];
            if (g.a0 - gaps[last].a1 > 2 * kPairingContext ||
                cells(g.a1 - gaps[first].a0 + 2 * kPairingContext,
                      g.b1 - gaps[first].b0 + 2 * kPairingContext) > kPairingCells)
                break;
            take(g);
            ++last;
        }
        const std::size_t after =
            last + 1 == gaps.size()
                ? std::min(kPairingContext, changedA.size() - gaps[last].a1)
                : std::min(kPairingContext, (gaps[last + 1].a0 - gaps[last].a1) / 2);
        const std::size_t a0 = gaps[first].a0 - before, b0 = gaps[first].b0 - before;
        const std::size_t a1 = gaps[last].a1 + after, b1 = gaps[last].b1 + after;
        // A box's deleted and inserted lines are as many in every shortest script of it.
        if (paired < std::min(deleted, inserted) && cells(a1 - a0, b1 - b0) <= kPairingCells)
            PairBox(a, b, changedA, changedB, a0, a1, b0, b1, paired);
        first = last + 1;
    }
}

// Lists the changes in text order: each stretch of changed lines between two equal ones
// is one gap; its first min(deleted, inserted) lines pair up as changed rows, and the rest
// follows as an add or a delete block.
std::vector<TDiffBlock> BlocksOf(const std::vector<std::uint8_t>& changedA,
                                 const std::vector<std::uint8_t>& changedB) {
    std::vector<TDiffBlock> blocks;
    for (const TGap& g : GapsOf(changedA, changedB)) {
        const auto del = static_cast<std::int32_t>(g.a1 - g.a0);
        const auto add = static_cast<std::int32_t>(g.b1 - g.b0);
        const auto pos1 = static_cast<std::int32_t>(g.a0);
        const auto pos2 = static_cast<std::int32_t>(g.b0);
        const std::int32_t rows = std::min(del, add);
        if (rows > 0) blocks.push_back({dbModify, pos1, pos2, rows});
        if (add > rows) blocks.push_back({dbAdd, pos1 + rows, pos2 + rows, add - rows});
        if (del > rows) blocks.push_back({dbDelete, pos1 + rows, 0, del - rows});
    }
    return blocks;
}

}  // namespace

bool TKestoDiff::Execute(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b) {
    Clear();
    cancel_.store(false, std::memory_order_relaxed);
    failure_ = TDiffFailure::None;
    if (a.empty() || b.empty()) {
        failure_ = TDiffFailure::EmptyText;
        return false;
    }
    if (a.size() > kMaxDiffLines || b.size() > kMaxDiffLines) {
        failure_ = TDiffFailure::TooManyLines;
        return false;
    }

    std::size_t head = 0, endA = a.size(), endB = b.size();
    while (head < endA && head < endB && a[head] == b[head]) ++head;
    while (endA > head && endB > head && a[endA - 1] == b[endB - 1]) --endA, --endB;
    if (head == endA && head == endB) return true;
    const std::span<const std::uint32_t> midA = a.subspan(head, endA - head);
    const std::span<const std::uint32_t> midB = b.subspan(head, endB - head);

    // A line whose number the other text lacks is changed in every edit script. Leaving
    // such lines out keeps the shortest script's length and spares the search the edits
    // it would spend on them; a text rewritten wholesale then costs almost nothing.
    // Numbers from TLineTable are dense enough for a flag table; any others are searched
    // as they are.
    // The flags cover the whole texts: a run of changes may move into the common head or tail.
    std::vector<std::uint8_t> changedA(a.size()), changedB(b.size());
    std::uint32_t largest = 0;
    for (const std::uint32_t v : midA) largest = std::max(largest, v);
    for (const std::uint32_t v : midB) largest = std::max(largest, v);
    const bool dense = largest <= 4 * (a.size() + b.size()) + 1024;
    std::vector<std::uint8_t> seen(dense ? std::size_t{largest} + 1 : 0);
    if (dense) {
        for (const std::uint32_t v : midA) seen[v] |= 1;
        for (const std::uint32_t v : midB) seen[v] |= 2;
    }
    const auto keep = [&](std::span<const std::uint32_t> mid, std::vector<std::uint8_t>& changed,
                          std::vector<std::uint32_t>& kept, std::vector<int>& where) {
        kept.reserve(mid.size());
        where.reserve(mid.size());
        for (std::size_t i = 0; i < mid.size(); ++i) {
            if (dense && seen[mid[i]] != 3) {
                changed[head + i] = 1;
            } else {
                kept.push_back(mid[i]);
                where.push_back(static_cast<int>(head + i));
            }
        }
    };
    std::vector<std::uint32_t> keptA, keptB;
    std::vector<int> whereA, whereB;
    keep(midA, changedA, keptA, whereA);
    keep(midB, changedB, keptB, whereB);
    std::vector<std::uint8_t>().swap(seen);

    const int maxRounds = static_cast<int>(std::max(a.size(), b.size()));
    TSearch search(*this, std::move(keptA), std::move(keptB), std::move(whereA), std::move(whereB),
                   changedA, changedB, maxRounds);
    if (!search.Run()) {
        failure_ = search.Failure();
        return false;
    }
    AlignRuns(a, changedA, changedB);
    AlignRuns(b, changedB, changedA);
    PairGaps(a, b, changedA, changedB);
    blocks_ = BlocksOf(changedA, changedB);
    return true;
}

bool TKestoDiff::GetBlock(int index, TDiffBlock& block) const {
    if (index < 0 || index >= GetCount()) return false;
    block = blocks_[static_cast<std::size_t>(index)];
    return true;
}

std::u16string TKestoDiff::FailureText() const {
    switch (failure_) {
        case TDiffFailure::EmptyText:
            return u"比較するテキストに行がありません。";
        case TDiffFailure::TooManyLines:
            return u"行数が多すぎるため比較できません。比較できるのは 16,777,215 行までです。";
        case TDiffFailure::TooManyRounds:
            return u"相違点が多すぎるため比較できませんでした。";
        case TDiffFailure::None:
        case TDiffFailure::Cancelled:
            break;
    }
    return {};
}

}  // namespace tev::tools
