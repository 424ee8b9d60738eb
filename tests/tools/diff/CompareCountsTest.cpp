// The compare window's three counters (rows only in the first text, changed rows, rows only
// in the second) for two files, held against the comparer's procedure written out plainly
// (DiffReference.h) over the same numbered lines: an inserted run and a deleted run right
// after it pair as changed rows, as many as both share, and the rest stays added or deleted.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "DiffReference.h"
#include "EditedTexts.h"
#include "tools/diff/CompareRows.h"
#include "tools/diff/KestoDiff.h"
#include "tools/diff/LineTable.h"

using namespace tev;
using namespace tev::tools;
using tools::testing::TPlainDiff;
using tools::testing::TText;

namespace {

struct TCounts {
    int deleted = -1, changed = -1, added = -1;

    friend bool operator==(const TCounts&, const TCounts&) = default;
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

// The lines of each kind in the plain procedure's blocks.
TCounts PlainCounts(const TText& a, const TText& b) {
    TLineTable table(false, false);
    const std::optional<std::vector<TDiffBlock>> blocks =
        TPlainDiff::Run(table.NumberAll(a), table.NumberAll(b));
    if (!blocks) return {};
    TCounts counts{0, 0, 0};
    for (const TDiffBlock& block : *blocks)
        (block.Kind == dbDelete   ? counts.deleted
         : block.Kind == dbModify ? counts.changed
                                  : counts.added) += block.Count;
    return counts;
}

// A few edits of a text: each changes a line, deletes one to three, or inserts one to three.
// `line` makes the lines that go in; edits come at random places or, clustered, near the
// previous one.
template <class TLine>
TText Edited(TText b, std::mt19937& rng, unsigned edits, bool clustered, TLine line) {
    std::size_t at = b.empty() ? 0 : rng() % b.size();
    for (; edits > 0 && !b.empty(); --edits) {
        at = clustered ? std::min(at + rng() % 4, b.size() - 1) : rng() % b.size();
        const auto pos = static_cast<std::ptrdiff_t>(at);
        switch (rng() % 3) {
            case 0:
                b[at] = line();
                break;
            case 1:
                b.erase(b.begin() + pos,
                        b.begin() + std::min<std::ptrdiff_t>(pos + rng() % 3 + 1, std::ssize(b)));
                break;
            default:
                for (unsigned k = rng() % 3 + 1; k > 0; --k) b.insert(b.begin() + pos, line());
        }
        if (!b.empty()) at = std::min(at, b.size() - 1);
    }
    return b;
}

}  // namespace

TEST(CompareCounts, CountTheRowsOfHandMadePairsAsThePlainProcedure) {
    struct Case {
        const char* what;
        TText a, b;
        TCounts expected;
    };
    const Case cases[] = {
        {"the user's edits of 200 numbered lines",
         tools::testing::NumberedLines(),
         tools::testing::UsersEdits(tools::testing::NumberedLines()),
         {3, 2, 2}},
        {"the same edits of 200 lines of source text",
         tools::testing::SourceLines(),
         tools::testing::UsersEdits(tools::testing::SourceLines()),
         {3, 2, 2}},
        {"a changed line beside its twin and a changed last line",
         {"}", "}", "return;", "end"},
         {"} // loop", "}", "return;", "end."},
         {0, 2, 0}},
        {"a blank line taken out of a run of them, and one line added at the end",
         {"a", "", "", "", "b", "c"},
         {"a", "", "", "b", "c", "d"},
         {1, 0, 1}},
        {"a line moved further down",
         {"a", "b", "c", "d", "e"},
         {"a", "c", "d", "b", "e"},
         {1, 0, 1}},
        {"more lines changed than there were",
         {"a", "x", "b"},
         {"a", "y", "z", "w", "b"},
         {0, 1, 2}},
        {"nothing in common", {"a", "b"}, {"c", "d", "e"}, {0, 2, 1}},
        {"the same texts", {"a", "a", "b"}, {"a", "a", "b"}, {0, 0, 0}},
        // Where the search keeps a repeated line between what was inserted and what was
        // deleted, those stay added and deleted rows, though another edit as short would
        // pair them.
        {"a line and the last changed, a blank line kept between them",
         {"}", "}", "", "{"},
         {"x++;", "}", "", "}"},
         {2, 0, 2}},
        {"two lines changed and two closing braces added after them",
         {"", "{", "x++;", "}"},
         {"}", "{", "}", "}", "", "}"},
         {2, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OurCounts(c.a, c.b), c.expected);
        EXPECT_EQ(PlainCounts(c.a, c.b), c.expected);
    }
}

// Texts of few distinct lines and a few random edits, apart or clustered.
TEST(CompareCounts, CountTheRowsOfRandomEditsAsThePlainProcedure) {
    const char* const common[] = {"", "{", "}", "    return 0;", "int x;", "// note"};
    std::mt19937 rng(105);
    for (int round = 0; round < 200 && !HasFailure(); ++round) {
        TText a(rng() % 60 + 5);
        for (std::string& line : a)
            line = rng() % 5 < 3 ? common[rng() % 6] : "line " + std::to_string(rng() % 20);
        const TText b = Edited(a, rng, rng() % 6 + 1, round % 2 == 1, [&] {
            return rng() % 2 ? common[rng() % 6] : "new " + std::to_string(rng() % 10);
        });
        if (b.empty()) continue;
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + Joined(a) + "against\n" + Joined(b));
        EXPECT_EQ(OurCounts(a, b), PlainCounts(a, b));
    }
}

// Texts made almost only of "}", "{", blank lines and "x++;", with many edits close together
// that write those same lines back: the search chooses among many shortest edits, and which
// one it takes decides what pairs as changed rows.
TEST(CompareCounts, CountTheRowsOfHeavyEditsOfRepeatedLinesAsThePlainProcedure) {
    const char* const repeated[] = {"}", "{", "", "x++;"};
    std::mt19937 rng(114);
    const auto line = [&](const char* unique) {
        return rng() % 5 < 4 ? std::string(repeated[rng() % 4])
                             : unique + std::to_string(rng() % 30);
    };
    for (int round = 0; round < 100 && !HasFailure(); ++round) {
        TText a(rng() % 150 + 20);
        for (std::string& l : a) l = line("s");
        const TText b = Edited(a, rng, rng() % 20 + 5, round % 2 == 0, [&] { return line("n"); });
        if (b.empty()) continue;
        SCOPED_TRACE("round " + std::to_string(round) + "\n" + Joined(a) + "against\n" + Joined(b));
        EXPECT_EQ(OurCounts(a, b), PlainCounts(a, b));
    }
}
