// The compare window's three counters (rows only in the first text, changed rows, rows only
// in the second) for two files, held against the hunks GNU diff finds between the same files:
// a hunk "a,bcc,d" pairs as many lines as both sides have as changed rows and leaves the rest
// deleted or added, as the compare window's rows do.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "EditedTexts.h"
#include "common/TempFolder.h"
#include "tools/diff/CompareRows.h"
#include "tools/diff/KestoDiff.h"
#include "tools/diff/LineTable.h"

using namespace tev;
using namespace tev::tools;
using tools::testing::TText;

namespace {

struct TCounts {
    int deleted = -1, changed = -1, added = -1;

    friend bool operator==(const TCounts&, const TCounts&) = default;
    // Lines that differ: a changed row is one line of each text.
    int Edits() const { return deleted + added + 2 * changed; }
};

std::ostream& operator<<(std::ostream& out, const TCounts& c) {
    return out << c.deleted << " / " << c.changed << " / " << c.added;
}

std::string Joined(const TText& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The counters as the compare window sets them.
TCounts OurCounts(const TText& a, const TText& b) {
    TLineTable table(false, false);
    const std::vector<std::uint32_t> na = table.NumberAll(a), nb = table.NumberAll(b);
    TKestoDiff diff;
    if (!diff.Execute(na, nb)) return {};
    const TCompareRows rows = BuildCompareRows(a.size(), b.size(), diff.Blocks());
    return {rows.DeletedRows, rows.ChangedRows, rows.AddedRows};
}

// The counters that GNU diff's hunks give for the same texts; none when diff cannot be run.
std::optional<TCounts> DiffCounts(const test::TempFolder& folder, const TText& a, const TText& b) {
    const std::string left = folder / "left.txt", right = folder / "right.txt";
    test::TempFolder::Write(left, Joined(a));
    test::TempFolder::Write(right, Joined(b));
    FILE* pipe = popen(("diff '" + left + "' '" + right + "' 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    TCounts counts{0, 0, 0};
    static const std::regex hunk(R"(^(\d+)(?:,(\d+))?([acd])(\d+)(?:,(\d+))?\n?$)");
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::cmatch m;
        if (!std::regex_match(buffer, m, hunk)) continue;
        const auto span = [&](int first, int last) {
            return m[last].matched ? std::stoi(m[last]) - std::stoi(m[first]) + 1 : 1;
        };
        const int left = span(1, 2), right = span(4, 5);
        switch (*m[3].first) {
            case 'a':
                counts.added += right;
                break;
            case 'd':
                counts.deleted += left;
                break;
            default:
                counts.changed += std::min(left, right);
                counts.deleted += left - std::min(left, right);
                counts.added += right - std::min(left, right);
        }
    }
    // 0: the same, 1: different; anything else means diff did not run.
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
    return counts;
}

}  // namespace

TEST(CompareCounts, AgreeWithTheHunksOfDiff) {
    struct Case {
        const char* what;
        TText a, b;
    };
    const Case cases[] = {
        {"the user's edits of 200 numbered lines", tools::testing::NumberedLines(),
         tools::testing::UsersEdits(tools::testing::NumberedLines())},
        {"the same edits of 200 lines of source text", tools::testing::SourceLines(),
         tools::testing::UsersEdits(tools::testing::SourceLines())},
        {"a changed line beside its twin and a changed last line",
         {"}", "}", "return;", "end"},
         {"} // loop", "}", "return;", "end."}},
        {"a blank line taken out of a run of them, and one line added at the end",
         {"a", "", "", "", "b", "c"},
         {"a", "", "", "b", "c", "d"}},
        {"a line moved further down", {"a", "b", "c", "d", "e"}, {"a", "c", "d", "b", "e"}},
        {"more lines changed than there were", {"a", "x", "b"}, {"a", "y", "z", "w", "b"}},
        {"nothing in common", {"a", "b"}, {"c", "d", "e"}},
        {"the same texts", {"a", "a", "b"}, {"a", "a", "b"}},
    };
    const test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<TCounts> expected = DiffCounts(folder, c.a, c.b);
        if (!expected) GTEST_SKIP() << "GNU diff could not be run";
        EXPECT_EQ(OurCounts(c.a, c.b), *expected);
    }
}

// Ours against diff's for the same texts: an edit as short, and every changed line that diff
// pairs with its new form paired here too (where diff leaves a choice, a changed row is the
// better answer). False when diff could not be run.
bool PairsAtLeastAsDiff(const test::TempFolder& folder, const TText& a, const TText& b) {
    SCOPED_TRACE(Joined(a) + "against\n" + Joined(b));
    const std::optional<TCounts> theirs = DiffCounts(folder, a, b);
    if (!theirs) return false;
    const TCounts ours = OurCounts(a, b);
    // diff's own shortcuts may give a longer edit; its pairs then say nothing of ours.
    EXPECT_LE(ours.Edits(), theirs->Edits()) << ours << " against " << *theirs;
    if (ours.Edits() == theirs->Edits()) {
        EXPECT_GE(ours.changed, theirs->changed) << ours << " against " << *theirs;
    }
    return true;
}

// Texts of few distinct lines and a few random edits.
TEST(CompareCounts, PairAtLeastAsManyChangedLinesAsDiffForRandomEdits) {
    const char* const common[] = {"", "{", "}", "    return 0;", "int x;", "// note"};
    std::mt19937 rng(105);
    const test::TempFolder folder;
    for (int round = 0; round < 80 && !HasFailure(); ++round) {
        TText a(rng() % 60 + 5);
        for (std::string& line : a)
            line = rng() % 5 < 3 ? common[rng() % 6] : "line " + std::to_string(rng() % 20);
        TText b = a;
        for (unsigned edits = rng() % 4 + 1; edits > 0 && !b.empty(); --edits) {
            const auto at = static_cast<std::ptrdiff_t>(rng() % b.size());
            switch (rng() % 3) {
                case 0:
                    b[static_cast<std::size_t>(at)] += " changed";
                    break;
                case 1:
                    b.erase(b.begin() + at, b.begin() + std::min<std::ptrdiff_t>(at + rng() % 3 + 1,
                                                                                 std::ssize(b)));
                    break;
                default:
                    b.insert(b.begin() + at, rng() % 3 + 1, "new " + std::to_string(rng() % 10));
            }
        }
        if (b.empty()) continue;
        SCOPED_TRACE("round " + std::to_string(round));
        if (!PairsAtLeastAsDiff(folder, a, b)) GTEST_SKIP() << "GNU diff could not be run";
    }
}

// Texts made almost only of "}", "{", blank lines and "x++;", with many edits close together
// that write those same lines back: the comparer then chooses among many shortest edits, and
// one that keeps an equal line between a deleted run and an inserted one pairs fewer changed
// lines than diff's.
TEST(CompareCounts, PairAtLeastAsManyChangedLinesAsDiffForHeavyEditsOfRepeatedLines) {
    const char* const repeated[] = {"}", "{", "", "x++;"};
    std::mt19937 rng(114);
    const auto line = [&](const char* unique) {
        return rng() % 5 < 4 ? std::string(repeated[rng() % 4]) : unique + std::to_string(rng() % 30);
    };
    const test::TempFolder folder;
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        TText a(rng() % 150 + 20);
        for (std::string& l : a) l = line("s");
        TText b = a;
        for (unsigned edits = rng() % 20 + 5; edits > 0 && !b.empty(); --edits) {
            const std::size_t at = rng() % b.size();
            switch (rng() % 3) {
                case 0:
                    b[at] = line("c");
                    break;
                case 1:
                    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                            b.begin() + static_cast<std::ptrdiff_t>(
                                            std::min<std::size_t>(at + rng() % 4 + 1, b.size())));
                    break;
                default:
                    for (unsigned k = rng() % 4 + 1; k > 0; --k)
                        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), line("n"));
            }
        }
        if (b.empty()) continue;
        SCOPED_TRACE("round " + std::to_string(round));
        if (!PairsAtLeastAsDiff(folder, a, b)) GTEST_SKIP() << "GNU diff could not be run";
    }
}

// Small texts where the first shortest edit found kept a repeated line between what was
// deleted and what was inserted, where another as short pairs them as changed rows.
TEST(CompareCounts, PairsChangedLinesThatAKeptRepeatedLineWouldPart) {
    struct Case {
        const char* what;
        TText a, b;
        TCounts expected;
    };
    const Case cases[] = {
        {"a line and the last changed, a blank line kept between them",
         {"}", "}", "", "{"},
         {"x++;", "}", "", "}"},
         {0, 2, 0}},
        {"two lines changed and two closing braces added after them",
         {"", "{", "x++;", "}"},
         {"}", "{", "}", "}", "", "}"},
         {0, 2, 2}},
    };
    const test::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OurCounts(c.a, c.b), c.expected);
        PairsAtLeastAsDiff(folder, c.a, c.b);
    }
}
