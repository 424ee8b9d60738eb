// The document window with its real editor, on the offscreen platform: typing, the caption's
// modified mark, saving, the two-stage close with its save question, the split view, the
// read-only mode and the actions made from the action table.

#include "shell/window/EditorForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLFountain3.h"
#include "common/FileSizeLimit.h"
#include "common/Screenshot.h"
#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/MainThreadWakeup.h"
#include "prefs/model/ExtPrefs.h"
#include "shell/ShellFixture.h"
#include "shell/actions/EditorActions.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/PrintCommands.h"
#include "shell/documents/CaretHistory.h"
#include "shell/documents/EncodingDialogs.h"
#include "shell/documents/SaveFlow.h"
#include "shell/window/RealWindowFixture.h"
#include "shell/window/SettleEditorForms.h"
#include "tools/phrases/FormTeikeiIns.h"
#include "tools/print/StringsPrinterDevice.h"
#include "tools/print/StringsPrinterEditor.h"
#include "tools/print/StringsPrinterPreview.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/messages/AppMessages.h"

using namespace tev;
using namespace tev::shell;
using namespace tev::uikit;

namespace {

// Drives whole document windows through their actions, keys, posted messages and dialogs, and
// checks the caption, the editor's text, the files on disk and the questions asked. Loading,
// closing and the file check finish in later messages, so a test starts the step, calls Settle()
// and looks at the result after that. Answers to questions, the file name and the modal hook must
// be set before the step that needs them. Settings and hooks are shared by the whole program, so
// tests that install a hook over local variables take it away again.
class EditorFormTest : public test::RealWindowFixture {
protected:
    // File-name queries get fileAnswer in place of a dialog. The function set here is program-wide
    // and holds this object, so the destructor must take it away before the object goes.
    EditorFormTest() {
        SetFileNameQuery([this](TBasicEditorForm&, TFileNameQueryKind) { return fileAnswer; });
    }
    ~EditorFormTest() override { SetFileNameQuery({}); }

    // A new window showing the file.
    TEditorForm* OpenForm(const std::string& file) {
        TEditorForm* w = NewForm();
        Open(w, file);
        return w;
    }
    // Opens the file in the window and waits for the load to end.
    static bool Open(TEditorForm* w, const std::string& file) {
        // The result tells whether the load was started. It is taken before Settle() lets the
        // background load end, so a caller who needs to know that the text arrived checks
        // DocumentName() or the text itself.
        TOpenRequest request;
        request.fileName = W(file);
        const bool started = w->OpenDocumentFile(request);
        Settle();
        return started;
    }

    colouring::TFountainLoader& Loader() { return *Hidden().Fountains().FountainLoader(); }
    static const engine::TFountainBase* Fountain(const TEditorForm* w) {
        return w->DocumentFountain();
    }
    // Gives the fountain's address as a TFountainBase pointer, so that comparing it with
    // Fountain(w) asks whether the document uses this very object, not merely one of the same
    // kind.
    static const engine::TFountainBase* Base(const colouring::TFountain& f) { return &f; }
    static std::u16string Title(const TEditorForm* w) { return w->windowTitle().toStdU16String(); }
    // Builds the text the close asks with: the name, a line break, then the program's message. The
    // name is 無題 for an untitled document and the full path for one that has a file.
    std::u16string SaveQuestion(const std::u16string& name) const {
        return name + u"\r\n" +
               std::u16string(foundation::AppMessageTexts[foundation::kMsgSaveChangesQuestion]);
    }

    // Read at the moment of the query, so it must be set before the open or save action is
    // triggered. It starts out empty.
    std::u16string fileAnswer;
};

}  // namespace

TEST_F(EditorFormTest, TypingMarksTheCaptionModifiedAndSavingWritesTheTextAndClearsTheMark) {
    TEditorForm* w = NewForm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Title(w), u"無題");
    // Emitting aboutToShow by hand brings the menu's entries up to date without putting the menu
    // on the screen.
    w->Menu("mnuFile")->aboutToShow();
    EXPECT_FALSE(w->Menu("mnuReopen")->menuAction()->isEnabled()) << "no file to open again";
    EXPECT_FALSE(w->Action("ActionFileSave")->isEnabled());

    Type(w, QString::fromUtf16(u"select 1; -- 日本"));
    // The editor's text is compared as bytes. They are Shift-JIS, so the expected wide string is
    // converted first.
    EXPECT_EQ(Text(w->MainEditor()), foundation::WideToSJIS(u"select 1; -- 日本"));
    EXPECT_EQ(Title(w), u"無題(更新)");
    EXPECT_TRUE(w->Action("ActionFileSave")->isEnabled());
    EXPECT_TRUE(w->Action("ActionUndo")->isEnabled());
    // Made again at the next change, whatever set the caption meanwhile.
    w->setWindowTitle(QStringLiteral("x"));
    Type(w, QStringLiteral("2"));
    EXPECT_EQ(Title(w), u"無題(更新)");
    EXPECT_TRUE(w->Action("ActionSJIS")->isChecked());
    for (const char* other : {"ActionUTF8", "ActionEUC", "ActionJIS"})
        EXPECT_FALSE(w->Action(other)->isChecked()) << other;

    fileAnswer = W(box_ / "q.sql");
    w->Action("ActionFileSave")->trigger();  // untitled: saves under a new name
    EXPECT_EQ(test::TempFolder::Read(box_ / "q.sql"),
              foundation::WideToSJIS(u"select 1; -- 日本2"));
    EXPECT_EQ(Title(w), u"q.sql");
    EXPECT_EQ(w->DocumentName(), fileAnswer);
    EXPECT_FALSE(w->Action("ActionFileSave")->isEnabled());
    EXPECT_EQ(Fountain(w), Base(Loader().GetSQLFountain())) << "a .sql name colours the document";

    // The window watches the file it saved to.
    test::TempFolder::Write(box_ / "q.sql", "changed elsewhere");
    // Yes agrees to read the file again. The answer has to be in place before Settle(), because
    // the posted check asks its question in there.
    answers = {foundation::mrYes};
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Text(w->MainEditor()), "changed elsewhere");
}

// Whether a menu leads to something the user can do.
bool OffersSomething(const QMenu& menu) {
    for (const QAction* item : menu.actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        // A submenu is judged by what is inside it and not by its own enabled state. That state is
        // what the test compares with this result, so using it here would make the check prove
        // nothing.
        if (item->menu() ? OffersSomething(*item->menu()) : item->isEnabled()) return true;
    }
    return false;
}

TEST_F(EditorFormTest, AMenuEntryIsEnabledExactlyWhileItsSubmenuOffersSomething) {
    TEditorForm* w = NewForm();
    const auto check = [w](const char* when) {
        // findChildren goes down through all levels, so nested submenus are compared as well as
        // the ones on the menu bar.
        for (QMenu* menu : w->findChildren<QMenu*>()) {
            // A hidden entry is disabled by Qt whatever it leads to.
            if (menu == w->Menu("TBPopupMenuMemo") || !menu->menuAction()->isVisible()) continue;
            EXPECT_EQ(menu->menuAction()->isEnabled(), OffersSomething(*menu))
                << when << ": " << menu->objectName().toStdString();
        }
    };
    check("a new window");
    ASSERT_TRUE(w->Menu("mnuEdit")->menuAction()->isEnabled());
    // Nothing to undo, cut or convert until there is text; typing and a selection change that.
    Type(w, QStringLiteral("abc"));
    w->MainEditor()->SelectAll();
    // Brings the commands that depend on the selection up to date at once, so the check does not
    // rely on when the window would do it.
    w->UpdateSelectionCommands();
    check("with a selection");
    w->Menu("TBPopupMenuMemo")->aboutToShow();
    check("the editor popup shown");

    // A submenu filled at run time, as the history menus are, and emptied again.
    QMenu* history = w->Menu("mnuTemplate");
    ASSERT_FALSE(history->menuAction()->isEnabled()) << "nothing in it yet";
    // The submenu's entry must follow its contents without further help: nothing but addAction
    // runs between the two checks.
    QAction* entry = history->addAction(QStringLiteral("&1 a.txt"));
    EXPECT_TRUE(history->menuAction()->isEnabled());
    check("a run-time submenu filled");
    // removeAction takes the action out of the menu but does not destroy it, which is why the test
    // deletes it afterwards.
    history->removeAction(entry);
    EXPECT_FALSE(history->menuAction()->isEnabled());
    delete entry;
}

// Every menu reachable from the menu bar and the editor popup, the visible ones only.
static void ForEachShownMenu(const QMenu& menu, const std::function<void(const QMenu&)>& visit) {
    // Visits the menu before its submenus. An invisible entry cuts off everything below it, so a
    // visible item inside a hidden submenu is not visited.
    visit(menu);
    for (const QAction* item : menu.actions())
        if (item->menu() && item->isVisible()) ForEachShownMenu(*item->menu(), visit);
}

TEST_F(EditorFormTest, EveryShownMenuItemHasACaptionOfItsOwn) {
    TEditorForm* w = NewForm();
    Type(w, QStringLiteral("abc"));
    w->MainEditor()->SelectAll();
    const auto check = [](const QMenu& menu) {
        // The set is made anew for each menu. Two menus may therefore use the same caption; two
        // visible items of one menu may not.
        std::set<QString> captions;
        for (const QAction* item : menu.actions()) {
            if (item->isSeparator() || !item->isVisible()) continue;
            // The mnemonic mark is taken out first, so "&Cut" and "Cu&t" would count as the same
            // caption.
            const QString caption = item->text().remove(QLatin1Char('&'));
            EXPECT_FALSE(caption.isEmpty())
                << menu.title().toStdString() << ": " << item->objectName().toStdString();
            EXPECT_TRUE(captions.insert(caption).second)
                << menu.title().toStdString() << ": " << caption.toStdString() << " twice";
        }
    };
    for (QAction* top : w->menuBar()->actions())
        if (top->menu() && top->isVisible()) ForEachShownMenu(*top->menu(), check);
    // What the popup shows depends on the selection, so it is checked in both states. aboutToShow
    // must follow the change of the selection, since it decides which items are visible.
    for (const bool selected : {true, false}) {
        if (!selected) w->MainEditor()->SetSelLength(0);
        w->Menu("TBPopupMenuMemo")->aboutToShow();
        ForEachShownMenu(*w->Menu("TBPopupMenuMemo"), check);
    }
}

