/*
 * Runs the open, save and backup dialogs and turns their outcome into answer structs. One set of
 * dialogs and panels is made on first use and shared by later runs, so each run sets its panels,
 * filter, title, placement and OnShow handler again before Execute. Save and backup go through
 * RunNamingDialog, which completes and confirms the name while the dialog is still open. Open and
 * save then read the encoding and check boxes from the panel, which outlives the run. A counter on
 * the owner window marks it as busy meanwhile.
 */
#include "shell/documents/FileDialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVariant>
#include <algorithm>

#include "foundation/MessageTexts.h"
#include "foundation/PathHelpers.h"
#include "platform/core/NativeText.h"
#include "platform/core/ProgramFolders.h"
#include "prefs/model/SettingsVars.h"
#include "prefs/model/TextProcedures.h"
#include "shell/app/AppState.h"
#include "shell/documents/DialogEditor.h"
#include "shell/documents/FormDialog.h"
#include "shell/documents/SaveNames.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/forms/FolderDialog.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;

// The property holds a count rather than a flag, so nested dialogs over one window keep it busy
// until the last one ends.
constexpr const char* kBusyProperty = "BusyInFileDialog";

// The returned function is stored in a dialog that can outlive the window, hence the QPointer: a
// destroyed window arrives in PositionCommonDialog as null.
std::function<void(QWidget&)> Placer(QWidget* form, bool screenCentre) {
    return [form = QPointer<QWidget>(form), screenCentre](QWidget& dialog) {
        PositionCommonDialog(dialog, form, screenCentre);
    };
}

// Both panels shown in the dialog, set up for it; the dialog's selection drives the preview.
void DockPanels(uikit::TApCustomOpenLiteDialogW& dialog, int kind) {
    TSharedFileDialogs& shared = SharedFileDialogs();
    dialog.SetBottomPanel(shared.dialogEditor);
    dialog.SetRightPanel(shared.formDialog);
    // The open and save dialogs share these panels, so the panels have to be pointed at the dialog
    // of this run each time.
    shared.dialogEditor->SetHostDialog(&dialog);
    shared.formDialog->SetKind(kind);
    // Captures nothing and looks the panel up when called, so it can stay on the dialog after the
    // run.
    dialog.OnSelectionChange = [](auto&) {
        SharedFileDialogs().dialogEditor->DialogSelectionChanged();
    };
}

// The question before a save dialog closes on an existing file; the name stays in the field
// when the user says no.
bool ConfirmSaveName(uikit::TApCustomOpenLiteDialogW& dialog, const std::u16string& name) {
    if (!fnd::FileExistsW(name)) return true;
    const std::u16string question = name + fnd::AppMessageText(fnd::kMsgAlreadyExists) + u"\r\n" +
                                    fnd::AppMessageText(fnd::kMsgOverwriteQuestion);
    if (fnd::MsgWarnYesCancel(dialog.Dialog(), question) == fnd::mrYes) return true;
    // Puts the completed name into the field without its folder: for /docs/a.txt the user sees
    // a.txt and can edit it.
    dialog.SetFileNameText(fnd::WideExtractFileName(name));
    return false;
}

