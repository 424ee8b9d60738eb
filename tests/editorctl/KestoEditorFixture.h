#pragma once
// An editor control of the chain on the recording window stand-in, with the program's own
// editor fountain, and helpers to set text, select and read the caret's place.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "editorctl/KestoEditors2.h"
#include "foundation/CharCode.h"
#include "platform/ui/KeyboardState.h"

namespace tev::editorctl::testing {

inline std::string Sjis(std::u16string_view text) {
    return foundation::WideToSJIS(text);
}

template <class TControl = TKestoEditors2>
class KestoEditorTestT : public ::testing::Test {
protected:
    KestoEditorTestT() {
        colouring::RegisterEditorFountain();
        platform::SetKeyboardState({});
        editor = engine::TEditor::Create<TControl>();
    }

    // The window appears: metrics and scroll bars are computed from here on.
    void Attach() { editor->SetSurface(&surface); }
    void SetText(std::string_view text) { editor->AssignText(text); }
    std::string Text() const { return editor->Lines().GetTextStr(); }
    // Anchor at (r1, c1), caret moved to (r2, c2).
    void Select(int r1, int c1, int r2, int c2) {
        editor->SetRowCol(r1, c1);
        editor->StartSelection();
        editor->SetRowCol(r2, c2);
        editor->ExtendSelection();
    }
    std::pair<int, int> Caret() const { return {editor->Row(), editor->Col()}; }

    platform::TKeyboardStateGuard keys;
    platform::TFakeSurface surface;  // outlives the editor
    std::unique_ptr<TControl> editor;
};

using KestoEditorTest = KestoEditorTestT<TKestoEditors2>;

}  // namespace tev::editorctl::testing
