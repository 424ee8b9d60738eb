// The launch-list dialog offscreen in its four modes, against a stand-in program: the list
// it shows, what the edit and a drop add, the question before a row goes, the order, what
// it stores on close; and what Enter on a row starts, through a recording xdg-open.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/DialogLooks.h"
#include "common/RecordedMessages.h"
#include "common/ScopedEnv.h"
#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "platform/core/NativeText.h"
#include "tools/find/FindFakes.h"
#include "tools/programs/FrmGaibu.h"
#include "tools/programs/ProgramDialogsFakes.h"
#include "tools/programs/ProgramLaunch.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/grids/KestoTBXUnicodeStrGrid.h"

namespace tev::tools {
namespace {

using test::Settle;
using test::Shot;

using tev::test::W;

// Sends the enter event before the drop, the order in which Qt delivers a real drag. The data
// object stays alive for both events, because they hold a pointer to it. A refused enter ends this
// helper, but not the test that called it.
void Drop(QWidget& target, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(p)));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

// Goes straight to the widget, so neither the keyboard focus nor an active window is needed, and
// the key has been handled when the call returns.
void PressEnter(QWidget* w) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &key);
}

// Waits up to two seconds for a file a started process writes.
std::string AwaitFile(const std::string& path) {
    // Up to 200 rounds of 10 ms, left as soon as the file appears. If it does not appear, the read
    // below runs all the same and the caller's comparison fails.
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the target of a redirection before the command writes to it, so the file
    // can exist while still empty. The short pause lets the text arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return ::tev::test::TempFolder::Read(path);
}

// Bases are constructed before members, so TAppFirst comes ahead of the QWidget member, which
// cannot be built without an application.
class LaunchList : public ::testing::Test, test::TAppFirst {
protected:
    void SetUp() override {
        test::EnsureFindApp();
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            ::tev::test::TempFolder::Write(dir / name, "x");
        std::filesystem::create_directories(dir / "sub");
        std::filesystem::create_directories(dir / "sub2");
        window.resize(600, 400);
    }

    // Opens the dialog and lets pending events run, so that its list is filled on return. The
    // dialog deletes itself after a close once Settle has run, so a plain pointer to it must not
    // be used from then on. Tests that check the deletion hold it in a QPointer.
    TfrmGaibu* Open(TLaunchListKind mode) {
        auto* d = new TfrmGaibu(&window, platform::kNoWindow, mode, host);
        d->show();
        Settle();
        return d;
    }

    // The full path of an entry in the temporary folder, in the wide form that the lists and the
    // dialog use.
    std::u16string P(const std::string& name) const { return W(dir / name); }

    ::tev::test::TempFolder dir;
    QWidget window;
    test::TFakeProgramHost host;
};

struct TModeCase {
    TLaunchListKind mode;
    const char* shot;
};

class LaunchListModes : public LaunchList, public ::testing::WithParamInterface<TModeCase> {};

