#pragma once
// The text-editing control. A TEditor views a document row list that it may share with
// other editors, owns its settings objects, the Lines facade and its repaint object, keeps
// the caret and the scroll position, and reaches its window only through the control
// surface of platform/ui. Every editor control of the program derives from it; its virtual
// operations are the extension points of that chain.
//
// The class is laid out by concern (the window, properties and events, composition, caret
// and position, scrolling, selection, editing, keyboard and input method, mouse, painting,
// gutters, clipboard, search), each concern with its extension points together.

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/document/DisplayAttributes.h"
#include "engine/document/EditorScreenStrings.h"
#include "engine/document/EditorStrings.h"
#include "engine/document/FountainInterface.h"
#include "engine/document/RowListView.h"
#include "engine/editor/EditorScreen.h"
#include "engine/editor/GutterPainter.h"
#include "engine/editor/RowPainter.h"
#include "engine/editor/TextSearch.h"
#include "engine/settings/EditorProp.h"
#include "engine/settings/EditorProperties.h"
#include "engine/settings/EditorViewInfo.h"
#include "engine/settings/NotifyPersistent.h"
#include "platform/core/FreeNotifier.h"
#include "platform/core/Graphics.h"
#include "platform/core/PairedCallGuard.h"
#include "platform/core/PropertyTable.h"
#include "platform/core/TickCount.h"
#include "platform/ui/ControlSurface.h"
#include "platform/ui/ImageList.h"

namespace tev::engine {

using platform::ICanvas;
using platform::IControlSurface;
using platform::TFont;
using platform::TPoint;
using platform::TRect;
using platform::TShiftState;

class TEditor;

enum TBorderStyle : std::uint8_t { bsNone, bsSingle };

// A caret column never exceeds this; the display attributes of a row stop after
// kMaxAttributeColumns columns.
inline constexpr int kMaxCaretCol = 32769;

// The default context menu. It has no items of its own; an owner adds items and connects
// them to these handlers, passing the item's Tag (a mark number for the mark commands).
class TEditorPopupMenu {
public:
    explicit TEditorPopupMenu(TEditor* editor) : FEditor(editor) {}
    virtual ~TEditorPopupMenu() = default;
    TEditorPopupMenu(const TEditorPopupMenu&) = delete;
    TEditorPopupMenu& operator=(const TEditorPopupMenu&) = delete;

    TEditor* Editor() const { return FEditor; }
    // The check mark of the box-selection item an owner added.
    bool BoxItemChecked() const { return boxItemChecked_; }

