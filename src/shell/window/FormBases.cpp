/*
 * Keeps the list of open windows, passes their private messages on, and works the shade that rolls
 * a window up and down. Key events reach a form through one application-wide filter, and a
 * finished shade gesture goes back out as a message that ends in the ShadeChanged hook. Private
 * messages enter at event(), which drops them for a dying form, stores them while a hold lives,
 * and otherwise gives them to AppMessage. The form list and the start of a search run are shared
 * by all forms, so the destructor has to clear its own traces from both.
 */
#include "shell/window/FormBases.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/FormHelpers.h"
#include "shell/app/AppState.h"
#include "shell/app/MessageRouting.h"
#include "shell/window/EditorWindows.h"

namespace tev::shell {
namespace {

// The list does not own the forms. The base constructor adds each one, so a form is listed before
// its derived constructor has run.
std::vector<TNoBasicForm*>& FormList() {
    static std::vector<TNoBasicForm*> forms;
    return forms;
}

// One value for the whole program, so a later find request in another window replaces or clears
// it.
platform::TWindowId searchTarget = platform::kNoWindow;

bool IsShift(std::uint32_t key) {
    return key == TShadeKeys::kShiftLeft || key == TShadeKeys::kShiftRight;
}
bool IsControl(std::uint32_t key) {
    return key == TShadeKeys::kControlLeft || key == TShadeKeys::kControlRight;
}

// The key a shade watches: the native symbol where the platform gives one.
std::uint32_t ShadeKeyOf(const QKeyEvent* e) {
    if (e->nativeVirtualKey() != 0) return e->nativeVirtualKey();
    // Qt's key code does not tell left from right, so the fallback names the left key. Arming
    // needs both right keys, so these events do not arm the shade.
    switch (e->key()) {
        case Qt::Key_Shift:
            return TShadeKeys::kShiftLeft;
        case Qt::Key_Control:
            return TShadeKeys::kControlLeft;
        case Qt::Key_CapsLock:
            return TShadeKeys::kCapsLock;
        default:
            return static_cast<std::uint32_t>(e->key());
    }
}

}  // namespace

// --- the shade ---

TShadeStep ApplyShadeStep(bool shadeOnly, bool shaded, int savedHeight, int clientHeight) {
    // With shadeOnly the real height decides, otherwise the shaded flag. For example, unshaded
    // with saved 0 and client 600 rolls up to saved 600, client 0; the next step, shaded with
    // saved 600, rolls down to client 600.
    TShadeStep step{TShadeStep::None, savedHeight, clientHeight, shaded};
    if ((!shadeOnly && !shaded) || savedHeight < 1 || (shadeOnly && clientHeight > 0)) {
        step = {TShadeStep::RollUp, clientHeight, 0, !shaded};
    } else if (!(savedHeight == clientHeight && savedHeight < 1)) {
        step = {TShadeStep::RollDown, savedHeight, savedHeight, !shaded};
    }
    return step;
}

void TShadeKeys::Pressed(std::uint32_t key) {
    down_.insert(key);
    if (Down(kShiftRight) && Down(kControlRight)) armed_ = true;
}

bool TShadeKeys::Released(std::uint32_t key) {
    // The key leaves the set before the tests. With right Shift and right Ctrl down, releasing
    // Ctrl leaves only Shift, so the gesture counts.
    down_.erase(key);
    const bool toggles =
        armed_ &&
        ((IsShift(key) && !Down(kShiftRight)) || (IsControl(key) && !Down(kControlRight))) &&
        NoOtherKeyDown();
    // Any release disarms, so letting go of the second key does not toggle again, and releasing a
    // letter in between cancels the gesture.
    armed_ = false;
    return toggles;
}

bool TShadeKeys::NoOtherKeyDown() const {
    return std::all_of(down_.begin(), down_.end(), [](std::uint32_t key) {
        return IsShift(key) || IsControl(key) || key == kCapsLock;
    });
}

// --- TNoBasicForm ---

// Keys go to the focused control first; the shade watches them on their way. One watcher
// for the program hands each key to the window it is typed in: a filter of each window's
// own would pass every event of the program through every window.
class TFormKeyWatch : public QObject {
public:
    static void Install() {
        // The application owns the watcher and deletes it; the QPointer then turns null, so a
        // later application gets a new one.
        static QPointer<TFormKeyWatch> watch;
        if (watch) return;
        watch = new TFormKeyWatch;
        watch->setParent(qApp);
        qApp->installEventFilter(watch);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) ||
            !watched->isWidgetType())
            return false;
        auto* form = dynamic_cast<TNoBasicForm*>(static_cast<QWidget*>(watched)->window());
        if (form && !form->destroying_)
            form->ShadeKey(static_cast<QKeyEvent*>(e), e->type() == QEvent::KeyPress);
        // The key is never consumed. Qt offers an unaccepted key to the parent widgets too, so one
        // key can pass here several times; the key set and the disarming make the repeats change
        // nothing.
        return false;
    }
};

