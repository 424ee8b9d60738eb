// The row hits of both search layers as filed for stretches of lines searched in one piece,
// held to the hits of every line searched by itself, on a document loaded with LF, with
// CR LF and with both line breaks, wrapped, and again after edits in the middle of a stretch.

#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "common/TextForms.h"
#include "editorctl/KestoEditorFixture.h"
#include "platform/core/Cp932.h"

namespace tev::editorctl::testing {
namespace {

constexpr TKestoExSearchOptions kWord = ExOption(keWholeWord);

using tev::test::Sjis;

// Seeded lines of short words, Japanese, blanks and empty lines: enough for a few stretches;
// with `every`, each every-th line ends in CR LF instead.
std::string Document(std::string_view lineBreak, int every = 0) {
    constexpr int kLines = 1200;
    const std::vector<std::string> words = {
        "ab",        "cd", "AB", "a", "b", "x", " ", "\t", "abc", Sjis(u"漢字"), Sjis(u"ソフト"),
        Sjis(u"ｶﾅ"), "ab."};
    std::mt19937 rng(39);
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    std::uniform_int_distribution<int> count(0, 7);
    std::string text;
    for (int line = 0; line < kLines; ++line) {
        for (int n = count(rng); n > 0; --n) text += words[pick(rng)];
        if (line + 1 < kLines) text += every && line % every == every - 1 ? "\r\n" : lineBreak;
    }
    return text;
}

// Every row hit of every line: (first row, 1-based start, length); a line whose search
// raised is one entry with start -1.
using THits = std::vector<std::tuple<int, int, int>>;

template <class TControl>
THits RowHits(TControl& editor, bool stretches) {
    editor.SetStretchSearch(stretches);
    THits hits;
    for (int row = 0; row < editor.RowCount(); row = editor.LastRowOfLine(row) + 1) {
        try {
            editor.CollectRowHits(row);
        } catch (const std::exception&) {
            hits.emplace_back(row, -1, 0);
            continue;
        }
        for (const TRowHit& hit : editor.Hits()) hits.emplace_back(row, hit.Start, hit.Length);
    }
    return hits;
}

struct TCase {
    std::string pattern;
    TKestoExSearchOptions options;
};

std::vector<TCase> Cases(bool onig) {
    const std::vector<std::string> regexps = {
        "ab",      Sjis(u"漢字"), "[a-c]+", "ab|cd|" + Sjis(u"ソフト"),
        "a.*b",    "^a",          "b$",     "^ab$",
        "x*",      "b\\nc",       "[^x]+",  "a\\tb",
        "(a)(b)?", "\\bab\\b",    "^$",     "a(?=b)",
        "b\\z",    "(?<!a)b",     "ab\\s",
    };
    std::vector<TCase> cases;
    for (const std::string& p : regexps) {
        cases.push_back({p, kRegexp});
        cases.push_back({p, kRegexp | kCase});
        cases.push_back(
            {p, static_cast<TKestoExSearchOptions>(kRegexp | (onig ? kWord : ExOption(keFuzzy)))});
    }
    for (const std::string& p : {std::string("ab"), std::string("AB"), Sjis(u"漢字"),
                                 std::string("a\tb"), std::string("b\r\nc")}) {
        cases.push_back({p, 0});
        cases.push_back({p, kCase});
        cases.push_back({p, kWord});
    }
    return cases;
}

template <class TControl>
class StretchSearch : public SearchLayerTestT<TControl> {
protected:
    // The hits with and without stretches on the document as it stands, case by case.
    void ExpectSameHits(const std::string& when) {
        for (const TCase& c : Cases(std::is_same_v<TControl, TOnigurumaSearchEditor>)) {
            SCOPED_TRACE(when + ": /" + c.pattern + "/ options " + std::to_string(c.options));
            this->Find(c.pattern, c.options);
            const THits alone = RowHits(*this->editor, false);
            const THits filed = RowHits(*this->editor, true);
            EXPECT_EQ(filed, alone);
        }
    }
    void ExpectSameHitsBottomUp() {
        for (const TCase& c : Cases(std::is_same_v<TControl, TOnigurumaSearchEditor>)) {
            SCOPED_TRACE("bottom up: /" + c.pattern + "/");
            this->Find(c.pattern, c.options);
            const THits alone = RowHits(*this->editor, false);
            this->editor->SetStretchSearch(true);
            THits filed;
            for (int row = this->editor->RowCount() - 1; row >= 0;
                 row = this->editor->FirstRowOfLine(row) - 1) {
                THits line;
                try {
                    this->editor->CollectRowHits(row);
                    for (const TRowHit& hit : this->editor->Hits())
                        line.emplace_back(this->editor->FirstRowOfLine(row), hit.Start, hit.Length);
                } catch (const std::exception&) {
                    line.emplace_back(this->editor->FirstRowOfLine(row), -1, 0);
                }
                filed.insert(filed.begin(), line.begin(), line.end());
            }
            EXPECT_EQ(filed, alone);
        }
    }
    // The document loaded with either line break, or LF with a CR LF here and there (which
    // ends a stretch): searched top down and bottom up, then edited.
    void CompareOnBothLineBreaks() {
        for (const auto& [name, text] :
             {std::pair("LF", Document("\n")), std::pair("CR LF", Document("\r\n")),
              std::pair("mixed", Document("\n", 150))}) {
            SCOPED_TRACE(name);
            this->SetText(text);
            ExpectSameHits("loaded");
            ExpectSameHitsBottomUp();
            EditAndCompare();
        }
        // Lines of several rows: a walk over the lines steps by the rows filed for them.
        SCOPED_TRACE("LF, wrapped");
        this->editor->WrapOption().SetWrapByte(20);
        this->editor->SetWordWrap(true);
        this->SetText(Document("\n"));
        ASSERT_GT(this->editor->RowCount(), 1250);
        ExpectSameHits("loaded");
        EditAndCompare();
    }
    // Edits in the middle of the text, each checked, then undone one by one.
    void EditAndCompare() {
        auto& e = *this->editor;
        const int middle = e.RowCount() / 2;
        e.SetRowCol(middle, 1);
        e.SetSelTextBuf("ab");
        ExpectSameHits("text inserted");
        this->Select(middle + 3, 0, middle + 3, 2);
        e.SetSelTextBuf("");
        ExpectSameHits("text deleted");
        e.SetRowCol(middle + 6, 2);
        e.SetSelTextBuf("\r\n");
        ExpectSameHits("a line break typed");
        e.Undo();
        e.Undo();
        e.Undo();
        ExpectSameHits("undone");
    }
};

using BuiltInStretchSearch = StretchSearch<TBuiltInSearchEditor>;
using OnigurumaStretchSearch = StretchSearch<TOnigurumaSearchEditor>;

TEST_F(BuiltInStretchSearch, FindsTheHitsOfEveryLineSearchedByItself) {
    CompareOnBothLineBreaks();
}

TEST_F(OnigurumaStretchSearch, FindsTheHitsOfEveryLineSearchedByItself) {
    CompareOnBothLineBreaks();
}

TEST_F(OnigurumaStretchSearch, AFoundHitCarriesItsGroupsForTheReplacement) {
    // Row hits carry no groups, whether filed or found in a line searched by itself.
    for (const bool stretch : {true, false}) {
        SCOPED_TRACE(stretch ? "filed" : "line by line");
        SetText("x ab\ncd ab\n");
        editor->SetStretchSearch(stretch);
        Find("(a)(b)", kRegexp);
        editor->SetRowCol(1, 0);
        ASSERT_TRUE(editor->FindNextPattern("(a)(b)"));
        EXPECT_TRUE(editor->ReplaceSelection("\\2\\1"));
        EXPECT_EQ(Text(), "x ab\r\ncd ba\r\n");
    }
}

}  // namespace
}  // namespace tev::editorctl::testing
