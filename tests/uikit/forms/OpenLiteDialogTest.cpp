// The open and save dialogs over Qt's own file dialog: the program's panels inside its
// layout and back out afterwards, the answers read off it, and what it keeps between runs.

#include "uikit/forms/OpenLiteDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>

#include <QHeaderView>
#include <QTreeView>

#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/forms/FolderDialog.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// Runs the open, save and folder dialogs against a temporary folder while a modal hook acts as the
// user. Each test sets up its dialog, stores the user's actions in the hook and then calls
// Execute, which runs those actions on the shown Qt dialog. Checks inside the actions see the
// dialog while it is open; checks after Execute see what the wrapper object kept. Qt's controls
// are found by object name, so the tests depend on the names Qt's own dialog gives them.
QRect RectIn(QWidget* w, QWidget* top) {
    return QRect(w->mapTo(top, QPoint(0, 0)), w->size());
}

class OpenLiteDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        tev::testing::QtTestApp();
        test::TempFolder::Write(folder_ / "a.txt", "a\r\n");
        test::TempFolder::Write(folder_ / "b.txt", "b\r\n");
    }
    // The stored actions often refer to locals of the test body, which are gone by now. A hook
    // left in place would reach them if a later test opened a dialog.
    void TearDown() override { SetModalHook({}); }

    // Plays the user: the dialog is shown, `act` does what the user does, and the dialog's
    // result is its answer.
    static void PlayUser(std::function<void(QFileDialog&)> act) {
        // The action is captured by value because this function returns before Execute calls the
        // hook. The cast throws if the dialog is not a QFileDialog. The result is read after the
        // action, so accepting or rejecting inside it decides what the hook returns.
        SetModalHook([act](QDialog& dialog) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            act(dynamic_cast<QFileDialog&>(dialog));
            return dialog.result();
        });
    }
    static QLineEdit* NameEdit(QFileDialog& d) {
        return d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }
    // Clicks Open or Save.
    static void PressOk(QFileDialog& d) {
        // The button is found by its role, so its caption, which may differ between opening and
        // saving, does not matter. The name field is left as it is.
        auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(b, Qt::LeftButton);
    }
    static void Confirm(QFileDialog& d, const QString& name) {
        NameEdit(d)->setText(name);
        PressOk(d);
    }
    std::u16string Path(const std::string& name) const {
        return QString::fromStdString(folder_ / name).toStdU16String();
    }
    std::u16string Folder() const {
        return QString::fromStdString(folder_.Path()).toStdU16String();
    }

    // GoogleTest builds a new fixture object for each test, so files or subfolders one test adds
    // are not seen by the next.
    test::TempFolder folder_;
};

TEST_F(OpenLiteDialogTest, PanelsSitBelowAndBesideQtsControlsAndLeaveWithTheDialog) {
    // The test owns both panels and the dialog gets plain pointers. A panel still parented to the
    // Qt dialog when that is destroyed would be deleted by Qt, and then a second time by its
    // unique_ptr.
    auto bottom = std::make_unique<QLabel>(QStringLiteral("下のパネル"));
    auto right = std::make_unique<QLabel>(QStringLiteral("右のパネル"));
    bottom->setMinimumHeight(60);
    right->setMinimumWidth(120);
    TUnicodeOpenLiteDialog dialog;
    dialog.SetBottomPanel(bottom.get());
    dialog.SetRightPanel(right.get());
    dialog.SetTitle(u"ファイルを開く");
    dialog.SetInitialDir(Folder());
    PlayUser([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("ファイルを開く"));
        EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
        // A failed ASSERT leaves only this lambda, not the test. The dialog is then never
        // confirmed, so the check on Execute fails as well.
        ASSERT_EQ(bottom->parentWidget(), &d);
        ASSERT_EQ(right->parentWidget(), &d);
        EXPECT_TRUE(bottom->isVisible() && right->isVisible());
        // The controls may have different parents, so their rectangles are all mapped to the
        // dialog before they are compared.
        const QRect type = RectIn(d.findChild<QWidget*>(QStringLiteral("fileTypeCombo")), &d);
        const QRect buttons = RectIn(d.findChild<QWidget*>(QStringLiteral("buttonBox")), &d);
        const QRect list = RectIn(d.findChild<QWidget*>(QStringLiteral("splitter")), &d);
        // QRect's bottom is the last row inside the rectangle: a control at top 300 with height 24
        // has bottom 323, and a panel starting at 324 passes.
        EXPECT_GE(RectIn(bottom.get(), &d).top(), type.bottom()) << "under the type row";
        EXPECT_GE(RectIn(right.get(), &d).left(), buttons.right()) << "right of the buttons";
        EXPECT_FALSE(RectIn(bottom.get(), &d).intersects(list));
        test::SaveScreenshot(d, "open-lite-dialog-panels");
        Confirm(d, QStringLiteral("b.txt"));
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), Path("b.txt"));
    EXPECT_EQ(bottom->parentWidget(), nullptr) << "the panels outlive the dialog";
    EXPECT_EQ(right->parentWidget(), nullptr);
    EXPECT_FALSE(bottom->isVisible());
}

