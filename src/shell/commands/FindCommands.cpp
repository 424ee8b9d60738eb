/*
 * Carries out find and replace for the editor windows: a single search, replacing with or without
 * a question at each hit, replace-all with a progress box, and going on in the next window.
 * DoFindRequest and DoReplaceRequest take text and options from the window's fields and work in
 * one editor. When that editor is done and the run spans windows, the user is asked, and
 * ContinueInNextWindow copies the request to the next window and posts it a message, until the
 * window that SearchStartWindow names comes round again. Questions and the progress box run event
 * loops in which a window can close, so a run checks its guard after a question before it touches
 * window or editor again. The find and replace histories live in the application settings, newest
 * entry first.
 */
#include "shell/commands/FindCommands.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <memory>

#include "editorctl/buffers/KestoEditorExHidden.h"
#include "foundation/CharCode.h"
#include "foundation/StringUtils.h"
#include "platform/core/Cp932.h"
#include "platform/qt/ControlHost.h"
#include "shell/app/AppState.h"
#include "shell/commands/EditorCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorHelpers.h"
#include "uikit/forms/DialogPlacement.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::shell {
namespace {

namespace fnd = foundation;
using editorctl::ExOption;
using editorctl::HasExOption;
using engine::HasSearchOption;
using engine::SearchOptionBit;

// A cursor over every window of the program while it lives: the hourglass while a run
// works, and the ordinary cursor while a question in the middle of the run waits for the user.
class TOverrideCursor {
public:
    // Qt stacks override cursors, so the arrow that ConfirmReplacement sets lies over the
    // hourglass of the run, and restoring it brings the hourglass back. A copy would restore once
    // too often, hence no copying.
    explicit TOverrideCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(shape); }
    ~TOverrideCursor() { QApplication::restoreOverrideCursor(); }
    TOverrideCursor(const TOverrideCursor&) = delete;
    TOverrideCursor& operator=(const TOverrideCursor&) = delete;
};

// Whether the window and its editor are still there after a question box's loop, in which
// the user may have closed the window or its second editor.
class TRunGuard {
public:
    TRunGuard(TBasicEditorForm& window, const TFindEditor* editor)
        : window_(&window), editor_(editor) {}
    // The QPointer becomes null once the window is deleted; Destroying() covers the time before
    // that, while the window is already going.
    bool WindowAlive() const { return window_ && !window_->Destroying(); }
    // editor_ may dangle by now, so it is not dereferenced here but just handed to the window,
    // whose answer 0 counts as the editor being gone.
    bool Alive() const { return WindowAlive() && window_->RequestParam(editor_) != 0; }

private:
    QPointer<TBasicEditorForm> window_;
    const TFindEditor* editor_;
};

// The hit style of the editor during a replace run, put back when the run ends with the
// editor still there.
class THitStyleDuring {
public:
    // The guard is kept by reference and read again in the destructor, so it must be declared
    // before this object and outlive it.
    THitStyleDuring(const TRunGuard& guard, TFindEditor& editor, engine::TEditorHitStyle style)
        : guard_(guard), editor_(editor), saved_(editor.HitStyle()) {
        editor.SetHitStyle(style);
    }
    ~THitStyleDuring() {
        if (guard_.Alive()) editor_.SetHitStyle(saved_);
    }
    THitStyleDuring(const THitStyleDuring&) = delete;
    THitStyleDuring& operator=(const THitStyleDuring&) = delete;

private:
    const TRunGuard& guard_;
    TFindEditor& editor_;
    engine::TEditorHitStyle saved_;
};

std::u16string ReplacedMessage(std::int64_t count) {
    return fnd::ReplacedCountMessage(count);
}

void ClearNextEditor(TEditorForm& window) {
    // Takes the wish to go on off this window once it is being acted on; ContinueInNextWindow sets
    // it again on the window that takes over.
    window.ExSearchOptions &= ~ExOption(editorctl::keNextEditor);
}

