// What the screen shows of an editor window, on an X server that openbox manages without a
// compositor, after each way the window can be covered and shown again: a sibling window raised
// over it and back, every dialog of its menus closed over it (at the default size and
// maximised), another program's window, minimising, another desktop. Each time the screen's
// picture of the window is compared with what the window draws of itself now; the picture of
// another window or of a closed dialog fails. And the other pane of a split window after each
// edit, against its picture painted afresh.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "common/PaintedOnScreen.h"
#include "common/Screenshot.h"
#include "foundation/CharCode.h"
#include "platform/qt/ControlHost.h"
#include "shell/window/EditorWindows.h"
#include "shell/window/OpenboxWindowFixture.h"
#include "uikit/bars/KestoSplitter.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Lines of text that fill the window, unlike another window's.
std::string Lines(const std::string& mark, int count, int width) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = mark + " " + std::to_string(i) + " ";
        while (static_cast<int>(line.size()) < width) line += mark;
        text += line + "\r\n";
    }
    return text;
}

class WindowPictureOnX : public test::OpenboxWindowFixture {
protected:
    // How many of the window's pixels on the screen differ from what it draws of itself.
    static double Difference(QWidget* w, QImage* screen = nullptr) {
        const QRect place = w->geometry();
        const QImage shown =
            w->screen()
                ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (screen) *screen = shown;
        if (shown.size() != own.size()) return 1.0;
        qint64 differ = 0;
        for (int y = 0; y < own.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(own.constScanLine(y));
            for (int x = 0; x < own.width(); ++x)
                if (a[x] != b[x]) ++differ;
        }
        return double(differ) / (double(own.width()) * own.height());
    }

    // The screen comes to show the window's own picture, and keeps it: a caret's blink may
    // differ, nothing more.
    static void ExpectShowsItself(QWidget* w, const std::string& what) {
        SCOPED_TRACE(what);
        constexpr double kCaretAndNoMore = 0.002;
        QImage screen;
        const bool shown = WaitFor([&] { return Difference(w, &screen) < kCaretAndNoMore; }, 4000);
        if (shown) {
            // Still so a moment later: nothing stale comes back.
            QTest::qWait(300);
            Settle();
        }
        const double difference = Difference(w, &screen);
        if (difference >= kCaretAndNoMore) {
            const std::filesystem::path folder =
                std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
            std::filesystem::create_directories(folder);
            std::string name = "window-picture-failed-" + what + ".png";
            for (char& c : name)
                if (c == ' ' || c == '/') c = '-';
            screen.save(QString::fromStdString((folder / name).string()));
        }
        EXPECT_LT(difference, kCaretAndNoMore)
            << "the screen shows something else where the window is";
    }

    // A letter typed at the document's start through the X server is drawn as it goes in;
    // then it is taken back.
    static void TypeAndSee(TEditorForm* w, char letter, const std::string& what) {
        Xdotool({"key", QString(QChar(letter))});
        ASSERT_TRUE(WaitFor([&] { return Text(w->MainEditor()).front() == letter; }));
        ExpectShowsItself(w, what);
        Xdotool({"key", "BackSpace"});
        ASSERT_TRUE(WaitFor([&] { return Text(w->MainEditor()).front() != letter; }));
    }

    // A top-level widget shown now that was not among `before`.
    static QWidget* NewTopLevel(const std::set<QWidget*>& before) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && !before.count(top) && top->windowType() != Qt::Popup &&
                top->windowType() != Qt::ToolTip && !top->inherits("QMenu"))
                return top;
        return nullptr;
    }

    // Runs `open` (which may run a modal dialog's loop until the dialog closes), and presses
    // `key` in the dialog it brings up once that is active: the presses come from a timer,
    // so that they reach a dialog whose loop holds the test. False when no dialog came up or
    // it stayed open.
    static bool AnswerDialog(const std::function<void()>& open, const QString& key,
                             QPointer<QWidget>* shown = nullptr) {
        std::set<QWidget*> before;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible()) before.insert(top);
        QPointer<QWidget> dialog;
        QElapsedTimer seen;
        bool pressed = false;
        QTimer answer;
        answer.setInterval(50);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (!dialog) {
                dialog = NewTopLevel(before);
                if (dialog) seen.start();
                return;
            }
            // A moment for the desktop to give it the keys.
            if (pressed || !dialog->isActiveWindow() || seen.elapsed() < 200) return;
            pressed = true;
            Xdotool({"key", key});
        });
        answer.start();
        QTimer::singleShot(0, open);
        const bool done = WaitFor([&] { return pressed && (!dialog || !dialog->isVisible()); });
        answer.stop();
        if (shown) *shown = dialog;
        return done;
    }
};

}  // namespace

