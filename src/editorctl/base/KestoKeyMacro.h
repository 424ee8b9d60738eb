#pragma once
// The program's keyboard macro: the engine's recorder, with every replay bracketed by an
// event before its first message and one after its last, so that a window can hold its
// repaints and its own state changes across the replay.

#include "engine/editor/KeyMacro.h"
#include "engine/settings/NotifyPersistent.h"

namespace tev::editorctl {

class TKestoKeyMacro : public engine::TKeyMacro {
public:
    engine::TNotifyEvent OnBeforeExecute;
    engine::TNotifyEvent OnAfterExecute;

    // The recording replayed between OnBeforeExecute and OnAfterExecute; the second is
    // raised also when the replay ends by an exception.
    void Play() override;

protected:
    virtual void DoBeforeExecute();
    virtual void DoAfterExecute();
};

}  // namespace tev::editorctl
