// The text commands of the editor control: smart indentation while typing, tab and space
// conversions, the selection as lines and sorting, line commands, row marks and the box
// clipboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editorctl/KestoEditorFixture.h"
#include "engine/editor/EditorResources.h"
#include "platform/core/MainThread.h"

namespace tev::editorctl::testing {
namespace {

// Drives the editor control through its commands and compares the whole resulting text, and often
// the caret, the selection or the undo state, with literal expectations. The fixture gives the
// control a tab step of four and automatic indentation, and the tests share that one control, so
// settings changed inside a loop have to be put back or set anew for the next case. Typed
// characters go through Type, which also runs the calls the control has queued; commands are
// called directly. Where a command must be a single undo step, one Undo has to bring back the
// exact text from before. Tests that need the clipboard or the cursor shape attach the control to
// the fake surface first.
class TextCommands : public KestoEditorTest {
protected:
    // The expected texts below are worked out for a tab step of four; another value changes nearly
    // every indentation and conversion case.
    TextCommands() {
        platform::ProcessPendingCalls();
        editor->Caret().SetTabSpaceCount(4);
        editor->Caret().SetAutoIndent(true);
    }
    void Type(char c) {
        // The step through unsigned char keeps a byte of 0x80 or more from being sign-extended to
        // 0xFFxx where char is signed.
        editor->Char({static_cast<std::uint16_t>(static_cast<unsigned char>(c)), 0});
        // Work the control puts off while it handles the character has to run before the text is
        // compared.
        platform::ProcessPendingCalls();
    }
};

// The new row takes the indentation of the row above plus one step when the last character that is
// not blank is an opening brace. In the second case two leading spaces and a step of four make
// six, and the blanks after the brace neither hide it nor get removed. Without a brace only the
// old indentation, here none, is carried over.
TEST_F(TextCommands, EnterAfterAnOpeningBraceIndentsOneStepMore) {
    struct Case {
        std::string line;
        bool tabIndent;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"if (x) {", true, "if (x) {\r\n\t"},
        {"  f() {  ", false, "  f() {  \r\n      "},
        {"f();", true, "f();\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        editor->Caret().SetTabIndent(c.tabIndent);
        SetText(c.line);
        editor->SetRowCol(0, static_cast<int>(c.line.size()));
        Type('\r');
        EXPECT_EQ(Text(), c.expected);
    }
    // Automatic indentation stays on, but the row with the brace has no indentation of its own, so
    // the new row starts empty.
    editor->SetSmartIndent(false);
    SetText("{");
    editor->SetRowCol(0, 1);
    Type('\r');
    EXPECT_EQ(Text(), "{\r\n");
}

// The brace replaces one step of the blanks before it: eight spaces become four, and the caret
// ends after the brace in column 5. Removing the blanks and inserting the brace have to be undone
// together.
TEST_F(TextCommands, AClosingBraceOnABlankLineInABlockStepsBackOneIndent) {
    SetText("{\r\n        ");
    editor->SetRowCol(1, 8);
    Type('}');
    EXPECT_EQ(Text(), "{\r\n    }");
    EXPECT_EQ(Caret(), std::make_pair(1, 5));
    editor->Undo();
    EXPECT_EQ(Text(), "{\r\n        ") << "one undo step";

    // Outside a block, or on a line with text, the brace is typed as it is.
    SetText("{}\r\n  ");
    editor->SetRowCol(1, 2);
    Type('}');
    EXPECT_EQ(Text(), "{}\r\n  }");
    SetText("{\r\n  x");
    editor->SetRowCol(1, 3);
    Type('}');
    EXPECT_EQ(Text(), "{\r\n  x}");
}

// Leading blanks are measured in columns and rounded up to whole tabs. Three spaces give one tab;
// a full-width space and five spaces are 2 + 5 = 7 columns and give two. The other way, a tab is
// filled only up to its next stop, so the one after a single letter becomes three spaces, not
// four.
TEST_F(TextCommands, WholeTextConversionsKeepTheLineBreaksAndAreOneUndoStep) {
    struct Case {
        const char* name;
        bool toTabs;
        std::string text;
        std::string expected;
        int changed;
    };
    const std::vector<Case> cases{
        {"three leading spaces are one tab", true, "   a\r\nb\r\n", "\ta\r\nb\r\n", 1},
        {"a partial step rounds up, a full-width space counts two", true, "\x81\x40     x\r\n\ty",
         "\t\tx\r\n\ty", 1},
        {"every tab expanded", false, "a\tb\r\n\tc", "a   b\r\n    c", 2},
        {"nothing to change", false, "abc\r\n", "abc\r\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        // SetText comes first and the flag is cleared after it, so that Modified speaks for the
        // conversion alone.
        editor->SetModified(false);
        const int changed = c.toTabs ? editor->ConvertSpaceIndentToTabs(true)
                                     : editor->ConvertTabsToSpacesEveryLine(true);
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(editor->Modified(), c.changed > 0);
        // With nothing converted there is no step of the conversion to take back, so Undo is left
        // out.
        if (c.changed > 0) {
            editor->Undo();
            EXPECT_EQ(Text(), c.text);
        }
    }
    // The text is still converted although the returned count is zero; a caller must not read that
    // zero as nothing changed.
    SetText("\ta");
    EXPECT_EQ(editor->ConvertTabsToSpacesEveryLine(false), 0) << "the count only when asked";
    EXPECT_EQ(Text(), "    a");
}

// The run after the letter covers columns 1 to 8, so it crosses the stops at 4 and 8 and becomes
// two tabs, as do the eight leading spaces of the next row.
TEST_F(TextCommands, SelectionConversionsChangeOnlyTheSelectedLinesAndSelectThemAgain) {
    SetText("x\r\na       b\r\n        c\r\nz");
    // The selection ends at the start of row 3, which takes in the line break of row 2 but leaves
    // row 3 itself out.
    Select(1, 0, 3, 0);
    editor->ConvertSpacesToTabs();
    EXPECT_EQ(Text(), "x\r\na\t\tb\r\n\t\tc\r\nz");
    EXPECT_EQ(editor->GetSelText(), "a\t\tb\r\n\t\tc\r\n");
    // No new selection is made here: the second conversion works on the text the first one left
    // selected, and has to bring back the original.
    editor->ConvertTabsToSpaces();
    EXPECT_EQ(Text(), "x\r\na       b\r\n        c\r\nz");
    EXPECT_EQ(editor->GetSelText(), "a       b\r\n        c\r\n");
}

// Only what lies inside the columns may change, so the two spaces in columns 2 and 3 of the first
// row survive the change to tabs. The empty row is filled to the full width of the box, with four
// spaces before it and inside it, and these stay spaces in both directions.
TEST_F(TextCommands, BoxConversionsGoBackIntoTheBoxAndChangeNothingWithNothingToConvert) {
    // Rows 0 to 2, columns 4 to 8: four spaces, an empty row and a tab.
    const std::string text = "ab      cd\r\n\r\nabcd\tef\r\nxyz";
    struct Case {
        const char* name;
        void (TKestoEditorBase::*convert)();
        std::string expected;
    } cases[] = {
        {"spaces to tabs", &TKestoEditorBase::ConvertSpacesToTabs,
         "ab  \tcd\r\n    \r\nabcd\tef\r\nxyz"},
        {"tabs to spaces", &TKestoEditorBase::ConvertTabsToSpaces,
         "ab      cd\r\n    \r\nabcd    ef\r\nxyz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(text);
        // Box mode has to be on before Select, so that the two positions are taken as corners of a
        // rectangle.
        editor->SetSelectionMode(true);
        Select(0, 4, 2, 8);
        (editor.get()->*c.convert)();
        EXPECT_EQ(Text(), c.expected);
        editor->Undo();
        EXPECT_EQ(Text(), text) << "one undo step";
        editor->SetSelectionMode(false);
    }
    // With no tab in an ordinary selection the command must leave the modified flag alone and keep
    // the same text selected.
    SetText("a b\r\nc");
    editor->SetModified(false);
    Select(0, 0, 1, 1);
    editor->ConvertTabsToSpaces();
    EXPECT_FALSE(editor->Modified()) << "no tab";
    EXPECT_EQ(editor->GetSelText(), "a b\r\nc");
}

// Ignoring case puts a, b, C in this order, where a comparison of bytes would put C first. A
// selection that ends at the start of a row leaves that row out, so z stays last. The final line
// break must not count as an empty line, which would otherwise sort to the front. In a box only
// the column between the digits moves: c, a, B become a, B, c while 1, 3, 5 stay in place.
TEST_F(TextCommands, SortingSelectedLinesIgnoresCaseAndKeepsTheFinalLineBreak) {
    struct Case {
        const char* name;
        std::string text;
        bool box;
        int r1, c1, r2, c2;
        std::string ascending, descending;
    } cases[] = {
        {"to the start of a line", "b\r\nC\r\na\r\nz", false, 0, 0, 3, 0, "a\r\nb\r\nC\r\nz",
         "C\r\nb\r\na\r\nz"},
        {"all, with the text's final line break", "c\r\nb\r\na\r\n", false, 0, 0, -1, 0,
         "a\r\nb\r\nc\r\n", "c\r\nb\r\na\r\n"},
        {"a box sorts inside its columns", "1c2\r\n3a4\r\n5B6\r\nrest", true, 0, 1, 2, 2,
         "1a2\r\n3B4\r\n5c6\r\nrest", "1c2\r\n3B4\r\n5a6\r\nrest"},
    };
    for (const Case& c : cases) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ascending ? " ascending" : " descending"));
            SetText(c.text);
            editor->SetSelectionMode(c.box);
            // A negative end row in the table stands for selecting the whole text.
            if (c.r2 < 0)
                editor->SelectAll();
            else
                Select(c.r1, c.c1, c.r2, c.c2);
            editor->SortSelectedLines(ascending);
            EXPECT_EQ(Text(), ascending ? c.ascending : c.descending);
            editor->Undo();
            EXPECT_EQ(Text(), c.text) << "one undo step";
            editor->SetSelectionMode(false);
        }
    }
}