// One pass through the life of a list, run for each mode. The steps build on each other: the row
// added last is the one that is moved, then deleted, and the remaining list is what the close must
// store.
TEST_P(LaunchListModes, ShowsAddsOrdersDeletesAndStoresItsList) {
    const TLaunchListKind mode = GetParam().mode;
    const std::u16string a = P("a.txt"), b = P("b.txt"), c = P("c.txt");
    const std::u16string sub = P("sub"), sub2 = P("sub2"), folder = W(dir.Path());
    const bool folders = mode == llFavoriteFolders;
    // An external file is stored as name, file name and path joined by "=", the other modes as the
    // bare path. The seed gives each mode one row in its own form.
    host.lists[mode] = {mode == llExternalFiles ? u"keep=a.txt=" + a : folders ? sub : a};
    ::tev::test::RecordedMessages boxes;
    QPointer<TfrmGaibu> d = Open(mode);
    auto* grid = d->FileGrid1();

    // Filled from the stored list, under one fixed header row.
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    // Indexed by the value of mode, so the rows must stay in the order of the enumerators. The
    // number of columns differs too: three for the external files, two for the row that shows a
    // file name beside its path, and one for the rest.
    const std::vector<std::vector<std::u16string>> firstRow = {
        {u"keep", u"a.txt", a}, {sub}, {a}, {u"a.txt", a}};
    for (std::size_t col = 0; col < firstRow[mode].size(); ++col)
        EXPECT_EQ(grid->Cells(static_cast<int>(col), 1), firstRow[mode][col]) << col;
    // Asks whether the control would show within the dialog, apart from whether the window itself
    // is on screen.
    EXPECT_EQ(d->DoBtn()->isVisibleTo(d), mode == llExternalFiles);
    EXPECT_EQ(d->PanelTop()->isVisibleTo(d), mode == llExternalFiles);

    // The edit adds (a folder with its trailing "/" in the folder mode).
    EXPECT_FALSE(d->BtnGaibuInsert()->isEnabled());
    d->EditGaibuPath()->SetText(folders ? sub2 + u"/" : b);
    ASSERT_TRUE(d->BtnGaibuInsert()->isEnabled());
    d->BtnGaibuInsert()->click();
    EXPECT_EQ(d->EditGaibuPath()->Text().empty(), folders) << "only the folder mode clears it";

    // A drop of a file and a folder: the folder mode takes the file's folder and the folder,
    // the others the file, and say where a folder belongs.
    Drop(*d, {dir / "c.txt", dir / "sub"});
    if (!folders) {
        EXPECT_EQ(d->Panel2()->text().toStdU16String(),
                  u"フォルダは、お気に入りフォルダに登録してください。");
    }

    std::vector<std::u16string> expected;
    switch (mode) {
        case llExternalFiles:
            // Rows added by the edit or a drop have no name yet, so their entries begin with "=".
            expected = {u"keep=a.txt=" + a, u"=b.txt=" + b, u"=c.txt=" + c};
            break;
        case llFavoriteFolders:
            // The trailing slash typed for sub2 is gone, and c.txt has become the folder it lies
            // in. The dropped sub stands in the list a second time: duplicates are kept.
            expected = {sub, sub2, folder, sub};
            break;
        default:
            expected = {a, b, c};
            break;
    }
    EXPECT_EQ(d->ListEntries(), expected);
    Shot(*d, (std::string("launch-list-") + GetParam().shot + ".png").c_str());

    // The new last row moves up and back down.
    ASSERT_EQ(grid->Row(), grid->RowCount() - 1);
    EXPECT_FALSE(d->CuteButtonDown()->isEnabled());
    d->CuteButtonUp()->click();
    std::vector<std::u16string> moved = expected;
    // One step up exchanges the last two entries. The step down must then restore the exact list,
    // with no field lost on the way.
    std::swap(moved[moved.size() - 1], moved[moved.size() - 2]);
    EXPECT_EQ(d->ListEntries(), moved);
    d->CuteButtonDown()->click();
    EXPECT_EQ(d->ListEntries(), expected);

    // Deleted after its question.
    const std::u16string tail = u"\r\n\r\nを削除しますか？ ";
    // A folder is named by its whole path. A file is named first, with its folder on the next
    // line, so c.txt reads as "c.txt", a line break, the folder, and then the question.
    const std::u16string question = folders ? sub + tail : u"c.txt\r\n" + folder + tail;
    EXPECT_EQ(d->DeleteQuestion(), question);
    d->CuteButtonDel()->click();
    // Exactly one box came up, and the row is gone afterwards, so the recorded box was answered
    // with a yes.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, question);
    expected.pop_back();
    EXPECT_EQ(d->ListEntries(), expected);

    // Stored on close, and every window told.
    d->close();
    Settle();
    // The QPointer turns null when the dialog is destroyed, which proves that a close frees it and
    // does not just hide it.
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(host.lists[mode], expected);
    // A count of 1 shows that adding, moving and deleting did not store anything by themselves:
    // the list is written once, at the close.
    EXPECT_EQ(host.storeCount, 1);
    EXPECT_EQ(host.broadcasts,
              std::vector<uikit::TAppMessageId>{uikit::WM_TEV_EXTERNALLISTCHANGED});
    // Only the favourite files write the two boxes, and off.
    EXPECT_EQ(host.hostsChecks.has_value(), mode == llFavoriteFiles);
    if (host.hostsChecks) {
        EXPECT_EQ(*host.hostsChecks, std::make_pair(false, false));
    }
}

