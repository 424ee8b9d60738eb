#pragma once
// An editor control of the chain on the recording window stand-in, with the program's own
// editor fountain, and helpers to set text, select and read the caret's place; and the
// document editor by the search layer that serves it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "colouring/EditorFountain.h"
#include "common/FakeSurface.h"
#include "common/TextForms.h"
#include "editorctl/document/KestoEditors2.h"
#include "editorctl/search/oniguruma/OnigurumaBinding.h"
#include "foundation/CharCode.h"
#include "platform/ui/KeyboardState.h"

namespace tev::editorctl::testing {

using tev::test::Sjis;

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

// A soname no library answers to: a system without Oniguruma.
// The search options the search tests use most.
inline constexpr TKestoExSearchOptions kRegexp = ExOption(keRegexp);
inline constexpr TKestoExSearchOptions kCase = ExOption(keMatchCase);

inline constexpr const char* kHiddenOnigurumaSoname = "libonig-hidden-by-test.so.5";

// The document editor as it searches without Oniguruma: the built-in layer.
class TBuiltInSearchEditor : public TKestoEditors2 {
public:
    explicit TBuiltInSearchEditor(TCreateKey key) : TKestoEditors2(key) {}

protected:
    const TOnigurumaLibrary& OnigurumaLibrary() const override {
        return TOnigurumaLibrary::Get(kHiddenOnigurumaSoname);
    }
};

// The document editor with Oniguruma; its tests are skipped where the library is absent.
class TOnigurumaSearchEditor : public TKestoEditors2 {
public:
    explicit TOnigurumaSearchEditor(TCreateKey key) : TKestoEditors2(key) {}
};

template <class TControl>
class SearchLayerTestT : public KestoEditorTestT<TControl> {
protected:
    void SetUp() override {
        if constexpr (std::is_same_v<TControl, TOnigurumaSearchEditor>) {
            if (!this->editor->OnigurumaBound())
                GTEST_SKIP() << "Oniguruma (" << kOnigurumaSoname
                             << ") is not installed: " << TOnigurumaLibrary::Get().Absence();
        }
    }
    void Find(std::string_view text, TKestoExSearchOptions options = 0) {
        this->editor->SetExSearchOptions(options);
        this->editor->SetFindString(text);
    }
};

}  // namespace tev::editorctl::testing
