#pragma once
// The first editor control of the chain on top of the engine's TEditor, and the base of
// every editor control the windows, dialogs and the grep tool place: the added marks, the
// vertical and guide lines, the frame of search and replace (options, search text, the hits
// of a line, find next and previous, the replace loops, hit painting), synchronous loading
// with encoding detection and the steps before saving, a view position kept across bulk
// edits, wrapping at the window edge, a select-all that clearing the selection undoes, a
// triple click and Shift+wheel caret moves.
//
// Matching is the search matcher's (CreateSearchMatcher): the plain literal matcher here,
// the regular-expression matchers in the layers above. Loads and saves never raise: they
// answer with a Boolean and leave a full and a one-line error text for the window.

#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editorctl/base/ExtraMarks.h"
#include "editorctl/search/KestoExSearchOptions.h"
#include "editorctl/search/SearchMatcher.h"
#include "editorctl/settings/KestoEditorExMarks.h"
#include "editorctl/settings/VerticalLines.h"
#include "engine/editor/Editor.h"
#include "foundation/CharCode.h"
#include "foundation/UninitializedAllocator.h"
#include "platform/core/FunctionRef.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/core/StringList.h"

namespace tev::editorctl {

using engine::TEditor;
using engine::TNotifyEvent;
using foundation::TCharCode;
using foundation::TLineBreakCode;
using platform::TRect;

// Messages the control posts to itself.
inline constexpr int WM_TEV_INSERTTAB = 0x8064;
inline constexpr int WM_TEV_SELECTIONCHANGED = 0x8066;

// A hit starting beyond this byte of an unwrapped line lies past the engine's columns.
inline constexpr int kMaxHitStart = 0x8000;

// The row mark the windows' mark command sets and the mark navigation steps to.
inline constexpr int kNavigationMark = 14;
// A bracket's partner is looked for at most this many rows away.
inline constexpr int kParenReach = 1000;
// The COBOL column lines.
inline constexpr int kCobolColumn1 = 7;
inline constexpr int kCobolColumn2 = 72;

// One hit within a logical line: 1-based byte start, length in bytes, and the texts of its
// groups (index 0 the whole hit) when the matcher gives them; the hit's own text is the
// line's, read where it is needed.
struct TSearchInfo {
    int Start = 0;
    int Length = 0;
    std::vector<std::string> Captures;
};

// Where a hit of a row's logical line lies, as the row hits hand it out: a tenth of a
// TSearchInfo's room, so that the hits of a stretch of lines are filed with little memory
// traffic. Trivial, so that room for a batch of them is taken without clearing it.
struct TRowHit {
    int Start;  // 1-based byte in the logical line
    int Length;
};

// A bracket of a matched pair: row, 1-based byte column and the bracket's text.
struct TParenInfo {
    int Row = 0;
    int Col = 0;
    std::string Text;
};

// Caret and scroll position, kept across bulk edits; -1 leaves a part as it is.
struct TEditorViewPosition {
    int Row = -1;
    int Col = -1;
    int TopRow = -1;
    int TopCol = -1;
};

// Asked on every caret move whether the whole view must be repainted.
using TKestoAllDrawEvent = std::function<void(platform::TPersistent* Sender, bool& IsNeedDraw)>;

// Free space of the volume holding a folder, in bytes; false when it cannot be read.
using TFreeSpaceQuery = std::function<bool(const std::string& folder, std::int64_t& freeBytes)>;

class TKestoEditorBase : public TEditor {
public:
    explicit TKestoEditorBase(TCreateKey key);
    ~TKestoEditorBase() override;

    // ======== published properties and events ========
    bool AlwaysCaretHide() const { return FAlwaysCaretHide; }
    void SetAlwaysCaretHide(bool Value) { FAlwaysCaretHide = Value; }
    bool AutoWrap() const { return GetAutoWrapMode(); }
    void SetAutoWrap(bool Value) { SetAutoWrapMode(Value); }
    TColor CobolColor() const { return FCobolColor; }
    void SetCobolColor(TColor Value);
    bool CobolMode() const { return FCobolMode; }
    void SetCobolMode(bool Value);
    bool DrawHitColor() const { return FDrawHitColor; }
    void SetDrawHitColor(bool Value);
    bool DrawHitUnderLine() const { return FDrawHitUnderLine; }
    void SetDrawHitUnderLine(bool Value);
    TKestoEditorExMarks& ExMarks() { return *FExMarks; }
    const TKestoEditorExMarks& ExMarks() const { return *FExMarks; }
    void SetExMarks(const TKestoEditorExMarks& Value) { FExMarks->Assign(Value); }
    // As the search layer keeps them; assigning goes through SetSearchOptions.
    TKestoExSearchOptions ExSearchOptions() const { return FExSearchOptions; }
    void SetExSearchOptions(TKestoExSearchOptions Value) { SetSearchOptions(Value); }
    const std::string& FindString() const { return FFindString; }
    // Stores a changed search text and repaints when find marks are shown.
    void SetFindString(std::string_view Value);
    bool Kakko() const { return FExMarks->ParenMark().Visible(); }
    void SetKakko(bool Value) { FExMarks->ParenMark().SetVisible(Value); }
    bool KakkoBold() const { return FKakkoBold; }
    void SetKakkoBold(bool Value) { FKakkoBold = Value; }
    TColor KakkoColor() const { return FExMarks->ParenMark().Color(); }
    void SetKakkoColor(TColor Value) { FExMarks->ParenMark().SetColor(Value); }
    bool NulltoSpace() const { return FNulltoSpace; }
    void SetNulltoSpace(bool Value) { FNulltoSpace = Value; }
    bool ParenComment() const { return FParenComment; }
    void SetParenComment(bool Value) { FParenComment = Value; }
    TColor SeigyoBackColor() const { return FSeigyoBackColor; }
    void SetSeigyoBackColor(TColor Value) { FSeigyoBackColor = Value; }
    bool SmartIndent() const { return FSmartIndent; }
    void SetSmartIndent(bool Value) { FSmartIndent = Value; }
    bool UsePreview() const { return FUsePreview; }
    // Preview shows text without a caret or brackets, and unwrapped.
    void SetUsePreview(bool Value);
    TColor VerticalLineColor() const { return FVerticalLineColor; }
    // Colours the first vertical line and every guide line; clNone changes nothing.
    void SetVerticalLineColor(TColor Value);
    TVerticalLines& VerticalLines() { return *FVerticalLines; }
    const TVerticalLines& VerticalLines() const { return *FVerticalLines; }
    void SetVerticalLines(const TVerticalLines& Value) { FVerticalLines->Assign(Value); }
    // Kept for the windows; the control itself does not read it.
    int WheelRollLineCount() const { return FWheelRollLineCount; }
    void SetWheelRollLineCount(int Value) { FWheelRollLineCount = std::clamp(Value, -8, 8); }
    bool CanTripleClick() const { return FCanTripleClick; }
    void SetCanTripleClick(bool Value) { FCanTripleClick = Value; }
    // Copied in and out by the settings holder; not read by the control.
    int MaxReadSize() const { return FMaxReadSize; }
    void SetMaxReadSize(int Value) { FMaxReadSize = Value; }

