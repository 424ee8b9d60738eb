// The one-row editor of the search fields: whatever comes in, by typing, pasting, a program
// or a drop, the text stays one line without a break, and the view never leaves row 0.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "foundation/CharCode.h"
#include "platform/ui/KeyboardState.h"

namespace tev::editorctl::testing {
namespace {

// Gives each test a fresh editor on a fake surface, with no keys held down and `changes` counting
// the OnChange calls. Tests feed it characters, keys, mouse events or clipboard text and then look
// at the text, the caret and the rows.
class OneRowEditor : public ::testing::Test {
protected:
    OneRowEditor() {
        colouring::RegisterEditorFountain();
        platform::SetKeyboardState({});
        editor = engine::TEditor::Create<TKestoEditorBaseOneRow>();
        editor->SetSurface(&surface);
        editor->OnChange = [this](platform::TPersistent*) { ++changes; };
    }

    std::string Text() const { return editor->Lines().GetTextStr(); }
    void Type(std::uint16_t code) { editor->Char({code, 0}); }
    // Sends a double-byte character as one code with the lead byte on top, so 8C 9F arrives as
    // 0x8C9F rather than as two keys. The inner ++i consumes the trail byte; a lead byte at the
    // very end goes out alone.
    void TypeText(std::string_view sjis) {
        for (std::size_t i = 0; i < sjis.size(); ++i) {
            const auto b = static_cast<std::uint8_t>(sjis[i]);
            if (platform::Cp932IsLeadByte(b) && i + 1 < sjis.size()) {
                Type(static_cast<std::uint16_t>(b << 8 | static_cast<std::uint8_t>(sjis[++i])));
            } else {
                Type(b);
            }
        }
    }
    // The text holds no break and the rows end with the end of the text.
    void ExpectOneRow() {
        EXPECT_EQ(Text().find_first_of("\r\n"), std::string::npos) << Text();
        // An ASSERT, so that the attribute of row 0 is asked for only when the count is right. It
        // leaves just this helper; the calling test goes on.
        ASSERT_EQ(editor->RowCount(), 1);
        EXPECT_EQ(editor->GetRowAttribute(0), engine::raEof);
    }

    // Members are destroyed in reverse order: the editor goes before the surface it was given, and
    // `keys`, built before the constructor body sets the keyboard state, goes after both.
    platform::TKeyboardStateGuard keys;
    platform::TFakeSurface surface;
    std::unique_ptr<TKestoEditorBaseOneRow> editor;
    int changes = 0;
};

TEST_F(OneRowEditor, TypedShiftJisTextGoesInCharacterByCharacter) {
    const std::string text = foundation::WideToSJIS(u"検索abc表示");
    TypeText(text);
    EXPECT_EQ(Text(), text);
    // The column counts bytes, not characters: 4 + 3 + 4 = 11 for these seven characters.
    EXPECT_EQ(editor->Col(), static_cast<int>(text.size()));
    EXPECT_TRUE(editor->Modified());
}

TEST_F(OneRowEditor, EnterAddsNothingAndEscEmptiesTheTextAsAChange) {
    TypeText("abc");
    Type(13);
    EXPECT_EQ(Text(), "abc");
    ExpectOneRow();
    // Cleared after the typing, so that the flag seen below can only come from Esc.
    editor->SetModified(false);
    const int before = changes;
    Type(27);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(editor->Modified());
    EXPECT_GT(changes, before);
}

TEST_F(OneRowEditor, TheKeyPressEventSeesEnterAndEscFirstAndMayTakeThem) {
    std::vector<std::uint16_t> seen;
    editor->OnKeyPress = [&](platform::TPersistent*, std::uint16_t& key) {
        seen.push_back(key);
        // Setting the key to 0 swallows it, so neither the letters nor Enter and Esc reach the
        // editor.
        key = 0;
    };
    TypeText("abc");
    Type(13);
    Type(27);
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{'a', 'b', 'c', 13, 27}));
    EXPECT_EQ(Text(), "") << "the handler took every key";
    // Without a handler the keys work again: "x" goes in and Esc removes it.
    editor->OnKeyPress = nullptr;
    TypeText("x");
    Type(27);
    EXPECT_EQ(Text(), "");
}

