// The file-type lists of the open and save dialogs: what a grid shows and stores, the entry
// dialog's "設定", and adding, editing, deleting and moving entries.

#include "prefs/pages/ExtListPages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "common/RecordedMessages.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

using namespace tev;
using namespace tev::prefs;

namespace {

// Builds the flat form in which the settings keep the entries: display name and pattern in turn,
// two strings to an entry.
platform::TWideStringList List(std::initializer_list<std::u16string> items) {
    platform::TWideStringList list;
    for (const auto& item : items) list.Add(item);
    return list;
}

class ExtListPagesTest : public ::testing::Test {
protected:
    void SetUp() override { tev::testing::QtTestApp(); }
    // The hook is global and its lambda captures the fixture, so it must be gone before the
    // fixture is.
    void TearDown() override { uikit::SetModalHook({}); }

    // The entry dialog answers with these texts and "設定" (or "キャンセル").
    void TypeIntoEntryDialog(QString name, QString ext, bool ok = true) {
        // Runs in place of the modal loop. The name is noted before it is overwritten, which lets
        // a test see what the dialog was opened with. Any other dialog makes the cast throw.
        uikit::SetModalHook([=, this](QDialog& d) {
            auto& dialog = dynamic_cast<TFormDlgExt&>(d);
            shownName = dialog.NameEdit()->text();
            dialog.NameEdit()->setText(name);
            dialog.ExtEdit()->setText(ext);
            (ok ? dialog.OkButton() : dialog.CancelButton())->click();
            return dialog.result();
        });
    }

    QString shownName;
};

TEST_F(ExtListPagesTest, AGridShowsOneRowPerPairAndStoresThePairsBack) {
    TExtListBox box(u"開くダイアログ");
    auto& grid = *box.Grid();
    // Three strings make one entry: "odd" has no partner and gets no row, so the grid has the
    // header and one row, and Store does not bring it back.
    box.Fill(List({u"テキスト", u"*.txt", u"odd"}));
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Cells(0, 0), u"表示名");
    EXPECT_EQ(grid.Cells(1, 0), u"拡張子");
    EXPECT_EQ(grid.Cells(0, 1), u"テキスト");
    EXPECT_EQ(grid.Cells(1, 1), u"*.txt");

    // Filled beforehand to show that Store replaces the list and does not append to it.
    platform::TWideStringList stored = List({u"old"});
    box.Store(stored);
    EXPECT_EQ(stored.ToVector(), (std::vector<std::u16string>{u"テキスト", u"*.txt"}));
}

TEST_F(ExtListPagesTest, AHeaderOnlyGridStoresAnEmptyList) {
    TExtListBox box(u"保存ダイアログ");
    box.Fill({});
    EXPECT_EQ(box.Grid()->RowCount(), 1);
    // With no entries the header is the only row and is not a fixed one. It becomes fixed when the
    // first entry arrives and stops being so when the last one goes.
    EXPECT_EQ(box.Grid()->FixedRows(), 0);
    platform::TWideStringList stored = List({u"a", u"*.a"});
    box.Store(stored);
    EXPECT_TRUE(stored.Empty());
}

TEST_F(ExtListPagesTest, TheEntryDialogsOkNeedsTextInBothEdits) {
    struct Case {
        QString name, ext;
        bool enabled;
    };
    // Blanks alone count as empty, whether spaces, a tab or the full-width space, while blanks
    // around a text do no harm. The last case leaves the button enabled, which the step after the
    // loop builds on.
    const Case cases[] = {
        {"", "", false},        {"C", "", false},     {"", "*.c", false},
        {"   ", "*.c", false},  {"C", " \t ", false}, {QString::fromUtf16(u"　"), "*.c", false},
        {" C ", " *.c ", true},
    };
    TFormDlgExt dialog(nullptr);
    dialog.show();
    for (const Case& c : cases) {
        dialog.NameEdit()->setText(c.name);
        dialog.ExtEdit()->setText(c.ext);
        EXPECT_EQ(dialog.OkButton()->isEnabled(), c.enabled)
            << "'" << c.name.toStdString() << "' '" << c.ext.toStdString() << "'";
    }
    // Emptying one edit disables the button again. A click on a disabled button does nothing, so
    // the dialog has no positive result.
    dialog.ExtEdit()->setText("");
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.Result());
}

