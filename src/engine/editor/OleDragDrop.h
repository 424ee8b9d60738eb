#pragma once
// The drag-and-drop base of the editor controls: a list of format records and an
// enumerator over it, a data object that offers data in the formats of its list (one for a
// Shift-JIS text), a drop source with the usual rules, and a drop target that accepts a
// drag carrying one of its formats and reports it to events or to an events interface. The
// owner chooses what it accepts by filling the target's list before registering it with
// its window, and refines the effect (copy or move) in its handlers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/DragDrop.h"

namespace tev::engine {

using platform::HRESULT;
using platform::IDataObject;
using platform::TFormatEtc;
using platform::TPoint;
using platform::TStgMedium;

class TFormatEtcList {
public:
    void Add(const TFormatEtc& FormatEtc) { items_.push_back(FormatEtc); }
    // A copy of Other's records (nothing when Other is null).
    void AssignList(const TFormatEtcList* Other);
    bool GetFormatEtc(int Index, TFormatEtc& FormatEtc) const;
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    const std::vector<TFormatEtc>& Items() const { return items_; }

private:
    std::vector<TFormatEtc> items_;
};

class TFormatEtcListObject {
public:
    virtual ~TFormatEtcListObject() = default;
    TFormatEtcList& FormatEtcList() { return list_; }
    const TFormatEtcList& FormatEtcList() const { return list_; }

protected:
    TFormatEtcList list_;
};

// Enumerates its own copy of a list.
class TEnumFormatEtc : public platform::TFormatEtcEnum {
public:
    explicit TEnumFormatEtc(const TFormatEtcList* List = nullptr)
        : TFormatEtcEnum(List ? List->Items() : std::vector<TFormatEtc>{}) {}
};

class TDataObject : public TFormatEtcListObject, public IDataObject {
public:
    HRESULT GetData(const TFormatEtc& Format, TStgMedium& Medium) override;
    HRESULT GetDataHere(const TFormatEtc& Format, TStgMedium& Medium) override;
    // S_OK for a format of the list with the same aspect and a storage medium in common.
    HRESULT QueryGetData(const TFormatEtc& Format) override;
    HRESULT GetCanonicalFormatEtc(const TFormatEtc& In, TFormatEtc& Out) override;
    HRESULT SetData(const TFormatEtc&, const TStgMedium&, bool) override {
        return platform::E_NOTIMPL;
    }
    HRESULT EnumFormatEtc(std::uint32_t Direction,
                          std::shared_ptr<platform::IEnumFormatEtc>& Enum) override;
    HRESULT DAdvise() override { return platform::OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise() override { return platform::OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise() override { return platform::OLE_E_ADVISENOTSUPPORTED; }

protected:
    // Fills Medium for a format known to be offered; Allocate is False for GetDataHere.
    virtual HRESULT RenderData(const TFormatEtc& Format, TStgMedium& Medium, bool Allocate) = 0;
};

// One Shift-JIS text, offered as the text format with its terminating zero.
class TTextDataObject : public TDataObject {
public:
    explicit TTextDataObject(std::string Text = {});
    std::string Text;

protected:
    HRESULT RenderData(const TFormatEtc& Format, TStgMedium& Medium, bool Allocate) override;
};

class TDropSource : public platform::IDropSource {
public:
    // Escape or the right button cancels, the left button held goes on, its release drops.
    HRESULT QueryContinueDrag(bool EscapePressed, std::uint32_t KeyState) override;
    HRESULT GiveFeedback(std::uint32_t) override { return platform::DRAGDROP_S_USEDEFAULTCURSORS; }
};

using TDragEvent = std::function<void(std::shared_ptr<IDataObject> DataObject,
                                      std::uint32_t KeyState, TPoint Pt, std::uint32_t& Effect)>;
using TDragLeaveEvent = std::function<void(std::shared_ptr<IDataObject> DataObject)>;

class TDropTarget : public TFormatEtcListObject, public platform::IDropTarget {
public:
    // The data object of the drag over the target, held from entering to leaving or the
    // drop.
    const std::shared_ptr<IDataObject>& DataObject() const { return FDataObject; }
    TDragEvent OnDragEnter;
    TDragEvent OnDragOver;
    TDragEvent OnDrop;
    TDragLeaveEvent OnDragLeave;

    HRESULT DragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                      std::uint32_t& Effect) override;
    HRESULT DragOver(std::uint32_t KeyState, TPoint Pt, std::uint32_t& Effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                 std::uint32_t& Effect) override;

protected:
    virtual void DoDragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                             TPoint Pt, std::uint32_t& Effect);
    virtual void DoDragOver(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                            TPoint Pt, std::uint32_t& Effect);
    virtual void DoDragLeave(std::shared_ptr<IDataObject> DataObject);
    virtual void DoDrop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                        std::uint32_t& Effect);

private:
    std::shared_ptr<IDataObject> FDataObject;
};

// What a drop target reports to when it has no events of its own.
class IDropTargetEvents {
public:
    virtual ~IDropTargetEvents() = default;
    virtual void DragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                           std::uint32_t& Effect, TPoint Pt) = 0;
    virtual void DragOver(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                          std::uint32_t& Effect, TPoint Pt) = 0;
    virtual void Drop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState,
                      std::uint32_t& Effect, TPoint Pt) = 0;
    virtual void DragLeave(std::shared_ptr<IDataObject> DataObject) = 0;
};

class TEventsDropTarget : public TDropTarget {
public:
    std::shared_ptr<IDropTargetEvents> Events;

protected:
    void DoDragEnter(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                     std::uint32_t& Effect) override;
    void DoDragOver(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                    std::uint32_t& Effect) override;
    void DoDragLeave(std::shared_ptr<IDataObject> DataObject) override;
    void DoDrop(std::shared_ptr<IDataObject> DataObject, std::uint32_t KeyState, TPoint Pt,
                std::uint32_t& Effect) override;
};

// The file names of dropped-files data (CF_HDROP): the list is replaced by them in order.
void DragQueryFileList(std::string_view DropData, std::vector<std::u16string>& List);

}  // namespace tev::engine
