/*
 * Gives the windows' commands one way to the settings held by the hidden form, to the tab bars and
 * to the desktop. Functions that need the hidden form look it up at each call and do nothing, or
 * return a neutral value, when there is none. The tab bars share state across calls:
 * RefreshTabBars gathers window ids until the event loop's next turn, and a living TTabBarBatch
 * holds back repeated notices until it ends. The colour functions work as a round trip, loading
 * the custom colours before the dialog and saving them after OK.
 */
#include "shell/app/SharedProcedures.h"

#include <QApplication>
#include <QColorDialog>
#include <QMimeDatabase>
#include <QPalette>
#include <QTimer>
#include <QToolTip>
#include <set>
#include <utility>

#include "colouring/FountainLoader.h"
#include "foundation/PathHelpers.h"
#include "foundation/RecentDocuments.h"
#include "foundation/ShellThreads.h"
#include "foundation/StringUtils.h"
#include "foundation/SystemHelpers.h"
#include "platform/qt/QtCanvas.h"
#include "platform/ui/KeyboardState.h"
#include "prefs/extensions/SubPrefsForm.h"
#include "prefs/highlight/ColorDlgBottom.h"
#include "prefs/model/TextProcedures.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/MessageRouting.h"
#include "shell/documents/FileDialogs.h"
#include "shell/window/EditorWindows.h"
#include "shell/window/FormBases.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/forms/ModalRunner.h"
#include "uikit/grids/StringGrid.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {

colouring::TFountain* FountainForFile(std::u16string_view fileName) {
    TFormHidden* hidden = TFormHidden::Instance();
    return hidden ? hidden->UserFountains().FountainForFile(fileName) : nullptr;
}

// A file that no entry serves leaves the editor untouched: -1 is returned but not passed on,
// because ApplyExtPrefsEntry would take it as a request for the default settings.
int ApplyExtPrefsToEditor(engine::TEditor& editor, std::u16string_view fileName,
                          prefs::IExtPrefsControl* control) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return -1;
    const int index = hidden->ExtPrefs().IndexOfFile(fileName);
    if (index >= 0) ApplyExtPrefsEntry(editor, index, control);
    return index;
}

void ApplyExtPrefsEntry(engine::TEditor& editor, int index, prefs::IExtPrefsControl* control) {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return;
    const prefs::TExtPrefsDefaults defaults = hidden->ExtPrefsDefaults();
    prefs::TExtPrefsList& list = hidden->ExtPrefs();
    // An index outside the list, such as Count() or -2, applies nothing; -1 alone selects the
    // defaults.
    if (index >= 0 && index < list.Count())
        list.Items(index).AssignTo(editor, defaults, control);
    else if (index == -1)
        prefs::DefaultExtPrefs(defaults)->AssignTo(editor, defaults, control);
}

void ShowExtPrefsDialog(TNoBasicForm* window) {
    TFormHidden* hidden = TFormHidden::Instance();
    // Without a window there is no busy state to ask for, and the dialog opens unowned.
    if (!hidden || (window && window->OwnedDialogState() != 0)) return;
    prefs::TSubPrefsContext context;
    // The context points into the hidden form and its callbacks capture it, so the hidden form
    // must outlive the dialog.
    context.list = &hidden->ExtPrefs();
    context.defaults = [hidden] { return hidden->ExtPrefsDefaults(); };
    context.save = [hidden] { return hidden->SaveExtPrefsList(); };
    context.reload = [hidden] { hidden->LoadExtPrefsList(); };
    auto* dialog = new prefs::TSubPrefsForm(window, std::move(context));
    dialog->show();
}

QWidget* MessageOwnerForm(QWidget* form) {
    return form ? form : FirstEditorWindow();
}

bool IsEditorWindow(const QWidget* form) {
    return dynamic_cast<const TBasicEditorTevForm*>(form) != nullptr;
}

bool AllowsNextEditorSearch(const QWidget*) {
    return true;
}

void RestoreFromMinimised(QWidget* window) {
    if (!window) return;
    // The caller may pass any widget; it is the top-level window around it that can be minimised.
    QWidget* top = window->window();
    if (top->isMinimized()) top->showNormal();
}

