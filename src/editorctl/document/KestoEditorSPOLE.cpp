/*
 * Lets an editor accept dropped files and text and drag its own selection out. The drag events
 * gather what is offered, the keys and the point into a TOleDropCase, DecideOleDrop turns that
 * into an effect and an action, and Drop carries the action out. StartOleDrag offers the selection
 * under a fresh token and waits for the drag loop, during which the same handler may receive its
 * own drag as a target. The pending flag joins both sides: DropText clears it, and if it is still
 * set after the loop, the drop did not land here and the view goes back.
 */
#include "editorctl/document/KestoEditorSPOLE.h"

#include <random>

namespace tev::editorctl {

namespace {

using platform::DROPEFFECT_COPY;
using platform::DROPEFFECT_MOVE;
using platform::DROPEFFECT_NONE;
using platform::IDataObject;
using platform::TFormatEtc;
using platform::TStgMedium;

// A drag counts as lingering over the editor after this long.
constexpr std::uint64_t kDragEnterTimeMs = 1500;

TFormatEtc FormatOf(platform::TClipFormat Format) {
    return {Format, nullptr, platform::DVASPECT_CONTENT, -1, platform::TYMED_HGLOBAL};
}

platform::TClipFormat OwnDragFormat() {
    // Registered on the first call; later calls reuse the same number.
    static const platform::TClipFormat format =
        platform::RegisterClipboardFormat(kOwnDragFormatName);
    return format;
}

// A token no other drag has: random per process, counted per drag.
std::string NewDragToken() {
    // Drawn once per process: the first 32-bit draw fills the high half, the second the low half.
    // The tokens then read seed-1, seed-2 and so on.
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }();
    static std::uint64_t count = 0;
    return std::to_string(seed) + "-" + std::to_string(++count);
}

// The selected text, and the token of the drag in the private format.
class TOwnDragDataObject final : public engine::TTextDataObject {
public:
    TOwnDragDataObject(std::string Text, std::string Token)
        : TTextDataObject(std::move(Text)), FToken(std::move(Token)) {
        FormatEtcList().Add(FormatOf(OwnDragFormat()));
    }

protected:
    platform::HRESULT RenderData(const TFormatEtc& Format, TStgMedium& Medium,
                                 bool Allocate) override {
        // Other formats go to the base class, so a target that knows nothing of the token still
        // gets the text.
        if (Format.cfFormat != OwnDragFormat())
            return TTextDataObject::RenderData(Format, Medium, Allocate);
        if (!Allocate) return platform::E_NOTIMPL;
        Medium.tymed = Format.tymed;
        Medium.hGlobal = FToken;
        return platform::S_OK;
    }

private:
    std::string FToken;
};

bool Offers(IDataObject& Data, platform::TClipFormat Format) {
    return Data.QueryGetData(FormatOf(Format)) == platform::S_OK;
}

// Bytes changes only on success; a failed fetch leaves it as it was.
bool Fetch(IDataObject& Data, platform::TClipFormat Format, std::string& Bytes) {
    TStgMedium medium;
    if (Data.GetData(FormatOf(Format), medium) != platform::S_OK) return false;
    Bytes = std::move(medium.hGlobal);
    return true;
}

}  // namespace

// The order of the tests is the precedence. An own drag outside the selection gives a move and
// MoveSelection, or with Ctrl a copy and CopySelection; inside the selection both give
// KeepSelection and differ only in the effect.
TOleDropDecision DecideOleDrop(const TOleDropCase& Case) {
    using enum TOleDropAction;
    if (Case.OffersFiles) return {DROPEFFECT_COPY, DropFiles};
    if (!Case.OffersText || Case.ReadOnly) return {DROPEFFECT_NONE, None};
    if (!Case.OwnDrag) return {DROPEFFECT_COPY, InsertText};
    if (Case.Ctrl) return {DROPEFFECT_COPY, Case.InSelection ? KeepSelection : CopySelection};
    return {DROPEFFECT_MOVE, Case.InSelection ? KeepSelection : MoveSelection};
}

// ---- the target

