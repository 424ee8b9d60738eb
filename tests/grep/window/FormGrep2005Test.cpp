// The grep window itself, offscreen, over real temporary folders and a temporary store.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "colouring/EditorFountain.h"
#include "common/DialogLooks.h"
#include "common/HeldDatabase.h"
#include "common/MenuLetters.h"
#include "common/ScopedEnv.h"
#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "common/UnicodeFiles.h"
#include "common/WindowManager.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "editorctl/results/KestoEditorExGrep.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/TextStream.h"
#include "grep/core/GateAtMarker.h"
#include "grep/core/GrepTexts.h"
#include "grep/window/FormGrep2005.h"
#include "grep/window/GrepDialogs.h"
#include "grep/window/GrepExport.h"
#include "grep/window/GrepRequestServer.h"
#include "grep/window/GrepResultGrid.h"
#include "grep/window/GrepStartup.h"
#include "platform/core/HandOver.h"
#include "platform/core/MainThread.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/DialogsInWorkArea.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/KestoTntEditableComboBox.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"

namespace tev::grep {
namespace {

using namespace std::chrono_literals;

using tev::test::W;

// Fixture for tests that drive a real grep window. Each test gets its own temporary folder, and
// the settings store and the data folder are pointed into it, so a test can seed the store before
// the window opens and read it back afterwards. Message boxes are answered by the fixture instead
// of being shown. The order of the members matters: registry_ and data_ build their paths from
// tmp_, so tmp_ has to be declared first.
class FormGrep : public ::testing::Test {
protected:
    // The application object has to exist before any widget, so it comes first. The wake-up and
    // the fountain are registered through a static initialiser, once per process however many
    // tests run. The message handler is set anew for each test because it captures this fixture.
    FormGrep() {
        testing::QtTestApp();
        static const bool wakeup = [] {
            platform::InstallMainThreadWakeup();
            colouring::RegisterEditorFountain();
            return true;
        }();
        (void)wakeup;
        // Stands in for the modal message box: the text is kept in messages_ for the test to
        // check, and answer_ is returned at once, so a question from the window does not block the
        // run. A test that wants another button sets answer_ before the action that asks.
        foundation::SetShowOwnedMessage([this](foundation::TMessageOwner, std::u16string_view text,
                                               foundation::TMsgDlgType,
                                               foundation::TMsgDlgButtons) {
            messages_.emplace_back(text);
            return answer_;
        });
    }
    // The window goes first, while the handler it may still call is in place. The handler is then
    // removed because it holds a pointer to this fixture and would outlive it.
    ~FormGrep() override {
        form_.reset();
        foundation::SetShowOwnedMessage({});
    }

    // Puts the program's path in front, as in a real argument list, so tests give just what
    // follows it. A second call builds the new window before the assignment destroys the old one,
    // which leaves references from the earlier call dangling.
    TFormGrep2005& Open(std::vector<std::u16string> args) {
        args.insert(args.begin(), u"/opt/tev/TevGrep");
        form_ = std::make_unique<TFormGrep2005>(std::move(args));
        form_->show();
        QApplication::processEvents();
        return *form_;
    }
    // Creates the folder and a subfolder "sub" under the test's temporary folder and returns the
    // outer path. Folders that already exist are no error.
    std::string Tree(const std::string& name) {
        const std::string root = tmp_ / name;
        std::filesystem::create_directories(root + "/sub");
        return root;
    }
    // Runs the event loop until the window's run has finished.
    void WaitForRun() {
        // The limit of 20 seconds turns a run that hangs into a failed test instead of a stuck
        // suite. Events have to be processed here because the run reports to the window through
        // the main thread. A failed ASSERT leaves only this helper, and the calling test goes on.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (form_->Running() && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_FALSE(form_->Running()) << "the run did not finish";
    }
    // Looks the button up by its object name, which is a plain string, so a renamed button shows
    // up here as a null pointer at run time and not as a compile error.
    QPushButton* Button(const char* name) { return form_->findChild<QPushButton*>(name); }