void AddToShellRecent(const std::u16string& fileName) {
    if (fileName.empty() || !AppSettings().FSystemRecentDoc) return;
    // What cannot be recorded is the desktop's loss alone: the document is not troubled.
    foundation::AddToRecentDocs(
        fileName,
        QMimeDatabase().mimeTypeForFile(QString::fromStdU16String(fileName)).name().toStdString());
}

namespace {

struct TTabBarBatchState {
    int depth = 0;
    std::set<platform::TWindowId> told;  // within the batch
    bool held = false;                   // a window told already was asked again
};

// Held without a lock, as are the statics of RefreshTabBars, so batches and refreshes must stay on
// one thread.
TTabBarBatchState& TabBarBatch() {
    static TTabBarBatchState state;
    return state;
}

}  // namespace

TTabBarBatch::TTabBarBatch() {
    ++TabBarBatch().depth;
}

TTabBarBatch::~TTabBarBatch() {
    TTabBarBatchState& batch = TabBarBatch();
    // Batches nest, and an inner one that ends leaves the notices held for the outermost.
    if (--batch.depth > 0) return;
    // Cleared before the refresh, so the next batch starts with nobody told. The refresh runs in a
    // later turn and, unless another batch is open by then, reaches the windows without holding
    // any back.
    batch.told.clear();
    if (std::exchange(batch.held, false)) RefreshTabBars();
}

void RefreshTabBars() {
    // Every window rebuilds its tab bar from the whole list: the windows asked within one
    // turn of the event loop are told once, or opening many windows at once would rebuild
    // every bar once for each window.
    static std::set<platform::TWindowId> asked;
    static bool posted = false;
    // Without an application object there is no timer to gather requests with, so the message is
    // posted at once.
    if (!qApp) {
        PostToAllWindows(uikit::WM_TEV_WINDOWLISTCHANGED);
        return;
    }
    if (!IsHiddenFormReady()) return;
    for (TBasicEditorTevForm* w : EditorWindows())
        if (CanMessageEditorWindow(w)) asked.insert(w->Id());
    // The first request sets the timer; later ones in the same turn just add their ids.
    if (std::exchange(posted, true)) return;
    QTimer::singleShot(0, qApp, [] {
        // Both statics are reset before any window is told, so a request made from here on sets a
        // new timer instead of being lost.
        posted = false;
        const std::set<platform::TWindowId> windows = std::exchange(asked, {});
        if (!IsHiddenFormReady()) return;
        TTabBarBatchState& batch = TabBarBatch();
        for (TBasicEditorTevForm* w : EditorWindows()) {
            // Ids were kept rather than pointers, so a window closed since it asked is simply not
            // found among the open ones.
            if (!windows.contains(w->Id()) || !CanMessageEditorWindow(w)) continue;
            // Example: within a batch A opens and is told, then B opens in a later turn. B is
            // told, but A is in `told` already, so `held` is set, and the end of the batch tells
            // both once more.
            if (batch.depth > 0 && !batch.told.insert(w->Id()).second) {
                batch.held = true;
                continue;
            }
            uikit::PostAppMessage(w, uikit::Message(uikit::WM_TEV_WINDOWLISTCHANGED));
        }
    });
}

void StartOpenDocument(TNoBasicForm* window, bool inEditorWindow, const std::u16string& name) {
    if (name.empty()) return;
    // With no editor window open either, the request goes out under kNoWindow.
    if (!window) window = FirstEditorWindow();
    foundation::TOpenDocument::Create(window ? window->Id() : platform::kNoWindow, inEditorWindow,
                                      name)
        ->Start();
}

void RunProgram(const std::u16string& file) {
    if (file.empty()) return;
    foundation::TExecExe::Create(file, foundation::WideExtractFileDir(file), u"");
}

void ShellOpenFile(const std::u16string& file) {
    if (file.empty()) return;
    foundation::TExecExe::Create(file, u"", u"", [](foundation::TExecExe& self) {
        foundation::MsgErrorAbort(nullptr, self.FileName() + u"\r\n\r\n開けませんでした。");
    });
}

