// The open and save dialogs with their panels, driven as the user drives them: the preview
// of what is selected, the encoding and line-end choices reaching the open and the save, the
// file-name toolbar, and the places.

#include "shell/documents/FileDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <sys/stat.h>

#include "common/Screenshot.h"
#include "common/TempFolder.h"
#include "editorctl/document/KestoEditorsGeneral.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/ShellFixture.h"
#include "shell/app/AppState.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FileCommands.h"
#include "shell/documents/DialogEditor.h"
#include "shell/documents/FormDialog.h"
#include "shell/documents/SaveNames.h"
#include "shell/window/EditorForm.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;

namespace {

// A view need not end in a zero, so the length is passed along; without it fromUtf16 would read on
// until it met one.
QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

TEST(DialogEncodingTable, OpenListsNineWithAutomaticLastAndSaveEight) {
    // The position in this array is the entry in the box: 0 is JIS, 2 Shift-JIS, 8 automatic. The
    // save list is the same with the last entry cut off, so a position from 0 to 7 means the same
    // in both.
    const fnd::TConvCode codes[] = {fnd::cvJIS,     fnd::cvEUC,     fnd::cvSJIS,
                                    fnd::cvUTF16LE, fnd::cvUTF16BE, fnd::cvUTF8BOM,
                                    fnd::cvUTF8,    fnd::cvUTF7,    fnd::cvAuto};
    EXPECT_EQ(DialogEncodingCount(true), 9);
    EXPECT_EQ(DialogEncodingCount(false), 8);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(DialogEncodingCodeAt(i, true), codes[i]) << i;
        EXPECT_EQ(DialogEncodingIndexOf(codes[i], true), i) << i;
        // Entry 8 exists in the open list alone; for the save list it is out of range and is
        // checked after the loop.
        if (i == 8) continue;
        EXPECT_EQ(DialogEncodingCodeAt(i, false), codes[i]) << i;
        EXPECT_EQ(DialogEncodingIndexOf(codes[i], false), i) << i;
    }
    // What the list does not hold is Shift-JIS.
    EXPECT_EQ(DialogEncodingIndexOf(fnd::cvAuto, false), 2);
    // cvBinary has no entry even in the longer open list, and ends at 2 just as cvAuto does when
    // saving.
    EXPECT_EQ(DialogEncodingIndexOf(fnd::cvBinary, true), 2);
    EXPECT_EQ(DialogEncodingCodeAt(8, false), fnd::cvSJIS);
    // A combo box reports -1 when nothing is selected, so that position has to give a usable
    // encoding too.
    EXPECT_EQ(DialogEncodingCodeAt(-1, true), fnd::cvSJIS);
}

