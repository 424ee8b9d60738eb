// The key-macro and fixed-phrase commands of a real editor window, driven offscreen: keys
// typed with QTest are recorded by the program's one recorder, played, saved and loaded.

#include "shell/commands/MacroCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Screenshot.h"
#include "editorctl/base/KestoKeyMacro.h"
#include "foundation/StringUtils.h"
#include "platform/qt/ControlHost.h"
#include "shell/commands/FindCommands.h"
#include "shell/commands/NumberInputCommands.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/dialogs/InputOwnedDialog.h"
#include "shell/window/OpenboxWindowFixture.h"
#include "tools/phrases/FormTeikeiIns.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/controls/KestoTBXEdit.h"

using namespace tev;
using namespace tev::shell;

namespace {

constexpr std::uint16_t kF3 = platform::VK_F1 + 2;

std::string ReadAll(const std::string& path) {
    // Binary mode keeps CR LF as it stands in the file. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What the user does while recording: a key with its modifiers, text typed, or the line
// number answered in the go-to-line dialog that a key opened.
struct TUserStep {
    // Do reads the fields in a fixed order: a non-null text wins, then a line above 0, and
    // otherwise the key is pressed with its modifiers. The unset values mark what a step does not
    // use.
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods = {};
    const char* text = nullptr;
    int line = 0;
};
TUserStep Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    return {key, mods};
}
TUserStep Typed(const char* text) {
    // Only the pointer is kept, so the text has to outlive the step, as a string literal does.
    return {Qt::Key_unknown, {}, text};
}
TUserStep GoToLine(int line) {
    // The line has to be 1 or more; with 0 Do would take the step for a key press.
    return {Qt::Key_unknown, {}, nullptr, line};
}

// Drives the program's key recorder through a window's actions, dialogs and keys. `Macro` gives
// the recorder itself for checking its state and records, while `Do` and `PlayTimes` act as the
// user does and let the windows settle at their end.
class MacroCommandsTest : public test::SelectionWindowFixture {
protected:
    ~MacroCommandsTest() override {
        // The file query and the clock are kept outside the fixture, and queries set by the tests
        // refer to local variables, so both are emptied before the next test.
        SetMacroFileQuery({});
        foundation::SetDateMacroClock({});
    }
    editorctl::TKestoKeyMacro& Macro() { return Hidden().KeyMacro1(); }
    void Type(const char* keys) { QTest::keyClicks(w->HostOf(&E()), QString::fromLatin1(keys)); }
    bool Enabled(const char* action) { return w->Action(action)->isEnabled(); }
    QLabel* MacroLabel() { return w->findChild<QLabel*>(QStringLiteral("LabelMacro")); }
    // A step as the desktop delivers it to the active window: a key offered to the window's
    // shortcut keys before the editor, a dialog answered with its button.
    void Do(const TUserStep& step);
    // Opens the counted-run dialog, checks the 2 it offers and starts `times` plays. A failed
    // ASSERT leaves just this helper, not the test that called it.
    void PlayTimes(const char* times) {
        Trigger("ActionExecMacros");
        auto* dialog = w->findChild<TInputOwnedDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("キーマクロ連続実行"));
        EXPECT_EQ(dialog->MemoGyo()->text(), QStringLiteral("2"));
        dialog->MemoGyo()->setText(QString::fromLatin1(times));
        dialog->BtnIdo()->click();
        test::SettleEditorForms();
    }
};

