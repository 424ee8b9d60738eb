// The find dialog offscreen against a stand-in window: the enable rules of its scopes, the
// request each way of starting it writes and posts, the refused patterns and its history.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "common/RecordedMessages.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/TextStream.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/ControlHost.h"
#include "tools/find/FindFakes.h"
#include "tools/find/SQLFormSearch.h"
#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"
#include "uikit/controls/PopupMenu.h"
#include "uikit/forms/KestoMessageForm.h"

namespace tev::tools {
namespace {

using editorctl::ExOption;
using engine::SearchOptionBit;
using test::kBase;
using test::kEditorKey;
using test::Settle;
using test::Shot;
using test::Sjis;
using test::TFakeFindWindow;

// GoogleTest makes a new fixture for each test, so every test starts with its own folder, registry
// path and window. Options stored by one test can't reach the next, but the cases in a loop within
// one test do share them.
class FindDialog : public ::testing::Test {
protected:
    void SetUp() override {
        test::EnsureFindApp();
        window_ = std::make_unique<TFakeFindWindow>();
        window_->SetText(u"abc あいう abc\r\nline two abc");
    }

    // initial is the text offered in the field and history the older searches below it. Whether
    // there is a selection now is not passed in; a test sets that on the window before it calls
    // this.
    TSQLFormSearch* Open(bool hadSelection = false, std::u16string initial = {},
                         std::vector<std::u16string> history = {}) {
        dialog_ = TSQLFormSearch::CreateFor(window_.get(), kEditorKey, hadSelection, kBase, history,
                                            initial);
        dialog_->show();
        return dialog_;
    }
    // The dialog takes up stored options when it is created, so this has to be called before Open
    // to have an effect.
    void Store(const char* name, const char* value) {
        platform::TRegistryStore store;
        store.WriteString(std::string(kBase) + "\\Search\\Options", name, value);
    }

