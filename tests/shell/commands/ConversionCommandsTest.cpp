// The "整形" character conversions as a document window runs them on its real editor: case,
// width and kana, the blank conversions and quoting, with and without a selection.

#include "shell/commands/ConversionCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <string>

#include "shell/commands/SelectionWindowFixture.h"

using namespace tev;
using namespace tev::shell;

namespace {

using test::Sjis;

// Runs the menu's conversions on text put into a window's editor and compares the whole text
// afterwards, so that a change outside the selection shows too. The fixture supplies the window,
// its editor and the helpers that set, select and read the text. Two tests go past the menu
// actions and call the command functions directly, for a read-only window and for a choice of
// character classes.
class ConversionCommandsTest : public test::SelectionWindowFixture {};

TEST_F(ConversionCommandsTest, EachConversionRewritesOnlyTheSelectedCharacters) {
    struct Case {
        const char* action;
        std::string line;
        // Columns count Shift-JIS bytes, so a kana takes two: 0 to 4 of "カタカナ" covers "カタ" alone,
        // and the rest stays.
        int from, to;  // the selected columns of the line; -1: the whole text
        std::string after;
    } cases[] = {
        {"ActionUpper", "abc def", 0, 3, "ABC def"},
        {"ActionLower", "ABC DEF", 4, 7, "ABC def"},
        {"ActionDouble", "x12y", 1, 3, "x" + Sjis(u"１２") + "y"},
        {"ActionSingle", Sjis(u"ＡＢ"), 0, 4, "AB"},
        {"ActionKata", Sjis(u"ひらがな"), 0, 8, Sjis(u"ヒラガナ")},
        {"ActionHira", Sjis(u"カタカナ"), 0, 4, Sjis(u"かたカナ")},
        {"ActionTabtoSP", "a\tb\r\n\tc", 0, -1, "a   b\r\n    c"},
        {"ActionSPtoTab", "a b", 0, 3, "a\tb"},
        {"ActionSPtoTab", "    x", 0, 5, "\t\t\t\tx"},
        {"ActionDSPtoSP", Sjis(u"あ　い　"), 0, 8, Sjis(u"あ い ")},
        {"Action2SPtoSP", "a     b  c", 0, 10, "a b c"},
        {"ActionSingleCotation", "it's", 0, 4, "'it''s'"},
        {"ActionDoubleCotation", "say \"hi\" now", 4, 8, "say \"\"\"hi\"\"\" now"},
    };
    // With tabs every 4 columns the tab after "a" becomes three spaces and the one that starts a
    // line four. The opposite command makes one tab of each selected space, whatever the width.
    E().Caret().SetTabSpaceCount(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " on " + c.line);
        SetText(c.line);
        if (c.to < 0) {
            SelectAll();
        } else {
            Select(0, c.from, 0, c.to);
        }
        Trigger(c.action);
        EXPECT_EQ(Text(), c.after);
        w->Action("ActionUndo")->trigger();
        EXPECT_EQ(Text(), c.line) << "one undo step";
    }
}

TEST_F(ConversionCommandsTest, WithoutASelectionOnlyQuotingChangesTheText) {
    // The text holds letters, a double space and a tab, so each of these commands would find
    // something to change if it ran without a selection.
    for (const char* action : {"ActionUpper", "ActionDouble", "ActionTabtoSP", "Action2SPtoSP"}) {
        SetText("ab  c\td");
        E().SetRowCol(0, 2);
        w->Action(action)->trigger();
        EXPECT_EQ(Text(), "ab  c\td") << action;
        EXPECT_FALSE(E().Modified()) << action;
    }
    // With nothing selected, quoting puts an empty pair of quotes at the caret.
    const std::pair<const char*, std::string> quotes[] = {{"ActionSingleCotation", "ab''cd"},
                                                          {"ActionDoubleCotation", "ab\"\"cd"}};
    for (const auto& [action, after] : quotes) {
        SetText("abcd");
        E().SetRowCol(0, 2);
        Trigger(action);
        EXPECT_EQ(Text(), after) << action;
    }
}

TEST_F(ConversionCommandsTest, UpperCaseOfABoxStaysABoxAtItsColumn) {
    SetText("abcd\r\nefgh\r\nijkl");
    E().SetSelectionMode(true);
    // Rows 0 and 1, columns 1 to 3: a box takes "bc" and "fg", where a running selection would
    // also have raised "d" and "e".
    Select(0, 1, 1, 3);
    Trigger("ActionUpper");
    EXPECT_EQ(Text(), "aBCd\r\neFGh\r\nijkl");
    EXPECT_TRUE(E().SelectionMode());
    EXPECT_EQ(E().Col(), 3);
}

TEST_F(ConversionCommandsTest, AReadOnlyWindowKeepsItsText) {
    SetText("abc");
    Select(0, 0, 0, 3);
    w->SetReadOnly(true);
    // Called directly because the disabled action would not run them; each command has to leave a
    // read-only text alone by itself.
    for (auto command : {UpperCaseCommand, TabsToSpacesCommand, SingleQuoteCommand,
                         SelectionSpacesToTabsCommand}) {
        command(*w);
        EXPECT_EQ(Text(), "abc");
    }
    EXPECT_FALSE(w->Action("ActionUpper")->isEnabled());
}

TEST_F(ConversionCommandsTest, TheWidthDialogsChoiceConvertsOnlyItsClasses) {
    SetText("a1" + Sjis(u"カ") + "!");
    Select(0, 0, 0, 5);
    TWidthChoice choice;
    choice.digits = true;
    choice.kana = true;
    ConvertCharWidthInEditor(*w, E(), false, choice);
    EXPECT_EQ(Text(), "a1" + Sjis(u"ｶ") + "!");
    // "ｶ" takes one byte where "カ" took two, so the whole line is now 4 columns long and no longer
    // 5. The letter and "!" belong to no chosen class and stay narrow.
    Select(0, 0, 0, 4);
    ConvertCharWidthInEditor(*w, E(), true, choice);
    EXPECT_EQ(Text(), "a" + Sjis(u"１カ") + "!");
}

}  // namespace
