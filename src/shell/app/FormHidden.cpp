#include "shell/app/FormHidden.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "colouring/FountainLoader.h"
#include "editorctl/base/KestoKeyMacro.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "foundation/RegManager.h"
#include "foundation/ShellThreads.h"
#include "platform/core/MemoryPages.h"
#include "platform/qt/CoveredWindows.h"
#include "platform/qt/DesktopIdentity.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/QtCanvas.h"
#include "prefs/model/UserFolders.h"
#include "prefs/model/UserFountainFiles.h"
#include "shell/app/AppState.h"
#include "shell/app/FileAgeWatch.h"
#include "shell/app/HandOverReceiver.h"
#include "shell/app/MessageRouting.h"
#include "shell/app/SharedProcedures.h"
#include "shell/app/ThemeApply.h"
#include "shell/bars/OpenWindowList.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/commands/PrefsCommands.h"
#include "shell/documents/CaretHistory.h"
#include "shell/documents/DocumentDrop.h"
#include "shell/documents/OpenFlow.h"
#include "shell/window/EditorWindows.h"
#include "tools/print/PrintCommand.h"
#include "tools/print/StringsPrinter.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/forms/DialogSettings.h"
#include "uikit/forms/FormOwnedForm.h"
#include "uikit/forms/HintWindows.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {
namespace {

TFormHidden* instance = nullptr;

// Between the files of many opened at once: each window reads its file, and paints if it is in
// sight, before the next is made, rather than all staying blank until the last. Input waits, and
// so do later hand-overs and end requests.
void LetWindowsPaint() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers);
}

const void* Owner(QWidget* window) {
    return window;
}

std::u16string UnreadKeywordFilesMessage() {
    return u"次のキーワードファイルは読み込めなかったため、使用しません。";
}

}  // namespace

// The settings reach the parts with stored data of their own through one peer: the fountain
// loader's part and the display settings by extension that this form keeps.
class TFormHidden::TPeers : public prefs::ISettingsPeers {
public:
    explicit TPeers(TFormHidden& form) : form_(form) {}
    void CreateFountainLoader() override { form_.fountains_->CreateFountainLoader(); }
    void WriteFountains(std::u16string_view fileName) override {
        form_.fountains_->WriteFountains(fileName);
    }
    void ReadFountains(std::u16string_view fileName) override {
        form_.fountains_->ReadFountains(fileName);
    }
    void WriteExtPrefs(std::u16string_view fileName) override {
        form_.extPrefs_.WriteIni(fileName);
    }
    // An import goes ahead only when every part can read what the file holds for it.
    std::u16string CheckImport(std::u16string_view fileName) const override {
        if (std::u16string problem = form_.fountains_->CheckImport(fileName); !problem.empty())
            return problem;
        return form_.extPrefs_.CheckIni(fileName);
    }
    void ReadExtPrefs(std::u16string_view fileName) override {
        form_.extPrefs_.ReadIni(fileName);
        form_.SaveExtPrefsList();
    }
    std::string KeyMacroStream() const override { return form_.keyMacro_->SaveToStream(); }
    // A stored macro that no longer reads leaves the recorder empty.
    void KeyMacroLoaded(const std::string& stream) override {
        form_.keyMacro_->LoadFromStream(stream);
    }
    // The customised toolbars travel in the file in our own format.
    void WriteToolbarLayout(std::u16string_view fileName) override {
        std::optional<TToolbarLayouts> layouts = ReadToolbarLayoutRegistry();
        if (!layouts) layouts = DefaultToolbarLayouts();
        if (platform::TFileResult r = WriteToolbarLayoutIni(fileName, *layouts); !r)
            throw platform::EFileError(r);
    }
    void ReadToolbarLayout(std::u16string_view fileName) override { ImportToolbarLayout(fileName); }

private:
    TFormHidden& form_;
};

