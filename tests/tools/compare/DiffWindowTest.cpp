// The compare-file choice and the line-text dialog offscreen, against a stand-in list of
// windows: what is listed, when it compares at once, what "比較開始" says; and the check
// grids' toggling.

#include "tools/compare/DiffWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <set>

#include "tools/compare/FormDiffSubForm.h"
#include "tools/find/FindFakes.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::tools {
namespace {

using test::Settle;

// Sends a press and a release straight to the widget. The release carries no held buttons, as Qt
// reports the state after the event, in which the left button is already up.
void Click(QWidget* w, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(w, &e);
    }
}

// Sends a single event, not a press and release pair, so that a test can look at the dialog
// between the two. An edit field inserts the event's text and not its key code, so typing needs
// `text` as well.
void Key(QWidget* w, QEvent::Type type, int key, const QString& text = {}) {
    QKeyEvent e(type, key, {}, text);
    QApplication::sendEvent(w, &e);
}

// Plays the editor windows for the dialog. Tests fill `windows` before opening it, and change
// `gone` and `loading` while it is open to steer what the next start attempt finds. Comparing does
// nothing but record the pair.
class TFakeHost : public ICompareWindowHost {
public:
    std::vector<TCompareCandidate> windows;
    std::set<platform::TWindowId> gone, loading;
    std::vector<std::pair<platform::TWindowId, platform::TWindowId>> compared;

    std::vector<TCompareCandidate> CompareCandidates(platform::TWindowId caller) override {
        EXPECT_EQ(caller, kCaller);
        return windows;
    }
    // A window exists unless a test has put it into `gone`, whether or not it was listed.
    bool EditorWindowExists(platform::TWindowId w) override { return !gone.contains(w); }
    bool EditorWindowLoading(platform::TWindowId w) override { return loading.contains(w); }
    std::u16string FirstLinesText(platform::TWindowId w) override {
        // The last digit of the id ends the text, so a preview tells which window it came from: id
        // 7 gives "先頭の行 7". Ids that share a last digit would look the same.
        return u"先頭の行 " + std::u16string(1, char16_t(u'0' + w % 10));
    }
    void CompareWindows(platform::TWindowId first, platform::TWindowId second) override {
        compared.emplace_back(first, second);
    }
    static constexpr platform::TWindowId kCaller = 50;
};

// The host is declared before the owner widget and so is destroyed after it; a dialog that the
// owner still holds at that point can still reach the host.
class DiffWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureFindApp();
        owner_ = std::make_unique<QWidget>();
    }
    void TearDown() override {
        uikit::SetModalHook({});
        Settle();
    }
    // Returns a guarded pointer because the dialog may already have closed itself by then: with a
    // single candidate the comparison runs in here. Tests that go on using the dialog first assert
    // that it is still there.
    QPointer<TDiffWindow> Open() {
        QPointer<TDiffWindow> w = new TDiffWindow(owner_.get(), TFakeHost::kCaller, host_);
        w->show();
        for (int i = 0; i < 3; ++i) Settle();
        return w;
    }

    TFakeHost host_;
    std::unique_ptr<QWidget> owner_;
};

TEST_F(DiffWindowTest, WithNoOtherWindowTheGridHasItsHeaderAloneAndStartingSaysToChoose) {
    QPointer<TDiffWindow> w = Open();
    ASSERT_TRUE(w);
    // The header counts as a row, so no candidates give 1 and two give 3. Cells takes the column
    // first, then the row.
    EXPECT_EQ(w->Grid()->RowCount(), 1);
    EXPECT_EQ(w->Grid()->Cells(1, 0), u"ファイル名");
    EXPECT_EQ(w->Grid()->Cells(2, 0), u"ファイルパス");
    w->StartButton()->click();
    EXPECT_EQ(w->MessageText(), u"比較元ファイルを選択してください");
    EXPECT_TRUE(host_.compared.empty());
    w->close();
}

TEST_F(DiffWindowTest, WithOneOtherWindowItComparesAtOnce) {
    host_.windows = {{7, u"一.txt", u"/tmp/"}};
    QPointer<TDiffWindow> w = Open();
    ASSERT_EQ(host_.compared.size(), 1u);
    // The chosen window comes first in the pair and the caller second.
    EXPECT_EQ(host_.compared[0], std::make_pair(platform::TWindowId(7), TFakeHost::kCaller));
    // A closed dialog may be deleted or just hidden, and the test accepts either.
    EXPECT_TRUE(w.isNull() || !w->isVisible()) << "the dialog closed";
}

