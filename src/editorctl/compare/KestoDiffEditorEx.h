#pragma once
// One side of the compare window. The window lines the two texts up with filler rows and
// marks each row with its kind (DiffRows.h); this editor keeps the fillers inside: its
// text, its copies, its selected lines and the files it saves hold the real lines alone,
// only real lines are numbered, rows take the colour of their kind, and the caret moves
// from one block of differences to the next.

#include <array>
#include <memory>
#include <string>

#include "editorctl/compare/DiffRows.h"
#include "editorctl/document/KestoEditorSP.h"
#include "engine/settings/EditorWrapOption.h"

namespace tev::editorctl {

// GetText's mode for the rows as they stand, fillers included.
inline constexpr std::uint8_t kDiffTextWhole = 1;

class TKestoDiffEditorEx : public TKestoEditorSP {
public:
    explicit TKestoDiffEditorEx(TCreateKey key);

    // The row colours of bit 10 (alike) and bits 11, 12 and 13 (the kinds of difference).
    const std::array<TColor, 4>& DiffColors() const { return FDiffColors; }
    void SetDiffColor(int Index, TColor Value);
    // The mark bit (0 to 15) of filler rows; kNoHideBit for none.
    int HideBit() const { return FHideBit; }
    void SetHideBit(int Value);
    // When false the text leaves without a final line break.
    bool KeepFinalLineBreak() const { return FKeepFinalLineBreak; }
    void SetKeepFinalLineBreak(bool Value) { FKeepFinalLineBreak = Value; }
    // The code and line break of the file shown, for its names.
    TCharCode DiffCharCode = foundation::ccSJIS;
    TLineBreakCode DiffLineBreak = foundation::lbCRLF;

    // The wrap settings the compare window gives and reads back; the rows themselves keep
    // long lines whole.
    engine::TEditorWrapOption& GetWrapOption() { return FDiffWrapOption; }
    void SetWrapOption(const engine::TEditorWrapOption& Value) override;

    TDiffRows Rows() const { return TDiffRows(List(), FHideBit); }

    // The real lines alone (mode 0), or every row (kDiffTextWhole); without its final line
    // break unless KeepFinalLineBreak.
    std::string GetText(std::uint8_t Mode) const override;
    // Every real line followed by CR LF.
    std::string GetTextStream() const override;
    std::string GetTextStreamExact() const override { return GetText(0); }
    // The whole rows, or the real lines with the bookmarks counted in them.
    std::string GetTextStream(bool Whole);
    // The line index in the real lines of bookmarks 0 to 9 after GetTextStream(false).
    const std::array<int, 10>& ShownBookmarkLines() const { return FShownBookmarkLines; }

    bool RowLeftOutOfText(int ARow) const override { return Rows().IsFiller(ARow); }
    bool IndentSkipRow(int ARow) override;
    int GetSelRowCount() const override;
    // Pasting over a selection: the replaced rows lose their marks first.
    void PasteFromClipboard() override;

    // Writes the real lines in Code; the editor's file name and lock stay as they are.
    bool SaveAs(const std::u16string& FileName, TCharCode Code, TLineBreakCode LineBreak,
                bool ExpandTabIndent, bool TrimTrailingBlanks) override;
    // Nothing is rewritten before a save: the rows must stay aligned with the other side.
    void PrepareTextForSave(bool, bool) override {}
    std::u16string GetEncodingName() const override;
    std::string GetLineBreakName() override;

    // ======== line numbers and navigation ========
    int CountedRowsThrough(int Row) const { return Rows().CountedRowsThrough(Row); }
    int RowOfLineNumber(int Number) const { return Rows().RowOfLineNumber(Number); }
    // Counted lines before the caret row, and before the top row.
    int GetCaretLineNumber() const { return CountedRowsThrough(Row() - 1); }
    int GetTopLineNumber() const { return CountedRowsThrough(TopRow() - 1); }
    int CaretLineNumber() const override { return GetCaretLineNumber() + 1; }
    // The caret to the real line Number (0 the first), shown three rows below the top.
    void GotoLineNumber(int Number);
    // The caret to the next or previous block of differences, the block shown below a few
    // rows of what comes before it.
    void GotoNextDifference();
    void GotoPrevDifference();

    TColor GetRowBkColor(int ARow) const override;
    // The kinds of the rows show as their colours, not as marks.
    std::uint16_t ImagebarMarks(int ARow) const override;
    void KeyRepeatEnded() override;

protected:
    friend class engine::TEditor;
    void Initialize() override;
    engine::TEditorScreenStrings* CreateScreenStrings() override;
    std::string OwnLineNumberText(int Row) const override;

private:
    void ShowDifferenceRow(int ARow);

    std::array<TColor, 4> FDiffColors{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    int FHideBit = kNoHideBit;
    bool FKeepFinalLineBreak = true;
    engine::TEditorWrapOption FDiffWrapOption;
    std::array<int, 10> FShownBookmarkLines{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The text an editor gives away: for the compare view, its real lines alone.
inline std::string GetEditorText(const TKestoEditorBase& Editor) {
    return Editor.GetText(0);
}

}  // namespace tev::editorctl
