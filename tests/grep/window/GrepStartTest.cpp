// The start-up and request decisions of the grep window, over real temporary folders.

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "grep/window/GrepStart.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

using tev::test::W;

// Follows the text a grep window starts from, whether arguments or an editor's request, to the
// fields, histories, button state and focus it leads to. The fixture lays out a real folder and
// file, because the folder argument is judged by what exists on disk. Parse puts a program path in
// front and returns the resulting fields, so a test can start from fields that already hold
// values. The tests after the fixture's call plain functions and touch no files.
class GrepStartParams : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(tmp_ / "src");
        test::TempFolder::Write(tmp_ / "src/main.pas", "begin end.");
    }
    TGrepStartFields Parse(std::vector<std::u16string> args, TGrepStartFields fields = {}) {
        // Position 0 is the program itself, so the first item a test passes is position 1.
        args.insert(args.begin(), u"/opt/tev/TevGrep");
        ParseGrepParams(args, fields);
        return fields;
    }
    test::TempFolder tmp_;
};

TEST_F(GrepStartParams, AFolderMasksAndAWordFillTheirFieldsAndHistories) {
    const TGrepStartFields f = Parse({W(tmp_ / "src"), u"*.pas;*.inc", u"begin"});
    EXPECT_EQ(f.Folder, W(tmp_ / "src"));
    EXPECT_EQ(f.Mask, u"*.pas;*.inc");
    EXPECT_EQ(f.Find, u"begin");
    EXPECT_EQ(f.DirItems, std::vector<std::u16string>{W(tmp_ / "src")});
    EXPECT_EQ(f.FileItems, std::vector<std::u16string>{u"*.pas;*.inc"});
    EXPECT_EQ(f.FindItems, std::vector<std::u16string>{u"begin"});
    // With no fifth item the mode is "0".
    EXPECT_EQ(f.ModeText, u"0");
}

TEST_F(GrepStartParams, AFileGivesItsFolderAndItsExtensionAsMask) {
    const TGrepStartFields f = Parse({W(tmp_ / "src/main.pas")});
    EXPECT_EQ(f.Folder, W(tmp_ / "src"));
    EXPECT_EQ(f.Mask, u"*.pas");
    EXPECT_EQ(f.Find, u"");
}

TEST_F(GrepStartParams, NoArgumentsWithAnEmptyHistoryLeaveTheFolderEmptyAndMaskAll) {
    const TGrepStartFields f = Parse({});
    EXPECT_EQ(f.Folder, u"");
    EXPECT_EQ(f.Mask, u"*.*");
}

TEST_F(GrepStartParams, AQuotedZeroOrAMissingFolderKeepsTheFieldOrTakesTheHistory) {
    TGrepStartFields withHistory;
    withHistory.DirItems = {u"/srv/one", u"/srv/two"};
    // A quoted zero names no folder: an empty field then takes the newest history entry, while a
    // filled one, as in the next case, stays as it is.
    EXPECT_EQ(Parse({u"\"0\"", u"*.c", u"x"}, withHistory).Folder, u"/srv/one");
    TGrepStartFields kept = withHistory;
    kept.Folder = u"/srv/two";
    EXPECT_EQ(Parse({u"\"0\""}, kept).Folder, u"/srv/two");
    // A folder that does not exist is treated the same way and is not put in the field.
    EXPECT_EQ(Parse({W(tmp_ / "missing")}, withHistory).Folder, u"/srv/one");
}

TEST_F(GrepStartParams, ExeAndGrepOnlyItemsCountAsPositions) {
    // "EXE=" is skipped but still takes item 1, so the folder is never read.
    const TGrepStartFields f =
        Parse({u"EXE=/usr/bin/TevEditor2", u"*.txt", u"word", u"ignored", u"GREPONLY="});
    // Stays empty because the history is empty too; there is no entry to fall back on.
    EXPECT_EQ(f.Folder, u"");
    EXPECT_EQ(f.Mask, u"*.txt");
    EXPECT_EQ(f.Find, u"word");
    EXPECT_EQ(f.ModeText, kGrepOnlyMode);
    // Position 5 is otherwise taken as the mode text as it stands, even after an empty fourth
    // item.
    EXPECT_EQ(Parse({W(tmp_ / "src"), u"*.c", u"x", u"", u"7"}).ModeText, u"7");
}

