/*
 * Exercises the hidden form, which takes files from later starts of the editor and decides when
 * the program ends. A test builds a hand-over text from items and either passes it straight to
 * ReceiveHandOverText or sends it through the real socket from a second thread, while this thread
 * runs the events that answer it. The windows land in `made`, and a test reads what they loaded,
 * their jumps and the message boxes. Much of the work is only posted, so Pump has to run before
 * its results are checked, and several tests look before Pump on purpose to fix what has happened
 * by then.
 */
#include "shell/app/FormHidden.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QTimer>
#include <thread>

#include "common/LocalSocket.h"
#include "editorctl/base/KestoKeyMacro.h"
#include "platform/core/HandOver.h"
#include "platform/core/NativeText.h"
#include "shell/ShellFixture.h"
#include "shell/app/HandOverReceiver.h"

using namespace tev::shell;
using namespace tev::uikit;
using namespace std::chrono_literals;
using tev::platform::THandOverClient;
using tev::platform::TInstanceLock;
using tev::test::TTestWindow;

namespace {

class FormHiddenTest : public tev::test::ShellFixture {
protected:
    // Closes one item with its end mark, the characters *?\?*. Items are joined by plain
    // concatenation, so Item(a) + Item(b) is a hand-over of two files, and a switch such as /H=
    // stands inside the item, before the path.
    std::u16string Item(const std::u16string& name) { return name + u"*?\\?*"; }
};

// Sends one message from another thread while the test's event loop runs, and gives the
// answer (or -1 when the send failed).
int SendFromAnotherThread(std::uint32_t kind, const std::string& block) {
    // -2 means that nothing has come back yet. It differs from the -1 of a failure and from real
    // answers, so the loop below can wait on it; it is atomic because the sender writes it while
    // this thread reads it.
    std::atomic<int> answer = -2;
    std::thread sender([&] {
        THandOverClient client;
        if (!client.Connect(kInstanceLockName)) {
            answer = -1;
            return;
        }
        // The answer goes into a local first and is published by one store after Send has
        // returned, so the waiting loop never sees a half-finished result.
        std::uint32_t a = 0;
        answer = client.Send(
                     kind, block, a, [] { return true; }, 20ms)
                     ? static_cast<int>(a)
                     : -1;
    });
    // The receiver works on this thread, so blocking in join at once would leave the sender
    // without its answer. Each round handles events for up to about 10 ms and sleeps 2 ms, which
    // makes 500 rounds some six seconds at most unless a handler runs longer.
    for (int i = 0; i < 500 && answer == -2; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    // Joined even when the loop has given up: the thread holds references to this function's
    // locals. Both of its paths store a result before it ends, so -2 is never returned.
    sender.join();
    return answer;
}

}  // namespace

TEST_F(FormHiddenTest, AHandOverOpensTheFirstFileInTheEmptyWindowAndTheOthersInNewOnes) {
    const std::u16string a = W(File("a.txt")), b = W(File("b.txt")), c = W(File("c.txt"));
    TTestWindow* empty = NewWindow();
    // Three items in one text: the first fills the window that is already there, the other two get
    // windows of their own. The /H= prefix is taken off the path and shows up as hMark.
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(a) + Item(b) + Item(u"/H=" + c)));
    Pump();
    ASSERT_EQ(made.size(), 3u);
    ASSERT_EQ(empty->loaded.size(), 1u);
    EXPECT_EQ(empty->loaded[0].fileName, a);
    EXPECT_FALSE(empty->loaded[0].sameFileTest);
    EXPECT_EQ(made[1]->loaded.at(0).fileName, b);
    EXPECT_EQ(made[1]->loaded.at(0).encoding, tev::foundation::ccAuto);
    EXPECT_EQ(made[2]->loaded.at(0).fileName, c);
    EXPECT_TRUE(made[2]->loaded.at(0).hMark);
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(FormHiddenTest, AResultFileIsReadBeforeTheHandOverIsAnswered) {
    // Its sender deletes the file as soon as the hand-over is answered.
    const std::u16string result = W(File("kgr123456.tmp")), plain = W(File("plain.txt"));
    TTestWindow* first = NewWindow();
    const auto readInTheBackground = [](TTestWindow* w) {
        // Plays a read that goes on in the background: Loading stays set until a timer fires 50 ms
        // later on this same thread. ReceiveHandOverText can return with Loading cleared only if
        // it runs events until the read is over.
        w->Loading = true;
        QTimer::singleShot(50, w, [w] { w->Loading = false; });
    };
    first->onLoad = readInTheBackground;
    // Into the empty first window, and into a new window that loads once it is shown.
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(u"/S=" + result)));
    ASSERT_EQ(first->loaded.size(), 1u);
    EXPECT_EQ(first->loaded[0].fileName, result);
    EXPECT_FALSE(first->Loading);
    // The added "2" makes the name kgr123456.tmp2, which does not exist. The hand-over still
    // counts as received, though no window comes of it.
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(u"/S=" + result + u"2")));
    EXPECT_EQ(made.size(), 1u) << "a missing file opens nothing";
    const std::u16string second = W(File("kgr654321.tmp"));
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(u"/S=" + second)));
    ASSERT_EQ(made.size(), 2u);
    // Pump has not run since the hand-over, so the new window must have been told to load before
    // ReceiveHandOverText returned.
    ASSERT_EQ(made[1]->loaded.size(), 1u);
    EXPECT_EQ(made[1]->loaded[0].fileName, second);
    EXPECT_TRUE(made[1]->loaded[0].hMark);
    // Any other file loads after the answer, when its window is shown.
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(plain)));
    ASSERT_EQ(made.size(), 3u);
    EXPECT_TRUE(made[2]->loaded.empty());
    Pump();
    EXPECT_EQ(made[2]->loaded.size(), 1u);
}