TEST_F(EditorFormTest, PrintingNeedsAPrinterAndPreviewsTheDocumentOrItsSelectedLines) {
    // Without a printer, not even a PDF file, printing is off, and a print command that runs
    // anyway says why.
    tools::SetPrinterListSource([] { return QStringList(); }, false);
    TEditorForm* bare = NewForm();
    EXPECT_FALSE(bare->Action("ActionPrint")->isEnabled());
    EXPECT_FALSE(bare->Action("ActionPreview")->isEnabled());
    // Called directly because triggering a disabled action does nothing; this way the command's
    // own check for a printer is reached.
    PreviewCommand(*bare);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], u"使用できるプリンターがありません。");

    // Without a print queue the PDF file is the printer; the print system, slow to answer,
    // is not asked as the window is made.
    bool asked = false;
    // The source records that it was called. The flag is looked at straight after the window is
    // made, before anything that prints, so a query during construction would show up.
    tools::SetPrinterListSource([&asked] {
        asked = true;
        return QStringList();
    });
    TEditorForm* w = NewForm();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(w->Action("ActionPrint")->isEnabled());
    EXPECT_TRUE(w->Action("ActionPreview")->isEnabled());
    Type(w, QStringLiteral("SELECT 1;"));
    EXPECT_FALSE(w->Action("ActionPreviewSelect")->isEnabled()) << "nothing selected";
    w->MainEditor()->SelectAll();
    w->UpdateSelectionCommands();
    EXPECT_TRUE(w->Action("ActionPreviewSelect")->isEnabled());

    std::vector<QString> shown;
    // The hook stands in for the user: it receives the dialog, notes the page label if it is a
    // preview, and returns the result the dialog would have ended with. Other dialogs leave no
    // entry in the list.
    uikit::SetModalHook([&shown](QDialog& dialog) {
        if (auto* preview = dynamic_cast<tools::TFormStringsPrinterPreview*>(&dialog))
            shown.push_back(preview->PageLabel()->text().simplified());
        return static_cast<int>(tools::kPreviewClosed);
    });
    w->Action("ActionPreview")->trigger();
    w->Action("ActionPreviewSelect")->trigger();
    // Hook and printer source are program-wide and hold references to this test's locals, so both
    // are reset before those go out of scope.
    uikit::SetModalHook({});
    tools::SetPrinterListSource(nullptr);
    // Two entries prove that both commands reached a preview, and "1 / 1" that the short text
    // fills one page in each.
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("1 / 1"), QStringLiteral("1 / 1")}));
    EXPECT_EQ(questions.size(), 1u) << "no error on the way";
}

// The characters Unicode writes two ways (〜‖−¢£¬―) come out on paper and in the preview as
// the editor's copy gives them, in the document's own spelling: the JIS-table forms that text
// converted on Linux holds, or the code page's, as a Shift-JIS file has them. The print font
// drew ―― of a Shift-JIS file with the glyph it shares with U+2014, which a PDF names U+2014.
TEST_F(EditorFormTest, PrintAndPreviewShowTheTwinsAsTheEditorsCopyGivesThem) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        << "pdftotext (poppler-utils, scripts/setup-debian.sh) reads the PDF";
    // Runs pdftotext with "-", which sends the text to standard output. Blanks and tabs are
    // removed but line breaks stay, so a line is found only if it was printed as one line.
    const auto pdfText = [](const std::string& pdf) {
        QProcess reader;
        reader.start(QStringLiteral("pdftotext"), {QString::fromStdString(pdf), "-"});
        EXPECT_TRUE(reader.waitForFinished(20000));
        // Where a character comes from a fallback font the reader may see a gap before it.
        return QString::fromUtf8(reader.readAllStandardOutput())
            .remove(QRegularExpression(QStringLiteral("[ \\t]")));
    };
    // A PDF names a glyph by the lowest code that maps to it, and no installed print font has
    // a glyph for ～ (U+FF5E) of its own: IPA's and Noto's are 〜's (U+301C).
    const auto oneGlyph = [](QString text) {
        return text.replace(QChar(u'\uFF5E'), QChar(u'\u301C'));
    };
    const std::u16string jisTable = u"記号の行\u301C\u2016\u2212\u00A2\u00A3\u00AC\u2014\u2014です";
    const std::u16string codePage = u"記号の行\uFF5E\u2225\uFF0D\uFFE0\uFFE1\uFFE2\u2015\u2015です";
    const auto utf8 = [](std::u16string_view line) {
        return QString::fromStdU16String(u"日本語の文書です。\n" + std::u16string(line) + u"\n")
            .toUtf8()
            .toStdString();
    };
    struct Case {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"jis.txt", utf8(jisTable)},
        {"codepage.txt", utf8(codePage)},
        {"sjis.txt", foundation::WideToSJIS(u"日本語の文書です。\r\n" + codePage + u"\r\n")},
    };
    tools::SetPrinterListSource([] { return QStringList(); });  // the PDF file is the printer
    tools::RefreshProgramPrinter();
    AppSettings().FAfterCopyClear = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder::Write(box_ / c.name, c.bytes);
        TEditorForm* w = OpenForm(box_ / c.name);
        ASSERT_EQ(w->MainEditor()->Lines().Count(), 2);
        w->Action("ActionSelectAll")->trigger();
        w->Action("ActionCopy")->trigger();
        const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
        ASSERT_GE(copied.size(), 2);
        const QString line = copied[1];
        // The UTF-8 file with the code page's forms and the Shift-JIS file both give the code
        // page's spelling; only jis.txt keeps the JIS-table forms. This copied line is then the
        // measure for both PDFs.
        EXPECT_EQ(line.toStdU16String(),
                  std::string_view(c.name) == "jis.txt" ? jisTable : codePage);

        const std::string printed = box_ / (std::string(c.name) + ".pdf");
        // Printing to a file asks for its name, and this answers with one of the case's own, so
        // the PDFs of different cases do not overwrite each other.
        tools::SetPdfFileQuery([&](QWidget*, const std::u16string&) { return W(printed); });
        const std::string previewed = box_ / (std::string(c.name) + ".preview.pdf");
        int dialogs = 0;
        // Serves both commands below. For the print dialog it runs the real print step and passes
        // on the result that step set. For the preview it draws the page itself. A dialog of
        // another kind is rejected but still counted, so the expected count of two would fail.
        uikit::SetModalHook([&](QDialog& dialog) {
            ++dialogs;
            if (auto* print = dynamic_cast<tools::TFormStringsPrinterEditor*>(&dialog)) {
                print->PrintClick();
                return print->result();
            }
            if (auto* preview = dynamic_cast<tools::TFormStringsPrinterPreview*>(&dialog)) {
                // The preview's first page, as the preview draws it, into a PDF of its own.
                tools::TPreviewPages& pages = preview->Pages();
                QPdfWriter writer(QString::fromStdString(previewed));
                // The writer gets the resolution the page was laid out for. With equal
                // resolutions, PlayPage can draw at a scale of 1 in both directions and the
                // positions stay right.
                writer.setResolution(pages.Geometry().LogPixelsX);
                writer.setPageSize(QPageSize(QPageSize::A3));
                QPainter painter(&writer);
                tools::PlayPage(painter, pages.Page(0), 1, 1);
                // Ending the painter completes the PDF, which is read once both commands are done.
                painter.end();
                return static_cast<int>(tools::kPreviewClosed);
            }
            return static_cast<int>(QDialog::Rejected);
        });
        w->Action("ActionPrint")->trigger();
        w->Action("ActionPreview")->trigger();
        uikit::SetModalHook({});
        tools::SetPdfFileQuery(nullptr);
        EXPECT_EQ(dialogs, 2) << "the print dialog and the preview";
        // The wanted line and the PDF's text go through the same replacement. Otherwise the code
        // page's wave dash would be looked for under a code that the PDF does not give.
        const QString want = oneGlyph(line);
        for (const std::string& pdf : {printed, previewed}) {
            ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
            const QString text = oneGlyph(pdfText(pdf));
            EXPECT_TRUE(text.contains(want)) << pdf << ":\n" << text.toStdString();
        }
    }
    tools::SetPrinterListSource(nullptr);
}

TEST_F(EditorFormTest, PageSetupNeedsAPrinterAndSetsUpTheProgramsPrinter) {
    tools::SetPrinterListSource([] { return QStringList(); }, false);
    TEditorForm* bare = NewForm();
    EXPECT_FALSE(bare->Action("ActionPrinterSetup")->isEnabled());
    int dialogs = 0;
    uikit::SetModalHook([&dialogs](QDialog&) {
        ++dialogs;
        return static_cast<int>(QDialog::Rejected);
    });
    // The disabled action cannot be triggered, so the command is called directly. It has to stop
    // at its message: the count of dialogs stays at 0.
    PrinterSetupCommand(*bare);
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], u"使用できるプリンターがありません。");

    tools::SetPrinterListSource([] { return QStringList{QStringLiteral("lp")}; });
    TEditorForm* w = NewForm();
    ASSERT_TRUE(w->Action("ActionPrinterSetup")->isEnabled());
    QPrinter* shown = nullptr;
    uikit::SetModalHook([&shown](QDialog& dialog) {
        if (auto* setup = dynamic_cast<QPageSetupDialog*>(&dialog)) {
            shown = setup->printer();
            // A modal hook gets the dialog before it is on the screen, so it is shown here for the
            // screenshot to have something to capture.
            dialog.show();
            tev::test::SaveScreenshot(dialog, "page-setup");
        }
        return static_cast<int>(QDialog::Accepted);
    });
    w->Action("ActionPrinterSetup")->trigger();
    uikit::SetModalHook({});
    tools::SetPrinterListSource(nullptr);
    // The addresses are compared, not the settings: what the user chooses in the dialog takes
    // effect for printing because it is written into this same printer object.
    EXPECT_EQ(shown, &tools::ProgramPrinter()) << "the printer the print commands use";
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(EditorFormTest, AnOpenedFileBecomesTheWindowsDocumentAndOneThatCannotBeReadIsReported) {
    const std::string sql = File("report.SQL", "SELECT *\r\n  FROM t;\r\n");
    const std::string txt = File("notes.txt", "plain\r\n");
    TEditorForm* w = NewForm();
    TOpenRequest request;
    request.fileName = W(sql);
    ASSERT_TRUE(w->OpenDocumentFile(request));
    // Checked before Settle(), while the load is still under way. Afterwards the flag and the mark
    // in the caption are gone again.
    EXPECT_TRUE(w->Loading) << "the file loads in the background";
    EXPECT_NE(Title(w).find(u" ** 読み込み中 **"), std::u16string::npos);
    Settle();
    EXPECT_FALSE(w->Loading);
    EXPECT_EQ(Title(w), u"report.SQL");
    const colouring::TTabInfo tab = w->FillTabInfo();
    EXPECT_EQ(tab.DisplayName, u"report.SQL");
    EXPECT_EQ(tab.FileName, W(sql));
    EXPECT_EQ(tab.Kind, colouring::kTabEditor);
    EXPECT_FALSE(tab.Modified);
    // The extension comes back in lower case although the file is named report.SQL, so the
    // fountain is found however the name is written.
    EXPECT_EQ(w->ActiveFileExtension(), u".sql");
    EXPECT_EQ(Text(w->MainEditor()), "SELECT *\r\n  FROM t;\r\n");
    EXPECT_FALSE(w->MainEditorModified());
    EXPECT_EQ(Fountain(w), Base(Loader().GetSQLFountain()));
    w->Menu("mnuSeikei")->aboutToShow();
    EXPECT_TRUE(w->Action("ActionComment")->isVisible()) << "SQL offers its comment commands";
    w->Menu("mnuFile")->aboutToShow();
    EXPECT_TRUE(w->Menu("mnuReopen")->menuAction()->isEnabled())
        << "a file on disk can be read again in another encoding";

    // The same window is used again. The failed load must clear the old name, or the window would
    // still pass for report.SQL without holding its text.
    Open(w, box_ / "missing.txt");
    ASSERT_EQ(questions.size(), 1u) << "the reason is shown";
    EXPECT_TRUE(w->DocumentName().empty()) << "what is left is an untitled window";
    EXPECT_EQ(Title(w).substr(0, 2), u"無題");

    Open(w, txt);
    // The fountain follows the new extension. Comparing it with the SQL one as well makes sure the
    // first file's colouring did not stay.
    EXPECT_EQ(Fountain(w), Base(Loader().FountainByExt(".txt")));
    EXPECT_NE(Fountain(w), Base(Loader().GetSQLFountain()));
    w->Menu("mnuSeikei")->aboutToShow();
    EXPECT_FALSE(w->Action("ActionComment")->isVisible());
}

