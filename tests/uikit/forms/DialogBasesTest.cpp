// Dialog bases and placement: centring on the owner on any screen, the owner's window as
// parent, folders from drops and for the shared file dialogs, and the always-on-top window
// stepping back while a common dialog is open.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <filesystem>
#include <memory>

#include "common/TempFolder.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/forms/BaseDialogForm.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/forms/NeoSDIDialog.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// Tests the dialog bases on real widgets, and the placement arithmetic on plain numbers. The
// fixture skips its tests unless the platform offers three screens, and Form shows an owner window
// that the dialogs are then centred on. Small fakes record what the code under test calls: one
// stands for a shared file dialog, the other notes the folders that a drop yields. The file
// dialogs and the always-on-top window are registered for the whole program, so tests that set
// them must think of what stays behind.
class DialogBasesTest : public ::testing::Test {
protected:
    void SetUp() override {
        tev::testing::QtTestApp();
        if (QGuiApplication::screens().size() != 3)
            GTEST_SKIP() << "needs the three screens of the offscreen platform";
    }

    static std::unique_ptr<QWidget> Form(QRect geometry) {
        auto form = std::make_unique<QWidget>();
        form->setGeometry(geometry);
        form->show();
        // Lets the window system's events for the new window be handled, so that a frame geometry
        // read afterwards is the one it really got.
        QApplication::processEvents();
        return form;
    }
};

std::u16string U16(const std::string& s) {
    return std::filesystem::path(s).u16string();
}

// Both fields start as "unset" so that a test can tell a setter called with an empty text from one
// that was not called.
struct TFakeFileDialog : ISharedFileDialog {
    void SetInitialDir(std::u16string_view folder) override { dir = folder; }
    void SetFileName(std::u16string_view name) override { file = name; }
    std::u16string dir = u"unset", file = u"unset";
};

class TDropDialog : public TFormBaseDialog {
public:
    void FolderDropped(std::u16string_view folder) override { dropped.emplace_back(folder); }
    std::vector<std::u16string> dropped;
};

}  // namespace

TEST_F(DialogBasesTest, CentringOnAnOwnerOnASecondaryScreenStaysOnThatScreen) {
    const QRect second = QGuiApplication::screens()[1]->geometry();
    auto owner = Form(QRect(second.left() + 200, 100, 801, 601));
    const QRect frame = owner->frameGeometry();
    // Centring uses whole-number halves. An owner at 200 from the screen's left and 801 wide,
    // without borders, gives 200 + 400 - 150 = 450 from that left edge; the odd height 201 below
    // is halved to 100.
    EXPECT_EQ(CenterLeftOnOwner(owner.get(), 300), frame.left() + frame.width() / 2 - 150);
    EXPECT_EQ(CenterTopOnOwner(owner.get(), 201), frame.top() + frame.height() / 2 - 100);
    EXPECT_GT(CenterLeftOnOwner(owner.get(), 300), second.left());

    // A dialog of that owner opens there.
    TNeoSDIDialog dialog(owner.get());
    dialog.resize(300, 200);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.parentWidget(), owner.get());
    // One pixel of play is needed because both centres are rounded down: the owner's lies 600 from
    // the screen's left, while a dialog 300 wide placed at 450 has its own at 450 + 149 = 599.
    EXPECT_NEAR(dialog.frameGeometry().center().x(), frame.center().x(), 1);
    EXPECT_NEAR(dialog.frameGeometry().center().y(), frame.center().y(), 1);
    EXPECT_EQ(dialog.screen(), QGuiApplication::screens()[1]);
}

TEST_F(DialogBasesTest, ADialogWhoseOwnerIsNoFormKeepsItsOwnPlace) {
    auto owner = Form(QRect(100, 100, 600, 400));
    // A widget inside the owner is not a window itself. The dialog then takes neither it nor the
    // window around it as parent, so there is nothing to centre on.
    QWidget* child = new QWidget(owner.get());
    TNeoSDIDialog dialog(child);
    EXPECT_EQ(dialog.parentWidget(), nullptr);
    EXPECT_EQ(dialog.OwnerForm(), nullptr);
    dialog.setGeometry(1000, 700, 200, 100);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(1000, 700));

    // A dialog placed before it is shown keeps that place, owner or not.
    TNeoSDIDialog placed(owner.get());
    placed.setGeometry(20, 30, 200, 100);
    placed.show();
    QApplication::processEvents();
    EXPECT_EQ(placed.geometry().topLeft(), QPoint(20, 30));
}

