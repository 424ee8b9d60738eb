// The dialog "強調表示設定" over a settings store of its own: what a store keeps across a
// restart, how the common colours reach the fountains and their brackets, memo cleaning,
// the reset to the defaults, and a store that fails.

#include "prefs/highlight/FountainForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "colouring/languages/JSPFountain.h"
#include "colouring/languages/KestoHTMLFountain.h"
#include "colouring/languages/RubyFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/MessageTexts.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/QtTestApp.h"
#include "prefs/model/FountainPeers.h"
#include "prefs/model/Preferences.h"
#include "prefs/model/SettingsTable.h"
#include "uikit/controls/CuteButton.h"

using namespace tev;
using namespace tev::prefs;
using namespace tev::colouring;
using tev::test::TempFolder;

namespace {

// A test changes the dialog's widgets, stores, and then looks at the settings, the fountains or
// the registry database. TStart stands for one run of the program: it loads settings and fountains
// from the database in the fixture's temporary folder, and a second TStart on that folder plays
// the restart. The dialog reaches its TStart only through the callbacks of Context, which write
// named settings, reset the loader and count colour broadcasts. Those callbacks point at the
// TStart, so it has to outlive the form.
const std::string kMainKey = "\\Software\\Kesto\\TevEditor\\MAIN";

// One program start over the test's store.
struct TStart {
    // Given no path here; the fixture's TEV_REGISTRY points it at the test database, so a TStart
    // must be made while that variable is set.
    foundation::TRegManager store;
    std::unique_ptr<TPreferences> prefs;
    std::unique_ptr<TFountainPeers> peers;
    int broadcasts = 0;

    TStart() {
        prefs = std::make_unique<TPreferences>(store);
        peers = std::make_unique<TFountainPeers>(store, prefs->Vars);
        // The peers are handed over before LoadSettings so that they are in place while the
        // settings load. The preferences get a bare pointer; TStart stays the owner.
        prefs->SetPeers(peers.get());
        prefs->LoadSettings(true);
    }
    // Asks the peers on each call and keeps no reference, so that a test sees the current loader
    // after a reset.
    TFountainLoader& Loader() { return *peers->FountainLoader(); }
    TFountainFormContext Context() {
        TFountainFormContext c;
        c.vars = &prefs->Vars;
        c.loader = [this] { return peers->FountainLoader(); };
        c.writeSettings = [this](std::span<const std::string_view> names) {
            // Takes the values from Vars at the time of the call, so a change has to be in Vars
            // before its name is passed here.
            for (std::string_view n : names) WriteSetting(store, n, prefs->Vars);
        };
        c.resetLoader = [this] { peers->ResetFountainLoader(); };
        c.colorsChanged = [this] { ++broadcasts; };
        return c;
    }
};

class FountainFormTest : public ::testing::Test {
protected:
    void SetUp() override { tev::testing::QtTestApp(); }

    // The dialog of a start, filled.
    TFormFountain* Open(TStart& s) {
        auto* form = new TFormFountain(nullptr, s.Context());
        // The tests own the form through a unique_ptr. Without this, a button that closes the
        // dialog would let Qt delete it as well, and widgets read after the click would be gone.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->FillControls();
        return form;
    }
    static void SetColour(uikit::TCuteButton* b, platform::TColor c) { b->SetColor(c); }
    // Throws when there is no colour of that name, so a wrong name ends the test with that name in
    // the message and not with a null pointer.
    static TFountainColor& Colour(TFountainLoader& l, TFountainType t, std::string_view n) {
        TFountainColor* c = FountainColour(l.GetFountain(t), n);
        if (!c) throw std::runtime_error(std::string(n));
        return *c;
    }