    TNotifyEvent OnChangedAfter;
    TNotifyEvent OnFindMarkChanged;
    TNotifyEvent OnIMEChange;
    TNotifyEvent OnTripleClick;
    TNotifyEvent OnParenInfoChange;
    TKestoAllDrawEvent OnAllDrawEvent;

    // ======== settings the windows copy in ========
    bool ReconvertEnabled() const { return FReconvertEnabled; }
    void SetReconvertEnabled(bool Value) { FReconvertEnabled = Value; }
    bool DetectUtf7() const { return FDetectUtf7; }
    void SetDetectUtf7(bool Value) { FDetectUtf7 = Value; }
    // Reported by the background load: characters without a Shift-JIS form.
    bool CheckUnicode() const { return FCheckUnicode; }
    void SetCheckUnicode(bool Value) { FCheckUnicode = Value; }
    bool MarkZero() const { return FMarkZero; }
    void SetMarkZero(bool Value) { FMarkZero = Value; }
    // Editors that show foreign text never colour the caret row.
    bool NoCurrentLineColor() const { return FNoCurrentLineColor; }
    void SetNoCurrentLineColor(bool Value) { FNoCurrentLineColor = Value; }
    int FirstLineNumber() const { return FFirstLineNumber; }
    void SetFirstLineNumber(int Value) { FFirstLineNumber = Value; }
    bool RulerClickGuideLines() const { return FRulerClickGuideLines; }
    void SetRulerClickGuideLines(bool Value) { FRulerClickGuideLines = Value; }
    // A background load or import runs, or the window saves: commands leave the text alone.
    bool IsLoading() const { return FLoading; }
    void SetLoading(bool Value) { FLoading = Value; }

    // ======== view positions and bulk updates ========
    void SaveViewPosition(TEditorViewPosition& Pos) const;
    // Moves the caret (one move when both parts change) and, unless CaretOnly, scrolls.
    void RestoreViewPosition(const TEditorViewPosition& Pos, bool CaretOnly);
    // Drawing off and the lines in one update until EndBulkUpdate; not nested.
    void BeginBulkUpdate();
    void EndBulkUpdate(bool Force = false);
    bool BulkUpdateActive() const { return FBulkUpdate; }
    void EndBulkUpdateNormally() { EndBulkUpdate(false); }

    // ======== wrapping and scrolling ========
    // The window width in whole columns, less the wrap mark's room.
    int WindowWidthInColumns() const;
    virtual bool GetAutoWrapMode() const { return FAutoWrap; }
    virtual void SetAutoWrapMode(bool Value);
    virtual void UpdateWrapLayout();
    using TEditor::UpdateScrollBars;
    // The scroll bars the wrap state needs, and the visible rows and columns.
    void UpdateScrollBars();
    bool ScrollPastEnd() const { return FScrollPastEnd; }
    void SetScrollPastEnd(bool Value);
    int AdjustScrollRows(int Rows) override;
    int ClampTopRow(int Value) const override;
    int VScrollMax() const override;

    // ======== guide lines, highlight, search area ========
    bool GuideLinesVisible() const { return FGuideLinesVisible; }
    // Guide lines at every tenth column up to 10000, made once.
    void SetGuideLinesVisible(bool Value);
    TVerticalLines* GuideLines() const { return FGuideLines.get(); }
    const std::string& HighlightWord() const { return FHighlightWord; }
    void SetHighlightWord(std::string_view Text);
    bool HighlightWordVisible() const { return FHighlightVisible; }
    void SetHighlightWordVisible(bool Value);
    // Keeps the selection's rows and columns as the area a search may be limited to.
    void StoreSearchArea();
    bool IsInSearchArea(int Row, int Col) const;
    // Whether byte Offset (0-based) of Row's logical line lies inside the stored area, the
    // area's columns taken as the bytes they show.
    bool IsInSearchAreaAt(int Row, int Offset) const;

    // ======== selection ========
    bool IsSelectionEmpty() const override;
    void CleanSelection() override;
    // Selects the whole text keeping the view; clearing that selection restores the view.
    void SelectAll() override;
    void SelectWordFromCaret() override;
    bool SelectAllActive() const { return FSelectAllActive; }
    // The selection's start row, -1 without a selection.
    int GetSelStartRow() const;
    // The selection changed: DoSelectionChange runs from the message queue, once.
    void PostSelectionChanged();
    bool SelectionChangePending() const { return FSelectionChangePending; }

