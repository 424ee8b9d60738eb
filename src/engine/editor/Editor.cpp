/*
 * Builds and tears down the text editor control, ties it to a window surface, and turns changed
 * settings or text into new metrics and repaints. Initialize makes the row list, the Lines facade
 * and the settings objects through virtual factories; the settings objects report to
 * PropertyChanged, while changes of the text arrive in DoChange. An editor works without a window:
 * the setters keep their values, and CreateHandle computes metrics, scroll bars and gutter images
 * once a surface with a window is attached. Painting on demand goes through UpdateWindow, which
 * both the hold counter and the redraw switch can stop. FDestroying cuts reactions short during
 * teardown.
 */
#include "engine/editor/Editor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "engine/editor/EditorResources.h"
#include "foundation/CharCode.h"
#include "platform/ui/KeyboardState.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::engine {

using platform::GetSystemMetrics;

// ---- default popup menu

void TEditorPopupMenu::MarkClick(int Tag) {
    if (Tag < 0 || Tag > 15) return;  // a row has 16 mark bits
    const int row = FEditor->Row();
    // The caret can stand one place past the last row, so the row is checked before the list is
    // asked for its marks. Tag 3, for example, tests mask 8: a set bit is deleted, a clear one
    // put.
    if (row < FEditor->RowCount() && (FEditor->List().GetRowMarks(row) & (1u << Tag)))
        FEditor->DeleteRowMark(row, Tag);
    else
        FEditor->PutRowMark(row, Tag);
}

void TEditorPopupMenu::GotoMarkClick(int Tag) {
    FEditor->GotoRowMark(Tag);
}

void TEditorPopupMenu::UndoClick(int) {
    FEditor->Undo();
}

void TEditorPopupMenu::RedoClick(int) {
    FEditor->Redo();
}

void TEditorPopupMenu::CutClick(int) {
    FEditor->CutToClipboard();
}

void TEditorPopupMenu::CopyClick(int) {
    FEditor->CopyToClipboard();
}

void TEditorPopupMenu::PasteClick(int) {
    FEditor->PasteFromClipboard();
}

void TEditorPopupMenu::BoxPasteClick(int) {
    // The clipboard is reached through the surface, so an editor without one has nothing to paste.
    if (!FEditor->Surface()) return;
    // A text that could not be read leaves the selection as it was.
    if (const std::optional<std::string> text =
            FEditor->Surface()->Clipboard().Data(platform::CF_TEXT))
        FEditor->PasteBoxText(*text);
}

void TEditorPopupMenu::DeleteClick(int) {
    FEditor->DeleteSelection();
}

void TEditorPopupMenu::SelectAllClick(int) {
    FEditor->SelectAll();
}

void TEditorPopupMenu::BoxSelectClick(int) {
    // The new check mark is itself the mode handed to the editor; the editor's current mode is not
    // read, so the two agree after a click whatever the mode was before.
    boxItemChecked_ = !boxItemChecked_;
    FEditor->SetSelectionMode(boxItemChecked_);
}

// ---- construction

TEditor::TEditor(TCreateKey) {}

// The order matters. Each factory gets a partly built editor, and PropertyChanged ignores reports
// until both the caret and the ruler objects exist. FCaret has to be there before its tab width is
// read below.
void TEditor::Initialize() {
    GetDelimiters(FDelimiters);
    FList = CreateScreenStrings();
    FList->AddEditor(this);
    FLines = CreateEditorStrings();
    FScreen = CreateScreen();
    FView = CreateViewInfo();

    FColor = 0xFFFFFF;
    FFont.SetColor(platform::clBlack);
    FFont.SetName(foundation::WideToSJIS(u"ＭＳ ゴシック"));
    FFont.SetSize(12);
    // Connected only after the default colour, name and size are set, so that setting them does
    // not run FontChanged.
    FFont.OnChange = [this] { FontChanged(); };

    FCaret = CreateCaretObject();
    FMarks = CreateMarks();
    FMargin = CreateMargin();
    FImagebar = CreateImagebar();
    FLeftbar = CreateLeftbar();
    FRuler = CreateRuler();
    CreateBitmaps();
    FSpeed = CreateSpeed();
    FPopupMenu = CreatePopupMenu();

    FRowMargin = 0;
    FScrollbarSumOption = ksAutoSize;
    FHScrollMaxAuto = true;
    FSkipEmptyRowIndent = true;
    // The starting value PropertyChanged compares with. Left at 0, the first change of any caret
    // setting would look like a new tab width and clear the undo records.
    FTabWidthSeen = FCaret->TabSpaceCount();
    FWidthLimit = VirtualScreenWidth();
}

