// The key-macro and fixed-phrase commands of a real editor window, driven offscreen: keys
// typed with QTest are recorded by the program's one recorder, played, saved and loaded.

#include "shell/commands/MacroCommands.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Screenshot.h"
#include "editorctl/base/KestoKeyMacro.h"
#include "foundation/StringUtils.h"
#include "platform/qt/ControlHost.h"
#include "shell/commands/NumberInputCommands.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "shell/dialogs/InputOwnedDialog.h"
#include "tools/phrases/FormTeikeiIns.h"
#include "uikit/controls/KestoTBXEdit.h"

using namespace tev;
using namespace tev::shell;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class MacroCommandsTest : public test::SelectionWindowFixture {
protected:
    ~MacroCommandsTest() override {
        SetMacroFileQuery({});
        foundation::SetDateMacroClock({});
    }
    editorctl::TKestoKeyMacro& Macro() { return Hidden().KeyMacro1(); }
    void Type(const char* keys) { QTest::keyClicks(w->HostOf(&E()), QString::fromLatin1(keys)); }
    bool Enabled(const char* action) { return w->Action(action)->isEnabled(); }
    QLabel* MacroLabel() { return w->findChild<QLabel*>(QStringLiteral("LabelMacro")); }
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
    Trigger("ActionRecMacro");
    ASSERT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
    EXPECT_FALSE(w->windowTitle().endsWith(QStringLiteral(" - 記録中")));
    EXPECT_TRUE(Enabled("ActionExecMacro"));
    EXPECT_TRUE(Enabled("ActionSaveMacro"));
    EXPECT_EQ(Text(), "ab");

    // Three plays are one undo step.
    PlayTimes("3");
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

TEST_F(MacroCommandsTest, EscStopsALongRunKeepingWhatRanAsOneUndoStep) {
    SetText("");
    Trigger("ActionRecMacro");
    Type("a");
    Trigger("ActionRecMacro");
    // Esc on the progress box once a few plays have run.
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = w->findChild<QProgressDialog*>();
        if (progress && Text().size() >= 4) {
            QTest::keyClick(progress, Qt::Key_Escape);
            watch.stop();
        }
    });
    watch.start();
    RunNumberInputCommand(*w, kNumberMacroTimes, 99999, &E());
    const std::size_t ran = Text().size();
    EXPECT_GE(ran, 4u);
    EXPECT_LT(ran, 99999u) << "the run stopped";
    EXPECT_EQ(Text(), std::string(ran, 'a'));
    EXPECT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
    Trigger("ActionUndo");
    EXPECT_EQ(Text(), "a");
}

TEST_F(MacroCommandsTest, ACorruptedFileIsReportedAndTheOldMacroStays) {
    SetText("");
    Trigger("ActionRecMacro");
    Type("x");
    Trigger("ActionRecMacro");
    const std::vector<engine::TKeyMacroRecord> kept = Macro().Records();
    ASSERT_FALSE(kept.empty());
    const std::string file = File("bad.kmc", "CN_CHAR: 48386, CharCode: oops\r\n");
    SetMacroFileQuery([&](TBasicEditorForm&, bool) { return W(file); });
    Trigger("ActionReadMacro");
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text.rfind(u"Invalid data loaded.", 0), 0u);
    EXPECT_EQ(Macro().Records(), kept);
    EXPECT_EQ(Macro().State(), engine::TKeyMacro::msHeld);
    // Cancelling the dialog loads nothing.
    SetMacroFileQuery([](TBasicEditorForm&, bool) { return std::u16string(); });
    Trigger("ActionReadMacro");
    EXPECT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(MacroCommandsTest, PhrasesAreInsertedWithTheirDatesAndOnlyNonEmptyOnesAreOffered) {
    foundation::SetDateMacroClock([] {
        platform::TLocalDateTime t{};
        t.Year = 2024, t.Month = 3, t.Day = 5, t.Hour = 7, t.Minute = 8, t.Second = 9;
        return t;
    });
    auto& phrases = Hidden().Prefs().Phrases;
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
    palette->BtnTeikei(0)->click();
    EXPECT_EQ(Text(), "2024/03/05:ten2024/03/05:");
    palette->close();
    test::SettleEditorForms();
}

}  // namespace
