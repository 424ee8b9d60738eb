/*
 * Opens the launch-list, theme, status-bar and about dialogs, and answers the first three through
 * one host object that implements their three interfaces. The host reads the lists and names from
 * the hidden form's preferences, changes them in memory, writes the changed settings to the store
 * and then tells the windows where they must follow. It looks up the hidden form at each call that
 * needs it; without that form, reads come back empty and stores do nothing. The commands open a
 * dialog while the window has no other owned dialog.
 */
#include "shell/commands/ProgramListCommands.h"

#include <exception>

#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/core/NativeText.h"
#include "prefs/model/SettingsTable.h"
#include "shell/app/FormHidden.h"
#include "shell/app/ThemeApply.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"
#include "tools/programs/AboutBox.h"
#include "tools/programs/FormStatusToolbar.h"
#include "tools/programs/FormTheme.h"
#include "tools/programs/FrmGaibu.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/forms/FolderDialog.h"

namespace tev::shell {
namespace {

// The settings of the hidden form, written one by one to its store as the dialogs change
// them; a failing write is told, and the value stays changed for this session.
class TProgramDialogsHost final : public tools::ILaunchListHost,
                                  public tools::IThemeHost,
                                  public tools::IStatusItemsHost {
public:
    // Returns a copy of the list for the kind, so the dialog can edit it freely; the settings
    // change when StoreLaunchList gets the result. A kind outside the four gives an empty list.
    std::vector<std::u16string> LaunchList(tools::TLaunchListKind kind) const override {
        TFormHidden* hidden = TFormHidden::Instance();
        if (!hidden) return {};
        const prefs::TSettingsVars& v = hidden->Prefs().Vars;
        switch (kind) {
            case tools::llExternalFiles:
                return v.FGFILE.ToVector();
            case tools::llFavoriteFolders:
                return v.FFavoriteList.ToVector();
            case tools::llFavoriteFiles:
                return v.FSpecialDocList2.ToVector();
            case tools::llOtherPrograms:
                return v.FOtherProcessList.ToVector();
        }
        return {};
    }

    // Replaces the whole list of the kind instead of merging into it, so an empty list clears the
    // setting. External files and other programs go through the settings table under their
    // variable's name; the two favourite lists go through WriteHistoryList, which chooses the text
    // encoding.
    void StoreLaunchList(const std::vector<std::u16string>& list,
                         tools::TLaunchListKind kind) override {
        TFormHidden* hidden = TFormHidden::Instance();
        if (!hidden) return;
        prefs::TPreferences& prefs = hidden->Prefs();
        prefs::TSettingsVars& v = prefs.Vars;
        switch (kind) {
            case tools::llExternalFiles:
                SetList(v.FGFILE, list);
                Write(prefs, "FGFILE");
                return;
            case tools::llOtherPrograms:
                SetList(v.FOtherProcessList, list);
                Write(prefs, "FOtherProcessList");
                return;
            case tools::llFavoriteFolders:
                v.FFavoriteList.Clear();
                for (std::u16string folder : list) {
                    // Folders are kept without a closing slash: "/home/docs/" becomes
                    // "/home/docs", while "/" alone stays, as removing its slash would leave
                    // nothing. One slash is taken off, so "/a//" becomes "/a/". The loop variable
                    // is a copy, which leaves the caller's list as it was.
                    if (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
                    v.FFavoriteList.Add(folder);
                }
                WriteHistoryList(prefs, "FFavoriteList", v.FFavoriteList);
                return;
            case tools::llFavoriteFiles:
                v.FSpecialDocList2.Clear();
                for (const std::u16string& file : list) v.FSpecialDocList2.Add(file);
                WriteHistoryList(prefs, "FSpecialDocList2", v.FSpecialDocList2);
                return;
        }
    }

    // Both values are set in memory before either is written. Write keeps a failure to itself, so
    // the second is still written when the first fails.
    void StoreHostsChecks(bool lmhost, bool hosts) override {
        TFormHidden* hidden = TFormHidden::Instance();
        if (!hidden) return;
        hidden->Prefs().Vars.FLmhosts = lmhost;
        hidden->Prefs().Vars.FHosts = hosts;
        Write(hidden->Prefs(), "FLmhosts");
        Write(hidden->Prefs(), "FHosts");
    }

    std::optional<std::u16string> RunFolderDialog(uikit::TKestoUnicodeFolderDialog& dialog,
                                                  QWidget* form) override {
        PositionFolderDialog(dialog, form);
        // The form becomes the dialog's parent before Execute, as the dialog runs inside that
        // call.
        dialog.SetParentForm(form);
        // Holds until the function returns and so covers the whole run of the dialog; created as
        // an unnamed temporary, it would end before Execute.
        const uikit::TTopMostSuspension suspended;
        if (!dialog.Execute()) return std::nullopt;
        return dialog.FolderPath();
    }

    std::optional<std::u16string> RunOpenDialog(QWidget* form, std::u16string_view folder,
                                                std::u16string_view title) override {
        uikit::TUnicodeOpenLiteDialog dialog;
        dialog.SetTitle(title);
        dialog.SetInitialDir(folder);
        dialog.SetOwnerWindow(form);
        PositionOpenSaveDialog(dialog, form);
        const uikit::TTopMostSuspension suspended;
        // A cancelled dialog gives no value, which the caller can tell from an empty path.
        if (!dialog.Execute()) return std::nullopt;
        return dialog.FileName();
    }

    std::string ThemeName() const override {
        TFormHidden* hidden = TFormHidden::Instance();
        return hidden ? hidden->Prefs().Vars.FThemeString : std::string();
    }

    void ApplyTheme(const std::string& name) override {
        TFormHidden* hidden = TFormHidden::Instance();
        if (!hidden) return;
        // The name is in the preferences before the theme is applied, and it is applied even when
        // writing it failed: the session shows the new theme and the user is told it was not
        // saved.
        hidden->Prefs().Vars.FThemeString = name;
        Write(hidden->Prefs(), "FThemeString");
        ApplyThemeEverywhere(true);
    }

    QWidget* FirstEditorWindow() const override { return shell::FirstEditorWindow(); }

    void ApplyStatusItems(const std::vector<std::string>& names) override {
        TFormHidden* hidden = TFormHidden::Instance();
        if (!hidden) return;
        platform::TStringList& list = hidden->Prefs().Vars.FStatusBtnList;
        // The names replace the old list in the order given.
        list.Clear();
        for (const std::string& name : names) list.Add(name);
        Write(hidden->Prefs(), "FStatusBtnList");
        // Posted last, so a window that handles the message finds the new list in the preferences.
        hidden->PostToAllWindows(uikit::WM_TEV_SETTINGSCHANGED);
    }

private:
    static void SetList(platform::TWideStringList& list,
                        const std::vector<std::u16string>& entries) {
        list.Clear();
        for (const std::u16string& entry : entries) list.Add(entry);
    }

    // Writes one setting by name, taking its value from the variables, so the variable has to be
    // set before the call. The exception ends here, and callers go on as if the write had worked.
    static void Write(prefs::TPreferences& prefs, std::string_view name) {
        try {
            prefs::WriteSetting(prefs.Store(), name, prefs.Vars);
        } catch (const std::exception& e) {
            ReportFailure(e);
        }
    }

    // As the recent lists are stored: wide once the store says so, else in the code page.
    static void WriteHistoryList(prefs::TPreferences& prefs, const char* name,
                                 const platform::TWideStringList& list) {
        try {
            auto& store = prefs.Store();
            // Any stored value but "1" selects the Shift-JIS form. The flag is read at each write,
            // so a change in the store counts from the next list on.
            const bool wide = store.Items("UnicodeHistory").ReadString() == "1";
            auto& filer = store.Items(name);
            if (wide)
                filer.WriteWideString(list.CommaText());
            else
                filer.WriteString(foundation::WideToSJIS(list.CommaText()));
        } catch (const std::exception& e) {
            ReportFailure(e);
        }
    }

    static void ReportFailure(const std::exception& e) {
        // The host does not know which dialog asked for the write, so the message belongs to the
        // first editor window.
        foundation::MsgErrorAbort(shell::FirstEditorWindow(), u"設定を保存できませんでした。\r\n" +
                                                                  platform::NativeToWide(e.what()));
    }
};

// The one host is made at first use and lives until the program ends, so a dialog may keep the
// reference for as long as it is open.
TProgramDialogsHost& Host() {
    static TProgramDialogsHost host;
    return host;
}

// Every dialog command here asks this first, which keeps a window to one owned dialog at a time.
bool Busy(const TBasicEditorForm& window) {
    return window.OwnedDialogState() != 0;
}

}  // namespace

// This accessor and the next two return the same object, each as the interface that one dialog
// needs.
tools::ILaunchListHost& ProgramLaunchListHost() {
    return Host();
}

tools::IThemeHost& ProgramThemeHost() {
    return Host();
}

tools::IStatusItemsHost& ProgramStatusItemsHost() {
    return Host();
}

void OpenLaunchListDialog(TBasicEditorForm& window, int mode) {
    // The range test comes before the cast to the enum, so a number outside 0 to 3 ends here and
    // does not become a kind without a case in the host.
    if (Busy(window) || mode < 0 || mode > 3) return;
    (new tools::TfrmGaibu(&window, window.Id(), static_cast<tools::TLaunchListKind>(mode), Host()))
        ->show();
}

void ExternalFilesSettingsCommand(TBasicEditorForm& window) {
    OpenLaunchListDialog(window, tools::llExternalFiles);
}

void FavoriteFoldersSettingsCommand(TBasicEditorForm& window) {
    OpenLaunchListDialog(window, tools::llFavoriteFolders);
}

void FavoriteFilesSettingsCommand(TBasicEditorForm& window) {
    OpenLaunchListDialog(window, tools::llFavoriteFiles);
}

void OpenWithSettingsCommand(TBasicEditorForm& window) {
    OpenLaunchListDialog(window, tools::llOtherPrograms);
}

// Each dialog is created with the window as its parent and shown without waiting; the result
// reaches the settings later, through the host's calls.
void OpenThemeDialog(TBasicEditorForm& window) {
    if (Busy(window)) return;
    (new tools::TFormTheme(&window, window.Id(), Host()))->show();
}

void StatusbarSettingsCommand(TBasicEditorForm& window) {
    if (Busy(window)) return;
    (new tools::TFormStatusToolbar(&window, window.Id(), Host()))->show();
}

// Takes the Oniguruma library object in place of the host, as this dialog has no settings to
// store.
void OpenAboutBox(TBasicEditorForm& window) {
    if (Busy(window)) return;
    (new tools::TAboutBox(&window, window.Id(), editorctl::TOnigurumaLibrary::Get()))->show();
}

}  // namespace tev::shell