// The caret one character past the start of the hit that was declined, so that the next
// search starts inside it: a position inside a double-byte character (or a line break) is
// not one the caret takes, so then two bytes.
void StepPastHitStart(TFindEditor& editor) {
    const int start = editor.GetSelStart();
    editor.SetSelStart(start + 1);
    // With a hit at 10 the caret is sent to 11; if it still reads 10, that place was refused and
    // 12 is tried. Without a step forward the loop in ReplaceInEditor could meet the declined hit
    // again.
    if (editor.GetSelStart() == start) editor.SetSelStart(start + 2);
}

// The scroll of a saved view, without its caret.
void RestoreScroll(TFindEditor& editor, editorctl::TEditorViewPosition view) {
    // The view was passed by value, so the caller's saved row and column stay as they were.
    view.Row = view.Col = -1;
    editor.RestoreViewPosition(view, false);
}

// The work area of the widget's screen, or of the primary screen when there is no widget.
// QRect::right() is the last pixel inside, so one is added to get an exclusive edge: a screen 1920
// wide from 0 has right() 1919 and gives 1920. With no screen at all the result is an empty
// rectangle at 0, 0.
platform::TRect WorkAreaOf(const QWidget* widget) {
    const QScreen* screen =
        widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->availableGeometry() : QRect();
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

}  // namespace

// --- requests and commands ---

void DoFindRequest(TBasicEditorForm& window, TFindEditor* editor) {
    if (!editor) return;
    try {
        const TRunGuard guard(window, editor);
        // The search below reads its text from the editor, not from the window, so the settings
        // must be stored there first.
        SetFindSettings(*editor, window.FindText, window.ExSearchOptions);
        const bool found = FindWithStoredSettings(window, editor);
        // The search may have asked about the next window, and the window or this editor may have
        // closed meanwhile; nothing below may run then.
        if (!guard.Alive()) return;
        window.SyncSplitEditors(*editor);
        window.Action("ActionFindNext")->setEnabled(true);
        window.Action("ActionFindPrev")->setEnabled(true);
        if (!found) editor->CleanSelection();
    } catch (const std::exception&) {
        // A failed search leaves the window usable.
    }
}

// countSoFar is what the run has already replaced in earlier windows. A null or read-only editor
// is left to ReplaceInEditor, which returns 0 for it.
void DoReplaceRequest(TBasicEditorForm& window, TFindEditor* editor, std::int64_t countSoFar) {
    try {
        ReplaceInEditor(window, window.FindText, window.ReplaceText, countSoFar, editor,
                        window.ExSearchOptions, window.SearchOptions);
    } catch (const std::exception&) {
        // A failed replacement leaves the window usable.
    }
}

// Expects the find string to be stored in the editor already. Returns whether there was a hit;
// after a miss the caret and scroll are those from before the call.
bool FindWithStoredSettings(TBasicEditorForm& window, TFindEditor* editor) {
    if (!editor) return false;
    editorctl::TEditorViewPosition view;
    // Saved before the jump to the top, so that a miss brings the user back to where the search
    // was started and not to the first line.
    editor->SaveViewPosition(view);
    if (HasSearchOption(window.SearchOptions, engine::sfrReplaceAllFile)) editor->SetRowCol(0, 0);
    if (window.FindText.empty()) {
        editor->RestoreViewPosition(view, false);
        return false;
    }
    ShowFindMarks(window, true);
    // The history gets the text as typed, which is kept apart from the FindText that decides
    // whether there is anything to search for.
    AddFindHistory(window.FindTextTyped);
    FocusEditorIfPossible(editor);
    const bool found = HasSearchOption(window.SearchOptions, engine::sfrDown)
                           ? editor->FindNextPattern(editor->FindString())
                           : editor->FindPrevPattern(editor->FindString());
    // Done before AfterFind, because that may open a question during which the editor can
    // disappear.
    if (!found) editor->RestoreViewPosition(view, false);
    AfterFind(window, editor, found);
    return found;
}

