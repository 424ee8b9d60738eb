// Text from files and editors: a file read whatever its encoding, wrapping as an editor
// wraps, and quoting the selection.

#include "prefs/model/EditorText.h"

#include <gtest/gtest.h>

#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "common/TempFolder.h"
#include "engine/editor/Editor.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"

using namespace tev;
using namespace tev::prefs;
using tev::test::TempFolder;

namespace {

// Feeds files, strings and engine editors to the text functions and compares the exact text that
// comes back. Files go through a temporary folder, wrapping and quoting work on plain strings, and
// QuoteSelection, EditorLinesText and LineToRowSafe act on a TEditor built inside the test. Editor
// text and wrap widths count Shift-JIS bytes, so editor strings holding Japanese pass through
// WideToSJIS first.
class EditorTextTest : public ::testing::Test {
protected:
    // SetUp runs before each test, but the factory stays registered between them, so it is
    // registered only when none is there yet.
    void SetUp() override {
        if (!engine::HasEditorFountainFactory()) colouring::RegisterEditorFountain();
    }
    std::u16string Write(const std::string& name, const std::string& bytes) {
        TempFolder::Write(dir / name, bytes);
        return platform::NativeToWide(dir / name);
    }
    TempFolder dir;
};

}  // namespace

TEST_F(EditorTextTest, AFileIsReadAsTextInItsOwnEncoding) {
    const std::u16string want = u"日本語\r\nabc";
    // Byte strings holding a NUL are built with an explicit length, since a plain literal would
    // end at the first NUL: the UTF-16LE case is 2 mark bytes plus 4 text bytes, 6 in all. Its
    // literal is split after \xFE because the following "a" would otherwise be taken as another
    // hex digit.
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"Shift-JIS", foundation::WideToSJIS(want), want},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + platform::WideToNative(want), want},
        {"UTF-16LE with its mark",
         std::string("\xFF\xFE"
                     "a\0b\0",
                     6),
         u"ab"},
        {"a NUL becomes a blank", std::string("a\0b", 3), u"a b"},
        {"empty", "", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<std::u16string> text = ReadFileAsText(Write("f.txt", c.bytes), false);
        // An empty file still gives a value, an empty text. No value means that the path could not
        // be read as a file, as with the missing file and the folder below.
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
    }
    EXPECT_FALSE(ReadFileAsText(platform::NativeToWide(dir / "missing.txt"), false));
    EXPECT_FALSE(ReadFileAsText(platform::NativeToWide(dir.Path()), false));
}

TEST_F(EditorTextTest, WrappingFollowsTheEditorsRowsAndKeepsDoubleByteCharactersWhole) {
    // 45 bytes at 20 a row give 20, 20 and 5. The break stands between rows, so none follows the
    // last one.
    EXPECT_EQ(WrapTextAtBytes(std::string(45, 'a'), 20),
              std::string(20, 'a') + "\r\n" + std::string(20, 'a') + "\r\n" + std::string(5, 'a'));
    EXPECT_EQ(WrapTextAtBytes("short\r\nlines", 20), "short\r\nlines");
    // Nineteen single bytes and a double-byte character: the character goes to the next row.
    const std::string kanji = foundation::WideToSJIS(u"漢");
    const std::string wrapped = WrapTextAtBytes(std::string(19, 'a') + kanji + "b", 20);
    EXPECT_EQ(wrapped, std::string(19, 'a') + "\r\n" + kanji + "b");
}

TEST_F(EditorTextTest, QuotingDoublesTheQuotesInsideAndNeedsAWritableSelection) {
    EXPECT_EQ(QuoteText(u"it's", u'\''), u"'it''s'");
    // Only the quote character passed in is doubled. The three quotes at the end are the doubled
    // inner one and the closing one.
    EXPECT_EQ(QuoteText(u"say \"hi\"", u'"'), u"\"say \"\"hi\"\"\"");
    EXPECT_EQ(QuoteText(u"", u'\''), u"''");

    auto editor = engine::TEditor::Create();
    editor->Lines().SetText(foundation::WideToSJIS(u"x = 日本'語;"));
    QuoteSelection(*editor, u'\'');
    EXPECT_EQ(editor->Lines().Get(0), foundation::WideToSJIS(u"x = 日本'語;"));
    // Positions are bytes: "x = " takes 0 to 3, the two characters before the quote take 4 to 7,
    // the quote is 8 and the last character 9 and 10. Start 4 with length 7 thus stops just before
    // the semicolon.
    editor->SetSelStart(4);
    editor->SetSelLength(7);
    editor->SetReadOnly(true);
    QuoteSelection(*editor, u'\'');
    EXPECT_EQ(editor->Lines().Get(0), foundation::WideToSJIS(u"x = 日本'語;"));
    editor->SetReadOnly(false);
    // The selection set before the read-only call is used again here, so the refused call must
    // leave it in place as well as the text.
    QuoteSelection(*editor, u'\'');
    EXPECT_EQ(editor->Lines().Get(0), foundation::WideToSJIS(u"x = '日本''語';"));

    // A box: its first row begins and its last row ends with the quote, the rows stay.
    editor->Lines().SetText("a1b\r\nc2d\r\nrest");
    editor->SetSelectionMode(true);
    editor->SetRowCol(0, 1);
    editor->StartSelection();
    editor->SetRowCol(1, 2);
    editor->ExtendSelection();
    QuoteSelection(*editor, u'"');
    EXPECT_EQ(editor->Lines().GetTextStr(), "a\"1b\r\nc2\"d\r\nrest");
}

TEST_F(EditorTextTest, LinesOfAWrappedEditorComeWholeAndOnlyWhereTheyExist) {
    auto editor = engine::TEditor::Create();
    editor->WrapOption().SetWrapByte(20);
    editor->SetWordWrap(true);
    const std::string longLine(45, 'a');
    editor->Lines().SetText("one\r\n" + longLine + "\r\nthree");
    const struct {
        int first, last, limit;
        std::string text;
        int before;
    } cases[] = {
        {0, 2, 99, "one\r\n" + longLine + "\r\nthree\r\n", 3},
        {1, 1, 99, longLine + "\r\n", 1},
        {-5, 0, 1, "one\r\n", 1},
        {1, 50, 2, longLine + "\r\nthree\r\n", 1},
        {3, 9, 99, "", 0},
        {2, 1, 99, "", 0},
    };
    for (const auto& c : cases) {
        const TEditorLinesText got = EditorLinesText(*editor, c.first, c.last, c.limit);
        EXPECT_EQ(got.text, c.text) << c.first << ".." << c.last;
        EXPECT_EQ(got.countBeforeLimit, c.before) << c.first << ".." << c.last;
    }
    // The long line takes rows 1 to 3, so line 3 starts on row 4.
    EXPECT_EQ(LineToRowSafe(*editor, 3), 4);
    EXPECT_EQ(LineToRowSafe(*editor, 1), 0);
    EXPECT_EQ(LineToRowSafe(*editor, 0), -1);
    EXPECT_EQ(LineToRowSafe(*editor, 4), -1);
}
