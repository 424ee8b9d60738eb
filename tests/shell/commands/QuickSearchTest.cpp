// The quick searches with a real window: the selection, the box of the main toolbar and its
// history list, and the split view's second pane going on with the same search.

#include "shell/commands/QuickSearch.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolBar>

#include "common/Screenshot.h"
#include "foundation/CharCode.h"
#include "foundation/TextStream.h"
#include "shell/commands/FindCommands.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/forms/KestoMessageForm.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Box and Start look the toolbar's widgets up by object name. If either object is renamed they
// return null, and the tests go on to dereference it.
class QuickSearchTest : public test::RealWindowFixture {
protected:
    static QComboBox* Box(TEditorForm* w) {
        return w->findChild<QComboBox*>(QStringLiteral("TBXComboBoxISelect"));
    }
    static QAction* Start(TEditorForm* w) {
        return w->findChild<QAction*>(QStringLiteral("TBXItem15"));
    }
    static std::string Selected(TWindowEditor* e) { return e->GetSelText(); }
};

// Starts from the opposite of what is expected: "old" in the box and both find actions disabled.
// The checks therefore pass only if the trigger itself changed them.
TEST_F(QuickSearchTest, AnEmptySelectionSearchesNothingButEnablesFindNextAndEmptiesTheBox) {
    TEditorForm* w = NewForm();
    Type(w, QStringLiteral("alpha beta"));
    Box(w)->setEditText(QStringLiteral("old"));
    w->Action("ActionFindNext")->setEnabled(false);
    w->Action("ActionFindPrev")->setEnabled(false);
    w->Action("ActionFindSp")->trigger();
    EXPECT_TRUE(w->Action("ActionFindNext")->isEnabled());
    EXPECT_TRUE(w->Action("ActionFindPrev")->isEnabled());
    EXPECT_EQ(Box(w)->currentText(), QString());
    EXPECT_TRUE(w->FindText.empty());
    EXPECT_TRUE(Selected(w->MainEditor()).empty());
}

// The four words start at offsets 0, 5, 10 and 15. With the first one selected, a search that
// still matched case would skip to the "beta" at 15. Landing on 5 and then on 10 shows that case
// is ignored, and that find next keeps both the option and the direction.
TEST_F(QuickSearchTest, TheSelectionIsSearchedForwardIgnoringCaseAfterACaseSensitiveDialogSearch) {
    TEditorForm* w = NewForm();
    Type(w, QStringLiteral("beta BETA Beta beta"));
    // The find dialog searched case-sensitively before.
    w->ExSearchOptions = editorctl::keMatchCase;
    // The window's stored search text is "BETA" while the selection is "beta", so the box check
    // below tells which of the two was taken.
    SetFindSettingsOnWindow(*w, "BETA", editorctl::keMatchCase);
    TWindowEditor* e = w->MainEditor();
    e->SetSelStart(0);
    e->SetSelLength(4);
    w->Action("ActionFindSp")->trigger();
    EXPECT_EQ(e->GetSelStart(), 5) << "BETA, the next match when case is ignored";
    EXPECT_EQ(e->ExSearchOptions(), 0);
    EXPECT_EQ(Box(w)->currentText(), QStringLiteral("beta"));
    EXPECT_TRUE(Start(w)->isEnabled());
    w->Action("ActionFindNext")->trigger();
    EXPECT_EQ(e->GetSelStart(), 10) << "find next goes on forward";
}