class FileDialogsTest : public test::ShellFixture {
protected:
    // Fixes the settings the dialogs read before one is built, so that a test changes just what it
    // is about. The factory has to be set before NewForm is called, which casts what
    // NewEditorWindow returns to TEditorForm.
    FileDialogsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
        AppSettings().FPreView = true;
        AppSettings().FAsPossibleCenter = true;
        AppSettings().FOpenDefMoji = fnd::AutoDetectName();
        AppSettings().FDialogExtList.Clear();
        // Entries come in pairs, a caption and then its pattern; leaving one out would shift the
        // pairs after it.
        AppSettings().FDialogExtList.Add(u"テキスト文書(*.txt)");
        AppSettings().FDialogExtList.Add(u"*.txt");
        AppSettings().FDialogExtList.Add(u"すべてのファイル(*.*)");
        AppSettings().FDialogExtList.Add(u"*");
        AppSettings().FDialogExtSelect = 2;
    }
    // The hook is global and holds the last script given to PlayUser, whose captured references
    // are dead once the test body has ended.
    ~FileDialogsTest() override { uikit::SetModalHook({}); }

    // The message boxes answer in turn (then with their default button); their texts kept.
    void Answer(std::deque<fnd::TModalResult> answers) {
        answers_ = std::move(answers);
        // The handler stays installed after this call and works on the fixture's own members,
        // which is how tests can count and read the questions afterwards.
        fnd::SetShowOwnedMessage([this](fnd::TMessageOwner, std::u16string_view text,
                                        fnd::TMsgDlgType, fnd::TMsgDlgButtons buttons) {
            asked.emplace_back(text);
            // The text is stored before this point, so a question with no prepared answer still
            // shows in the count.
            if (answers_.empty()) return fnd::DefaultButtonResult(buttons);
            const fnd::TModalResult answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
    }
    // Texts in the order they were asked. Tests check the size as well, to show that no further
    // question came up.
    std::vector<std::u16string> asked;
    // Taken from the front, one for each message box: {mrCancel, mrYes} refuses the first question
    // and agrees to the second.
    std::deque<fnd::TModalResult> answers_;

    // The open and save dialogs share this one panel, so what a test changes on it, such as Clock,
    // lasts until it is put back.
    static TDialogEditor& Panel() { return *SharedFileDialogs().dialogEditor; }
    // These are the places of the open and save dialogs; the backup dialog has its own, which its
    // test finds by name.
    static TFormDialog& Places() { return *SharedFileDialogs().formDialog; }

    // Sets the script for modal dialogs to come: the dialog is shown, act is called on it, and its
    // result becomes the answer for the code that opened it. Call this before the command that
    // opens the dialog. The act has to end the dialog itself, by PressOk or reject. The script
    // stays in force until the next PlayUser or the end of the test.
    static void PlayUser(std::function<void(QFileDialog&)> act) {
        uikit::SetModalHook([act](QDialog& dialog) {
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            // A cast to a reference throws when another kind of dialog comes up, so the script
            // cannot run on the wrong one.
            act(dynamic_cast<QFileDialog&>(dialog));
            return dialog.result();
        });
    }
    // Goes by the button's role, because its caption differs between opening and saving. The
    // dialog may still be open afterwards, as when the user refuses to overwrite a file.
    static void PressOk(QFileDialog& d) {
        auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        for (QAbstractButton* b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole)
                QTest::mouseClick(b, Qt::LeftButton);
    }
    // Clicks the file in the dialog's list, as the user does.
    static void Select(QFileDialog& d, const std::string& path) {
        // The names "listView", "buttonBox" and "fileNameEdit" belong to the widgets of Qt's own
        // file dialog, so these helpers do not work on a native dialog of the platform.
        auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
        auto* model = qobject_cast<QFileSystemModel*>(view->model());
        ASSERT_NE(model, nullptr);
        const QModelIndex index = model->index(QString::fromStdString(path));
        // A failed ASSERT leaves this helper but not the test: the script that called it goes on
        // with the failure recorded.
        ASSERT_TRUE(index.isValid()) << path;
        // Making the entry current is what tells the dialog of a new selection. The pending events
        // are run after it, so that work queued by the change is done before the caller looks at
        // the panel.
        view->setCurrentIndex(index);
        QCoreApplication::processEvents();
    }
    static std::u16string Text(QLabel* label) { return label->text().toStdU16String(); }
    // Runs the event loop until no editor window is loading. It gives up after 2000 rounds with 5
    // ms of sleep in each, at least 10 seconds, and does not report that, so a stuck load shows in
    // the expectations that follow.
    static void Settle() {
        for (int i = 0; i < 2000; ++i) {
            Pump();
            bool loading = false;
            // Goes through the open windows and not just the one under test; a window that is no
            // TEditorForm is passed over. Either flag, the window's or its editor's, keeps the
            // wait going.
            for (TBasicEditorTevForm* w : EditorWindows())
                if (auto* f = dynamic_cast<TEditorForm*>(w))
                    loading = loading || f->Loading || f->MainEditor()->IsLoading();
            if (!loading) return;
            QThread::msleep(5);
        }
    }
    // Settles before returning, so that a test can set text or open a file without a load still
    // under way. The result is null if the window is of another class.
    TEditorForm* NewForm() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        Settle();
        return w;
    }
    // The fixture hands out paths of files, so the folder is taken as the parent of one of them.
    std::string Folder() { return std::filesystem::path(File("x")).parent_path().string(); }
};

// The Shift-JIS text of "日本語" and a second line.
const std::string kSjis = fnd::WideToSJIS(u"日本語\r\n二行目\r\n");
// Differs from kSjis in both things the labels show: the encoding, here without a byte order mark,
// and the line end, a lone LF.
const std::string kUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n";

