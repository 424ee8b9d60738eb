#pragma once
// The general-purpose editor of the dialogs: a document editor whose double click, after
// the owner's handler, selects the word under the pointer.

#include "editorctl/document/KestoEditors2.h"

namespace tev::editorctl {

class TKestoEditorsGeneralUse : public TKestoEditors2 {
public:
    explicit TKestoEditorsGeneralUse(TCreateKey key) : TKestoEditors2(key) {}

    void MouseDoubleClick(const platform::TMouseEvent& e) override {
        TKestoEditors2::MouseDoubleClick(e);
        SelectWordAtMouse();
    }
};

}  // namespace tev::editorctl
