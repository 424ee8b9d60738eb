// The dialog of display settings by extension: what an entry shows, what a tab switch
// stores, deleting, applying, and that closing without applying brings back what is stored.

#include "prefs/extensions/SubPrefsForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <memory>

#include "colouring/EditorFountain.h"
#include "common/RecordedMessages.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "engine/settings/EditorProp.h"
#include "foundation/CharCode.h"
#include "platform/core/RegistryStore.h"
#include "platform/qt/QtTestApp.h"

using namespace tev;
using namespace tev::prefs;
using tev::test::TempFolder;

namespace {

using tev::test::Sjis;

// These tests drive the settings dialog through its widgets and then check the widgets, the shared
// list or the number of saves. Store writes entries to a registry database in a temporary folder,
// and Open reads that database into the list and hands the dialog callbacks on the same list and
// database. Store therefore has to run before Open, because the list is read again only when the
// dialog asks for a reload. What sits in the list is the state in memory, and a reload shows what
// was really written.
class SubPrefsFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        tev::testing::QtTestApp();
        // The factory is not part of the fixture, so the check keeps a later SetUp in the same
        // process from registering it again.
        if (!engine::HasEditorFountainFactory()) colouring::RegisterEditorFountain();
        user = engine::CreateComponent<engine::TEditorProp>();
        // The user's font, size and tab width (UserFont, 11, 8) differ from those in Entry
        // (OwnFont, 15, 3), so a control filled from the wrong source fails a test.
        user->Font().SetName("UserFont");
        user->Font().SetSize(11);
        user->Caret().SetTabSpaceCount(8);
        user->Caret().SetSoftTab(true);
        user->SetWordWrap(true);
        store = std::make_unique<platform::TRegistryStore>(dir / "registry.db");
    }
    // A dialog on the list as the store holds it.
    TSubPrefsForm* Open() {
        list.Load(*store);
        TSubPrefsContext context;
        context.list = &list;
        // Read when the dialog asks, not when it is built. The 90 comes back as the wrap width of
        // an entry that follows the editor.
        context.defaults = [this] { return TExtPrefsDefaults{user.get(), false, 90, false}; };
        context.save = [this] {
            // Counted before the write, so a save that fails is counted too.
            ++saves;
            return list.Save(*store);
        };
        context.reload = [this] { list.Load(*store); };
        // The callbacks point into this fixture, so the dialog must not call them once the test
        // has ended.
        auto* form = new TSubPrefsForm(nullptr, std::move(context));
        form->show();
        return form;
    }
    // Copies the entries into a list of its own, so the fixture's list stays untouched until Open.
    // A failed assertion leaves only this method, not the calling test.
    void Store(const std::vector<TExtPrefsObj*>& entries) {
        TExtPrefsList stored;
        for (TExtPrefsObj* e : entries) stored.Add().Assign(*e);
        ASSERT_TRUE(stored.Save(*store));
    }
    // The entry's own values are set in both cases; the flag only decides whether they count. With
    // false, the 15, 3 and 72 are present but must not be shown.
    static std::unique_ptr<TExtPrefsObj> Entry(const std::string& name, bool own) {
        auto e = engine::CreateComponent<TExtPrefsObj>();
        e->SetViewName(name);
        e->FileExtList().Add(".a");
        e->SetOrgFont(own);
        e->SetFontName("OwnFont");
        e->SetFontSize(15);
        e->SetOrgTab(own);
        e->SetTabSpaceCount(3);
        e->SetOrgWrap(own);
        e->SetWrapStyle(ewBytes);
        e->SetWrapBytes(72);
        return e;
    }

    // Declared first and so destroyed last, after the store whose database lies in this folder.
    TempFolder dir;
    std::unique_ptr<platform::TRegistryStore> store;
    std::unique_ptr<engine::TEditorProp> user;
    TExtPrefsList list;
    tev::test::RecordedMessages boxes;
    int saves = 0;
};

}  // namespace

TEST_F(SubPrefsFormTest, WithoutEntriesTheDialogOffersOneNewEntryAndHidesTheSaveOption) {
    TSubPrefsForm* form = Open();
    ASSERT_EQ(form->TabSet()->count(), 1);
    EXPECT_EQ(form->TabSet()->tabText(0), QString::fromStdU16String(u"新規"));
    // The store was empty, so the dialog itself put this entry into the shared list and did not
    // just draw a tab.
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(form->SavePanel()->isHidden());
    EXPECT_TRUE(form->ChkOrgSave()->isChecked());
    form->close();
}

