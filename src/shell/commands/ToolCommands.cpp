/*
 * Hands the window's text to the mail program and the program's fixed phrases to their settings
 * dialog. The dialog reaches the phrases only through the store object here, which reads them from
 * the hidden form's preferences and saves them there. Both sides therefore depend on the hidden
 * form, and its absence is handled in each call.
 */
#include "shell/commands/ToolCommands.h"

#include <QPointer>

#include "foundation/MessageTexts.h"
#include "shell/app/FormHidden.h"
#include "shell/window/EditorForm.h"
#include "tools/mail/ExecSendMail.h"
#include "tools/phrases/FormSQL.h"
#include "tools/phrases/PhraseStore.h"

namespace tev::shell {
namespace {

// Stops the build when the preferences and the dialogs disagree on the number of phrases.
static_assert(prefs::kPhraseCount == tools::kFixedPhraseCount);

// The program's phrases as the phrase dialogs read and store them.
class TProgramPhraseStore final : public tools::IPhraseStore {
public:
    // Without the hidden form the dialogs get default phrases rather than an error.
    tools::TFixedPhrases FixedPhrases() const override {
        TFormHidden* hidden = TFormHidden::Instance();
        return hidden ? hidden->Prefs().Phrases : tools::TFixedPhrases{};
    }

    platform::TFileResult StoreFixedPhrases(const tools::TFixedPhrases& phrases) override {
        TFormHidden* hidden = TFormHidden::Instance();
        if (!hidden) return platform::TFileResult::Failure(0, "プログラムの終了中です", "");
        prefs::TPreferences& prefs = hidden->Prefs();
        // Saving works on the preferences' own phrases, so the new ones must be put in first. The
        // old ones are kept to be put back if the save fails, so that memory does not show phrases
        // that were not stored.
        const tools::TFixedPhrases kept = prefs.Phrases;
        prefs.Phrases = phrases;
        platform::TFileResult r = prefs.SaveFixedPhrases();
        if (!r) {
            prefs.Phrases = kept;
            return r;
        }
        // Read back after a successful save, so that memory holds the phrases as they were stored.
        prefs.LoadFixedPhrases();
        return r;
    }
};

}  // namespace

tools::IPhraseStore& ProgramPhraseStore() {
    // One object for the whole run, so a modeless dialog can hold the reference for as long as it
    // is open.
    static TProgramPhraseStore store;
    return store;
}

void SendMailCommand(TBasicEditorForm& window) {
    const engine::TEditorStrings& text = window.ActiveEditor()->Lines();
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(text.Count()));
    for (int i = 0; i < text.Count(); ++i) lines.push_back(text.Get(i));
    // The error callback may run after the window has closed. The pointer is null then, and the
    // box appears without an owner.
    const QPointer<TBasicEditorForm> owner(&window);
    tools::TExecSendMail::Start(std::move(lines), [owner](const std::u16string& message) {
        foundation::MsgErrorAbort(owner ? static_cast<QWidget*>(owner.data()) : nullptr, message);
    });
}

void PhraseSettingsCommand(TBasicEditorForm& window) {
    (new tools::TFormSQL(&window, window.Id(), ProgramPhraseStore()))->show();
}

}  // namespace tev::shell