    ::tev::test::TempFolder dir_;
    ::tev::test::ScopedEnv registry_{"TEV_REGISTRY", (dir_ / "registry.db").c_str()};
    std::unique_ptr<TFakeFindWindow> window_;
    QPointer<TSQLFormSearch> dialog_;
};

TEST_F(FindDialog, ShowsItsCaptionsAndStartsWithTheSearchButtonDisabled) {
    TSQLFormSearch* d = Open();
    EXPECT_EQ(d->windowTitle(), QString::fromStdU16String(u"検索設定"));
    EXPECT_EQ(d->chkNextForm()->text(), QString::fromStdU16String(u"次のエディタを続けて検索"));
    EXPECT_EQ(d->btnOK()->text(), QString::fromStdU16String(u"検索(&F)"));
    EXPECT_FALSE(d->btnOK()->isEnabled());
    // Index 1 is the search downwards and 0 upwards; the request test below ties them to sfrDown
    // being set or not.
    EXPECT_EQ(d->RadioGroup1ItemIndex(), 1);
    d->ComboBox1()->SetText(u"abc");
    EXPECT_TRUE(d->btnOK()->isEnabled());
    // Emptying the field again shows that the button follows each change of the text and isn't
    // just switched on once.
    d->ComboBox1()->SetText(u"");
    EXPECT_FALSE(d->btnOK()->isEnabled());
    // The notice shows exactly when the editor has the library bound.
    EXPECT_EQ(d->LabelOnig()->isHidden(), !window_->Editor().OnigurumaBound());
    if (window_->Editor().OnigurumaBound()) {
        EXPECT_EQ(d->LabelOnig()->text().toStdString(), window_->Editor().OnigNotice());
    }
}

TEST_F(FindDialog, TheSearchFieldShowsTheDialogsEditMenu) {
    TSQLFormSearch* d = Open();
    // The menu belongs to the control inside the combo box that takes the input, so that inner
    // control is looked up and asked, not the combo box.
    auto* host = d->ComboBox1()->findChild<platform::TControlHost*>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(uikit::PopupMenu(host), d->TBPopupMenuDialog());
}

TEST_F(FindDialog, TheInitialTextIsOfferedFirstAndEnablesTheSearch) {
    TSQLFormSearch* d = Open(false, u"あいう", {u"old"});
    EXPECT_EQ(d->ComboBox1()->GetText(), u"あいう");
    ASSERT_EQ(d->ComboBox1()->Items().size(), 2u);
    EXPECT_EQ(d->ComboBox1()->Items()[0], u"あいう");
    EXPECT_TRUE(d->btnOK()->isEnabled());
}

// The enabled and checked state of the scopes after the user's steps.
TEST_F(FindDialog, TheScopesFollowTheSelectionTheWindowsAndTheDirection) {
    // Up and UpThenDown work the direction buttons, and the other steps check a scope box.
    enum Step { None, CheckFileAll, CheckNextForm, CheckArea, Up, UpThenDown };
    struct Case {
        const char* name;
        bool hadSelection, selectionNow, several;
        // A stored "1" is taken over only if there was a selection at opening. With a selection
        // now but none then, the box is enabled and stays unchecked.
        const char* storedArea;  // "ChkFindAREA" in the store
        Step step;
        // area enabled, area checked, file-all enabled, file-all checked, next enabled
        bool areaOn, areaChecked, fileAllOn, fileAllChecked, nextOn;
    } cases[] = {
        {"no selection ever", false, false, false, "1", None, false, false, true, false, false},
        {"selection at opening", true, false, false, "0", None, true, false, true, false, false},
        {"selection now only", false, true, false, "0", None, true, false, true, false, false},
        {"stored area with a selection", true, false, true, "1", None, true, true, false, false,
         false},
        {"stored area without a selection", false, true, true, "1", None, true, false, true, false,
         true},
        {"several windows", false, false, true, "0", None, false, false, true, false, true},
        {"file start excludes area", true, false, true, "1", CheckFileAll, false, false, true, true,
         true},
        {"next editor excludes area", true, false, true, "0", CheckNextForm, false, false, true,
         false, true},
        {"area excludes the others", true, false, true, "0", CheckArea, true, true, false, false,
         false},
        {"up disables file start", false, false, false, "0", Up, false, false, false, false, false},
        {"down enables it again", false, false, false, "0", UpThenDown, false, false, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are written for every case, before Open, so that no case depends on what the
        // one before it left in the store.
        Store("ChkFindAREA", c.storedArea);
        Store("ChkFileAll", "0");
        window_->severalWindows = c.several;
        window_->Select(0, c.selectionNow ? 3 : 0);
        TSQLFormSearch* d = Open(c.hadSelection);
        switch (c.step) {
            case None:
                break;
            case CheckFileAll:
                // In this case the stored area is checked at first and holds file-all disabled.
                // setChecked works on a disabled box too, and checking it has to turn the area
                // off: the area ends unchecked and disabled, file-all enabled and checked.
                d->ChkFileAll()->setChecked(true);
                break;
            case CheckNextForm:
                d->chkNextForm()->setChecked(true);
                break;
            case CheckArea:
                // The other two boxes are checked and unchecked first to show that the area
                // becomes available again after each. Only then is it checked, which disables both
                // of them.
                d->chkNextForm()->setChecked(true);
                d->chkNextForm()->setChecked(false);
                d->ChkFileAll()->setChecked(true);
                d->ChkFileAll()->setChecked(false);
                d->ChkFindArea()->setChecked(true);
                break;
            case Up:
                // File-all is checked before the direction changes, so the case proves that going
                // up also removes the check and doesn't merely disable the box.
                d->ChkFileAll()->setChecked(true);
                d->RadioGroup1Item(0)->setChecked(true);
                break;
            case UpThenDown:
                d->RadioGroup1Item(0)->setChecked(true);
                d->RadioGroup1Item(1)->setChecked(true);
                break;
        }
        EXPECT_EQ(d->ChkFindArea()->isEnabled(), c.areaOn);
        EXPECT_EQ(d->ChkFindArea()->isChecked(), c.areaChecked);
        EXPECT_EQ(d->ChkFileAll()->isEnabled(), c.fileAllOn);
        EXPECT_EQ(d->ChkFileAll()->isChecked(), c.fileAllChecked);
        EXPECT_EQ(d->chkNextForm()->isEnabled(), c.nextOn);
        d->close();
        Settle();
    }
}

TEST_F(FindDialog, TheStoredNextEditorIsCheckedOnlyWhereItCanBeUsed) {
    struct Case {
        bool several, allows, checked;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        // The stored wish is the same in all three cases; the box comes up checked only with
        // several windows and a window that allows going on to the next one. Either condition
        // missing is enough to drop it.
        Store("chkNextForm", "1");
        window_->severalWindows = c.several;
        window_->allowsNext = c.allows;
        TSQLFormSearch* d = Open();
        EXPECT_EQ(d->chkNextForm()->isChecked(), c.checked) << c.several << c.allows;
        d->close();
        Settle();
    }
}

// Each way of starting the search: the options, the fields written and the message posted.
TEST_F(FindDialog, EachWayOfSearchingWritesItsRequestAndPostsIt) {
    enum How { Button, Enter, F3, ShiftF3 };
    // The find dialog sets sfrReplaceAll in all its requests, although nothing is replaced, so it
    // is part of each expected value. Upwards has no bit of its own: it is the absence of sfrDown.
    const auto base = SearchOptionBit(engine::sfrReplaceAll);
    const auto down = SearchOptionBit(engine::sfrDown);
    const auto fromTop = SearchOptionBit(engine::sfrReplaceAllFile);
    struct Case {
        const char* name;
        // F3 and Shift+F3 carry their own direction. Their cases set the radio buttons the
        // opposite way, so a request that followed the buttons would fail.
        How how;
        int direction;
        bool matchCase, wholeWord, regexp, fileAll, nextForm, area;
        engine::TSearchOptions options;
        editorctl::TKestoExSearchOptions ex;
    } cases[] = {
        {"plain down", Button, 1, false, false, false, false, false, false, base | down, 0},
        {"up", Button, 0, false, false, false, false, false, false, base, 0},
        {"from the top", Enter, 1, false, false, false, true, false, false, base | down | fromTop,
         0},
        {"all word options", Button, 1, true, true, true, false, false, false, base | down,
         ExOption(editorctl::keMatchCase) | ExOption(editorctl::keWholeWord) |
             ExOption(editorctl::keRegexp)},
        {"next editor", Button, 1, false, false, false, false, true, false, base | down,
         ExOption(editorctl::keNextEditor)},
        {"selection only", Button, 1, false, false, false, false, false, true, base | down,
         ExOption(editorctl::keSelectAreaSearch)},
        {"F3 searches down", F3, 0, false, false, false, false, false, false, base | down, 0},
        {"Shift+F3 searches up", ShiftF3, 1, false, false, false, false, false, false, base, 0},
    };
    // With a single window the next-editor box would be disabled, and the case that checks it
    // would not be one a user can reach.
    window_->severalWindows = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_->requests.clear();
        const std::size_t postedBefore = window_->Posted().size();
        // An area on the second line, then the selection of "あいう".
        window_->Select(18, 2);
        // The second line starts at byte 16, so the selection of 18 and 19 lies within "line".
        // Storing it gives the editor an old search area outside the first line, which the check
        // at the end of the loop needs.
        window_->Editor().StoreSearchArea();
        window_->Select(4, 6);
        TSQLFormSearch* d = Open(true);
        d->ComboBox1()->SetText(u"あいう");
        // The options of a request come back in the next dialog, so every control is set for every
        // case, also to false. The area is set last because it excludes file-all and the next
        // editor.
        d->SetRadioGroup1ItemIndex(c.direction);
        d->chkMatchCase()->setChecked(c.matchCase);
        d->chkWholeWord()->setChecked(c.wholeWord);
        d->chkRegExp()->setChecked(c.regexp);
        d->ChkFileAll()->setChecked(c.fileAll);
        d->chkNextForm()->setChecked(c.nextForm);
        d->ChkFindArea()->setChecked(c.area);
        switch (c.how) {
            case Button:
                d->btnOK()->click();
                break;
            case Enter: {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
                // The key is sent to the dialog itself, so this tests that Enter starts the search
                // without the button being pressed or focused.
                QApplication::sendEvent(d, &key);
                break;
            }
            case F3:
                d->actnF3()->trigger();
                break;
            case ShiftF3:
                d->actnShiftF3()->trigger();
                break;
        }
        Settle();
        EXPECT_TRUE(dialog_.isNull()) << "the dialog closes after a request";
        ASSERT_EQ(window_->requests.size(), 1u);
        const TFindRequest& r = window_->requests[0];
        EXPECT_EQ(r.FindText, Sjis(u"あいう"));
        EXPECT_EQ(r.FindTextTyped, Sjis(u"あいう"));
        // A find request leaves the replacement unset, which is different from the set but empty
        // text a replace request may carry.
        EXPECT_FALSE(r.ReplaceText.has_value());
        EXPECT_EQ(r.SearchOptions, c.options);
        EXPECT_EQ(r.ExSearchOptions, c.ex);
        const std::vector<test::TPosted>& posted = window_->Posted();
        ASSERT_EQ(posted.size(), postedBefore + 1);
        EXPECT_EQ(posted.back().msg, uikit::WM_TEV_FINDREQUEST);
        EXPECT_EQ(posted.back().wParam, kEditorKey);
        // The message carries just the editor's key. The texts and options have already been
        // handed to the window, whose list of requests was checked above.
        EXPECT_EQ(posted.back().lParam, 0);
        EXPECT_EQ(window_->closed.back(), TFindDialogKind::Find);
        // The selection became the search area only when asked to.
        EXPECT_EQ(window_->Editor().IsInSearchAreaAt(0, 5), c.area);
    }
}

TEST_F(FindDialog, ARequestRemembersTheOptionsForTheNextDialog) {
    TSQLFormSearch* d = Open();
    d->ComboBox1()->SetText(u"x");
    d->chkWholeWord()->setChecked(true);
    d->SetRadioGroup1ItemIndex(0);
    d->btnOK()->click();
    Settle();
    // The first dialog is destroyed by its request, so these values can only come from the store.
    d = Open();
    EXPECT_TRUE(d->chkWholeWord()->isChecked());
    EXPECT_EQ(d->RadioGroup1ItemIndex(), 0);
    // Closing without a request stores nothing.
    d->chkWholeWord()->setChecked(false);
    d->close();
    Settle();
    // The box was unchecked in the dialog that was just closed; finding it checked again shows
    // that closing did not write the change.
    EXPECT_TRUE(Open()->chkWholeWord()->isChecked());
}

TEST_F(FindDialog, ALoneCaretAsARegularExpressionIsRefusedAndTheDialogStays) {
    ::tev::test::RecordedMessages boxes;
    TSQLFormSearch* d = Open();
    d->ComboBox1()->SetText(u"^");
    d->chkRegExp()->setChecked(true);
    d->btnOK()->click();
    Settle();
    // This is asserted after Settle, when a delayed close would have taken effect, and the test
    // goes on using d, which would dangle if the dialog were gone.
    ASSERT_FALSE(dialog_.isNull());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"検索結果が0バイトになる検索はサポートされていません。");
    EXPECT_TRUE(window_->requests.empty());
    EXPECT_TRUE(window_->Posted().empty());

