// The dialog of the user's keyword files over a keyword folder of its own: what a store
// writes and the reader gives back, the names it refuses, where a new file goes, and a
// store that fails.

#include "prefs/highlight/UserFountainForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <filesystem>
#include <fstream>

#include "colouring/FountainLoader.h"
#include "colouring/languages/SQLEFountain.h"
#include "colouring/languages/SQLFountain3.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"
#include "platform/qt/QtTestApp.h"
#include "prefs/model/UserFountainFiles.h"
#include "uikit/controls/CuteButton.h"

using namespace tev;
using namespace tev::prefs;
using tev::colouring::TSQLEFountain;
using tev::test::TempFolder;
using F = TSQLEFountain;
namespace fs = std::filesystem;

namespace {

// The tests type into the dialog of keyword files, apply or cancel, and compare the files in a
// temporary folder, the list in memory and the status text. Open loads the folder into the list
// and builds the form with callbacks that work on that list and count reloads and broadcasts. Read
// loads a written file into a fresh fountain apart from the list, so it shows what is on disk.
// Files that a test needs at the start must be written before Open, because the tabs are built
// from the list loaded there.
constexpr platform::TColor kText = 0x00202020;
constexpr platform::TColor kCobol = 0x00C0C0C0;

using tev::test::Sjis;

// As the user types into a memo.
void TypeInto(QPlainTextEdit* memo, const QString& text) {
    // Inserting over the selection counts as an edit and leaves the document marked as modified,
    // which setPlainText would not do.
    memo->selectAll();
    memo->insertPlainText(text);
}

class UserFountainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        tev::testing::QtTestApp();
        fs::create_directories(folder);
        list.SetKind(&kind);
    }
    std::u16string Folder() const { return platform::NativeToWide(folder.string()); }
    void Reload() { list.Load(Folder(), kText, kCobol); }

    // The dialog over the list as the folder holds it, its tabs built.
    std::unique_ptr<TFormUserFountain> Open(std::function<std::u16string()> keywordFolder = {}) {
        // Called directly and so not counted; reloads holds only those the dialog asks for.
        Reload();
        TUserFountainFormContext c;
        c.list = &list;
        // A folder passed to Open changes only where the dialog writes. Reload still reads the
        // fixture's folder.
        c.keywordFolder = keywordFolder ? keywordFolder : [this] { return Folder(); };
        c.addFountain = [this] { return list.Add(kText, kCobol); };
        c.reload = [this] {
            ++reloads;
            Reload();
        };
        c.colorsChanged = [this] { ++broadcasts; };
        c.fountainsChanged = [this] { ++fountainBroadcasts; };
        auto form = std::make_unique<TFormUserFountain>(nullptr, c);
        // The returned pointer owns the form, so closing it through OK or Cancel must not delete
        // it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->BuildTabs();
        return form;
    }
    // A keyword file as the program writes it.
    void WriteKeywordFile(const std::string& file, const std::string& shortName) {
        // File name and short name are separate arguments, so a test can make Foo.kwd hold a
        // fountain of another name.
        auto f = engine::CreateComponent<TSQLEFountain>();
        f->SetShortName(shortName);
        f->SetLongName(shortName + Sjis(kUserFountainSuffix));
        ASSERT_TRUE(f->WriteKeywordFile(platform::NativeToWide((folder / file).string())));
    }
    std::unique_ptr<TSQLEFountain> Read(const std::string& file) {
        auto f = engine::CreateComponent<TSQLEFountain>();
        EXPECT_TRUE(f->LoadKeywordFile(platform::NativeToWide((folder / file).string())));
        // Both loading steps are run, so the fountain is complete for comparison whichever step
        // reads a given part.
        EXPECT_TRUE(f->LoadDeferred());
        return f;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::u16string Status(const TFormUserFountain& form) {
        return form.StatusLabel()->text().toStdU16String();
    }

    TempFolder dir;
    fs::path folder = fs::path(dir.Path()) / "keywords";
    // Each of these members uses the one before it: the loader takes the settings, the kind asks
    // the loader, and the list holds a pointer to the kind. Declared in this order, the user is
    // destroyed before what it uses.
    colouring::IFountainSettings settings;
    colouring::TFountainLoader loader{settings};
    TSQLEUserFountainKind kind{[this] { return &loader.GetSQLFountain(); }};
    TUserFountainList list;
    int reloads = 0;
    int broadcasts = 0;
    int fountainBroadcasts = 0;
};

