// Finding and replacing in real editor windows on temp files, the requests posted as the
// find and replace dialogs post them: the confirmation run on Shift-JIS text, the run over
// every window, and the histories. The message boxes and the confirmation box are answered
// by script.

#include "shell/commands/FindCommands.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CharCode.h"
#include "platform/core/UserOnlyFiles.h"
#include "platform/qt/MainThreadWakeup.h"
#include "shell/ShellFixture.h"
#include "shell/app/StartUp.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;
using editorctl::ExOption;
using engine::SearchOptionBit;

namespace {

// Find texts and document texts are Shift-JIS bytes in the editor, so the wide literals of the
// tests pass through here first.
std::string S(std::u16string_view wide) {
    return fnd::WideToSJIS(wide);
}

// Ordinary message boxes arrive through the owned-message function and the replace confirmation
// through the modal hook. Both end in Answer, so they draw on one queue of answers in the order
// they appear. The list asked holds the texts of both kinds, confirmations only those of the
// second.
class FindCommandsTest : public test::ShellFixture {
protected:
    FindCommandsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
        fnd::SetShowOwnedMessage(
            [this](fnd::TMessageOwner, std::u16string_view text, fnd::TMsgDlgType,
                   fnd::TMsgDlgButtons buttons) { return Answer(std::u16string(text), buttons); });
        uikit::SetModalHook([this](QDialog& dialog) {
            auto* form = dynamic_cast<uikit::TKestoMessageForm*>(&dialog);
            // Any other dialog is dismissed at once, so that it cannot leave the test waiting.
            if (!form) return int(QDialog::Rejected);
            confirmations.push_back(form->Text());
            // The test's callback gets the form before the answer is given, while the run is still
            // waiting on the box.
            if (onConfirm) onConfirm(*form);
            return Answer(form->Text(), fnd::mbCancel);
        });
    }
    ~FindCommandsTest() override {
        // Both hooks capture this fixture, so they must be taken out before it is gone.
        uikit::SetModalHook({});
        fnd::SetShowOwnedMessage({});
    }

