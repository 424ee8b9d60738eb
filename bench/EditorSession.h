#pragma once
// The editor program inside a window benchmark (made after its TWindowBench): the hidden
// form with settings of the run's own, and editor windows that open files without asking.

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "WindowBench.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/window/EditorForm.h"
#include "shell/window/EditorWindows.h"

namespace tev::bench {

// Every message box is answered with its default at once, its text kept.
class TEditorSession {
public:
    TEditorSession() {
        platform::InstallMainThreadWakeup();
        shell::App() = shell::TAppState{};
        shell::SetEditorWindowFactory([] { return new shell::TEditorForm(); });
        foundation::SetShowOwnedMessage([this](foundation::TMessageOwner, std::u16string_view text,
                                               foundation::TMsgDlgType,
                                               foundation::TMsgDlgButtons buttons) {
            told_ = std::u16string(text);
            return foundation::DefaultButtonResult(buttons);
        });
        hidden_ = std::make_unique<shell::TFormHidden>();
        hidden_->Create();
        // A user who opens files this large has said that they open without a question.
        hidden_->Prefs().UserProp().SetMaxReadSize(1024);
    }
    ~TEditorSession() {
        for (shell::TNoBasicForm* form : shell::TNoBasicForm::Forms()) delete form;
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        hidden_.reset();
        shell::SetEditorWindowFactory({});
        foundation::SetShowOwnedMessage({});
    }
    TEditorSession(const TEditorSession&) = delete;
    TEditorSession& operator=(const TEditorSession&) = delete;

    // A new editor window holding the file, loaded, shown and settled; nil when it did not
    // open.
    static shell::TEditorForm* Open(const std::string& path) {
        auto* w = dynamic_cast<shell::TEditorForm*>(shell::NewEditorWindow(nullptr, false));
        if (!w) return nullptr;
        w->MainEditor()->SetMaxReadSize(1024);
        shell::TOpenRequest request;
        request.fileName = QString::fromStdString(path).toStdU16String();
        if (!w->OpenDocumentFile(request)) return nullptr;
        for (int i = 0; i < 100000 && (w->Loading || w->MainEditor()->IsLoading()); ++i) {
            Pump();
            QThread::msleep(1);
        }
        Settle();
        return w;
    }

    // The text of the last message box, emptied.
    std::u16string TakeTold() { return std::exchange(told_, {}); }
    const std::u16string& Told() const { return told_; }

private:
    std::unique_ptr<shell::TFormHidden> hidden_;
    std::u16string told_;
};

}  // namespace tev::bench
