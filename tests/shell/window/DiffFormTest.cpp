// The compare window over real editor windows on the offscreen desktop: it takes the two
// documents (their windows close), lines them up with their marks and counters as the diff
// says, compares again after edits and with its ignore options, saves the right pane by the
// saving rule, and gives the documents back as editor windows when it closes.

#include "shell/window/DiffForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>

#include "colouring/FountainLoader.h"
#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "common/WindowManager.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/ShellThreads.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/model/ExtPrefs.h"
#include "prefs/pages/PagesDlg.h"
#include "shell/ShellFixture.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/OpenWindowLists.h"
#include "shell/bars/OpenWindowList.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FolderCommands.h"
#include "shell/commands/SettingsFileCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "shell/window/SettleEditorForms.h"
#include "tools/compare/FormDiffSubForm.h"
#include "tools/diff/CompareRows.h"
#include "tools/diff/EditedTexts.h"
#include "tools/find/SQLFormSearch.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterEditor.h"
#include "uikit/bars/ImageTabSet.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"

using namespace tev;
using namespace tev::shell;

namespace {

// One bit per kind of row. The row's mark word also carries bookmarks in other bits (bookmark 3 is
// tested as 1u << 3), so a kind is compared by value only after the word has been masked with
// kKinds.
constexpr std::uint16_t kEq = 1u << tools::kDiffMarkEqual;
constexpr std::uint16_t kAdd = 1u << tools::kDiffMarkAdded;
constexpr std::uint16_t kDel = 1u << tools::kDiffMarkDeleted;
constexpr std::uint16_t kMod = 1u << tools::kDiffMarkChanged;
constexpr std::uint16_t kKinds = kEq | kAdd | kDel | kMod;

// Base of the tests here: it puts the shell into a known state, replaces the message boxes by a
// recorder and opens compare windows over files in the test's folder. Windows delete themselves
// and comparisons end later, so the helpers settle the event queue before they hand anything back,
// and a test that acts on a window has to settle again before it checks.
class DiffFormTest : public test::ShellFixture {
protected:
    // The settings below are the baseline the expected rows and counters rest on. A test that
    // needs another value sets it before it opens its windows, or, for the closing mode, before it
    // closes them.
    DiffFormTest() {
        platform::InstallMainThreadWakeup();
        // NewEditorWindow builds its windows through this factory. Without it NewForm's cast to
        // TEditorForm would have nothing to rest on.
        SetEditorWindowFactory([] { return new TEditorForm(); });
        // The handler captures this fixture, so the destructor has to take it out again before the
        // members it writes to are gone.
        foundation::SetShowOwnedMessage([this](foundation::TMessageOwner, std::u16string_view text,
                                               foundation::TMsgDlgType,
                                               foundation::TMsgDlgButtons buttons) {
            questions.emplace_back(text);
            // An answer of 0 stands for no choice by the test: the message then gets the result of
            // its default button, so an unexpected message does not block the run but still shows
            // up in the recorded questions.
            return answer ? answer : foundation::DefaultButtonResult(buttons);
        });
        // With this on, closing a compare window opens its two texts as editor windows and asks
        // nothing. With it off, a modified pane is offered for saving instead.
        AppSettings().FNeoSDI = true;
        AppSettings().FDiffEmptyRow = false;
        AppSettings().FDiffSave = false;
        AppSettings().FIgnoreCase = false;
        AppSettings().FIgnoreBlank = false;
    }
    // Both hooks are global to the program. The save name query is cleared here for the tests that
    // set one and leave it in place.
    ~DiffFormTest() override {
        foundation::SetShowOwnedMessage({});
        TDiffForm::SetSaveNameQuery({});
    }

    // Handling one event can queue another, as when a window closes, is deleted and the lists of
    // windows follow. One pass would stop halfway, so pending calls, posted events and ordinary
    // events are run five times over.
    static void Settle() {
        test::SettleEditorForms();
        for (int i = 0; i < 5; ++i) {
            platform::ProcessPendingCalls();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // Opens the file at that path the way the program does, through an open request, and returns
    // once the window is shown and its events are handled. The path is in narrow characters and
    // goes to UTF-16 for the request.
    TEditorForm* NewForm(const std::string& path) {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        TOpenRequest request;
        request.fileName = W(path);
        w->OpenDocumentFile(request);
        w->resize(600, 300);
        w->show();
        Settle();
        return w;
    }
    // The editors hand out their text as Shift-JIS bytes, so Japanese literals pass through here
    // before they are written to a file or compared with a row.
    std::string Sjis(const std::u16string& text) { return foundation::WideToSJIS(text); }
    // Opens the compare window over two new windows of these texts and lets it compare.
    TDiffForm* Compare(const std::string& left, const std::string& right,
                       std::function<void(TEditorForm*, TEditorForm*)> before = {}) {
        // Both paths are kept in members because the tests read the saved file back, compare
        // titles with it or rewrite it behind the window's back. A second call replaces them with
        // the paths of its own pair.
        leftPath = File("left.txt", left);
        rightPath = File("right.txt", right);
        TEditorForm* a = NewForm(leftPath);
        TEditorForm* b = NewForm(rightPath);
        // The hook runs with both documents loaded and the compare window not yet there: the
        // moment to set bookmarks, wrapping, a modified flag or shortcuts that the compare window
        // is expected to take over.
        if (before) before(a, b);
        // The raw pointers a and b are dead once the source windows have closed. The guarded
        // pointers turn null by themselves at that point, which is what the check further down
        // reads.
        QPointer<TEditorForm> pa = a, pb = b;
        TDiffForm* form = TDiffForm::OpenCompareWindow(a->Id(), b->Id());
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        form->resize(800, 360);
        Settle();
        // The comparison runs apart from the opening of the window. The settle before the wait
        // lets the opening finish, and the one after it lets the result reach the panes, so rows,
        // marks and counters are ready on return.
        form->WaitForComparison();
        Settle();
        EXPECT_TRUE(pa.isNull() && pb.isNull()) << "the source windows close";
        return form;
    }
    // The compare window a command opened, once it has compared.
    static TDiffForm* ComparedWindow() {
        // Gives null when no compare window is open, so a caller has to test the result. If there
        // were several, the last one in the list would be taken.
        TDiffForm* form = nullptr;
        for (TBasicEditorTevForm* w : EditorWindows())
            if (auto* d = dynamic_cast<TDiffForm*>(w)) form = d;
        if (!form) return nullptr;
        form->WaitForComparison();
        Settle();
        return form;
    }
    // Closes a compare window without giving its texts back as windows.
    static void Discard(TDiffForm* form) {
        // The mode is off just for the delete, since with it on the texts would come back as
        // editor windows and disturb the next turn of a loop. Afterwards it is set to true, the
        // constructor's value, whatever the test had before.
        AppSettings().FNeoSDI = false;
        delete form;
        AppSettings().FNeoSDI = true;
    }
    // Reads the rows as displayed, not the lines of the file: a filler row, put in where the other
    // side has a line and this one has none, comes out as "". Left "a, b, c" against right "a, X,
    // c, d" gives the left pane four rows, the last of them "".
    static std::vector<std::string> RowTexts(TDiffForm::TDiffEditor& pane) {
        std::vector<std::string> rows;
        for (int r = 0; r < pane.RowCount(); ++r) rows.push_back(pane.Lines()[r]);
        return rows;
    }
    // Bookmarks are masked off, so a row compares equal to a single kind constant even when it
    // carries a bookmark.
    static std::vector<std::uint16_t> Marks(TDiffForm::TDiffEditor& pane) {
        std::vector<std::uint16_t> marks;
        for (int r = 0; r < pane.RowCount(); ++r) marks.push_back(pane.GetRowMarks(r) & kKinds);
        return marks;
    }
    // Binary mode keeps each CR LF as two bytes, which the saving tests depend on. A file that
    // can't be opened reads as an empty string, so it fails a comparison with expected content
    // instead of stopping the test.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Keeps the order of EditorWindows. The closing tests rely on it: the left document comes back
    // as the first form, the right one as the second.
    static std::vector<TEditorForm*> EditorForms() {
        std::vector<TEditorForm*> forms;
        for (TBasicEditorTevForm* w : EditorWindows())
            if (auto* f = dynamic_cast<TEditorForm*>(w)) forms.push_back(f);
        return forms;
    }

    // Texts of the messages shown, oldest first. An empty list is the proof that nothing was
    // asked.
    std::vector<std::u16string> questions;
    // The button given to each message from now on, not just to the next one; 0 means the default
    // button.
    foundation::TModalResult answer = 0;
    std::string leftPath, rightPath;
};

TEST_F(DiffFormTest, OpeningTakesBothDocumentsAndShowsTheRowsMarksAndCountersOfTheDiff) {
    // Line by line: a meets a, b meets X, c meets c, and d has no partner. That makes four rows
    // with one changed, one added and none deleted.
    TDiffForm* form =
        Compare("a\r\nb\r\nc\r\n", "a\r\nX\r\nc\r\nd\r\n", [](TEditorForm*, TEditorForm* b) {
            // Bookmark 3 on the line "c" of the second text.
            b->MainEditor()->PutRowMark(2, 3);
        });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(RowTexts(*form->CodeEdit1()), (std::vector<std::string>{"a", "b", "c", ""}));
    EXPECT_EQ(RowTexts(*form->CodeEdit2()), (std::vector<std::string>{"a", "X", "c", "d"}));
    // Both panes carry the same kinds row by row. The left pane's filler row is marked as added
    // too, though it holds no line of its own.
    EXPECT_EQ(Marks(*form->CodeEdit1()), (std::vector<std::uint16_t>{kEq, kMod, kEq, kAdd}));
    EXPECT_EQ(Marks(*form->CodeEdit2()), (std::vector<std::uint16_t>{kEq, kMod, kEq, kAdd}));
    EXPECT_EQ(form->DeletedCount(), 0);
    EXPECT_EQ(form->ChangedCount(), 1);
    EXPECT_EQ(form->AddedCount(), 1);
    // Read from the raw marks, since Marks would have masked the bookmark away. Row 2 is equal on
    // both sides, so the bookmark bit stands there beside kEq.
    EXPECT_TRUE(form->CodeEdit2()->GetRowMarks(2) & (1u << 3)) << "the bookmark is on its line";
    // Copying needs a selection, so everything is selected before the enabled states are read.
    form->Action("ActionSelectAll")->trigger();
    for (const char* common : {"ActionFileSaveAs", "ActionCopy", "ActionSelectAll",
                               "ActionFileOpen", "ActionFileNew", "ActionPrefs", "ActionGyo"})
        EXPECT_TRUE(form->Action(common)->isEnabled()) << common;
    for (const char* withdrawn : {"ActionSeparateWindow", "ActionTextDiff", "ActionCloseOpen"})
        EXPECT_FALSE(form->Action(withdrawn)->isEnabled()) << withdrawn;
    // Edits go to the right pane only. The left one is there to compare with and stays read-only.
    EXPECT_TRUE(form->CodeEdit1()->ReadOnly());
    EXPECT_FALSE(form->CodeEdit2()->ReadOnly());
    EXPECT_EQ(form->windowTitle().toStdU16String(), u"DIFF(left.txt - right.txt)");
    // The compare window counts as an editor window itself, so one entry here means both source
    // windows have left the list.
    EXPECT_EQ(EditorWindows().size(), 1u) << "only the compare window is left";
    ASSERT_EQ(OpenWindowList().size(), 1u);
    EXPECT_EQ(OpenWindowList()[0].Kind, colouring::kTabCompare);
    EXPECT_EQ(CompareWindowList(), (std::vector{form->Id()}));
}

TEST_F(DiffFormTest, AnEmptySideShowsTheOtherTextWholeAsAddedOrDeletedRows) {
    // The two counters expected for each pair: against an empty left side the three right lines
    // are added, against an empty right side the two left lines are deleted. No row may count as
    // changed, which would mean a line had been paired with an empty one.
    struct Case {
        std::string left, right;
        int deleted, added;
    } cases[] = {{"", "x\r\ny\r\nz\r\n", 0, 3}, {"x\r\ny\r\n", "", 2, 0}};
    for (const Case& c : cases) {
        TDiffForm* form = Compare(c.left, c.right);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->DeletedCount(), c.deleted);
        EXPECT_EQ(form->AddedCount(), c.added);
        EXPECT_EQ(form->ChangedCount(), 0);
        // Picks the pane that has the text. With the left side empty that is the right pane, and
        // each of its rows must be marked as added; otherwise it is the left pane with deleted
        // rows.
        TDiffForm::TDiffEditor& full = c.left.empty() ? *form->CodeEdit2() : *form->CodeEdit1();
        for (std::uint16_t m : Marks(full)) EXPECT_EQ(m, c.left.empty() ? kAdd : kDel);
        // The next turn opens a fresh pair, so this window has to go without bringing its texts
        // back as windows.
        Discard(form);
    }
}

// Rows that a window wrapped are one line to compare, a blank at a row's edge included,
// and the last line ends the text even where its last row is a wrapped one.
TEST_F(DiffFormTest, LinesWrappedOverRowsInTheirWindowsCompareWhole) {
    // Blanks are ignored so that one lost or doubled where a row was broken could hide from the
    // marks. The row texts are therefore compared too, and they have to hold each blank in its
    // place.
    AppSettings().FIgnoreBlank = true;
    const std::string wide = Sjis(u"日本語の文章を");
    std::string longLine;
    // Seven double-byte characters make 14 bytes, and a blank follows turns 0, 3, 6 and 9: 12 x 14
    // + 4 = 172 bytes in the line.
    for (int i = 0; i < 12; ++i) longLine += wide + (i % 3 ? "" : " ");
    // The last line has no blank and no line end: 28 characters, 56 bytes. It wraps over about
    // three rows, and the right side differs from it just by an x at the very end.
    const std::string unspaced = Sjis(u"日本語の文章を日本語の文章を日本語の文章を日本語の文章を");
    TDiffForm* form =
        Compare(longLine + "\r\nb\r\n" + unspaced, longLine + "\r\nB\r\n" + unspaced + "x",
                [](TEditorForm* a, TEditorForm* b) {
                    for (TEditorForm* w : {a, b}) {
                        TWindowEditor* e = w->MainEditor();
                        e->WrapOption().SetWrapByte(20);
                        e->SetWordWrap(true);
                        // At 20 bytes a row the long line takes about nine rows, the middle line
                        // one and the last about three, so more than ten shows that wrapping took
                        // effect. A failing ASSERT inside the lambda leaves the lambda only, not
                        // the test.
                        ASSERT_GT(e->RowCount(), 10) << "the lines are wrapped";
                    }
                });
    ASSERT_NE(form, nullptr);
    // Three rows again, one per line of the file: the breaks that wrapping made are no line ends
    // for the comparison.
    EXPECT_EQ(RowTexts(*form->CodeEdit1()), (std::vector<std::string>{longLine, "b", unspaced}));
    EXPECT_EQ(RowTexts(*form->CodeEdit2()),
              (std::vector<std::string>{longLine, "B", unspaced + "x"}));
    // b against B is a change because case still counts, and the last line is changed by its x.
    // Had the wrapped rows been compared one by one, more rows and other counts would come out.
    EXPECT_EQ(Marks(*form->CodeEdit2()), (std::vector<std::uint16_t>{kEq, kMod, kMod}));
    EXPECT_EQ(form->ChangedCount(), 2);
    Discard(form);
}

TEST_F(DiffFormTest, ComparingAgainLeavesFillerRowsOutAndFollowsTheIgnoreOptions) {
    // After this first comparison the left pane holds a, b, c and a filler row opposite d.
    TDiffForm* form = Compare("a\r\nb\r\nc\r\n", "a\r\nX\r\nc\r\nd\r\n");
    ASSERT_NE(form, nullptr);
    // The right text becomes the left one plus "d": the left filler row is no line "".
    form->ReplaceRightRow(1, "b");
    form->Recompare();
    form->WaitForComparison();
    Settle();
    // a, b, c against a, b, c, d leaves one added line. If the filler row were taken as a line
    // with empty text, it could pair with d and count as a change instead.
    EXPECT_EQ(form->ChangedCount(), 0);
    EXPECT_EQ(form->AddedCount(), 1);
    EXPECT_EQ(form->DeletedCount(), 0);
    EXPECT_TRUE(form->CodeEdit2()->Modified()) << "the edit stays marked";

    // The first line differs in two ways at once, in the case of A and in a blank and a tab
    // between the letters; the second is the same on both sides. So one ignore option alone is not
    // enough.
    TDiffForm* other = Compare("Abc\r\nx\r\n", "a b\tc\r\nx\r\n");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->ChangedCount(), 1);
    // Ignoring case leaves "abc" against "a b(tab)c", and ignoring blanks leaves "Abc" against
    // "abc": one change each time. With both on the lines are equal and the count falls to 0.
    struct Option {
        bool ignoreCase, ignoreBlanks;
        int changed;
    } options[] = {{true, false, 1}, {false, true, 1}, {true, true, 0}};
    for (const Option& o : options) {
        other->IgnoreCaseBox()->setChecked(o.ignoreCase);
        other->IgnoreBlanksBox()->setChecked(o.ignoreBlanks);
        // The boxes are read when a comparison starts, so each turn compares again after setting
        // them and waits for the new counters.
        other->Recompare();
        other->WaitForComparison();
        Settle();
        EXPECT_EQ(other->ChangedCount(), o.changed) << o.ignoreCase << o.ignoreBlanks;
    }
}

TEST_F(DiffFormTest, AComparisonThatFailsLeavesThePanesAsTheyWereAndSaysWhy) {
    // Lines both texts have, in another order: the search needs its rounds.
    TDiffForm* form = Compare("p\r\nq\r\nr\r\ns\r\n", "q\r\np\r\ns\r\nr\r\n");
    ASSERT_NE(form, nullptr);
    // Rows, marks and counters are kept from the good comparison, to hold against the panes after
    // one that was broken off.
    const std::vector<std::string> rows = RowTexts(*form->CodeEdit2());
    const std::vector<std::uint16_t> marks = Marks(*form->CodeEdit2());
    const int counts[3] = {form->DeletedCount(), form->ChangedCount(), form->AddedCount()};
    // With all counters at 0 the later checks would say little, as an emptied result would look
    // the same. There has to be a difference to lose.
    ASSERT_GT(counts[0] + counts[1] + counts[2], 0);
    // The hook reaches into each comparison that starts while it is set and cancels it as soon as
    // the search begins a round. This is how the test gets a failure without waiting for one.
    TDiffForm::SetComparerHook(
        [](tools::TKestoDiff& comparer) { comparer.OnRound = [&comparer] { comparer.Cancel(); }; });
    form->Recompare();
    // Comparing again at once drops the running comparison and leaves no busy cursor.
    form->Recompare();
    form->WaitForComparison();
    Settle();
    // Taken out before the window compares again further down, so that run can finish.
    TDiffForm::SetComparerHook({});
    // The busy cursor is stacked in Qt: each one set needs one taken back. Two comparisons were
    // started and one of them was dropped, so null here shows that the calls balance.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form->MessageText().empty()) << "the window says why";
    EXPECT_EQ(RowTexts(*form->CodeEdit2()), rows);
    EXPECT_EQ(Marks(*form->CodeEdit2()), marks);
    EXPECT_EQ(form->ChangedCount(), counts[1]) << "the counters still describe the panes";
    EXPECT_TRUE(form->RecompareButton()->isEnabled());

    // Without the hook the same texts compare as before. The message has to go, and the rows and
    // marks have to match the first result exactly.
    form->Recompare();
    form->WaitForComparison();
    Settle();
    EXPECT_TRUE(form->MessageText().empty());
    EXPECT_EQ(RowTexts(*form->CodeEdit2()), rows);
    EXPECT_EQ(Marks(*form->CodeEdit2()), marks);
}

TEST_F(DiffFormTest, WhenTheFirstComparisonFailsThePanesStillHoldBothWholeTexts) {
    // Set before the window exists, so the very first comparison is the one that is cancelled and
    // the panes never get lined-up rows.
    TDiffForm::SetComparerHook(
        [](tools::TKestoDiff& comparer) { comparer.OnRound = [&comparer] { comparer.Cancel(); }; });
    TDiffForm* form = Compare("p\r\nq\r\nr\r\n", "r\r\nq\r\np");
    // Removed at once: the hook applies to the whole program, not to this window.
    TDiffForm::SetComparerHook({});
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->MessageText().empty());
    // The whole text is compared with its line ends. The right text has none after p, and none may
    // be added.
    EXPECT_EQ(form->CodeEdit1()->GetText(0), "p\r\nq\r\nr\r\n");
    EXPECT_EQ(form->CodeEdit2()->GetText(0), "r\r\nq\r\np");
    // The texts have to get from the panes into new editor windows although no comparison ever
    // succeeded. The queue is settled twice because closing this window and opening the others
    // takes several rounds of events.
    form->close();
    Settle();
    Settle();
    const std::vector<TEditorForm*> forms = EditorForms();
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0]->MainEditor()->Lines().GetTextStr(), "p\r\nq\r\nr\r\n");
    EXPECT_EQ(forms[1]->MainEditor()->Lines().GetTextStr(), "r\r\nq\r\np");
}