    test::TempFolder tmp_;
    test::ScopedEnv registry_{"TEV_REGISTRY", (tmp_ / "registry.db").c_str()};
    test::ScopedEnv data_{"XDG_DATA_HOME", (tmp_ / "data").c_str()};
    std::vector<std::u16string> messages_;
    // OK is the default, so runs that ask for confirmation go ahead unless a test says otherwise.
    foundation::TModalResult answer_ = foundation::mrOk;
    std::unique_ptr<TFormGrep2005> form_;
};

TEST_F(FormGrep, StartUpArgumentsSetFieldsTabsButtonsAndFocus) {
    const std::string root = Tree("src");
    test::TempFolder::Write(root + "/main.pas", "begin end.");
    {
        // The block closes this store before the first window opens. The folder seeded here is
        // what the cases without a usable folder argument must fall back to.
        platform::TRegistryStore store(tmp_ / "registry.db");
        store.WriteString(std::string(kGrepSettingsKey) + "\\MAIN\\MRUDir", "MRU1", "/srv/h");
    }
    struct Case {
        const char* name;
        std::vector<std::u16string> args;
        std::u16string folder, mask, find;
        int visibleTabs;
        bool canFind;
        TGrepField focus;
    };
    // The cases show how the positions are read. A file as the first item gives its folder and a
    // mask from its extension, so main.pas becomes *.pas. A quoted 0, or an EXE= item in the
    // folder's place, takes the folder from the history, while the second and third items still
    // count as mask and text. GREPONLY= leaves one tab of the six, and without find text the
    // search button stays disabled.
    const Case cases[] = {
        {"folder, masks and word",
         {W(root), u"*.pas;*.inc", u"begin"},
         W(root),
         u"*.pas;*.inc",
         u"begin",
         6,
         true,
         TGrepField::Find},
        {"a file", {W(root + "/main.pas")}, W(root), u"*.pas", u"", 6, false, TGrepField::Find},
        {"quoted zero",
         {u"\"0\"", u"*.c", u"x"},
         u"/srv/h",
         u"*.c",
         u"x",
         6,
         true,
         TGrepField::Find},
        {"search only",
         {W(root), u"*.txt", u"w", u"", u"GREPONLY="},
         W(root),
         u"*.txt",
         u"w",
         1,
         true,
         TGrepField::Find},
        {"EXE= first",
         {u"EXE=/usr/bin/x", u"*.h", u"w"},
         u"/srv/h",
         u"*.h",
         u"w",
         6,
         true,
         TGrepField::Find},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormGrep2005& f = Open(c.args);
        EXPECT_EQ(f.ComboBoxDir()->GetText(), c.folder);
        EXPECT_EQ(f.ComboBoxFile()->GetText(), c.mask);
        EXPECT_EQ(f.ComboBoxFindStr()->GetText(), c.find);
        // Hidden tabs still count in count(), so the visible ones are added up one by one, a bool
        // adding 0 or 1.
        int visible = 0;
        for (int tab = 0; tab < f.TabSet()->count(); ++tab)
            visible += f.TabSet()->isTabVisible(tab);
        EXPECT_EQ(visible, c.visibleTabs);
        EXPECT_EQ(Button("TBXButtonFind")->isEnabled(), c.canFind);
        EXPECT_EQ(f.FocusRequest(), c.focus);
        EXPECT_EQ(f.windowTitle(), "KestoSifter7");
    }
}

TEST_F(FormGrep, AnEmptyHistoryAndNoArgumentsFocusTheEmptyFolderField) {
    // With nothing in the store and no arguments there is no folder to search, so the focus goes
    // to the folder field and the six run buttons stay disabled, although the mask already has its
    // default.
    TFormGrep2005& f = Open({});
    EXPECT_EQ(f.ComboBoxDir()->GetText(), u"");
    EXPECT_EQ(f.ComboBoxFile()->GetText(), u"*.*");
    EXPECT_EQ(f.FocusRequest(), TGrepField::Folder);
    for (const char* b : {"TBXButtonFind", "TBXButtonReplace", "TBXButtonDelete", "TBXButtonEncode",
                          "TBXButtonIndent", "TBXButtonLastTrim"})
        EXPECT_FALSE(Button(b)->isEnabled()) << b;
    EXPECT_EQ(f.pos(), QPoint(0, 0)) << "at the work area's corner";
    EXPECT_EQ(f.size(), QSize(740, 600));
}

TEST_F(FormGrep, TabsShowTheirOwnRowAndCtrlTabWrapsToGrepOnly) {
    const std::string root = Tree("t");
    TFormGrep2005& f = Open({W(root), u"*.txt", u""});
    // The find text is empty throughout this test. On this tab the find field is hidden, so its
    // emptiness does not disable the button. On tab 1 the same empty text does disable the replace
    // button.
    f.TabSet()->setCurrentIndex(3);
    EXPECT_FALSE(f.ComboBoxFindStr()->isVisible());
    EXPECT_TRUE(Button("TBXButtonEncode")->isVisible());
    EXPECT_TRUE(Button("TBXButtonEncode")->isEnabled()) << "a hidden find field may be empty";
    f.TabSet()->setCurrentIndex(1);
    EXPECT_TRUE(f.ComboBoxReplaceStr()->isVisible());
    EXPECT_FALSE(Button("TBXButtonReplace")->isEnabled());
    // Index 5 is the last of the six tabs, so one step forward has to wrap round to 0.
    f.TabSet()->setCurrentIndex(5);
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(&f, &ctrlTab);
    EXPECT_EQ(f.CurrentTab(), 0);
}

TEST_F(FormGrep, ASearchFillsTheGridAndFixesItsHeaderThenShowsAHitInThePreview) {
    // The hits add up to four: one in the first line of a.txt, two in its second line, and one in
    // sub/b.txt, which is stored as Shift-JIS. Two matches in one line therefore give two rows,
    // and c.txt gives none.
    const std::string root = Tree("run");
    test::TempFolder::Write(root + "/a.txt", "alpha\r\nbeta alpha alpha\r\n");
    test::TempFolder::Write(root + "/sub/b.txt", foundation::WideToSJIS(u"日本語 alpha\r\n"));
    test::TempFolder::Write(root + "/c.txt", "nothing\r\n");
    TFormGrep2005& f = Open({W(root), u"*.txt", u"alpha"});
    TKestoUnicodeStrGridGrep& grid = *f.Grid();
    // Before a run no row is fixed. The header becomes a fixed row with the first results, which
    // is checked again after the run.
    EXPECT_EQ(grid.FixedRows(), 0);
    f.StartSearch();
    // These checks come before the event loop turns again, so they see the window as StartSearch
    // left it: inputs and the search button locked, and the search text put in front of the
    // caption.
    EXPECT_TRUE(f.Running());
    EXPECT_FALSE(f.TabSet()->isEnabled());
    EXPECT_FALSE(f.ComboBoxDir()->isEnabled());
    EXPECT_FALSE(Button("TBXButtonFind")->isEnabled());
    EXPECT_EQ(f.windowTitle(), "[alpha] KestoSifter7");
    WaitForRun();
    EXPECT_EQ(grid.RowCount(), 5) << "four hits under the header";
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(f.StatusText(), kGrepFinishedText);
    EXPECT_TRUE(f.TabSet()->isEnabled());
    EXPECT_TRUE(Button("TBXButtonFind")->isEnabled());
    // A run puts its own texts at the front of the histories, ahead of anything older.
    EXPECT_EQ(f.Histories().Find.front(), u"alpha");
    EXPECT_EQ(f.Histories().Dir.front(), W(root));

    // The row is looked up by its file name in column 1, so the test does not depend on the order
    // in which files are searched. Column 3 holds the folder relative to the search root, here
    // "sub".
    int row = 1;
    while (row < grid.RowCount() && grid.Cells(1, row) != u"b.txt") ++row;
    ASSERT_LT(row, grid.RowCount());
    EXPECT_EQ(grid.Cells(3, row), u"sub");
    // Moving the current row is what loads the preview. The hit is in the first line of the file
    // and the expected preview line is 0, so lines are counted from zero there.
    grid.SetRow(row);
    EXPECT_EQ(f.PreviewEditor()->FileName(), W(root + "/sub/b.txt"));
    EXPECT_EQ(f.PreviewEditor()->PGrepLine(), 0);

    // The screenshot of the window with results.
    f.resize(820, 640);
    QApplication::processEvents();
    const QImage shot = f.grab().toImage();
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    // The platform's name is part of the file name, so a run on a real display does not overwrite
    // the picture of an offscreen run.
    const std::string name =
        "grep-window-" + QGuiApplication::platformName().toStdString() + ".png";
    EXPECT_TRUE(shot.save(QString::fromStdString((folder / name).string())));
}

TEST_F(FormGrep, AReplaceRunReportsAReadOnlyFileAsAnErrorRow) {
    const std::string root = Tree("rw");
    test::TempFolder::Write(root + "/w.txt", "old text\r\n");
    test::TempFolder::Write(root + "/r.txt", "old text\r\n");
    // This replaces the whole permission set, leaving the owner nothing but reading. The search
    // can still find "old" in r.txt, while writing it back has to fail.
    std::filesystem::permissions(root + "/r.txt", std::filesystem::perms::owner_read);
    TFormGrep2005& f = Open({W(root), u"*.txt", u"old"});
    f.ComboBoxReplaceStr()->SetText(u"new");
    f.TabSet()->setCurrentIndex(1);
    answer_ = foundation::mrOk;
    // The question is asked inside this call, so messages_ is already filled when it returns and
    // can be checked before the run is waited for.
    f.StartRewriteOperation(u"置換", gmReplace);
    ASSERT_FALSE(messages_.empty()) << "the run asked first";
    WaitForRun();
    TKestoUnicodeStrGridGrep& grid = *f.Grid();
    // The header, one row for the rewritten w.txt and one error row for r.txt. The loop counts
    // error rows without assuming which file comes first.
    ASSERT_EQ(grid.RowCount(), 3);
    int errors = 0;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.IsErrorRow(row)) {
            ++errors;
            EXPECT_EQ(grid.Cells(1, row), u"r.txt");
            EXPECT_EQ(grid.Cells(5, row), kGrepReadOnlyText);
        }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(f.Histories().Replace.front(), u"new");
    grid.SetRow(1);
    EXPECT_TRUE(f.PreviewEditor()->FileName().empty()) << "a replace report shows no preview";
}

// The wave dash an input method commits in the find field (U+301C, the JIS table's) finds
// the 〜 of a UTF-8 file that Linux's converters wrote the same way, and a replace rewrites
// the file in that spelling, every other byte as it was.
TEST_F(FormGrep, AWaveDashCommittedInTheFindFieldFindsAndReplacesItInTheFilesSpelling) {
    const std::string root = Tree("jis");
    // The second line holds only U+2212. It is not part of the find text and must come out of the
    // replace untouched, which is how a rewrite that normalises the whole file would be noticed.
    const std::u16string text = u"会議は10時\u301C12時です。\r\n\u2212\r\n";
    test::TempFolder::Write(root + "/a.txt", test::UnicodeFileBytes(text, foundation::ccUTF8N));
    TFormGrep2005& f = Open({W(root), u"*.txt", u""});
    // Sends the text to the control host inside the combo box as an input method's commit. Setting
    // the field's text directly would bypass the conversion of typed characters that this test is
    // about. The lambda returns nothing because ASSERT_NE needs a void function.
    auto commit = [](uikit::TKestoSpTBXEditableComboBoxSJIS& combo, const char16_t* typed) {
        auto* host = combo.findChild<platform::TControlHost*>();
        ASSERT_NE(host, nullptr);
        QInputMethodEvent e;
        e.setCommitString(QString::fromUtf16(typed));
        QApplication::sendEvent(host, &e);
    };
    commit(*f.ComboBoxFindStr(), u"時\u301C");
    f.StartSearch();
    WaitForRun();
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(f.Grid()->RowCount(), 2) << "the one hit under the header";
    EXPECT_EQ(f.Grid()->Cells(1, 1), u"a.txt");

    // The find text is still 時 with the wave dash. In the first line it matches after 10 but not
    // after 12, where で follows, so exactly one place changes: 10時〜12時 gains a minus sign behind
    // the wave dash.
    commit(*f.ComboBoxReplaceStr(), u"時\u301C\u2212");
    f.TabSet()->setCurrentIndex(1);
    f.StartRewriteOperation(u"置換", gmReplace);
    WaitForRun();
    EXPECT_EQ(test::TempFolder::Read(root + "/a.txt"),
              test::UnicodeFileBytes(u"会議は10時\u301C\u221212時です。\r\n\u2212\r\n",
                                     foundation::ccUTF8N));
}

// Find text that Shift-JIS cannot hold, from the command line, the editor's request or the
// history: Enter refuses the run with its own words and searches nothing (a search for "??"
// would list the question marks of other files). Typed or committed, such characters never
// reach the field, and the editor's notice says so.
TEST_F(FormGrep, FindTextBeyondShiftJisIsRefusedFromEveryWayInAndSearchesNothing) {
    const std::string root = Tree("ko");
    test::TempFolder::Write(root + "/a.txt", "what??\r\n");
    test::TempFolder::Write(root + "/b.txt",
                            test::UnicodeFileBytes(u"한국\r\n", foundation::ccUTF8N));
    const std::u16string folder = W(root);
    // Each case opens a window its own way and hands it back with the same text in the find field.
    // The order counts, as the history case relies on the cases before it having left their text
    // behind.
    const struct {
        const char* way;
        std::function<TFormGrep2005&()> open;
    } cases[] = {
        {"the command line",
         [&]() -> TFormGrep2005& {
             return Open({folder, u"*.txt", u"한국"});
         }},
        {"the editor's request",
         [&]() -> TFormGrep2005& {
             TFormGrep2005& f = Open({folder, u"*.txt", u"x"});
             // A request is one string of quoted items separated by *?\?*, in the order of a
             // command line: the program, the folder, the mask, the find text, then options. The
             // backslashes in the source are C++ escapes.
             f.HandleRequest(u"\"/opt/tev/TevGrep\"*?\\?*\"" + folder +
                             u"\"*?\\?*\"*.txt\"*?\\?*\"한국\"*?\\?*\"EXE=TevEditor\"");
             return f;
         }},
        // The runs above put it there, as every run does with its text.
        {"the history",
         [&]() -> TFormGrep2005& {
             TFormGrep2005& f = Open({folder, u"*.txt", u""});
             EXPECT_EQ(f.ComboBoxFindStr()->Items().front(), u"한국");
             f.ComboBoxFindStr()->SetItemIndex(0);
             return f;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        TFormGrep2005& f = c.open();
        EXPECT_EQ(f.ComboBoxFindStr()->GetText(), u"한국");
        ASSERT_NE(f.ComboBoxFindStr()->WholeTextEdit(), nullptr);
        EXPECT_EQ(f.ComboBoxFindStr()->WholeTextEdit()->text(), QString::fromUtf16(u"한국"))
            << "the field shows what it searches";
        ASSERT_TRUE(Button("TBXButtonFind")->isEnabled());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(&f, &enter);
        EXPECT_FALSE(f.Running());
        EXPECT_EQ(f.StatusText(), kGrepFindTextNotSjisText);
        // An empty grid and a grid with just its header both pass. Any hit row would make the
        // count 2 or more.
        EXPECT_LE(f.Grid()->RowCount(), 1) << "no file was searched";
        f.close();
    }

    {
        // Typed at the end of such text, a letter goes in after all of it: the run still
        // refuses it rather than search the letters around what Shift-JIS cannot hold.
        TFormGrep2005& f = Open({folder, u"*.txt", u"x한y"});
        QLineEdit* shown = f.ComboBoxFindStr()->WholeTextEdit();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text(), QString::fromUtf16(u"x한y"));
        shown->setFocus();
        // The End key puts the cursor behind the Korean character as well, so the letter typed
        // next must give x한yz. A field that kept its cursor by the Shift-JIS part alone would
        // insert it somewhere else.
        QTest::keyClick(shown, Qt::Key_End);
        QTest::keyClicks(shown, "z");
        EXPECT_EQ(f.ComboBoxFindStr()->GetText(), u"x한yz");
        QTest::keyClick(shown, Qt::Key_Return);
        EXPECT_FALSE(f.Running());
        EXPECT_EQ(f.StatusText(), kGrepFindTextNotSjisText);
        f.close();
    }

    TFormGrep2005& f = Open({folder, u"*.txt", u""});
    auto* host = f.ComboBoxFindStr()->findChild<platform::TControlHost*>();
    ASSERT_NE(host, nullptr);
    QInputMethodEvent commit;
    // The commit mixes both kinds of text: the part that Shift-JIS can hold goes into the field,
    // and the Korean character is dropped.
    commit.setCommitString(QString::fromUtf16(u"what한"));
    QApplication::sendEvent(host, &commit);
    EXPECT_EQ(f.ComboBoxFindStr()->GetText(), u"what");
    // The notice is looked for after a turn of the event loop, as a child of the window under its
    // object name.
    QApplication::processEvents();
    const auto* notice = f.findChild<uikit::TKestoMessageForm*>("UnmappableInputNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), foundation::NotSjisInputMessage());
}

TEST_F(FormGrep, ARequestOnTheSocketDuringARunCancelsItAndAppliesItsItems) {
    const std::string root = Tree("many");
    // 1500 files with three hits each would give 4500 rows. That is meant to keep the run going
    // long enough for the request to arrive in the middle of it, and it sets the upper bound
    // checked at the end.
    for (int i = 0; i < 1500; ++i)
        test::TempFolder::Write(root + "/f" + std::to_string(i) + ".txt", "hit hit hit\r\n");
    const std::string other = Tree("other");
    TFormGrep2005& f = Open({W(root), u"*.txt", u"hit"});
    ASSERT_TRUE(f.ListenForRequests());
    f.StartSearch();
    ASSERT_TRUE(f.Running());

    const std::u16string request =
        u"\"/opt/tev/TevGrep\"*?\\?*\"" + W(other) + u"\"*?\\?*\"*.md\"*?\\?*\"needle\"";
    // -2 stands for no outcome yet, -1 for a failed connection or hand-over, and other values are
    // the window's own answer. It is atomic because the sender thread writes it while the main
    // thread polls it.
    std::atomic<int> answer = -2;
    // The client needs a thread of its own: it waits for an answer that the window gives from its
    // event loop, and that loop runs on the main thread below.
    std::thread sender([&] {
        platform::THandOverClient client;
        if (!client.Connect(GrepSocketName(QCoreApplication::applicationPid()))) {
            answer = -1;
            return;
        }
        std::uint32_t a = 0;
        answer = client.Send(
                     kGrepRequestKind, platform::EncodeHandOverBlock(request), a,
                     [] { return true; }, 20ms)
                     ? static_cast<int>(a)
                     : -1;
    });
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (answer == -2 && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_EQ(answer, 1);
    WaitForRun();
    EXPECT_TRUE(f.Runner().GrepCancelled());
    EXPECT_EQ(f.StatusText(), kGrepCancelledText);
    // 4501 rows, the header and 4500 hits, would mean that the run finished. Fewer rows show that
    // the request really cut it short.
    EXPECT_LT(f.Grid()->RowCount(), 1 + 3 * 1500);
    EXPECT_EQ(f.ComboBoxDir()->GetText(), W(other));
    EXPECT_EQ(f.ComboBoxFile()->GetText(), u"*.md");
    EXPECT_EQ(f.ComboBoxFindStr()->GetText(), u"needle");
    // The cancelled run ended before the request was applied: its texts went into the
    // histories, and the request's were put on top.
    const auto has = [](const std::vector<std::u16string>& list, const std::u16string& text) {
        return std::find(list.begin(), list.end(), text) != list.end();
    };
    EXPECT_EQ(f.Histories().Find.front(), u"needle");
    EXPECT_TRUE(has(f.Histories().Find, u"hit"));
    EXPECT_EQ(f.Histories().Dir.front(), W(other));
    EXPECT_TRUE(has(f.Histories().Dir, W(root)));
}

TEST_F(FormGrep, StopEndsARunOfManyHitsAtOnceKeepingTheRowsShown) {
    std::string lines;
    // Each of the 40 lines has one match, so the 300 files below give 12000 rows, 12001 with the
    // header.
    for (int i = 0; i < 40; ++i) lines += "ファイル " + std::to_string(i) + " を開きます\r\n";
    // Declared before the guard that follows, which opens the gate when the test body is left. A
    // shared_ptr built with a deleter calls it even for a null pointer, which a unique_ptr would
    // not do. The guard goes before the fixture destroys the window, so the worker is free by
    // then.
    std::atomic<bool> open{false};
    // A failed check must not leave the worker held at the gate.
    const std::shared_ptr<void> openAtEnd(nullptr, [&](void*) { open = true; });
    // The last file is slow to search (the gate holds it), and what came before it must show
    // meanwhile: a file the helpers search, and one large enough for the run's own thread.
    for (const std::size_t size : {std::size_t{2} << 20, std::size_t{9} << 20}) {
        SCOPED_TRACE(size);
        open = false;
        const std::string root = Tree("stop" + std::to_string(size));
        // Counting from 1000 keeps four digits in each name, so the order by name is the order by
        // number, and p9999.txt sorts behind p1299.txt as the last file.
        for (int i = 0; i < 300; ++i)
            test::TempFolder::Write(root + "/p" + std::to_string(1000 + i) + ".txt",
                                    foundation::WideToSJIS(platform::NativeToWide(lines)));
        test::TempFolder::Write(root + "/p9999.txt", std::string(size, 'x') + "\r\nGATE\r\n");
        TFormGrep2005& f = Open({W(root), u"*.txt", u"ファイル"});
        // Regular expressions are switched on so that the run gets its pattern from the factory
        // set below. That factory wraps the built-in pattern in one that holds the worker at the
        // GATE line for as long as open is false.
        f.findChild<QCheckBox*>("CheckBoxRegexp")->setChecked(true);
        f.Runner().SetRegexFactory([&](const std::string& text, const TGrepSearchOptions& o) {
            return std::make_unique<TGateAtMarker>(open, CreateBuiltInRegexPattern(text, o));
        });
        f.resize(820, 640);
        QTest::mouseClick(Button("TBXButtonFind"), Qt::LeftButton);
        ASSERT_TRUE(f.Running());
        // The rows come in while the worker waits at the last file.
        const auto end = std::chrono::steady_clock::now() + 20s;
        // The full count has to be reached while the gate is still shut. A window that showed rows
        // only at the end of a run would sit here until the limit.
        while (f.Grid()->RowCount() < 1 + 300 * 40 && std::chrono::steady_clock::now() < end)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(f.Grid()->RowCount(), 1 + 300 * 40);
        EXPECT_TRUE(f.Running());
        // No events are processed between this click and the checks, and the worker is still held
        // at the gate. The window therefore has to end the run by itself and may not wait for the
        // worker.
        QTest::mouseClick(Button("TBXButton1"), Qt::LeftButton);
        EXPECT_FALSE(f.Running()) << "Stop ends the run at once";
        EXPECT_EQ(f.StatusText(), kGrepCancelledText);
        EXPECT_EQ(f.Grid()->RowCount(), 1 + 300 * 40) << "the rows shown stay";
        EXPECT_TRUE(Button("TBXButtonFind")->isEnabled());
        EXPECT_TRUE(f.TabSet()->isEnabled());
        open = true;
        // As long as the worker is busy, the right-hand side is not evaluated, so the queued calls
        // are run once it has stopped, until none is left. Rows that were still on their way at
        // the Stop would reach the grid here, and the count afterwards shows that they do not.
        while (f.Runner().WorkerBusy() || platform::ProcessPendingCalls() > 0) {
        }
        QApplication::processEvents();
        EXPECT_EQ(f.Grid()->RowCount(), 1 + 300 * 40) << "nothing comes after the Stop";
        EXPECT_EQ(f.Grid()->CellText(5, 1), u"ファイル 0 を開きます");

        EXPECT_TRUE(test::SaveScreenshot(
            f, "grep-window-after-stop-" + QGuiApplication::platformName().toStdString()));
    }
}

TEST_F(FormGrep, ConnectionsThatSendNothingHoldUpNeitherTheWindowNorARequest) {
    TFormGrep2005& f = Open({});
    ASSERT_TRUE(f.ListenForRequests());
    const std::string name = GrepSocketName(QCoreApplication::applicationPid());
    // The clients stay connected until the test ends because the vector owns them. They connect
    // and send nothing, so a server that read from one connection at a time would be stuck on the
    // first.
    std::vector<std::unique_ptr<platform::THandOverClient>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_unique<platform::THandOverClient>());
        ASSERT_TRUE(silent.back()->Connect(name));
    }
    const std::u16string request =
        u"\"/opt/tev/TevGrep\"*?\\?*\"" + W(Tree("asked")) + u"\"*?\\?*\"*.md\"*?\\?*\"needle\"";
    std::atomic<int> answer = -2;
    std::thread sender([&] {
        platform::THandOverClient client;
        std::uint32_t a = 0;
        answer =
            client.Connect(name) && client.Send(
                                        kGrepRequestKind, platform::EncodeHandOverBlock(request), a,
                                        [] { return true; }, 20ms)
                ? static_cast<int>(a)
                : -1;
    });
    const auto start = std::chrono::steady_clock::now();
    // The limit is longer than the 20 seconds allowed below, so a slow server still gets to answer
    // and fails on the time check with its answer known.
    const auto end = start + 60s;
    while (answer == -2 && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_EQ(answer, 1);
    // Waiting on each silent connection in turn would take 40 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(f.ComboBoxFindStr()->GetText(), u"needle");
}

TEST_F(FormGrep, ARequestOfAnotherKindIsAnsweredWithZero) {
    TFormGrep2005& f = Open({});
    ASSERT_TRUE(f.ListenForRequests());
    std::atomic<int> answer = -2;
    std::thread sender([&] {
        platform::THandOverClient client;
        // Starts at a value other than 0, so the expected 0 can only have been written by the
        // reply.
        std::uint32_t a = 7;
        answer =
            client.Connect(GrepSocketName(QCoreApplication::applicationPid())) &&
                    client.Send(
                        0x666, platform::EncodeHandOverBlock(u"x"), a, [] { return true; }, 20ms)
                ? static_cast<int>(a)
                : -1;
    });
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (answer == -2 && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(f.ComboBoxDir()->GetText(), u"");
}

TEST_F(FormGrep, DropsAreRefusedDuringARunAndSetFolderAndMaskAfterwards) {
    const std::string root = Tree("drop");
    test::TempFolder::Write(root + "/x.cpp", "int x;\r\n");
    const std::string other = Tree("dropped");
    test::TempFolder::Write(other + "/notes.md", "n\r\n");
    TFormGrep2005& f = Open({W(root), u"*.cpp", u"int"});
    f.StartSearch();
    // The run is still going here, so the drop has to leave the folder as it was. The window also
    // refuses drags from outside for that time.
    f.HandleDroppedFiles({W(other)});
    EXPECT_EQ(f.ComboBoxDir()->GetText(), W(root));
    EXPECT_FALSE(f.acceptDrops());
    WaitForRun();
    EXPECT_TRUE(f.acceptDrops());
    QMimeData data;
    // A dropped file sets two fields: its folder goes into the folder field and its extension
    // becomes the mask, so notes.md gives *.md. A dropped folder, further down, resets the mask to
    // *.*.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other + "/notes.md"))});
    // The events are sent straight to the window, without a real drag. The enter event comes first
    // because a drop follows in practice only where the enter was accepted.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &drop);
    EXPECT_EQ(f.ComboBoxDir()->GetText(), W(other));
    EXPECT_EQ(f.ComboBoxFile()->GetText(), u"*.md");
    EXPECT_EQ(f.Grid()->RowCount(), 1) << "the results went";
    f.HandleDroppedFiles({W(root)});
    EXPECT_EQ(f.ComboBoxFile()->GetText(), u"*.*");
}

// 履歴クリア answered OK empties the four histories and their store at once: the lists that drop
// down afterwards, and the window's close, bring nothing back.
TEST_F(FormGrep, AClearedHistoryStaysClearedWhenAListDropsDownAndTheWindowCloses) {
    {
        // The block closes the store before the window reads it. Each of the four lists gets at
        // least one entry, so a list left out of the clearing would show in the sum below.
        platform::TRegistryStore store(tmp_ / "registry.db");
        TGrepHistories stored;
        for (int i = 0; i < 10; ++i) stored.Find.push_back(u"find " + W(std::to_string(i)));
        stored.Dir = {u"/srv/a"};
        stored.File = {u"*.txt"};
        stored.Replace = {u"new"};
        SaveMRULists(&store, stored);
    }
    TFormGrep2005& f = Open({});
    ASSERT_EQ(f.ComboBoxFindStr()->Items().size(), 10u);
    QPushButton* clear = Button("TBXButtonClear");
    ASSERT_NE(clear, nullptr);
    // Cancel is tried first on the same window, so the full list of ten is still there for the
    // second click, which is answered with OK.
    answer_ = foundation::mrCancel;
    QTest::mouseClick(clear, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], u"履歴をすべて削除します。よろしいですか？");
    EXPECT_EQ(f.ComboBoxFindStr()->Items().size(), 10u) << "Cancel keeps the history";

    answer_ = foundation::mrOk;
    QTest::mouseClick(clear, Qt::LeftButton);
    // Opens the store anew at each call, so it sees what has been written and not what the window
    // holds in memory. Zero means that the four lists are empty together.
    const auto storedLists = [&] {
        platform::TRegistryStore store(tmp_ / "registry.db");
        const TGrepHistories h = LoadMRULists(&store);
        return h.Find.size() + h.Dir.size() + h.File.size() + h.Replace.size();
    };
    EXPECT_EQ(storedLists(), 0u) << "the store is emptied at once";
    // The combo boxes are of different classes, so the list names their common base type
    // explicitly. Dropping a list down makes it read the store again, which would bring back
    // anything the clearing had left there.
    for (uikit::TKestoEditableComboBox* combo :
         std::initializer_list<uikit::TKestoEditableComboBox*>{
             f.ComboBoxFindStr(), f.ComboBoxDir(), f.ComboBoxFile(), f.ComboBoxReplaceStr()}) {
        combo->SetDroppedDown(true);
        QApplication::processEvents();
        EXPECT_TRUE(combo->Items().empty()) << "a list dropped down after the clear";
        combo->SetDroppedDown(false);
    }
    f.close();
    QApplication::processEvents();
    EXPECT_EQ(storedLists(), 0u) << "closing the window stores nothing back";
}

TEST_F(FormGrep, AFieldReadsItsHistoryAgainWhenItsListDropsDown) {
    TFormGrep2005& f = Open({});
    // This first check matters: it shows that the entry found later came from the store at the
    // moment the list dropped down.
    EXPECT_TRUE(f.ComboBoxDir()->Items().empty());
    {
        // Another grep window saved its folders meanwhile.
        platform::TRegistryStore store(tmp_ / "registry.db");
        SaveMRUList(&store, "MRUDir", {u"/srv/other"});
    }
    f.ComboBoxDir()->SetDroppedDown(true);
    QApplication::processEvents();
    EXPECT_EQ(f.ComboBoxDir()->Items(), std::vector<std::u16string>{u"/srv/other"});
    EXPECT_EQ(f.Histories().Dir, std::vector<std::u16string>{u"/srv/other"});
    f.ComboBoxDir()->SetDroppedDown(false);
}

TEST_F(FormGrep, TheEleventhFolderOfARunPushesTheOldestOutOfTheStoredHistory) {
    std::vector<std::u16string> ten;
    // Gives /srv/a to /srv/j, newest first. The run's folder goes to the front and the list holds
    // ten, so /srv/a to /srv/i move down one place and /srv/j falls off the end.
    for (int i = 0; i < 10; ++i) ten.push_back(u"/srv/" + std::u16string(1, char16_t(u'a' + i)));
    {
        platform::TRegistryStore store(tmp_ / "registry.db");
        SaveMRUList(&store, "MRUDir", ten);
    }
    const std::string root = Tree("eleventh");
    TFormGrep2005& f = Open({W(root), u"*.txt", u"x"});
    f.StartSearch();
    WaitForRun();
    // Read back from the store while the window is still open, so the run itself must have saved
    // the folder and not the closing of the window.
    platform::TRegistryStore store(tmp_ / "registry.db");
    const std::vector<std::u16string> dirs = LoadMRUList(&store, "MRUDir");
    ASSERT_EQ(dirs.size(), 10u);
    EXPECT_EQ(dirs.front(), W(root));
    EXPECT_EQ(dirs.back(), u"/srv/i") << "/srv/j, the oldest, went";
}

// Folder and file names on Linux are any UTF-8: accented letters, Korean and emoji have no
// Shift-JIS form, and the folder and mask fields keep them whole.
TEST_F(FormGrep, AFolderNamedBeyondShiftJisIsSearchedAndComesBackFromTheHistory) {
    const std::string root = Tree("Café 한 😀");
    test::TempFolder::Write(root + "/a.txt", "one hit\r\n");
    test::TempFolder::Write(root + "/sub/é😀.txt", "hit\r\n");
    const std::u16string folder = W(root);
    TFormGrep2005& f = Open({folder, u"*.txt", u"hit"});
    EXPECT_EQ(f.ComboBoxDir()->GetText(), folder);
    f.StartSearch();
    WaitForRun();
    EXPECT_EQ(f.StatusText(), kGrepFinishedText);
    TKestoUnicodeStrGridGrep& grid = *f.Grid();
    ASSERT_EQ(grid.RowCount(), 3);
    std::vector<std::u16string> names;
    for (int row = 1; row < grid.RowCount(); ++row) names.push_back(grid.Cells(1, row));
    // Sorted before comparing, as the order of the files in the grid is not what is tested here.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"a.txt", u"é😀.txt"}));

    // A mask with an emoji picks out its file.
    f.ComboBoxFile()->SetText(u"*😀.txt");
    // A second search in the same window replaces the rows of the first: one hit under the header
    // gives 2 rows, where adding to the earlier ones would give 4.
    f.StartSearch();
    WaitForRun();
    ASSERT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cells(1, 1), u"é😀.txt");
    EXPECT_EQ(grid.Cells(3, 1), u"sub");
    f.resize(820, 640);
    QApplication::processEvents();
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(f.grab().save(
        QString::fromStdString((shots / ("grep-window-unicode-folder-" +
                                         QGuiApplication::platformName().toStdString() + ".png"))
                                   .string())));
    // Closing comes before the next window is opened, as it would for a user. The Open that
    // follows destroys this window, so f and grid must not be used beyond it.
    f.close();

    // The next start offers them as they were.
    TFormGrep2005& next = Open({});
    EXPECT_EQ(next.ComboBoxDir()->GetText(), folder);
    EXPECT_EQ(next.ComboBoxDir()->Items().front(), folder);
    EXPECT_EQ(next.ComboBoxFile()->Items().front(), u"*😀.txt");
    // The editor's hand-over of a document in that folder ("このファイルをGrep").
    next.HandleRequest(u"\"/opt/tev/TevGrep\"*?\\?*\"" + folder +
                       u"/sub\"*?\\?*\"é😀.txt\"*?\\?*\"hit\"*?\\?*\"EXE=TevEditor\"");
    EXPECT_EQ(next.ComboBoxDir()->GetText(), folder + u"/sub");
    EXPECT_EQ(next.ComboBoxFile()->GetText(), u"é😀.txt");
    next.StartSearch();
    WaitForRun();
    ASSERT_EQ(next.Grid()->RowCount(), 2);
    EXPECT_EQ(next.Grid()->Cells(1, 1), u"é😀.txt");
}

// The popups of the result grid and the preview give each access letter to one item.
TEST_F(FormGrep, EachPopupGivesEachAccessLetterToOneItem) {
    TFormGrep2005& f = Open({});
    const QList<QMenu*> menus = f.findChildren<QMenu*>();
    ASSERT_FALSE(menus.isEmpty());
    // findChildren also returns submenus. A menu whose action is attached to something belongs to
    // another menu or widget, so only the free-standing popups are checked from here.
    for (QMenu* menu : menus)
        if (menu->menuAction()->associatedObjects().isEmpty())
            test::ExpectUniqueAccessLetters(*menu, menu->objectName().toStdString());
}

// The theme the editor's theme dialog stored draws the window from its creation; a name the
// program does not draw gives the desktop's look.
TEST_F(FormGrep, TheEditorsStoredThemeDrawsTheWindowFromItsCreation) {
    // The last two cases mark the limits of the lookup: an unknown name falls back to Default, and
    // a name that differs only in case is still found and reported in its proper spelling.
    struct Case {
        const char* stored;
        const char* drawn;
        bool dark;
    } const cases[] = {{"Ruvev", "Ruvev", true},
                       {"Default", "Default", false},
                       {"Office11Adaptive", "Default", false},
                       {"ruvev", "Ruvev", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        {
            platform::TRegistryStore store(tmp_ / "registry.db");
            store.WriteString(std::string(kEditorSettingsKey) + "\\MAIN", "FThemeString", c.stored);
        }
        TFormGrep2005& f = Open({});
        f.resize(740, 560);
        QApplication::processEvents();
        EXPECT_EQ(uikit::CurrentThemeName(), c.drawn);
        EXPECT_EQ(f.style()->objectName() == "Ruvev", c.dark);
        // The theme is checked on what is really drawn: the grey value in the middle of the status
        // bar is under 110 for the dark theme and not for the other.
        const QImage bar = f.statusBar()->grab().toImage();
        EXPECT_EQ(qGray(bar.pixel(bar.width() / 2, bar.height() / 2)) < 110, c.dark)
            << "the status line";
        // The window goes before the next round stores another theme, so each round starts from a
        // newly created window.
        form_.reset();
    }
    // The theme in use belongs to the whole process, not to the window, so it is set back for the
    // tests that run after this one.
    uikit::UseStoredTheme("Default");
}

TEST_F(FormGrep, AStoredSizeBeyondTheScreenOpensTheWindowOnTheScreen) {
    {
        platform::TRegistryStore store(tmp_ / "registry.db");
        // The numbers are left, top, width and height: far off to the right, far above the screen,
        // and larger than any screen in both directions. Position and size both have to be
        // corrected for the check to pass.
        SaveWindowPlacement(&store, {false, 999999, -999999, 999999, 999999});
    }
    TFormGrep2005& f = Open({});
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(work.contains(f.frameGeometry()));
}

// On a small screen with a window manager (the test is registered to run on a 1024×600 X
// screen): the window of the stored 740×600 fits with its frame, its status line on the
// screen.
TEST_F(FormGrep, OnASmallScreenTheWindowFitsWithItsFrameAndKeepsItsStatusLine) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "no window manager";
    TFormGrep2005& f = Open({});
    // The window manager frames the window a moment after it is shown, and the window then
    // takes its place within the screen, which the window manager confirms in turn.
    const QRect work = f.screen()->availableGeometry();
    // Both geometries are equal until the window manager has added its frame, so the loop waits
    // for them to differ and for the framed window to lie within the work area. If the time runs
    // out, the checks below tell which of the two did not happen.
    for (auto end = std::chrono::steady_clock::now() + 30s;
         (f.frameGeometry() == f.geometry() || !work.contains(f.frameGeometry())) &&
         std::chrono::steady_clock::now() < end;)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(f.frameGeometry(), f.geometry()) << "the window manager framed the window";
    EXPECT_TRUE(work.contains(f.frameGeometry()));
    const QStatusBar* bar = f.statusBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(f.screen()->geometry().contains(bar->mapToGlobal(bar->rect().bottomRight())));
}

TEST_F(FormGrep, ClosingSavesThePlacementAndTabWidth) {
    TFormGrep2005& f = Open({});
    f.move(40, 60);
    f.resize(800, 620);
    f.close();
    // The closed window still exists here. The values are read through a second store, so they
    // must have been written during close() and not by the window's destructor.
    platform::TRegistryStore store(tmp_ / "registry.db");
    const TGrepPlacement p = LoadWindowPlacement(&store, {0, 0, 1280, 1024});
    EXPECT_EQ(p.Left, 40);
    EXPECT_EQ(p.Top, 60);
    EXPECT_EQ(p.Width, 800);
    EXPECT_EQ(p.Height, 620);
    EXPECT_EQ(LoadGrepMainValues(&store).TabCount, 1);
}

// Another program holds the settings database as the window opens: the window comes after a
// wait of a few seconds, on its defaults, and says so once; closing it after the hold has gone
// stores nothing over the user's settings.
TEST_F(FormGrep, ADatabaseAnotherProgramHoldsIsToldAndLeftAsItWas) {
    {
        platform::TRegistryStore store(tmp_ / "registry.db");
        SaveWindowPlacement(&store, {false, 40, 60, 800, 620});
    }
    // In SQLite an exclusive transaction under exclusive locking keeps other connections from
    // reading as well as writing, so the window cannot load its settings at all.
    test::HeldDatabase hold(tmp_ / "registry.db", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
    const auto start = std::chrono::steady_clock::now();
    TFormGrep2005& f = Open({});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s);
    QApplication::processEvents();
    ASSERT_EQ(messages_.size(), 1u);
    const std::string said = platform::WideToNative(messages_[0]);
    EXPECT_NE(said.find(tmp_ / "registry.db"), std::string::npos) << said;
    EXPECT_NE(said.find("他のプログラムが使用中"), std::string::npos) << said;
    // The lock is released before the window closes, so a save would now succeed. The stored left
    // edge staying 40, and not the 100 the window was moved to, shows that the window holds back
    // on purpose after a failed load.
    hold.LetGo();
    f.move(100, 120);
    f.close();
    platform::TRegistryStore store(tmp_ / "registry.db");
    EXPECT_EQ(LoadWindowPlacement(&store, {0, 0, 1280, 1024}).Left, 40);
    EXPECT_EQ(messages_.size(), 1u);
}

}  // namespace
}  // namespace tev::grep

