#include "tools/diff/KestoDiff.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace tev::tools {
namespace {

// Lists the changes in the order the search meets them, which is text order. At most one
// block of each kind is open: an added line followed by a deleted one at the same place
// pairs up as a changed row, so an inserted run and a deleted run there make as many changed
// rows as both share, followed by the rest of the longer run. An add or a delete that ends
// goes to the list behind the changed rows before it.
class TBlockEmitter {
public:
    explicit TBlockEmitter(std::vector<TDiffBlock>& out) : out_(out) {}

    void AddLine(std::int32_t a, std::int32_t b) {
        if (add_) {
            if (a == add_->Pos1 && b == add_->Pos2 + add_->Count) {
                ++add_->Count;
                return;
            }
            Flush(add_);
        } else if (delete_) {
            Flush(delete_);
        }
        add_ = TDiffBlock{dbAdd, a, b, 1};
    }

    void DeleteLine(std::int32_t a) {
        if (delete_) {
            if (a == delete_->Pos1 + delete_->Count) {
                ++delete_->Count;
                return;
            }
            Flush(delete_);
        } else if (add_ && a == add_->Pos1) {
            if (modify_ && a == modify_->Pos1 + modify_->Count) {
                ++modify_->Count;
            } else {
                FlushModify();
                modify_ = TDiffBlock{dbModify, a, add_->Pos2, 1};
            }
            // The added line is this row's other half now.
            if (add_->Count == 1) {
                add_.reset();
            } else {
                --add_->Count;
                ++add_->Pos1;
                ++add_->Pos2;
            }
            return;
        } else if (add_) {
            Flush(add_);
        }
        delete_ = TDiffBlock{dbDelete, a, 0, 1};
    }

    void Finish() {
        if (add_) Flush(add_);
        if (delete_) Flush(delete_);
        FlushModify();
    }

private:
    void Flush(std::optional<TDiffBlock>& block) {
        FlushModify();
        out_.push_back(*block);
        block.reset();
    }
    void FlushModify() {
        if (modify_) out_.push_back(*modify_);
        modify_.reset();
    }

    std::vector<TDiffBlock>& out_;
    std::optional<TDiffBlock> add_, delete_, modify_;
};

// The first diagonal of a round that lies in the box: `from`, or the first one of its parity
// at or above -m.
int FirstDiagonal(int from, int m) {
    return from >= -m ? from : -m + ((from + m) & 1);
}

// The linear-space middle-snake search. Each box searches forwards from its start and
// backwards from its end, one edit more each round, until the two meet on a diagonal; the
// boxes before and after the meeting snake are solved in turn, so the changes come out in
// text order. Diagonal k holds the points with (x - aLo) - (y - bLo) = k; vf keeps the
// furthest x reached on it from the start, vb the least x reached from the end. The entries
// on diagonals N and -M - 1 are the box's edges, so that the rounds need no bounds of their
// own; every other entry a box reads it has written itself.
class TMiddleSnakeSearch {
public:
    TMiddleSnakeSearch(const TKestoDiff& owner, std::span<const std::uint32_t> a,
                       std::span<const std::uint32_t> b, TBlockEmitter& emit)
        : owner_(owner),
          a_(a),
          b_(b),
          emit_(emit),
          maxRounds_(static_cast<int>(std::max(a.size(), b.size()))),
          // Diagonals from -maxRounds - 1 to maxRounds.
          vfStore_(std::make_unique<int[]>(2 * static_cast<std::size_t>(maxRounds_) + 2)),
          vbStore_(std::make_unique<int[]>(2 * static_cast<std::size_t>(maxRounds_) + 2)),
          vf_(vfStore_.get() + maxRounds_ + 1),
          vb_(vbStore_.get() + maxRounds_ + 1) {}

    bool Solve(int aLo, int bLo, int aHi, int bHi);
    TDiffFailure Failure() const { return failure_; }

private:
    bool Equal(int x, int y) const { return a_[std::size_t(x)] == b_[std::size_t(y)]; }