// The row count and the list of lines differ on purpose at a row start: from (3,0) to (5,0) two
// rows are counted, but the list has three entries, the last one empty, which stands for the line
// break at the end of r4.
TEST_F(TextCommands, TheSelectionAsLinesAndItsRowCount) {
    SetText("r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5\r\nr6");
    EXPECT_EQ(editor->GetSelRowCount(), 0);
    Select(3, 0, 5, 0);
    EXPECT_EQ(editor->GetSelRowCount(), 2);
    platform::TStringList lines;
    TKestoEditorBase::GetSelectedLinesOf(*editor, lines);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "r3");
    EXPECT_EQ(lines[2], "") << "the selection ends at a row start";
    Select(3, 1, 5, 1);
    EXPECT_EQ(editor->GetSelRowCount(), 3);
    // The same list is passed again with three entries in it; a count of three afterwards shows
    // that its contents are replaced, not added to.
    editor->GetSelectedLines(lines);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines[0], "3");
    EXPECT_EQ(lines[2], "r");

    platform::TStringList replacement;
    replacement.Add("x");
    replacement.Add("y");
    // The lines are joined by line breaks with none after the last, so the r before the selection
    // meets x and y meets the 5 behind it.
    editor->SetSelLines(replacement);
    EXPECT_EQ(Text(), "r0\r\nr1\r\nr2\r\nrx\r\ny5\r\nr6");
}