INSTANTIATE_TEST_SUITE_P(, LaunchListModes,
                         ::testing::Values(TModeCase{llExternalFiles, "external-files"},
                                           TModeCase{llFavoriteFolders, "favourite-folders"},
                                           TModeCase{llFavoriteFiles, "favourite-files"},
                                           TModeCase{llOtherPrograms, "other-programs"}));

// The first part of an entry is not shown but must not be lost, so it sits in a column of width 0.
// The entry is stored by the first close and read again by the second dialog.
TEST_F(LaunchList, AnExternalFileKeepsItsHiddenNameThroughACloseAndAReopen) {
    const std::u16string entry = u"名前=a.txt=" + P("a.txt");
    host.lists[llExternalFiles] = {entry};
    Open(llExternalFiles)->close();
    Settle();
    EXPECT_EQ(host.lists[llExternalFiles], std::vector<std::u16string>{entry});
    TfrmGaibu* again = Open(llExternalFiles);
    EXPECT_EQ(again->FileGrid1()->Cells(0, 1), u"名前");
    EXPECT_EQ(again->FileGrid1()->ColWidths(0), 0) << "the name stays hidden";
    again->close();
    Settle();
}

// Linux has no lmhosts: the external files offer the hosts file alone, and its box adds it.
TEST_F(LaunchList, TheExternalFilesOfferTheHostsFileAlone) {
    TfrmGaibu* d = Open(llExternalFiles);
    EXPECT_FALSE(d->CheckBox1()->isVisibleTo(d));
    EXPECT_EQ(d->CheckBox2()->text(), QStringLiteral("/etc/hosts"));
    d->CheckBox2()->click();
    // A machine may lack this file, and then there is no row to look at.
    if (std::filesystem::exists("/etc/hosts")) {
        ASSERT_EQ(d->FileGrid1()->RowCount(), 2);
        // Column 2 holds the path, after the hidden name and the file name.
        EXPECT_EQ(d->FileGrid1()->Cells(2, 1), u"/etc/hosts");
    }
    d->close();
    Settle();
}

// The grid keeps one row even when the list is empty, but that row is not a fixed header. Code
// that counts entries must not take it for data, and the close must not store it as a blank entry.
TEST_F(LaunchList, AnEmptyListHasNoDataRowAndNothingToDeleteOrLaunch) {
    TfrmGaibu* d = Open(llExternalFiles);
    EXPECT_EQ(d->FileGrid1()->RowCount(), 1);
    EXPECT_EQ(d->FileGrid1()->FixedRows(), 0);
    for (QWidget* b :
         {static_cast<QWidget*>(d->DoBtn()), static_cast<QWidget*>(d->CuteButtonDel()),
          static_cast<QWidget*>(d->CuteButtonUp()), static_cast<QWidget*>(d->CuteButtonDown())})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // A path that is not there adds nothing.
    EXPECT_FALSE(d->AddPath(P("missing.txt")));
    EXPECT_EQ(d->Panel2()->text().toStdU16String(), u"ファイルが存在しません。");
    d->close();
    Settle();
    EXPECT_TRUE(host.lists[llExternalFiles].empty());
}

TEST_F(LaunchList, DeleteOnTheListAsksAndEscClosesAndStores) {
    host.lists[llFavoriteFiles] = {P("a.txt"), P("b.txt")};
    ::tev::test::RecordedMessages boxes;
    QPointer<TfrmGaibu> d = Open(llFavoriteFiles);
    d->FileGrid1()->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(d->FileGrid1(), &del);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The first row is selected on opening, so the key removes a.txt and leaves b.txt.
    EXPECT_EQ(d->ListEntries(), std::vector<std::u16string>{P("b.txt")});
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
    Settle();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(host.lists[llFavoriteFiles], std::vector<std::u16string>{P("b.txt")});
}