// Runs a dialog that names a file to write: the title, filter and start of the question,
// the typed name renamed when the user picks another type, and the name completed and
// confirmed before the dialog closes. The confirmed name, or nothing on Cancel.
std::optional<std::u16string> RunNamingDialog(uikit::TApCustomOpenLiteDialogW& dialog,
                                              QWidget* window, const TSaveDialogQuestion& q,
                                              const std::function<bool()>& boxChecked) {
    dialog.SetOwnerWindow(window);
    dialog.SetFilter(q.filter);
    dialog.SetFilterIndex(q.filterIndex);
    // A folder that does not exist is skipped, and the dialog keeps the initial folder it already
    // had.
    if (fnd::WideDirectoryExists(q.folder)) dialog.SetInitialDir(q.folder);
    dialog.SetFileName(q.proposedName);
    dialog.SetTitle(q.title);
    // A question without a filterMask function gives an empty mask for every type.
    const auto maskOf = [&q](int index) -> std::u16string {
        return q.filterMask ? q.filterMask(index) : u"";
    };
    const auto defaultExtension = [] { return fnd::SJISToWide(AppSettings().FStrExtention); };
    // The events point at this call's locals: they go with it, also on an exception.
    struct TEventsOfThisRun {
        uikit::TApCustomOpenLiteDialogW& dialog;
        ~TEventsOfThisRun() {
            dialog.OnCanClose = nullptr;
            dialog.OnTypeChange = nullptr;
        }
    } const events{dialog};
    std::u16string confirmed;
    dialog.OnCanClose = [&](uikit::TApCustomOpenLiteDialogW& d, bool& canClose) {
        // No name: the dialog stays open by itself.
        if (d.GetFileNameText().empty()) return;
        // The box, the file type and the extension setting are read at each attempt to close, so
        // what counts is their state at that moment and not at the start.
        const std::u16string name =
            FinalSaveName(d.GetFolderPath(), d.GetFileNameText(), boxChecked(),
                          maskOf(d.CurrentFilterIndex()), defaultExtension());
        canClose = ConfirmSaveName(d, name);
        // A name is recorded only after the question was passed; a refused one must not reach the
        // caller.
        if (canClose) confirmed = name;
    };
    dialog.OnTypeChange = [&](uikit::TApCustomOpenLiteDialogW& d) {
        d.SetFileNameText(NameForSaveType(d.GetFileNameText(), maskOf(d.CurrentFilterIndex()),
                                          AppSettings().FBoolExtention, defaultExtension()));
    };
    // The inner block ends the busy mark as soon as Execute returns, before the caller goes on to
    // use the name.
    bool saved = false;
    {
        const TFileDialogBusy busy(window);
        saved = dialog.Execute();
    }
    // Execute can report success without a name having gone through OnCanClose's check; that
    // counts as Cancel too.
    if (!saved || confirmed.empty()) return std::nullopt;
    return confirmed;
}

}  // namespace

// Places a dialog by the first rule that applies: over the form if the setting asks for it and
// there is a form, else in the middle of the screen if the caller wants that. Otherwise the dialog
// stays where it is.
void PositionCommonDialog(QWidget& dialog, QWidget* form, bool screenCentre) {
    // The frame is included, so the title bar and borders count towards the centring.
    const QSize size = dialog.frameGeometry().size();
    if (AppSettings().FAsPossibleCenter && form) {
        dialog.move(uikit::CenterLeftOnOwner(form, size.width()),
                    uikit::CenterTopOnOwner(form, size.height()));
    } else if (screenCentre) {
        QScreen* screen = form ? form->screen() : QGuiApplication::primaryScreen();
        if (screen)
            dialog.move(screen->availableGeometry().center() -
                        QPoint(size.width() / 2, size.height() / 2));
    }
}

void PositionOpenSaveDialog(uikit::TApCustomOpenLiteDialogW& dialog, QWidget* form) {
    // Only stores the placement; the move happens when the dialog calls PosParams.
    dialog.PosParams = Placer(form, false);
}

void PositionSaveDialog(uikit::TApCustomOpenLiteDialogW& dialog, QWidget* form) {
    dialog.PosParams = Placer(form, false);
}

// Moves the dialog at once, unlike the stored placers, so its size should be settled before this
// call.
void PositionPrintDialog(QDialog& dialog, QWidget* window) {
    PositionCommonDialog(dialog, window);
}

void PositionColorDialog(QDialog& dialog, QWidget* form) {
    PositionCommonDialog(dialog, form);
}

void PositionFolderDialog(uikit::TKestoUnicodeFolderDialog& dialog, QWidget* form) {
    // Asks for the screen centre, so this dialog is placed even when centring on the form is
    // switched off.
    dialog.PosParams = Placer(form, true);
}

