// The row store beside a plain vector of rows: seeded random inserts, deletes, rewrites and
// state changes, many of them large enough to split and join blocks, leave every row's
// text, state and data as the plain model has them.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/document/RowStringList.h"
#include "platform/core/PairedCallGuard.h"

using namespace tev::engine;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kStoreSteps = 1500;
#else
constexpr int kStoreSteps = 6000;
#endif

// The protected bulk operations of the list, for the test.
class TList : public TEditorStringList {
public:
    using TEditorStringList::DeleteItems;
    using TEditorStringList::InsertItems;
};

struct TModelRow {
    std::string text;
    TRowState state;
    std::int32_t data = 0;
    std::string dataStr;
};

class TStoreCheck {
public:
    explicit TStoreCheck(unsigned seed) : rng_(seed) {}

    std::string Text() {
        switch (rng_() % 6) {
            case 0:
                return {};
            case 1:
                return std::string(1 + rng_() % 300, static_cast<char>('a' + rng_() % 26));
            case 2:  // longer than a block's first buffer
                return std::string(500 + rng_() % 3000, 'L');
            default: {
                std::string s(rng_() % 40, 'x');
                for (char& c : s) c = static_cast<char>('a' + rng_() % 26);
                return s;
            }
        }
    }
    TRowState State() {
        TRowState s;
        s.RowAttribute = static_cast<TRowAttribute>(rng_() % 4);
        s.PrevRowAttribute = static_cast<TRowAttribute>(rng_() % 4);
        const bool wide = rng_() % 5 == 0;  // values the record's bytes cannot hold
        s.BracketIndex =
            wide ? 20 + static_cast<int>(rng_() % 100) : static_cast<int>(rng_() % 16) - 2;
        s.ElementIndex = static_cast<int>(rng_() % (wide ? 100000 : 256));
        s.WrappedByte = static_cast<int>(rng_() % 256);
        s.Remain = static_cast<int>(rng_() % 256);
        s.StartToken = static_cast<int>(rng_() % 256);
        s.PrevToken = static_cast<int>(rng_() % 256);
        s.RowMarks = static_cast<std::uint16_t>(rng_());
        return s;
    }
    int Index(int n) { return n == 0 ? 0 : static_cast<int>(rng_() % static_cast<unsigned>(n)); }
    int Count() {
        // Mostly a few rows, now and then thousands: whole blocks come and go.
        return rng_() % 8 == 0 ? static_cast<int>(rng_() % 5000) : 1 + static_cast<int>(rng_() % 4);
    }