// Each step works on the text the one before left. Removing the blanks before column 4 moves cd to
// column 2, which is why the caret is set to 4 again, now just after cd, before the blanks on its
// other side go.
TEST_F(TextCommands, LineCommandsWorkOnTheCaretLine) {
    SetText("ab  cd  ef\r\nxy");
    editor->SetRowCol(0, 4);
    editor->DeleteBlanksBeforeCaret();
    EXPECT_EQ(Text(), "abcd  ef\r\nxy");
    editor->SetRowCol(0, 4);
    editor->DeleteBlanksAfterCaret();
    EXPECT_EQ(Text(), "abcdef\r\nxy");
    EXPECT_EQ(Caret(), std::make_pair(0, 4));
    editor->DeleteToLineEnd();
    EXPECT_EQ(Text(), "abcd\r\nxy");
    editor->SetRowCol(0, 2);
    editor->DeleteToLineStart();
    EXPECT_EQ(Text(), "cd\r\nxy");
    editor->GotoLineEnd();
    EXPECT_EQ(Caret(), std::make_pair(0, 2));
    // The line break is not part of the selection.
    editor->SelectCaretRowText();
    EXPECT_EQ(editor->GetSelText(), "cd");
}

// The word at the caret, or the one the caret stands just after on its row; nothing where
// the row holds none before the caret.
TEST_F(TextCommands, TheWordAtTheCaretIsFoundOnTheCaretsRowOnly) {
    const struct {
        int row, col;
        const char* word;
    } cases[] = {
        {0, 1, "alpha"},  // inside a word
        {0, 5, "alpha"},  // just after it, at the line's end
        {1, 0, ""},       // an empty row after a line that ends in a word
        {2, 0, ""},       // blanks only
        {3, 2, "beta"},   // at a word's start
        {4, 0, "omega"},  // the last line, at its start
        {5, 0, ""},       // the row after the final line break
    };
    for (const auto& c : cases) {
        // Rows 1 and 5 are empty and follow a row that ends in a word, so a backward search that
        // crossed the line break would wrongly give alpha or omega.
        SetText("alpha\r\n\r\n  \r\nx beta\r\nomega\r\n");
        editor->SetRowCol(c.row, c.col);
        EXPECT_EQ(editor->GetWordAtCaret(), c.word) << c.row << "," << c.col;
    }
}