TSharedFileDialogs& SharedFileDialogs() {
    // Made on first use and kept for the life of the program, as the panels are.
    static TSharedFileDialogs* shared = [] {
        // The static is still being initialised while this lambda runs, so the panels'
        // constructors must not call SharedFileDialogs(): entering the initialisation again is
        // undefined behaviour.
        auto* made = new TSharedFileDialogs;
        made->dialogEditor = new TDialogEditor;
        made->formDialog = new TFormDialog;
        made->formDialog->SetMessagePanel(made->dialogEditor);
        made->backupPanel = new TBackupDialog;
        // Kinds 1 and 2 are the numbers DockPanels is given for open and save. The backup dialog
        // cannot be reached through this lookup.
        uikit::SetSharedFileDialogs([made](int kind) -> uikit::ISharedFileDialog* {
            if (kind == 1) return &made->open;
            if (kind == 2) return &made->save;
            return nullptr;
        });
        return made;
    }();
    return *shared;
}

// A window that never had the property yields an invalid QVariant, which toInt() turns into 0, so
// it counts as not busy.
bool BusyInFileDialog(const QWidget* window) {
    return window && window->property(kBusyProperty).toInt() > 0;
}

// Adds one to the window's count and the destructor takes one off: two nested dialogs go 0, 1, 2,
// 1, 0. A null window is allowed and marks nothing.
TFileDialogBusy::TFileDialogBusy(QWidget* window) : window_(window) {
    if (window_) window_->setProperty(kBusyProperty, window_->property(kBusyProperty).toInt() + 1);
}

TFileDialogBusy::~TFileDialogBusy() {
    if (window_)
        window_->setProperty(kBusyProperty,
                             std::max(0, window_->property(kBusyProperty).toInt() - 1));
}

std::optional<TOpenDialogAnswer> RunOpenDialog(QWidget* window, std::u16string_view folder) {
    return RunOpenDialog(window, folder, TOpenDialogOptions{});
}

std::optional<TOpenDialogAnswer> RunOpenDialog(QWidget* window, std::u16string_view folder,
                                               const TOpenDialogOptions& options) {
    TSharedFileDialogs& shared = SharedFileDialogs();
    prefs::TSettingsVars& s = AppSettings();
    uikit::TApCustomOpenLiteDialogW& dialog = shared.open;
    DockPanels(dialog, 1);
    dialog.SetOwnerWindow(window);
    PositionOpenSaveDialog(dialog, window);
    dialog.SetFilter(options.filter ? *options.filter : prefs::OpenDialogFilter(s.FDialogExtList));
    dialog.SetFilterIndex(options.filterIndex ? *options.filterIndex : s.FDialogExtSelect);
    dialog.SetAllowMultiSelect(options.multiSelect);
    // An existing folder from the caller wins; failing that, the dialog's own initial folder is
    // kept if it still exists; the home folder is the last resort.
    if (fnd::WideDirectoryExists(folder)) {
        dialog.SetInitialDir(folder);
        // The last file's full name would take the dialog back to its folder.
        dialog.SetFileName({});
    } else if (!fnd::WideDirectoryExists(dialog.InitialDir())) {
        // Never the folder the program happened to be started in.
        dialog.SetInitialDir(platform::NativeToWide(platform::HomeFolder()));
    }
    dialog.SetTitle(options.title);
    // The panels are filled when the dialog is shown, and the mode is set before the panel's
    // FormShow. This handler stays on the shared dialog until the next run replaces it.
    dialog.OnShow = [](uikit::TApCustomOpenLiteDialogW&) {
        TSharedFileDialogs& shared = SharedFileDialogs();
        const prefs::TSettingsVars& s = AppSettings();
        shared.formDialog->FormShow();
        shared.formDialog->GroupButtonClick(TPlacesGroup::FileHistory);
        TDialogEditor& panel = *shared.dialogEditor;
        panel.SetOpenMode(true);
        panel.FormShow();
        panel.ShowMessageText({});
        // A setting whose name gives code 0 starts the panel at automatic detection.
        panel.SetEncodingCode(fnd::CharCodeFromName(s.FOpenDefMoji) == 0
                                  ? fnd::cvAuto
                                  : fnd::CharCodeFromName(s.FOpenDefMoji));
        panel.SetPreviewEnabled(s.FPreView);
    };
    const TFileDialogBusy busy(window);
    if (!dialog.Execute()) return std::nullopt;
    // The position is remembered only for the standard list, since an index into the caller's own
    // filter would select an unrelated type next time. Cancel has already returned, so it changes
    // nothing.
    if (!options.filter) s.FDialogExtSelect = dialog.FilterIndex();
    TOpenDialogAnswer answer;
    answer.names = dialog.Files();
    answer.code = shared.dialogEditor->EncodingCode();
    answer.readOnly = shared.dialogEditor->ReadOnlyChecked();
    return answer;
}

