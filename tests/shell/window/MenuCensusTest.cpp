// Every item a user meets in an editor window (the menu bar with its submenus, the editor
// popup, the tab popup, the toolbar's popup and the toolbar) tried in turn on a Shift-JIS
// document with a selection, a second window open: each item that is shown and enabled does
// something a user can see (the text, the caret or selection, the clipboard, a dialog, a
// message, a window, a check, a program asked for), except the few listed below with what
// they have to act on missing here.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <mutex>
#include <set>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "editorctl/base/KestoKeyMacro.h"
#include "foundation/ShellThreads.h"
#include "shell/actions/RunTimeMenus.h"
#include "shell/app/GrepLaunch.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/DoubleClick.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/FileCommands.h"
#include "shell/commands/FolderCommands.h"
#include "shell/commands/MacroCommands.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorWindows.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Items that may do nothing with this document, and why.
const std::map<std::string, std::string> kNothingToActOn = {
    {"ActionFindNext", "nothing has been searched for yet"},
    {"ActionFindPrev", "nothing has been searched for yet"},
    {"ActionFindErase", "no find marks are shown"},
    {"ActionGotoNextRowmark", "no simple bookmark is set"},
    {"ActionGotoPrevRowmark", "no simple bookmark is set"},
    {"ActionClearShiori", "no bookmark is set"},
    {"ActionRedo", "nothing was undone"},
    {"ActionFileSaveAll", "no document is modified"},
    {"ActionWrapNone", "the text is not wrapped already"},
    {"ActionWraptoCRLF", "word wrap is off, so there are no wraps to break at"},
    {"mnuFileHistory1", "the file is the one open in this window"},
    {"標準", "the standard display settings are in use already"},
    {"ActionDeleteCRLFCRLF", "the selection holds no empty line"},
    {"TBItemStrong0", "the SQL highlighter colours this document already"},
    {"ActionExecMacro", "the macro recorded is empty"},
    {"プライマリモニタ", "the window is on that monitor already"},
    {"モニタ 0", "the window is on that monitor already"},
    {"census.sql", "the window listed is the active one"},
};

struct TItem {
    std::string where;  // the menu's path
    QPointer<QAction> action;
};

class MenuCensusTest : public test::RealWindowFixture {
protected:
    MenuCensusTest() {
        // Some commands report from a worker thread.
        auto note = [this](const std::string& what) {
            const std::lock_guard<std::mutex> lock(effectsMutex);
            effects.push_back(what);
        };
        foundation::TShellThreadHooks shell;
        shell.StartProgram = [note](const std::vector<std::string>& argv, const std::string&) {
            note("start " + (argv.empty() ? std::string() : argv[0]));
            return true;
        };
        shell.OpenWithDesktop = [note](const std::string& target, const std::string&) {
            note("open " + target);
            return true;
        };
        foundation::SetShellThreadHooks(shell);
        TFolderCommandHooks folders;
        folders.StartProgram = shell.StartProgram;
        folders.ShowFolder = [note](const std::u16string&) { note("show folder"); };
        folders.ChooseFolder = [note](TBasicEditorForm&, const std::u16string&) {
            note("choose folder");
            return std::optional<std::u16string>();
        };
        SetFolderCommandHooks(folders);
        SetAddressLauncher([note](const TAddressLaunch&) { note("address"); });
        SetFileNameQuery([note](TBasicEditorForm&, TFileNameQueryKind) {
            note("file name asked");
            return std::u16string();
        });
        SetFileListQuery([note](TBasicEditorForm&, std::u16string_view, const TOpenDialogOptions&) {
            note("files asked");
            return std::optional<TOpenDialogAnswer>();
        });
        SetMacroFileQuery([note](TBasicEditorForm&, bool) {
            note("macro file asked");
            return std::u16string();
        });
        SetProgramQuery([note](TBasicEditorForm&) {
            note("program asked");
            return std::u16string();
        });
        SetGrepProgramPath(u"/nonexistent/TevGrep");
        uikit::SetModalHook([note](QDialog& dialog) {
            note(std::string("modal ") + dialog.metaObject()->className());
            // Closed as the user's Cancel closes it, so that its window is free again.
            dialog.done(QDialog::Rejected);
            return int(QDialog::Rejected);
        });
    }
    ~MenuCensusTest() override {
        uikit::SetModalHook({});
        SetFileNameQuery({});
        SetFileListQuery({});
        SetMacroFileQuery({});
        SetProgramQuery({});
        SetAddressLauncher({});
        SetFolderCommandHooks({});
        foundation::SetShellThreadHooks({});
        SetGrepProgramPath({});
    }