TFormHidden::TFormHidden()
    : peers_(std::make_unique<TPeers>(*this)),
      keyMacro_(std::make_unique<editorctl::TKestoKeyMacro>()) {
    instance = this;
    keyMacro_->SetShowDialog(false);
    keyMacro_->OnChange = [this](platform::TPersistent*) {
        if (!destroying_ && created_ && EditorWindowCount() > 0)
            SendToAllEditorWindows(uikit::WM_TEV_MACROSTATECHANGED);
    };
    prefs_ = std::make_unique<prefs::TPreferences>(regManager_);
    // The dialogs and stored components keep off a database that the settings found held.
    foundation::SetSessionSettings(&regManager_);
    fountains_ = std::make_unique<prefs::TFountainPeers>(regManager_, prefs_->Vars);
    prefs_->SetPeers(peers_.get());
    // A new loader, or rewritten user fountains, make every window choose its fountain again.
    colouring::SetColorsChangedBroadcast(
        [] { shell::PostToAllWindows(uikit::WM_TEV_COLORSCHANGED); });
    // The dialogs below the shell broadcast through the window management.
    uikit::SetBroadcastHandler(
        [](uikit::TAppMessageId msg, bool post) { BroadcastToEditorWindows(msg, post, nullptr); });
}

TFormHidden::~TFormHidden() {
    destroying_ = true;
    HiddenFormShutdown();
    SetFileAgeTick({});
    // The copies dragged out may still be read until now; the program ends with them.
    RemoveDragCopies();
    colouring::SetColorsChangedBroadcast(nullptr);
    uikit::SetBroadcastHandler({});
    if (instance == this) {
        instance = nullptr;
        foundation::SetSessionSettings(nullptr);
        uikit::SetDialogSettingsSource({});
        uikit::SetEditShortcutSource({});
    }
    SetAppSettings(nullptr);
}

void TFormHidden::InstallShellThreadHooks() {
    foundation::TShellThreadHooks hooks;
    hooks.WindowExists = [](platform::TWindowId id) { return EditorWindowByHandle(id) != nullptr; };
    hooks.OpenFileFromWindow = [](platform::TWindowId id, const std::u16string& name) {
        OpenFileFromWindow(EditorWindowByHandle(id), name);
    };
    // The worker always asks for the encoding to be detected, as the open rules do anyway.
    hooks.OpenFileInEditorWindow = [](platform::TWindowId id, const std::u16string& name,
                                      bool allowDuplicate, foundation::TCharCode) {
        OpenFileInEditorWindow(EditorWindowByHandle(id), name, allowDuplicate);
    };
    foundation::SetShellThreadHooks(std::move(hooks));
}

void TFormHidden::InstallDialogSources() {
    uikit::SetDialogSettingsSource([this] {
        return uikit::TDialogSettings{&prefs_->UserProp(), prefs_->Vars.FDialogComponentColor,
                                      prefs_->Vars.FDialogBeep};
    });
    // A dialog's edit commands answer to the keys of the editor windows.
    uikit::SetEditShortcutSource([](uikit::TEditCommand command) -> std::optional<QKeySequence> {
        TBasicEditorTevForm* window = FirstEditorWindow();
        if (!window || !CanMessageEditorWindow(window)) return std::nullopt;
        return window->EditShortcut(command);
    });
}

tools::TStringsPrinter* TFormHidden::StringsPrinter1() {
    if (!stringsPrinter1_) stringsPrinter1_ = tools::CreateSharedPrinter(prefs::kSettingsKey);
    return stringsPrinter1_.get();
}

TFormHidden* TFormHidden::Instance() {
    return instance;
}

