#include "shell/commands/GrepCommands.h"

#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/qt/UserActivation.h"
#include "shell/app/AppState.h"
#include "shell/app/GrepLaunch.h"
#include "shell/window/EditorForm.h"

namespace tev::shell {
namespace {

enum class TGrepUse { NewProcess, Reuse, ThisFile };

void ShowStartError(TBasicEditorForm& window, const std::u16string& program,
                    const std::u16string& reason) {
    foundation::ShowOwnedMessage(static_cast<QWidget*>(&window),
                                 GrepStartErrorText(program, reason), foundation::mtError,
                                 foundation::mbOK);
}

// Builds the request for the active editor and sends it to GrepWindow; the selection that
// went into it is cleared once it was sent.
void SendRequest(TBasicEditorForm& window, TGrepUse use, const std::u16string& program,
                 const std::string& searchText, const std::string& activation) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    const prefs::TSettingsVars& s = AppSettings();
    TGrepTextInputs in;
    in.GrepProgram = program;
    in.FileName = window.DocumentName();
    in.SearchText = foundation::SJISToWide(searchText);
    in.FileNameOption = use == TGrepUse::ThisFile;
    in.GrepOnly = use == TGrepUse::Reuse;
    in.SetHistory = s.FSetHistory > 0;
    if (SendGrepText(BuildGrepText(in), activation)) editor->CleanSelection();
}

// A document opened with characters beyond Shift-JIS holds a "?" in the place of each (it
// keeps no note of which "?" those are): a search text of it with a "?" would look for the
// stand-ins, and find every other "?".
bool HoldsStandIns(const TWindowEditor& editor, std::string_view text) {
    return editor.LostCharCount() > 0 && text.find('?') != std::string_view::npos;
}

void LaunchGrep(TBasicEditorForm& window, TGrepUse use) {
    TWindowEditor* editor = window.ActiveEditor();
    if (!editor) return;
    const std::string searchText = GrepSearchText(*editor, AppSettings().FDefGrepFindString);
    if (HoldsStandIns(*editor, searchText)) {
        foundation::MsgErrorAbort(&window, foundation::kFindTextNotSjisText);
        return;
    }
    const std::u16string program = GrepProgramPath();
    // The grep window comes forward as the user's: the key or click of this command.
    const std::string activation = platform::UserActivationToken();
    std::u16string error;
    if (use == TGrepUse::Reuse) {
        if (!FindGrepWindow() &&
            !StartGrepProcess(program, true, error, kGrepStartWait, activation)) {
            ShowStartError(window, program, error);
            return;
        }
        SendRequest(window, use, program, searchText, activation);
        return;
    }
    // A new process gets this request; a later reuse still goes to the earlier window.
    const long long saved = GrepWindow();
    GrepWindow() = StartGrepProcess(program, false, error, kGrepStartWait, activation);
    if (GrepWindow() != 0) SendRequest(window, use, program, searchText, activation);
    GrepWindow() = saved;
    if (!error.empty()) ShowStartError(window, program, error);
}

}  // namespace

void KidoGrepCommand(TBasicEditorForm& window) {
    LaunchGrep(window, TGrepUse::NewProcess);
}

void SingleKidoGrepCommand(TBasicEditorForm& window) {
    LaunchGrep(window, TGrepUse::Reuse);
}

void GrepFileWithGrepTool(TBasicEditorForm& window) {
    LaunchGrep(window, TGrepUse::ThisFile);
}

}  // namespace tev::shell
