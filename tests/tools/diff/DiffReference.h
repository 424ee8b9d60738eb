#pragma once
// Plain references for the comparer's tests: the O(N x M) longest common subsequence, the
// text that a list of blocks makes of the first text, and random text pairs shaped like
// edited files (few distinct lines, runs of equal ones).

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <vector>

#include "tools/diff/KestoDiff.h"

namespace tev::tools {

// Blocks in a failure's message as {kind, Pos1, Pos2, Count}.
inline void PrintTo(const TDiffBlock& b, std::ostream* out) {
    *out << '{' << b.Kind << ", " << b.Pos1 << ", " << b.Pos2 << ", " << b.Count << '}';
}

}  // namespace tev::tools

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

// The comparer's procedure written out plainly, step by step, slow and with no shortcuts, to
// hold the program's blocks to: trim the common head and tail, search the middle snake of each
// box forwards and backwards from its edges, and list each added and deleted line as the
// search meets it, an added line and a deleted one after it at the same place making a
// changed row. Nothing when a text is empty or the search runs out of rounds.
class TPlainDiff {
public:
    static std::optional<std::vector<TDiffBlock>> Run(const TLines& a, const TLines& b) {
        if (a.empty() || b.empty()) return std::nullopt;
        TPlainDiff p(a, b);
        int lenA = static_cast<int>(a.size()), lenB = static_cast<int>(b.size());
        int i = 1;
        while (i <= lenA && i <= lenB && a[i - 1] == b[i - 1]) i += 1;
        while (i <= lenA && i <= lenB && a[lenA - 1] == b[lenB - 1]) lenA -= 1, lenB -= 1;
        bool result = true;
        if (!(lenA == i - 1 && lenB == i - 1)) result = p.Snake(i - 1, i - 1, lenA, lenB);
        // The add (behind a pending modify), then the delete (the same), then a modify alone.
        if (p.open[kAdd].Count > 0) p.Flush(kAdd);
        if (p.open[kDel].Count > 0) p.Flush(kDel);
        if (p.open[kMod].Count > 0) p.Flush(kMod);
        if (!result) return std::nullopt;
        return p.list;
    }

private:
    enum { kAdd = 0, kDel = 1, kMod = 2 };

    TPlainDiff(const TLines& a, const TLines& b)
        : A(a), B(b), maxD(static_cast<int>(std::max(a.size(), b.size()))) {}

    // Appends an open block; an add or a delete goes behind the pending modify.
    void Flush(int kind) {
        if (kind != kMod && open[kMod].Count > 0) Flush(kMod);
        list.push_back(open[kind]);
        open[kind].Count = 0;
    }

    void AddLine(int a, int b) {
        TDiffBlock& add = open[kAdd];
        if (add.Count > 0) {
            if (a == add.Pos1 && b == add.Pos2 + add.Count) {
                add.Count += 1;
                return;
            }
            Flush(kAdd);
        } else if (open[kDel].Count > 0) {
            Flush(kDel);
        }
        add = {dbAdd, a, b, 1};
    }

    void DeleteLine(int a) {
        TDiffBlock& del = open[kDel];
        TDiffBlock& add = open[kAdd];
        TDiffBlock& mod = open[kMod];
        if (del.Count > 0) {
            if (a == del.Pos1 + del.Count) {
                del.Count += 1;
            } else {
                Flush(kDel);
                del = {dbDelete, a, 0, 1};
            }
        } else if (add.Count > 0) {
            if (a == add.Pos1) {
                if (mod.Count > 0 && a == mod.Pos1 + mod.Count) {
                    mod.Count += 1;
                } else {
                    if (mod.Count > 0) Flush(kMod);
                    mod = {dbModify, a, add.Pos2, 1};
                }
                if (add.Count == 1) {
                    add.Count = 0;
                } else {
                    add.Count -= 1;
                    add.Pos1 += 1;
                    add.Pos2 += 1;
                }
            } else {
                Flush(kAdd);
                del = {dbDelete, a, 0, 1};
            }
        } else {
            del = {dbDelete, a, 0, 1};
        }
    }