TEST_F(OpenLiteDialogTest, GotoFolderChangesOnlyToAnExistingFolderAndKeepsTheTypedName) {
    std::filesystem::create_directory(folder_ / "sub");
    TUnicodeOpenLiteDialog dialog;
    dialog.SetInitialDir(Folder());
    EXPECT_EQ(dialog.GetFolderPath(), u"") << "nothing while not shown";
    PlayUser([&](QFileDialog& d) {
        EXPECT_EQ(TApCustomOpenLiteDialogW::Current(), &dialog);
        NameEdit(d)->setText(QStringLiteral("typed.txt"));
        // A missing folder leaves the current one in place. The move to the existing one below
        // must also keep the typed name.
        dialog.GotoFolder(Path("missing"));
        EXPECT_EQ(dialog.GetFolderPath(), Folder());
        dialog.GotoFolder(Path("sub"));
        EXPECT_EQ(dialog.GetFolderPath(), Path("sub"));
        EXPECT_EQ(dialog.GetFileNameText(), u"typed.txt");
        d.reject();
    });
    // The run was rejected, so there is no chosen file, yet the folder reached is still stored as
    // the next starting folder.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(TApCustomOpenLiteDialogW::Current(), nullptr);
    EXPECT_EQ(dialog.InitialDir(), Path("sub")) << "the next run starts where this one ended";
}

TEST_F(OpenLiteDialogTest, ASecondRunOpensWithTheSizeTheFirstClosedWith) {
    TUnicodeOpenLiteDialog dialog;
    PlayUser([](QFileDialog& d) {
        d.resize(900, 640);
        d.reject();
    });
    dialog.Execute();
    // A default QSize is invalid, so the comparison at the end also fails if the second action
    // never runs.
    QSize second;
    PlayUser([&](QFileDialog& d) {
        second = d.size();
        d.reject();
    });
    dialog.Execute();
    EXPECT_EQ(second, QSize(900, 640));
}

TEST_F(OpenLiteDialogTest, TheFilterIndexIsTheTypeTheUserLeftChosen) {
    TUnicodeSaveLiteDialog dialog;
    // The filter is a list of name and pattern pairs parted by bars, here three types. The index
    // counts from 1, so 3 selects the last pair.
    dialog.SetFilter(u"テキスト(*.txt)|*.txt|HTML|*.htm;*.html|すべて|*.*");
    dialog.SetFilterIndex(3);
    dialog.SetInitialDir(Folder());
    PlayUser([](QFileDialog& d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
        // Each type shows by its name alone, as the settings give it.
        auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->currentText(), QStringLiteral("すべて"));
        EXPECT_EQ(types->itemText(0), QStringLiteral("テキスト(*.txt)"));
        types->setFocus();
        // One step up moves the combo box from item 2 to item 1 in Qt's count from 0, which the
        // dialog reports as filter index 2.
        QTest::keyClick(types, Qt::Key_Up);
        EXPECT_EQ(types->currentText(), QStringLiteral("HTML"));
        Confirm(d, QStringLiteral("new.html"));
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FilterIndex(), 2);
    EXPECT_EQ(dialog.FileName(), Path("new.html"));
}

TEST_F(OpenLiteDialogTest, TheSharedDialogCallsStartItOrMoveItWhileShown) {
    std::filesystem::create_directory(folder_ / "sub");
    TUnicodeSaveLiteDialog dialog;
    ISharedFileDialog& shared = dialog;
    shared.SetInitialDir(Folder());
    shared.SetFileName(u"start.txt");
    PlayUser([&](QFileDialog& d) {
        EXPECT_EQ(dialog.GetFolderPath(), Folder());
        EXPECT_EQ(dialog.GetFileNameText(), u"start.txt");
        // The same two calls that set the start before the run now act on the open dialog. Nothing
        // is typed afterwards, so the accepted path can come only from them.
        shared.SetInitialDir(Path("sub"));
        shared.SetFileName(u"other.txt");
        EXPECT_EQ(dialog.GetFolderPath(), Path("sub"));
        PressOk(d);
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), Path("sub/other.txt"));
}