    // ======== the search frame ========
    // The hits of the logical line collected last, valid until hits are collected again or
    // forgotten.
    std::span<const TRowHit> Hits() const { return FRowHits; }
    const std::vector<TSearchInfo>& HighlightHits() const { return FHighlightHits; }
    bool PatternUnsearchable() const { return FPatternUnsearchable; }
    // Why the last find or replace stopped short: the message of a pattern that could not
    // be searched (not a pattern, or too complex to search); empty when it ran.
    const std::u16string& SearchErrorText() const { return FSearchErrorText; }
    // The text of the whole logical line holding Row; empty outside the rows.
    std::string GetLineOfRow(int Row) const;
    // The same without a copy where the line is one row; Buffer holds a joined line, and
    // Extra is appended after it (the text then always goes through Buffer).
    std::string_view LineOfRow(int Row, std::string& Buffer, std::string_view Extra = {}) const;
    int FirstRowOfLine(int Row) const;
    int LastRowOfLine(int Row) const {
        // Lines are mostly walked as their hits are asked for: the filed lines know their rows.
        const std::size_t line = FiledLineNear(Row);
        if (line == kNoFiledLine) return LastRowOfLineInRows(Row);
        return line + 1 < FFiledHits.Last->LineEnd ? FFiledHits.LineRows[line + 1] - 1
                                                   : FFiledHits.Last->LastRow;
    }

    virtual void SetSearchOptions(TKestoExSearchOptions Value);
    // 1-based position of the first (last) hit of FindString in Text, 0 for none, and 0
    // for a hit longer than the layer lets a find take (FoundHitLimit).
    virtual int FindInString(std::string_view Text, int& MatchLength);
    virtual int FindInStringBackward(std::string_view Text, int& MatchLength);
    // Fills the hit list with the hits of Row's logical line; the number of hits. A pattern
    // that cannot be searched raises ERegExpParser.
    virtual int CollectRowHits(int Row);
    virtual int CollectHighlightHits(int Row);
    // Also forgets the hits filed for stretches of lines.
    virtual void ClearHits();
    // On (the default), row hits come from whole stretches of unedited lines searched in one
    // piece and filed by line; off, every line is searched by itself (what the stretch search
    // is held to).
    bool StretchSearch() const { return FStretchSearch; }
    void SetStretchSearch(bool Value);
    virtual bool IsSingleLinePattern(std::string_view Pattern);
    // Step from the caret to the next (previous) hit and show it; no wrap-around. A
    // pattern that cannot be searched raises ERegExpParser.
    virtual bool FindNext();
    virtual bool FindPrev();
    // What the windows call: a found hit becomes the selection. Never raises: a pattern
    // that cannot be searched gives False with SearchErrorText.
    virtual bool FindNextPattern(std::string_view Pattern);
    virtual bool FindPrevPattern(std::string_view Pattern);
    virtual bool ReplaceSelection(std::string_view Replacement);
    // Replaces every hit by rebuilding the text (the middle flag is not read); the text is
    // left as it was when nothing changes or the search stops short (SearchErrorText).
    virtual int FastReplaceAll(std::string_view Replacement, bool Flag, bool WholeText);
    // Replaces hit after hit from the caret or the top (the middle flag is not read), as
    // one undo step; a search that stops short keeps what it replaced (SearchErrorText).
    virtual int ReplaceAll(std::string_view Replacement, bool Flag, bool FromTop);
    virtual int ReplaceInSelection(std::string_view Replacement);
    // Asked now and then while a replace-all goes on, with the rows it has passed and the
    // rows in all; false stops it, keeping what it replaced as its one undo step. Nothing is
    // painted until a replace-all ends.
    std::function<bool(int Done, int Total)> OnReplaceProgress;
    // The replacement as it is inserted for the hit shown.
    virtual std::string BuildReplaceText(std::string_view Text);
    virtual bool IsInFindHit(int Row, int Col);
    virtual bool IsInHighlightHit(int Row, int Col);

    // Whole-text searches for patterns over line ends.
    bool FindNextInText();
    bool FindPrevInText();
    // Every hit of Text replaced by the prepared Replacement (PrepareReplacement), whatever
    // its length (an empty match replaces nothing and moves one character on); the count.
    int ReplaceInString(std::string_view Replacement, std::string_view Text, std::string& Result);
    // The same line by line; Result has a CR LF after every line.
    int ReplaceInStringLines(std::string_view Replacement, std::string_view Text,
                             std::string& Result);
    // Replaces the selection by Text (as a box in box mode), without its final line break
    // unless KeepFinalBreak.
    void PasteReplacement(std::string_view Text, bool KeepFinalBreak);

    // ======== load and save ========
    // Reads and decodes a file (EncodingCode ccAuto detects it; MaxBytes 0 reads it whole)
    // into the rows. False, with the rows as they were, when the file cannot be read or
    // decoded or holds a line longer than kMaxLoadLineBytes (TextFileLoad.h).
    virtual bool LoadFromFile(const std::u16string& FileName, TCharCode EncodingCode,
                              std::int64_t MaxBytes = 0);
    // The file's bytes; Ok false when it cannot be read.
    virtual std::string LoadFileToStream(const std::u16string& FileName, bool& Ok);
    // The text; Mode is for descendants.
    virtual std::string GetText(std::uint8_t Mode) const;
    virtual std::string GetLineBreakName();
    virtual std::u16string GetEncodingName() const;
    std::u16string GetLineBreakNameW() { return foundation::SJISToWide(GetLineBreakName()); }
    std::u16string GetEncodingNameW() const { return GetEncodingName(); }
    // Whether a written file looks complete: present, and not empty unless the text is.
    virtual bool CheckSaveTarget(const std::u16string& FileName);
    // Tabs in the indentation expanded, blanks at line ends trimmed; one undo step, and
    // nothing at all when no line changes.
    virtual void PrepareTextForSave(bool TabsToSpaces, bool TrimTrailingBlanks);
    // Every line followed by CR LF; and the text with its real ending.
    virtual std::string GetTextStream() const;
    virtual std::string GetTextStreamExact() const;

