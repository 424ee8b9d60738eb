#pragma once
// The editor window's commands that hand its text to a tool: the mail program and the fixed
// phrases' settings dialog.

namespace tev::tools {
class IPhraseStore;
}

namespace tev::shell {

class TBasicEditorForm;

// The program's phrases as the phrase dialogs read and store them.
tools::IPhraseStore& ProgramPhraseStore();

// Starts the mail program with the active editor's lines as the body of a new mail.
void SendMailCommand(TBasicEditorForm& window);
// Opens "定型句の設定" for the window, modeless.
void PhraseSettingsCommand(TBasicEditorForm& window);

}  // namespace tev::shell
