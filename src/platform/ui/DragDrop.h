#pragma once
// Drag and drop between windows, in the shape of the system's data-transfer interfaces: a
// data object offers data in formats (each described by a format record), a drop source
// decides whether a drag goes on, and a drop target hears a drag enter, move over, leave
// and drop on its window. Objects are shared: whoever holds a pointer keeps them alive.
// A window registers a target and starts drags through its control surface.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Clipboard.h"
#include "platform/ui/Geometry.h"

namespace tev::platform {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
inline constexpr HRESULT DATA_S_SAMEFORMATETC = 0x00040130;
inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;

// What a drop does with the data.
inline constexpr std::uint32_t DROPEFFECT_NONE = 0;
inline constexpr std::uint32_t DROPEFFECT_COPY = 1;
inline constexpr std::uint32_t DROPEFFECT_MOVE = 2;
inline constexpr std::uint32_t DROPEFFECT_LINK = 4;

// The keys and buttons held during a drag.
inline constexpr std::uint32_t MK_LBUTTON = 0x01;
inline constexpr std::uint32_t MK_RBUTTON = 0x02;
inline constexpr std::uint32_t MK_SHIFT = 0x04;
inline constexpr std::uint32_t MK_CONTROL = 0x08;
inline constexpr std::uint32_t MK_MBUTTON = 0x10;
inline constexpr std::uint32_t MK_ALT = 0x20;

inline constexpr std::uint32_t DVASPECT_CONTENT = 1;
inline constexpr std::uint32_t TYMED_HGLOBAL = 1;
inline constexpr std::uint32_t DATADIR_GET = 1;

// A format record: the format, the device it is rendered for (none here), the aspect, the
// page index (-1 all) and the storage media it may come on.
struct TFormatEtc {
    TClipFormat cfFormat = 0;
    const void* ptd = nullptr;
    std::uint32_t dwAspect = DVASPECT_CONTENT;
    std::int32_t lindex = -1;
    std::uint32_t tymed = TYMED_HGLOBAL;

    bool operator==(const TFormatEtc&) const = default;
};

// Whether data offered under one record serves a request for another: the same format and
// aspect, and a storage medium in common.
inline bool FormatMatches(const TFormatEtc& Offered, const TFormatEtc& Asked) {
    return Offered.cfFormat == Asked.cfFormat && Offered.dwAspect == Asked.dwAspect &&
           (Offered.tymed & Asked.tymed) != 0;
}

// Data as it travels: a block of bytes (a global memory block of the system).
struct TStgMedium {
    std::uint32_t tymed = 0;
    std::string hGlobal;
};

class IEnumFormatEtc {
public:
    virtual ~IEnumFormatEtc() = default;
    // Up to Count records from the current place on into Items; Fetched the number taken.
    virtual HRESULT Next(std::uint32_t Count, TFormatEtc* Items, std::uint32_t* Fetched) = 0;
    virtual HRESULT Skip(std::uint32_t Count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(std::shared_ptr<IEnumFormatEtc>& Enum) = 0;
};

// An enumerator over its own copy of format records.
class TFormatEtcEnum : public IEnumFormatEtc {
public:
    explicit TFormatEtcEnum(std::vector<TFormatEtc> formats = {}) : formats_(std::move(formats)) {}
    HRESULT Next(std::uint32_t Count, TFormatEtc* Items, std::uint32_t* Fetched) override;
    // S_FALSE, at the end, when fewer than Count records remain.
    HRESULT Skip(std::uint32_t Count) override;
    HRESULT Reset() override;
    // A new enumerator over the same records, at the start.
    HRESULT Clone(std::shared_ptr<IEnumFormatEtc>& Enum) override;
    int Index() const { return static_cast<int>(index_); }

protected:
    std::vector<TFormatEtc> formats_;
    std::size_t index_ = 0;
};

class IDataObject {
public:
    virtual ~IDataObject() = default;
    virtual HRESULT GetData(const TFormatEtc& Format, TStgMedium& Medium) = 0;
    virtual HRESULT GetDataHere(const TFormatEtc& Format, TStgMedium& Medium) = 0;
    virtual HRESULT QueryGetData(const TFormatEtc& Format) = 0;
    virtual HRESULT GetCanonicalFormatEtc(const TFormatEtc& In, TFormatEtc& Out) = 0;
    virtual HRESULT SetData(const TFormatEtc& Format, const TStgMedium& Medium, bool Release) = 0;
    virtual HRESULT EnumFormatEtc(std::uint32_t Direction,
                                  std::shared_ptr<IEnumFormatEtc>& Enum) = 0;
    virtual HRESULT DAdvise() = 0;
    virtual HRESULT DUnadvise() = 0;
    virtual HRESULT EnumDAdvise() = 0;
};

class IDropSource {
public:
    virtual ~IDropSource() = default;
    // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to give up.
    virtual HRESULT QueryContinueDrag(bool EscapePressed, std::uint32_t KeyState) = 0;
    virtual HRESULT GiveFeedback(std::uint32_t Effect) = 0;
};

class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    // Point in client pixels; Effect comes in as what the source allows and goes out as
    // what the target would do.
    virtual HRESULT DragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                              TPoint Pt, std::uint32_t& Effect) = 0;
    virtual HRESULT DragOver(std::uint32_t KeyState, TPoint Pt, std::uint32_t& Effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                         std::uint32_t& Effect) = 0;
};

// The data of the dropped-files format: each UTF-16LE name ended by a zero unit, the list
// by one more. Decoding stops at the list's end; a last name without its zero counts.
std::string EncodeDropFiles(const std::vector<std::u16string>& Names);
std::vector<std::u16string> DecodeDropFiles(std::string_view Data);

}  // namespace tev::platform