    // What a user can see of the program, in one text.
    std::string Picture() {
        std::string p;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                p += std::string(top->metaObject()->className()) + ":" +
                     top->windowTitle().toStdString() + ":" +
                     std::to_string(int(top->windowState())) + ":" + std::to_string(top->x()) +
                     "," + std::to_string(top->y()) + "," + std::to_string(top->width()) + "," +
                     std::to_string(top->height()) + "\n";
        for (TBasicEditorTevForm* window : EditorWindows()) {
            auto* w = dynamic_cast<TEditorForm*>(window);
            if (!w || w->Destroying()) continue;
            for (TWindowEditor* e : {w->MainEditor(), w->SplitEditor()}) {
                if (!e) continue;
                p += Text(e) + "|" + std::to_string(e->Row()) + "," + std::to_string(e->Col()) +
                     "|" + std::to_string(e->GetSelStart()) + "+" +
                     std::to_string(e->GetSelLength()) + "|" + std::to_string(e->TopRow()) + "|" +
                     std::to_string(e->WordWrap()) + std::to_string(e->ReadOnly()) +
                     std::to_string(e->SelectionMode()) + std::to_string(e->Overwrite()) + "\n";
                for (int row = 0; row < e->RowCount(); ++row)
                    p += std::to_string(e->GetRowMarks(row)) + ",";
                p += "\n";
            }
            // The status bar's labels: the highlighter, the display settings, messages.
            for (QLabel* label : w->statusBar()->findChildren<QLabel*>())
                p += label->text().toStdString() + "|";
            for (QAction* a : w->actions())
                if (a->isCheckable())
                    p += a->objectName().toStdString() + std::to_string(a->isChecked());
        }
        if (QWidget* active = QApplication::activeWindow())
            p += "\nactive " + active->windowTitle().toStdString();
        p += "\nclipboard " + QApplication::clipboard()->text().toStdString();
        p += "\nfavourites " + std::to_string(AppSettings().FSpecialDocList2.Count());
        p += "\ntoolbar " + std::to_string(AppSettings().FShowMainToolbar);
        return p;
    }

    // The items of a menu as a user opens it, submenus after their own opening.
    static void Collect(QMenu& menu, const std::string& where, std::vector<TItem>& items) {
        menu.aboutToShow();
        for (QAction* a : menu.actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const std::string path = where + " > " + a->text().toStdString();
            if (a->menu()) {
                if (a->isEnabled()) Collect(*a->menu(), path, items);
                continue;
            }
            items.push_back({path, a});
        }
    }

    void Reset(TEditorForm* w) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible())
                dialog->close();
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (editorctl::TKestoKeyMacro* macro = KeyMacro1();
            macro && macro->State() == engine::TKeyMacro::msRecording)
            macro->EndRecord();
        QApplication::setActiveWindow(w);
        TWindowEditor* e = w->MainEditor();
        if (w->HasSplitEditor()) w->CloseSplitEditor();
        w->SetReadOnly(false);
        e->SetReadOnly(false);
        e->SetSelectionMode(false);
        e->AssignText(kText);
        e->SetRowCol(0, 0);
        e->StartSelection();
        e->SetRowCol(3, 0);
        e->ExtendSelection();
        w->HostOf(e)->setFocus();
        WindowBarsOf(w)->WindowListChanged();
        // A word of the document below the selection, for the search with the clipboard's text.
        QApplication::clipboard()->setText(QStringLiteral("example"));
        Settle();
        w->UpdateEditorCommands();
        w->UpdateSelectionCommands();
        w->UpdateClipboardCommands();
    }

    // Something for each conversion of the selection (its first three lines): blanks at both
    // ends, full-width letters and space, both kanas, an indentation of spaces, a comment.
    static inline const std::string kText = foundation::WideToSJIS(
        u"  SELECT 社員名,\tひらカタＡＢ　x  \r\n"
        u"        where (a = 'ｶﾅ') -- note\t\r\n"
        u"--コメント行\r\n"
        u"http://example.com  \r\n");
    std::mutex effectsMutex;
    std::vector<std::string> effects;
    bool Noted() {
        const std::lock_guard<std::mutex> lock(effectsMutex);
        return !effects.empty();
    }
};

// A place the user meets items in: it opens (updating its items' states as it does) and lists
// them in order.
using TSource =
    std::function<void(TEditorForm& window, TEditorForm& other, std::vector<TItem>& items)>;