// Answers the next modal dialog by the button of that name, after `prepare` set its
// controls, and keeps what it showed.
class TDialogAnswer {
public:
    // A modal dialog blocks the code that opened it but runs an event loop of its own, in which
    // this timer still fires. The object must therefore exist before the dialog opens and live
    // until it has closed. It looks for a dialog every 5 ms.
    explicit TDialogAnswer(QString button, std::function<void(QDialog&)> prepare = {})
        : button_(std::move(button)), prepare_(std::move(prepare)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }
    QString dialog;       // the object name of the dialog that asked, empty for none
    QStringList offered;  // the enabled buttons of the dialog

private:
    void Answer() {
        // Null as long as no modal dialog is up; the timer then simply tries again at its next
        // tick.
        auto* form = dynamic_cast<QDialog*>(QApplication::activeModalWidget());
        if (!form) return;
        // Stopped before anything else, because preparing and clicking can run events, and a
        // further tick would answer a second time. One object answers one dialog.
        timer_.stop();
        dialog = form->objectName();
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->isEnabled()) offered << b->text();
        if (prepare_) prepare_(*form);
        QPushButton* button = form->findChild<QPushButton*>(button_);
        // A dialog without a button of that name is rejected, so a wrong name shows up as a failed
        // check and does not leave the test waiting for ever.
        if (button)
            button->click();
        else
            form->reject();
    }
    QString button_;
    std::function<void(QDialog&)> prepare_;
    QTimer timer_;
};

TEST_F(EditorFormTest, ALoadWithoutUsableTextAsksForAnEncodingAndReadsTheFileAgainInTheChosenOne) {
    // Bytes that are EUC-JP as well as Shift-JIS text.
    const std::string eitherWay = "\xB4\xC1\xBB\xFA\xB4\xC1\xBB\xFA\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        foundation::TCharCode code;
        bool worryCheck;
        const char* button;
        const char* dialog;
        std::string text;  // empty: the window is left empty and untitled
    };
    const Case cases[] = {
        {"one byte as UTF-16, read again as Shift-JIS", "a", foundation::ccUnicode, false,
         "CoolFlatButton1", "FrmReOpenEncode", "a"},
        {"one byte as UTF-16, read again by detection", "b", foundation::ccUnicode, false,
         "CoolFlatButton9", "FrmReOpenEncode", "b"},
        {"one byte as UTF-16, cancelled", "a", foundation::ccUnicode, false, "CoolFlatButton10",
         "FrmReOpenEncode", ""},
        {"undecided between two, the second chosen", eitherWay, foundation::ccAuto, true,
         "CoolFlatButton2", "FrmWorryEncode", "?"},
        {"undecided between two, cancelled", eitherWay, foundation::ccAuto, true, "TBXButton1",
         "FrmWorryEncode", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings().FWorryCheck = c.worryCheck;
        // The row's index goes into the name, e0.txt, e1.txt and so on, so a case does not meet a
        // window that already shows its file.
        const std::string file = File("e" + std::to_string(&c - cases) + ".txt", c.bytes);
        TEditorForm* w = NewForm();
        ASSERT_NE(w, nullptr);
        // Must be ready before the load starts: the question comes up inside Settle().
        TDialogAnswer answer{QString::fromLatin1(c.button)};
        TOpenRequest request;
        request.fileName = W(file);
        request.encoding = c.code;
        ASSERT_TRUE(w->OpenDocumentFile(request));
        Settle();
        EXPECT_EQ(answer.dialog, QString::fromLatin1(c.dialog));
        // With ccAuto no particular encoding was asked for, so there is none that failed. The
        // other rows asked for UTF-16LE, and that choice must be missing from the enabled buttons.
        if (c.code != foundation::ccAuto) {
            EXPECT_FALSE(answer.offered.contains(QString::fromUtf16(u"UNICODE(LE)として開き直す")))
                << "the encoding that failed is not offered again";
        }
        EXPECT_TRUE(questions.empty());
        if (c.text.empty()) {
            EXPECT_TRUE(Text(w->MainEditor()).empty());
            EXPECT_TRUE(w->DocumentName().empty()) << "an empty untitled window";
            EXPECT_TRUE(w->SecondName().empty());
            EXPECT_EQ(Title(w).substr(0, 2), u"無題");
        } else {
            if (c.text == "?") {
                // Whichever the second candidate is, its reading is the document now.
                EXPECT_FALSE(Text(w->MainEditor()).empty());
            } else {
                EXPECT_EQ(Text(w->MainEditor()), c.text);
            }
            EXPECT_EQ(w->DocumentName(), W(file)) << "the text read again stands for the file";
            // The caption is what follows the last slash. For a name without one, rfind gives
            // npos, and npos + 1 is 0, so the whole name would be taken.
            EXPECT_EQ(Title(w), W(file).substr(W(file).rfind(u'/') + 1));
            EXPECT_FALSE(w->MainEditorModified());
        }
    }
}

TEST_F(EditorFormTest, ChangingTheEncodingMarksTheDocumentAndTheNextSaveWritesInTheChosenOne) {
    const std::string file = File("u.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n");  // 日本語
    TEditorForm* w = OpenForm(file);
    ASSERT_EQ(w->MainEditor()->CharCode(), foundation::ccUTF8N);
    const std::string text = Text(w->MainEditor());
    QString shown;
    {
        // Run without a change: the document still counts as modified.
        TDialogAnswer answer{QStringLiteral("CoolFlatButton2"), [&](QDialog& d) {
                                 shown =
                                     d.findChild<QComboBox*>(QStringLiteral("Cmb"))->currentText();
                             }};
        w->Action("ActionExchangeEncode")->trigger();
        EXPECT_EQ(answer.dialog, QStringLiteral("FormChgEncode"));
    }
    EXPECT_EQ(shown, QString::fromUtf16(u"Unicode(UTF-8 BOM無)"));
    EXPECT_TRUE(w->MainEditorModified());
    EXPECT_EQ(Title(w), u"u.txt(更新)");
    EXPECT_EQ(w->MainEditor()->CharCode(), foundation::ccUTF8N);
    EXPECT_EQ(w->MainEditor()->LineBreak(), foundation::lbLF);

    {
        TDialogAnswer answer{
            QStringLiteral("CoolFlatButton2"), [](QDialog& d) {
                // Index 2 stands for Shift-JIS and index 0 of the second box for CRLF, as the
                // bytes saved further down show: a file that was UTF-8 with LF comes out as
                // Shift-JIS with "\r\n".
                d.findChild<QComboBox*>(QStringLiteral("Cmb"))->setCurrentIndex(2);
                d.findChild<QComboBox*>(QStringLiteral("Cmb2"))->setCurrentIndex(0);
            }};
        w->Action("ActionExchangeEncode")->trigger();
    }
    EXPECT_EQ(Text(w->MainEditor()), text) << "the text itself is not converted";
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(test::TempFolder::Read(file), foundation::WideToSJIS(u"日本語\r\n"));

    {
        // This button closes the dialog without taking over its settings, so the index picked here
        // is dropped, and the document keeps Shift-JIS and its unmodified state.
        TDialogAnswer answer{QStringLiteral("CoolFlatButton1"), [](QDialog& d) {
                                 d.findChild<QComboBox*>(QStringLiteral("Cmb"))->setCurrentIndex(0);
                             }};
        w->Action("ActionExchangeEncode")->trigger();
    }
    EXPECT_FALSE(w->MainEditorModified()) << "閉じる changes nothing";
    EXPECT_EQ(w->MainEditor()->CharCode(), foundation::ccSJIS);
}

// A letter that two items of a menu share only moves between them, and stops at a disabled
// one: in "整形" each letter leads to one item, but for the two the Parts give the same
// (the comment entry, shown for SQL only, and the indent conversion), and the encoding
// change is reached by its letter whether or not there is a selection.
TEST_F(EditorFormTest, EachLetterOfTheShapingMenuLeadsToOneItem) {
    TEditorForm* w = NewForm();
    QMenu* menu = w->Menu("mnuSeikei");
    std::map<QString, QStringList> byLetter;
    for (const QAction* item : menu->actions()) {
        // mnemonic gives the key that the & in the caption stands for, Alt+E for "(&E)", and an
        // empty sequence where there is none.
        const QKeySequence letter = QKeySequence::mnemonic(item->text());
        if (letter.isEmpty()) continue;
        // A submenu is listed under its own object name, as the expected pair below does with
        // mnuIndentConvert.
        byLetter[letter.toString()]
            << (item->menu() ? item->menu()->objectName() : item->objectName());
    }
    for (const auto& [letter, items] : byLetter) {
        if (items.size() == 1) continue;
        EXPECT_EQ(items, QStringList(
                             {QStringLiteral("ActionComment"), QStringLiteral("mnuIndentConvert")}))
            << letter.toStdString() << ": " << items.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(w->Action("ActionExchangeEncode")->text(), QString::fromUtf16(u"文字コード変換(&E)"));

    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "with a selection" : "without a selection");
        // The second round types after the first round's text, which does no harm: what counts
        // here is whether something is selected.
        Type(w, QStringLiteral("abc"));
        if (selected) w->MainEditor()->SelectAll();
        w->UpdateSelectionCommands();
        // Makes sure the two rounds really differ: this command is enabled exactly when there is a
        // selection.
        ASSERT_EQ(w->Action("ActionDelGyoTop")->isEnabled(), selected);
        menu->popup(w->mapToGlobal(QPoint(20, 20)));
        // The menu must be on the screen before the key is sent. Inside an open menu the letter
        // works alone, without Alt.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        TDialogAnswer answer{QStringLiteral("CoolFlatButton1")};
        QTest::keyClick(menu, Qt::Key_E);
        Settle();
        EXPECT_EQ(answer.dialog, QStringLiteral("FormChgEncode"));
        EXPECT_FALSE(menu->isVisible());
    }
}

TEST_F(EditorFormTest, AFileOfTheUsersReadLimitOrMoreAsksBeforeItIsRead) {
    // Each piece is 62 letters and a line break, 64 bytes, so 16,384 of them make the 1,048,576
    // bytes of one mebibyte.
    std::string mebibyte;
    while (mebibyte.size() < 1024 * 1024) mebibyte += std::string(62, 'x') + "\r\n";
    mebibyte.resize(1024 * 1024);
    const std::string file = File("big.txt", mebibyte);
    // One byte short of the limit. Together with the full file it pins down the border: a size
    // equal to the limit asks, one byte less does not.
    const std::string small = File("small.txt", mebibyte.substr(1));
    struct Case {
        int userMB;
        const std::string* name;
        bool asks;
    };
    const Case cases[] = {
        {1, &file, true},
        {1, &small, false},
        {2, &file, false},
        {0, &file, false},  // no usable limit stored: five megabytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.userMB << " " << *c.name);
        // The limit is set before the window opens the file, and the questions are emptied for
        // each case so that the count belongs to this case alone.
        Hidden().Prefs().UserProp().SetMaxReadSize(c.userMB);
        questions.clear();
        answers = {foundation::mrCancel};
        TEditorForm* w = NewForm();
        Open(w, *c.name);
        ASSERT_EQ(questions.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_NE(questions[0].find(u"このファイルは、サイズが約 1MBです。"),
                      std::u16string::npos);
            EXPECT_TRUE(w->DocumentName().empty()) << "Cancel leaves the file unread";
        } else {
            EXPECT_EQ(w->DocumentName(), W(*c.name));
        }
    }
}