TEST_F(DiffFormTest, SavingTheRightPaneWritesItsRealRowsOrEveryRowWithItsOwnEnding) {
    // In all three cases the left side's b has no partner, so the right pane shows a, a filler row
    // and c. Without the option the filler is left out of the file; with it, it is written as an
    // empty line. The third text ends without a line end and must be saved that way.
    struct Case {
        bool emptyRows;
        std::string right, saved;
    } cases[] = {
        {false, "a\r\nc\r\n", "a\r\nc\r\n"},
        {true, "a\r\nc\r\n", "a\r\n\r\nc\r\n"},
        {false, "a\r\nc", "a\r\nc"},
    };
    for (const Case& c : cases) {
        AppSettings().FDiffEmptyRow = c.emptyRows;
        TDiffForm* form = Compare("a\r\nb\r\nc\r\n", c.right);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->DeletedCount(), 1);
        // The text was only loaded, so it is marked as modified by hand to give the save something
        // to do and the check below a flag to see cleared.
        form->CodeEdit2()->SetModified(true);
        EXPECT_TRUE(form->SaveDocument());
        EXPECT_EQ(Read(rightPath), c.saved) << c.emptyRows;
        EXPECT_FALSE(form->CodeEdit2()->Modified());
        // Saving leaves the filler rows out of the file, not out of the pane. Dropping them there
        // would shift the right rows against the left ones.
        EXPECT_EQ(RowTexts(*form->CodeEdit2()).size(), 3u) << "the panes stay lined up";
        Discard(form);
    }
}

TEST_F(DiffFormTest, SavingUnderANewNamePutsTheFileAndItsFolderInTheRecentLists) {
    TDiffForm* form = Compare("a\r\n", "b\r\n");
    ASSERT_NE(form, nullptr);
    // The name has a character outside ASCII, so the file, the list entry and the title each have
    // to carry it through their own text conversion.
    const std::filesystem::path saved = std::filesystem::path(rightPath).parent_path() / "新.txt";
    // Emptied so that the saved file must be the one and only recent document.
    AppSettings().RecentDocs.Clear();
    AppSettings().RecentDirs.Clear();
    // Stands in for the save dialog and answers with the new name.
    TDiffForm::SetSaveNameQuery([&saved](TDiffForm&) { return W(saved.string()); });
    ASSERT_TRUE(form->SaveDocumentAs());
    EXPECT_EQ(Read(saved.string()), "b\r\n");
    ASSERT_EQ(AppSettings().RecentDocs.Count(), 1);
    EXPECT_EQ(AppSettings().RecentDocs[0], W(saved.string()));
    // Only the presence of the folder is checked, since the list of folders may hold others beside
    // it.
    EXPECT_GE(AppSettings().RecentDirs.IndexOf(W(saved.parent_path().string())), 0);
    EXPECT_EQ(form->windowTitle().toStdU16String(), u"DIFF(left.txt - 新.txt)");
}

TEST_F(DiffFormTest, SavingWithItsBoxCheckedComparesAgain) {
    TDiffForm* form = Compare("a\r\nb\r\n", "a\r\nX\r\n");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ChangedCount(), 1);
    // The right text now equals the left one, but the counters belong to the last comparison and
    // stay at 1 until another one runs.
    form->ReplaceRightRow(1, "b");
    form->DiffSaveBox()->setChecked(false);
    ASSERT_TRUE(form->SaveDocument());
    EXPECT_EQ(form->ChangedCount(), 1) << "no comparison without the box";
    // The save above has cleared the modified state, so the row is put in once more to make this a
    // save of an edited pane again.
    form->ReplaceRightRow(1, "b");
    form->DiffSaveBox()->setChecked(true);
    ASSERT_TRUE(form->SaveDocument());
    // The save only starts the comparison, so the counter has to wait for its end.
    form->WaitForComparison();
    Settle();
    EXPECT_EQ(Read(rightPath), "a\r\nb\r\n");
    EXPECT_EQ(form->ChangedCount(), 0);
}