    // Toggles row mark Tag on the caret row.
    virtual void MarkClick(int Tag);
    virtual void GotoMarkClick(int Tag);
    virtual void UndoClick(int Tag);
    virtual void RedoClick(int Tag);
    virtual void CutClick(int Tag);
    virtual void CopyClick(int Tag);
    virtual void PasteClick(int Tag);
    virtual void BoxPasteClick(int Tag);
    virtual void DeleteClick(int Tag);
    virtual void SelectAllClick(int Tag);
    // Toggles the box item's check mark; the editor's box selection mode follows it.
    virtual void BoxSelectClick(int Tag);

protected:
    TEditor* FEditor;
    bool boxItemChecked_ = false;
};

// Events of the editor, each with the editor as Sender.
using TDrawLineEvent =
    std::function<void(platform::TPersistent* Sender, const std::string& LineStr, int X, int Y,
                       int Index, const TRect& ARect, bool Selected)>;
using TSelectionChangeEvent = std::function<void(platform::TPersistent* Sender, bool Selected)>;
using TRowChangeEvent = std::function<void(platform::TPersistent* Sender, int OldRow, int NewRow)>;
using TEditorKeyEvent =
    std::function<void(platform::TPersistent* Sender, std::uint16_t& Key, TShiftState Shift)>;
using TEditorMouseEvent = std::function<void(
    platform::TPersistent* Sender, platform::TMouseButton Button, TShiftState Shift, int X, int Y)>;
// Key: a single byte, or a double-byte character with its lead byte in the high byte.
using TEditorKeyPressEvent = std::function<void(platform::TPersistent* Sender, std::uint16_t& Key)>;

class TEditor : public platform::TComponent,
                public IRowListView,
                public IEditorScreenView,
                public IEditorSettings,
                public platform::IControlEvents {
protected:
    // Only Create makes editors, so that Initialize always runs; a derived editor takes the
    // key in its constructor and hands it on.
    class TCreateKey {
        friend class TEditor;
        TCreateKey() = default;
    };

public:
    // Creates an editor of class T and runs its initialiser, which reaches the factory
    // overrides of T (a constructor cannot).
    template <class T = TEditor, class... Args>
    static std::unique_ptr<T> Create(Args&&... args) {
        std::unique_ptr<T> editor(new T(TCreateKey{}, std::forward<Args>(args)...));
        editor->Initialize();
        return editor;
    }

    explicit TEditor(TCreateKey);
    ~TEditor() override;

    // ======== the window ========
    // Attaching a surface stands for creating the window: metrics, scroll bars and gutter
    // images are computed then. nullptr detaches, and the surface's event receiver is
    // cleared whoever it is (a keyboard recorder hooked in front of the editor included).
    // The surface must outlive the attachment; a surface going away calls WindowDestroyed.
    void SetSurface(IControlSurface* surface);
    IControlSurface* Surface() const { return FSurface; }
    bool HandleAllocated() const { return FSurface && FSurface->HasWindow(); }
    bool Showing() const { return FSurface && FSurface->Showing(); }
    bool Focused() const override { return HandleAllocated() && FSurface->HasFocus(); }
    // The canvas being painted, else the window's own.
    ICanvas& Canvas() const;

    // The window's events (IControlEvents).
    void Paint(ICanvas& canvas, const TRect& clip) override;
    void KeyDown(const platform::TKeyEvent& e) override;
    void KeyUp(const platform::TKeyEvent& e) override;
    void Char(const platform::TCharEvent& e) override;
    void MouseDown(const platform::TMouseEvent& e) override;
    void MouseDoubleClick(const platform::TMouseEvent& e) override;
    void MouseUp(const platform::TMouseEvent& e) override;
    void MouseMove(const platform::TMouseEvent& e) override;
    void FocusIn() override;
    void FocusOut() override;
    void Resize() override;
    void HScroll(platform::TScrollCode code, int pos) override;
    void VScroll(platform::TScrollCode code, int pos) override;
    void DisplayChange() override;
    void WindowDestroyed() override;

    // Whoever keeps a pointer to the editor (a keyboard recorder) hears of its end first.
    void AddFreeNotification(const void* Owner, std::function<void()> Handler) {
        FFreeNotifier.Add(Owner, std::move(Handler));
    }
    void RemoveFreeNotification(const void* Owner) { FFreeNotifier.Remove(Owner); }

    // ======== published properties and events ========
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TEditorCaret& Caret() { return *FCaret; }
    const TEditorCaret& Caret() const override { return *FCaret; }
    void SetCaret(const TEditorCaret& Value) override { FCaret->Assign(Value); }
    platform::TColor Color() const override { return FColor; }
    void SetColor(platform::TColor Value) override;
    TFont& Font() { return FFont; }
    const TFont& Font() const override { return FFont; }
    void SetFont(const TFont& Value) override { FFont.Assign(Value); }
    TFountainBase* Fountain() const { return FFountain; }
    void SetFountain(TFountainBase* Value);
    TEditorHitStyle HitStyle() const override { return FHitStyle; }
    void SetHitStyle(TEditorHitStyle Value) override;
    TEditorImagebar& Imagebar() { return *FImagebar; }
    const TEditorImagebar& Imagebar() const override { return *FImagebar; }
    void SetImagebar(const TEditorImagebar& Value) override { FImagebar->Assign(Value); }
    TEditorLeftbar& Leftbar() { return *FLeftbar; }
    const TEditorLeftbar& Leftbar() const override { return *FLeftbar; }
    void SetLeftbar(const TEditorLeftbar& Value) override { FLeftbar->Assign(Value); }
    TEditorMargin& Margin() { return *FMargin; }
    const TEditorMargin& Margin() const override { return *FMargin; }
    void SetMargin(const TEditorMargin& Value) override { FMargin->Assign(Value); }
    // The document as logical lines; setting it goes through the facade, so lines with
    // line breaks are split and wrapped.
    TEditorStrings& Lines() { return *FLines; }
    const TEditorStrings& Lines() const { return *FLines; }
    void SetLines(const platform::TStringList& Value);
    TEditorMarks& Marks() { return *FMarks; }
    const TEditorMarks& Marks() const override { return *FMarks; }
    void SetMarks(const TEditorMarks& Value) override { FMarks->Assign(Value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TEditorRuler& Ruler() { return *FRuler; }
    const TEditorRuler& Ruler() const override { return *FRuler; }
    void SetRuler(const TEditorRuler& Value) override { FRuler->Assign(Value); }
    TScrollStyle ScrollBars() const override { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value) override;
    TEditorSpeed& Speed() { return *FSpeed; }
    const TEditorSpeed& Speed() const override { return *FSpeed; }
    void SetSpeed(const TEditorSpeed& Value) override { FSpeed->Assign(Value); }
    // The colouring settings over the editor's own fountain.
    TEditorViewInfo& View() { return *FView; }
    const TEditorViewInfo& View() const override { return *FView; }
    void SetView(const TEditorViewInfo& Value) override;
    // The reserved words of the editor's own fountain.
    const platform::TStringList& ReserveWordList() const override;
    void SetReserveWordList(const platform::TStringList& Value) override;
    int UndoListMax() const;
    void SetUndoListMax(int Value);
    bool WantReturns() const override { return FWantReturns; }
    void SetWantReturns(bool Value) { FWantReturns = Value; }
    bool WantTabs() const override { return FWantTabs; }
    void SetWantTabs(bool Value) { FWantTabs = Value; }
    bool WordWrap() const override;
    void SetWordWrap(bool Value) override;
    // The row list's wrap settings.
    TEditorWrapOption& WrapOption() { return FList->WrapOption(); }
    const TEditorWrapOption& WrapOption() const override { return FList->WrapOption(); }
    void SetWrapOption(const TEditorWrapOption& Value) override;
    int RowMargin() const { return FRowMargin; }
    void SetRowMargin(int Value) { FRowMargin = Value; }
    TScrollbarSumOption ScrollbarSumOption() const override { return FScrollbarSumOption; }
    void SetScrollbarSumOption(TScrollbarSumOption Value) override;

    TNotifyEvent OnCaretMoved;
    TNotifyEvent OnChange;
    TDrawLineEvent OnDrawLine;
    TSelectionChangeEvent OnSelectionChange;
    TNotifyEvent OnSelectionModeChange;
    TNotifyEvent OnTopColChange;
    TNotifyEvent OnTopRowChange;
    TRowChangeEvent OnRowChange;
    TNotifyEvent OnWordWrapChanged;
    // Characters without a Shift-JIS form were left out of what the user typed or pasted
    // into a writable editor: the window tells the user.
    TNotifyEvent OnUnmappableInput;
    // Pasted text spelt some of the seven twins (platform::kCp932JisTwins) otherwise than
    // the document does: they went in as the document spells them, and the window tells the
    // user.
    TNotifyEvent OnRespeltInput;
    // The window's own events, fired before the editor handles the message.
    TEditorKeyEvent OnKeyDown;
    TEditorKeyPressEvent OnKeyPress;
    TEditorKeyEvent OnKeyUp;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;

    // Event slots: each calls its event when assigned.
    virtual void DoCaretMoved();
    void DoChange() override;
    virtual void DoDrawLine(const TRect& ARect, int X, int State, int ARow, const std::string& Text,
                            int Y);
    virtual void DoTopColChange();
    virtual void DoTopRowChange();
    virtual void DoRowChange(int OldRow, int NewRow);
    virtual void WordWrapChangedHook() {}
    void DoWordWrapChanged() override;

    // ======== composition ========
    // Factories; each settings object's change event is PropertyChanged.
    virtual std::unique_ptr<TEditorCaret> CreateCaretObject();
    virtual std::unique_ptr<TEditorImagebar> CreateImagebar();
    virtual std::unique_ptr<TEditorLeftbar> CreateLeftbar();
    virtual std::unique_ptr<TEditorMarks> CreateMarks();
    virtual std::unique_ptr<TEditorMargin> CreateMargin();
    virtual std::unique_ptr<TEditorRuler> CreateRuler();
    virtual std::unique_ptr<TEditorSpeed> CreateSpeed();
    virtual std::unique_ptr<TEditorPopupMenu> CreatePopupMenu();
    virtual std::unique_ptr<TEditorScreen> CreateScreen();
    // The row list this editor starts with; it frees itself with its last editor.
    virtual TEditorScreenStrings* CreateScreenStrings();
    virtual std::unique_ptr<TEditorStrings> CreateEditorStrings();
    // The view settings and, through them, the fountain used while Fountain is nil.
    virtual std::unique_ptr<TEditorViewInfo> CreateViewInfo();
    // The change event of the settings objects and of the fountains.
    virtual void PropertyChanged(platform::TPersistent* Sender);
    // The end of reading the editor from a stream: wrap and parse once, unmodified.
    virtual void Loaded();
    // Fountain, or the view's built-in fountain when none is attached.
    TFountainBase* ActiveFountain() const override;
    virtual void GetDelimiters(TDelimiterSet& Delimiters);

    TEditorScreenStrings& List() const { return *FList; }
    TEditorScreenStrings* ScreenStrings() const override { return FList; }
    TEditorScreen& Screen() const { return *FScreen; }
    TEditorPopupMenu* PopupMenu() const { return FPopupMenu.get(); }
    const TDelimiterSet& Delimiters() const override { return FDelimiters; }
    bool HScrollMaxAuto() const override { return FHScrollMaxAuto; }
    void SetHScrollMaxAuto(bool Value) override;
    // What the row list and the repaint ask (IRowListView, IEditorScreenView).
    bool Loading() const override { return FComponentLoading; }
    bool Destroying() const override { return FDestroying; }
    bool InitBracketsFull() const override { return FSpeed->InitBracketsFull(); }
    void SetBulkChange(bool Value) override { FBulkChange = Value; }
    void SetRedraw(bool Value) override;
    void Refresh() override;

    // ======== caret and position ========
    int Row() const { return FRow; }
    int Col() const { return FCol; }
    int RowCount() const { return FList->Count(); }
    void SetRow(int Value) override;
    void SetCol(int Value) override;
    void SetRowCol(int ARow, int ACol);
    int CaretRow() const override { return FRow; }
    int CaretCol() const override { return FCol; }
    void ClampCaret(int MaxRow) override;
    void ResetCol() override { SetCol(0); }
    bool KeyRepeating() const { return FKeyRepeating; }
    int CaretHideCount() const { return FCaretHideCount; }
    bool CaretShown() const { return FCaretShown; }

    // Row texts and attributes; a row outside the list reads as empty and raEof.
    TRowText ListString(int ARow) const;
    TRowAttribute GetRowAttribute(int ARow) const;
    // The tab width the editor expands tabs with, and the wrap width that limits tabs and
    // the attribute string when word wrap is on (0 without word wrap).
    int TabWidth() const override;
    int WrapByteLimit() const;
    std::string StrToAttributes(std::string_view Text) const;
    std::string RowAttributes(int ARow) const { return StrToAttributes(ListString(ARow)); }
    std::string ExpandTab(std::string_view Text) const;
    int ExpandTabLengthOf(std::string_view Text) const;
    int ExpandTabLength(int ARow) const { return ExpandTabLengthOf(ListString(ARow)); }
    std::string GetExpandedRow(int ARow) const { return ExpandTab(ListString(ARow)); }
    // 1-based column to 1-based byte position: forward over a trail byte and tab fillers;
    // ...Down moves backward onto the character's first column.
    static int ColToCharIndex(std::string_view Attributes, int ACol);
    static int ColToCharIndexDown(std::string_view Attributes, int ACol);
    // The byte index in row ARow of display column ACol (on a tab filler: the tab).
    int ColToByteIndex(int ARow, int ACol) const;
    int LineOffsetOf(int StartRow, int ARow, int ACol) const;
    void SetRowColFromOffset(int StartRow, int Offset) override;
    // The 1-based byte position of (ARow, ACol) inside its logical line; -1 for a row
    // outside the list or a negative column.
    int ColToChar(int ARow, int ACol) const;
    int RowToLine(int ARow) const;
    int LineToRow(int Line) const;
    int CaretLineCol() const;
    virtual int CaretLineNumber() const;
    int GetTextLen() const;
    void ClientToRowCol(int X, int Y, bool Round, int& ACol, int& ARow) const;
    // The row and byte index of the character under a client point; False outside text.
    virtual bool PosToRowCol(TPoint Pos, int& ARow, int& Index) const;
    // Moves a position to the next (+1) or previous (-1) token start.
    virtual bool NextTokenPos(int& ARow, int& ACol, int Direction);

    // One caret step; Shift holds the key's shift state.
    virtual void CaretLeft(TShiftState Shift);
    virtual void CaretRight(TShiftState Shift);
    virtual void CaretUp(TShiftState Shift);
    virtual void CaretDown(TShiftState Shift);
    // The system caret.
    void BeginCaretHide() override;
    void EndCaretHide() override;
    virtual void HideEditorCaret();
    virtual void ShowEditorCaret();
    virtual bool CaretOutOfView() const;
    virtual void SetCaretPosition();
    virtual void CreateEditorCaret();
    virtual void ScrollCaretInView();
    virtual TPoint CaretPixelPos() const;
    void UpdateCaret() override;

    // ======== metrics and scrolling ========
    int FontHeight() const { return FFontHeight; }
    int ColWidth() const { return FColWidth; }
    int RowHeight() const override { return FRowHeight; }
    int GetRowHeight() const { return FRowHeight; }
    // The height the control needs to show `Rows` whole rows with a horizontal scroll bar.
    int HeightForRows(int Rows) const;
    int GetTextLeft() const;
    int GetTopMargin() const;
    int ImagebarWidth() const { return FImagebarWidth; }
    int LeftbarWidth() const { return FLeftbarWidth; }
    int LeftbarColumn() const { return FLeftbarColumn; }
    int RulerHeight() const { return FRulerHeight; }
    int VisibleRows() const override { return FVisibleRows; }
    // The rows that show at least in part, and the last of them: the visible rows leave out
    // one that the gap at the bottom cuts, of which a few pixels may still show.
    int ShownRows() const;
    int LastShownRow() const override { return FTopRow + ShownRows() - 1; }
    int VisibleCols() const { return FVisibleCols; }
    int ScreenHeight() const override;
    int TopRow() const override { return FTopRow; }
    int TopCol() const { return FTopCol; }
    void SetTopRow(int Value) { ScrollToRow(Value); }
    void SetTopCol(int Value);
    int HScrollCols() const { return FHScrollCols; }
    int HorzOffset() const { return FHorzOffset; }
    int WidthLimit() const { return FWidthLimit; }
    int GetLongestVisibleRow() const;
    int LongestRowWidth() const;
    int MaxTopCol() const;
    void UpdateMetrics();
    void UpdateVisibleColumns();
    void Resized();
    void UpdateScrollInfo();
    void UpdateScrollBars(TScrollStyle Value);
    void ScrollByWheel(int Rows);
    void ScrollRowsInView(int ARow, int Count) override;
    void ScrollRowsAfterEdit(int ARow, int Count) override;
    virtual void ScrollToRow(int Value);
    virtual void ScrollText(int Dx, int Dy, const TRect& ScrollRect, const TRect* ClipRect);
    virtual int AdjustScrollRows(int Rows) { return Rows; }
    virtual int ClampTopRow(int Value) const;
    virtual int VScrollMax() const;

    // ======== selection ========
    // What the selection area shows: nothing, a selection only started at its anchor
    // (invisible until it covers something), a selection, or a search hit.
    enum TSelectionState : std::uint8_t { selNone, selSelecting, selSelected, selHit };

    TSelectionState SelectionState() const { return FSelectionState; }
    bool GetSelected() const { return FSelectionState == selSelected; }
    bool GetHitSelected() const { return FSelectionState == selHit; }
    bool GetSelectedOrHit() const { return GetSelected() || GetHitSelected(); }
    // A selection, or a hit shown in the hit colours: the area is painted.
    bool GetSelectedDraw() const {
        return GetSelected() || (GetHitSelected() && FHitStyle == hsDraw);
    }
    bool GetSelDragging() const { return FDragState == 2; }
    // The model keeps its selection without a window too, so edits of a hidden editor
    // consume it like those of a shown one.
    bool IsSelectionEmpty() const override { return !GetSelectedOrHit(); }
    // Box mode: a rectangle of display columns over the covered rows.
    bool SelectionMode() const { return FSelectionMode; }
    void SetSelectionMode(bool Box);
    // The extent. Rows: the first and the last covered. Columns: a stream's start column on
    // the first row and exclusive end column on the last; a box's left and exclusive right
    // edge. Bytes: the first selected byte on SelStartRow and the last, inclusive, on
    // SelEndRow (-1 when the selection ends at column 0 of that row).
    int SelStartRow() const { return FSelStartRow; }
    int SelEndRow() const { return FSelEndRow; }
    int SelStartCol() const { return FSelStartCol; }
    int SelEndCol() const { return FSelEndCol; }
    int SelStartIndex() const { return FSelStartIndex; }
    int SelEndIndex() const { return FSelEndIndex; }
    // Where the selection started: row, display column and byte index.
    int AnchorRow() const { return FAnchorRow; }
    int AnchorCol() const { return FAnchorCol; }
    int AnchorIndex() const { return FAnchorIndex; }
    // The byte length of the search hit shown (0 for none).
    int HitLength() const { return FHitLength; }
    bool RowSelecting() const { return FRowSelecting; }

    // A selection starts at the caret; the caret moves with Shift extend it.
    void StartSelection();
    void ExtendSelection();
    void FinishSelection();
    void UpdateSelection();
    void CleanSelection() override;
    // Whole rows, from a click and a drag left of the text.
    void SelectRows(int ARow);
    void SelectRowsTo(int ARow);
    virtual void SelectAll();
    virtual void SelectWordFromCaret();
    // Text offsets: every line break counts 2 bytes, the last row without one counts 1
    // more.
    int GetSelStart() const;
    void SetSelStart(int Value);
    int GetSelLength() const;
    void SetSelLength(int Value);
    std::string GetSelText() const;
    // The selected text up to its first line break, the CR LF kept, without taking the rest.
    std::string GetSelTextToLineBreak() const;
    // The selected text piece by piece, as GetSelText joins it: visit(bytes, lineBreak) for
    // each row's selected bytes, lineBreak telling whether a CR LF follows them; visit
    // returns false to stop. Nothing of the text is copied.
    template <class Visit>
    void VisitSelection(Visit&& visit) const {
        VisitSelectionRows(0, INT_MAX, visit);
    }
    // The same for the selection's rows in [First, Last) only.
    template <class Visit>
    void VisitSelectionRows(int First, int Last, Visit&& visit) const;
    // One string per row of a box, per logical line of a stream.
    void GetSelStrings(platform::TStringList& Strings) const;
    // A row that selected text leaves out, line break and all (the compare view's filler
    // rows): none here.
    virtual bool RowLeftOutOfText(int ARow) const { return false; }
    virtual bool CanSelMove() const;
    // Whether display column ACol of row ARow lies in the selection. A box compares with
    // its edges moved onto the row's characters, as its text is cut.
    virtual bool IsInSelection(int ARow, int ACol) const;
    // The covered rows without their selected part, with the attribute of the row and, as
    // data, the 1-based byte position where the selection was: one item per row of a box,
    // one for a whole stream.
    void RowsWithoutSelection(TEditorStringList& Rows) const;
    // Paints what changed since the extent was last painted.
    void RepaintSelectionChange();
    virtual void DoSelectionChange(bool Selected);
    virtual void DoSelectionModeChange();

    // ======== editing ========
    // Every edit is one replacement of the row list and so one undo step; the caret is
    // then placed by a text offset, which survives re-wrapping.
    bool Modified() const { return FModified; }
    // Setting it fires OnChange.
    void SetModified(bool Value);
    bool Overwrite() const { return FOverwrite; }
    void SetOverWrite(bool Value);
    TEditorUndoObj& GetUndoObj() const { return FList->UndoObj(); }
    // Typed text at the caret or over the selection, overwriting in overwrite mode.
    virtual void InsertTypedText(std::string_view Text);
    // Replaces the selection by Text, or inserts it at the caret; an empty Text deletes the
    // selection. A zero byte ends Text.
    void SetSelTextBuf(std::string_view Text);
    // The same for a text the document may keep as its bytes (a large paste).
    void SetSelTextTaking(std::string&& Text);
    void SetSelText(std::string_view Text) { SetSelTextBuf(Text); }
    void SetSelTextStr(std::string_view Text) { SetSelTextBuf(Text); }
    void DeleteSelection();
    virtual void DoDeleteSelection() { DeleteSelection(); }
    void DeleteRow(int ARow);
    void Clear();
    // The Back Space and Delete keys.
    virtual void BackSpaceKey();
    virtual void DeleteKey();
    // A dragged selection dropped at (ARow, ACol): moved or copied there.
    virtual void MoveSelectionTo(int ARow, int ACol);
    virtual void CopySelectionTo(int ARow, int ACol);
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    virtual void Undo();
    virtual void Redo();
    // Views Other's row list (the split view of a window).
    virtual void ShareRowList(TEditor* Other);

    // ======== indentation ========
    // Return copies the previous line's blank characters rather than writing the width
    // anew; Space on a selection of lines indents by mode 0 tab steps in spaces, 1 one
    // space, 2 a tab; empty rows stay empty when a block is indented.
    bool CopyIndent() const { return FCopyIndent; }
    void SetCopyIndent(bool Value) { FCopyIndent = Value; }
    int SpaceIndentMode() const { return FSpaceIndentMode; }
    void SetSpaceIndentMode(int Value) { FSpaceIndentMode = std::clamp(Value, 0, 2); }
    bool SkipEmptyRowIndent() const { return FSkipEmptyRowIndent; }
    void SetSkipEmptyRowIndent(bool Value) { FSkipEmptyRowIndent = Value; }
    // Width of the leading blanks (space 1, full-width space 2, tab to its stop); -1 for
    // an empty text.
    int LeadingBlankColumns(std::string_view Text) const;
    static std::string GetLeadingBlanks(std::string_view Text);
    // The indentation of the nearest earlier non-empty line before the line of ARow.
    int PrevLineIndent(int ARow) const;
    std::string PrevLineBlanks(int ARow) const;
    // Width columns of indentation: tabs and spaces with Caret.TabIndent, else spaces.
    std::string IndentString(int Width) const;
    // Return splits the line at the caret and indents the new one; with Above (Shift) an
    // indented empty line goes in above the caret's line instead.
    void InsertLineBreak(bool Above);
    // Back Space in the indentation back to the next outer level; False when it does not
    // apply.
    bool BackSpaceUnIndent();
    void TabIndent(bool SpaceFlag, bool ForceBlock);
    void IndentBlockTabStep();
    void IndentBlockSpace();
    void IndentBlockTab();
    void UnIndentBlock();
    // Rows that indentation leaves alone: none.
    virtual bool IndentSkipRow(int ARow) { return false; }

    // ======== keyboard and input method ========
    // Home goes to the indentation of the line first.
    bool SmartHome() const { return FSmartHome; }
    void SetSmartHome(bool Value) { FSmartHome = Value; }
    // Scrolls by Rows and moves the caret as far, keeping its place in the window.
    void PageMove(int Rows);
    // The end of a key's auto-repeat.
    virtual void KeyRepeatEnded() {}
    // Moves the input method's composition window to the caret.
    void UpdateImeWindow();
    // The input method: a finished composition is typed text, one undo step (no character
    // events follow it); the composition being typed is the window's to draw and never
    // enters the document. While its candidate list is open the caret is hidden, until the
    // list closes or the focus goes.
    //
    // The input method sees the text as Qt's text widgets give it (ImeSurroundingText):
    // the selection is offered to it (so that it may reconvert it), and once a composition
    // opens over the selection the selection counts as gone to it. The document keeps the
    // selection meanwhile, the composition drawn in its place; the result replaces it, and a
    // result equal to it (a reconversion cancelled) changes nothing.
    void ImeComposition(const platform::TImeComposition& e) override;
    void InputRefused(std::size_t count, platform::TInputWay way) override;
    // The same, saying whether nothing of the input went in (every character was left out).
    void InputRefused(std::size_t count, platform::TInputWay way, bool nothingEntered);
    // How the input that was refused last came: the window's notice of it takes the keyboard
    // for a text given whole, and leaves it to the typing otherwise.
    platform::TInputWay RefusedInputWay() const { return FRefusedInputWay; }
    // Whether nothing of that input went in: the notice says so rather than what was left out.
    bool RefusedInputWhole() const { return FRefusedInputWhole; }
    void ImeNotify(int Command) override;
    platform::TImeSurroundingText ImeSurroundingText() const override;
    // Whether the input method is told the selection; a descendant may keep it back.
    virtual bool ImeOffersSelection() const { return true; }
    // A stream selection the input method is told of: offered, and short enough (4096
    // bytes at most; the input method is told the caret's line of a longer one).
    bool ImeSelectionShown() const;
    bool ImeComposing() const { return FImeComposing; }
    // The reading of the last result, when the input method gave one.
    const std::string& ImeReading() const { return FImeReading; }
    virtual void DoImeChange() {}
    virtual void ImeReconvert() {}
    virtual bool ImeReadingAvailable() const { return FImeReadingAvailable; }

    // ======== mouse ========
    // The areas under the pointer, each with its cursor (Caret.Cursors) while
    // Caret.AutoCursor is on.
    enum TCursorArea : std::uint8_t {
        caText,
        caLeftMargin,
        caTopMargin,
        caInSelection,
        caDragMove,
        caDragCopy
    };
    // True claims the button message; the base claims none. A claimed button-up goes to
    // DoHookLButtonUp.
    virtual bool HookLButtonDown(const platform::TMouseEvent& e) { return false; }
    virtual bool HookLButtonUp(const platform::TMouseEvent& e) { return false; }
    virtual void DoHookLButtonUp(const platform::TMouseEvent& e) {}
    // With the focus guard on, the click that gives the control the focus (a click within
    // 100 ms of getting it) leaves the caret where it was.
    bool IgnoreFocusClick() const { return FIgnoreFocusClick; }
    void SetIgnoreFocusClick(bool Value);
    // The clock of the focus guard (milliseconds); the steady clock when none is set.
    void SetTickClock(platform::TTickClock Clock) { FTickClock = std::move(Clock); }
    std::uint64_t Ticks() const { return FTickClock ? FTickClock() : platform::TickCount(); }
    // 0 none, 1 a drag pending (the button went down in a movable selection), 2 dragging.
    int DragState() const { return FDragState; }
    TCursorArea CursorState() const { return FCursorState; }
    void SetCursorState(TCursorArea Area);
    void BeginDragPending() { FDragState = 1; }
    void StartSelDrag();
    // The drop: the selection moved, or copied with Ctrl, to the caret; only removed when
    // the pointer left the window or the caret stands in the selection.
    void EndSelDrag();
    // A selection drag: Ctrl switches it between copying and moving, Escape cancels it.
    virtual void SetDragCopy(bool Copy);
    virtual void CancelSelDrag();
    // Mouse events of the window, fired after the editor handled them.
    TEditorMouseEvent OnMouseDown;
    TEditorMouseEvent OnMouseMove;
    TEditorMouseEvent OnMouseUp;
    TNotifyEvent OnDblClick;

    // ======== painting ========
    // Rows are painted by the row painter on the cell grid in the fountain's colours; these
    // hooks are where derived editors paint rows, pieces and marks their own way.
    void PaintRect(const TRect& Clip);
    // A row crossing the selection: its pieces each painted as selected or not.
    void PaintRowSplit(const TRect& Clip, int X, TFountainParserBase* Parser, int ARow,
                       const std::string& Text, int Y);
    // The pixel rectangle of a row across the text area; rows are RowHeight high.
    TRect RowRect(int ARow) const;
    // Columns FromCol..ToCol (exclusive; -1 for the right edge) of ARect's row.
    TRect ColRangeRect(const TRect& ARect, int FromCol, int ToCol) const;
    void InvalidateRow(int ARow) override;
    void InvalidateRows(int FromRow, int ToRow) override;
    void InvalidateTextArea() override;
    virtual platform::TColor GetRowBkColor(int ARow) const { return FColor; }
    // Fills a row rectangle with the row background and draws its text in the default
    // colours.
    virtual void FillRowRect(const TRect& ARect, int X, int ARow, const std::string& Text, int Y);
    // Paints an unselected piece of a row, and a selected or hit one.
    virtual void PaintRowPart(const TRect& ARect, int X, TFountainParserBase* Parser, int ARow,
                              const std::string& Text, int Y);
    virtual void PaintRowPartSelected(const TRect& ARect, int X, TFountainParserBase* Parser,
                                      int ARow, const std::string& Text, int Y);
    // Repaints a piece of a row in the row painter's two steps, the fill and the tokens: a
    // normal piece on the background Bk, a selected or hit one in the selection colours.
    void PaintRowPiece(const TRect& ARect, int X, int ARow, const std::string& Text, int Y,
                       TRowPiece Piece, platform::TColor Bk);
    // Draws Text at (X, Y) on the cell grid, only the characters that reach into ARect.
    virtual void DrawTextRect(const TRect& ARect, int X, unsigned Options, std::string_view Text,
                              int Y);
    // The marks after a row's text: end of text, line break, wrap, and text hidden beyond
    // column 32768.
    virtual void DrawEofMark(int X, int Y);
    virtual void DrawRetMark(int X, int Y);
    virtual void DrawRetMarkSelected(int X, int Y);
    virtual void DrawWrapMark(int X, int Y);
    virtual void DrawWrapMarkSelected(int X, int Y);
    virtual void DrawHideMark(int X, int Y);
    virtual void DrawHideMarkSelected(int X, int Y);
    // The caret-row underline, hidden in nested scopes.
    virtual void DrawUnderline(int ARow);
    virtual void EraseUnderline(int ARow);
    void HideUnderline() override;
    void ShowUnderline() override;
    virtual int UnderlineY(int ARow) const;
    // The colours, marks and grid the row painter draws this editor's rows with.
    TRowPaintStyle RowPaintStyle() const;

    // ======== gutters: image bar, line-number bar and ruler ========
    bool ImagebarVisible() const override { return FImagebar->Visible(); }
    bool NumbersShown() const override {
        return (FLeftbar->Visible() && FLeftbar->ShowNumber()) || FOwnNumbering;
    }
    bool LineNumberMode() const override { return FLeftbar->ShowNumberMode() == nmLine; }
    // Sizes of the gutter strips.
    virtual void UpdateImagebarWidth();
    // True when the digits needed for the line numbers changed.
    virtual bool UpdateLeftbarColumn();
    virtual void UpdateLeftbarWidth();
    virtual void UpdateRulerHeight();
    // The gutter images, built with the window and rebuilt when grid or colours change.
    virtual void UpdateRuler();
    virtual void CreateBitmaps();
    virtual void FreeBitmaps();
    virtual void PaintRulerBitmap();
    // The ruler's mark cell at a caret column, drawn and erased.
    virtual void DrawRulerMark(int ACol);
    virtual void EraseRulerMark(int ACol);
    virtual void CreateLeftbarEdge();
    virtual void UpdateCornerBitmap();
    virtual void SizeRulerBitmaps();
    // The digit glyphs are the engine's own (EditorResources.h); nothing to build.
    virtual void CreateRulerDigits() {}
    virtual void ColorRulerDigits();
    virtual void CreateRulerEdge();
    virtual void DrawRulerGauge();
    virtual int RulerBitmapWidth();
    void InvalidateLeftbar(int FromRow, int ToRow) override;
    // The gutter painter's strips for rows FromRow..ToRow of the window.
    virtual void PaintLeftbar(int FromRow, int ToRow);
    virtual void RepaintLeftbar(int FromRow, int ToRow);
    virtual void PaintRuler();
    virtual void PaintImagebar(int FromRow, int ToRow);
    // A further mark (10-15) that the image bar draws at the bookmark's place rather than
    // right of it; -1 for none.
    virtual int ImagebarPlaceMark() const { return -1; }
    // The marks of a row that the image bar draws; a control that shows some of them
    // another way leaves those out.
    virtual std::uint16_t ImagebarMarks(int ARow) const { return GetRowMarks(ARow); }
    // The corner where the ruler and the gutters meet; a derived control may dress it.
    virtual void PaintCorner();
    virtual void ScrollLeftbarResize(int OldWidth, int NewWidth) { Refresh(); }
    // The numbers the line-number bar shows for rows FromRow..ToRow (-1: blank).
    std::vector<int> LeftbarNumbers(int FromRow, int ToRow) const;
    // The grid, gutter settings and colours the gutter painter draws with.
    TGutterStyle GutterStyle() const;
    // The images of bookmark i and of mark bit b (image b - 10); the engine's own for an
    // index a list does not hold. The lists are not owned; one going away is dropped.
    platform::TImageList* ImageDigits() const { return FImageDigits; }
    void SetImageDigits(platform::TImageList* Value);
    platform::TImageList* ImageMarks() const { return FImageMarks; }
    void SetImageMarks(platform::TImageList* Value);
    // Row marks: bits 0-9 the numbered bookmarks (each on one row at most), 10-15 six
    // further marks. Rows outside the list have none.
    std::uint16_t GetRowMarks(int ARow) const;
    void SetRowMarks(int ARow, std::uint16_t Bits);
    virtual void PutRowMark(int ARow, int Mark);
    virtual void DeleteRowMark(int ARow, int Mark);
    // The caret goes to the first row carrying the mark, scrolled to the middle when it
    // lies outside the window.
    virtual void GotoRowMark(int Mark);

    // ======== clipboard ========
    // The window's clipboard as Shift-JIS text. A box goes there as its rows, each ending
    // with CR LF, together with the box marker format; text carrying a box marker (its own
    // or another editor's column marker) is pasted as a box. Nothing without a window.
    // Copy and cut take a selection only, not a search hit.
    virtual void CopyToClipboard();
    void DoCopyToClipboard() { CopyToClipboard(); }
    void CutToClipboard();
    virtual void PasteFromClipboard();
    void DoPasteFromClipboard() { PasteFromClipboard(); }
    // Each line of Text into a row of its own at the caret's column, or at the
    // selection's first column over the rows it leaves: short rows padded with spaces,
    // rows added past the end; every pasted row ends with a line break. One undo step.
    void PasteBoxText(std::string_view Text) { PasteBox(Text, false); }
    // The selection rewritten as Text: a box by the box paste, which leaves the end of the
    // text as it was (a last row without a line break keeps none), a stream as stream text.
    void ReplaceSelText(std::string_view Text);
    // How many characters of the last paste had no Shift-JIS form (they were left out, and
    // OnUnmappableInput told).
    std::size_t LastPasteUnmappable() const { return FPasteUnmappable; }
    // The spelling of the twins in which Copy and Cut hand the text to other programs: the
    // code page's here, a Unicode document's own in the document controls.
    virtual platform::TJisSpelling ClipboardSpelling() const { return 0; }
    // Text in which the twins came in the forms of `met` is about to go into the document:
    // a document that keeps their spelling settles it, and OnRespeltInput tells of those
    // that go in spelt otherwise. Nothing here.
    virtual void JisTwinsArrived(const platform::TJisTwinsMet& met) {}

    // ======== tokens and words ========
    // The token under a client point or at the caret, from a parse of its logical line alone:
    // with the editor's fountain (tokens follow the colouring language), starting from the
    // line's saved state when WithBrackets (so a comment begun on an earlier line counts) or
    // from none; or, for words, with the token parser of the framework's default rules. A
    // point off the text gives an empty token of kind 0. The caret variants use the caret's
    // row and column, so they answer without the focus too.
    virtual bool TokenFromPosEx(TPoint Pos, bool UseFountain, std::string& Token, bool WithBrackets,
                                TFountainTokenKind& Kind);
    virtual void SelectTokenAt(TPoint Pos, bool UseFountain, bool WithBrackets);
    // The same for byte Index of row ARow.
    virtual bool TokenAtIndex(int ARow, int Index, bool UseFountain, bool WithBrackets,
                              std::string& Token, TFountainTokenKind& Kind);
    void SelectTokenAtIndex(int ARow, int Index, bool UseFountain, bool WithBrackets);
    std::string TokenFromPos(TPoint Pos);
    std::string TokenFromCaret();
    std::string TokenFromPosInContext(TPoint Pos, TFountainTokenKind& Kind);
    TFountainTokenKind TokenKindFromPos(TPoint Pos);
    TFountainTokenKind TokenKindFromCaret();
    TFountainTokenKind TokenKindFromPosInContext(TPoint Pos);
    std::string WordFromPos(TPoint Pos);
    std::string WordFromCaret();
    void SelectTokenFromPos(TPoint Pos) { SelectTokenAt(Pos, true, false); }
    void SelectTokenFromCaret();
    void SelectWordFromPos(TPoint Pos) { SelectTokenAt(Pos, false, false); }

    // ======== EDIT-control messages ========
    // Offsets count bytes of the text with every line break as 2 (the last row counts one
    // more where a loop over rows needs it); a "line" is a row. Values packed into one
    // result keep their low 16 bits.
    // Answers a message of EditMessages.h as an edit control would; pointers travel in
    // WParam and LParam. Unknown messages give 0.
    std::intptr_t Perform(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam);
    // Start and end of the selection (or the caret twice); the result packs both.
    std::int32_t EmGetSel(std::int32_t* Start, std::int32_t* End) const;
    // (0, -1) selects all, a Start of -1 removes the selection.
    void EmSetSel(int Start, int End);
    // Scrolls a caret outside the window to a third of it.
    void EmScrollCaret();
    // The offset of a row's first byte (-1: the caret row); -1 past the rows.
    int EmLineIndex(int ARow) const;
    // The length of the row holding an offset; -1: the caret row, or with a selection its
    // unselected bytes on its rows.
    int EmLineLength(int Offset) const;
    // The row holding an offset (-1: the selection's or the caret's); the row count past
    // the text.
    int EmLineFromChar(int Offset) const;
    // The client point of the character at an offset.
    TPoint EmPosFromChar(int Offset) const;
    // The row and offset of the character under a client point; False outside the window.
    bool EmCharFromPos(TPoint Pos, int& ARow, int& Offset) const;
    // Up to Size bytes of a row, without a terminating zero; the count copied.
    int EmGetLine(int ARow, char* Buffer, int Size) const;
    // The whole text into Buffer: at most Size - 1 bytes and a zero; the count copied, 0 for
    // a Size of 0.
    int GetTextBuf(char* Buffer, int Size) const;

    // ======== search ========
    // Finds Pattern forward from the end of the selection or hit (sfrDown), or backward
    // from its start, and shows the match as a hit scrolled into view. The text is
    // searched in chunks of about 8 KB of whole rows with one row of overlap, never
    // joined whole. False, with caret and selection unchanged, when nothing matches.
    virtual bool Search(std::string_view Pattern, TSearchOptions Options);
    // Shows a hit of Length bytes from the caret by HitStyle: a selection, an area in the
    // hit colours, or a block caret over the match.
    virtual void HitSelect(int Length);
    // A shown hit becomes a selection (with a block-caret hit, the caret goes to its end).
    virtual void ConfirmHit();
    // Whether showing the found-text marks so would change them: the base shows none.
    virtual bool FindMarkChanging(bool Visible) { return false; }
    virtual void SetFindMarkVisible(bool Visible) {}
    void HideFindMarks() { SetFindMarkVisible(false); }

protected:
    // The construction steps after the object exists: the factories run here.
    virtual void Initialize();
    // Runs what creating the window runs.
    virtual void CreateHandle();

    // The two switches of derived editors: the leftbar area counts although hidden (they
    // draw their own numbers), and row rectangles reach down over the line gap.
    bool OwnNumbering() const { return FOwnNumbering; }
    void SetOwnNumbering(bool Value) { FOwnNumbering = Value; }
    // The digits of the line-number bar, for an editor that counts its own numbers.
    void SetLeftbarColumn(int Value) { FLeftbarColumn = Value; }
    bool FullRow() const { return FFullRow; }
    void SetFullRow(bool Value) { FFullRow = Value; }
    // Set by descendants: a caret arriving at the end of a wrapped row goes to the next row.
    bool WrapEndFlag() const { return FWrapEndFlag; }
    void SetWrapEndFlag(bool Value) { FWrapEndFlag = Value; }

    // The legal-position rule for the caret column after a row move or a column move.
    void AdjustCol(bool IsRowMove, int Direction);
    void FontChanged();
    void ColorChanged();
    bool LeftbarShown() const { return FLeftbar->Visible() || FOwnNumbering; }

    // Set by descendants after selecting a word with a double click: while the pointer
    // stays inside that selection, moving it with the button held changes nothing.
    void SetWordHold(bool Value) { FWordHold = Value; }

    // Search shows its match through the selection: while hit-selecting, finishing a
    // selection shows a hit; HitLength is what was found.
    void SetHitSelecting(bool Value) { FHitSelecting = Value; }
    void SetHitLength(int Value) { FHitLength = Value; }

    // Loading from a stream is under way (set by a stream reader, cleared by Loaded).
    bool FComponentLoading = false;
    bool FOverwrite = false;
    int FDragState = 0;

private:
    void PutSelText(std::string_view Text, std::string* Owned);
    // Keeps the editor hearing a fountain's changes and its destruction.
    void AttachFountain(TFountainBase* Fountain);
    void DetachFountain(TFountainBase* Fountain);
    // The caret column remembered before a vertical move corrected it.
    void RememberCol();
    // Steps a column back off a trail byte and, without InTab, back over tab fillers.
    int SnapColBack(std::string_view Attributes, int ACol) const;
    int ComputeHScrollCols() const;
    int RowMarginInView() const;

    // The text the input method is told: rows FirstRow..LastRow (the logical lines of the
    // caret and of an offered selection, a long line cut to the rows around them) as their
    // bytes with CR LF after each line but the last; Text is the part [From, To) of them
    // less [CutFrom, CutTo) (a selection a composition replaces), one UTF-16 unit per
    // character and LF for CR LF, and Offsets the byte of each unit and then To. Caret and
    // Anchor are byte offsets too.
    struct TImeView {
        int FirstRow = 0;
        int LastRow = -1;
        std::string Bytes;
        int From = 0, To = 0;
        int CutFrom = 0, CutTo = 0;
        int Caret = 0, Anchor = 0;
        std::u16string Text;
        std::vector<int> Offsets;
        // The unit at (or after) byte offset Offset.
        int UnitOf(int Offset) const;
    };
    // The view with the selection left out when CutSelection and it is shown.
    TImeView ImeView(bool CutSelection) const;
    // A result with a replacement range, applied to the view's rows as one edit.
    void ReplaceImeRange(const platform::TImeComposition& e);
    // Selects the view's units [Start, Start + Length) (the caret at Start for 0).
    void SelectImeUnits(int Start, int Length);

    // Selection helpers. The caret's byte index, limited to its row.
    int CaretByteIndex() const { return ColToByteIndex(FRow, FCol); }
    // The byte range [first, last) of row ARow that a box covers: characters wholly
    // inside its columns.
    std::pair<int, int> BoxRowBytes(int ARow) const;
    // The text offset of byte Index of row ARow, counted from row StartRow.
    int OffsetOf(int StartRow, int ARow, int Index) const;
    // Puts the caret at the display column of byte Index of row ARow.
    void SetRowColFromIndex(int ARow, int Index);
    bool SelectionHasLineBreak() const;
    void SetExtentFromAnchorAndCaret();

    // Editing helpers: replaces rows First..First+Count-1 by Text (one undo step) with the
    // caret hidden and no selection left, then puts the caret Offset bytes after the start
    // of the logical line of row First.
    // Owned, when given, holds Text, and the document may keep it.
    void ReplaceAndPlace(int First, int Count, std::string_view Text, int Offset,
                         std::string* Owned = nullptr);
    // The first row of the logical line of ARow (the row count for the place after the
    // last row): what every edit measures the caret offset from.
    int EditLineStart(int ARow) const;
    // Replaces the selection by Text, which goes in where the selection began (a box: at
    // its left edge on its first row); the caret goes Length bytes after it.
    void ReplaceSelection(std::string_view Text, int Length);
    // The box paste; with KeepTextEnd a last row without a line break stays the last
    // without one.
    void PasteBox(std::string_view Text, bool KeepTextEnd);

    // Indentation helpers: rewrites the leading blanks of the line-start rows of the
    // selection by NewBlanks (nullopt leaves a row alone), keeping the selection on the
    // same text.
    template <class TNewBlanks>
    void RewriteBlockIndent(TNewBlanks NewBlanks);
    // Inserts at the byte of every line-start row of a box where its left edge falls.
    template <class TAtEdge>
    void RewriteBoxEdge(TAtEdge AtEdge);
    int BlockLastRow() const;

    void PaintTextArea(const TRect& Clip);
    void ComputeRowState(int ARow);
    // The tokens of a row piece drawn over its fill.
    void PaintRowTokens(const TRect& ARect, int X, TFountainParserBase* Parser, int ARow,
                        const std::string& Text, int Y, TRowPiece Piece, platform::TColor RowBk);
    // The marks after the text of a row piece.
    void PaintRowMarks(const TRect& ARect, int X, int ARow, const std::string& Text, int Y,
                       bool Selected);
    // Text for the parser: the row and, for a wrapped row, the next row, so that tokens
    // crossing the wrap are coloured whole.
    std::string ParseText(int ARow, const std::string& Text) const;
    std::unique_ptr<TFountainParserBase> CreatePaintParser() const;
    void UpdatePerTokenMode();
    // A mark's shape in the mark's colour, or in the selection's for a selected one.
    void DrawMarkShape(int X, int Y, const TEditorMark* Mark,
                       void (TRowPainter::*Shape)(int, int, platform::TColor));
    void UnderlineIn(int ARow, platform::TColor Color);
    // Runs Paint with the row painter of the paint under way, or one made for the call.
    template <class TPaint>
    void WithPainter(TPaint Paint);
    // Paints now unless redraw is off; while a hold is open, once the last hold ends.
    void UpdateWindow();
    // An edit repaints its rows and then the caret's move repaints the caret's row, most
    // often the same one: held, the two are one paint of the rows as they end up.
    void HoldUpdate() { ++FUpdateHeld; }
    void ReleaseUpdate();
    using TUpdateHoldGuard =
        platform::TPairedCallGuard<TEditor, &TEditor::HoldUpdate, &TEditor::ReleaseUpdate>;
    // Mouse helpers: the left button's press (also of a double click), the control taking
    // the focus as any click gives it, and the row under a pointer above the text.
    void LButtonDown(const platform::TMouseEvent& e);
    void TakeFocus();
    int RowUnder(int Y, int ARow) const;
    // A chunk of the rows First..Last for the search, with the character on either side
    // that belongs to the same logical line; Lead is the bytes before row First's text.
    std::string SearchChunk(int First, int Last, int& Lead) const;
    // Puts the caret Offset bytes after the start of row First and shows the hit.
    void ShowSearchHit(int First, int Offset, int Length);
    // The token holding byte Index of row ARow: its text, kind and start in its logical
    // line (whose first row is LineStart); False when none holds it.
    bool FindToken(int ARow, int Index, bool UseFountain, bool WithBrackets, std::string& Token,
                   TFountainTokenKind& Kind, int& LineStart, int& Start);
    // The row holding text offset Offset and the byte index in it.
    void RowOfOffset(int Offset, int& ARow, int& Index) const;
    // Gutters: the painter or the images with the current style, when the window exists.
    template <class TPaint>
    void WithGutterPainter(TPaint Paint);
    template <class TBuild>
    void WithGutterImages(TBuild Build);
    bool RulerColumnShown(int ACol) const;
    void SetImageList(platform::TImageList*& Field, platform::TImageList* Value);

    IControlSurface* FSurface = nullptr;
    ICanvas* FPaintCanvas = nullptr;
    platform::TFreeNotifier FFreeNotifier;
    TRowPainter* FRowPainter = nullptr;
    bool FDestroying = false;

    // Composition.
    TEditorScreenStrings* FList = nullptr;
    std::unique_ptr<TEditorStrings> FLines;
    std::unique_ptr<TEditorScreen> FScreen;
    std::unique_ptr<TEditorViewInfo> FView;
    std::unique_ptr<TEditorCaret> FCaret;
    std::unique_ptr<TEditorMarks> FMarks;
    std::unique_ptr<TEditorMargin> FMargin;
    std::unique_ptr<TEditorImagebar> FImagebar;
    std::unique_ptr<TEditorLeftbar> FLeftbar;
    std::unique_ptr<TEditorRuler> FRuler;
    std::unique_ptr<TEditorSpeed> FSpeed;
    std::unique_ptr<TEditorPopupMenu> FPopupMenu;
    std::unique_ptr<TGutterImages> FGutterImages;
    TFountainBase* FFountain = nullptr;
    platform::TImageList* FImageDigits = nullptr;
    platform::TImageList* FImageMarks = nullptr;
    TDelimiterSet FDelimiters;

    // Properties.
    TBorderStyle FBorderStyle = bsNone;
    platform::TColor FColor = 0xFFFFFF;
    TFont FFont;
    TEditorHitStyle FHitStyle = hsSelect;
    bool FReadOnly = false;
    TScrollStyle FScrollBars = ssNone;
    bool FWantReturns = true;
    bool FWantTabs = true;
    int FRowMargin = 0;
    TScrollbarSumOption FScrollbarSumOption = ksAutoSize;
    bool FHScrollMaxAuto = true;
    bool FSkipEmptyRowIndent = true;
    bool FCopyIndent = false;
    int FSpaceIndentMode = 0;
    bool FSmartHome = false;
    bool FOwnNumbering = false;
    bool FFullRow = false;
    bool FModified = false;
    bool FBulkChange = false;
    bool FRedrawOff = false;
    int FUpdateHeld = 0;
    bool FUpdateAsked = false;  // UpdateWindow was called during a hold
    int FTabWidthSeen = 0;  // the tab width undo records were made with

    // Caret.
    int FRow = 0;
    int FCol = 0;
    int FPrevRow = 0;
    int FRememberedCol = 0;
    bool FColRemembered = false;
    int FCaretHideCount = 0;
    bool FCaretShown = false;
    bool FCaretCreated = false;
    bool FKeyRepeating = false;
    bool FImePending = false;
    bool FImeCaretHidden = false;  // hidden for the candidate list
    bool FImeComposing = false;    // a composition is open
    std::string FImeReading;
    bool FImeReadingAvailable = false;
    bool FBatch = false;
    bool FWrapEndFlag = false;
    int FUnderlineHideCount = 0;

    // Metrics and scrolling.
    int FFontHeight = 0;
    int FColWidth = 0;
    int FRowHeight = 0;
    int FImagebarWidth = 0;
    int FLeftbarWidth = 0;
    int FLeftbarColumn = 0;
    int FRulerHeight = 0;
    int FVisibleRows = 1;
    int FVisibleCols = 1;
    int FTopRow = 0;
    int FTopCol = 0;
    int FOldTopRow = 0;
    int FOldTopCol = 0;
    int FHScrollCols = 0;
    int FHorzOffset = 0;
    int FWidthLimit = 0;
    bool FPerTokenMode = false;

    std::size_t FPasteUnmappable = 0;
    platform::TInputWay FRefusedInputWay = platform::TInputWay::Typed;
    bool FRefusedInputWhole = false;

    // Mouse.
    bool FLButtonDown = false;  // pressed on the control and not yet released
    TPoint FDownPoint;
    TPoint FMousePoint;
    TCursorArea FCursorState = caText;
    bool FWordHold = false;
    bool FIgnoreFocusClick = false;
    bool FFocusGuardArmed = false;
    bool FFocusJustGained = false;
    std::uint64_t FFocusTime = 0;
    platform::TTickClock FTickClock;

    // Selection.
    TSelectionState FSelectionState = selNone;
    bool FSelectionMode = false;
    int FAnchorRow = 0;
    int FAnchorCol = 0;
    int FAnchorIndex = 0;
    int FSelStartRow = 0;
    int FSelEndRow = 0;
    int FSelStartCol = 0;
    int FSelEndCol = 0;
    int FSelStartIndex = 0;
    int FSelEndIndex = -1;
    // The extent as last painted.
    int FPaintedStartRow = 0;
    int FPaintedEndRow = 0;
    int FPaintedStartCol = 0;
    int FPaintedEndCol = 0;
    bool FRowSelecting = false;
    int FRowSelectAnchor = 0;
    int FRowSelectEnd = 0;
    bool FHitSelecting = false;
    int FHitLength = 0;
    // Rows painted while a selection is cleaned cover the underline gap.
    bool FSelCleaning = false;
    // A block edit keeps its selection through its own change.
    bool FKeepSelection = false;
};

// Hides an editor's caret-row underline for a scope.
using TUnderlineHideGuard =
    platform::TPairedCallGuard<TEditor, &TEditor::HideUnderline, &TEditor::ShowUnderline>;

template <class Visit>
void TEditor::VisitSelectionRows(int First, int Last, Visit&& visit) const {
    if (!GetSelected()) return;
    auto bytes = [&](int row, int from, int to) {
        const std::string_view s = ListString(row);
        from = std::clamp(from, 0, static_cast<int>(s.size()));
        to = std::clamp(to, from, static_cast<int>(s.size()));
        return s.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    };
    const bool lastIn = First <= FSelEndRow && FSelEndRow < Last;
    if (FSelStartRow == FSelEndRow) {
        if (lastIn) visit(bytes(FSelStartRow, FSelStartIndex, FSelEndIndex + 1), false);
        return;
    }
    const int from = std::max(First, FSelStartRow);
    if (FSelectionMode) {
        const int to = std::min({Last - 1, FSelEndRow, FList->Count() - 1});
        for (int row = from; row <= to; ++row) {
            if (RowLeftOutOfText(row)) continue;
            const auto [first, last] = BoxRowBytes(row);
            if (!visit(bytes(row, first, last), true)) return;
        }
        return;
    }
    const int to = std::min({Last, FSelEndRow, FList->Count()});
    // The rows between read block by block, not looked up one by one.
    bool more = true;
    int row = from;
    if (from < to)
        FList->ReadRows(from, [&](std::string_view s, TRowAttribute attribute) {
            if (row >= to) return false;
            if (!RowLeftOutOfText(row)) {
                const int skip =
                    row == FSelStartRow ? std::clamp(FSelStartIndex, 0, static_cast<int>(s.size()))
                                        : 0;
                more = visit(s.substr(static_cast<std::size_t>(skip)), attribute == raCrlf);
            }
            ++row;
            return more;
        });
    if (more && lastIn) visit(bytes(FSelEndRow, 0, FSelEndIndex + 1), false);
}

}  // namespace tev::engine
