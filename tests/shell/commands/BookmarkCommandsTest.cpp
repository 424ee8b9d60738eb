// The bookmark submenus and simple-bookmark commands of a real editor window.

#include "shell/commands/BookmarkCommands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Screenshot.h"
#include "platform/qt/ControlHost.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/window/EditorHelpers.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Drives the bookmark commands through a window's actions, key presses and messages, then reads
// the result back from the editor's row marks and caret row. A row's marks are a bit mask. The
// submenu item at index i stands for mark i + 1, except index 9, which stands for mark 0. Enabled
// and checked states are read after a refresh, which a test forces with UpdateBookmarkMenus or by
// emitting the popup's aboutToShow, or after key presses that must bring the states up to date
// themselves.
class BookmarkCommandsTest : public test::SelectionWindowFixture {
protected:
    // The index counts from zero and includes separators, so index 2 is the item for bookmark 3.
    // QList::at requires it to be in range, which is why tests assert a menu's size before relying
    // on its layout.
    QAction* Item(const char* menu, int index) { return w->Menu(menu)->actions().at(index); }
    // Tests one bit of the row's mask: mark 3 is bit value 8, whatever other marks the row
    // carries.
    bool RowHas(int row, int mark) { return (E().GetRowMarks(row) & (1u << mark)) != 0; }
};