TNoBasicForm::TNoBasicForm(QWidget* parent) : QMainWindow(parent, Qt::Window) {
    FormList().push_back(this);
    TFormKeyWatch::Install();
}

TNoBasicForm::~TNoBasicForm() {
    destroying_ = true;
    // Child dialogs are deleted later, by the base destructors, when this part of the form is
    // already gone; they must drop their owner first.
    for (QObject* child : children())
        if (auto* dialog = dynamic_cast<TFormOwnedForm*>(child)) dialog->ForgetOwner();
    auto& forms = FormList();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (searchTarget == platform::WindowIdOf(this)) searchTarget = platform::kNoWindow;
}

std::vector<TNoBasicForm*> TNoBasicForm::Forms() {
    // Returns a copy, so a caller's loop survives forms being added or removed, though a pointer
    // in it may outlive its form.
    return FormList();
}

TNoBasicForm* TNoBasicForm::FormWithId(platform::TWindowId id) {
    for (TNoBasicForm* form : FormList())
        if (form->Id() == id) return form;
    return nullptr;
}

platform::TWindowId TNoBasicForm::SearchStartWindow() {
    return searchTarget;
}

platform::TWindowId TNoBasicForm::Id() {
    // The lists of windows ask it of every window, and the property behind it is slow to read.
    if (id_ == platform::kNoWindow) id_ = platform::WindowIdOf(this);
    return id_;
}

void TNoBasicForm::SetOwnedDialogState(int state) {
    // The first hook still sees the old state, the second the new one.
    OwnerDisablePreHook(state != 0);
    ownedDialogState_ = state;
    OwnerDisableHook(state != 0);
}

void TNoBasicForm::RememberSearchTarget() {
    searchTarget = editorctl::HasExOption(ExSearchOptions, editorctl::keNextEditor)
                       ? Id()
                       : platform::kNoWindow;
}

void TNoBasicForm::ReportSearchEnd(bool allWindows) {
    using namespace foundation;
    // The run is ended before the early return, so it is over even when no message is shown.
    searchTarget = platform::kNoWindow;
    ExSearchOptions &= ~editorctl::ExOption(editorctl::keNextEditor);
    if (!allWindows && !AppSettings().FFindErrorDialog) return;
    const std::u16string text =
        u"\"" + SJISToWide(FindText) + u"\"\r\n" +
        std::u16string(AppMessageTexts[allWindows ? kMsgSearchedAllWindows : kMsgSearchNotFound]);
    MsgInfoOK(this, text);
}