// Follows up a search: a hit is centred if the settings ask for it; a miss is reported, or, in a
// run over several windows, leads to the question about the next one. The caller must not count on
// window or editor still existing after a miss.
void AfterFind(TBasicEditorForm& window, TFindEditor* editor, bool found) {
    if (found) {
        if (editor && AppSettings().FSearchRowAjustCenter) editor->CenterCaretRow();
        return;
    }
    auto* editorWindow = dynamic_cast<TEditorForm*>(&window);
    if (TNoBasicForm::SearchStartWindow() == platform::kNoWindow || !editorWindow) {
        window.ReportSearchEnd(false);
        return;
    }
    // The pointer is tested before window.Destroying(), since the reference must not be used once
    // the window has been deleted in the question's loop.
    const QPointer<TEditorForm> alive(editorWindow);
    if (AskSearchInNextWindow(*editorWindow) && alive && !window.Destroying())
        ContinueInNextWindow(*editorWindow, true, 0);
}

// Repeats the search with the string stored in the editor; the window's FindText just tells
// whether there has been a search. An editor that is still loading is left alone.
static void FindAgain(TBasicEditorForm& window, bool forward) {
    TWindowEditor* editor = window.ActiveEditor();
    if (editor && editor->IsLoading()) return;
    if (window.FindText.empty() || !editor) {
        // Nothing to search for: backward ends as a search that found nothing.
        if (!forward) AfterFind(window, editor, false);
        return;
    }
    const bool found = forward ? editor->FindNextPattern(editor->FindString())
                               : editor->FindPrevPattern(editor->FindString());
    AfterFind(window, editor, found);
}

void FindNextCommand(TBasicEditorForm& window) {
    FindAgain(window, true);
}

void FindPreviousCommand(TBasicEditorForm& window) {
    FindAgain(window, false);
}

void FindEraseCommand(TBasicEditorForm& window) {
    ShowFindMarks(window, false);
}

// --- replacing ---

