#pragma once
// The editor program's hidden application form: a controller without a window that lives from
// start to exit. It owns what the editor windows share (the settings store and the settings),
// takes the hand-overs of later starts and opens their items, watches the clipboard, keeps
// the icon in the notification area while the program is resident, and drives the shutdown:
// closing every window (a cancelled save question keeps the program running), saving the
// session, and giving up the single-instance role only once nothing is left.

#include <QObject>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RegManager.h"
#include "platform/core/HandOver.h"
#include "platform/core/WorkerThread.h"
#include "prefs/model/ExtPrefs.h"
#include "prefs/model/FountainPeers.h"
#include "prefs/model/Preferences.h"
#include "prefs/model/UserFountains.h"
#include "shell/app/CommandLine.h"
#include "uikit/messages/AppMessages.h"

class QMenu;
class QSystemTrayIcon;

namespace tev::tools {
class TStringsPrinter;
}  // namespace tev::tools
namespace tev::editorctl {
class TKestoKeyMacro;
}

namespace tev::shell {

class TBasicEditorTevForm;
class THandOverReceiver;

class TFormHidden : public QObject {
public:
    TFormHidden();
    ~TFormHidden() override;

    // The program's one hidden form, while it exists.
    static TFormHidden* Instance();

    // Starts reading the settings on a worker thread, so that the caller can make what needs
    // no settings meanwhile; Create takes them. `alsoThen`, when given, runs on that thread
    // after them, and has run when Create returns.
    void StartSettingsLoad(std::function<void()> alsoThen = {});
    // Loads the settings (or takes those StartSettingsLoad read) and starts the shared
    // services.
    void Create();
    bool Destroying() const { return destroying_; }
    // The form is closing the editor windows to quit.
    bool Quitting() const { return quitting_; }

    prefs::TPreferences& Prefs() { return *prefs_; }
    // The program's one key-macro recorder; every window is told when its state changes.
    editorctl::TKestoKeyMacro& KeyMacro1() { return *keyMacro_; }
    // The fountains of the user's keyword files. They load once the program has given the
    // list the user-definable fountain class; a file that cannot be read is reported.
    prefs::TUserFountainList& UserFountains() { return userFountains_; }
    void LoadUserFountains();
    // Tells every window that the fountains changed.
    void BroadcastFountainsChanged();
    // The display settings by extension, and what their entries follow.
    prefs::TExtPrefsList& ExtPrefs() { return extPrefs_; }
    prefs::TExtPrefsDefaults ExtPrefsDefaults();
    // The list as the settings database holds it (at start and when its dialog closes).
    void LoadExtPrefsList();
    bool SaveExtPrefsList();
    // The fountain loader's part of the settings, and through it the program's loader.
    prefs::TFountainPeers& Fountains() { return *fountains_; }
    // The printer the editor windows share, made and its settings read when first needed (once
    // the settings are loaded): the first window does not wait for it.
    tools::TStringsPrinter* StringsPrinter1();
    foundation::TRegManager& RegManager1() { return regManager_; }

    // --- the single instance ---
    // Starts taking hand-overs, holding the instance lock until the program ends.
    platform::TFileResult AcceptHandOvers(std::unique_ptr<platform::TInstanceLock> lock);
    bool AcceptingHandOvers() const;
    // A hand-over's text: opens its items. False (not taken) while the form is closing.
    bool ReceiveHandOverText(const std::u16string& text);
    void OpenHandOverText(const std::u16string& text);
    void OpenParameterList(const std::vector<std::u16string>& items, bool reuseFirst);
    void OpenParameter(const std::u16string& item, bool reuseFirst);
    // Opens files by their names as they stand (no item prefixes, quotes or blanks read).
    void OpenFileList(const std::vector<std::u16string>& names, bool reuseFirst);
    // This start's own command line, against its current folder.
    void OpenCommandLine(const TCommandLinePlan& plan, const std::u16string& currentFolder);

    // --- the notification area ---
    static bool TrayAvailable();
    // Shows the icon; false when the desktop has no notification area.
    bool AddTrayIcon();
    void RemoveTrayIcon();
    // A click on the icon: a window to the front (a new one when none is left).
    void TrayIconClicked();

