// Every dialog of the editor program, opened the user's way (its command in an editor window
// or the compare window, or the question the program asks), looked at as it shows: under the
// dark theme its marks and fields are readable and its picture is kept; on a small screen with
// a window manager (the run on 1024x768 and 1024x600 screens) it lies wholly on the screen
// with its frame, its minimum size included.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/DialogLooks.h"
#include "common/WindowManager.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/DialogsInWorkArea.h"
#include "shell/app/SharedProcedures.h"
#include "shell/commands/MacroCommands.h"
#include "shell/dialogs/SameFileDialog.h"
#include "shell/documents/EncodingDialogs.h"
#include "shell/window/DiffForm.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/controls/KestoTBXEdit.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/theme/ThemeStyles.h"

using namespace tev;
using namespace tev::shell;

namespace {

// One dialog and the way to bring it up. The name also serves as the trace label, the key that
// only_ filters by and the last part of the picture's file name, so it must be unique and fit for
// a file name.
struct TEntry {
    std::string name;
    // Opens the dialog from the window (or the compare window, when the entry says so).
    std::function<void(TEditorForm& window, TDiffForm& compare)> open;
};

// The lambda keeps the bare pointer, not a copy of the text, so the action name must outlive the
// entry; the string literals in Catalogue do. A missing action fails the assertion, which leaves
// only the lambda, and EveryDialog goes on to the next entry.
TEntry Command(const char* action, const std::string& name) {
    return {name, [action](TEditorForm& window, TDiffForm&) {
                QAction* a = window.Action(action);
                ASSERT_NE(a, nullptr) << action;
                a->trigger();
            }};
}

// Same as Command, but the action is looked up in the compare window, so that window must still be
// alive when the entry is opened.
TEntry CompareCommand(const char* action, const std::string& name) {
    return {name, [action](TEditorForm&, TDiffForm& compare) {
                QAction* a = compare.Action(action);
                ASSERT_NE(a, nullptr) << action;
                a->trigger();
            }};
}

// Built afresh for each EveryDialog call. The entries run in this order on the same windows, so an
// entry that changes something lasting belongs at the end.
std::vector<TEntry> Catalogue() {
    return {
        Command("ActionFileOpen", "open"),
        Command("ActionFileSaveAs", "save-as"),
        Command("ActionShiteiOpen", "open-by-name"),
        Command("ActionPrinterSetup", "page-setup"),
        Command("ActionPreview", "preview"),
        Command("ActionPrint", "print"),
        Command("ActionFind", "find"),
        Command("ActionReplace", "replace"),
        Command("ActionSearchALL", "search-all"),
        Command("ActionGyo", "go-to-line"),
        Command("ActionWrapShitei", "wrap-width"),
        Command("ActionShioriView", "bookmarks"),
        Command("ActionPrefs", "settings"),
        Command("ActionExtPrefs", "display-settings"),
        Command("ActionExecFountain", "highlight-settings"),
        Command("ActionUserFountain", "user-highlight-settings"),
        Command("ActionToolbar", "toolbar-settings"),
        Command("ActionKeyAssign", "key-assignment"),
        Command("ActionTheme", "theme"),
        Command("ActionStatusbar", "status-bar-settings"),
        Command("ActionGFile", "external-files"),
        Command("ActionFavoritePrefs", "favourite-folders"),
        Command("mnuOpenWithPrefs", "open-with-settings"),
        Command("ActionTeikeiSettei", "phrases"),
        Command("ActionWriteToIni", "settings-export"),
        Command("ActionReadFromIni", "settings-import"),
        Command("ActionZenkaku", "full-width"),
        Command("ActionHankaku", "half-width"),
        Command("ActionDelDup", "duplicate-lines"),
        Command("ActionExchangeEncode", "encoding-change"),
        Command("ActionDelGyoTop", "delete-at-column"),
        Command("ActionInsertGyoTop", "insert-at-column"),
        Command("ActionWideCount", "character-count"),
        Command("ActionFileBytes", "file-size"),
        Command("ShowModal1", "about"),
        Command("ActionTextDiff", "compare-choice"),
        CompareCommand("ActionDiffSub", "compare-line-text"),
        {"phrase-palette", [](TEditorForm& window, TDiffForm&) { PhrasePaletteCommand(window); }},
        {"colour",
         [](TEditorForm& window, TDiffForm&) {
             platform::TColor colour = 0x00FF00;
             ExecuteColorDialog(&window, colour);
         }},
        {"same-file",
         [](TEditorForm& window, TDiffForm&) { AskSameFile(&window, window.FileName(), nullptr); }},
        {"encoding-choice",
         [](TEditorForm& window, TDiffForm&) {
             // The question is filled in by hand, so the dialog comes up without a file of
             // doubtful encoding having to be opened.
             TEncodingQuestion question;
             question.kind = TEncodingQuestionKind::ChooseBetweenTwo;
             question.fileName = window.FileName();
             question.text1 = u"あいう";
             question.text2 = u"縺ゅ＞縺";
             RunEncodingDialog(&window, question);
         }},
        // Last: from here on the program's own message form answers.
        {"message",
         [](TEditorForm& window, TDiffForm&) {
             // With the callback emptied and the form installed, the error message becomes a
             // dialog that passes through the modal hook and is looked at like the others.
             foundation::SetShowOwnedMessage({});
             uikit::InstallMessageForm();
             foundation::MsgErrorAbort(static_cast<QWidget*>(&window),
                                       u"ファイルが存在しません。\r\n/tmp/どこにもない.txt");
         }},
    };
}

// Brings each dialog to one inspection function. A modal dialog arrives through the modal hook
// while its command is still running; one that stays open is found afterwards by EveryDialog among
// the new visible top-level windows. Both paths end in Look, which counts them.
class DialogCatalogue : public test::RealWindowFixture {
protected:
    DialogCatalogue() {
        platform::KeepDialogsInWorkArea();
        // Stands in for exec, so no modal loop starts and the test never waits for a user. The
        // command that opened the dialog gets Rejected back and carries on as after a cancel.
        uikit::SetModalHook([this](QDialog& dialog) {
            Look(dialog);
            dialog.done(QDialog::Rejected);
            return int(QDialog::Rejected);
        });
    }
    // The hook holds this fixture's pointer and must be gone before the fixture is. The theme
    // outlives the fixture too, so it is put back for the tests that follow.
    ~DialogCatalogue() override {
        uikit::SetModalHook({});
        uikit::UseStoredTheme("Default");
    }