std::int64_t ReplaceInEditor(TBasicEditorForm& window, std::string_view findText,
                             std::string_view replaceText, std::int64_t countSoFar,
                             TFindEditor* editor, editorctl::TKestoExSearchOptions exOptions,
                             engine::TSearchOptions searchOptions) {
    // Returns the number replaced in this editor alone, without countSoFar. A missing or
    // unwritable editor gives 0 before any history or option is changed.
    if (!editor || !IsEditorWritable(*editor)) return 0;
    const TRunGuard guard(window, editor);
    // The window's request may change while a question is open; the run keeps its own.
    const std::string find(findText), with(replaceText);
    const bool fromTop = HasSearchOption(searchOptions, engine::sfrReplaceAllFile);
    const bool all = HasSearchOption(searchOptions, engine::sfrReplaceAll);
    const bool confirm = HasSearchOption(searchOptions, engine::sfrReplaceConfirm);

    editor->HideFindMarks();
    editorctl::TEditorViewPosition view;
    editor->SaveViewPosition(view);
    ShowFindMarks(window, true);
    AddFindHistory(window.FindTextTyped);
    AddReplaceHistory(with);
    window.ExSearchOptions = exOptions;
    // with is a copy, which matters because DoReplaceRequest passes a view of this very string,
    // and the assignment would otherwise read from what it overwrites.
    window.ReplaceText = with;
    SetFindSettings(*editor, find, exOptions);

    // Replacing inside the selection takes precedence over the other modes and returns here, so it
    // asks no questions about hits and never goes on to another window.
    if (HasExOption(exOptions, editorctl::keFindArea)) {
        const int replaced = editor->OnigurumaBound()
                                 ? ReplaceInSelectionWithOniguruma(*editor, with)
                                 : editor->ReplaceInSelection(with);
        AfterEdit(window);
        return replaced;
    }

    std::int64_t count = 0;
    // Replace-all without questions is left to the editor in one go. The other branch walks from
    // hit to hit: without confirm it stops after one replacement, with confirm it asks at each hit
    // until none is left, a replacement fails or the user cancels.
    if (all && !confirm) {
        count = HasExOption(exOptions, editorctl::keFastReplace)
                    ? ReplaceAllFast(window, *editor, fromTop, countSoFar)
                    : ReplaceAllNormal(window, *editor, fromTop, true, countSoFar);
    } else {
        const TOverrideCursor busy(Qt::WaitCursor);
        // Declared after guard, which it refers to, and inside this block, so the old style and
        // cursor are back before the question about the next window.
        const THitStyleDuring style(guard, *editor, engine::hsDraw);
        if (fromTop) {
            editor->CleanSelection();
            editor->SetRowCol(0, 0);
        }
        for (;;) {
            if (!editor->FindNextPattern(find)) break;
            if (!confirm) {
                if (!editor->ReplaceSelection(with)) break;
                ++count;
                if (!all) break;
                continue;
            }
            // The hit shown as the selection the box asks about.
            editor->ConfirmHit();
            AfterFind(window, editor, true);
            // Windows go on painting while the box waits.
            const foundation::TModalResult answer = ConfirmReplacement(
                window, *editor, window.ReplaceDialogTop, window.ReplaceDialogLeft);
            // Leaves without touching the editor if it went while the box was open; the hit
            // style's destructor makes the same check.
            if (!guard.Alive()) return count;
            if (answer == fnd::mrYes) {
                if (!editor->ReplaceSelection(with)) break;
                ++count;
            } else if (answer == fnd::mrNo) {
                StepPastHitStart(*editor);
            } else if (answer == uikit::mrAll) {
                if (!editor->ReplaceSelection(with)) break;
                ++count;
                // The current hit is already replaced, so the rest starts from here, not from the
                // top, and without a message of its own. With countSoFar 5 and two hits accepted
                // before this one, count is 3 and 8 is passed on; if 10 more follow, count ends at
                // 13.
                count += ReplaceAllNormal(window, *editor, false, false, countSoFar + count);
                if (!guard.Alive()) return count;
                break;
            } else {
                break;
            }
        }
        // Without questions the user has not followed the hits, so the old scroll returns while
        // the caret stays at the replacement. After questions the view stays at the last hit
        // shown.
        if (!confirm) {
            FocusEditorIfPossible(editor);
            RestoreScroll(*editor, view);
        }
        AfterEdit(window);
    }
    if (!guard.Alive()) return count;
    auto* editorWindow = dynamic_cast<TEditorForm*>(&window);
    // The flag is read from the window and not from exOptions, so a change made while a question
    // was open counts.
    if (editorWindow && HasExOption(window.ExSearchOptions, editorctl::keNextEditor)) {
        const std::int64_t total = countSoFar + count;
        // The window alone has to be alive here, as handing over the run does not use the editor.
        // With 5 replaced earlier and 3 here, the question is given 3 and the total 8.
        if (AskReplaceInNextWindow(*editorWindow, count, total) && guard.WindowAlive())
            ContinueInNextWindow(*editorWindow, false, total);
    }
    return count;
}

namespace {

// One timing shared by all runs; being a function-local static, it is set up on first use.
TReplaceProgressTiming& ProgressTiming() {
    static TReplaceProgressTiming timing;
    return timing;
}

// A replace-all that runs longer than a moment shows how far it is in a box over its window
// whose button (or Esc) stops it, and lets the program answer meanwhile; the window keeps
// the messages posted to it until the run has ended, and a close asked of it (the end of the
// program too) stops the run. What was replaced stays.
class TReplaceProgress {
public:
    TReplaceProgress(TBasicEditorForm& window, TFindEditor& editor)
        : window_(window), editor_(editor), hold_(window), start_(Clock::now()) {
        // The callback captures this, so the object must not be copied and must unhook itself
        // before it goes. The destructor writes to the editor unchecked, so the editor has to
        // outlive this object.
        editor.OnReplaceProgress = [this](int done, int total) { return GoOn(done, total); };
    }
    ~TReplaceProgress() { editor_.OnReplaceProgress = nullptr; }
    TReplaceProgress(const TReplaceProgress&) = delete;
    TReplaceProgress& operator=(const TReplaceProgress&) = delete;

private:
    using Clock = std::chrono::steady_clock;