TEditor::~TEditor() {
    // Holders of a pointer to the editor are told while all of its parts still exist.
    FFreeNotifier.Notify();
    // Set before the fountain is dropped: SetFountain then only detaches it and returns, without
    // parsing the rows again, and PropertyChanged ignores late reports.
    FDestroying = true;
    SetFountain(nullptr);
    SetImageDigits(nullptr);
    SetImageMarks(nullptr);
    if (FSurface) {
        if (FCaretCreated) FSurface->Caret().Destroy();
        FSurface->SetEventSink(nullptr);
        FSurface = nullptr;
    }
    FScreen.reset();
    FView.reset();
    // The facade may still hold an update of the list: it goes while the list is there.
    FLines.reset();
    // The list may be shared and frees itself with its last editor, so it is detached rather than
    // deleted, and the pointer must not be used afterwards.
    DetachEditor(FList, this);
    FList = nullptr;
    FCaret.reset();
    FMarks.reset();
    FMargin.reset();
    FImagebar.reset();
    FLeftbar.reset();
    FRuler.reset();
    FreeBitmaps();
    FSpeed.reset();
    FPopupMenu.reset();
}

void TEditor::GetDelimiters(TDelimiterSet& Delimiters) {
    Delimiters = DefaultDelimiters();
}

TEditorScreenStrings* TEditor::CreateScreenStrings() {
    return TEditorScreenStrings::Create();
}

std::unique_ptr<TEditorScreen> TEditor::CreateScreen() {
    return std::make_unique<TEditorScreen>(this);
}

std::unique_ptr<TEditorStrings> TEditor::CreateEditorStrings() {
    return std::make_unique<TEditorStrings>(this);
}

std::unique_ptr<TEditorViewInfo> TEditor::CreateViewInfo() {
    auto view = std::make_unique<TEditorViewInfo>(this);
    view->OnChange = [this](platform::TPersistent* sender) { PropertyChanged(sender); };
    return view;
}

std::unique_ptr<TEditorPopupMenu> TEditor::CreatePopupMenu() {
    return std::make_unique<TEditorPopupMenu>(this);
}

namespace {

// Makes a settings object that passes itself as the sender to PropertyChanged, which compares that
// address with the editor's members to decide what to recompute. The callback holds a plain
// pointer to the editor, so the object must not report after the editor is gone.
template <class T>
std::unique_ptr<T> MakeSettings(TEditor* editor) {
    auto object = std::make_unique<T>();
    object->OnChange = [editor](platform::TPersistent* sender) { editor->PropertyChanged(sender); };
    return object;
}

}  // namespace

std::unique_ptr<TEditorCaret> TEditor::CreateCaretObject() {
    return MakeSettings<TEditorCaret>(this);
}

std::unique_ptr<TEditorImagebar> TEditor::CreateImagebar() {
    return MakeSettings<TEditorImagebar>(this);
}

std::unique_ptr<TEditorLeftbar> TEditor::CreateLeftbar() {
    return MakeSettings<TEditorLeftbar>(this);
}

std::unique_ptr<TEditorMarks> TEditor::CreateMarks() {
    return MakeSettings<TEditorMarks>(this);
}