TEST_F(UserFountainFormTest, ANewFountainIsWrittenAndReadBackAsItWasGiven) {
    auto form = Open();
    // The folder is empty, so the dialog offers one new fountain.
    ASSERT_EQ(form->TabSet()->count(), 1);
    EXPECT_EQ(form->TabSet()->tabText(0), QString::fromUtf16(u"新規"));
    form->NameEdit()->setText("Foo");
    // The blank line and the outer spaces must disappear; the list read back gives .bar before
    // .foo.
    TypeInto(form->ExtensionMemo(), ".foo\n\n .bar ");
    TypeInto(form->KeywordMemo(1), QString::fromUtf16(u"alpha\n　beta　\n"));
    TypeInto(form->KeywordMemo(3), "gamma");
    form->CommenterEdit(1)->setText("#");
    form->BlockStartEdit(1)->setText("/*");
    form->BlockEndEdit(1)->setText("*/");
    form->QuotationEdit(1)->setText("'");
    // Checked, this lets the quotation span rows, and it is the only one of the three that becomes
    // a bracket in the file. It has no closing text, so its start serves as the end.
    form->QuotationCRLFBox(1)->setChecked(true);
    form->QuotationEdit(2)->setText("\"");
    form->QuotationRightEdit(2)->setText("\"");
    form->QuotationEdit(3)->setText("<<");
    form->QuotationRightEdit(3)->setText(">>");
    form->QuotationCRLFBox(3)->setChecked(false);
    form->StringColorButton()->SetColor(0x00123456);
    // Applying writes the file under the typed name, then reloads the list once and rebuilds the
    // tabs from it.
    ASSERT_TRUE(form->ApplyUserFountains());
    EXPECT_EQ(Files(), std::vector<std::string>{"Foo.kwd"});
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(broadcasts, 1);
    EXPECT_EQ(form->TabSet()->tabText(0), "Foo");

    auto read = Read("Foo.kwd");
    EXPECT_EQ(read->ShortName(), "Foo");
    EXPECT_EQ(UserFountainDisplayName(*read), u"Foo");
    EXPECT_EQ(read->FileExtList().ToVector(), (std::vector<std::string>{".bar", ".foo"}));
    EXPECT_EQ(read->ReserveWordList().ToVector(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(read->WordList(F::kReserveWordList3).ToVector(), std::vector<std::string>{"gamma"});
    EXPECT_EQ(read->Commenter(1), "#");
    // The single string colour goes both to the quotation colour and to the bracket made from the
    // quotation, checked below.
    EXPECT_EQ(read->Colour(F::kSingleQuotation).Color(), 0x00123456u);
    // The block comment, then only the quotation that may span rows, closing with its start.
    ASSERT_EQ(read->Brackets().Count(), 2);
    EXPECT_EQ(read->Brackets().Items(0).LeftBracket(), "/*");
    EXPECT_EQ(read->Brackets().Items(1).LeftBracket(), "'");
    EXPECT_EQ(read->Brackets().Items(1).RightBracket(), "'");
    EXPECT_EQ(read->Brackets().Items(1).ItemColor().Color(), 0x00123456u);
}

TEST_F(UserFountainFormTest, ANameTakenInAnotherCaseIsRefusedAndNothingIsWritten) {
    auto form = Open();
    form->NameEdit()->setText("Foo");
    ASSERT_TRUE(form->ApplyUserFountains());
    form->NewButton()->click();
    // The new tab is added at the end and becomes the current one, so the name below goes to the
    // second fountain.
    ASSERT_EQ(form->TabSet()->currentIndex(), 1);
    form->NameEdit()->setText("foo");
    // Names are compared without regard to case, so foo clashes with the stored Foo. The refusal
    // comes before any writing.
    EXPECT_FALSE(form->ApplyUserFountains());
    EXPECT_EQ(Status(*form), u"すでに同名のユーザー定義があります。");
    EXPECT_EQ(Files(), std::vector<std::string>{"Foo.kwd"});
    // Nor can the tab be left.
    form->TabSet()->setCurrentIndex(0);
    // The switch to the first tab is undone, so the refused name stays in view.
    EXPECT_EQ(form->TabSet()->currentIndex(), 1);
}

TEST_F(UserFountainFormTest, ANewFountainDoesNotOverwriteAnotherOnesFile) {
    // The file name and the name inside differ here: a new Foo clashes with no other fountain,
    // only with the file of Other.
    WriteKeywordFile("Foo.kwd", "Other");
    auto form = Open();
    ASSERT_EQ(form->TabSet()->count(), 1);
    EXPECT_EQ(form->TabSet()->tabText(0), "Other");
    form->NewButton()->click();
    form->NameEdit()->setText("Foo");
    ASSERT_TRUE(form->ApplyUserFountains());
    // The taken file name gets a number, Foo2.kwd, while the short name inside stays Foo.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Foo.kwd", "Foo2.kwd"}));
    EXPECT_EQ(Read("Foo.kwd")->ShortName(), "Other");
    EXPECT_EQ(Read("Foo2.kwd")->ShortName(), "Foo");
    // Applying again leaves the new tab on the fountain typed last.
    EXPECT_EQ(form->TabSet()->tabText(form->TabSet()->currentIndex()), "Foo");
}

TEST_F(UserFountainFormTest, ANameHoldingTheSuffixsFirstCharacterSurvives) {
    auto form = Open();
    // The name shares a character with the suffix, so the suffix has to be removed as a whole; a
    // cut at the shared character would lose part of the name.
    form->NameEdit()->setText(QString::fromUtf16(u"利用"));
    ASSERT_TRUE(form->ApplyUserFountains());
    ASSERT_EQ(list.Count(), 1);
    // Casting to a reference throws if the list holds another type, which fails the test at this
    // point.
    auto& f = dynamic_cast<TSQLEFountain&>(list.Items(0));
    EXPECT_EQ(f.ShortName(), Sjis(u"利用"));
    EXPECT_EQ(UserFountainDisplayName(f), u"利用");
    EXPECT_EQ(form->NameEdit()->text(), QString::fromUtf16(u"利用"));
}

TEST_F(UserFountainFormTest, AnUnnamedNewTabIsNotWrittenAndGoneAfterOk) {
    WriteKeywordFile("Kept.kwd", "Kept");
    auto form = Open();
    form->NewButton()->click();
    ASSERT_EQ(form->TabSet()->count(), 2);
    // OK goes through even with the unnamed tab: that tab is dropped, and the existing file and
    // its entry remain.
    form->OkButton()->click();
    EXPECT_EQ(Files(), std::vector<std::string>{"Kept.kwd"});
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(UserFountainFormTest, ANameThatIsNoFileNameIsRefusedAndNothingIsWritten) {
    auto form = Open();
    // Used as a path, this name would point into a subfolder a.
    form->NameEdit()->setText("a/b");
    EXPECT_FALSE(form->ApplyUserFountains());
    EXPECT_FALSE(Status(*form).empty());
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(fs::exists(folder / "a"));
    // The temporary folder may hold only the keyword folder, so nothing was written beside it
    // either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(UserFountainFormTest, AStoreThatFailsSaysSoAndKeepsTheList) {
    // A file where the keyword folder should be: no one, root included, writes through it.
    const fs::path blocked = fs::path(dir.Path()) / "blocked";
    std::ofstream(blocked) << "x";
    auto form = Open([&] { return platform::NativeToWide(blocked.string()); });
    form->NameEdit()->setText("Foo");
    EXPECT_FALSE(form->ApplyUserFountains());
    EXPECT_EQ(Status(*form), u"保存に失敗しました。");
    // After a failed write the list is not read again, because a reload would replace the entry
    // the user has just typed.
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(form->TabSet()->count(), 1);
}

TEST_F(UserFountainFormTest, AFileWithoutAVersionIsReadWholeAndShowsLoadingAtStartUp) {
    WriteKeywordFile("Old.kwd", "Old");
    const std::string path = (folder / "Old.kwd").string();
    const std::string text = TempFolder::Read(path);
    const size_t stream = text.find("[Fountain]");
    // Without the marker, substr below would throw for a position past the end; this stops with a
    // clear failure.
    ASSERT_NE(stream, std::string::npos);
    // Drops all that stands before the marker, so the file starts with the fountain itself and
    // carries no version.
    TempFolder::Write(path, text.substr(stream));
    auto form = Open();
    ASSERT_EQ(form->TabSet()->count(), 1);
    EXPECT_EQ(form->TabSet()->tabText(0), "Old");
    EXPECT_TRUE(form->SakiyomiBox()->isChecked());
}

TEST_F(UserFountainFormTest, CancelDropsTheChangesAndReadsTheFilesAgain) {
    WriteKeywordFile("Foo.kwd", "Foo");
    auto form = Open();
    form->NewButton()->click();
    form->NameEdit()->setText("Bar");
    form->TabSet()->setCurrentIndex(0);  // stores "Bar" in memory only
    ASSERT_EQ(list.Count(), 2);
    // Bar was only in memory, so the reload brings the list from two entries back to the one that
    // has a file. The fountains broadcast is sent once as well.
    form->CancelButton()->click();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(fountainBroadcasts, 1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(Files(), std::vector<std::string>{"Foo.kwd"});
}

TEST_F(UserFountainFormTest, ClearingANameWritesNothingAndTheFileComesBack) {
    WriteKeywordFile("Foo.kwd", "Foo");
    const std::string before = TempFolder::Read((folder / "Foo.kwd").string());
    auto form = Open();
    form->NameEdit()->setText("");
    // Clearing the name is no way to delete: applying succeeds, leaves the file byte for byte as
    // it was, and the reload brings its tab back.
    EXPECT_TRUE(form->ApplyUserFountains());
    EXPECT_EQ(TempFolder::Read((folder / "Foo.kwd").string()), before);
    ASSERT_EQ(form->TabSet()->count(), 1);
    EXPECT_EQ(form->TabSet()->tabText(0), "Foo");
}

TEST_F(UserFountainFormTest, Screenshot) {
    WriteKeywordFile("Foo.kwd", "Foo");
    auto form = Open();
    form->show();
    // Written next to the folder in TEV_BIN_DIR, outside the temporary folder, so the picture is
    // still there after the test.
    const auto shots = fs::path(TEV_BIN_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    form->grab().save(QString::fromStdString((shots / "FormUserFountain.png").string()));
}

}  // namespace
