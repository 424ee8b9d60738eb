/*
 * Runs TKestoDiff on pairs of texts given as line numbers and checks the list of blocks that turns
 * the first text into the second. Short hand-written pairs fix the shape of the blocks, the
 * failure reasons and cancelling through OnRound, on the same thread or from another one. Where
 * real text is compared, one TLineTable first numbers the lines of both sides. Seeded random pairs
 * are held against reference helpers: ApplyBlocks, EditLength and LcsLength accept any correct and
 * shortest script, while TPlainDiff fixes the exact list.
 */
#include "tools/diff/KestoDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "DiffReference.h"
#include "platform/core/WorkerThread.h"
#include "tools/diff/LineTable.h"

using namespace tev::tools;
using namespace tev::tools::testing;
using tev::platform::TWorkerThread;

namespace {

// Copies the blocks into a vector, so that one EXPECT_EQ compares the whole list, order included.
std::vector<TDiffBlock> BlocksOf(const TKestoDiff& diff) {
    return {diff.Blocks().begin(), diff.Blocks().end()};
}

}  // namespace

TEST(KestoDiff, FindsTheBlocksOfEachEdgeCase) {
    struct Case {
        const char* what;
        TLines a, b;
        bool result;
        std::vector<TDiffBlock> blocks;
        // Has a default, so the cases that succeed can leave it out.
        TDiffFailure failure = TDiffFailure::None;
        bool cancelInRound = false;
    };
    // A block is {kind, row in a, row in b, count}, with rows counted from 0. A gap with rows on
    // both sides gives a dbModify as long as the shorter side, then a dbAdd or dbDelete for the
    // rest: {1, 2, 9} against {1, 5, 6, 7, 9} changes row 1, then adds two rows from row 2 of b. A
    // dbDelete has 0 as its row in b.
    const Case cases[] = {
        {"identical", {1, 2, 3}, {1, 2, 3}, true, {}},
        {"modify", {1, 2, 3}, {1, 9, 3}, true, {{dbModify, 1, 1, 1}}},
        {"add at the end", {1, 2}, {1, 2, 3}, true, {{dbAdd, 2, 2, 1}}},
        {"add at the start", {2, 3}, {1, 2, 3}, true, {{dbAdd, 0, 0, 1}}},
        {"delete", {1, 2, 3}, {1, 3}, true, {{dbDelete, 1, 0, 1}}},
        {"delete the last line", {1, 2, 3}, {1, 2}, true, {{dbDelete, 2, 0, 1}}},
        {"changed rows then added ones",
         {1, 2, 9},
         {1, 5, 6, 7, 9},
         true,
         {{dbModify, 1, 1, 1}, {dbAdd, 2, 2, 2}}},
        {"changed rows then deleted ones",
         {1, 2, 3, 4, 9},
         {1, 5, 9},
         true,
         {{dbModify, 1, 1, 1}, {dbDelete, 2, 0, 2}}},
        {"nothing in common", {1, 2}, {3, 4}, true, {{dbModify, 0, 0, 2}}},
        {"two separate changes",
         {1, 2, 3, 4, 5},
         {1, 7, 3, 5, 6},
         true,
         {{dbModify, 1, 1, 1}, {dbDelete, 3, 0, 1}, {dbAdd, 5, 4, 1}}},
        {"an empty first text", {}, {1}, false, {}, TDiffFailure::EmptyText},
        {"an empty second text", {1}, {}, false, {}, TDiffFailure::EmptyText},
        {"cancelled from the round callback",
         {1, 2, 1, 2, 3},
         {2, 1, 2, 1, 4},
         false,
         {},
         TDiffFailure::Cancelled,
         true},
    };
    for (const Case& c : cases) {
        TKestoDiff diff;
        if (c.cancelInRound) diff.OnRound = [&diff] { diff.Cancel(); };
        EXPECT_EQ(diff.Execute(c.a, c.b), c.result) << c.what;
        EXPECT_EQ(BlocksOf(diff), c.blocks) << c.what;
        EXPECT_EQ(diff.GetCount(), static_cast<int>(c.blocks.size())) << c.what;
        EXPECT_EQ(diff.Failure(), c.failure) << c.what;
    }
}

TEST(KestoDiff, ACancelledRunStopsAtOnceAndLeavesTheNextOneAlone) {
    TKestoDiff diff;
    const TLines a = {1, 2, 1, 2, 1, 2, 3}, b = {2, 1, 2, 1, 2, 1, 4};
    ASSERT_TRUE(diff.Execute(a, b));
    // The first run must leave blocks behind, or the count of 0 after the cancelled run would not
    // show that old results are dropped.
    ASSERT_GT(diff.GetCount(), 0);

    int rounds = 0;
    diff.OnRound = [&] {
        ++rounds;
        diff.Cancel();
    };
    EXPECT_FALSE(diff.Execute(a, b));
    // A search that went on after Cancel would call OnRound again and count past 1.
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(diff.GetCount(), 0);
    // A cancelled run gives no text to show, unlike one refused for too many lines.
    EXPECT_TRUE(diff.FailureText().empty());

    // The request is cleared when the next run starts.
    diff.OnRound = nullptr;
    EXPECT_TRUE(diff.Execute(a, b));
    EXPECT_GT(diff.GetCount(), 0);
}