TEST_F(FormHiddenTest, AJumpToAnOpenFileOnlyMovesItsCaret) {
    const std::u16string a = W(File("a.txt"));
    int asked = 0;
    // Counts the questions; the value returned matters only for the last hand-over, because the
    // jumps before it must not ask at all.
    SetSameFileDialog([&](auto*, auto*, const std::u16string&) { return ++asked; });
    Hidden().ReceiveHandOverText(Item(a));
    Pump();
    // The fields of a /G= item are parted by ->\<- and here are the path, "abc", an empty one,
    // 101, 12, an empty one and 5. The window is expected to get "abc" as its FindText and the
    // jump {12, 5}.
    Hidden().ReceiveHandOverText(
        Item(u"/G=" + a + u"->\\<-abc->\\<-->\\<-101->\\<-12->\\<-->\\<-5"));
    // The /I= item ends in its two numbers, and they reach the window swapped: "=7,30" becomes the
    // jump {30, 7}.
    Hidden().ReceiveHandOverText(Item(u"/I=" + a + u"=7,30"));
    Pump();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->jumps, (std::vector<std::pair<int, int>>{{12, 5}, {30, 7}}));
    EXPECT_EQ(made[0]->FindText, "abc");
    EXPECT_EQ(asked, 0);
    // Opened again without a jump: the same-file question decides.
    Hidden().ReceiveHandOverText(Item(a));
    EXPECT_EQ(asked, 1);
}

// A window made for a file counts as showing it before it has read it: the file opened again
// meanwhile is asked about instead of getting a window of its own, and another file does not
// take that window for an empty one.
TEST_F(FormHiddenTest, AFileWhoseWindowHasNotReadItYetCountsAsOpen) {
    const std::u16string a = W(File("a.txt")), b = W(File("b.txt"));
    int asked = 0;
    // Answer 3 neither makes another window nor reads the file again, so `made` and `loaded` below
    // show exactly what the three hand-overs did.
    SetSameFileDialog([&](auto*, auto*, const std::u16string&) {
        ++asked;
        return 3;
    });
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(a)));
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(a)));
    ASSERT_TRUE(Hidden().ReceiveHandOverText(Item(b)));
    ASSERT_EQ(made.size(), 2u);
    // No events have run yet, so the first window has its file assigned but not read. That is the
    // state in which the second hand-over had to recognise the file as open.
    EXPECT_TRUE(made[0]->LoadPending());
    EXPECT_EQ(asked, 1);
    Pump();
    ASSERT_EQ(made[0]->loaded.size(), 1u);
    EXPECT_EQ(made[0]->loaded[0].fileName, a);
    ASSERT_EQ(made[1]->loaded.size(), 1u);
    EXPECT_EQ(made[1]->loaded[0].fileName, b);
}

