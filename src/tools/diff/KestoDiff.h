#pragma once
// The line comparer behind the compare window. It takes the two texts as sequences of line
// numbers (TLineTable gives equal lines equal numbers) and finds a shortest edit script
// with the linear-space middle-snake search of the O(ND) difference algorithm, listing the
// changes as blocks in text order as it finds them: lines inserted at a place and lines
// deleted right after pair up as changed rows, as many as both runs share.
//
// Execute may run on a worker thread: the owner stops it with Cancel from any thread, and
// OnRound, when set, is called once per round of the search on Execute's thread, so a
// window can show that it is busy. The owner must not start a second Execute or destroy
// the comparer while one runs.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tev::tools {

enum TDiffBlockKind : std::int32_t {
    dbAdd = 0,     // lines only in the second text
    dbDelete = 1,  // lines only in the first text
    dbModify = 2,  // changed lines, one first-text line paired with one second-text line a row
};

struct TDiffBlock {
    std::int32_t Kind;  // TDiffBlockKind
    // 0-based line of the first text: for an add, the line before which the lines go in;
    // for a delete or a modify, the first line concerned.
    std::int32_t Pos1;
    std::int32_t Pos2;   // first second-text line of an add or a modify; 0 for a delete
    std::int32_t Count;  // lines, or rows of a modify

    friend bool operator==(const TDiffBlock&, const TDiffBlock&) = default;
};
static_assert(sizeof(TDiffBlock) == 16);

// Why Execute gave no result.
enum class TDiffFailure {
    None,
    EmptyText,     // a text has no lines (the window shows such a text whole)
    TooManyLines,  // more lines than kMaxDiffLines; nothing was allocated
    Cancelled,
    TooManyRounds,  // a part of the search needed more rounds than it may take
};

// The most lines a text may have: positions and diagonals must fit the blocks' fields.
inline constexpr std::size_t kMaxDiffLines = 0xFFFFFF;

class TKestoDiff {
public:
    TKestoDiff() = default;
    TKestoDiff(const TKestoDiff&) = delete;
    TKestoDiff& operator=(const TKestoDiff&) = delete;

    // Compares a with b. True when a result was produced, also an empty one for equal
    // texts; false with an empty result otherwise (see Failure).
    bool Execute(std::span<const std::uint32_t> a, std::span<const std::uint32_t> b);

    void Clear() { blocks_.clear(); }
    int GetCount() const { return static_cast<int>(blocks_.size()); }
    // Copies block `index`; false when there is none.
    bool GetBlock(int index, TDiffBlock& block) const;
    std::span<const TDiffBlock> Blocks() const { return blocks_; }

    // Asks a running Execute to stop; the next Execute clears the request.
    void Cancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool CancelRequested() const { return cancel_.load(std::memory_order_relaxed); }

    // Called once per round of the search, before the cancel request is looked at.
    std::function<void()> OnRound;

    TDiffFailure Failure() const { return failure_; }
    // The reason of the last failure for the user; empty after success and after Cancel.
    std::u16string FailureText() const;

private:
    std::vector<TDiffBlock> blocks_;
    std::atomic<bool> cancel_{false};
    TDiffFailure failure_ = TDiffFailure::None;
};

}  // namespace tev::tools