    // Called by the editor during the replacement; true lets it go on. Until the delay has passed
    // it does nothing, then it makes the box, and from there on it handles events once per
    // interval, since doing so at each call would slow the run.
    bool GoOn(int done, int total) {
        const Clock::time_point now = Clock::now();
        const TReplaceProgressTiming& timing = ProgressTiming();
        if (!box_) {
            if (now - start_ < timing.delay) return true;
            box_ = std::make_unique<QProgressDialog>(QStringLiteral("置換しています..."),
                                                     QStringLiteral("中止"), 0, total, &window_);
            box_->setWindowTitle(QStringLiteral("すべて置換"));
            box_->setWindowModality(Qt::WindowModal);
            // By default QProgressDialog resets and hides itself when the value reaches the
            // maximum, which would take the box away before the run has ended. The delay is
            // measured here already, hence the minimum duration of 0.
            box_->setAutoReset(false);
            box_->setAutoClose(false);
            box_->setMinimumDuration(0);
            // Esc rejects the box; its button cancels it.
            QObject::connect(box_.get(), &QDialog::rejected, box_.get(),
                             [this] { stopped_ = true; });
            QObject::connect(box_.get(), &QProgressDialog::canceled, box_.get(),
                             [this] { stopped_ = true; });
            box_->show();
        } else if (now - pumped_ < timing.every) {
            // Between two updates no events are handled, but a stop that is already known still
            // takes effect at once.
            return !Stop();
        }
        // The time on entry is kept, so what the event handling below takes counts towards the
        // next interval.
        pumped_ = now;
        box_->setMaximum(total);
        box_->setValue(std::min(done, total));
        QCoreApplication::processEvents();
        // Asked after the events were handled, because a press of the button or a close arrives in
        // them.
        return !Stop();
    }

public:
    // The window is to close (or the program to end) once the run has stopped.
    bool Closing() const { return hold_.StopAsked() || window_.Destroying(); }

private:
    bool Stop() const { return stopped_ || Closing(); }

    TBasicEditorForm& window_;
    TFindEditor& editor_;
    // Members are destroyed in reverse order, so the box goes before the hold on the window's
    // messages ends.
    const TNoBasicForm::THold hold_;
    const Clock::time_point start_;
    // Has no meaning until box_ exists; the call of GoOn that makes the box sets it too.
    Clock::time_point pumped_;
    std::unique_ptr<QProgressDialog> box_;
    bool stopped_ = false;
};

}  // namespace

// Shared body of the fast and the normal replace-all. The inner block ends the progress box and
// the hold before the window is told of the edit, and the outer one takes the hourglass away
// before the message. View and hit style are put back whether or not anything was replaced.
static int ReplaceAllWith(TBasicEditorForm& window, TFindEditor& editor, bool fromTop, bool fast,
                          bool showMessage, std::int64_t countSoFar) {
    const TRunGuard guard(window, &editor);
    int count = 0;
    {
        const TOverrideCursor busy(Qt::WaitCursor);
        editorctl::TEditorViewPosition view;
        editor.SaveViewPosition(view);
        const engine::TEditorHitStyle hitStyle = editor.HitStyle();
        const bool regexp = HasExOption(editor.ExSearchOptions(), editorctl::keRegexp);
        {
            const TReplaceProgress progress(window, editor);
            count = fast ? editor.FastReplaceAll(window.ReplaceText, regexp, fromTop)
                         : editor.ReplaceAll(window.ReplaceText, regexp, fromTop);
            // Nobody is asked to read a count while the window goes.
            showMessage = showMessage && !progress.Closing();
        }
        if (count > 0) {
            editor.SetModified(true);
            AfterEdit(window);
        }
        editor.SetHitStyle(hitStyle);
        editor.RestoreViewPosition(view, false);
        FocusEditorIfPossible(&editor);
    }
    // The count is shown here just for a run that stays in one window. In a run over windows the
    // question or closing message of AskReplaceInNextWindow reports it, and a second box would be
    // too much.
    if (showMessage && countSoFar < 1 && TNoBasicForm::SearchStartWindow() == platform::kNoWindow &&
        guard.WindowAlive())
        fnd::MsgInfoOK(&window, ReplacedMessage(count));
    return count;
}