void SetSaveFilter(TSaveDialogQuestion& q, std::u16string_view extension,
                   const platform::TWideStringList& pairs) {
    const TSaveFilter filter = SaveFilterFor(extension, pairs);
    q.filter = filter.filter;
    q.filterIndex = filter.index;
    // The list and the extra extension are captured by value because the question outlives this
    // call. Filter text and masks come from the same pairs, so an index means the same type in
    // both.
    q.filterMask = [pairs, extra = filter.extraExtension](int index) {
        return SaveFilterMask(index, pairs, extra);
    };
}

std::optional<TSaveDialogAnswer> RunSaveDialog(QWidget* window, const TSaveDialogQuestion& q) {
    TSharedFileDialogs& shared = SharedFileDialogs();
    uikit::TApCustomOpenLiteDialogW& dialog = shared.save;
    DockPanels(dialog, 2);
    PositionSaveDialog(dialog, window);
    // Lent to the panel for this run only and cleared after it, because the panel lives on.
    shared.dialogEditor->FirstLineName = q.firstLineName;
    // Code and line break are captured by value, since the handler stays on the shared dialog
    // after the question may be gone.
    dialog.OnShow = [code = q.code, lineBreak = q.lineBreak](uikit::TApCustomOpenLiteDialogW&) {
        TSharedFileDialogs& shared = SharedFileDialogs();
        const prefs::TSettingsVars& s = AppSettings();
        shared.formDialog->FormShow();
        TDialogEditor& panel = *shared.dialogEditor;
        panel.SetOpenMode(false);
        panel.FormShow();
        panel.ShowMessageText({});
        panel.SetEncodingCode(code);
        panel.SetLineBreakCode(lineBreak);
        panel.SetDefaultExtensionChecked(s.FBoolExtention);
        panel.SetPreviewEnabled(s.FPreView);
    };
    // The name is completed according to the panel's check box as the user has left it, not the
    // stored setting the box started from.
    const std::optional<std::u16string> name = RunNamingDialog(dialog, window, q, [] {
        return SharedFileDialogs().dialogEditor->DefaultExtensionChecked();
    });
    shared.dialogEditor->FirstLineName = nullptr;
    if (!name) return std::nullopt;
    TSaveDialogAnswer answer;
    answer.name = *name;
    answer.filterIndex = dialog.FilterIndex();
    answer.code = shared.dialogEditor->EncodingCode();
    answer.lineBreak = shared.dialogEditor->LineBreakCode();
    answer.tabToSpaces = shared.dialogEditor->TabToSpacesChecked();
    answer.defaultExtension = shared.dialogEditor->DefaultExtensionChecked();
    return answer;
}

std::optional<TSaveDialogAnswer> RunBackupDialog(QWidget* window, const TSaveDialogQuestion& q) {
    TSharedFileDialogs& shared = SharedFileDialogs();
    uikit::TApCustomOpenLiteDialogW& dialog = shared.backup;
    dialog.SetRightPanel(shared.backupPanel);
    shared.backupPanel->SetDialog(&dialog);
    PositionSaveDialog(dialog, window);
    dialog.OnShow = [](uikit::TApCustomOpenLiteDialogW&) {
        SharedFileDialogs().backupPanel->FormShow();
    };
    // Here the stored setting decides about the default extension, where RunSaveDialog asks the
    // check box on its panel.
    const std::optional<std::u16string> name =
        RunNamingDialog(dialog, window, q, [] { return AppSettings().FBoolExtention; });
    if (!name) return std::nullopt;
    // Only the name and the type are filled in; the other fields stay as the struct initialises
    // them.
    TSaveDialogAnswer answer;
    answer.name = *name;
    answer.filterIndex = dialog.FilterIndex();
    return answer;
}

}  // namespace tev::shell