TEST(KestoDiff, CancelFromTheOwnerStopsAComparisonOnAWorker) {
    // Two values in random order: no line is unique, so the search has to work for it.
    std::mt19937 rng(7);
    // The search must still be running when Cancel arrives; much shorter texts could be finished
    // first and return true.
    TLines a(40000), b(40000);
    for (auto& v : a) v = rng() % 2;
    for (auto& v : b) v = rng() % 2;
    TKestoDiff diff;
    // Atomic because the callback sets it on the worker while this thread polls it.
    std::atomic<bool> searching{false};
    diff.OnRound = [&] { searching = true; };
    // Starts as true so that false can only come from Execute. It is a plain bool, so it may be
    // read only after Join.
    bool result = true;
    TWorkerThread worker;
    worker.Start([&](std::stop_token) { result = diff.Execute(a, b); });
    while (!searching && worker.Running()) std::this_thread::yield();
    // Called only once a round has begun: the start of a run clears an earlier request, so a
    // Cancel sent too soon would be lost. The Running test above ends the wait if the run is over
    // without a round.
    diff.Cancel();
    worker.Join();
    EXPECT_FALSE(result);
    EXPECT_EQ(diff.Failure(), TDiffFailure::Cancelled);
    EXPECT_EQ(diff.GetCount(), 0);
}

TEST(KestoDiff, RefusesTooManyLinesWithAReason) {
    // The parentheses matter: they make kMaxDiffLines + 1 lines of value 7, where braces would
    // make a list of two lines. Either side alone can break the limit, so both orders are tried.
    const TLines huge(kMaxDiffLines + 1, 7), small = {7};
    TKestoDiff diff;
    EXPECT_FALSE(diff.Execute(huge, small));
    EXPECT_EQ(diff.Failure(), TDiffFailure::TooManyLines);
    EXPECT_FALSE(diff.FailureText().empty());
    EXPECT_FALSE(diff.Execute(small, huge));
    EXPECT_EQ(diff.Failure(), TDiffFailure::TooManyLines);
}

TEST(KestoDiff, GetBlockCopiesExistingBlocksOnly) {
    TKestoDiff diff;
    ASSERT_TRUE(diff.Execute(TLines{1, 2, 3}, TLines{1, 9, 3}));
    // Filled with -1, which the expected block does not contain, so the match below shows that
    // GetBlock wrote the fields.
    TDiffBlock block{-1, -1, -1, -1};
    EXPECT_TRUE(diff.GetBlock(0, block));
    EXPECT_EQ(block, (TDiffBlock{dbModify, 1, 1, 1}));
    // With one block, index 1 is the first past the end.
    EXPECT_FALSE(diff.GetBlock(1, block));
    EXPECT_FALSE(diff.GetBlock(-1, block));
    diff.Clear();
    EXPECT_EQ(diff.GetCount(), 0);
}

TEST(KestoDiff, LinesWithEqualHashesStillCountAsChanged) {
    for (const auto& [left, right] : {std::pair{"plumless", "buckeroo"}, {"codding", "gnu"}}) {
        const std::vector<std::string> text1 = {"first", left, "last"};
        const std::vector<std::string> text2 = {"first", right, "last"};
        TLineTable table(false, false);
        // Both texts must go through the same table, or their numbers could not be compared. Here
        // a becomes {0, 1, 2} and b {0, 3, 2}: the table tells the two middle lines apart although
        // their CRC-32 is equal. Comparing bare hashes would find no change.
        const TLines a = table.NumberAll(text1), b = table.NumberAll(text2);
        TKestoDiff diff;
        ASSERT_TRUE(diff.Execute(a, b));
        EXPECT_EQ(BlocksOf(diff), (std::vector<TDiffBlock>{{dbModify, 1, 1, 1}})) << left;
    }
}

TEST(KestoDiff, IgnoreOptionsOfTheLineTableMakeLinesEqual) {
    const std::vector<std::string> text1 = {"int a = 1;", "\tCall();", "END"};
    const std::vector<std::string> text2 = {"int a=1;", "Call();", "end"};
    const struct {
        bool ignoreCase, ignoreBlanks;
        // Counts blocks, not rows: with no option one block covers three changed rows, with
        // ignoreBlanks only "END" differs, with ignoreCase the first two rows do.
        int blocks;
    } cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 1}, {true, true, 0}};
    for (const auto& c : cases) {
        TLineTable table(c.ignoreCase, c.ignoreBlanks);
        const TLines a = table.NumberAll(text1), b = table.NumberAll(text2);
        TKestoDiff diff;
        ASSERT_TRUE(diff.Execute(a, b));
        EXPECT_EQ(diff.GetCount(), c.blocks) << c.ignoreCase << c.ignoreBlanks;
    }
}

