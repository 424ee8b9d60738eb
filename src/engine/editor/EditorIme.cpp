// The input method: a finished composition typed into the text as one edit, the caret
// hidden while the candidate list is open, and the text around the caret told to the input
// method, in its positions, with the edits it asks for in them.

#include <algorithm>
#include <utility>

#include "engine/editor/Editor.h"
#include "foundation/EncodingConvert.h"
#include "platform/core/Cp932.h"

namespace tev::engine {

namespace {

// The input method is told at most this many bytes on either side of the caret and of the
// selection.
constexpr int kSurroundingBytes = 2048;
// A longer selection is no reconversion: the input method is told the caret's line.
constexpr int kShownSelectionBytes = 4096;

char16_t UnitOfChar(std::string_view bytes, std::size_t at, std::size_t length) {
    const auto lead = static_cast<std::uint8_t>(bytes[at]);
    const std::uint16_t code =
        length == 2
            ? static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(bytes[at + 1]))
            : lead;
    const char16_t u = platform::Cp932DecodeCode(code);
    return u == platform::kCp932NoCode ? platform::kCp932Unassigned : u;
}

}  // namespace

int TEditor::TImeView::UnitOf(int Offset) const {
    const auto at = std::lower_bound(Offsets.begin(), Offsets.end(), Offset);
    return static_cast<int>(
        std::min<std::ptrdiff_t>(at - Offsets.begin(), static_cast<std::ptrdiff_t>(Text.size())));
}

bool TEditor::ImeSelectionShown() const {
    if (!GetSelected() || FSelectionMode || !ImeOffersSelection()) return false;
    if (FSelStartRow >= FList->Count()) return false;
    // Each row holds a byte at least: the row count bounds the length before it is measured.
    if (FSelEndRow - FSelStartRow > kShownSelectionBytes) return false;
    return OffsetOf(FSelStartRow, FSelEndRow, FSelEndIndex + 1) - FSelStartIndex <=
           kShownSelectionBytes;
}

TEditor::TImeView TEditor::ImeView(bool CutSelection) const {
    TImeView v;
    const int n = FList->Count();
    if (FRow >= n) return v;
    const bool shown = ImeSelectionShown();
    const int low = shown ? std::min(FRow, FSelStartRow) : FRow;
    const int high = shown ? std::min(std::max(FRow, FSelEndRow), n - 1) : FRow;
    // The rows of the lines, a long line's cut to those around the caret and the selection.
    int first = FList->LineStartRow(low);
    int last = FList->LineEndRow(high);
    for (int r = low, bytes = 0; r > first && bytes < kSurroundingBytes;)
        bytes += static_cast<int>(FList->Get(--r).size()), first = r;
    for (int r = high, bytes = 0; r < last && bytes < kSurroundingBytes;)
        bytes += static_cast<int>(FList->Get(++r).size()), last = r;
    if (first < FList->LineStartRow(low)) first = FList->LineStartRow(low);
    v.FirstRow = first;
    v.LastRow = last;
    for (int r = first; r <= last; ++r) {
        v.Bytes += FList->Get(r);
        if (r < last && FList->GetRowAttribute(r) == raCrlf) v.Bytes += "\r\n";
    }
    const int size = static_cast<int>(v.Bytes.size());
    v.Caret = v.Anchor = std::min(OffsetOf(first, FRow, CaretByteIndex()), size);
    if (shown) {
        const int start = std::min(OffsetOf(first, FSelStartRow, FSelStartIndex), size);
        const int end = std::min(OffsetOf(first, FSelEndRow, FSelEndIndex + 1), size);
        v.Anchor = v.Caret == start ? end : start;
        if (CutSelection) {
            v.CutFrom = start;
            v.CutTo = end;
            v.Caret = v.Anchor = start;
        }
    }
    const int low16 = std::min(v.Caret, v.Anchor);
    const int high16 = std::max({v.Caret, v.Anchor, v.CutTo});
    v.From = static_cast<int>(platform::Cp932CharStart(
        v.Bytes, static_cast<std::size_t>(std::max(0, low16 - kSurroundingBytes))));
    v.To = std::min(size, high16 + kSurroundingBytes);
    if (v.To < size)
        v.To = static_cast<int>(platform::Cp932CharStart(v.Bytes, static_cast<std::size_t>(v.To)));
    for (int i = v.From; i < v.To;) {
        if (i == v.CutFrom && v.CutTo > v.CutFrom) {
            i = v.CutTo;
            continue;
        }
        v.Offsets.push_back(i);
        if (v.Bytes[i] == '\r' && i + 1 < v.To && v.Bytes[i + 1] == '\n') {
            v.Text += u'\n';
            i += 2;
            continue;
        }
        const std::size_t length = platform::Cp932CharLength(v.Bytes, static_cast<std::size_t>(i));
        v.Text += UnitOfChar(v.Bytes, static_cast<std::size_t>(i), length);
        i += static_cast<int>(length);
    }
    v.Offsets.push_back(v.To);
    return v;
}