    // With regular expressions off, "^" is an ordinary character. The same dialog accepts it now,
    // so the refusal depends on the mode and leaves the dialog usable.
    d->chkRegExp()->setChecked(false);
    d->btnOK()->click();
    Settle();
    ASSERT_EQ(window_->requests.size(), 1u);
    EXPECT_EQ(window_->requests[0].FindText, "^");
}

// Text from the history that Shift-JIS cannot hold stays the field's text and is refused
// with the search's own words (a search for what stands in its place, "??", would find
// other text); typed or committed, such characters are left out with the editor's notice.
TEST_F(FindDialog, FindTextBeyondShiftJisIsRefusedAndSuchCharactersTypedAreLeftOutWithANotice) {
    ::tev::test::RecordedMessages boxes;
    TSQLFormSearch* d = Open(false, {}, {u"한국", u"abc"});
    // Choosing the entry from the list is the way such text gets into the field; input through the
    // keyboard or an input method is filtered, as the second half shows.
    d->ComboBox1()->SetItemIndex(0);
    EXPECT_EQ(d->ComboBox1()->GetText(), u"한국");
    // The button depends on the field having text, not on whether it can be converted; the
    // conversion is checked at the click.
    ASSERT_TRUE(d->btnOK()->isEnabled());
    d->btnOK()->click();
    Settle();
    ASSERT_FALSE(dialog_.isNull());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, foundation::kFindTextNotSjisText);
    EXPECT_TRUE(window_->requests.empty());
    EXPECT_TRUE(window_->Posted().empty());

