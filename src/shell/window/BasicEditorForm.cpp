/*
 * Connects the window's Qt events and the program's own messages to the commands that the document
 * windows share. Activation changes refresh the caption and command states and pass the key-macro
 * recorder between windows. Keys arrive either as Qt events or through the runner given to a
 * control host, and both ways bring the clipboard commands up to date first. Messages not handled
 * here go on to the base class.
 */
#include "shell/window/BasicEditorForm.h"

#include <QEvent>
#include <QKeyEvent>

#include "platform/qt/ControlHost.h"
#include "shell/app/AppState.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/BookmarkCommands.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/commands/MacroCommands.h"
#include "shell/commands/NumberInputCommands.h"
#include "shell/commands/TextToolCommands.h"
#include "shell/commands/WindowCommands.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {

TBasicEditorForm::TBasicEditorForm(QWidget* parent) : TBasicEditorTevForm(parent) {}

TBasicEditorForm::~TBasicEditorForm() = default;

TWindowBars* TBasicEditorForm::Bars() const {
    // The pointer is a QPointer, so this gives null once the bars are destroyed, as it does before
    // SetBars.
    return bars_;
}

void TBasicEditorForm::SetBars(TWindowBars* bars) {
    bars_ = bars;
}

// The event is only watched here and still goes to the base class. The update has to come this
// early because a disabled action does not answer its shortcut.
bool TBasicEditorForm::event(QEvent* e) {
    // Qt asks the window to override a key before its actions take it.
    if (e->type() == QEvent::ShortcutOverride)
        UpdateClipboardCommandsForKey(uikit::ShortCutOfKeyEvent(*static_cast<QKeyEvent*>(e)));
    return TBasicEditorTevForm::event(e);
}

void TBasicEditorForm::changeEvent(QEvent* e) {
    TBasicEditorTevForm::changeEvent(e);
    FollowActivation(e);
}

void TBasicEditorForm::FollowActivation(QEvent* e) {
    if (e->type() != QEvent::ActivationChange && e->type() != QEvent::WindowStateChange) return;
    // A window that is closing keeps its caption as it is; the steps below have their own
    // readiness test.
    if (!Destroying() && !CloseRequested() && !ClosePosted()) RefreshWindowCaption();
    if (isActiveWindow() && IsWindowReady()) {
        UpdateSelectionCommands();
        HandRecorderTo(*this);
        UpdateClipboardCommands();
        // A switch from another window of the program checks the file as the program's own
        // activation does; when both come at once, the second check finds the question asked.
        if (e->type() == QEvent::ActivationChange && AppSettings().FWatchAcitive)
            uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CHECKFILEAGE));
    } else if (e->type() == QEvent::ActivationChange && !isActiveWindow() && IsWindowReady()) {
        // Only a real loss of activation takes the recorder away; a change of window state alone
        // leaves it.
        TakeRecorderFrom(*this);
    }
}

void TBasicEditorForm::OfferShortcutKeys(platform::TControlHost& host) {
    // The runner holds a bare pointer to this window, so the host must not call it after the
    // window is gone. Its result tells the host whether a shortcut ran.
    host.SetShortcutRunner([this](const platform::TKeyEvent& e) {
        const uikit::TShortCut key = uikit::ShortCutOfKey(e.Key, e.Shift);
        UpdateClipboardCommandsForKey(key);
        return uikit::RunWindowShortCut(*this, key);
    });
}

// True means the message was answered, even if the window was not ready and nothing was done, so
// the base class does not see it.
bool TBasicEditorForm::AppMessage(uikit::TAppMessage& m) {
    switch (m.msg) {
        case uikit::WM_TEV_DROPTOPMOST:
            DropTopMost(*this);
            return true;
        case uikit::WM_TEV_TOOLBARCHANGED:
            ToolbarDialogClosed(*this, m.lParam == 1);
            return true;
        case uikit::WM_TEV_SHORTCUTSCHANGED:
            ShortcutDialogClosed(*this, m.lParam == 1);
            return true;
        case uikit::WM_TEV_GOTOLINE:
            // A missing payload or one of another type fails the cast, and the message is dropped.
            // If the requesting editor has gone meanwhile, RequestEditor gives the active one.
            if (const auto* info = dynamic_cast<const uikit::TGyoInfo*>(m.payload.get()))
                RunNumberInputCommand(*this, info->kind, info->number, RequestEditor(m.wParam));
            return true;
        case uikit::WM_TEV_GOTOBOOKMARK:
            GotoBookmarkMessage(*this, m.wParam, m.lParam);
            return true;
        case uikit::WM_TEV_MACROSTATECHANGED:
            if (IsWindowReady()) ShowMacroState(*this);
            return true;
        case uikit::WM_TEV_PHRASESCHANGED:
            if (IsWindowReady()) UpdatePhraseCommands(*this);
            return true;
        case uikit::WM_TEV_INSERTPHRASE:
            InsertPhraseNumber(*this, static_cast<int>(m.wParam));
            return true;
        case uikit::WM_TEV_PASTEATLINEENDS:
            if (IsWindowReady()) PasteAtLineEndsMessage(*this, m);
            return true;
        case uikit::WM_TEV_OPENFILENAME:
            OpenPendingName();
            return true;
        // The highlighters take new colours as they take new highlighters.
        case uikit::WM_TEV_FOUNTAINSCHANGED:
        case uikit::WM_TEV_COLORSCHANGED:
            // The menu is rebuilt before an item is marked, since the mark belongs to the new
            // items. A highlighter the user fixed is applied again by number; otherwise the
            // document's own is chosen afresh and its number marked.
            FillFountainMenu();
            if (FixedHighlighter)
                SetFountainByIndex(HighlighterIndex);
            else
                CheckFountainItem(ChooseFountain());
            return true;
        default:
            return TBasicEditorTevForm::AppMessage(m);
    }
}

}  // namespace tev::shell