std::unique_ptr<TEditorMargin> TEditor::CreateMargin() {
    return MakeSettings<TEditorMargin>(this);
}

std::unique_ptr<TEditorRuler> TEditor::CreateRuler() {
    return MakeSettings<TEditorRuler>(this);
}

std::unique_ptr<TEditorSpeed> TEditor::CreateSpeed() {
    // No change event is connected here, so changing these settings does not reach
    // PropertyChanged.
    return std::make_unique<TEditorSpeed>();
}

void TEditor::Loaded() {
    FComponentLoading = false;
    // Wrapping comes before the row states because it changes which rows there are. FModified is
    // then cleared directly, since SetModified would fire OnChange.
    if (WordWrap()) FList->WrapAll();
    FList->InitRowStates();
    FModified = false;
}

// ---- the window

void TEditor::SetSurface(IControlSurface* surface) {
    if (surface == FSurface) return;
    if (FSurface) {
        if (FCaretCreated) FSurface->Caret().Destroy();
        FSurface->SetEventSink(nullptr);
    }
    FSurface = surface;
    // The system caret belonged to the old surface. Both flags start again, so that the editor
    // does not take the new surface to have one.
    FCaretCreated = FCaretShown = false;
    if (!FSurface) return;
    // The editor becomes the event receiver before CreateHandle, so events caused by setting up
    // the window already reach it.
    FSurface->SetEventSink(this);
    CreateHandle();
}

void TEditor::CreateHandle() {
    if (!HandleAllocated()) return;
    FSurface->SetCursor(platform::crIBeam);
    FSurface->SetBorder(FBorderStyle == bsSingle);
    FWidthLimit = VirtualScreenWidth();
    // The scroll bars the window style carries.
    FSurface->ScrollBar(platform::sbHorizontal)
        .SetVisible(FScrollBars == ssHorizontal || FScrollBars == ssBoth);
    FSurface->ScrollBar(platform::sbVertical)
        .SetVisible(FScrollBars == ssVertical || FScrollBars == ssBoth);
    UpdateMetrics();
    UpdateScrollInfo();
    CreateLeftbarEdge();
    UpdateRuler();
    UpdateCornerBitmap();
    FSurface->InvalidateAll();
    // A window that already has the focus when it is attached gets the focus handling here.
    if (Focused()) FocusIn();
}

void TEditor::WindowDestroyed() {
    // The window is already going, so its caret and event receiver are left alone, unlike when
    // SetSurface detaches a surface.
    FSurface = nullptr;
    FCaretCreated = FCaretShown = false;
}

// Outside a paint this needs an attached surface; there is no fallback for a null one.
ICanvas& TEditor::Canvas() const {
    return FPaintCanvas ? *FPaintCanvas : FSurface->Canvas();
}

void TEditor::UpdateWindow() {
    if (FUpdateHeld > 0) {
        FUpdateAsked = true;
        return;
    }
    if (HandleAllocated() && !FRedrawOff) FSurface->Update();
}

void TEditor::ReleaseUpdate() {
    // Holds nest and requests merge: with two holds open and three requests made, the first
    // release does nothing and the second paints once. The request is cleared before UpdateWindow
    // runs, so it cannot carry over into a later hold.
    if (--FUpdateHeld == 0 && std::exchange(FUpdateAsked, false)) UpdateWindow();
}

void TEditor::SetRedraw(bool Value) {
    if (!Showing()) return;
    FRedrawOff = !Value;
    // UpdateWindow painted nothing while redraw was off, so the whole window counts as stale. The
    // switch is a plain flag, not a counter: one call with true ends any number of calls with
    // false.
    if (Value) FSurface->InvalidateAll();
}

int TEditor::ScreenHeight() const {
    return GetSystemMetrics(platform::SM_CYVIRTUALSCREEN);
}

// ---- properties

void TEditor::SetBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    if (HandleAllocated()) FSurface->SetBorder(Value == bsSingle);
}