// Starts of one file at once: the hand-overs that reach the editor while its question is open
// take the answer given ("close and open again" reopens the file once), and are answered; a
// start after the answer asks again.
TEST_F(FormHiddenTest, HandOversOfAFileThatArriveWhileItsQuestionIsOpenTakeTheAnswer) {
    // The lock has to be held before AcceptHandOvers takes ownership of it, and clients find the
    // receiver by the same name.
    auto lock = std::make_unique<TInstanceLock>(kInstanceLockName);
    ASSERT_TRUE(lock->TryAcquire());
    ASSERT_TRUE(Hidden().AcceptHandOvers(std::move(lock)));
    std::string socket;
    ASSERT_TRUE(tev::platform::HandOverSocketPath(kInstanceLockName, socket));
    const std::u16string a = W(File("a.txt"));
    const std::string block = tev::platform::EncodeHandOverBlock(Item(a));
    // The message is put together by hand, a header with the kind and the block's size in bytes
    // and then the block, so that it can be sent without a client that waits for its answer.
    const std::string message =
        tev::platform::EncodeHandOverHeader(tev::platform::COPYDATA_TEV_COMMANDLINE,
                                            static_cast<std::uint32_t>(block.size())) +
        block;
    std::vector<int> meanwhile;
    int asked = 0;
    SetSameFileDialog([&](auto*, auto*, const std::u16string&) {
        // Only the first question sends more messages; they are written while the dialog callback
        // is still running, so all five are under way before the answer 1 is given. The sockets
        // stay open because their answers are read further down.
        if (++asked == 1)
            for (int i = 0; i < 5; ++i) {
                meanwhile.push_back(tev::test::RawConnect(socket));
                EXPECT_EQ(send(meanwhile.back(), message.data(), message.size(), 0),
                          static_cast<ssize_t>(message.size()));
            }
        return 1;
    });
    EXPECT_EQ(SendFromAnotherThread(tev::platform::COPYDATA_TEV_COMMANDLINE, block), 1);
    Pump();
    // The first hand-over opened the file without a question; this one finds it open and brings
    // the question up.
    EXPECT_EQ(SendFromAnotherThread(tev::platform::COPYDATA_TEV_COMMANDLINE, block), 1);
    Pump();
    ASSERT_EQ(meanwhile.size(), 5u);
    for (const int fd : meanwhile) {
        std::uint32_t answer = 0;
        // MSG_DONTWAIT makes a missing answer fail the test at once instead of hanging it: after
        // the Pump above, the four bytes must already be there.
        EXPECT_EQ(recv(fd, &answer, 4, MSG_DONTWAIT), 4);
        EXPECT_EQ(answer, 1u);
        close(fd);
    }
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->loaded.size(), 2u) << "read, then read again once";
    EXPECT_EQ(SendFromAnotherThread(tev::platform::COPYDATA_TEV_COMMANDLINE, block), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(made.size(), 1u);
}

// A folder named on the command line (or handed over by a later start) is refused as a folder,
// not reported missing.
TEST_F(FormHiddenTest, AFolderGivenAsAFileIsRefusedSayingItIsAFolder) {
    std::filesystem::create_directories(box_ / "notes");
    const std::u16string folder = W(box_ / "notes");
    Hidden().ReceiveHandOverText(Item(folder));
    Pump();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, folder + u"\r\nフォルダのため、ファイルとして読み込めません。");
    EXPECT_EQ(boxes_.boxes[0].type, tev::foundation::mtError);
    // The refusal still leaves one window behind, with nothing loaded into it.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->loaded.empty()) << "nothing read";
}

TEST_F(FormHiddenTest, AMissingFileIsReportedAndTheOtherFilesStillOpen) {
    const std::u16string missing = W(box_ / "missing.txt"), b = W(File("b.txt"));
    Hidden().ReceiveHandOverText(Item(missing) + Item(b));
    Pump();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, missing + u"\r\nファイルが存在しません。");
    EXPECT_EQ(boxes_.boxes[0].type, tev::foundation::mtError);
    // The box stood on a new empty window; only the first item may reuse a window, so the next
    // file has one of its own.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0]->loaded.empty());
    EXPECT_EQ(made[1]->loaded.at(0).fileName, b);
}

TEST_F(FormHiddenTest, AnEmptyHandOverOpensANewWindow) {
    Hidden().ReceiveHandOverText(u"");
    Pump();
    EXPECT_EQ(EditorWindowCount(), 1);
}