// One run of the dialog goes through two files, a FIFO, a folder and a link in turn, so each step
// also checks that what the entry before it left on the panel is replaced.
TEST_F(FileDialogsTest, SelectingEachKindOfEntryShowsItsLabelsOrMessage) {
    const std::string sjis = File("sjis.txt", kSjis);
    const std::string utf8 = File("utf8.txt", kUtf8);
    const std::string folder = std::filesystem::path(sjis).parent_path().string();
    const std::string fifo = folder + "/pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder + "/sub");
    std::filesystem::create_symlink(sjis, folder + "/link.txt");
    // A reader stuck on the FIFO is let go, so that a fault fails the test instead of hanging it.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        // Looks at the flag up to 100 times, 50 ms apart, so a stuck reader is let go after about
        // 5 seconds.
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Opening the FIFO for writing is what frees a waiting reader. With no reader the opening
        // would itself block, hence the check of the flag first.
        if (!done) std::ofstream(fifo) << "x";
    });

    PlayUser([&](QFileDialog& d) {
        TDialogEditor& panel = Panel();
        EXPECT_EQ(panel.EncodingCombo()->count(), 9);
        EXPECT_EQ(panel.EncodingCombo()->currentText(), QStringLiteral("自動判別"));

        Select(d, sjis);
        EXPECT_EQ(Text(panel.LabelMojiCode()), u"Shift-JIS");
        EXPECT_EQ(Text(panel.LabelCR()), u"CRLF");
        EXPECT_EQ(Text(panel.LabelMessage()), u"");
        const std::string sjisShown = panel.Preview().Lines().GetTextStr();
        // Three characters of two bytes each in Shift-JIS make the 6 bytes compared.
        EXPECT_EQ(sjisShown.substr(0, 6), fnd::WideToSJIS(u"日本語"));
        test::SaveScreenshot(d, "open-dialog-preview");

        // Another encoding reads the same file again.
        panel.EncodingCombo()->setCurrentIndex(DialogEncodingIndexOf(fnd::cvUTF16BE, true));
        EXPECT_NE(panel.Preview().Lines().GetTextStr(), sjisShown);
        panel.EncodingCombo()->setCurrentIndex(DialogEncodingIndexOf(fnd::cvAuto, true));
        // Equality with the first text shows that the wrong reading in between left nothing
        // behind.
        EXPECT_EQ(panel.Preview().Lines().GetTextStr(), sjisShown);

        Select(d, utf8);
        // Searched for and not compared as a whole, since the name can carry more, as in
        // "Unicode(UTF-8 BOM無)".
        EXPECT_NE(Text(panel.LabelMojiCode()).find(u"UTF-8"), std::u16string::npos)
            << Q(Text(panel.LabelMojiCode())).toStdString();
        EXPECT_EQ(Text(panel.LabelCR()), u"LF");

        // Qt's list leaves special files out; a typed or linked name can still reach the
        // preview.
        emit d.currentChanged(QString::fromStdString(fifo));
        EXPECT_EQ(Text(panel.LabelMojiCode()), u"");
        EXPECT_NE(Text(panel.LabelMessage()), u"") << "a FIFO is not read";
        // The text of the UTF-8 file selected before must be gone as well, not left standing
        // beside a message about the FIFO.
        EXPECT_EQ(panel.Preview().Lines().GetTextStr(), "");

        Select(d, folder + "/sub");
        // Unlike the FIFO, a folder is an ordinary thing to select, so it clears the labels
        // without giving a message.
        EXPECT_EQ(Text(panel.LabelMojiCode()), u"");
        EXPECT_EQ(Text(panel.LabelMessage()), u"");

        Select(d, folder + "/link.txt");
        // The message names the link's target, with a blank before the closing quote, and the
        // encoding label below describes the target's content.
        EXPECT_EQ(Text(panel.LabelMessage()), u"ショートカットの為 \"" +
                                                  QString::fromStdString(sjis).toStdU16String() +
                                                  u" \"のプレビュー");
        EXPECT_EQ(Text(panel.LabelMojiCode()), u"Shift-JIS");
        d.reject();
    });
    EXPECT_FALSE(RunOpenDialog(nullptr, W(folder)));
    // Has to come before the join. Otherwise the watchdog would run its full time and then wait
    // for a reader of the FIFO that no longer comes.
    done = true;
    watchdog.join();
}