TEST_F(EditorFormTest, AFileHandedOverWhileAnOpenAsksGetsAWindowOfItsOwn) {
    std::string mebibyte;
    while (mebibyte.size() < 1024 * 1024) mebibyte += std::string(62, 'x') + "\r\n";
    const std::string big = File("big.txt", mebibyte);
    const std::string other = File("other.txt", "other\r\n");
    Hidden().Prefs().UserProp().SetMaxReadSize(1);
    std::vector<QPointer<TEditorForm>> earlier;
    for (const foundation::TModalResult answer : {foundation::mrYes, foundation::mrCancel}) {
        SCOPED_TRACE(answer == foundation::mrYes ? "read" : "declined");
        // The window asked is the program's only one, which a hand-over would take.
        TEditorForm* w = NewForm();
        // The windows of the round before are closed only after the new one is there, so the
        // program keeps a window throughout. QPointer turns null for one that has already gone,
        // which is then skipped.
        for (const QPointer<TEditorForm>& old : earlier)
            if (old) old->close();
        Settle();
        int asked = 0;
        // Another start hands a file over while the large file's question waits.
        foundation::SetShowOwnedMessage([&](foundation::TMessageOwner, std::u16string_view,
                                            foundation::TMsgDlgType, foundation::TMsgDlgButtons) {
            // Only the first question hands a file over. It happens inside the question, while
            // OpenDocumentFile of the first window is still waiting for the answer.
            if (asked++ == 0) Hidden().OpenParameterList({W(other)}, true);
            return answer;
        });
        TOpenRequest request;
        request.fileName = W(big);
        w->OpenDocumentFile(request);
        Settle();
        // The function refers to variables of this round, so it is taken away before they go.
        foundation::SetShowOwnedMessage({});
        EXPECT_EQ(asked, 1);
        // The answer must still apply to the window that asked: Yes gives it the large file,
        // Cancel leaves it without a name, and in neither case does the handed-over file end up in
        // it.
        EXPECT_EQ(w->DocumentName(), answer == foundation::mrYes ? W(big) : u"");
        auto* shower = dynamic_cast<TEditorForm*>(EditorWindowByFileName(W(other)));
        ASSERT_NE(shower, nullptr) << "the handed-over file is open";
        EXPECT_NE(shower, w);
        EXPECT_EQ(Text(shower->MainEditor()), "other\r\n");
        earlier = {w, shower};
    }
}

TEST_F(EditorFormTest, ReopeningAClosedFileBringsBackTheCaretAndTheBookmarksByLogicalLine) {
    AppSettings().FSaveRowCol = true;
    AppSettings().FSaveShiori = true;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + (i == 3 ? std::string(400, 'w') : "") + "\r\n";
    const std::string file = File("places.txt", text);
    // Another window keeps the program running after the first one closes.
    ASSERT_NE(NewForm(), nullptr);

    TEditorForm* w = OpenForm(file);
    ASSERT_NE(w, nullptr);
    TWindowEditor* e = w->MainEditor();
    e->SetRowColFromOffset(e->LineToRow(12), 5);
    e->PutRowMark(e->LineToRow(4), 1);
    e->PutRowMark(e->LineToRow(20), 7);
    // The place is read back before closing, so a failure later on points at the history and not
    // at how the caret was set.
    const TCaretPlace before = CaretPlaceOf(*e);
    ASSERT_EQ(before.Line, 12);
    ASSERT_EQ(before.Col, 5);
    w->close();
    Settle();
    EXPECT_TRUE(std::filesystem::exists(box_ / "data/TevEditor/FileRowColHistry.ini"))
        << "the history lies in this user's data folder";

    TEditorForm* again = OpenForm(file);
    ASSERT_NE(again, nullptr);
    TWindowEditor* r = again->MainEditor();
    EXPECT_EQ(CaretPlaceOf(*r).Line, 12);
    EXPECT_EQ(CaretPlaceOf(*r).Col, 5);
    TBookmarkLines marks = kNoBookmarks;
    marks[1] = 4;
    marks[7] = 20;
    EXPECT_EQ(BookmarkLinesOf(*r), marks);
}

TEST_F(EditorFormTest, TheCaretComesBackExactlyWhereItStoodInEveryEncoding) {
    namespace fnd = foundation;
    AppSettings().FSaveRowCol = true;
    // Japanese enough for each encoding to be told from the bytes.
    const std::u16string lines = u"日本語の文章です。\r\nかなとカナと漢字。abc\r\n最後の行です。";
    using TKeys = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>;
    const TKeys toLineTwo = {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Down, {}}};
    const struct {
        const char* name;
        std::u16string text;
        TKeys keys;
        // Both count from 0, and a double-byte character takes two columns. Three steps right on
        // the second line give column 6; its end is at nine such characters and "abc", 9 * 2 + 3 =
        // 21. The last line's seven characters give 14.
        int row, col;
    } places[] = {
        {"a line's start", lines + u"\r\n", toLineTwo, 1, 0},
        {"after double-byte characters",
         lines + u"\r\n",
         {{Qt::Key_Home, Qt::ControlModifier},
          {Qt::Key_Down, {}},
          {Qt::Key_Right, {}},
          {Qt::Key_Right, {}},
          {Qt::Key_Right, {}}},
         1,
         6},
        {"a line's end",
         lines + u"\r\n",
         {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_Down, {}}, {Qt::Key_End, {}}},
         1,
         21},
        {"the row after the final line break",
         lines + u"\r\n",
         {{Qt::Key_End, Qt::ControlModifier}},
         3,
         0},
        {"the end of a last line without a line break",
         lines,
         {{Qt::Key_End, Qt::ControlModifier}},
         2,
         14},
    };
    const std::pair<const char*, fnd::TCharCode> codes[] = {
        {"Shift-JIS", fnd::ccSJIS},
        {"EUC-JP", fnd::ccEUC},
        {"JIS", fnd::ccJIS},
        {"UTF-8", fnd::ccUTF8},
        {"UTF-8 without a mark", fnd::ccUTF8N},
        {"UTF-16LE", fnd::ccUnicode},
        {"UTF-16BE", fnd::ccUnicodeBE},
        {"UTF-7", fnd::ccUTF7},
    };
    // Another window keeps the program running while the file's window is closed.
    ASSERT_NE(NewForm(), nullptr);
    for (const auto& [codeName, code] : codes) {
        for (const auto& p : places) {
            SCOPED_TRACE(std::string(codeName) + ", " + p.name);
            const std::string sjis = fnd::WideToSJIS(p.text);
            // The editor's bytes are turned into the file's encoding by the same conversion a save
            // uses. Detection has to recognise the result, which the comparison after opening
            // confirms.
            const std::string file = File("place.txt", fnd::ConvertForSave(sjis, code).text);
            TEditorForm* w = OpenForm(file);
            ASSERT_NE(w, nullptr);
            ASSERT_EQ(Text(w->MainEditor()), sjis) << "the file read as written";
            // The file name is the same in each round, so the opening may already put the caret
            // where the last round left it. The keys begin with Ctrl+Home or Ctrl+End and
            // therefore do not depend on that.
            for (const auto& [key, mods] : p.keys)
                QTest::keyClick(w->HostOf(w->MainEditor()), key, mods);
            ASSERT_EQ(std::pair(w->MainEditor()->Row(), w->MainEditor()->Col()),
                      std::pair(p.row, p.col));
            // Closing stores the caret's place, so the window must be completely gone before the
            // file is opened again.
            w->close();
            Settle();
            TEditorForm* again = OpenForm(file);
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(std::pair(again->MainEditor()->Row(), again->MainEditor()->Col()),
                      std::pair(p.row, p.col));
            again->close();
            Settle();
        }
    }
}

TEST_F(EditorFormTest, AJumpItemOpensItsFileAtTheLineAndColumnWithTheFindTextSet) {
    AppSettings().FSaveRowCol = true;
    std::string text;
    for (int i = 1; i <= 30; ++i) text += (i == 12 ? "    needle\r\n" : "x\r\n");
    const std::u16string file = W(File("hit.txt", text));
    ASSERT_NE(NewForm(), nullptr);
    const std::u16string sep = u"->\\<-";
    ASSERT_TRUE(Hidden().ReceiveHandOverText(u"/G=" + file + sep + u"needle" + sep + u"0" + sep +
                                             u"101" + sep + u"12" + sep + u"9" + sep + u"5" +
                                             u"*?\\?*"));
    Settle();
    auto* w = dynamic_cast<TEditorForm*>(EditorWindowByFileName(file));
    ASSERT_NE(w, nullptr);
    const TWindowEditor* e = w->MainEditor();
    EXPECT_EQ(CaretPlaceOf(*e).Line, 11);
    EXPECT_EQ(CaretPlaceOf(*e).Col, 4);
    EXPECT_EQ(e->FindString(), "needle");
    EXPECT_TRUE(editorctl::HasExOption(e->ExSearchOptions(), editorctl::keMatchCase));
    EXPECT_TRUE(editorctl::HasExOption(e->ExSearchOptions(), editorctl::keRegexp));
    EXPECT_FALSE(editorctl::HasExOption(e->ExSearchOptions(), editorctl::keWholeWord));
    EXPECT_EQ(w->FindText, "needle");

    // A jump to the open file moves its caret only.
    ASSERT_TRUE(Hidden().ReceiveHandOverText(u"/I=" + file + u"=3,12*?\\?*"));
    Settle();
    EXPECT_EQ(CaretPlaceOf(*e).Line, 11);
    EXPECT_EQ(CaretPlaceOf(*e).Col, 2);
    EXPECT_EQ(EditorWindows().size(), 1u) << "the empty window took the file";
}

TEST_F(EditorFormTest, ADocumentsEditorsTakeTheEditorSettingsAndTheEntryOfItsExtension) {
    Hidden().Prefs().UserProp().Font().SetName("UserFont");
    // The entry has to exist before the file is opened, since its font is taken over with the .sql
    // document. Until then the editor has the user's general font.
    prefs::TExtPrefsObj& sql = Hidden().ExtPrefs().Add();
    sql.FileExtList().Add(".sql");
    sql.SetOrgFont(true);
    sql.SetFontName("SqlFont");
    TEditorForm* w = NewForm();
    EXPECT_EQ(w->MainEditor()->Font().Name(), "UserFont");
    Open(w, File("q.sql", "SELECT 1;"));
    EXPECT_EQ(w->MainEditor()->Font().Name(), "SqlFont");
    w->CreateSplitEditor();
    EXPECT_EQ(w->SplitEditor()->Font().Name(), "SqlFont") << "the second editor too";
}