// Seeded random pairs against the plain longest common subsequence: the blocks must turn
// the first text into the second with the fewest deleted and added lines.
TEST(KestoDiff, FindsAShortestEditScriptForRandomPairs) {
    std::mt19937 rng(112);
    for (int round = 0; round < 4000; ++round) {
        const int distinct = 2 + round % 4;
        TLines a = RandomLines(rng, 60, distinct), b = RandomLines(rng, 60, distinct);
        // Every other pair uses spread-out numbers, as raw hashes would be.
        if (round % 2) {
            // Multiplying by an odd number and adding a constant, modulo 2^32, maps different
            // values to different values. Both texts get the same mapping, so the equal lines and
            // the LCS length stay as they were.
            for (auto& v : a) v = v * 0x9E3779B1u + 12345;
            for (auto& v : b) v = v * 0x9E3779B1u + 12345;
        }
        TKestoDiff diff;
        const bool ok = diff.Execute(a, b);
        ASSERT_EQ(ok, !a.empty() && !b.empty()) << round;
        if (!ok) continue;
        const std::optional<TLines> rebuilt = ApplyBlocks(a, b, diff.Blocks());
        ASSERT_TRUE(rebuilt.has_value()) << round;
        ASSERT_EQ(*rebuilt, b) << round;
        // Rebuilding b is not enough, since replacing the whole text would do that too. The length
        // rules it out: {1, 2, 3} against {1, 9, 3} has an LCS of 2, so 3 + 3 - 4 = 2, a changed
        // row counting as one deletion and one addition.
        ASSERT_EQ(EditLength(diff.Blocks()), a.size() + b.size() - 2 * LcsLength(a, b)) << round;
    }
}

TEST(KestoDiff, FindsAShortestEditScriptForLongerTexts) {
    std::mt19937 rng(8112);
    for (int round = 0; round < 60; ++round) {
        const int distinct = 2 + round % 8;
        TLines a = RandomLines(rng, 600, distinct);
        TLines b = a;
        // Edits of a file rather than two unrelated texts.
        for (int e = 0, edits = 1 + round; e < edits && !b.empty(); ++e) {
            const std::size_t at = rng() % b.size();
            switch (rng() % 3) {
                case 0:
                    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at));
                    break;
                case 1:
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), rng() % (distinct + 3));
                    break;
                default:
                    b[at] = rng() % (distinct + 3);
            }
        }
        TKestoDiff diff;
        if (a.empty() || b.empty()) continue;
        ASSERT_TRUE(diff.Execute(a, b)) << round;
        const std::optional<TLines> rebuilt = ApplyBlocks(a, b, diff.Blocks());
        ASSERT_TRUE(rebuilt.has_value()) << round;
        ASSERT_EQ(*rebuilt, b) << round;
        // The number of edits made is no measure here: one may undo another or write back the same
        // value. The LCS gives the true minimum.
        ASSERT_EQ(EditLength(diff.Blocks()), a.size() + b.size() - 2 * LcsLength(a, b)) << round;
    }
}

// The blocks, their order included, are those of the procedure written out plainly, on seeded
// pairs of short texts: unrelated ones of few distinct lines, and a text against a copy with
// edits clustered in one or two places.
TEST(KestoDiff, ListsTheBlocksOfThePlainProcedure) {
    std::mt19937 rng(8113);
    for (int round = 0; round < 600 && !HasFailure(); ++round) {
        const int distinct = 2 + round % 5;
        TLines a = RandomLines(rng, 30, distinct), b;
        if (round % 2 == 0) {
            b = RandomLines(rng, 30, distinct);
        } else {
            b = a;
            // The remainder is taken first, then halved: round 5 gives 5 % 3 / 2 = 1 and so two
            // clusters, round 7 gives 0 and one.
            for (int cluster = 0, clusters = 1 + round % 3 / 2; cluster < clusters; ++cluster) {
                std::size_t at = b.empty() ? 0 : rng() % b.size();
                for (int e = 0, edits = 1 + static_cast<int>(rng() % 5); e < edits; ++e) {
                    // Moves on by 0 to 2 rows, which keeps the edits close together. It may reach
                    // b.size(), where only an insertion is possible; that also covers an empty b.
                    at = std::min(at + rng() % 3, b.size());
                    // Taken afresh from the index, because an insertion or erasure invalidates
                    // iterators.
                    const auto pos = b.begin() + static_cast<std::ptrdiff_t>(at);
                    if (rng() % 2 == 0 && at < b.size())
                        b.erase(pos);
                    else
                        b.insert(pos, rng() % (distinct + 2));
                }
            }
        }
        const std::optional<std::vector<TDiffBlock>> plain = TPlainDiff::Run(a, b);
        TKestoDiff diff;
        ASSERT_EQ(diff.Execute(a, b), plain.has_value()) << round;
        if (!plain) continue;
        ASSERT_EQ(BlocksOf(diff), *plain) << round;
    }
}
