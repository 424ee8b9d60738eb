#pragma once
// Drag and drop of the data-transfer interfaces over Qt's: a data object read from a drag's
// MIME data (the text as Shift-JIS, local files as the dropped-files format, the named
// formats as their bytes), MIME data made from a data object for a drag that starts here,
// and the key states and effects of a drag in both forms.

#include <QMimeData>
#include <Qt>
#include <memory>
#include <vector>

#include "platform/ui/DragDrop.h"

namespace tev::platform {

// A copy of what a drag offers, taken when the drag arrives: the MIME data of a drag from
// another program lives only as long as the event that brought it.
class TMimeDataObject : public IDataObject {
public:
    explicit TMimeDataObject(const QMimeData& mime);

    HRESULT GetData(const TFormatEtc& Format, TStgMedium& Medium) override;
    HRESULT GetDataHere(const TFormatEtc& Format, TStgMedium& Medium) override;
    HRESULT QueryGetData(const TFormatEtc& Format) override;
    HRESULT GetCanonicalFormatEtc(const TFormatEtc& In, TFormatEtc& Out) override;
    HRESULT SetData(const TFormatEtc&, const TStgMedium&, bool) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(std::uint32_t Direction, std::shared_ptr<IEnumFormatEtc>& Enum) override;
    HRESULT DAdvise() override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT DUnadvise() override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT EnumDAdvise() override { return OLE_E_ADVISENOTSUPPORTED; }

    // Characters of the offered text that Shift-JIS cannot hold: they are not in the text.
    std::size_t TextLeftOut() const { return textLeftOut_; }
    bool OffersFiles() const;

private:
    struct TEntry {
        TFormatEtc format;
        std::string data;
    };
    const TEntry* Find(const TFormatEtc& Format) const;

    std::vector<TEntry> entries_;
    std::size_t textLeftOut_ = 0;
};

// What a data object offers, as MIME data (owned by the caller).
QMimeData* MimeDataFromDataObject(IDataObject& data);

std::uint32_t KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
std::uint32_t EffectsOf(Qt::DropActions actions);
Qt::DropActions ActionsOf(std::uint32_t effects);
// The one action an effect stands for (copy before move before link).
Qt::DropAction ActionOf(std::uint32_t effect);

}  // namespace tev::platform