// At column 1 the b stands between the caret and the tab, and at column 5 the c does. Neither
// command may reach over text to blanks further off, and a call that removes nothing must leave no
// undo step.
TEST_F(TextCommands, DeletingBlanksWhereThereAreNoneLeavesTheTextUnmodifiedAndTheCaretInPlace) {
    for (const bool after : {false, true}) {
        SetText("ab\tcd\r\nxy");
        // Both the undo history and the flag start clean, so whatever shows up afterwards comes
        // from the command.
        editor->GetUndoObj().Clear();
        editor->SetModified(false);
        // A tab stands apart from the caret on each side.
        editor->SetRowCol(0, after ? 1 : 5);
        if (after)
            editor->DeleteBlanksAfterCaret();
        else
            editor->DeleteBlanksBeforeCaret();
        EXPECT_EQ(Text(), "ab\tcd\r\nxy");
        EXPECT_FALSE(editor->Modified()) << after;
        EXPECT_FALSE(editor->CanUndo()) << after;
        EXPECT_EQ(Caret(), std::make_pair(0, after ? 1 : 5)) << after;
    }
}

// Stepping looks for the navigation mark alone: from row 0 it goes to 1 and then to 3, passing the
// other mark on row 2, and stays on row 3 when none follows. A search that finds no row answers
// -1.
TEST_F(TextCommands, RowMarksAreFoundAndTheNavigationMarkIsSteppedTo) {
    SetText("a\r\nb\r\nc\r\nd");
    EXPECT_EQ(editor->FindFirstRowMark(16), -1);
    editor->PutRowMark(1, kNavigationMark);
    editor->PutRowMark(3, kNavigationMark);
    editor->PutRowMark(2, 4);
    EXPECT_EQ(editor->FindFirstRowMark(kNavigationMark), 1);
    // The bookmark rows are brought up to date after the marks are put and before they are asked
    // for.
    editor->UpdateBookmarkRows();
    EXPECT_EQ(editor->BookmarkRow(4), 2);
    EXPECT_EQ(editor->BookmarkRow(5), -1);
    editor->SetRowCol(0, 0);
    editor->GotoNextRowMark();
    EXPECT_EQ(editor->Row(), 1);
    editor->GotoNextRowMark();
    EXPECT_EQ(editor->Row(), 3);
    editor->GotoNextRowMark();
    EXPECT_EQ(editor->Row(), 3) << "no further mark";
    editor->GotoPrevRowMark();
    EXPECT_EQ(editor->Row(), 1);
    // Both ends of the range are mark numbers, not rows. The navigation mark lies within it and
    // goes from both its rows, while mark 4 stays.
    editor->DeleteRowMarkRange(10, 15);
    EXPECT_EQ(editor->FindFirstRowMark(kNavigationMark), -1);
    EXPECT_EQ(editor->FindFirstRowMark(4), 2);
}

