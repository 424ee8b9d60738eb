#pragma once
// The key-macro commands around the program's one recorder (the hidden form's KeyMacro1):
// record, play once or many times, save and load ".kmc" files in the macro folder, and the
// window's macro mark; and the fixed-phrase commands: insert phrase 1 to 10 with its date
// and time placeholders, and the phrase palette.

#include <functional>
#include <string>
#include <string_view>

namespace tev::editorctl {
class TKestoKeyMacro;
class TKestoEditorSP;
}  // namespace tev::editorctl

namespace tev::shell {

class TBasicEditorForm;

// The recorder, or nil while the program has no hidden form.
editorctl::TKestoKeyMacro* KeyMacro1();
// The recorder works on this window's active editor (when it worked on another or none).
void HandRecorderTo(TBasicEditorForm& window);
// The window gives up the recorder when it had it; a recording goes on while one of the
// window's own dialogs is in front of it.
void TakeRecorderFrom(TBasicEditorForm& window);
bool RecorderIsRecording();

void RecordMacroCommand(TBasicEditorForm& window);
void PlayMacroCommand(TBasicEditorForm& window);
// Plays the macro `times` times into the editor as one update and one undo step, with a
// progress box that Esc stops after the play that runs (what ran stays).
void PlayMacroTimes(TBasicEditorForm& window, editorctl::TKestoEditorSP& editor, int times);
void SaveMacroCommand(TBasicEditorForm& window);
void LoadMacroCommand(TBasicEditorForm& window);

// Where the macro commands ask for a file (save or load); an empty answer cancels. Tests
// answer instead of the dialog.
using TMacroFileQuery = std::function<std::u16string(TBasicEditorForm& window, bool save)>;
void SetMacroFileQuery(TMacroFileQuery query);

// The window's macro mark and commands after a change of the recorder's state.
void ShowMacroState(TBasicEditorForm& window);

// The phrase, its placeholders replaced by now, in place of the selection or at the caret.
void InsertPhrase(TBasicEditorForm& window, editorctl::TKestoEditorSP* editor,
                  std::string_view phrase);
// Phrase `number` (1 to 10) of the settings into the active editor; other numbers do nothing.
void InsertPhraseNumber(TBasicEditorForm& window, int number);
template <int N>
void InsertPhraseCommand(TBasicEditorForm& window) {
    InsertPhraseNumber(window, N);
}
// Each phrase command enabled while its phrase is not empty.
void UpdatePhraseCommands(TBasicEditorForm& window);
// The palette "定型句挿入" for the active editor, and its items at the top of the phrase menu
// and in the editor popup.
void PhrasePaletteCommand(TBasicEditorForm& window);
void InstallPhraseMenu(TBasicEditorForm& window);

}  // namespace tev::shell
