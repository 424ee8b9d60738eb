/*
 * Drives the editor's drag and drop through a fake window, with no desktop involved. SetSurface
 * makes the editor register its drop target with TDragSurface, and DragAndDrop calls that target
 * directly for data from outside. A drag the editor starts itself goes from StartOleDrag to
 * DoDragDrop and on to the test's Drag callback, which may drop back into the editor while
 * StartOleDrag is still running. The tick clock, cursor and timers are set by hand, so no test
 * waits. The editor has to be destroyed before the surface it is attached to.
 */
#include "editorctl/document/KestoEditorSPOLE.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editorctl/KestoEditorFixture.h"
#include "platform/ui/SystemMetrics.h"

namespace tev::editorctl::testing {
namespace {

using platform::DROPEFFECT_COPY;
using platform::DROPEFFECT_MOVE;
using platform::DROPEFFECT_NONE;
using platform::IDataObject;
using platform::MK_CONTROL;
using platform::MK_LBUTTON;
using platform::TFormatEtc;
using platform::TPoint;
using platform::TStgMedium;

TFormatEtc FormatOf(platform::TClipFormat f) {
    return {f, nullptr, platform::DVASPECT_CONTENT, -1, platform::TYMED_HGLOBAL};
}

// What arrives from the desktop: a copy of some formats' bytes, as the window layer makes
// of every drag, the editor's own included.
class TArrivedData : public IDataObject {
public:
    void Add(platform::TClipFormat f, std::string bytes) {
        items_.emplace_back(f, std::move(bytes));
    }
    // The formats of another data object copied, as a drag through the desktop does.
    static std::shared_ptr<TArrivedData> CopyOf(IDataObject& from) {
        auto copy = std::make_shared<TArrivedData>();
        std::shared_ptr<platform::IEnumFormatEtc> e;
        from.EnumFormatEtc(platform::DATADIR_GET, e);
        TFormatEtc f;
        std::uint32_t n = 0;
        while (e && e->Next(1, &f, &n) == platform::S_OK && n == 1) {
            TStgMedium m;
            if (from.GetData(f, m) == platform::S_OK) copy->Add(f.cfFormat, m.hGlobal);
        }
        return copy;
    }

    platform::HRESULT GetData(const TFormatEtc& f, TStgMedium& m) override {
        // Only the format number is compared; aspect, index and medium are ignored. If a format
        // was added twice, the first one added answers.
        for (const auto& [format, bytes] : items_)
            if (format == f.cfFormat) {
                m = {platform::TYMED_HGLOBAL, bytes};
                return platform::S_OK;
            }
        return platform::DV_E_FORMATETC;
    }
    platform::HRESULT GetDataHere(const TFormatEtc&, TStgMedium&) override {
        return platform::E_NOTIMPL;
    }
    platform::HRESULT QueryGetData(const TFormatEtc& f) override {
        // A full lookup into a throwaway medium, so this answer cannot differ from that of
        // GetData.
        TStgMedium m;
        return GetData(f, m);
    }
    platform::HRESULT GetCanonicalFormatEtc(const TFormatEtc& in, TFormatEtc& out) override {
        out = in;
        return platform::DATA_S_SAMEFORMATETC;
    }
    platform::HRESULT SetData(const TFormatEtc&, const TStgMedium&, bool) override {
        return platform::E_NOTIMPL;
    }
    platform::HRESULT EnumFormatEtc(std::uint32_t,
                                    std::shared_ptr<platform::IEnumFormatEtc>& e) override {
        std::vector<TFormatEtc> formats;
        for (const auto& item : items_) formats.push_back(FormatOf(item.first));
        e = std::make_shared<platform::TFormatEtcEnum>(formats);
        return platform::S_OK;
    }
    platform::HRESULT DAdvise() override { return platform::OLE_E_ADVISENOTSUPPORTED; }
    platform::HRESULT DUnadvise() override { return platform::OLE_E_ADVISENOTSUPPORTED; }
    platform::HRESULT EnumDAdvise() override { return platform::OLE_E_ADVISENOTSUPPORTED; }

private:
    std::vector<std::pair<platform::TClipFormat, std::string>> items_;
};

// A window that keeps the target registered with it and runs drags started from it
// through Drag.
class TDragSurface : public platform::TFakeSurface {
public:
    // The editor passes null here when it goes, which drops the window's share in the target.
    void RegisterDragDrop(std::shared_ptr<platform::IDropTarget> t) override { Target = t; }
    platform::HRESULT DoDragDrop(std::shared_ptr<IDataObject> data,
                                 std::shared_ptr<platform::IDropSource>, std::uint32_t ok,
                                 std::uint32_t& effect) override {
        ++Drags;
        OkEffects = ok;
        // The callback runs before this returns, as a real drag blocks its source. Without a
        // callback the drag ends as cancelled, with no effect.
        effect = Drag ? Drag(*data) : DROPEFFECT_NONE;
        return effect == DROPEFFECT_NONE ? platform::DRAGDROP_S_CANCEL : platform::DRAGDROP_S_DROP;
    }

