// The extended editor: duplicate-line removal in every key mode, even-line backgrounds, the
// wrap-column line and underline, the frame, row marks, the encoded text in memory and the
// name a Save As takes.

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "editorctl/KestoEditorFixture.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl::testing {
namespace {

namespace fnd = foundation;

using ExtendedEditor = KestoEditorTest;

// One removal: the rows that go in and the rows that must be left, in their old order, when the
// first row of each key stays.
struct TDuplicateCase {
    int mode;
    bool caseSensitive;
    std::string lines;  // each line ends with CR LF
    std::string kept;
};

// Each mode on a small fixture of its own, where its key differs from the whole line.
const TDuplicateCase kDuplicateCases[] = {
    {dkWholeLine, true, "b\r\na\r\nb\r\nB\r\n", "b\r\na\r\nB\r\n"},
    {dkWholeLine, false, "b\r\na\r\nb\r\nB\r\n", "b\r\na\r\n"},
    {dkBeforeFirstComma, true, "b,1\r\na,2\r\nb,3\r\nx\r\ny\r\n", "b,1\r\na,2\r\nx\r\ny\r\n"},
    {dkBeforeSecondComma, true, "a,b,1\r\na,b,2\r\na,c,1\r\n", "a,b,1\r\na,c,1\r\n"},
    {dkBeforeFirstTab, true, "k\t1\r\nk\t2\r\nj\t1\r\n", "k\t1\r\nj\t1\r\n"},
    {dkBeforeSecondTab, true, "k\t1\tx\r\nk\t1\ty\r\nk\t2\tx\r\n", "k\t1\tx\r\nk\t2\tx\r\n"},
    {dkBeforeFirstSpace, true, "x  1\r\nx 2\r\ny 1\r\n", "x  1\r\ny 1\r\n"},
    {dkBeforeSecondSpace, true, "x  1 a\r\nx 1  b\r\nx 2 a\r\n", "x  1 a\r\nx 2 a\r\n"},
};

// Runs of spaces count as one separator: "x  1 a" and "x 1  b" have the same key before the second
// space, so the later one goes, while "x 2 a" stays.
TEST_F(ExtendedEditor, DuplicateLinesGoByTheKeyOfEachModeKeepingTheFirstInOrder) {
    for (const TDuplicateCase& c : kDuplicateCases) {
        SCOPED_TRACE(c.mode);
        // The rows before and after the selection must come through untouched; "tail" has no line
        // break, so the end of the text is covered too.
        const std::string text = "head\r\n" + c.lines + "tail";
        SetText(text);
        const int lines = static_cast<int>(std::count(c.lines.begin(), c.lines.end(), '\n'));
        // The selection ends at column 0 of "tail" and so holds just the rows of the case. The
        // first case has 4 rows: from row 1 to the start of row 5.
        Select(1, 0, 1 + lines, 0);
        editor->DeleteDuplicateLines(c.mode, c.caseSensitive);
        EXPECT_EQ(Text(), "head\r\n" + c.kept + "tail");
        // One Undo has to bring back every removed row, so the whole removal must be a single undo
        // step.
        editor->Undo();
        EXPECT_EQ(Text(), text);
    }
}

TEST_F(ExtendedEditor, DuplicateRemovalWithoutADuplicateOrAMultiRowSelectionChangesNothing) {
    SetText("a\r\nb\r\nc\r\n");
    // The flag is cleared after SetText, so a set flag below could only come from the removal.
    editor->SetModified(false);
    Select(0, 0, 3, 0);
    editor->DeleteDuplicateLines(dkWholeLine, true);
    EXPECT_FALSE(editor->Modified());
    SetText("a a\r\n");
    editor->SetModified(false);
    // The selection lies within one row; the repeated "a" there is no duplicate line.
    Select(0, 0, 0, 3);
    editor->DeleteDuplicateLines(dkWholeLine, true);
    EXPECT_FALSE(editor->Modified());
    SetText("a\r\na\r\n");
    // Here the two rows really are duplicates, and the selection covers both, yet in this
    // selection mode they stay.
    editor->SetSelectionMode(true);
    Select(0, 0, 1, 1);
    editor->DeleteDuplicateLines(dkWholeLine, true);
    EXPECT_EQ(Text(), "a\r\na\r\n");
}

TEST_F(ExtendedEditor, EvenLinesTakeTheirColourByTheNumberingBase) {
    editor->ExMarks().EvenLine().SetColor(0x00EEEE);
    editor->ExMarks().EvenLine().SetVisible(true);
    EXPECT_EQ(editor->GetRowBkColor(0), editor->Color());
    EXPECT_EQ(editor->GetRowBkColor(1), 0x00EEEEu);
    EXPECT_EQ(editor->GetRowBkColor(3), 0x00EEEEu);
    editor->Leftbar().SetZeroBase(true);
    EXPECT_EQ(editor->GetRowBkColor(0), 0x00EEEEu);
    EXPECT_EQ(editor->GetRowBkColor(1), editor->Color());
    editor->ExMarks().EvenLine().SetVisible(false);
    EXPECT_EQ(editor->GetRowBkColor(0), editor->Color());
}

// The vertical lines in the wrap colour that a paint drew.
int WrapLinesDrawn(platform::TFakeSurface& surface, TColor color) {
    int n = 0;
    for (const platform::TCanvasOp& op : surface.FakeCanvas().Ops)
        if (op.Kind == platform::TCanvasOp::opLine && op.Color == color && op.From.X == op.To.X)
            ++n;
    return n;
}

TEST_F(ExtendedEditor, TheWrapColumnLineIsDrawnOnlyWhileWrapping) {
    Attach();
    surface.SetSize(800, 200);
    SetText("text\r\n");
    editor->SetWrapColor(0x00AA00);
    // The wrap mark is switched on while word wrap is still off; the first paint must therefore
    // draw no line.
    editor->SetWrapMode(true);
    surface.Update();
    EXPECT_EQ(WrapLinesDrawn(surface, 0x00AA00), 0);
    editor->List().WrapOption().SetWrapByte(20);
    editor->SetWordWrap(true);
    // The fake canvas keeps the operations of earlier paints, so they are dropped first; the whole
    // surface is then invalidated to get a full repaint.
    surface.FakeCanvas().Ops.clear();
    surface.InvalidateAll();
    surface.Update();
    // Without this check the loop below could pass by finding no line to compare.
    ASSERT_GT(WrapLinesDrawn(surface, 0x00AA00), 0);
    // The line stands 20 columns right of where the text begins, matching the wrap width of 20
    // bytes.
    const int x = editor->GetTextLeft() + 20 * editor->ColWidth();
    for (const platform::TCanvasOp& op : surface.FakeCanvas().Ops) {
        if (op.Kind == platform::TCanvasOp::opLine && op.Color == 0x00AA00u) {
            EXPECT_EQ(op.From.X, x);
        }
    }
}

TEST_F(ExtendedEditor, TheCaretRowUnderlineEndsAtTheWrapColumn) {
    Attach();
    surface.SetSize(800, 200);
    SetText("text\r\n");
    editor->List().WrapOption().SetWrapByte(20);
    editor->SetWordWrap(true);
    surface.FakeCanvas().Ops.clear();
    // The underline is drawn by a direct call, without a paint, so the list holds just what this
    // call draws.
    editor->DrawUnderline(0);
    const TColor color = editor->Marks().Underline().Color();
    // The expectations in the loop run only for matching lines; the flag makes the test fail when
    // there is none.
    bool drawn = false;
    for (const platform::TCanvasOp& op : surface.FakeCanvas().Ops) {
        if (op.Kind != platform::TCanvasOp::opLine || op.Color != color) continue;
        drawn = true;
        EXPECT_EQ(op.From.X, editor->GetTextLeft());
        // The end is the wrap column, not the right edge of the 800 pixel surface.
        EXPECT_EQ(op.To.X, editor->GetTextLeft() + 20 * editor->ColWidth());
    }
    EXPECT_TRUE(drawn);
}

TEST_F(ExtendedEditor, TheFrameIsAnEtchedEdgeRoundTheWindow) {
    Attach();
    editor->SetFrameView(true);
    surface.FakeCanvas().Ops.clear();
    surface.Update();
    int grey = 0, white = 0;
    for (const platform::TCanvasOp& op : surface.FakeCanvas().Ops) {
        if (op.Kind != platform::TCanvasOp::opLine) continue;
        // Each comparison adds 0 or 1, so one pass counts both colours; four lines of each make
        // the two-tone edge.
        grey += op.Color == platform::clGray;
        white += op.Color == platform::clWhite;
    }
    EXPECT_EQ(grey, 4);
    EXPECT_EQ(white, 4);
}

TEST_F(ExtendedEditor, BookmarksAndErrorLinesAreClearedWithoutTouchingOtherMarks) {
    SetText("a\r\nb\r\n");
    engine::TEditorScreenStrings& list = editor->List();
    list.SetRowMarks(0, 0x8003);  // error line, bookmarks 0 and 1
    list.SetRowMarks(1, 0x0600);  // bookmarks 9 and mark 0
    // In row 0 this takes out just the bit 0x0002, so 0x8003 becomes 0x8001; the bits 0x0600 of
    // row 1 stay.
    editor->ClearBookmarks();
    EXPECT_EQ(list.GetRowMarks(0), 0x8001);
    EXPECT_EQ(list.GetRowMarks(1), 0x0600);
    // Now 0x8000 goes as well, and 0x0001 is the one bit this call leaves in row 0.
    editor->ClearAllRowMarks();
    EXPECT_EQ(list.GetRowMarks(0), 0x0001);
}

TEST_F(ExtendedEditor, TextInMemoryIsWrittenInTheEditorsCode) {
    editor->SetCharCode(fnd::ccUnicode);
    // The lone LF becomes CR LF and the last line gets a break too: 2 bytes of mark and 6 units of
    // 2 bytes make 14. The length is given because the literal holds NULs.
    EXPECT_EQ(editor->SaveToMemoryStream("a\nb"), std::string("\xFF\xFE"
                                                              "a\0\r\0\n\0b\0\r\0\n\0",
                                                              14));
    // ccAuto names no encoding to write in, so the result is empty.
    editor->SetCharCode(fnd::ccAuto);
    EXPECT_EQ(editor->SaveToMemoryStream("a"), "");
}

TEST_F(ExtendedEditor, SaveAsTakesTheNameOnlyWhenTheSaveSucceeded) {
    test::TempFolder dir;
    SetText("x");
    // The parent folders do not exist, so the save cannot create its file and the control must
    // stay untitled.
    const std::u16string bad = platform::NativeToWide(dir / "no/such/folder.txt");
    EXPECT_FALSE(editor->SaveAs(bad, fnd::ccSJIS, fnd::lbCRLF, false, false));
    EXPECT_TRUE(editor->FileName().empty());
    const std::u16string good = platform::NativeToWide(dir / "saved.txt");
    EXPECT_TRUE(editor->SaveAs(good, fnd::ccSJIS, fnd::lbCRLF, false, false));
    EXPECT_EQ(editor->FileName(), good);
}

TEST_F(ExtendedEditor, TabsAreExpandedInTheSavedBytesWhenAsked) {
    // A tab fills up to the next multiple of 4: at column 0 it becomes four spaces, after "b"
    // three.
    editor->Caret().SetTabSpaceCount(4);
    SetText("\ta\r\nb\tc");
    std::string bytes;
    // The "true" asks for the tabs to be expanded. The line break is converted in the same step,
    // CR LF to LF, and the last line, which has none, gets none.
    ASSERT_TRUE(editor->EncodeForSave(u"x", fnd::ccSJIS, fnd::lbLF, true, bytes));
    EXPECT_EQ(bytes, "    a\nb   c");
}

}  // namespace
}  // namespace tev::editorctl::testing