TEST_F(EditorFormTest, TheOpenCommandFillsAnEmptyWindowAndOpensANewOneOtherwise) {
    const std::string a = File("a.txt", "A\r\n"), b = File("b.txt", "B\r\n");
    TEditorForm* w = NewForm();
    fileAnswer = W(a);
    w->Action("ActionFileOpen")->trigger();
    Settle();
    EXPECT_EQ(w->DocumentName(), W(a));
    EXPECT_EQ(EditorWindows().size(), 1u);

    // The window now holds a.txt, so the same action must leave it alone and make a second window
    // for b.txt.
    fileAnswer = W(b);
    w->Action("ActionFileOpen")->trigger();
    Settle();
    ASSERT_EQ(EditorWindows().size(), 2u);
    auto* other = dynamic_cast<TEditorForm*>(EditorWindowByFileName(W(b)));
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, w);
    EXPECT_EQ(Text(other->MainEditor()), "B\r\n");
    EXPECT_EQ(Title(other), u"b.txt");
}

TEST_F(EditorFormTest, AWindowEmptiedForAnotherFileIsANewUntitledDocument) {
    // With this setting untitled windows are numbered; without it the caption would have nothing
    // after 無題 to check.
    AppSettings().FIncFileNo = true;
    const std::string file = File("a.sql", "SELECT 1;\r\n");
    TEditorForm* w = OpenForm(file);
    w->SetReadOnly(true);
    // Emptying resets more than the text: the name, the read-only mode and the fountain go back to
    // those of a new document, so nothing of a.sql carries over to the next file.
    w->ClearDocumentForReload();
    EXPECT_TRUE(w->DocumentName().empty());
    EXPECT_EQ(w->FileName(), u"無題");
    EXPECT_TRUE(w->MainEditorEmpty());
    EXPECT_FALSE(w->ReadOnly());
    EXPECT_EQ(Fountain(w), Base(Loader().FountainByType(AppSettings().FDefParser)))
        << "an untitled document takes the default fountain";
    EXPECT_EQ(Title(w), u"無題" + w->UntitledNumber());
    EXPECT_FALSE(w->UntitledNumber().empty());
    const colouring::TTabInfo tab = w->FillTabInfo();
    // The number travels in UntitledNo, apart from the empty name, and Handle leads from the tab
    // back to this window.
    EXPECT_EQ(tab.DisplayName, u"") << "an untitled tab shows its untitled caption";
    EXPECT_EQ(tab.UntitledNo, w->UntitledNumber());
    EXPECT_EQ(tab.Handle, w->Id());
}

TEST_F(EditorFormTest, ClosingAModifiedWindowAsksInTheSecondStageAndCancelKeepsItUsable) {
    TEditorForm* w = NewForm();
    // QPointer becomes null when the window is destroyed. It can be asked after the close, when w
    // itself may no longer be used.
    QPointer<TEditorForm> alive(w);
    Type(w, "x");

    answers = {foundation::mrCancel};
    // close() by itself only posts the second stage. The question comes when Settle() handles that
    // message, which is why none has been asked in between.
    w->close();
    EXPECT_TRUE(questions.empty()) << "the first request only posts the close";
    Settle();
    ASSERT_EQ(questions, std::vector<std::u16string>{SaveQuestion(u"無題")});
    ASSERT_TRUE(alive);
    // After Cancel the window must be open for work again: the panel enabled, the posted close
    // forgotten. The typing that follows proves it, since "y" lands after the "x".
    EXPECT_TRUE(w->centralWidget()->findChild<QSplitter*>()->isEnabled());
    EXPECT_FALSE(w->ClosePosted());
    Type(w, "y");
    EXPECT_EQ(Text(w->MainEditor()), "xy");

    // A second close after a cancelled one has to ask anew; if the first request had left its
    // mark, this one would not get as far as a question.
    answers = {foundation::mrNo};
    w->close();
    Settle();
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_FALSE(alive) << "No lets the window go without saving";
}

TEST_F(EditorFormTest, AnsweringYesSavesBeforeTheWindowGoesAndAFailedSaveKeepsTheWindow) {
    struct Case {
        const char* what;
        bool diskFull;
    } cases[] = {{"saved", false}, {"the disk fills up during the save", true}};
    // Another window keeps the program running when the saved one goes.
    ASSERT_NE(NewForm(), nullptr);
    for (const Case& c : cases) {
        const std::string file = File("a.txt", "old\r\n");
        TEditorForm* w = OpenForm(file);
        ASSERT_NE(w, nullptr);
        QPointer<TEditorForm> alive(w);
        Type(w, "new ");
        questions.clear();
        answers = {foundation::mrYes};
        w->close();
        {
            // The save happens inside this Settle(). With a limit of 4 the nine bytes of "new
            // old\r\n" do not fit, so writing fails. Leaving the block lifts the limit before the
            // later checks and the next case.
            std::optional<test::FileSizeLimit> full;
            if (c.diskFull) full.emplace(4);
            Settle();
        }
        ASSERT_FALSE(questions.empty()) << c.what;
        EXPECT_EQ(questions.front(), SaveQuestion(W(file))) << c.what;
        if (!c.diskFull) {
            EXPECT_EQ(questions.size(), 1u);
            EXPECT_FALSE(alive);
            EXPECT_EQ(test::TempFolder::Read(file), "new old\r\n");
            // The window has been destroyed in this case, so the checks after this point, which
            // use w, must not be reached.
            continue;
        }
        ASSERT_EQ(questions.size(), 2u) << "the question, then why the save failed";
        ASSERT_TRUE(alive) << "a failed save keeps the window";
        EXPECT_TRUE(w->MainEditorModified());
        EXPECT_EQ(Title(w), u"a.txt(更新)");
        // The failed save has not touched the file: the old text is still complete, and the edits
        // live on in the window.
        EXPECT_EQ(test::TempFolder::Read(file), "old\r\n");
    }
}

TEST_F(EditorFormTest, AWindowThatIsLoadingRefusesToCloseAndStaysUsable) {
    TEditorForm* w = NewForm();
    QPointer<TEditorForm> alive(w);
    Type(w, "x");
    // Set by hand in place of a real load, so the window stays in this state for as long as the
    // test needs it.
    w->Loading = true;
    w->close();
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              u"無題\r\n" +
                  std::u16string(foundation::AppMessageTexts[foundation::kMsgCannotQuitDuringIo]));
    ASSERT_TRUE(alive);
    // The refusal takes back both marks of the close request. If one stayed, the close at the end
    // of the test could be taken for one already under way.
    EXPECT_FALSE(w->CloseRequested());
    EXPECT_FALSE(w->ClosePosted());

    w->Loading = false;
    answers = {foundation::mrNo};
    w->close();
    Settle();
    EXPECT_FALSE(alive);
}

TEST_F(EditorFormTest, AFileChangedOnDiskIsReadAgainWhenTheUserAgrees) {
    const std::string file = File("a.txt", "one\r\n");
    TEditorForm* w = OpenForm(file);
    Type(w, "edit ");
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    EXPECT_TRUE(questions.empty()) << "the file has not changed";

    // The new text is five bytes long, as the old one was, so a comparison of sizes alone would
    // miss the change.
    test::TempFolder::Write(file, "two\r\n");
    answers = {foundation::mrYes};
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(u"編集中の内容をすべて破棄して、再度ファイルを読み直しますか？"),
              std::u16string::npos);
    EXPECT_EQ(Text(w->MainEditor()), "two\r\n");
    EXPECT_FALSE(w->MainEditorModified());
    EXPECT_EQ(Title(w), u"a.txt");
}

TEST_F(EditorFormTest, KeepingTheEditsOverAChangedFileAsksNoMoreAboutThatChange) {
    const std::string file = File("a.txt", "one\r\n");
    TEditorForm* w = OpenForm(file);
    Type(w, "edit ");
    // Another program writes a new file under the name, of the same size.
    test::TempFolder::Write(file + ".new", "two\r\n");
    // The rename puts a different file under the old name in one step, the way many programs save.
    std::rename((file + ".new").c_str(), file.c_str());

    // Cancel keeps the edits. From then on this state of the file counts as known, both for the
    // next check and for the save.
    answers = {foundation::mrCancel};
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    EXPECT_EQ(questions.size(), 1u) << "the same change is not asked about twice";
    w->Action("ActionFileSave")->trigger();
    EXPECT_EQ(questions.size(), 1u) << "nor by the save";
    EXPECT_EQ(test::TempFolder::Read(file), "edit one\r\n");

    // A later change is asked about, by the save too.
    test::TempFolder::Write(file, "three, longer\r\n");
    Type(w, "x");
    // This question offers to stop the save, so Cancel means going on with it. The "x" was typed
    // where the caret stood after "edit ", which gives "edit xone".
    answers = {foundation::mrCancel};
    w->Action("ActionFileSave")->trigger();
    ASSERT_EQ(questions.size(), 2u) << "saving over the newer file asks";
    EXPECT_NE(questions[1].find(u"保存作業を中止し、"), std::u16string::npos);
    EXPECT_EQ(test::TempFolder::Read(file), "edit xone\r\n") << "Cancel saves the edits";
    // The save itself changed the file. Its new state must have been noted as the window's own, or
    // this check would report it as a change from outside.
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    EXPECT_EQ(questions.size(), 2u) << "the window's own file asks nothing";
}

// A check of the file that comes while a dialog waits for its answer (the activation's and
// the file watch's both) asks nothing over it; once the dialog has closed, it asks once.
TEST_F(EditorFormTest, AFileCheckThatComesWhileADialogWaitsAsksOnceItHasClosed) {
    const std::string file = File("a.txt", "one\r\n");
    TEditorForm* w = OpenForm(file);
    test::TempFolder::Write(file, "two, longer\r\n");
    // Shown without exec(), so the test goes on running while the window counts as blocked by a
    // modal dialog.
    QDialog dialog(w);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.show();
    Settle();
    answers = {foundation::mrCancel};
    // Two checks are sent on purpose: together they must lead to a single question later, not to
    // one each.
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    EXPECT_TRUE(questions.empty());
    // No new check is sent here. The one put off while the dialog was open has to come back by
    // itself.
    dialog.hide();
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(u"他のアプリケーションで変更されている"), std::u16string::npos);
    PostAppMessage(w, Message(WM_TEV_CHECKFILEAGE));
    Settle();
    EXPECT_EQ(questions.size(), 1u);
}

TEST_F(EditorFormTest, ADiscardCloseAsksNothing) {
    TEditorForm* w = NewForm();
    QPointer<TEditorForm> alive(w);
    Type(w, "x");
    // This message skips the save question, so the modified text is given up and the window goes
    // within the same Settle().
    PostAppMessage(w, Message(WM_TEV_CLOSEDISCARD));
    Settle();
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(alive);
}

TEST_F(EditorFormTest, AStateChangeOfTheUserIsSharedAndOneCausedByAMessageIsNot) {
    AppSettings().FClientControlAll = true;
    AppSettings().FClientControlAllMin = true;
    TEditorForm* first = NewForm();
    TEditorForm* second = NewForm();
    PostAppMessage(first, Message(WM_TEV_MINIMIZE));
    Settle();
    ASSERT_TRUE(first->isMinimized());
    EXPECT_FALSE(second->isMinimized()) << "a minimise by message is not passed on";

    // The first window is brought back so that the minimise after it is a real change of state and
    // not a repetition.
    PostAppMessage(first, Message(WM_TEV_RESTORE, static_cast<std::uint64_t>(-1)));
    Settle();
    first->showMinimized();  // as the user does
    Settle();
    EXPECT_TRUE(second->isMinimized()) << "the user's minimise reaches every window";
}

