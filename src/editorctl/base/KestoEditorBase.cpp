// The control base: its settings and marks, view positions and bulk updates, wrapping at
// the window edge and the scroll limits, guide lines, select-all, the triple click, the
// Shift+wheel and ruler clicks, and the engine slots it takes over.

#include "editorctl/base/KestoEditorBase.h"

#include <chrono>
#include <climits>

#include "editorctl/search/LiteralSearchMatcher.h"
#include "platform/core/MainThread.h"
#include "platform/ui/KeyboardState.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::editorctl {

namespace {

// The desktop's double-click area around the first click, and its time.
constexpr int kDoubleClickWidth = 4;
constexpr int kDoubleClickHeight = 4;
constexpr std::int64_t kDoubleClickMilliseconds = 500;
// Guide lines stand at every tenth column up to this one.
constexpr int kGuideLineLast = 10000;

std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    // Never 0, which means "no double click".
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

}  // namespace

TKestoEditorBase::TKestoEditorBase(TCreateKey key) : TEditor(key) {}

// The flag goes down before anything else is torn down, so a call posted by PostToSelf that still
// runs finds it false and does not touch the control.
TKestoEditorBase::~TKestoEditorBase() {
    *FAlive = false;
    ClearHits();
}

void TKestoEditorBase::Initialize() {
    TEditor::Initialize();
    // DoCaretMoved and the find mark slots use FExMarks without a null test, so it is created as
    // soon as the engine part is ready.
    FExMarks = CreateExMarks();
    FVerticalLines = std::make_unique<TVerticalLines>();
    // The margin line is item 0 of FVerticalLines, and SetVerticalLineColor relies on that place.
    // It is set up before OnChange is connected, so its initial values cause no repaint.
    TVerticalLine& margin = FVerticalLines->Add();
    margin.SetPosition(80);
    margin.SetColor(0xC0C0C0);
    margin.SetVisible(false);
    FVerticalLines->OnChange = [this] { VerticalLinesChanged(); };
    FMatcher = CreateSearchMatcher();
    SetWordWrap(false);
    // The hit colour is copied from the font once; this line does not tie it to later font
    // changes.
    FExMarks->Hit().SetColor(Font().Color());
}

// The defaults are set before OnChange is connected, so they do not run MarksChanged on a control
// that is still being initialised.
std::unique_ptr<TKestoEditorExMarks> TKestoEditorBase::CreateExMarks() {
    auto marks = std::make_unique<TKestoEditorExMarks>();
    marks->SetSyntaxWordMarkDefaults();
    marks->OnChange = [this](platform::TPersistent* sender) { MarksChanged(sender); };
    return marks;
}

std::unique_ptr<ISearchMatcher> TKestoEditorBase::CreateSearchMatcher() {
    return std::make_unique<TLiteralSearchMatcher>();
}

void TKestoEditorBase::MarksChanged(platform::TPersistent* Sender) {
    // Every mark change re-lays out and repaints, as the engine's own settings do.
    PropertyChanged(Sender);
}

void TKestoEditorBase::VerticalLinesChanged() {
    if (HandleAllocated()) Surface()->InvalidateAll();
}

// The queued function holds the flag weakly and does not keep it alive. It runs if the flag still
// exists and is true; once the control is gone, the call is dropped silently.
void TKestoEditorBase::PostToSelf(std::function<void(TKestoEditorBase&)> fn) {
    std::weak_ptr<bool> alive = FAlive;
    platform::PostToMainThread([alive, this, fn = std::move(fn)] {
        const std::shared_ptr<bool> still = alive.lock();
        if (still && *still) fn(*this);
    });
}

// ---- properties

void TKestoEditorBase::SetCobolColor(TColor Value) {
    if (Value == FCobolColor) return;
    FCobolColor = Value;
    // The colour shows in COBOL mode alone, so outside it the new value is stored without a
    // repaint.
    if (FCobolMode && HandleAllocated()) Surface()->InvalidateAll();
}

void TKestoEditorBase::SetCobolMode(bool Value) {
    if (Value == FCobolMode) return;
    FCobolMode = Value;
    if (HandleAllocated()) Surface()->InvalidateAll();
}