TEST_F(OneRowEditor, APasteTakesOnlyTheClipboardsFirstLineOverTheSelection) {
    struct Case {
        std::string clip;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"one\r\ntwo", "<one>"},
        {"one\ntwo\nthree", "<one>"},
        {"one\rtwo", "<one>"},
        {"one\r\n", "<one>"},
        {"\r\ntwo", "<>"},
        {"plain", "<plain>"},
        {"\x8C\x9F\x8D\xF5\r\nx", "<\x8C\x9F\x8D\xF5>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Columns 1 to 4 select "sel", so the result is "<", the clipboard's first line and ">".
        // For "\r\ntwo" that line is empty and the paste merely deletes the selection, which still
        // counts as a modification.
        editor->Lines().SetTextStr("<sel>");
        editor->SetRowCol(0, 1);
        editor->StartSelection();
        editor->SetRowCol(0, 4);
        editor->ExtendSelection();
        editor->SetModified(false);
        surface.FakeClipboard().Items = {{std::string(platform::CF_TEXT), c.clip}};
        editor->PasteFromClipboard();
        EXPECT_EQ(Text(), c.expected);
        EXPECT_TRUE(editor->Modified());
        ExpectOneRow();
    }
}

TEST_F(OneRowEditor, ALineBreakFromAnyOtherWayIsCutOffWithWhatFollowsIt) {
    struct Case {
        const char* what;
        std::function<void(TKestoEditorBaseOneRow&)> edit;
        std::string expected;
    };
    // Each edit starts from "ab" with the caret at column 2. Inserting "12\r\n34" there gives
    // "ab12", since the break and everything after it go. An added line would be a second row, so
    // nothing of it remains.
    const std::vector<Case> cases{
        {"selected text set by a program", [](auto& e) { e.SetSelTextBuf("12\r\n34"); }, "ab12"},
        {"the whole text", [](auto& e) { e.Lines().SetTextStr("first\nsecond\n"); }, "first"},
        {"a text ending in a break", [](auto& e) { e.Lines().SetTextStr("only\r\n"); }, "only"},
        {"a box paste", [](auto& e) { e.PasteBoxText("x\r\ny\r\n"); }, "abx"},
        {"an added line", [](auto& e) { e.Lines().Add("more"); }, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->Lines().SetTextStr("ab");
        editor->SetRowCol(0, 2);
        c.edit(*editor);
        EXPECT_EQ(Text(), c.expected);
        ExpectOneRow();
        EXPECT_EQ(editor->Row(), 0);
        // The caret may not be left beyond the end of the shortened text.
        EXPECT_LE(editor->Col(), static_cast<int>(c.expected.size()));
    }
}

TEST_F(OneRowEditor, TheWheelAndTheDownKeyLeaveTheViewOnRowZero) {
    TypeText("text");
    // Three notches downwards; the key and the explicit scroll to row 5 then try the same by other
    // routes.
    editor->MouseWheel({-120 * 3, 0, 5, 5});
    editor->KeyDown({platform::VK_DOWN, 0, 0, false});
    editor->ScrollToRow(5);
    EXPECT_EQ(editor->TopRow(), 0);
    EXPECT_EQ(editor->Row(), 0);
}

TEST_F(OneRowEditor, ADoubleClickSelectsTheWordAtTheCaret) {
    editor->Lines().SetTextStr("find this word");
    // Column 7 is the "i" of "this", which covers columns 5 to 8. The press and release at the
    // same point come first, as they do in a real double click.
    const int x = editor->GetTextLeft() + editor->ColWidth() * 7;
    const int y = editor->GetTopMargin() + 1;
    editor->MouseDown({platform::TMouseButton::mbLeft, 0, x, y});
    editor->MouseUp({platform::TMouseButton::mbLeft, 0, x, y});
    editor->MouseDoubleClick({platform::TMouseButton::mbLeft, 0, x, y});
    EXPECT_EQ(editor->GetSelText(), "this");
}

}  // namespace
}  // namespace tev::editorctl::testing