TEST_F(DiffFormTest, ClosingInSingleDocumentModeGivesBothDocumentsBackAsEditorWindows) {
    TDiffForm* form =
        Compare("a\r\nb\r\nc\r\n", "a\r\nX\r\nc\r\nd\r\n",
                [](TEditorForm* a, TEditorForm*) { a->MainEditor()->SetModified(true); });
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->MainEditorModified()) << "the left pane's unsaved text counts";
    form->ReplaceRightRow(1, "Y");
    // The window deletes itself when it closes. The guarded pointer shows that without touching
    // the dead object.
    QPointer<TDiffForm> alive = form;
    form->close();
    Settle();
    Settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(questions.empty()) << "nothing is asked: the texts live on";
    const std::vector<TEditorForm*> forms = EditorForms();
    ASSERT_EQ(forms.size(), 2u);
    // The left pane had four rows, the last a filler opposite d. The text that comes back has its
    // own three lines and no empty fourth one.
    EXPECT_EQ(forms[0]->MainEditor()->Lines().GetTextStr(), "a\r\nb\r\nc\r\n");
    EXPECT_TRUE(forms[0]->MainEditor()->Modified());
    EXPECT_EQ(forms[0]->DocumentName(), W(leftPath));
    // The edit made in the compare window goes back with the text, still unsaved: the modified
    // flag below has to be set as well.
    EXPECT_EQ(forms[1]->MainEditor()->Lines().GetTextStr(), "a\r\nY\r\nc\r\nd\r\n");
    EXPECT_TRUE(forms[1]->MainEditor()->Modified());
    EXPECT_EQ(forms[1]->DocumentName(), W(rightPath));
    EXPECT_TRUE(CompareWindowList().empty());
}

TEST_F(DiffFormTest, TheWindowsGivenBackNameTheirHighlightersInTheStatusBarAndTheMenu) {
    // The files are named by hand here because the extension matters: .sql has a highlighter of
    // its own, and .txt is to be overruled by the choice below.
    TEditorForm* a = NewForm(File("one.txt", "a\r\nb\r\n"));
    TEditorForm* b = NewForm(File("two.sql", "select a\r\n"));
    // Chosen by hand, against the extension.
    a->SetFountainByIndex(colouring::ftPerl);
    b->Action("ActionTextDiff")->trigger();
    Settle();
    TDiffForm* form = ComparedWindow();
    ASSERT_NE(form, nullptr);
    form->close();
    Settle();
    Settle();
    // One file has a highlighter chosen by hand and the other the one its extension calls for.
    // Both choices have to survive the way into the compare window and out again, and the status
    // bar and the menu have to agree on them.
    const struct {
        std::u16string file;
        QString label;
        int index;
    } cases[] = {
        {u"one.txt", QStringLiteral("PERL"), colouring::ftPerl},
        {u"two.sql", QStringLiteral("PLSQL"), colouring::ftSQL},
    };
    const std::vector<TEditorForm*> forms = EditorForms();
    ASSERT_EQ(forms.size(), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.file).toStdString());
        // Found by file name rather than by position, so the check does not hang on the order in
        // which the windows come back.
        const auto found = std::find_if(forms.begin(), forms.end(), [&](TEditorForm* f) {
            return foundation::WideExtractFileName(f->MainEditor()->FileName()) == c.file;
        });
        ASSERT_NE(found, forms.end());
        TEditorForm* w = *found;
        EXPECT_EQ(WindowBarsOf(w)->Label("TBXFountain")->text().trimmed(), c.label);
        // Stays at -1 when no item is ticked, a value that matches neither expected index. If
        // several were ticked, the last one would count.
        int ticked = -1;
        for (QAction* item : w->Menu("TBItemStrong")->actions())
            if (item->isChecked()) ticked = item->data().toInt();
        EXPECT_EQ(ticked, c.index);
        EXPECT_EQ(w->Action("ActionStrong")->isChecked(), true);
        EXPECT_TRUE(test::SaveScreenshot(
            *w->statusBar(), "compare-closed-statusbar-" + foundation::WideToSJIS(c.file)));
    }
}

TEST_F(DiffFormTest, ClosingOutsideSingleDocumentModeOffersAModifiedPaneForSaving) {
    TDiffForm* form = Compare("a\r\n", "b\r\n");
    ASSERT_NE(form, nullptr);
    // Switched off only after the window has opened. The mode is looked at on closing, and off
    // means the texts are not given back, so a modified pane must not vanish unasked.
    AppSettings().FNeoSDI = false;
    form->ReplaceRightRow(0, "c");
    // First round: Cancel refuses the close. There is exactly one question, since only the right
    // pane was changed.
    answer = foundation::mrCancel;
    form->close();
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(EditorWindows().size(), 1u) << "Cancel keeps the window";
    // Second round on the same window: Yes saves the right pane to its file, and then the window
    // goes.
    answer = foundation::mrYes;
    QPointer<TDiffForm> alive = form;
    form->close();
    Settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Read(rightPath), "c\r\n") << "Yes saves the pane before it goes";
}

TEST_F(DiffFormTest, TheCompareCommandOfAnEditorWindowComparesWithTheOnlyOtherWindowAtOnce) {
    // Names outside ASCII, as they have to come out whole in the title of the compare window.
    TEditorForm* a = NewForm(File("一.txt", "a\r\nb\r\n"));
    TEditorForm* b = NewForm(File("二.txt", "a\r\nc\r\n"));
    (void)a;
    // The command is given from the second window. With one other window open there is nothing to
    // choose, so no dialog comes between; that other window becomes the left side and the one
    // giving the command the right.
    QAction* command = b->Action("ActionTextDiff");
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    Settle();
    TDiffForm* form = ComparedWindow();
    ASSERT_NE(form, nullptr) << "the compare window opened";
    EXPECT_EQ(form->windowTitle().toStdU16String(), u"DIFF(一.txt - 二.txt)")
        << "the other window's text is the first";
    EXPECT_EQ(form->ChangedCount(), 1);
    EXPECT_TRUE(EditorForms().empty());
}

TEST_F(DiffFormTest, TheLineTextDialogChangesTheRightRowOnlyWhenAppliedAfterAnEdit) {
    TDiffForm* form = Compare("abc\r\n", "abd\r\n");
    ASSERT_NE(form, nullptr);
    // The row changes only when both conditions hold: the dialog was applied and its text was
    // edited. The order matters, because the first two cases expect the original "abd" and the
    // last one overwrites it.
    struct Case {
        int result;
        bool edit;
        std::string row;
    } cases[] = {{tools::kDiffSubCancelled, true, "abd"},
                 {tools::kDiffSubApplied, false, "abd"},
                 {tools::kDiffSubApplied, true, "xyz"}};
    for (const Case& c : cases) {
        // The hook is called in place of running the dialog, and what it returns becomes the
        // dialog's result. So the test can fill in the fields and press no button.
        uikit::SetModalHook([&c](QDialog& dialog) {
            auto& sub = static_cast<tools::TFormDiffSubForm&>(dialog);
            // This field shows the left row's text; the one filled in below holds the text meant
            // for the right row.
            EXPECT_EQ(sub.EditMoto()->text(), QStringLiteral("abc"));
            if (c.edit) {
                sub.EditGen()->setText(QStringLiteral("xyz"));
                // QLineEdit clears its modified flag on setText, so the flag is set by hand to
                // look like typing.
                sub.EditGen()->setModified(true);
            }
            return c.result;
        });
        // The command works on the row of the caret.
        form->CodeEdit2()->SetRow(0);
        form->Action("ActionDiffSub")->trigger();
        EXPECT_EQ(form->CodeEdit2()->Lines()[0], c.row) << c.result << c.edit;
    }
    // The hook refers to a variable of the loop and must not outlive it.
    uikit::SetModalHook({});
}

TEST_F(DiffFormTest, AGoToLineRequestJumpsToTheCountedLineOfThePaneItNames) {
    // Rows: a, [b | filler], c, [filler | x], d: the right pane's line 4 ("d") is on row 4,
    // the left pane's line 3 ("c") on row 2.
    TDiffForm* form = Compare("a\r\nb\r\nc\r\nd\r\n", "a\r\nc\r\nx\r\nd\r\n");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(RowTexts(*form->CodeEdit2()), (std::vector<std::string>{"a", "", "c", "x", "d"}));
    // Sends the request as the go-to-line dialog would: the key names the pane, and the kind and
    // line number travel in an object whose ownership moves into the message. It is posted, so it
    // takes effect in the settle that follows.
    const auto post = [form](int kind, int line, std::uint64_t key) {
        auto info = std::make_unique<uikit::TGyoInfo>();
        info->kind = kind;
        info->number = line;
        uikit::PostAppMessage(form,
                              uikit::Message(uikit::WM_TEV_GOTOLINE, key, 0, std::move(info)));
        Settle();
    };
    struct Case {
        int kind, line;
        std::uint64_t key;
        int leftRow, rightRow;
    } cases[] = {
        {2, 4, TDiffForm::kRightPaneKey, 0, 4}, {2, 3, TDiffForm::kLeftPaneKey, 2, 0},
        {2, 0, TDiffForm::kRightPaneKey, 0, 0},  // no line 0: the first
        {1, 4, TDiffForm::kRightPaneKey, 0, 0},  // other kinds are the editor window's
        {3, 4, TDiffForm::kLeftPaneKey, 0, 0},  {2, -1, TDiffForm::kRightPaneKey, 0, 0},
    };
    for (const Case& c : cases) {
        // Both carets go back to the top, so a jump left over from the turn before can't pass for
        // a result, and a jump in the wrong pane shows as well.
        form->CodeEdit1()->SetRowCol(0, 0);
        form->CodeEdit2()->SetRowCol(0, 0);
        post(c.kind, c.line, c.key);
        EXPECT_EQ(form->CodeEdit1()->Row(), c.leftRow) << c.kind << " " << c.line;
        EXPECT_EQ(form->CodeEdit2()->Row(), c.rightRow) << c.kind << " " << c.line;
    }
    // The key of a pane has to lead back to that same pane, as the requests are routed by it.
    EXPECT_EQ(form->PaneOfKey(form->PaneKey(form->CodeEdit1())), form->CodeEdit1());
    EXPECT_EQ(form->PaneOfKey(form->PaneKey(form->CodeEdit2())), form->CodeEdit2());
}

TEST_F(DiffFormTest, TheLineTextCommandTakesTheKeyOfTheSourceWindowsCompareCommand) {
    const QKeySequence key(QStringLiteral("Ctrl+Shift+D"));
    TDiffForm* form = Compare("a\r\n", "b\r\n", [&key](TEditorForm* a, TEditorForm* b) {
        // Only the right document's window has the key on its compare command. In the compare
        // window that command is withdrawn, so its key passes to the line text command, and the
        // old command has to give it up.
        uikit::SetItemShortCut(b->Action("ActionTextDiff"), uikit::KeySequenceToShortCut(key));
        // The compare starts from the other window, the one holding the keys.
        a->activateWindow();
        Settle();
    });
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Action("ActionDiffSub")->shortcut(), key);
    EXPECT_TRUE(form->Action("ActionTextDiff")->shortcut().isEmpty()) << "one key, one command";
}

TEST_F(DiffFormTest, FindMarksAndFindSettingsGoFromOnePaneToTheOther) {
    TDiffForm* form = Compare("abc\r\n", "abd\r\n");
    ASSERT_NE(form, nullptr);
    const auto marks = [](TDiffForm::TDiffEditor* pane) {
        return pane->ExMarks().FindMark().Visible();
    };
    // Each turn switches the marks in one pane and looks at both, in both directions and from both
    // sides.
    for (bool on : {true, false}) {
        for (TDiffForm::TDiffEditor* pane : {form->CodeEdit1(), form->CodeEdit2()}) {
            pane->SetFindMarkVisible(on);
            EXPECT_EQ(marks(form->CodeEdit1()), on);
            EXPECT_EQ(marks(form->CodeEdit2()), on);
            // Put to the opposite value again, so that the next pane has something to change.
            // Otherwise its checks would pass on the state this one left behind.
            pane->SetFindMarkVisible(!on);
        }
    }

    // Two bits of the option word. The check on the left pane masks with them, because the editor
    // may have other bits of its own set.
    const auto options = static_cast<editorctl::TKestoExSearchOptions>(
        (1u << editorctl::keMatchCase) | (1u << editorctl::keRegexp));
    SetFindSettings(*form->CodeEdit2(), "ab.", options);
    form->CopyFindSettings(*form->CodeEdit2());
    EXPECT_EQ(form->CodeEdit1()->FindString(), "ab.");
    EXPECT_EQ(form->CodeEdit1()->ExSearchOptions(), form->CodeEdit2()->ExSearchOptions());
    EXPECT_EQ(form->CodeEdit1()->ExSearchOptions() & options, options);
    // The way back with no options: the two bits must be cleared in the other pane, not just added
    // to what it had.
    SetFindSettings(*form->CodeEdit1(), "c", 0);
    form->CopyFindSettings(*form->CodeEdit1());
    EXPECT_EQ(form->CodeEdit2()->FindString(), "c");
    EXPECT_EQ(form->CodeEdit2()->ExSearchOptions(), form->CodeEdit1()->ExSearchOptions());
    EXPECT_EQ(form->CodeEdit2()->ExSearchOptions() & options, 0);
}