void TOleDropHandler::Register() {
    if (!Live()) return;
    FEditor->SetWrapEndFlag(false);
    FDropTarget = std::make_shared<engine::TEventsDropTarget>();
    FDropTarget->FormatEtcList().Add(FormatOf(platform::cfHDrop));
    FDropTarget->FormatEtcList().Add(FormatOf(platform::cfText));
    // shared_from_this needs a handler already held by a shared_ptr, which is how
    // TOleDragDropEditor creates it. Detach cuts this link again.
    FDropTarget->Events = shared_from_this();
    FEditor->Surface()->RegisterDragDrop(FDropTarget);
}

// Works without a window or a registration too. Clearing FEditor makes Live() false, so later drag
// events do nothing, and it tells a StartOleDrag still in its loop that the editor has gone.
void TOleDropHandler::Detach() {
    if (FEditor && FEditor->Surface() && FDropTarget) FEditor->Surface()->RegisterDragDrop(nullptr);
    if (FDropTarget) FDropTarget->Events.reset();
    FDropTarget.reset();
    FEditor = nullptr;
}

bool TOleDropHandler::IsOwnDrag(IDataObject* Data) const {
    if (!Data || !FOwnDragData) return false;
    // Within the process the object itself may come back; otherwise the token decides. Both are
    // set only while StartOleDrag runs, so at other times no drag counts as own.
    if (Data == FOwnDragData.get()) return true;
    std::string token;
    return Fetch(*Data, OwnDragFormat(), token) && token == FOwnDragToken;
}

// Uses FEditor unchecked, so callers test Live() first.
TOleDropCase TOleDropHandler::CaseOf(IDataObject& Data, std::uint32_t KeyState,
                                     platform::TPoint Pt) const {
    TOleDropCase c;
    c.OffersText = Offers(Data, platform::cfText);
    c.OffersFiles = Offers(Data, platform::cfHDrop);
    c.OwnDrag = IsOwnDrag(&Data);
    c.Ctrl = (KeyState & platform::MK_CONTROL) != 0;
    c.ReadOnly = FEditor->ReadOnly();
    int col = 0, row = 0;
    // The column comes before the row here, but IsInSelection takes the row first.
    FEditor->ClientToRowCol(Pt.X, Pt.Y, true, col, row);
    c.InSelection = FEditor->IsInSelection(row, col);
    return c;
}

void TOleDropHandler::DragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                                std::uint32_t& Effect, platform::TPoint Pt) {
    if (!Live() || !DataObject) {
        Effect = DROPEFFECT_NONE;
        return;
    }
    FEditor->SetWrapEndFlag(true);
    // A foreign drag stores the view for DragLeave to restore. The own drag stores nothing here,
    // so its return over the editor leaves the stored position untouched.
    if (!IsOwnDrag(DataObject.get())) FEditor->SaveDropViewPosition();
    FEditor->FDragEnterTick = FEditor->Ticks();
    FEditor->FDragEnterTimeFired = false;
    DragOver(std::move(DataObject), KeyState, Effect, Pt);
}

void TOleDropHandler::DragOver(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                               std::uint32_t& Effect, platform::TPoint Pt) {
    Effect = DROPEFFECT_NONE;
    if (!Live() || !DataObject) return;
    const TOleDropCase c = CaseOf(*DataObject, KeyState, Pt);
    if (!c.OffersText && !c.OffersFiles) return;
    FEditor->Surface()->SetFocus();
    // Fires at most once per entry, and only when a DragOver arrives late enough: at 1500 ms not
    // yet, at 1501 ms it does. It comes before the decision, so a read-only editor raises it too.
    if (!FEditor->FDragEnterTimeFired &&
        FEditor->Ticks() - FEditor->FDragEnterTick > kDragEnterTimeMs) {
        FEditor->FDragEnterTimeFired = true;
        FEditor->DoOLEDragEnterTime();
    }
    const TOleDropDecision d = DecideOleDrop(c);
    // The caret shows where text would go; files go nowhere in the text.
    if (d.Action != TOleDropAction::None && d.Action != TOleDropAction::DropFiles)
        FEditor->MoveCaretToPoint(Pt);
    Effect = d.Effect;
}

