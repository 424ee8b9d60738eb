#pragma once
// The one way the program shows a dialog modally. Every dialog that runs its own loop goes
// through ExecModal (or ExecAndRead, which also reads the answer), so that a test can play the
// user for any of them: with a hook installed, the hook gets the dialog in place of its loop
// and returns its result code, after setting whatever fields the user would have set.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <vector>

namespace tev::uikit {

using TModalHook = std::function<int(QDialog& dialog)>;

// Installs the hook that answers every modal dialog; an empty one restores the real loops.
void SetModalHook(TModalHook hook);

// Runs the dialog's loop (or the hook) and returns its result code. The dialog may go while
// its loop runs (its owner closed): callers hold it in a QPointer before reading it.
int ExecModal(QDialog& dialog);
// Answers every dialog whose loop ExecModal is running as cancelled (innermost first), so
// that the code waiting on them goes on; the loops end once control returns to them.
void RejectRunningModals();
// Whether ExecModal is running a dialog's loop (also before the program's own loop runs).
bool ModalLoopRunning();

// Runs a dialog made for this one question with the given modality and reads its answer once
// it has ended; no answer when the dialog went meanwhile, with its owner. The dialog is
// deleted here, not on closing, so that its answer outlives the closing.
template <class TDialog, class TRead>
auto ExecAndRead(TDialog* created, Qt::WindowModality modality, TRead&& read)
    -> decltype(read(*created, true)) {
    QPointer<TDialog> dialog = created;
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(modality);
    const bool accepted = ExecModal(*dialog) == QDialog::Accepted;
    if (!dialog) return {};
    auto answer = read(*dialog, accepted);
    delete dialog.data();
    return answer;
}

}  // namespace tev::uikit
