#pragma once
// A column cursor over a line remainder and its display attribute string, used to find
// where a wrapped row ends. Columns are 1-based; ByteCount is the number of bytes of the
// text in columns 1..Position (a tab's filler columns add none). Past the last column the
// cursor reads the end marker '0'.

#include <string_view>

namespace tev::engine {

class TEditorAttributeArray {
public:
    // Both the text and the attributes must outlive the cursor: the word-wrap cutter moves
    // it over every row of a document and copies neither.
    TEditorAttributeArray(std::string_view text, std::string_view attributes) {
        Reset(text, attributes);
    }
    void Reset(std::string_view text, std::string_view attributes) {
        text_ = text;
        attributes_ = attributes;
        position_ = 0;
        attribute_ = 0;
        byteCount_ = 0;
        Next();
    }

    int Position() const { return position_; }
    // The attribute at the cursor; '0' past the end.
    char Attribute() const { return attribute_; }
    int ByteCount() const { return byteCount_; }
    int ColumnCount() const { return static_cast<int>(attributes_.size()); }

    void Next() {
        if (attribute_ == '0') return;
        ++position_;
        attribute_ = At(position_);
        if (attribute_ != '3') ++byteCount_;
    }
    void Prev() {
        if (position_ < 2) return;
        const char left = attribute_;
        --position_;
        attribute_ = At(position_);
        if (left != '3') --byteCount_;
    }
    void MoveTo(int column) {
        while (position_ < column && attribute_ != '0') Next();
        while (position_ > column && position_ > 1) Prev();
    }
    // Prev, and once more when that lands on a lead byte, so the cursor never stands
    // between the two bytes of a character.
    void StepBack() {
        Prev();
        if (attribute_ == '4') Prev();
    }
    // The character at the cursor (the tab for a filler column); empty past the end.
    std::string_view CurText() const;
    // The character after the cursor, without moving it.
    std::string_view NextText();

private:
    char At(int position) const {
        return static_cast<std::size_t>(position) <= attributes_.size()
                   ? attributes_[static_cast<std::size_t>(position - 1)]
                   : '0';
    }

    std::string_view text_;
    std::string_view attributes_;
    int position_ = 0;
    char attribute_ = 0;
    int byteCount_ = 0;
};

}  // namespace tev::engine