void TOleDropHandler::DragLeave(std::shared_ptr<IDataObject>) {
    if (!Live()) return;
    FEditor->SetWrapEndFlag(false);
    FEditor->RestoreDropViewPosition();
}

void TOleDropHandler::Drop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                           std::uint32_t& Effect, platform::TPoint Pt) {
    Effect = DROPEFFECT_NONE;
    if (!Live() || !DataObject) return;
    FEditor->SetWrapEndFlag(false);
    // Decided anew from the keys and point at the release, not taken from the last DragOver. A
    // refusal or failed fetch returns with Effect still none.
    const TOleDropDecision d = DecideOleDrop(CaseOf(*DataObject, KeyState, Pt));
    std::string bytes;
    switch (d.Action) {
        case TOleDropAction::None:
            return;
        case TOleDropAction::DropFiles:
            if (!Fetch(*DataObject, platform::cfHDrop, bytes)) return;
            engine::DragQueryFileList(bytes, FEditor->FDropFiles);
            FEditor->DoOLEDropFiles();
            break;
        default:
            if (!Fetch(*DataObject, platform::cfText, bytes)) return;
            // The text ends at its first NUL; without one, find gives npos and substr keeps
            // everything.
            DropText(std::string_view(bytes).substr(0, bytes.find('\0')), d.Action, Pt);
            break;
    }
    Effect = d.Effect;
}

void TOleDropHandler::DropText(std::string_view Text, TOleDropAction Action, platform::TPoint Pt) {
    // Tells StartOleDrag that the drop landed here, so the view stays where it is.
    FEditor->SetOwnDropPending(false);
    int col = 0, row = 0;
    FEditor->ClientToRowCol(Pt.X, Pt.Y, true, col, row);
    switch (Action) {
        case TOleDropAction::KeepSelection:
            FEditor->CleanSelection();
            break;
        case TOleDropAction::MoveSelection:
            FEditor->MoveSelectionTo(row, col);
            break;
        default:
            // Inserting and copying share this path. The selection is dropped first, so that the
            // text goes in at the caret and does not replace what was selected.
            FEditor->CleanSelection();
            FEditor->MoveCaretToPoint(Pt);
            FEditor->SetSelTextBuf(Text);
            break;
    }
}

// ---- the source

void TOleDropHandler::StartOleDrag() {
    if (!Live() || !FEditor->GetSelected()) return;
    // The drag runs the desktop's loop; the handler must outlive an editor closed meanwhile.
    const std::shared_ptr<TOleDropHandler> keep = shared_from_this();
    platform::IControlSurface& surface = *FEditor->Surface();
    // The button's release ends the press the drag began with; the desktop's drag loop
    // keeps it from the editor.
    std::string text = FEditor->GetSelText();
    if (text.empty()) return;
    const platform::TPoint at = surface.CursorPos();
    FEditor->MouseUp({platform::TMouseButton::mbLeft, 0, at.X, at.Y});
    // Token and data must be in place before the loop starts, because IsOwnDrag compares against
    // them during it.
    FOwnDragToken = NewDragToken();
    FOwnDragData = std::make_shared<TOwnDragDataObject>(std::move(text), FOwnDragToken);
    FEditor->SetOwnDropPending(true);
    // The reported effect is not read afterwards; the pending flag tells whether the drop came
    // here.
    std::uint32_t effect = DROPEFFECT_NONE;
    surface.DoDragDrop(FOwnDragData, std::make_shared<engine::TDropSource>(),
                       DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    FOwnDragData.reset();
    FOwnDragToken.clear();
    // Detach may have run during the loop; the members above were still valid because keep holds
    // the handler.
    if (!FEditor) return;
    if (FEditor->OwnDropPending()) {
        FEditor->SetOwnDropPending(false);
        FEditor->RestoreDropViewPosition();
    }
    if (FEditor->OnEndDrag) FEditor->OnEndDrag(FEditor);
}

}  // namespace tev::editorctl