// The name has Korean letters, which code page 932 cannot hold. The path must come through whole
// in the three modes that take files.
TEST_F(LaunchList, APathBeyondShiftJisIsTakenByEveryList) {
    ::tev::test::TempFolder::Write(dir / "한글.txt", "x");
    for (TLaunchListKind mode : {llExternalFiles, llOtherPrograms, llFavoriteFiles}) {
        TfrmGaibu* d = Open(mode);
        EXPECT_TRUE(d->AddPath(P("한글.txt"))) << mode;
        ASSERT_EQ(d->ListEntries().size(), 1u) << mode;
        // Searches within the entry instead of comparing it, because the external files put the
        // name and file name in front of the path.
        EXPECT_NE(d->ListEntries()[0].find(P("한글.txt")), std::u16string::npos) << mode;
        d->close();
        Settle();
    }
}

TEST_F(LaunchList, TheBrowseButtonStartsWhereTheTypedPathIs) {
    // The fake host returns this as the user's choice, so no real file dialog opens.
    host.fileAnswer = P("b.txt");
    TfrmGaibu* files = Open(llFavoriteFiles);
    files->EditGaibuPath()->SetText(P("a.txt"));
    files->BtnGaibuTree()->click();
    // For a typed file the chooser starts in the folder that holds it. In the folder mode below it
    // starts at the typed folder itself.
    EXPECT_EQ(host.openStart, W(dir.Path()));
    EXPECT_EQ(host.openTitle, u"ファイルの選択");
    EXPECT_EQ(files->EditGaibuPath()->Text(), P("b.txt"));
    files->close();

    host.folderAnswer = P("sub2");
    TfrmGaibu* folders = Open(llFavoriteFolders);
    folders->EditGaibuPath()->SetText(P("sub"));
    folders->BtnGaibuTree()->click();
    EXPECT_EQ(host.folderStart, P("sub"));
    EXPECT_EQ(folders->EditGaibuPath()->Text(), P("sub2"));
    folders->close();
    Settle();
}

// Names and paths may contain "=", so cutting at the first or last one would go wrong. The cut is
// where the file name equals the end of the path. In "a=b=x.txt=/d/x.txt" the path ends in x.txt,
// which leaves "a=b" as the name.
TEST(ExternalFileEntry, SplitsAtTheFileNameThatThePathEndsIn) {
    struct {
        std::u16string_view stored;
        TExternalFileEntry parts;
        // False where joining the parts does not give the stored text back: "/d/only.txt" has no
        // name or file-name part, so both are filled in by the split and a join would be longer
        // than the original.
        bool roundTrip;
    } const cases[] = {
        {u"n=a.txt=/d/a.txt", {u"n", u"a.txt", u"/d/a.txt"}, true},
        {u"=a=b.txt=/d/a=b.txt", {u"", u"a=b.txt", u"/d/a=b.txt"}, true},
        {u"=x.txt=/d=e/x.txt", {u"", u"x.txt", u"/d=e/x.txt"}, true},
        {u"a=b=x.txt=/d/x.txt", {u"a=b", u"x.txt", u"/d/x.txt"}, true},
        {u"k=v=y=z.txt=/d=e/y=z.txt", {u"k=v", u"y=z.txt", u"/d=e/y=z.txt"}, true},
        {u"==a.txt=/d/a.txt", {u"=", u"a.txt", u"/d/a.txt"}, true},
        // Older or hand-made entries: the file-name part is reduced to its name.
        {u"=/d/full/a.txt=/e/a.txt", {u"", u"a.txt", u"/e/a.txt"}, false},
        {u"/d/only.txt", {u"", u"only.txt", u"/d/only.txt"}, false},
        {u"n=/d/two.txt", {u"n", u"two.txt", u"/d/two.txt"}, false},
    };
    for (const auto& c : cases) {
        // Put into each failure message, since the loop would otherwise not tell which entry
        // failed.
        const std::string label = platform::WideToNative(c.stored);
        EXPECT_EQ(SplitExternalFileEntry(c.stored), c.parts) << label;
        if (c.roundTrip) {
            EXPECT_EQ(JoinExternalFileEntry(c.parts), c.stored) << label;
        }
    }
}