TEST_F(MenuCensusTest, EveryShownAndEnabledItemDoesWhatItSays) {
    const std::string file = File("census.sql", kText);
    const std::string otherFile = File("other.txt", "other\r\n");
    QPointer<TEditorForm> w = OpenForm(file);
    QPointer<TEditorForm> other = OpenForm(otherFile);

    const std::vector<std::pair<std::string, TSource>> sources = {
        {"menu bar",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             for (QAction* top : window.menuBar()->actions())
                 if (top->menu() && top->isVisible())
                     Collect(*top->menu(), top->text().toStdString(), items);
         }},
        {"editor popup",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             Collect(*window.Menu("TBPopupMenuMemo"), "popup", items);
         }},
        {"tab popup",
         [](TEditorForm& window, TEditorForm& second, std::vector<TItem>& items) {
             TWindowBars* bars = WindowBarsOf(&window);
             bars->WindowListChanged();
             int index = 0;
             for (std::size_t i = 0; i < bars->Entries().size(); ++i)
                 if (bars->Entries()[i].Handle == second.Id()) index = static_cast<int>(i);
             bars->OpenTabPopup(index, QPoint(10, 10));
             bars->TabPopup()->close();
             Collect(*bars->TabPopup(), "tab", items);
         }},
        {"toolbar popup",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             Collect(*window.findChild<QMenu*>(QStringLiteral("TBXPopupToolbar")), "toolbar popup",
                     items);
         }},
        {"toolbar",
         [](TEditorForm& window, TEditorForm&, std::vector<TItem>& items) {
             QToolBar* bar = WindowBarsOf(&window)->MainToolbar();
             for (QAction* a : bar->actions())
                 if (qobject_cast<QToolButton*>(bar->widgetForAction(a)) && a->isVisible())
                     items.push_back({"toolbar > " + a->text().toStdString(), a});
         }},
    };

    // No outside program is found to start: what would start one says so instead.
    test::TempFolder bin;
    test::ScopedEnv path("PATH", bin.Path().c_str());
    int total = 0, shown = 0, enabled = 0, acted = 0;
    std::vector<std::string> idle, busy;
    for (const auto& [sourceName, source] : sources) {
        for (std::size_t i = 0;; ++i) {
            if (!w) w = OpenForm(file);
            if (!other) other = OpenForm(otherFile);
            Reset(w);
            if (w->OwnedDialogState() != 0 && i > 0)
                busy.push_back(sourceName + " item " + std::to_string(i - 1));
            std::vector<TItem> items;
            source(*w, *other, items);
            if (i >= items.size()) break;
            const TItem& item = items[i];
            std::string name = item.action->objectName().toStdString();
            if (name.empty()) name = item.action->text().toStdString();
            // Ending the program is tried last, alone.
            if (name == "ExitAll1") continue;
            ++total;
            if (!item.action->isVisible()) continue;
            ++shown;
            if (!item.action->isEnabled()) continue;
            ++enabled;
            {
                const std::lock_guard<std::mutex> lock(effectsMutex);
                effects.clear();
            }
            questions.clear();
            const std::string before = Picture();
            item.action->trigger();
            Settle();
            const auto changed = [&] {
                return Noted() || !questions.empty() || !w || !other || Picture() != before;
            };
            // A worker reports a moment later.
            const bool did = changed() || QTest::qWaitFor(
                                              [&] {
                                                  Settle();
                                                  return changed();
                                              },
                                              1000);
            if (did)
                ++acted;
            else if (!kNothingToActOn.contains(name))
                idle.push_back(item.where + " (" + name + ")");
        }
    }
    std::string list;
    for (const std::string& item : idle) list += "\n  " + item;
    EXPECT_TRUE(idle.empty()) << "enabled items that did nothing:" << list;
    std::string stuck;
    for (const std::string& item : busy) stuck += "\n  " + item;
    EXPECT_TRUE(busy.empty()) << "the window stayed busy with a closed dialog after:" << stuck;
    std::printf("census: %d items, %d shown, %d enabled, %d did what they say\n", total, shown,
                enabled, acted);

    // "すべて終了(&Q)" of the file menu ends every window.
    Reset(w);
    w->Action("ExitAll1")->trigger();
    Settle();
    EXPECT_TRUE(w.isNull() || w->Destroying());
    EXPECT_TRUE(other.isNull() || other->Destroying());
}

}  // namespace