void TKestoEditorBase::SetDrawHitColor(bool Value) {
    if (Value == FDrawHitColor) return;
    FDrawHitColor = Value;
    RefreshFindMarks();
}

void TKestoEditorBase::SetDrawHitUnderLine(bool Value) {
    if (Value == FDrawHitUnderLine) return;
    FDrawHitUnderLine = Value;
    RefreshFindMarks();
}

// Preview turns off word wrap and Kakko and hides the caret; leaving it turns both on and allows
// the caret again, whatever they were before. There is no test for an unchanged value, so a
// repeated call applies these settings again.
void TKestoEditorBase::SetUsePreview(bool Value) {
    FUsePreview = Value;
    SetWordWrap(!Value);
    FAlwaysCaretHide = Value;
    SetKakko(!Value);
}

void TKestoEditorBase::SetVerticalLineColor(TColor Value) {
    // clNone means "keep the present colour". Any other value goes to the margin line, to the
    // existing guide lines and, through FVerticalLineColor, to those added later.
    if (Value == platform::clNone) return;
    FVerticalLineColor = Value;
    if (FVerticalLines->Count() > 0) FVerticalLines->Items(0).SetColor(Value);
    if (FGuideLines) {
        platform::TUpdateGuard<TVerticalLines> batch(*FGuideLines);
        for (int i = 0; i < FGuideLines->Count(); ++i) FGuideLines->Items(i).SetColor(Value);
    }
}

void TKestoEditorBase::SetGuideLinesVisible(bool Value) {
    if (!FGuideLines) {
        FGuideLines = std::make_unique<TVerticalLines>();
        FGuideLines->OnChange = [this] { VerticalLinesChanged(); };
    }
    {
        // The loop can add 1000 lines (10, 20 and so on to 10000), so the changes are held
        // together in one batch.
        platform::TUpdateGuard<TVerticalLines> batch(*FGuideLines);
        for (int column = 10; column <= kGuideLineLast; column += 10) {
            // A column that already has a line, from an earlier call or from a click on the ruler,
            // does not get a second one.
            if (FGuideLines->IndexOfPosition(column, false) >= 0) continue;
            TVerticalLine& line = FGuideLines->Add();
            line.SetVisible(false);
            line.SetColor(FVerticalLineColor);
            line.SetPosition(column);
        }
    }
    if (Value)
        FGuideLines->ShowAll();
    else
        FGuideLines->HideAll();
    FGuideLinesVisible = Value;
}

void TKestoEditorBase::SetHighlightWord(std::string_view Text) {
    if (Text == FHighlightWord) return;
    FHighlightWord = Text;
    if (FHighlightVisible && Showing()) Surface()->InvalidateAll();
}

void TKestoEditorBase::SetHighlightWordVisible(bool Value) {
    FHighlightVisible = Value;
    if (Showing()) Surface()->InvalidateAll();
}

// Takes a copy of the selection's bounds, so the search area stays put when the selection changes
// afterwards.
void TKestoEditorBase::StoreSearchArea() {
    FSearchStartRow = SelStartRow();
    FSearchEndRow = SelEndRow();
    FSearchStartCol = SelStartCol();
    FSearchEndCol = SelEndCol();
}

// The start is inclusive and the end exclusive. With an area from row 2, column 5 to row 4, column
// 3, the places (2,5) and (4,2) are inside while (2,4) and (4,3) are outside; row 3 counts up to
// its width. On a one-row area both column tests apply.
bool TKestoEditorBase::IsInSearchArea(int Row, int Col) const {
    if (Row < FSearchStartRow || Row > FSearchEndRow) return false;
    const int width = ExpandTabLength(Row);
    if (Row == FSearchStartRow && (Col < FSearchStartCol || Col > width)) return false;
    if (Row == FSearchEndRow && Col >= FSearchEndCol) return false;
    if (Row != FSearchStartRow && Row != FSearchEndRow && Col > width) return false;
    return true;
}