// Enter on a row, with a recording xdg-open first on PATH and a recording program.
class LaunchListRun : public LaunchList {
protected:
    void SetUp() override {
        LaunchList::SetUp();
        std::filesystem::create_directories(dir / "bin");
        // Stands in for the desktop's opener and writes its first argument to a file. The printf
        // adds no newline, so the test can compare the content exactly.
        const std::string opener = dir / "bin/xdg-open";
        ::tev::test::TempFolder::Write(
            opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + (dir / "opened") + "'\n");
        // Without the execute permission the script could not be started by name.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        const std::string program = dir / "prog.sh";
        ::tev::test::TempFolder::Write(
            program,
            "#!/bin/sh\nprintf '%s|%s|%s' \"$0\" \"$#\" \"$PWD\" > '" + (dir / "started") + "'\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        // The folder with the recording script comes first, so it is found before an xdg-open of
        // the system. The other two folders stay for the ordinary commands.
        path_ = std::make_unique<::tev::test::ScopedEnv>(
            "PATH", ((dir / "bin") + ":/usr/bin:/bin").c_str());
    }

    // Set in SetUp, after the script exists. As a member of the derived class it is destroyed
    // before the temporary folder that PATH points into.
    std::unique_ptr<::tev::test::ScopedEnv> path_;
};

TEST_F(LaunchListRun, EnterOpensTheRowThroughTheDesktopInTheListModes) {
    for (TLaunchListKind mode : {llExternalFiles, llFavoriteFolders, llFavoriteFiles}) {
        // A file left from the previous mode would end the wait at once and let the old target be
        // compared.
        std::filesystem::remove(dir / "opened");
        const std::u16string target = mode == llFavoriteFolders ? P("sub") : P("a.txt");
        host.lists[mode] = {mode == llExternalFiles ? u"=a.txt=" + target : target};
        TfrmGaibu* d = Open(mode);
        PressEnter(d->FileGrid1());
        EXPECT_EQ(AwaitFile(dir / "opened"), platform::WideToNative(target)) << mode;
        EXPECT_TRUE(d->isVisible()) << "Enter keeps the dialog open";
        d->close();
        Settle();
    }
}

TEST_F(LaunchListRun, EnterStartsTheProgramInTheProgramsModeAndLaunchClosesTheExternalFiles) {
    host.lists[llOtherPrograms] = {P("prog.sh")};
    TfrmGaibu* d = Open(llOtherPrograms);
    PressEnter(d->FileGrid1());
    // The program gets no arguments and runs in the folder it lies in, hence "|0|" followed by the
    // path of the temporary folder.
    EXPECT_EQ(AwaitFile(dir / "started"), (dir / "prog.sh") + "|0|" + dir.Path());
    d->close();
    Settle();

    // This half goes through the button instead of the key. Enter leaves the dialog open, while
    // the button launches the row and then closes the dialog.
    host.lists[llExternalFiles] = {u"=c.txt=" + P("c.txt")};
    QPointer<TfrmGaibu> e = Open(llExternalFiles);
    ASSERT_TRUE(e->DoBtn()->isEnabled());
    e->DoBtn()->click();
    EXPECT_EQ(AwaitFile(dir / "opened"), dir / "c.txt");
    // The deletion follows the close through the event loop, so events must run before the pointer
    // is checked.
    Settle();
    EXPECT_TRUE(e.isNull()) << "launching closes the dialog";
}

}  // namespace
}  // namespace tev::tools

namespace tev::tools {
namespace {

// The list dialogs in each mode show every text and button whole, at twice the font too, and
// fit a 1024x768 screen.
TEST_F(LaunchList, EachModeShowsWholeAtTwiceTheFontAndOnASmallScreen) {
    ::tev::test::AtUsualAndDoubleFont([this](const std::string& suffix) {
        for (const TLaunchListKind mode :
             {llExternalFiles, llFavoriteFolders, llFavoriteFiles, llOtherPrograms}) {
            // The mode number and the font suffix together keep the names apart, so a screenshot
            // does not overwrite that of another mode or size.
            const std::string name = "frmGaibu-" + std::to_string(int(mode)) + suffix;
            // A new dialog is opened within each font pass, so its layout is worked out with the
            // font then in force.
            QPointer<TfrmGaibu> d = Open(mode);
            ::tev::test::ExpectNothingClipped(*d, name);
            ::tev::test::ExpectLabelsLeadToTheirFields(*d, name);
            ::tev::test::SaveScreenshot(*d, name);
            d->close();
            Settle();
        }
    });
}

}  // namespace
}  // namespace tev::tools
