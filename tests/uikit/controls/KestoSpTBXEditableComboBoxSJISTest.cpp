// The search field: a one-row Shift-JIS editor, a drop-down button and the list of earlier
// texts, driven by keys as the desktop delivers them to the editor's window.

#include "uikit/controls/KestoSpTBXEditableComboBoxSJIS.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colouring/EditorFountain.h"
#include "editorctl/oneline/KestoEditorBaseOneRow.h"
#include "foundation/CharCode.h"
#include "foundation/TextStream.h"
#include "platform/qt/ControlHost.h"
#include "platform/qt/QtTestApp.h"
#include "platform/ui/KeyboardState.h"
#include "uikit/controls/KestoSpTBXComboComboBox.h"
#include "uikit/forms/KestoMessageForm.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// Drives a search field that shows its text in a Shift-JIS editor or, when the editor cannot hold
// it, in a line edit, and checks the text, the list and what the owner hears. The fixture makes
// the combo without a window and hooks its callbacks to record changes, keys and characters. The
// editor exists only once the combo is shown or CreateHandle is called, so tests that type do this
// first. Text given whole switches between the two fields, while text entered into them loses what
// Shift-JIS lacks and raises a notice as a child of the combo.
const std::vector<std::u16string> kItems{u"alpha", u"beta", u"検索語"};

class SjisComboBox : public ::testing::Test {
protected:
    SjisComboBox() : app_(tev::testing::QtTestApp()) {
        colouring::RegisterEditorFountain();
        platform::SetKeyboardState({});
        combo = std::make_unique<TKestoSpTBXEditableComboBoxSJIS>();
        combo->resize(240, 24);
        combo->SetItems(kItems);
        combo->OnChange = [this](platform::TPersistent*) { ++changes; };
        // Both key hooks only record. The key comes by reference and an owner takes it by setting
        // it to 0, so leaving it alone lets the combo carry on with it.
        combo->OnKeyDown = [this](platform::TPersistent*, std::uint16_t& key,
                                  platform::TShiftState) { ownerKeys.push_back(key); };
        combo->OnKeyPress = [this](platform::TPersistent*, std::uint16_t& key) {
            ownerChars.push_back(key);
        };
    }
    ~SjisComboBox() override {
        // A test may end with its list open; it is closed here while the combo is still whole.
        if (combo->GetDroppedDown()) combo->SetDroppedDown(false);
    }

    // Needs the editor, which is null until the combo has its window, so tests call this only
    // after showing it.
    platform::TControlHost* Host() const {
        return dynamic_cast<platform::TControlHost*>(combo->GetEditor()->Surface());
    }
    // To the field shown: the editor, or the line edit of text the editor cannot hold.
    void Key(int qtKey, const QString& text = {}) {
        // Looked up for each key, because SetText can swap the editor for the line edit between
        // two calls. The events are sent, not posted, so their effect is there when Key returns.
        QWidget* field = combo->WholeTextEdit();
        if (!field) field = Host();
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(field, &release);
    }
    void Type(std::u16string_view text) {
        // Each UTF-16 unit becomes one key press with no key code, only text. A character outside
        // the basic plane would arrive as two halves, so the tests paste or set such text instead
        // of typing it.
        for (char16_t c : text) Key(0, QString(QChar(c)));
    }

    QApplication& app_;
    // Built before the constructor's body replaces the keyboard state, and destroyed after the
    // combo, which is declared below it.
    platform::TKeyboardStateGuard keys;
    std::unique_ptr<TKestoSpTBXEditableComboBoxSJIS> combo;
    int changes = 0;
    std::vector<std::uint16_t> ownerKeys;
    std::vector<std::uint16_t> ownerChars;
};

