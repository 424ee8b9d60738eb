// The stored options of the find and replace dialogs, the pattern check, the history and
// the caret kept while a dialog is open.

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "foundation/RegManager.h"
#include "platform/core/RegistryStore.h"
#include "tools/find/FindOptions.h"

namespace tev::tools {
namespace {

using editorctl::ExOption;
using editorctl::keRegexp;

// The sections add "\\Search\\Options" or "\\Replace\\Options" to this key.
constexpr std::string_view kOptionsBase = "\\Software\\Kesto\\TevEditor";

// The check looks at the whole pattern, not its first character: "^a" and "$$" pass, and so does
// an empty pattern.
TEST(FindPattern, OnlyALoneCaretOrDollarIsRefusedAndOnlyAsARegularExpression) {
    struct Case {
        const char* pattern;
        bool regexp;
        bool usable;
    } cases[] = {
        {"^", true, false}, {"$", true, false}, {"^", false, true}, {"$", false, true},
        {"^a", true, true}, {"$$", true, true}, {"a", true, true},  {"", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUsableFindPattern(c.regexp ? ExOption(keRegexp) : 0, c.pattern), c.usable)
            << c.pattern << " regexp " << c.regexp;
}

TEST(FindHistory, AnEqualEntryMovesToTheFrontAndThe33rdPushesTheOldestOut) {
    std::vector<std::u16string> items;
    // Pushes "pA" up to "pa", as 'A' + 32 is 'a'. The newest entry stands first, so the 33rd drops
    // "pA" from the back.
    for (int i = 0; i < 33; ++i) PushHistory(items, u"p" + std::u16string(1, u'A' + i));
    ASSERT_EQ(items.size(), 32u);
    EXPECT_EQ(items.front(), u"p" + std::u16string(1, u'A' + 32));
    EXPECT_EQ(items.back(), u"pB");  // "pA" went

    // "pC" is already in the list, so it moves and nothing is pushed out. Added a second time, it
    // would be counted twice.
    PushHistory(items, u"pC");
    EXPECT_EQ(items.size(), 32u);
    EXPECT_EQ(items.front(), u"pC");
    EXPECT_EQ(std::count(items.begin(), items.end(), u"pC"), 1);
}

TEST(FindCaret, AnOffsetFromEarlierStaysInsideTheTextAndOnACharacterStart) {
    // The literal is split because a hex escape takes in as many hex digits as follow: "\xa0b"
    // would be read as one escape.
    const std::string text =
        "a\x82\xa0"
        "b";  // a, あ, b
    // Offsets count bytes: a is at 0, the two bytes of あ at 1 and 2, b at 3. Offset 2 falls on the
    // trail byte and goes back to 1, while 4, the end of the text, is a valid place.
    EXPECT_EQ(ClampCaretOffset(text, 0), 0);
    EXPECT_EQ(ClampCaretOffset(text, -3), 0);
    EXPECT_EQ(ClampCaretOffset(text, 1), 1);
    EXPECT_EQ(ClampCaretOffset(text, 2), 1);  // inside あ
    EXPECT_EQ(ClampCaretOffset(text, 3), 3);
    EXPECT_EQ(ClampCaretOffset(text, 4), 4);
    EXPECT_EQ(ClampCaretOffset(text, 99), 4);
    EXPECT_EQ(ClampCaretOffset("", 5), 0);
}

// Gives each test its own store. dir_ must stay declared before store_: the store's path is built
// from it, and members are destroyed in reverse order, so the store goes before its folder.
class FindOptionsStore : public ::testing::Test {
protected:
    tev::test::TempFolder dir_;
    platform::TRegistryStore store_{dir_ / "registry.db"};
};

TEST_F(FindOptionsStore, AnEmptyStoreGivesTheDefaults) {
    for (TFindOptionsSection s : {TFindOptionsSection::Search, TFindOptionsSection::Replace}) {
        const TFindDialogOptions o = LoadFindOptions(store_, kOptionsBase, s);
        EXPECT_FALSE(o.MatchCase || o.WholeWord || o.RegExp || o.FileAll || o.NextForm ||
                     o.FindArea || o.FastReplace);
        // Direction and ReplaceConfirm are the two whose default is not 0, so a missing value must
        // not simply be read as 0.
        EXPECT_EQ(o.Direction, 1);
        EXPECT_TRUE(o.ReplaceConfirm);
    }
}

TEST_F(FindOptionsStore, EachValueIsStoredAsTextUnderItsOwnSpelling) {
    TFindDialogOptions o;
    o.MatchCase = true;
    o.Direction = 0;
    o.FindArea = true;
    o.NextForm = true;
    SaveFindOptions(store_, kOptionsBase, TFindOptionsSection::Search, o);
    const std::string search = "\\Software\\Kesto\\TevEditor\\Search\\Options";
    // These spellings are the stored format. A changed one would no longer find the values saved
    // under the old name.
    const std::pair<const char*, const char*> expected[] = {
        {"MatchCase", "1"},  {"WholeWord", "0"},   {"Direction", "0"},   {"chkRegExp", "0"},
        {"ChkFileAll", "0"}, {"chkNextForm", "1"}, {"ChkFindAREA", "1"},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(store_.ReadString(search, name), value) << name;
    }
    // Only the find dialog's values are in its key.
    EXPECT_EQ(store_.ValueNames(search).size(), std::size(expected));
    // std::find compares capitals too, so this fixes "ChkFindAREA" here against "ChkFindArea" in
    // the Replace key.
    std::vector<std::string> names = store_.ValueNames(search);
    EXPECT_NE(std::find(names.begin(), names.end(), "ChkFindAREA"), names.end());

    TFindDialogOptions r;
    r.ReplaceConfirm = false;
    r.FastReplace = true;
    r.FileAll = true;
    SaveFindOptions(store_, kOptionsBase, TFindOptionsSection::Replace, r);
    const std::string replace = "\\Software\\Kesto\\TevEditor\\Replace\\Options";
    EXPECT_EQ(store_.ReadString(replace, "chkReplaceConfirm"), "0");
    EXPECT_EQ(store_.ReadString(replace, "ChkFasrReplace"), "1");
    EXPECT_EQ(store_.ReadString(replace, "ChkFileAll"), "1");
    EXPECT_FALSE(store_.ValueExists(replace, "Direction"));
    names = store_.ValueNames(replace);
    EXPECT_NE(std::find(names.begin(), names.end(), "ChkFindArea"), names.end());
    // The seven of the Search key, less Direction, plus chkReplaceConfirm and ChkFasrReplace.
    EXPECT_EQ(names.size(), 8u);

    // Loaded after both sections were saved, so it also shows that saving Replace left the Search
    // values alone. Direction 0 differs from the default 1 and must come from the store.
    const TFindDialogOptions back =
        LoadFindOptions(store_, kOptionsBase, TFindOptionsSection::Search);
    EXPECT_TRUE(back.MatchCase && back.FindArea && back.NextForm);
    EXPECT_EQ(back.Direction, 0);
    const TFindDialogOptions backR =
        LoadFindOptions(store_, kOptionsBase, TFindOptionsSection::Replace);
    EXPECT_FALSE(backR.ReplaceConfirm);
    EXPECT_TRUE(backR.FastReplace && backR.FileAll);
}

// Also one longer than the settings store takes, which is not loaded: read whole, the
// WholeWord here would be a 1.
TEST_F(FindOptionsStore, AValueThatIsNoNumberKeepsItsDefault) {
    const std::string key = FindOptionsKey(kOptionsBase, TFindOptionsSection::Replace);
    // The default here is true, so a "yes" wrongly read as 0 would show.
    store_.WriteString(key, "chkReplaceConfirm", "yes");
    // A number other than 0 counts as on, not just "1".
    store_.WriteString(key, "MatchCase", "2");
    store_.WriteString(key, "WholeWord", std::string(foundation::kMaxSettingValueBytes, '0') + "1");
    // "7" is a number but not an accepted direction, so the default 1 stays.
    store_.WriteString(FindOptionsKey(kOptionsBase, TFindOptionsSection::Search), "Direction", "7");
    const TFindDialogOptions o =
        LoadFindOptions(store_, kOptionsBase, TFindOptionsSection::Replace);
    EXPECT_TRUE(o.ReplaceConfirm);
    EXPECT_TRUE(o.MatchCase);
    EXPECT_FALSE(o.WholeWord);
    EXPECT_EQ(LoadFindOptions(store_, kOptionsBase, TFindOptionsSection::Search).Direction, 1);
}

}  // namespace
}  // namespace tev::tools
