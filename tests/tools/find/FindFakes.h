#pragma once
// A stand-in editor window for the find dialogs: it holds one editor with a text, answers
// the questions of IFindOwnerWindow as a test sets them, and records the request fields
// written into it and the messages posted to it.

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "colouring/EditorFountain.h"
#include "common/TextForms.h"
#include "editorctl/document/KestoEditorSP.h"
#include "platform/core/Cp932.h"
#include "platform/qt/ControlHost.h"
#include "tools/find/FindOwner.h"
#include "uikit/messages/AppMessages.h"

namespace tev::tools::test {

inline void EnsureFindApp() {
    static int argc = 1;
    static char name[] = "tev_tests_tools";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
    colouring::RegisterEditorFountain();
}

using tev::test::Sjis;

inline constexpr TFindEditorKey kEditorKey = 77;
// The settings key the find dialogs are handed.
inline constexpr const char* kBase = "\\Software\\Kesto\\TevEditor";

struct TPosted {
    uikit::TAppMessageId msg = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    int gyoKind = -1;
    int gyoNumber = -1;
};

class TFakeFindWindow : public QWidget, public IFindOwnerWindow {
public:
    TFakeFindWindow() {
        host_ = new platform::TControlHost(this);
        editor_ = engine::TEditor::Create<editorctl::TKestoEditorSP>();
        host_->resize(600, 300);
        editor_->SetSurface(host_);
        editor_->SetWordWrap(false);
    }
    ~TFakeFindWindow() override {
        // The dialogs go first, while the window can still take their calls.
        for (QObject* child : children())
            if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow()) delete w;
        editor_.reset();
    }

    editorctl::TKestoEditorSP& Editor() { return *editor_; }
    void SetText(std::u16string_view text) { editor_->Lines().SetTextStr(Sjis(text)); }
    void Select(int start, int length) {
        editor_->SetSelStart(start);
        editor_->SetSelLength(length);
    }

    editorctl::TKestoEditorBase* FindTargetEditor(TFindEditorKey key) override {
        return key == kEditorKey && !editorGone ? editor_.get() : nullptr;
    }
    void WriteFindRequest(const TFindRequest& request) override { requests.push_back(request); }
    bool HasSeveralEditorWindows() const override { return severalWindows; }
    bool AllowsNextEditorSearch() const override { return allowsNext; }
    void SetFindSettingsToEditors(std::string_view pattern,
                                  editorctl::TKestoExSearchOptions options) override {
        editorSettings.push_back({std::string(pattern), options});
    }
    void AddFindHistory(std::string_view pattern) override { history.emplace_back(pattern); }
    void FindDialogClosed(TFindDialogKind kind) override { closed.push_back(kind); }

    // The posted messages that have arrived so far.
    const std::vector<TPosted>& Posted() {
        QCoreApplication::sendPostedEvents(this);
        return posted_;
    }

    bool severalWindows = false;
    bool allowsNext = true;
    bool editorGone = false;
    std::vector<TFindRequest> requests;
    std::vector<std::pair<std::string, editorctl::TKestoExSearchOptions>> editorSettings;
    std::vector<std::string> history;
    std::vector<TFindDialogKind> closed;

protected:
    bool event(QEvent* e) override {
        if (e->type() != uikit::TAppMessageEvent::EventType()) return QWidget::event(e);
        uikit::TAppMessage& m = static_cast<uikit::TAppMessageEvent*>(e)->Message();
        TPosted p{m.msg, m.wParam, m.lParam};
        if (auto* gyo = dynamic_cast<uikit::TGyoInfo*>(m.payload.get())) {
            p.gyoKind = gyo->kind;
            p.gyoNumber = gyo->number;
        }
        posted_.push_back(p);
        return true;
    }

private:
    platform::TControlHost* host_;
    std::unique_ptr<editorctl::TKestoEditorSP> editor_;
    std::vector<TPosted> posted_;
};

// The widget as drawn, into screenshots/ of the build folder, for a look.
inline void Shot(QWidget& w, const char* file) {
    const std::filesystem::path shots =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    QApplication::processEvents();
    w.grab().save(QString::fromStdString((shots / file).string()));
}

// Lets deleteLater and queued events run.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

}  // namespace tev::tools::test
