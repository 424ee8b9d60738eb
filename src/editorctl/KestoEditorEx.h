#pragma once
// The search-capable editor control that the document editors derive from. It adds nothing
// of its own: it stands on the built-in regular-expression search layer, and the settings
// holder copies its added settings.

#include "editorctl/KestoEditorAWK.h"

namespace tev::editorctl {

class TKestoEditorEx : public TKestoEditorAWK {
public:
    explicit TKestoEditorEx(TCreateKey key) : TKestoEditorAWK(key) {}
};

}  // namespace tev::editorctl
