#include "engine/document/EditorAttributeArray.h"

namespace tev::engine {

std::string_view TEditorAttributeArray::CurText() const {
    // Bounds are checked: the attribute string may not match the text it was given.
    auto bytes = [this](int start1, int n) -> std::string_view {
        if (start1 < 1 || static_cast<size_t>(start1 - 1) >= text_.size()) return {};
        return text_.substr(static_cast<size_t>(start1 - 1), static_cast<size_t>(n));
    };
    switch (attribute_) {
        case '0':
            return {};
        case '5':
            return bytes(byteCount_ - 1, 2);
        case '4':
            return bytes(byteCount_, 2);
        default:
            return bytes(byteCount_, 1);
    }
}

std::string_view TEditorAttributeArray::NextText() {
    if (attribute_ == '0') return {};  // at the end: Prev alone would move the cursor
    Next();
    const std::string_view text = CurText();
    Prev();
    return text;
}

}  // namespace tev::engine