void TFormHidden::StartSettingsLoad(std::function<void()> alsoThen) {
    // The load opens the database, which may have the user told of it (unreadable, read-only,
    // moved aside when damaged): that waits for Create, on this thread. The rest of the
    // settings model touches nothing of the windows, and none exists before Create.
    regManager_.HoldNotices();
    settingsLoad_ = std::make_unique<platform::TWorkerThread>();
    settingsLoad_->Start([this, alsoThen = std::move(alsoThen)](std::stop_token) {
        std::exception_ptr failed;
        try {
            LoadSettingsNow();
        } catch (...) {
            failed = std::current_exception();
        }
        // The first window's editor binds the regular-expression library; loading it is the
        // dearer part, and this thread is done well before the window is made.
        editorctl::TOnigurumaLibrary::Get();
        if (alsoThen) alsoThen();
        if (failed) std::rethrow_exception(failed);
    });
}

void TFormHidden::LoadSettingsNow() {
    const foundation::TRegBatch batch(regManager_);
    prefs_->LoadSettings(true);
    prefs_->LoadFixedPhrases();
}

void TFormHidden::Create() {
    TAppState& app = App();
    app.AppClosing = false;
    app.QuitRequested = false;
    app.PendingWindowListChange = true;
    try {
        if (settingsLoad_) {
            settingsLoad_->Join();
            const std::exception_ptr failed = settingsLoad_->Error();
            settingsLoad_.reset();
            regManager_.TellHeldNotices();
            if (failed) std::rethrow_exception(failed);
        } else {
            LoadSettingsNow();
        }
    } catch (const std::exception&) {
        // The built-in values stay.
    }
    SetAppSettings(&prefs_->Vars);
    // The notice waits for the first window (WM_TEV_DEFERREDOPEN).
    app.SettingsLoadFailed = prefs_->LoadFailed;
    // The stored theme before any window is made: every window and dialog is drawn in it from
    // the start, and none has to be drawn again.
    ApplyThemeEverywhere(true);
    ApplyHintStyle();
    userFountainKind_ = std::make_unique<prefs::TSQLEUserFountainKind>([this] {
        colouring::TFountainLoader* loader = fountains_->FountainLoader();
        return loader ? &loader->GetSQLFountain() : nullptr;
    });
    userFountains_.SetKind(userFountainKind_.get());
    builtInFountains_ = std::make_unique<prefs::TLoaderBuiltInFountains>(
        [this] { return fountains_->FountainLoader(); });
    userFountains_.SetBuiltIns(builtInFountains_.get());
    LoadUserFountains();
    LoadExtPrefsList();
    InstallDialogSources();
    InstallShellThreadHooks();
    if (prefs_->ClipboardWatchState) StartClipboardWatch();
    InstallTabCaptionServices();
    FileAgeWatchApplier() = ApplyFileAgeWatch;
    SetFileAgeTick(
        [this] { uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CHECKFILEAGE)); });
    StartFileAgeWatch();
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        activation_ = connect(gui, &QGuiApplication::applicationStateChanged, this,
                              [this](Qt::ApplicationState state) {
                                  ApplicationActivated(state == Qt::ApplicationActive);
                              });
    quitting_ = false;
    shutdownCounter_ = 0;
    created_ = true;
}

// --- the single instance ---

platform::TFileResult TFormHidden::AcceptHandOvers(std::unique_ptr<platform::TInstanceLock> lock) {
    receiver_ = std::make_unique<THandOverReceiver>(
        std::move(lock), [this](const std::u16string& text) { return ReceiveHandOverText(text); });
    return receiver_->Listen();
}

bool TFormHidden::AcceptingHandOvers() const {
    return receiver_ && receiver_->Listening() && !destroying_ && !App().AppClosing;
}

bool TFormHidden::ReceiveHandOverText(const std::u16string& text) {
    if (destroying_ || App().AppClosing || !created_) return false;
    OpenHandOverText(text);
    return true;
}

void TFormHidden::OpenHandOverText(const std::u16string& text) {
    OpenParameterList(SplitHandOverText(text), true);
}

