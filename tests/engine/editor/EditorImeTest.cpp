// The input method: a finished composition typed as one edit (over a selection, in
// overwrite mode, not into a read-only editor), the characters typed after it, the caret
// hidden while the candidate list is open, and the text the input method is told.

#include "EditorFixture.h"

namespace tev::engine::testing {
namespace {

// One event as fcitx5 5.0 with mozc 2.28 sent it to a Qt text widget (QPlainTextEdit),
// recorded: a result, the reading or candidate shown, a replacement around the caret.
struct TRecordedImeEvent {
    std::u16string commit;
    std::u16string preedit;
    int replacementStart = 0;
    int replacementLength = 0;
};

// The column of unit `unit` of a line of `line`'s text (no tabs: a column per Shift-JIS
// byte).
int ColumnOf(std::u16string_view line, int unit) {
    return static_cast<int>(Sjis(line.substr(0, static_cast<size_t>(unit))).size());
}

class EditorImeTest : public EditorTest {
protected:
    void SetUp() override { Focus(); }
    // `line` between two others, the anchor and the caret at units of it.
    void OnLine(std::u16string_view line, int anchor, int caret) {
        SetText("first\r\n" + Sjis(line) + "\r\nlast");
        if (anchor == caret)
            editor->SetRowCol(1, ColumnOf(line, caret));
        else
            Select(1, ColumnOf(line, anchor), 1, ColumnOf(line, caret));
    }
    void Send(const TRecordedImeEvent& e) {
        platform::TImeComposition ime;
        ime.Preedit = e.preedit;
        ime.HasResult = !e.commit.empty();
        ime.Result = Sjis(e.commit);
        ime.ReplacementStart = e.replacementStart;
        ime.ReplacementLength = e.replacementLength;
        editor->ImeComposition(ime);
    }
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

// Reconversion with mozc's own key (変換): the selection offered whole among the text of
// its line, the line told without it once the candidates show, and then the text left as it
// was (cancelled: Escape twice, or Return on the candidate that is the text already) or the
// selection replaced by the candidate chosen, as one undo step.
TEST_F(EditorImeTest, AReconversionIsOfferedTheWholeSelectionAndCancelledOrCommittedExactly) {
    using E = TRecordedImeEvent;
    struct Case {
        const char* what;
        std::u16string line;
        int anchor, caret;  // units of `line`
        std::vector<E> events;
        std::u16string after;  // the line afterwards
    };
    const std::vector<Case> cases{
        {"kanji at the line's start, Escape twice",
         u"全角カタカナと記号",
         0,
         2,
         {{}, {u"", u"全角"}, {u"", u"ぜんかく"}, {u"全角", u""}, {}},
         u"全角カタカナと記号"},
        {"kanji at the line's start, Return on the first candidate",
         u"全角カタカナと記号",
         0,
         2,
         {{}, {u"", u"全角"}, {u"全角", u""}, {}},
         u"全角カタカナと記号"},
        {"kanji at the line's end, the next candidate",
         u"全角カタカナと記号",
         7,
         9,
         {{}, {u"", u"記号"}, {u"", u"揮毫"}, {u"揮毫", u""}, {}},
         u"全角カタカナと揮毫"},
        {"kanji and kana at the line's start, Escape twice",
         u"漢字かなカタカナ混じり文",
         0,
         4,
         {{}, {u"", u"感じかな"}, {u"", u"かんじかな"}, {u"漢字かな", u""}, {}},
         u"漢字かなカタカナ混じり文"},
        {"kana selected backwards, the next candidate",
         u"ひらがなの文",
         4,
         0,
         {{}, {u"", u"ひらがな"}, {u"", u"平仮名"}, {u"平仮名", u""}, {}},
         u"平仮名の文"},
        {"katakana in mid-line, Return",
         u"全角カタカナと記号",
         2,
         6,
         {{}, {u"", u"片仮名"}, {u"片仮名", u""}, {}},
         u"全角片仮名と記号"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnLine(c.line, c.anchor, c.caret);
        const std::string before = Text();
        editor->GetUndoObj().Clear();
        editor->SetModified(false);
        const int from = std::min(c.anchor, c.caret), to = std::max(c.anchor, c.caret);
        const std::u16string selected = c.line.substr(from, to - from);

        platform::TImeSurroundingText told = editor->ImeSurroundingText();
        EXPECT_EQ(told.Text, c.line);
        EXPECT_EQ(told.AnchorPos, c.anchor);
        EXPECT_EQ(told.CursorPos, c.caret);
        EXPECT_EQ(told.Selection, selected) << "the whole selection";

        bool shown = false;
        for (const E& e : c.events) {
            Send(e);
            if (!e.preedit.empty() && !shown) {
                shown = true;
                told = editor->ImeSurroundingText();
                EXPECT_EQ(told.Text, c.line.substr(0, from) + c.line.substr(to))
                    << "the candidates stand in for the selection";
                EXPECT_EQ(told.CursorPos, from);
                EXPECT_EQ(told.AnchorPos, from);
                EXPECT_EQ(Text(), before) << "the document keeps its text meanwhile";
                EXPECT_EQ(surface.CompositionPos.X,
                          editor->GetTextLeft() +
                              (ColumnOf(c.line, from) - editor->TopCol()) * editor->ColWidth());
                EXPECT_EQ(
                    surface.CompositionArea.Covered,
                    ColumnOf(selected, static_cast<int>(selected.size())) * editor->ColWidth())
                    << "drawn in the selection's place";
            }
        }
        EXPECT_EQ(Text(), "first\r\n" + Sjis(c.after) + "\r\nlast");
        const bool changed = c.after != c.line;
        EXPECT_EQ(editor->Modified(), changed);
        EXPECT_EQ(editor->CanUndo(), changed);
        EXPECT_FALSE(editor->GetSelected());
        EXPECT_EQ(editor->Row(), 1);
        EXPECT_EQ(editor->Col(), ColumnOf(c.after, static_cast<int>(c.after.size()) -
                                                       static_cast<int>(c.line.size()) + to))
            << "after the text put in";
        if (changed) {
            editor->Undo();
            EXPECT_EQ(Text(), before) << "one step";
        }
    }
}

// The input method's own edits around the caret: mozc's undo (Ctrl+Back Space after a
// result) takes the result out again and shows it as candidates; a replacement with a
// result; and, over a selection, the selection goes too.
TEST_F(EditorImeTest, AReplacementAroundTheCaretIsAppliedInTheInputMethodsPositions) {
    using E = TRecordedImeEvent;
    struct Case {
        const char* what;
        std::u16string line;
        int anchor, caret;
        std::vector<E> events;
        std::u16string after;
        int caretAfter;  // unit of `after`
    };
    const std::vector<Case> cases{
        {"mozc's undo of a result, then Escape twice",
         u"前感じ",
         3,
         3,
         {{u"", u"", -2, 2}, {u"", u"感じ"}, {u"", u"かんじ"}, {}},
         u"前",
         1},
        {"a result replacing the two characters before the caret",
         u"あいうえお",
         3,
         3,
         {{u"漢字", u"", -2, 2}},
         u"あ漢字えお",
         3},
        {"a deletion after the caret keeps the caret",
         u"あいうえお",
         1,
         1,
         {{u"", u"", 1, 2}},
         u"あいお",
         1},
        {"over a selection, a deletion before it takes it too",
         u"あいうえお",
         2,
         4,
         {{u"", u"", -1, 1}},
         u"あお",
         1},
        {"a range beyond the text is cut to it", u"あい", 1, 1, {{u"x", u"", -5, 9}}, u"x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnLine(c.line, c.anchor, c.caret);
        for (const E& e : c.events) Send(e);
        EXPECT_EQ(Text(), "first\r\n" + Sjis(c.after) + "\r\nlast");
        EXPECT_EQ(editor->Row(), 1);
        EXPECT_EQ(editor->Col(), ColumnOf(c.after, c.caretAfter));
    }
}

TEST_F(EditorImeTest, TheInputMethodMaySelectInItsPositions) {
    OnLine(u"あいうえお", 1, 1);
    platform::TImeComposition ime;
    ime.Selection = platform::TImeSelection{3, -2};
    editor->ImeComposition(ime);
    EXPECT_EQ(editor->GetSelText(), Sjis(u"いう"));
    EXPECT_EQ(editor->ImeSurroundingText().CursorPos, 1) << "the caret where it asked";
    ime.Selection = platform::TImeSelection{4, 0};
    editor->ImeComposition(ime);
    EXPECT_FALSE(editor->GetSelected());
    EXPECT_EQ(editor->Col(), 8);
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