namespace {

// A custom colour the stored list names, else white, as a colour dialog starts.
platform::TColor UserColorOf(const prefs::TUserColors& colors, std::size_t i) {
    // The mask keeps the low 24 bits, so a stored 0xFF123456 is shown and compared as 0x123456.
    return colors[i] ? *colors[i] & 0xFFFFFF : platform::TColor(0xFFFFFF);
}

}  // namespace

void LoadUserColors() {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return;
    const prefs::TUserColors colors = prefs::ParseUserColors(hidden->Prefs().Vars.FUserColorList);
    // Slots the setting does not name are set to white too, which clears what an earlier dialog
    // left in them.
    for (std::size_t i = 0; i < colors.size(); ++i)
        QColorDialog::setCustomColor(static_cast<int>(i),
                                     platform::ToQColor(UserColorOf(colors, i)));
}

void SaveUserColors() {
    TFormHidden* hidden = TFormHidden::Instance();
    if (!hidden) return;
    std::string& stored = hidden->Prefs().Vars.FUserColorList;
    const prefs::TUserColors before = prefs::ParseUserColors(stored);
    prefs::TUserColors colors;
    bool changed = false;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        colors[i] = platform::FromQColor(QColorDialog::customColor(static_cast<int>(i)));
        // Compared with what LoadUserColors would have shown: an unnamed slot still white is no
        // change. One changed slot is enough to write the whole list anew, with a colour for each
        // slot.
        changed = changed || *colors[i] != UserColorOf(before, i);
    }
    // A list that gives these colours already stays as it is written.
    if (changed) stored = prefs::UserColorsText(colors);
}

bool ExecuteColorDialog(QWidget* form, platform::TColor& color) {
    LoadUserColors();
    // Stays invalid unless the dialog is accepted; a cancel then returns false with `color` and
    // the stored custom colours untouched.
    QColor chosen;
    {
        // Declared before the dialog, so it is released after the dialog is gone, and before the
        // colours are saved.
        uikit::TTopMostSuspension suspension;
        QColorDialog dialog(platform::ToQColor(color), form);
        prefs::AttachColorDlgBottom(dialog, [] {
            // Looked up when the colour is asked for, not when the dialog is built, with white as
            // the fallback.
            TFormHidden* hidden = TFormHidden::Instance();
            return hidden ? hidden->Prefs().DefProp().Color() : platform::clWhite;
        });
        PositionColorDialog(dialog, form);
        if (uikit::ExecModal(dialog) == QDialog::Accepted) chosen = dialog.selectedColor();
    }
    if (!chosen.isValid()) return false;
    SaveUserColors();
    color = platform::FromQColor(chosen);
    return true;
}

void ApplyHintStyle() {
    if (const TFormHidden* hidden = TFormHidden::Instance()) hidden->ApplyHintStyle();
}

bool IsCtrlDown() {
    // The state the window keeps from its key events, which a replayed macro sets too.
    return platform::IsKeyDown(platform::VK_CONTROL);
}

bool CtrlHeldForShortcut(std::u16string_view shortcutText) {
    // For a shortcut that contains Ctrl itself the held key says nothing more, so the result is
    // false.
    return IsCtrlDown() && !prefs::ShortcutHasCtrl(shortcutText);
}

void OpenSpecialFolder(int kind) {
    // Kinds 1 and 4 become folder numbers 0 and 5; other kinds become -1 and stop at the next
    // line.
    const int folder = kind == 1 ? 0 : kind == 4 ? 5 : -1;
    if (folder < 0) return;
    const std::u16string path = foundation::SpecialFolderPath(folder);
    if (!path.empty()) foundation::TExecExe::Create(path, u"", u"");
}

void ResetGridRows(uikit::TStringGrid& grid) {
    // From two rows up the first becomes the fixed one; with one row or none the fixed count stays
    // as it was.
    if (grid.RowCount() > 1) grid.SetFixedRows(1);
    grid.SetRow(0);
}

}  // namespace tev::shell