TEST_F(FileDialogsTest, AnUnreadableFileShowsItsMessage) {
    const std::string locked = File("locked.txt", kSjis);
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Taking the permissions away does not stop a privileged user, so the file is tried first and
    // the test skipped where it opens all the same.
    if (std::ifstream(locked).is_open()) GTEST_SKIP() << "this user reads every file";
    PlayUser([&](QFileDialog& d) {
        Select(d, locked);
        // Just the file name is looked for, so the rest of the wording may vary.
        EXPECT_NE(Text(Panel().LabelMessage()).find(u"locked.txt"), std::u16string::npos)
            << Q(Text(Panel().LabelMessage())).toStdString();
        d.reject();
    });
    RunOpenDialog(nullptr, W(Folder()));
}

TEST_F(FileDialogsTest, AFileBeyondTheLoadCapPreviewsItsStart) {
    // The file then grows to 1 GiB plus 4096 bytes, and the added part reads as zeros. The preview
    // has to show the start of such a file without a message, although a load would refuse its
    // size.
    const std::string big = File("big.txt", "first line\r\n");
    // Sparse: takes no room, yet is larger than any file the editor loads.
    std::filesystem::resize_file(big, (std::uintmax_t{1} << 30) + 4096);
    PlayUser([&](QFileDialog& d) {
        Select(d, big);
        EXPECT_EQ(Text(Panel().LabelMessage()), u"");
        EXPECT_EQ(Panel().Preview().Lines().GetTextStr().substr(0, 10), "first line");
        d.reject();
    });
    RunOpenDialog(nullptr, W(Folder()));
}

TEST_F(FileDialogsTest, ThePreviewShowsLineNumbersAndTheRulerAsTheSettingsSay) {
    const std::string sjis = File("sjis.txt", kSjis);
    for (const bool on : {true, false}) {
        AppSettings().FPreLeftbar = on;
        // The two settings get opposite values in each pass, so a mix-up of line numbers and ruler
        // would fail.
        AppSettings().FPreRuler = !on;
        PlayUser([&](QFileDialog& d) {
            Select(d, sjis);
            EXPECT_EQ(Panel().Preview().Leftbar().Visible(), on);
            EXPECT_EQ(Panel().Preview().Ruler().Visible(), !on);
            EXPECT_FALSE(Panel().Preview().Imagebar().Visible());
            d.reject();
        });
        RunOpenDialog(nullptr, W(Folder()));
    }
}

TEST_F(FileDialogsTest, WithThePreviewOffSelectionsOnlyClearTheMessage) {
    const std::string sjis = File("sjis.txt", kSjis);
    AppSettings().FPreView = false;
    PlayUser([&](QFileDialog& d) {
        EXPECT_FALSE(Panel().findChild<QWidget*>(QStringLiteral("FMemo"))->isEnabled());
        // An old message is planted because the label might be empty anyway, and then the clearing
        // could not be seen.
        Panel().LabelMessage()->setText(QStringLiteral("old"));
        Select(d, sjis);
        EXPECT_EQ(Text(Panel().LabelMessage()), u"");
        EXPECT_EQ(Text(Panel().LabelMojiCode()), u"");
        EXPECT_EQ(Panel().Preview().Lines().GetTextStr(), "");
        d.reject();
    });
    RunOpenDialog(nullptr, W(Folder()));
}

TEST_F(FileDialogsTest, OpeningReadsTheFileInTheChosenEncodingAndReadOnly) {
    const std::string sjis = File("sjis.txt", kSjis);
    TEditorForm* w = NewForm();
    PlayUser([&](QFileDialog& d) {
        Select(d, sjis);
        // The file holds Shift-JIS, so finding EUC on the editor afterwards shows that the user's
        // choice was used and not overruled by detection.
        Panel().EncodingCombo()->setCurrentIndex(DialogEncodingIndexOf(fnd::cvEUC, true));
        Panel().findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
        PressOk(d);
    });
    FileOpenCommand(*w);
    // The load may still be running when the command returns, so the name, encoding and read-only
    // state are looked at after it has settled.
    Settle();
    EXPECT_EQ(w->DocumentName(), W(sjis));
    EXPECT_EQ(w->MainEditor()->CharCode(), fnd::ccEUC);
    EXPECT_TRUE(w->ReadOnly());
}