    std::shared_ptr<platform::IDropTarget> Target;
    std::function<std::uint32_t(IDataObject&)> Drag;
    int Drags = 0;
    std::uint32_t OkEffects = 0;
};

class OleEditorTest : public KestoEditorTestT<TKestoEditorSPOLE> {
protected:
    OleEditorTest() {
        drag.SetSize(600, 400);
        editor->SetSurface(&drag);
        // Lingering is measured with this clock, so a test sets now instead of sleeping.
        editor->SetTickClock([this] { return now; });
        editor->OnOLEDropFiles = [this](platform::TPersistent*,
                                        const std::vector<std::u16string>& names) {
            dropped.push_back(names);
        };
        editor->OnOLEDragEnterTime = [this](platform::TPersistent*) { ++lingered; };
    }
    // Members of this class are destroyed before those of the base, so without the reset the
    // editor would outlive drag and call a dead surface when it takes its target back.
    ~OleEditorTest() override { editor.reset(); }

    // The point of a text cell in pixels, with scrolling taken off. One pixel is added below the
    // row's top edge, so the point lies inside the row: row 2 with TopRow 2 gives the top margin
    // plus 1.
    TPoint At(int row, int col) const {
        return {editor->GetTextLeft() + col * editor->ColWidth() - editor->HorzOffset(),
                editor->GetTopMargin() + (row - editor->TopRow()) * editor->RowHeight() + 1};
    }

    // Enter, move over and drop at (row, col), as the desktop reports a drag; the effect
    // the drop had.
    std::uint32_t DragAndDrop(std::shared_ptr<IDataObject> data, std::uint32_t keys, int row,
                              int col, std::uint32_t* overEffect = nullptr) {
        // Both effects are on offer at first. The variable is not reset between the calls, so
        // DragOver and Drop each start from the answer before them.
        std::uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        drag.Target->DragEnter(data, keys, At(row, col), effect);
        drag.Target->DragOver(keys, At(row, col), effect);
        if (overEffect) *overEffect = effect;
        drag.Target->Drop(data, keys, At(row, col), effect);
        return effect;
    }

    static std::shared_ptr<TArrivedData> TextData(const std::string& text) {
        auto data = std::make_shared<TArrivedData>();
        data->Add(platform::cfText, text + '\0');
        return data;
    }
    static std::shared_ptr<TArrivedData> Files(const std::vector<std::u16string>& names,
                                               bool withText) {
        auto data = std::make_shared<TArrivedData>();
        data->Add(platform::cfHDrop, platform::EncodeDropFiles(names));
        // The path appears nowhere in the edited text, so a drop wrongly taken as text would show
        // in the editor.
        if (withText) data->Add(platform::cfText, std::string("/tmp/a.txt") + '\0');
        return data;
    }