void TEditor::SetColor(platform::TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    ColorChanged();
}

void TEditor::ColorChanged() {
    if (!HandleAllocated()) return;
    UpdateRuler();
    UpdateCornerBitmap();
    FSurface->InvalidateAll();
}

void TEditor::FontChanged() {
    if (!HandleAllocated()) return;
    // A view scrolled sideways has its caret sent to column 0 before the cell size changes.
    if (FTopCol > 0) SetCol(0);
    UpdateMetrics();
    UpdateScrollInfo();
    UpdateRuler();
    UpdateCornerBitmap();
    UpdateCaret();
    FSurface->InvalidateAll();
}

void TEditor::SetHitStyle(TEditorHitStyle Value) {
    // Settings applied again set the style the editor has: its selection stays.
    if (FHitStyle == Value) return;
    // Cleaned while the old style still holds: whether a hit counts as drawn depends on FHitStyle,
    // so its colours could not be recognised for removal after the switch.
    if (!IsSelectionEmpty()) CleanSelection();
    FHitStyle = Value;
}

void TEditor::SetLines(const platform::TStringList& Value) {
    FLines->Assign(Value);
}

void TEditor::SetReadOnly(bool Value) {
    // Ignored both while a drag is pending (1) and while it runs (2), so the property keeps its
    // old value and the caller has to set it again later.
    if (FDragState != 0) return;
    FReadOnly = Value;
    if (!IsSelectionEmpty() && HandleAllocated())
        FSurface->SetCursor(FCaret->Cursors().DefaultCursor());
}

void TEditor::SetScrollBars(TScrollStyle Value) {
    if (Value != FScrollBars) UpdateScrollBars(Value);
}

int TEditor::UndoListMax() const {
    return FList->UndoObj().UndoListMax();
}

void TEditor::SetUndoListMax(int Value) {
    // Values below the minimum are raised to it; larger ones pass unchanged.
    FList->UndoObj().SetUndoListMax(std::max(TEditorUndoObj::kMinUndoListMax, Value));
}

bool TEditor::WordWrap() const {
    return FList->WordWrap();
}

void TEditor::SetWordWrap(bool Value) {
    FList->SetWordWrap(Value);
}

void TEditor::SetView(const TEditorViewInfo& Value) {
    FView->Assign(Value);
    ScrollCaretInView();
    SetCaretPosition();
}

const platform::TStringList& TEditor::ReserveWordList() const {
    return FView->Fountain().ViewReserveWordList();
}

void TEditor::SetReserveWordList(const platform::TStringList& Value) {
    platform::TStringList& words = FView->Fountain().ViewReserveWordList();
    // ReserveWordList returns this very list, so a caller may hand it back: the address test
    // catches that, and the text test spares a new parse when the words are equal.
    if (&words == &Value || words.Text() == Value.Text()) return;
    words.Assign(Value);
    FList->InitRowStates();
    if (HandleAllocated()) FSurface->InvalidateAll();
}

void TEditor::SetWrapOption(const TEditorWrapOption& Value) {
    FList->WrapOption().Assign(Value);
}

void TEditor::SetScrollbarSumOption(TScrollbarSumOption Value) {
    FScrollbarSumOption = Value;
    UpdateScrollInfo();
}

void TEditor::SetHScrollMaxAuto(bool Value) {
    FHScrollMaxAuto = Value;
    UpdateScrollInfo();
}

// ---- fountain

void TEditor::AttachFountain(TFountainBase* Fountain) {
    // A fountain may have no change list. The entry is an object and method pair, so
    // DetachFountain can build an equal one to remove it.
    if (TNotifyEventList* changes = Fountain->ChangeList())
        changes->Add(TNotifyMethod(this, &TEditor::PropertyChanged));
    Fountain->AddFreeNotification(this, [this] {
        // The fountain is being destroyed: drop it without touching it. Only the reference
        // editor parses the shared rows again: another view of them may still hold the same
        // fountain until it hears of its end too.
        FFountain = nullptr;
        if (FDestroying) return;
        if (FList->Editor() == this) FList->InitRowStates();
        if (HandleAllocated()) FSurface->InvalidateAll();
    });
}