void TFormHidden::OpenParameterList(const std::vector<std::u16string>& items, bool reuseFirst) {
    if (items.empty()) {
        BringWindowToFront(NewEditorWindow(nullptr, false), true);
        return;
    }
    const TTabBarBatch batch;
    const TSameFileBatch sameFiles;
    const uikit::TKeyTurnsHeld keys;
    const platform::TManyWindowsHeap heap(items.size() > 1);
    const platform::TNewWindowsPaintWhenSeen seen(items.size() > 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        try {
            OpenParameter(items[i], reuseFirst && i == 0);
        } catch (const std::exception&) {
            // One item that fails leaves the others to open.
        }
        if (i + 1 < items.size()) LetWindowsPaint();
    }
}

foundation::TCharCode TFormHidden::DefaultOpenEncoding() const {
    return foundation::ConvCodeToCharCode(foundation::CharCodeFromName(prefs_->Vars.FOpenDefMoji));
}

void TFormHidden::LoadParameterIntoWindow(TBasicEditorTevForm* window,
                                          const TParameterFields& fields) {
    window->SetParameterFields(fields);
    TOpenRequest request;
    request.fileName = fields.fileName;
    request.encoding = fields.prefix == TItemPrefix::Jump && fields.encoding
                           ? *fields.encoding
                           : DefaultOpenEncoding();
    request.hMark = fields.hMark;
    request.sameFileTest = false;
    window->LoadDocument(request);
}

void TFormHidden::OpenFileList(const std::vector<std::u16string>& names, bool reuseFirst) {
    const TTabBarBatch batch;
    const uikit::TKeyTurnsHeld keys;
    const platform::TManyWindowsHeap heap(names.size() > 1);
    const platform::TNewWindowsPaintWhenSeen seen(names.size() > 1);
    for (std::size_t i = 0; i < names.size(); ++i) {
        TParameterFields fields;
        fields.fileName = names[i];
        try {
            OpenParameterFields(fields, reuseFirst && i == 0);
        } catch (const std::exception&) {
            // One file that fails leaves the others to open.
        }
        if (i + 1 < names.size()) LetWindowsPaint();
    }
}

void TFormHidden::OpenParameter(const std::u16string& item, bool reuseFirst) {
    const TParameterFields fields = ParseFileParameter(item, foundation::WideGetCurrentDir());
    TBasicEditorTevForm* window = OpenParameterFields(fields, reuseFirst);
    // The grep tool deletes its result file once the hand-over is answered: the window reads
    // it first.
    if (window && fields.prefix == TItemPrefix::Result) WaitUntilDocumentRead(window);
}

TBasicEditorTevForm* TFormHidden::OpenParameterFields(const TParameterFields& fields,
                                                      bool reuseFirst) {
    const std::u16string& name = fields.fileName;
    if (!foundation::WideFileExists(name)) {
        TBasicEditorTevForm* target = FirstEditorWindow();
        if (!target) target = NewEditorWindow(nullptr, false);
        BringWindowToFront(target, true);
        foundation::MsgErrorAbort(Owner(target), name + u"\r\n" + NoDocumentReason(name));
        return nullptr;
    }
    if (TBasicEditorTevForm* shower = EditorWindowByFileName(name)) {
        shower->SetParameterFields(fields);
        if (fields.jump) {
            BringWindowToFront(shower, true);
            shower->JumpTo(JumpLine(fields), fields.column);
            return shower;
        }
        // A start among several of the file at once takes the answer the user gave for them.
        if (receiver_ && receiver_->SameFileAnswer(name)) return nullptr;
        const int answer = AskSameFileAction(shower, shower, name);
        if (receiver_) receiver_->SameFileAnswered(name, answer);
        if (answer != 1) return nullptr;
        BringWindowToFront(shower, true);
        LoadParameterIntoWindow(shower, fields);
        return shower;
    }
    if (TBasicEditorTevForm* first = FirstEditorWindow();
        reuseFirst && first && ReuseEmptyWindow(first)) {
        LoadParameterIntoWindow(first, fields);
        return first;
    }
    TBasicEditorTevForm* window = CreateEditorWindow(nullptr, true, name);
    if (window) {
        TOpenRequest request;
        request.fileName = name;
        request.hMark = fields.hMark;
        window->SetPendingDocument(request, true);
        window->SetParameterFields(fields);
        ShowEditorWindow(window);
    }
    return window;
}

