#pragma once
// A running editor inside the test: the hidden form with its settings in a sandbox, and
// editor windows of a small class that records what reaches it.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ProgramSandbox.h"
#include "common/RecordedMessages.h"
#include "platform/qt/QtTestApp.h"
#include "shell/app/AppState.h"
#include "shell/app/FormHidden.h"
#include "shell/documents/CaretHistory.h"
#include "shell/window/EditorWindows.h"

namespace tev::test {

// An editor window that keeps what it was told.
class TTestWindow : public shell::TBasicEditorTevForm {
public:
    std::vector<uikit::TAppMessageId> received;
    std::vector<shell::TOpenRequest> loaded;
    std::vector<std::pair<int, int>> jumps;
    bool modified = false;
    bool compare = false;
    std::vector<std::u16string> compared;
    bool agreeToClose = true;
    int saveQuestions = 0;
    std::function<void(TTestWindow*)> onSaveQuestion;
    // Runs when a load starts, as a window's background read would.
    std::function<void(TTestWindow*)> onLoad;

    bool IsCompareWindow() const override { return compare; }
    std::vector<std::u16string> ComparedFileNames() const override { return compared; }
    bool MainEditorModified() const override { return modified; }
    bool MainEditorEmpty() const override { return loaded.empty(); }
    void LoadDocument(const shell::TOpenRequest& request) override {
        loaded.push_back(request);
        TBasicEditorTevForm::LoadDocument(request);
        if (onLoad) onLoad(this);
    }
    void JumpTo(int line, int column) override { jumps.emplace_back(line, column); }
    bool QuerySaveChanges() override {
        ++saveQuestions;
        if (onSaveQuestion) onSaveQuestion(this);
        return !modified || agreeToClose;
    }
    bool AppMessage(uikit::TAppMessage& m) override {
        // Caption updates follow the desktop's activation, which the tests do not steer.
        if (m.msg != uikit::WM_TEV_UPDATECAPTION) received.push_back(m.msg);
        return TBasicEditorTevForm::AppMessage(m);
    }
};

class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() {
        testing_app();
        shell::App() = shell::TAppState{};
        // The test's own pumping of the events stands for the program's loop.
        shell::App().LoopRunning = true;
        // The history follows the user's data folder, which is this test's own.
        shell::ReleaseCaretHistory();
        shell::SetEditorWindowFactory([this] {
            auto* w = new TTestWindow();
            made.push_back(w);
            return w;
        });
        hidden_ = std::make_unique<shell::TFormHidden>();
        hidden_->OnTerminate = [this] { terminated = true; };
        hidden_->Create();
    }
    ~ShellFixture() override {
        for (shell::TNoBasicForm* form : shell::TNoBasicForm::Forms()) delete form;
        // What the windows left queued runs while this test's editor still exists.
        Pump();
        hidden_.reset();
        shell::ReleaseCaretHistory();
        shell::SetEditorWindowFactory({});
        shell::SetSameFileDialog({});
        shell::App() = shell::TAppState{};
    }

    static void testing_app() { tev::testing::QtTestApp(); }
    // Lets the posted messages run.
    static void Pump() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TTestWindow* NewWindow() {
        auto* w = static_cast<TTestWindow*>(shell::NewEditorWindow(nullptr, false));
        Pump();
        return w;
    }
    std::string File(const std::string& name, const std::string& text = "text") {
        const std::string path = box_ / name;
        TempFolder::Write(path, text);
        return path;
    }
    static std::u16string W(const std::string& s) {
        return QString::fromStdString(s).toStdU16String();
    }
    shell::TFormHidden& Hidden() { return *hidden_; }

    ProgramSandbox box_;
    RecordedMessages boxes_;
    std::unique_ptr<shell::TFormHidden> hidden_;
    std::vector<TTestWindow*> made;
    bool terminated = false;
};

}  // namespace tev::test