namespace tev::grep {
namespace {

// Adds a window with finished results, which the export, copy and hand-over tests start from.
// Those tests replace the folder and file dialogs with lambdas that refer to their own local
// variables, so the replacements have to be taken out again after each test.
class FormGrepResults : public FormGrep {
protected:
    // A finished search over one file with two hits.
    TFormGrep2005& Searched() {
        root_ = Tree("res");
        test::TempFolder::Write(root_ + "/hits.txt", "one, \"two\"\r\nthree one\r\n");
        TFormGrep2005& f = Open({W(root_), u"*.txt", u"one"});
        f.StartSearch();
        WaitForRun();
        return f;
    }
    ~FormGrepResults() override { SetGrepDialogAnswers({}, {}); }
    std::string root_;
};

TEST_F(FormGrepResults, EnterStartsASearchAndTheEditorsGridFontSizeIsReadAtLeastEight) {
    {
        platform::TRegistryStore store(tmp_ / "registry.db");
        // 6 is below the smallest size the grid accepts, so the window has to raise it to 8.
        store.WriteString(std::string(kEditorSettingsKey) + "\\Grep", "FGridFontSize", "6");
    }
    const std::string root = Tree("enter");
    test::TempFolder::Write(root + "/a.txt", "x\r\n");
    TFormGrep2005& f = Open({W(root), u"*.txt", u"x"});
    // The key goes to the window itself and not to a field, so the window's own handling of Enter
    // is what starts the run.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&f, &enter);
    EXPECT_TRUE(f.Running());
    WaitForRun();
    EXPECT_EQ(f.Grid()->RowCount(), 2);
    EXPECT_EQ(f.GridFontSize(), 8);
    EXPECT_EQ(f.Grid()->font().pointSize(), 8);
}

TEST_F(FormGrepResults, CsvAndTsvAskForAFileOnlyWhenThereAreResults) {
    std::vector<std::u16string> filters;
    std::u16string target;
    // The lambda reads target by reference when it is called, so the test can change the answer
    // between two exports without setting the dialog again.
    SetGrepDialogAnswers({}, [&](std::u16string_view filter) {
        filters.emplace_back(filter);
        return target;
    });
    TFormGrep2005& f = Open({});
    f.SaveResults(true);
    EXPECT_TRUE(filters.empty()) << "nothing to save";
    form_.reset();
    Searched();
    // The name is given without an extension. The two calls must add the one that fits their
    // format, which is why out.csv and out.txt are both expected.
    target = W(tmp_ / "out");
    form_->SaveResults(true);
    form_->SaveResults(false);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0], u"*.csv|CSVファイル");
    EXPECT_EQ(filters[1], u"*.txt|タブ切りテキスト");
    EXPECT_TRUE(std::filesystem::exists(tmp_ / "out.csv"));
    EXPECT_TRUE(std::filesystem::exists(tmp_ / "out.txt"));
    // The parent folder does not exist, so the file cannot be created. The failure has to reach
    // the user as a message that names the file.
    target = W(tmp_ / "no-such-folder/out.csv");
    form_->SaveResults(true);
    ASSERT_FALSE(messages_.empty()) << "a failed export is reported";
    EXPECT_NE(messages_.back().find(u"out.csv"), std::u16string::npos);
}