void TFormHidden::WaitUntilDocumentRead(TBasicEditorTevForm* window) {
    const QPointer<TBasicEditorTevForm> alive(window);
    const auto read = [&alive] {
        return !alive || alive->Destroying() || (!alive->LoadPending() && !alive->Loading) ||
               App().EndRequested;
    };
    if (read()) return;
    // A window that never gets to its load (it cannot be shown) does not hold the
    // hand-over for ever.
    const auto giveUp = std::chrono::steady_clock::now() + kDocumentReadWait;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (read() || std::chrono::steady_clock::now() > giveUp) loop.quit();
    });
    poll.start();
    loop.exec();
}

void TFormHidden::OpenCommandLine(const TCommandLinePlan& plan,
                                  const std::u16string& currentFolder) {
    switch (plan.mode) {
        case TCommandLinePlan::NewWindow:
            NewEditorWindow(nullptr, false);
            break;
        case TCommandLinePlan::Silent:
            break;
        case TCommandLinePlan::Resident:
            if (prefs_->Vars.FNeoSDI) {
                prefs_->Vars.FExitStyle = 2;
                // Without a notification area nothing could bring the program back.
                if (!AddTrayIcon()) QuitApplication();
            }
            break;
        case TCommandLinePlan::OpenItems:
            if (!plan.items.empty()) {
                OpenHandOverText(BuildHandOverText(plan.items, currentFolder));
                // The one window of a start shows its file at its first paint; many windows
                // each wait for nobody.
                if (EditorWindowCount() == 1) FirstEditorWindow()->TakeInQuietLoad();
            } else if (EditorWindowCount() == 0)
                NewEditorWindow(nullptr, false);
            break;
    }
    for (const std::u16string& refused : plan.refused)
        foundation::MsgErrorAbort(Owner(FirstEditorWindow()), SeparatorInNameMessage(refused));
}

// --- the notification area ---

bool TFormHidden::TrayAvailable() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TFormHidden::AddTrayIcon() {
    if (!TrayAvailable()) return false;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(this);
        QIcon icon = platform::ProgramIcon();
        if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        tray_->setIcon(icon);
        tray_->setToolTip(QString::fromStdU16String(App().ProductName));
        trayMenu_ = new QMenu();
        trayMenu_->addAction(QStringLiteral("新規作成(&N)"), this,
                             [] { BringWindowToFront(NewEditorWindow(nullptr, false), true); });
        trayMenu_->addSeparator();
        trayMenu_->addAction(QStringLiteral("アプリケーションの終了(&X)"), this,
                             [this] { QuitApplication(); });
        tray_->setContextMenu(trayMenu_);
        connect(tray_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger) TrayIconClicked();
                });
    }
    tray_->show();
    App().TrayIconShown = true;
    return true;
}

void TFormHidden::RemoveTrayIcon() {
    if (!App().TrayIconShown) return;
    App().TrayIconShown = false;
    if (tray_) tray_->hide();
}

void TFormHidden::TrayIconClicked() {
    TBasicEditorTevForm* window = FirstUsableEditorWindow();
    if (!window) window = NewEditorWindow(nullptr, false);
    BringWindowToFront(window, true);
}

// --- the application's activation ---

void TFormHidden::ApplicationActivated(bool active) {
    const TAppState& app = App();
    if (destroying_ || app.QuitRequested || app.AppClosing || (!active && quitting_)) return;
    shell::PostToAllWindows(uikit::WM_TEV_UPDATECAPTION);
    // The toolkit tells of the activation before it names the active window: the check looks
    // for it once the activation has been handled.
    if (active) uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_AFTERACTIVATE));
}

