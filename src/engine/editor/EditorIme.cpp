// The input method: a finished composition typed into the text as one edit, the caret
// hidden while the candidate list is open, and the text around the caret for the input
// method's questions.

#include <algorithm>

#include "engine/editor/Editor.h"
#include "platform/core/Cp932.h"

namespace tev::engine {

namespace {

// The input method is told at most this many bytes on either side of the caret.
constexpr size_t kSurroundingBytes = 2048;

int Utf16Length(std::string_view sjis) {
    return static_cast<int>(platform::Cp932ToUtf16(sjis).size());
}

}  // namespace

void TEditor::ImeComposition(const platform::TImeComposition& e) {
    if (!e.HasResult || FReadOnly) return;
    FImeReading = e.ResultReading;
    if (FImePending) UpdateImeWindow();
    InsertTypedText(e.Result);
    FImeReadingAvailable = !FImeReading.empty();
}

void TEditor::InputRefused(std::size_t count) {
    if (count > 0 && !FReadOnly && OnUnmappableInput) OnUnmappableInput(this);
}

void TEditor::ImeNotify(int Command) {
    if (Command == platform::IMN_OPENCANDIDATE && !FImeCaretHidden) {
        FImeCaretHidden = true;
        BeginCaretHide();
    } else if (Command == platform::IMN_CLOSECANDIDATE && FImeCaretHidden) {
        FImeCaretHidden = false;
        EndCaretHide();
    }
    DoImeChange();
}

platform::TImeSurroundingText TEditor::ImeSurroundingText() const {
    platform::TImeSurroundingText out;
    const int n = FList->Count();
    if (FRow >= n) return out;
    const int first = FList->LineStartRow(FRow);
    std::string line = FList->GetRowsText(first, -1);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    const auto caret = static_cast<size_t>(OffsetOf(first, FRow, CaretByteIndex()));
    size_t anchor = caret;
    if (GetSelected() && FSelStartRow >= first && FSelEndRow <= FList->LineEndRow(FRow)) {
        const auto start = static_cast<size_t>(OffsetOf(first, FSelStartRow, FSelStartIndex));
        const auto end = static_cast<size_t>(OffsetOf(first, FSelEndRow, FSelEndIndex + 1));
        anchor = caret == start ? end : start;
    }
    // A long line is told around the caret, cut at character starts.
    size_t from = std::min({caret, anchor}) > kSurroundingBytes
                      ? std::min(caret, anchor) - kSurroundingBytes
                      : 0;
    size_t to = std::min(line.size(), std::max(caret, anchor) + kSurroundingBytes);
    from = platform::Cp932CharStart(line, from);
    if (to < line.size()) to = platform::Cp932CharStart(line, to);
    const std::string_view window = std::string_view(line).substr(from, to - from);
    out.Text = platform::Cp932ToUtf16(window);
    out.CursorPos = Utf16Length(window.substr(0, std::min(caret - from, window.size())));
    out.AnchorPos = Utf16Length(window.substr(0, std::min(anchor - from, window.size())));
    if (GetSelected()) out.Selection = platform::Cp932ToUtf16(GetSelText());
    return out;
}

}  // namespace tev::engine
