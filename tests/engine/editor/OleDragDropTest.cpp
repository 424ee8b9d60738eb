// The drag-and-drop base: a target accepts only drags that carry one of its formats and
// reports them to its events or events interface, a text data object renders its text,
// format enumerators clone and skip, the drop source's rules, and dropped file lists.

#include "engine/editor/OleDragDrop.h"

#include <gtest/gtest.h>

namespace tev::engine {
namespace {

using namespace platform;

// This is the one shape the tests use: the content aspect, the whole of it (index -1), in global
// memory. A request with another medium is a different format, even when the clipboard format is
// the same.
TFormatEtc Format(TClipFormat format) {
    return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

// Offers the dropped-files format only.
class TFilesDataObject : public TDataObject {
public:
    TFilesDataObject() { list_.Add(Format(cfHDrop)); }

protected:
    // The medium type is taken from the request, and hGlobal is a byte string here, not a handle.
    // The format is not looked at, so the list filled in the constructor is what limits the offer.
    HRESULT RenderData(const TFormatEtc& f, TStgMedium& m, bool) override {
        m.tymed = f.tymed;
        m.hGlobal = EncodeDropFiles({u"/tmp/a.txt", u"/tmp/日本.txt"});
        return S_OK;
    }
};

// The handlers keep this object's address, so it must not be copied or moved, and the target must
// not report anything once it is gone.
struct TRecordingTarget {
    explicit TRecordingTarget(TDropTarget& t) {
        t.OnDragEnter = [this](auto, std::uint32_t, TPoint, std::uint32_t&) { events += "enter "; };
        t.OnDragOver = [this](auto, std::uint32_t k, TPoint, std::uint32_t& effect) {
            events += "over ";
            // The effect is written only with Shift held; otherwise the one the target chose
            // stands.
            if (k & MK_SHIFT) effect = DROPEFFECT_MOVE;
        };
        t.OnDragLeave = [this](auto) { events += "leave "; };
        t.OnDrop = [this](std::shared_ptr<IDataObject> d, std::uint32_t, TPoint p, std::uint32_t&) {
            events += "drop ";
            // Holding a reference here lets the test compare the object after the target has let
            // go of its own.
            dropped = d;
            at = p;
        };
    }
    std::string events;
    std::shared_ptr<IDataObject> dropped;
    TPoint at;
};

TEST(OleDragDrop, ATargetTakesOnlyTheFormatsOfItsList) {
    TDropTarget target;
    target.FormatEtcList().Add(Format(cfText));
    TRecordingTarget seen(target);

    // The effect starts as something other than none, so finding none afterwards proves that the
    // target wrote it.
    std::uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target.DragEnter(std::make_shared<TFilesDataObject>(), MK_LBUTTON, {1, 2}, effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    target.DragOver(MK_LBUTTON, {3, 4}, effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // A refused drag stays refused through its drop, which reaches no handler either.
    target.Drop(nullptr, 0, {3, 4}, effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(seen.events, "") << "no event for a drag it cannot take";

    auto text = std::make_shared<TTextDataObject>("abc");
    // The effect is still none from the refused drag, so the copy seen next is the target's own
    // choice and not the caller's value.
    target.DragEnter(text, MK_LBUTTON, {1, 2}, effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    EXPECT_EQ(target.DataObject(), text);
    target.DragOver(MK_LBUTTON | MK_SHIFT, {5, 6}, effect);
    EXPECT_EQ(effect, DROPEFFECT_MOVE) << "the handler refines the effect";
    target.Drop(text, 0, {7, 8}, effect);
    EXPECT_EQ(seen.events, "enter over drop ");
    EXPECT_EQ(seen.dropped, text);
    EXPECT_EQ(seen.at, (TPoint{7, 8}));
    EXPECT_EQ(target.DataObject(), nullptr) << "released after the drop";

    // The same target takes another drag after a drop. Leaving has to release the data just as
    // dropping does.
    target.DragEnter(text, MK_LBUTTON, {1, 2}, effect);
    target.DragLeave();
    EXPECT_EQ(seen.events, "enter over drop enter leave ");
    EXPECT_EQ(target.DataObject(), nullptr);
}

TEST(OleDragDrop, AnEventsTargetReportsToItsInterface) {
    struct TEvents : IDropTargetEvents {
        void DragEnter(std::shared_ptr<IDataObject>, std::uint32_t, std::uint32_t& e,
                       TPoint) override {
            log += "enter ";
            // The interface's answer replaces the copy the target starts from.
            e = DROPEFFECT_LINK;
        }
        void DragOver(std::shared_ptr<IDataObject>, std::uint32_t, std::uint32_t&,
                      TPoint) override {
            log += "over ";
        }
        void Drop(std::shared_ptr<IDataObject>, std::uint32_t, std::uint32_t&, TPoint) override {
            log += "drop ";
        }
        void DragLeave(std::shared_ptr<IDataObject>) override { log += "leave "; }
        std::string log;
    };
    TEventsDropTarget target;
    target.FormatEtcList().Add(Format(cfText));
    std::uint32_t effect = 0;
    target.DragEnter(std::make_shared<TTextDataObject>("x"), 0, {}, effect);
    EXPECT_EQ(effect, DROPEFFECT_COPY) << "without events the effect stays a copy";
    auto events = std::make_shared<TEvents>();
    target.Events = events;
    target.DragEnter(std::make_shared<TTextDataObject>("x"), 0, {}, effect);
    EXPECT_EQ(effect, DROPEFFECT_LINK);
    target.DragOver(0, {}, effect);
    // Whether the drag is taken was settled on entering, so a drop that brings no data object is
    // still reported.
    target.Drop(nullptr, 0, {}, effect);
    EXPECT_EQ(events->log, "enter over drop ");
}

TEST(OleDragDrop, ATextDataObjectRendersItsTextWithItsZero) {
    TTextDataObject empty;
    TStgMedium m;
    ASSERT_EQ(empty.GetData(Format(cfText), m), S_OK);
    // An empty text is not empty data: the closing zero is still there, one byte long.
    EXPECT_EQ(m.hGlobal, std::string(1, '\0'));
    EXPECT_EQ(m.tymed, TYMED_HGLOBAL);

    TTextDataObject text("abc");
    ASSERT_EQ(text.GetData(Format(cfText), m), S_OK);
    // The length is given because a string built from the literal alone would stop before the
    // zero.
    EXPECT_EQ(m.hGlobal, std::string("abc\0", 4));
    EXPECT_EQ(text.GetData(Format(cfHDrop), m), DV_E_FORMATETC);
    TFormatEtc other = Format(cfText);
    // The format matches and only the medium differs, so the refusal shows that both are compared.
    other.tymed = 4;  // a storage medium it does not offer
    EXPECT_EQ(text.QueryGetData(other), DV_E_FORMATETC);
    EXPECT_EQ(text.GetDataHere(Format(cfText), m), E_NOTIMPL);
    TFormatEtc canonical;
    EXPECT_EQ(text.GetCanonicalFormatEtc(Format(cfText), canonical), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(text.SetData(Format(cfText), m, true), E_NOTIMPL);
    EXPECT_EQ(text.DAdvise(), OLE_E_ADVISENOTSUPPORTED);
}

TEST(OleDragDrop, EnumeratorsCloneAndSkipToTheirEnd) {
    TDropTarget holder;
    for (TClipFormat f : {cfText, cfHDrop, RegisterClipboardFormat("TEditor Box Type")})
        holder.FormatEtcList().Add(Format(f));
    // The enumerator is handed a pointer to the holder's list, so the holder is declared first and
    // outlives it.
    TEnumFormatEtc e(&holder.FormatEtcList());
    std::shared_ptr<IEnumFormatEtc> clone;
    // The clone is made before anything is read and keeps a position of its own, so reading three
    // formats from the first one does not move it.
    ASSERT_EQ(e.Clone(clone), S_OK);
    TFormatEtc first[3], second[3];
    std::uint32_t fetched = 0;
    EXPECT_EQ(e.Next(3, first, &fetched), S_OK);
    EXPECT_EQ(fetched, 3u);
    // Four are asked for and three exist. The count still tells how many were filled, and S_FALSE
    // says that it was fewer than asked.
    EXPECT_EQ(clone->Next(4, second, &fetched), S_FALSE) << "only three to give";
    EXPECT_EQ(fetched, 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first[i], second[i]);

    EXPECT_EQ(e.Reset(), S_OK);
    EXPECT_EQ(e.Skip(2), S_OK);
    // From position 2 a skip of 5 would pass the end, so it stops at 3, the list's length, and the
    // next read gives nothing.
    EXPECT_EQ(e.Skip(5), S_FALSE);
    EXPECT_EQ(e.Index(), 3);
    EXPECT_EQ(e.Next(1, first, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    TTextDataObject text("x");
    std::shared_ptr<IEnumFormatEtc> formats;
    EXPECT_EQ(text.EnumFormatEtc(2, formats), E_NOTIMPL) << "only the formats it gives";
    ASSERT_EQ(text.EnumFormatEtc(DATADIR_GET, formats), S_OK);
    // The count may be left out when a single format is asked for.
    EXPECT_EQ(formats->Next(1, first, nullptr), S_OK);
    EXPECT_EQ(first[0].cfFormat, cfText);
}

TEST(OleDragDrop, TheDropSourceCancelsOnEscapeOrTheRightButtonAndDropsOnRelease) {
    TDropSource source;
    // Escape wins even with the left button still down.
    EXPECT_EQ(source.QueryContinueDrag(true, MK_LBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source.QueryContinueDrag(false, MK_LBUTTON | MK_RBUTTON), DRAGDROP_S_CANCEL);
    EXPECT_EQ(source.QueryContinueDrag(false, MK_LBUTTON | MK_CONTROL), S_OK);
    // The drop comes from the left button no longer being held, and a modifier key does not delay
    // it.
    EXPECT_EQ(source.QueryContinueDrag(false, MK_CONTROL), DRAGDROP_S_DROP);
    EXPECT_EQ(source.GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
}

TEST(OleDragDrop, DroppedFileListsReadInOrder) {
    TFilesDataObject files;
    TStgMedium m;
    ASSERT_EQ(files.GetData(Format(cfHDrop), m), S_OK);
    // The old entry shows that the list is replaced and not added to.
    std::vector<std::u16string> names{u"stale"};
    DragQueryFileList(m.hGlobal, names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"/tmp/a.txt", u"/tmp/日本.txt"}));
    // Data with no bytes gives an empty list, and the names from the call before do not stay.
    DragQueryFileList(std::string(), names);
    EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace tev::engine
