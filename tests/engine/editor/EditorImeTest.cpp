// The input method: a finished composition typed as one edit (over a selection, in
// overwrite mode, not into a read-only editor), the characters typed after it, the caret
// hidden while the candidate list is open, and the text the input method is told.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

class EditorImeTest : public EditorTest {
protected:
    void SetUp() override { Focus(); }
    void Commit(std::u16string_view text, std::string reading = {}) {
        platform::TImeComposition ime;
        ime.HasResult = true;
        ime.Result = Sjis(text);
        ime.ResultReading = std::move(reading);
        editor->ImeComposition(ime);
    }
};

TEST_F(EditorImeTest, ACommittedResultIsOneUndoStepAndTheNextKeyIsTyped) {
    SetText("xy");
    editor->SetRowCol(0, 1);
    Commit(u"あいう");
    EXPECT_EQ(Text(), "x" + Sjis(u"あいう") + "y");
    EXPECT_EQ(editor->Col(), 7);
    Type("a");
    EXPECT_EQ(Text(), "x" + Sjis(u"あいう") + "ay") << "no echo of the result is skipped";
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(Text(), "xy");
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(EditorImeTest, AResultReplacesTheSelectionOrOverwritesItsWidth) {
    SetText("hello world");
    Select(0, 0, 0, 5);
    Commit(u"日本");
    EXPECT_EQ(Text(), Sjis(u"日本") + " world");

    editor->SetOverWrite(true);
    editor->SetRowCol(0, 5);
    Commit(u"語");
    EXPECT_EQ(Text(), Sjis(u"日本") + " " + Sjis(u"語") + "rld") << "two bytes, two columns";
}

TEST_F(EditorImeTest, AReadOnlyEditorTakesNoResultAndAPreeditNeverEntersTheText) {
    SetText("abc");
    platform::TImeComposition preedit;
    preedit.Preedit = u"にほん";
    editor->ImeComposition(preedit);
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(editor->CanUndo());
    editor->SetReadOnly(true);
    Commit(u"日本");
    EXPECT_EQ(Text(), "abc");
}

TEST_F(EditorImeTest, TheReadingOfTheLastResultIsKept) {
    Commit(u"日本", Sjis(u"にほん"));
    EXPECT_TRUE(editor->ImeReadingAvailable());
    EXPECT_EQ(editor->ImeReading(), Sjis(u"にほん"));
    Commit(u"語");
    EXPECT_FALSE(editor->ImeReadingAvailable());
}

TEST_F(EditorImeTest, TheCandidateListHidesTheCaretUntilItClosesOrTheFocusGoes) {
    SetText("abc");
    editor->SetRowCol(0, 2);
    ASSERT_TRUE(surface.FakeCaret().Visible);
    const platform::TPoint at = surface.FakeCaret().Pos;
    editor->ImeNotify(platform::IMN_OPENCANDIDATE);
    EXPECT_FALSE(surface.FakeCaret().Visible);
    editor->ImeNotify(platform::IMN_OPENCANDIDATE);
    editor->ImeNotify(platform::IMN_CLOSECANDIDATE);
    EXPECT_TRUE(surface.FakeCaret().Visible) << "one close undoes any number of opens";
    EXPECT_EQ(surface.FakeCaret().Pos, at);
    EXPECT_EQ(editor->CaretHideCount(), 0);

    editor->ImeNotify(platform::IMN_OPENCANDIDATE);
    surface.KillFocus();
    EXPECT_EQ(editor->CaretHideCount(), 0) << "the focus going undoes the hiding";
    surface.SetFocus();
    EXPECT_TRUE(surface.FakeCaret().Visible);
}

TEST_F(EditorImeTest, TheInputMethodIsToldTheCaretsLineAndSelection) {
    WrapAt(20);
    SetText("first\r\n" + std::string(18, 'a') + Sjis(u"あいう") + "b\r\nlast");
    ASSERT_EQ(editor->RowCount(), 4);
    editor->SetRowCol(2, 2);  // after い, on the wrapped row
    platform::TImeSurroundingText around = editor->ImeSurroundingText();
    EXPECT_EQ(around.Text, std::u16string(18, u'a') + u"あいうb");
    EXPECT_EQ(around.CursorPos, 20);
    EXPECT_EQ(around.AnchorPos, 20);
    Select(1, 18, 2, 2);
    around = editor->ImeSurroundingText();
    EXPECT_EQ(around.CursorPos, 20);
    EXPECT_EQ(around.AnchorPos, 18);
    EXPECT_EQ(around.Selection, u"あい");
}

}  // namespace
}  // namespace tev::engine::testing