TEST_F(OpenLiteDialogTest, EventsFollowTheUserAndCanCloseKeepsTheDialogOpen) {
    TUnicodeOpenLiteDialog dialog;
    dialog.SetInitialDir(Folder());
    std::vector<std::string> heard;
    // Captured by reference, so the action can change the handler's answer between two presses of
    // the button.
    bool allow = false;
    dialog.OnShow = [&](auto&) { heard.push_back("show"); };
    dialog.OnClose = [&](auto& d) {
        heard.push_back("close");
        // By the time the close event arrives, the wrapper has already let go of its Qt dialog.
        EXPECT_EQ(d.Dialog(), nullptr);
    };
    dialog.OnFilenameChange = [&](auto&) { heard.push_back("name"); };
    dialog.OnCanClose = [&](auto&, bool& canClose) {
        heard.push_back("canclose");
        canClose = allow;
    };
    PlayUser([&](QFileDialog& d) {
        Confirm(d, QStringLiteral("a.txt"));
        EXPECT_TRUE(d.isVisible()) << "the handler said no";
        allow = true;
        PressOk(d);
    });
    ASSERT_TRUE(dialog.Execute());
    // Typing a.txt gives "name", the refused press gives the first "canclose", and the second
    // press gives another one followed by "close". The name is not typed again, so "name" appears
    // once.
    EXPECT_EQ(heard, (std::vector<std::string>{"show", "name", "canclose", "canclose", "close"}));
}

TEST_F(OpenLiteDialogTest, HiddenPlacesAndControlsStayHidden) {
    TUnicodeOpenLiteDialog dialog;
    dialog.SetPlacesBarVisible(false);
    // Takes the type box and its label out of the full set of controls; the name field stays in
    // the set and must remain visible.
    dialog.SetVisibleControls(kAllOpenDlgControls & ~(dcFileType | dcFileTypeLabel));
    PlayUser([](QFileDialog& d) {
        EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("sidebar"))->isVisible());
        EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("fileTypeCombo"))->isVisible());
        EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("fileNameEdit"))->isVisible());
        d.reject();
    });
    dialog.Execute();
}

TEST_F(OpenLiteDialogTest, FolderDialogPreselectsFromOnShowAndCanCloseKeepsItOpen) {
    std::filesystem::create_directory(folder_ / "sub");
    TKestoUnicodeFolderDialog dialog;
    dialog.SetTitle(u"お気に入りフォルダ");
    dialog.SetText(u"フォルダを選択してください");
    dialog.SetInitialDir(Folder());
    dialog.OnShow = [&](TKestoUnicodeFolderDialog& d) { d.SetSelectionPath(Path("sub")); };
    int asked = 0;
    // The first call compares 1 > 1 and refuses; the second compares 2 > 1 and lets the dialog
    // close.
    dialog.OnCanClose = [&](TKestoUnicodeFolderDialog&, bool& canClose) { canClose = ++asked > 1; };
    SetModalHook([&](QDialog& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("お気に入りフォルダ"));
        auto* text = d.findChild<QLabel*>(QStringLiteral("Text"));
        EXPECT_TRUE(text && text->isVisible() &&
                    text->text() == QStringLiteral("フォルダを選択してください"));
        // OnShow has already run by now, so its selection is in place before any button is
        // pressed.
        EXPECT_EQ(dialog.CurrentSelection(), Path("sub"));
        test::SaveScreenshot(d, "folder-dialog");
        // The folder dialog is a QFileDialog too, which lets the same button helper work on it.
        auto& fd = dynamic_cast<QFileDialog&>(d);
        PressOk(fd);
        EXPECT_TRUE(d.isVisible()) << "the first answer is no";
        PressOk(fd);
        return d.result();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FolderPath(), Path("sub"));
    EXPECT_EQ(dialog.FolderDisplayName(), u"sub");
    EXPECT_EQ(dialog.CurrentSelection(), u"") << "cleared when the run ends";
}

}  // namespace

// The list's size, type and date columns are as wide as what they show, in Japanese too.
TEST_F(OpenLiteDialogTest, TheListsColumnsTakeTheWidthOfTheirContents) {
    test::TempFolder::Write(folder_ / "長い名前の日本語ファイル.txt", std::string(14000, 'x'));
    TUnicodeOpenLiteDialog dialog;
    dialog.SetInitialDir(Folder());
    PlayUser([&](QFileDialog& d) {
        d.resize(640, 420);
        auto* list = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(list, nullptr);
        d.setViewMode(QFileDialog::Detail);
        // Qt's file model reads the folder in the background, so the two fixture files and the one
        // added here may not be listed at once.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) >= 3; }));
        // Keeps the event loop running a little longer, so column changes queued after the rows
        // arrive can happen before the widths are measured.
        QTest::qWait(50);
        // Starts at 1 to leave out the name column. The cast is needed because QTreeView makes
        // sizeHintForColumn protected, while its base class has it public.
        for (int column = 1; column < list->header()->count(); ++column)
            EXPECT_GE(list->header()->sectionSize(column),
                      static_cast<QAbstractItemView*>(list)->sizeHintForColumn(column))
                << "column " << column;
        test::SaveScreenshot(d, "open-dialog-columns");
        d.reject();
    });
    EXPECT_FALSE(dialog.Execute());
}
