// The fixed-phrase settings dialog and the palette offscreen, against a stand-in window and
// a phrase store in memory: what is stored and announced each way they close, the phrase
// each palette button inserts, and where the palette opens.

#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <functional>
#include <optional>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "editorctl/document/KestoEditorsGeneral.h"
#include "foundation/CharCode.h"
#include "foundation/RegManager.h"
#include "foundation/StringUtils.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/FormHelpers.h"
#include "tools/find/FindFakes.h"
#include "tools/phrases/FormSQL.h"
#include "tools/phrases/FormTeikeiIns.h"
#include "uikit/forms/KestoMessageForm.h"
#include "uikit/forms/ModalRunner.h"

namespace tev::tools {
namespace {

using test::Settle;
using test::Shot;

// The palette's left and top are kept as text under this key; the position test writes and reads
// them directly.
constexpr const char* kMainKey = "\\Software\\Kesto\\TevEditor\\MAIN";

class TMemoryPhraseStore : public IPhraseStore {
public:
    TFixedPhrases FixedPhrases() const override { return phrases; }
    platform::TFileResult StoreFixedPhrases(const TFixedPhrases& p) override {
        // Attempts are counted before the failure check, so a refused store counts as well. With
        // fail set, the phrases stay as they were.
        ++stores;
        if (fail) {
            platform::TFileResult r;
            r.ok = false;
            r.message = "disk full";
            return r;
        }
        phrases = p;
        return platform::TFileResult::Success();
    }

    TFixedPhrases phrases;
    bool fail = false;
    int stores = 0;
};

// An editor window that records the messages it gets.
class TRecordingWindow : public QWidget {
public:
    // Each entry pairs the message with its wParam; the lParam of the same message is at the same
    // index in lParams.
    std::vector<std::pair<uikit::TAppMessageId, std::uint64_t>> got;
    std::vector<std::int64_t> lParams;

protected:
    bool event(QEvent* e) override {
        // The type has to be checked before the casts, as QWidget sends many other events through
        // here and only this type carries an application message.
        if (e->type() != uikit::TAppMessageEvent::EventType()) return QWidget::event(e);
        auto& m = static_cast<uikit::TAppMessageEvent*>(e)->Message();
        got.emplace_back(m.msg, m.wParam);
        lParams.push_back(m.lParam);
        static_cast<uikit::TAppMessageEvent*>(e)->SetHandled(true);
        return true;
    }
};

using tev::test::Sjis;

class PhraseDialogs : public ::testing::Test {
protected:
    // The application must exist before the window, since Qt allows no widget without one. Phrases
    // 1 and 3 and the last five are filled, each of those five naming its own number ("phrase 6"
    // at index 5), while numbers 2, 4 and 5 stay empty.
    void SetUp() override {
        test::EnsureFindApp();
        window_ = std::make_unique<TRecordingWindow>();
        store_.phrases[0] = Sjis(u"一行目\r\n二行目");
        store_.phrases[2] = "%D";
        for (int i = 5; i < 10; ++i) store_.phrases[i] = "phrase " + std::to_string(i + 1);
        uikit::SetBroadcastHandler(
            [this](uikit::TAppMessageId msg, bool) { broadcasts_.push_back(msg); });
    }
    // Both hooks are global and hold references into the fixture or a test, so they are cleared
    // before those go. Settle then finishes off closed forms while the store and the window still
    // exist.
    void TearDown() override {
        uikit::SetBroadcastHandler({});
        uikit::SetModalHook({});
        Settle();
    }

    // The form is created with new and is gone after it closes and Settle has run, so callers hold
    // it in a QPointer and must not delete it.
    TFormSQL* OpenSettings() {
        auto* form = new TFormSQL(window_.get(), platform::WindowIdOf(window_.get()), store_);
        form->show();
        Settle();
        return form;
    }
    // Counts since the vector was last cleared, so a test that opens the dialog several times
    // clears it for each round.
    int PhrasesChanged() const {
        return static_cast<int>(
            std::count(broadcasts_.begin(), broadcasts_.end(), uikit::WM_TEV_PHRASESCHANGED));
    }