TEST_F(DiffFormTest, TheOpenWithItemsTakeTheFileOfTheActivePane) {
    // The programs started, instead of starting them.
    std::mutex lock;
    std::vector<std::vector<std::string>> started;
    foundation::TShellThreadHooks hooks;
    // The program may be started on a thread of its own, so the list is guarded by the lock.
    // Returning true reports a successful start without running anything.
    hooks.StartProgram = [&](const std::vector<std::string>& argv, const std::string&) {
        const std::lock_guard<std::mutex> guard(lock);
        started.push_back(argv);
        return true;
    };
    foundation::SetShellThreadHooks(hooks);
    // Waits for the next start: up to 200 looks, 5 ms apart, with the events handled in between.
    // It empties the list for the following item and returns an empty vector if nothing came,
    // which then fails the comparison at the caller.
    const auto next = [&] {
        for (int i = 0; i < 200; ++i) {
            {
                const std::lock_guard<std::mutex> guard(lock);
                if (!started.empty()) {
                    std::vector<std::string> argv = started.front();
                    started.clear();
                    return argv;
                }
            }
            Settle();
            QThread::msleep(5);
        }
        return std::vector<std::string>{};
    };
    AppSettings().FOtherProcessList.Clear();
    // This entry becomes the first item of the submenu. The query below answers for the item that
    // asks for a program.
    AppSettings().FOtherProcessList.Add(u"/bin/sh");
    SetProgramQuery([](TBasicEditorForm&) { return std::u16string(u"/bin/sh"); });

    TDiffForm* form = Compare("a\r\n", "b\r\n");
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    // The same two items are used from each pane. The file has to change with the focus although
    // the window stays the same.
    for (auto [pane, path] :
         {std::pair{form->CodeEdit1(), leftPath}, {form->CodeEdit2(), rightPath}}) {
        // The focused pane is the active editor, and the file name for the menu is taken from
        // there. The window had to be activated first for the focus to count.
        form->HostOf(pane)->SetFocus();
        Settle();
        ASSERT_EQ(form->ActiveEditor(), pane);
        EXPECT_EQ(form->OpenWithFileName(), W(path));
        // The listed program, and the one asked for.
        for (const char* name : {"mnuOpenWith0", "conMenuOthersExe2"}) {
            // The submenu's items are made when the tool menu is about to show. Emitting the
            // signal fills it without putting a menu on the screen, and without that there would
            // be no item to find.
            emit form->Menu("mnuTool")->aboutToShow();
            QAction* item = form->Menu("mnuOpenWith")->findChild<QAction*>(name);
            ASSERT_NE(item, nullptr) << name;
            ASSERT_TRUE(item->isEnabled()) << name;
            item->trigger();
            // Program first, then the file of the active pane as the one argument.
            EXPECT_EQ(next(), (std::vector<std::string>{"/bin/sh", path})) << name;
        }
    }
    SetProgramQuery({});
}

// The real window: under an X server the screen's pixels, elsewhere the window's own.
TEST_F(DiffFormTest, TheWindowCommandsActFromTheCompareWindowToo) {
    TDiffForm* form = Compare("a\r\n", "b\r\n");
    ASSERT_NE(form, nullptr);
    form->show();
    // A second window, to tell a command for all windows from one that acts on the compare window
    // alone.
    TEditorForm* other = NewForm(File("other.txt"));
    form->Action("ActionAllMax")->trigger();
    Settle();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_TRUE(other->isMaximized());
    form->Action("ActionAllNormal")->trigger();
    Settle();
    EXPECT_FALSE(form->isMaximized());
    // Staying on top belongs to one window at a time: when the other window takes it, this one has
    // to lose the flag without being asked.
    form->Action("ActionSetTopMost")->trigger();
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    other->Action("ActionSetTopMost")->trigger();
    Settle();
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint) << "one window at a time";
    EXPECT_FALSE(form->Action("ActionShowHelp")->isVisible());
}

TEST_F(DiffFormTest, ItOpensMaximisedOrAtThePlacedSizeWithItsPanesShowing) {
    // The placed size, distinct from the 800 x 360 that the helper gives its windows.
    AppSettings().ChildWidth = 700;
    AppSettings().ChildHeight = 500;
    for (const int maximised : {1, 0}) {
        SCOPED_TRACE(maximised);
        AppSettings().FDiffMax = maximised;
        TEditorForm* a = NewForm(File("a.txt", "one\r\ntwo\r\n"));
        TEditorForm* b = NewForm(File("b.txt", "one\r\n2\r\n"));
        // Opened directly and not through Compare, which would resize the window and so hide the
        // size it opens with.
        TDiffForm* form = TDiffForm::OpenCompareWindow(a->Id(), b->Id());
        ASSERT_NE(form, nullptr);
        Settle();
        form->WaitForComparison();
        Settle();
        const QRect screen = form->screen()->availableGeometry();
        if (maximised) {
            EXPECT_TRUE(form->isMaximized());
            // A window can carry the maximised state without filling the screen, so the frame is
            // measured too.
            EXPECT_EQ(form->frameGeometry().size(), screen.size());
            test::SaveScreenshot(*form, "compare-window-open");
        } else {
            EXPECT_FALSE(form->isMaximized());
            EXPECT_EQ(form->size(), QSize(700, 500));
        }
        // The panes have the room, not the menu and the bars.
        const QWidget* pane = form->HostOf(form->CodeEdit2());
        // The limits are loose on purpose: more than half of the height, more than a third of the
        // width as two panes share it, and at least ten rows. They catch a pane squeezed by the
        // bars, not a difference of a few pixels.
        EXPECT_GT(pane->height(), form->height() / 2);
        EXPECT_GT(pane->width(), form->width() / 3);
        EXPECT_GE(form->CodeEdit2()->VisibleRows(), 10);
        Discard(form);
    }
}

// The warnings Qt gives while the test lives, those of keys that several commands hold among
// them.
class TKeyWarnings {
public:
    // Takes the place of Qt's message handler for the lifetime of the object and keeps the former
    // one, so that the destructor can put it back.
    TKeyWarnings() { previous_ = qInstallMessageHandler(&TKeyWarnings::Keep); }
    ~TKeyWarnings() { qInstallMessageHandler(previous_); }
    // Static, as Qt calls a plain function that has no object to write to. The list therefore
    // outlives each TKeyWarnings, and a test has to clear it before it starts.
    static std::vector<std::string>& Kept() {
        static std::vector<std::string> kept;
        return kept;
    }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) {
        // Qt reports a key with several enabled holders as ambiguous and then runs none of them by
        // itself. Only those warnings are kept; other messages are dropped while the handler is in
        // place.
        if (text.contains(QStringLiteral("Ambiguous"))) Kept().push_back(text.toStdString());
    }
    QtMessageHandler previous_ = nullptr;
};

// The whole table of keys of a document window and of a compare window, as Qt delivers a
// press: a key that two or more commands hold goes to the first of them in the window's order
// that is enabled, whichever are, and never to none; in a compare window its own commands
// come before the document's. The commands themselves are left out; which one the key
// reached is what counts.
TEST_F(DiffFormTest, AKeyThatSeveralCommandsHoldGoesToTheFirstEnabledOfThem) {
    TKeyWarnings::Kept().clear();
    TKeyWarnings warnings;
    TDiffForm* compare = Compare("a\r\nb\r\n", "a\r\nc\r\n");
    ASSERT_NE(compare, nullptr);
    TEditorForm* document = NewForm(File("document.txt", "text\r\n"));
    // The widget is the one that gets the key presses: the host of the document's editor, or of
    // the right pane in the compare window.
    struct Window {
        const char* what;
        TBasicEditorForm* form;
        QWidget* keys;
    } windows[] = {
        {"document window", document, document->HostOf(document->MainEditor())},
        {"compare window", compare, compare->HostOf(compare->CodeEdit2())},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.what);
        w.form->show();
        w.form->activateWindow();
        // Qt hands shortcuts to the active window only, so the presses have to wait until this one
        // is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.form));
        w.keys->setFocus();
        Settle();
        // The holders of each key in the window's order.
        QList<QAction*> actions = w.form->findChildren<QAction*>();
        for (QAction* added : w.form->actions())
            if (!actions.contains(added)) actions.push_back(added);
        // A list of pairs and not a map: the holders of a key must stay in the window's order,
        // which decides who gets the press.
        std::vector<std::pair<uikit::TShortCut, std::vector<QAction*>>> keys;
        for (QAction* a : actions) {
            const uikit::TShortCut key = uikit::ItemShortCut(a);
            // 0 means that the action has no key.
            if (key == 0) continue;
            auto it = std::find_if(keys.begin(), keys.end(),
                                   [&](const auto& k) { return k.first == key; });
            if (it == keys.end()) {
                keys.emplace_back(key, std::vector<QAction*>{});
                it = std::prev(keys.end());
            }
            it->second.push_back(a);
        }
        std::vector<std::string> shared;
        for (auto& [key, holders] : keys) {
            // A key with a single holder can't be contested and needs no check.
            if (holders.size() < 2) continue;
            std::string names;
            // Each name is followed by a blank, the last one too, which is why the pair looked for
            // further down ends in one. The string is built before the holders are reordered, so
            // it shows the window's own order.
            for (QAction* a : holders) names += a->objectName().toStdString() + " ";
            shared.push_back(names);
            SCOPED_TRACE(uikit::KeyShortCutToText(key).toStdString() + ": " + names);
            if (w.form == compare) {
                // Moves the compare window's own commands to the front and keeps the order inside
                // both groups. For the holders ActionGoKakko and ActionDiffPrev the expected order
                // becomes ActionDiffPrev, ActionGoKakko.
                std::stable_partition(holders.begin(), holders.end(), [](const QAction* a) {
                    static const QStringList own = {"ActionDiffNext", "ActionDiffPrev",
                                                    "ActionDiffSub",  "ActionDiffJoge",
                                                    "ActionDiffSayu", "ActionRecompare"};
                    return own.contains(a->objectName());
                });
            }
            // One counter per holder. The real handlers in the window are disconnected below and a
            // count takes their place, so a press can't open a dialog or close the window under
            // test.
            std::vector<int> runs(holders.size());
            for (std::size_t i = 0; i < holders.size(); ++i) {
                QObject::disconnect(holders[i], &QAction::triggered, w.form, nullptr);
                QObject::connect(holders[i], &QAction::triggered, w.form,
                                 [&runs, i] { ++runs[i]; });
            }
            // The shortcut is a single chord, so the first entry of the sequence is the whole key.
            const QKeyCombination chord = uikit::ShortCutToKeySequence(key)[0];
            // Each turn disables the holders before "first" and enables the rest. With two holders
            // the first turn has both enabled and expects holder 0, the second has only holder 1
            // left and expects that one.
            for (std::size_t first = 0; first < holders.size(); ++first) {
                for (std::size_t i = 0; i < holders.size(); ++i) {
                    // Qt ignores the shortcut of a hidden action, so all are made visible and the
                    // enabled state alone decides.
                    holders[i]->setVisible(true);
                    holders[i]->setEnabled(i >= first);
                }
                std::fill(runs.begin(), runs.end(), 0);
                QTest::keyClick(w.keys, chord.key(), chord.keyboardModifiers());
                Settle();
                // Exactly one run for the expected holder and none for the others: this catches a
                // press that is lost as well as one that runs two commands.
                for (std::size_t i = 0; i < holders.size(); ++i)
                    EXPECT_EQ(runs[i], i == first ? 1 : 0)
                        << holders[i]->objectName().toStdString() << " with "
                        << holders[first]->objectName().toStdString() << " the first enabled";
            }
        }
        // The table's own pair is among them where the differences have keys: the bracket
        // and the previous difference on F6, the bracket first in the window's order.
        if (w.form == compare) {
            EXPECT_NE(std::find(shared.begin(), shared.end(), "ActionGoKakko ActionDiffPrev "),
                      shared.end());
        }
    }
    // The first warning is read only when the check has failed, so the list is not empty at that
    // point.
    EXPECT_TRUE(TKeyWarnings::Kept().empty()) << TKeyWarnings::Kept().front();
    Discard(compare);
}

// F5 and F6 in a compare window just opened, the caret on no bracket: the next and the
// previous difference, at once, with no menu opened before.
TEST_F(DiffFormTest, F5AndF6InANewCompareWindowGoToTheNextAndPreviousDifference) {
    TKeyWarnings::Kept().clear();
    TKeyWarnings warnings;
    std::string left, right;
    // Twenty lines on each side, alike but for rows 5 and 12, where the right text says "other"
    // instead of "line".
    for (int i = 0; i < 20; ++i) {
        left += "line " + std::to_string(i) + "\r\n";
        right += (i == 5 || i == 12 ? "other " : "line ") + std::to_string(i) + "\r\n";
    }
    TDiffForm* form = Compare(left, right);
    ASSERT_NE(form, nullptr);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    Settle();
    TDiffForm::TDiffEditor& pane = *form->CodeEdit2();
    // The walk starts above the first difference. From another row the expected stops would not
    // hold.
    ASSERT_EQ(pane.Row(), 0);
    QWidget* keys = form->HostOf(form->CodeEdit2());
    // Each press goes on from the row the one before reached: down to 5 and 12, back to 5, down to
    // 12, back to 5. Changing direction shows that the position is taken from the caret each time.
    const struct {
        Qt::Key key;
        int row;
    } presses[] = {
        {Qt::Key_F5, 5}, {Qt::Key_F5, 12}, {Qt::Key_F6, 5}, {Qt::Key_F5, 12}, {Qt::Key_F6, 5}};
    for (const auto& press : presses) {
        QTest::keyClick(keys, press.key);
        Settle();
        EXPECT_EQ(pane.Row(), press.row) << (press.key == Qt::Key_F5 ? "F5" : "F6");
    }
    EXPECT_TRUE(TKeyWarnings::Kept().empty()) << TKeyWarnings::Kept().front();
    Discard(form);
}