TEST_F(FormHiddenTest, ACancelledSaveQuestionKeepsTheProgramAndItsWindowAndItTakesFilesAgain) {
    TTestWindow* w = NewWindow();
    w->modified = true;
    // Stands for a user who answers the save question with Cancel.
    w->agreeToClose = false;
    Hidden().QuitApplication();
    // The quit has been asked for but its question comes only with Pump. In between, a hand-over
    // is turned down, so no file opens in a program about to end.
    EXPECT_FALSE(Hidden().ReceiveHandOverText(Item(W(File("x.txt")))));
    Pump();
    EXPECT_EQ(w->saveQuestions, 1);
    EXPECT_FALSE(terminated);
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_FALSE(App().AppClosing);
    EXPECT_FALSE(Hidden().Quitting());
    // After the cancelled quit, hand-overs are taken again. This empty one opens a window too,
    // which is why the loop below has to make every window in `made` agree.
    EXPECT_TRUE(Hidden().ReceiveHandOverText(u""));
    Pump();

    // Quit again, and agree.
    w->agreeToClose = true;
    for (TTestWindow* other : made) other->agreeToClose = true;
    Hidden().QuitApplication();
    Pump();
    EXPECT_EQ(EditorWindowCount(), 0);
    EXPECT_TRUE(terminated);
}

TEST_F(FormHiddenTest, QuitAllWindowsStopsAtACancelledQuestion) {
    TTestWindow* kept = NewWindow();
    TTestWindow* gone = NewWindow();
    kept->modified = true;
    kept->agreeToClose = false;
    PostAppMessage(&Hidden(), Message(WM_TEV_QUITAPP));
    Pump();
    // The unmodified window has closed while the one that refused remains, so a cancelled quit
    // does not bring back windows already gone.
    EXPECT_EQ(EditorWindows(), std::vector<TBasicEditorTevForm*>{kept});
    EXPECT_FALSE(App().QuitRequested);
    EXPECT_FALSE(terminated);
    (void)gone;
}

TEST_F(FormHiddenTest, TheSessionEndsOnlyWhenNoDocumentIsKept) {
    TTestWindow* w = NewWindow();
    w->modified = true;
    w->agreeToClose = false;
    // The answer is needed by the caller at once, so it is checked without Pump. A refusal must
    // also clear the closing flags, or the editor would go on behaving as if it were ending.
    EXPECT_FALSE(Hidden().SessionEndQuery());
    EXPECT_EQ(EditorWindowCount(), 1);
    EXPECT_FALSE(App().SessionEnding);
    EXPECT_FALSE(App().AppClosing);
    w->agreeToClose = true;
    EXPECT_TRUE(Hidden().SessionEndQuery());
    EXPECT_EQ(EditorWindowCount(), 0);
}

TEST_F(FormHiddenTest, TheLastWindowClosedQuitsUnlessTheProgramStaysResident) {
    TTestWindow* w = NewWindow();
    AppSettings().FExitStyle = 2;
    w->close();
    Pump();
    EXPECT_EQ(EditorWindowCount(), 0);
    // Resident needs a notification area; without one the program ends.
    EXPECT_EQ(terminated, !TFormHidden::TrayAvailable());
}

TEST_F(FormHiddenTest, TheReceiverAnswersOnlyAWholeMessageOfItsKind) {
    auto lock = std::make_unique<TInstanceLock>(kInstanceLockName);
    ASSERT_TRUE(lock->TryAcquire());
    ASSERT_TRUE(Hidden().AcceptHandOvers(std::move(lock)));
    const std::u16string a = W(File("a.txt"));
    const std::string good = tev::platform::EncodeHandOverBlock(Item(a));
    // The same text as `good`, as UTF-16 with the low byte first but without its terminator, so it
    // looks like a message that was cut off.
    std::string unterminated;
    for (char16_t ch : Item(a))
        unterminated += {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};

    // 0 is a refusal by a receiver that was reached; a failed connection or send would have given
    // -1.
    EXPECT_EQ(SendFromAnotherThread(0x12345, good), 0);
    EXPECT_EQ(SendFromAnotherThread(tev::platform::COPYDATA_TEV_COMMANDLINE, unterminated), 0);
    EXPECT_EQ(EditorWindowCount(), 0);
    EXPECT_EQ(SendFromAnotherThread(tev::platform::COPYDATA_TEV_COMMANDLINE, good), 1);
    Pump();
    ASSERT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(made[0]->PendingDocument().fileName, a);
    // While the windows close, a hand-over is refused so that its sender tries again.
    App().AppClosing = true;
    EXPECT_EQ(SendFromAnotherThread(tev::platform::COPYDATA_TEV_COMMANDLINE, good), 0);
    App().AppClosing = false;
    EXPECT_EQ(EditorWindowCount(), 1);
}

