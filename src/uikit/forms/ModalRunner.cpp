#include "uikit/forms/ModalRunner.h"

namespace tev::uikit {
namespace {

TModalHook& Hook() {
    static TModalHook hook;
    return hook;
}

// The dialogs whose loops run, outermost first.
std::vector<QPointer<QDialog>>& Running() {
    static std::vector<QPointer<QDialog>> running;
    return running;
}

}  // namespace

void SetModalHook(TModalHook hook) {
    Hook() = std::move(hook);
}

int ExecModal(QDialog& dialog) {
    // A copy, so that a hook may replace itself while it answers.
    if (const TModalHook hook = Hook()) return hook(dialog);
    Running().emplace_back(&dialog);
    struct TPop {
        ~TPop() { Running().pop_back(); }
    } pop;
    return dialog.exec();
}

void RejectRunningModals() {
    const std::vector<QPointer<QDialog>> running = Running();
    for (auto it = running.rbegin(); it != running.rend(); ++it)
        if (*it) (*it)->reject();
}

bool ModalLoopRunning() {
    return !Running().empty();
}

}  // namespace tev::uikit