// F6 from a changed row that starts with a closing brace, in two CSS files: the previous
// difference, where the bracket jump, enabled by the brace at the caret, took the key.
TEST_F(DiffFormTest, F6OnABracketGoesToThePreviousDifferenceNotTheMatchingBracket) {
    const char* const rules[] = {"body {", "  margin: 0;",   "}", "h1 {", "  color: red;", "}",
                                 "p {",    "  color: blue;", "}"};
    // Rows 0, 5 and 8 changed: the first ends with "{", the others start with "}".
    const std::map<std::size_t, std::string> changed = {
        {0, "html, body {"}, {5, "} /* h1 */"}, {8, "} /* p */"}};
    std::string left, right;
    for (std::size_t i = 0; i < std::size(rules); ++i) {
        left += std::string(rules[i]) + "\r\n";
        right += (changed.contains(i) ? changed.at(i) : std::string(rules[i])) + "\r\n";
    }
    // The files carry the .css extension, so the windows are opened here and not by Compare, which
    // names its files .txt.
    TEditorForm* a = NewForm(File("old.css", left));
    TEditorForm* b = NewForm(File("new.css", right));
    TDiffForm* form = TDiffForm::OpenCompareWindow(a->Id(), b->Id());
    ASSERT_NE(form, nullptr);
    form->resize(800, 360);
    Settle();
    form->WaitForComparison();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TDiffForm::TDiffEditor& pane = *form->CodeEdit2();
    QWidget* keys = form->HostOf(&pane);
    keys->setFocus();
    // Row 8, column 0 is the closing brace itself, so the bracket jump is enabled and competes for
    // F6.
    pane.SetRowCol(8, 0);
    Settle();
    // From row 8 the previous difference is row 5, which starts with a brace as well, and from
    // there row 0. The command on the bracket is checked before each press, since without it the
    // key would not be contested.
    for (const int row : {5, 0}) {
        ASSERT_TRUE(form->Action("ActionGoKakko")->isEnabled()) << "a brace at the caret";
        QTest::keyClick(keys, Qt::Key_F6);
        Settle();
        EXPECT_EQ(pane.Row(), row);
    }
    // The bracket jump keeps its item, and its command still finds the brace's partner.
    pane.SetRowCol(5, 0);
    Settle();
    QAction* bracket = form->Action("ActionGoKakko");
    ASSERT_TRUE(bracket->isEnabled());
    bracket->trigger();
    Settle();
    // The brace on row 5 closes the rule opened by "h1 {" on row 3. Row 3 is no difference, so
    // this can only be the bracket jump.
    EXPECT_EQ(pane.Row(), 3);
    Discard(form);
}

TEST_F(DiffFormTest, CtrlTabLeavesTheCompareWindowForTheNextWindowWhichListsItToo) {
    TDiffForm* form = Compare("a\r\n", "b\r\n");
    ASSERT_NE(form, nullptr);
    TEditorForm* other = NewForm(File("other.txt"));
    Settle();
    EXPECT_TRUE(form->Action("ActionTabNext")->isEnabled());
    EXPECT_TRUE(form->Action("ActionTabPrev")->isEnabled());
    // Its window menu lists both windows, the compare window's own item checked.
    QMenu* windows = form->Menu("Window1");
    ASSERT_NE(windows, nullptr);
    // The list of windows is filled as the menu opens. Emitting the signal does that without
    // showing it, and the hide signal below ends the round.
    emit windows->aboutToShow();
    std::vector<std::pair<platform::TWindowId, bool>> listed;
    // Only the window items carry data, which is the id of their window. Other items and
    // separators are passed over.
    for (QAction* item : windows->actions())
        if (item->data().isValid())
            listed.emplace_back(item->data().value<qulonglong>(), item->isChecked());
    emit windows->aboutToHide();
    EXPECT_EQ(listed, (std::vector<std::pair<platform::TWindowId, bool>>{{form->Id(), true},
                                                                         {other->Id(), false}}));

    // Minimised, so that the key has a visible effect: the window must be restored as well as
    // activated.
    other->showMinimized();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form->HostOf(form->CodeEdit2()), Qt::Key_Tab, Qt::ControlModifier);
    Settle();
    EXPECT_FALSE(other->isMinimized()) << "the next window comes to the front";
    EXPECT_EQ(QApplication::activeWindow(), other);
    other->showMinimized();
    // Set up again as before. With two windows the previous one is the same as the next, so the
    // expected window does not change.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // Shift and Tab come as Backtab, as the keyboard sends them.
    QTest::keyClick(form->HostOf(form->CodeEdit2()), Qt::Key_Backtab,
                    Qt::ControlModifier | Qt::ShiftModifier);
    Settle();
    EXPECT_FALSE(other->isMinimized()) << "and the previous, of two";
}

TEST_F(DiffFormTest, TheStatusBarShowsTheCodeLineEndsAndLockOfThePaneInUse) {
    // The parts the status bar shows are chosen before the window is made. The three are the
    // character code, the line ends and the lock.
    AppSettings().FStatusBtnList.SetCommaText("TBXLabelMoji,TBXLabelICr,TBXLabelShare");
    // The two documents differ in each respect that has to be told apart: the left one has CR LF
    // and is set to EUC, the right one has bare LF and keeps Shift-JIS.
    TDiffForm* form = Compare("a\r\nb\r\n", "a\nc\n", [](TEditorForm* a, TEditorForm* b) {
        a->MainEditor()->SetCharCode(foundation::ccEUC);
    });
    ASSERT_NE(form, nullptr);
    TWindowBars* bars = WindowBarsOf(form);
    ASSERT_NE(bars, nullptr);
    ASSERT_NE(form->findChild<QStatusBar*>(), nullptr);
    const auto shown = [bars] {
        std::vector<QString> texts;
        for (const char* name : {"TBXLabelMoji", "TBXLabelICr", "TBXLabelShare"})
            texts.push_back(bars->Label(name)->text());
        return texts;
    };
    const QString unlocked = QString::fromUtf16(kLockOffText.data(), kLockOffText.size());
    // The labels follow the focus, so it is moved first and the events are settled before the
    // texts are read.
    form->HostOf(form->CodeEdit2())->SetFocus();
    Settle();
    EXPECT_EQ(shown(), (std::vector<QString>{QStringLiteral("Shift-JIS"), QStringLiteral(" LF "),
                                             unlocked}));
    EXPECT_FALSE(form->Action("ActionReadOnly")->isChecked());
    form->HostOf(form->CodeEdit1())->SetFocus();
    Settle();
    // The lock label still says unlocked although the left pane is read-only: the lock concerns
    // the file, the read-only state the pane, and the two are shown in different places.
    EXPECT_EQ(shown(),
              (std::vector<QString>{QStringLiteral("EUC"), QStringLiteral("CRLF"), unlocked}));
    EXPECT_TRUE(form->Action("ActionReadOnly")->isChecked()) << "the left pane is read-only";
    // The tab bar lists the compare window, its own tab selected.
    ASSERT_NE(bars->TabBar(), nullptr);
    // The compare window appears in the tab bar as one tab, not as two for its documents.
    ASSERT_EQ(bars->TabBar()->Items().Count(), 1);
    EXPECT_EQ(bars->TabBar()->Items()[0].Caption(), u"DIFF");
    EXPECT_EQ(bars->TabBar()->TabIndex(), 0);
}

TEST_F(DiffFormTest, IdenticalTextsSaySoAndADifferenceFoundLaterClearsIt) {
    TDiffForm* form = Compare("same\r\ntext\r\n", "same\r\ntext\r\n");
    ASSERT_NE(form, nullptr);
    // With no difference both panes look like plain text, so the window has to say in words that
    // the comparison was made.
    EXPECT_EQ(form->MessageText(), kIdenticalText);
    // The edit alone is not enough: the message belongs to the last comparison and goes when the
    // next one finds a change.
    form->ReplaceRightRow(1, "changed");
    form->Recompare();
    form->WaitForComparison();
    Settle();
    EXPECT_EQ(form->ChangedCount(), 1);
    EXPECT_TRUE(form->MessageText().empty());
}

TEST_F(DiffFormTest, TheNextDifferenceIsCentredWhenAskedOtherwiseShownBelowItsContext) {
    std::string left, right;
    // Long enough that row 150 is far outside the first page and has as much text after it as
    // before.
    for (int i = 0; i < 300; ++i) {
        left += "line " + std::to_string(i) + "\r\n";
        right += (i == 150 ? std::string("other") : "line " + std::to_string(i)) + "\r\n";
    }
    for (const bool centre : {false, true}) {
        SCOPED_TRACE(centre);
        // Set before the window opens, once for each way of placing the row.
        AppSettings().FDiffRowAjustCenter = centre;
        TDiffForm* form = Compare(left, right);
        ASSERT_NE(form, nullptr);
        TDiffForm::TDiffEditor& pane = *form->CodeEdit2();
        // Caret and view at the top, so the command has to scroll.
        pane.SetRowCol(0, 0);
        pane.SetTopRow(0);
        form->Action("ActionDiffNext")->trigger();
        EXPECT_EQ(pane.Row(), 150);
        const int visible = pane.VisibleRows();
        // More than ten rows keep the two results apart. With 8 visible rows centring would give
        // 150 - 4 = 146, the same top row as the other way; from 11 on it gives 145 or less.
        ASSERT_GT(visible, 10);
        if (centre)
            EXPECT_EQ(pane.TopRow(), 150 - visible / 2);
        else
            EXPECT_EQ(pane.TopRow(), 146) << "four rows of what comes before it";
        Discard(form);
    }
    // The fixture's constructor does not set this one, so the test puts it back itself.
    AppSettings().FDiffRowAjustCenter = false;
}

TEST_F(DiffFormTest, TheFolderMenuRunsFromTheCompareWindow) {
    std::vector<std::u16string> shown;
    TFolderCommandHooks hooks;
    // Takes the folder to be shown and records it, so no file manager is started.
    hooks.ShowFolder = [&](const std::u16string& folder) { shown.push_back(folder); };
    SetFolderCommandHooks(hooks);
    TDiffForm* form = Compare("a\r\n", "b\r\n");
    ASSERT_NE(form, nullptr);
    QAction* install = form->findChild<QAction*>(QStringLiteral("mnuInstallFolder"));
    ASSERT_NE(install, nullptr);
    install->trigger();
    // Cleared before the checks, as the hook writes to a local list and a failing ASSERT would
    // leave the test at once.
    SetFolderCommandHooks({});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], platform::NativeToWide(platform::ExecutableFolder()));
}

TEST_F(DiffFormTest, TheAboutBoxAndTheThemeDialogOpenFromTheCompareWindow) {
    TDiffForm* form = Compare("a\r\n", "b\r\n");
    ASSERT_NE(form, nullptr);
    form->Action("ShowModal1")->trigger();
    Settle();
    QDialog* about = form->findChild<QDialog*>();
    ASSERT_NE(about, nullptr);
    about->close();
    // Deleted outright. A closed dialog that was still a child of the window would be found by the
    // search below and pass for the theme dialog.
    delete about;
    form->Action("ActionTheme")->trigger();
    Settle();
    EXPECT_NE(form->findChild<QDialog*>(), nullptr);
}

