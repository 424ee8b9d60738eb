/*
 * Carries a drag between Qt's MIME data and a data object, in both directions. For an incoming
 * drag the TMimeDataObject constructor fills a list of entries, and the query, fetch and enumerate
 * calls answer from that list without going back to Qt. For an outgoing one the data object is
 * enumerated and fetched here into new MIME data. The last functions translate buttons, modifiers
 * and drop effects bit by bit.
 */
#include "platform/qt/QtDragDrop.h"

#include <QUrl>
#include <algorithm>

#include "platform/qt/QtClipboard.h"
#include "platform/qt/SjisMimeData.h"

namespace tev::platform {

namespace {

constexpr QLatin1StringView kNamedPrefix("application/x-qt-windows-mime;value=\"");

TFormatEtc FormatOf(TClipFormat format) {
    // An index of -1 asks for the whole content, and global memory is the medium GetData reports.
    return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// Lists what an enumerator gives.
std::vector<TFormatEtc> Formats(IDataObject& data) {
    std::vector<TFormatEtc> formats;
    std::shared_ptr<IEnumFormatEtc> e;
    // Without an enumerator the list is empty, so the caller treats the object as offering
    // nothing.
    if (data.EnumFormatEtc(DATADIR_GET, e) != S_OK || !e) return formats;
    TFormatEtc f;
    std::uint32_t fetched = 0;
    while (e->Next(1, &f, &fetched) == S_OK && fetched == 1) formats.push_back(f);
    return formats;
}

}  // namespace

// Entries go in as text, then files, then named formats, and enumeration keeps that order. Either
// kind of text gets a zero at its end, because readers of the text format expect a terminated
// string.
TMimeDataObject::TMimeDataObject(const QMimeData& mime) {
    // Qt counts a list of files as text too; here files are files.
    const QStringList types = mime.formats();
    // This program's own text comes as it was put.
    if (const auto* own = dynamic_cast<const TSjisMimeData*>(&mime))
        entries_.push_back({FormatOf(cfText), std::string(own->Sjis()) + '\0'});
    else if (std::any_of(types.begin(), types.end(), [](const QString& t) {
                 // A prefix test, so "text/plain;charset=utf-8" counts as text too.
                 return t.startsWith(QLatin1String("text/plain"));
             }))
        entries_.push_back(
            {FormatOf(cfText), DesktopTextToSjis(mime.text(), &textLeftOut_) + '\0'});
    // Web links are passed over: a drag of nothing but those gets no file entry, and OffersFiles
    // says false.
    std::vector<std::u16string> files;
    for (const QUrl& url : mime.urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdU16String());
    if (!files.empty()) entries_.push_back({FormatOf(cfHDrop), EncodeDropFiles(files)});
    for (const QString& type : mime.formats()) {
        if (!type.startsWith(kNamedPrefix) || !type.endsWith(QLatin1Char('"'))) continue;
        // The prefix ends with the opening quote, so one more character comes off for the closing
        // one: with the name Foo the type has 41 characters, and 41 - 37 - 1 leaves 3.
        const QString name = type.mid(kNamedPrefix.size(), type.size() - kNamedPrefix.size() - 1);
        const QByteArray bytes = mime.data(type);
        entries_.push_back({FormatOf(RegisterClipboardFormat(name.toStdString())),
                            std::string(bytes.constData(), static_cast<size_t>(bytes.size()))});
    }
}

// The first match wins. The pointer leads into entries_, which is filled by the constructor alone,
// so it holds for the life of the object.
const TMimeDataObject::TEntry* TMimeDataObject::Find(const TFormatEtc& Format) const {
    for (const TEntry& e : entries_)
        if (FormatMatches(e.format, Format)) return &e;
    return nullptr;
}

bool TMimeDataObject::OffersFiles() const {
    return Find(FormatOf(cfHDrop)) != nullptr;
}

HRESULT TMimeDataObject::QueryGetData(const TFormatEtc& Format) {
    return Find(Format) ? S_OK : DV_E_FORMATETC;
}

HRESULT TMimeDataObject::GetData(const TFormatEtc& Format, TStgMedium& Medium) {
    // Cleared before the search, so that a refused format leaves no old data in the caller's
    // medium.
    Medium = {};
    const TEntry* e = Find(Format);
    if (!e) return DV_E_FORMATETC;
    Medium.tymed = TYMED_HGLOBAL;
    Medium.hGlobal = e->data;
    return S_OK;
}

HRESULT TMimeDataObject::GetDataHere(const TFormatEtc&, TStgMedium&) {
    return E_NOTIMPL;
}

HRESULT TMimeDataObject::GetCanonicalFormatEtc(const TFormatEtc& In, TFormatEtc& Out) {
    Out = In;
    Out.ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
}

HRESULT TMimeDataObject::EnumFormatEtc(std::uint32_t Direction,
                                       std::shared_ptr<IEnumFormatEtc>& Enum) {
    // The other direction lists formats that could be set, and SetData takes none.
    if (Direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<TFormatEtc> formats;
    for (const TEntry& e : entries_) formats.push_back(e.format);
    Enum = std::make_shared<TFormatEtcEnum>(std::move(formats));
    return S_OK;
}

QMimeData* MimeDataFromDataObject(IDataObject& data) {
    // The text, made for the desktop only when the drop target asks for it.
    QMimeData* mime = nullptr;
    // Text is looked for in a pass of its own, since it decides which class of MIME data is made,
    // and that must exist before other formats can be added.
    for (const TFormatEtc& f : Formats(data)) {
        TStgMedium medium;
        if (!mime && f.cfFormat == cfText && data.GetData(f, medium) == S_OK)
            mime = new TSjisMimeData(std::move(medium.hGlobal), 0);
    }
    if (!mime) mime = new QMimeData;
    for (const TFormatEtc& f : Formats(data)) {
        TStgMedium medium;
        // Text was dealt with above; a format whose data cannot be had is skipped and the rest
        // still go over.
        if (f.cfFormat == cfText || data.GetData(f, medium) != S_OK) continue;
        if (f.cfFormat == cfHDrop) {
            QList<QUrl> urls;
            for (const std::u16string& name : DecodeDropFiles(medium.hGlobal))
                urls.push_back(QUrl::fromLocalFile(QString::fromStdU16String(name)));
            mime->setUrls(urls);
        } else if (const std::string name = ClipboardFormatName(f.cfFormat); !name.empty()) {
            // The MIME type is built from the format's name, so a format without one is left out.
            mime->setData(
                ClipboardMimeType(name),
                QByteArray(medium.hGlobal.data(), static_cast<qsizetype>(medium.hGlobal.size())));
        }
    }
    return mime;
}

// Left button with Ctrl gives MK_LBUTTON | MK_CONTROL; buttons and modifiers not tested here are
// dropped.
std::uint32_t KeyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    std::uint32_t state = 0;
    if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
    if (buttons & Qt::RightButton) state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier) state |= MK_ALT;
    return state;
}

std::uint32_t EffectsOf(Qt::DropActions actions) {
    std::uint32_t effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction) effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction) effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction) effects |= DROPEFFECT_LINK;
    return effects;
}

Qt::DropActions ActionsOf(std::uint32_t effects) {
    Qt::DropActions actions = Qt::IgnoreAction;
    if (effects & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    return actions;
}

// Copy and move together give CopyAction; an effect with none of the three bits gives
// IgnoreAction.
Qt::DropAction ActionOf(std::uint32_t effect) {
    if (effect & DROPEFFECT_COPY) return Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE) return Qt::MoveAction;
    if (effect & DROPEFFECT_LINK) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

}  // namespace tev::platform