void TFormHidden::CheckActiveWindowFile() {
    // A dialog that waits for an answer comes first.
    if (platform::ActivateModalForm() || !prefs_->Vars.FWatchAcitive) return;
    auto* window = dynamic_cast<TBasicEditorTevForm*>(QApplication::activeWindow());
    if (window && CanMessageEditorWindow(window))
        uikit::PostAppMessage(window, uikit::Message(uikit::WM_TEV_CHECKFILEAGE));
}

// --- the clipboard ---

void TFormHidden::StartClipboardWatch() {
    if (!prefs_->ClipboardWatchState || clipboardWatch_ || !qApp) return;
    clipboardWatch_ = connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                              [] { shell::PostToAllWindows(uikit::WM_TEV_CLIPBOARDCHANGED); });
}

void TFormHidden::StopClipboardWatch() {
    disconnect(clipboardWatch_);
    clipboardWatch_ = {};
}

// --- closing and quitting ---

void TFormHidden::CloseEditorWindowsLastToFirst() {
    std::vector<QPointer<TBasicEditorTevForm>> windows;
    for (TBasicEditorTevForm* w : EditorWindows()) windows.emplace_back(w);
    // An end from outside asks nothing: each window the one before uncovers closes next.
    const platform::TCoveredWindowsStayUnpainted unpainted(App().EndRequested);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!*it || (*it)->Destroying()) continue;
        (*it)->close();
        // The window's close runs from its own message; let it (and its question) run now.
        if (App().AppQuitting) QCoreApplication::processEvents();
    }
}

bool TFormHidden::HiddenFormCloseQuery() {
    App().AppClosing = true;
    if (!quitting_) {
        quitting_ = true;
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CLOSE));
        return false;
    }
    CloseEditorWindowsLastToFirst();
    const bool none = EditorWindowCount() == 0;
    App().AppClosing = none;
    quitting_ = none;
    return none;
}

void TFormHidden::CloseHiddenForm() {
    if (closed_) return;
    quitting_ = true;
    App().AppQuitting = true;
    if (HiddenFormCloseQuery()) {
        DoClose();
        return;
    }
    // An end asked for from outside asks nothing and keeps going until every window has
    // closed (one may still be on its way out).
    if (App().EndRequested) {
        CloseAgainSoon();
        return;
    }
    // A save question was cancelled: the program goes on with the windows that are left.
    quitting_ = false;
    App().AppQuitting = false;
}

void TFormHidden::CloseAgainSoon() {
    QTimer::singleShot(kEndRetry, this, [this] {
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CLOSE));
    });
}

void TFormHidden::QuitAllWindows() {
    bool setHere = false;
    try {
        if (!App().QuitRequested) {
            App().QuitRequested = setHere = true;
            SendToAllEditorWindows(uikit::WM_TEV_CLOSE);
        }
        if (EditorWindowCount() > 0) {
            App().QuitRequested = false;
            return;
        }
        QCoreApplication::processEvents();
        if (setHere) uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CLOSE));
    } catch (const std::exception&) {
        CloseHiddenForm();
    }
}

void TFormHidden::QuitApplication() {
    // Hand-overs are refused from here on, until the windows are closed or one stays.
    if (HiddenFormCloseQuery()) DoClose();
}

bool TFormHidden::QuitIfNoWindows() {
    if (EditorWindowCount() > 0) return false;
    if (prefs_->Vars.FExitStyle == 2 && prefs_->Vars.FNeoSDI && AddTrayIcon()) return true;
    QuitApplication();
    return true;
}

bool TFormHidden::SessionEndQuery() {
    TAppState& app = App();
    app.SessionEnding = true;
    app.AppClosing = true;
    app.AppQuitting = true;
    quitting_ = true;
    CloseEditorWindowsLastToFirst();
    const bool none = EditorWindowCount() == 0;
    if (!none) {
        // The user kept a document: the session does not end, and neither does the program.
        app.SessionEnding = false;
        app.AppClosing = false;
        app.AppQuitting = false;
        quitting_ = false;
    }
    return none;
}

