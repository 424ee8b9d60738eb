// The editor as the start-up benchmark starts it: the program's own start-up and windows,
// in an application that watches the document window's editor control paint.
//
// Usage: bench_startup_editor responsive|many [the editor's command line]
//   responsive  reports the control's first paint whatever it shows, then, until the first
//               paint with the text, the longest the event loop kept a 10 ms timer waiting
//               beyond its time; the window takes files of any size without asking.
//   many        opens each file given in its own window; reports the longest any window went
//               from being shown to its control's first paint, or, for a window covered whole
//               by a later one before it painted, to when it was seen covered (within 20 ms);
//               and when the last window had painted its text or was covered; ends.

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "PaintWatch.h"
#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/CoveredWindows.h"
#include "shell/app/FormHidden.h"
#include "shell/app/StartUp.h"
#include "shell/window/EditorForm.h"

using namespace tev;
using namespace tev::bench;
using namespace tev::uikit;

namespace {

constexpr int kTickMs = 10;
constexpr int kCloseTimeoutMs = 10000;
// The size in MiB from which an open asks first in the responsive runs, as a user who opens
// large files sets it.
constexpr int kAskFromMB = 1024;

bool gResponsive = false;
bool gMany = false;

// The user's editor settings take the size where they hold one.
template <class TProp>
void SetAskSizeWhereHeld(TProp& prop) {
    if constexpr (requires { prop.SetMaxReadSize(kAskFromMB); }) prop.SetMaxReadSize(kAskFromMB);
}

// The window also tells when it was shown, and when the load began, ended in the background
// and was taken in.
class TBenchEditorForm : public shell::TEditorForm {
public:
    void LoadDocument(const shell::TOpenRequest& request) override {
        if (!gMany) Report("load_start_ns", MonotonicNs());
        if (gResponsive) AllowLargeFiles();
        TEditorForm::LoadDocument(request);
    }
    bool AppMessage(uikit::TAppMessage& message) override {
        if (message.msg != uikit::WM_TEV_READEND || gMany) return TEditorForm::AppMessage(message);
        Report("read_end_ns", MonotonicNs());
        const bool handled = TEditorForm::AppMessage(message);
        Report("taken_in_ns", MonotonicNs());
        return handled;
    }

protected:
    void showEvent(QShowEvent* e) override {
        TEditorForm::showEvent(e);
        if (std::exchange(shown_, true)) return;
        shownNs_ = MonotonicNs();
        if (!gMany) Report("shown_ns", shownNs_);
    }

public:
    std::int64_t ShownNs() const { return shownNs_; }
    bool painted = false;
    bool paintedText = false;
    bool settled = false;  // its text painted, or covered before it painted

private:
    // In the user's editor settings where they hold the size, and on the window's editor.
    void AllowLargeFiles() {
        MainEditor()->SetMaxReadSize(kAskFromMB);
        if (shell::TFormHidden* hidden = shell::TFormHidden::Instance())
            SetAskSizeWhereHeld(hidden->Prefs().UserProp());
    }

    bool shown_ = false;
    std::int64_t shownNs_ = 0;
};

// A question or message would wait for a user: the run ends, saying what was asked.
void EndOnDialog(QObject* painted) {
    auto* widget = qobject_cast<QWidget*>(painted);
    auto* dialog = widget ? qobject_cast<QDialog*>(widget->window()) : nullptr;
    if (!dialog) return;
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    std::fprintf(stderr, "the editor showed a dialog instead of the file: %s %s\n",
                 qPrintable(dialog->windowTitle()), qPrintable(texts.join(' ')));
    EndMeasured(3);
}

// The document window whose main editor control `painted` is, or nil.
shell::TEditorForm* FormOfMainControl(QObject* painted) {
    auto* host = dynamic_cast<platform::TControlHost*>(painted);
    if (!host) return nullptr;
    auto* form = dynamic_cast<shell::TEditorForm*>(host->window());
    return form && form->MainEditor() && form->HostOf(form->MainEditor()) == host ? form : nullptr;
}

bool ShowsLoadedText(const shell::TEditorForm& form) {
    const shell::TWindowEditor& editor = *form.MainEditor();
    return !form.Loading && !editor.IsLoading() && editor.Lines().Count() > 1;
}

void ReportLoaded(const shell::TEditorForm& form) {
    Report("lines", form.MainEditor()->Lines().Count());
    Report("window_width", form.width());
    Report("window_height", form.height());
}

// The largest lateness of a timer due every kTickMs, from its start on.
class TStallMeter {
public:
    void Start() {
        last_ = MonotonicNs();
        // The application's: this meter is made before it, and outlives it.
        auto* timer = new QTimer(qApp);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, [this] { Tick(); });
        timer->start(kTickMs);
    }
    void Tick() {
        const std::int64_t now = MonotonicNs();
        const std::int64_t late = now - last_ - std::int64_t{kTickMs} * 1000000;
        if (late > worst_) {
            worst_ = late;
            worstEnd_ = now;
        }
        last_ = now;
    }
    std::int64_t WorstNs() const { return worst_; }
    // When the longest wait ended.
    std::int64_t WorstEndNs() const { return worstEnd_; }

private:
    std::int64_t last_ = 0;
    std::int64_t worst_ = 0;
    std::int64_t worstEnd_ = 0;
};

