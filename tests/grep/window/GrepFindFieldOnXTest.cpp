// The grep window's find field on an X server of the test's own, under openbox: what the real
// TevGrep searches for text given on its command line and for the same text typed with the
// keys of the X server, and how the field is drawn while a run holds it.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "colouring/EditorFountain.h"
#include "common/ProgramSandbox.h"
#include "common/ProgramWindows.h"
#include "common/TextForms.h"
#include "common/WindowManager.h"
#include "grep/window/GrepWindowsOnX.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "grep/core/GateAtMarker.h"
#include "grep/window/FormGrep2005.h"
#include "grep/window/GrepResultGrid.h"
#include "grep/window/GrepSettings.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtTestApp.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/KestoTntEditableComboBox.h"

namespace tev::grep {
namespace {

using namespace std::chrono_literals;
using tev::test::W;

class GrepFindFieldOnX : public TGrepWindowsOnXTest {
protected:
    void SetUp() override {
        if (const std::string missing = Unavailable(); !missing.empty())
            GTEST_SKIP() << missing;
        std::filesystem::create_directories(box_ / "tree");
        tree_ = std::filesystem::canonical(box_ / "tree").string();
    }
    void File(const std::string& name, const std::string& bytes) {
        test::TempFolder::Write(tree_ + "/" + name, bytes);
    }
    static std::filesystem::path Screenshots() {
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        return folder;
    }

