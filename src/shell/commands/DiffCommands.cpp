/*
 * Runs the compare commands of an editor window. TextDiffCommand opens the dialog that chooses the
 * other file and hands it a host object, through which the dialog can ask for candidate windows,
 * their loading state and a text preview, and have two windows compared. Windows pass through the
 * host as ids that are looked up again on each query, so no form pointer is kept between calls.
 * The remaining commands cast their window to TDiffForm and forward to it.
 */
#include "shell/commands/DiffCommands.h"

#include <algorithm>

#include "foundation/PathHelpers.h"
#include "foundation/StringUtils.h"
#include "shell/app/AppState.h"
#include "shell/window/DiffForm.h"
#include "shell/window/EditorForm.h"
#include "tools/compare/DiffWindow.h"

namespace tev::shell {
namespace {

TDiffForm* CompareWindow(TBasicEditorForm& window) {
    return dynamic_cast<TDiffForm*>(&window);
}

// Gives null when the lookup finds nothing, when the window is not a TEditorForm, or when
// CanMessageEditorWindow refuses it.
TEditorForm* EditorFormOf(platform::TWindowId id) {
    auto* form = dynamic_cast<TEditorForm*>(EditorWindowByHandle(id));
    return form && CanMessageEditorWindow(form) ? form : nullptr;
}

constexpr int kPreviewLines = 10;

// The program's editor windows as the compare-file choice sees them.
class TCompareWindowHost final : public tools::ICompareWindowHost {
public:
    std::vector<tools::TCompareCandidate> CompareCandidates(platform::TWindowId caller) override {
        std::vector<TBasicEditorTevForm*> windows = EditorWindows();
        // With FNeoSDI off the candidates come in the reverse of the EditorWindows order; the
        // vector is a local copy, so reversing it changes nothing else.
        if (!AppSettings().FNeoSDI) std::ranges::reverse(windows);
        std::vector<tools::TCompareCandidate> list;
        for (TBasicEditorTevForm* w : windows) {
            auto* form = dynamic_cast<TEditorForm*>(w);
            if (!form || form->Id() == caller || !CanMessageEditorWindow(form)) continue;
            tools::TCompareCandidate c;
            c.id = form->Id();
            c.fileName = EditorWindowFileName(form->CaptionState(), true);
            // The folder stays empty for a window without a real file name.
            if (form->WindowHasRealFileName())
                c.folder = foundation::WideExtractFilePath(form->DocumentName());
            list.push_back(std::move(c));
        }
        return list;
    }
    bool EditorWindowExists(platform::TWindowId window) override {
        return EditorFormOf(window) != nullptr;
    }
    // False also for a window that is gone, so only EditorWindowExists tells a closed window from
    // a loaded one.
    bool EditorWindowLoading(platform::TWindowId window) override {
        TEditorForm* form = EditorFormOf(window);
        return form && (form->Loading || form->MainEditor()->IsLoading());
    }
    std::u16string FirstLinesText(platform::TWindowId window) override {
        TEditorForm* form = EditorFormOf(window);
        if (!form) return {};
        const auto& lines = form->MainEditor()->Lines();
        std::string text;
        // Line breaks go between lines only: three lines give two breaks, and a file of 50 lines
        // stops after the tenth.
        for (int i = 0; i < std::min(lines.Count(), kPreviewLines); ++i) {
            if (i > 0) text += "\r\n";
            text += lines[i];
        }
        return foundation::SJISToWide(text);
    }
    void CompareWindows(platform::TWindowId first, platform::TWindowId second) override {
        TDiffForm::OpenCompareWindow(first, second);
    }
};

TCompareWindowHost& CompareHost() {
    static TCompareWindowHost host;
    return host;
}

}  // namespace

void TextDiffCommand(TBasicEditorForm& window) {
    if (window.OwnedDialogState() != 0) return;
    try {
        RememberWindowPlacement(&window);
    } catch (const std::exception&) {
        // The next window then opens where the system puts it.
    }
    // The dialog keeps working after this function returns, which is why the host it refers to is
    // a static object and not a local.
    auto* dialog = new tools::TDiffWindow(&window, window.Id(), CompareHost());
    dialog->show();
}

void DiffNextCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->GotoNextDifference();
}

void DiffPrevCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->GotoPrevDifference();
}

void DiffTopBottomCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->SetTopBottomSplit(true);
}

void DiffLeftRightCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->SetTopBottomSplit(false);
}

void RecompareCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->Recompare();
}

void DiffLineTextCommand(TBasicEditorForm& window) {
    if (TDiffForm* form = CompareWindow(window)) form->ShowLineText();
}

}  // namespace tev::shell