TEST_F(MacroCommandsTest, TypedKeysAreRecordedPlayedSavedAndLoadedAgain) {
    SetText("");
    EXPECT_FALSE(Enabled("ActionExecMacro"));
    EXPECT_FALSE(Enabled("ActionSaveMacro")) << "nothing to save before a recording";
    Trigger("ActionRecMacro");
    ASSERT_EQ(Macro().State(), engine::TKeyMacro::msRecording);
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" - 記録中")));
    EXPECT_EQ(MacroLabel()->text(), QStringLiteral("○"));
    EXPECT_TRUE(MacroLabel()->isVisible());
    test::SaveScreenshot(*w->statusBar(), "MacroRecording");
    Type("ab");
    // The same action starts and ends a recording; keys typed between the two triggers are
    // recorded and also reach the text.
    Trigger("ActionRecMacro");
    ASSERT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
    EXPECT_FALSE(w->windowTitle().endsWith(QStringLiteral(" - 記録中")));
    EXPECT_TRUE(Enabled("ActionExecMacro"));
    EXPECT_TRUE(Enabled("ActionSaveMacro"));
    EXPECT_EQ(Text(), "ab");

    // Three plays are one undo step.
    PlayTimes("3");
    // One ab comes from the recording itself and three from the plays, which makes eight letters.
    // The undo takes back the three plays and leaves the recorded typing.
    EXPECT_EQ(Text(), "abababab");
    Trigger("ActionUndo");
    EXPECT_EQ(Text(), "ab");
    // No play at all changes nothing.
    PlayTimes("0");
    EXPECT_EQ(Text(), "ab");

    const std::string file = File("keys.kmc", "");
    SetMacroFileQuery([&](TBasicEditorForm&, bool save) {
        EXPECT_TRUE(save);
        return W(file);
    });
    Trigger("ActionSaveMacro");
    EXPECT_NE(ReadAll(file).find("CN_CHAR"), std::string::npos);

    // A fresh recorder reads the file and plays the same keys.
    Macro().Stop();
    // Stop has thrown the held macro away, so the play at the end can come only from the file.
    EXPECT_FALSE(Enabled("ActionExecMacro"));
    SetText("");
    SetMacroFileQuery([&](TBasicEditorForm&, bool save) {
        EXPECT_FALSE(save);
        return W(file);
    });
    Trigger("ActionReadMacro");
    ASSERT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
    Trigger("ActionExecMacro");
    EXPECT_EQ(Text(), "ab");
}

void MacroCommandsTest::Do(const TUserStep& step) {
    // Keys sent to an inactive window would not reach its shortcuts, and a dialog used by the step
    // before may still have the focus.
    if (!w->isActiveWindow()) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    QWidget* host = w->HostOf(&E());
    if (step.text) {
        QTest::keyClicks(host, QString::fromLatin1(step.text));
    } else if (step.line > 0) {
        auto* dialog = w->findChild<TInputOwnedDialog*>();
        // The dialog was opened by an earlier key and is answered here through its field and
        // button, not through keys sent to the editor.
        ASSERT_TRUE(dialog && dialog->isVisible()) << "the go-to-line dialog is open";
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("指定行への移動"));
        dialog->MemoGyo()->setText(QString::number(step.line));
        dialog->BtnIdo()->click();
    } else {
        QTest::keyClick(host, step.key, step.mods);
    }
    // Settling at the end of a step lets a dialog opened by a key appear, or a command finish,
    // before the next step relies on it.
    test::SettleEditorForms();
}