TEST_F(WindowPictureOnX, TwoWindowsAtOnePlaceRaisedInTurnEachShowsItsOwnText) {
    TEditorForm* a = OpenForm(File("a.txt", Lines("AAAA", 60, 90)));
    TEditorForm* b = OpenForm(File("b.txt", Lines("b", 8, 12)));
    for (TEditorForm* w : {a, b}) w->move(40, 40);
    Settle();
    for (int round = 0; round < 6; ++round) {
        for (TEditorForm* w : {a, b}) {
            ASSERT_TRUE(Activate(w));
            ExpectShowsItself(w, w == a ? "a raised" : "b raised");
            // The next key goes into the document shown, and the screen follows it.
            TypeAndSee(w, 'x', w == a ? "a typed into" : "b typed into");
        }
    }
    SaveScreen("window-picture-raised.png");
    // The window manager's own switch.
    for (int round = 0; round < 4; ++round) {
        TEditorForm* next = a->isActiveWindow() ? b : a;
        Xdotool({"key", "alt+Tab"});
        ASSERT_TRUE(WaitFor([next] { return next->isActiveWindow(); }));
        ExpectShowsItself(next, next == a ? "a by alt+Tab" : "b by alt+Tab");
    }
    // The one above minimised, then a third window opened over both and closed, as a file
    // handed to the program opens one.
    ASSERT_TRUE(Activate(b));
    Xdotool({"windowminimize", "--sync", QString::number(b->winId())});
    ASSERT_TRUE(WaitFor([b] { return b->isMinimized(); }));
    ExpectShowsItself(a, "b minimised over a");
    TEditorForm* c = OpenForm(File("c.txt", Lines("c", 3, 5)));
    c->move(40, 40);
    ASSERT_TRUE(Activate(c));
    ExpectShowsItself(c, "c opened over a");
    c->close();
    ASSERT_TRUE(WaitFor([c = QPointer<TEditorForm>(c)] { return !c || !c->isVisible(); }));
    ExpectShowsItself(a, "c closed over a");
    ASSERT_TRUE(Activate(a));
    TypeAndSee(a, 'x', "a typed into after c closed");
}

// Every dialog the menus open, closed over a window of the default size and over a maximised
// one: the window shows itself again at once, and what is typed next.
TEST_F(WindowPictureOnX, EveryDialogClosedOverTheWindowLeavesItsOwnPicture) {
    TEditorForm* w = OpenForm(File("dialogs.txt", Lines("本文です", 60, 90)));
    ASSERT_NE(w, nullptr);
    const char* const dialogs[] = {
        "ActionFileOpen",       "ActionFileSaveAs",   "ActionPrinterSetup", "ActionPrefs",
        "ActionExecFountain",   "ActionUserFountain", "ActionExtPrefs",     "ActionToolbar",
        "ActionTheme",          "ActionStatusbar",    "ActionKeyAssign",    "ActionFind",
        "ActionReplace",        "ActionGyo",          "ActionTeikeiSettei", "ActionGFile",
        "ActionFavoritePrefs",  "ActionWriteToIni",   "ActionReadFromIni",  "ActionZenkaku",
        "ActionHankaku",        "ActionInsertGyoTop", "ActionDelGyoTop",    "ActionShiteiCRLF",
        "ActionExchangeEncode", "ActionShiteiOpen",   "ActionWideCount",    "ActionFileBytes",
        "ActionExecMacros",     "ActionReadMacro",    "ActionSaveMacro",    "ActionConcatiGyoEndO",
    };
    TWindowEditor* editor = w->MainEditor();
    // Text on the clipboard, for the commands that add it to the lines.
    QApplication::clipboard()->setText(QStringLiteral("example"));
    // A macro to run and save: a caret move recorded.
    ASSERT_TRUE(Activate(w));
    w->Action("ActionRecMacro")->trigger();
    Xdotool({"key", "Right"});
    ASSERT_TRUE(WaitFor([&] { return editor->Col() > 0; }));
    w->Action("ActionRecMacro")->trigger();
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "default size");
        if (maximised) w->showMaximized();
        ASSERT_TRUE(Activate(w));
        ASSERT_TRUE(WaitFor([&] { return w->isMaximized() == maximised; }));
        for (const char* name : dialogs) {
            SCOPED_TRACE(name);
            QAction* action = w->Action(name);
            ASSERT_NE(action, nullptr);
            // Some commands ask for a selection to act on before their dialog.
            if (!action->isEnabled()) Xdotool({"key", "ctrl+a"});
            ASSERT_TRUE(WaitFor([&] { return action->isEnabled(); }));
            ASSERT_TRUE(AnswerDialog([action] { action->trigger(); }, QStringLiteral("Escape")))
                << "no dialog came up, or Escape left it open";
            ASSERT_TRUE(WaitFor([&] { return w->isActiveWindow(); }));
            ExpectShowsItself(w, std::string(name) + (maximised ? " maximised" : ""));
            if (HasFatalFailure()) return;
        }
        // What is typed after the last dialog is drawn as it goes in.
        editor->CleanSelection();
        editor->SetRowCol(0, 0);
        TypeAndSee(w, 'y', maximised ? "typed maximised" : "typed");
    }
    SaveScreen("window-picture-after-dialogs.png");
}