// The display settings switch of the view menu acts on both panes there; only the temporary
// wrap settings are withdrawn, as the panes never wrap.
TEST_F(DiffFormTest, TheDisplaySettingsSwitchActsOnBothPanesWhichStayUnwrapped) {
    // A second set of display settings, tied to the extension .tab so that neither text file takes
    // it by itself. It has its own tab width and its own wrapping.
    prefs::TExtPrefsObj& wide = Hidden().ExtPrefs().Add();
    wide.SetViewName(foundation::WideToSJIS(u"広いタブ"));
    wide.FileExtList().Add(".tab");
    wide.SetOrgTab(true);
    wide.SetTabSpaceCount(8);
    wide.SetOrgWrap(true);
    wide.SetWrapStyle(2);
    // The ordinary settings get a tab width of 4, so a width of 8 in a pane can only come from the
    // switch.
    Hidden().Prefs().UserProp().Caret().SetTabSpaceCount(4);
    TDiffForm* form = Compare("a\tb\r\n", "a\tc\r\n");
    ASSERT_NE(form, nullptr);
    QMenu* view = form->Menu("mnuView");
    ASSERT_NE(view, nullptr);
    // Each menu is filled when it is about to show, the outer one first, because it decides
    // whether the submenu is offered.
    view->aboutToShow();
    QMenu* sub = form->Menu("mnuSubPrefs");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->menuAction()->isEnabled());
    sub->aboutToShow();
    // Two entries: the ordinary settings and, after them, the set added above, which is the one
    // triggered.
    ASSERT_EQ(sub->actions().size(), 2);
    EXPECT_TRUE(sub->actions()[1]->isEnabled());
    sub->actions()[1]->trigger();
    Settle();
    for (TDiffForm::TDiffEditor* pane : {form->CodeEdit1(), form->CodeEdit2()}) {
        // The tab width of the chosen set arrives in both panes, but its wrapping does not. A
        // wrapped line would take several rows in one pane and break the line-up with the other.
        EXPECT_EQ(pane->Caret().TabSpaceCount(), 8);
        EXPECT_FALSE(pane->WordWrap());
    }
    view->aboutToShow();
    EXPECT_TRUE(sub->menuAction()->isEnabled());
    // The toolbars' submenu, filled as it opens too.
    ASSERT_NE(form->Menu("mnuToolbars"), nullptr);
    EXPECT_TRUE(form->Menu("mnuToolbars")->menuAction()->isEnabled());
    QMenu* wrap = form->Menu("mnuWrap");
    // There is more than one way to withdraw a menu: it may not exist, be disabled or be hidden.
    // Each of them will do.
    EXPECT_TRUE(!wrap || !wrap->menuAction()->isEnabled() || !wrap->menuAction()->isVisible())
        << "the temporary wrap settings stay withdrawn";
    Discard(form);
}

TEST_F(DiffFormTest, ThePanesScrollTogetherAndSplitEitherWay) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    // The extra first line puts a filler row at the top of the left pane. Both panes then have the
    // same number of rows, and the same top row shows matching lines.
    TDiffForm* form = Compare(text, "changed\r\n" + text);
    ASSERT_NE(form, nullptr);
    // Tried from either side, because each pane has to pull the other along without the two
    // sending the change back and forth.
    form->CodeEdit1()->SetTopRow(50);
    EXPECT_EQ(form->CodeEdit2()->TopRow(), 50);
    form->CodeEdit2()->SetTopRow(20);
    EXPECT_EQ(form->CodeEdit1()->TopRow(), 20);

    // Of the two split commands only the one that changes something is visible. Using it hides it
    // and shows the other.
    form->Action("ActionDiffJoge")->trigger();
    EXPECT_TRUE(form->TopBottomSplit());
    EXPECT_TRUE(form->Action("ActionDiffSayu")->isVisible());
    EXPECT_FALSE(form->Action("ActionDiffJoge")->isVisible());
    form->Action("ActionDiffSayu")->trigger();
    EXPECT_FALSE(form->TopBottomSplit());
    EXPECT_TRUE(form->Action("ActionDiffJoge")->isVisible());
}

TEST_F(DiffFormTest, AFileChangedOnDiskIsReadAgainOnYesAndComparedAgain) {
    TDiffForm* form = Compare("a\r\nb\r\n", "a\r\nX\r\n");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ChangedCount(), 1);
    // The file is to get a later time than the one noted when it was read, and two writes in quick
    // succession could share the same time.
    QThread::msleep(20);
    test::TempFolder::Write(rightPath, "a\r\nb\r\nc\r\n");
    answer = foundation::mrYes;
    // Sent rather than posted: the question is answered and the file read again before the call
    // returns, so the wait that follows finds the new comparison.
    uikit::SendAppMessage(form, uikit::Message(uikit::WM_TEV_CHECKFILEAGE, 2));
    form->WaitForComparison();
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(u"他のアプリケーションで変更されている可能性があります。"),
              std::u16string::npos);
    // The file now has a, b and c against a and b on the left: the changed row is gone and one
    // line is added.
    EXPECT_EQ(form->ChangedCount(), 0);
    EXPECT_EQ(form->AddedCount(), 1);
    // A second check must stay silent, which it can only do if reading the file also noted its new
    // state.
    uikit::SendAppMessage(form, uikit::Message(uikit::WM_TEV_CHECKFILEAGE, 0));
    EXPECT_EQ(questions.size(), 1u) << "the state read is known now";
}

TEST_F(DiffFormTest, AFileCheckThatComesWhileADialogWaitsAsksOnceItHasClosed) {
    TDiffForm* form = Compare("a\r\nb\r\n", "a\r\nX\r\n");
    ASSERT_NE(form, nullptr);
    test::TempFolder::Write(rightPath, "a\r\nb\r\nc\r\n");
    answer = foundation::mrCancel;
    // A real modal child of the compare window, shown and not run, so the test goes on while the
    // window is blocked.
    QDialog dialog(form);
    dialog.setModal(true);
    dialog.show();
    Settle();
    // Two checks arrive while the dialog is open. They must not be lost, and they must not turn
    // into two questions once it closes.
    uikit::PostAppMessage(form, uikit::Message(uikit::WM_TEV_CHECKFILEAGE, 2));
    uikit::PostAppMessage(form, uikit::Message(uikit::WM_TEV_CHECKFILEAGE, 0));
    Settle();
    EXPECT_TRUE(questions.empty());
    dialog.hide();
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(W(rightPath)), std::u16string::npos);
    // After Cancel the text in the pane stays, but the file's present state counts as known, so
    // the same change is not asked about again.
    uikit::SendAppMessage(form, uikit::Message(uikit::WM_TEV_CHECKFILEAGE, 0));
    EXPECT_EQ(questions.size(), 1u) << "Cancel took the file as it is";
}

// With the source windows closed the compare window is all the user has: Ctrl+P prints (to
// a PDF), the settings dialogs open, and new and other files open in editor windows of their
// own, as from an editor window.
TEST_F(DiffFormTest, AloneItPrintsOpensTheSettingsAndOpensFiles) {
    // Checked at the start, so that a missing tool is reported as such and not as a failed print.
    for (const char* reader : {"pdftotext"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(reader)).isEmpty())
            << reader << " (poppler-utils, scripts/setup-debian.sh) reads the PDF";
    tools::SetPrinterListSource([] { return QStringList(); });  // the PDF file is the printer
    tools::RefreshProgramPrinter();
    TDiffForm* form = Compare(Sjis(u"東京都\r\n大阪府\r\n"), Sjis(u"東京都\r\n京都府\r\n"));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(EditorWindows().size(), 1u);

    test::TempFolder out;
    const std::string pdf = out / "compare.pdf";
    // Answers the question for the PDF's name with a path in a temporary folder of this test.
    tools::SetPdfFileQuery([&](QWidget*, const std::u16string&) { return W(pdf); });
    std::vector<std::string> modal;
    // Plays the user in each modal dialog: the print dialog is confirmed by its own button, any
    // other is refused. The names are recorded, so a dialog that should not appear shows up in the
    // list.
    uikit::SetModalHook([&](QDialog& dialog) {
        auto* print = dynamic_cast<tools::TFormStringsPrinterEditor*>(&dialog);
        modal.push_back(print ? "print" : dialog.metaObject()->className());
        if (!print) return int(QDialog::Rejected);
        print->PrintClick();
        return print->result();
    });
    // The window must be active and the pane focused, or Ctrl+P would not reach the command.
    form->activateWindow();
    QApplication::setActiveWindow(form);
    form->HostOf(form->CodeEdit2())->SetFocus();
    Settle();
    ASSERT_TRUE(form->Action("ActionPrint")->isEnabled());
    QTest::keyClick(form->HostOf(form->CodeEdit2()), Qt::Key_P, Qt::ControlModifier);
    Settle();
    // The three hooks are taken out before the checks, as they use locals of this test and the
    // dialogs that follow are to open for real.
    uikit::SetModalHook({});
    tools::SetPdfFileQuery(nullptr);
    tools::SetPrinterListSource(nullptr);
    EXPECT_EQ(modal, std::vector<std::string>{"print"}) << "the print dialog, confirmed";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << "Ctrl+P printed";
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(20000));
    // Text taken from a PDF can come in compatibility forms of the characters. The KC
    // normalisation turns them into the ordinary ones, so the search for the literal can succeed.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput())
                             .normalized(QString::NormalizationForm_KC);
    // The text looked for stands only on the right side, so it shows that the pane with the focus
    // was the one printed.
    EXPECT_TRUE(text.contains(QStringLiteral("京都府"))) << text.toStdString();

    // The settings dialogs, each the window's own.
    form->Action("ActionPrefs")->trigger();
    Settle();
    ASSERT_NE(prefs::TPagesDlg::Instance(), nullptr);
    EXPECT_EQ(prefs::TPagesDlg::Instance()->OwnerWindow(), form);
    prefs::TPagesDlg::Instance()->close();
    Settle();
    for (const char* command : {"ActionExtPrefs", "ActionExecFountain", "ActionKeyAssign",
                                "ActionToolbar", "ActionTeikeiSettei"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(form->Action(command)->isEnabled());
        // The dialogs already there are noted, so that the one this command opens can be told from
        // an earlier one that is still a child of the window.
        const QList<QDialog*> before = form->findChildren<QDialog*>();
        form->Action(command)->trigger();
        Settle();
        QDialog* opened = nullptr;
        for (QDialog* d : form->findChildren<QDialog*>())
            if (!before.contains(d) && d->isVisible()) opened = d;
        ASSERT_NE(opened, nullptr) << "a dialog opens over the compare window";
        opened->close();
        Settle();
        // Closed dialogs wait for a deferred deletion. Running it here keeps them from lingering
        // into the next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The settings written out and read back.
    const std::string ini = out / "settings.ini";
    std::vector<bool> asked;
    // One answer serves both commands: the settings are written to this file and then read back
    // from it. The flag of each question is recorded, and saving must come first, then reading.
    SetIniFileAsker([&](QWidget* window, const TIniFileQuestion& q) {
        EXPECT_EQ(window, form);
        asked.push_back(q.save);
        return std::optional<std::u16string>(W(ini));
    });
    form->Action("ActionWriteToIni")->trigger();
    Settle();
    EXPECT_TRUE(std::filesystem::exists(ini)) << "the settings are written";
    questions.clear();
    form->Action("ActionReadFromIni")->trigger();
    Settle();
    SetIniFileAsker({});
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));

    // A new window, and a file opened in a window of its own.
    const std::string other = File("other.txt", "other\r\n");
    // Gives the open command its file, and checks that the question came from the compare window.
    SetFileNameQuery([&](TBasicEditorForm& window, TFileNameQueryKind) {
        EXPECT_EQ(&window, form);
        return W(other);
    });
    form->Action("ActionFileNew")->trigger();
    Settle();
    form->Action("ActionFileOpen")->trigger();
    Settle();
    SetFileNameQuery({});
    // Only the ordinary editor windows are looked at. The new one has an empty name and the other
    // the path just opened, so a file loaded into the wrong window would leave one of the names
    // missing.
    std::vector<std::u16string> names;
    for (TBasicEditorTevForm* w : EditorWindows())
        if (!w->IsCompareWindow()) names.push_back(w->DocumentName());
    EXPECT_EQ(names.size(), 2u);
    EXPECT_NE(std::ranges::find(names, std::u16string()), names.end()) << "the new window";
    EXPECT_NE(std::ranges::find(names, W(other)), names.end()) << "the file opened";
    EXPECT_FALSE(form->Destroying()) << "the comparison stays";
}