    // Opens every dialog of the catalogue, `look` at each as it shows; `lookAtWindows`, when
    // given, looks at the editor window and the compare window first.
    void EveryDialog(std::function<void(QDialog&, const std::string&)> look,
                     const std::function<void(QWidget&, const std::string&)>& lookAtWindows = {}) {
        // Set before anything opens: the modal hook calls look_ through Look, and calling an empty
        // std::function throws.
        look_ = std::move(look);
        // The file dialogs open in a folder of a long path, as a user's may be.
        std::string deep = box_ / "home";
        for (int i = 0; i < 4; ++i)
            deep += "/とても長い名前のフォルダがここにも続いています" + std::to_string(i);
        // The folder has to exist before it is set as the last dialog folder.
        std::filesystem::create_directories(deep);
        AppSettings().FLastDialogDir = W(deep);
        std::string lines;
        for (int i = 1; i <= 30; ++i) lines += "行" + std::to_string(i) + " text\r\n";
        TEditorForm* window = OpenForm(File("catalogue.txt", lines));
        window->show();
        TEditorForm* left = OpenForm(File("left.txt", "a\r\nb\r\n"));
        TEditorForm* right = OpenForm(File("right.txt", "a\r\nc\r\n"));
        // A QPointer turns null if the window is destroyed by something else, which the delete at
        // the end relies on.
        QPointer<TDiffForm> compare = TDiffForm::OpenCompareWindow(left->Id(), right->Id());
        ASSERT_TRUE(compare);
        compare->show();
        // The comparison must be finished before the compare window is looked at or its commands
        // run.
        compare->WaitForComparison();
        // Two more windows, so that the compare command asks which to compare with.
        OpenForm(File("third.txt", "x\r\n"));
        OpenForm(File("fourth.txt", "y\r\n"));
        Settle();
        if (lookAtWindows) {
            lookAtWindows(*window, "editor-window");
            lookAtWindows(*compare, "compare-window");
        }
        for (const TEntry& entry : Catalogue()) {
            if (!only_.empty() && !only_.count(entry.name)) continue;
            SCOPED_TRACE(entry.name);
            name_ = entry.name;
            // Counted per entry, so that a command which opens nothing is reported under its own
            // name and not hidden by the dialogs before it.
            looked_ = 0;
            // Whatever is visible now does not belong to this entry. The two scans below skip it,
            // so a dialog left from earlier is neither looked at nor closed on this entry's
            // account.
            std::set<QWidget*> before;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible()) before.insert(top);
            // Activation and selection are renewed for each entry, since the dialog before may
            // have disturbed either. The selection runs from row 0, column 0 to row 3, column 2,
            // well inside the 30 lines, and UpdateSelectionCommands then brings the commands that
            // depend on it up to date before one is triggered.
            QApplication::setActiveWindow(window);
            TWindowEditor* editor = window->MainEditor();
            editor->SetRowCol(0, 0);
            editor->StartSelection();
            editor->SetRowCol(3, 2);
            editor->ExtendSelection();
            window->UpdateSelectionCommands();
            // For a modal dialog, Look has already run and the dialog is rejected when this
            // returns. One that stays open is still visible and is handled by the scan after
            // Settle.
            entry.open(*window, *compare);
            Settle();
            // The dialogs that stay open beside the window.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top);
                    dialog && dialog->isVisible() && !before.count(top))
                    Look(*dialog);
            EXPECT_GE(looked_, 1) << "no dialog opened";
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top);
                    dialog && dialog->isVisible() && !before.count(top))
                    dialog->close();
            Settle();
            // Ordinary event processing outside an event loop leaves deferred deletions waiting.
            // Sending them here destroys the closed dialogs that use deleteLater before the next
            // entry takes its list of windows.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window->SetOwnedDialogState(0);
        }
        // The setting is off just while the compare window is destroyed, then set to true, not to
        // a remembered value. Deleting a null pointer does nothing if the window has already gone.
        AppSettings().FNeoSDI = false;
        delete compare.data();
        AppSettings().FNeoSDI = true;
    }

    // Expects look_ and name_ to be set by EveryDialog. The dialog is shown and settled first,
    // with framed_ telling whether a window manager's frame is to be reckoned with.
    void Look(QDialog& dialog) {
        ++looked_;
        test::ShowAndSettle(dialog, framed_);
        look_(dialog, name_);
    }

    // The whole screen on an X server, the dialog alone elsewhere.
    static void SaveScreen(QDialog& dialog, const std::string& name) {
        // parent_path drops the last part, so a TEV_BIN_DIR of /w/bin gives /w/screenshots. A
        // picture of the same name is overwritten, which is why callers put the theme, platform or
        // screen size into the name.
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        const QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb")
                                 ? dialog.screen()->grabWindow(0)
                                 : dialog.grab();
        EXPECT_TRUE(shot.save(QString::fromStdString((folder / (name + ".png")).string())));
    }

    std::function<void(QDialog&, const std::string&)> look_;
    std::string name_;
    int looked_ = 0;
    // A window manager frames the dialogs.
    bool framed_ = false;
    // The entries opened; all when empty.
    std::set<std::string> only_;
};

