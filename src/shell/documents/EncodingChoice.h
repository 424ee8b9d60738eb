#pragma once
// The questions a load leaves to the user when its text does not stand for the file: after
// a conversion failed, which encoding to read the file again in; after the detection could
// not tell two encodings apart, which of them. The answer is the encoding of the reload;
// none (Cancel) leaves an empty untitled window. What the dialogs offer is decided here.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/CharCode.h"

namespace tev::shell {

enum class TEncodingQuestionKind {
    ReopenAnother,     // nothing could be decoded
    ChooseBetweenTwo,  // two encodings fit the file equally
};

struct TEncodingQuestion {
    TEncodingQuestionKind kind = TEncodingQuestionKind::ReopenAnother;
    std::u16string fileName;    // the file that was read
    std::u16string reportText;  // the control's report of the load
    // ReopenAnother: what the detection decided and what the load asked for.
    foundation::TCharCode detected = foundation::ccSJIS;
    foundation::TCharCode requested = foundation::ccAuto;
    // ChooseBetweenTwo: the candidates and the start of the file decoded by each.
    foundation::TCharCode code1 = foundation::ccSJIS;
    foundation::TCharCode code2 = foundation::ccUTF8N;
    std::u16string text1;
    std::u16string text2;
};

// The reload buttons after a failed conversion, in their order; Cancel follows them.
struct TReopenButton {
    std::u16string_view caption;
    foundation::TCharCode code;
};
std::span<const TReopenButton> ReopenButtons();
// The button of an encoding (the high bit is no part of it); -1 for one without a button.
int ReopenButtonOf(foundation::TCharCode code);

// Which reload button cannot be chosen (the encoding that just failed) and which one is the
// default (the detected encoding, unless that is the one that failed); -1 for none.
struct TReopenLayout {
    int disabled = -1;
    int focused = -1;
    friend bool operator==(const TReopenLayout&, const TReopenLayout&) = default;
};
TReopenLayout ReopenLayoutOf(foundation::TCharCode detected, foundation::TCharCode requested);
// "TevEditor は <the detected encoding's long name> と判断しています。"
std::u16string ReopenHeading(foundation::TCharCode detected);

// The encoding-change dialog lists the eight encoding names in their order. The entry of an
// encoding (JIS's for JIS with either run ending, Shift-JIS's for one not listed), and the
// encoding of an entry; an entry after the eight stands for automatic detection.
int ChangeEncodingIndexOf(foundation::TConvCode code);
foundation::TConvCode ChangeEncodingCodeAt(int index);
// The encoding chosen at that entry for a document in `current`: JIS keeps the run ending
// the document has.
foundation::TConvCode ChangeEncodingChoice(int index, foundation::TConvCode current);
// The entry of a line end in "CR + LF", "CR ONLY", "LF ONLY"; the first for any other code.
int LineBreakIndexOf(foundation::TLineBreakCode code);

// A button caption with its access key: the name's first character ("Shift-JIS(&S)").
std::u16string AccelCaption(std::u16string_view name);

}  // namespace tev::shell