// Saved through the save dialog answered with Enter: the file is written, and the window shows
// its text, not the dialog.
TEST_F(WindowPictureOnX, SaveAsAnsweredLeavesTheWindowsPicture) {
    TEditorForm* w = OpenForm(File("save.txt", Lines("save", 40, 70)));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Activate(w));
    Xdotool({"key", "z"});
    ASSERT_TRUE(WaitFor([w] { return Text(w->MainEditor()).front() == 'z'; }));
    // The proposed name is the file's own: Enter, then the question whether to overwrite it.
    answers.push_back(foundation::mrYes);
    ASSERT_TRUE(
        AnswerDialog([w] { w->Action("ActionFileSaveAs")->trigger(); }, QStringLiteral("Return")));
    ASSERT_TRUE(WaitFor([&] { return !w->MainEditor()->Modified(); }));
    EXPECT_EQ(test::TempFolder::Read(box_ / "save.txt").front(), 'z');
    ExpectShowsItself(w, "saved as");
}

// Covered by another program's window, minimised, and sent to another desktop: each time it
// shows again, it shows itself.
TEST_F(WindowPictureOnX, CoveredByAnotherProgramMinimisedOrOnAnotherDesktopItShowsItselfAgain) {
    if (QStandardPaths::findExecutable(QStringLiteral("xmessage")).isEmpty())
        GTEST_SKIP() << "needs xmessage";
    TEditorForm* w = OpenForm(File("covered.txt", Lines("covered", 60, 90)));
    ASSERT_NE(w, nullptr);
    w->move(40, 40);
    ASSERT_TRUE(Activate(w));
    ExpectShowsItself(w, "first shown");
    for (int round = 0; round < 3; ++round) {
        // Another program's window, larger than this one, over it and gone.
        QProcess other;
        other.start(QStringLiteral("xmessage"),
                    {"-geometry", "1100x900+0+0", "-name", "tevcover", QString(2000, QChar('#'))});
        ASSERT_TRUE(other.waitForStarted());
        ASSERT_TRUE(WaitFor([&] { return !w->isActiveWindow(); }));
        QTest::qWait(400);
        // Changed meanwhile: drawn once it is seen again.
        w->MainEditor()->SetSelStart(0);
        Type(w, QStringLiteral("q"));
        other.kill();
        other.waitForFinished();
        ExpectShowsItself(w, "another program's window gone");
        ASSERT_TRUE(Activate(w));
        Key(w, Qt::Key_Backspace);

        // Minimised and restored.
        Xdotool({"windowminimize", "--sync", QString::number(w->winId())});
        ASSERT_TRUE(WaitFor([w] { return w->isMinimized(); }));
        ASSERT_TRUE(Activate(w));
        ExpectShowsItself(w, "restored");

        // Another desktop and back.
        Xdotool({"set_desktop", "1"});
        QTest::qWait(300);
        Xdotool({"set_desktop", "0"});
        ASSERT_TRUE(Activate(w));
        ExpectShowsItself(w, "desktop switched back");
    }
}