// Moving the caret between the typed characters makes more than a single run of typing, so one
// ordinary undo would not be enough. The text set at the start is the floor: it is not undone
// itself.
TEST_F(TextCommands, UndoAllGoesBackToTheLoadedTextUnderTheHourglass) {
    Attach();
    SetText("abc");
    editor->SetRowCol(0, 3);
    Type('x');
    Type('y');
    editor->SetRowCol(0, 0);
    Type('z');
    // It starts as the default cursor, so the check below also fails when no change event comes.
    platform::TCursor during = platform::crDefault;
    editor->OnChange = [&](platform::TPersistent*) { during = surface.Cursor; };
    editor->UndoAll();
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_EQ(during, platform::crHourGlass);
    EXPECT_EQ(surface.Cursor, editor->Caret().Cursors().DefaultCursor());
}

// Box mode switches the free caret on and off with it. The copy has to carry both formats.
TEST_F(TextCommands, ABoxCopyCarriesBothBoxMarkers) {
    Attach();
    SetText("abc\r\ndef");
    editor->SetBoxSelectMode(true, false);
    EXPECT_TRUE(editor->Caret().FreeCaret());
    Select(0, 1, 1, 2);
    editor->CopyToClipboard();
    const auto& items = surface.FakeClipboard().Items;
    EXPECT_TRUE(items.contains(std::string(engine::kBoxClipboardFormat)));
    EXPECT_TRUE(items.contains(std::string(engine::kColumnSelectClipboardFormat)));
    editor->SetBoxSelectMode(false, false);
    EXPECT_FALSE(editor->Caret().FreeCaret());
}