TEST_F(FileDialogsTest, TheNextOpenStartsInTheGivenFolderNotInTheLastFilesFolder) {
    const std::string first = File("first.txt", "1");
    const std::string folder = Folder();
    std::filesystem::create_directory(folder + "/other");
    PlayUser([&](QFileDialog& d) {
        Select(d, first);
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("first.txt");
        PressOk(d);
    });
    // The first run has to be accepted and not cancelled, since a file really chosen is what could
    // draw the second run into the wrong folder.
    ASSERT_TRUE(RunOpenDialog(nullptr, W(folder)));
    QString started;
    PlayUser([&](QFileDialog& d) {
        started = d.directory().absolutePath();
        d.reject();
    });
    RunOpenDialog(nullptr, W(folder + "/other"));
    EXPECT_EQ(started, QString::fromStdString(folder + "/other"));
}

TEST_F(FileDialogsTest, SavingWritesTheChosenEncodingAndLineEnds) {
    const std::string folder = Folder();
    TEditorForm* w = NewForm();
    // The text has CRLF while the dialog is asked for LF, so the bytes read back show a conversion
    // and not the text as it was.
    w->MainEditor()->Lines().SetTextStr("ab\r\ncd\r\n");
    PlayUser([&](QFileDialog& d) {
        TDialogEditor& panel = Panel();
        EXPECT_EQ(panel.EncodingCombo()->count(), 8);
        EXPECT_FALSE(panel.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->isVisible());
        test::SaveScreenshot(d, "save-dialog-panels");
        panel.EncodingCombo()->setCurrentIndex(DialogEncodingIndexOf(fnd::cvUTF16LE, false));
        panel.findChild<QComboBox*>(QStringLiteral("Cmb2"))->setCurrentIndex(2);
        // A whole path is typed, so the place of the file does not depend on the folder the dialog
        // starts in.
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QString::fromStdString(folder + "/out.txt"));
        PressOk(d);
    });
    AppSettings().FDialogExtList.Clear();
    w->SetDocumentName({});
    ASSERT_TRUE(w->SaveDocumentAs());
    std::ifstream in(folder + "/out.txt", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The byte order mark and six characters of two bytes each make 14. The length is given
    // because the text contains zero bytes. The literal is split because an "a" right after \xFE
    // would be read as one more hex digit.
    EXPECT_EQ(bytes, std::string("\xFF\xFE"
                                 "a\0b\0\n\0c\0d\0\n\0",
                                 14));
}

TEST_F(FileDialogsTest, TheFileNameToolbarStampsTheNameWithAFixedClock) {
    struct TCase {
        const char* action;
        std::u16string before;
        std::u16string after;
    };
    // The extension begins at the last dot: "a.b.txt" keeps ".txt", and the plus forms keep "a.b"
    // before the underscore. A name without a dot gets no extension. The time 7:08:09 and 12 ms is
    // padded to 070809012, so stamps of one kind have one length.
    const TCase cases[] = {
        {"ActionSetDate", u"memo.txt", u"20240305.txt"},
        {"ActionSetDate", u"noext", u"20240305"},
        {"ActionSetDateTime", u"a.b.txt", u"20240305070809012.txt"},
        {"ActionSetDatePlus", u"memo.txt", u"memo_20240305.txt"},
        {"ActionSetDatePlus", u"noext", u"noext_20240305"},
        {"ActionSetDateTimeplus", u"a.b.txt", u"a.b_20240305070809012.txt"},
        {"ActionSet1Gyome", u"memo.md", u"最初の行.md"},
    };
    TSaveDialogQuestion q;
    q.folder = W(Folder());
    q.filter = u"すべて|*";
    // The line is handed over in Shift-JIS, as the editor holds it, and has to reach the name
    // field as UTF-16.
    q.firstLineName = [] { return fnd::WideToSJIS(u"最初の行"); };
    PlayUser([&](QFileDialog& d) {
        TDialogEditor& panel = Panel();
        panel.Clock = [] { return platform::TLocalDateTime{2024, 3, 5, 7, 8, 9, 12}; };
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        for (const TCase& c : cases) {
            // The name is set afresh for each case; otherwise one stamp would be added to the
            // last.
            edit->setText(Q(c.before));
            panel.Action(c.action)->trigger();
            EXPECT_EQ(edit->text().toStdU16String(), c.after) << c.action;
        }
        // The panel outlives this dialog, so the real clock is put back for whatever uses it next.
        panel.Clock = platform::LocalDateTimeNow;
        d.reject();
    });
    RunSaveDialog(nullptr, q);

    // The open dialog has no toolbar: the actions do nothing there.
    PlayUser([&](QFileDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(QStringLiteral("memo.txt"));
        // The action can still be reached because the panel is shared, but here it must leave the
        // typed name alone.
        Panel().Action("ActionSetDate")->trigger();
        EXPECT_EQ(edit->text(), QStringLiteral("memo.txt"));
        d.reject();
    });
    RunOpenDialog(nullptr, W(Folder()));
}

