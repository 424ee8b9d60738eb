// The cutter beside its reference copy (tests/common/WrapReference.h): a generated text of
// the kind the row-list benchmark loads, with every kind of line break, tabs, punctuation
// that the line-breaking rules act on and damaged double-byte characters, loaded under 108
// wrap settings, gives row for row the same rows. The benchmark runs the same comparison
// over its 100 MiB text (bench_rowlist --verify_rows).

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/RowListFakes.h"
#include "common/RowListText.h"
#include "common/WrapReference.h"
#include "engine/document/EditorStrings.h"

using namespace tev::engine;
using namespace tev::engine::testing;

namespace {

// The benchmark's prose with some of its CR LF turned into LF or CR, and lines that the
// cutter finds hard: long runs of tabs, lead bytes before ASCII or at the end of a line,
// half-width kana, runs of characters all of whose bytes lie in the lead range.
std::string HardText() {
    std::string text = MakeRowListText(48 << 10, 600, 108);
    std::mt19937 rng(108);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && rng() % 4 == 0) {
            out += rng() % 2 ? "\n" : "\r";
            ++i;  // the LF of the CR LF
            continue;
        }
        out += text[i];
    }
    const std::string hard[] = {
        std::string(30, '\t') + "x",
        "ab\tc\td" + std::string(200, 'e') + "\t\t",
        std::string(95, 'a') + "\x82",
        std::string(79, 'a') + "\x82\xa0\x82\xa0",
        std::string(150, '\xb1'),
        std::string(64, '\x82') + std::string(64, '\xe0'),
        "\x82" + std::string(120, 'z'),
        std::string(79, 'w') + "\x81\x42\x81\x42\x81\x75\x81\x76" + std::string(60, 'v'),
        std::string(40, ' ') + std::string(100, 'q'),
    };
    for (const std::string& h : hard) out += h + "\r\n" + h + "\n";
    return out + "no line break at the end";
}

}  // namespace

TEST(WordWrapReference, LoadedRowsEqualTheReferenceCutterUnderEveryWrapSetting) {
    const std::string text = HardText();
    enum { kOff, kFollowRetMark, kFollowPunctuation, kLeading, kWordBreak, kAll, kRuleSets };
    for (int width : {20, 40, 60, 80, 100, 120}) {
        for (int tab : {2, 4, 8}) {
            for (int rules = kOff; rules < kRuleSets; ++rules) {
                SCOPED_TRACE(::testing::Message()
                             << "wrap " << width << " tab " << tab << " rules " << rules);
                TFakeView view;
                view.tabWidth = tab;
                TEditorWrapOption& option = view.List().WrapOption();
                option.SetWrapByte(width);
                option.SetFollowRetMark(rules == kFollowRetMark || rules == kAll);
                option.SetFollowPunctuation(rules == kFollowPunctuation || rules == kAll);
                option.SetLeading(rules == kLeading || rules == kAll);
                option.SetWordBreak(rules == kWordBreak || rules == kAll);
                view.List().SetWordWrap(true);
                TEditorStrings lines(&view);
                lines.LoadFromBytes(text);
                const TEditorScreenStrings& list = view.List();
                int row = 0;
                reference::LoadRows(text, option, tab, DefaultDelimiters(),
                                    [&](std::string_view want, TRowAttribute attribute) {
                                        ASSERT_LT(row, list.Count());
                                        ASSERT_EQ(list.Get(row), want) << row;
                                        ASSERT_EQ(list.GetRowAttribute(row), attribute) << row;
                                        ++row;
                                    });
                ASSERT_EQ(row, list.Count());
            }
        }
    }
}

TEST(WordWrapReference, LineEndsTabsAndDoubleByteCharactersAtTheWrapColumnCutAsTheReference) {
    const std::string a19(19, 'a'), a20(20, 'a');
    const std::string texts[] = {
        a20,                                                  // fills the row, no line break
        a20 + "\r\n" + std::string(40, 'b') + "\r",           // one and two full rows
        a19 + "\x82\xa0\r\n" + a19 + "\x82\r\nx",             // a character across the column
        "abc\t\t\t\t\t\n\rx\t\r\n\t",                         // tabs up to the column, LF CR
        a19 + "\t\r" + a19 + "\t\n",                          // a tab at the column's byte
        "\r\r\n\n\n\r",                                       // empty lines of every kind
        "\n",                                                 // one empty line
        "x",                                                  // one character
        std::string(37, 'c') + "\x82\xa0\x82\xa0\n" + "d",    // a row ending near the text end
        std::string(63, 'e') + "\r\n" + std::string(3, 'f'),  // breaks past 16-byte blocks
    };
    for (const std::string& text : texts) {
        for (int tab : {4, 8}) {
            for (bool followRetMark : {false, true}) {
                SCOPED_TRACE(::testing::Message() << "text \"" << text << "\" tab " << tab
                                                  << " follow " << followRetMark);
                TFakeView view;
                view.tabWidth = tab;
                view.List().WrapOption().SetWrapByte(20);
                view.List().WrapOption().SetFollowRetMark(followRetMark);
                view.List().SetWordWrap(true);
                TEditorStrings lines(&view);
                lines.LoadFromBytes(text);
                const TEditorScreenStrings& list = view.List();
                int row = 0;
                reference::LoadRows(text, view.List().WrapOption(), tab, DefaultDelimiters(),
                                    [&](std::string_view want, TRowAttribute attribute) {
                                        ASSERT_LT(row, list.Count());
                                        EXPECT_EQ(list.Get(row), want) << row;
                                        EXPECT_EQ(list.GetRowAttribute(row), attribute) << row;
                                        ++row;
                                    });
                EXPECT_EQ(row, list.Count());
            }
        }
    }
}
