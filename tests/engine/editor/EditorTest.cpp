// The editor control core: creation through the factories, properties and their change
// path, the fountain, sharing a row list, the window's events and painting on the grid.

#include <algorithm>

#include "EditorFixture.h"
#include "platform/core/StringList.h"

namespace tev::engine::testing {
namespace {

using platform::TCanvasOp;

// Adds nothing: its type alone lets the test see, by dynamic_cast, which factory made the editor's
// caret.
class TOwnCaret : public TEditorCaret {};

class TOwnList : public TEditorScreenStrings {
protected:
    // The constructor is protected, so the list can be made only through the Create of the base
    // class, which needs this friendship to reach it.
    friend class TEditorScreenStrings;
    TOwnList() = default;
};

// A derived editor substitutes its own classes through the factory slots.
class TOwnEditor : public TEditor {
public:
    // The key comes from TEditor::Create, which hands on its own arguments after it, here the tag.
    // Going through Create matters because a virtual call made in the base constructor would not
    // reach the overrides below.
    explicit TOwnEditor(TCreateKey key, int tag) : TEditor(key) { SetTag(tag); }

    std::unique_ptr<TEditorCaret> CreateCaretObject() override {
        auto caret = std::make_unique<TOwnCaret>();
        // The caret reports its changes only through this handler. A factory that leaves it out
        // gives an editor that does not notice a new tab width; the test below checks this through
        // the undo list.
        caret->OnChange = [this](platform::TPersistent* sender) { PropertyChanged(sender); };
        return caret;
    }
    TEditorScreenStrings* CreateScreenStrings() override {
        return TEditorScreenStrings::Create<TOwnList>();
    }
    void GetDelimiters(TDelimiterSet& delimiters) override {
        // The base fills in its own delimiters first; the derived editor adds to them instead of
        // replacing them.
        TEditor::GetDelimiters(delimiters);
        delimiters.set('_');
    }
};

TEST(EditorCreation, TheInitialiserReachesTheFactoriesOfTheDerivedEditor) {
    // This test does not use the EditorTest fixture, so it registers the view fountain itself,
    // before an editor is created.
    TTestViewFountain::Register();
    auto editor = TEditor::Create<TOwnEditor>(7);
    EXPECT_EQ(editor->Tag(), 7);
    EXPECT_NE(dynamic_cast<TOwnCaret*>(&editor->Caret()), nullptr);
    EXPECT_NE(dynamic_cast<TOwnList*>(&editor->List()), nullptr);
    EXPECT_TRUE(editor->Delimiters().test('_'));
    EXPECT_EQ(editor->RowAttributes(0), "");

    // Gives the undo list an entry to lose. The tab width change then goes from the caret object
    // through its OnChange to the editor's PropertyChanged, and the entry is gone.
    editor->Lines().Add("a");
    ASSERT_TRUE(editor->CanUndo());
    editor->Caret().SetTabSpaceCount(4);
    EXPECT_FALSE(editor->CanUndo()) << "the own caret object is wired to the editor";
}

TEST_F(EditorTest, ValuesAfterConstruction) {
    EXPECT_EQ(editor->Color(), 0xFFFFFFu);
    EXPECT_EQ(editor->Font().Name(), Sjis(u"ＭＳ ゴシック"));
    EXPECT_EQ(editor->Font().Size(), 12);
    EXPECT_EQ(editor->Font().Color(), platform::clBlack);
    EXPECT_EQ(editor->BorderStyle(), bsNone);
    EXPECT_EQ(editor->HitStyle(), hsSelect);
    EXPECT_EQ(editor->ScrollBars(), ssNone);
    EXPECT_EQ(editor->ScrollbarSumOption(), ksAutoSize);
    EXPECT_TRUE(editor->HScrollMaxAuto());
    EXPECT_TRUE(editor->SkipEmptyRowIndent());
    EXPECT_TRUE(editor->WantTabs());
    EXPECT_TRUE(editor->WantReturns());
    EXPECT_FALSE(editor->ReadOnly());
    EXPECT_FALSE(editor->WordWrap());
    EXPECT_EQ(editor->RowMargin(), 0);
    EXPECT_EQ(editor->Fountain(), nullptr);
    // With no fountain attached, the one that belongs to the view does the colouring.
    EXPECT_EQ(editor->ActiveFountain(), &editor->View().Fountain().ViewFountain());
    EXPECT_NE(editor->PopupMenu(), nullptr);
    EXPECT_EQ(editor->RowCount(), 0);
    EXPECT_EQ(editor->UndoListMax(), 64);
    // A limit of 0 is ignored, not taken as "no undo": the old value stays.
    editor->SetUndoListMax(0);
    EXPECT_EQ(editor->UndoListMax(), 64);
    editor->SetUndoListMax(200);
    EXPECT_EQ(editor->UndoListMax(), 200);
}

TEST_F(EditorTest, OnlyATabWidthChangeOfTheCaretSettingsClearsUndo) {
    Attach();
    editor->Lines().Add("text");
    ASSERT_TRUE(editor->CanUndo());
    editor->Caret().SetKeepCaret(true);
    editor->Caret().SetStyle(csBrief);
    EXPECT_TRUE(editor->CanUndo()) << "columns stay valid";
    // A new tab width moves the columns of the text behind a tab, so places kept for undo would no
    // longer fit, and the whole undo list is dropped.
    editor->Caret().SetTabSpaceCount(4);
    EXPECT_FALSE(editor->CanUndo());
}

TEST_F(EditorTest, AnAttachedFountainColoursUntilItIsDestroyed) {
    Attach();
    SetText("one\r\ntwo\r\nthree");
    // Held by a pointer so that the test can destroy it while the editor still uses it.
    auto fountain = std::make_unique<TTestFountain>();
    editor->SetFountain(fountain.get());
    EXPECT_EQ(editor->ActiveFountain(), fountain.get());
    EXPECT_EQ(editor->List().StatesFountain(), fountain.get());
    // Only growth of this count is checked, as how many parsers a pass creates is not what the
    // test is about.
    const int parsers = fountain->parsersCreated;
    EXPECT_GT(parsers, 0) << "the rows are parsed again";

    surface.Painted.clear();
    // Tells the listeners of the fountain that it changed. The editor parses at once but only
    // marks its area for painting, so the check below looks at the pending damage and not at what
    // was painted.
    fountain->changes.Changed();
    EXPECT_GT(fountain->parsersCreated, parsers) << "a change of the fountain re-parses";
    EXPECT_FALSE(surface.PendingDamage().IsEmpty()) << "and repaints";

    // The editor does not own the fountain and must drop its pointer when told of the destruction;
    // the list, which keeps states parsed with it, has to change over to the view's fountain as
    // well.
    fountain.reset();
    EXPECT_EQ(editor->Fountain(), nullptr);
    EXPECT_EQ(editor->ActiveFountain(), &editor->View().Fountain().ViewFountain())
        << "the view's own fountain colours again";
    EXPECT_EQ(editor->List().StatesFountain(), editor->ActiveFountain());
    editor->Lines().Add("four");  // parsing and painting go on without it
    surface.Update();
    EXPECT_EQ(editor->Lines().Count(), 4);
}

// Two views of one list with the same fountain: whichever hears of its destruction first,
// nobody parses with it any more (it is half destroyed by then).
TEST_F(EditorTest, AFountainOfTwoViewsOfOneListGoesWithoutBeingParsedAgain) {
    SetText("one\r\ntwo");
    auto other = TEditor::Create();
    other->ShareRowList(editor.get());
    auto fountain = std::make_unique<TTestFountain>();
    other->SetFountain(fountain.get());  // the view that is not the reference hears first
    editor->SetFountain(fountain.get());
    fountain.reset();
    EXPECT_EQ(editor->Fountain(), nullptr);
    EXPECT_EQ(other->Fountain(), nullptr);
    // The states in the shared list belong to both views, so it must end with the fountain that is
    // now active and not with the one that is gone.
    EXPECT_EQ(editor->List().StatesFountain(), editor->ActiveFountain());
}

TEST_F(EditorTest, ViewAndReservedWordChangesParseTheRowsAgain) {
    SetText("one\r\ntwo");
    // The cast relies on the view's fountain being of the registered test class, which counts the
    // parsers it creates.
    auto& own = static_cast<TTestViewFountain&>(editor->View().Fountain());
    int parsers = own.parsersCreated;
    editor->View().SetCommenter("//");
    EXPECT_GT(own.parsersCreated, parsers) << "a view change re-parses";

    parsers = own.parsersCreated;
    platform::TStringList words;
    words.Add("one");
    editor->SetReserveWordList(words);
    EXPECT_EQ(editor->ReserveWordList().Text(), words.Text());
    EXPECT_GT(own.parsersCreated, parsers);
    parsers = own.parsersCreated;
    // The words are compared by content, so setting an equal list does not cost another pass over
    // the rows.
    editor->SetReserveWordList(words);
    EXPECT_EQ(own.parsersCreated, parsers) << "the same words change nothing";
}

TEST_F(EditorTest, ASettingsHolderGivesAndTakesTheEditorsSettings) {
    auto holder = CreateComponent<TEditorProp>();
    // A fresh holder writes its own defaults over the editor's values: the colour was 0xFFFFFF and
    // the font another one.
    holder->AssignToEditor(*editor);
    EXPECT_EQ(editor->Color(), platform::clWindow);
    EXPECT_EQ(editor->Font().Name(), "FixedSys");
    EXPECT_FALSE(editor->WordWrap());
    EXPECT_TRUE(editor->HScrollMaxAuto());

    auto wrapping = TEditor::Create();
    wrapping->WrapOption().SetWrapByte(30);
    wrapping->SetWordWrap(true);
    // From here the holder carries the wrapping editor's settings, and giving them to the first
    // editor passes them on without the two editors knowing each other.
    holder->AssignFromEditor(*wrapping);
    SetText(std::string(70, 'x'));
    // The text is already there, so taking the settings must also wrap it anew: 70 letters at 30 a
    // row make 30 + 30 + 10, three rows.
    holder->AssignToEditor(*editor);
    EXPECT_TRUE(editor->WordWrap());
    EXPECT_EQ(editor->WrapOption().WrapByte(), 30);
    EXPECT_EQ(editor->RowCount(), 3);
}

TEST_F(EditorTest, AFreedEditorLeavesTheFountainsChangeList) {
    // The fountain outlives the editor here, the reverse of the tests above, so it is the editor
    // that has to take itself off the list.
    TTestFountain fountain;
    editor->SetFountain(&fountain);
    EXPECT_EQ(fountain.changes.Count(), 1);
    editor->SetFountain(&fountain);
    EXPECT_EQ(fountain.changes.Count(), 1) << "setting the same fountain again does nothing";
    editor.reset();
    EXPECT_EQ(fountain.changes.Count(), 0);
    // A listener left behind would be called here after it was freed.
    fountain.changes.Changed();
}

TEST_F(EditorTest, SharedRowListsShowOneDocumentInBothEditors) {
    SetText("first\r\nsecond");
    auto other = TEditor::Create();
    other->ShareRowList(editor.get());
    ASSERT_EQ(&other->List(), &editor->List());
    EXPECT_EQ(editor->List().EditorCount(), 2);

    editor->Lines().Put(0, "changed");
    EXPECT_EQ(other->Lines().Get(0), "changed");
    // The edit was made through the first editor and is undone through the second: the undo
    // entries go with the shared rows, not with the view.
    other->Undo();
    EXPECT_EQ(editor->Lines().Get(0), "first");

    // Sharing the list it already views changes nothing (it used to free the list).
    other->ShareRowList(editor.get());
    editor->ShareRowList(editor.get());
    editor->ShareRowList(nullptr);
    EXPECT_EQ(editor->List().EditorCount(), 2);

    // The editor that brought the list goes first. The rows must live on for the other one, as
    // they end only with their last editor.
    editor.reset();
    EXPECT_EQ(other->Lines().Text(), "first\r\nsecond");
    other->Lines().Add("third");
    EXPECT_EQ(other->List().EditorCount(), 1);
}

TEST_F(EditorTest, SharingAnotherListPutsTheCaretOnALegalPlaceOfIt) {
    Focus();
    std::string long_text;
    for (int i = 0; i < 50; ++i) long_text += "0123456789\r\n";
    SetText(long_text);
    // A place that the two-row list does not have: both the caret and the scroll position must be
    // brought back when the lists change.
    editor->SetRowCol(40, 9);
    auto small = TEditor::Create();
    small->Lines().SetTextStr("ab\r\n" + Sjis(u"あい"));
    editor->ShareRowList(small.get());
    EXPECT_EQ(editor->RowCount(), 2);
    EXPECT_EQ(editor->Row(), 1) << "the last row, which has no line break";
    EXPECT_LE(editor->TopRow(), 1);
    EXPECT_FALSE(editor->CaretOutOfView());
    editor->Caret().SetFreeCaret(false);
    // い covers columns 2 and 3. Without the free caret, column 3 is not a legal place, and the
    // caret goes back to the start of the character.
    editor->SetRowCol(1, 3);
    EXPECT_EQ(editor->Col(), 2) << "not inside い";
}

// A batch of Lines is held on the list the editor shows: it moves with the editor to
// another list (the first one goes with its last editor) and ends when the editor goes.
TEST_F(EditorTest, ALinesBatchFollowsTheEditorsListAndEndsWithTheEditor) {
    auto other = TEditor::Create();
    other->Lines().SetTextStr("x\r\n");
    int changes = 0;
    // Counts the changes that the second editor reports, so it shows whether the batch, begun on
    // the first editor, holds the list they come to share.
    other->OnChange = [&](platform::TPersistent*) { ++changes; };

    editor->Lines().BeginUpdate();
    // This line goes into the first list, which the editor leaves with the next call, so "a" does
    // not appear in the text at the end.
    editor->Lines().Add("a");
    editor->ShareRowList(other.get());
    other->Lines().Add("y");
    EXPECT_EQ(changes, 0) << "the batch goes on on the shared list";
    editor->Lines().EndUpdate();
    EXPECT_EQ(changes, 1);
    // What the batch hid at its beginning must be given back, though the editor has changed its
    // list in between.
    EXPECT_EQ(editor->CaretHideCount(), 0);

    editor->Lines().BeginUpdate();
    editor->Lines().Add("b");
    // The batch is still open. If the editor took it along unfinished, the shared list would stay
    // held and the other editor would never report a change again.
    editor.reset();
    EXPECT_EQ(changes, 2) << "the batch ended with the editor";
    other->Lines().Add("c");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(other->Lines().Text(), "x\r\ny\r\nb\r\nc\r\n");
}

TEST_F(EditorTest, TheLinesPropertyGoesThroughTheFacade) {
    Attach();
    WrapAt(20);
    platform::TStringList source;
    // The first string holds a line break and becomes two lines, which with the 30 letters makes
    // three. Wrapped at 20, the letters take rows 2 and 3, so there are four rows, and row 2 is
    // the one that goes on in the next.
    source.Add("one\r\ntwo");
    source.Add(std::string(30, 'x'));
    editor->SetLines(source);
    EXPECT_EQ(editor->Lines().Count(), 3) << "line breaks inside a string split it";
    EXPECT_EQ(editor->RowCount(), 4) << "the long line is wrapped";
    EXPECT_EQ(editor->GetRowAttribute(2), raWrapped);
}

TEST_F(EditorTest, EditsRepaintAndReportTheChange) {
    Attach();
    SetText("abc\r\ndef");
    int changes = 0;
    editor->OnChange = [&](platform::TPersistent* sender) {
        EXPECT_EQ(sender, editor.get());
        ++changes;
    };
    surface.Painted.clear();
    editor->Lines().Put(1, "xyz");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(editor->Modified());
    const TRect row1 = editor->RowRect(1);
    // Looks for one painted rectangle that covers the whole text height of the row; how many
    // others were painted, or how much larger it is, does not matter.
    EXPECT_TRUE(std::any_of(surface.Painted.begin(), surface.Painted.end(), [&](const TRect& r) {
        return r.Top <= row1.Top && r.Bottom >= row1.Top + editor->FontHeight();
    })) << "the edited row is painted at once";
    EXPECT_TRUE(surface.PendingDamage().IsEmpty());
}

TEST_F(EditorTest, TheWindowShowsTheRowsOnTheCellGrid) {
    Attach();
    SetText("abc\r\n\t" + Sjis(u"あい"));
    // Cleared before everything is painted once, so that the list holds a single full pass with
    // one text for each row.
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    std::vector<TCanvasOp> texts = surface.FakeCanvas().TextOps();
    ASSERT_EQ(texts.size(), 2u);
    const int left = editor->GetTextLeft(), top = editor->GetTopMargin();
    EXPECT_EQ(texts[0].Text, "abc");
    EXPECT_EQ(texts[0].From, (TPoint{left, top}));
    EXPECT_EQ(texts[0].CellWidth, editor->ColWidth());
    // The tab starts at column 0 and fills eight columns. Its spaces are part of the text drawn,
    // so the row still starts at the left edge.
    EXPECT_EQ(texts[1].Text, "        " + Sjis(u"あい")) << "tabs are painted as spaces";
    EXPECT_EQ(texts[1].From, (TPoint{left, top + editor->RowHeight()}));
}

// A row far longer than 32768 bytes shows whatever part of its first 32768 columns is
// scrolled into view, and only that part goes to the canvas; beyond them nothing is drawn.
TEST_F(EditorTest, OnlyTheVisibleColumnsOfARowAreDrawn) {
    surface.SetSize(400, 60);
    Attach();
    // The letters change at column 32760, so the first character drawn tells which part of the row
    // is shown. Row 0 has 42760 columns and row 1 has 45000.
    SetText(std::string(32760, 'a') + std::string(10000, 'b') + "\r\n" + std::string(25000, 'c') +
            Sjis(std::u16string(10000, u'あ')));
    const int left = editor->GetTextLeft(), cw = editor->ColWidth();
    for (const int topCol : {0, 32765}) {
        SCOPED_TRACE(topCol);
        editor->SetTopCol(topCol);
        ASSERT_EQ(editor->TopCol(), topCol);
        surface.FakeCanvas().Ops.clear();
        surface.InvalidateAll();
        surface.Update();
        const std::vector<TCanvasOp> texts = surface.FakeCanvas().TextOps();
        ASSERT_EQ(texts.size(), 2u);
        for (const TCanvasOp& op : texts) {
            // Three bytes more than the visible columns are allowed, since characters cut by
            // either edge are drawn whole.
            EXPECT_LE(op.Text.size(), static_cast<size_t>(editor->VisibleCols() + 3));
            // The text may start a little left of the edge, when a character is half scrolled off,
            // but not right of it, which would leave a gap.
            EXPECT_GE(op.From.X, left - 2 * cw);
            EXPECT_LE(op.From.X, left);
            // The first character drawn is the one at the left edge.
            const int firstCol = topCol + (op.From.X - left) / cw;
            if (op.From.Y == editor->GetTopMargin()) {
                EXPECT_EQ(op.Text[0], firstCol < 32760 ? 'a' : 'b');
            }
        }
    }
    // Half a double-byte character scrolled off: the character is placed at its own cell.
    const TCanvasOp second = surface.FakeCanvas().TextOps()[1];
    // Row 1 has its double-byte characters from column 25000 on, each starting at an even column.
    // Column 32765 is thus the second half of the one at 32764, which is drawn one cell left of
    // the edge.
    EXPECT_EQ(second.From.X, left - cw);
    EXPECT_EQ(second.Text.substr(0, 2), Sjis(u"あ"));

    // Both rows still have text at this column, so it is the limit of 32768 columns, and not the
    // end of the rows, that leaves the window empty.
    editor->SetTopCol(40001);
    ASSERT_EQ(editor->TopCol(), 40001);
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    EXPECT_TRUE(surface.FakeCanvas().TextOps().empty());
}

// A lead byte without a valid trail byte is a character of one cell, as the caret columns
// count it: scrolled one column on, the row is drawn from the character after it.
TEST_F(EditorTest, AStrayLeadByteIsDrawnAsOneCell) {
    surface.SetSize(400, 60);
    Attach();
    // The two literals are kept apart because a hex escape takes all the hex digits that follow
    // it: written as one, the "1" would become part of the byte. As "1" is no valid trail byte,
    // 0x81 stays a character by itself.
    SetText(
        "\x81"
        "1" +
        std::string(200, 'a'));
    // Column 0 is the stray byte and column 1 the "1". Taken as a double-byte pair, the two would
    // be drawn from one cell left of the edge, starting with the stray byte.
    editor->SetTopCol(1);
    ASSERT_EQ(editor->TopCol(), 1);
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    const std::vector<TCanvasOp> texts = surface.FakeCanvas().TextOps();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].From.X, editor->GetTextLeft());
    EXPECT_EQ(texts[0].Text.substr(0, 2), "1a");
}

