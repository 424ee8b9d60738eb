#pragma once
// A column cursor over a line remainder and its display attribute string, used to find
// where a wrapped row ends. Columns are 1-based; ByteCount is the number of bytes of the
// text in columns 1..Position (a tab's filler columns add none).

#include <string>
#include <string_view>

namespace tev::engine {

class TEditorAttributeArray {
public:
    // The text must outlive the cursor; the attributes are copied.
    TEditorAttributeArray(std::string_view text, std::string_view attributes) {
        Reset(text, attributes);
    }
    void Reset(std::string_view text, std::string_view attributes);

    int Position() const { return position_; }
    // The attribute at the cursor; '0' past the end.
    char Attribute() const { return attribute_; }
    int ByteCount() const { return byteCount_; }
    int ColumnCount() const { return static_cast<int>(attributes_.size()) - 1; }

    void Next();
    void Prev();
    void MoveTo(int column);
    // Prev, and once more when that lands on a lead byte, so the cursor never stands
    // between the two bytes of a character.
    void StepBack();
    // The character at the cursor (the tab for a filler column); empty past the end.
    std::string_view CurText() const;
    // The character after the cursor, without moving it.
    std::string_view NextText();

private:
    std::string_view text_;
    std::string attributes_;  // with '0' appended as the end marker
    int position_ = 0;
    char attribute_ = 0;
    int byteCount_ = 0;
};

}  // namespace tev::engine