    // The refused text is still in the field and would be joined to the committed one, so it is
    // removed first.
    d->ComboBox1()->SetText(u"");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"abc한"));
    // The event goes to the inner control that takes the input, as a commit from an input method
    // would. "abc" can be converted and stays, while "한" is left out.
    QApplication::sendEvent(d->ComboBox1()->findChild<platform::TControlHost*>(), &commit);
    Settle();
    // This notice is a form found by name below the dialog, unlike the recorded message box of the
    // refusal. The search can be started while it is there.
    const auto* notice = d->findChild<uikit::TKestoMessageForm*>("UnmappableInputNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->Text(), foundation::NotSjisInputMessage());
    d->btnOK()->click();
    Settle();
    ASSERT_EQ(window_->requests.size(), 1u);
    EXPECT_EQ(window_->requests[0].FindText, "abc");
}

TEST_F(FindDialog, EscClosesWithoutARequestAndF3DoesNothingWithoutAText) {
    TSQLFormSearch* d = Open();
    // The shortcut's action can be triggered although the search button is disabled, so the empty
    // text has to be caught on this way too.
    d->actnF3()->trigger();
    EXPECT_FALSE(dialog_.isNull());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
    Settle();
    EXPECT_TRUE(dialog_.isNull());
    EXPECT_TRUE(window_->requests.empty());
    // The whole list is compared, so the window must be told of the closing exactly once.
    EXPECT_EQ(window_->closed, std::vector<TFindDialogKind>{TFindDialogKind::Find});
}

TEST_F(FindDialog, Screenshot) {
    window_->Select(0, 3);
    TSQLFormSearch* d = Open(true, u"検索する語");
    d->resize(d->sizeHint());
    Shot(*d, "find-dialog.png");
}

}  // namespace
}  // namespace tev::tools