    void Step() {
        const int n = static_cast<int>(model_.size());
        switch (rng_() % 16) {
            case 0:
            case 1: {
                const std::string t = Text();
                const int i = Index(n + 1);
                list_.Insert(i, t);
                model_.insert(model_.begin() + i, TModelRow{t, {}, 0, {}});
                break;
            }
            case 2: {
                const std::string t = Text();
                list_.Add(t);
                model_.push_back({t, {}, 0, {}});
                break;
            }
            case 3:
            case 4:
                if (n > 0) {
                    const int i = Index(n);
                    const std::string t = Text();
                    list_.Put(i, t);
                    model_[static_cast<size_t>(i)].text = t;
                }
                break;
            case 5:
                if (n > 0) {  // a row's own text, or a piece of another row, put back in
                    const int i = Index(n), j = Index(n);
                    const std::string_view from = list_.Get(j);
                    const size_t skip = from.empty() ? 0 : rng_() % from.size();
                    list_.Put(i, from.substr(skip));
                    model_[static_cast<size_t>(i)].text =
                        model_[static_cast<size_t>(j)].text.substr(skip);
                }
                break;
            case 6:
                if (n > 0) {
                    const int i = Index(n);
                    list_.Delete(i);
                    model_.erase(model_.begin() + i);
                }
                break;
            case 7:
                if (n > 1) {
                    const int i = Index(n), j = Index(n);
                    list_.Exchange(i, j);
                    std::swap(model_[static_cast<size_t>(i)], model_[static_cast<size_t>(j)]);
                }
                break;
            case 8: {
                const int i = Index(n + 1), k = Count();
                list_.InsertItems(i, k);
                model_.insert(model_.begin() + i, static_cast<size_t>(k), TModelRow{});
                break;
            }
            case 9:
                if (n > 0) {
                    const int i = Index(n), k = std::min(Count(), n - i);
                    list_.DeleteItems(i, k);
                    model_.erase(model_.begin() + i, model_.begin() + i + k);
                }
                break;
            case 10:
            case 11:
                if (n > 0) {
                    const int i = Index(n);
                    const TRowState s = State();
                    list_.SetRowState(i, s);
                    model_[static_cast<size_t>(i)].state = s;
                }
                break;
            case 12:
                if (n > 0) {
                    const int i = Index(n);
                    const auto v = rng_() % 3 ? 0 : static_cast<std::int32_t>(rng_());
                    const std::string d = rng_() % 3 ? std::string() : Text();
                    list_.SetData(i, v);
                    list_.SetDataStr(i, d);
                    model_[static_cast<size_t>(i)].data = v;
                    model_[static_cast<size_t>(i)].dataStr = d;
                }
                break;
            case 13:
                if (n > 0) {  // the fields set one by one, as the fountain parsers do
                    const int i = Index(n);
                    const TRowState s = State();
                    TRowState& m = model_[static_cast<size_t>(i)].state;
                    list_.SetBracketIndex(i, s.BracketIndex);
                    list_.SetElementIndex(i, s.ElementIndex);
                    list_.SetRowAttribute(i, s.RowAttribute);
                    list_.SetRowMarks(i, s.RowMarks);
                    m.BracketIndex = s.BracketIndex;
                    m.ElementIndex = s.ElementIndex;
                    m.RowAttribute = s.RowAttribute;
                    m.RowMarks = s.RowMarks;
                    if (rng_() % 2) {
                        list_.ClearRowState(i);
                        const TRowAttribute a = m.RowAttribute;
                        const std::uint16_t marks = m.RowMarks;
                        m = TRowState{};
                        m.RowAttribute = a;
                        m.RowMarks = marks;
                        model_[static_cast<size_t>(i)].dataStr.clear();
                    }
                }
                break;
            case 14: {  // rows built in bulk, then taken over whole
                TList fresh;
                std::vector<TModelRow> rows;
                const int k = Count();
                fresh.ReserveText(static_cast<size_t>(k) * 20);
                for (int r = 0; r < k; ++r) {
                    const std::string t = Text();
                    const auto a = static_cast<TRowAttribute>(rng_() % 4);
                    fresh.AddRow(t, a);
                    TModelRow m{t, {}, 0, {}};
                    m.state.RowAttribute = a;
                    rows.push_back(m);
                }
                list_.SwapRows(fresh);
                model_.swap(rows);
                break;
            }
            default:
                if (rng_() % 20 == 0) {
                    list_.Clear();
                    model_.clear();
                }
                break;
        }
    }

    void Compare(int step) {
        ASSERT_EQ(list_.Count(), static_cast<int>(model_.size())) << "step " << step;
        for (int i = 0; i < list_.Count(); ++i) {
            const TModelRow& m = model_[static_cast<size_t>(i)];
            ASSERT_EQ(std::string_view(list_.Get(i)), m.text) << "step " << step << " row " << i;
            ASSERT_EQ(list_.GetRowState(i), m.state) << "step " << step << " row " << i;
            ASSERT_EQ(list_.GetData(i), m.data) << "step " << step << " row " << i;
            ASSERT_EQ(list_.GetDataStr(i), m.dataStr) << "step " << step << " row " << i;
        }
    }

    void Run() {
        for (int step = 0; step < kStoreSteps; ++step) {
            Step();
            if (step % 25 == 0) {
                Compare(step);
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
        Compare(kStoreSteps);
    }

private:
    std::mt19937 rng_;
    TList list_;
    std::vector<TModelRow> model_;
};

}  // namespace

TEST(RowStore, RandomChangesKeepEveryRowAsAPlainListWould) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        TStoreCheck(seed).Run();
        if (HasFatalFailure()) return;
    }
}

TEST(RowStore, ARowsOwnTextPutBackIntoItKeepsItsBytes) {
    TEditorStringList list;
    const std::string long1(5000, 'a'), long2(7000, 'b');
    list.Add(long1);
    list.Add(long2);
    for (int round = 0; round < 50; ++round) {
        // The text comes from the row's own block, whose buffer fills up and is compacted
        // while the text is written.
        list.Put(0, list.Get(0));
        list.Put(1, list.Get(1).substr(1) + "b");
        list.Insert(0, list.Get(1));
        list.Delete(0);
    }
    EXPECT_EQ(std::string_view(list.Get(0)), long1);
    EXPECT_EQ(std::string_view(list.Get(1)), long2);
}