TEST_F(DialogBasesTest, ADroppedFileGivesItsFolderAndADroppedFolderItself) {
    tev::test::TempFolder temp;
    const std::string file = temp / "note.txt", folder = temp / "sub";
    tev::test::TempFolder::Write(file, "x");
    std::filesystem::create_directory(folder);
    // The link is followed to find out that it leads to a folder, yet the folder reported is the
    // link's own path and not its target.
    std::filesystem::create_directory_symlink(folder, temp / "link");

    struct TCase {
        std::string dropped;
        std::string folder;  // empty: nothing happens
    } cases[] = {
        {file, temp.Path()},
        {folder, folder},
        {temp / "link", temp / "link"},
        {temp / "missing.txt", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.dropped);
        TDropDialog dialog;
        platform::TWideStringList names;
        names.Add(U16(c.dropped));
        // For the missing file this also shows that the dialog does not go on to the next name:
        // the folder given here exists, yet nothing may be reported.
        names.Add(U16(folder));  // only the first name counts
        dialog.FilesDropped(names);
        if (c.folder.empty())
            EXPECT_TRUE(dialog.dropped.empty());
        else
            EXPECT_EQ(dialog.dropped, std::vector<std::u16string>{U16(c.folder)});
    }
    EXPECT_TRUE(TDropDialog().acceptDrops());
}

TEST_F(DialogBasesTest, TheSharedFileDialogsArePointedAtExistingFoldersAndFiles) {
    tev::test::TempFolder temp;
    const std::string file = temp / "a.txt";
    tev::test::TempFolder::Write(file, "x");
    TFakeFileDialog open, save, third;
    // The lookup holds the three fakes of this test by reference, so it has to be removed again
    // before they go out of scope.
    SetSharedFileDialogs([&](int kind) -> ISharedFileDialog* {
        return kind == 1 ? &open : kind == 2 ? &save : kind == 3 ? &third : nullptr;
    });
    TFormBaseDialog dialog;

    dialog.SetDialogFolder(1, U16(temp.Path()));
    EXPECT_EQ(open.dir, U16(temp.Path()));
    EXPECT_EQ(open.file, u"") << "the open dialog forgets its file name";
    dialog.SetDialogFolder(2, U16(temp.Path()));
    EXPECT_EQ(save.dir, U16(temp.Path()));
    EXPECT_EQ(save.file, u"unset") << "the save dialog keeps its file name";
    dialog.SetDialogFolder(3, U16(temp / "missing"));
    EXPECT_EQ(third.dir, u"unset") << "a folder that does not exist";

    // The path is split in two: the folder goes to SetInitialDir and "a.txt" to SetFileName, which
    // replaces the "unset" kept so far.
    dialog.SelectFileInDialog(2, U16(file));
    EXPECT_EQ(save.dir, U16(temp.Path()));
    EXPECT_EQ(save.file, u"a.txt");
    std::filesystem::create_directory(temp / "sub");
    // Takes the path of a file but needs just its folder: sub/b.txt was not created, and sub is
    // still chosen.
    dialog.SelectFolderInDialog(1, U16(temp / "sub/b.txt"));
    EXPECT_EQ(open.dir, U16(temp / "sub"));
    dialog.SelectFolderInDialog(1, U16(temp / "missing/b.txt"));
    EXPECT_EQ(open.dir, U16(temp / "sub")) << "the folder does not exist";
    SetSharedFileDialogs({});
}