TEST_F(SjisComboBox, TypedAndComposedJapaneseGoesIntoTheEditFieldAsShiftJis) {
    combo->show();
    Type(u"語a");
    // Composed text comes as the commit string of an input-method event and not as keys, yet it
    // must land behind the typed characters in the same buffer.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"検索"));
    QApplication::sendEvent(Host(), &commit);
    EXPECT_EQ(combo->GetText(), u"語a検索");
    // GetText returns wide text, so the bytes the editor really stores are compared on their own.
    EXPECT_EQ(combo->GetEditor()->Lines().GetTextStr(), foundation::WideToSJIS(u"語a検索"));
    EXPECT_GT(changes, 0);
}

TEST_F(SjisComboBox, ListKeysActOnTheOpenListAndTheOthersReachTheEditorAndTheOwner) {
    struct Case {
        const char* what;
        bool open;  // the list is open before the key
        int index;  // the item selected in it (open lists only)
        int qtKey;
        QString text;
        std::u16string expectedText;
        bool expectedOpen;
        int expectedIndex;
        // Empty means that the owner must hear nothing. Enter and Esc reach its key-down whether
        // the list is open or not, but come as a character only when the list is closed.
        std::optional<std::uint16_t> ownerKey;   // what the owner's key-down heard
        std::optional<std::uint16_t> ownerChar;  // what the owner's key-press heard
    };
    // Each row starts from the text beta, which is item 1, with the list closed. Rows with an open
    // list then select index, and that puts the item's text into the field, so Esc on item 0 keeps
    // alpha and not beta.
    const std::vector<Case> cases{
        {"Down opens a closed list on the item of the text",
         false,
         -1,
         Qt::Key_Down,
         {},
         u"beta",
         true,
         1,
         {},
         {}},
        {"Down in the open list selects the next item",
         true,
         1,
         Qt::Key_Down,
         {},
         u"検索語",
         true,
         2,
         {},
         {}},
        {"Down stops at the last item", true, 2, Qt::Key_Down, {}, u"検索語", true, 2, {}, {}},
        {"Up in the open list selects the previous item",
         true,
         1,
         Qt::Key_Up,
         {},
         u"alpha",
         true,
         0,
         {},
         {}},
        {"Up stops at the first item", true, 0, Qt::Key_Up, {}, u"alpha", true, 0, {}, {}},
        {"Up with the list closed is the owner's",
         false,
         -1,
         Qt::Key_Up,
         {},
         u"beta",
         false,
         -1,
         platform::VK_UP,
         {}},
        {"Enter takes the selected item and closes the list",
         true,
         2,
         Qt::Key_Return,
         "\r",
         u"検索語",
         false,
         -1,
         platform::VK_RETURN,
         {}},
        {"Enter with the list closed adds nothing and is the owner's", false, -1, Qt::Key_Return,
         "\r", u"beta", false, -1, platform::VK_RETURN, 13},
        {"Esc closes the open list and keeps the text",
         true,
         0,
         Qt::Key_Escape,
         "\x1b",
         u"alpha",
         false,
         -1,
         platform::VK_ESCAPE,
         {}},
        {"Esc with the list closed empties the text", false, -1, Qt::Key_Escape, "\x1b", u"", false,
         -1, platform::VK_ESCAPE, 27},
    };
    combo->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before may have left the list open, so it is closed before the text is reset.
        combo->SetDroppedDown(false);
        combo->SetText(u"beta");
        if (c.open) {
            combo->SetDroppedDown(true);
            combo->SetItemIndex(c.index);
        }
        // Cleared after the setup, so that only the key under test is recorded.
        ownerKeys.clear();
        ownerChars.clear();
        // Read after the selection, which may already have changed the text from beta.
        const std::u16string textBefore = combo->GetText();
        const int changesBefore = changes;
        Key(c.qtKey, c.text);
        EXPECT_EQ(combo->GetText(), c.expectedText);
        // A row whose text stays the same makes no claim about OnChange.
        if (c.expectedText != textBefore) {
            EXPECT_GT(changes, changesBefore);
        }
        EXPECT_EQ(combo->GetDroppedDown(), c.expectedOpen);
        // The selected index is compared only while the list is open; the -1 in rows that end
        // closed is not checked.
        if (c.expectedOpen) {
            EXPECT_EQ(combo->GetItemIndex(), c.expectedIndex);
        }
        // The expected key need only be among those heard, whereas the characters below must match
        // exactly.
        if (c.ownerKey)
            EXPECT_NE(std::find(ownerKeys.begin(), ownerKeys.end(), *c.ownerKey), ownerKeys.end());
        else
            EXPECT_TRUE(ownerKeys.empty());
        if (c.ownerChar)
            EXPECT_EQ(ownerChars, std::vector<std::uint16_t>{*c.ownerChar});
        else
            EXPECT_TRUE(ownerChars.empty());
        // Enter must not add a row to the editor. The bound also admits 0, which an emptied editor
        // may report.
        EXPECT_LE(combo->GetEditor()->RowCount(), 1);
    }
}