TEST(RowStore, ALongListStaysInOrderAcrossBlocks) {
    TEditorStringList list;
    constexpr int kRows = 3 * TRowStore::kBlockRows + 17;
    list.ReserveText(kRows * 8);
    for (int r = 0; r < kRows; ++r) list.AddRow(std::to_string(r), r % 2 ? raWrapped : raCrlf);
    // A line break typed in the middle of the second block moves one block's rows only.
    const int middle = TRowStore::kBlockRows + TRowStore::kBlockRows / 2;
    list.Insert(middle, "new");
    ASSERT_EQ(list.Count(), kRows + 1);
    for (int r = 0; r <= kRows; ++r) {
        const int n = r < middle ? r : r - 1;
        if (r == middle) {
            EXPECT_EQ(list.Get(r), "new");
        } else {
            ASSERT_EQ(list.Get(r), std::to_string(n)) << r;
            ASSERT_EQ(list.GetRowAttribute(r), n % 2 ? raWrapped : raCrlf) << r;
        }
    }
    // Reading backwards finds every row too.
    for (int r = kRows; r >= 0; --r) ASSERT_FALSE(list.Get(r).empty()) << r;
}

namespace {

// Cuts a text of LF-ended lines.
constexpr auto kCutAtLf = [](std::string_view text, auto&& add) {
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t lf = text.find('\n', p);
        add(text.substr(p, lf - p), raCrlf);
        p = lf + 1;
    }
};

}  // namespace