// Found with the find dialog from the top of the file, the hit is in view, wherever the view
// was and whether the lines wrap or not.
TEST_F(WindowPictureOnX, AFindFromTheTopOfTheFileScrollsTheViewToTheHit) {
    std::string text;
    constexpr int kLines = 5000;
    for (int i = 0; i < kLines; ++i) {
        const char* word = i == 30 ? " nearthetop" : i == kLines - 40 ? " neartheend" : "";
        text += "行 " + std::to_string(i) + word + " " + std::string(120, 'w') + "\r\n";
    }
    TEditorForm* w = OpenForm(File("find.txt", text));
    ASSERT_NE(w, nullptr);
    TWindowEditor* editor = w->MainEditor();
    struct Case {
        const char* start;
        const char* word;
        int line;
    } cases[] = {
        {"ctrl+End", "neartheend", kLines - 40},
        {"ctrl+Home", "neartheend", kLines - 40},
        {"ctrl+End", "nearthetop", 30},
    };
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "not wrapped");
        w->Action(wrapped ? "ActionWrapAuto" : "ActionWrapNone")->trigger();
        Settle();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.start) + " " + c.word);
            ASSERT_TRUE(Activate(w));
            Xdotool({"key", c.start});
            ASSERT_TRUE(WaitFor([&] { return (editor->Row() == 0) == (c.start[5] == 'H'); }));
            std::set<QWidget*> before;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible()) before.insert(top);
            Xdotool({"key", "ctrl+f"});
            QPointer<QWidget> dialog;
            ASSERT_TRUE(WaitFor([&] {
                dialog = NewTopLevel(before);
                return dialog && dialog->isActiveWindow();
            }));
            QTest::qWait(200);
            Xdotool({"key", "ctrl+a"});
            Xdotool({"type", c.word});
            QCheckBox* fromTop = nullptr;
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                if (box->text().contains(QStringLiteral("ファイル先頭から開始"))) fromTop = box;
            ASSERT_NE(fromTop, nullptr);
            if (!fromTop->isChecked()) Xdotool({"key", "alt+s"});
            ASSERT_TRUE(WaitFor([&] { return fromTop->isChecked(); }));
            Xdotool({"key", "Return"});
            ASSERT_TRUE(WaitFor([&] { return editor->GetSelText() == c.word; }));
            // The view follows within the moment the desktop takes to activate the window.
            const bool inView = WaitFor(
                [&] {
                    return editor->Row() >= editor->TopRow() &&
                           editor->Row() < editor->TopRow() + editor->VisibleRows();
                },
                2000);
            EXPECT_TRUE(inView) << "caret row " << editor->Row() << ", view from "
                                << editor->TopRow() << " for " << editor->VisibleRows();
            EXPECT_EQ(editor->RowToLine(editor->Row()), c.line);
            if (dialog && dialog->isVisible()) {
                dialog->close();
                Settle();
            }
        }
    }
}

namespace {

// A chapter of Japanese prose: paragraphs of several rows at 80 bytes, each opened by a
// full-width space, in Shift-JIS.
std::string Chapter() {
    const char16_t* words[] = {u"私は",   u"その日の", u"朝、",          u"いつもより",
                               u"早く",   u"目を",     u"覚ました。",    u"窓の外では",
                               u"雨が",   u"静かに",   u"降っていて、",  u"「もう行かなくちゃ」",
                               u"と言う", u"言葉を",   u"思い出しながら"};
    std::u16string text;
    for (int p = 0; p < 40; ++p) {
        text += u"　";
        for (int i = 0; i < 30 + p % 4 * 8; ++i) text += words[(p * 7 + i * 11 + i / 3) % 15];
        text += u"\r\n";
    }
    return foundation::WideToSJIS(text);
}

}  // namespace

