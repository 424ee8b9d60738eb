/*
 * Moves settings between the running program and an ini file the user picks. The commands get the
 * file name from AskIniFile, which asks through the shared dialogs, or through the function held
 * by Asker() when one is set, and remembers the chosen folder in the settings. The name then goes
 * to the hidden form for the whole settings, or to the favourites functions together with
 * AppSettings(). Failures end in a message box, while a cancelled file question ends the command
 * silently.
 */
#include "shell/commands/SettingsFileCommands.h"

#include <QApplication>
#include <QCursor>
#include <QtGlobal>
#include <string_view>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "prefs/model/FavoritesFile.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

// One name and mask pair. The whole-settings commands put "TevEditor" in front, which lengthens
// only the name part: "TevEditor設定書類(*.ini)|*.ini|".
constexpr std::u16string_view kIniFilter = u"設定書類(*.ini)|*.ini|";
constexpr std::u16string_view kSaveTitle = u"設定ファイルの保存";
constexpr std::u16string_view kOpenTitle = u"設定ファイルの読込";

// Built on first use, so an asker can be set before any command has run. While it is empty,
// AskIniFile falls back to the shared dialogs.
TIniFileAsker& Asker() {
    static TIniFileAsker asker;
    return asker;
}

// The hourglass for as long as the file is read or written.
class TWaitCursor {
public:
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor does it on
    // an exception as well, and a copy, which would restore twice, is ruled out below.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Never the folder the program happened to be started in: the home folder stands in for a
// documents folder the desktop does not have.
std::u16string StartFolder() {
    // The remembered folder may have been removed or renamed since, so it is looked up again at
    // each question. The documents folder is checked too; the home folder is the last resort and
    // is returned unchecked.
    const std::u16string& last = AppSettings().FLastDialogDir;
    if (!last.empty() && fnd::WideDirectoryExists(last)) return last;
    const std::u16string documents = platform::NativeToWide(platform::UserDirectory("DOCUMENTS"));
    if (fnd::WideDirectoryExists(documents)) return documents;
    return platform::NativeToWide(platform::HomeFolder());
}

// The dialogs are shared, so title, filter, multiple selection, folder and file name are all set
// anew before each run; one left out here would keep the value of an earlier use. An accepted
// dialog with an empty name counts as cancelled.
std::optional<std::u16string> RunSharedDialog(QWidget* window, const TIniFileQuestion& q) {
    TSharedFileDialogs& shared = SharedFileDialogs();
    uikit::TApCustomOpenLiteDialogW& dialog =
        q.save ? static_cast<uikit::TApCustomOpenLiteDialogW&>(shared.save)
               : static_cast<uikit::TApCustomOpenLiteDialogW&>(shared.open);
    dialog.SetOwnerWindow(window);
    dialog.SetTitle(q.title);
    dialog.SetFilter(q.filter);
    dialog.SetFilterIndex(1);
    dialog.SetAllowMultiSelect(false);
    dialog.SetInitialDir(q.folder);
    dialog.SetFileName(q.fileName);
    if (q.save)
        PositionSaveDialog(dialog, window);
    else
        PositionOpenSaveDialog(dialog, window);
    if (!dialog.Execute() || dialog.FileName().empty()) return std::nullopt;
    // Only a name to save is completed: "backup" becomes "backup.ini" and "backup.txt" stays as it
    // is. A name to open is returned as the dialog gave it.
    std::u16string name = dialog.FileName();
    // The dialogs' default extension.
    if (q.save && fnd::WideExtractFileExt(name).empty()) name += u".ini";
    return name;
}

// Both ways of asking get the same question, start folder included. Only an answer updates
// FLastDialogDir, so after a cancel the next question starts where this one did.
std::optional<std::u16string> AskIniFile(TBasicEditorForm& window, bool save,
                                         std::u16string_view title, std::u16string filter,
                                         std::u16string fileName) {
    const TIniFileQuestion question{save, std::u16string(title), std::move(filter),
                                    std::move(fileName), StartFolder()};
    std::optional<std::u16string> name =
        Asker() ? Asker()(&window, question) : RunSharedDialog(&window, question);
    if (name) AppSettings().FLastDialogDir = fnd::WideExtractFileDir(*name);
    return name;
}

using foundation::AppMessageText;

// The imports call this back with the programs found in the file. Only OK agrees; every other
// result of the box counts as a refusal.
bool ConfirmPrograms(TBasicEditorForm& window,
                     const std::vector<prefs::TProgramSetting>& programs) {
    return fnd::MsgConfirmOKCancel(&window, prefs::ImportProgramsQuestion(programs)) == fnd::mrOk;
}

// The box says what failed in the program's own words; the detail, which may be the settings
// database's own English, goes to the standard error, for whoever looks into it.
void ShowFailure(TBasicEditorForm& window, std::u16string_view text, std::string_view detail) {
    // The detail is a string_view and need not end in a zero byte, so its length is passed as the
    // precision of "%.*s". An empty detail writes no line at all.
    if (!detail.empty())
        qWarning("%s: %.*s", platform::WideToNative(text).c_str(), static_cast<int>(detail.size()),
                 detail.data());
    fnd::MsgErrorAbort(&window, text);
}

// A settings file that could not be written: the box names it and says why.
void ShowWriteFailure(TBasicEditorForm& window, const platform::TFileResult& written) {
    // The reason comes in the native encoding and is widened here, to stand under the general text
    // after a blank line.
    fnd::MsgErrorAbort(&window, AppMessageText(fnd::kMsgSettingsSaveFailed) + u"\r\n\r\n" +
                                    platform::NativeToWide(written.message));
}

}  // namespace