// A dialog that hears the keys its controls leave to it.
class TKeyHearingParent : public QWidget {
public:
    std::vector<int> Heard;

protected:
    // Qt passes a key event that its receiver ignored on to the parent widget, so a key is
    // recorded here only if the combo let it go.
    void keyPressEvent(QKeyEvent* e) override { Heard.push_back(e->key()); }
};

TEST_F(SjisComboBox, AnEnterNobodyTakesGoesOnToTheDialog) {
    TKeyHearingParent dialog;
    combo->setParent(&dialog);
    dialog.show();
    combo->SetText(u"beta");
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(dialog.Heard, std::vector<int>{Qt::Key_Return});
    // Replaces the fixture's recording hook with one that takes the character 13, so the next
    // Enter must stop at the owner.
    combo->OnKeyPress = [](platform::TPersistent*, std::uint16_t& key) {
        if (key == 13) key = 0;
    };
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(dialog.Heard.size(), 1u) << "the owner took the second one";
    combo->SetDroppedDown(true);
    combo->SetItemIndex(0);
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(dialog.Heard.size(), 1u) << "the open list took the third one";
    EXPECT_EQ(combo->GetText(), u"alpha");
    // The dialog is a local and would delete the combo as its child, although the fixture's
    // unique_ptr owns it, so it is detached before the dialog goes.
    combo->setParent(nullptr);
}

TEST_F(SjisComboBox, ChoosingAnItemInTheListPutsItIntoTheEditField) {
    combo->show();
    combo->SetText(u"x");
    combo->SetDroppedDown(true);
    combo->DropList()->SetItemIndex(2);
    // Read after the item is selected in the list, so the one change counted is the one that
    // activated causes.
    const int before = changes;
    // Qt raises this signal when a user picks an item; emitting it directly spares the test a
    // click in a real popup.
    emit combo->DropList()->activated(2);
    EXPECT_EQ(combo->GetText(), u"検索語");
    EXPECT_EQ(combo->GetDroppedDown(), false);
    EXPECT_EQ(combo->GetItemIndex(), -1) << "the list's selection is cleared";
    EXPECT_EQ(changes, before + 1);
}

TEST_F(SjisComboBox, PastedOrSetTextKeepsOnlyItsFirstLine) {
    combo->show();
    // The text mixes CRLF with a bare LF. The cut comes before the first CR, so no control
    // character is left behind the kept line.
    QApplication::clipboard()->setText(QString::fromUtf16(u"一行目\r\n二行目\n三"));
    combo->SetText(u"");
    combo->GetEditor()->PasteFromClipboard();
    EXPECT_EQ(combo->GetText(), u"一行目");
    const int before = changes;
    combo->SetText(u"set\r\nby a program");
    EXPECT_EQ(combo->GetText(), u"set");
    EXPECT_EQ(changes, before + 1) << "setting the text raises OnChange once";
    EXPECT_EQ(combo->GetEditor()->RowCount(), 1);
}