// GoOn reads the timing afresh at each call, so a change also reaches a run that is under way.
void SetReplaceProgressTiming(TReplaceProgressTiming timing) {
    ProgressTiming() = timing;
}

int ReplaceAllFast(TBasicEditorForm& window, TFindEditor& editor, bool fromTop,
                   std::int64_t countSoFar) {
    return ReplaceAllWith(window, editor, fromTop, true, true, countSoFar);
}

int ReplaceAllNormal(TBasicEditorForm& window, TFindEditor& editor, bool fromTop, bool showMessage,
                     std::int64_t countSoFar) {
    return ReplaceAllWith(window, editor, fromTop, false, showMessage, countSoFar);
}

// Asks about the selected hit and returns the button, or mrCancel if the box was destroyed while
// open. top and left carry the box's position from one question to the next.
foundation::TModalResult ConfirmReplacement(TBasicEditorForm& window, TFindEditor& editor, int& top,
                                            int& left) {
    const std::string prompt =
        fnd::ReplacePromptText(editor.GetSelText(), editor.BuildReplaceText(window.ReplaceText));
    // Released into a QPointer because the box is a child of the window: if the window is deleted
    // during the modal loop, the box goes with it, and a unique_ptr would delete it a second time.
    QPointer<uikit::TKestoMessageForm> form =
        uikit::CreateKestoMessageForm(fnd::SJISToWide(prompt), fnd::mtConfirmation,
                                      fnd::mbYes | fnd::mbNo | fnd::mbCancel | uikit::mbAll,
                                      &window)
            .release();
    // The position 0, 0 counts as none kept yet, so the first question is placed near the caret
    // and later ones where the user left the box.
    if (AppSettings().FFixReplaceDialog && (top != 0 || left != 0)) {
        form->move(left, top);
    } else if (const platform::TControlHost* host = window.HostOf(&editor)) {
        const platform::TPoint caret = editor.CaretPixelPos();
        const QPoint screen = host->mapToGlobal(QPoint(caret.X, caret.Y));
        const platform::TPoint at =
            uikit::PlaceNearCaret({screen.x(), screen.y()}, editor.RowHeight(), false,
                                  form->width(), form->height(), WorkAreaOf(host));
        form->move(at.X, at.Y);
    }
    uikit::MessageBeepByType(fnd::mtConfirmation);
    const TOverrideCursor asking(Qt::ArrowCursor);
    const int result = uikit::ExecModal(*form);
    if (!form) return fnd::mrCancel;
    // Read before the box is deleted, and kept even when the setting for a fixed position is off.
    top = form->y();
    left = form->x();
    delete form.data();
    return result;
}

// Copies the selection into a hidden editor, replaces everything there and puts the result back as
// one change. The pattern sees nothing but the selected text, so no hit can reach beyond the
// selection.
int ReplaceInSelectionWithOniguruma(TFindEditor& editor, std::string_view replaceText) {
    if (editor.IsSelectionEmpty()) return 0;
    auto helper = engine::TEditor::Create<editorctl::TKestoEditorExHidden>();
    helper->Lines().SetTextStr(editor.GetSelText());
    CopyFindSettings(*helper, editor);
    helper->SetExSearchOptions(helper->ExSearchOptions() | ExOption(editorctl::keRegexp));
    helper->SetFindString(editor.FindString());
    const int count = helper->ReplaceAll(replaceText, true, true);
    // Without a hit the selection is not rewritten, so the document stays untouched.
    if (count <= 0) return count;
    editor.ReplaceSelText(helper->Lines().GetTextStr());
    return count;
}