// Takes a byte offset in the logical line, not a display column. If a line is wrapped over rows 3
// and 4, both rows give 3 as the first part of the place and the offset alone decides.
bool TKestoEditorBase::IsInSearchAreaAt(int Row, int Offset) const {
    if (Row < 0 || Row >= RowCount()) return false;
    // Places as (first row of the logical line, byte offset in it), which order as the
    // text does.
    using TPlace = std::pair<int, int>;
    const TPlace start{FirstRowOfLine(FSearchStartRow),
                       LineByteOffset(FSearchStartRow, FSearchStartCol)};
    const TPlace end{FirstRowOfLine(FSearchEndRow), LineByteOffset(FSearchEndRow, FSearchEndCol)};
    const TPlace place{FirstRowOfLine(Row), Offset};
    return start <= place && place < end;
}

// ---- view positions and bulk updates

void TKestoEditorBase::SaveViewPosition(TEditorViewPosition& Pos) const {
    Pos = {Row(), Col(), TopRow(), TopCol()};
}

// A negative field means "leave this one alone", and values that already hold are not set again.
// If both row and column differ, one call moves the caret without a stop in between. The top row
// and column come last, so they override any scrolling the caret move brought about.
void TKestoEditorBase::RestoreViewPosition(const TEditorViewPosition& Pos, bool CaretOnly) {
    if (Pos.Row >= 0 && Pos.Col >= 0 && Pos.Row != Row() && Pos.Col != Col()) {
        SetRowCol(Pos.Row, Pos.Col);
    } else {
        if (Pos.Row >= 0 && Pos.Row != Row()) SetRow(Pos.Row);
        if (Pos.Col >= 0 && Pos.Col != Col()) SetCol(Pos.Col);
    }
    if (CaretOnly) return;
    if (Pos.TopRow >= 0 && Pos.TopRow != TopRow()) SetTopRow(Pos.TopRow);
    if (Pos.TopCol >= 0 && Pos.TopCol != TopCol()) SetTopCol(Pos.TopCol);
}

// The state is a flag and not a counter: a second call does nothing, and the first EndBulkUpdate
// ends the whole update.
void TKestoEditorBase::BeginBulkUpdate() {
    if (FBulkUpdate) return;
    SetRedraw(false);
    FBulkUpdate = true;
    Lines().BeginUpdate();
}

// Force turns drawing on again even when no bulk update is active, but EndUpdate is called just
// when BeginBulkUpdate made the matching call, which keeps the pair balanced. The flag is cleared
// first, so whatever EndUpdate sets off no longer sees a bulk update.
void TKestoEditorBase::EndBulkUpdate(bool Force) {
    if (!FBulkUpdate && !Force) return;
    const bool wasActive = FBulkUpdate;
    FBulkUpdate = false;
    if (wasActive) Lines().EndUpdate();
    SetRedraw(true);
    if (Showing()) Refresh();
}

// ---- wrapping at the window edge, scroll limits

int TKestoEditorBase::WindowWidthInColumns() const {
    // 0 stands for "not known yet": without a window or a column width there is nothing to
    // measure.
    if (!HandleAllocated() || ColWidth() <= 0) return 0;
    // With a client width of 800, text starting at 40, columns of 8 and a scroll bar of 17, this
    // leaves 800 - 40 - 4 - 17 = 739 pixels, or 92 whole columns. The result is 90, or 89 when a
    // mark or hanging punctuation needs room after the text.
    const int width = Surface()->ClientSize().Width - GetTextLeft() - ColWidth() / 2 -
                      platform::GetSystemMetrics(platform::SM_CXVSCROLL);
    const engine::TEditorWrapOption& option = WrapOption();
    const bool markRoom =
        (WordWrap() || FAutoWrap) && (option.FollowRetMark() || option.FollowPunctuation());
    return width / ColWidth() - (markRoom ? 3 : 2);
}

void TKestoEditorBase::SetAutoWrapMode(bool Value) {
    if (Value) {
        // The wrap column comes from the window's width, so the mode cannot be turned on before
        // the window exists; the call then has no effect.
        if (!HandleAllocated()) return;
        // Set before the layout is updated, because UpdateWrapLayout changes the wrap column just
        // while this flag is on.
        FAutoWrap = true;
        SetWordWrap(true);
        UpdateWrapLayout();
        return;
    }
    // Turning the mode off leaves word wrap and the last wrap column as they are. The horizontal
    // bar is then needed if the window is narrower than that column.
    FAutoWrap = false;
    if (!HandleAllocated() || ScrollBars() == engine::ssNone) return;
    SetScrollBars(WindowWidthInColumns() < WrapOption().WrapByte() ? engine::ssBoth
                                                                   : engine::ssVertical);
}

