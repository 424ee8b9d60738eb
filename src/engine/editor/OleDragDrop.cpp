/*
 * Serves both ends of a drag. On the source side a data object first matches a request against its
 * format list and only then asks its subclass to render, turning standard exceptions into an error
 * code. On the target side DragEnter decides whether the drag is accepted and keeps the data
 * object; DragOver, DragLeave and Drop rely on that held object and treat its absence as a refused
 * drag. The Do methods hand an accepted drag on, and a subclass overrides them to change who
 * receives it.
 */
#include "engine/editor/OleDragDrop.h"

#include <algorithm>
#include <exception>

namespace tev::engine {

using platform::DROPEFFECT_COPY;
using platform::DROPEFFECT_NONE;
using platform::S_FALSE;
using platform::S_OK;

// ---- format lists

void TFormatEtcList::AssignList(const TFormatEtcList* Other) {
    items_.clear();
    if (Other) items_ = Other->items_;
}

bool TFormatEtcList::GetFormatEtc(int Index, TFormatEtc& FormatEtc) const {
    // An index outside 0 to Count() - 1 leaves FormatEtc as it was.
    if (Index < 0 || Index >= Count()) return false;
    FormatEtc = items_[static_cast<size_t>(Index)];
    return true;
}

// ---- data objects

HRESULT TDataObject::QueryGetData(const TFormatEtc& Format) {
    // One matching record is enough, so the order of the list does not change the answer; an empty
    // list refuses every format.
    for (const TFormatEtc& f : list_.Items())
        if (platform::FormatMatches(f, Format)) return S_OK;
    return platform::DV_E_FORMATETC;
}

HRESULT TDataObject::GetData(const TFormatEtc& Format, TStgMedium& Medium) {
    // Cleared before the format check, so a refused request hands back an empty medium and not the
    // caller's old contents.
    Medium = {};
    if (QueryGetData(Format) != S_OK) return platform::DV_E_FORMATETC;
    try {
        return RenderData(Format, Medium, true);
    } catch (const std::exception&) {
        // The caller works with result codes, so a standard exception from RenderData must not
        // pass this point.
        return platform::E_UNEXPECTED;
    }
}

// Unlike GetData this leaves Medium as it came, because here the caller supplies the storage; the
// False passed on tells RenderData not to allocate any.
HRESULT TDataObject::GetDataHere(const TFormatEtc& Format, TStgMedium& Medium) {
    if (QueryGetData(Format) != S_OK) return platform::DV_E_FORMATETC;
    try {
        return RenderData(Format, Medium, false);
    } catch (const std::exception&) {
        return platform::E_UNEXPECTED;
    }
}

HRESULT TDataObject::GetCanonicalFormatEtc(const TFormatEtc& In, TFormatEtc& Out) {
    Out = In;
    // The target device is dropped, and the result code tells the caller that the format renders
    // the same as the one asked about.
    Out.ptd = nullptr;
    return platform::DATA_S_SAMEFORMATETC;
}

HRESULT TDataObject::EnumFormatEtc(std::uint32_t Direction,
                                   std::shared_ptr<platform::IEnumFormatEtc>& Enum) {
    // Only formats that can be read are listed; SetData is not implemented, so there is nothing to
    // enumerate for the other direction.
    if (Direction != platform::DATADIR_GET) return platform::E_NOTIMPL;
    Enum = std::make_shared<TEnumFormatEtc>(&list_);
    return S_OK;
}

TTextDataObject::TTextDataObject(std::string Text) : Text(std::move(Text)) {
    list_.Add({platform::cfText, nullptr, platform::DVASPECT_CONTENT, -1, platform::TYMED_HGLOBAL});
}

HRESULT TTextDataObject::RenderData(const TFormatEtc& Format, TStgMedium& Medium, bool Allocate) {
    // Text is offered only in a newly made medium, so GetDataHere ends here with E_NOTIMPL even
    // for a matching format.
    if (!Allocate) return platform::E_NOTIMPL;
    Medium.hGlobal = Text;
    // The terminator is part of the data: "abc" is handed over as 4 bytes.
    Medium.hGlobal.push_back('\0');
    Medium.tymed = Format.tymed;
    return S_OK;
}

// ---- drop source

HRESULT TDropSource::QueryContinueDrag(bool EscapePressed, std::uint32_t KeyState) {
    // Cancelling is tested first, so pressing the right button or Escape cancels even while the
    // left button is still down.
    if (EscapePressed || (KeyState & platform::MK_RBUTTON)) return platform::DRAGDROP_S_CANCEL;
    if (KeyState & platform::MK_LBUTTON) return S_OK;
    return platform::DRAGDROP_S_DROP;
}

// ---- drop targets

HRESULT TDropTarget::DragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                               TPoint Pt, std::uint32_t& Effect) {
    // Forgets an object left from an earlier drag; otherwise a refused drag would look accepted to
    // DragOver and Drop.
    FDataObject.reset();
    if (DataObject) {
        for (const TFormatEtc& f : list_.Items()) {
            if (DataObject->QueryGetData(f) == S_OK) {
                FDataObject = DataObject;
                break;
            }
        }
    }
    if (!FDataObject) {
        Effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Copy is the default the handler starts from; it may overwrite Effect, and without a handler
    // copy stands.
    Effect = DROPEFFECT_COPY;
    DoDragEnter(FDataObject, KeyState, Pt, Effect);
    return S_OK;
}

HRESULT TDropTarget::DragOver(std::uint32_t KeyState, TPoint Pt, std::uint32_t& Effect) {
    if (!FDataObject) {
        Effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // Effect is preset again on each move, so a handler that wants something other than copy has
    // to set it here too, not just on entering.
    Effect = DROPEFFECT_COPY;
    DoDragOver(FDataObject, KeyState, Pt, Effect);
    return S_OK;
}

HRESULT TDropTarget::DragLeave() {
    // The handler runs before the object is released, so DataObject() still returns it during the
    // call.
    if (FDataObject) DoDragLeave(FDataObject);
    FDataObject.reset();
    return S_OK;
}

HRESULT TDropTarget::Drop(std::shared_ptr<IDataObject>, std::uint32_t KeyState, TPoint Pt,
                          std::uint32_t& Effect) {
    // The drop goes with the object held since the drag entered.
    const std::shared_ptr<IDataObject> held = std::move(FDataObject);
    // Emptied before the handler runs, so DataObject() is already null inside DoDrop; the local
    // pointer keeps the object alive until the handler returns.
    FDataObject.reset();
    if (!held) {
        Effect = DROPEFFECT_NONE;
        return S_OK;
    }
    Effect = DROPEFFECT_COPY;
    DoDrop(held, KeyState, Pt, Effect);
    return S_OK;
}

void TDropTarget::DoDragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                              TPoint Pt, std::uint32_t& Effect) {
    if (OnDragEnter) OnDragEnter(DataObject, KeyState, Pt, Effect);
}

void TDropTarget::DoDragOver(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                             TPoint Pt, std::uint32_t& Effect) {
    if (OnDragOver) OnDragOver(DataObject, KeyState, Pt, Effect);
}

void TDropTarget::DoDragLeave(std::shared_ptr<IDataObject> DataObject) {
    if (OnDragLeave) OnDragLeave(DataObject);
}

void TDropTarget::DoDrop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                         std::uint32_t& Effect) {
    if (OnDrop) OnDrop(DataObject, KeyState, Pt, Effect);
}

// These overrides do not call the base methods, so the OnDrag and OnDrop events do not fire for
// this class; with Events null the preset effect simply stands. Note that the interface takes
// Effect before Pt.
void TEventsDropTarget::DoDragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                                    TPoint Pt, std::uint32_t& Effect) {
    if (Events) Events->DragEnter(DataObject, KeyState, Effect, Pt);
}

void TEventsDropTarget::DoDragOver(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                                   TPoint Pt, std::uint32_t& Effect) {
    if (Events) Events->DragOver(DataObject, KeyState, Effect, Pt);
}

void TEventsDropTarget::DoDragLeave(std::shared_ptr<IDataObject> DataObject) {
    if (Events) Events->DragLeave(DataObject);
}

void TEventsDropTarget::DoDrop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                               TPoint Pt, std::uint32_t& Effect) {
    if (Events) Events->Drop(DataObject, KeyState, Effect, Pt);
}

// ---- dropped files

void DragQueryFileList(std::string_view DropData, std::vector<std::u16string>& List) {
    List = platform::DecodeDropFiles(DropData);
}

}  // namespace tev::engine