TEST_F(EditorFormTest, TheSplitViewShowsTheSameTextAndGoesWhenCollapsed) {
    TEditorForm* w = NewForm();
    Type(w, "abc");
    w->Action("ActionSeparateWindow")->trigger();
    ASSERT_TRUE(w->HasSplitEditor());
    EXPECT_TRUE(w->Action("ActionSeparateWindow")->isChecked());
    EXPECT_EQ(Text(w->SplitEditor()), "abc");
    auto* panel = w->centralWidget()->findChild<QSplitter*>();
    EXPECT_EQ(panel->orientation(), Qt::Vertical);
    EXPECT_EQ(panel->widget(0), w->HostOf(w->SplitEditor())) << "stacked above the main one";

    w->HostOf(w->SplitEditor())->setFocus();
    // The enter handler is called by hand after setFocus, so the active editor changes even if the
    // platform does not deliver the focus at once.
    w->SplitEditor()->OnEnter(w->SplitEditor());
    EXPECT_EQ(w->ActiveEditor(), w->SplitEditor());
    // The second view has a caret of its own, still at the start of the text, so the "d" goes in
    // front of "abc" and not after it.
    Type(w, "d");
    EXPECT_EQ(Text(w->MainEditor()), "dabc") << "both views show one text";

    PostAppMessage(w, Message(WM_TEV_SPLITCOLLAPSED));
    Settle();
    EXPECT_FALSE(w->HasSplitEditor());
    // With the split view gone, the active editor must be the main one again, or commands would go
    // to an editor that no longer exists.
    EXPECT_EQ(w->ActiveEditor(), w->MainEditor());
    EXPECT_FALSE(w->Action("ActionSeparateWindow")->isChecked());
}

// Turns the wheel one notch over the widget (down for a negative delta).
static void Wheel(QWidget* over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The event is placed at the widget's centre, in local and in screen coordinates. One notch is
    // 120 units, with positive values turning away from the user and scrolling up.
    const QPointF at(over->width() / 2, over->height() / 2);
    QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &e);
}

TEST_F(EditorFormTest, TheWheelScrollsTheEditorUnderTheMouseByTheStepOfTheSettings) {
    std::string text;
    for (int i = 1; i <= 500; ++i) text += "line " + std::to_string(i) + "\r\n";
    TEditorForm* w = OpenForm(File("long.txt", text));
    // A fixed size gives a known kind of view: the page steps below are worked out from the number
    // of visible rows, which must be large enough to tell them apart.
    w->resize(640, 480);
    Settle();
    TWindowEditor* e = w->MainEditor();
    platform::TControlHost* host = w->HostOf(e);
    const int visible = e->VisibleRows();
    ASSERT_GT(visible, 4);
    EXPECT_TRUE(w->HostOf(e)->QtScrollBar(platform::sbVertical)->isVisible())
        << "a new window shows where it is in the file";

    struct Case {
        int scroll, rows, page, step;
    };
    prefs::TSettingsVars& s = AppSettings();
    // Setting 0 takes the system's number of lines, 1 the number in FMouseWheelGyo, and 2 a share
    // of the page: half, one, one and a half or two. The division drops fractions, so 21 visible
    // rows would give steps of 10, 21, 31 and 42.
    for (const Case c : {Case{0, 3, 0, QApplication::wheelScrollLines()}, Case{1, 5, 0, 5},
                         Case{2, 3, 0, visible / 2}, Case{2, 3, 1, visible},
                         Case{2, 3, 2, visible * 3 / 2}, Case{2, 3, 3, visible * 2}}) {
        s.FMouseWheelScroll = c.scroll;
        s.FMouseWheelGyo = c.rows;
        s.FMouseWheelPage = c.page;
        // Row 100 of 500 leaves room in both directions, so no step is cut short at the start or
        // the end of the text.
        e->SetTopRow(100);
        Wheel(host, -120);
        EXPECT_EQ(e->TopRow(), 100 + c.step) << "down, setting " << c.scroll << "/" << c.page;
        Wheel(host, 120);
        EXPECT_EQ(e->TopRow(), 100) << "up, setting " << c.scroll << "/" << c.page;
    }
    s.FMouseWheelScroll = 1;
    s.FMouseWheelGyo = 4;
    e->SetTopRow(10);
    Wheel(host->QtScrollBar(platform::sbVertical), -120);
    EXPECT_EQ(e->TopRow(), 14) << "over the scroll bar too";
    // Half notches are added up: 60 does nothing yet, the second 60 completes 120 and scrolls the
    // four rows of the setting, from 14 to 18.
    Wheel(host, -60);
    EXPECT_EQ(e->TopRow(), 14) << "half a notch is not yet a step";
    Wheel(host, -60);
    EXPECT_EQ(e->TopRow(), 18);
    // Row 20 lies inside the view that starts at 18, so moving the caret one row down needs no
    // scrolling, and the top row shows that none took place.
    e->SetRow(20);
    Wheel(host, -120, Qt::ShiftModifier);
    EXPECT_EQ(e->TopRow(), 18) << "Shift moves the caret instead";
    EXPECT_EQ(e->Row(), 21);

    w->CreateSplitEditor();
    Settle();
    TWindowEditor* second = w->SplitEditor();
    second->SetTopRow(0);
    const int mainTop = e->TopRow();
    Wheel(w->HostOf(second), -120);
    EXPECT_EQ(second->TopRow(), 4) << "the pane under the mouse moves";
    EXPECT_EQ(e->TopRow(), mainTop) << "the other one stays";

    // Both panes are tried, since each has a host of its own that could let the wheel through. The
    // flag is cleared afterwards so the window can close.
    w->Loading = true;
    Wheel(host, -120);
    Wheel(w->HostOf(second), -120);
    EXPECT_EQ(e->TopRow(), mainTop) << "nothing moves while loading";
    EXPECT_EQ(second->TopRow(), 4);
    w->Loading = false;
}

TEST_F(EditorFormTest, TheCandidatesOpenAtTheReadingAlsoOverASelectionOfferedForReconversion) {
    TEditorForm* w = NewForm();
    TWindowEditor* e = w->MainEditor();
    platform::TControlHost* host = w->HostOf(e);
    host->setFocus();
    Type(w, QStringLiteral("abcdefghij"));
    e->SetReconvertEnabled(true);
    e->SetSelStart(2);
    // Six characters from offset 2 are "cdefgh". The selection is what the input method may take
    // for reconversion, and what the commit replaces.
    e->SetSelLength(6);
    ASSERT_EQ(e->GetSelText(), "cdefgh");
    // Asks the host where the text cursor is, just as an input method does to place its candidate
    // list.
    const auto cursorX = [host] {
        return host->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    };
    const int selectionStart = cursorX();
    // The reading is three characters long and its cursor stands at 3, after the last one. It is
    // shown in the editor but not yet part of the text.
    QInputMethodEvent reading(QString::fromUtf16(u"にほん"),
                              {{QInputMethodEvent::Cursor, 3, 1, QVariant()}});
    QApplication::sendEvent(host, &reading);
    EXPECT_GT(cursorX(), selectionStart + 2 * e->ColWidth())
        << "past the caret and the reading, not at the selection's start";
    // An event with a commit string and no reading ends the composition. The two characters take
    // the place of the six selected ones: "ab", 日本, "ij".
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"日本"));
    QApplication::sendEvent(host, &commit);
    EXPECT_EQ(Text(e), foundation::WideToSJIS(u"ab日本ij"));
    // Removing the selection and inserting the new text must be undone together. As two steps, a
    // single undo would leave "abij".
    e->Undo();
    EXPECT_EQ(Text(e), "abcdefghij") << "the commit over the selection is one step";
}

TEST_F(EditorFormTest, EveryEncodingVariantComesBackAsItWasPlusWhatWasTyped) {
    // The hand-checked save fixtures: three lines, the last without a break.
    const auto fixture = [](const std::string& name) {
        return test::TempFolder::Read(std::string(TEV_FIXTURES_DIR) + "/editorctl/save/" + name);
    };
    // The JIS fixture ends its runs with ESC ( J; the same file ending them with ESC ( B.
    const auto withAsciiEnds = [](std::string bytes) {
        // The sequence is three bytes long and its last one is replaced. The search goes on behind
        // it, so it ends at the last occurrence.
        for (std::size_t at = 0; (at = bytes.find("\x1B(J", at)) != std::string::npos; at += 3)
            bytes[at + 2] = 'B';
        return bytes;
    };
    struct Variant {
        const char* name;
        bool asciiEnds;
        // The UTF-16 rows give the length 2 as well, because a zero byte would otherwise end the
        // string: "x" is x and 0 in little endian, 0 and x in big endian.
        std::string typed;  // "x" as the encoding writes it
    };
    const Variant variants[] = {
        {"jis", false, "x"},
        {"jis", true, "x"},
        {"euc", false, "x"},
        {"sjis", false, "x"},
        {"utf8", false, "x"},
        {"utf8bom", false, "x"},
        {"utf16le", false, {"x\0", 2}},
        {"utf16be", false, {"\0x", 2}},
    };
    TEditorForm* w = NewForm();
    for (const Variant& v : variants) {
        for (const char* ending : {"crlf", "lf", "cr"}) {
            const std::string name = std::string(v.name) + (v.asciiEnds ? "-b." : ".") + ending;
            SCOPED_TRACE(name);
            std::string original = fixture(std::string(v.name) + "." + ending);
            if (v.asciiEnds) original = withAsciiEnds(original);
            // Checks the material first: the plain JIS fixture must contain ESC ( J and the
            // changed one must not, or the two rows would test the same thing.
            ASSERT_EQ(original.find("\x1B(J") != std::string::npos,
                      std::string(v.name) == "jis" && !v.asciiEnds);
            const std::string file = File(name, original);
            // The same window takes one file after another, 24 in all. It is saved at the end of
            // each round and so has no edits to ask about at the next opening.
            ASSERT_TRUE(Open(w, file));
            ASSERT_EQ(w->DocumentName(), W(file));
            // The last line has no break, so Ctrl+End puts the caret behind the very last byte.
            // The saved file must then be the original with the "x" at its end, and a change
            // anywhere else, such as a lost mark, would show.
            QTest::keyClick(w->HostOf(w->MainEditor()), Qt::Key_End, Qt::ControlModifier);
            Type(w, QStringLiteral("x"));
            ASSERT_TRUE(w->SaveDocument());
            EXPECT_EQ(test::TempFolder::Read(file), original + v.typed);
        }
    }
    EXPECT_TRUE(questions.empty()) << "nothing to ask about any of them";
}

TEST_F(EditorFormTest, SavingOverTheFileKeepsItsBackupAndSaveAsLeavesAnotherWindowsFileAlone) {
    const std::string a = File("a.txt", "old");
    TEditorForm* w = OpenForm(a);
    Type(w, "x");
    // Switched on just for this save. The backup receives the text that was in the file before it,
    // "old", while a.txt gets the new one.
    AppSettings().FBackUpFile = true;
    w->Action("ActionFileSave")->trigger();
    AppSettings().FBackUpFile = false;
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(test::TempFolder::Read(box_ / "a.txt"), "xold");
    EXPECT_EQ(test::TempFolder::Read(box_ / "a.txt.bak"), "old");
    EXPECT_FALSE(w->MainEditorModified());

    const std::string b = File("b.txt", "theirs");
    // A window that shows b.txt is what makes the save under that name be refused.
    OpenForm(b);
    Type(w, "y");
    fileAnswer = W(b);
    w->Action("ActionFileSaveAs")->trigger();
    ASSERT_EQ(questions.size(), 1u) << "the refusal is shown";
    EXPECT_EQ(questions[0], ShownElsewhereSaveText(W(b)));
    EXPECT_EQ(test::TempFolder::Read(box_ / "b.txt"), "theirs");
    // The refused save changes nothing about the window either: it keeps its name and its modified
    // mark, so a later save goes to a.txt.
    EXPECT_EQ(w->DocumentName(), W(a));
    EXPECT_TRUE(w->MainEditorModified());
}