void TEditor::ImeComposition(const platform::TImeComposition& e) {
    const bool wasComposing = FImeComposing;
    FImeComposing = !e.Preedit.empty();
    if (!FReadOnly && (e.HasResult || e.ReplacementLength > 0)) {
        if (e.HasResult) FImeReading = e.ResultReading;
        if (FImePending) UpdateImeWindow();
        if (e.ReplacementLength > 0 || (e.ReplacementStart != 0 && !e.Result.empty())) {
            ReplaceImeRange(e);
        } else if (ImeSelectionShown() &&
                   foundation::ConvertLineBreaksTo(GetSelText(), foundation::lbLF) ==
                       foundation::ConvertLineBreaksTo(e.Result, foundation::lbLF)) {
            // A reconversion cancelled gives the selection back as it was: the text and
            // its changed mark stay, the caret goes after it as after any result.
            const int start = EditLineStart(FSelStartRow);
            const int end = OffsetOf(start, FSelEndRow, FSelEndIndex + 1);
            CleanSelection();
            SetRowColFromOffset(start, end);
        } else {
            InsertTypedText(e.Result);
        }
        if (e.HasResult) FImeReadingAvailable = !FImeReading.empty();
    }
    if (e.Selection && !FReadOnly) SelectImeUnits(e.Selection->Start, e.Selection->Length);
    if (wasComposing != FImeComposing) UpdateImeWindow();
}

void TEditor::ReplaceImeRange(const platform::TImeComposition& e) {
    // Input counts the selection shown to the input method as gone, as Qt's widgets do; one
    // it was not shown stays in the text.
    const TImeView v = ImeView(true);
    if (v.LastRow < v.FirstRow) {
        InsertTypedText(e.Result);
        return;
    }
    if (v.CutTo == v.CutFrom) CleanSelection();
    const int size = static_cast<int>(v.Text.size());
    const int caret = v.UnitOf(v.Caret);
    const int startUnit = std::clamp(caret + e.ReplacementStart, 0, size);
    const int endUnit = std::clamp(startUnit + std::max(e.ReplacementLength, 0), startUnit, size);
    const int from = v.Offsets[static_cast<std::size_t>(startUnit)];
    const int to = v.Offsets[static_cast<std::size_t>(endUnit)];
    std::vector<std::pair<int, int>> gone;
    if (v.CutTo > v.CutFrom) gone.emplace_back(v.CutFrom, v.CutTo);
    if (to > from) gone.emplace_back(from, to);
    if (gone.empty() && e.Result.empty()) return;
    std::sort(gone.begin(), gone.end());

    std::string text;
    int at = 0;
    auto copyTo = [&](int upTo) {
        if (upTo > at)
            text.append(v.Bytes, static_cast<std::size_t>(at), static_cast<std::size_t>(upTo - at));
        at = std::max(at, upTo);
    };
    // Where the old caret lands: the result's end, else its place less what went before it.
    int caretAfter = -1;
    auto insert = [&] {
        copyTo(from);
        text += e.Result;
        if (!e.Result.empty()) caretAfter = static_cast<int>(text.size());
    };
    bool inserted = false;
    for (const auto& [x, y] : gone) {
        if (!inserted && from <= x) {
            insert();
            inserted = true;
        }
        if (caretAfter < 0 && v.Caret <= x)
            caretAfter = static_cast<int>(text.size()) + v.Caret - at;
        copyTo(x);
        if (caretAfter < 0 && v.Caret <= y) caretAfter = static_cast<int>(text.size());
        at = std::max(at, y);
    }
    if (!inserted) insert();
    if (caretAfter < 0) caretAfter = static_cast<int>(text.size()) + std::max(0, v.Caret - at);
    copyTo(static_cast<int>(v.Bytes.size()));
    if (FList->GetRowAttribute(v.LastRow) == raCrlf) text += "\r\n";
    const int lineStart = EditLineStart(v.FirstRow);
    ReplaceAndPlace(v.FirstRow, v.LastRow - v.FirstRow + 1, text,
                    OffsetOf(lineStart, v.FirstRow, 0) + caretAfter);
}

void TEditor::SelectImeUnits(int Start, int Length) {
    const TImeView v = ImeView(FImeComposing);
    if (v.LastRow < v.FirstRow) return;
    const int size = static_cast<int>(v.Text.size());
    const int anchor = v.Offsets[static_cast<std::size_t>(std::clamp(Start, 0, size))];
    const int caret = v.Offsets[static_cast<std::size_t>(std::clamp(Start + Length, 0, size))];
    const int lineStart = EditLineStart(v.FirstRow);
    const int base = OffsetOf(lineStart, v.FirstRow, 0);
    CleanSelection();
    SetRowColFromOffset(lineStart, base + anchor);
    if (caret == anchor) return;
    StartSelection();
    SetRowColFromOffset(lineStart, base + caret);
    ExtendSelection();
}

void TEditor::InputRefused(std::size_t count, platform::TInputWay way) {
    InputRefused(count, way, false);
}

void TEditor::InputRefused(std::size_t count, platform::TInputWay way, bool nothingEntered) {
    if (count == 0 || FReadOnly) return;
    FRefusedInputWay = way;
    FRefusedInputWhole = nothingEntered;
    if (OnUnmappableInput) OnUnmappableInput(this);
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
    const TImeView v = ImeView(FImeComposing);
    out.Text = v.Text;
    out.CursorPos = v.UnitOf(v.Caret);
    out.AnchorPos = v.UnitOf(v.Anchor);
    if (out.AnchorPos != out.CursorPos)
        out.Selection =
            out.Text.substr(static_cast<std::size_t>(std::min(out.CursorPos, out.AnchorPos)),
                            static_cast<std::size_t>(std::abs(out.CursorPos - out.AnchorPos)));
    return out;
}

}  // namespace tev::engine