bool TNoBasicForm::AppMessage(uikit::TAppMessage& m) {
    switch (m.msg) {
        case uikit::WM_TEV_FINDREQUEST:
        case uikit::WM_TEV_REPLACEREQUEST:
            RememberSearchTarget();
            // Posted rather than run here, so the requesting dialog gets control back before the
            // search starts.
            uikit::PostAppMessage(
                this, uikit::Message(m.msg == uikit::WM_TEV_FINDREQUEST ? uikit::WM_TEV_DOFIND
                                                                        : uikit::WM_TEV_DOREPLACE,
                                     m.wParam, m.lParam));
            return true;
        case uikit::WM_TEV_DOFIND:
            DoFind(m);
            return true;
        case uikit::WM_TEV_DOREPLACE:
            DoReplace(m);
            return true;
        case uikit::WM_TEV_SHADECHANGED:
            ShadeChanged();
            return true;
        default:
            return false;
    }
}

void TNoBasicForm::SizeChanged(bool minimized) {
    for (QObject* child : children()) {
        auto* dialog = dynamic_cast<TFormOwnedForm*>(child);
        if (!dialog) continue;
        if (minimized)
            dialog->hide();
        else if (dialog->isHidden())
            dialog->show();
    }
}

int TNoBasicForm::ApplyShade(int savedHeight) {
    const TShadeStep step =
        ApplyShadeStep(AppSettings().FWindowShadeOnly, shaded_, savedHeight, height());
    if (step.kind == TShadeStep::None) return savedHeight;
    // resize() does not go below the minimum height, so that limit must go first.
    if (step.kind == TShadeStep::RollUp) setMinimumHeight(0);
    resize(width(), step.clientHeight);
    shaded_ = step.shaded;
    return step.savedHeight;
}

void TNoBasicForm::ToggleShade() {
    if (AppSettings().FWindowShadeOnly)
        uikit::SendAppMessage(this, uikit::Message(uikit::WM_TEV_SHADECHANGED));
    else
        SendToAllEditorWindows(uikit::WM_TEV_SHADECHANGED);
    show();
}

void TNoBasicForm::ShadeKey(QKeyEvent* e, bool pressed) {
    // A held key repeats as releases and presses, which would otherwise toggle the shade again and
    // again.
    if (e->isAutoRepeat()) return;
    const std::uint32_t key = ShadeKeyOf(e);
    // Released() is called before the setting is tested, so the key set stays right while the
    // shade is switched off.
    if (pressed) {
        shadeKeys_.Pressed(key);
    } else if (shadeKeys_.Released(key) && AppSettings().FWindowShade) {
        ToggleShade();
    }
}

TNoBasicForm::THold::THold(TNoBasicForm& form) : form_(&form) {
    ++form.holds_;
}

TNoBasicForm::THold::~THold() {
    // Holds nest, and only the last one delivers. The form may have been destroyed meanwhile,
    // which leaves the pointer null.
    if (!form_ || --form_->holds_ > 0) return;
    form_->closeAsked_ = false;
    for (uikit::TAppMessage& m : std::exchange(form_->waiting_, {}))
        uikit::PostAppMessage(form_.data(), std::move(m));
}

bool TNoBasicForm::event(QEvent* e) {
    if (e->type() == uikit::TAppMessageEvent::EventType()) {
        auto* m = static_cast<uikit::TAppMessageEvent*>(e);
        if (destroying_) return true;
        if (holds_ > 0) {
            // The message type must be read before the message is moved away.
            closeAsked_ = closeAsked_ || m->Message().msg == uikit::WM_TEV_CLOSE;
            waiting_.push_back(std::move(m->Message()));
            m->SetHandled(true);
            return true;
        }
        m->SetHandled(AppMessage(m->Message()));
        return true;
    }
    return QMainWindow::event(e);
}

bool TNoBasicForm::eventFilter(QObject* watched, QEvent* e) {
    return QMainWindow::eventFilter(watched, e);
}

void TNoBasicForm::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || destroying_) return;
    try {
        SizeChanged(isMinimized());
    } catch (...) {
        // A dialog that cannot be shown or hidden leaves the window as it is.
    }
}

void TNoBasicForm::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first show counts; later ones, such as ToggleShade's, may find the window rolled
    // up.
    if (!std::exchange(shown_, true)) createdClientHeight_ = height();
}

}  // namespace tev::shell