    const TKestoDiff& owner_;
    const std::span<const std::uint32_t> a_, b_;
    TBlockEmitter& emit_;
    const int maxRounds_;
    std::unique_ptr<int[]> vfStore_, vbStore_;
    int* const vf_;
    int* const vb_;
    TDiffFailure failure_ = TDiffFailure::None;
};

bool TMiddleSnakeSearch::Solve(int aLo, int bLo, int aHi, int bHi) {
    const int n = aHi - aLo, m = bHi - bLo, delta = n - m;
    if (n == 0) {
        for (int y = bLo; y < bHi; ++y) emit_.AddLine(aLo, y);
        return true;
    }
    if (m == 0) {
        for (int x = aLo; x < aHi; ++x) emit_.DeleteLine(x);
        return true;
    }
    int* const vf = vf_;
    int* const vb = vb_;
    vf[0] = aLo;
    vb[delta] = aHi;
    vf[n] = aHi;
    vb[n] = aHi;
    vf[-m - 1] = aLo;
    vb[-m - 1] = aLo;
    const bool odd = (delta & 1) != 0;
    const auto yOf = [&](int x, int k) { return x - aLo + bLo - k; };

    for (int d = 1; d <= maxRounds_; ++d) {
        if (owner_.OnRound) owner_.OnRound();
        if (owner_.CancelRequested()) {
            failure_ = TDiffFailure::Cancelled;
            return false;
        }

        const int forwardEnd = std::min(d, n - 1);
        for (int k = FirstDiagonal(-d, m); k <= forwardEnd; k += 2) {
            int x = k == -d || (k < d && vf[k - 1] < vf[k + 1]) ? vf[k + 1] : vf[k - 1] + 1;
            int y = yOf(x, k);
            while (x < aHi && y < bHi && Equal(x, y)) ++x, ++y;
            vf[k] = x;
            if (odd && delta - d < k && k < delta + d && x >= vb[k]) {
                int x0 = x, y0 = y;
                while (x0 > aLo && y0 > bLo && Equal(x0 - 1, y0 - 1)) --x0, --y0;
                return Solve(aLo, bLo, x0, y0) && Solve(x, y, aHi, bHi);
            }
        }

        const int backwardEnd = std::min(delta + d, n - 1);
        for (int k = FirstDiagonal(delta - d, m); k <= backwardEnd; k += 2) {
            int x = k == delta + d || (delta - d < k && vb[k - 1] < vb[k + 1]) ? vb[k - 1]
                                                                               : vb[k + 1] - 1;
            int y = yOf(x, k);
            while (x > aLo && y > bLo && Equal(x - 1, y - 1)) --x, --y;
            vb[k] = x;
            if (!odd && -d <= k && k <= d && vf[k] >= x) {
                // One line against one: the line changed.
                if (aLo + 1 == aHi && bLo + 1 == bHi) {
                    emit_.AddLine(aLo, bLo);
                    emit_.DeleteLine(aHi - 1);
                    return true;
                }
                if (!Solve(aLo, bLo, x, y)) return false;
                while (x < aHi && y < bHi && Equal(x, y)) ++x, ++y;
                return Solve(x, y, aHi, bHi);
            }
        }
    }
    failure_ = TDiffFailure::TooManyRounds;
    return false;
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
    while (head < endA && head < endB && a[endA - 1] == b[endB - 1]) --endA, --endB;
    if (head == endA && head == endB) return true;

    TBlockEmitter emit(blocks_);
    TMiddleSnakeSearch search(*this, a, b, emit);
    if (!search.Solve(static_cast<int>(head), static_cast<int>(head), static_cast<int>(endA),
                      static_cast<int>(endB))) {
        blocks_.clear();
        failure_ = search.Failure();
        return false;
    }
    emit.Finish();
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