// Typed, committed by the input method, pasted: characters without a Shift-JIS form are
// left out, the field keeps the rest, and the editor's notice says so, once for a burst; a
// paste of which nothing went in says that nothing did.
TEST_F(SjisComboBox, CharactersWithoutAShiftJisFormAreLeftOutWithTheEditorsNotice) {
    combo->show();
    const struct {
        const char* way;
        std::function<void()> enter;
        std::u16string kept;
        // Only the row in which nothing went in sets this; it selects the other wording of the
        // notice.
        bool nothingEntered = false;
    } cases[] = {
        {"typed", [this] { Type(u"aéb한"); }, u"ab"},
        {"committed",
         [this] {
             QInputMethodEvent commit;
             commit.setCommitString(QString::fromUtf16(u"検索한국"));
             QApplication::sendEvent(Host(), &commit);
         },
         u"検索"},
        {"pasted",
         [this] {
             QApplication::clipboard()->setText(QString::fromUtf16(u"x😀y"));
             combo->PasteFromClipboard();
         },
         u"xy"},
        {"pasted, none of it held",
         [this] {
             QApplication::clipboard()->setText(QString::fromUtf16(u"😀한"));
             combo->PasteFromClipboard();
         },
         u"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        combo->SetText(u"");
        c.enter();
        EXPECT_EQ(combo->GetText(), c.kept);
        EXPECT_EQ(foundation::SJISToWide(combo->GetEditor()->Lines().GetTextStr()), c.kept);
        // The queue is run before the notice is looked for. The typed row drops é and 한 in
        // separate key events and must still end with one notice.
        QApplication::processEvents();
        const auto notices = combo->findChildren<TKestoMessageForm*>("UnmappableInputNotice");
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices.front()->Text(), foundation::NotSjisInputMessage(c.nothingEntered));
        EXPECT_TRUE(notices.front()->isVisible());
        // Left alive, this notice would be found again in the next case and break the count of
        // one.
        delete notices.front();
    }
    // Text that Shift-JIS holds goes in without a word.
    combo->SetText(u"");
    Type(u"語〜");
    QApplication::processEvents();
    // The wave dash comes back as the full-width tilde: both stand for the same Shift-JIS code,
    // and the way back yields the tilde. It therefore counts as held and raises no notice.
    EXPECT_EQ(combo->GetText(), u"語～");
    EXPECT_TRUE(combo->findChildren<TKestoMessageForm*>("UnmappableInputNotice").isEmpty());
}

// Text given whole (by the program, or chosen in the list) that the editor cannot hold is
// shown whole in a line edit in its place, so that the field shows what a search takes (and
// refuses); an edit keeps every character shown, and leaves out only what it types without
// a Shift-JIS form, with the editor's notice. Text the editor holds goes back into it.
TEST_F(SjisComboBox, TextGivenWholeThatTheEditorCannotHoldIsShownWholeAndKeptThroughEdits) {
    combo->show();
    const struct {
        std::u16string given;
        bool whole;  // shown in the line edit
        std::u16string shown;
    } cases[] = {
        {u"한국", true, u"한국"},      {u"x한y", true, u"x한y"}, {u"what😀", true, u"what😀"},
        {u"¥한", true, u"¥한"},
        {u"日本〜", false, u"日本～"},  // held: the text is what the editor shows
        {u"¥100", false, u"\\100"},    // held as the ¥ key types it
    };
    // A ¥ beside 한 stays ¥ in the line edit, but ¥100 alone fits the editor and reads back with a
    // backslash.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.given).toStdString());
        combo->SetText(c.given);
        QLineEdit* whole = combo->WholeTextEdit();
        // An assertion that stops the test, since the pointer is followed just below when the line
        // edit is expected.
        ASSERT_EQ(whole != nullptr, c.whole);
        EXPECT_EQ(c.whole ? whole->text().toStdU16String()
                          : foundation::SJISToWide(combo->GetEditor()->Lines().GetTextStr()),
                  c.shown);
        EXPECT_EQ(combo->GetText(), c.shown);
        const int before = changes;
        Type(u"z");
        EXPECT_EQ(combo->GetText(), c.shown + u"z") << "typed at the end, nothing dropped";
        EXPECT_GT(changes, before);
    }

    combo->SetText(u"x한y");
    QLineEdit* whole = combo->WholeTextEdit();
    ASSERT_NE(whole, nullptr);
    // With the cursor behind x, é is left out and moves nothing; of the commit only 語 goes in,
    // giving x語한y with the cursor at 2. The 한 already shown stays, though it has no form either.
    whole->setCursorPosition(1);
    Type(u"é");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf16(u"語국"));
    QApplication::sendEvent(whole, &commit);
    EXPECT_EQ(combo->GetText(), u"x語한y") << "what has no form is left out of the edit only";
    EXPECT_EQ(whole->cursorPosition(), 2);
    // One character was dropped from a key and one from a commit before the queue ran, and
    // together they give a single notice.
    QApplication::processEvents();
    const auto notices = combo->findChildren<TKestoMessageForm*>("UnmappableInputNotice");
    ASSERT_EQ(notices.size(), 1);
    delete notices.front();

    combo->SetItems({u"한국", u"alpha"});
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->GetText(), u"한국");
    EXPECT_NE(combo->WholeTextEdit(), nullptr);
    // Choosing an item the editor can hold ends the line edit's turn, so the pointer taken above
    // must not be used from here on.
    combo->SetItemIndex(1);
    EXPECT_EQ(combo->GetText(), u"alpha");
    EXPECT_EQ(combo->WholeTextEdit(), nullptr) << "the editor again";
    // Given before the field exists, it is shown whole too.
    TKestoSpTBXEditableComboBoxSJIS later;
    later.SetText(u"한국");
    later.CreateHandle();
    EXPECT_EQ(later.GetText(), u"한국");
    ASSERT_NE(later.WholeTextEdit(), nullptr);
    EXPECT_EQ(later.WholeTextEdit()->text(), QString::fromUtf16(u"한국"));
}

