#pragma once
// Plain references for the comparer's tests: the O(N x M) longest common subsequence, the
// text that a list of blocks makes of the first text, and random text pairs shaped like
// edited files (few distinct lines, runs of equal ones).

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "tools/diff/KestoDiff.h"

namespace tev::tools::testing {

using TLines = std::vector<std::uint32_t>;

inline std::size_t LcsLength(const TLines& a, const TLines& b) {
    std::vector<std::size_t> row(b.size() + 1), next(b.size() + 1);
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;)
            next[j] = a[i] == b[j] ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
        std::swap(row, next);
    }
    return row[0];
}

// The second text rebuilt from the first and the blocks, taking inserted lines from `b`
// at the blocks' Pos2; nothing when the blocks are out of order or out of range.
inline std::optional<TLines> ApplyBlocks(const TLines& a, const TLines& b,
                                         std::span<const TDiffBlock> blocks) {
    TLines out;
    std::size_t n = 0;
    const auto takeB = [&](std::int64_t pos2, std::int64_t count) {
        if (pos2 != static_cast<std::int64_t>(out.size()) || pos2 + count > std::ssize(b))
            return false;
        for (std::int64_t i = 0; i < count; ++i) out.push_back(b[pos2 + i]);
        return true;
    };
    for (const TDiffBlock& blk : blocks) {
        if (blk.Count <= 0 || blk.Pos1 < static_cast<std::int64_t>(n) || blk.Pos1 > std::ssize(a))
            return std::nullopt;
        while (n < static_cast<std::size_t>(blk.Pos1)) out.push_back(a[n++]);
        switch (blk.Kind) {
            case dbAdd:
                if (!takeB(blk.Pos2, blk.Count)) return std::nullopt;
                break;
            case dbModify:
            case dbDelete:
                if (blk.Pos1 + std::int64_t{blk.Count} > std::ssize(a)) return std::nullopt;
                if (blk.Kind == dbModify && !takeB(blk.Pos2, blk.Count)) return std::nullopt;
                if (blk.Kind == dbDelete && blk.Pos2 != 0) return std::nullopt;
                n += static_cast<std::size_t>(blk.Count);
                break;
            default:
                return std::nullopt;
        }
    }
    while (n < a.size()) out.push_back(a[n++]);
    return out;
}

// Deleted plus added lines; a changed row counts one of each.
inline std::size_t EditLength(std::span<const TDiffBlock> blocks) {
    std::size_t length = 0;
    for (const TDiffBlock& b : blocks)
        length += static_cast<std::size_t>(b.Count) * (b.Kind == dbModify ? 2 : 1);
    return length;
}

// A random text: 0 to maxLines lines of `distinct` values, often in runs of one value.
inline TLines RandomLines(std::mt19937& rng, int maxLines, int distinct) {
    TLines lines(std::uniform_int_distribution<int>(0, maxLines)(rng));
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] =
            i > 0 && rng() % 3 == 0 ? lines[i - 1] : static_cast<std::uint32_t>(rng() % distinct);
    return lines;
}

}  // namespace tev::tools::testing