void TKestoEditorBase::UpdateWrapLayout() {
    if (HandleAllocated() && FAutoWrap && ColWidth() > 0) {
        const int columns = WindowWidthInColumns();
        // Resize comes through here, so an unchanged column count is not set again and causes no
        // new wrapping.
        if (columns != WrapOption().WrapByte()) WrapOption().SetWrapByte(columns);
    }
    UpdateScrollBars();
}

// Unwrapped text gets both bars, and text wrapped at the window edge the vertical one. With a
// fixed wrap column of 80, a window of 70 columns gets both and one of 90 the vertical one. A
// control set to have no bars is left without them.
void TKestoEditorBase::UpdateScrollBars() {
    if (!HandleAllocated() || ScrollBars() == engine::ssNone) return;
    engine::TScrollStyle style = engine::ssBoth;
    if (!WordWrap())
        style = engine::ssBoth;
    else if (FAutoWrap)
        style = engine::ssVertical;
    else
        style =
            WindowWidthInColumns() < WrapOption().WrapByte() ? engine::ssBoth : engine::ssVertical;
    if (style != ScrollBars())
        SetScrollBars(style);
    else
        UpdateScrollInfo();
    UpdateMetrics();
}

void TKestoEditorBase::SetScrollPastEnd(bool Value) {
    if (Value == FScrollPastEnd) return;
    FScrollPastEnd = Value;
    UpdateScrollInfo();
}

int TKestoEditorBase::VScrollMax() const {
    if (FScrollPastEnd) return TEditor::VScrollMax();
    return std::max(VisibleRows(), RowCount());
}

// With 100 rows and 30 visible, the last top row is 71, which leaves one empty row at the bottom;
// in preview it is 70, so the page stays full. Text shorter than the window gives a negative
// limit, which becomes 0.
int TKestoEditorBase::ClampTopRow(int Value) const {
    if (FScrollPastEnd && !FUsePreview) return TEditor::ClampTopRow(Value);
    const int limit = RowCount() - VisibleRows() + (FUsePreview ? 0 : 1);
    return std::clamp(Value, 0, std::max(0, limit));
}

int TKestoEditorBase::AdjustScrollRows(int Rows) {
    // In preview a downward scroll is refused when less than a full page is left. With 100 rows
    // and 30 visible the last top row is 70: from row 40 scrolling still works, from row 41 just
    // 29 rows remain and the answer is 0. Upward scrolling is not limited here.
    if (FUsePreview && Rows > 0 && ClampTopRow(INT_MAX) - TopRow() < VisibleRows()) return 0;
    return Rows;
}

void TKestoEditorBase::Resize() {
    TEditor::Resize();
    UpdateWrapLayout();
}

// ---- selection

bool TKestoEditorBase::IsSelectionEmpty() const {
    // While select-all is active the selection counts as not empty, whatever the engine says of
    // its bounds.
    return !FSelectAllActive && TEditor::IsSelectionEmpty();
}

void TKestoEditorBase::CleanSelection() {
    TEditor::CleanSelection();
    if (!FSelectAllActive) return;
    // Cleared before the view is restored, so that a caret move which cleans the selection again
    // does not restore a second time. The view is the one SelectAll saved.
    FSelectAllActive = false;
    RestoreViewPosition(FSelectAllView, false);
}

void TKestoEditorBase::SelectAll() {
    if (RowCount() == 0) return;
    // Cleaning comes before the view is saved. If select-all is already active, this first brings
    // back the earlier view; otherwise the end of the text would be saved as the place to return
    // to.
    if (FSelectAllActive || GetSelectedOrHit()) CleanSelection();
    TEditorViewPosition view;
    SaveViewPosition(view);
    {
        engine::TCaretHideGuard hide(this);
        TBulkUpdateGuard bulk(*this);
        SetRowCol(0, 0);
        StartSelection();
        // The text's end: after the last row, or past a last line break; nothing counted.
        const int last = RowCount() - 1;
        if (GetRowAttribute(last) == engine::raEof)
            SetRowCol(last, ExpandTabLength(last));
        else
            SetRowCol(RowCount(), 0);
        FinishSelection();
        // Building the selection takes the caret to the end of the text; this brings back the rows
        // that were in view.
        SetTopRow(view.TopRow);
    }
    // Marked only now: building the selection cleans the old one.
    FSelectAllView = view;
    FSelectAllActive = true;
    if (HandleAllocated() && !Focused()) Surface()->SetFocus();
}

