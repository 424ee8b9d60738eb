// The theme, status-bar and about dialogs offscreen, against a stand-in program: the status
// items checked from a window's status bar and stored back, the theme list and its apply,
// the about box with and without Oniguruma.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <set>
#include <string>
#include <vector>

#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "foundation/CharCode.h"
#include "foundation/SystemHelpers.h"
#include "tools/find/FindFakes.h"
#include "tools/programs/AboutBox.h"
#include "tools/programs/FormStatusToolbar.h"
#include "tools/programs/FormTheme.h"
#include "tools/programs/ProgramDialogsFakes.h"
#include "uikit/bars/StatusLabels.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/theme/ThemeRegistry.h"

namespace tev::tools {
namespace {

using test::Settle;
using test::Shot;

// TAppFirst is a base because bases are constructed before members, and a QWidget member such as
// window needs the application to exist already. host is declared after window, so it is destroyed
// first, before window and whatever window still owns.
class ProgramDialogs : public ::testing::Test, test::TAppFirst {
protected:
    void SetUp() override { test::EnsureFindApp(); }
    QWidget window;
    test::TFakeProgramHost host;
};

// A window whose status bar shows the named items and hides the others; "TBXLabelMoji" may
// be a plain label, which is no status item.
class TStatusWindow : public QWidget {
public:
    // Builds one control for each entry of kStatusItems and ties it to its entry by object name.
    // The class differs by entry: the row and column panel has its own, the others are status
    // labels, and plainMoji swaps one of them for a QLabel with the same name, so that name alone
    // is not enough to count as a status item.
    TStatusWindow(const std::set<std::string>& shown, bool plainMoji) {
        auto* bar = new QStatusBar(this);
        for (const TStatusItem& item : kStatusItems) {
            const QString name = QString::fromLatin1(item.control.data(), item.control.size());
            QWidget* control;
            if (item.control == "TBXKestoStatusRowColPanel1")
                control = new uikit::TTBXKestoStatusRowColPanel(bar);
            else if (plainMoji && item.control == "TBXLabelMoji")
                control = new QLabel(bar);
            else
                control = new uikit::TSpTBXKestoStatusLabel(bar);
            control->setObjectName(name);
            bar->addWidget(control);
            // The window itself is not shown in these tests, so isVisible() would be false for all
            // its controls. What this sets is each control's own hidden flag, and that is what the
            // dialog has to go by.
            control->setVisible(shown.count(std::string(item.control)) > 0);
        }
    }
};

// Row i is read as entry i of kStatusItems, so the names come out in table order and the list must
// not have more rows than the table. The test that uses this asserts the row count first.
std::vector<std::string> Checked(const QListWidget& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->checkState() == Qt::Checked)
            names.emplace_back(kStatusItems[static_cast<std::size_t>(i)].control);
    return names;
}

TEST_F(ProgramDialogs, StatusItemsFollowTheFirstWindowAndApplyStoresTheCheckedOnesInOrder) {
    // The second case shows TBXLabelMoji as a plain label, so just TBXLabelICr is expected to be
    // checked. The third hides all the controls and expects an empty list to be stored, not the
    // store to be skipped.
    struct {
        std::set<std::string> shown;
        bool plainMoji;
        std::vector<std::string> checked;
    } const cases[] = {
        {{"TBXLabelNum", "TBXKestoStatusRowColPanel1", "TBXLabelMoji"},
         false,
         {"TBXKestoStatusRowColPanel1", "TBXLabelMoji", "TBXLabelNum"}},
        {{"TBXLabelMoji", "TBXLabelICr"}, true, {"TBXLabelICr"}},
        {{}, false, {}},
    };
    for (const auto& c : cases) {
        TStatusWindow first(c.shown, c.plainMoji);
        // Each pass has its own window on the stack, so the host must be pointed at the new one
        // before the dialog is made.
        host.firstWindow = &first;
        // host is shared by the passes; without clearing, the size check below would count the
        // earlier passes' stores too.
        host.statusItems.clear();
        QPointer<TFormStatusToolbar> d = new TFormStatusToolbar(&window, platform::kNoWindow, host);
        d->show();
        Settle();
        QListWidget* list = d->SpTBXCheckListBoxStatusbar();
        // An ASSERT, because the next lines take rows 0 and 12, and item() returns null for a row
        // that is not there.
        ASSERT_EQ(list->count(), 13);
        EXPECT_EQ(list->item(0)->text().toStdU16String(), u"カーソル位置");
        EXPECT_EQ(list->item(12)->text().toStdU16String(), u"NumLock");
        EXPECT_EQ(Checked(*list), c.checked);
        d->SetPrefsBtn()->click();
        ASSERT_EQ(host.statusItems.size(), 1u);
        EXPECT_EQ(host.statusItems[0], c.checked);
        EXPECT_TRUE(d->isVisible()) << "applying keeps the dialog open";
        // One case alone takes the picture, as the others would write to the same file name.
        if (c.checked.size() == 3) Shot(*d, "status-toolbar.png");
        // Closed and settled before the pass ends, while the status window the dialog was filled
        // from still exists.
        d->close();
        Settle();
    }
}

// Starts with two items checked so that unchecking has something to change. One recorded call with
// an empty list is a different result from no call at all, which is why the number of calls is
// checked before the content.
TEST_F(ProgramDialogs, UncheckingEveryItemStoresAnEmptyList) {
    TStatusWindow first({"TBXLabelIME", "TBXLabelINS"}, false);
    host.firstWindow = &first;
    auto* d = new TFormStatusToolbar(&window, platform::kNoWindow, host);
    d->show();
    Settle();
    for (int i = 0; i < d->SpTBXCheckListBoxStatusbar()->count(); ++i)
        d->SpTBXCheckListBoxStatusbar()->item(i)->setCheckState(Qt::Unchecked);
    d->Apply();
    ASSERT_EQ(host.statusItems.size(), 1u);
    EXPECT_TRUE(host.statusItems[0].empty());
    d->close();
    Settle();
}

TEST_F(ProgramDialogs, TheThemeListSelectsTheStoredThemeAndAppliesTheChosenOne) {
    // Adds a theme besides the one in row 0, so that selecting the stored theme can be told apart
    // from simply selecting the first row. The row count is compared with the registry instead of
    // a fixed number, since other themes may be registered as well.
    uikit::RegisterTheme("Ruvev");
    host.theme = "Ruvev";
    // A QPointer, because the dialog deletes itself after closing and the last check needs to see
    // that.
    QPointer<TFormTheme> d = new TFormTheme(&window, platform::kNoWindow, host);
    d->show();
    Settle();
    QListWidget* list = d->ListBoxTheme();
    ASSERT_EQ(list->count(), static_cast<int>(uikit::RegisteredThemeNames().size()));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Ruvev"));
    Shot(*d, "theme.png");
    list->setCurrentRow(0);
    d->SetPrefsBtn()->click();
    // Comparing the whole vector also shows that neither opening the dialog nor moving to another
    // row applied a theme: the one entry comes from the button.
    EXPECT_EQ(host.applied, std::vector<std::string>{"Default"});
    EXPECT_TRUE(d->isVisible());
    d->OKBtn()->click();
    Settle();
    // The second entry comes from the OK button, which applies again even though the chosen row
    // has not changed since the first time.
    EXPECT_EQ(host.applied.size(), 2u);
    EXPECT_TRUE(d.isNull()) << "設定 applies and closes";
}

// A name missing from the registry must not fall back to some other row, or pressing apply would
// replace the stored theme with one the user never chose.
TEST_F(ProgramDialogs, AStoredThemeThatIsNotRegisteredLeavesNoSelectionAndApplyDoesNothing) {
    host.theme = "NoSuchTheme";
    auto* d = new TFormTheme(&window, platform::kNoWindow, host);
    d->show();
    Settle();
    EXPECT_TRUE(d->ListBoxTheme()->selectedItems().isEmpty());
    d->SetPrefsBtn()->click();
    EXPECT_TRUE(host.applied.empty());
    d->close();
    Settle();
}

TEST_F(ProgramDialogs, TheAboutBoxShowsTheRegexLibraryOnlyWhenItIsBoundAndGrowsForIt) {
    // A library name that cannot be loaded gives the unbound state even on a machine where
    // Oniguruma is installed, so this half of the test runs everywhere.
    const auto& absent = editorctl::TOnigurumaLibrary::Get("libtev-no-such-onig.so.0");
    ASSERT_FALSE(absent.Bound());
    auto* without = new TAboutBox(&window, platform::kNoWindow, absent);
    EXPECT_EQ(without->windowTitle().toStdU16String(), u"バージョン情報");
    EXPECT_EQ(without->ProductName()->text(), QStringLiteral("TevEditor"));
    EXPECT_EQ(without->Version()->text().toStdU16String(), foundation::VersionText(false));
    EXPECT_EQ(without->LabelUser()->text().toStdU16String(), foundation::UserAndComputerText());
    // The version text comes as Shift-JIS bytes and is converted to UTF-16 before it is compared.
    // The tooltip must carry the same text as the label.
    const std::u16string system = foundation::SJISToWide(foundation::WindowsVersionText());
    EXPECT_EQ(without->LabelSystem()->text().toStdU16String(), system);
    EXPECT_EQ(without->LabelSystem()->toolTip().toStdU16String(), system);
    EXPECT_TRUE(without->Label6()->text().isEmpty());
    // The dialog is not shown yet, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the label would appear once the dialog does.
    EXPECT_FALSE(without->LabelOnig()->isVisibleTo(without));
    without->show();
    Settle();
    Shot(*without, "about-without-oniguruma.png");
    // Every text shows whole, the system's long version line too.
    for (QLabel* label : without->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        SCOPED_TRACE(label->objectName().toStdString());
        // A wrapped label is measured by the height it needs at its present width, as its size
        // hint may assume another width. A label on one line must fit its hint both ways.
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else {
            EXPECT_LE(label->sizeHint().width(), label->width());
            EXPECT_GE(label->height(), label->sizeHint().height());
        }
    }

    const auto& onig = editorctl::TOnigurumaLibrary::Get();
    // Without an installed library the rest is skipped, giving the reason the binding reports. The
    // checks above have run by then, and a failure among them still counts.
    if (!onig.Bound()) GTEST_SKIP() << onig.Absence();
    auto* with = new TAboutBox(&window, platform::kNoWindow, onig);
    EXPECT_EQ(with->Label6()->text().toStdString(),
              std::string("鬼車 (") + editorctl::kOnigurumaSoname + ") ver " + onig.Version());
    EXPECT_EQ(with->LabelOnig()->text().toStdString(), onig.Copyright());
    EXPECT_TRUE(with->LabelOnig()->isVisibleTo(with));
    // The first box is still open at this point because its height is the measure for the second
    // one.
    EXPECT_GT(with->height(), without->height());
    with->show();
    Settle();
    Shot(*with, "about-with-oniguruma.png");
    with->OKButton()->click();
    without->close();
    Settle();
}

}  // namespace
}  // namespace tev::tools
