// The search-all list offscreen against a stand-in window: the rows of a search, the
// document left as it was, the jump request and the patterns that match nothing visible.

#include <gtest/gtest.h>

#include "common/DialogLooks.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <filesystem>

#include "common/RecordedMessages.h"
#include "foundation/CharCode.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "editorctl/results/KestoEditorExGrep.h"
#include "tools/find/FindFakes.h"
#include "tools/find/FormSearchAll.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

namespace tev::tools {
namespace {

using test::kEditorKey;
using test::Settle;
using test::Sjis;
using test::TFakeFindWindow;

constexpr std::u16string_view kDocument =
    u"abc あいう abc abc\r\n\tx abc\tz\r\nnothing here\r\nlast abc";

// dir_ is declared before registry_ because the path for registry_ is built from it; members are
// initialised in order of declaration.
class SearchAll : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureFindApp();
        window_ = std::make_unique<TFakeFindWindow>();
        window_->SetText(kDocument);
    }

    // dialog_ is a QPointer and turns null once the dialog is destroyed, which is how a test sees
    // that it closed. The raw pointer returned here dangles from then on.
    TFormSearchAll* Open(TFindDialogSettings settings = {}) {
        dialog_ = TFormSearchAll::CreateFor(window_.get(), kEditorKey, {}, u"",
                                            "\\Software\\Kesto\\TevEditor", settings);
        dialog_->show();
        return dialog_;
    }
    // The boxes are set before the click because the click runs the search with whatever they
    // hold. The tests read the grid right after this returns, so the list has to be filled within
    // the click.
    TFormSearchAll* Search(std::u16string pattern, bool oneRowPerLine = false,
                           bool regexp = false) {
        TFormSearchAll* d = Open();
        d->ComboBox1()->SetText(pattern);
        d->ChkDelDupSearchAll()->setChecked(oneRowPerLine);
        d->CheckBoxRegexp()->setChecked(regexp);
        d->SpeedButton1()->click();
        return d;
    }
    // Row 0 is the heading and is included, so a search without hits gives one pair, and hit n of
    // a plain search is at index n.
    static std::vector<std::pair<std::u16string, std::u16string>> Rows(TFormSearchAll* d) {
        std::vector<std::pair<std::u16string, std::u16string>> rows;
        const auto* grid = d->StringGrid1();
        for (int r = 0; r < grid->RowCount(); ++r)
            rows.push_back({grid->Cells(0, r), grid->Cells(1, r)});
        return rows;
    }

    ::tev::test::TempFolder dir_;
    ::tev::test::ScopedEnv registry_{"TEV_REGISTRY", (dir_ / "registry.db").c_str()};
    std::unique_ptr<TFakeFindWindow> window_;
    QPointer<TFormSearchAll> dialog_;
};

TEST_F(SearchAll, EachHitIsARowAndTabsShowAsFourBlanksWhileTheDocumentStaysAsItWas) {
    TFormSearchAll* d = Search(u"abc");
    // A tab becomes four blanks wherever it stands, not a jump to the next stop: "    x abc" is 9
    // columns wide, where a stop at 12 would need three blanks, yet four are expected before "z".
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"行", u""},
        {u"1", u"abc あいう abc abc"},
        {u"1", u"abc あいう abc abc"},
        {u"1", u"abc あいう abc abc"},
        {u"2", u"    x abc    z"},
        {u"4", u"last abc"},
    };
    EXPECT_EQ(Rows(d), expected);
    EXPECT_EQ(d->StringGrid1()->FixedRows(), 1);
    // The blanks exist in the list alone; the editor's text still has its tabs and its Shift-JIS
    // bytes.
    EXPECT_EQ(window_->Editor().Lines().Text(), Sjis(kDocument));
    EXPECT_EQ(window_->history, std::vector<std::string>{"abc"});
}

TEST_F(SearchAll, WithoutDuplicateLinesALineWithSeveralHitsIsOneRow) {
    TFormSearchAll* d = Search(u"abc", true);
    const auto rows = Rows(d);
    // Five hits lie on three lines, so the heading and three rows remain. The assertion stops the
    // test before rows[3] could be read out of range.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].first, u"1");
    EXPECT_EQ(rows[2].first, u"2");
    EXPECT_EQ(rows[3].first, u"4");
}

TEST_F(SearchAll, APatternThatMatchesEmptyEndsTheSearch) {
    // "x*" also matches nothing at every place; only the line with an x is listed.
    TFormSearchAll* d = Search(u"x*", false, true);
    ASSERT_EQ(d->StringGrid1()->RowCount(), 2);
    EXPECT_EQ(d->StringGrid1()->Cells(0, 1), u"2");
}

TEST_F(SearchAll, ALoneCaretIsRefusedAndLeavesAnEmptyList) {
    ::tev::test::RecordedMessages boxes;
    // The recorder is made before the search because the refusal comes up during the click inside
    // Search. One row left means the heading alone.
    TFormSearchAll* d = Search(u"^", false, true);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(d->StringGrid1()->RowCount(), 1);
    EXPECT_TRUE(window_->history.empty());
}