TEST_F(FileDialogsTest, PlacesSayWhenAFavouriteIsGoneAndShowABlankEntryForAnEmptyGroup) {
    const std::string folder = Folder();
    AppSettings().FFavoriteList.Clear();
    // This folder is not created, yet the list below shows it with the other one: a missing
    // favourite is noticed when it is clicked and not when the list is filled.
    AppSettings().FFavoriteList.Add(W(folder + "/gone"));
    AppSettings().FFavoriteList.Add(W(folder));
    AppSettings().RecentDirs.Clear();
    std::filesystem::create_directory(folder + "/sub");
    const std::string recent = folder + "/sub/recent.txt";
    test::TempFolder::Write(recent, "r");
    PlayUser([&](QFileDialog& d) {
        TFormDialog& places = Places();
        places.GroupButtonClick(TPlacesGroup::Favorites);
        ASSERT_EQ(places.List()->count(), 2);
        // The row shows the last part of the path; the tooltip gives the full path, which tells
        // apart folders of the same name.
        EXPECT_EQ(places.List()->item(0)->text(), QStringLiteral("gone"));
        EXPECT_EQ(places.List()->item(0)->toolTip(), QString::fromStdString(folder + "/gone"));
        const QString before = d.directory().absolutePath();
        places.ListItemClick(places.List()->item(0));
        EXPECT_EQ(Text(Panel().LabelMessage()), u"goneフォルダが存在しません。");
        EXPECT_EQ(d.directory().absolutePath(), before) << "the dialog stays where it was";

        // A recent file that exists is selected: its folder shown, its name typed.
        AppSettings().RecentDocs.Clear();
        AppSettings().RecentDocs.Add(W(recent));
        places.GroupButtonClick(TPlacesGroup::FileHistory);
        places.ListItemClick(places.List()->item(0));
        EXPECT_EQ(d.directory().absolutePath(), QString::fromStdString(folder + "/sub"));
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text(),
                  QStringLiteral("recent.txt"));

        places.GroupButtonClick(TPlacesGroup::FolderHistory);
        // The recent folders were emptied above, so the one row is a placeholder: blank, and
        // disabled so that it cannot be taken for a folder.
        ASSERT_EQ(places.List()->count(), 1);
        EXPECT_EQ(places.List()->item(0)->text(), QString());
        EXPECT_FALSE(places.List()->item(0)->flags() & Qt::ItemIsEnabled);

        places.GroupButtonClick(TPlacesGroup::OpenFolders);
        EXPECT_EQ(places.List()->count(), 1) << "no file manager lists its folders here";
        // The list sits under the button of its group, the other buttons below it.
        EXPECT_LT(places.GroupButton(TPlacesGroup::OpenFolders)->y(), places.List()->y());
        // Going back to the first list moves it up again, which puts the button of a later group
        // below it.
        places.GroupButtonClick(TPlacesGroup::Favorites);
        EXPECT_GT(places.GroupButton(TPlacesGroup::FolderHistory)->y(), places.List()->y());
        d.reject();
    });
    RunOpenDialog(nullptr, W(folder));
}