    // --- the application's activation ---
    // The program came to the front or went to the back: every caption is rebuilt, and
    // when asked for, the active window checks its file on disk.
    void ApplicationActivated(bool active);
    void CheckActiveWindowFile();

    // --- the clipboard ---
    void StartClipboardWatch();
    void StopClipboardWatch();

    // --- closing and quitting ---
    // The close of the hidden form: the first call asks the windows to close (later); the
    // second closes every editor window and answers whether none is left.
    bool HiddenFormCloseQuery();
    void CloseHiddenForm();
    void QuitAllWindows();
    void QuitApplication();
    // When no editor window is left: stay resident in the notification area or quit; true
    // when no window was left.
    bool QuitIfNoWindows();
    // The end of the desktop session asks whether the program may end: every window is asked
    // to close, and a cancelled save question keeps the program (and the session) going.
    bool SessionEndQuery();
    void HiddenFormShutdown();

    // --- settings ---
    void LoadSettings(bool withHistory);
    // Tooltips in the theme's colours, or in the hint colour the settings give.
    void ApplyHintStyle() const;
    platform::TFileResult SaveSettings();
    platform::TFileResult ExportSettings(const std::u16string& fileName);
    // Reads the file's settings and, once they are stored, has the running program work by
    // them as the settings dialog's apply does (the file-age watcher, the keyword folder,
    // the hints, every window).
    prefs::TImportResult ImportSettings(const std::u16string& fileName,
                                        const prefs::TConfirmPrograms& confirm);
    void PostToAllWindows(uikit::TAppMessageId msg);

    // Runs when the program's event loop is to end.
    std::function<void()> OnTerminate;

protected:
    bool event(QEvent* e) override;

private:
    void LoadSettingsNow();
    // What the stored settings change in the running program besides its windows.
    void ApplyStoredSettings(int keywordFolderBefore);
    bool AppMessage(uikit::TAppMessage& m);
    // What the dialogs read of the program: the settings and the windows' edit keys.
    void InstallDialogSources();
    // How the shell workers reach the editor windows.
    void InstallShellThreadHooks();
    void DoClose();
    void CloseEditorWindowsLastToFirst();
    void LoadParameterIntoWindow(TBasicEditorTevForm* window, const TParameterFields& fields);
    // The window that shows the item's file, or nothing when it was not opened.
    TBasicEditorTevForm* OpenParameterFields(const TParameterFields& fields, bool reuseFirst);
    // Runs the event loop until the window has read its file (or has gone).
    static void WaitUntilDocumentRead(TBasicEditorTevForm* window);
    static constexpr std::chrono::seconds kDocumentReadWait{60};
    // How often an end asked for from outside looks again whether the dialogs it cancelled
    // have returned and the windows have gone.
    static constexpr std::chrono::milliseconds kEndRetry{10};
    void CloseAgainSoon();
    foundation::TCharCode DefaultOpenEncoding() const;

    class TPeers;

    foundation::TRegManager regManager_;
    prefs::TExtPrefsList extPrefs_;
    // The user-definable fountain class the list makes its fountains of.
    std::unique_ptr<prefs::IUserFountainKind> userFountainKind_;
    std::unique_ptr<prefs::IBuiltInFountains> builtInFountains_;
    prefs::TUserFountainList userFountains_;
    // Before the settings, which keep a pointer to it.
    std::unique_ptr<prefs::TFountainPeers> fountains_;
    std::unique_ptr<TPeers> peers_;
    // Before the settings, which load the last macro into it.
    std::unique_ptr<editorctl::TKestoKeyMacro> keyMacro_;
    std::unique_ptr<prefs::TPreferences> prefs_;
    std::unique_ptr<platform::TWorkerThread> settingsLoad_;
    std::unique_ptr<tools::TStringsPrinter> stringsPrinter1_;
    std::unique_ptr<THandOverReceiver> receiver_;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QMetaObject::Connection clipboardWatch_;
    QMetaObject::Connection activation_;
    bool created_ = false;
    bool destroying_ = false;
    bool quitting_ = false;
    bool closed_ = false;
    int shutdownCounter_ = 0;
};

}  // namespace tev::shell