void TEditor::DetachFountain(TFountainBase* Fountain) {
    if (TNotifyEventList* changes = Fountain->ChangeList())
        changes->Remove(TNotifyMethod(this, &TEditor::PropertyChanged));
    Fountain->RemoveFreeNotification(this);
}

void TEditor::SetFountain(TFountainBase* Value) {
    if (Value == FFountain) return;
    if (FFountain) DetachFountain(FFountain);
    if (Value) AttachFountain(Value);
    FFountain = Value;
    // During destruction the detaching above is all that is wanted; the row list may live on in
    // other editors and is not parsed again for this one.
    if (FDestroying) return;
    UpdatePerTokenMode();
    FList->InitRowStates();
    if (HandleAllocated()) FSurface->InvalidateAll();
}

TFountainBase* TEditor::ActiveFountain() const {
    if (FFountain) return FFountain;
    // FView is null early in Initialize and late in the destructor, and a caller then gets no
    // fountain.
    return FView ? &FView->Fountain().ViewFountain() : nullptr;
}

// ---- change handling

void TEditor::PropertyChanged(platform::TPersistent* Sender) {
    if (FDestroying || !FCaret || !FRuler) return;  // a settings object of a half-built editor
    // The fountain's pointer is converted to TPersistent before comparing, because pointers to
    // different bases of one object can differ.
    const bool isFountain =
        FFountain && Sender && Sender == dynamic_cast<platform::TPersistent*>(FFountain);
    if (Sender == FMarks.get()) FMargin->SetUnderline(FMarks->Underline().Visible());
    if (isFountain || Sender == FView.get()) FList->InitRowStates();

    // Undo records hold caret columns measured with the tab width; another width makes them
    // wrong, any other caret setting leaves them valid.
    if (Sender == FCaret.get() && FCaret->TabSpaceCount() != FTabWidthSeen) {
        FTabWidthSeen = FCaret->TabSpaceCount();
        FList->UndoObj().Clear();
    }
    // What comes before concerns the document and holds without a window; the rest measures and
    // paints.
    if (!HandleAllocated()) return;
    UpdateMetrics();
    UpdateScrollInfo();
    if (Sender == FLeftbar.get()) {
        CreateLeftbarEdge();
        UpdateCornerBitmap();
    } else if (Sender == FMargin.get() || Sender == FRuler.get()) {
        UpdateRuler();
        UpdateCornerBitmap();
    } else if (Sender == FImagebar.get()) {
        UpdateCornerBitmap();
    }
    FSurface->InvalidateAll();
    if (Sender == FCaret.get()) {
        UpdateCaret();
        // A changed caret setting redraws the caret but does not scroll the view to it.
        return;
    }
    ScrollCaretInView();
    SetCaretPosition();
}

void TEditor::DoChange() {
    // Painted once the change is all in, as the view that made it is: the rows of a selection
    // cleaned here are marked where their pixels are and the marks move with the pixels the
    // change scrolls, where painted at once they would show their new text and then be
    // carried off to other rows by the scroll.
    const TUpdateHoldGuard paintOnce(*this);
    // A change made through another view of the rows leaves this view's extent stale.
    if (FList->ChangeValid() && !FKeepSelection) CleanSelection();
    FScreen->Update();
    if (FLeftbar->Visible() && FLeftbar->ShowNumber() && HandleAllocated()) {
        // Read before UpdateLeftbarWidth overwrites it, since the resize step needs both the old
        // and the new width.
        const int oldWidth = FLeftbarWidth;
        if (UpdateLeftbarColumn()) {
            UpdateLeftbarWidth();
            UpdateCornerBitmap();
            ScrollLeftbarResize(oldWidth, FLeftbarWidth);
            UpdateVisibleColumns();
        }
    }
    UpdateScrollInfo();
    // Comes last because SetModified fires OnChange: handlers find the scroll range up to date,
    // though painting is still held until this method returns.
    if (FList->ChangeValid()) SetModified(true);
}