TEST_F(FileDialogsTest, SaveAsAsksBeforeReplacingTheFileTheCompletedNameNames) {
    AppSettings().FDialogExtList2.Clear();
    // Caption and pattern alternate here too. The save dialog takes its types from this second
    // list and not from the one the fixture fills for opening.
    for (const char16_t* entry : {u"テキスト文書(*.txt)", u"*.txt", u"すべて(*.*)", u"*"})
        AppSettings().FDialogExtList2.Add(entry);
    const std::string folder = Folder();
    const std::string notes = File("notes.txt", "OLD CONTENT");
    TEditorForm* w = NewForm();
    w->MainEditor()->Lines().SetTextStr("NEW");
    // Cancel answers the first press of the button and Yes the second, so one run of the dialog
    // covers both outcomes.
    Answer({fnd::mrCancel, fnd::mrYes});
    bool stayedOpen = false;
    QString keptName;
    PlayUser([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(folder));
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Typed without an extension, the name is completed to "notes.txt" by the "*.txt" type.
        // The question must be about that completed name: plain "notes" does not exist, and a
        // check on it would let the other file be replaced unasked.
        edit->setText(QStringLiteral("notes"));
        PressOk(d);
        stayedOpen = d.isVisible();
        keptName = edit->text();
        // Read between the two presses, when the refusal is the last thing that happened and
        // nothing may have been written.
        EXPECT_EQ(test::TempFolder::Read(notes), "OLD CONTENT");
        PressOk(d);
    });
    ASSERT_TRUE(w->SaveDocumentAs());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], W(notes) + u" は既に存在します。\r\n上書き保存しますか？");
    EXPECT_TRUE(stayedOpen) << "No keeps the dialog open";
    EXPECT_EQ(keptName, QStringLiteral("notes.txt"));
    EXPECT_EQ(test::TempFolder::Read(notes), "NEW");
    EXPECT_EQ(w->DocumentName(), W(notes));
}

TEST_F(FileDialogsTest, SaveAsOffersTheSaveDialogsTypesAndAPickedTypeRenamesTheName) {
    AppSettings().FDialogExtList2.Clear();
    for (const char16_t* entry : {u"HTMLファイル(*.htm*)", u"*.htm;*.html", u"テキスト(*.txt)",
                                  u"*.txt", u"すべて(*.*)", u"*.*"})
        AppSettings().FDialogExtList2.Add(entry);
    // With "txt" as the default extension the dialog starts on the second type, which the key
    // sequence below relies on.
    AppSettings().FBoolExtention = true;
    AppSettings().FStrExtention = "txt";
    const std::string folder = Folder();
    TEditorForm* w = NewForm();
    w->MainEditor()->Lines().SetTextStr("<p>");
    std::vector<QString> names;
    PlayUser([&](QFileDialog& d) {
        d.setDirectory(QString::fromStdString(folder));
        auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_EQ(types->count(), 3) << "the save list, not the open list";
        EXPECT_TRUE(types->itemText(0).startsWith(QStringLiteral("HTMLファイル")));
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(QStringLiteral("page.txt"));
        types->setFocus();
        // From the text type at 1 the keys lead to 0, 1, 2, 1 and 0. The name becomes "page.htm",
        // then "page.txt", stays so on "*.*", which names no extension, and on the way back ends
        // as "page.htm". Of the two patterns in "*.htm;*.html" the first one counts.
        for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}) {
            QTest::keyClick(types, Qt::Key(key));
            names.push_back(edit->text());
        }
        PressOk(d);
    });
    ASSERT_TRUE(w->SaveDocumentAs());
    EXPECT_EQ(names,
              (std::vector<QString>{"page.htm", "page.txt", "page.txt", "page.txt", "page.htm"}));
    EXPECT_EQ(test::TempFolder::Read(folder + "/page.htm"), "<p>");
}