void TKestoEditorBase::SelectWordFromCaret() {
    if (!IsSelectionEmpty()) CleanSelection();
    TEditor::SelectWordFromCaret();
}

// A search hit counts as a selection here; -1 means there is neither.
int TKestoEditorBase::GetSelStartRow() const {
    return GetSelectedOrHit() ? SelStartRow() : -1;
}

// Gathers changes: however many arrive before the posted call runs, DoSelectionChange is called
// once, with the state at that time.
void TKestoEditorBase::PostSelectionChanged() {
    if (FSelectionChangePending) return;
    FSelectionChangePending = true;
    PostToSelf([](TKestoEditorBase& self) { self.SelectionChangedMessage(); });
}

void TKestoEditorBase::SelectionChangedMessage() {
    // Lowered before the handler runs, so a selection change made inside it is posted anew and not
    // lost.
    FSelectionChangePending = false;
    DoSelectionChange(GetSelected());
}

// ---- mouse: triple click, Shift+wheel, ruler clicks

bool TKestoEditorBase::IsTripleClick(int X, int Y) const {
    // A time of 0 means no double click is waiting. After a double click at 1000 ms, a click at
    // 1400 within the rectangle counts and one at 1600 does not.
    return FDoubleClickTime != 0 && FDoubleClickRect.Contains({X, Y}) &&
           NowMilliseconds() - FDoubleClickTime <= kDoubleClickMilliseconds;
}

void TKestoEditorBase::MouseDoubleClick(const platform::TMouseEvent& e) {
    TEditor::MouseDoubleClick(e);
    if (!FCanTripleClick || e.Button != platform::TMouseButton::mbLeft) return;
    FDoubleClickRect = {e.X - kDoubleClickWidth, e.Y - kDoubleClickHeight, e.X + kDoubleClickWidth,
                        e.Y + kDoubleClickHeight};
    FDoubleClickTime = NowMilliseconds();
}

void TKestoEditorBase::MouseDown(const platform::TMouseEvent& e) {
    // Decided before the time is cleared on the next line. Clearing it on every press means that
    // one double click can lead to at most one triple click.
    const bool triple = FCanTripleClick && e.Button == platform::TMouseButton::mbLeft &&
                        !(e.Shift & platform::ssShift) && IsTripleClick(e.X, e.Y);
    FDoubleClickTime = 0;
    TEditor::MouseDown(e);
    // Raised after the engine has handled the press, so a selection made by the handler is not
    // undone by it.
    if (triple) CallNotifyEvent(OnTripleClick, this);
}

void TKestoEditorBase::MouseWheel(const platform::TWheelEvent& e) {
    if (!platform::IsKeyDown(platform::VK_SHIFT)) {
        TEditor::MouseWheel(e);
        return;
    }
    // With Shift held the wheel moves the caret. The direction comes from the sign of Delta; its
    // size plays no part.
    if (e.Delta > 0)
        CaretUp(0);
    else if (e.Delta < 0)
        CaretDown(0);
}

// Accepts clicks in the ruler strip, right of the text's left edge and above the top margin. The
// release has to pass the same test, as HookLButtonUp asks it again.
bool TKestoEditorBase::HookLButtonDown(const platform::TMouseEvent& e) {
    return Ruler().Visible() && !FNoCurrentLineColor && !FUsePreview && FRulerClickGuideLines &&
           e.X > GetTextLeft() && e.Y < GetTopMargin();
}

bool TKestoEditorBase::HookLButtonUp(const platform::TMouseEvent& e) {
    return HookLButtonDown(e);
}

