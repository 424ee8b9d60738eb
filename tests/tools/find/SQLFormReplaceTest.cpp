// The replace dialog offscreen against a stand-in window: the rules between its scopes,
// confirmation and fast replace, the request of each button, and the caret that "すべて置換"
// puts back.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <filesystem>

#include "common/RecordedMessages.h"
#include "foundation/CharCode.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/core/RegistryStore.h"
#include "tools/find/FindFakes.h"
#include "tools/find/SQLFormReplace.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

namespace tev::tools {
namespace {

using editorctl::ExOption;
using engine::SearchOptionBit;
using test::kBase;
using test::kEditorKey;
using test::Settle;
using test::Sjis;
using test::TFakeFindWindow;

// The text is 28 bytes in Shift-JIS: the first line takes 0 to 13, the line break 14 and 15, and
// the second line starts at 16. The selections and carets in the tests are offsets into these
// bytes.
class ReplaceDialog : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureFindApp();
        window_ = std::make_unique<TFakeFindWindow>();
        window_->SetText(u"abc あいう abc\r\nline two abc");
    }

    // hadSelection is what the caller says about the moment of opening, apart from what the window
    // has selected now; the scope rules look at both. caret is the byte offset that a replace-all
    // later goes back to.
    TSQLFormReplace* Open(bool hadSelection = false, int caret = 0,
                          std::vector<std::u16string> replaceHistory = {},
                          TFindDialogSettings settings = {}) {
        dialog_ = TSQLFormReplace::CreateFor(window_.get(), kEditorKey, caret, hadSelection, kBase,
                                             {u"f1"}, replaceHistory, u"", settings);
        dialog_->show();
        return dialog_;
    }
    void Store(const char* name, const char* value) {
        platform::TRegistryStore store;
        store.WriteString(std::string(kBase) + "\\Replace\\Options", name, value);
    }

    ::tev::test::TempFolder dir_;
    ::tev::test::ScopedEnv registry_{"TEV_REGISTRY", (dir_ / "registry.db").c_str()};
    std::unique_ptr<TFakeFindWindow> window_;
    QPointer<TSQLFormReplace> dialog_;
};

TEST_F(ReplaceDialog, StartsWithConfirmationOnAndTheButtonsWaitingForAText) {
    // The dialog is opened with a selection on purpose: it shows that confirmation, and not a lack
    // of selection, is what keeps the area box off.
    TSQLFormReplace* d = Open(true);
    EXPECT_EQ(d->windowTitle(), QString::fromStdU16String(u"置換"));
    EXPECT_EQ(d->chkNextForm()->text(), QString::fromStdU16String(u"次のエディタを続けて置換"));
    EXPECT_TRUE(d->chkReplaceConfirm()->isChecked());
    EXPECT_FALSE(d->ChkFasrReplace()->isEnabled());
    // Confirmation keeps "選択領域のみ" off until it is unchecked.
    EXPECT_FALSE(d->ChkFindArea()->isEnabled());
    // No find text has been entered yet, which alone is enough to keep all three buttons off.
    for (QPushButton* b : {d->btnOK(), d->btnOKS(), d->btnAll()}) EXPECT_FALSE(b->isEnabled());
    d->chkReplaceConfirm()->setChecked(false);
    EXPECT_TRUE(d->ChkFindArea()->isEnabled());
    EXPECT_TRUE(d->ChkFasrReplace()->isEnabled());
}