void TFormHidden::DoClose() {
    if (std::exchange(closed_, true)) return;
    RemoveTrayIcon();
    HiddenFormShutdown();
    if (OnTerminate)
        OnTerminate();
    else if (QCoreApplication::instance())
        QCoreApplication::quit();
}

void TFormHidden::HiddenFormShutdown() {
    if (shutdownCounter_ != 0 || !created_) return;
    shutdownCounter_ = 1;
    // Saved before the instance is given up, so that the next editor reads this session.
    platform::TFileResult saved;
    try {
        saved = prefs_->SaveStateOnExit();
    } catch (const std::exception& e) {
        saved = platform::TFileResult::Failure(0, e.what(), "");
    }
    // The program still ends; whoever reads its standard error (the session's log) learns what
    // was lost.
    if (!saved) {
        std::string why = saved.message;
        std::replace(why.begin(), why.end(), '\n', ' ');
        std::fprintf(stderr,
                     "TevEditor: the window's place and size, the recent files and folders, the "
                     "find and replace histories and the last key macro were not saved: %s\n",
                     why.c_str());
    }
    if (receiver_) receiver_->Stop();
    StopClipboardWatch();
    StopFileAgeWatch();
    disconnect(activation_);
}

// --- settings ---

void TFormHidden::LoadUserFountains() {
    const prefs::TSettingsVars& v = prefs_->Vars;
    userFountains_.Load(prefs::EnsureKeywordsFolder(v.FKeywordDirIchi),
                        prefs_->UserProp().Font().Color(), v.FCobolColor);
    if (userFountains_.SkippedFiles().empty()) return;
    std::u16string text = UnreadKeywordFilesMessage();
    for (const std::u16string& file : userFountains_.SkippedFiles()) text += u"\r\n" + file;
    foundation::MsgErrorAbort(nullptr, text);
}

void TFormHidden::BroadcastFountainsChanged() {
    PostToAllWindows(uikit::WM_TEV_FOUNTAINSCHANGED);
}

prefs::TExtPrefsDefaults TFormHidden::ExtPrefsDefaults() {
    return {&prefs_->UserProp(), prefs_->Vars.FAutoWrap, prefs_->Vars.FShiteiByte,
            prefs_->DeleteTrailingBlanks};
}

void TFormHidden::LoadExtPrefsList() {
    try {
        extPrefs_.Load(regManager_.Registry());
    } catch (const std::exception&) {
        // Without a settings database there are no entries.
        extPrefs_.Clear();
    }
}

bool TFormHidden::SaveExtPrefsList() {
    try {
        return extPrefs_.Save(regManager_.Registry());
    } catch (const std::exception&) {
        return false;
    }
}

void TFormHidden::ApplyHintStyle() const {
    const prefs::TSettingsVars& v = prefs_->Vars;
    // The program's own plain hints (the tab bar's) take the same two colours.
    uikit::SetHintColor(v.FHintColor);
    uikit::SetHintFontColor(v.FHintFontColor);
    QPalette palette = QToolTip::palette();
    if (v.FThemeHint) {
        palette = QApplication::palette();
    } else {
        palette.setColor(QPalette::ToolTipBase, platform::ToQColor(v.FHintColor));
        palette.setColor(QPalette::ToolTipText, platform::ToQColor(v.FHintFontColor));
    }
    QToolTip::setPalette(palette);
}

void TFormHidden::LoadSettings(bool withHistory) {
    prefs_->LoadSettings(withHistory);
}

platform::TFileResult TFormHidden::SaveSettings() {
    return prefs_->SaveSettings();
}

platform::TFileResult TFormHidden::ExportSettings(const std::u16string& fileName) {
    return prefs_->ExportSettingsFile(fileName);
}

