#pragma once
// A prompter that answers from a script and keeps what it was shown, and a save host with
// a real editor control, for the open and save flows without a window.

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "colouring/EditorFountain.h"
#include "editorctl/document/KestoEditorSP.h"
#include "platform/core/MainThread.h"
#include "shell/documents/DiskChange.h"
#include "shell/documents/FlowPrompter.h"
#include "shell/documents/SaveFlow.h"
#include "shell/window/EditorWindows.h"

namespace tev::test {

class TScriptedPrompter : public shell::IFlowPrompter {
public:
    std::deque<bool> answers;  // for AskYesCancel, in order; Cancel when none is left
    std::vector<std::u16string> questions, errors, infos;

    bool AskYesCancel(std::u16string_view text) override {
        questions.emplace_back(text);
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void ShowError(std::u16string_view text) override { errors.emplace_back(text); }
    void ShowInfo(std::u16string_view text) override { infos.emplace_back(text); }

    std::deque<std::optional<foundation::TCharCode>> encodings;  // Cancel when none is left
    std::vector<shell::TEncodingQuestion> encodingQuestions;
    std::optional<foundation::TCharCode> ChooseEncoding(
        const shell::TEncodingQuestion& question) override {
        encodingQuestions.push_back(question);
        if (encodings.empty()) return std::nullopt;
        const std::optional<foundation::TCharCode> code = encodings.front();
        encodings.pop_front();
        return code;
    }
};

// Runs the main thread's queue until the editor's background load has ended.
inline bool WaitForLoad(editorctl::TKestoEditorSP& editor) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (editor.Reading() && std::chrono::steady_clock::now() < deadline)
        if (platform::ProcessPendingCalls() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !editor.Reading();
}

// A window as the save flow sees it: its document's file, the outside-change watch the way
// the window keeps it, and the files other windows show.
class TFakeSaveHost : public shell::ISaveHost {
public:
    explicit TFakeSaveHost(shell::IFlowPrompter& prompter) : prompter_(prompter) {
        colouring::RegisterEditorFountain();
        platform::SetMainThread();
        editor = engine::TEditor::Create<editorctl::TKestoEditorSP>();
    }

    editorctl::TKestoEditors2& SaveEditor() override { return *editor; }
    std::u16string DocumentFileName() const override { return document; }
    bool ReloadIfChangedOnDisk(bool saving) override {
        if (!shell::AskAboutOutsideChange(watch, prompter_, document, saving)) return false;
        Open(document);
        return true;
    }
    bool ShownInAnotherWindow(const std::u16string& fileName) const override {
        for (const std::u16string& other : elsewhere)
            if (shell::SameDocumentFile(other, fileName)) return true;
        return false;
    }
    void DocumentSaved(const shell::TSaveRequest& request) override {
        saved.push_back(request);
        document = request.fileName;
        watch.Record(document);
    }
    platform::TLocalDateTime Now() const override { return {2024, 3, 5, 10, 15, 0, 123}; }

    // The document read from the file, as the window's open does.
    bool Open(const std::u16string& fileName) {
        if (!editor->LoadFromFile(fileName, foundation::ccAuto) || !WaitForLoad(*editor) ||
            !editor->ReadSucceeded())
            return false;
        editor->SetModified(false);
        document = fileName;
        watch.Record(document);
        return true;
    }

    std::unique_ptr<editorctl::TKestoEditorSP> editor;
    std::u16string document;
    shell::TDiskChangeWatch watch;
    std::vector<std::u16string> elsewhere;
    std::vector<shell::TSaveRequest> saved;

private:
    shell::IFlowPrompter& prompter_;
};

}  // namespace tev::test