// Lines 1 to 12, "TODO" on every third.
std::string EveryThirdTodo(const char* mark = "") {
    std::string text;
    // Twelve lines give four hits, at 3, 6, 9 and 12. A mark goes in front of those lines only,
    // which makes the expected text after commenting them.
    for (int i = 1; i <= 12; ++i)
        text += (i % 3 == 0 ? std::string(mark) + "TODO " : "line ") + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(MacroCommandsTest, ShortcutKeysAreRecordedAndPlayedBackThroughTheWindowsCommands) {
    // The user gives Ctrl+F3 to the clipboard search.
    uikit::SetItemShortCut(w->Action("ActionFindClip"), uikit::scCtrl | kF3);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const struct {
        const char* name;
        std::string text;
        std::vector<TUserStep> before, recorded;
        // In the first four cases the recording already deals with the first hit or line, so three
        // plays finish the four.
        int times;
        std::string expected;
        // Steps the user takes once the play is over. In the Ctrl+G case the played key only opens
        // the dialog and the played X goes into the text where the caret stands, making XXl4; the
        // answer 6 and the Y then come from the user and give Yl6.
        std::vector<TUserStep> afterPlay;
        // The key recorded for the command: virtual key, Shift, Ctrl.
        std::uint16_t vk;
        bool withShift, withCtrl;
    } cases[] = {
        {"F3 finds the next hit",
         EveryThirdTodo(),
         {Key(Qt::Key_Home, ctrl)},
         {Key(Qt::Key_F3), Key(Qt::Key_Home), Typed("// "), Key(Qt::Key_End)},
         3,
         EveryThirdTodo("// "),
         {},
         kF3,
         false,
         false},
        {"Shift+F3 finds the hit before",
         EveryThirdTodo(),
         {Key(Qt::Key_End, ctrl)},
         {Key(Qt::Key_F3, shift), Key(Qt::Key_Home), Typed("// ")},
         3,
         EveryThirdTodo("// "),
         {},
         kF3,
         true,
         false},
        {"Ctrl+F3 finds the clipboard's text",
         EveryThirdTodo(),
         {Key(Qt::Key_Home, ctrl)},
         {Key(Qt::Key_F3, ctrl), Key(Qt::Key_Home), Typed("// "), Key(Qt::Key_End)},
         3,
         EveryThirdTodo("// "),
         {},
         kF3,
         false,
         true},
        {"Ctrl+U upper-cases the selection",
         "ab cd\r\nef gh\r\nij\r\nkl\r\n",
         {Key(Qt::Key_Home, ctrl)},
         {Key(Qt::Key_End, shift), Key(Qt::Key_U, ctrl), Key(Qt::Key_Down), Key(Qt::Key_Home)},
         3,
         "AB CD\r\nEF GH\r\nIJ\r\nKL\r\n",
         {},
         'U',
         false,
         true},
        // The answer in the dialog is not the editor's key: the dialog asks again each time.
        {"Ctrl+G asks for its line each time",
         "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6\r\n",
         {Key(Qt::Key_Home, ctrl)},
         {Key(Qt::Key_G, ctrl), GoToLine(4), Typed("X")},
         1,
         "l1\r\nl2\r\nl3\r\nXXl4\r\nl5\r\nYl6\r\n",
         {GoToLine(6), Typed("Y")},
         'G',
         false,
         true},
    };
    QApplication::clipboard()->setText(QStringLiteral("TODO"));
    const std::string file = File("keys.kmc", "");
    SetMacroFileQuery([&](TBasicEditorForm&, bool) { return W(file); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text);
        w->FindText = "TODO";
        w->FindTextTyped = "TODO";
        // The search is set up before the case's own keys, which then move the caret to where the
        // recording is to start.
        DoFindRequest(*w, &E());
        for (const TUserStep& step : c.before) Do(step);
        Trigger("ActionRecMacro");
        ASSERT_EQ(Macro().State(), engine::TKeyMacro::msRecording);
        for (const TUserStep& step : c.recorded) Do(step);
        ASSERT_EQ(Macro().State(), engine::TKeyMacro::msRecording) << "a dialog ended it";
        Trigger("ActionRecMacro");
        // What is played is what the file holds.
        Trigger("ActionSaveMacro");
        // Emptying the recorder here makes the load do real work: without it the keys just
        // recorded would still be there to play.
        Macro().Stop();
        Trigger("ActionReadMacro");
        ASSERT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
        const std::vector<engine::TKeyMacroRecord>& records = Macro().Records();
        EXPECT_TRUE(std::ranges::any_of(records, [&](const engine::TKeyMacroRecord& r) {
            // The high bit of the recorded modifier value means the key was down. The comparison
            // demands both that a wanted modifier is set and that an unwanted one is clear.
            return r.Msg == engine::CN_KEYDOWN && r.CharCode == c.vk &&
                   bool(r.Shift & 0x80) == c.withShift && bool(r.Ctrl & 0x80) == c.withCtrl;
        })) << ReadAll(file);
        PlayTimes(std::to_string(c.times).c_str());
        for (const TUserStep& step : c.afterPlay) Do(step);
        EXPECT_EQ(Text(), c.expected);
        Macro().Stop();
    }
}

TEST_F(MacroCommandsTest, EscStopsALongRunKeepingWhatRanAsOneUndoStep) {
    SetText("");
    Trigger("ActionRecMacro");
    Type("a");
    Trigger("ActionRecMacro");
    // Esc on the progress box once a few plays have run.
    QTimer watch;
    // A zero interval fires whenever the event loop has nothing else to do, so the check also runs
    // while the macro is playing.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = w->findChild<QProgressDialog*>();
        // One a is from the recording, so a length of 4 means three plays have gone through.
        if (progress && Text().size() >= 4) {
            QTest::keyClick(progress, Qt::Key_Escape);
            watch.stop();
        }
    });
    watch.start();
    // The call returns after the run has ended, so the timer has to be started before it.
    RunNumberInputCommand(*w, kNumberMacroTimes, 99999, &E());
    const std::size_t ran = Text().size();
    EXPECT_GE(ran, 4u);
    EXPECT_LT(ran, 99999u) << "the run stopped";
    EXPECT_EQ(Text(), std::string(ran, 'a'));
    EXPECT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
    // The plays done before Esc form a single undo step; undoing it leaves the recorded a.
    Trigger("ActionUndo");
    EXPECT_EQ(Text(), "a");
}