TEST_F(GrepStartParams, ARepeatedTextMovesToTheTopOfItsHistoryOnce) {
    TGrepStartFields f;
    f.FindItems = {u"a", u"b", u"c"};
    EXPECT_EQ(Parse({u"\"0\"", u"*.*", u"b"}, f).FindItems,
              (std::vector<std::u16string>{u"b", u"a", u"c"}));
    std::vector<std::u16string> items;
    // Adds "a" to "k", eleven entries for a list of ten, so "a" drops off the end and "k" stands
    // first.
    for (int i = 0; i < 11; ++i) AddToHistory(items, std::u16string(1, char16_t(u'a' + i)));
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(items.front(), u"k");
    EXPECT_EQ(items.back(), u"b") << "the oldest entry went";
}

TEST(GrepRequestText, SplitsAtTheSeparatorAndUnquotesQuotedItems) {
    // The mask starts with an asterisk straight after the separator's own closing one, and the
    // split must not swallow it. Doubled quotes inside a quoted item become single ones, while the
    // unquoted last item keeps its quote.
    const std::u16string text =
        u"\"/opt/TevGrep\"*?\\?*\"/home/u/a \"\"b\"\"\"*?\\?**.txt*?\\?*\"\"*?\\?*plain\"x";
    EXPECT_EQ(SplitGrepRequest(text),
              (std::vector<std::u16string>{u"/opt/TevGrep", u"/home/u/a \"b\"", u"*.txt", u"",
                                           u"plain\"x"}));
    // An empty request still gives one item, so the result has a first element.
    EXPECT_EQ(SplitGrepRequest(u""), std::vector<std::u16string>{u""});
}

TEST(GrepStartButtons, NeedFolderMaskAndAShownFindText) {
    struct Case {
        std::u16string folder, find;
        bool findShown;
        std::u16string mask;
        bool can;
    };
    // Blanks alone count as empty for folder and mask. The find text is required only while its
    // field is shown, so the fourth case may start without one.
    const Case cases[] = {
        {u"/a", u"x", true, u"*.*", true}, {u" ", u"x", true, u"*.*", false},
        {u"/a", u"", true, u"*.*", false}, {u"/a", u"", false, u"*.*", true},
        {u"/a", u"x", true, u"  ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanStartSearch(c.folder, c.find, c.findShown, c.mask), c.can)
            << std::string(c.folder.begin(), c.folder.end());
}

TEST(GrepFocus, GoesToTheFirstEmptyFieldOnShowingAndAfterARequest) {
    EXPECT_EQ(FirstEmptyField(u"", u"", u"*.*", true), TGrepField::Folder);
    EXPECT_EQ(FirstEmptyField(u"/a", u"", u"*.*", true), TGrepField::Find);
    // With the find field hidden, its empty text is passed over and the mask is next.
    EXPECT_EQ(FirstEmptyField(u"/a", u"", u"", false), TGrepField::Mask);
    EXPECT_EQ(RequestFocusField(u"", u"", true), TGrepField::Find);
    EXPECT_EQ(RequestFocusField(u"x", u"", true), TGrepField::Mask);
    // After a request the order is find, then mask. With both filled, the last argument chooses:
    // true gives the folder, false the find text.
    EXPECT_EQ(RequestFocusField(u"x", u"*.c", true), TGrepField::Folder);
    EXPECT_EQ(RequestFocusField(u"x", u"*.c", false), TGrepField::Find);
}

}  // namespace
}  // namespace tev::grep
