// Every colour button of every settings dialog keeps what it holds through "設定": a colour
// that means none, a system colour and a plain one. Each button of a dialog opened from an
// editor window is given the colour and stored; the dialog opened again shows it, and its
// "設定" with nothing touched stores exactly what was stored before.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "colouring/languages/SQLEFountain.h"
#include "engine/settings/StoreComponent.h"
#include "foundation/CharCode.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "prefs/highlight/FountainForm.h"
#include "prefs/highlight/UserFountainForm.h"
#include "prefs/model/UserFolders.h"
#include "prefs/model/UserFountainFiles.h"
#include "prefs/pages/PagesDlg.h"
#include "shell/window/RealWindowFixture.h"
#include "uikit/controls/CuteButton.h"

using namespace tev;
using namespace tev::shell;

// Named: the unity batches join this file's names with those of the files beside it.
namespace colour_buttons_test {
namespace {

namespace fs = std::filesystem;
using platform::TColor;

// A settings dialog, opened from the window's menu command, and its "設定".
struct TDialog {
    const char* name;
    const char* action;
    std::function<bool(QWidget*)> is;
    std::function<QAbstractButton*(QWidget*)> ok;
};

template <class D, class B>
TDialog Dialog(const char* name, const char* action, B* (D::*ok)() const) {
    return {name, action, [](QWidget* w) { return dynamic_cast<D*>(w) != nullptr; },
            [ok](QWidget* w) -> QAbstractButton* { return (dynamic_cast<D*>(w)->*ok)(); }};
}

struct TCase {
    TDialog dialog;
    const char* colour;
    TColor value;
};

void PrintTo(const TCase& c, std::ostream* os) {
    *os << c.dialog.name << " with " << c.colour;
}

const TDialog kDialogs[] = {
    Dialog<prefs::TPagesDlg>("エディタ設定", "ActionPrefs", &prefs::TPagesDlg::OKBtn),
    Dialog<prefs::TFormFountain>("強調表示設定", "ActionExecFountain",
                                 &prefs::TFormFountain::OkButton),
    Dialog<prefs::TFormUserFountain>("ユーザー強調表示設定", "ActionUserFountain",
                                     &prefs::TFormUserFountain::OkButton),
};

const struct {
    const char* name;
    TColor value;
} kColours[] = {
    {"none", platform::clNone},
    {"a system colour", platform::clBtnFace},
    {"a plain colour", 0x00123456},
};

std::vector<TCase> Cases() {
    std::vector<TCase> cases;
    for (const TDialog& d : kDialogs)
        for (const auto& c : kColours) cases.push_back({d, c.name, c.value});
    return cases;
}

// What a button shows once its colour has been stored, where the settings take another: the
// caret row's colour of none is its default (an editor has no caret row without a colour).
TColor Stored(const QString& button, TColor value) {
    if (button == QStringLiteral("CurrentLine.Color") && value == platform::clNone)
        return 0x00F0CAA6;
    return value;
}

class ColourButtons : public test::RealWindowFixture, public ::testing::WithParamInterface<TCase> {
protected:
    ColourButtons() {
        // A user fountain, so that its dialog has colours to show.
        auto f = engine::CreateComponent<colouring::TSQLEFountain>();
        f->SetShortName("Memo");
        f->SetLongName("Memo" + foundation::WideToSJIS(prefs::kUserFountainSuffix));
        f->FileExtList().Add(".memo");
        keywords_ = prefs::EnsureKeywordsFolder(Hidden().Prefs().Vars.FKeywordDirIchi);
        EXPECT_TRUE(f->WriteKeywordFile(keywords_ + u"Memo.kwd"));
        Hidden().LoadUserFountains();
    }

    // The dialog opened from the window, shown and filled.
    QWidget* Open(TEditorForm* w) {
        w->Action(GetParam().dialog.action)->trigger();
        QWidget* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            Settle();
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && GetParam().dialog.is(top)) dialog = top;
            return dialog != nullptr;
        })) << "the dialog opens";
        Settle();
        return dialog;
    }
    void PressOk(QWidget* dialog) {
        QPointer<QWidget> open = dialog;
        QTest::mouseClick(GetParam().dialog.ok(dialog), Qt::LeftButton);
        Settle();
        EXPECT_FALSE(open && open->isVisible()) << "設定 closes the dialog";
    }
    static QList<uikit::TCuteButton*> Buttons(QWidget* dialog) {
        return dialog->findChildren<uikit::TCuteButton*>();
    }

    // Everything stored: the settings database under the program's key, and the keyword
    // files.
    std::map<std::string, std::string> StoredState() {
        std::map<std::string, std::string> state;
        platform::TRegistryStore& store = Hidden().RegManager1().Registry();
        std::function<void(const std::string&)> walk = [&](const std::string& key) {
            for (const std::string& name : store.ValueNames(key)) {
                const auto text = store.ReadString(key, name);
                const auto bytes = store.ReadBinary(key, name);
                state[key + "|" + name] = text ? *text : bytes ? *bytes : "";
            }
            for (const std::string& sub : store.KeyNames(key)) walk(key + "\\" + sub);
        };
        walk("\\Software\\Kesto\\TevEditor");
        for (const auto& e : fs::directory_iterator(platform::WideToNative(keywords_))) {
            std::string bytes;
            EXPECT_TRUE(platform::ReadRegularFile(e.path().string(), bytes));
            state[e.path().filename().string()] = bytes;
        }
        return state;
    }

    std::u16string keywords_;
};

TEST_P(ColourButtons, KeepWhatTheyHoldThroughOKWithNothingTouched) {
    const TCase& c = GetParam();
    TEditorForm* w = NewForm();
    w->show();
    Settle();

    QWidget* dialog = Open(w);
    ASSERT_NE(dialog, nullptr);
    const QList<uikit::TCuteButton*> buttons = Buttons(dialog);
    ASSERT_GE(buttons.size(), 4);
    for (uikit::TCuteButton* b : buttons) b->SetColor(c.value);
    PressOk(dialog);
    const std::map<std::string, std::string> before = StoredState();

    dialog = Open(w);
    ASSERT_NE(dialog, nullptr);
    int i = 0;
    for (uikit::TCuteButton* b : Buttons(dialog))
        EXPECT_EQ(b->Color(), Stored(b->objectName(), c.value))
            << "button " << i++ << " " << b->objectName().toStdString();
    PressOk(dialog);
    const std::map<std::string, std::string> after = StoredState();
    for (const auto& [name, value] : before) {
        const auto it = after.find(name);
        EXPECT_TRUE(it != after.end() && it->second == value) << name << " changed";
    }
    EXPECT_EQ(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, ColourButtons, ::testing::ValuesIn(Cases()));

}  // namespace
}  // namespace colour_buttons_test