prefs::TImportResult TFormHidden::ImportSettings(const std::u16string& fileName,
                                                 const prefs::TConfirmPrograms& confirm) {
    const int keywordFolder = prefs_->Vars.FKeywordDirIchi;
    prefs::TImportResult result = prefs_->ImportSettingsFile(fileName, confirm);
    if (result) ApplyStoredSettings(keywordFolder);
    PostToAllWindows(uikit::WM_TEV_SETTINGSCHANGED);
    // The fountains and their extension lists are the file's now: each window chooses its
    // highlighter again, as after the highlight settings.
    if (result) PostToAllWindows(uikit::WM_TEV_COLORSCHANGED);
    return result;
}

void TFormHidden::ApplyStoredSettings(int keywordFolderBefore) {
    const prefs::TSettingsVars& v = prefs_->Vars;
    ApplyFileAgeWatch();
    if (v.FKeywordDirIchi != keywordFolderBefore) LoadUserFountains();
    prefs::EnsureTemplateFolder(v.FTemplateDirIchi);
    prefs::EnsureMacroFolder(v.FMacroDirIchi);
    // Read again under the settings that now say what it keeps.
    ReleaseCaretHistory();
    ApplyThemeEverywhere(true);
    ApplyHintStyle();
}

void TFormHidden::PostToAllWindows(uikit::TAppMessageId msg) {
    shell::PostToAllWindows(msg);
}

// --- messages ---

bool TFormHidden::event(QEvent* e) {
    if (e->type() == uikit::TAppMessageEvent::EventType()) {
        auto* m = static_cast<uikit::TAppMessageEvent*>(e);
        m->SetHandled(AppMessage(m->Message()));
        return true;
    }
    return QObject::event(e);
}

bool TFormHidden::AppMessage(uikit::TAppMessage& m) {
    switch (m.msg) {
        case uikit::WM_TEV_CLOSE: {
            // An end asked for by a signal may come while a question or dialog waits in a
            // loop of its own, with the window that asked it on the stack below, or a notice
            // of the start before the program's loop runs: each is answered as cancelled, and
            // the windows are closed only from the program's own loop, once they have all
            // returned. A start still opening its files waits in loops of its own before the
            // program's loop runs: an end from there would never leave that loop.
            if (App().EndRequested &&
                (!App().LoopRunning || QThread::currentThread()->loopLevel() > 1 ||
                 uikit::ModalLoopRunning())) {
                uikit::RejectRunningModals();
                for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
                    QApplication::activePopupWidget()->close();
                CloseAgainSoon();
                return true;
            }
            // A window held by a run (a long replace) ends its run first; the close comes
            // back until it has.
            bool held = false;
            for (TBasicEditorTevForm* w : EditorWindows()) {
                held = held || w->Held();
                w->AskToStop();
            }
            if (held)
                uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CLOSE));
            else
                CloseHiddenForm();
            return true;
        }
        case uikit::WM_TEV_QUITAPP:
            QuitAllWindows();
            return true;
        case uikit::WM_TEV_CHECKFILEAGE:
            shell::PostToAllWindows(uikit::WM_TEV_CHECKFILEAGE);
            return true;
        case uikit::WM_TEV_AFTERACTIVATE:
            if (!destroying_ && EditorWindowCount() > 0) CheckActiveWindowFile();
            return true;
        case uikit::WM_TEV_WINDOWSTATECHANGED: {
            const prefs::TSettingsVars& s = prefs_->Vars;
            TBasicEditorTevForm* w = EditorWindowByHandle(m.wParam);
            if (!s.FClientControlAll || !w) return true;
            if (w->isMinimized()) {
                if (s.FClientControlAllMin)
                    BroadcastToEditorWindows(uikit::WM_TEV_MINIMIZE, true, w);
            } else if (m.lParam == 0 || s.FClientControlAllReturn) {
                BroadcastToEditorWindows(
                    w->isMaximized() ? uikit::WM_TEV_MAXIMIZE : uikit::WM_TEV_RESTORE, true, w);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace tev::shell