TEST_F(BookmarkCommandsTest, TheSubmenusHoldTenBookmarksWithTheTenthOnBitZero) {
    QMenu* set = w->Menu("mnuSetBookmark");
    // Fatal on a mismatch, because the next line indexes entry 11 directly.
    ASSERT_EQ(set->actions().size(), 12) << "ten, a separator and the clear";
    EXPECT_EQ(set->actions()[11], w->Action("ActionClearShiori"));
    EXPECT_EQ(w->Menu("mnuGotoBookmark")->actions().size(), 10);
    EXPECT_EQ(set->actions()[0]->text(), QStringLiteral("しおり1(&A)"));
    EXPECT_EQ(set->actions()[9]->text(), QStringLiteral("しおり10(&J)"));
    EXPECT_EQ(set->actions()[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+F1")));
    EXPECT_EQ(Item("mnuGotoBookmark", 0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+F2")));

    SetText("a\r\nb\r\nc", 2, 0);
    UpdateBookmarkMenus(*w);
    EXPECT_FALSE(Item("mnuGotoBookmark", 9)->isEnabled());
    // The caret was placed on row 2 by SetText, so the tenth item must put mark 0 there.
    Item("mnuSetBookmark", 9)->trigger();
    EXPECT_TRUE(RowHas(2, 0));
    UpdateBookmarkMenus(*w);
    EXPECT_TRUE(Item("mnuSetBookmark", 9)->isChecked());
    EXPECT_TRUE(Item("mnuGotoBookmark", 9)->isEnabled());
    EXPECT_FALSE(Item("mnuGotoBookmark", 0)->isEnabled());
    for (const char* name : {"mnuSetBookmark", "mnuGotoBookmark"}) {
        QMenu* menu = w->Menu(name);
        // The menu has not been popped up here, so it is given its size before being grabbed. The
        // refresh above means the picture shows the checked and enabled states just tested.
        menu->adjustSize();
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        menu->grab().save(QString::fromStdString((folder / (std::string(name) + ".png")).string()));
    }

    // The caret leaves the marked row first; otherwise a jump that did nothing would also end on
    // row 2.
    E().SetRowCol(0, 0);
    Item("mnuGotoBookmark", 9)->trigger();
    EXPECT_EQ(E().Row(), 2);
}

TEST_F(BookmarkCommandsTest, ANumberedBookmarkSetOnAnotherRowMovesAndASecondSetRemovesIt) {
    SetText("a\r\nb\r\nc");
    Item("mnuSetBookmark", 2)->trigger();
    EXPECT_TRUE(RowHas(0, 3));
    // Row 0 carries only mark 3, so the mask is 8 and the text is "3": the bit's number, not the
    // mask's value.
    EXPECT_EQ(BookmarkNumberText(E().GetRowMarks(0)), u"3");
    E().SetRowCol(1, 0);
    // Row 0 still holds mark 3 at this point. Setting it on row 1 must take it off row 0, since a
    // numbered bookmark sits on one row at a time.
    Item("mnuSetBookmark", 2)->trigger();
    EXPECT_FALSE(RowHas(0, 3));
    EXPECT_TRUE(RowHas(1, 3));
    Item("mnuSetBookmark", 2)->trigger();
    EXPECT_FALSE(RowHas(1, 3));

    // Placed straight on the editor, so the clear is also tried on a mark that no menu item set.
    // The search returns -1 when no row carries the mark.
    E().PutRowMark(2, 5);
    w->Action("ActionClearShiori")->trigger();
    EXPECT_EQ(E().FindFirstRowMark(5), -1);
}

TEST_F(BookmarkCommandsTest, SimpleBookmarksAreReachedInTurnAndTheEndsStop) {
    SetText("0\r\n1\r\n2\r\n3\r\n4", 1, 0);
    w->Action("ActionNoNumShiori")->trigger();
    E().SetRowCol(3, 0);
    w->Action("ActionNoNumShiori")->trigger();
    ASSERT_TRUE(RowHas(1, kSimpleBookmarkMark));
    ASSERT_TRUE(RowHas(3, kSimpleBookmarkMark));

    // Starting above both marks makes the walk 0, 1, 3; a further step stays on 3 instead of
    // wrapping round to 1.
    E().SetRowCol(0, 0);
    w->Action("ActionGotoNextRowmark")->trigger();
    EXPECT_EQ(E().Row(), 1);
    w->Action("ActionGotoNextRowmark")->trigger();
    EXPECT_EQ(E().Row(), 3);
    w->Action("ActionGotoNextRowmark")->trigger();
    EXPECT_EQ(E().Row(), 3) << "nothing below the last";
    // The search leaves out the caret's own row: from marked row 3 it lands on 1, not on 3 again.
    w->Action("ActionGotoPrevRowmark")->trigger();
    EXPECT_EQ(E().Row(), 1);
    w->Action("ActionGotoPrevRowmark")->trigger();
    EXPECT_EQ(E().Row(), 1) << "nothing above the first";

    // The caret rests on row 1, which already carries the mark, so the same command now removes
    // it.
    w->Action("ActionNoNumShiori")->trigger();
    EXPECT_FALSE(RowHas(1, kSimpleBookmarkMark));
}

TEST_F(BookmarkCommandsTest, ThePopupsSubmenusSetAndReachTheSameBookmarks) {
    SetText("a\r\nb\r\nc\r\nd", 3, 0);
    ASSERT_EQ(w->Menu("popSetBookmark")->actions().size(), 12) << "ten, a separator and the clear";
    ASSERT_EQ(w->Menu("popGotoBookmark")->actions().size(), 10);
    EXPECT_TRUE(Item("popSetBookmark", 0)->shortcut().isEmpty()) << "the keys are the menu bar's";
    Item("popSetBookmark", 4)->trigger();
    EXPECT_TRUE(RowHas(3, 5));
    // Emitting the signal runs the refresh without opening the popup. The checks below show that
    // it updates the menu bar's items as well as the popup's.
    emit w->Menu("TBPopupMenuMemo")->aboutToShow();
    EXPECT_TRUE(Item("popSetBookmark", 4)->isChecked());
    EXPECT_TRUE(Item("popGotoBookmark", 4)->isEnabled());
    EXPECT_TRUE(Item("mnuGotoBookmark", 4)->isEnabled());
    EXPECT_FALSE(Item("popGotoBookmark", 3)->isEnabled());
    // Only another feature's mark on a row enables no bookmark item.
    E().PutRowMark(0, 12);
    UpdateBookmarkMenus(*w);
    // The used marks are gathered over all rows: mark 5 on row 3 and mark 12 on row 0 give 32 +
    // 4096 = 4128.
    EXPECT_EQ(UsedRowMarks(E()), (1u << 5) | (1u << 12));
    for (int i = 0; i < kNumberedBookmarks; ++i)
        EXPECT_EQ(Item("popGotoBookmark", i)->isEnabled(), i == 4) << i;

    E().SetRowCol(0, 0);
    Item("popGotoBookmark", 4)->trigger();
    EXPECT_EQ(E().Row(), 3);
}

TEST_F(BookmarkCommandsTest, ThePlaceAfterTheFinalLineBreakIsOfferedNoMarkItCannotCarry) {
    SetText("a\r\nb\r\n");
    // Qt matches shortcuts against the active window, so the Ctrl+F1 presses below need this
    // window to be active first.
    if (!w->isActiveWindow()) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    QWidget* host = w->HostOf(&E());
    // Gathers every action that sets a mark on the caret's row, so the same set can be checked
    // both disabled and enabled.
    const auto setItems = [this] {
        std::vector<QAction*> items = {w->Action("ActionNoNumShiori")};
        for (const char* menu : {"mnuSetBookmark", "popSetBookmark"})
            for (int i = 0; i < kNumberedBookmarks; ++i) items.push_back(Item(menu, i));
        return items;
    };
    // The text ends in a line break, so "a" and "b" are rows 0 and 1 and Ctrl+End lands on the
    // empty row 2.
    QTest::keyClick(host, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(E().Row(), 2) << "the row after the final line break";
    emit w->Menu("TBPopupMenuMemo")->aboutToShow();
    for (QAction* item : setItems()) EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_TRUE(w->Action("ActionClearShiori")->isEnabled());
    QMenu* setMenu = w->Menu("mnuSetBookmark");
    setMenu->adjustSize();
    test::SaveScreenshot(*setMenu, "mnuSetBookmarkAfterTheFinalLineBreak");
    // The key must be as inert as the disabled item: the mask over all rows stays 0.
    QTest::keyClick(host, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(UsedRowMarks(E()), 0u);

    // A row up, the caret stands on a row that takes them.
    QTest::keyClick(host, Qt::Key_Up);
    for (QAction* item : setItems()) EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    QTest::keyClick(host, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(RowHas(1, 1)) << "しおり1 by its key";
    w->Action("ActionNoNumShiori")->trigger();
    EXPECT_TRUE(RowHas(1, kSimpleBookmarkMark));
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(BookmarkCommandsTest, TheBookmarkListsRequestMovesTheCaretOfTheNamedEditor) {
    SetText("a\r\nb\r\nc");
    E().PutRowMark(2, 7);
    // This value names the target editor in each message; the last argument is the mark number
    // itself, not a menu index.
    const std::uint64_t key = w->RequestParam(&E());
    // Only mark 7 is present, on row 2, so asking for 6 finds nothing and leaves the caret where
    // it was.
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_GOTOBOOKMARK, key, 6));
    EXPECT_EQ(E().Row(), 0) << "no row carries bookmark 6";
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_GOTOBOOKMARK, key, 12));
    EXPECT_EQ(E().Row(), 0) << "mark 12 is no bookmark";
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_GOTOBOOKMARK, key, 7));
    EXPECT_EQ(E().Row(), 2);
}

}  // namespace

// The keys reach a bookmark as soon as it is set, and no more once the marks are cleared,
// with no menu opened in between.
TEST_F(BookmarkCommandsTest, CtrlF2ReachesWhatCtrlF1SetAndNothingAfterTheClear) {
    SetText("one\r\ntwo\r\nthree\r\n", 1, 1);
    w->show();
    QApplication::setActiveWindow(w);
    QWidget* host = w->HostOf(w->MainEditor());
    // Key presses are sent to the editor's host widget, so it gets the focus before the first one.
    host->setFocus();
    QTest::keyClick(host, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(RowHas(1, 1));
    E().SetRowCol(2, 2);
    QTest::keyClick(host, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(E().Row(), 1);

    Trigger("ActionClearShiori");
    EXPECT_FALSE(RowHas(1, 1));
    // The caret is put on row 2 again because the earlier jump left it on row 1, where a wrong
    // jump to the old bookmark would go unnoticed.
    E().SetRowCol(2, 2);
    QTest::keyClick(host, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(E().Row(), 2) << "no bookmark, no jump";
}