TEST_F(MacroCommandsTest, ACorruptedFileIsReportedAndLeavesNoMacroToPlay) {
    SetText("");
    Trigger("ActionRecMacro");
    Type("x");
    Trigger("ActionRecMacro");
    ASSERT_FALSE(Macro().Records().empty());
    // Shift+F2 plays what is held.
    Do(Key(Qt::Key_F2, Qt::ShiftModifier));
    ASSERT_EQ(Text(), "xx");
    // The line has the form of a macro record, but its CharCode is not a number.
    const std::string file = File("bad.kmc", "CN_CHAR: 48386, CharCode: oops\r\n");
    SetMacroFileQuery([&](TBasicEditorForm&, bool) { return W(file); });
    Trigger("ActionReadMacro");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text.rfind(u"Invalid data loaded.", 0), 0u);
    // The failed read has emptied the recorder: the x held before the load is gone and the state
    // is idle.
    EXPECT_TRUE(Macro().Records().empty());
    EXPECT_EQ(Macro().State(), engine::TKeyMacro::msIdle);
    EXPECT_FALSE(Enabled("ActionExecMacro"));
    EXPECT_FALSE(MacroLabel()->isVisible());
    Do(Key(Qt::Key_F2, Qt::ShiftModifier));
    EXPECT_EQ(Text(), "xx") << "the macro held before the load is not played";
    // Cancelling the dialog loads nothing.
    SetMacroFileQuery([](TBasicEditorForm&, bool) { return std::u16string(); });
    Trigger("ActionReadMacro");
    // An empty name stands for a cancelled dialog; the count stays at the one box from the damaged
    // file.
    EXPECT_EQ(boxes_.boxes.size(), 1u);
}

// A macro file that cannot be opened is told in Japanese as not opened, naming it and the
// system's reason, never as invalid data: none was read. The macro held before stays.
TEST_F(MacroCommandsTest, AMacroFileThatCannotBeOpenedIsToldSoWithItsCause) {
    SetText("");
    Trigger("ActionRecMacro");
    Type("x");
    Trigger("ActionRecMacro");
    // A copy, so that the records after a failed load can be compared with those from before it.
    const std::vector<engine::TKeyMacroRecord> held = Macro().Records();
    ASSERT_FALSE(held.empty());
    const struct {
        const char* what;
        std::string file;
        std::u16string cause;
    } cases[] = {
        {"a missing file", box_ / "m4.kmc", u"ファイルまたはフォルダが見つかりません。"},
        {"a folder", box_ / "folder.kmc", u"フォルダです。"},
    };
    // The second case needs a folder under the name of a macro file, made before the loop tries to
    // read it.
    std::filesystem::create_directory(box_ / "folder.kmc");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes_.boxes.clear();
        SetMacroFileQuery([&](TBasicEditorForm&, bool) { return W(c.file); });
        Trigger("ActionReadMacro");
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, u"「" + W(c.file) + u"」を開けません。" + c.cause);
        EXPECT_EQ(Macro().Records(), held);
        EXPECT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
    }
}