TEST_F(FormGrepResults, CopyTakesTheFocusedFieldsSelectionElseTheCurrentRowsName) {
    TFormGrep2005& f = Searched();
    // Qt gives the keyboard focus to a widget only in the active window. Without this call the
    // copy command would find no focused field, and events are then processed so that the focus
    // change takes effect.
    QApplication::setActiveWindow(&f);
    f.ComboBoxFindStr()->setFocus();
    f.ComboBoxFindStr()->SelectAll();
    QApplication::processEvents();
    f.CopyCommand();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"one");
    f.Grid()->SetRow(2);
    f.Grid()->setFocus();
    QApplication::processEvents();
    f.CopyCommand();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"hits.txt");
}

TEST_F(FormGrepResults, ClipboardCommandsCopyTheCurrentRowsNameOrPath) {
    TFormGrep2005& f = Searched();
    f.Grid()->SetRow(1);
    f.Grid()->setFocus();
    f.CopyFileName(true);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), W(root_ + "/hits.txt"));
    f.CopyFileName(false);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdU16String(), u"hits.txt");
}

TEST_F(FormGrepResults, APressOnTheMarkerColumnPreparesTheRowsFileForDragging) {
    TFormGrep2005& f = Searched();
    TKestoUnicodeStrGridGrep& grid = *f.Grid();
    // Column 0, row 2. The press is sent to the viewport because that is the widget in a scroll
    // area that receives the mouse.
    const QPoint p = grid.CellRect(0, 2).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p),
                      grid.viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press does two things at once: it makes the row current and prepares its file. A release
    // without a move in between must drop the prepared file again, so no stale path is left for a
    // later drag.
    QApplication::sendEvent(grid.viewport(), &press);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.PreparedDragFile(), W(root_ + "/hits.txt"));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p),
                        grid.viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &release);
    EXPECT_TRUE(grid.PreparedDragFile().empty());
}

