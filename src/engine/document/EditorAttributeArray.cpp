#include "engine/document/EditorAttributeArray.h"

namespace tev::engine {

void TEditorAttributeArray::Reset(std::string_view text, std::string_view attributes) {
    text_ = text;
    attributes_.assign(attributes);
    attributes_ += '0';
    position_ = 0;
    attribute_ = 0;
    byteCount_ = 0;
    Next();
}

void TEditorAttributeArray::Next() {
    if (attribute_ == '0') return;
    ++position_;
    attribute_ = attributes_[static_cast<size_t>(position_ - 1)];
    if (attribute_ != '3') ++byteCount_;
}

void TEditorAttributeArray::Prev() {
    if (position_ < 2) return;
    const char left = attribute_;
    --position_;
    attribute_ = attributes_[static_cast<size_t>(position_ - 1)];
    if (left != '3') --byteCount_;
}

void TEditorAttributeArray::MoveTo(int column) {
    while (position_ < column && attribute_ != '0') Next();
    while (position_ > column && position_ > 1) Prev();
}

void TEditorAttributeArray::StepBack() {
    Prev();
    if (attribute_ == '4') Prev();
}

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
