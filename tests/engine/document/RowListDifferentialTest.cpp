// Seeded random edits applied to the document and to a plain string side by side; after
// every step the two texts agree and the row list keeps its invariants. Then every step is
// undone and redone, each one checked against the text it must give back.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/RowListFakes.h"
#include "engine/document/DoubleByteText.h"
#include "engine/document/EditorScreenStrings.h"
#include "platform/core/Cp932.h"
#include "platform/core/PairedCallGuard.h"

using namespace tev::engine;
using namespace tev::engine::testing;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int kSteps = 1000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The call stands in a nested condition because a preprocessor that lacks __has_feature cannot
// parse it, not even behind a defined() test in the same expression.
constexpr int kSteps = 1000;
#else
constexpr int kSteps = 4000;
#endif
#else
constexpr int kSteps = 4000;
#endif

const std::string kA = "\x82\xa0";      // あ
const std::string kKan = "\x8a\xbf";    // 漢
// The second bytes of kTen, kMaru, kOpen and kClose are the ASCII codes of A, B, u and v, so code
// that reads single bytes would take half a character for a letter.
const std::string kTen = "\x81\x41";    // 、 may not begin a row, may hang
const std::string kMaru = "\x81\x42";   // 。
const std::string kOpen = "\x81\x75";   // 「 may not end a row
const std::string kClose = "\x81\x76";  // 」