// Each of the seven characters that Unicode spells two ways (〜 as U+301C or U+FF5E, ...)
// has one Shift-JIS code; a Unicode document keeps the spelling its file, or the first paste
// of the character, brought, tells of a paste that spells it otherwise, and hands its
// spelling on with a copy.
TEST_F(TextCommands, AUnicodeDocumentKeepsTheSpellingOfTheTwinsThatFirstReachIt) {
    // In a spelling value a set bit means the U+301C or U+2212 form of that character, and a clear
    // bit the other form.
    constexpr platform::TJisSpelling kWave = 1, kMinus = 4;  // 〜 and − (bits of the twins)
    const std::string wave = "\x81\x60", minus = "\x81\x7C";
    struct Paste {
        platform::TJisTwinsMet met;
        std::string text;
    };
    // Both pastes hold the same Shift-JIS bytes, so only the record beside them tells the
    // spellings apart. As used here, its fields are the characters met in the first form, those
    // met in the other, and those where the first form came first.
    const Paste jisWave{{kWave, 0, kWave}, wave}, pageWave{{0, kWave, 0}, wave};
    const Paste jisFirstMix{{kWave, kWave, kWave}, wave + wave};
    const Paste pageFirstMix{{kWave, kWave, 0}, wave + wave};
    const Paste jisMinus{{kMinus, 0, kMinus}, minus};
    struct Case {
        const char* what;
        foundation::TCharCode code;
        std::string text;                   // the document's, as opened
        platform::TJisSpelling fileSpelling;  // as its load found it
        std::vector<Paste> pastes;
        platform::TJisSpelling spelling;  // afterwards
        int notices;
    };
    // A file spelling of zero decides something only if the text holds the character: with an
    // empty text the first paste decides, with the character present its other form is already
    // settled. Each character is settled by itself. In the case with two pastes the minus keeps
    // the file's form and causes the one notice, while the wave, new to the document, sets its
    // bit.
    const Case cases[] = {
        {"UTF-8, 〜 pasted first", foundation::ccUTF8N, "", 0, {jisWave}, kWave, 0},
        {"UTF-16, 〜 pasted first", foundation::ccUnicode, "", 0, {jisWave}, kWave, 0},
        {"UTF-8, ～ pasted first, then 〜", foundation::ccUTF8N, "", 0, {pageWave, jisWave}, 0, 1},
        {"UTF-8, 〜 pasted first, then ～", foundation::ccUTF8, "", 0, {jisWave, pageWave}, kWave,
         1},
        {"UTF-8 whose file holds ～, 〜 pasted", foundation::ccUTF8N, "a" + wave, 0, {jisWave}, 0,
         1},
        {"UTF-16BE whose file spells 〜 so, ～ pasted", foundation::ccUnicodeBE, wave, kWave,
         {pageWave}, kWave, 1},
        {"UTF-8, 〜 and ～ in one paste", foundation::ccUTF8N, "", 0, {jisFirstMix}, kWave, 1},
        {"UTF-8, ～ and 〜 in one paste", foundation::ccUTF8N, "", 0, {pageFirstMix}, 0, 1},
        {"UTF-8 whose file holds －, 〜 and − pasted", foundation::ccUTF8N, minus, 0,
         {jisWave, jisMinus}, kWave, 1},
        {"Shift-JIS, 〜 pasted", foundation::ccSJIS, "", 0, {jisWave, pageWave}, 0, 0},
    };
    Attach();
    for (const Case& c : cases) {
        SetText(c.text);
        editor->SetCharCode(c.code);
        editor->SetJisSpelling(c.fileSpelling);
        // The pastes go in after the opened text, which is the order the expected text is put
        // together in.
        editor->SetRowColFromOffset(0, static_cast<int>(c.text.size()));
        int notices = 0;
        editor->OnRespeltInput = [&](platform::TPersistent*) { ++notices; };
        for (const Paste& p : c.pastes) {
            surface.FakeClipboard().SetText(p.text);
            surface.FakeClipboard().TextTwins = p.met;
            editor->PasteFromClipboard();
        }
        EXPECT_EQ(editor->JisSpelling(), c.spelling) << c.what;
        EXPECT_EQ(notices, c.notices) << c.what;
        EXPECT_EQ(Text(), c.text + [&] {
            std::string pasted;
            for (const Paste& p : c.pastes) pasted += p.text;
            return pasted;
        }()) << c.what << ": every character went in";
        editor->SelectAll();
        editor->CopyToClipboard();
        EXPECT_EQ(surface.FakeClipboard().Spelling,
                  foundation::IsUnicodeCharCode(c.code) ? c.spelling : 0)
            << c.what << ": a copy hands on the document's spelling";
        // The handler refers to the counter of this round of the loop, so it must be gone before
        // the counter is.
        editor->OnRespeltInput = nullptr;
    }
}

}  // namespace
}  // namespace tev::editorctl::testing
