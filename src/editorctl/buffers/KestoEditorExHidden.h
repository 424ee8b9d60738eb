#pragma once
// The search-capable editor control without a window: a text buffer that loads with
// encoding detection and searches and replaces with the regular-expression layers.

#include "editorctl/buffers/HiddenEditor.h"
#include "editorctl/search/KestoEditorEx.h"

namespace tev::editorctl {

class TKestoEditorExHidden : public THiddenEditorT<TKestoEditorEx> {
public:
    explicit TKestoEditorExHidden(TCreateKey key) : THiddenEditorT(key) {}

protected:
    friend class engine::TEditor;
};

}  // namespace tev::editorctl
