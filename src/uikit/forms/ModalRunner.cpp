#include "uikit/forms/ModalRunner.h"

namespace tev::uikit {
namespace {

TModalHook& Hook() {
    static TModalHook hook;
    return hook;
}

}  // namespace

void SetModalHook(TModalHook hook) {
    Hook() = std::move(hook);
}

int ExecModal(QDialog& dialog) {
    // A copy, so that a hook may replace itself while it answers.
    if (const TModalHook hook = Hook()) return hook(dialog);
    return dialog.exec();
}

}  // namespace tev::uikit
