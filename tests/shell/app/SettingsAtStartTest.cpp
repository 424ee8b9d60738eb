// What the saved settings do when the editor starts again: the hint colours, the notice of
// settings that could not be read, and the size of the window the user left.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QToolTip>
#include <thread>
#include <vector>

#include "platform/core/RegistryStore.h"
#include "platform/qt/QtCanvas.h"
#include "prefs/model/Preferences.h"
#include "shell/commands/ProgramListCommands.h"
#include "shell/window/DiffForm.h"
#include "shell/ThemeDialogSteps.h"
#include "shell/window/RealWindowFixture.h"
#include "tools/programs/FormTheme.h"
#include "uikit/controls/SpTBXKestoPrefsPanel.h"
#include "uikit/theme/ThemeStyles.h"
#include "uikit/theme/ThemedDrawing.h"

using namespace tev;
using namespace tev::shell;

namespace {

class SettingsAtStart : public test::RealWindowFixture {
protected:
    // The program ends (its session saved) and starts again over the same settings, which
    // `meanwhile` may change.
    // `ahead`: the settings are read on a worker while the start makes what needs none.
    void Restart(const std::function<void()>& meanwhile = {}, bool ahead = false) {
        for (TNoBasicForm* form : TNoBasicForm::Forms()) delete form;
        Pump();
        hidden_.reset();
        if (meanwhile) meanwhile();
        App() = TAppState{};
        hidden_ = std::make_unique<TFormHidden>();
        hidden_->OnTerminate = [this] { terminated = true; };
        if (ahead) hidden_->StartSettingsLoad();
        hidden_->Create();
    }
    // The settings as the dialog stores them.
    void Store(const std::function<void(prefs::TSettingsVars&)>& change) {
        prefs::TSettingsVars& v = Hidden().Prefs().Vars;
        v.UserDefFlgEx = true;
        change(v);
        ASSERT_TRUE(Hidden().SaveSettings());
    }
    // The owned dialog of that class the window has now.
    template <class T>
    static T* OwnedDialog(QWidget* w) {
        Pump();
        for (QDialog* d : w->findChildren<QDialog*>())
            if (auto* found = dynamic_cast<T*>(d)) return found;
        return nullptr;
    }
};

TEST_F(SettingsAtStart, TheHintColourIsTheOneSavedUnlessThemed) {
    Store([](prefs::TSettingsVars& v) {
        v.FThemeHint = false;
        v.FHintColor = 0x00FFFF;
    });
    QToolTip::setPalette(QApplication::palette());
    Restart();
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0xFF, 0xFF, 0));
}

TEST_F(SettingsAtStart, SettingsThatCannotBeReadAreToldOnceByTheFirstWindow) {
    Store([](prefs::TSettingsVars&) {});
    // The user's editor properties as no writer leaves them.
    Restart([this] {
        platform::TRegistryStore(box_.Registry())
            .WriteBinary(std::string(prefs::kSettingsKey) + "\\MAIN", "USERProp",
                         "TPF0\x07garbage");
    });
    ASSERT_TRUE(Hidden().Prefs().LoadFailed);
    NewForm();
    NewForm();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], u"設定の読み込みに失敗しました。デフォルト設定で起動しました。");
}

TEST_F(SettingsAtStart,
       SettingsReadAheadAreTheSameAndTheUserHearsOfTheirDatabaseFromTheMainThread) {
    Store([](prefs::TSettingsVars& v) {
        v.FHintColor = 0x123456;
        v.FStrExtention = "log";
    });
    Restart({}, true);
    EXPECT_EQ(Hidden().Prefs().Vars.FHintColor, 0x123456);
    EXPECT_EQ(Hidden().Prefs().Vars.FStrExtention, "log");
    EXPECT_FALSE(Hidden().Prefs().LoadFailed);
    EXPECT_TRUE(questions.empty());

    std::vector<std::thread::id> toldOn;
    foundation::SetShowOwnedMessage([&](foundation::TMessageOwner, std::u16string_view text,
                                        foundation::TMsgDlgType, foundation::TMsgDlgButtons) {
        toldOn.push_back(std::this_thread::get_id());
        questions.emplace_back(text);
        return foundation::mrOk;
    });
    Restart([this] { test::TempFolder::Write(box_.Registry(), std::string(4096, 'x')); }, true);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(u"壊れていたため"), std::u16string::npos);
    EXPECT_EQ(toldOn[0], std::this_thread::get_id());
    EXPECT_EQ(Hidden().Prefs().Vars.FStrExtention, "txt") << "a fresh database";
}

TEST_F(SettingsAtStart, AResizedWindowComesBackAtItsSizeAfterARestart) {
    TEditorForm* w = NewForm();
    w->show();
    w->resize(700, 500);
    Settle();
    // Opening a file from the window remembers its placement for the next window.
    OpenFileFromWindow(w, W(File("next.txt", "x")));
    Settle();
    EXPECT_EQ(AppSettings().ChildWidth, 700);
    EXPECT_EQ(AppSettings().ChildHeight, 500);
    Restart();
    TEditorForm* again = NewForm();
    EXPECT_EQ(again->size(), QSize(700, 500));
}

// The mean grey (0 black to 255 white) of a widget's picture.
int MeanGrey(QWidget& w) {
    QCoreApplication::processEvents();
    const QImage shot = w.grab().toImage();
    long long sum = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) sum += qGray(shot.pixel(x, y));
    return shot.isNull() ? -1 : static_cast<int>(sum / (shot.width() * shot.height()));
}

TEST_F(SettingsAtStart, TheThemeChosenBeforeARestartDrawsEveryWindowAfterIt) {
    TEditorForm* w = NewForm();
    test::ChooseThemeInItsDialog(*w, "Ruvev");
    // The program ends and starts again in the desktop's look, as a new process would.
    Restart([] {
        uikit::UseStoredTheme("Default");
        ASSERT_NE(QApplication::style()->objectName(), "Ruvev");
    });
    EXPECT_EQ(uikit::CurrentThemeName(), "Ruvev");

    TEditorForm* editor = NewForm();
    editor->resize(640, 400);
    editor->show();
    Settle();
    EXPECT_EQ(editor->style()->objectName(), "Ruvev");
    EXPECT_LT(MeanGrey(*editor->menuBar()), 110) << "the editor window's menu bar";
    // A compare window of two more windows.
    TEditorForm* left = NewForm();
    TEditorForm* right = NewForm();
    QPointer<TDiffForm> compare = TDiffForm::OpenCompareWindow(left->Id(), right->Id());
    ASSERT_TRUE(compare);
    compare->resize(640, 400);
    compare->show();
    Settle();
    EXPECT_EQ(compare->style()->objectName(), "Ruvev");
    EXPECT_LT(MeanGrey(*compare->menuBar()), 110) << "the compare window's menu bar";
    // A dialog of the window.
    OpenThemeDialog(*editor);
    auto* theme = OwnedDialog<tools::TFormTheme>(editor);
    ASSERT_TRUE(theme);
    theme->show();
    EXPECT_EQ(theme->style()->objectName(), "Ruvev");
    EXPECT_LT(MeanGrey(*theme), 110) << "the theme dialog";
    theme->close();
    // Closed without giving its texts back as windows.
    AppSettings().FNeoSDI = false;
    delete compare.data();
    AppSettings().FNeoSDI = true;
    Hidden().Prefs().Vars.FThemeString = "Default";
    uikit::UseStoredTheme("Default");
}

}  // namespace