    // Sets the text; a text without a final line break keeps none.
    void AssignText(std::string_view Text);
    // A new text ending in CR LF loses it when the current text has no final line break.
    void SetTextKeepEnding(std::string_view Text);
    bool EndsWithLineBreak() const;
    // The decoded text of a file (detected), the rows untouched.
    bool ReadFileText(const std::u16string& FileName, std::u16string& Text);
    platform::TStringList GetTextAsStringList() const;
    // Drops the final CR LF of a text stream unless the text ends with a line break.
    void TrimFinalLineBreak(std::string& Stream) const;
    // The text with the line break asked for, as the unconverted and Shift-JIS writers
    // write it; false, with Stream untouched, when the disk lacks the space.
    bool WriteTextToStream(std::string& Stream, const std::u16string& FileName,
                           TLineBreakCode LineBreak, std::uint8_t Mode);
    static std::string ConvertLineBreaksForSave(std::string_view Text, TLineBreakCode LineBreak);
    // Enough room for a file of Size bytes beside FileName: twice that free, or a network
    // volume. A free space that cannot be read counts as too little.
    bool CheckDiskSpace(const std::u16string& FileName, std::int64_t Size) const;
    std::u16string GetSaveErrorText(const std::u16string& FileName, int Error = 0) const;
    void SetSaveError(const std::u16string& FileName, int Error);
    // The volume lacks the room: the short text says so, the box names the file too.
    void SetNoDiskSpaceError(const std::u16string& FileName);
    // Where the free space comes from (tests give the volume any size).
    void SetFreeSpaceQuery(TFreeSpaceQuery Query) { FFreeSpaceQuery = std::move(Query); }

    TCharCode CharCode() const { return FCharCode; }
    void SetCharCode(TCharCode Value) { FCharCode = Value; }
    TCharCode DetectedCode() const { return FDetectedCode; }
    void SetDetectedCode(TCharCode Value) { FDetectedCode = Value; }
    // How the document's file spells the characters whose Unicode code points differ between
    // the JIS table and code page 932, as its load found it (or, for a character the file
    // did not hold, as the first paste of it brought it); a save in a Unicode encoding
    // spells them so again, and so do Copy and Cut for other programs.
    foundation::TJisSpelling JisSpelling() const { return FJisSpelling; }
    void SetJisSpelling(foundation::TJisSpelling Value) {
        FJisSpelling = Value;
        FJisTwinsSettled = Value;
    }
    platform::TJisSpelling ClipboardSpelling() const override;
    // A Unicode document takes the spelling of each twin from the first that reaches it (its
    // file, or text pasted); text that spells one otherwise is told of.
    void JisTwinsArrived(const platform::TJisTwinsMet& met) override;
    TLineBreakCode LineBreak() const { return FLineBreak; }
    void SetLineBreak(TLineBreakCode Value) { FLineBreak = Value; }
    const std::u16string& FileName() const { return FFileName; }
    void SetFileName(const std::u16string& Value) { FFileName = Value; }
    int LineCountAfterLoad() const { return FLineCountAfterLoad; }
    void SetLineCountAfterLoad(int Value) { FLineCountAfterLoad = Value; }
    const std::u16string& ErrorText() const { return FErrorText; }
    const std::u16string& ShortErrorText() const { return FShortErrorText; }
    void ClearErrorText();
    // What a load done outside the control (an import) leaves for the window.
    void SetErrorTexts(std::u16string Full, std::u16string Short) {
        FErrorText = std::move(Full);
        FShortErrorText = std::move(Short);
    }

    // ======== triple click and ruler clicks ========
    bool IsTripleClick(int X, int Y) const;
    bool HookLButtonDown(const platform::TMouseEvent& e) override;
    bool HookLButtonUp(const platform::TMouseEvent& e) override;
    void DoHookLButtonUp(const platform::TMouseEvent& e) override;

    // ======== window events ========
    void Resize() override;
    void MouseDown(const platform::TMouseEvent& e) override;
    void MouseDoubleClick(const platform::TMouseEvent& e) override;
    void MouseWheel(const platform::TWheelEvent& e) override;

    // ======== engine slots ========
    void DoCaretMoved() override;
    void DoChange() override;
    void DoDrawLine(const TRect& ARect, int X, int State, int ARow, const std::string& Text,
                    int Y) override;
    void DoTopColChange() override;
    bool FindMarkChanging(bool Visible) override;
    void SetFindMarkVisible(bool Visible) override;
    void CreateEditorCaret() override;
    void DoImeChange() override;

    // Paints what the control adds to a row piece: the current-line background, find and
    // highlight hits, the marks over its characters and, with own numbering, its number.
    virtual void PaintRow(const TRect& ARect, int X, bool Selected, int ARow,
                          const std::string& Text, int Y);
    virtual void DrawHitText(const TRect& ARect, int X, std::string_view Text, int Y,
                             const TFountainColor& Colors);
    virtual void DrawHitUnderLine(int X1, int X2, int Y);

    // The marks of every row off.
    virtual void ClearAllRowMarks() { RemoveRowMarks(0xFFFF); }

    // The matcher behind the search frame, prepared for FindString and the options.
    ISearchMatcher& Matcher();