TEST_F(FormGrepResults, TheFolderButtonOpensAtTheFieldsFolderAndTakesTheChoice) {
    const std::string chosen = Tree("chosen");
    std::u16string title, root;
    // The replacement notes the title and the starting folder it was offered, then returns true as
    // if the user had confirmed. The path written to folder is what the field must show
    // afterwards.
    SetGrepDialogAnswers(
        [&](const TFolderDlg& dialog, std::u16string& folder) {
            title = dialog.Title;
            root = dialog.Root;
            folder = W(chosen);
            return true;
        },
        {});
    TFormGrep2005& f = Searched();
    f.BrowseSearchFolder();
    EXPECT_EQ(title, u"検索開始位置設定");
    EXPECT_EQ(root, W(root_));
    EXPECT_EQ(f.ComboBoxDir()->GetText(), W(chosen));
}

TEST_F(FormGrepResults, TheHelpButtonsExplainMasksAndLineBreaksInRegularExpressions) {
    TFormGrep2005& f = Open({});
    f.findChild<QToolButton*>("SpeedButtonHelp")->click();
    f.findChild<QToolButton*>("SpeedButtonRegHelp")->click();
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[0],
              u"複数ファイルを指定するときは\";\"で区切ってください。\r\n\r\nex.*.txt;*.sql");
    EXPECT_EQ(messages_[1],
              u"正規表現での検索時は、\"\\r\",\"\\r\\n\","
              u"\"\\n\"はすべて同じ改行として検索されます。");
}

