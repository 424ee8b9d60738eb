// The recent lists: the newest name first, one entry per file, at most eleven.

#include "prefs/model/RecentLists.h"

#include <gtest/gtest.h>

using namespace tev::prefs;
using List = tev::platform::TWideStringList;

namespace {

// Names go in through plain Add, in the order given, so a case can hold the same name twice and
// stand for a stored list.
List Make(std::initializer_list<const char16_t*> names) {
    List list;
    for (const char16_t* n : names) list.Add(n);
    return list;
}

}  // namespace

// Both functions run through one table, so documents and folders share these rules. The row with
// "/src/" shows that a final slash is ignored when names are compared, for documents as well, and
// that the new spelling replaces the stored one.
TEST(RecentListsTest, ANameGoesFirstOnceAndTheListKeepsElevenEntries) {
    struct Case {
        const char* what;
        List before;
        const char16_t* name;
        bool removeOnly;
        List after;
    } cases[] = {
        {"into an empty list", {}, u"/a", false, Make({u"/a"})},
        {"before the others", Make({u"/b", u"/c"}), u"/a", false, Make({u"/a", u"/b", u"/c"})},
        {"an entry already there moves to the front", Make({u"/b", u"/a", u"/c"}), u"/a", false,
         Make({u"/a", u"/b", u"/c"})},
        {"a stored list with the name twice keeps it once", Make({u"/a", u"/b", u"/a"}), u"/a",
         false, Make({u"/a", u"/b"})},
        {"another letter case is another file", Make({u"/home/x/Notes.txt"}), u"/home/x/notes.txt",
         false, Make({u"/home/x/notes.txt", u"/home/x/Notes.txt"})},
        {"a folder with and without its final slash", Make({u"/b", u"/src/"}), u"/src", false,
         Make({u"/src", u"/b"})},
        {"remove only", Make({u"/b", u"/a", u"/c"}), u"/a", true, Make({u"/b", u"/c"})},
        {"remove only what is absent", Make({u"/b"}), u"/a", true, Make({u"/b"})},
        {"an empty name changes nothing", Make({u"/b"}), u"", false, Make({u"/b"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each function alters its list in place, so each gets its own copy of the case's starting
        // list.
        List docs = c.before, dirs = c.before;
        AddRecentDocument(docs, c.name, c.removeOnly);
        AddRecentFolder(dirs, c.name, c.removeOnly);
        EXPECT_EQ(docs.ToVector(), c.after.ToVector());
        EXPECT_EQ(dirs.ToVector(), c.after.ToVector());
    }
}

TEST(RecentListsTest, TheTwelfthNameDropsTheOldest) {
    List list;
    // The names run from "/fb" (i = 1) to "/fl" (i = 11). As the newest goes first, "/fb" ends up
    // last, at index 10.
    for (int i = 1; i <= 11; ++i) AddRecentDocument(list, u"/f" + std::u16string(1, u'a' + i));
    // Stops the test here on a wrong count, because the next line reads index 10.
    ASSERT_EQ(list.Count(), kRecentListMax);
    const std::u16string oldest = list[10];
    AddRecentDocument(list, u"/new");
    EXPECT_EQ(list.Count(), kRecentListMax);
    EXPECT_EQ(list[0], u"/new");
    EXPECT_EQ(list.IndexOf(oldest), -1);

    // A stored list longer than the limit is cut by the next addition.
    List longList;
    // Plain Add applies no limit, so the list really holds twenty names, "/ga" to "/gt".
    for (int i = 0; i < 20; ++i) longList.Add(u"/g" + std::u16string(1, u'a' + i));
    // 'a' + 15 is 'p', and "/gp" sits at index 15, past the limit. It must be found and moved to
    // the front before the cut, which leaves "/gp" followed by "/ga" to "/gj", eleven in all.
    AddRecentFolder(longList, u"/g" + std::u16string(1, u'a' + 15));
    EXPECT_EQ(longList.Count(), kRecentListMax);
    EXPECT_EQ(longList[0], u"/gp");
    EXPECT_EQ(longList[1], u"/ga");
}