    // ======== marks, control codes and guide lines ========
    // The marks over the characters of Row as the mark settings, the caret and the matched
    // brackets give them now, in byte order; what PaintRow paints of the row.
    std::vector<TExtraMark> ExtraMarksOfRow(int Row) const;
    void Paint(platform::ICanvas& canvas, const TRect& clip) override;
    void DrawUnderline(int ARow) override;
    void DrawEofMark(int X, int Y) override;
    void DrawRetMarkSelected(int X, int Y) override;
    void DrawWrapMarkSelected(int X, int Y) override;
    bool UpdateLeftbarColumn() override;
    void InvalidateLeftbar(int FromRow, int ToRow) override;
    void EraseRulerMark(int ACol) override;
    // The navigation mark shares the bookmark's place in the image bar.
    int ImagebarPlaceMark() const override { return kNavigationMark; }
    // The mark shapes, each at the cell whose left edge is X on the row at Y.
    virtual void DrawDBSpaceMark(int X, int Y, bool Whole);
    virtual void DrawSpaceMark(int X, int Y, int Row, bool Selected);
    virtual void DrawTabMark(int X, int Y);
    virtual void DrawControlCode(int X, int Y, char Letter);
    virtual void DrawZeroMark(int X, int Y);
    // A character drawn again in Color on the control-code background (the selection's
    // when Selected), clipped to ARect.
    virtual void DrawColoredChar(int X, int Y, TColor Color, bool Selected, const TRect& ARect,
                                 std::string_view Text);
    virtual void DrawDoubleByteChar(int X, int Y, bool Selected, const TRect& ARect,
                                    std::string_view Text);
    virtual void DrawPlatformDependentChar(const TRect& ARect, int X, std::string_view Text, int Y);
    // ARect filled with Color and the row's tokens drawn again in their colours.
    virtual void FillRowBackground(const TRect& ARect, int X, TColor Color, int Row,
                                   const std::string& Text, int Y);
    // ARect as a selected or hit piece, the rest of it past the text in Color.
    virtual void PaintTextRun(const TRect& ARect, int X, TColor Color, int Row,
                              const std::string& Text, int Y);
    virtual void PaintLineNumber(int Row, const TRect& ARect, int Y, int X);
    // What the own numbering shows in the cell of Row (blanks for none).
    virtual std::string OwnLineNumberText(int Row) const;
    // Line Index of VerticalLines over the text area's height; all of them.
    virtual void PaintVerticalLine(int Index);
    virtual void PaintVerticalLines();

    // ======== bracket matching ========
    // The pair of the last scan: rows and 1-based byte columns in their rows.
    bool ParenFound() const { return FParenFound; }
    const TParenInfo& OpenParen() const { return FOpenParen; }
    const TParenInfo& CloseParen() const { return FCloseParen; }
    // The bracket at the caret, else the one before it, with its partner.
    bool FindBracketPair();
    // Whether the caret stands at a bracket or just after one, which the jump can start from.
    bool BracketAtCaret();
    // The partner of the bracket at 1-based byte Col of Row, at most kParenReach rows away;
    // a bracket without one fires OnParenInfoChange.
    bool FindMatch(int Row, int Col);
    // Whether the bracket at byte Index of Row counts: with ParenComment, not one in a
    // comment or string.
    virtual bool IsCountableParen(int Row, int Index);
    virtual bool IsCommentOrStringToken(engine::TFountainTokenKind Kind) const;
    virtual void DoParenInfoChange();
    // The bracket drawn at X in the paren-mark colours over the background its cell has.
    virtual void DrawParenMark(int Row, int X, int Col, bool Selected, std::string_view Bracket,
                               int Y);
    // The caret to the partner of the bracket at or before it.
    void GotoMatchingParen();
    // The 0-based byte of Row at display column Col (a trail byte or tab filler counts as
    // its character); -1 outside the rows.
    int CaretByteIndex(int Row, int Col) const;

    // ======== text commands ========
    // Smart indentation while typing: Enter after "{" indents one step more, "}" on a blank
    // line steps back to its block's indentation.
    void Char(const platform::TCharEvent& e) override;
    // The message WM_TEV_INSERTTAB: one indent step at the caret.
    void InsertTabMessage();
    // "}" typed on a line of blanks inside a block: the line loses one indent step and gets
    // the "}"; False, with nothing changed, outside a block or on a line with text.
    bool ClosingBraceStep();
    // The selection's spaces to tabs at tab stops, or its tabs to spaces, as one edit (a box
    // as a box); nothing changes when there is nothing to convert.
    void ConvertSpacesToTabs();
    void ConvertTabsToSpaces();
    // The selection's lines (a stream's first and last only as far as selected, a box's
    // rows inside its columns) converted by Convert and put back as one edit, a stream
    // selected again; nothing changes without a selection or when no line changes.
    void ConvertSelectedLines(const std::function<std::string(const std::string&)>& Convert);
    // Every tab of the text expanded, or the leading blanks of every line as tabs (a partial
    // step rounded up). One undo step that keeps the text's final line break and leaves an
    // unchanged text unmodified; the number of changed lines when Count.
    int ConvertTabsToSpacesEveryLine(bool Count);
    int ConvertSpaceIndentToTabs(bool Count);
    // The selected text by logical line (a box: its rows).
    virtual void GetSelectedLines(platform::TStringList& List);
    // The selected text of any editor by row, with an empty last entry when the selection
    // ends at a row start.
    static void GetSelectedLinesOf(const TEditor& Editor, platform::TStringList& List);
    virtual void GetSelLines(platform::TStringList& Strings);
    // The entries joined by CR LF replace the selection (as a box in box mode unless
    // ForceStream).
    void SetSelLines(const platform::TStringList& List, bool ForceStream = false);
    // The rows the selection touches: a selection ending at a row start leaves that row out.
    virtual int GetSelRowCount() const;
    // A stream selection that takes the text's final line break: it ends after it, where no
    // row is.
    bool SelectionTakesFinalBreak() const {
        return GetSelected() && !SelectionMode() && SelEndIndex() < 0 && SelEndRow() >= RowCount();
    }
    // The selected lines sorted without regard to case; the final line break of a stream
    // stays, a box's rows are sorted inside its columns.
    virtual void SortSelectedLines(bool Ascending);
    void GotoLineStart();
    void GotoLineEnd();
    // The deletions around the caret measure from a selection's start, with the selection
    // gone: the caret stands there, and the offset is returned.
    int CaretToSelStart();
    void DeleteToLineStart();
    void DeleteToLineEnd();
    void DeleteCaretRow();
    void SelectCaretRow();
    // The caret row without its line break.
    void SelectCaretRowText();
    // Blanks (also full-width) before the caret on its row, and after it.
    void DeleteBlanksBeforeCaret();
    void DeleteBlanksAfterCaret();
    void SetBoxSelectMode(bool On, bool FreeCaretWhenOff);
    // The caret to display column Col of the line that starts at Row, counted over its
    // wrapped rows.
    void GotoLineColumn(int Row, int Col);
    // A 1-based byte column of the line of Row to a row and display column.
    void LineColToRowCol(int& Row, int& Col) const;
    void CenterCaretRow();
    void FocusAndRevealCaret();
    void ScrollToCaret() { ScrollCaretInView(); }
    // The word at the caret, looking left past blanks and quotes on its row.
    bool SelectWordAtCaret();
    std::string GetWordAtCaret();
    bool SelectWordAtMouse();
    // Marks First..Last off every row.
    void DeleteRowMarkRange(int First, int Last);
    // Each bookmark's last row, -1 for none.
    virtual void UpdateBookmarkRows();
    int BookmarkRow(int Bookmark) const;
    // The first row carrying Mark (0..15), -1 for none.
    int FindFirstRowMark(int Mark) const;
    // The caret to the next (previous) row carrying the navigation mark.
    void GotoNextRowMark();
    void GotoPrevRowMark();
    // Undoes every step, in one repaint.
    void UndoAll();
    // A box goes to the clipboard with both box markers.
    void CopyToClipboard() override;
    // A stream selection holds the columns of its rows' text only.
    bool IsInSelection(int ARow, int ACol) const override;
    // Whether a press at X with these keys and flags starts dragging the selection.
    bool CanStartSelectionDrag(platform::TShiftState Shift, int Flags, int X) const;