void TEditor::Refresh() {
    UpdateMetrics();
    UpdateScrollInfo();
    UpdateCornerBitmap();
    if (HandleAllocated()) FSurface->InvalidateAll();
}

// MaxRow is the last row the caret may stand on. With MaxRow 12, a caret on row 50 and a top row
// of 40 both become 12; a negative MaxRow gives top row 0.
void TEditor::ClampCaret(int MaxRow) {
    if (FRow > MaxRow) SetRow(MaxRow);
    if (FTopRow > MaxRow) {
        FTopRow = std::max(0, MaxRow);
        if (HandleAllocated()) {
            UpdateScrollInfo();
            FSurface->InvalidateAll();
        }
    }
}

void TEditor::ShareRowList(TEditor* Other) {
    // Viewing the list already viewed would detach from it and, as its last editor, free it.
    if (!Other || Other->FList == FList) return;
    if (!IsSelectionEmpty()) CleanSelection();
    // Paired with ListChanged below: the facade lets go of the old list before detaching can free
    // it, and takes up the new one once FList points to it.
    FLines->ListChanging();
    DetachEditor(FList, this);
    FList = Other->FList;
    FList->AddEditor(this);
    FLines->ListChanged();
    FColRemembered = false;
    const int n = FList->Count();
    // The last legal caret row. Five rows whose last has no line break (raEof) give 4; if the last
    // ends with a break, the empty place after it is legal too and gives 5. An empty list gives 0.
    const int maxRow = n > 0 && FList->GetRowAttribute(n - 1) == raEof ? n - 1 : n;
    FTopRow = std::min(FTopRow, maxRow);
    {
        // The old row may be gone: the caret goes to the nearest legal place of this list.
        const bool batch = FBatch;
        // Marks the caret correction as part of a batch. The caller's value is put back
        // afterwards, and the caret is updated at the end only if no outer batch is open.
        FBatch = true;
        FRow = std::min(FRow, maxRow);
        AdjustCol(false, -1);
        FBatch = batch;
    }
    UpdateMetrics();
    UpdateScrollInfo();
    UpdateCornerBitmap();
    if (HandleAllocated()) FSurface->InvalidateAll();
    if (!FBatch) UpdateCaret();
}

// ---- event slots

void TEditor::DoCaretMoved() {
    if (OnCaretMoved) OnCaretMoved(this);
}

void TEditor::DoDrawLine(const TRect& ARect, int X, int State, int ARow, const std::string& Text,
                         int Y) {
    if (OnDrawLine) OnDrawLine(this, Text, X, Y, ARow, ARect, State != 0);
}

void TEditor::DoTopColChange() {
    if (OnTopColChange) OnTopColChange(this);
}

void TEditor::DoTopRowChange() {
    if (OnTopRowChange) OnTopRowChange(this);
}

void TEditor::DoRowChange(int OldRow, int NewRow) {
    if (OnRowChange) OnRowChange(this, OldRow, NewRow);
}

void TEditor::DoWordWrapChanged() {
    // The hook for derived editors runs before the event, so handlers see its effects.
    WordWrapChangedHook();
    if (OnWordWrapChanged) OnWordWrapChanged(this);
}

// ---- the window's events

void TEditor::Resize() {
    // The new size is worked in first, so an OnResize handler reads current metrics.
    Resized();
    if (OnResize) OnResize(this);
}

void TEditor::DisplayChange() {
    // The width limit comes from the virtual screen, so it is read again when the display setup
    // changes.
    FWidthLimit = VirtualScreenWidth();
    if (HandleAllocated()) FSurface->InvalidateAll();
}

}  // namespace tev::engine
