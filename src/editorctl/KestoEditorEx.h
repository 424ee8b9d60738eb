#pragma once
// The search-capable editor control that the document editors derive from. It adds nothing
// of its own: the regular-expression search layers take their place between it and the
// control base, and the settings holder copies its added settings.

#include "editorctl/KestoEditorBase.h"

namespace tev::editorctl {

class TKestoEditorEx : public TKestoEditorBase {
public:
    explicit TKestoEditorEx(TCreateKey key) : TKestoEditorBase(key) {}
};

}  // namespace tev::editorctl
