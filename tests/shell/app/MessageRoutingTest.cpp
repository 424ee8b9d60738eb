/*
 * Checks how application messages are routed to editor windows. BroadcastOrder is tested alone on
 * a hand-made window list; the other tests open real test windows through the fixture. A test
 * window logs what it receives in `received`, so a test posts, pumps the queue and then compares
 * the log, while the close sent to all windows is checked without a pump. A payload that counts
 * its own destruction shows who frees it on each path.
 */
#include "shell/app/MessageRouting.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "shell/ShellFixture.h"

using namespace tev::shell;
using namespace tev::uikit;
using tev::platform::TWindowId;
using tev::test::TTestWindow;

namespace {

class MessageRoutingTest : public tev::test::ShellFixture {};

// A payload that says when it goes.
struct TCountedPayload : TMessagePayload {
    // Held by reference, so the counter must outlive every payload built on it.
    explicit TCountedPayload(int& freed) : freed_(freed) {}
    ~TCountedPayload() override { ++freed_; }
    int& freed_;
};

}  // namespace

TEST(BroadcastOrderTest, EachMessageReachesItsWindowsInItsOrder) {
    // Windows in the screen's form order: 1 and 3 compare windows, 4 waits in its close
    // question, 5 hidden.
    const std::vector<TRouteWindow> windows = {
        {1, true, true, true},   {2, false, true, true},   {3, true, true, true},
        {4, false, false, true}, {5, false, false, false}, {6, false, true, true},
    };
    // Each expected order is a filter plus a direction. Settings takes the windows with the second
    // flag set, 1, 2, 3 and 6, from the back: 6, 3, 2, 1. Close goes by the third flag, which also
    // lets in 4, and takes the compare windows from the back (3, 1), then the rest from the back
    // (6, 4, 2).
    struct Case {
        const char* what;
        TAppMessageId msg;
        // 0 leaves nobody out. Quit ignores the value: its case passes 6 and still expects 6 in
        // the order.
        TWindowId excluded;
        std::vector<TWindowId> order;
    } cases[] = {
        {"settings: last to first", WM_TEV_SETTINGSCHANGED, 0, {6, 3, 2, 1}},
        {"settings without the sender", WM_TEV_SETTINGSCHANGED, 3, {6, 2, 1}},
        {"maximise: first to last", WM_TEV_MAXIMIZE, 0, {1, 2, 3, 6}},
        {"restore without the requester", WM_TEV_RESTORE, 2, {1, 3, 6}},
        {"close: compare windows first, then the others, the waiting one too",
         WM_TEV_CLOSE,
         0,
         {3, 1, 6, 4, 2}},
        {"quit: no exclusion", WM_TEV_QUITAPP, 6, {3, 1, 6, 4, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BroadcastOrder(c.msg, windows, c.excluded), c.order) << c.what;
}

TEST_F(MessageRoutingTest, ABroadcastReachesTheWindowsThatMayTakeCommands) {
    TTestWindow* a = NewWindow();
    TTestWindow* b = NewWindow();
    TTestWindow* hidden = NewWindow();
    hidden->hide();
    // Opening a window logs messages too, so the logs are emptied to let the checks below compare
    // them whole.
    a->received.clear();
    b->received.clear();
    hidden->received.clear();
    PostToAllWindows(WM_TEV_SETTINGSCHANGED);
    // The last argument is the window to leave out, so `a` sees only the settings message.
    BroadcastToEditorWindows(WM_TEV_COLORSCHANGED, true, a);
    Pump();
    EXPECT_EQ(a->received, std::vector<TAppMessageId>{WM_TEV_SETTINGSCHANGED});
    EXPECT_EQ(b->received,
              (std::vector<TAppMessageId>{WM_TEV_SETTINGSCHANGED, WM_TEV_COLORSCHANGED}));
    EXPECT_TRUE(hidden->received.empty());

    // While the windows are closing, nothing goes out.
    App().AppClosing = true;
    PostToAllWindows(WM_TEV_SETTINGSCHANGED);
    Pump();
    // Still the two messages from before, so the third post was dropped.
    EXPECT_EQ(b->received.size(), 2u);
}

TEST_F(MessageRoutingTest, CloseReachesTheMostRecentWindowFirstAndCompareWindowsBeforeIt) {
    std::vector<TTestWindow*> asked;
    TTestWindow* first = NewWindow();
    TTestWindow* compare = NewWindow();
    compare->compare = true;
    TTestWindow* last = NewWindow();
    for (TTestWindow* w : {first, compare, last}) {
        w->modified = true;
        w->agreeToClose = false;
        // Records the order in which the windows ask, which is the order the close reached them.
        w->onSaveQuestion = [&](TTestWindow* self) { asked.push_back(self); };
    }
    SendToAllEditorWindows(WM_TEV_CLOSE);
    EXPECT_EQ(asked, (std::vector<TTestWindow*>{compare, last, first}));
    // Every window kept its document, so each is still there and takes messages again.
    EXPECT_EQ(EditorWindowCount(), 3);
    EXPECT_TRUE(CanMessageEditorWindow(last));

    // Agreed: they go, the compare window first.
    asked.clear();
    // They are still modified, so each asks again before it goes.
    for (TTestWindow* w : {first, compare, last}) w->agreeToClose = true;
    SendToAllEditorWindows(WM_TEV_CLOSE);
    // The windows have closed by now, so their pointers are only compared, not followed.
    EXPECT_EQ(asked, (std::vector<TTestWindow*>{compare, last, first}));
    EXPECT_EQ(EditorWindowCount(), 0);
}

TEST_F(MessageRoutingTest, APayloadForAWindowThatHasGoneIsFreed) {
    int freed = 0;
    TTestWindow* w = NewWindow();
    // Taken before the delete, since `w` can't be read afterwards.
    const TWindowId id = w->Id();
    // Posted while the window lives, then the window goes before the message arrives.
    EXPECT_TRUE(PostAppMessage(
        id, Message(WM_TEV_GOTOLINE, 0, 0, std::make_unique<TCountedPayload>(freed))));
    delete w;
    // Checked before the pump: the payload goes with its window, not when the queue is next worked
    // through.
    EXPECT_EQ(freed, 1);
    Pump();
    // Posted to a window that is already gone.
    EXPECT_FALSE(PostAppMessage(
        id, Message(WM_TEV_GOTOLINE, 0, 0, std::make_unique<TCountedPayload>(freed))));
    // A refused post still destroys the payload it was given, taking the count from 1 to 2.
    EXPECT_EQ(freed, 2);
    // Delivered: the receiver has it, and it goes with the message.
    TTestWindow* other = NewWindow();
    EXPECT_TRUE(PostAppMessage(
        other->Id(), Message(WM_TEV_GOTOLINE, 0, 0, std::make_unique<TCountedPayload>(freed))));
    Pump();
    EXPECT_EQ(other->received.back(), WM_TEV_GOTOLINE);
    EXPECT_EQ(freed, 3);
}

TEST_F(MessageRoutingTest, AFindRequestComesBackAsTheSearchItselfAndRemembersTheTarget) {
    TTestWindow* w = NewWindow();
    w->ExSearchOptions = tev::editorctl::ExOption(tev::editorctl::keNextEditor);
    PostAppMessage(w, Message(WM_TEV_FINDREQUEST, 7));
    Pump();
    // The log was not cleared, so the two opening messages come first. One pump delivers both the
    // request and the search that follows from it.
    EXPECT_EQ(w->received, (std::vector<TAppMessageId>{WM_TEV_SHOWED, WM_TEV_DEFERREDOPEN,
                                                       WM_TEV_FINDREQUEST, WM_TEV_DOFIND}));
    EXPECT_EQ(TNoBasicForm::SearchStartWindow(), w->Id());
    // Without the option the next request resets the remembered window to kNoWindow.
    w->ExSearchOptions = 0;
    PostAppMessage(w, Message(WM_TEV_REPLACEREQUEST));
    Pump();
    EXPECT_EQ(w->received.back(), WM_TEV_DOREPLACE);
    EXPECT_EQ(TNoBasicForm::SearchStartWindow(), tev::platform::kNoWindow);
}