    ::tev::test::TempFolder dir_;
    ::tev::test::ScopedEnv registry_{"TEV_REGISTRY", (dir_ / "registry.db").c_str()};
    TMemoryPhraseStore store_;
    // Made once the application exists.
    std::unique_ptr<TRecordingWindow> window_;
    std::vector<uikit::TAppMessageId> broadcasts_;
};

TEST_F(PhraseDialogs, SaveStoresEveryPhraseWithItsLineBreaksAndAnEmptyOneThenCloses) {
    QPointer<TFormSQL> form = OpenSettings();
    EXPECT_EQ(form->PageControl1()->count(), 10);
    EXPECT_EQ(form->PageControl1()->tabText(9), QStringLiteral("10 "));
    EXPECT_EQ(form->PhraseEditor(0).Lines().Text(), Sjis(u"一行目\r\n二行目"));
    EXPECT_EQ(form->PhraseEditor(1).Lines().Text(), "");
    Shot(*form, "FormSQL.png");
    // The empty line in the middle must survive the save, which shows that the text isn't rebuilt
    // from its non-empty lines.
    form->PhraseEditor(3).Lines().SetText("a\r\n\r\nb");

    form->SpeedButton1()->click();
    Settle();
    // All ten phrases go to the store in one call, including those nobody edited.
    EXPECT_EQ(store_.stores, 1);
    EXPECT_EQ(store_.phrases[0], Sjis(u"一行目\r\n二行目"));
    EXPECT_EQ(store_.phrases[1], "");
    EXPECT_EQ(store_.phrases[3], "a\r\n\r\nb");
    EXPECT_EQ(store_.phrases[9], "phrase 10");
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(PhrasesChanged(), 1);
}

TEST_F(PhraseDialogs, TheEditCommandsActOnTheEditorOfTheActiveTab) {
    QPointer<TFormSQL> form = OpenSettings();
    // The third tab holds "%D". The form has one set of edit actions for all ten editors, so the
    // checks look at the first editor too, which must keep its text.
    form->PageControl1()->setCurrentIndex(2);
    form->EditAction(uikit::TEditCommand::SelectAll)->trigger();
    form->EditAction(uikit::TEditCommand::Cut)->trigger();
    EXPECT_EQ(form->PhraseEditor(2).Lines().Text(), "");
    EXPECT_EQ(form->PhraseEditor(0).Lines().Text(), Sjis(u"一行目\r\n二行目"));
    form->EditAction(uikit::TEditCommand::Undo)->trigger();
    EXPECT_EQ(form->PhraseEditor(2).Lines().Text(), "%D");
    form->close();
}

TEST_F(PhraseDialogs, EveryWayOfClosingWithoutSavingStillAnnouncesThePhrases) {
    const std::vector<std::pair<const char*, std::function<void(TFormSQL&)>>> ways{
        {"キャンセル", [](TFormSQL& f) { f.SpeedButton2()->click(); }},
        {"Esc",
         [](TFormSQL& f) {
             // The key goes straight to the form with sendEvent, so the result doesn't depend on
             // which widget has the focus offscreen.
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&f, &esc);
         }},
        {"close box", [](TFormSQL& f) { f.close(); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        // Each round expects exactly one announcement, so the earlier ones are dropped. The store
        // count is never reset and has to stay 0 over all the rounds.
        broadcasts_.clear();
        QPointer<TFormSQL> form = OpenSettings();
        form->PhraseEditor(0).Lines().SetText("changed");
        close(*form);
        Settle();
        EXPECT_TRUE(form.isNull());
        EXPECT_EQ(store_.stores, 0);
        EXPECT_EQ(PhrasesChanged(), 1);
    }
}

TEST_F(PhraseDialogs, AFailedStoreKeepsTheDialogOpenWithTheEditsAndSaysWhy) {
    store_.fail = true;
    std::vector<std::u16string> boxes;
    // Modal dialogs come to this hook instead of waiting for a user. It keeps the text of message
    // boxes and answers OK.
    uikit::SetModalHook([&](QDialog& d) {
        if (auto* box = dynamic_cast<uikit::TKestoMessageForm*>(&d)) boxes.push_back(box->Text());
        return static_cast<int>(foundation::mrOk);
    });
    QPointer<TFormSQL> form = OpenSettings();
    form->PhraseEditor(4).Lines().SetText("kept");
    form->SpeedButton1()->click();
    Settle();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PhraseEditor(4).Lines().Text(), "kept");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"disk full"), std::u16string::npos);
    // The failed save announces nothing because the dialog is still open; the one announcement
    // comes when it closes, as the last check shows.
    EXPECT_EQ(PhrasesChanged(), 0);
    form->close();
    Settle();
    EXPECT_EQ(PhrasesChanged(), 1);
}

TEST_F(PhraseDialogs, TheKeywordHelpListsEachPlaceholderWithAnExample) {
    foundation::SetDateMacroClock([] {
        platform::TLocalDateTime t{};
        // With the clock held at this moment, %D must give 2024/03/05 and %t 070809, zeros
        // included. No weekday is set, so the %E check stops before its example.
        t.Year = 2024, t.Month = 3, t.Day = 5, t.Hour = 7, t.Minute = 8, t.Second = 9;
        return t;
    });
    const std::u16string help = PhraseKeywordHelp();
    // The clock is shared by the whole process, so it is given back as soon as the text has been
    // made.
    foundation::SetDateMacroClock({});
    EXPECT_EQ(help.rfind(u"定型句に利用出来るキーワードは以下の通りです。\r\n\r\n", 0), 0u);
    EXPECT_NE(help.find(u"%D 日付 ex.2024/03/05"), std::u16string::npos);
    EXPECT_NE(help.find(u"%t 時間 ex.070809"), std::u16string::npos);
    EXPECT_NE(help.find(u"%E 曜日 ex."), std::u16string::npos);
}

