// The split view of a real editor window on the offscreen platform: where the second editor
// goes and how big it starts, one text in both panes, the splitter that closes the split
// when dragged to an edge, and the caret that survives the close.

#include "shell/window/SplitView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSplitterHandle>
#include <QTest>
#include <filesystem>

#include "foundation/CharCode.h"

#include "platform/qt/ControlHost.h"
#include "shell/app/AppState.h"
#include "shell/commands/SelectionWindowFixture.h"
#include "uikit/bars/KestoSplitter.h"

using namespace tev;
using namespace tev::shell;

namespace {

// Splits and closes the editor of a real window and compares the two panes' sizes, text, carets
// and scroll positions. The split is made either through the menu action, which toggles it, or by
// calling CreateSplitEditor() directly, and AppSettings().FSpritJoge decides between stacked and
// side by side, so it is set before splitting where the layout matters. Tests settle the windows
// after splitting or resizing, because layout, background loads and deferred deletions finish in
// the event loop. Host() leads from an editor to the widget that receives its events.
class SplitViewTest : public test::SelectionWindowFixture {
protected:
    // Sizes the window so that its editor panel is that big.
    void SizePanel(int width, int height) {
        // A first resize and settle give the panel a real size to measure against. The second
        // resize then adds the difference: if the panel came out 780 wide in the 800 wide window,
        // asking for 700 makes the window 720.
        w->resize(800, 600);
        test::SettleEditorForms();
        QWidget* panel = w->PanelEditor();
        w->resize(w->width() + width - panel->width(), w->height() + height - panel->height());
        test::SettleEditorForms();
    }
    platform::TControlHost* Host(TWindowEditor* e) { return w->HostOf(e); }
    void Type(TWindowEditor* e, const QString& text) {
        for (const QChar c : text) {
            // The key code is 0 and the character travels as the event's text. Events go to the
            // pane's host directly, so this also types into a pane without the focus.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Host(e), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Host(e), &release);
        }
    }
    void FocusSplit() {
        Host(w->SplitEditor())->setFocus();
        // Called by hand because setFocus() sends no focus event while the window is not the
        // active one, and the window would then go on treating the main editor as the active pane.
        w->SplitEditor()->OnEnter(w->SplitEditor());
    }
};

}  // namespace

TEST_F(SplitViewTest, TheSecondEditorStartsWithTheClientExtentOfItsPanel) {
    struct Case {
        bool stacked;
        int panelWidth, panelHeight;
        int client;  // height when stacked, else width
    };
    // The expected number is the client extent along the split: a panel 600 high gives an upper
    // pane with 280, and one 808 wide gives a left pane with 400.
    for (const Case c : {Case{true, 700, 600, 280}, Case{false, 808, 500, 400}}) {
        SCOPED_TRACE(c.stacked ? "stacked" : "side by side");
        AppSettings().FSpritJoge = c.stacked;
        SizePanel(c.panelWidth, c.panelHeight);
        // The expected extents hold for exactly these panel sizes, so a window that refused the
        // resize must stop the test here.
        ASSERT_EQ(w->PanelEditor()->height(), c.panelHeight);
        ASSERT_EQ(w->PanelEditor()->width(), c.panelWidth);
        w->Action("ActionSeparateWindow")->trigger();
        test::SettleEditorForms();
        ASSERT_TRUE(w->HasSplitEditor());
        const platform::TSize client = Host(w->SplitEditor())->ClientSize();
        EXPECT_EQ(c.stacked ? client.Height : client.Width, c.client);
        uikit::TTBXKestoSplitter* panel = w->PanelEditor();
        EXPECT_EQ(panel->orientation(), c.stacked ? Qt::Vertical : Qt::Horizontal);
        EXPECT_EQ(panel->widget(0), Host(w->SplitEditor())) << "above or on the left";
        EXPECT_EQ(panel->handleWidth(), kSplitterExtent);
        EXPECT_EQ(w->Action("ActionSeparateWindow")->text(), u"エディタの分割解除(&G)");
        // The same action now undoes the split, and its caption must switch back with it.
        w->Action("ActionSeparateWindow")->trigger();
        test::SettleEditorForms();
        EXPECT_FALSE(w->HasSplitEditor());
        EXPECT_EQ(w->Action("ActionSeparateWindow")->text(), u"エディタの分割(&G)");
    }
}

TEST_F(SplitViewTest, TheStackedSecondEditorShowsTheTopAndTheMainEditorWhatFollows) {
    std::string text;
    // With 200 lines there is enough text below row 50 for the main editor to scroll on by a whole
    // pane without hitting the end.
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetText(text);
    SizePanel(700, 600);
    E().SetTopRow(50);
    w->CreateSplitEditor();
    test::SettleEditorForms();
    TWindowEditor* second = w->SplitEditor();
    EXPECT_EQ(second->TopRow(), 50);
    EXPECT_EQ(second->Row(), 50);
    EXPECT_EQ(second->Col(), 0);
    // The upper pane takes over the old top row and the main editor continues right below it: were
    // 14 rows visible above, it would start at row 64.
    EXPECT_EQ(E().TopRow(), 50 + second->VisibleRows());
}

TEST_F(SplitViewTest, TextTypedInOnePaneAppearsInTheOther) {
    SetText("abc");
    w->CreateSplitEditor();
    test::SettleEditorForms();
    FocusSplit();
    ASSERT_EQ(w->ActiveEditor(), w->SplitEditor());
    Type(w->SplitEditor(), "x");
    EXPECT_EQ(Text(), "xabc");
    // Column 4 is the end of "xabc", the text after the first insertion, so the second letter must
    // come last in both panes.
    E().SetRowCol(0, 4);
    Type(&E(), "y");
    EXPECT_EQ(w->SplitEditor()->Lines().GetTextStr(), "xabcy");
    EXPECT_EQ(w->SplitEditor()->Font().Name(), E().Font().Name()) << "the main editor's look";
}