// The enabled and checked state after the user's steps, from the stored defaults.
TEST_F(ReplaceDialog, TheScopesConfirmationAndFastReplaceFollowEachOther) {
    // Each step but None first unchecks confirmation, also FileAll and AreaThenText, whose names
    // don't say so. The area and fast boxes are off while confirmation is on.
    enum Step { None, NoConfirm, NoConfirmArea, NoConfirmFast, FileAll, AreaThenText };
    struct Case {
        const char* name;
        bool hadSelection, selectionNow, several;
        Step step;
        // area on/checked, confirm on/checked, fast on/checked, file-all on, next on,
        // replace and step buttons on, all button on
        bool areaOn, areaChecked, confirmOn, confirmChecked, fastOn, fastChecked, fileAllOn, nextOn,
            okOn, allOn;
    } cases[] = {
        {"defaults, no selection", false, false, false, None, false, false, true, true, false,
         false, true, false, false, false},
        {"no confirmation, no selection", false, false, true, NoConfirm, false, false, true, false,
         true, false, true, true, false, false},
        {"no confirmation, selection now", false, true, false, NoConfirm, true, false, true, false,
         true, false, true, false, false, false},
        {"selection only, text removed", true, false, true, NoConfirmArea, true, true, false, false,
         true, false, false, false, false, false},
        {"fast replace locks confirmation", true, false, false, NoConfirmFast, true, false, false,
         false, true, true, true, false, false, false},
        {"file start excludes area", true, false, false, FileAll, false, false, true, false, true,
         false, true, false, false, false},
        {"area keeps only replace-all", true, false, false, AreaThenText, true, true, false, false,
         true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->severalWindows = c.several;
        // Selecting 3 bytes or none sets the present selection before the dialog opens. The case
        // "selection now" has no selection at opening and still expects the area box on, so either
        // of the two is enough.
        window_->Select(0, c.selectionNow ? 3 : 0);
        TSQLFormReplace* d = Open(c.hadSelection);
        if (c.step != None) d->chkReplaceConfirm()->setChecked(false);
        if (c.step == NoConfirmArea || c.step == AreaThenText) d->ChkFindArea()->setChecked(true);
        if (c.step == NoConfirmFast) d->ChkFasrReplace()->setChecked(true);
        if (c.step == FileAll) d->ChkFileAll()->setChecked(true);
        // Both area cases enter a text, and NoConfirmArea takes it away again. The pair shows that
        // replace-all needs a text while the other two buttons stay off with the area checked,
        // text or not.
        if (c.step == AreaThenText || c.step == NoConfirmArea) d->ComboBox1()->SetText(u"abc");
        if (c.step == NoConfirmArea) d->ComboBox1()->SetText(u"");
        EXPECT_EQ(d->ChkFindArea()->isEnabled(), c.areaOn);
        EXPECT_EQ(d->ChkFindArea()->isChecked(), c.areaChecked);
        EXPECT_EQ(d->chkReplaceConfirm()->isEnabled(), c.confirmOn);
        EXPECT_EQ(d->chkReplaceConfirm()->isChecked(), c.confirmChecked);
        EXPECT_EQ(d->ChkFasrReplace()->isEnabled(), c.fastOn);
        EXPECT_EQ(d->ChkFasrReplace()->isChecked(), c.fastChecked);
        EXPECT_EQ(d->ChkFileAll()->isEnabled(), c.fileAllOn);
        // In "selection only, text removed" there are several windows, yet this box is expected
        // off: the checked area overrules them.
        EXPECT_EQ(d->chkNextForm()->isEnabled(), c.nextOn);
        EXPECT_EQ(d->btnOK()->isEnabled(), c.okOn);
        EXPECT_EQ(d->btnOKS()->isEnabled(), c.okOn);
        EXPECT_EQ(d->btnAll()->isEnabled(), c.allOn);
        // The dialog is closed and the event queue settled before the next round, so that dialog_
        // and the window deal with one dialog at a time.
        d->close();
        Settle();
    }
}

TEST_F(ReplaceDialog, EachButtonWritesItsRequestAndPostsIt) {
    // Enter is a way of its own because the key goes to the dialog and no button is clicked; it
    // has to give the same kind of request as Once, with sfrReplace and not sfrReplaceAll.
    enum How { Once, Steps, All, Enter };
    // The options are sets of bits, so an enum value has to be turned into its bit before it can
    // be joined with others. The replace-all button adds sfrReplaceAllFile by itself: its three
    // cases leave fileAll false and still expect that bit. For the step button the bit comes from
    // the checked box.
    const auto bit = [](engine::TSearchOption o) { return SearchOptionBit(o); };
    struct Case {
        const char* name;
        How how;
        bool confirm, fileAll, area, fast, regexp;
        engine::TSearchOptions options;
        editorctl::TKestoExSearchOptions ex;
    } cases[] = {
        {"replace with confirmation", Once, true, false, false, false, false,
         bit(engine::sfrReplace) | bit(engine::sfrReplaceConfirm), 0},
        {"replace from the top", Enter, false, true, false, false, true,
         bit(engine::sfrReplace) | bit(engine::sfrReplaceAllFile), ExOption(editorctl::keRegexp)},
        {"step by step", Steps, true, true, false, false, false,
         bit(engine::sfrReplaceAll) | bit(engine::sfrReplaceConfirm) |
             bit(engine::sfrReplaceAllFile),
         0},
        {"all, fast", All, false, false, false, true, false,
         bit(engine::sfrReplaceAll) | bit(engine::sfrReplaceAllFile),
         ExOption(editorctl::keFastReplace)},
        {"all in the selection", All, false, false, true, false, false,
         bit(engine::sfrReplaceAll) | bit(engine::sfrReplaceAllFile),
         ExOption(editorctl::keFindArea)},
        {"all with confirmation", All, true, false, false, false, false,
         bit(engine::sfrReplaceAll) | bit(engine::sfrReplaceAllFile) |
             bit(engine::sfrReplaceConfirm),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->requests.clear();
        // The requests are cleared for each case but the posted messages pile up, so the new
        // message is checked against the count from before.
        const std::size_t postedBefore = window_->Posted().size();
        window_->Select(4, 6);
        TSQLFormReplace* d = Open(true);
        d->ComboBox1()->SetText(u"あいう");
        d->ComboBox2()->SetText(u"かきく");
        // A request stores its options and the next dialog starts with them, so each box is set in
        // both directions and not just checked where the case needs it. Confirmation comes first
        // because fast replace and the area depend on it being off.
        d->chkReplaceConfirm()->setChecked(c.confirm);
        d->ChkFasrReplace()->setChecked(c.fast);
        d->chkRegExp()->setChecked(c.regexp);
        d->ChkFileAll()->setChecked(c.fileAll);
        d->ChkFindArea()->setChecked(c.area);
        switch (c.how) {
            case Once:
                d->btnOK()->click();
                break;
            case Steps:
                d->btnOKS()->click();
                break;
            case All:
                d->btnAll()->click();
                break;
            case Enter: {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                QApplication::sendEvent(d, &key);
                break;
            }
        }
        // The dialog is destroyed after the click has returned, so the null check below needs the
        // pending events handled first. From here d must not be used.
        Settle();
        EXPECT_TRUE(dialog_.isNull());
        ASSERT_EQ(window_->requests.size(), 1u);
        const TFindRequest& r = window_->requests[0];
        EXPECT_EQ(r.FindText, Sjis(u"あいう"));
        // The text as typed and the text to search for are separate fields of the request; they
        // are the same here, also in the case with a regular expression.
        EXPECT_EQ(r.FindTextTyped, Sjis(u"あいう"));
        EXPECT_EQ(r.ReplaceText, Sjis(u"かきく"));
        EXPECT_EQ(r.SearchOptions, c.options);
        EXPECT_EQ(r.ExSearchOptions, c.ex);
        const std::vector<test::TPosted>& posted = window_->Posted();
        ASSERT_EQ(posted.size(), postedBefore + 1);
        EXPECT_EQ(posted.back().msg, uikit::WM_TEV_REPLACEREQUEST);
        EXPECT_EQ(posted.back().wParam, kEditorKey);
        EXPECT_EQ(window_->closed.back(), TFindDialogKind::Replace);
    }
}

TEST_F(ReplaceDialog, AnEmptyReplacementIsSentEmptyAndStoredOptionsComeBack) {
    TSQLFormReplace* d = Open();
    d->ComboBox1()->SetText(u"x");
    d->chkReplaceConfirm()->setChecked(false);
    d->ChkFasrReplace()->setChecked(true);
    d->btnOK()->click();
    Settle();
    ASSERT_EQ(window_->requests.size(), 1u);
    // ReplaceText is optional, and an unset value would not compare equal to "". An empty
    // replacement is a real one that deletes the hits, so it has to arrive set.
    EXPECT_EQ(window_->requests[0].ReplaceText, "");
    // d is assigned anew because the first dialog went away with its request. Both boxes now come
    // from what that request stored.
    d = Open();
    EXPECT_FALSE(d->chkReplaceConfirm()->isChecked());
    EXPECT_TRUE(d->ChkFasrReplace()->isChecked());
}

TEST_F(ReplaceDialog, TheNewestReplacementIsOfferedOnlyWhenTheSettingsSaySo) {
    TFindDialogSettings settings;
    // The history runs from newest to oldest, so "r1" is the newest. Without the setting the field
    // starts empty although the history has entries.
    EXPECT_EQ(Open(false, 0, {u"r1", u"r2"}, settings)->ComboBox2()->GetText(), u"");
    dialog_->close();
    Settle();
    settings.DefFirstReplaceString = 1;
    EXPECT_EQ(Open(false, 0, {u"r1", u"r2"}, settings)->ComboBox2()->GetText(), u"r1");
}

// The caret offset is the one taken at opening; the text may have shrunk since.
TEST_F(ReplaceDialog, ReplaceAllPutsTheCaretBackInsideTheTextAsItIsNow) {
    // "abc あいう abc" is 14 bytes. Offset 6 is the start of い and stays. Offset 5 is the second byte
    // of あ, where a caret would split the character, so it goes back to 4. Offset 25 was valid in
    // the 28 bytes at opening but lies past the end of "abc", so it is cut to 3.
    struct Case {
        int caret;
        std::u16string textNow;
        int expected;
    } cases[] = {
        {6, u"abc あいう abc", 6},
        {5, u"abc あいう abc", 4},  // inside あ: back to its start
        {25, u"abc", 3},
    };
    for (const Case& c : cases) {
        // The case before may have left a shorter text, so the full one is put back before the
        // dialog opens.
        window_->SetText(u"abc あいう abc\r\nline two abc");
        TSQLFormReplace* d = Open(false, c.caret);
        // Changing the text under the open dialog plays the part of edits made after the caret was
        // taken.
        window_->SetText(c.textNow);
        d->chkReplaceConfirm()->setChecked(false);
        d->ComboBox1()->SetText(u"abc");
        d->btnAll()->click();
        Settle();
        EXPECT_EQ(window_->Editor().GetSelStart(), c.expected) << c.caret;
    }
}

TEST_F(ReplaceDialog, ADollarAsARegularExpressionIsRefused) {
    ::tev::test::RecordedMessages boxes;
    TSQLFormReplace* d = Open();
    // As a regular expression "$" matches a position and no bytes, so there would be nothing to
    // replace. The dialog must survive the refusal with the user's entries, and no request may be
    // written.
    d->ComboBox1()->SetText(u"$");
    d->chkRegExp()->setChecked(true);
    d->btnAll()->click();
    Settle();
    EXPECT_FALSE(dialog_.isNull());
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(window_->requests.empty());
}

// A replacement from the history that Shift-JIS cannot hold is refused with its own words;
// nothing is replaced with what would stand in its place.
TEST_F(ReplaceDialog, AReplacementBeyondShiftJisIsRefused) {
    ::tev::test::RecordedMessages boxes;
    TSQLFormReplace* d = Open(false, 0, {u"한국"});
    d->ComboBox1()->SetText(u"abc");
    // The text is picked from the list and not typed, as this route lets characters outside
    // Shift-JIS into the field. The next check makes sure they are still there unchanged, so the
    // refusal really meets them.
    d->ComboBox2()->SetItemIndex(0);
    EXPECT_EQ(d->ComboBox2()->GetText(), u"한국");
    d->btnAll()->click();
    Settle();
    EXPECT_FALSE(dialog_.isNull());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, foundation::kReplaceTextNotSjisText);
    EXPECT_TRUE(window_->requests.empty());
}

TEST_F(ReplaceDialog, Screenshot) {
    TSQLFormReplace* d = Open(false, 0, {u"置換後"}, {false, 1});
    d->ComboBox1()->SetText(u"置換前");
    // The size is taken after the texts are in, so that the hint is worked out for the dialog as
    // it is shown.
    d->resize(d->sizeHint());
    test::Shot(*d, "replace-dialog.png");
}

}  // namespace
}  // namespace tev::tools