TEST_F(PhraseDialogs, OnTheSecondTabTheThirdButtonInsertsPhraseEightAndThePaletteStays) {
    QPointer<TFormTeikeiIns> palette = new TFormTeikeiIns(
        nullptr, platform::WindowIdOf(window_.get()), store_, {100, 100}, {0, 0, 1280, 1024});
    palette->show();
    Settle();
    EXPECT_EQ(palette->PhraseEditor(0).Lines().Text(), Sjis(u"一行目\r\n二行目"));
    // The second tab shows phrases 6 to 10, so its third button stands for number 5 + 3 = 8, which
    // is index 7 in the store.
    palette->SpTBXTabSet1()->setCurrentIndex(1);
    EXPECT_EQ(palette->PhraseEditor(2).Lines().Text(), "phrase 8");
    Shot(*palette, "FormTeikeiIns.png");
    palette->BtnTeikei(2)->click();
    Settle();
    ASSERT_EQ(window_->got.size(), 1u);
    EXPECT_EQ(window_->got[0].first, uikit::WM_TEV_INSERTPHRASE);
    EXPECT_EQ(window_->got[0].second, 8u);
    // The number travels in both wParam and lParam, counted from 1.
    EXPECT_EQ(window_->lParams[0], 8);
    EXPECT_FALSE(palette.isNull());
    EXPECT_TRUE(palette->isVisible());
    palette->close();
    Settle();
    EXPECT_TRUE(palette.isNull());
}

TEST_F(PhraseDialogs, ThePaletteOpensWhereItClosedPulledBackIntoTheWorkArea) {
    {
        // The inner block ends this store before the palette is created, so the values are written
        // by the time the palette reads them.
        platform::TRegistryStore store;
        store.WriteString(kMainKey, "TeikeiLeft", "5000");
        store.WriteString(kMainKey, "TeikeiTop", "-300");
    }
    const platform::TRect work{0, 0, 1280, 1024};
    QPointer<TFormTeikeiIns> palette =
        new TFormTeikeiIns(nullptr, platform::WindowIdOf(window_.get()), store_, {100, 100}, work);
    // The palette's width isn't known here, so only its edges are checked against the work area.
    // The top needs no size: -300 is pulled to exactly 0.
    EXPECT_GE(palette->x(), work.Left);
    EXPECT_LE(palette->x() + palette->width(), work.Right);
    EXPECT_EQ(palette->y(), 0);
    palette->show();
    palette->move(300, 200);
    palette->close();
    Settle();
    platform::TRegistryStore store;
    // Closing writes the place the palette was moved to, not the corrected one it opened at.
    EXPECT_EQ(store.ReadString(kMainKey, "TeikeiLeft"), "300");
    EXPECT_EQ(store.ReadString(kMainKey, "TeikeiTop"), "200");

    // A place longer than the settings store takes is not loaded: the caret's is taken.
    store.WriteString(kMainKey, "TeikeiLeft",
                      std::string(foundation::kMaxSettingValueBytes - 2, '0') + "400");
    // The stored left is one byte over the limit: kMaxSettingValueBytes - 2 zeros and the three
    // digits of 400. As a number it would still be 400, so opening at 100 proves that it was
    // dropped. The top is still a valid 200, yet the caret gives both coordinates.
    palette =
        new TFormTeikeiIns(nullptr, platform::WindowIdOf(window_.get()), store_, {100, 100}, work);
    EXPECT_EQ(palette->pos(), QPoint(100, 100));
    palette->close();
    Settle();
}

TEST(PalettePosition, KeepsTheStoredOrCaretPositionInsideTheWorkArea) {
    // The area starts at 100, 50 rather than 0, 0, so a clamp that forgot the origin would show.
    // For the 200 by 100 palette the far corner case gives 1100 - 200 - 4 = 896 and 850 - 100 - 4
    // = 746, which leaves a gap of 4 at the right and bottom but none at the left and top.
    const platform::TRect work{100, 50, 1100, 850};
    const platform::TPoint caret{400, 300};
    struct Case {
        const char* name;
        std::optional<platform::TPoint> stored;
        platform::TPoint expected;
    } cases[] = {
        {"no stored position: the caret", std::nullopt, {400, 300}},
        {"stored inside", platform::TPoint{500, 600}, {500, 600}},
        {"past the right and bottom",
         platform::TPoint{5000, 5000},
         {1100 - 200 - 4, 850 - 100 - 4}},
        {"left of and above it", platform::TPoint{-800, -20}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null pointer means that nothing is stored, and the caret position is then used.
        EXPECT_EQ(PalettePosition(c.stored ? &*c.stored : nullptr, caret, 200, 100, work),
                  c.expected);
    }
}

// Tabs count from 0 and buttons from 1, so the number is 5 * tab + button and runs from 1 to 10.
TEST(PalettePhraseNumber, AddsFiveOnTheSecondTab) {
    EXPECT_EQ(PalettePhraseNumber(0, 1), 1);
    EXPECT_EQ(PalettePhraseNumber(0, 5), 5);
    EXPECT_EQ(PalettePhraseNumber(1, 3), 8);
    EXPECT_EQ(PalettePhraseNumber(1, 5), 10);
}

}  // namespace
}  // namespace tev::tools
