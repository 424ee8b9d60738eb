/*
 * Shows one side of a comparison in an editor whose row marks decide colours, line numbers,
 * navigation and the text handed out. Questions about marks go to the row reader that Rows()
 * returns, while this class handles the caret, scrolling and painting. FHideBit singles out filler
 * rows and is kNoHideBit when there are none. Marks have to be in place before numbers and jumps
 * mean anything, since an unmarked row is not counted.
 */
#include "editorctl/compare/KestoDiffEditorEx.h"

#include <algorithm>

#include "engine/document/DiffEditorScreenStrings.h"
#include "foundation/StringUtils.h"
#include "platform/core/PairedCallGuard.h"

namespace tev::editorctl {

namespace fnd = foundation;

namespace {

using foundation::kCrLf;
// Rows kept visible above a block reached, and above a line gone to.
constexpr int kDifferenceContext = 4;
constexpr int kGotoLineContext = 3;

}  // namespace

TKestoDiffEditorEx::TKestoDiffEditorEx(TCreateKey key) : TKestoEditorSP(key) {}

void TKestoDiffEditorEx::Initialize() {
    TKestoEditorSP::Initialize();
    SetOwnNumbering(true);
    SetFullRow(true);
}

engine::TEditorScreenStrings* TKestoDiffEditorEx::CreateScreenStrings() {
    return engine::TEditorScreenStrings::Create<engine::TDiffEditorScreenStrings>();
}

// Index is an offset from kDiffSameBit, as GetRowBkColor reads it: 0 colours rows alike, 1 the
// first kind of difference. Other indexes are ignored.
void TKestoDiffEditorEx::SetDiffColor(int Index, TColor Value) {
    if (Index < 0 || Index >= static_cast<int>(FDiffColors.size())) return;
    FDiffColors[static_cast<std::size_t>(Index)] = Value;
    InvalidateTextArea();
}

void TKestoDiffEditorEx::SetHideBit(int Value) {
    // A mark word has 16 bits, so a value such as 16 turns hiding off.
    FHideBit = Value >= 0 && Value <= 15 ? Value : kNoHideBit;
}

void TKestoDiffEditorEx::SetWrapOption(const engine::TEditorWrapOption& Value) {
    FDiffWrapOption.Assign(Value);
}

// ---- the text that leaves the editor

std::string TKestoDiffEditorEx::GetText(std::uint8_t Mode) const {
    std::string text = Mode == kDiffTextWhole ? Lines().GetTextStr() : Rows().ShownText();
    // At most one final break is dropped: a text ending in two keeps the first.
    if (!FKeepFinalLineBreak && text.ends_with(kCrLf)) text.resize(text.size() - kCrLf.size());
    return text;
}

std::string TKestoDiffEditorEx::GetTextStream() const {
    return Rows().ShownTextStream();
}

std::string TKestoDiffEditorEx::GetTextStream(bool Whole) {
    // The qualified call matters: an unqualified one would reach this class's own version, which
    // leaves the fillers out. FShownBookmarkLines is refreshed only on the other path.
    if (Whole) return TKestoEditorSP::GetTextStream();
    return Rows().ShownTextStream(&FShownBookmarkLines);
}

bool TKestoDiffEditorEx::IndentSkipRow(int ARow) {
    return FHideBit != kNoHideBit && (GetRowMarks(ARow) & (1u << FHideBit)) != 0;
}

// Counts the numbered rows before the end row, less those before the start row. With rows 2 to 5
// selected and all numbered, that is 5 - 2 = 3, and the end row adds one when SelEndIndex is not
// negative.
int TKestoDiffEditorEx::GetSelRowCount() const {
    if (!GetSelected()) return 0;
    const TDiffRows rows = Rows();
    return rows.CountedRowsThrough(SelEndRow() - 1) - rows.CountedRowsThrough(SelStartRow() - 1) +
           (SelEndIndex() >= 0 ? 1 : 0);
}

void TKestoDiffEditorEx::PasteFromClipboard() {
    // Marks go only when the paste will really replace the rows.
    if (ReadOnly() || !Surface() || !Surface()->Clipboard().HasText()) return;
    // Rows with cleared marks lose their number and difference colour until they are marked again.
    if (GetSelected())
        for (int r = SelStartRow(); r <= SelEndRow() && r < RowCount(); ++r) SetRowMarks(r, 0);
    TKestoEditorSP::PasteFromClipboard();
}

bool TKestoDiffEditorEx::SaveAs(const std::u16string& FileName, TCharCode Code,
                                TLineBreakCode LineBreak, bool, bool) {
    ClearErrorText();
    if (Code == fnd::ccUnknown) Code = fnd::ccSJIS;
    // A line break code below lbCRLF is raised to it, and an unknown character code has become
    // Shift_JIS by now.
    return SaveToFileEncoded(FileName, Code, std::max(LineBreak, fnd::lbCRLF), false);
}

std::u16string TKestoDiffEditorEx::GetEncodingName() const {
    return fnd::CharCodeNameW(DiffCharCode, true);
}

std::string TKestoDiffEditorEx::GetLineBreakName() {
    return fnd::LineBreakShortName(DiffLineBreak);
}

// ---- numbers, colours and navigation

std::string TKestoDiffEditorEx::OwnLineNumberText(int Row) const {
    const TDiffRows rows = Rows();
    const auto width = static_cast<std::size_t>(
        std::max({1, Leftbar().Column(), foundation::DecimalDigits(RowCount())}));
    if (!rows.IsCounted(Row)) return std::string(width, ' ');
    std::string number = std::to_string(rows.CountedRowsThrough(Row));
    if (number.size() < width) number.insert(0, width - number.size(), ' ');
    return number;
}

TColor TKestoDiffEditorEx::GetRowBkColor(int ARow) const {
    const std::uint16_t marks = GetRowMarks(ARow);
    // The lowest bit wins when a row carries several.
    for (std::size_t i = 0; i < FDiffColors.size(); ++i)
        if (marks & (1u << (kDiffSameBit + static_cast<int>(i)))) return FDiffColors[i];
    return Color();
}

std::uint16_t TKestoDiffEditorEx::ImagebarMarks(int ARow) const {
    // The kinds of difference, and the bit that marks a filler row.
    unsigned hidden = ((1u << (kLastDiffBit + 1)) - 1) & ~((1u << kDiffSameBit) - 1);
    if (FHideBit >= 0) hidden |= 1u << FHideBit;
    return static_cast<std::uint16_t>(GetRowMarks(ARow) & ~hidden);
}

void TKestoDiffEditorEx::KeyRepeatEnded() {
    // A row's number depends on all rows above it, so the whole visible stretch is redrawn.
    InvalidateLeftbar(TopRow(), TopRow() + VisibleRows());
}

void TKestoDiffEditorEx::GotoLineNumber(int Number) {
    if (Number < 0) return;
    platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
    if (HandleAllocated() && Showing()) Surface()->SetFocus();
    const int row = RowOfLineNumber(Number);
    SetRowCol(row, 0);
    // Set after the caret so that this decides the final scroll position: row 20 puts row 17 on
    // top, row 2 puts row 0 there.
    SetTopRow(std::max(0, row - kGotoLineContext));
    SetTopCol(0);
}

void TKestoDiffEditorEx::ShowDifferenceRow(int ARow) {
    // A block reached stands with a few rows of what comes before it, and as much of the
    // block itself as fits below.
    const int context = std::clamp((VisibleRows() - 1) / 2, 0, kDifferenceContext);
    if (ARow < TopRow() + context || ARow > TopRow() + VisibleRows() - 1 - context)
        SetTopRow(std::max(0, ARow - context));
}

void TKestoDiffEditorEx::GotoNextDifference() {
    platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
    const int row = Rows().NextDifference(Row());
    // With no further block the caret and the view stay where they are.
    if (row < 0) return;
    SetRowCol(row, 0);
    ShowDifferenceRow(row);
}

void TKestoDiffEditorEx::GotoPrevDifference() {
    platform::TUpdateGuard<engine::TEditorStrings> update(Lines());
    // Unlike the forward search this yields no -1: with no block above, the caret goes to row 0.
    const int row = Rows().PrevDifference(Row());
    SetRowCol(row, 0);
    ShowDifferenceRow(row);
}

}  // namespace tev::editorctl
