/*
 * Keeps an editor window's title in step with its state and answers the messages and Qt events
 * that reach the window. The title path takes a snapshot with CaptionState, compares it with the
 * last one and builds new text only on a difference. Program messages go through AppMessage, which
 * either ends them by returning true or hands them to the base form. Window state changes arrive
 * through changeEvent, and resizeArmed_ links the two: a message that changes the state clears it,
 * so the change that follows is not passed on.
 */
#include "shell/window/EditorForm.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <utility>

#include "platform/qt/FirstPaint.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/ThemeApply.h"
#include "shell/bars/WindowBars.h"
#include "shell/commands/BookmarkCommands.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/commands/EditorCommands.h"
#include "shell/commands/MacroCommands.h"
#include "shell/commands/NumberInputCommands.h"
#include "shell/commands/TextToolCommands.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/bars/ShortcutText.h"

namespace tev::shell {

// --- caption ---

TCaptionState TEditorForm::CaptionState() const {
    const prefs::TSettingsVars& s = AppSettings();
    TCaptionState c;
    c.documentName = DocumentName();
    c.fileName = fileName_;
    c.untitledName = s.FFirstName;
    c.untitledNumber = UntitledNumber();
    c.numberUntitled = s.FIncFileNo;
    c.captionMode = s.FCaption;
    c.shortenPath = s.FDefaultShortName;
    c.windowWidth = width();
    c.visible = isVisible();
    c.active = isActiveWindow();
    c.minimized = isMinimized();
    c.readOnly = readOnly_;
    c.modified = main_ && main_->Modified();
    c.compare = IsCompareWindow();
    // Loading is the window's own flag and stays set until FinishDocumentLoad or a reset clears
    // it, so it can outlast the control's IsLoading().
    c.loading = Loading || (main_ && main_->IsLoading());
    c.recording = RecorderIsRecording();
    return c;
}

void TEditorForm::RefreshWindowCaption() {
    if (Destroying() || !main_) return;
    TCaptionState state = CaptionState();
    // The text is measured with the window font, so a font change needs a rebuild even when the
    // state is equal. The windowTitle() test catches a title set from elsewhere, which the stored
    // state would not show.
    if (state != captionState_ || font() != captionFont_ || windowTitle() != caption_) {
        const QFontMetrics metrics(font());
        caption_ = QString::fromStdU16String(
            BuildWindowCaption(state, [&metrics](std::u16string_view text) {
                return metrics.horizontalAdvance(
                    QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
            }));
        setWindowTitle(caption_);
        captionState_ = std::move(state);
        captionFont_ = font();
    }
    // The lock goes with the caption's " -[ReadOnly]".
    if (TWindowBars* bars = WindowBarsOf(this)) bars->ShowReadOnlyImage(readOnly_);
    RefreshWindowBars(*this);
}

// --- what the window management asks ---

// --- messages and window events ---

bool TEditorForm::AppMessage(uikit::TAppMessage& m) {
    switch (m.msg) {
        case uikit::WM_TEV_SHOWED:
            LoadToolbarLayout(*this);
            shownOnce_ = true;
            resizeArmed_ = true;
            ReapplyListedTheme();
            // The program's first window paints first: its text, taken in meanwhile, is what
            // the user waits for, and the commands' states and keys are not needed before
            // the window is seen. Later windows settle them at once.
            if (platform::FirstPaintDone()) {
                SettleCommandsOnceShown();
            } else {
                // The callback may run after the window is gone, so it holds a QPointer, which
                // turns null on deletion; Destroying() covers a window still there but being torn
                // down.
                platform::AfterFirstPaint([self = QPointer<TEditorForm>(this)] {
                    if (self && !self->Destroying()) self->SettleCommandsOnceShown();
                });
            }
            return TBasicEditorForm::AppMessage(m);
        case uikit::WM_TEV_SETTINGSCHANGED:
            if (IsWindowReady()) {
                ApplySettingsToWindow();
                LoadToolbarLayout(*this);
                ApplyShortcutList(*this);
            }
            return true;
        case uikit::WM_TEV_UPDATECAPTION:
            if (IsWindowReady()) RefreshWindowCaption();
            return true;
        case uikit::WM_TEV_AFTERACTIVATE:
            if (IsWindowReady()) FocusMainEditor();
            return true;
        case uikit::WM_TEV_WINDOWLISTCHANGED:
            if (IsWindowReady())
                if (TWindowBars* bars = WindowBarsOf(this)) bars->WindowListChanged();
            return true;
        case uikit::WM_TEV_CLIPBOARDCHANGED:
            if (IsWindowReady()) UpdateClipboardCommands();
            return true;
        case uikit::WM_TEV_CHECKFILEAGE:
            CheckFileChanged();
            return true;
        case uikit::WM_TEV_READEND:
            FinishDocumentLoad();
            return true;
        case uikit::WM_TEV_MAXIMIZE:
        case uikit::WM_TEV_RESTORE:
        case uikit::WM_TEV_MINIMIZE:
            if (!IsWindowReady()) return true;
            // WindowStateChanged swallows the next state change while this is false, so a change
            // made by message is not reported to the hidden form as a new one.
            resizeArmed_ = false;
            return TBasicEditorForm::AppMessage(m);
        case uikit::WM_TEV_COLORSCHANGED:
            ApplyColourSettingsToEditor(*main_);
            if (split_) ApplyColourSettingsToEditor(*split_);
            Action("ActionShowKakko")->setChecked(AppSettings().FKakko);
            return TBasicEditorForm::AppMessage(m);
        case uikit::WM_TEV_SPLITCOLLAPSED:
            if (HasSplitEditor()) SplitEditorCommand(*this);
            return true;
        case uikit::WM_TEV_TOGGLESPLIT:
            SplitEditorCommand(*this);
            return true;
        case uikit::WM_TEV_CLOSEDISCARD:
            main_->SetModified(false);
            // QueryClose reads this flag and skips QuerySaveChanges, but a load in progress can
            // still refuse the close.
            closeWithoutQuestion_ = true;
            close();
            return true;
        default:
            return TBasicEditorForm::AppMessage(m);
    }
}

void TEditorForm::WindowStateChanged() {
    if (!IsWindowReady()) return;
    // The exchange reads the old value and arms again in one step. After WM_TEV_MINIMIZE the old
    // value is false, so the first change stops here; the next reads true and goes on to the post
    // below, with 1 for minimized and 0 for any other state.
    if (!std::exchange(resizeArmed_, true)) return;
    // The other windows follow when the windows share their state.
    if (AppSettings().FClientControlAll)
        if (TFormHidden* hidden = TFormHidden::Instance())
            uikit::PostAppMessage(hidden, uikit::Message(uikit::WM_TEV_WINDOWSTATECHANGED, Id(),
                                                         isMinimized() ? 1 : 0));
}

void TEditorForm::changeEvent(QEvent* e) {
    TBasicEditorTevForm::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) WindowStateChanged();
    // A dialog's activation leaves the keys with its editor window.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Destroying())
        uikit::TakeKeys(*this);
    FollowActivation(e);
}

void TEditorForm::resizeEvent(QResizeEvent* e) {
    TBasicEditorTevForm::resizeEvent(e);
    // CaptionState records the width, so going from 800 to 790 pixels builds the title again for
    // the new room.
    if (!Destroying()) RefreshWindowCaption();
}

}  // namespace tev::shell