TEST_F(EditorFormTest, ReadOnlyModeMarksTheCaptionAndRefusesChangesButNotCopies) {
    TEditorForm* w = NewForm();
    Type(w, "abc");
    w->Action("ActionSelectAll")->trigger();
    w->Action("ActionReadOnly")->trigger();
    EXPECT_TRUE(w->ReadOnly());
    // The read-only mark stands before the modified mark: switching the mode does not make the
    // edits count as saved.
    EXPECT_EQ(Title(w), u"無題 -[ReadOnly](更新)");
    EXPECT_TRUE(w->Action("ActionCopy")->isEnabled());
    EXPECT_FALSE(w->Action("ActionCut")->isEnabled());
    EXPECT_FALSE(w->Action("ActionPaste")->isEnabled());
    EXPECT_FALSE(w->Action("ActionUndo")->isEnabled());
    // Typing goes past the actions, so the editor itself has to refuse it. Everything is selected
    // at this point, and an accepted "z" would have replaced the text.
    Type(w, "z");
    EXPECT_EQ(Text(w->MainEditor()), "abc");

    w->Action("ActionReadOnly")->trigger();
    EXPECT_EQ(Title(w), u"無題(更新)");
    EXPECT_TRUE(w->Action("ActionCut")->isEnabled());

    // A document loaded while the window is read-only stays read-only.
    TEditorForm* other = NewForm();
    // The mode is set before the file is opened, so the load has to carry it over to the new
    // document and its caption.
    other->SetReadOnly(true);
    Open(other, File("a.txt", "abc"));
    EXPECT_EQ(Title(other), u"a.txt -[ReadOnly]");
    EXPECT_TRUE(other->MainEditor()->ReadOnly());
}

TEST_F(EditorFormTest, CutAndPasteGoThroughTheClipboardAndFollowIt) {
    TEditorForm* w = NewForm();
    Type(w, "one");
    w->Action("ActionSelectAll")->trigger();
    w->Action("ActionCut")->trigger();
    EXPECT_EQ(Text(w->MainEditor()), "");
    EXPECT_TRUE(w->Action("ActionPaste")->isEnabled());
    EXPECT_FALSE(w->Action("ActionKukei")->isVisible() && w->Action("ActionKukei")->isEnabled())
        << "one line: no box paste";
    w->Action("ActionPaste")->trigger();
    // The first paste leaves the caret behind the inserted text and the clipboard as it was, so
    // the second one adds another "one".
    w->Action("ActionPaste")->trigger();
    EXPECT_EQ(Text(w->MainEditor()), "oneone");
    // Takes back the pastes, the cut and the typing in one go, which leads to the empty text the
    // window began with.
    w->Action("ActionAllUndo")->trigger();
    EXPECT_EQ(Text(w->MainEditor()), "");
}

TEST_F(EditorFormTest, EveryActionOfTheTableIsMadeAndOnlyThoseWithACommandCanBeEnabled) {
    TEditorForm* w = NewForm();
    Type(w, "a\r\nb\r\n");
    // The copy keeps its selection.
    AppSettings().FAfterCopyClear = false;
    w->Action("ActionSelectAll")->trigger();
    w->Action("ActionCopy")->trigger();
    // Every rule has its say, with a selection, a clipboard and a SQL document.
    w->Menu("mnuEdit")->aboutToShow();
    w->Menu("mnuSeikei")->aboutToShow();
    w->Menu("TBPopupMenuMemo")->aboutToShow();
    for (const TActionDef& def : EditorActionTable()) {
        QAction* action = w->Action(def.Name);
        ASSERT_NE(action, nullptr) << def.Name;
        // An entry without a command would do nothing when chosen, so it must stay disabled even
        // where the selection or the clipboard would allow it.
        if (!def.Command) {
            EXPECT_FALSE(action->isEnabled()) << def.Name << " has no command";
        }
    }
    EXPECT_TRUE(w->Action("ActionCopy")->isEnabled());
    EXPECT_TRUE(w->Action("ActionDelGyoTop")->isEnabled()) << "its dialog asks first";
    EXPECT_FALSE(w->Menu("mnuHidden")->menuAction()->isVisible());
    EXPECT_FALSE(w->Menu("mnuTemplate")->menuAction()->isEnabled())
        << "an empty run-time submenu is disabled";
}

TEST_F(EditorFormTest, NoTwoActionsOfAWindowShareAShortcut) {
    TEditorForm* w = NewForm();
    std::map<QString, QString> owners;
    // The key is read from the item and not from QAction::shortcut(), because a window that does
    // not hold the keys still knows them this way.
    const auto keyOf = [](const QAction* action) {
        return uikit::ShortCutToKeySequence(uikit::ItemShortCut(action));
    };
    for (QAction* action : w->actions()) {
        const QKeySequence key = keyOf(action);
        if (key.isEmpty()) continue;
        // emplace does not replace an entry that is already there, so on a clash the iterator
        // still names the first owner for the message.
        const auto [it, fresh] = owners.emplace(key.toString(), action->objectName());
        EXPECT_TRUE(fresh) << key.toString().toStdString() << ": " << it->second.toStdString()
                           << " and " << action->objectName().toStdString();
    }
    // Each shortcut of the table reads as one key.
    for (const TActionDef& def : EditorActionTable())
        if (!def.Shortcut.empty()) {
            // A text that cannot be read gives a count of 0, and one taken for several strokes
            // more than 1. The two compare commands are left out of this rule.
            EXPECT_EQ(keyOf(w->Action(def.Name)).count() == 1 || def.Name == "ActionDiffNext" ||
                          def.Name == "ActionDiffPrev",
                      true)
                << def.Name;
        }
    EXPECT_EQ(keyOf(w->Action("ActionFileSaveAs")), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(keyOf(w->Action("ActionGoKakko")), QKeySequence("F6"));
}

TEST_F(EditorFormTest, KeysOfCommandsRunThemAndKeysOfCommandsToComeReachTheEditor) {
    const std::string file = File("a.txt", "abc\r\n");
    TEditorForm* w = OpenForm(file);
    w->activateWindow();
    QWidget* host = w->HostOf(w->MainEditor());
    host->setFocus();
    Settle();
    QTest::keyClicks(host, "xy");
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::TempFolder::Read(file), "xyabc\r\n") << "Ctrl+S saves";
    EXPECT_EQ(Title(w), u"a.txt");
    // Ctrl+U belongs to a conversion that does not exist yet: the editor has the key.
    int editorKeys = 0;
    // This takes the place of the handler the window had set, so from here on the test sees the
    // keys that reach the editor. A key used up by a shortcut does not get this far.
    w->MainEditor()->OnKeyDown = [&](platform::TPersistent*, std::uint16_t& key,
                                     engine::TShiftState) {
        if (key == 'U') ++editorKeys;
    };
    QTest::keyClick(host, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(editorKeys, 1);
    // Each typed character is an undo step of its own, and the save in between has not emptied the
    // history: "xyabc" goes back to "xabc".
    QTest::keyClick(host, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(w->MainEditor()), "xabc\r\n") << "Ctrl+Z undoes once";
}

TEST_F(EditorFormTest, AmongManyWindowsEachHoldsItsKeysAndOnlyTheFocusedOneRunsThem) {
    std::vector<std::string> files;
    std::vector<TEditorForm*> windows;
    for (int i = 0; i < 5; ++i) {
        files.push_back(File("m" + std::to_string(i) + ".txt", "abc\r\n"));
        windows.push_back(OpenForm(files.back()));
    }
    // The row a menu shows for a command: the key after the caption's tab, or Qt's own text.
    const auto menuKey = [](const QAction* action) {
        // A key appears in one of two ways: written behind a tab in the caption, or drawn by Qt
        // from the action's shortcut. More than one tab would mean it had been added twice.
        const QString text = action->text();
        EXPECT_LE(text.count(QLatin1Char('\t')), 1) << text.toStdString();
        return text.contains(QLatin1Char('\t'))
                   ? text.section(QLatin1Char('\t'), 1)
                   : action->shortcut().toString(QKeySequence::NativeText);
    };
    // Every window's commands keep the table's keys and every window's menus show them, whether
    // the window holds the keys now or not, and the command was enabled or not.
    const auto expectTableKeys = [&](TEditorForm* w) {
        for (const TActionDef& def : EditorActionTable()) {
            if (def.Shortcut.empty() || def.Name.starts_with("ActionDiff")) continue;
            // The table's text is passed with its length, since a string view need not end in a
            // zero byte.
            const uikit::TShortCut key = uikit::KeyTextToShortCut(QString::fromLatin1(
                def.Shortcut.data(), static_cast<qsizetype>(def.Shortcut.size())));
            EXPECT_EQ(uikit::ItemShortCut(w->Action(def.Name)), key) << def.Name;
            EXPECT_EQ(menuKey(w->Action(def.Name)),
                      uikit::ShortCutToKeySequence(key).toString(QKeySequence::NativeText))
                << def.Name;
        }
    };
    for (TEditorForm* w : windows) expectTableKeys(w);
    // Brings a window to the front and its editor into focus, then waits, because the keys change
    // hands when the activation is handled.
    const auto focus = [](TEditorForm* w) {
        w->activateWindow();
        QWidget* host = w->HostOf(w->MainEditor());
        host->setFocus();
        Settle();
        return host;
    };
    TEditorForm* focused = windows[2];
    // Cut is disabled at the moment the window receives the keys. That is the starting point for
    // the Ctrl+X below, which has to work all the same.
    ASSERT_FALSE(focused->Action("ActionCut")->isEnabled()) << "nothing is selected yet";
    QWidget* host = focus(focused);
    QTest::keyClicks(host, "x");
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(test::TempFolder::Read(files[i]), i == 2 ? "xabc\r\n" : "abc\r\n") << i;
    // A command disabled when the keys were given answers its key once it is enabled.
    QTest::keyClick(host, Qt::Key_A, Qt::ControlModifier);
    // Lets the window notice the new selection and enable Cut before its key is pressed.
    Settle();
    QTest::keyClick(host, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(focused->MainEditor()), "");
    for (std::size_t i = 0; i < windows.size(); ++i)
        if (i != 2) {
            EXPECT_EQ(Text(windows[i]->MainEditor()), "abc\r\n") << i;
        }

    // The keys go with the active window, and the window they left still shows them.
    host = focus(windows[4]);
    QTest::keyClicks(host, "y");
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::TempFolder::Read(files[4]), "yabc\r\n");
    EXPECT_EQ(test::TempFolder::Read(files[2]), "xabc\r\n") << "its cut is not saved";
    expectTableKeys(focused);
    // The menus of a window without the keys and of their holder, for a person to compare.
    for (const auto& [w, name] :
         {std::pair{windows[0], "keys-menu"}, {windows[4], "keys-menu-holder"}}) {
        QMenu* edit = w->Menu("mnuEdit");
        edit->popup(w->mapToGlobal(QPoint(0, 0)));
        Pump();
        EXPECT_TRUE(test::SaveScreenshot(*edit, name));
        edit->close();
    }

    // A closing holder leaves the keys to the window activated next.
    windows[4]->close();
    // The window was saved just before, so it closes without a question.
    Settle();
    host = focus(windows[0]);
    QTest::keyClicks(host, "z");
    QTest::keyClick(host, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::TempFolder::Read(files[0]), "zabc\r\n");
}