// The right pane is the compare window's document: read-only mode and the reload in another
// encoding act on it, and the comparison follows.
TEST_F(DiffFormTest, ReadOnlyModeAndTheReloadInAnEncodingActOnTheRightPane) {
    TDiffForm* form = Compare("same\r\nleft\r\n", "same\r\n");
    ASSERT_NE(form, nullptr);
    // The right file in UTF-8 now: its pane reads it again as UTF-8 and as Shift-JIS.
    test::TempFolder::Write(rightPath, "same\r\n\xE6\x9D\xB1\xE4\xBA\xAC\r\n");  // 東京
    // The encoding command applies to the pane in use, so the focus is put on the right one first.
    form->HostOf(form->CodeEdit2())->SetFocus();
    Settle();
    form->Action("ActionUTF8")->trigger();
    form->WaitForComparison();
    Settle();
    // The pane holds the text as Shift-JIS bytes even though the file is UTF-8; the file's own
    // encoding is kept apart as its character code.
    EXPECT_EQ(RowTexts(*form->CodeEdit2()), (std::vector<std::string>{"same", Sjis(u"東京")}));
    EXPECT_EQ(form->CodeEdit2()->CharCode(), foundation::ccUTF8);
    // The reload started a comparison by itself: line two now stands against "left" as a changed
    // row, where before it had no partner.
    EXPECT_EQ(form->ChangedCount(), 1);
    EXPECT_FALSE(form->CodeEdit2()->Modified());
    // The same bytes once more, read as Shift-JIS. The file has not changed, so the difference in
    // the text comes from the encoding alone.
    form->Action("ActionSJIS")->trigger();
    form->WaitForComparison();
    Settle();
    EXPECT_EQ(form->CodeEdit2()->CharCode(), foundation::ccSJIS);
    EXPECT_NE(RowTexts(*form->CodeEdit2())[1], Sjis(u"東京")) << "UTF-8 bytes read as Shift-JIS";

    // Read-only mode: the right pane takes no changes, and takes them again.
    ASSERT_FALSE(form->CodeEdit2()->ReadOnly());
    form->Action("ActionReadOnly")->trigger();
    Settle();
    EXPECT_TRUE(form->CodeEdit2()->ReadOnly());
    EXPECT_TRUE(form->Action("ActionReadOnly")->isChecked());
    // Conversions need a selection. With everything selected, the read-only state is the only
    // reason left for the command to be disabled.
    form->Action("ActionSelectAll")->trigger();
    Settle();
    EXPECT_FALSE(form->Action("ActionUpper")->isEnabled()) << "no conversion of a read-only pane";
    form->Action("ActionReadOnly")->trigger();
    Settle();
    EXPECT_FALSE(form->CodeEdit2()->ReadOnly());
    EXPECT_TRUE(form->CodeEdit1()->ReadOnly()) << "the left pane stays read-only";
}

// The find commands of the editor window, in the compare window on its active pane.
class DiffFormFindTest : public DiffFormTest {
protected:
    // The find commands work on the active pane, so each test goes through here before it
    // searches. A failed ASSERT ends just this helper; the calling test runs on.
    void Focus(TDiffForm& form, TDiffForm::TDiffEditor* pane) {
        // A closed dialog may have left another window active.
        form.activateWindow();
        Settle();
        form.HostOf(pane)->SetFocus();
        Settle();
        ASSERT_EQ(form.ActiveEditor(), pane);
    }
    // The find dialog of the active pane, with that text typed, searching down from the caret.
    QPointer<tools::TSQLFormSearch> OpenFind(TDiffForm& form, const QString& text) {
        QAction* find = form.Action("ActionFind");
        EXPECT_TRUE(find->isEnabled());
        find->trigger();
        QPointer<tools::TSQLFormSearch> d =
            dynamic_cast<tools::TSQLFormSearch*>(form.FindDialog(tools::TFindDialogKind::Find));
        if (!d) return d;
        auto* combo = d->ComboBox1();
        // The dialog may offer a text already, the selection for one. It is emptied first, or the
        // typed keys would be added to it.
        combo->SetText(u"");
        // The text is typed as key presses into the hosted control, not set, so the dialog takes
        // it as the user's entry.
        if (auto* host = combo->findChild<platform::TControlHost*>()) {
            host->setFocus();
            QTest::keyClicks(host, text);
        }
        d->SetRadioGroup1ItemIndex(1);
        d->ChkFileAll()->setChecked(false);
        return d;
    }
    static std::string Selected(TDiffForm::TDiffEditor* pane) { return pane->GetSelText(); }
};

TEST_F(DiffFormFindTest, TheFindCommandsAreEnabledThere) {
    TDiffForm* form = Compare("abc\r\n", "abd\r\n");
    ASSERT_NE(form, nullptr);
    // OffersCommand tells whether the window has the command at all, apart from its being enabled
    // just now: finding the next hit, for one, has no search to repeat yet.
    for (const char* name : {"ActionFind", "ActionFindNext", "ActionFindPrev", "ActionReplace",
                             "ActionFindSp", "ActionFindClip", "ActionFindErase"})
        EXPECT_TRUE(form->OffersCommand(name)) << name;
    EXPECT_TRUE(form->Action("ActionFind")->isEnabled());
    EXPECT_TRUE(form->Action("ActionFindErase")->isEnabled());
    EXPECT_TRUE(form->Action("ActionReplace")->isEnabled()) << "the right pane is editable";
}