TEST_F(MacroCommandsTest, PhrasesAreInsertedWithTheirDatesAndOnlyNonEmptyOnesAreOffered) {
    foundation::SetDateMacroClock([] {
        platform::TLocalDateTime t{};
        t.Year = 2024, t.Month = 3, t.Day = 5, t.Hour = 7, t.Minute = 8, t.Second = 9;
        return t;
    });
    auto& phrases = Hidden().Prefs().Phrases;
    // Emptying the whole list first leaves just phrases 1 and 10 filled; index 9 belongs to
    // Action10.
    phrases = {};
    phrases[0] = "%D:";
    phrases[9] = "ten";
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_PHRASESCHANGED));
    EXPECT_TRUE(Enabled("Action1"));
    EXPECT_FALSE(Enabled("Action2"));
    EXPECT_TRUE(Enabled("Action10"));

    SetText("[sel]");
    SelectAll();
    Trigger("Action1");
    EXPECT_EQ(Text(), "2024/03/05:");
    // Phrase numbers run from 1 to 10: 10 inserts ten, while 11 and 0 are out of range and leave
    // the text alone.
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_INSERTPHRASE, 10, 10));
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_INSERTPHRASE, 11, 11));
    uikit::SendAppMessage(w, uikit::Message(uikit::WM_TEV_INSERTPHRASE, 0, 0));
    EXPECT_EQ(Text(), "2024/03/05:ten");

    // The palette item opens the palette, whose buttons insert through the window.
    QMenu* menu = w->Menu("mnuTeikei");
    QAction* item = menu->actions().first();
    EXPECT_EQ(item->text(), QStringLiteral("選択して挿入(&T)"));
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_TRUE(item->isEnabled());
    menu->adjustSize();
    test::SaveScreenshot(*menu, "mnuTeikei");
    item->trigger();
    auto* palette = w->findChild<tools::TFormTeikeiIns*>();
    ASSERT_NE(palette, nullptr);
    // Button 0 is phrase 1, so its date text is added a second time, after ten.
    palette->BtnTeikei(0)->click();
    EXPECT_EQ(Text(), "2024/03/05:ten2024/03/05:");
    palette->close();
    test::SettleEditorForms();
}

}  // namespace

namespace {

// Typed through an X server that openbox manages, to the window that has the desktop's focus,
// as a user types.
class KeyMacroOnX : public test::OpenboxWindowFixture {
protected:
    // The window of ours that the desktop made active, other than `w`.
    static QWidget* OtherActive(QWidget* w) {
        // Null also when none of the program's windows is active, so waiting for a non-null result
        // waits for a dialog to get the focus.
        QWidget* active = QApplication::activeWindow();
        return active && active != w ? active : nullptr;
    }
};

TEST_F(KeyMacroOnX, AFindNextRecordedWithItsKeyCommentsEveryHitPlayedAHundredTimes) {
    // 101 lines with TODO, every third of 303.
    const auto lines = [](bool commented) {
        std::string text;
        for (int i = 1; i <= 303; ++i)
            text += (i % 3 == 0 ? std::string(commented ? "// " : "") + "TODO " : "line ") +
                    std::to_string(i) + "\r\n";
        return text;
    };
    TEditorForm* w = OpenForm(File("todo.txt", lines(false)));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Activate(w));
    const TWindowEditor* e = w->MainEditor();