TEST_F(EditorFormTest, AWindowWithoutTheKeysLendsItsDialogsTheSameEditKeys) {
    TEditorForm* background = NewForm();
    TEditorForm* holder = NewForm();
    // The window activated last holds the keys, the other one does not. Both are asked the same
    // below, so the answer must not depend on who holds them.
    holder->activateWindow();
    Settle();
    const struct {
        uikit::TEditCommand command;
        const char* key;
    } cases[] = {
        {uikit::TEditCommand::Cut, "Ctrl+X"},       {uikit::TEditCommand::SelectAll, "Ctrl+A"},
        {uikit::TEditCommand::Cut2, "Shift+Del"},   {uikit::TEditCommand::Copy2, "Ctrl+Ins"},
        {uikit::TEditCommand::Paste2, "Shift+Ins"},
    };
    // The keys are compared as sequences made from the plain text, so the order and spelling of
    // the modifiers do not matter.
    for (const auto& c : cases)
        for (TEditorForm* w : {background, holder})
            EXPECT_EQ(w->EditShortcut(c.command), QKeySequence(QString::fromLatin1(c.key)))
                << c.key << (w == holder ? " of the holder" : " of the other window");
}

TEST_F(EditorFormTest, ASelectionHoldsALineBreakOnlyWhenItReachesPastItsLogicalLine) {
    TEditorForm* w = NewForm();
    TWindowEditor* e = w->MainEditor();
    // At 20 bytes a row the 25 letters of the first line take two rows, 20 and 5, and "two" the
    // third.
    e->WrapOption().SetWrapByte(20);
    e->SetWordWrap(true);
    // The first line is wrapped over two rows.
    e->Lines().SetTextStr("0123456789abcdefghijKLMNO\r\ntwo\r\n");
    ASSERT_EQ(e->RowCount(), 3);
    // In offsets the first line is 0 to 24, its line break 25 and 26, and "two" starts at 27. So
    // 15 + 8 = 23 crosses the wrap at 20 but no break, 0 + 25 stops just before the break, and 20
    // + 8 = 28 goes beyond it.
    struct Case {
        const char* what;
        int start, length;
        bool want;
    } cases[] = {
        {"within a row", 1, 3, false},          {"over the wrap, within the line", 15, 8, false},
        {"up to the line's end", 0, 25, false}, {"with the line break", 0, 27, true},
        {"into the next line", 20, 8, true},
    };
    for (const Case& c : cases) {
        e->SetSelStart(c.start);
        e->SetSelLength(c.length);
        ASSERT_FALSE(e->IsSelectionEmpty()) << c.what;
        EXPECT_EQ(w->CommandInputs(e).selectionHasLf, c.want) << c.what;
        // A second measure, taken from the selected text itself, guards against a wrong
        // expectation in the table.
        EXPECT_EQ(w->CommandInputs(e).selectionHasLf,
                  e->GetSelText().find('\n') != std::string::npos)
            << c.what << ": as the selected text says";
    }
}

TEST_F(EditorFormTest, ThePopupOffersTheQuickSearchForTheSelection) {
    TEditorForm* w = NewForm();
    Type(w, "0123456789AB");
    // The handler decides which items the popup shows, so it has to run again after the selection
    // changes.
    w->Menu("TBPopupMenuMemo")->aboutToShow();
    EXPECT_FALSE(w->Action("ActionFindSp")->isVisible());
    EXPECT_FALSE(w->Action("ActionDiffNext")->isVisible()) << "not a compare window";
    w->Action("ActionSelectAll")->trigger();
    w->Menu("TBPopupMenuMemo")->aboutToShow();
    EXPECT_TRUE(w->Action("ActionFindSp")->isVisible());
    // The selection has twelve characters; the caption shows the first ten and dots for the rest.
    EXPECT_EQ(w->Action("ActionFindSp")->text().toStdU16String(), u"0123456789... でいきなり検索");
    EXPECT_TRUE(w->Action("ActionPopSelDelete")->isVisible());
}

TEST_F(EditorFormTest, AClickOnTheRulerDrawsAGuideLineAsTheSettingSays) {
    // The setting is fixed before the window is made, so the first check does not depend on its
    // default.
    AppSettings().FClicktatesen = false;
    TEditorForm* w = NewForm();
    EXPECT_FALSE(w->MainEditor()->RulerClickGuideLines());
    AppSettings().FClicktatesen = true;
    // An open window does not look at the settings by itself; this message tells its editors to
    // take them over.
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_SETTINGSCHANGED));
    Pump();
    EXPECT_TRUE(w->MainEditor()->RulerClickGuideLines());
}

TEST_F(EditorFormTest, ThePopupOffersThePhrasePaletteAndTheShapingMenusItems) {
    TEditorForm* w = NewForm();
    QMenu* popup = w->Menu("TBPopupMenuMemo");
    emit popup->aboutToShow();
    const QList<QAction*> items = popup->actions();
    // Positions are compared relative to a known item, so the test does not break when entries are
    // added elsewhere in the popup. indexOf gives -1 for an action that is not in the list.
    const auto at = [&items](QAction* a) { return items.indexOf(a); };
    QAction* palette = popup->findChild<QAction*>(QStringLiteral("popTeikeiIns"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->text(), QStringLiteral("選択して定型句挿入(&J)"));
    const int p = at(palette);
    EXPECT_TRUE(items[p - 1]->isSeparator());
    EXPECT_EQ(items[p - 2], w->Action("ActionShioriView"));
    EXPECT_TRUE(items[p + 1]->isSeparator());
    EXPECT_EQ(items[p + 2], w->Action("ActionComment"));

    QMenu* shaping = w->Menu("popSeikei");
    ASSERT_NE(shaping, nullptr);
    EXPECT_EQ(shaping->menuAction()->text(), QStringLiteral("整形(&E)"));
    // The lists hold the same action objects, not copies, so a command enabled or hidden in one
    // menu is so in the other.
    EXPECT_EQ(shaping->actions(), w->Menu("mnuSeikei")->actions()) << "the same items";
    const int s = at(shaping->menuAction());
    EXPECT_EQ(items[s - 2], w->Action("ActionPopSelDelete"));
    EXPECT_EQ(items[s + 2], w->Action("ActionFind"));

    // The tab-indent conversion under the popup's own caption, following the command.
    QAction* tabs = popup->findChild<QAction*>(QStringLiteral("popTabIndentToSP"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->text(), QStringLiteral("タブインデントをスペースに変換(&M)"));
    EXPECT_FALSE(items.contains(w->Action("ActionTabIndentToSP")));
    EXPECT_EQ(items[at(tabs) - 2], w->Action("ActionFindClip"));
    // The popup's entry is a separate action with its own caption, so its state has to be carried
    // over. The loop ends with it enabled, which the trigger below needs.
    for (bool on : {false, true}) {
        w->Action("ActionTabIndentToSP")->setEnabled(on);
        EXPECT_EQ(tabs->isEnabled(), on);
    }
    w->MainEditor()->Lines().SetText("\tx");
    tabs->trigger();
    EXPECT_EQ(Text(w->MainEditor()).find('\t'), std::string::npos) << "converted";

    popup->popup(QPoint(0, 0));
    Pump();
    EXPECT_TRUE(test::SaveScreenshot(*popup, "editor-popup"));
    popup->close();
    // The palette opens without blocking, as a child of the window, so the test can go on, look
    // for it there and close it.
    palette->trigger();
    Pump();
    auto* shown = w->findChild<tools::TFormTeikeiIns*>();
    ASSERT_NE(shown, nullptr);
    shown->close();
    Pump();
}

namespace {

// The real window on the screen: under an X server (the test run starts one) the
// screen's pixels, elsewhere the window's own rendering.
class EditorWindowScreenshot : public EditorFormTest {
protected:
    static QImage Shoot(TEditorForm* w) {
        // Waits until the window system has really exposed the window, for at most 100 rounds, so
        // a window that never appears does not hang the test.
        for (int i = 0; i < 100 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        // Being exposed does not yet mean being drawn. These further rounds give the paint events
        // time to run.
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (QGuiApplication::platformName() == QStringLiteral("xcb"))
            return w->screen()->grabWindow(w->winId()).toImage();
        return w->grab().toImage();
    }
    // A pixel whose channels differ clearly: colour, not a shade of grey.
    static bool Chromatic(QRgb p) {
        // The distance between the strongest and the weakest channel. A grey such as 90, 90, 90
        // gives 0 and a pure blue 255; the limit of 60 leaves out the faint tints of smoothed
        // text.
        const int hi = std::max({qRed(p), qGreen(p), qBlue(p)});
        const int lo = std::min({qRed(p), qGreen(p), qBlue(p)});
        return hi - lo > 60;
    }
};

}  // namespace

TEST_F(EditorWindowScreenshot, TheWindowShowsAColouredSqlFileWithJapaneseTextAndNamesIt) {
    const std::string file =
        File("schema.sql", foundation::WideToSJIS(u"-- 社員の一覧\r\n"
                                                  u"SELECT name, '東京' FROM employees\r\n"
                                                  u" WHERE id = 1;\r\n"));
    TEditorForm* w = OpenForm(file);
    w->resize(720, 320);
    w->show();
    // Under X the picture is taken from the screen, so a window lying on top would be in it.
    w->raise();
    const QImage shot = Shoot(w);
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    // The platform's name is part of the file name, so pictures from an X server and from another
    // platform lie side by side.
    const std::string name =
        "editor-window-" + QGuiApplication::platformName().toStdString() + ".png";
    ASSERT_TRUE(shot.save(QString::fromStdString((folder / name).string())));

    EXPECT_EQ(Title(w), u"schema.sql") << "the caption names the file";
    ASSERT_FALSE(shot.isNull());
    // The editor's part of the shot: it is not blank, it has dark text and coloured words.
    const QWidget* host = w->HostOf(w->MainEditor());
    // The editor's rectangle in the window's coordinates. Menus, bars and their coloured icons are
    // left out, so the counts below speak for the text alone.
    const QRect area(host->mapTo(w, QPoint(0, 0)), host->size());
    std::set<QRgb> colours;
    int dark = 0, chromatic = 0;
    // The loops also stop at the edge of the picture, because it can be smaller than the area
    // worked out from the widgets.
    for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            colours.insert(p);
            if (qGray(p) < 100) ++dark;
            if (Chromatic(p)) ++chromatic;
        }
    // The limits are set low on purpose: fonts and smoothing differ between systems, and the test
    // asks whether text and colour are there, not how much.
    EXPECT_GT(colours.size(), 4u) << "the window is not blank";
    EXPECT_GT(dark, 100) << "text is drawn";
    EXPECT_GT(chromatic, 50) << "the SQL words are coloured";
}