TEST_F(FormHiddenTest, ConnectionsThatSendNothingHoldUpNeitherTheEditorNorAHandOver) {
    auto lock = std::make_unique<TInstanceLock>(kInstanceLockName);
    ASSERT_TRUE(lock->TryAcquire());
    ASSERT_TRUE(Hidden().AcceptHandOvers(std::move(lock)));
    // Owning the clients here keeps their connections open until the test ends.
    std::vector<std::unique_ptr<THandOverClient>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_unique<THandOverClient>());
        ASSERT_TRUE(silent.back()->Connect(kInstanceLockName));
    }
    const std::u16string a = W(File("a.txt"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendFromAnotherThread(tev::platform::COPYDATA_TEV_COMMANDLINE,
                                    tev::platform::EncodeHandOverBlock(Item(a))),
              1);
    // Waiting on each silent connection in turn would take 40 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    Pump();
    ASSERT_EQ(EditorWindowCount(), 1);
    EXPECT_EQ(made[0]->PendingDocument().fileName, a);
}

TEST_F(FormHiddenTest, TheDisplaySettingsByExtensionTravelWithTheSettingsFile) {
    tev::prefs::TExtPrefsList& list = Hidden().ExtPrefs();
    list.Add().SetViewName("Web");
    list.Items(0).FileExtList().Add(".html");
    ASSERT_TRUE(Hidden().SaveExtPrefsList());
    const std::u16string file = W(box_ / "settings.ini");
    ASSERT_TRUE(Hidden().ExportSettings(file));

    // The emptied list is stored as well, so the entry checked below can only have come back
    // through the exported file.
    list.Clear();
    ASSERT_TRUE(Hidden().SaveExtPrefsList());
    ASSERT_TRUE(Hidden().ImportSettings(file, [](const auto&) { return true; }));
    // Imported into the list and stored, so the next start has it too.
    Hidden().LoadExtPrefsList();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).ViewName(), "Web");
    EXPECT_EQ(list.IndexOfFile(u"/x/index.html"), 0);
}

TEST_F(FormHiddenTest, TheSettingsMakeTheFountainLoaderAndItsResetReachesEveryWindow) {
    ASSERT_NE(Hidden().Fountains().FountainLoader(), nullptr);
    TTestWindow* a = NewWindow();
    TTestWindow* b = NewWindow();
    // Drops whatever arrived while the windows were being made, since the comparisons below demand
    // exactly one message in each.
    a->received.clear();
    b->received.clear();
    Hidden().Fountains().ResetFountainLoader();
    Pump();
    EXPECT_EQ(a->received, std::vector<TAppMessageId>{WM_TEV_COLORSCHANGED});
    EXPECT_EQ(b->received, std::vector<TAppMessageId>{WM_TEV_COLORSCHANGED});
}

namespace {

TEST_F(FormHiddenTest, TheLastRecordedMacroIsThereAgainInTheNextRun) {
    const std::string stream =
        "CN_CHAR: 48386, CharCode: 97, KeyData: 1, Shift: 0, Ctrl: 0, Alt: 0 // a\r\n";
    ASSERT_TRUE(Hidden().KeyMacro1().LoadFromStream(stream));
    // Writes the macro out before the form that holds it is destroyed; the new form has only the
    // stored state to go by.
    Hidden().Prefs().SaveSessionState();
    // Destroys the old form first. Assigning the new one directly would construct it while the old
    // one still existed, unlike a real restart.
    hidden_.reset();
    hidden_ = std::make_unique<TFormHidden>();
    hidden_->Create();
    EXPECT_EQ(Hidden().KeyMacro1().State(), tev::engine::TKeyMacro::msHeld);
    EXPECT_EQ(Hidden().KeyMacro1().SaveToStream(), stream);
}

}  // namespace
