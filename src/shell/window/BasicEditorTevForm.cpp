#include "shell/window/BasicEditorTevForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QShowEvent>
#include <cstdint>
#include <optional>
#include <utility>

#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "foundation/StringUtils.h"
#include "platform/qt/FormHelpers.h"
#include "platform/qt/HeldCloses.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/app/OpenWindowLists.h"
#include "shell/documents/KeptTexts.h"
#include "shell/window/EditorWindows.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/messages/AppMessages.h"

namespace tev::shell {

TBasicEditorTevForm::TBasicEditorTevForm(QWidget* parent) : TNoBasicForm(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TBasicEditorTevForm::~TBasicEditorTevForm() {
    // A window that goes without its close (the program ends) leaves no entry behind.
    RemoveTabInfo(Id(), true);
}

QKeySequence TBasicEditorTevForm::EditShortcut(TEditCommand command) const {
    return StandardEditShortcut(command);
}

void TBasicEditorTevForm::LoadDocument(const TOpenRequest& request) {
    SetDocumentName(request.fileName);
    SetSecondName(request.fileName);
}

void TBasicEditorTevForm::ClearDocumentForReload() {
    // A file still waiting to load would come after the one that takes the window now.
    SetPendingDocument({}, false);
    SetDocumentName(AppSettings().FFirstName);
    SetSecondName({});
}

bool TBasicEditorTevForm::PutOffFileCheckWhileModal(int which) {
    if (!platform::ShowingModalForm()) return false;
    const bool waiting = fileCheckPutOff_.has_value();
    fileCheckPutOff_ = waiting && *fileCheckPutOff_ != which ? 0 : which;
    if (!waiting)
        platform::AfterModalForms(this, [this] {
            const int panes = std::exchange(fileCheckPutOff_, std::nullopt).value_or(0);
            uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CHECKFILEAGE,
                                                       static_cast<std::uint64_t>(panes)));
        });
    return true;
}

bool TBasicEditorTevForm::IsUntitled() const {
    return DocumentName().empty() || DocumentName() == AppSettings().FFirstName;
}

void TBasicEditorTevForm::SetPendingDocument(const TOpenRequest& request, bool loadPending) {
    pending_ = request;
    loadPending_ = loadPending && !request.fileName.empty();
}

std::u16string TBasicEditorTevForm::OpeningFileName() const {
    return loadPending_ && !pending_.hMark ? pending_.fileName : std::u16string();
}

void TBasicEditorTevForm::SetParameterFields(const TParameterFields& fields) {
    parameterFields_.hMark = fields.hMark;
    parameterFields_.jump = fields.jump;
    if (!fields.jump) return;
    parameterFields_ = fields;
    // A find text that no document can hold finds nothing: searching for what would stand in
    // its place would find other text.
    const std::optional<std::string> find = foundation::SearchTextToSJIS(fields.findText);
    if (find && !find->empty()) {
        FindText = *find;
        FindTextTyped = FindText;
        SearchOptions = 1;  // downwards only
    }
}

void TBasicEditorTevForm::StartQuietPendingLoad() {
    // The notice of settings that could not be read comes before the document, as it does
    // when the load waits for the window.
    if (!loadPending_ || isVisible() || App().SettingsLoadFailed ||
        !LoadsWithoutQuestions(pending_))
        return;
    loadPending_ = false;
    quietLoadStarted_ = true;
    LoadDocument(pending_);
}

void TBasicEditorTevForm::ShadeChanged() {
    savedClientHeight_ = ApplyShade(savedClientHeight_);
}

void TBasicEditorTevForm::showEvent(QShowEvent* e) {
    TNoBasicForm::showEvent(e);
    if (std::exchange(firstShown_, true)) return;
    uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_SHOWED));
}

// The first request to close only posts the real close, so that whatever asked for it has
// returned before the save question runs.
void TBasicEditorTevForm::closeEvent(QCloseEvent* e) {
    if (closeApproved_) {
        MarkDestroying();
        uikit::GiveUpKeys(*this);
        e->accept();
        const platform::TWindowId id = Id();
        RemoveTabInfo(id);
        App().PendingWindowListChange = true;
        // Once this window no longer counts.
        QMetaObject::invokeMethod(
            qApp, [id] { AfterEditorWindowClosed(id, false); }, Qt::QueuedConnection);
        return;
    }
    e->ignore();
    if (!closePosted_) {
        closePosted_ = true;
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_CLOSE));
    }
}

void TBasicEditorTevForm::CloseSecondStage() {
    if (Destroying() || closeRequested_) return;
    // A close asked for while a question or notice waits for its answer (another window's
    // save question among them) takes its turn after it: a question of its own now would
    // stand over that one. An end of the program waits for nothing.
    const TAppState& app = App();
    const bool programEnding = app.EndRequested || app.SessionEnding || app.QuitRequested ||
                               app.AppClosing || app.AppQuitting;
    if (!programEnding && platform::HoldCloseWhileModal(this)) {
        closePosted_ = false;
        return;
    }
    closeRequested_ = true;
    bool agreed = false;
    {
        const platform::TCloseBeingDecided deciding(this);
        agreed = QueryClose();
    }
    closeRequested_ = false;
    closePosted_ = false;
    if (!agreed) {
        uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_AFTERACTIVATE));
        return;
    }
    closeApproved_ = true;
    close();
}

bool TBasicEditorTevForm::AppMessage(uikit::TAppMessage& m) {
    switch (m.msg) {
        case uikit::WM_TEV_CLOSE:
            CloseSecondStage();
            return true;
        case uikit::WM_TEV_SHOWED:
            uikit::PostAppMessage(this, uikit::Message(uikit::WM_TEV_DEFERREDOPEN));
            return true;
        case uikit::WM_TEV_DEFERREDOPEN:
            if (std::exchange(App().SettingsLoadFailed, false))
                foundation::MsgErrorAbort(
                    static_cast<QWidget*>(this),
                    foundation::AppMessageText(foundation::kMsgStartedWithDefaults));
            // A window that is closing, or a program that is ending, opens nothing more.
            if (std::exchange(loadPending_, false) && !Destroying() && !closeRequested_ &&
                !closePosted_ && !App().AppClosing)
                LoadDocument(pending_);
            if (!Destroying() && !closeRequested_ && !closePosted_ && !App().AppClosing &&
                !App().EndRequested)
                TellKeptTexts(static_cast<QWidget*>(this));
            return true;
        case uikit::WM_TEV_MAXIMIZE:
        case uikit::WM_TEV_RESTORE:
            if (m.msg == uikit::WM_TEV_MAXIMIZE)
                showMaximized();
            else
                showNormal();
            if (TBasicEditorTevForm* requester = EditorWindowByHandle(m.wParam))
                platform::ForceForegroundWindow(requester);
            return true;
        case uikit::WM_TEV_MINIMIZE:
            showMinimized();
            return true;
        default:
            return TNoBasicForm::AppMessage(m);
    }
}

}  // namespace tev::shell