TEST_F(DialogCatalogue, UnderTheDarkThemeEveryDialogShowsItsMarksAndFieldsReadably) {
    // The theme is set in the preferences and in the kit before EveryDialog opens a window, so the
    // windows are created under it.
    Hidden().Prefs().Vars.FThemeString = "Ruvev";
    uikit::UseStoredTheme("Ruvev");
    // Chooses the picture's prefix, so a run on X and an offscreen run do not overwrite each
    // other's pictures.
    const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
    EveryDialog(
        [onX](QDialog& dialog, const std::string& name) {
            test::ExpectMarksAndFieldsReadable(dialog, name);
            SaveScreen(dialog, std::string(onX ? "ruvev-" : "ruvev-offscreen-") + name);
        },
        [](QWidget& window, const std::string& name) {
            window.activateWindow();
            QApplication::processEvents();
            // The compare window's option bar keeps the desktop's light grey.
            test::ExpectMarksAndFieldsReadable(window, name);
        });
}

TEST_F(DialogCatalogue, OnASmallScreenEveryDialogOpensWhollyOnItWithItsFrame) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs an X server";
    // A local of the test body, so it lives until the last dialog has been looked at. framed_ is
    // set only after it is known to run.
    test::TWindowManager manager;
    if (!manager.Running()) GTEST_SKIP() << "no window manager";
    framed_ = true;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Keeps runs on different screens apart: on 1024x600 the find dialog is saved as
    // dialog-on-1024x600-find.png.
    const std::string size = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    EveryDialog([&size](QDialog& dialog, const std::string& name) {
        test::ExpectWhollyInWorkArea(dialog, name);
        SaveScreen(dialog, "dialog-on-" + size + "-" + name);
    });
}