    TDragSurface drag;
    std::uint64_t now = 0;
    std::vector<std::vector<std::u16string>> dropped;
    int lingered = 0;
};

// Own arrives as a copy of the dragged data, OwnSameObject as the very object the editor handed
// out, and OtherEditor carries the own-drag format with a foreign value.
enum class TSource { Outside, Files, FilesAndText, Own, OwnSameObject, OtherEditor, NoKnownFormat };

TEST_F(OleEditorTest, DropsFollowTheTableOfSourcesKeysAndPlaces) {
    const std::string start = "abc\r\ndef\r\nghi";
    struct TCase {
        const char* what;
        TSource source;
        bool ctrl;
        bool readOnly;
        int row, col;  // the drop point; "ab" on row 0 is selected
        std::uint32_t effect;
        // For a move the text is taken out and put in: "ab" dropped at row 2, column 1 leaves "c"
        // on row 0 and turns "ghi" into "gabhi". A copy gives the same row 2 and keeps "abc".
        std::string text;
        bool filesHeard;
    } cases[] = {
        {"outside text goes in at the point", TSource::Outside, false, false, 1, 1, DROPEFFECT_COPY,
         "abc\r\ndXYef\r\nghi", false},
        {"outside text is copied with Ctrl too", TSource::Outside, true, false, 1, 1,
         DROPEFFECT_COPY, "abc\r\ndXYef\r\nghi", false},
        {"outside text on the selection goes in beside it", TSource::Outside, false, false, 0, 1,
         DROPEFFECT_COPY, "aXYbc\r\ndef\r\nghi", false},
        {"a read-only editor refuses text", TSource::Outside, false, true, 1, 1, DROPEFFECT_NONE,
         start, false},
        {"files are heard, not typed", TSource::Files, false, false, 1, 1, DROPEFFECT_COPY, start,
         true},
        {"files that also come as text are files", TSource::FilesAndText, false, false, 1, 1,
         DROPEFFECT_COPY, start, true},
        {"a read-only editor still opens files", TSource::FilesAndText, false, true, 1, 1,
         DROPEFFECT_COPY, start, true},
        {"data in no known format is refused", TSource::NoKnownFormat, false, false, 1, 1,
         DROPEFFECT_NONE, start, false},
        {"the own selection moves", TSource::Own, false, false, 2, 1, DROPEFFECT_MOVE,
         "c\r\ndef\r\ngabhi", false},
        {"the own selection is copied with Ctrl", TSource::Own, true, false, 2, 1, DROPEFFECT_COPY,
         "abc\r\ndef\r\ngabhi", false},
        {"the own selection dropped on itself stays", TSource::Own, false, false, 0, 1,
         DROPEFFECT_MOVE, start, false},
        {"the own selection dropped on itself with Ctrl stays", TSource::Own, true, false, 0, 1,
         DROPEFFECT_COPY, start, false},
        {"the own data object itself is known too", TSource::OwnSameObject, false, false, 1, 3,
         DROPEFFECT_MOVE, "c\r\ndefab\r\nghi", false},
        {"another editor's drag is copied, never moved", TSource::OtherEditor, false, false, 1, 1,
         DROPEFFECT_COPY, "abc\r\ndQef\r\nghi", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(start);
        editor->SetReadOnly(false);
        Select(0, 0, 0, 2);
        editor->SetReadOnly(c.readOnly);
        dropped.clear();
        const std::uint32_t keys = MK_LBUTTON | (c.ctrl ? MK_CONTROL : 0);
        // No case expects 99, so an own drag whose callback never runs fails the effect check
        // below.
        std::uint32_t effect = 99;
        switch (c.source) {
            case TSource::Own:
            case TSource::OwnSameObject:
                // The callback refers to this round's case, keys and effect and stays set after
                // the round, so a case that starts a drag has to set its own first.
                drag.Drag = [&](IDataObject& data) {
                    std::shared_ptr<IDataObject> arrived;
                    // The copy is a different object, so the editor can only know it by the bytes
                    // of its own format, not by its address.
                    if (c.source == TSource::Own)
                        arrived = TArrivedData::CopyOf(data);
                    else
                        arrived = editor->OleDragDrop().OwnDragData();
                    // The effect goes to the check below and also back through DoDragDrop, so the
                    // editor learns as the drag's source what it did as the target.
                    return effect = DragAndDrop(arrived, keys, c.row, c.col);
                };
                editor->StartOleDrag();
                // The drop was made during StartOleDrag, so by now the text change is finished and
                // the dragged data let go.
                EXPECT_FALSE(editor->OwnDropPending());
                EXPECT_EQ(editor->OleDragDrop().OwnDragData(), nullptr);
                break;
            case TSource::OtherEditor: {
                auto data = TextData("Q");
                // The format is the one own drags carry, but the value is not this editor's. Its
                // presence alone must not turn the copy into a move.
                data->Add(platform::RegisterClipboardFormat(kOwnDragFormatName), "someone-else");
                effect = DragAndDrop(data, keys, c.row, c.col);
                break;
            }
            case TSource::Outside:
                effect = DragAndDrop(TextData("XY"), keys, c.row, c.col);
                break;
            case TSource::Files:
            case TSource::FilesAndText:
                effect = DragAndDrop(
                    Files({u"/tmp/一.txt", u"/tmp/b c.txt"}, c.source == TSource::FilesAndText),
                    keys, c.row, c.col);
                break;
            case TSource::NoKnownFormat: {
                auto data = std::make_shared<TArrivedData>();
                data->Add(platform::RegisterClipboardFormat("Rich Text Format"), "{\\rtf1}");
                effect = DragAndDrop(data, keys, c.row, c.col);
                break;
            }
        }
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(Text(), c.text);
        if (c.filesHeard) {
            ASSERT_EQ(dropped.size(), 1u);
            EXPECT_EQ(dropped[0], (std::vector<std::u16string>{u"/tmp/一.txt", u"/tmp/b c.txt"}));
            EXPECT_EQ(editor->DropFiles(), dropped[0]);
        } else {
            EXPECT_TRUE(dropped.empty());
        }
    }
}

TEST(OleDropDecision, FilesWinAndOnlyTextNeedsAWritableEditor) {
    using enum TOleDropAction;
    // Fields left out of a case keep their defaults, so the first one offers nothing and is
    // refused. InSelection alone changes nothing for outside text; only together with OwnDrag does
    // it keep the selection.
    struct TCase {
        TOleDropCase in;
        TOleDropDecision out;
    } cases[] = {
        {{}, {DROPEFFECT_NONE, None}},
        {{.OffersText = true, .OffersFiles = true, .ReadOnly = true}, {DROPEFFECT_COPY, DropFiles}},
        {{.OffersText = true, .ReadOnly = true}, {DROPEFFECT_NONE, None}},
        {{.OffersText = true, .InSelection = true}, {DROPEFFECT_COPY, InsertText}},
        {{.OffersText = true, .OwnDrag = true}, {DROPEFFECT_MOVE, MoveSelection}},
        {{.OffersText = true, .OwnDrag = true, .Ctrl = true}, {DROPEFFECT_COPY, CopySelection}},
        {{.OffersText = true, .OwnDrag = true, .InSelection = true},
         {DROPEFFECT_MOVE, KeepSelection}},
    };
    for (const TCase& c : cases) EXPECT_EQ(DecideOleDrop(c.in), c.out);
}

TEST_F(OleEditorTest, TextOverAReadOnlyEditorLeavesTheCaretWhereItWas) {
    SetText("abc\r\ndef");
    editor->SetRowCol(0, 1);
    editor->SetReadOnly(true);
    std::uint32_t effect = DROPEFFECT_COPY;
    drag.Target->DragEnter(TextData("x"), MK_LBUTTON, At(1, 2), effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    // Moving on does not bring the effect back, nor does the refused drag move the caret to show a
    // drop point.
    drag.Target->DragOver(MK_LBUTTON, At(1, 3), effect);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    EXPECT_EQ(Caret(), std::make_pair(0, 1));
}

TEST_F(OleEditorTest, WritableEditorShowsWhereTheTextWouldGoAndTakesItBackOnLeaving) {
    SetText("abc\r\ndef");
    editor->SetRowCol(0, 1);
    std::uint32_t effect = DROPEFFECT_COPY;
    // The caret serves as the mark of the drop point, so the editor has to remember (0, 1) from
    // before the drag to restore it on leaving.
    drag.Target->DragEnter(TextData("x"), MK_LBUTTON, At(1, 2), effect);
    EXPECT_EQ(Caret(), std::make_pair(1, 2));
    drag.Target->DragLeave();
    EXPECT_EQ(Caret(), std::make_pair(0, 1));
    EXPECT_EQ(Text(), "abc\r\ndef");
}

TEST_F(OleEditorTest, ADragLingeringOverTheEditorIsToldOnceAfterOneAndAHalfSeconds) {
    SetText("abc");
    std::uint32_t effect = DROPEFFECT_COPY;
    now = 10'000;
    drag.Target->DragEnter(TextData("x"), MK_LBUTTON, At(0, 1), effect);
    // Time runs from DragEnter at 10000. At 11500 exactly 1500 have passed, which is not yet
    // enough; 11501 is the first to count, and the later times must not tell it again.
    for (const std::uint64_t t : {11'000u, 11'500u, 11'501u, 12'000u, 15'000u}) {
        now = t;
        drag.Target->DragOver(MK_LBUTTON, At(0, 1), effect);
        EXPECT_EQ(lingered, t > 11'500 ? 1 : 0) << t;
    }
    drag.Target->DragLeave();
    // A new drag is timed afresh.
    drag.Target->DragEnter(TextData("x"), MK_LBUTTON, At(0, 1), effect);
    // The new drag entered at 15000, so 16600 is 1600 later and the event comes a second time.
    now += 1'600;
    drag.Target->DragOver(MK_LBUTTON, At(0, 1), effect);
    EXPECT_EQ(lingered, 2);
}

TEST_F(OleEditorTest, TheSelectionDraggedIntoAnotherProgramStaysWithTheViewAsBefore) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetText(text);
    Select(2, 0, 2, 4);
    const auto before = Caret();
    const int top = editor->TopRow();
    drag.EventSink()->MouseDown({platform::TMouseButton::mbLeft, 0, At(2, 1).X, At(2, 1).Y});
    drag.EventSink()->MouseUp({platform::TMouseButton::mbLeft, 0, At(2, 1).X, At(2, 1).Y});
    // The click inside the selection may have changed it, so "line" is selected again before the
    // drag.
    Select(2, 0, 2, 4);
    drag.Drag = [&](IDataObject& data) {
        // The drag passes over the editor, moving its caret, and leaves for the other program.
        auto arrived = TArrivedData::CopyOf(data);
        std::uint32_t effect = DROPEFFECT_COPY;
        drag.Target->DragEnter(arrived, MK_LBUTTON, At(5, 2), effect);
        EXPECT_EQ(editor->Row(), 5);
        drag.Target->DragLeave();
        // The other program reports a move, but nothing was dropped on this editor's own target,
        // so the text has to stay complete.
        return DROPEFFECT_MOVE;
    };
    editor->StartOleDrag();
    EXPECT_EQ(drag.Drags, 1);
    EXPECT_EQ(drag.OkEffects, DROPEFFECT_COPY | DROPEFFECT_MOVE);
    EXPECT_EQ(Text(), text);
    // Row 5 was only the caret's place during the pass; it has to return to row 2, where the
    // selection was made.
    EXPECT_EQ(editor->Row(), before.first);
    EXPECT_EQ(editor->TopRow(), top);
    EXPECT_FALSE(editor->OwnDropPending());
}

TEST_F(OleEditorTest, AHeldPressStartsTheDragOnlyIfTheMouseStayedNearIt) {
    const int cx = platform::GetSystemMetrics(platform::SM_CXDRAG);
    struct TCase {
        const char* what;
        int delay;
        // Pixels the cursor moves after the press. One below and one above the system's drag
        // distance are tried.
        int moveX;
        bool released;
        bool starts;
    } cases[] = {
        {"no delay starts at once", 0, 0, false, true},
        {"still after the delay", 300, 0, false, true},
        {"moved within the drag distance", 300, cx - 1, false, true},
        {"moved beyond the drag distance", 300, cx + 1, false, false},
        {"released before the delay ended", 300, 0, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetText("abc def");
        Select(0, 0, 0, 3);
        drag.Drags = 0;
        drag.Drag = nullptr;
        const TPoint press = At(0, 1);
        drag.SetCursorPos(press);
        editor->StartSelectionDrag(c.delay);
        if (c.delay > 0) {
            EXPECT_EQ(drag.Drags, 0);
            ASSERT_NE(editor->DragTimer(), nullptr);
            EXPECT_EQ(editor->DragTimer()->Interval(), c.delay);
        }
        drag.SetCursorPos({press.X + c.moveX, press.Y});
        if (c.released)
            drag.EventSink()->MouseUp({platform::TMouseButton::mbLeft, 0, press.X, press.Y});
        // Stands for the delay running out. A press given up earlier must not start a drag now.
        drag.FireTimers();
        EXPECT_EQ(drag.Drags, c.starts ? 1 : 0);
        EXPECT_TRUE(editor->DragRect().IsEmpty());
        // The timer is read in the case without delay too, so it has to exist by then and be off.
        EXPECT_FALSE(editor->DragTimer()->Enabled());
    }
}

TEST_F(OleEditorTest, TheEditorGoingTakesItsTargetFromTheWindow) {
    ASSERT_NE(drag.Target, nullptr);
    // A weak pointer does not keep the target alive, so it shows whether the editor or the window
    // still holds a share.
    const std::weak_ptr<platform::IDropTarget> target = drag.Target;
    std::vector<TFormatEtc> formats = editor->OleDragDrop().DropTarget()->FormatEtcList().Items();
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0].cfFormat, platform::cfHDrop);
    EXPECT_EQ(formats[1].cfFormat, platform::cfText);
    editor.reset();
    EXPECT_EQ(drag.Target, nullptr);
    EXPECT_TRUE(target.expired());
}

}  // namespace
}  // namespace tev::editorctl::testing