TEST_F(DialogBasesTest, TheAlwaysOnTopWindowStepsBackForACommonDialogAndReturns) {
    auto window = Form(QRect(100, 100, 400, 300));
    const platform::TWindowId id = platform::WindowIdOf(window.get());
    platform::SetTopMost(id);
    SetAlwaysOnTopWindow(id);
    {
        // The suspension lasts as long as this object: building it takes the window off the top,
        // and the end of the block puts it back.
        const TTopMostSuspension printDialog;
        EXPECT_FALSE(platform::IsTopMostWindow(id));
        {
            const TTopMostSuspension nested;
            EXPECT_FALSE(platform::IsTopMostWindow(id));
        }
        // Suspensions nest, so the end of the inner one must not raise the window over the dialog
        // of the outer one.
        EXPECT_FALSE(platform::IsTopMostWindow(id)) << "the outer dialog is still open";
    }
    EXPECT_TRUE(platform::IsTopMostWindow(id));
    EXPECT_EQ(AlwaysOnTopWindow(), id);

    // A window that closed meanwhile is forgotten.
    SuspendTopMost();
    // The window goes between the two calls, so the restore meets an id that no longer has a
    // window and must drop it rather than set it on top again.
    window.reset();
    RestoreTopMost();
    EXPECT_EQ(AlwaysOnTopWindow(), platform::kNoWindow);
}

// The form is 300 x 200 and keeps 4 pixels from an edge it would cross. At y = 900 it would end at
// 1100, below 1040, so it moves up to 1040 - 200 - 4 = 836; at x = 1800 it would end at 2100, so
// it moves left to 1920 - 300 - 4 = 1616. The work area is an argument, so no real screens are
// needed.
TEST(DialogPlacementTest, AFormIsKeptInsideTheWorkAreaOfItsOwnScreen) {
    using tev::platform::TPoint;
    const tev::platform::TRect primary{0, 0, 1920, 1040};
    // The four numbers are left, top, right and bottom, not a size: this area is 1280 wide and
    // 1024 high. Its edges do not start at zero, which shows up arithmetic that takes a width for
    // a right edge.
    const tev::platform::TRect right{1920, 100, 3200, 1124};  // a screen right of it, lower
    struct Case {
        const char* what;
        TPoint at;
        tev::platform::TRect area;
        TPoint want;
    } cases[] = {
        {"inside stays", {100, 100}, primary, {100, 100}},
        {"past the bottom", {100, 900}, primary, {100, 1040 - 200 - 4}},
        {"past the right", {1800, 100}, primary, {1920 - 300 - 4, 100}},
        {"on the other screen, inside", {2000, 300}, right, {2000, 300}},
        {"on the other screen, past its right", {3000, 300}, right, {3200 - 300 - 4, 300}},
        {"on the other screen, past its bottom", {2000, 1000}, right, {2000, 1124 - 200 - 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tev::uikit::ClampToWorkArea(c.at, 300, 200, c.area), c.want) << c.what;
}

TEST(DialogPlacementTest, AFormBesideTheCaretGoesAboveItUnlessThereIsNoRoom) {
    using tev::platform::TPoint;
    const tev::platform::TRect area{0, 0, 1920, 1040};
    // At the caret's row; above it with one row between; below when above is off the top.
    EXPECT_EQ(tev::uikit::PlaceNearCaret({500, 400}, 16, true, 300, 200, area), TPoint(502, 400));
    // The form stands 2 pixels right of the caret, and its top is 400 - 200 - 16 = 184: its own
    // height and one row of 16 above the caret.
    EXPECT_EQ(tev::uikit::PlaceNearCaret({500, 400}, 16, false, 300, 200, area),
              TPoint(502, 400 - 200 - 16));
    // Above would be 100 - 200 - 16 = -116, off the area, so the form goes one row below the caret
    // instead, at 100 + 16 = 116.
    EXPECT_EQ(tev::uikit::PlaceNearCaret({500, 100}, 16, false, 300, 200, area), TPoint(502, 116));
    // Near the right and bottom edges it is kept inside; a form without a size is not moved.
    EXPECT_EQ(tev::uikit::PlaceNearCaret({1800, 1000}, 16, true, 300, 200, area),
              TPoint(1920 - 304, 1040 - 204));
    EXPECT_EQ(tev::uikit::PlaceNearCaret({1800, 1000}, 16, true, 0, 0, area), TPoint(1802, 1000));
}
