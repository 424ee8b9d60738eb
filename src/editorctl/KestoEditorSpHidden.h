#pragma once
// The windows' editor control without a window: a text buffer that loads in the background
// with encoding detection and saves in a character code under the saving rule.

#include "editorctl/HiddenEditor.h"
#include "editorctl/KestoEditorSP.h"

namespace tev::editorctl {

class TKestoEditorSpHidden : public THiddenEditorT<TKestoEditorSP> {
public:
    explicit TKestoEditorSpHidden(TCreateKey key) : THiddenEditorT(key) {}

    // The row background behind marks and the current line is never painted either.
    void FillRowBackground(const TRect& ARect, int X, TColor Color, int Row,
                           const std::string& Text, int Y) override {}

protected:
    friend class engine::TEditor;
};

}  // namespace tev::editorctl