// "¥" given whole (by the program, or an item of the list) goes in as the ¥ key types it, as
// 0x5C: the field holds and shows the same text either way, and a character without a form
// beside it still sends the whole text to the line edit.
TEST_F(SjisComboBox, AYenGivenWholeIsHeldAsTheYenKeyTypesIt) {
    combo->show();
    const struct {
        std::u16string text;
        // The literals in the table are split because a hex escape takes in all hex digits after
        // it: unsplit, \x5C would swallow the 100 or the b.
        std::string held;  // empty: shown whole in the line edit
    } cases[] = {
        {u"¥100", "\x5C" "100"},
        {u"¥", "\x5C"},
        {u"a¥b‾", "a\x5C" "b~"},
        {u"¥한", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString());
        combo->SetText(u"");
        Type(c.text);
        QApplication::processEvents();
        for (TKestoMessageForm* notice :
             combo->findChildren<TKestoMessageForm*>("UnmappableInputNotice"))
            delete notice;
        // Kept so that the bytes stored by typing can be compared with those stored when the same
        // text is given whole.
        const std::string typed = combo->GetEditor()->Lines().GetTextStr();
        EXPECT_EQ(combo->WholeTextEdit(), nullptr) << "typed, it stays in the editor";

        combo->SetItems({c.text});
        for (const char* way : {"set", "chosen in the list"}) {
            SCOPED_TRACE(way);
            // For ¥한 the first way leaves the line edit showing; the empty text brings back the
            // editor, so both ways start from the same state.
            combo->SetText(u"");
            if (std::string(way) == "set")
                combo->SetText(c.text);
            else
                combo->SetItemIndex(0);
            if (c.held.empty()) {
                ASSERT_NE(combo->WholeTextEdit(), nullptr);
                EXPECT_EQ(combo->GetText(), c.text);
                EXPECT_EQ(typed, "\x5C") << "typed, only what has a form went in";
                continue;
            }
            EXPECT_EQ(combo->WholeTextEdit(), nullptr);
            EXPECT_EQ(combo->GetEditor()->Lines().GetTextStr(), c.held);
            EXPECT_EQ(typed, c.held);
            // The text read back is the wide form of the stored bytes, not the text given: ¥100
            // returns as a backslash and 100.
            EXPECT_EQ(combo->GetText(), foundation::SJISToWide(c.held)) << "what it searches";
        }
    }
    combo->SetItems(kItems);
}