TEST_F(DiffFormFindTest, TheFindDialogSearchesTheActivePaneAndFindNextGoesOnInTheOther) {
    // Both sides have the word in small and in capital letters, so a lost match case option would
    // show as a hit too many.
    TDiffForm* form = Compare("one\r\nxyz two XYZ\r\nsame\r\n", "uno\r\nsame\r\nxyz XYZ xyz\r\n");
    ASSERT_NE(form, nullptr);
    TDiffForm::TDiffEditor* left = form->CodeEdit1();
    TDiffForm::TDiffEditor* right = form->CodeEdit2();
    Focus(*form, left);
    left->SetRowCol(0, 0);

    QPointer<tools::TSQLFormSearch> d = OpenFind(*form, QStringLiteral("xyz"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(form->FindDialogShown);
    EXPECT_FALSE(form->AllowsNextEditorSearch()) << "no run over the windows from here";
    d->chkMatchCase()->setChecked(true);
    d->btnOK()->click();
    Settle();
    // The dialog goes by a deferred deletion, which ordinary event handling may leave waiting. It
    // is run here so that the pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull()) << "a request closes the dialog";
    EXPECT_FALSE(form->FindDialogShown);

    EXPECT_EQ(Selected(left), "xyz") << "the hit of the active pane is selected";
    EXPECT_EQ(left->Row(), 1);
    EXPECT_TRUE(right->IsSelectionEmpty()) << "the other pane is not searched";
    EXPECT_TRUE(form->Action("ActionFindNext")->isEnabled());
    // The other pane takes over the text and options without moving its selection. That is what
    // lets find next go on there.
    EXPECT_EQ(right->FindString(), "xyz") << "the other pane takes the search along";
    EXPECT_EQ(right->ExSearchOptions(), left->ExSearchOptions());
    EXPECT_TRUE(right->ExSearchOptions() & (1u << editorctl::keMatchCase));

    // Find next in the other pane goes on with the same, case-sensitive search.
    Focus(*form, right);
    right->SetRowCol(0, 0);
    form->Action("ActionFindNext")->trigger();
    Settle();
    EXPECT_EQ(Selected(right), "xyz");
    // Positions are compared with this first hit and not with fixed numbers, since filler rows
    // above may shift them.
    const int firstHit = right->GetSelStart();
    form->Action("ActionFindNext")->trigger();
    Settle();
    EXPECT_EQ(Selected(right), "xyz");
    // In "xyz XYZ xyz" the words start at 0, 4 and 8. The one at 4 is in capitals and is passed
    // over, so the next hit is 8 further on.
    EXPECT_EQ(right->GetSelStart(), firstHit + 8) << "XYZ does not match case";
    // Backward from the row's end: the last hit before it.
    right->CleanSelection();
    // Column 11 is the end of that row, 3 + 1 + 3 + 1 + 3 characters. The nearest hit backward is
    // the last word, again at 8.
    right->SetRowCol(right->Row(), 11);
    form->Action("ActionFindPrev")->trigger();
    Settle();
    EXPECT_EQ(Selected(right), "xyz");
    EXPECT_EQ(right->GetSelStart(), firstHit + 8);

    // Given from one pane, the command takes the marks out of both.
    form->Action("ActionFindErase")->trigger();
    EXPECT_FALSE(left->ExMarks().FindMark().Visible());
    EXPECT_FALSE(right->ExMarks().FindMark().Visible());
}

TEST_F(DiffFormFindTest, QuickSearchOfTheSelectionOrClipboardFindsInThePaneAndTheOtherGoesOn) {
    TDiffForm* form =
        Compare("alpha\r\nbeta gamma\r\ngamma\r\n", "alpha\r\nGamma beta\r\ndelta gamma\r\n");
    ASSERT_NE(form, nullptr);
    TDiffForm::TDiffEditor* left = form->CodeEdit1();
    TDiffForm::TDiffEditor* right = form->CodeEdit2();
    Focus(*form, right);
    right->SetRowCol(1, 0);
    // Selects the five characters of "Gamma" at the start of the row, the text for the quick
    // search.
    right->SetSelLength(5);
    ASSERT_EQ(Selected(right), "Gamma");
    QAction* quick = form->Action("ActionFindSp");
    ASSERT_TRUE(quick->isEnabled());
    // The search goes on after the selection and ignores case, so it ends on "gamma" in row 2,
    // although the text kept for later is "Gamma" as selected.
    quick->trigger();
    Settle();
    EXPECT_EQ(Selected(right), "gamma") << "the next hit, case ignored";
    EXPECT_EQ(right->Row(), 2);
    EXPECT_EQ(form->FindText, "Gamma");
    EXPECT_EQ(left->FindString(), "Gamma");

    Focus(*form, left);
    left->SetRowCol(0, 0);
    // No search was typed in this pane. It goes on with the one carried over, and without regard
    // to case finds "gamma" in row 1.
    form->Action("ActionFindNext")->trigger();
    Settle();
    EXPECT_EQ(Selected(left), "gamma");
    EXPECT_EQ(left->Row(), 1);

    // The clipboard's text, in the pane that has the focus.
    form->HostOf(left)->Clipboard().SetText("alpha");
    // The word looked for stands right at the caret, so a hit that begins there has to count.
    left->SetRowCol(0, 0);
    form->Action("ActionFindClip")->trigger();
    Settle();
    EXPECT_EQ(Selected(left), "alpha");
    EXPECT_EQ(right->FindString(), "alpha");
}

TEST_F(DiffFormFindTest, AReplaceRequestChangesTheRightPaneAndLeavesTheReadOnlyLeftAlone) {
    TDiffForm* form = Compare("a1 a2 a1\r\n", "a1 a3 a1\r\n");
    ASSERT_NE(form, nullptr);
    // Fills in the fields that the replace dialog would leave behind and then posts its request
    // with the key of a pane. Both bits that ask for replacing everything are set, so one request
    // covers the whole text.
    const auto replace = [&](std::uint64_t pane) {
        form->FindText = form->FindTextTyped = "a1";
        form->ReplaceText = "b";
        form->ExSearchOptions = 0;
        form->SearchOptions = engine::SearchOptionBit(engine::sfrReplaceAll) |
                              engine::SearchOptionBit(engine::sfrReplaceAllFile);
        uikit::PostAppMessage(form, uikit::Message(uikit::WM_TEV_REPLACEREQUEST, pane));
        Settle();
    };
    // The left pane is read-only: its text stays, and no message with a count appears either.
    replace(TDiffForm::kLeftPaneKey);
    EXPECT_EQ(RowTexts(*form->CodeEdit1())[0], "a1 a2 a1");
    EXPECT_TRUE(questions.empty());
    replace(TDiffForm::kRightPaneKey);
    // Both a1 are replaced and a3 between them is left, so the message must speak of two
    // replacements.
    EXPECT_EQ(RowTexts(*form->CodeEdit2())[0], "b a3 b");
    EXPECT_EQ(questions, std::vector<std::u16string>{u"2個の置き換えを実行しました。"});
    EXPECT_TRUE(form->MainEditorModified());
}

TEST_F(DiffFormFindTest, ScreenshotOfTheCompareWindowWithItsFindDialog) {
    TDiffForm* form = Compare(Sjis(u"東京都\r\n大阪府\r\n名古屋市\r\n"),
                              Sjis(u"東京都\r\n京都府\r\n名古屋市\r\n福岡県\r\n"));
    ASSERT_NE(form, nullptr);
    form->resize(820, 360);
    Focus(*form, form->CodeEdit2());
    form->CodeEdit2()->SetRowCol(1, 0);
    // The length counts bytes in Shift-JIS: three characters of two bytes each make 6.
    form->CodeEdit2()->SetSelLength(6);
    form->Action("ActionFind")->trigger();
    auto* d = dynamic_cast<tools::TSQLFormSearch*>(form->FindDialog(tools::TFindDialogKind::Find));
    ASSERT_NE(d, nullptr);
    // Gives the dialog time to lay itself out and paint before its picture is taken.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // Grabbing a widget leaves out other windows above it, so the dialog is grabbed by itself and
    // painted over the picture of the compare window.
    QImage shot = form->grab().toImage();
    const QImage dialog = d->grab().toImage();
    QPainter painter(&shot);
    // Centred from left to right and 80 pixels down. A dialog wider than the window would give a
    // negative position, which is held at 0.
    painter.drawImage(QPoint(std::max(0, (shot.width() - dialog.width()) / 2), 80), dialog);
    painter.end();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(shot.save(QString::fromStdString((folder / "compare-find-dialog.png").string())));
    EXPECT_EQ(d->ComboBox1()->GetText(), u"京都府") << "the selection is offered";
}

// Its own suite, so that the test run also takes it on an X server.
class CompareWindowScreenshot : public DiffFormTest {};

TEST_F(CompareWindowScreenshot, TwoJapaneseTextsComparedSideBySide) {
    TDiffForm* form = Compare(Sjis(u"東京都\r\n大阪府\r\n名古屋市\r\n福岡県\r\n"),
                              Sjis(u"東京都\r\n京都府\r\n名古屋市\r\n札幌市\r\n福岡県\r\n"));
    ASSERT_NE(form, nullptr);
    form->resize(820, 360);
    form->show();
    form->raise();
    // On an X server the window appears some time after show. This waits until it is exposed, for
    // at most 100 turns, so that the screen's pixels are really its own.
    for (int i = 0; i < 100 && !(form->windowHandle() && form->windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Under X the picture is taken from the screen, as the user would see it. On other platforms
    // the widget draws itself into an image.
    const QImage shot = QGuiApplication::platformName() == QStringLiteral("xcb")
                            ? form->screen()->grabWindow(form->winId()).toImage()
                            : form->grab().toImage();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    // The platform's name is part of the file name, so a run on X and one offscreen don't
    // overwrite each other.
    const std::string name =
        "compare-window-" + QGuiApplication::platformName().toStdString() + ".png";
    ASSERT_TRUE(shot.save(QString::fromStdString((folder / name).string())));
    EXPECT_EQ(form->ChangedCount(), 1);
    EXPECT_EQ(form->AddedCount(), 1);

    // The left pane numbers its real lines once: the filler row (the fourth) shows no
    // number, and no row shows a second one.
    auto* left = form->CodeEdit1();
    const QImage pane = form->HostOf(left)->grab().toImage();
    // The strip of line numbers: it begins after the image bar and is as wide as the left bar.
    const int x0 = left->ImagebarWidth(), x1 = x0 + left->LeftbarWidth();
    // From the first inked column of a row's number to its last; 0 for none.
    const auto inked = [&](int row) {
        int first = -1, last = -1;
        const int y0 = left->GetTopMargin() + row * left->RowHeight();
        for (int x = x0; x < x1; ++x) {
            bool ink = false;
            // Darker than the middle grey counts as ink. One such pixel is enough for the column,
            // so the inner loop stops there.
            for (int y = y0; y < y0 + left->RowHeight() && !ink; ++y)
                ink = qGray(pane.pixel(x, y)) < 128;
            if (!ink) continue;
            if (first < 0) first = x;
            last = x;
        }
        return first < 0 ? 0 : last - first + 1;
    };
    EXPECT_GT(inked(0), 0);
    // The right side's extra line is its fourth, so the left filler is row 3. The left pane's own
    // fourth line follows on row 4 and has a single digit as its number.
    EXPECT_EQ(inked(3), 0) << "a filler row has no line number";
    EXPECT_LE(inked(4), left->ColWidth() + 1) << "one digit's width: one number, not two";
}

// Under Ruvev the option bar at the bottom stands dark as the theme's bars do, its check boxes'
// text light; the desktop's look leaves it light, its text dark.
TEST_F(CompareWindowScreenshot, UnderRuvevTheOptionBarStandsDarkWithLightText) {
    // Theme and style belong to the whole program. They are noted here and put back at the end for
    // the tests that follow.
    const std::string before = uikit::CurrentThemeName();
    const QString startStyle = QApplication::style()->name();
    TDiffForm* form = Compare(Sjis(u"東京都\r\n"), Sjis(u"京都府\r\n"));
    ASSERT_NE(form, nullptr);
    form->resize(820, 360);
    form->show();
    auto* bar = form->findChild<QWidget*>(QStringLiteral("TBXToolWindowDiff"));
    auto* box = form->findChild<QCheckBox*>(QStringLiteral("mnuIgnoreCase"));
    auto* recompare = form->findChild<QPushButton*>(QStringLiteral("CoolFlatButton1"));
    ASSERT_TRUE(bar && box && recompare);
    for (const char* theme : {"Default", "Ruvev"}) {
        SCOPED_TRACE(theme);
        const bool dark = std::string_view(theme) == "Ruvev";
        uikit::UseStoredTheme(theme);
        test::SettleEditorForms();
        const QImage shot = bar->grab().toImage();
        // The bar's own ground, left of the button past the counters.
        const int ground = qGray(shot.pixel(recompare->x() - 4, bar->height() / 2));
        const QRect text(box->geometry());
        // The darkest and the lightest pixel in the area of the check box. Text and ground are not
        // told apart, but the lightest one can only be very light on a dark bar if the text is,
        // and the other way round.
        int least = 255, most = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x) {
                least = std::min(least, qGray(shot.pixel(x, y)));
                most = std::max(most, qGray(shot.pixel(x, y)));
            }
        // The limits leave a wide gap, from 110 to 180 for the ground, so small changes to the
        // colours don't fail the test while a bar in the wrong look does.
        if (dark) {
            EXPECT_LT(ground, 110);
            EXPECT_GT(most, 200) << "light text";
            EXPECT_TRUE(test::SaveScreenshot(*form, "compare-window-ruvev"));
        } else {
            EXPECT_GT(ground, 180);
            EXPECT_LT(least, 80) << "dark text";
        }
    }
    uikit::ApplyThemeStyle("Default");
    // Style and name are set back along with the theme, as either could differ from the default
    // when the test began.
    QApplication::setStyle(QStyleFactory::create(startStyle));
    uikit::SetCurrentThemeName(before);
}

// F11 in the second of two windows of source text that the user edited (a line changed, three
// deleted, two inserted, another changed): the counters read what the panes colour.
TEST_F(CompareWindowScreenshot, F11CountsTheDeletedChangedAndAddedRowsAsThePanesMarkThem) {
    // Joins the lines with CR LF, one after the last line as well.
    const auto text = [](const tools::testing::TText& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        return bytes;
    };
    NewForm(File("before.c", text(tools::testing::SourceLines())));
    TEditorForm* second =
        NewForm(File("after.c", text(tools::testing::UsersEdits(tools::testing::SourceLines()))));
    second->show();
    second->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(second));
    // The key goes to the editor's host, so the whole way from the press to the compare window is
    // covered, not just the command.
    QTest::keyClick(second->HostOf(second->MainEditor()), Qt::Key_F11);
    Settle();
    TDiffForm* form = ComparedWindow();
    ASSERT_NE(form, nullptr) << "F11 opened the compare window";
    QStringList shown;
    for (const char* name : {"LDelLabel", "LModLabel", "LAddLabel"}) {
        const auto* label = form->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        shown << label->text();
    }
    // Deleted, changed and added in the order of the labels: three lines deleted, two changed, two
    // inserted.
    EXPECT_EQ(shown.join(u'/').toStdString(), "3/2/2");
    const std::vector<std::uint16_t> marks = Marks(*form->CodeEdit2());
    // Counts the rows whose kind is exactly this one. The right pane is enough, since its filler
    // rows carry the mark of the deleted lines too.
    const auto rows = [&](std::uint16_t mark) {
        return QString::number(std::count(marks.begin(), marks.end(), mark));
    };
    EXPECT_EQ(shown.join(u'/').toStdString(),
              (QStringList{rows(kDel), rows(kMod), rows(kAdd)}).join(u'/').toStdString())
        << "the rows coloured deleted, changed and added";
    // The label's parent is the bar that holds the counters, and the picture is of that alone.
    QWidget* bar = form->findChild<QLabel*>(QStringLiteral("LDelLabel"))->parentWidget();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string name =
        "compare-counters-" + QGuiApplication::platformName().toStdString() + ".png";
    EXPECT_TRUE(bar->grab().save(QString::fromStdString((folder / name).string())));
}

// The compare window's "ファイル(&F)" menu, and "ツール(&T)" with its settings submenu, opened on
// an X server that openbox manages when one is there: the editor window's commands, offered.
TEST_F(CompareWindowScreenshot, TheFileAndToolMenusOfferTheEditorWindowsCommands) {
    // Lives until the end of the test, so the window is managed for as long as it is shown.
    const test::TWindowManager manager;
    TDiffForm* form = Compare(Sjis(u"東京都\r\n大阪府\r\n"), Sjis(u"東京都\r\n京都府\r\n"));
    ASSERT_NE(form, nullptr);
    form->setWindowState(Qt::WindowNoState);
    form->setGeometry(40, 60, 760, 420);
    form->show();
    form->activateWindow();
    const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
    // A busy window manager may show it later: the grabs take what is shown by then.
    (void)QTest::qWaitFor([&] { return form->windowHandle() && form->windowHandle()->isExposed(); },
                          3000);
    Settle();
    // popup returns at once, where running the menu would block the test until it closed. The
    // further 300 ms give it time to be drawn.
    const auto openAt = [](QMenu* menu, QPoint at) {
        menu->popup(at);
        (void)QTest::qWaitFor([&] { return menu->isVisible(); }, 3000);
        QTest::qWait(300);
        Settle();
    };
    struct TShot {
        const char* menu;
        const char* submenu;  // opened beside its item, or nullptr
        std::vector<const char*> offered;
    };
    const TShot shots[] = {
        {"mnuFile",
         nullptr,
         {"ActionFileNew", "ActionFileOpen", "ActionPrint", "ActionPreview", "ActionPrinterSetup"}},
        {"mnuTool",
         "mnuOptions",
         {"ActionPrefs", "ActionExtPrefs", "ActionSendMail", "ActionWideCount", "ActionRecMacro"}},
    };
    std::vector<QImage> images;
    for (const TShot& shot : shots) {
        QMenu* menu = form->Menu(shot.menu);
        ASSERT_NE(menu, nullptr);
        // The menu opens at the lower left corner of its title, where a click would put it.
        const QRect item = form->menuBar()->actionGeometry(menu->menuAction());
        openAt(menu, form->menuBar()->mapToGlobal(item.bottomLeft()));
        // Grows to take in the window, its menu and then the submenu, which may reach beyond the
        // window's frame.
        QRect area = form->frameGeometry().united(menu->geometry());
        QMenu* sub = shot.submenu ? form->Menu(shot.submenu) : nullptr;
        if (sub) {
            const QRect at = menu->actionGeometry(sub->menuAction());
            // Made the active item, so the picture shows the submenu hanging from a highlighted
            // entry.
            menu->setActiveAction(sub->menuAction());
            openAt(sub, menu->mapToGlobal(at.topRight()));
            area = area.united(sub->geometry());
        }
        for (const char* command : shot.offered)
            EXPECT_TRUE(form->Action(command)->isEnabled()) << command;
        area.adjust(-8, -8, 8, 8);
        // On X the area is cut out of the screen with whatever lies in it. Elsewhere only the menu
        // itself is drawn.
        images.push_back(onX ? form->screen()
                                   ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                   .toImage()
                             : menu->grab().toImage());
        // The submenu is closed before its parent, and both before the next menu opens, so no
        // picture shows what is left of the one before.
        if (sub) sub->hide();
        menu->hide();
        Settle();
    }
    // Side by side: the widths add up and the taller one gives the height. The white fill covers
    // what the shorter one leaves free.
    QImage both(images[0].width() + images[1].width(),
                std::max(images[0].height(), images[1].height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, images[0]);
    painter.drawImage(images[0].width(), 0, images[1]);
    painter.end();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string file =
        onX ? "compare-window-menus.png" : "compare-window-menus-offscreen.png";
    EXPECT_TRUE(both.save(QString::fromStdString((folder / file).string())));
}

TEST_F(DiffFormFindTest, TheCharacterConversionsRewriteTheRightPaneOnly) {
    AppSettings().FDiffEmptyRow = false;
    // The first lines pair up as a change and the left b has no partner, so the right pane ends
    // with a filler row that the selection takes in.
    TDiffForm* form = Compare("abc\r\nb\r\n", "abd xyz\r\n");
    ASSERT_NE(form, nullptr);
    TDiffForm::TDiffEditor* left = form->CodeEdit1();
    TDiffForm::TDiffEditor* right = form->CodeEdit2();
    Focus(*form, right);
    form->Action("ActionSelectAll")->trigger();
    Settle();
    for (const char* name : {"ActionUpper", "ActionDouble", "ActionKata", "ActionTabtoSP"})
        EXPECT_TRUE(form->Action(name)->isEnabled()) << name;
    form->Action("ActionUpper")->trigger();
    // Across the filler row of the deleted line: the real rows are converted and saved.
    EXPECT_EQ(RowTexts(*right)[0], "ABD XYZ");
    EXPECT_TRUE(form->SaveDocument());
    // One line in the file: neither the conversion nor the save has turned the filler row into
    // text.
    EXPECT_EQ(Read(rightPath), "ABD XYZ\r\n");

    Focus(*form, left);
    form->Action("ActionSelectAll")->trigger();
    Settle();
    EXPECT_FALSE(form->Action("ActionUpper")->isEnabled()) << "the left pane is read-only";
    // Triggered in spite of being disabled: the left text has to stay as it is even then.
    form->Action("ActionUpper")->trigger();
    EXPECT_EQ(RowTexts(*left), (std::vector<std::string>{"abc", "b"}));
}

}  // namespace