    // ======== input-method reconversion ========
    // With reconversion on, a selection on a writable control is offered to the input
    // method, with the place of its start for the input method's window; otherwise the
    // input method is told the caret's line as for no selection.
    bool ImeOffersSelection() const override { return FReconvertEnabled && !ReadOnly(); }
    platform::TImeSurroundingText ImeSurroundingText() const override;
    // Moves the input method's window to the selection offered for reconversion.
    void ImeReconvert() override;

protected:
    // Creating an editor runs it (TEditor::Create).
    friend class engine::TEditor;
    void Initialize() override;
    virtual std::unique_ptr<TKestoEditorExMarks> CreateExMarks();
    // The search layer's matcher; the base finds literals.
    virtual std::unique_ptr<ISearchMatcher> CreateSearchMatcher();
    // Takes mark bits off every row.
    void RemoveRowMarks(std::uint16_t Bits);
    // The message WM_TEV_SELECTIONCHANGED.
    void SelectionChangedMessage();

public:
    // The hourglass over a shown control for a scope, the caret's default cursor after it.
    class THourGlassCursor {
    public:
        explicit THourGlassCursor(TKestoEditorBase& Editor);
        ~THourGlassCursor();
        THourGlassCursor(const THourGlassCursor&) = delete;
        THourGlassCursor& operator=(const THourGlassCursor&) = delete;

    private:
        TKestoEditorBase& FEditor;
        bool FShown;
    };

protected:
    // The 0-based byte offset of (Row, Col) within its logical line.
    int LineByteOffset(int Row, int Col) const;

    // ---- what the search layers build on
    // The longest hit the layer lets a find take; 0 for no limit.
    virtual int FoundHitLimit() const { return 0; }
    // The replacement made ready once for a run of hits (escapes expanded), and its form
    // for one hit (capture references substituted).
    virtual std::string PrepareReplacement(std::string_view Text);
    virtual std::string ReplacementForHit(std::string_view Prepared, const TSearchInfo& Hit);
    // The non-empty hits of `matcher` in Line, in order, into List; an empty match moves one
    // character on. Without Captures the hits carry no groups (a find takes them when it
    // shows its hit), and finding them allocates nothing.
    int CollectHits(const ISearchMatcher& matcher, std::string_view Line,
                    std::vector<TSearchInfo>& List, bool Captures = true);
    // The hits of Row's logical line, as filed for the stretch of unedited lines
    // around it (searched in one piece the first time one of its lines is asked for), without
    // captures; false when the line must be searched by itself: edited, the matcher cannot
    // join lines, or a hit reaches into its line break.
    bool FiledRowHits(int Row, std::span<const TRowHit>& Found) {
        // Filing may move the filed hits: until this row's hits are set, none are shown.
        FRowHits = {};
        const std::size_t line = FiledLineNear(Row);
        if (line == kNoFiledLine) return FileRowHits(Row, Found);
        const TFiledHits& filed = FFiledHits;
        if (filed.Alone[line]) return false;
        const std::uint32_t begin = filed.HitBegin[line];
        const std::size_t end =
            line + 1 < filed.Last->LineEnd ? filed.HitBegin[line + 1] : filed.Last->HitEnd;
        Found = {filed.Hits.data() + begin, end - begin};
        return true;
    }
    // Makes Found the row's hits (Hits); their number.
    int SetRowHits(std::span<const TRowHit> Found) {
        FRowHits = Found;
        return static_cast<int>(Found.size());
    }
    // The same with the hits of a line searched by itself.
    int SetRowHits(const std::vector<TSearchInfo>& Found);
    // Changes whenever the search text or options change.
    std::uint64_t PatternSerial() const { return FPatternSerial; }
    // The step over line ends of find next (Limited: no hit longer than FoundHitLimit) and
    // of replace-all (any hit).
    virtual bool StepToNextHitInText(bool Limited);
    // The first non-empty hit of the matcher in Text at or after byte From.
    bool FindHitInText(std::string_view Text, std::size_t From, TSearchInfo& Hit);
    // Text with each hit replaced by ReplacementForHit(Prepared, hit).
    std::string SpliceHits(std::string_view Text, const std::vector<TSearchInfo>& Hits,
                           std::string_view Prepared);
    // The hits a replace-all takes in a logical line (Line: its text with its line break),
    // with their groups, in order, from byte From on.
    using TLineHits = std::function<void(int FirstRow, std::string_view Line, std::size_t From,
                                         std::vector<TSearchInfo>& Hits)>;
    // Replaces the hits of each logical line from row Row (byte Offset of its line) on, each
    // line with hits one change of the rows, and adds them to Count; after a replacement that
    // took a line break the joined line is searched on from where it ended. The caret ends
    // after the last replacement. Asks OnReplaceProgress now and then; false when it stopped.
    bool ReplaceLineByLine(int Row, int Offset, std::string_view Prepared, const TLineHits& Hits,
                           int& Count);
    // The hits of a logical line for a fast replace-all: Text is the line without its line
    // break; hits in order, from byte From on, with their groups where the replacement
    // needs them.
    using TLineHitsAtOnce = platform::TFunctionRef<void(
        int FirstRow, std::string_view Text, std::size_t From, std::vector<TSearchInfo>& Hits)>;
    enum class TAtOnce { Done, Stopped, NotHere };
    // The work of ReplaceLineByLine without word wrap, in two passes: every line's hits
    // found and its new text made with the text unchanged, then all lines rewritten at once
    // (TEditorScreenStrings::RewriteRows: one undo record, each row written in place), the
    // caret where ReplaceLineByLine leaves it. NotHere, with nothing changed, with word wrap
    // on or where a hit reaches a line break or a replacement holds one: ReplaceLineByLine
    // does the work then. Stopped when OnReplaceProgress stopped it: what was found so far
    // is replaced.
    TAtOnce ReplaceLinesAtOnce(int Row, int Offset, std::string_view Prepared, TLineHitsAtOnce Hits,
                               int& Count);
    // A run of replacements: one undo step, and nothing painted until it ends.
    class TReplaceRun {
    public:
        explicit TReplaceRun(TKestoEditorBase& editor);