    // The text is logged first, so onAsk receives 1 for the first box. With no scripted answer
    // left, the default of the offered buttons is given, which for the question about the next
    // window means going on.
    fnd::TModalResult Answer(std::u16string text, fnd::TMsgDlgButtons buttons) {
        asked.push_back(std::move(text));
        if (onAsk) onAsk(asked.size());
        if (answers.empty()) return fnd::DefaultButtonResult(buttons);
        // The answer is copied out before the pop, which destroys the queue's element.
        const fnd::TModalResult answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // A window showing a temp file with that Shift-JIS text.
    TEditorForm* OpenForm(const std::string& name, const std::string& text) {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        // The new window has to finish its own posted work before a file is opened in it, and the
        // load then needs a second settling.
        Settle();
        TOpenRequest request;
        request.fileName = W(File(name, text));
        w->OpenDocumentFile(request);
        Settle();
        return w;
    }
    // Lets the posted messages run until no window loads any more.
    static void Settle() { test::SettleEditorForms(); }
    static std::string Text(const TEditorForm* w) { return w->MainEditor()->Lines().GetTextStr(); }

    // The request a dialog writes into the window and posts.
    static void Request(TEditorForm* w, uikit::TAppMessageId msg, const std::string& find,
                        const std::string& with, editorctl::TKestoExSearchOptions ex,
                        engine::TSearchOptions options) {
        // The handler takes texts and options from the window's fields, so they are all set before
        // the message is posted. The message is only handled while Settle runs, and the whole run
        // with its boxes is over when this returns.
        w->FindText = w->FindTextTyped = find;
        w->ReplaceText = with;
        w->ExSearchOptions = ex;
        w->SearchOptions = options;
        uikit::PostAppMessage(w, uikit::Message(msg, w->RequestParam(w->MainEditor())));
        Settle();
    }

    std::deque<fnd::TModalResult> answers;
    std::vector<std::u16string> asked;
    std::vector<std::u16string> confirmations;
    std::function<void(uikit::TKestoMessageForm&)> onConfirm;
    std::function<void(std::size_t)> onAsk;  // with the number of the box
};

// Closes the window for good at once, as the user's close does once its loop has run.
void CloseNow(TEditorForm* w) {
    // An unmodified document closes without the save question, which would otherwise use up a
    // scripted answer.
    w->MainEditor()->SetModified(false);
    // The guarded pointer turns null when the window is destroyed, which tells a real deletion
    // from mere hiding.
    QPointer<TEditorForm> alive(w);
    w->close();
    QCoreApplication::sendPostedEvents(w);
    // Qt holds deferred deletions back until control returns to the event loop, so they are asked
    // for by name here. This lets a window vanish in the middle of a running command.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive.isNull());
}

const editorctl::TKestoExSearchOptions kNext = ExOption(editorctl::keNextEditor);
const engine::TSearchOptions kDown = SearchOptionBit(engine::sfrDown);
const engine::TSearchOptions kAll = SearchOptionBit(engine::sfrReplaceAll);
// This is the full set for a confirmed run: replace, through the whole text, asking at each hit.
const engine::TSearchOptions kConfirm =
    SearchOptionBit(engine::sfrReplace) | SearchOptionBit(engine::sfrReplaceAll) |
    SearchOptionBit(engine::sfrReplaceConfirm) | SearchOptionBit(engine::sfrReplaceAllFile);

TEST_F(FindCommandsTest, ASearchOverEveryWindowAsksAtEachEndAndReportsBackAtTheFirst) {
    TEditorForm* w1 = OpenForm("one.txt", "abc");
    TEditorForm* w2 = OpenForm("two.txt", "xqx");
    TEditorForm* w3 = OpenForm("three.txt", "zzz");
    const std::u16string ask = u"ファイルの最後まで検索しました。\r\n次のエディタも検索しますか？";

    // "abc" has no hit, so the run asks at its end, goes on to the second window and stops at the
    // "q" there.
    Request(w1, uikit::WM_TEV_FINDREQUEST, "q", "", kNext, kDown);
    ASSERT_EQ(asked, std::vector<std::u16string>{ask});
    EXPECT_EQ(TNoBasicForm::SearchStartWindow(), w1->Id());
    // The second window has a hit, where the run stops.
    EXPECT_EQ(w2->MainEditor()->GetSelText(), "q");

    // No further "q" follows in the second window and none is in the third, so one more question
    // comes before the run is back at the window it started from.
    FindNextCommand(*w2);
    Settle();
    EXPECT_EQ(asked,
              (std::vector<std::u16string>{ask, ask, u"\"q\"\r\nですべての画面を検索しました。"}));
    // The remembered start and the option in each window are cleared at the end; if they stayed, a
    // later search would take itself for part of this run.
    EXPECT_EQ(TNoBasicForm::SearchStartWindow(), platform::kNoWindow);
    for (TEditorForm* w : {w1, w2, w3})
        EXPECT_FALSE(editorctl::HasExOption(w->ExSearchOptions, editorctl::keNextEditor));
}

TEST_F(FindCommandsTest, AReplaceAllOverEveryWindowReportsTheTotalBackAtTheFirst) {
    TEditorForm* w1 = OpenForm("one.txt", "a a");
    TEditorForm* w2 = OpenForm("two.txt", "a");
    TEditorForm* w3 = OpenForm("three.txt", "aa");

    // Each box gives the count of its own window, 2, 1 and 2, and the last one adds the total of
    // 5. No answers are scripted, so the defaults carry the run on.
    Request(w1, uikit::WM_TEV_REPLACEREQUEST, "a", "b", kNext, kAll);
    EXPECT_EQ(Text(w1), "b b");
    EXPECT_EQ(Text(w2), "b");
    EXPECT_EQ(Text(w3), "bb");
    EXPECT_EQ(asked,
              (std::vector<std::u16string>{
                  u"2個の置き換えを実行しました。\r\n次のエディタも置換しますか？",
                  u"1個の置き換えを実行しました。\r\n次のエディタも置換しますか？",
                  u"2個の置き換えを実行しました。\r\n\r\nすべてのファイルを置換しました。\r\n"
                  u"トータルで5個の置き換えを実行しました。"}));
}

TEST_F(FindCommandsTest, DecliningTheNextWindowEndsTheRunThere) {
    TEditorForm* w1 = OpenForm("one.txt", "a");
    TEditorForm* w2 = OpenForm("two.txt", "a");
    // One refusal is enough: the first window keeps its replacement, and the second is never
    // touched.
    answers = {fnd::mrCancel};
    Request(w1, uikit::WM_TEV_REPLACEREQUEST, "a", "b", kNext, kAll);
    EXPECT_EQ(Text(w1), "b");
    EXPECT_EQ(Text(w2), "a");
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(editorctl::HasExOption(w1->ExSearchOptions, editorctl::keNextEditor));
}

TEST_F(FindCommandsTest, ASingleWindowReplaceAllTellsItsCount) {
    TEditorForm* w = OpenForm("one.txt", "a a a");
    Request(w, uikit::WM_TEV_REPLACEREQUEST, "a", "bc", 0, kAll);
    EXPECT_EQ(Text(w), "bc bc bc");
    EXPECT_TRUE(w->MainEditor()->Modified());
    EXPECT_EQ(asked, std::vector<std::u16string>{u"3個の置き換えを実行しました。"});
    // The fast replacement alike.
    asked.clear();
    // The text is now "bc bc bc", so the second run also has three hits and must report the same
    // count by the other route.
    Request(w, uikit::WM_TEV_REPLACEREQUEST, "bc", "d", ExOption(editorctl::keFastReplace),
            kAll | SearchOptionBit(engine::sfrReplaceAllFile));
    EXPECT_EQ(Text(w), "d d d");
    EXPECT_EQ(asked, std::vector<std::u16string>{u"3個の置き換えを実行しました。"});
}

// Each script is the list of answers in order. With No, Yes, No on "あxあxあ" only the middle hit
// changes, three boxes are shown and the count is 1. All needs no further box: after No and All,
// two hits are replaced with two confirmations.
TEST_F(FindCommandsTest, TheConfirmationScriptDecidesEachHit) {
    const fnd::TModalResult Y = fnd::mrYes, N = fnd::mrNo, C = fnd::mrCancel, A = uikit::mrAll;
    struct Case {
        const char* name;
        std::u16string text, find;
        bool regexp;
        std::vector<fnd::TModalResult> script;
        std::u16string result;
        int count;
        std::size_t confirmations;
    } cases[] = {
        {"yes to each", u"あxあxあ", u"あ", false, {Y, Y, Y}, u"いxいxい", 3, 3},
        {"no skips a hit", u"あxあxあ", u"あ", false, {N, Y, N}, u"あxいxあ", 1, 3},
        // No steps a whole double-byte character on: the declined hit is not found again.
        {"no steps past a double-byte start", u"ああ", u"あ", false, {N, Y}, u"あい", 1, 2},
        {"all replaces the rest", u"あxあxあ", u"あ", false, {N, A}, u"あxいxい", 2, 2},
        {"cancel stops at once", u"あxあxあ", u"あ", false, {Y, C}, u"いxあxあ", 1, 2},
        // Empty matches are no hits: the run ends instead of standing still.
        {"only empty matches", u"ああ", u"x*", true, {}, u"ああ", 0, 0},
        {"empty matches between hits", u"あxあx", u"x*", true, {Y, Y}, u"あいあい", 2, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a window and a file name of its own, so neither caret nor undo state is
        // carried over.
        TEditorForm* w = OpenForm("c" + std::to_string(n++) + ".txt", S(c.text));
        answers.assign(c.script.begin(), c.script.end());
        asked.clear();
        confirmations.clear();
        // The run is started directly here and not by a posted request, so the window's find text
        // is filled in by hand.
        w->FindText = w->FindTextTyped = S(c.find);
        const auto ex =
            c.regexp ? ExOption(editorctl::keRegexp) : editorctl::TKestoExSearchOptions(0);
        const std::int64_t count =
            ReplaceInEditor(*w, S(c.find), S(u"い"), 0, w->MainEditor(), ex, kConfirm);
        EXPECT_EQ(Text(w), S(c.result));
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(confirmations.size(), c.confirmations);
        // The confirmation run has no count box of its own, "すべて" included.
        EXPECT_EQ(asked.size(), c.confirmations);
        // A leftover answer would mean that the run ended before the script did.
        EXPECT_TRUE(answers.empty());
    }
}

TEST_F(FindCommandsTest, TheConfirmationAsksWithTheExpandedReplacementAndKeepsItsPlace) {
    TEditorForm* w = OpenForm("one.txt", "ab&c");
    // With this setting on, the place of the confirmation box is kept in the window between runs.
    AppSettings().FFixReplaceDialog = true;
    onConfirm = [](uikit::TKestoMessageForm& form) {
        // The hook stands in for the modal loop, so nobody else shows the form; it has to be
        // visible for the screenshot and the move.
        form.show();
        const std::filesystem::path folder =
            std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
        std::filesystem::create_directories(folder);
        form.grab().save(QString::fromStdString((folder / "replace-confirmation.png").string()));
        // Yes, No, Cancel and All, the last captioned for the run's rest.
        for (int button : {0, 1, 3, 7}) EXPECT_NE(form.Button(button), nullptr) << button;
        form.move(123, 77);
    };
    // Declining leaves "ab&c" as it is, so the second run below meets the same hit and asks again.
    answers = {fnd::mrNo};
    ReplaceInEditor(*w, "&", "+", 0, w->MainEditor(), 0, kConfirm);
    ASSERT_EQ(confirmations.size(), 1u);
    EXPECT_EQ(confirmations[0], u"'&' を\r\n'+' に 置き換えますか？");
    EXPECT_EQ(w->ReplaceDialogLeft, 123);
    EXPECT_EQ(w->ReplaceDialogTop, 77);
    // The next box opens where the last one stood.
    QPoint opened;
    onConfirm = [&](uikit::TKestoMessageForm& form) { opened = form.pos(); };
    answers = {fnd::mrCancel};
    ReplaceInEditor(*w, "&", "+", 0, w->MainEditor(), 0, kConfirm);
    EXPECT_EQ(opened, QPoint(123, 77));
}

TEST_F(FindCommandsTest, AConfirmationRunShowsTheBusyCursorAndAClosedWindowEndsIt) {
    TEditorForm* w = OpenForm("one.txt", "a a a");
    std::vector<Qt::CursorShape> shapes;
    onConfirm = [&](uikit::TKestoMessageForm&) {
        // The user answers with the ordinary cursor, under which the run's hourglass waits.
        shapes.push_back(QApplication::overrideCursor()->shape());
        // The top cursor is taken off to see the one beneath, and an arrow is put back afterwards,
        // because the run removes its own cursors and counts on finding the stack as it left it.
        QApplication::restoreOverrideCursor();
        shapes.push_back(QApplication::overrideCursor()->shape());
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        // Each box adds two shapes, so the first leaves two and the window is closed only during
        // the second.
        if (shapes.size() > 2) CloseNow(w);
    };
    answers = {fnd::mrYes, fnd::mrYes};
    // The second Yes comes after the window is gone and replaces nothing, so only the first hit is
    // counted.
    EXPECT_EQ(ReplaceInEditor(*w, "a", "b", 0, w->MainEditor(), 0, kConfirm), 1);
    EXPECT_EQ(shapes, (std::vector<Qt::CursorShape>{Qt::ArrowCursor, Qt::WaitCursor,
                                                    Qt::ArrowCursor, Qt::WaitCursor}));
    // The run has to remove its cursors even when its window was destroyed under it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FindCommandsTest, AWindowClosedWhileAskingForTheNextEndsTheRun) {
    TEditorForm* w1 = OpenForm("one.txt", "a");
    TEditorForm* w2 = OpenForm("two.txt", "a");
    onAsk = [w1](std::size_t n) {
        // The default answer would continue the run, but its window no longer exists, so the
        // second window stays unchanged.
        if (n == 1) CloseNow(w1);
    };
    Request(w1, uikit::WM_TEV_REPLACEREQUEST, "a", "b", kNext, kAll);
    EXPECT_EQ(Text(w2), "a");
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(FindCommandsTest, ARunWhoseStartWindowClosedEndsAtTheNextEnd) {
    TEditorForm* w1 = OpenForm("one.txt", "a");
    TEditorForm* w2 = OpenForm("two.txt", "a");
    TEditorForm* w3 = OpenForm("three.txt", "a");
    onAsk = [w1](std::size_t n) {
        // The start window goes while the second window's question is open. The run still covers
        // the third, ends there for want of a start to return to, and its total of 3 includes the
        // closed window's hit.
        if (n == 2) CloseNow(w1);
    };
    Request(w1, uikit::WM_TEV_REPLACEREQUEST, "a", "b", kNext, kAll);
    EXPECT_EQ(Text(w2), "b");
    EXPECT_EQ(Text(w3), "b");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2],
              u"1個の置き換えを実行しました。\r\n\r\nすべてのファイルを置換しました。\r\n"
              u"トータルで3個の置き換えを実行しました。");
}

// Runs `act` once, when a replace run's progress box shows.
class TOnProgressBox : public QObject {
public:
    explicit TOnProgressBox(std::function<void(QProgressDialog&)> act) : act_(std::move(act)) {
        // A filter on the application sees the events of all its widgets, so the progress box is
        // caught without knowing where it is made.
        qApp->installEventFilter(this);
        // With zero times the box does not wait for a long run before it shows, which keeps the
        // tests quick and independent of the machine's speed.
        SetReplaceProgressTiming({std::chrono::milliseconds(0), std::chrono::milliseconds(0)});
    }
    ~TOnProgressBox() override {
        qApp->removeEventFilter(this);
        SetReplaceProgressTiming({});
    }
    // The callback is emptied when it is used, so an empty one doubles as the sign that the box
    // was seen.
    bool Shown() const { return !act_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* box = qobject_cast<QProgressDialog*>(watched);
        // The callback is moved out before it is called. Showing another box from within it
        // therefore cannot run it a second time.
        if (e->type() == QEvent::Show && box && act_) std::exchange(act_, {})(*box);
        // The event is only watched; returning false lets it go on to the widget.
        return false;
    }

private:
    std::function<void(QProgressDialog&)> act_;
};

std::string Lines(int count, const char* line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

TEST_F(FindCommandsTest, ALongReplaceAllShowsItsProgressAndEscStopsItAsOneUndoStep) {
    const std::string text = Lines(1000, "a\r\n");
    TEditorForm* w = OpenForm("long.txt", text);
    QPointer<QProgressDialog> box;
    const TOnProgressBox onBox([&box](QProgressDialog& shown) {
        box = &shown;
        // The key press is queued, as the box is still in the middle of its show event here; it
        // arrives when the run next lets events through.
        QMetaObject::invokeMethod(
            &shown, [&shown] { QTest::keyClick(&shown, Qt::Key_Escape); }, Qt::QueuedConnection);
    });
    Request(w, uikit::WM_TEV_REPLACEREQUEST, "a", "b", 0,
            kAll | SearchOptionBit(engine::sfrReplaceAllFile));
    ASSERT_TRUE(onBox.Shown());
    EXPECT_TRUE(box.isNull());
    // What was replaced before the key stays, and says its count.
    const std::string now = Text(w);
    const auto replaced = static_cast<int>(std::count(now.begin(), now.end(), 'b'));
    // Both limits are needed: above zero the run had begun, and below 1000 the key really stopped
    // it partway.
    EXPECT_GT(replaced, 0);
    EXPECT_LT(replaced, 1000);
    // Replacement goes from the top down, so the changed lines form an unbroken block before the
    // unchanged ones.
    EXPECT_EQ(now, Lines(replaced, "b\r\n") + Lines(1000 - replaced, "a\r\n"));
    EXPECT_EQ(asked, std::vector<std::u16string>{fnd::ReplacedCountMessage(replaced)});
    // A single undo has to take back everything the interrupted run did, or the text would be left
    // half restored.
    w->MainEditor()->Undo();
    EXPECT_EQ(Text(w), text);
}

TEST_F(FindCommandsTest, ARequestToEndDuringAReplaceAllStopsItAndTheProgramEndsInOrder) {
    const std::string text = Lines(1000, "a\r\n");
    TEditorForm* w = OpenForm("long.txt", text);
    const QPointer<TEditorForm> alive(w);
    // The watcher must be in place before the signal is raised, as SIGTERM would otherwise end the
    // test process itself, and the object is kept until the test is over.
    const std::unique_ptr<QObject> endRequests = WatchEndRequests(Hidden());
    const TOnProgressBox onBox([](QProgressDialog&) { std::raise(SIGTERM); });
    Request(w, uikit::WM_TEV_REPLACEREQUEST, "a", "b", 0,
            kAll | SearchOptionBit(engine::sfrReplaceAllFile));
    // The end comes through the event loop, so it is pumped until the flag is set, with a bound
    // that lets a failure show instead of hanging.
    for (int i = 0; i < 100 && !terminated; ++i) Pump();
    EXPECT_TRUE(onBox.Shown());
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(terminated);
    // Nothing waits for an answer at the end, neither a count nor the save question: the
    // file is as it was, and the replaced text is kept aside.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(test::TempFolder::Read(box_ / "long.txt"), text);
    const std::string kept = box_ / "data/KestoSoft/TevEditor/Unsaved";
    std::vector<std::string> files;
    // The folder also holds a record file of the program's own, which is not a kept document and
    // is left out of the count.
    for (const auto& entry : std::filesystem::directory_iterator(kept))
        if (entry.path().filename() != platform::kUntoldRecordName)
            files.push_back(entry.path().filename());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.front().starts_with("long_") && files.front().ends_with(".txt"))
        << files.front();
    const std::string replaced = test::TempFolder::Read(kept + "/" + files.front());
    // What the run had replaced when it stopped, line for line.
    EXPECT_EQ(replaced.size(), text.size());
    EXPECT_GT(std::count(replaced.begin(), replaced.end(), 'b'), 0);
}

TEST_F(FindCommandsTest, AReplaceInTheSelectionLeavesTheRestAndTellsNoCount) {
    TEditorForm* w = OpenForm("one.txt", "a1 a2 a3");
    TWindowEditor* e = w->MainEditor();
    // Through a hidden editor when Oniguruma serves the window, else the control's own.
    RecordProperty("oniguruma", e->OnigurumaBound() ? "bound" : "missing");
    e->SetRowCol(0, 0);
    // Five characters from the start cover "a1 a2". Both hits there become "x1" and "x2" through
    // the captured digit, while "a3" lies outside and stays.
    e->SetSelLength(5);
    const auto ex = ExOption(editorctl::keRegexp) | ExOption(editorctl::keFindArea);
    EXPECT_EQ(ReplaceInEditor(*w, "a(\\d)", "x\\1", 0, e, ex, kAll), 2);
    EXPECT_EQ(Text(w), "x1 x2 a3");
    EXPECT_TRUE(asked.empty());
}

TEST_F(FindCommandsTest, FindNextAndPreviousWalkTheHitsAndAnEmptyTextSearchesNothing) {
    TEditorForm* w = OpenForm("one.txt", "a1 a2 a3");
    AppSettings().FFindErrorDialog = true;
    // Nothing has been searched for yet. Forward this ends silently, so the one message expected
    // below comes from the backward search.
    FindNextCommand(*w);
    FindPreviousCommand(*w);
    // Backward with nothing to search for ends as a search that found nothing.
    EXPECT_EQ(asked,
              std::vector<std::u16string>{u"\"\"\r\nで検索しましたが、見つかりませんでした。"});
    asked.clear();

    Request(w, uikit::WM_TEV_FINDREQUEST, "a.", "", ExOption(editorctl::keRegexp), kDown);
    TWindowEditor* e = w->MainEditor();
    EXPECT_EQ(e->GetSelText(), "a1");
    FindNextCommand(*w);
    EXPECT_EQ(e->GetSelText(), "a2");
    FindNextCommand(*w);
    // The hit before this was "a3", the last one, so this call runs past the end and brings up the
    // message.
    FindNextCommand(*w);
    EXPECT_EQ(asked,
              std::vector<std::u16string>{u"\"a.\"\r\nで検索しましたが、見つかりませんでした。"});
    // The find request itself enters its text in the history; the test never adds it.
    EXPECT_EQ(AppSettings().FFindStrList[0], "a.");
    FindEraseCommand(*w);
    EXPECT_FALSE(e->ExMarks().FindMark().Visible());
}

TEST_F(FindCommandsTest, TheDialogsStartWithTheSelectionElseTheNewestFindWhenAsked) {
    TEditorForm* w = OpenForm("one.txt", "abc,def");
    TWindowEditor* e = w->MainEditor();
    AddFindHistory("x,y");
    AppSettings().FDefFirstFindString = 1;
    // With no selection and the history switched off, the dialog starts empty although an entry
    // exists.
    AppSettings().FSetHistory = 0;
    EXPECT_EQ(InitialFindTextOf(*e), "");
    AppSettings().FSetHistory = 1;
    EXPECT_EQ(InitialFindTextOf(*e), "x,y");
    e->SetRowCol(0, 4);
    // The three characters from column 4 are "def", and a selection comes before the newest
    // history entry.
    e->SetSelLength(3);
    EXPECT_EQ(InitialFindTextOf(*e), "def");
}

// The history functions need only a string list, so no window is made. A comma is stored as ">\<"
// and turned back on reading: "a,b" is kept as "a>\<b". The character 表 ends in a backslash byte
// in Shift-JIS, so the case with it checks that this byte is not mixed up with the one in the
// mark. Empty entries are stored but skipped when read.
TEST(SearchHistory, KeepsTenDistinctEntriesNewestFirstAndRoundTripsCommas) {
    struct Case {
        const char* name;
        std::vector<std::string> added;
        std::vector<std::string> stored;  // newest first
        std::vector<std::string> read;
    } cases[] = {
        {"eleven keep ten",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"},
         {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}},
        {"a repeat moves to the top", {"a", "b", "c", "a"}, {"a", "c", "b"}, {"a", "c", "b"}},
        {"a comma round-trips", {"a,b", "x"}, {"x", "a>\\<b"}, {"x", "a,b"}},
        {"an empty entry is left out when read",
         {S(u"表,"), ""},
         {"", S(u"表") + ">\\<"},
         {S(u"表,")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TStringList history;
        // Each entry goes to the top, so the last one added is stored first; the eleventh pushes
        // out "0", the oldest.
        for (const std::string& text : c.added) AddHistoryEntry(history, text);
        std::vector<std::string> stored, read;
        for (int i = 0; i < history.Count(); ++i) stored.push_back(history[i]);
        const platform::TStringList list = ReadHistory(history, true);
        for (int i = 0; i < list.Count(); ++i) read.push_back(list[i]);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(read, c.read);
    }
}

}  // namespace