TEST_F(SearchAll, FindTextBeyondShiftJisIsRefusedAndListsNothing) {
    ::tev::test::RecordedMessages boxes;
    TFormSearchAll* d = Search(u"abc😀");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, foundation::kFindTextNotSjisText);
    EXPECT_EQ(d->StringGrid1()->RowCount(), 1);
    EXPECT_TRUE(window_->history.empty());
}

TEST_F(SearchAll, AJumpPostsTheLineAndClosesOnlyWhenAskedTo) {
    TFormSearchAll* d = Search(u"abc");
    d->ChkFGrepClose()->setChecked(false);
    d->JumpToRow(4);
    Settle();
    ASSERT_FALSE(dialog_.isNull());
    ASSERT_EQ(window_->Posted().size(), 1u);
    const test::TPosted& p = window_->Posted()[0];
    EXPECT_EQ(p.msg, uikit::WM_TEV_GOTOLINE);
    EXPECT_EQ(p.wParam, kEditorKey);
    EXPECT_EQ(p.gyoKind, 2);
    EXPECT_EQ(p.gyoNumber, 2);
    ASSERT_EQ(window_->editorSettings.size(), 1u);
    EXPECT_EQ(window_->editorSettings[0].first, "abc");

    d->ChkFGrepClose()->setChecked(true);
    d->JumpToRow(5);
    Settle();
    EXPECT_TRUE(dialog_.isNull());
    ASSERT_EQ(window_->Posted().size(), 2u);
    EXPECT_EQ(window_->Posted()[1].gyoNumber, 4);
}

TEST_F(SearchAll, ADoubleClickOnTheHeaderPostsNothing) {
    TFormSearchAll* d = Search(u"abc");
    // The double click is aimed at the middle of a cell, so the grid needs room for row 5 and a
    // finished layout before CellRect is asked.
    d->resize(600, 500);
    QApplication::processEvents();
    auto* grid = d->StringGrid1();
    auto doubleClick = [&](int row) {
        const QPoint at = grid->CellRect(1, row).center();
        QMouseEvent press(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        Settle();
    };
    d->ChkFGrepClose()->setChecked(false);
    doubleClick(0);
    EXPECT_TRUE(window_->Posted().empty());
    // This second click proves that such events reach the grid; without it, the empty result for
    // the heading could just mean that the click missed.
    doubleClick(5);
    ASSERT_EQ(window_->Posted().size(), 1u);
    EXPECT_EQ(window_->Posted()[0].gyoNumber, 4);
}

TEST_F(SearchAll, EnterInTheListJumpsAndEnterElsewhereSearches) {
    TFormSearchAll* d = Search(u"abc");
    d->ChkFGrepClose()->setChecked(false);
    d->StringGrid1()->SetRow(5);
    d->activateWindow();
    d->StringGrid1()->setFocus();
    QApplication::processEvents();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(d->StringGrid1(), &enter);
    ASSERT_EQ(window_->Posted().size(), 1u);
    EXPECT_EQ(window_->Posted()[0].gyoNumber, 4);

    d->ComboBox1()->SetText(u"nothing");
    d->ComboBox1()->SetEditFocus();
    QApplication::processEvents();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(d, &again);
    EXPECT_EQ(d->StringGrid1()->RowCount(), 2);
    EXPECT_EQ(window_->Posted().size(), 1u);
}

TEST_F(SearchAll, ChoosingARowShowsItsLineInThePreview) {
    TFormSearchAll* d = Search(u"abc");
    d->StringGrid1()->SetRow(4);
    EXPECT_EQ(d->JMemo()->Lines().Text(), Sjis(kDocument));
    EXPECT_EQ(d->JMemo()->Row(), 1);
}

TEST_F(SearchAll, ThePreviewsSelectionCanBecomeTheSearchText) {
    TFormSearchAll* d = Search(u"abc");
    d->StringGrid1()->SetRow(1);
    QMenu* popup = d->ListPopup();
    // The signal is emitted by hand because the menu's entries are brought up to date when it is
    // about to show. It is sent again after the selection changes, or the entry would keep its old
    // state.
    emit popup->aboutToShow();
    EXPECT_FALSE(popup->actions()[1]->isEnabled());
    // Offsets count Shift-JIS bytes: "abc " takes 4, and the three kana take 2 each, so start 4
    // and length 6 cover "あいう".
    d->JMemo()->SetSelStart(4);
    d->JMemo()->SetSelLength(6);
    emit popup->aboutToShow();
    ASSERT_TRUE(popup->actions()[1]->isEnabled());
    popup->actions()[1]->trigger();
    EXPECT_EQ(d->ComboBox1()->GetText(), u"あいう");
}

TEST_F(SearchAll, Screenshot) {
    TFormSearchAll* d = Search(u"abc");
    d->StringGrid1()->SetRow(4);
    test::Shot(*d, "search-all.png");
    ::tev::test::ExpectLabelsLeadToTheirFields(*d, "search all");
}

}  // namespace
}  // namespace tev::tools