TEST_F(ExtListPagesTest, AddAndEditGoThroughTheEntryDialog) {
    TExtListBox box(u"開くダイアログ");
    auto& grid = *box.Grid();
    box.Fill({});

    TypeIntoEntryDialog("C", "*.c;*.h");
    box.AddButton()->click();
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Cells(1, 1), u"*.c;*.h");

    // The texts are typed but the dialog is cancelled, so no row may be added.
    TypeIntoEntryDialog("ignored", "*.x", false);
    box.AddButton()->click();
    EXPECT_EQ(grid.RowCount(), 2);

    grid.SetRow(1);
    TypeIntoEntryDialog("C/C++", "*.cpp");
    box.EditButton()->click();
    // The edit dialog opened with the name of the current row, not with empty fields.
    EXPECT_EQ(shownName, "C");
    EXPECT_EQ(grid.Cells(0, 1), u"C/C++");
    EXPECT_EQ(grid.Cells(1, 1), u"*.cpp");
}

TEST_F(ExtListPagesTest, DeleteAsksWithTheDisplayNameAndCancelKeepsTheRow) {
    TExtListBox box(u"開くダイアログ");
    auto& grid = *box.Grid();
    box.Fill(List({u"テキスト", u"*.txt", u"HTML", u"*.html"}));
    grid.SetRow(2);

    std::vector<std::u16string> asked;
    // Captured by reference, so assigning a new answer below changes the reply without installing
    // the handler again.
    foundation::TModalResult answer = foundation::mrCancel;
    foundation::SetShowOwnedMessage([&](foundation::TMessageOwner, std::u16string_view text,
                                        foundation::TMsgDlgType, foundation::TMsgDlgButtons) {
        asked.emplace_back(text);
        return answer;
    });
    box.DeleteButton()->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], u"HTMLを削除しますか？ ");
    EXPECT_EQ(grid.RowCount(), 3);

    // Row 2 is still the current one after the refusal, so the same entry is asked about and now
    // removed.
    answer = foundation::mrYes;
    box.DeleteButton()->click();
    EXPECT_EQ(grid.RowCount(), 2);
    grid.SetRow(1);
    box.DeleteButton()->click();
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.FixedRows(), 0);
    // The header row is never an entry to delete.
    asked.clear();
    box.DeleteButton()->click();
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(grid.RowCount(), 1);
    // The handler refers to local variables of this test and is taken out before they go out of
    // scope.
    foundation::SetShowOwnedMessage({});
}

TEST_F(ExtListPagesTest, UpAndDownMoveTheCurrentEntryWithinTheEntries) {
    TExtListPage page;
    page.LoadFromSettings(List({u"a", u"*.a", u"b", u"*.b"}), List({u"s", u"*.s"}));
    TExtListBox& box = *page.OpenList();
    auto& grid = *box.Grid();
    grid.SetRow(2);
    // Lets the events pending after the row change run before a button is pressed.
    QCoreApplication::processEvents();
    box.UpButton()->click();
    EXPECT_EQ(grid.Cells(0, 1), u"b");
    // The selection moves along with the entry. It is now in row 1, the first below the header, so
    // there is no further way up.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_FALSE(box.UpButton()->isEnabled());
    box.DownButton()->click();
    EXPECT_EQ(grid.Cells(0, 2), u"b");

    platform::TWideStringList open, save;
    page.SaveToSettings(open, save);
    // One step up and one step down cancel out, so the stored order is the loaded one.
    EXPECT_EQ(open.ToVector(), (std::vector<std::u16string>{u"a", u"*.a", u"b", u"*.b"}));
    EXPECT_EQ(save.ToVector(), (std::vector<std::u16string>{u"s", u"*.s"}));
}

}  // namespace

// Stands outside the fixture and therefore has to set up the Qt application itself.
TEST(ExtListPagesScreenshot, ThePageAndTheEntryDialog) {
    tev::testing::QtTestApp();
    const auto shots = std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    TExtListPage page;
    page.resize(460, 420);
    page.LoadFromSettings(
        List({u"テキストファイル", u"*.txt", u"HTML", u"*.htm;*.html", u"C/C++", u"*.c;*.cpp;*.h"}),
        List({u"すべてのファイル", u"*.*"}));
    page.show();
    page.OpenList()->Grid()->SetRow(2);
    QCoreApplication::processEvents();
    page.grab().save(QString::fromStdString((shots / "ExtListPage.png").string()));
    // The columns share the view: half of it (less a scroll bar) for the names.
    const auto& grid = *page.OpenList()->Grid();
    EXPECT_LT(grid.ColWidths(0), grid.ClientWidth() / 2);
    EXPECT_EQ(grid.ColWidths(0) + grid.ColWidths(1), grid.ClientWidth());

    TFormDlgExt dialog(nullptr);
    dialog.NameEdit()->setText(QString::fromUtf16(u"テキスト"));
    dialog.show();
    dialog.grab().save(QString::fromStdString((shots / "FormDlgExt.png").string()));
}