    bool Snake(int aLo, int bLo, int aHi, int bHi) {
        const int N = aHi - aLo, M = bHi - bLo, delta = N - M;
        if (N == 0) {
            for (int y = bLo; y < bHi; ++y) AddLine(aLo, y);
            return true;
        }
        if (M == 0) {
            for (int x = aLo; x < aHi; ++x) DeleteLine(x);
            return true;
        }
        std::map<int, int> Vf, Vb;
        Vf[0] = aLo;
        Vb[delta] = aHi;
        Vf[N] = aHi;
        Vb[N] = aHi;
        Vf[-M - 1] = aLo;
        Vb[-M - 1] = aLo;
        // An entry read that this box has not written would be a fault of the procedure.
        const auto at = [](const std::map<int, int>& v, int k) { return v.at(k); };
        const auto first = [M](int from) {
            int k = from;
            while (k < -M) k += 2;
            return k;
        };
        for (int D = 1; D <= maxD; ++D) {
            for (int k = first(-D); k <= std::min(D, N - 1); k += 2) {
                int x = (k == -D || (k < D && at(Vf, k - 1) < at(Vf, k + 1))) ? at(Vf, k + 1)
                                                                              : at(Vf, k - 1) + 1;
                int y = x - aLo + bLo - k;
                while (x < aHi && y < bHi && A.at(x) == B.at(y)) x += 1, y += 1;
                Vf[k] = x;
                if (delta % 2 != 0 && delta - D < k && k < delta + D && Vf[k] >= at(Vb, k)) {
                    int x0 = x, y0 = y;
                    while (x0 > aLo && y0 > bLo && A.at(x0 - 1) == B.at(y0 - 1)) x0 -= 1, y0 -= 1;
                    if (!Snake(aLo, bLo, x0, y0)) return false;
                    return Snake(x, y, aHi, bHi);
                }
            }
            for (int k = first(delta - D); k <= std::min(delta + D, N - 1); k += 2) {
                int x = (k == delta + D || (delta - D < k && at(Vb, k - 1) < at(Vb, k + 1)))
                            ? at(Vb, k - 1)
                            : at(Vb, k + 1) - 1;
                int y = x - aLo + bLo - k;
                while (x > aLo && y > bLo && A.at(x - 1) == B.at(y - 1)) x -= 1, y -= 1;
                Vb[k] = x;
                if (delta % 2 == 0 && -D <= k && k <= D && at(Vf, k) >= Vb[k]) {
                    if (aLo + 1 == aHi && bLo + 1 == bHi) {
                        AddLine(aLo, bLo);
                        DeleteLine(aHi - 1);
                        return true;
                    }
                    if (!Snake(aLo, bLo, x, y)) return false;
                    int x1 = x, y1 = y;
                    while (x1 < aHi && y1 < bHi && A.at(x1) == B.at(y1)) x1 += 1, y1 += 1;
                    return Snake(x1, y1, aHi, bHi);
                }
            }
        }
        return false;
    }

    const TLines& A;
    const TLines& B;
    const int maxD;
    TDiffBlock open[3] = {{dbAdd, 0, 0, 0}, {dbDelete, 0, 0, 0}, {dbModify, 0, 0, 0}};
    std::vector<TDiffBlock> list;
};

// A random text: 0 to maxLines lines of `distinct` values, often in runs of one value.
inline TLines RandomLines(std::mt19937& rng, int maxLines, int distinct) {
    TLines lines(std::uniform_int_distribution<int>(0, maxLines)(rng));
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i] =
            i > 0 && rng() % 3 == 0 ? lines[i - 1] : static_cast<std::uint32_t>(rng() % distinct);
    return lines;
}

}  // namespace tev::tools::testing