    test::ProgramSandbox box_;
    std::string tree_;
};

// "¥100" on the command line, and ¥ 1 0 0 typed with the ¥ key, search the same text: the
// 0x5C "100" that Shift-JIS text stores, finding the real backslashes and neither the
// full-width ￥ nor the second byte of 表. The run's text, kept in the history, is the same.
TEST_F(GrepFindFieldOnX, AYenGivenOnTheCommandLineOrTypedSearchesTheSameBackslash) {
    const struct {
        const char* way;
        std::string argument;
        std::string keys;  // typed into the find field, which has the focus
    } cases[] = {
        {"the command line", "¥100", ""},
        {"typed", "", "yen 1 0 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // A store of its own each time: the history of one run is no start for the next.
        test::ProgramSandbox box;
        box.CopyProgram("TevGrep", "TevGrep");
        std::filesystem::create_directories(box / "tree");
        const std::string tree = std::filesystem::canonical(box / "tree").string();
        const struct {
            const char* name;
            std::string bytes;
        } files[] = {
            {"hit1.txt", "price \x5C" "100\r\n"},
            {"hit2.txt", "C:\x5C" "100\x5C" "x\r\n"},
            {"full.txt", "\x81\x8F" "100\r\n"},  // ￥100
            {"kanji.txt", "\x95\x5C" "100\r\n"},  // 表100
            {"plain.txt", "100\r\n"},
        };
        for (const auto& f : files) test::TempFolder::Write(tree + "/" + f.name, f.bytes);
        test::RunningProgram grep({box.Bin() + "TevGrep", tree, "*.txt", c.argument}, tree,
                                  box / "grep.err");
        std::string window;
        ASSERT_TRUE(test::Within(20s, [&] {
            const std::vector<std::string> windows = test::WindowsOf(grep.Pid());
            window = windows.empty() ? "" : windows.front();
            return !window.empty();
        })) << grep.Errors();
        test::Xdo("windowactivate --sync " + window);
        ASSERT_TRUE(test::Within(5s, [&] { return test::ActiveWindow() == window; }));
        // The first empty field has the focus: the find field, else the folder field, where
        // Enter starts the run as well.
        if (!c.keys.empty()) test::Xdo("key --delay 60 " + c.keys);
        test::Xdo("key Return");
        // The grid takes the focus at its first row once the run has found something; each
        // row's path goes to the clipboard with Ctrl+Shift+C, and Down goes on to the next.
        std::set<std::string> rows;
        std::string last;
        for (int row = 0; row < 5; ++row) {
            std::string copied;
            const bool next = test::Within(row == 0 ? 20s : 3s, [&] {
                test::Xdo("key ctrl+shift+c");
                copied = test::CommandOutput("xclip -o -selection clipboard");
                return !copied.empty() && copied != last;
            });
            if (!next) break;
            rows.insert(last = copied);
            test::Xdo("key Down");
        }
        EXPECT_EQ(test::WindowName(window), "[\\100] KestoSifter7") << "the text it searched";
        EXPECT_EQ(rows, (std::set<std::string>{tree + "/hit1.txt", tree + "/hit2.txt"}));
        grep.Kill(SIGTERM);
        EXPECT_EQ(grep.Wait(), 0);
        platform::TRegistryStore store(box.Registry());
        const TGrepHistories histories = LoadMRULists(&store);
        ASSERT_FALSE(histories.Find.empty());
        EXPECT_EQ(histories.Find.front(), u"\\100") << "the run's text, kept";
    }
}

// The colour of the screen at the middle of the right end of a field's text area, past its
// text, and the darkest of its text.
struct TFieldLook {
    QColor back;
    int darkest = 255;
};

TFieldLook LookOf(const QImage& screen, const QWidget& area) {
    const QRect r(area.mapToGlobal(QPoint(0, 0)), area.size());
    TFieldLook look;
    look.back = screen.pixelColor(r.right() - 3, r.center().y());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x < r.left() + r.width() / 2; ++x)
            look.darkest = std::min(look.darkest, qGray(screen.pixel(x, y)));
    return look;
}

// While a run holds the window, the find field is drawn disabled as the folder field beside
// it is (the palette's disabled background, greyed text), and drawn enabled again after.
TEST_F(GrepFindFieldOnX, TheFindFieldIsDrawnDisabledDuringARunAndEnabledAfter) {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "ファイル " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 20; ++i) File("p" + std::to_string(i) + ".txt", test::Sjis(W(lines)));
    // The run waits at this file, as at a slow folder, until the test lets it go on.
    File("slow.txt", "GATE\r\n");
    std::atomic<bool> open{false};
    TFormGrep2005 form(std::vector<std::u16string>{W(box_.Bin() + "TevGrep"), W(tree_), u"*.txt",
                                                   u"ファイル"});
    // A failed check must not leave the worker held at the gate as the window goes.
    const std::shared_ptr<void> openAtEnd(nullptr, [&](void*) { open = true; });
    form.findChild<QCheckBox*>("CheckBoxRegexp")->setChecked(true);
    form.Runner().SetRegexFactory([&](const std::string& text, const TGrepSearchOptions& o) {
        return std::make_unique<TGateAtMarker>(open, CreateBuiltInRegexPattern(text, o));
    });
    form.resize(820, 640);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    uikit::TKestoSpTBXEditableComboBoxSJIS* find = form.ComboBoxFindStr();
    auto* text = dynamic_cast<QWidget*>(find->GetEditor()->Surface());
    ASSERT_NE(text, nullptr);
    QWidget* folder = form.ComboBoxDir()->findChild<QLineEdit*>();
    ASSERT_NE(folder, nullptr);
    auto grab = [&](const std::string& name) {
        QTest::qWait(300);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect field(find->mapToGlobal(QPoint(0, 0)), find->size());
        screen.copy(field).save(QString::fromStdString(
            (Screenshots() / ("grep-find-field-" + name + ".png")).string()));
        screen.copy(QRect(form.mapToGlobal(QPoint(0, 0)), form.size()))
            .save(QString::fromStdString(
                (Screenshots() / ("grep-window-" + name + ".png")).string()));
        return screen;
    };
    // No caret or selection in the field: only its text and background are compared.
    form.Grid()->setFocus();
    const QImage before = grab("before-run");
    const TFieldLook enabled = LookOf(before, *text);

    form.findChild<QPushButton*>("TBXButtonFind")->click();
    ASSERT_TRUE(form.Running());
    ASSERT_FALSE(find->isEnabled());
    const QImage during = grab("during-run");
    const TFieldLook disabled = LookOf(during, *text);
    EXPECT_EQ(disabled.back, find->palette().color(QPalette::Disabled, QPalette::Base));
    EXPECT_EQ(disabled.back, LookOf(during, *folder).back) << "as the folder field is drawn";
    EXPECT_NE(disabled.back, enabled.back);
    EXPECT_GT(disabled.darkest, enabled.darkest + 40) << "the text is greyed";

    open = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.Running(); }, 20000));
    ASSERT_TRUE(find->isEnabled());
    const TFieldLook after = LookOf(grab("after-run"), *text);
    EXPECT_EQ(after.back, enabled.back);
    EXPECT_EQ(after.darkest, enabled.darkest);
}

}  // namespace
}  // namespace tev::grep
