// The keys of many editor windows: what a window's commands cost in Qt's one list of every key
// of the program, with 2 windows open and with 100. Each window has an editor window's count of
// commands (240, 80 of them with a key, half of those disabled) and a menu bar whose captions
// take Alt keys.
// - Turn: the keys go from one window to another, as when another window is activated.
// - Toggle: the active window's commands with a key are disabled and enabled again, as the
//   window's command states follow the selection and the clipboard.
// Windows that take turns hold their commands' keys one at a time; beside them, the reference:
// windows that all hold theirs at once, as Qt's actions do. Printed: the median times and the
// ratio of 100 windows to 2 for each; a cost that does not grow with the windows is near 1.
//
// Usage: bench_keys [benchmark options]

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MedianTimes.h"
#include "platform/qt/QtTestApp.h"
#include "platform/ui/VirtualKeys.h"
#include "uikit/bars/ShortcutText.h"

namespace {

using namespace tev;
using uikit::TShortCut;

constexpr int kMenus = 9;
constexpr int kCommands = 240;

tev::bench::TMedianTimes gTimes;

// The 80 keys: Ctrl, Shift+Ctrl and Alt+Ctrl with a letter, and F1 with and without Shift.
TShortCut KeyOf(int i) {
    if (i < 26) return uikit::scCtrl | ('A' + i);
    if (i < 52) return uikit::scCtrl | uikit::scShift | ('A' + i - 26);
    if (i < 78) return uikit::scCtrl | uikit::scAlt | ('A' + i - 52);
    return (i == 78 ? 0 : uikit::scShift) | platform::VK_F1;
}

struct TWindow {
    std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
    std::vector<QAction*> keyed;

    explicit TWindow(bool turns) {
        if (turns) uikit::TakeKeysInTurns(*form);
        std::vector<QMenu*> menus;
        for (int m = 0; m < kMenus; ++m)
            menus.push_back(
                form->menuBar()->addMenu(QStringLiteral("メニュー(&%1)").arg(QChar('A' + m))));
        for (int i = 0; i < kCommands; ++i) {
            auto* action = new QAction(QStringLiteral("コマンド%1(&X)").arg(i), form.get());
            form->addAction(action);
            menus[i % kMenus]->addAction(action);
            if (i % 3 == 0 && i / 3 < 80) {
                if (i % 2 == 0) action->setEnabled(false);
                uikit::SetItemShortCut(action, KeyOf(i / 3));
                keyed.push_back(action);
            }
        }
        form->resize(640, 480);
        form->show();
    }
};

// Windows open at once, the first two of which take turns at being active.
struct TOpenWindows {
    std::vector<std::unique_ptr<TWindow>> windows;
    TOpenWindows(int count, bool turns) {
        for (int i = 0; i < count; ++i) windows.push_back(std::make_unique<TWindow>(turns));
        QCoreApplication::processEvents();
        if (turns) uikit::TakeKeys(*windows[0]->form);
    }
};

std::string Name(const char* what, bool turns, int count) {
    return std::string(what) + (turns ? "_Turns_" : "_AllHeld_") + std::to_string(count);
}

void Register(const char* what, bool turns, int count) {
    const std::string name = Name(what, turns, count);
    const bool turn = std::string(what) == "Turn";
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) {
                                     const TOpenWindows open(count, turns);
                                     TWindow& first = *open.windows[0];
                                     TWindow& second = *open.windows[1];
                                     gTimes.Run(state, name, [&] {
                                         return tev::bench::TimeWhole([&] {
                                             if (turn) {
                                                 uikit::TakeKeys(*second.form);
                                                 uikit::TakeKeys(*first.form);
                                                 return 2;
                                             }
                                             for (QAction* action : first.keyed)
                                                 action->setEnabled(!action->isEnabled());
                                             for (QAction* action : first.keyed)
                                                 action->setEnabled(!action->isEnabled());
                                             return 2;
                                         });
                                     });
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30)
        ->UseManualTime();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    tev::testing::QtTestApp();
    for (int count : {2, 100}) {
        Register("Turn", true, count);
        for (bool turns : {true, false}) Register("Toggle", turns, count);
    }
    benchmark::RunSpecifiedBenchmarks();

    std::printf(
        "\nmedian ms, 100 windows / 2 windows (near 1: the cost does not grow with the "
        "windows):\n");
    const auto row = [](const char* what, bool turns) {
        const std::string few = Name(what, turns, 2), many = Name(what, turns, 100);
        if (!gTimes.Has(few) || !gTimes.Has(many)) return;
        const std::string label = std::string(what) + (turns ? ", in turns" : ", all held");
        std::printf("  %-18s 2 windows %8.3f  100 windows %8.3f  ratio %.2f\n", label.c_str(),
                    gTimes.Ms(few), gTimes.Ms(many), gTimes.Ms(many) / gTimes.Ms(few));
    };
    row("Turn", true);
    row("Toggle", true);
    row("Toggle", false);
    benchmark::Shutdown();
    return 0;
}