TEST_F(FileDialogsTest, TheOpenDialogStartsInTheFixedFolderElseTheDocumentsOrTheLastFolder) {
    const std::string folder = Folder();
    for (const char* sub : {"/fixed", "/docs", "/last"})
        std::filesystem::create_directory(folder + sub);
    const std::string doc = File("docs/a.txt", "a");
    // Each row takes away the source that won in the row before, so the next in line has to show.
    // The fixed folder's path and the last folder are set in every row; just the flag and the
    // document vary.
    struct Case {
        const char* what;
        bool fixed;
        bool withDocument;
        const char* expected;
    } cases[] = {
        {"the fixed folder first", true, true, "/fixed"},
        {"the document's folder", false, true, "/docs"},
        {"an untitled window: the last document folder", false, false, "/last"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings().FDefaultDirectory = c.fixed;
        AppSettings().FDefaultDirectoryPath = W(folder + "/fixed");
        // A new window for each row, since one used before could still hold a document and supply
        // its folder.
        TEditorForm* w = NewForm();
        ASSERT_NE(w, nullptr);
        if (c.withDocument) {
            TOpenRequest request;
            request.fileName = W(doc);
            w->OpenDocumentFile(request);
            Settle();
        }
        // Set after the load, so that this value is in force when the command runs. It ends in a
        // slash, while the dialog reports its folder without one.
        AppSettings().StdDir = W(folder + "/last/");
        QString started;
        PlayUser([&](QFileDialog& d) {
            started = d.directory().absolutePath();
            d.reject();
        });
        FileOpenCommand(*w);
        EXPECT_EQ(started, QString::fromStdString(folder + c.expected));
    }
}

TEST_F(FileDialogsTest, TheBackupDialogShowsThePlacesAloneAndAsksBeforeReplacingACopy) {
    AppSettings().FHandBackup = 0;
    const std::string folder = Folder();
    std::filesystem::create_directory(folder + "/elsewhere");
    const std::string doc = File("memo.txt", "MEMO");
    TEditorForm* w = NewForm();
    TOpenRequest request;
    request.fileName = W(doc);
    w->OpenDocumentFile(request);
    Settle();
    // The expected name comes from the function that makes manual backup names, with the same mode
    // 0 as the setting above, so the naming rule is not repeated here.
    const TManualBackupTarget target = ManualBackupTarget(W(doc), 0, platform::LocalDateTimeNow());
    const std::string copy = folder + "/" + QString::fromStdU16String(target.name).toStdString();
    // A file of that name already lies beside the document, so the first press of the button meets
    // a clash.
    test::TempFolder::Write(copy, "OLD");
    AppSettings().RecentDirs.Clear();
    AppSettings().RecentDirs.Add(W(folder + "/elsewhere"));
    Answer({fnd::mrCancel});
    PlayUser([&](QFileDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("バックアップファイルの保存"));
        EXPECT_FALSE(Panel().isVisible()) << "no encoding or line-end choices";
        auto* places =
            dynamic_cast<TFormDialog*>(d.findChild<QWidget*>(QStringLiteral("BackupDialog")));
        ASSERT_NE(places, nullptr);
        EXPECT_TRUE(places->isVisible());
        test::SaveScreenshot(d, "backup-dialog");
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_EQ(edit->text().toStdU16String(), target.name);
        // The question this raises is answered with Cancel, so the dialog must stay open and the
        // old copy keep its content.
        PressOk(d);
        EXPECT_TRUE(d.isVisible());
        // A recent folder takes this dialog there, the name kept.
        places->GroupButtonClick(TPlacesGroup::FolderHistory);
        places->ListItemClick(places->List()->item(0));
        EXPECT_EQ(d.directory().absolutePath(), QString::fromStdString(folder + "/elsewhere"));
        EXPECT_EQ(edit->text().toStdU16String(), target.name);
        // The other folder holds no file of this name, so this press goes through without a
        // question, and the count of one below confirms it.
        PressOk(d);
    });
    BackupMenuCommand(*w);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(test::TempFolder::Read(copy), "OLD");
    EXPECT_EQ(test::TempFolder::Read(folder + "/elsewhere/" +
                                     QString::fromStdU16String(target.name).toStdString()),
              "MEMO");
}

TEST_F(FileDialogsTest, CommonDialogsAreCentredOnTheFormWhenTheSettingSaysSo) {
    QWidget form;
    form.setGeometry(100, 200, 600, 400);
    form.show();
    QDialog dialog;
    dialog.resize(200, 100);
    AppSettings().FAsPossibleCenter = true;
    PositionCommonDialog(dialog, &form);
    // Centres are compared in steps of ten pixels, which leaves room for small offsets. Without a
    // window frame the form's centre is x = (100 + 699) / 2 = 399, step 39, so a dialog centre
    // from 390 to 399 passes.
    EXPECT_EQ(dialog.frameGeometry().center().x() / 10, form.frameGeometry().center().x() / 10);
    EXPECT_EQ(dialog.frameGeometry().center().y() / 10, form.frameGeometry().center().y() / 10);

    AppSettings().FAsPossibleCenter = false;
    // A place far from the form's middle, so that a dialog centred against the setting would be
    // noticed.
    dialog.move(5, 6);
    PositionCommonDialog(dialog, &form);
    EXPECT_EQ(dialog.pos(), QPoint(5, 6)) << "where Qt puts it";
    // The last argument takes the dialog to the middle of the screen even with the setting off and
    // a form given, which then serves to tell which screen is meant.
    PositionCommonDialog(dialog, &form, true);
    const QRect screen = form.screen()->availableGeometry();
    EXPECT_EQ(dialog.frameGeometry().center().x() / 10, screen.center().x() / 10)
        << "the folder dialog goes to the middle of the screen";
}

}  // namespace