    // The order of these members matters: the database path is built from the folder, and the
    // variables take their values from both.
    TempFolder dir_;
    std::string db_ = dir_ / "registry.db";
    tev::test::ScopedEnv registry_{"TEV_REGISTRY", db_.c_str()};
    tev::test::ScopedEnv data_{"XDG_DATA_HOME", (dir_ / "data").c_str()};
};

TEST_F(FountainFormTest, TheCommonCommentColourReachesEveryFountainAndBracketAfterARestart) {
    constexpr platform::TColor kComment = 0x00336699;
    constexpr platform::TColor kKey2 = 0x00124578;
    // The JSP bracket colours before the change, by opening text, to prove later that brackets
    // other than comments kept theirs.
    std::map<std::string, platform::TColor> jspOthers;
    {
        TStart s;
        TFountainLoader& l = s.Loader();
        TFountain& jsp = l.GetFountain(ftJSP);
        for (int i = 0; i < jsp.Brackets().Count(); ++i)
            jspOthers[jsp.Brackets().Items(i).LeftBracket()] =
                jsp.Brackets().Items(i).ItemColor().Color();
        std::unique_ptr<TFormFountain> form(Open(s));
        SetColour(form->CommonButton(TCommon::Comment), kComment);
        // This box is the bold mark: checked for Comment, it must come back as bold, and unchecked
        // for Key2 as not bold.
        form->CommonBox(TCommon::Comment)->setChecked(true);
        SetColour(form->CommonButton(TCommon::Key2), kKey2);
        form->CommonBox(TCommon::Key2)->setChecked(false);
        form->ApplyButton()->click();
        EXPECT_TRUE(form->StatusLabel()->text().isEmpty());
        EXPECT_EQ(s.broadcasts, 1);
        EXPECT_TRUE(s.prefs->Vars.UserDefFlgFountain);
    }
    // The first start ended with its block, so the colours checked below can only come from the
    // store.
    TStart again;
    TFountainLoader& l = again.Loader();
    for (const TFountainTab& tab : FountainTabs()) {
        if (tab.Group < 0) continue;  // derived again at each start
        TFountain& f = l.GetFountain(tab.Type);
        for (const TCommonRule& r : tab.Commons) {
            if (r.Common != TCommon::Comment) continue;
            const TFountainColor& c = *FountainColour(f, r.Colour);
            EXPECT_EQ(c.Color(), kComment) << tab.Type;
            EXPECT_TRUE(IsBold(c)) << tab.Type;
        }
        // Only under the rule All must each bracket have the comment colour. JSP also has brackets
        // of other kinds and gets a check of its own below.
        if (tab.Brackets != TBracketRule::All) continue;
        for (int i = 0; i < f.Brackets().Count(); ++i)
            EXPECT_EQ(f.Brackets().Items(i).ItemColor().Color(), kComment) << tab.Type;
    }
    TFountain& jsp = l.GetFountain(ftJSP);
    for (int i = 0; i < jsp.Brackets().Count(); ++i) {
        const auto& item = jsp.Brackets().Items(i);
        // Of the JSP brackets, just these two openings start comments and take the new colour; the
        // others are compared with the colours noted before.
        const bool comment = item.LeftBracket() == "<!--" || item.LeftBracket() == "<%--";
        EXPECT_EQ(item.ItemColor().Color(), comment ? kComment : jspOthers[item.LeftBracket()])
            << item.LeftBracket();
    }
    EXPECT_EQ(Colour(l, ftRuby, "UserKeyWord").Color(), kKey2);
    EXPECT_FALSE(IsBold(Colour(l, ftRuby, "UserKeyWord")));
}

TEST_F(FountainFormTest, MemosAreStoredAsTrimmedWordsAndTheCSSListsSurviveARestart) {
    {
        TStart s;
        std::unique_ptr<TFormFountain> form(Open(s));
        // Blank lines, tabs and full-width spaces around the words must go. The memo then keeps
        // the typed order, SELECT before FROM, while the word list read after the restart gives
        // FROM first.
        form->Memo(ftSQL, "ReserveWordList")
            ->setPlainText(QString::fromUtf16(u"\n　SELECT　\n\n\t FROM \n \n"));
        form->Memo(ftCSS, "ReserveWordList2")->setPlainText(QStringLiteral("zz-prop"));
        form->Memo(ftCSS, "CSSColorWordList")->setPlainText(QStringLiteral("zzcolour"));
        form->Memo(ftCSS, "FileExtList")->setPlainText(QStringLiteral(".css\n.zcss"));
        form->OkButton()->click();
        EXPECT_EQ(form->Memo(ftSQL, "ReserveWordList")->toPlainText(), "SELECT\nFROM");
    }
    TStart again;
    TFountainLoader& l = again.Loader();
    EXPECT_EQ(l.GetSQLFountain().ReserveWordList().ToVector(),
              (std::vector<std::string>{"FROM", "SELECT"}));
    TFountain& css = l.GetFountain(ftCSS);
    EXPECT_EQ(FountainWordList(css, "ReserveWordList2")->ToVector(),
              std::vector<std::string>{"zz-prop"});
    EXPECT_EQ(FountainWordList(css, "CSSColorWordList")->ToVector(),
              std::vector<std::string>{"zzcolour"});
    // Compares addresses: the extension added in the memo must lead to the CSS fountain itself.
    EXPECT_EQ(&l.FountainByExt(".zcss"), &css);
}

TEST_F(FountainFormTest, ResetKeepsTheBracketAndCobolSettings) {
    TStart s;
    {
        std::unique_ptr<TFormFountain> form(Open(s));
        form->KakkoBox()->setChecked(false);
        SetColour(form->CobolColorButton(), 0x00010203);
        // The counterpart to the two settings above: this is a colour that the reset has to take
        // away again.
        SetColour(form->CommonButton(TCommon::Key1), 0x00445566);
        // Applied first, so that the reset works against values already stored and not just
        // against changed widgets.
        form->ApplyButton()->click();
        form->ResetColors();
    }
    EXPECT_FALSE(s.prefs->Vars.UserDefFlgFountain);
    EXPECT_FALSE(s.prefs->Vars.FKakko);
    EXPECT_EQ(s.prefs->Vars.FCobolColor, 0x00010203u);
    EXPECT_NE(s.Loader().GetSQLFountain().Reserve()->Color(), 0x00445566u);
    // A second store on the same file shows what was written, not what the preferences hold in
    // memory.
    platform::TRegistryStore stored(db_);
    EXPECT_EQ(stored.ReadString(kMainKey, "FKakko"), "0");
    EXPECT_EQ(stored.ReadString(kMainKey, "UserDefFlgFountain"), "0");
    EXPECT_TRUE(stored.ReadString(kMainKey, "FCobolColor").has_value());
}

TEST_F(FountainFormTest, AStoreThatFailsSaysSo) {
    TStart s;
    std::unique_ptr<TFormFountain> form(Open(s));
    TFountainFormContext broken = s.Context();
    form.reset();
    // Only the writing callback is replaced; the others still work on the start above.
    broken.writeSettings = [](std::span<const std::string_view>) {
        throw std::runtime_error("disk full");
    };
    std::vector<std::u16string> shown;
    // Catches the message box and answers it with mrAbort. The handler refers to the local vector,
    // so it is taken out again at the end of the test.
    foundation::SetShowOwnedMessage([&](foundation::TMessageOwner, std::u16string_view text,
                                        foundation::TMsgDlgType, foundation::TMsgDlgButtons) {
        shown.emplace_back(text);
        return foundation::mrAbort;
    });
    auto failing = std::make_unique<TFormFountain>(nullptr, broken);
    failing->setAttribute(Qt::WA_DeleteOnClose, false);
    failing->FillControls();
    // The exception must not leave StoreColors: the method returns false, the label shows a
    // general sentence, and the box carries the exception's own text.
    EXPECT_FALSE(failing->StoreColors());
    EXPECT_EQ(failing->StatusLabel()->text(), QString::fromUtf16(u"保存に失敗しました。"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(u"disk full"), std::u16string::npos);
    foundation::SetShowOwnedMessage({});
}

TEST_F(FountainFormTest, TheHTMLPreviewFollowsItsButtonsAndTheCommentColour) {
    TStart s;
    std::unique_ptr<TFormFountain> form(Open(s));
    ASSERT_NE(form->PreviewFountain(), nullptr);
    // The button and the colour it sets have different names: TagAttributeValue in the dialog is
    // Str in the fountain.
    SetColour(form->ColourButton(ftHTML, "TagAttributeValue"), 0x00778899);
    form->BoldBox(ftHTML, "TagAttributeValue")->setChecked(true);
    SetColour(form->CommonButton(TCommon::Comment), 0x00102030);
    // Flips the box whatever it held, so its signal is sure to be sent; setChecked with an
    // unchanged value would send none.
    form->CommonBox(TCommon::Comment)->toggle();
    TFountain& preview = *form->PreviewFountain();
    EXPECT_EQ(FountainColour(preview, "Str")->Color(), 0x00778899u);
    EXPECT_TRUE(IsBold(*FountainColour(preview, "Str")));
    for (int i = 0; i < preview.Brackets().Count(); ++i)
        EXPECT_EQ(preview.Brackets().Items(i).ItemColor().Color(), 0x00102030u);
    // Nothing reaches the real fountain before a store.
    EXPECT_NE(Colour(s.Loader(), ftHTML, "Str").Color(), 0x00778899u);
}

TEST_F(FountainFormTest, TheMemosPopupMenuWorksOnTheFocusedMemo) {
    TStart s;
    std::unique_ptr<TFormFountain> form(Open(s));
    form->show();
    QApplication::setActiveWindow(form.get());
    QPlainTextEdit* memo = form->Memo(ftSQL, "ReserveWordList");
    memo->setFocus();
    // Activation and focus arrive as events, so they are handled before the focus is checked. A
    // platform that gives no focus skips the test, since the menu works on the focused memo.
    QApplication::processEvents();
    if (QApplication::focusWidget() != memo) GTEST_SKIP() << "no focus on this platform";
    form->EditAction(uikit::TEditCommand::SelectAll)->trigger();
    EXPECT_EQ(memo->textCursor().selectedText().isEmpty(), false);
    EXPECT_EQ(form->EditAction(uikit::TEditCommand::Copy)->text(),
              QString::fromUtf16(u"コピー(&C)"));
}

TEST_F(FountainFormTest, Screenshot) {
    TStart s;
    std::unique_ptr<TFormFountain> form(Open(s));
    form->resize(form->sizeHint());
    form->show();
    // The pictures go into a folder next to the one in TEV_BIN_DIR. The result of save is not
    // checked, so a picture that cannot be written does not fail the test.
    const auto shots = std::filesystem::path(TEV_BIN_DIR).parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    form->grab().save(QString::fromStdString((shots / "FormFountain.png").string()));
    // Each group page looked at here is a tab widget itself: the inner index picks the language,
    // the outer one the group. The cast relies on that nesting.
    auto* first = static_cast<QTabWidget*>(form->GroupTabs()->widget(0));
    first->setCurrentIndex(1);
    form->grab().save(QString::fromStdString((shots / "FormFountainHTML.png").string()));
    form->GroupTabs()->setCurrentIndex(1);
    form->grab().save(QString::fromStdString((shots / "FormFountain2.png").string()));
}

}  // namespace