// The window's dialogs, each opened the user's way: the folder button's folder browser, the
// file the results are saved to, a help button's message. `framed`: a window manager frames
// them, and each is looked at once framed.
void LookAtEachGrepDialog(TFormGrep2005& f, bool framed,
                          const std::function<void(QDialog&, const std::string&)>& look) {
    std::string name;
    int looked = 0;
    // Takes the place of a dialog's modal loop, so opening a dialog returns as soon as it has been
    // looked at. The result is Rejected, which means that no folder is changed and no file is
    // saved while the dialogs are inspected.
    uikit::SetModalHook([&](QDialog& dialog) {
        ++looked;
        test::ShowAndSettle(dialog, framed);
        look(dialog, name);
        dialog.done(QDialog::Rejected);
        return int(QDialog::Rejected);
    });
    // The fixture's recorder would answer the help message without showing anything. It is
    // replaced by the real message form so that there is a dialog to look at, and from here on
    // messages_ records nothing more in this test.
    foundation::SetShowOwnedMessage({});
    uikit::InstallMessageForm();
    const std::pair<const char*, std::function<void()>> openers[] = {
        {"grep-folder", [&] { f.BrowseSearchFolder(); }},
        {"grep-save-results", [&] { f.SaveResults(true); }},
        {"grep-message", [&] { f.findChild<QToolButton*>("SpeedButtonHelp")->click(); }},
    };
    for (const auto& [which, open] : openers) {
        // Set before the dialog opens because the hook reads it from within open(). The counter
        // starts again for each opener, so a dialog that does not appear, or appears twice, is
        // reported under its own name.
        name = which;
        looked = 0;
        open();
        EXPECT_EQ(looked, 1) << which;
    }
    // The hook refers to local variables of this function and has to go before they do.
    uikit::SetModalHook({});
}

