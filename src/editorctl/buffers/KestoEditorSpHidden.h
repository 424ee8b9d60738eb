#pragma once
// The windows' editor control without a window: a text buffer that loads in the background
// with encoding detection and saves in a character code under the saving rule.

#include "editorctl/buffers/HiddenEditor.h"
#include "editorctl/document/KestoEditorSP.h"

namespace tev::editorctl {

class TKestoEditorSpHidden : public THiddenEditorT<TKestoEditorSP> {
public:
    explicit TKestoEditorSpHidden(TCreateKey key) : THiddenEditorT(key) {}

protected:
    friend class engine::TEditor;
};

}  // namespace tev::editorctl