TEST_F(EditorTest, FocusCreatesTheCaretAndKeysReachTheEditor) {
    Attach();
    SetText("abc");
    std::vector<std::uint16_t> pressed;
    // The key is 16 bits wide, so a double-byte character arrives as one key and not as two;
    // 0x82A0 is あ.
    editor->OnKeyPress = [&](platform::TPersistent*, std::uint16_t& key) {
        pressed.push_back(key);
    };
    int moves = 0;
    editor->OnCaretMoved = [&](platform::TPersistent*) { ++moves; };

    surface.SetFocus();
    EXPECT_TRUE(surface.FakeCaret().Created);
    EXPECT_TRUE(surface.FakeCaret().Visible);
    EXPECT_EQ(surface.FakeCaret().Pos, editor->CaretPixelPos());
    EXPECT_EQ(surface.FakeCaret().Width, 2);
    EXPECT_EQ(surface.FakeCaret().Height, editor->FontHeight());
    editor->SetCol(2);
    EXPECT_EQ(surface.FakeCaret().Pos.X, editor->GetTextLeft() + 2 * editor->ColWidth());
    // The place where an input method shows its text must follow the caret, or the composition
    // would appear where the caret was before.
    EXPECT_EQ(surface.CompositionPos, surface.FakeCaret().Pos);
    EXPECT_GT(moves, 0);

    surface.EventSink()->Char({0x82A0, 1});
    EXPECT_EQ(pressed, std::vector<std::uint16_t>{0x82A0});

    {
        TCaretHideGuard hide(editor.get());
        // The guards are counted: the caret stays hidden until both have ended, and then it shows
        // again without any further call.
        TCaretHideGuard nested(editor.get());
        EXPECT_FALSE(surface.FakeCaret().Visible);
    }
    EXPECT_TRUE(surface.FakeCaret().Visible);

    surface.KillFocus();
    EXPECT_FALSE(surface.FakeCaret().Created);
}