void SetIniFileAsker(TIniFileAsker asker) {
    Asker() = std::move(asker);
}

void WriteToIniCommand(TBasicEditorForm& window) {
    // Looked up before the question, so that the user is not asked for a file when there is no
    // hidden form to export the settings.
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return;
    const std::optional<std::u16string> name =
        AskIniFile(window, true, kSaveTitle, u"TevEditor" + std::u16string(kIniFilter),
                   prefs::TPreferences::SettingsBaseName() + u".ini");
    if (!name) return;
    // Declared outside the block because it is read after the wait cursor is gone. The initial
    // success is only a placeholder, which the export overwrites.
    platform::TFileResult result = platform::TFileResult::Success();
    {
        // The block ends before the message boxes below, so they appear with the normal pointer.
        TWaitCursor wait;
        result = hidden->ExportSettings(*name);
    }
    if (result)
        fnd::MsgInfoOK(&window, AppMessageText(fnd::kMsgSettingsSaved));
    else
        ShowWriteFailure(window, result);
}

void ReadFromIniCommand(TBasicEditorForm& window) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return;
    // No file name is proposed for reading, whereas the write command proposes the settings' base
    // name with ".ini".
    const std::optional<std::u16string> name =
        AskIniFile(window, false, kOpenTitle, u"TevEditor" + std::u16string(kIniFilter), u"");
    if (!name) return;
    prefs::TImportResult result;
    {
        TWaitCursor wait;
        // The import runs to its end before the outcome is looked at. Its question about programs
        // goes through ConfirmPrograms, with this window as the owner of the box.
        result = hidden->ImportSettings(
            *name, [&window](const auto& programs) { return ConfirmPrograms(window, programs); });
    }
    // A cancelled import shows no box, neither the success text nor an error. A rejected one
    // brings its own text for the user and a detail for the standard error.
    switch (result.outcome) {
        case prefs::TImportResult::Imported:
            fnd::MsgInfoOK(&window, AppMessageText(fnd::kMsgSettingsLoaded));
            break;
        case prefs::TImportResult::Rejected:
            ShowFailure(window, result.message, result.detail);
            break;
        case prefs::TImportResult::Cancelled:
            break;
    }
}

// Needs no hidden form, as the favourites are written straight from AppSettings(). A box appears
// only when the writing fails; success is silent, unlike in WriteToIniCommand.
void FavoriteToIniCommand(TBasicEditorForm& window) {
    const std::optional<std::u16string> name =
        AskIniFile(window, true, kSaveTitle, std::u16string(kIniFilter),
                   std::u16string(prefs::kFavoritesFileName));
    if (!name) return;
    if (platform::TFileResult r = prefs::ExportFavoritesFile(AppSettings(), *name); !r)
        ShowWriteFailure(window, r);
}

void FavoriteFromIniCommand(TBasicEditorForm& window) {
    // A missing hidden form does not stop this command: the import works on AppSettings(), and
    // only the saving below is left out.
    TFormHidden* hidden = TFormHidden::Instance();
    const std::optional<std::u16string> name =
        AskIniFile(window, false, kOpenTitle, std::u16string(kIniFilter), u"");
    if (!name) return;
    const prefs::TImportResult result = prefs::ImportFavoritesFile(
        AppSettings(), *name,
        [&window](const auto& programs) { return ConfirmPrograms(window, programs); });
    // Only a rejected file ends here. A cancelled outcome goes on to the saving, because the lists
    // have been taken over by then.
    if (result.outcome == prefs::TImportResult::Rejected) {
        ShowFailure(window, result.message, result.detail);
        return;
    }
    // The favourite lists are taken also when the programs were refused.
    if (hidden) {
        // The import has changed the settings in memory, and this writes them out. If that fails,
        // the error replaces the success message, and nothing here takes the imported lists back.
        if (platform::TFileResult saved = hidden->SaveSettings(); !saved) {
            ShowFailure(window, AppMessageText(fnd::kMsgSettingsSaveFailed), saved.message);
            return;
        }
    }
    fnd::MsgInfoOK(&window, AppMessageText(fnd::kMsgSettingsLoaded));
}

}  // namespace tev::shell