TEST_F(SubPrefsFormTest, AnEntryShowsItsOwnPartsAndTheEditorSettingsWhereItFollowsThem) {
    auto follows = Entry("Follows", false), own = Entry("Own", true);
    Store({follows.get(), own.get()});
    TSubPrefsForm* form = Open();
    ASSERT_EQ(form->TabSet()->count(), 2);
    EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("Follows"));
    // The check box is the reverse of the entry's flag: OrgFont is false here, so the box is
    // checked and the font controls are disabled.
    EXPECT_TRUE(form->ChkOrgFont()->isChecked());
    EXPECT_FALSE(form->FontNameBox()->isEnabled());
    EXPECT_EQ(form->FontNameBox()->currentText(), QStringLiteral("UserFont"));
    EXPECT_EQ(form->FontSizeEdit()->value(), 11);
    EXPECT_EQ(form->TabWidthEdit()->value(), 8);
    EXPECT_TRUE(form->TabToSpaceCheck()->isChecked());
    // The user wraps, not at the window edge.
    EXPECT_TRUE(form->WrapRadio(ewBytes)->isChecked());
    // The entry holds 72, but while it follows the editor the field shows the 90 from the
    // defaults.
    EXPECT_EQ(form->WrapWidthEdit()->value(), 90);
    EXPECT_FALSE(form->WrapWidthEdit()->isEnabled());

    form->TabSet()->setCurrentIndex(1);
    EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("Own"));
    EXPECT_FALSE(form->ChkOrgFont()->isChecked());
    EXPECT_TRUE(form->FontNameBox()->isEnabled());
    EXPECT_EQ(form->FontNameBox()->currentText(), QStringLiteral("OwnFont"));
    EXPECT_EQ(form->TabWidthEdit()->value(), 3);
    EXPECT_EQ(form->WrapWidthEdit()->value(), 72);
    EXPECT_TRUE(form->WrapWidthEdit()->isEnabled());

    // Letting a part follow the editor again makes its controls unusable at once.
    form->ChkOrgTab()->setChecked(true);
    EXPECT_FALSE(form->TabWidthEdit()->isEnabled());
    form->close();
}

TEST_F(SubPrefsFormTest, SwitchingTabsStoresWhatTheControlsHold) {
    auto a = Entry("A", false), b = Entry("B", false);
    Store({a.get(), b.get()});
    TSubPrefsForm* form = Open();
    form->NameEdit()->clear();
    // Five lines, of which two hold text. Spaces, the tab and the full-width space are trimmed,
    // empty lines are dropped, and the list gives .log before .txt although .txt was typed first.
    form->ExtensionMemo()->setPlainText(QString::fromStdU16String(u"  .txt \n\n\t.log　\n   \n"));
    form->ChkOrgWrap()->setChecked(false);
    form->WrapRadio(ewWindow)->setChecked(true);
    // ChkOrgFont is still checked, so this text must not replace the OwnFont of the entry.
    form->FontNameBox()->setCurrentText(QStringLiteral("Typed"));
    // Leaving the tab is what stores the controls; no save has been asked for.
    form->TabSet()->setCurrentIndex(1);

    const TExtPrefsObj& stored = list.Items(0);
    EXPECT_EQ(stored.ViewName(), "NoName");
    EXPECT_EQ(stored.FileExtList().ToVector(), (std::vector<std::string>{".log", ".txt"}));
    EXPECT_TRUE(stored.OrgWrap());
    EXPECT_EQ(stored.WrapStyle(), ewWindow);
    // A part that follows the editor keeps the entry's own values.
    EXPECT_FALSE(stored.OrgFont());
    EXPECT_EQ(stored.FontName(), "OwnFont");
    EXPECT_EQ(form->NameEdit()->text(), QStringLiteral("B"));
    form->close();
}

TEST_F(SubPrefsFormTest, DeletingAsksAndTheLastEntryGoneLeavesANewOne) {
    auto a = Entry(Sjis(u"ウェブ"), false), b = Entry("", false);
    Store({a.get(), b.get()});
    TSubPrefsForm* form = Open();
    // Deletes the entry of the current tab, the first one, which leaves the entry with the empty
    // name.
    form->DeleteEntry();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, u"「ウェブ」を削除します。\r\nよろしいですか？");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(form->TabSet()->count(), 1);
    EXPECT_EQ(form->NameEdit()->text(), QString());

    form->DeleteEntry();
    // An empty name appears as NoName in the question only, while the name field and the list keep
    // it empty.
    EXPECT_EQ(boxes.boxes[1].text, u"「NoName」を削除します。\r\nよろしいですか？");
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(form->TabSet()->count(), 1);
    EXPECT_EQ(form->TabSet()->tabText(0), QString::fromStdU16String(u"新規"));
    EXPECT_EQ(list.Items(0).ViewName(), "");
    form->close();
}

TEST_F(SubPrefsFormTest, ApplyStoresTheEntriesAndCancelDropsWhatWasNotApplied) {
    auto a = Entry("Stored", true);
    // Stored as true, so that the false found after Apply is a change made by the dialog.
    a->SetOrgSave(true);
    Store({a.get()});
    TSubPrefsForm* form = Open();
    form->NameEdit()->setText(QStringLiteral("Applied"));
    form->Apply();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(form->TabSet()->tabText(0), QStringLiteral("Applied"));
    // The save option always follows the editor settings in this edition.
    EXPECT_FALSE(list.Items(0).OrgSave());

    form->NameEdit()->setText(QStringLiteral("Not applied"));
    form->NewEntry();
    // A new entry is in the list at once, before anything is saved.
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(form->TabSet()->currentIndex(), 1);
    // Cancel reloads the list from the store: the two entries in memory become the single one that
    // Apply wrote.
    form->CancelButton()->click();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).ViewName(), "Applied");
    EXPECT_FALSE(list.Items(0).OrgSave());
}

TEST_F(SubPrefsFormTest, TheSetButtonAppliesAndCloses) {
    TSubPrefsForm* form = Open();
    form->NameEdit()->setText(QStringLiteral("Made"));
    form->ExtensionMemo()->setPlainText(QStringLiteral(".md"));
    form->OkButton()->click();
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).ViewName(), "Made");
    // The file is matched by its extension: README.md ends in .md, which the memo gave to entry 0.
    EXPECT_EQ(list.IndexOfFile(u"/x/README.md"), 0);
}