void TKestoEditorBase::DoHookLButtonUp(const platform::TMouseEvent& e) {
    int column = 0, row = 0;
    ClientToRowCol(e.X, e.Y, false, column, row);
    if (column <= 0) return;
    // The lines may not exist yet, since a click can come before any call of SetGuideLinesVisible.
    // Just the clicked line is added then, not the whole set.
    if (!FGuideLines) {
        FGuideLines = std::make_unique<TVerticalLines>();
        FGuideLines->OnChange = [this] { VerticalLinesChanged(); };
    }
    engine::TCaretHideGuard hide(this);
    platform::TUpdateGuard<TVerticalLines> batch(*FGuideLines);
    // A click toggles: a line found at the column is deleted, otherwise a visible one is added
    // there. The batch also ends properly on the early return.
    const int index = FGuideLines->IndexOfPosition(column, true);
    if (index >= 0) {
        FGuideLines->Delete(index);
        return;
    }
    TVerticalLine& line = FGuideLines->Add();
    line.SetColor(FVerticalLineColor);
    line.SetPosition(column);
    line.SetVisible(true);
}

void TKestoEditorBase::RemoveRowMarks(std::uint16_t Bits) {
    engine::TEditorScreenStrings& list = List();
    for (int row = 0; row < list.Count(); ++row) {
        const std::uint16_t marks = list.GetRowMarks(row);
        // Clears the given bits and keeps the others: marks of 6 with Bits of 2 become 4. Rows
        // without any of the bits are not written.
        if (marks & Bits) list.SetRowMarks(row, static_cast<std::uint16_t>(marks & ~Bits));
    }
    list.ExcludeMarks(Bits);
    if (HandleAllocated()) Surface()->InvalidateAll();
}

// ---- engine slots

void TKestoEditorBase::DoCaretMoved() {
    TEditor::DoCaretMoved();
    const bool currentLine = FExMarks->CurrentLine().Visible() && !FNoCurrentLineColor;
    const bool underline = Marks().Underline().Visible();
    bool allDraw = false;
    if (OnAllDrawEvent) OnAllDrawEvent(this, allDraw);
    const bool repaint = (currentLine || underline) && (allDraw || Row() != FLastCaretRow);
    // The current-line background has to be repainted on the row left and on the row entered; for
    // the underline alone it is enough to erase the old one. FLastCaretRow must still hold the old
    // row here, so it is updated after this block.
    if (repaint && Row() != FLastCaretRow) {
        if (currentLine) {
            InvalidateRow(FLastCaretRow);
            InvalidateRow(Row());
        } else if (underline) {
            EraseUnderline(FLastCaretRow);
        }
    }
    FLastCaretRow = Row();
    BracketCaretStep(allDraw);
}

void TKestoEditorBase::DoChange() {
    TEditor::DoChange();
    // An edit consumed the select-all selection: there is no view to go back to.
    if (FSelectAllActive && !GetSelectedOrHit()) FSelectAllActive = false;
    // These are set before OnChangedAfter, so its handlers already find the bracket state marked
    // as out of date.
    FTextChangedForParen = true;
    FParenRepaintCount = 0;
    CallNotifyEvent(OnChangedAfter, this);
}

void TKestoEditorBase::DoDrawLine(const TRect& ARect, int X, int State, int ARow,
                                  const std::string& Text, int Y) {
    TEditor::DoDrawLine(ARect, X, State, ARow, Text, Y);
    // Painted after the engine's row, since the extra marks lie on top of its text.
    PaintRow(ARect, X, State != 0, ARow, Text, Y);
}

void TKestoEditorBase::DoTopColChange() {
    InvalidateTextArea();
    TEditor::DoTopColChange();
}

bool TKestoEditorBase::FindMarkChanging(bool Visible) {
    return Visible != FExMarks->FindMark().Visible();
}

void TKestoEditorBase::SetFindMarkVisible(bool Visible) {
    // An unchanged value raises no event, so OnFindMarkChanged reports real changes.
    if (Visible == FExMarks->FindMark().Visible()) return;
    FExMarks->FindMark().SetVisible(Visible);
    CallNotifyEvent(OnFindMarkChanged, this);
}

void TKestoEditorBase::CreateEditorCaret() {
    // With FAlwaysCaretHide on, as in preview, no caret is created at all.
    if (!FAlwaysCaretHide) TEditor::CreateEditorCaret();
}

void TKestoEditorBase::DoImeChange() {
    CallNotifyEvent(OnIMEChange, this);
}

}  // namespace tev::editorctl