    private:
        engine::TUndoGroup group_;
        platform::TUpdateGuard<engine::TEditorStrings> update_;
        engine::TRowStatesHold states_;
    };
    // Asks OnReplaceProgress, at most once in kReplaceAskEvery calls; false: stop.
    bool ReplaceGoesOn(int Row);
    // A logical line as ReplaceLineByLine hands it, less its line break.
    std::string_view LineWithoutBreak(int FirstRow, std::string_view Line) const;
    // Replaces the whole text, which is Text, by Replaced as one undo step, keeping the view;
    // nothing when they are the same.
    void ReplaceWholeText(std::string_view Text, std::string Replaced);
    std::vector<TSearchInfo>& HitList() { return FHits; }
    std::vector<TSearchInfo>& HighlightHitList() { return FHighlightHits; }
    // The hit shown last, with its captures.
    const TSearchInfo& CurrentHit() const { return FCurrentHit; }
    void SetCurrentHit(TSearchInfo Hit) { FCurrentHit = std::move(Hit); }
    void SetPatternUnsearchable(bool Value) { FPatternUnsearchable = Value; }
    void ClearSearchError() { FSearchErrorText.clear(); }
    // Keeps the message of a pattern that could not be searched.
    void SetSearchError(const std::exception& e);
    // Runs a find as the windows call it: False, with SearchErrorText, for a pattern that
    // cannot be searched; any other failure is False too.
    bool ReportingFind(const std::function<bool()>& Find);
    // The hits of Row's line as the find marks paint them.
    void PaintHits(const TRect& ARect, int X, bool Selected, int ARow, const std::string& Text,
                   int Y);

    std::u16string FErrorText;
    std::u16string FShortErrorText;

private:
    void VerticalLinesChanged();
    void MarksChanged(platform::TPersistent* Sender);
    void RefreshFindMarks();
    // Runs `fn` on the control later, unless it is gone by then.
    void PostToSelf(std::function<void(TKestoEditorBase&)> fn);
    void ShowHitAt(int Row, const TSearchInfo& Hit, bool CaretToStart);

    std::unique_ptr<TKestoEditorExMarks> FExMarks;
    std::unique_ptr<TVerticalLines> FVerticalLines;
    std::unique_ptr<TVerticalLines> FGuideLines;
    std::unique_ptr<ISearchMatcher> FMatcher;
    bool FMatcherStale = true;
    std::uint64_t FPatternSerial = 1;
    // Hits filed by line for stretches of lines, for one text revision of one row list and
    // one pattern; each stretch keyed by its first row.
    // Its lines are [LineBegin, LineEnd) of the filed lines, its hits end at HitEnd.
    struct TStretch {
        int FirstRow = 0;
        int LastRow = 0;
        std::size_t LineBegin = 0, LineEnd = 0, HitEnd = 0;
        std::size_t Cursor = 0;  // the line asked for last: lines are mostly asked in order
    };
    // The arrays keep their room when the hits are forgotten, so filing them again takes no
    // memory from the system.
    struct TFiledHits {
        const void* List = nullptr;
        std::uint64_t Revision = 0;
        std::uint64_t Pattern = 0;
        int Rows = -1;
        bool Joins = false;  // the matcher can search joined lines
        std::map<int, TStretch> Stretches;
        TStretch* Last = nullptr;                         // the stretch asked last
        foundation::TRoomVector<int> LineRows;            // each line's first row
        foundation::TRoomVector<std::uint32_t> HitBegin;  // each line's first hit
        std::vector<std::uint8_t> Alone;                  // searched by itself
        foundation::TRoomVector<TRowHit> Hits;            // as rows hand them out
        foundation::TRoomVector<std::size_t> LineStart;   // while filing: in the joined text
        std::vector<TMatchSpan> Found;                    // while filing: the matcher's batch
        void Clear();
    };
    TFiledHits FFiledHits;
    bool FStretchSearch = true;
    int FReplaceSteps = 0;  // since OnReplaceProgress was last asked
    // Searches the stretch of lines from line First on (up to row Stop) into Filed; false
    // when none of First's line can be joined.
    bool FileStretch(int First, int Stop = INT_MAX);
    // The filed line holding Row, when the filed hits hold for the rows as they are and
    // Row lies in the line asked last or the next; else kNoFiledLine.
    static constexpr std::size_t kNoFiledLine = SIZE_MAX;
    std::size_t FiledLineNear(int Row) const {
        const TFiledHits& filed = FFiledHits;
        TStretch* const stretch = filed.Last;
        // No stretch is filed while the search goes line by line; a text revision belongs
        // to one list and one number of rows.
        if (!stretch || Row < stretch->FirstRow || Row > stretch->LastRow ||
            filed.Revision != List().TextRevision() || filed.Pattern != FPatternSerial)
            return kNoFiledLine;
        const int* const rows = filed.LineRows.data();
        const std::size_t last = stretch->LineEnd - 1;
        std::size_t line = stretch->Cursor;
        if (line < last && Row >= rows[line + 1]) ++line;
        if (Row < rows[line] || (line < last && Row >= rows[line + 1])) return kNoFiledLine;
        stretch->Cursor = line;
        return line;
    }
    int LastRowOfLineInRows(int Row) const;
    // FiledRowHits for a row away from the line asked last: its stretch found or filed.
    bool FileRowHits(int Row, std::span<const TRowHit>& Found);
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);