// Loaded rows are pieces of one copy of the text, or of the text's own buffer when the list
// may keep it.
class RowsLoadedAsPieces : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(RowStore, RowsLoadedAsPieces, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Adopted" : "Copied"; });

TEST_P(RowsLoadedAsPieces, StayPutWhileOtherRowsChange) {
    const bool adopt = GetParam();
    TList list;
    std::vector<std::string> lines;
    std::string text;
    for (int r = 0; r < 3 * TRowStore::kBlockRows + 5; ++r) {
        lines.push_back(r % 7 == 0 ? std::string() : "line " + std::to_string(r));
        text += lines.back() + "\n";
    }
    if (adopt) {
        std::string exact(text);  // no unused room
        const char* const buffer = exact.data();
        list.AppendPieces(std::move(exact), kCutAtLf);
        EXPECT_EQ(list.Get(1).data(), buffer + 1) << "the rows lie in the text's own buffer";
    } else {
        list.AppendPieces(text, kCutAtLf);
        text.assign(text.size(), '#');  // the rows hold a copy, not the caller's bytes
    }
    ASSERT_EQ(list.Count(), static_cast<int>(lines.size()));
    std::vector<const char*> where;
    for (int r = 0; r < list.Count(); ++r) where.push_back(list.Get(r).data());

    // Rows rewritten again and again (their block's buffer fills and is compacted), rows
    // inserted and deleted across block edges (blocks split and join): every other loaded
    // row keeps its text at the same address.
    auto untouched = [](int r) { return r % 3 != 0; };
    for (int round = 0; round < 40; ++round)
        for (int r = 0; r < list.Count(); r += 3) list.Put(r, std::string(round % 9 + 20, 'x'));
    const int edge = TRowStore::kBlockRows;
    list.InsertItems(edge - 1, 3);
    list.DeleteItems(edge - 1, 3);
    list.DeleteItems(2 * edge - 10, 1);
    lines.erase(lines.begin() + (2 * edge - 10));
    where.erase(where.begin() + (2 * edge - 10));
    for (int r = 0; r < list.Count(); ++r) {
        const int original = r < 2 * edge - 10 ? r : r + 1;
        if (!untouched(original)) continue;
        ASSERT_EQ(std::string_view(list.Get(r)), lines[static_cast<size_t>(r)]) << r;
        if (!lines[static_cast<size_t>(r)].empty()) {
            ASSERT_EQ(list.Get(r).data(), where[static_cast<size_t>(r)]) << r;
        }
    }
}

TEST(RowStore, AnAdoptedTextWithMuchUnusedRoomGivesItBackOrIsKeptAsACopyOfItsSize) {
    // Room less than a page cannot be given back, so the text is copied; a large text
    // shrunk by a third (a conversion in place) keeps its own buffer and gives the room back.
    const struct {
        std::size_t size, capacity;
        bool keptAsIs;
    } cases[] = {{4000, 4000, true},
                 {4000, 4400, true},
                 {4000, 6000, false},
                 {std::size_t{1} << 20, std::size_t{3} << 19, true}};
    for (const auto& c : cases) {
        std::string text;
        text.reserve(c.capacity);
        while (text.size() < c.size) text += "0123456789abcde\n";
        text.resize(c.size - 1);
        text += '\n';
        const char* const buffer = text.data();
        TList list;
        list.AppendPieces(std::move(text), kCutAtLf);
        ASSERT_EQ(list.Count(), static_cast<int>(c.size / 16)) << c.capacity;
        for (int i = 0; i < list.Count(); ++i)
            ASSERT_EQ(list.Get(i), "0123456789abcde") << c.capacity << " row " << i;
        EXPECT_EQ(list.Get(0).data() == buffer, c.keptAsIs) << c.capacity;
    }
}

TEST(RowStore, AShortAdoptedTextKeepsItsBytesWhenMoreTextsAreLoaded) {
    // A string this short may hold its bytes inside itself, where they would move.
    TList list;
    list.AppendPieces(std::string("ab\ncd\n"), kCutAtLf);
    for (int i = 0; i < 40; ++i)
        list.AppendPieces(std::string(40, static_cast<char>('A' + i % 26)) + "\n", kCutAtLf);
    ASSERT_EQ(list.Count(), 42);
    EXPECT_EQ(list.Get(0), "ab");
    EXPECT_EQ(list.Get(1), "cd");
    EXPECT_EQ(list.Get(41), std::string(40, 'A' + 39 % 26));
}

// A text of several stretches is cut on several threads into blocks that share large pages
// of records: rows inserted, deleted, rewritten and exchanged in and across those blocks
// (they split, join and go), the rows handed to another list and the first list gone, every
// row is still the model's.
TEST(RowStore, RowsCutOnSeveralThreadsStayTheModelsThroughEditsAndHandOver) {
    std::mt19937 rng(86);
    std::vector<std::string> model;
    std::string text;
    while (text.size() < (std::size_t{5} << 20)) {
        model.push_back(std::string(rng() % 40, static_cast<char>('a' + rng() % 26)));
        text += model.back() + "\n";
    }
    auto list = std::make_unique<TList>();
    list->AppendPieces(std::move(text), kCutAtLf);
    ASSERT_EQ(list->Count(), static_cast<int>(model.size()));
    auto anywhere = [&] { return static_cast<int>(rng() % model.size()); };
    for (int step = 0; step < 400; ++step) {
        const int at = anywhere();
        switch (step % 4) {
            case 0: {
                const int n = static_cast<int>(rng() % (2 * TRowStore::kBlockRows));
                list->InsertItems(at, n);
                model.insert(model.begin() + at, static_cast<std::size_t>(n), std::string());
                break;
            }
            case 1: {
                const int n = std::min(static_cast<int>(rng() % (3 * TRowStore::kBlockRows)),
                                       static_cast<int>(model.size()) - at - 1);
                list->DeleteItems(at, n);
                model.erase(model.begin() + at, model.begin() + at + n);
                break;
            }
            case 2:
                model[static_cast<std::size_t>(at)] = "put " + std::to_string(step);
                list->Put(at, model[static_cast<std::size_t>(at)]);
                break;
            default: {
                const int other = anywhere();
                list->Exchange(at, other);
                std::swap(model[static_cast<std::size_t>(at)],
                          model[static_cast<std::size_t>(other)]);
                break;
            }
        }
    }
    TList other;
    other.SwapRows(*list);
    list.reset();
    ASSERT_EQ(other.Count(), static_cast<int>(model.size()));
    for (int r = 0; r < other.Count(); ++r)
        ASSERT_EQ(std::string_view(other.Get(r)), model[static_cast<std::size_t>(r)]) << r;
    other.Clear();
    EXPECT_EQ(other.Count(), 0);
}