    // The find text, through the find dialog.
    Xdotool({"key", "ctrl+f"});
    // A QPointer turns null when the dialog is deleted, so the checks below can still be made
    // after it has closed itself.
    QPointer<QWidget> find;
    ASSERT_TRUE(WaitFor([&] { return (find = OtherActive(w)) != nullptr; }));
    Xdotool({"type", "--delay", "20", "TODO"});
    Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return w->FindText == "TODO"; }));
    // Escape goes out only while the dialog is open; otherwise the key would land in the editor.
    if (find && find->isVisible()) Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitFor([&] { return !find || !find->isVisible(); }));
    ASSERT_TRUE(Activate(w));
    Xdotool({"key", "ctrl+Home"});

    engine::TKeyMacro& macro = Hidden().KeyMacro1();
    Xdotool({"key", "shift+F1"});
    // The keys travel through the X server, so the test waits for the recorder's state before it
    // sends more.
    ASSERT_TRUE(WaitFor([&] { return macro.State() == engine::TKeyMacro::msRecording; }));
    Xdotool({"key", "F3", "Home"});
    Xdotool({"type", "--delay", "20", "// "});
    Xdotool({"key", "End", "shift+F1"});
    ASSERT_TRUE(WaitFor([&] { return macro.State() == engine::TKeyMacro::msHeld; }));
    EXPECT_EQ(e->Lines().Get(2), "// TODO 3");
    EXPECT_TRUE(std::ranges::any_of(macro.Records(), [](const engine::TKeyMacroRecord& r) {
        return r.Msg == engine::CN_KEYDOWN && r.CharCode == kF3;
    })) << "F3 is in the recording";

    // キーマクロ連続実行, 100 times.
    Xdotool({"key", "ctrl+shift+F2"});
    QPointer<QWidget> times;
    ASSERT_TRUE(WaitFor([&] { return (times = OtherActive(w)) != nullptr; }));
    EXPECT_EQ(times->windowTitle(), QStringLiteral("キーマクロ連続実行"));
    // Selecting all first makes the typed number replace the one the dialog offers.
    Xdotool({"key", "ctrl+a"});
    Xdotool({"type", "--delay", "20", "100"});
    Xdotool({"key", "Return"});
    // The run is over when the whole text matches, so this waits for the last play. On failure
    // only the first 400 bytes are printed.
    EXPECT_TRUE(WaitFor([&] { return e->Lines().GetTextStr() == lines(true); }, 20000))
        << e->Lines().GetTextStr().substr(0, 400);
    EXPECT_EQ(macro.State(), engine::TKeyMacro::msHeld);
    test::SaveScreenshot(*w, "KeyMacroPlayedOnX");
}

}  // namespace

namespace {

// Home, Delete, End, BackSpace, typed text and Down, recorded in one window and played in two
// others from the same text: fifty times by one counted run (キーマクロ連続実行) and fifty times by
// Shift+F2. Both end with the same text, every key played. A counted run once dropped every
// Delete: the played keys went to the window's commands first, where the edit's state still
// stood as it was when the run began.
TEST_F(KeyMacroOnX, ACountedRunPlaysEveryKeyAsSinglePlaysDo) {
    std::string text;
    for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + " ends\r\n";
    TEditorForm* recorded = OpenForm(File("recorded.txt", text));
    TEditorForm* counted = OpenForm(File("counted.txt", text));
    TEditorForm* single = OpenForm(File("single.txt", text));
    ASSERT_TRUE(recorded && counted && single);

    engine::TKeyMacro& macro = Hidden().KeyMacro1();
    ASSERT_TRUE(Activate(recorded));
    Xdotool({"key", "ctrl+Home", "shift+F1"});
    ASSERT_TRUE(WaitFor([&] { return macro.State() == engine::TKeyMacro::msRecording; }));
    Xdotool({"key", "Home", "Delete", "End", "BackSpace"});
    Xdotool({"type", "--delay", "20", "X"});
    Xdotool({"key", "Down", "shift+F1"});
    ASSERT_TRUE(WaitFor([&] { return macro.State() == engine::TKeyMacro::msHeld; }));
    ASSERT_EQ(recorded->MainEditor()->Lines().Get(0), "ine 1 endX");

    ASSERT_TRUE(Activate(counted));
    Xdotool({"key", "ctrl+Home", "ctrl+shift+F2"});
    QPointer<QWidget> times;
    ASSERT_TRUE(WaitFor([&] { return (times = OtherActive(counted)) != nullptr; }));
    EXPECT_EQ(times->windowTitle(), QStringLiteral("キーマクロ連続実行"));
    Xdotool({"key", "ctrl+a"});
    Xdotool({"type", "--delay", "20", "50"});
    Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitFor([&] { return counted->MainEditor()->Lines().Get(49) != "line 50 ends"; },
                        20000));

    ASSERT_TRUE(Activate(single));
    Xdotool({"key", "ctrl+Home"});
    for (int i = 0; i < 50; ++i) Xdotool({"key", "shift+F2"});
    ASSERT_TRUE(WaitFor([&] { return single->MainEditor()->Lines().Get(49) != "line 50 ends"; }));

    const std::string played = single->MainEditor()->Lines().GetTextStr();
    EXPECT_EQ(single->MainEditor()->Lines().Get(49), "ine 50 endX");
    EXPECT_EQ(single->MainEditor()->Lines().Get(50), "line 51 ends");
    EXPECT_EQ(counted->MainEditor()->Lines().GetTextStr(), played);
}

}  // namespace