// The lists of words and extensions are the kit's memos, in a frame that lights up while the
// memo has the focus.
TEST_F(DialogCatalogue, TheHighlightAndDisplaySettingsListsAreMemosThatLightUpWhileFocused) {
    // These must match names in Catalogue exactly. An unmatched one would simply be skipped, and
    // the comparison of seen with only_ at the end is what notices it.
    only_ = {"highlight-settings", "user-highlight-settings", "display-settings"};
    std::set<std::string> seen;
    EveryDialog([&seen](QDialog& dialog, const std::string& name) {
        const QList<QPlainTextEdit*> memos = dialog.findChildren<QPlainTextEdit*>();
        ASSERT_FALSE(memos.isEmpty()) << name;
        for (QPlainTextEdit* memo : memos)
            EXPECT_NE(dynamic_cast<uikit::TTBXKestoMemo*>(memo), nullptr)
                << name << " " << memo->objectName().toStdString();
        // Takes the last memo not hidden within the dialog, as on a tab page that is not showing,
        // because a hidden widget cannot take the focus.
        QPlainTextEdit* memo = nullptr;
        for (QPlainTextEdit* m : memos)
            if (m->isVisibleTo(&dialog)) memo = m;
        ASSERT_NE(memo, nullptr) << name;
        // A widget has the focus only in the active window. The focus is first parked on a button,
        // so the picture taken before really shows the memo without it.
        QApplication::setActiveWindow(&dialog);
        dialog.findChild<QPushButton*>()->setFocus();
        QApplication::processEvents();
        const QImage before = memo->grab().toImage();
        memo->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(memo->hasFocus()) << name;
        const QImage focused = memo->grab().toImage();
        // The frame's ring, two pixels wide, changes.
        int changed = 0;
        // Only the outer two pixels on each side count, so a caret or text changing inside does
        // not. In a 200 by 100 memo the ring has 2 * 2 * 200 + 2 * 2 * 96 = 1184 pixels, and more
        // than 200 must change.
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if ((x < 2 || y < 2 || x >= before.width() - 2 || y >= before.height() - 2) &&
                    before.pixel(x, y) != focused.pixel(x, y))
                    ++changed;
        EXPECT_GT(changed, before.width()) << name << ": the frame lights up";
        // Reached only when no assertion above has left the lambda, so a dialog that failed early
        // is missing from the set as well.
        seen.insert(name);
    });
    EXPECT_EQ(seen, only_);
}

}  // namespace
