#include "shell/app/StartUp.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "foundation/MessageTexts.h"
#include "foundation/RegManager.h"
#include "platform/core/HandOver.h"
#include "platform/core/MemoryPages.h"
#include "platform/core/NativeText.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/SessionBus.h"
#include "platform/core/TerminationSignals.h"
#include "platform/qt/ClipboardPieces.h"
#include "platform/qt/DesktopIdentity.h"
#include "platform/qt/DialogsInWorkArea.h"
#include "platform/qt/DisplaySessionBus.h"
#include "platform/qt/FontMap.h"
#include "platform/qt/HeldCloses.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtTranslation.h"
#include "platform/qt/StartWarmUp.h"
#include "prefs/model/Preferences.h"
#include "shell/actions/ActionIcons.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/commands/EditCommands.h"
#include "shell/dialogs/SameFileDialog.h"
#include "shell/documents/KeptTexts.h"
#include "shell/window/BasicEditorTevForm.h"
#include "shell/window/EditorWindows.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/theme/ThemeStyles.h"

namespace tev::shell {
namespace {

using platform::TFileResult;
using platform::TInstanceLock;

// The message boxes are the program's own message form.
void InstallMessageBoxes(const TStartContext& c) {
    if (c.messageBoxes)
        foundation::SetShowOwnedMessage(c.messageBoxes);
    else
        uikit::InstallMessageForm();
}

// A start that has no window yet makes its application only when it has something to show.
std::unique_ptr<QApplication> guiForMessages;

void ShowStartMessage(TStartContext& c, const std::u16string& text) {
    if (!QApplication::instance()) {
        guiForMessages = std::make_unique<QApplication>(*c.argc, c.argv);
        platform::UseInterfaceFontWithJapanese();
        platform::InstallQtJapaneseTranslation(*guiForMessages);
        InstallMessageBoxes(c);
    }
    foundation::MsgErrorAbort(nullptr, text);
}

// FNeoSDI as stored, read before any window exists, through the settings' own store: one of
// its own would wait again on a database that another program holds.
bool ReadWindowModeFlag(foundation::TRegManager& settings) {
    try {
        const auto v = settings.Registry().ReadString(std::string(prefs::kSettingsKey) + "\\MAIN",
                                                      "FNeoSDI", foundation::kMaxSettingValueBytes);
        return !v || *v != "0";
    } catch (const std::exception&) {
        return true;
    }
}

int RunFirstInstance(TStartContext& c, const TCommandLinePlan& plan,
                     std::unique_ptr<TInstanceLock> lock, const std::string& lockProblem) {
    // From the moment the instance is this program's, a request to end is kept until it is
    // watched, and then carried out in order, rather than ending the program where it stands.
    platform::TerminationSignalDescriptor();
    platform::TSessionBusLaunch sessionBus;
    // On the application's connection the answer would wait behind all the application asked
    // of the server as it connected.
    platform::TSessionBusOnDisplayAhead busOnDisplay(sessionBus.LaunchedBusSelection(), *c.argc,
                                                     c.argv);
    std::unique_ptr<QApplication> ownApp;
    // The settings and fontconfig's set-up need no application: they are read on workers
    // while the application connects to the display.
    platform::TStartWarmUp warmUp;
    // Read after the settings, on their thread. Declared before the hidden form, whose thread
    // writes it, to outlive that thread.
    bool windowMode = true;
    TFormHidden hidden;
    hidden.StartSettingsLoad(
        [&windowMode, &hidden] { windowMode = ReadWindowModeFlag(hidden.RegManager1()); });
    if (!QApplication::instance())
        ownApp = c.makeApplication ? c.makeApplication(*c.argc, c.argv)
                                   : std::make_unique<QApplication>(*c.argc, c.argv);
    warmUp.ApplicationMade();
    // Beside the application's own connection to the display, dbus-launch's would slow both.
    // Where it started a bus before for this display, found as it would find it, nothing is
    // run, and the window need not wait for it.
    sessionBus.Start(busOnDisplay.Take());
    QApplication* app = qApp;
    uikit::KeepStandardIcons();
    platform::KeepDrawingOnOneHelperThread();
    LookAtOwnIconsAhead();
    app->setQuitOnLastWindowClosed(false);
    platform::SetDesktopIdentity(*app, platform::TDesktopProgram::Editor);
    // The program speaks Japanese; Qt's own dialogs and buttons speak it with it.
    platform::InstallQtJapaneseTranslation(*app);
    platform::InstallMainThreadWakeup();
    platform::KeepDialogsInWorkArea();
    // A window closed while a question waits for its answer closes after it.
    platform::HoldCloseRequestsWhileModal();
    InstallMessageBoxes(c);

    App().IsFirstInstance = true;
    SetEditorWindowFactory(c.windowFactory);
    InstallSameFileDialog();
    InstallPasteNotices();
    platform::UseInterfaceFontWithJapanese();
    platform::WarmUpFirstWidgets();

    hidden.OnTerminate = [] { QCoreApplication::quit(); };
    // Watched before a notice of the start (the settings database) can wait for its answer,
    // and before the hand-over socket is there: whoever sees it may ask to end at once.
    const std::unique_ptr<QObject> endRequests = WatchEndRequests(hidden);
    hidden.Create();
    App().ApplicationTag = windowMode ? 9 : 0;
    App().UntitledCounter = 0;
    // The window is the first user of the bus.
    sessionBus.Take();
    // An end asked for while a notice waited opens nothing and takes no hand-over: the
    // program's loop ends the run.
    const bool ending = App().EndRequested;
    // Before the first window, which tells of them as it shows.
    if (!ending) LookForKeptTexts();
    if (!ending) hidden.OpenCommandLine(plan, c.currentFolder);
    std::string alone = ending ? std::string() : lockProblem;
    if (lock && !ending)
        if (TFileResult r = hidden.AcceptHandOvers(std::move(lock)); !r) alone = r.message;
    if (!alone.empty()) {
        // The system's own words are for whoever reads the standard error.
        std::fprintf(stderr, "TevEditor: %s\n", alone.c_str());
        const std::u16string reason = HandOverFolderReason(platform::CheckHandOverFolder());
        // A silent start exists only to take files: without a window and unable to take them
        // it would hold the instance lock for nothing, and every later start would wait on it.
        if (plan.mode == TCommandLinePlan::Silent) {
            foundation::MsgErrorAbort(nullptr, SilentStartEndsMessage(reason));
            SetEditorWindowFactory({});
            return 1;
        }
        foundation::ShowOwnedMessage(nullptr, RunningAloneMessage(reason), foundation::mtWarning,
                                     foundation::mbOK);
    }

    QObject::connect(app, &QGuiApplication::commitDataRequest, &hidden,
                     [&hidden](QSessionManager& manager) {
                         if (!manager.allowsInteraction()) return;
                         const bool mayEnd = hidden.SessionEndQuery();
                         manager.release();
                         if (!mayEnd) manager.cancel();
                     });
    QObject::connect(app, &QCoreApplication::aboutToQuit, &hidden,
                     [&hidden] { hidden.HiddenFormShutdown(); });
    KeepTextsAtAnAbruptEnd();
    App().LoopRunning = true;
    const int rc = QApplication::exec();
    App().LoopRunning = false;
    // Other programs still reading this program's copy get the rest of it.
    platform::FinishClipboardService();
    SetEditorWindowFactory({});
    return rc != 0 ? rc : App().UnsavedTextLost ? 1 : 0;
}

}  // namespace

void KeepTextsAtAnAbruptEnd() {
    static bool registered = false;
    if (std::exchange(registered, true)) return;
    // The toolkit ends the program from within its loop when the display's connection breaks
    // (a crashed desktop, a dropped remote display), closing no window on the way.
    std::atexit([] {
        if (!App().LoopRunning) return;
        App().EndRequested = true;
        for (TBasicEditorTevForm* w : EditorWindows()) w->KeepUnsavedTexts();
    });
}

std::unique_ptr<QObject> WatchEndRequests(TFormHidden& hidden) {
    auto watch = std::make_unique<QSocketNotifier>(platform::TerminationSignalDescriptor(),
                                                   QSocketNotifier::Read);
    QObject::connect(watch.get(), &QSocketNotifier::activated, &hidden, [&hidden] {
        if (platform::TakeTerminationSignal() == 0) return;
        App().EndRequested = true;
        uikit::PostAppMessage(&hidden, uikit::Message(uikit::WM_TEV_CLOSE));
    });
    return watch;
}

std::u16string HandOverFailedMessage(const std::string& reason) {
    return u"起動中のエディタにファイルを渡せませんでした。\r\n" + platform::NativeToWide(reason);
}

std::u16string HandOverFolderReason(const platform::THandOverFolderProblem& problem) {
    const std::u16string folder =
        u"ファイル受け渡し用のフォルダ「" + platform::NativeToWide(problem.folder) + u"」";
    switch (problem.fault) {
        case platform::THandOverFolderFault::CannotCreate:
            return folder + u"を作成できません。";
        case platform::THandOverFolderFault::NotAFolder:
            return folder +
                   u"の名前で、フォルダではないもの（ファイルまたはシンボリックリンク）"
                   u"が置かれています。";
        case platform::THandOverFolderFault::OtherUser:
            return folder + u"は、他のユーザーが作成したものです。";
        case platform::THandOverFolderFault::OpenToOthers:
            return folder +
                   u"に、他のユーザーも入れる設定になっています。"
                   u"\r\nアクセス権を所有者だけにする（chmod 700）と、"
                   u"次の起動から受け取れるようになります。";
        case platform::THandOverFolderFault::None:
            break;
    }
    return u"ファイルを受け渡すための接続を用意できませんでした。";
}

std::u16string RunningAloneMessage(const std::u16string& reason) {
    return u"後から起動したエディタのファイルを受け取れないため、このエディタは単独で動作します。\r"
           u"\n" +
           reason + u"\r\n\r\n[OK]を押すと、このまま単独で動作します。";
}

std::u16string SilentStartEndsMessage(const std::u16string& reason) {
    return u"後から起動したエディタのファイルを受け取れないため、エディタを終了します。\r\n" +
           reason;
}

THandOverResult HandOverToRunningInstance(const std::u16string& text, TInstanceLock& lock,
                                          const platform::THandOverTiming& timing,
                                          std::string& failure, std::string_view activation) {
    if (2 * text.size() + 2 > platform::kHandOverMaxBlock) {
        failure = "コマンドラインが長すぎて渡せません。";
        return THandOverResult::Failed;
    }
    const std::string block =
        platform::EncodeHandOverBlock(text, platform::kHandOverMinBlock, activation);
    for (int tried = 0;; ++tried) {
        TFileResult r = lock.TryAcquire();
        if (r) return THandOverResult::BecameFirst;
        if (!r.message.empty()) {
            failure = r.message;
            return THandOverResult::Failed;
        }
        platform::THandOverClient client;
        r = client.Connect(kInstanceLockName);
        if (r) {
            std::uint32_t answer = 0;
            r = client.Send(
                platform::COPYDATA_TEV_COMMANDLINE, block, answer,
                [] { return TInstanceLock::IsHeld(kInstanceLockName); }, timing.interval);
            // A refusal (the editor is closing) or an editor that went away: try again.
            if (r && answer == 1) return THandOverResult::HandedOver;
        } else if (!r.message.empty()) {
            failure = r.message;
            return THandOverResult::Failed;
        }
        if (tried >= timing.tries) break;
        timing.Pause();
    }
    failure = "起動中のエディタが" + std::to_string((timing.Total().count() + 500) / 1000) +
              "秒以内にファイルを受け取りませんでした。";
    return THandOverResult::Failed;
}

int StartApplication(TStartContext& c) {
    platform::LetWritesPastTheSizeLimitFail();
    platform::SkipSessionBusLaunchThatCannotWork();
    platform::TakeHeapInLargePages();
    try {
        TCommandLinePlan plan = PlanCommandLine(c.arguments);
        auto lock = std::make_unique<TInstanceLock>(kInstanceLockName);
        TFileResult taken = lock->TryAcquire();
        std::string lockProblem;
        if (!taken && !taken.message.empty()) {
            // The hand-over folder cannot be trusted: run alone rather than not at all.
            lockProblem = taken.message;
            lock.reset();
        } else if (!taken && plan.extraInstance) {
            lock.reset();
            App().InstanceName += u"T";
        } else if (!taken) {
            for (const std::u16string& refused : plan.refused)
                ShowStartMessage(c, SeparatorInNameMessage(refused));
            plan.refused.clear();
            if (plan.mode == TCommandLinePlan::Silent || plan.mode == TCommandLinePlan::Resident)
                return 0;
            if (plan.mode == TCommandLinePlan::OpenItems && plan.items.empty()) return 1;
            const std::u16string text = plan.mode == TCommandLinePlan::OpenItems
                                            ? BuildHandOverText(plan.items, c.currentFolder)
                                            : std::u16string();
            std::string failure;
            switch (HandOverToRunningInstance(text, *lock, c.timing, failure, c.activation)) {
                case THandOverResult::HandedOver:
                    return 0;
                case THandOverResult::Failed:
                    ShowStartMessage(c, HandOverFailedMessage(failure));
                    return 1;
                case THandOverResult::BecameFirst:
                    break;
            }
        }
        return RunFirstInstance(c, plan, std::move(lock), lockProblem);
    } catch (const std::exception& e) {
        foundation::ShowOwnedMessage(nullptr, platform::NativeToWide(e.what()), foundation::mtError,
                                     foundation::mbOK);
        return 1;
    }
}

}  // namespace tev::shell
