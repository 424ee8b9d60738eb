// The history field for file names: any text stays whole, and its list keys are those of the
// search field beside it.

#include "uikit/controls/KestoTntEditableComboBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/QtTestApp.h"
#include "platform/ui/VirtualKeys.h"

using namespace tev;
using namespace tev::uikit;

namespace {

// None of é, 한 and 😀 exists in Shift_JIS, and the emoji lies outside the Basic Multilingual Plane,
// so it fills two UTF-16 units here. A control that converted through a code page, or split the
// pair, would change this text.
const std::u16string kFolder = u"/srv/Café 한 😀";

// A dialog that hears the keys its controls leave to it.
class TTntKeyHearingParent : public QWidget {
public:
    std::vector<int> Heard;

protected:
    void keyPressEvent(QKeyEvent* e) override { Heard.push_back(e->key()); }
};

class TntComboBox : public ::testing::Test {
protected:
    // The dialog owns the combo and deletes it. OnChange is connected after SetItems, so filling
    // the list adds nothing to changes.
    TntComboBox() {
        combo = new TKestoTntEditableComboBox(&dialog);
        combo->resize(240, 24);
        combo->SetItems({u"/srv/a", kFolder, u"*😀.txt"});
        combo->OnChange = [this](platform::TPersistent*) { ++changes; };
        // The key comes by reference so that an owner can change it; this handler only records it
        // and lets it go on.
        combo->OnKeyDown = [this](platform::TPersistent*, std::uint16_t& key,
                                  platform::TShiftState) { ownerKeys.push_back(key); };
        combo->OnKeyPress = [this](platform::TPersistent*, std::uint16_t& key) {
            ownerChars.push_back(key);
        };
        dialog.show();
    }
    // This body runs before the members are destroyed, so a list left open by a test is closed
    // while the combo and its dialog still exist.
    ~TntComboBox() override {
        if (combo->GetDroppedDown()) combo->SetDroppedDown(false);
    }
    // Sends press and release straight to the inner line edit, so no keyboard focus is needed and
    // each call has been handled in full when it returns.
    void Key(int qtKey, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(combo->LineEdit(), &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(combo->LineEdit(), &release);
    }

    // Declared before dialog because members are built in this order and a QWidget needs an
    // existing QApplication.
    QApplication& app_ = tev::testing::QtTestApp();
    TTntKeyHearingParent dialog;
    TKestoTntEditableComboBox* combo = nullptr;
    int changes = 0;
    std::vector<std::uint16_t> ownerKeys;
    std::vector<std::uint16_t> ownerChars;
};

TEST_F(TntComboBox, TextBeyondShiftJisStaysWholeTypedSetOrPasted) {
    // Typed a character at a time; the emoji comes as its two UTF-16 units at once.
    for (std::size_t i = 0; i < kFolder.size(); ++i) {
        // A high surrogate, D800 to DBFF, takes its partner along. At the emoji n is 2, so i moves
        // on by one here and by one more in the loop header, which skips the low half.
        const std::size_t n = kFolder[i] >= 0xD800 && kFolder[i] <= 0xDBFF ? 2 : 1;
        Key(0, QString::fromStdU16String(kFolder.substr(i, n)));
        i += n - 1;
    }
    EXPECT_EQ(combo->GetText(), kFolder);
    EXPECT_GT(changes, 0);
    const int before = changes;
    combo->SetText(u"*😀.txt\r\nsecond line");
    EXPECT_EQ(combo->GetText(), u"*😀.txt") << "one line of it";
    EXPECT_EQ(changes, before + 1) << "setting the text raises OnChange once";
    QApplication::clipboard()->setText(QString::fromStdU16String(kFolder));
    // Emptied first, so that the comparison below can only be met by what the paste puts in.
    combo->SetText(u"");
    combo->PasteFromClipboard();
    EXPECT_EQ(combo->GetText(), kFolder);
}

TEST_F(TntComboBox, ListKeysActOnTheOpenListAndTheOthersReachTheOwnerAndTheDialog) {
    combo->SetText(kFolder);
    Key(Qt::Key_Down);
    EXPECT_TRUE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetItemIndex(), 1) << "the list opens on the item of the text";
    Key(Qt::Key_Down);
    EXPECT_EQ(combo->GetItemIndex(), 2);
    // The selection stands on item 2, so two steps up pass item 1 and end on item 0, which the
    // Enter below then takes as the text.
    Key(Qt::Key_Up);
    Key(Qt::Key_Up);
    EXPECT_EQ(combo->GetItemIndex(), 0);
    EXPECT_TRUE(ownerKeys.empty()) << "the open list took them";
    Key(Qt::Key_Return, "\r");
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetText(), u"/srv/a");
    EXPECT_TRUE(dialog.Heard.empty()) << "the open list took the Enter";

    // ownerChars is not cleared with it: the single 13 expected below also shows that the Enter on
    // the open list raised no OnKeyPress.
    ownerKeys.clear();
    Key(Qt::Key_Up);
    EXPECT_EQ(ownerKeys, std::vector<std::uint16_t>{platform::VK_UP});
    dialog.Heard.clear();
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(ownerChars, std::vector<std::uint16_t>{13});
    EXPECT_EQ(dialog.Heard, std::vector<int>{Qt::Key_Return}) << "nobody took it";
    // Setting the key to 0 is how the owner takes it. The dialog's count therefore stays at the
    // one Enter it heard before.
    combo->OnKeyPress = [](platform::TPersistent*, std::uint16_t& key) {
        if (key == 13) key = 0;
    };
    Key(Qt::Key_Return, "\r");
    EXPECT_EQ(dialog.Heard.size(), 1u) << "the owner took the second one";
    EXPECT_EQ(combo->GetText(), u"/srv/a");
}

}  // namespace
