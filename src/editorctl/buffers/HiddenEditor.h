#pragma once
// An editor of the chain used as a text buffer, with no window: it loads, converts and saves
// text with all of its class's machinery, keeps the least undo the engine allows (and none
// where its undo object can suspend recording), never wraps, shows no gutters, and paints
// nothing, should a window be given to it by accident.

#include "engine/editor/Editor.h"

namespace tev::editorctl {

template <class TBase>
class THiddenEditorT : public TBase {
public:
    using TBase::TBase;

    // Every row, mark and background is painted from here, so nothing is.
    void Paint(platform::ICanvas& canvas, const platform::TRect& clip) override {}

protected:
    void Initialize() override {
        TBase::Initialize();
        this->SetUndoListMax(0);
        this->GetUndoObj().SuspendRecording();
        this->SetWordWrap(false);
        this->SetAutoWrap(false);
        this->Leftbar().SetVisible(false);
        this->Imagebar().SetVisible(false);
        this->Ruler().SetVisible(false);
    }
};

}  // namespace tev::editorctl