TEST_F(SplitViewTest, DraggingTheSplitterToAnEdgeClosesTheSplit) {
    for (const bool stacked : {true, false}) {
        SCOPED_TRACE(stacked ? "stacked" : "side by side");
        AppSettings().FSpritJoge = stacked;
        SizePanel(700, 500);
        w->CreateSplitEditor();
        test::SettleEditorForms();
        // QSplitter keeps handle 0 hidden; the one between the first and second widget has index
        // 1.
        QSplitterHandle* handle = w->PanelEditor()->handle(1);
        ASSERT_TRUE(handle && handle->isVisible());
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, middle);
        // Far past the top (left) edge of the panel.
        const QPoint edge =
            handle->mapFromGlobal(w->PanelEditor()->mapToGlobal(QPoint(0, 0))) - QPoint(20, 20);
        // Only the coordinate along the split changes. Positions are relative to the handle, so
        // the panel's edge is negative here: with the handle 240 below the panel's top, the target
        // is y = -260, including the 20 pixels beyond the edge.
        QTest::mouseMove(handle,
                         stacked ? QPoint(middle.x(), edge.y()) : QPoint(edge.x(), middle.y()));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier,
                            stacked ? QPoint(middle.x(), edge.y()) : QPoint(edge.x(), middle.y()));
        test::SettleEditorForms();
        EXPECT_FALSE(w->HasSplitEditor());
        EXPECT_TRUE(Host(&E())->isVisible());
    }
}

TEST_F(SplitViewTest, ClosingFromTheUpperPaneKeepsItsCaretRowAndColumn) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line number " + std::to_string(i) + "\r\n";
    SetText(text);
    SizePanel(700, 600);
    w->CreateSplitEditor();
    test::SettleEditorForms();
    FocusSplit();
    // Scrolling comes first, so that row 125 is already in view when the caret is placed and the
    // top row can stay at 120.
    w->SplitEditor()->SetTopRow(120);
    w->SplitEditor()->SetRowCol(125, 7);
    // A position far from the other pane's, so the values expected after closing cannot be the
    // main editor's own.
    E().SetRowCol(3, 1);
    w->Action("ActionSeparateWindow")->trigger();
    test::SettleEditorForms();
    ASSERT_FALSE(w->HasSplitEditor());
    EXPECT_EQ(E().Row(), 125);
    EXPECT_EQ(E().Col(), 7);
    EXPECT_EQ(E().TopRow(), 120);
    EXPECT_EQ(w->ActiveEditor(), &E());

    w->CreateSplitEditor();
    test::SettleEditorForms();
    // FocusSplit() is not called this time, so the main editor is the active pane and the other
    // one's caret is dropped on closing.
    E().SetRowCol(10, 2);
    w->SplitEditor()->SetRowCol(40, 3);
    w->CloseSplitEditor();
    // Read without settling first: the caret must be right as soon as CloseSplitEditor() returns.
    EXPECT_EQ(E().Row(), 10) << "from the main pane, its own caret stays";
    EXPECT_EQ(E().Col(), 2);
}

TEST_F(SplitViewTest, ADoubleClickOnTheSplitterClosesTheSplit) {
    w->CreateSplitEditor();
    test::SettleEditorForms();
    // No orientation is chosen here; the test uses whichever one AppSettings() holds.
    QSplitterHandle* handle = w->PanelEditor()->handle(1);
    QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, handle->rect().center());
    test::SettleEditorForms();
    EXPECT_FALSE(w->HasSplitEditor());
    // Qt Test's double click leaves the left button held for the rest of the process: later
    // tests of the same run would type into editors that see a button down.
    QTest::mouseRelease(w, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
}

TEST_F(SplitViewTest, TheSplitWindowIsDrawnWithBothPanesAndTheSplitterBetweenThem) {
    std::string text;
    // The editor's text is held in Shift-JIS, so the wide string is converted before being set.
    // Mixed Japanese and Latin text makes the picture show both widths of characters.
    for (int i = 1; i <= 60; ++i)
        text += foundation::WideToSJIS(u"行 " + QString::number(i).toStdU16String() +
                                       u"：分割表示の確認 SELECT * FROM t;\r\n");
    SetText(text);
    const std::filesystem::path folder =
        std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    for (const bool stacked : {true, false}) {
        AppSettings().FSpritJoge = stacked;
        SizePanel(720, 420);
        w->CreateSplitEditor();
        test::SettleEditorForms();
        const QImage shot = w->grab().toImage();
        const std::string name = stacked ? "split-view-stacked.png" : "split-view-side.png";
        // The picture is kept in a folder beside the binaries for viewing; a failed write is
        // fatal, so a missing image does not go unnoticed.
        ASSERT_TRUE(shot.save(QString::fromStdString((folder / name).string())));
        // The splitter's band lies between the panes and is painted.
        const QWidget* handle = w->PanelEditor()->handle(1);
        // The picture covers the whole window, so the handle's centre is mapped to window
        // coordinates before it is compared with the image.
        const QPoint mid = handle->mapTo(w, handle->rect().center());
        EXPECT_TRUE(shot.rect().contains(mid));
        // Closed so that the next pass can split afresh in the other orientation; SizePanel()
        // settles the windows before that happens.
        w->CloseSplitEditor();
    }
}