TEST_F(DiffWindowTest, WithTwoWindowsTheUserChecksExactlyOne) {
    host_.windows = {{7, u"一, 二.txt", u"/tmp/a b/"}, {8, u"三.txt", u"/tmp/"}};
    QPointer<TDiffWindow> w = Open();
    ASSERT_TRUE(w);
    TKestoTBXCheckStrGridDiffW& grid = *w->Grid();
    ASSERT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cells(1, 1), u"一, 二.txt") << "commas and blanks stay in their cell";
    EXPECT_EQ(grid.Cells(2, 1), u"/tmp/a b/");
    // The last column carries the window's id as text, here for the second candidate.
    EXPECT_EQ(grid.Cells(3, 2), u"8");
    EXPECT_EQ(grid.ColWidths(3), 0) << "the window id is hidden";
    EXPECT_TRUE(host_.compared.empty());

    struct Step {
        std::vector<int> checked;
        std::u16string message;
    } steps[] = {
        {{}, u"比較元ファイルを選択してください"},
        {{1, 2}, u"比較元ファイルを1つ選択してください"},
    };
    // Every step sets both data rows, checked or not, so that none depends on the marks left by
    // the one before. Row 0 is the header and is left out.
    for (const Step& s : steps) {
        for (int row = 1; row < 3; ++row)
            grid.SetChecked(row, std::ranges::find(s.checked, row) != s.checked.end());
        w->StartCompare();
        EXPECT_EQ(w->MessageText(), s.message);
    }
    // The last step left both rows checked; clearing row 1 leaves window 8 as the one choice for
    // all the attempts below.
    grid.SetChecked(1, false);
    host_.loading.insert(8);
    w->StartCompare();
    EXPECT_EQ(w->MessageText(), u"ファイル読み込み中です。");
    host_.loading.clear();
    // The loading mark was cleared first, so that each refusal has one cause and its message can
    // be told from the other.
    host_.gone.insert(8);
    w->StartCompare();
    EXPECT_EQ(w->MessageText(), u"対象のエディタが見つかりません。");
    host_.gone.clear();
    w->StartCompare();
    // Exactly one entry also proves that none of the refused attempts reached the host.
    ASSERT_EQ(host_.compared.size(), 1u);
    EXPECT_EQ(host_.compared[0].first, 8u);
    EXPECT_EQ(w->Chosen(), 8u);
}

TEST_F(DiffWindowTest, ClicksInTheCheckColumnAndSpaceToggleAndARowShowsItsPreview) {
    host_.windows = {{7, u"一.txt", u"/tmp/"}, {8, u"三.txt", u"/tmp/"}};
    QPointer<TDiffWindow> w = Open();
    ASSERT_TRUE(w);
    w->resize(560, 420);
    Settle();
    TKestoTBXCheckStrGridDiffW& grid = *w->Grid();
    // Column 0 holds the check marks. An empty rectangle would mean that the cell is not on view,
    // and the clicks would then prove nothing.
    const QRect cell = grid.CellRect(0, 2);
    ASSERT_FALSE(cell.isEmpty());
    Click(grid.viewport(), cell.center());
    EXPECT_TRUE(grid.Checked(2));
    Click(grid.viewport(), cell.center());
    EXPECT_FALSE(grid.Checked(2));
    // Space acts on the current row, so row 1 is made current first. It belongs to window 7, whose
    // text the preview then shows.
    grid.SetRow(1);
    Key(&grid, QEvent::KeyPress, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_TRUE(grid.Checked(1));
    EXPECT_EQ(w->PreviewText(), u"先頭の行 7");
    test::Shot(*w, "compare-file-choice.png");
    w->close();
}

TEST_F(DiffWindowTest, TheLineTextDialogOffersItsChangeOnlyAfterAnEdit) {
    auto* owner = owner_.get();
    QPointer<TFormDiffSubForm> d = new TFormDiffSubForm(owner);
    d->SetTexts(u"元の行", u"今の行");
    d->show();
    Settle();
    EXPECT_TRUE(d->EditMoto()->isReadOnly());
    EXPECT_FALSE(d->ApplyButton()->isEnabled());
    // The current text starts out selected, so the typed "x" replaces it whole.
    EXPECT_EQ(d->EditGen()->selectedText(), QStringLiteral("今の行"));
    Key(d->EditGen(), QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(d->ApplyButton()->isEnabled());
    test::Shot(*d, "line-text-dialog.png");
    d->ApplyButton()->click();
    EXPECT_EQ(d->result(), kDiffSubApplied);
    delete d.data();

    // The row changes only if the dialog was applied and the text was edited; either one alone is
    // not enough.
    struct Case {
        int result;
        bool edited, changes;
    } cases[] = {{kDiffSubApplied, true, true},
                 {kDiffSubApplied, false, false},
                 {kDiffSubCancelled, true, false}};
    for (const Case& c : cases) EXPECT_EQ(DiffSubChangesRow(c.result, c.edited), c.changes);
}

TEST_F(DiffWindowTest, EscapeClosesTheLineTextDialogAsCancelled) {
    QPointer<TFormDiffSubForm> d = new TFormDiffSubForm(owner_.get());
    d->SetTexts(u"a", u"b");
    d->show();
    Settle();
    Key(d, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible()) << "not on the press";
    // The release is what closes the dialog. The press before it must leave it open, which is why
    // the two are sent separately.
    Key(d, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_EQ(d->result(), kDiffSubCancelled);
    EXPECT_FALSE(d->isVisible());
    delete d.data();
}

}  // namespace
}  // namespace tev::tools