// What is typed into one pane of a split window is drawn into the other pane as a repaint of
// that pane draws it: wrapped and not, wherever the pane's bottom edge cuts its last row, and
// with a selection left in the other pane. The text comes as an input method gives it, and
// the line break from the keyboard.
TEST_F(WindowPictureOnX, TheOtherPaneOfASplitWindowShowsEachEditAsItsRepaintWould) {
    TEditorForm* w = OpenForm(File("chapter.txt", Chapter()));
    ASSERT_NE(w, nullptr);
    w->resize(900, 760);
    TWindowEditor* lower = w->MainEditor();
    QWidget* lowerHost = w->HostOf(lower);
    // The pane as the screen shows it once it shows what the pane draws of itself.
    auto onScreen = [](QWidget* host, QImage& seen) {
        return WaitFor([&] {
            const QRect place(host->mapToGlobal(QPoint(0, 0)), host->size());
            seen = host->screen()
                       ->grabWindow(0, place.x(), place.y(), place.width(), place.height())
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32);
            return seen == host->grab().toImage().convertToFormat(QImage::Format_RGB32);
        });
    };
    for (const bool wrap : {true, false}) {
        SCOPED_TRACE(wrap ? "wrapped at 80 bytes" : "not wrapped");
        lower->WrapOption().SetWrapByte(80);
        lower->SetWordWrap(wrap);
        ASSERT_TRUE(Activate(w));
        Xdotool({"key", "ctrl+F5"});
        ASSERT_TRUE(WaitFor([&] { return w->HasSplitEditor(); }));
        TWindowEditor* upper = w->SplitEditor();
        platform::TControlHost* upperHost = w->HostOf(upper);
        // Typed into the lower pane, which a click gives the keyboard.
        const QPoint click = lowerHost->mapToGlobal(lowerHost->rect().center());
        Xdotool({"mousemove", QString::number(click.x()), QString::number(click.y())});
        Xdotool({"click", "1"});
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusObject() == lowerHost; }));
        Xdotool({"mousemove", "1270", "1010"});

        // One edit in the lower pane; then the upper pane on the screen, against the same
        // pane on the screen after it has painted itself whole.
        auto expectRepaintShown = [&](const std::function<void()>& type, const std::string& what) {
            SCOPED_TRACE(what);
            const std::string before = Text(lower);
            type();
            ASSERT_TRUE(WaitFor([&] { return Text(lower) != before; }));
            QImage seen, repainted;
            ASSERT_TRUE(onScreen(upperHost, seen));
            upperHost->InvalidateAll();
            ASSERT_TRUE(onScreen(upperHost, repainted));
            const qint64 differ = test::DifferingPixels(seen, repainted);
            if (differ > 0) {
                std::string name = "split-pane-failed-" + what + (wrap ? "-wrapped" : "");
                for (char& c : name)
                    if (c == ' ') c = '-';
                seen.save(test::ScreenshotPath(name + "-shown"));
                repainted.save(test::ScreenshotPath(name + "-repainted"));
            }
            EXPECT_EQ(differ, 0) << "pixels of the upper pane stay as before the edit";
        };
        // The text an input method commits, after showing its reading.
        auto commit = [](const QString& text) {
            return [text] {
                QInputMethodEvent reading(text, {});
                QApplication::sendEvent(QGuiApplication::focusObject(), &reading);
                QInputMethodEvent result;
                result.setCommitString(text);
                QApplication::sendEvent(QGuiApplication::focusObject(), &result);
            };
        };

        // The upper pane's client area made `height` pixels high with the splitter.
        auto sizeUpper = [&](int height) {
            const int frame = upperHost->height() - upperHost->ClientSize().Height;
            const QList<int> sizes = w->PanelEditor()->sizes();
            w->PanelEditor()->setSizes({height + frame, sizes[0] + sizes[1] - height - frame});
            return WaitFor([&] { return upperHost->ClientSize().Height == height; });
        };
        // The row that ends the line `row` is in.
        auto lineEnd = [&](int row) {
            while (lower->GetRowAttribute(row) == engine::raWrapped) ++row;
            return row;
        };

        // Every way the upper pane's bottom edge can cut a row, the typed row the one it cuts.
        const int rowHeight = upper->RowHeight();
        for (int cut = 0; cut < rowHeight; ++cut) {
            const int height = 10 * rowHeight + cut;
            ASSERT_TRUE(sizeUpper(height));
            const int row = 10 + cut;
            lower->SetTopRow(row - 4);
            lower->SetRowCol(row, 6);
            upper->SetTopRow(row - (height - 1 - upper->GetTopMargin()) / rowHeight);
            Settle();
            expectRepaintShown(
                commit(QStringLiteral("雨が降っていた。")),
                "typed into the last row of a pane " + std::to_string(height) + " pixels high");
            if (HasFatalFailure()) return;
        }

        // A selection left in the upper pane, in the rows below the lines an edit at the end
        // of a line rewrites (its own and the next), which a new row moves down.
        ASSERT_TRUE(sizeUpper(24 * rowHeight));
        const struct {
            std::function<void()> type;
            const char* what;
        } edits[] = {
            {commit(QStringLiteral("窓の外では雨が静かに降っていて、庭の木々が濡れて光って"
                                   "いたのを、私はしばらく黙って眺めていた。")),
             "a sentence typed above a selection"},
            {[] {
                 Xdotool({"key", "Return"});
             },
             "a line break typed above a selection"},
        };
        for (const auto& e : edits) {
            const int row = lineEnd(lower->RowCount() / 2);
            const int below = lineEnd(row + 1) + 1;
            lower->SetTopRow(row - 4);
            lower->SetRowCol(row, 4);
            upper->SetTopRow(row - 1);
            upper->SetRowCol(below, 2);
            upper->StartSelection();
            upper->SetRowCol(below + 2, 6);
            upper->ExtendSelection();
            Settle();
            expectRepaintShown(e.type, e.what);
            if (HasFatalFailure()) return;
        }
        SaveScreen(wrap ? "split-panes-typed-wrapped.png" : "split-panes-typed.png");
        Xdotool({"key", "ctrl+F5"});
        ASSERT_TRUE(WaitFor([&] { return !w->HasSplitEditor(); }));
    }
}