TEST_F(QuickSearchTest, EnterInTheBoxSearchesItsTextAndItsListShowsTheHistorysCommas) {
    TEditorForm* w = NewForm();
    Type(w, QStringLiteral("one, two"));
    w->MainEditor()->SetRowCol(0, 0);
    // The settings are shared, so the list is emptied first to put the one added entry at index 0.
    AppSettings().FFindStrList.Clear();
    // The history stores a comma as the three characters >\<, so this entry has to be listed as
    // "a,b".
    AppSettings().FFindStrList.Add("a>\\<b");
    QComboBox* box = Box(w);
    ASSERT_TRUE(box->isEnabled());
    // The press goes to the combo box itself, not to its line edit. The items are checked right
    // after it, before showPopup is called.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    box->hidePopup();
    EXPECT_EQ(box->findText(QStringLiteral("a,b")), 0);
    // The list drops down as an editable box's list does, made as it first drops down.
    box->showPopup();
    ASSERT_TRUE(box->view()->isVisible());
    EXPECT_EQ(box->view()->model()->index(0, 0).data().toString(), QStringLiteral("a,b"));
    EXPECT_EQ(box->view()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    box->hidePopup();

    box->setEditText(QStringLiteral("two"));
    EXPECT_TRUE(Start(w)->isEnabled());
    // The caret is still at the start of "one, two", so a forward search reaches "two" at column
    // 5.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->MainEditor()->GetSelText(), "two");
    box->setEditText(QString());
    EXPECT_FALSE(Start(w)->isEnabled()) << "nothing to search for";
}

// Typed or pasted into the box, characters that Shift-JIS cannot hold are left out with the
// editor's notice, so that the box never searches for what would stand in their place; the
// clipboard's text with such characters is not searched at all.
TEST_F(QuickSearchTest, TextBeyondShiftJisIsNeverSearchedAsQuestionMarks) {
    TEditorForm* w = NewForm();
    // The text holds real question marks on purpose. If an unmappable character were turned into
    // "?", a search for "what?" would match here and the test would notice.
    Type(w, QStringLiteral("what?? one\r\ntwo"));
    QComboBox* box = Box(w);
    box->setEditText(QString());
    // Each of the three characters is a single UTF-16 unit, so each makes one key event. The
    // middle one is dropped, which leaves "tw" with the cursor at 2.
    for (const QChar c : QString::fromUtf16(u"t한w")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box->lineEdit(), &key);
    }
    EXPECT_EQ(box->currentText(), QStringLiteral("tw"));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 2);
    box->lineEdit()->setText(QStringLiteral("wo"));
    box->lineEdit()->setCursorPosition(0);
    // The emoji takes two UTF-16 units. A cursor moved by the length of the unfiltered text would
    // end at 3, but only "t" goes in before "wo", so it has to stand at 1.
    QApplication::clipboard()->setText(QString::fromUtf16(u"😀t"));
    box->lineEdit()->paste();
    EXPECT_EQ(box->currentText(), QStringLiteral("two"));
    EXPECT_EQ(box->lineEdit()->cursorPosition(), 1) << "after what was pasted";
    Settle();
    const auto notices = w->findChildren<uikit::TKestoMessageForm*>("UnmappableInputNotice");
    // One notice in all, although both the typing and the paste had a character left out.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.front()->Text(), foundation::NotSjisInputMessage());
    w->MainEditor()->SetRowCol(0, 0);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->MainEditor()->GetSelText(), "two");

    w->MainEditor()->SetRowCol(0, 0);
    // The search before left "two" selected. The selection has to be empty here, or the last check
    // could not show that nothing was found.
    w->MainEditor()->SetSelLength(0);
    QApplication::clipboard()->setText(QString::fromUtf16(u"what한"));
    questions.clear();
    w->Action("ActionFindClip")->trigger();
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], foundation::kFindTextNotSjisText);
    EXPECT_TRUE(w->MainEditor()->GetSelText().empty()) << "nothing was searched";
}

// The search runs in the upper pane only, yet the lower one must then hold the same text and
// options. Its own caret is set to the start, and "DELTA" finding "delta" shows that it ignores
// case too.
TEST_F(QuickSearchTest, TheLowerPaneOfASplitFindsWhatTheUpperSearched) {
    TEditorForm* w = NewForm();
    Type(w, QStringLiteral("gamma delta\r\ndelta"));
    w->CreateSplitEditor();
    Settle();
    ASSERT_TRUE(w->SplitEditor());
    TWindowEditor* upper = w->MainEditor();
    TWindowEditor* lower = w->SplitEditor();
    upper->SetRowCol(0, 0);
    ASSERT_TRUE(QuickFind(*w, *upper, "DELTA"));
    EXPECT_EQ(lower->FindString(), "DELTA");
    EXPECT_EQ(lower->ExSearchOptions(), 0);
    lower->SetRowCol(0, 0);
    EXPECT_TRUE(lower->FindNextPattern(lower->FindString()));
    EXPECT_EQ(lower->GetSelText(), "delta");
}

}  // namespace

namespace {

// Only the toolbar lookup and the saving of the two pictures are checked; the result of the search
// is not.
TEST_F(QuickSearchTest, TheQuickSearchBoxAsAPicture) {
    TEditorForm* w = NewForm();
    w->resize(1600, 300);
    Type(w, QString::fromUtf16(u"検索する文字列 and more"));
    AppSettings().FFindStrList.Clear();
    // The history holds Shift-JIS bytes, so the wide text is converted before it is added.
    AppSettings().FFindStrList.Add(foundation::WideToSJIS(u"日本語>\\<カンマ"));
    w->MainEditor()->SetRowCol(0, 0);
    QuickFind(*w, *w->MainEditor(), foundation::WideToSJIS(u"文字列"));
    Settle();
    auto* bar = w->findChild<QToolBar*>(QStringLiteral("TBToolbar2"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(test::SaveScreenshot(*bar, "quick-search-bar"));
    EXPECT_TRUE(test::SaveScreenshot(*w, "quick-search-window"));
}

}  // namespace