    bool FAlwaysCaretHide = false;
    bool FReconvertEnabled = true;
    bool FGuideLinesVisible = false;
    TColor FSeigyoBackColor = 0;
    bool FSmartIndent = true;
    bool FScrollPastEnd = false;
    int FWheelRollLineCount = 0;
    bool FKakkoBold = false;
    bool FDrawHitColor = true;
    bool FDrawHitUnderLine = true;
    platform::TRect FDoubleClickRect{};
    std::int64_t FDoubleClickTime = 0;  // milliseconds of a steady clock; 0 none
    bool FSelectAllActive = false;
    TEditorViewPosition FSelectAllView;
    bool FBulkUpdate = false;
    bool FSelectionChangePending = false;
    int FLastCaretRow = 0;
    TColor FVerticalLineColor = 0xC0C0C0;
    bool FMarkZero = false;
    bool FDetectUtf7 = false;
    bool FCheckUnicode = true;
    bool FCanTripleClick = true;
    bool FAutoWrap = false;
    bool FLoading = false;
    bool FPatternUnsearchable = false;
    bool FNulltoSpace = true;
    TCharCode FCharCode = foundation::ccSJIS;
    TCharCode FDetectedCode = foundation::ccSJIS;
    foundation::TJisSpelling FJisSpelling = 0;
    // The twins whose spelling the document has settled: those of FJisSpelling, and those
    // met since in either form, in its text or pasted.
    foundation::TJisSpelling FJisTwinsSettled = 0;
    int FMaxReadSize = 0;
    std::u16string FFileName;
    bool FParenComment = true;
    TLineBreakCode FLineBreak = foundation::lbNone;
    int FFirstLineNumber = 1;
    bool FNoCurrentLineColor = false;
    bool FUsePreview = false;
    int FLineCountAfterLoad = 0;
    bool FCobolMode = false;
    TColor FCobolColor = 0xC0C0C0;
    std::string FFindString;
    TKestoExSearchOptions FExSearchOptions = 0;
    std::vector<TSearchInfo> FHits;
    std::vector<TRowHit> FLineRowHits;  // FHits where they lie
    std::span<const TRowHit> FRowHits;  // FLineRowHits, or filed hits
    TSearchInfo FCurrentHit;
    std::u16string FSearchErrorText;
    bool FHighlightVisible = false;
    std::string FHighlightWord;
    std::vector<TSearchInfo> FHighlightHits;
    bool FRulerClickGuideLines = true;
    int FSearchStartRow = 0;
    int FSearchEndRow = 0;
    int FSearchStartCol = 0;
    int FSearchEndCol = 0;
    TFreeSpaceQuery FFreeSpaceQuery;

    // Text commands.
    // Rewrites each logical line by Rewrite, as one undo step that keeps the view and the
    // line breaks; nothing when no line changes. The number of lines changed.
    int RewriteEveryLine(const std::function<std::string(const std::string&)>& Rewrite);
    // Whether typing indents smartly now.
    bool SmartIndentActive() const;
    // The caret to the first row from From on, stepping by Step, that carries the
    // navigation mark.
    void StepToRowMark(int From, int Step);
    int FBookmarkRows[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    // Reconversion: the client point of the selection's start, when the selection is
    // offered to the input method.
    bool ReconversionPos(platform::TPoint& Pos) const;

    // Marks and guide lines.
    // Paints the vertical, COBOL and guide lines between two heights.
    void PaintGuideLines(platform::ICanvas& canvas, int Top, int Bottom);
    // Text on the cell grid at (X, Y) in two colours, clipped to its cells within Clip.
    void DrawCellsText(const TRect& Clip, int X, int Y, std::string_view Text, TColor Fore,
                       TColor Back, platform::TFontStyles Style);
    // The background of a selected or hit piece, as the engine paints it.
    TColor SelectionBackColor() const;
    // Behind a coloured character: the selection's, else the control-code background.
    TColor MarkBackColor(bool Selected) const;
    void FillMarkCellSelected(int X, int Y);
    // The selected part of a row other than the caret row, drawn over its underline's place.
    void PaintSelectionUnderline(const TRect& ARect, int X, int ARow);
    // Invalidates the rows of the pair shown before and of the pair shown now.
    void InvalidateParenRows();
    // The bracket step of a caret move; RepaintDue: the whole view is due.
    void BracketCaretStep(bool RepaintDue);
    // The tokens of the logical line a bracket scan looked at last, so that a scan parses
    // each line once; valid for one scan.
    struct TParenToken {
        int Start = 0;
        int Length = 0;
        engine::TFountainTokenKind Kind = 0;
        int Item = -1;
    };
    struct TParenLineTokens {
        int FirstRow = -1;
        int LastRow = -1;
        std::vector<int> RowOffsets;
        std::vector<TParenToken> Tokens;
    };
    const TParenToken* ParenTokenAt(int Row, int Index);
    TParenLineTokens FParenLine;
    int FParenScanDepth = 0;
    TParenInfo FOpenParen;
    TParenInfo FCloseParen;
    bool FParenFound = false;
    int FShownParenRows[2] = {-1, -1};
    bool FTextChangedForParen = false;
    int FParenRepaintCount = 0;
};

// Keeps a bulk update open for a scope.
using TBulkUpdateGuard =
    platform::TPairedCallGuard<TKestoEditorBase, &TKestoEditorBase::BeginBulkUpdate,
                               &TKestoEditorBase::EndBulkUpdateNormally>;

}  // namespace tev::editorctl