// --- the run over the windows ---

TEditorForm* NextSearchWindow(TEditorForm& window, bool forward) {
    std::vector<TEditorForm*> windows;
    for (TBasicEditorTevForm* w : EditorWindows())
        if (auto* form = dynamic_cast<TEditorForm*>(w)) windows.push_back(form);
    if (windows.empty()) return nullptr;
    const auto self = std::find(windows.begin(), windows.end(), &window);
    if (windows.size() < 2 || self == windows.end()) return windows.front();
    const auto n = static_cast<std::ptrdiff_t>(windows.size());
    const std::ptrdiff_t i = self - windows.begin();
    // Adding n keeps the remainder from going negative, as % in C++ keeps the sign of the left
    // side. With three windows, forward from 2 gives (3 + 3) % 3 = 0, and backward from 0 gives
    // (-1 + 3) % 3 = 2.
    return windows[static_cast<std::size_t>(((forward ? i + 1 : i - 1) + n) % n)];
}

// True means the user wants to go on. If the next window is the one the run began in, or there is
// no second window, the end is reported instead and the answer is false.
bool AskSearchInNextWindow(TEditorForm& window) {
    ClearNextEditor(window);
    if (EditorWindowCount() > 1) {
        TEditorForm* next =
            NextSearchWindow(window, HasSearchOption(window.SearchOptions, engine::sfrDown));
        if (!next || next->Id() != TNoBasicForm::SearchStartWindow())
            return fnd::MsgWarnYesCancel(
                       &window, std::u16string(fnd::AppMessageTexts[fnd::kMsgSearchedToEnd]) +
                                    u"\r\n" +
                                    std::u16string(
                                        fnd::AppMessageTexts[fnd::kMsgSearchNextEditorQuestion])) ==
                   fnd::mrYes;
    }
    window.ReportSearchEnd(true);
    return false;
}

// count is for this window and total for the whole run; the question names the first, the closing
// message both.
bool AskReplaceInNextWindow(TEditorForm& window, std::int64_t count, std::int64_t total) {
    ClearNextEditor(window);
    TEditorForm* next = NextSearchWindow(window, true);
    // A run whose start window was closed ends here, as if it had come back to it.
    const platform::TWindowId start = TNoBasicForm::SearchStartWindow();
    if (start != platform::kNoWindow && (!next || next->Id() != start))
        return fnd::MsgWarnYesCancel(&window, fnd::ReplacedNextEditorMessage(count)) == fnd::mrYes;
    fnd::MsgInfoOK(&window, fnd::ReplacedAllFilesMessage(count, total));
    return false;
}

bool ContinueInNextWindow(TEditorForm& window, bool isFind, std::int64_t total) {
    // A replacement run goes forward through the windows whatever direction was set, as
    // AskReplaceInNextWindow also assumes.
    if (!isFind) window.SearchOptions |= SearchOptionBit(engine::sfrDown);
    const bool forward = HasSearchOption(window.SearchOptions, engine::sfrDown);
    TEditorForm* next = NextSearchWindow(window, forward);
    // Checked again although the question was just answered: windows may have been opened or
    // closed while it was up, which changes who comes next.
    if (next && next->Id() == TNoBasicForm::SearchStartWindow()) {
        if (isFind)
            window.ReportSearchEnd(true);
        else
            fnd::MsgInfoOK(&window, ReplacedMessage(total));
        return false;
    }
    if (!next || !CanMessageEditorWindow(next)) return false;
    // The message carries no more than the editor and a count, so the request itself must be in
    // the next window's fields before it is posted.
    next->FindText = window.FindText;
    next->FindTextTyped = window.FindTextTyped;
    next->SearchOptions = window.SearchOptions;
    // Set anew because the question has cleared it on this window; without it the run would end in
    // the next one.
    next->ExSearchOptions = window.ExSearchOptions | ExOption(editorctl::keNextEditor);
    const auto editorParam = next->RequestParam(next->ActiveEditor());
    if (isFind) {
        uikit::PostAppMessage(next->Id(), uikit::Message(uikit::WM_TEV_DOFIND, editorParam));
    } else {
        next->ReplaceText = window.ReplaceText;
        // The next window is replaced from its top, wherever its caret stands; the total goes
        // along so that counting continues.
        next->SearchOptions |= SearchOptionBit(engine::sfrReplaceAllFile);
        uikit::PostAppMessage(next->Id(),
                              uikit::Message(uikit::WM_TEV_DOREPLACE, editorParam, total));
    }
    return true;
}