TEST_F(EditorTest, WithoutAWindowTheEditorKeepsItsModelState) {
    // Set before the editor is attached, so that it never gets to measure a font: the column width
    // stays 0 until there is a window.
    surface.SetHasWindow(false);
    Attach();
    SetText("abc\r\ndef");
    editor->SetRowCol(1, 2);
    EXPECT_EQ(editor->Row(), 1);
    EXPECT_EQ(editor->Col(), 2);
    editor->SetTopRow(1);
    EXPECT_EQ(editor->TopRow(), 0) << "no window, no scrolling";
    EXPECT_EQ(editor->ColWidth(), 0);
    EXPECT_FALSE(surface.FakeCaret().Created);

    surface.SetHasWindow(true);
    // The window has come without the editor being told, so Refresh is what makes it measure its
    // cells.
    editor->Refresh();
    EXPECT_EQ(editor->ColWidth(), 8);
}

TEST_F(EditorTest, TheWindowGoingAwayDetachesTheEditor) {
    // A surface of its own, because the test destroys it while the editor is still attached.
    auto window = std::make_unique<platform::TFakeSurface>();
    editor->SetSurface(window.get());
    EXPECT_EQ(window->EventSink(), editor.get());
    // The editor must forget the surface at this moment; the calls below would otherwise reach a
    // destroyed window. Text and caret do not depend on it and go on working.
    window.reset();
    EXPECT_EQ(editor->Surface(), nullptr);
    SetText("still works");
    editor->SetRowCol(0, 3);
    EXPECT_EQ(editor->Col(), 3);
}

}  // namespace
}  // namespace tev::engine::testing