TEST_F(FormGrepResults, UnderTheDarkThemeEachDialogShowsItsMarksAndFieldsReadably) {
    {
        platform::TRegistryStore store(tmp_ / "registry.db");
        // Stored before the window is created, as that is when the theme is read.
        store.WriteString(std::string(kEditorSettingsKey) + "\\MAIN", "FThemeString", "Ruvev");
    }
    // Results are needed here: without them the save command returns before it asks for a file,
    // and one of the three dialogs would be missing.
    TFormGrep2005& f = Searched();
    // The window keeps the desktop's light grey under the theme's bars.
    test::ExpectMarksAndFieldsReadable(f, "grep-window");
    LookAtEachGrepDialog(f, false, [](QDialog& dialog, const std::string& name) {
        test::ExpectMarksAndFieldsReadable(dialog, name);
        EXPECT_TRUE(test::SaveScreenshot(dialog, "ruvev-" + name));
    });
    // The window goes before the theme is set back for the tests that follow.
    form_.reset();
    uikit::UseStoredTheme("Default");
}

// On a small screen with a window manager (the test is registered to run on a 1024x600 X
// screen).
TEST_F(FormGrepResults, OnASmallScreenEachDialogOpensWhollyOnItWithItsFrame) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "no window manager";
    platform::KeepDialogsInWorkArea();
    TFormGrep2005& f = Searched();
    LookAtEachGrepDialog(f, true, [](QDialog& dialog, const std::string& name) {
        test::ExpectWhollyInWorkArea(dialog, name);
        const std::filesystem::path shot = std::filesystem::path(TEV_BIN_DIR).parent_path() /
                                           "screenshots" / ("dialog-on-1024x600-" + name + ".png");
        // Window 0 stands for the whole screen, so the picture also shows the frame that the
        // window manager draws, which a grab of the dialog alone would leave out.
        EXPECT_TRUE(dialog.screen()->grabWindow(0).save(QString::fromStdString(shot.string())));
    });
}

TEST_F(FormGrepResults, CtrlASelectsTheWholeTextOfTheFocusedField) {
    TFormGrep2005& f = Searched();
    QApplication::setActiveWindow(&f);
    auto pressCtrlA = [](uikit::TKestoEditableComboBox& combo) {
        combo.setFocus();
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The key is sent to whichever widget inside the combo box has taken the focus, as the two
        // fields are built differently: one has its own editor control and the other a line edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    };
    uikit::TKestoSpTBXEditableComboBoxSJIS& find = *f.ComboBoxFindStr();
    // The selection is cleared first, so text found selected afterwards must come from Ctrl+A. The
    // same is done for the mask field below.
    find.GetEditor()->CleanSelection();
    ASSERT_FALSE(find.GetEditor()->GetSelected());
    pressCtrlA(find);
    // The editor hands its selection out as Shift-JIS bytes, so it is converted before being
    // compared with the field's text.
    EXPECT_EQ(foundation::SJISToWide(find.GetEditor()->GetSelText()), find.GetText());
    uikit::TKestoTntEditableComboBox& mask = *f.ComboBoxFile();
    mask.LineEdit()->deselect();
    pressCtrlA(mask);
    EXPECT_EQ(mask.LineEdit()->selectedText().toStdU16String(), mask.GetText());
}

TEST_F(FormGrep, AConversionRunIsCaptionedWithItsTabsNameAndSearchesWithTheirText) {
    const std::string root = Tree("conv");
    test::TempFolder::Write(root + "/a.txt", "x\r\n");
    TFormGrep2005& f = Open({W(root), u"*.txt", u""});
    f.TabSet()->setCurrentIndex(3);
    // The find text is empty, and the word passed in here is shorter than the one in the caption.
    // The caption must therefore take its text from the tab.
    f.StartRewriteOperation(u"変換", gmConvertEncoding);
    EXPECT_EQ(f.windowTitle(), "[文字コード変換] KestoSifter7");
    WaitForRun();
    f.TabSet()->setCurrentIndex(0);
    f.ComboBoxFindStr()->SetText(u"x");
    f.StartSearch();
    EXPECT_EQ(f.windowTitle(), "[x] KestoSifter7");
    WaitForRun();
}

TEST(GrepApplication, QtsOwnDialogsSpeakJapaneseInTheGrepTool) {
    QApplication& app = testing::QtTestApp();
    PrepareGrepApplication(app);
    // The CSV and TSV file dialog and the folder dialog are Qt's own.
    QFileDialog dialog(nullptr, QString(), QString(), "CSVファイル (*.csv)");
    // The system's own file dialog has no Qt buttons that could be looked up, so Qt's version is
    // asked for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // Qt marks the access key of a button with an ampersand, which is removed so that the bare
    // word can be compared.
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().remove('&'), "キャンセル");
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Save)->text().contains("保存"))
        << buttons->button(QDialogButtonBox::Save)->text().toStdString();
}