// Every line break as CR LF.
std::string Normalize(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            // The LF of a pair is consumed with its CR, so "\r\n" gives one break while "\n\r"
            // gives two.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Keeps the list behind view_, the same text in model_, and in history_ the text after each
// undoable step. Step and Check use ASSERT macros, which only leave the function they stand in, so
// Run wraps each call to stop at the first failure.
class TDifferential {
public:
    TDifferential(TEditorScreenStrings* list, bool wrap, unsigned seed)
        : view_(list), rng_(seed), wrap_(wrap) {
        view_.fountain = &fountain_;
        view_.rowHeight = 10;
        view_.screenHeight = 60;  // parse window of 12 rows past an edit
        // Far more entries than there are steps: Run undoes back to the start text, which it could
        // not reach if old entries were dropped.
        List().UndoObj().SetUndoListMax(1 << 30);
        List().WrapOption().SetWrapByte(20);
        List().SetWordWrap(wrap);
    }

    TEditorScreenStrings& List() { return view_.List(); }

    // No case returns an empty string. Each draw advances rng_, so adding a case or a draw changes
    // the whole run for a given seed.
    std::string Piece() {
        switch (rng_() % 17) {
            case 0:
                return "a";
            case 1:
                return "xyz";
            case 2:
                return kA;
            case 3:
                return kKan + kA;
            case 4:
                return "\r\n";
            case 5:
                return "\r";
            case 6:
                return "\n";
            case 7:
                return "/*";
            case 8:
                return "*/";
            case 9:
                return std::string(14 + rng_() % 10, 'b');  // around the wrap width
            case 10: {
                std::string s(rng_() % 12, 'c');
                // With 11 'c' at the start of a line the fifth character takes bytes 19 and 20,
                // across the edge of a 20-byte row.
                for (int i = 0; i < 5; ++i) s += kA;  // double-byte characters at wrap edges
                return s;
            }
            case 13:
                return kTen + kMaru;
            case 14:
                return kOpen + kKan + kClose;
            case 15:
                return "word ";
            case 11:
                return " ";
            case 12:
                return "\t";
            default:
                return "\r\n\r\n";
        }
    }
    std::string Snippet() {
        std::string s;
        const int pieces = 1 + static_cast<int>(rng_() % 4);
        for (int i = 0; i < pieces; ++i) s += Piece();
        if (rng_() % 8 == 0) s += "\r";  // a trailing lone CR
        return s;
    }
    // The vector must not be empty, as the modulo would divide by zero.
    size_t Pick(const std::vector<size_t>& b) { return b[rng_() % b.size()]; }

    // One random ReplaceRows on the document and the same change on the plain string.
    void Step() {
        TEditorScreenStrings& list = List();
        const int n = list.Count();
        const bool eofLast = n > 0 && list.GetRowAttribute(n - 1) == raEof;
        int index, count;
        if (n == 0 || rng_() % 4 == 0) {
            // Index n, after the last row, is drawn only if that row ends in a break or there are
            // no rows. After an unbroken last row the model would join the new text to that row's
            // line. With n = 5 the range is 0 to 4 or 0 to 5.
            index = static_cast<int>(rng_() % (n + (eofLast ? 0 : 1)));
            count = 0;
        } else {
            index = static_cast<int>(rng_() % n);
            // Takes one to three rows but never past the end: at index n - 1 the minimum is 1, so
            // the count is 1.
            count = 1 + static_cast<int>(rng_() % std::min(3, n - index));
        }
        const std::string old = list.GetRowsText(index, count);
        std::string text;
        // Deletes win while the document is long, so it stays about a hundred rows.
        const unsigned kind = n > 80 && count > 0 && rng_() % 2 ? 0 : rng_() % 5;
        // Above 80 rows, with rows selected, a whole delete comes up 3 times in 5 (1/2 + 1/2 *
        // 1/5) instead of once in 5. Kinds 2 to 4 share the default case.
        switch (kind) {
            case 0:  // whole rows deleted
                text = "";
                break;
            case 1:  // fresh text
                text = Snippet();
                break;
            default: {  // a partial delete and an insertion inside the old text
                text = old;
                std::vector<size_t> b = CharBoundaries(text);
                size_t from = Pick(b), to = Pick(b);
                // Ordered first, because to - from is unsigned and would wrap round to a huge
                // length.
                if (from > to) std::swap(from, to);
                if (rng_() % 2) text.erase(from, to - from);
                // The erase moved the offsets, so the boundaries are taken again; an old one could
                // lie past the end or inside a character.
                b = CharBoundaries(text);
                if (rng_() % 3) text.insert(Pick(b), Snippet());
            }
        }
        // Inserting nothing at no rows would test nothing. Snippet never returns an empty string,
        // so one call is enough.
        if (count == 0 && text.empty()) text = Snippet();

        // Row positions become a byte offset into model_. This must be read before the edit, while
        // the list and the model still hold the same text.
        const size_t offset = list.GetRowsText(0, index).size();
        const int undoBefore = list.UndoObj().UndoList().Count();
        ASSERT_TRUE(list.ReplaceRows(index, count, text));
        model_.replace(offset, old.size(), Normalize(text));
        // A step may leave the text as it was, so the text is recorded only if the undo list grew.
        // That keeps history_[k] the text after k undo entries.
        if (list.UndoObj().UndoList().Count() > undoBefore) history_.push_back(model_);

        // Painting a row somewhere computes its state lazily.
        if (list.Count() > 0 && rng_() % 3 == 0)
            list.UpdateRowStates(static_cast<int>(rng_() % list.Count()), false);
    }

    void Check(const std::string& expected, const char* when, int step) {
        TEditorScreenStrings& list = List();
        SCOPED_TRACE(std::string(when) + " step " + std::to_string(step));
        ASSERT_EQ(list.RowsToText(), expected);
        const int n = list.Count();
        for (int r = 0; r < n; ++r) {
            const std::string& row = list.Get(r);
            ASSERT_EQ(row.find_first_of("\r\n"), std::string::npos) << "row " << r;
            const TRowAttribute a = list.GetRowAttribute(r);
            ASSERT_NE(a, raInvalid);
            if (r == n - 1) {
                ASSERT_NE(a, raWrapped) << "last row wrapped";
            } else {
                ASSERT_NE(a, raEof) << "raEof on row " << r;
            }
            if (!wrap_) {
                ASSERT_NE(a, raWrapped);
            }
            // An empty last row without break only ends a line that filled its rows.
            if (a == raEof && row.empty()) {
                ASSERT_TRUE(r > 0 && list.GetRowAttribute(r - 1) == raWrapped);
            }
        }
        // Each logical line is what wrapping it afresh gives, and no character is split.
        for (int r = 0; r < n;) {
            // From here r to end is one logical line. Its rows are joined again and their start
            // offsets noted: rows of 20, 20 and 5 bytes give 0, 20 and 40.
            const int end = list.LineEndRow(r);
            std::string line;
            std::vector<size_t> rowStarts;
            for (int k = r; k <= end; ++k) {
                rowStarts.push_back(line.size());
                line += list.Get(k);
            }
            const std::vector<size_t> b = CharBoundaries(line);
            for (size_t s : rowStarts) {
                ASSERT_TRUE(std::binary_search(b.begin(), b.end(), s))
                    << "character split at row " << r;
            }
            if (wrap_) {
                TEditorStringList fresh;
                // An edit may rewrap only part of a line, yet the rows must equal those of
                // wrapping the joined line in one go, in number, text and wrapped attribute.
                list.WrapText(line, fresh);
                ASSERT_EQ(fresh.Count(), end - r + 1) << "line at row " << r;
                for (int k = 0; k < fresh.Count(); ++k) {
                    ASSERT_EQ(fresh.Get(k), list.Get(r + k));
                    if (r + k < end) {
                        ASSERT_EQ(list.GetRowAttribute(r + k), raWrapped);
                    }
                }
            }
            r = end + 1;
        }
        // Every computed state is the state a parse from the top gives.
        const std::vector<TRowAttributeData> states = ExpectedStates(list);
        for (int r = 0; r < n; ++r) {
            // A bracket index of -2 means the state is not computed yet, which is allowed. A
            // computed state that an edit has made stale is not.
            if (list.GetBracketIndex(r) != -2) {
                ASSERT_EQ(list.GetRowAttributeData(r), states[r]) << "state of row " << r;
            }
        }
        if (n > 0 && !everEmpty_) {
            std::uint16_t marks = 0;
            // Deleting rows may move marks to other rows, so only the union over the rows is
            // compared, not the place of each mark.
            for (int r = 0; r < n; ++r) marks |= list.GetRowMarks(r);
            ASSERT_EQ(marks, kMarks) << "marks lost";
        }
        if (n == 0) everEmpty_ = true;
    }

    void Run() {
        TEditorScreenStrings& list = List();
        std::string initial;
        for (int i = 0; i < 30; ++i) initial += Snippet() + "\r\n";
        ASSERT_TRUE(list.ReplaceRows(0, 0, initial));
        model_ = Normalize(initial);
        // Loading the start text must not count as an undo step, or the undo list would be one
        // entry ahead of history_.
        list.UndoObj().Clear();
        // One mark bit for each of 16 rows. The new bit is ORed in, so rows that came round twice
        // would keep their earlier bits.
        for (int m = 0; m < 16; ++m)
            list.SetRowMarks(m % list.Count(), list.GetRowMarks(m % list.Count()) |
                                                   static_cast<std::uint16_t>(1u << m));
        history_ = {model_};
        Check(model_, "start", 0);

        for (int step = 1; step <= kSteps; ++step) {
            ASSERT_NO_FATAL_FAILURE(Step());
            ASSERT_NO_FATAL_FAILURE(Check(model_, "edit", step));
        }
        // Each recorded step must have made exactly one undo entry, because the loops below pair
        // one Undo or Redo with one text.
        ASSERT_EQ(static_cast<size_t>(list.UndoObj().UndoList().Count()), history_.size() - 1);
        everEmpty_ = true;  // undo may bring back rows whose marks went when the text emptied
        // Undoing entry k gives back the text before it, history_[k - 1]. The loop stops at 1, as
        // k is unsigned and entry 0 is the start text.
        for (size_t k = history_.size() - 1; k > 0; --k) {
            list.Undo();
            ASSERT_NO_FATAL_FAILURE(Check(history_[k - 1], "undo", static_cast<int>(k)));
        }
        EXPECT_FALSE(list.UndoObj().CanUndo());
        for (size_t k = 1; k < history_.size(); ++k) {
            list.Redo();
            ASSERT_NO_FATAL_FAILURE(Check(history_[k], "redo", static_cast<int>(k)));
        }
        EXPECT_FALSE(list.UndoObj().CanRedo());
    }

private:
    static constexpr std::uint16_t kMarks = 0xFFFF;
    // Declared before view_, which holds a pointer to it, so that it is destroyed after the view.
    TCommentFountain fountain_;
    TFakeView view_;
    // The standard fixes the output of this engine, and the draws use a plain modulo instead of
    // library distributions, so a seed does not depend on the library's choice of algorithm.
    std::mt19937 rng_;
    bool wrap_;
    bool everEmpty_ = false;
    std::string model_;
    std::vector<std::string> history_;
};

}  // namespace

TEST(RowListDifferential, RandomEditsWithoutWrapMatchAPlainStringAndUndoRedoAll) {
    TDifferential run(TEditorScreenStrings::Create(), false, 20240611);
    run.Run();
}

TEST(RowListDifferential, RandomEditsWithWrapMatchAPlainStringAndUndoRedoAll) {
    TDifferential run(TEditorScreenStrings::Create(), true, 77);
    run.Run();
}

TEST(RowListDifferential, RandomEditsUnderEveryLineBreakingRuleMatchAPlainString) {
    TEditorScreenStrings* list = TEditorScreenStrings::Create();
    TEditorWrapOption& option = list->WrapOption();
    // The options are set before TDifferential turns wrapping on, so the first rows are already
    // cut under these rules.
    option.SetLeading(true);
    option.SetFollowPunctuation(true);
    option.SetWordBreak(true);
    option.SetFollowRetMark(true);
    TDifferential run(list, true, 4104);
    run.Run();
}