// --- marks and settings ---

void ShowFindMarks(TBasicEditorForm& window, bool on) {
    window.ShowFindMarks(on);
}

void SetFindSettingsOnWindow(TBasicEditorForm& window, std::string_view text,
                             editorctl::TKestoExSearchOptions options) {
    // The settings go to the main editor and from there to its split partner, while the focus goes
    // to whichever of them is active.
    if (TFindEditor* main = window.MainEditor()) {
        SetFindSettings(*main, text, options);
        window.SyncSplitEditors(*main);
    }
    ShowFindMarks(window, true);
    FocusEditorIfPossible(window.ActiveEditor());
}

std::string InitialFindTextOf(editorctl::TKestoEditorBase& editor) {
    const prefs::TSettingsVars& s = AppSettings();
    const platform::TStringList history = LoadFindHistory();
    // Entry 0 is the latest search, with its commas already turned back and empty entries left
    // out. With the history switched off or empty, an empty string is passed.
    return InitialFindText(editor, s.FDefFirstFindString,
                           s.FSetHistory > 0 && !history.Empty() ? history[0] : std::string());
}

// --- histories ---

void AddHistoryEntry(platform::TStringList& history, std::string_view text) {
    // A comma is never a trail byte, so bytes may be looked at one by one.
    std::string entry;
    for (const char c : text) {
        if (c == ',')
            entry += kHistoryCommaMark;
        else
            entry += c;
    }
    // Walks backwards so that a deletion does not shift entries still to be looked at. The
    // comparison uses the stored form with marks. Adding a to the list b, a gives a, b: a repeated
    // text moves to the front.
    for (int i = history.Count() - 1; i >= 0; --i)
        if (history[i] == entry) history.Delete(i);
    history.Insert(0, entry);
    while (history.Count() > kSearchHistoryMax) history.Delete(history.Count() - 1);
}

// Returns a copy with the comma marks turned back into commas; the stored list is not changed.
platform::TStringList ReadHistory(const platform::TStringList& history, bool skipEmpty) {
    platform::TStringList list;
    for (int i = 0; i < history.Count(); ++i) {
        if (skipEmpty && history[i].empty()) continue;
        std::string entry = history[i];
        // The search resumes one past the comma just written, so text already converted is not
        // scanned again.
        for (std::size_t at = entry.find(kHistoryCommaMark); at != std::string::npos;
             at = entry.find(kHistoryCommaMark, at + 1))
            entry.replace(at, kHistoryCommaMark.size(), ",");
        list.Add(entry);
    }
    return list;
}

void AddFindHistory(std::string_view text) {
    AddHistoryEntry(AppSettings().FFindStrList, text);
}

void AddReplaceHistory(std::string_view text) {
    AddHistoryEntry(AppSettings().FReplaceStrList, text);
}

platform::TStringList LoadFindHistory() {
    return ReadHistory(AppSettings().FFindStrList, true);
}

// Empty entries are kept here, unlike in the find history, because replacing with nothing is a
// valid request that deletes the hits.
platform::TStringList LoadReplaceHistory() {
    return ReadHistory(AppSettings().FReplaceStrList, false);
}

}  // namespace tev::shell
