// The replay brackets of the program's keyboard macro.

#include "editorctl/base/KestoKeyMacro.h"

namespace tev::editorctl {

void TKestoKeyMacro::Play() {
    DoBeforeExecute();
    try {
        engine::TKeyMacro::Play();
    } catch (...) {
        DoAfterExecute();
        throw;
    }
    DoAfterExecute();
}

void TKestoKeyMacro::DoBeforeExecute() {
    engine::CallNotifyEvent(OnBeforeExecute, this);
}

void TKestoKeyMacro::DoAfterExecute() {
    engine::CallNotifyEvent(OnAfterExecute, this);
}

}  // namespace tev::editorctl
