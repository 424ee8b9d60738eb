#pragma once
// The search-capable editor control that the document editors derive from. It adds nothing
// of its own: it stands on the regular-expression search layers (the built-in one, and
// Oniguruma's when the library is there), and the settings holder copies its added
// settings.

#include "editorctl/search/oniguruma/KestoEditorOnig.h"

namespace tev::editorctl {

class TKestoEditorEx : public TKestoEditorOnig {
public:
    explicit TKestoEditorEx(TCreateKey key) : TKestoEditorOnig(key) {}
};

}  // namespace tev::editorctl