// Once measured, the editor ends as a user ends it, by closing its windows, so that what it
// holds open (the settings database) is closed as it would be: a program killed instead
// leaves its database to be recovered by the next start, which is not what users see.
void EndWhenMeasured() {
    EndReport();
    QMetaObject::invokeMethod(
        qApp,
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (dynamic_cast<shell::TEditorForm*>(w)) w->close();
        },
        Qt::QueuedConnection);
    // A close that waits for a user fails the run rather than hang it.
    QTimer::singleShot(kCloseTimeoutMs, [] {
        std::fprintf(stderr, "the editor did not end within %d ms of closing its windows\n",
                     kCloseTimeoutMs);
        EndMeasured(4);
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 ||
        (std::strcmp(argv[1], "responsive") != 0 && std::strcmp(argv[1], "many") != 0)) {
        std::fprintf(stderr, "usage: %s responsive|many [file...]\n", argv[0]);
        return 2;
    }
    gResponsive = std::strcmp(argv[1], "responsive") == 0;
    gMany = std::strcmp(argv[1], "many") == 0;
    const int windows = argc - 2;
    int windowsSettled = 0;
    std::int64_t longestUnpainted = 0;
    int coveredUnpainted = 0;
    Report("main_ns", MonotonicNs());
    TStallMeter stalls;
    bool firstPainted = false;
    bool measured = false;
    // A window covered whole before it painted needs no paint until it is uncovered.
    QTimer coverWatch;
    auto settle = [&] {
        if (measured) return;
        const std::int64_t now = MonotonicNs();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* window = dynamic_cast<TBenchEditorForm*>(w);
            if (!window || window->settled || window->painted || window->ShownNs() == 0 ||
                !platform::ImagesGivenBack(window))
                continue;
            window->settled = true;
            ++windowsSettled;
            ++coveredUnpainted;
            longestUnpainted = std::max(longestUnpainted, now - window->ShownNs());
        }
        if (windowsSettled < windows) return;
        Report("windows", windowsSettled);
        Report("covered_unpainted", coveredUnpainted);
        Report("max_unpainted_ns", longestUnpainted);
        Report("all_painted_ns", now);
        measured = true;
        coverWatch.stop();
        EndWhenMeasured();
    };
    auto onPainted = [&](QObject* painted) {
        if (measured) return;
        EndOnDialog(painted);
        shell::TEditorForm* form = FormOfMainControl(painted);
        if (!form) return;
        if (gMany) {
            auto* window = dynamic_cast<TBenchEditorForm*>(form);
            if (!window) return;
            const std::int64_t now = MonotonicNs();
            if (!std::exchange(window->painted, true))
                longestUnpainted = std::max(longestUnpainted, now - window->ShownNs());
            if (window->paintedText || form->Loading || form->MainEditor()->IsLoading()) return;
            window->paintedText = true;
            if (!std::exchange(window->settled, true)) ++windowsSettled;
            settle();
            return;
        }
        if (!firstPainted) {
            firstPainted = true;
            Report("first_paint_ns", MonotonicNs());
            stalls.Start();
        }
        if (!ShowsLoadedText(*form)) return;
        Report("loaded_paint_ns", MonotonicNs());
        stalls.Tick();
        Report("max_stall_ns", stalls.WorstNs());
        if (stalls.WorstEndNs() > 0) Report("max_stall_end_ns", stalls.WorstEndNs());
        ReportLoaded(*form);
        measured = true;
        EndWhenMeasured();
    };

    shell::TStartContext context;
    for (int i = 2; i < argc; ++i) context.arguments.push_back(platform::NativeToWide(argv[i]));
    context.currentFolder = foundation::WideGetCurrentDir();
    context.windowFactory = [] { return new TBenchEditorForm(); };
    context.argc = &argc;
    context.argv = argv;
    if (gMany) {
        QObject::connect(&coverWatch, &QTimer::timeout, settle);
        coverWatch.setInterval(20);
    }
    // The editor makes its application where its own start makes it.
    context.makeApplication = [&onPainted, &coverWatch](int& appArgc, char** appArgv) {
        auto app = std::make_unique<TPaintWatch>(appArgc, appArgv);
        Report("application_ns", MonotonicNs());
        app->OnPainted = onPainted;
        if (gMany) coverWatch.start();
        return std::unique_ptr<QApplication>(std::move(app));
    };
    return shell::StartApplication(context);
}
