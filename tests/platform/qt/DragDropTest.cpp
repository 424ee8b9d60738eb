// Drag and drop in the window: a drop of the desktop's text and files reaches the
// registered target as Shift-JIS text and a dropped-files list, a drag the target cannot
// take is refused, and a data object becomes MIME data for a drag that starts here.

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "QtTestApp.h"
#include "engine/editor/OleDragDrop.h"
#include "foundation/CharCode.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtDragDrop.h"

using namespace tev;
using namespace tev::platform;

namespace {

TFormatEtc Format(TClipFormat format) {
    return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

class DragDropTest : public ::testing::Test {
protected:
    DragDropTest() {
        host.resize(200, 100);
        host.show();
        target->OnDragEnter = [this](auto, std::uint32_t, TPoint, std::uint32_t&) { ++enters; };
        target->OnDrop = [this](std::shared_ptr<IDataObject> d, std::uint32_t, TPoint p,
                                std::uint32_t& effect) {
            dropped = d;
            at = p;
            effect = DROPEFFECT_MOVE;
        };
    }
    // Enter, move and drop at (x, y); the drop's accepted action.
    Qt::DropAction DragAndDrop(QMimeData& mime, int x, int y) {
        QDragEnterEvent enter(QPoint(x, y), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&host, &enter);
        if (!enter.isAccepted()) return Qt::IgnoreAction;
        QDragMoveEvent move(QPoint(x, y), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&host, &move);
        QDropEvent drop(QPointF(x, y), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton,
                        Qt::NoModifier);
        QApplication::sendEvent(&host, &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }

    QApplication& app = tev::testing::QtTestApp();  // before any widget
    TControlHost host;
    std::shared_ptr<engine::TDropTarget> target = std::make_shared<engine::TDropTarget>();
    std::shared_ptr<IDataObject> dropped;
    TPoint at;
    int enters = 0;
};

TEST_F(DragDropTest, DroppedTextAndFilesReachTheTargetInTheEnginesForms) {
    target->FormatEtcList().Add(Format(cfText));
    host.RegisterDragDrop(target);
    EXPECT_TRUE(host.acceptDrops());
    QMimeData mime;
    mime.setText(QString::fromUtf16(u"日本\nabc"));
    mime.setUrls({QUrl::fromLocalFile("/tmp/one.txt")});
    EXPECT_EQ(DragAndDrop(mime, 30, 40), Qt::MoveAction) << "the target's effect";
    ASSERT_TRUE(dropped);
    EXPECT_EQ(at, (TPoint{30, 40}));
    TStgMedium m;
    ASSERT_EQ(dropped->GetData(Format(cfText), m), S_OK);
    EXPECT_EQ(m.hGlobal, foundation::WideToSJIS(u"日本\r\nabc") + '\0');
    ASSERT_EQ(dropped->GetData(Format(cfHDrop), m), S_OK);
    std::vector<std::u16string> files;
    engine::DragQueryFileList(m.hGlobal, files);
    EXPECT_EQ(files, std::vector<std::u16string>{u"/tmp/one.txt"});
}

TEST_F(DragDropTest, ADragTheTargetCannotTakeIsRefused) {
    target->FormatEtcList().Add(Format(cfText));
    host.RegisterDragDrop(target);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/one.txt")});
    EXPECT_EQ(DragAndDrop(mime, 10, 10), Qt::IgnoreAction);
    EXPECT_EQ(enters, 0);
    EXPECT_FALSE(dropped);
    host.RegisterDragDrop(nullptr);
    EXPECT_FALSE(host.acceptDrops());
}

TEST_F(DragDropTest, ADataObjectBecomesMimeDataForADragStartedHere) {
    engine::TTextDataObject text(foundation::WideToSJIS(u"文字\r\nx"));
    const std::string box = "TEditor Box Type";
    text.FormatEtcList().Add(Format(RegisterClipboardFormat(box)));
    // The marker renders the same text; the data object renders any format of its list.
    std::unique_ptr<QMimeData> mime(MimeDataFromDataObject(text));
    EXPECT_EQ(mime->text(), QString::fromUtf16(u"文字\nx"));
    EXPECT_TRUE(mime->hasFormat(ClipboardMimeType(box)));

    // And back: what the window reads of that MIME data.
    TMimeDataObject back(*mime);
    EXPECT_EQ(back.QueryGetData(Format(RegisterClipboardFormat(box))), S_OK);
    EXPECT_EQ(back.QueryGetData(Format(cfHDrop)), DV_E_FORMATETC);
}

TEST(DragDropEffects, KeyStatesAndEffectsTranslateBothWays) {
    EXPECT_EQ(KeyStateOf(Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier),
              MK_LBUTTON | MK_CONTROL | MK_SHIFT);
    EXPECT_EQ(EffectsOf(Qt::CopyAction | Qt::LinkAction), DROPEFFECT_COPY | DROPEFFECT_LINK);
    EXPECT_EQ(ActionsOf(DROPEFFECT_MOVE), Qt::DropActions(Qt::MoveAction));
    EXPECT_EQ(ActionOf(DROPEFFECT_COPY | DROPEFFECT_MOVE), Qt::CopyAction);
    EXPECT_EQ(ActionOf(DROPEFFECT_NONE), Qt::IgnoreAction);
}

}  // namespace