TEST_F(SjisComboBox, TextAndItemIndexGivenBeforeTheWindowExistsShowWhenItIsCreated) {
    combo->SetText(u"前もって");
    // Without a window there is no editor, so the text read next must come from what the combo
    // itself has kept.
    EXPECT_EQ(combo->GetEditor(), nullptr);
    EXPECT_EQ(combo->GetText(), u"前もって");
    EXPECT_EQ(combo->GetItemIndex(), -1);
    combo->show();
    ASSERT_NE(combo->GetEditor(), nullptr);
    EXPECT_EQ(combo->GetText(), u"前もって");

    TKestoSpTBXEditableComboBoxSJIS other;
    other.SetItems(kItems);
    // Choosing from the open list clears the index, but one set before the window exists is still
    // 1 after its creation.
    other.SetItemIndex(1);
    other.CreateHandle();
    EXPECT_EQ(other.GetText(), u"beta");
    EXPECT_EQ(other.GetItemIndex(), 1);
}

TEST_F(SjisComboBox, AClickOnTheButtonOrTheShowMessageOpensTheListAndASecondClosesIt) {
    combo->show();
    auto click = [&](int x) {
        // A press alone is sent, without a release, because the press already opens or closes the
        // list.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 10), QPointF(x, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(combo.get(), &press);
    };
    int dropDowns = 0;
    combo->OnDropDown = [&](platform::TPersistent*) { ++dropDowns; };
    // The combo is 240 wide, so this is x = 237, on the button at the right edge; the 5 used later
    // lies in the edit area.
    click(combo->width() - 3);
    EXPECT_TRUE(combo->GetDroppedDown());
    EXPECT_EQ(dropDowns, 1);
    click(combo->width() - 3);
    EXPECT_FALSE(combo->GetDroppedDown());
    click(5);
    EXPECT_FALSE(combo->GetDroppedDown()) << "the edit area opens nothing";
    // In this Windows message a first parameter of 1 opens the list and 0 closes it.
    combo->Perform(CB_SHOWDROPDOWN, 1, 0);
    EXPECT_TRUE(combo->GetDroppedDown());
    combo->Perform(CB_SHOWDROPDOWN, 0, 0);
    EXPECT_FALSE(combo->GetDroppedDown());
}

TEST(SjisComboList, TheOpenListWidensToItsLongestItemAndNeverBelowItsOwner) {
    tev::testing::QtTestApp();
    TKestoSpTBXComboComboBox list;
    list.SetMinimumDropDownWidth(150);
    list.SetItems({u"a", u"b"});
    // Single letters need far less than 150, so the minimum decides; the 200 W below go past it.
    // The list has no parent whose width could cap it.
    EXPECT_EQ(list.DropDownWidth(), 150);
    const std::u16string longItem(200, u'W');
    list.SetItems({u"a", longItem});
    const int textWidth =
        QFontMetrics(list.view()->font()).horizontalAdvance(QString::fromStdU16String(longItem));
    EXPECT_GT(list.DropDownWidth(), textWidth);
}

TEST(SjisComboList, ASortedListKeepsItsItemsInOrder) {
    tev::testing::QtTestApp();
    TKestoSpTBXComboComboBox list;
    list.SetItems({u"pear", u"apple", u"fig"});
    // Item 0 is pear, which sorting moves to position 2, so the index has to follow the item and
    // not keep its number.
    list.SetItemIndex(0);
    list.SetSorted(true);
    EXPECT_EQ(list.Items(), (std::vector<std::u16string>{u"apple", u"fig", u"pear"}));
    EXPECT_EQ(list.Item(list.ItemIndex()), u"pear") << "the selected item stays selected";
    // Sorting stays on, so items given later are put in order as well.
    list.SetItems({u"b", u"a"});
    EXPECT_EQ(list.Items(), (std::vector<std::u16string>{u"a", u"b"}));
}

}  // namespace