// A launcher that records its arguments, keeps what a "/S=" item names, and ends with the
// code in "exit".
class FormGrepHandOver : public FormGrepResults {
protected:
    // The script stands in for the editor. It copies the handed-over file and its permissions
    // while it runs, because the window deletes that file once the script has ended. The short
    // sleep keeps it alive long enough for a test to see it pending, and without an "exit" file it
    // ends with 0.
    FormGrepHandOver() {
        std::filesystem::create_directories(tmp_ / "bin");
        std::filesystem::create_directories(tmp_ / "tmp");
        launcher_ = tmp_ / "bin/TevEditor";
        test::TempFolder::Write(launcher_,
                                "#!/bin/sh\n"
                                "dir=$(dirname \"$0\")\n"
                                "printf '%s\\n' \"$@\" >> \"$dir/args\"\n"
                                "case \"$1\" in /S=*)\n"
                                "  cp \"${1#/S=}\" \"$dir/handed\"\n"
                                "  stat -c %a \"${1#/S=}\" > \"$dir/mode\";;\n"
                                "esac\n"
                                "sleep 0.2\n"
                                "exit $(cat \"$dir/exit\" 2>/dev/null || echo 0)\n");
        chmod(launcher_.c_str(), 0755);
    }
    TFormGrep2005& SearchedWithLauncher() {
        TFormGrep2005& f = Searched();
        f.SetEditorExePath(W(launcher_));
        return f;
    }
    // Runs the event loop until every launcher the window started has ended.
    void WaitForLaunchers() {
        // The count drops when the window learns that a launcher has ended, which needs its event
        // loop. The limit keeps a launcher that hangs from stopping the suite.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (form_->PendingOutputs() > 0 && std::chrono::steady_clock::now() < end) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(form_->PendingOutputs(), 0u) << "a launcher did not end";
    }
    // The script appends one line per argument, so the list covers the launches of the whole test
    // in the order in which they happened.
    std::vector<std::string> Arguments() {
        std::vector<std::string> lines;
        std::istringstream in(test::TempFolder::Read(tmp_ / "bin/args"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string Goto(const std::string& line, const std::string& column) {
        return "/G=" + root_ + "/hits.txt->\\<-one->\\<-0->\\<-0->\\<-" + line + "->\\<-9->\\<-" +
               column;
    }

    std::string launcher_;
    // Temporary files go into a folder that belongs to the test alone, so the test can check what
    // is created there and that nothing is left over.
    test::ScopedEnv tmpdir_{"TMPDIR", (tmp_ / "tmp").c_str()};
};

TEST_F(FormGrepHandOver, ADoubleClickEnterOrACharacterKeyOpensTheCurrentHit) {
    TFormGrep2005& f = SearchedWithLauncher();
    TKestoUnicodeStrGridGrep& grid = *f.Grid();
    const QPoint p = grid.CellRect(5, 2).center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p),
                    grid.viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(grid.viewport(), &dbl);
    // Each launch is waited for before the next key. Two scripts running side by side could write
    // their arguments in either order.
    WaitForLaunchers();
    grid.SetRow(1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(&grid, &enter);
    WaitForLaunchers();
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(&grid, &letter);
    WaitForLaunchers();
    // An arrow key moves in the list as before.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The move from row 1 to row 2 shows that the key reached the list. The argument list below
    // has three entries, not four, so it did not open anything.
    QApplication::sendEvent(&grid, &down);
    WaitForLaunchers();
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(Arguments(),
              (std::vector<std::string>{Goto("2", "7"), Goto("1", "1"), Goto("1", "1")}));
    EXPECT_FALSE(f.Running());
}

TEST_F(FormGrepHandOver, AReportRowOpensItsFileAloneAndAnUnfitLauncherIsNamedInTheStatus) {
    TFormGrep2005& f = SearchedWithLauncher();
    // A row that carries a message and no position in the file, as a replace run reports it. The
    // editor must then get the plain path, without the /G= form that jumps to a hit.
    TGrepFileRows report;
    report.File.FileName = u"hits.txt";
    report.File.Folder = W(root_ + "/");
    report.Rows.emplace_back().Message = u"置換しました";
    f.Grid()->AddResultRows(report);
    f.Grid()->SetRow(f.Grid()->RowCount() - 1);
    f.OpenHitInEditor();
    WaitForLaunchers();
    EXPECT_EQ(Arguments(), std::vector<std::string>{root_ + "/hits.txt"});

    // The launcher is now writable by everyone, and the window refuses to start it. The status
    // uses the same words as for a launcher that does not exist, and the argument list keeps its
    // single entry from before.
    chmod(launcher_.c_str(), 0777);
    f.Grid()->SetRow(1);
    f.OpenHitInEditor();
    EXPECT_EQ(f.PendingOutputs(), 0u);
    EXPECT_EQ(f.StatusText(), W(launcher_) + u"は存在しません。");
    EXPECT_EQ(Arguments().size(), 1u);
}

TEST_F(FormGrepHandOver, OutputHandsAPrivateResultFileOverAndDeletesItOnceTheLauncherEnded) {
    TFormGrep2005& f = SearchedWithLauncher();
    QAction* output = f.findChild<QAction*>("ActionEditor");
    ASSERT_TRUE(output->isEnabled());
    output->trigger();
    // The window goes on while the launcher runs.
    EXPECT_EQ(f.PendingOutputs(), 1u);
    WaitForLaunchers();
    ASSERT_EQ(Arguments().size(), 1u);
    const std::string handed = Arguments()[0];
    // The slash binds tighter than the plus, so the path is joined first and /S= put in front of
    // it. Searching backwards from position 0 can match only at the start, which makes this a test
    // for the prefix.
    ASSERT_EQ(handed.rfind("/S=" + tmp_ / "tmp/kgr", 0), 0u) << handed;
    EXPECT_EQ(handed.substr(handed.size() - 4), ".tmp");
    EXPECT_FALSE(std::filesystem::exists(handed.substr(3))) << "the file is gone";
    // Taken by the launcher while the file existed: only the owner may read or write the results
    // handed over.
    EXPECT_EQ(test::TempFolder::Read(tmp_ / "bin/mode"), "600\n");
    std::vector<std::u16string> details;
    f.Grid()->GetDetailLines(details);
    // The launcher's copy is compared byte for byte with the grid's own lines in UTF-16, so the
    // file had to be complete before the launcher was started.
    EXPECT_EQ(test::TempFolder::Read(tmp_ / "bin/handed"), Utf16LeLines(details));
    EXPECT_TRUE(f.StatusText().find(u"エラー") == std::u16string::npos);

    // A launcher that fails says so in the status label.
    test::TempFolder::Write(tmp_ / "bin/exit", "3");
    output->trigger();
    WaitForLaunchers();
    EXPECT_EQ(f.StatusText(), W(launcher_) + u"がエラーで終了しました（終了コード 3）。");
    EXPECT_TRUE(std::filesystem::is_empty(tmp_ / "tmp"));
}

TEST_F(FormGrepHandOver, NothingIsHandedOverWithoutResultsOrWhenTheFileCannotBeWritten) {
    TFormGrep2005& f = Open({});
    f.SetEditorExePath(W(launcher_));
    // Neither command has anything to work on in a window without results, so no launcher may be
    // started and no message shown. The single message counted below then belongs to the second
    // window.
    f.OutputResultsToEditor();
    f.OpenHitInEditor();
    EXPECT_EQ(f.PendingOutputs(), 0u);
    form_.reset();
    TFormGrep2005& g = SearchedWithLauncher();
    // Set after the search has finished, so it affects the writing of the result file alone. The
    // message has to name the folder that is missing, and the launcher must not run without a file
    // to read.
    test::ScopedEnv missing("TMPDIR", (tmp_ / "no-such-folder").c_str());
    g.OutputResultsToEditor();
    EXPECT_EQ(g.PendingOutputs(), 0u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(u"no-such-folder"), std::u16string::npos);
    EXPECT_TRUE(Arguments().empty());
}

}  // namespace
}  // namespace tev::grep
