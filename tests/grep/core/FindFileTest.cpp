/*
 * Tests the file search behind a grep: splitting masks, choosing a depth, and walking a real
 * folder tree made for each test. The walker is set up first, then Execute calls OnFind for each
 * match and returns how many it reported, or -1 when there is no folder to search. Links, a loop
 * and a FIFO in the tree check that the walk ends and reports a file once. A walk can be cut short
 * from the callback or by a stop token.
 */
#include "grep/core/FindFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "common/TempFolder.h"
#include "common/WithinTimeout.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

using tev::test::TempFolder;

TEST(FindFile, SplitsMasksAtEverySemicolon) {
    struct Case {
        std::u16string text;
        std::vector<std::u16string> masks;
    } cases[] = {
        {u"*.txt; *.sql", {u"*.txt", u"*.sql"}},
        {u"*.txt;;*.sql", {u"*.txt", u"", u"*.sql"}},    // the empty one matches nothing
        {u"資料*.txt;*.csv", {u"資料*.txt", u"*.csv"}},  // Japanese before a ";"
        {u"*.*", {u"*.*"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFileMasks(c.text), c.masks);
    EXPECT_FALSE(MatchesAnyMask({u""}, u"a.txt"));
    // An empty list of masks accepts any name, unlike a list that holds one empty mask.
    EXPECT_TRUE(MatchesAnyMask({}, u"a.txt"));
}

TEST(FindFile, DepthComesFromTheDepthListWhenItIsChecked) {
    // -1 stands for no limit. It is also the result when the text is not a number.
    EXPECT_EQ(GetMaxDepth(false, u"3"), -1);
    EXPECT_EQ(GetMaxDepth(true, u"3"), 3);
    EXPECT_EQ(GetMaxDepth(true, u"x"), -1);
}

// src/ a.txt .hidden/h.txt sub/b.txt sub/deep/c.txt sub/deep/d.sql loop -> src,
// same.txt -> a.txt (a link), hard.txt (a hard link of a.txt), pipe (a FIFO)
class FindFileTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir / "src";
        // Parents come before children, because create_directory makes one level only.
        for (const char* folder : {"src", "src/.hidden", "src/sub", "src/sub/deep"})
            std::filesystem::create_directory(dir / folder);
        for (const char* file : {"src/a.txt", "src/.hidden/h.txt", "src/sub/b.txt",
                                 "src/sub/deep/c.txt", "src/sub/deep/d.sql"})
            TempFolder::Write(dir / file, "x\n");
        ASSERT_EQ(symlink(root.c_str(), (dir / "src/sub/loop").c_str()), 0);
        // A relative link target is resolved from the folder of the link, so this leads to
        // src/a.txt.
        ASSERT_EQ(symlink("a.txt", (dir / "src/same.txt").c_str()), 0);
        ASSERT_EQ(link((dir / "src/a.txt").c_str(), (dir / "src/hard.txt").c_str()), 0);
        ASSERT_EQ(mkfifo((dir / "src/pipe").c_str(), 0600), 0);
    }

    // The paths below the root that a walk reports, in order.
    std::vector<std::string> Walk(std::vector<std::u16string> masks, bool sub, int depth) {
        TKestoUnicodeFindFile find;
        find.SetFolderName(platform::NativeToWide(root));
        find.SetFileMask(std::move(masks));
        find.SetIsFindSub(sub);
        find.SetMaxDepth(depth);
        std::vector<std::string> found;
        find.OnFind = [&](const TFoundFile& f, bool&) {
            // The extra 1 drops the slash after the root, leaving paths such as sub/b.txt.
            found.push_back(f.Path().substr(root.size() + 1));
        };
        // A walk that followed the loop or opened the FIFO, which has no writer, might not return,
        // so it runs under a timeout.
        const int n = tev::test::WithinTimeout([&] { return find.Execute(); }, [] {});
        EXPECT_EQ(n, static_cast<int>(found.size()));
        return found;
    }

    TempFolder dir;
    std::string root;
};

TEST_F(FindFileTree, WalksEveryFolderOnceAndEveryFileOnce) {
    // a.txt, same.txt and hard.txt are one file; the loop leads back to the root; the FIFO
    // is passed over without being opened.
    EXPECT_EQ(Walk({}, true, -1), (std::vector<std::string>{".hidden/h.txt", "a.txt", "sub/b.txt",
                                                            "sub/deep/c.txt", "sub/deep/d.sql"}));
}

TEST_F(FindFileTree, MasksSubFoldersAndDepthLimitTheWalk) {
    // Files directly in the root are at depth 0: depth 1 still reaches sub/b.txt but not
    // sub/deep/c.txt, which needs 2. The first case also shows that masks ignore letter case.
    struct Case {
        std::vector<std::u16string> masks;
        bool sub;
        int depth;
        std::vector<std::string> found;
    } cases[] = {
        {{u"*.TXT"}, false, -1, {"a.txt"}},
        {{u"*.txt"}, true, 1, {".hidden/h.txt", "a.txt", "sub/b.txt"}},
        {{u"*.sql", u"h.t?t"}, true, -1, {".hidden/h.txt", "sub/deep/d.sql"}},
        {{u""}, true, -1, {}},
        {{u"[bc].txt"}, true, 2, {"sub/b.txt", "sub/deep/c.txt"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Walk(cases[i].masks, cases[i].sub, cases[i].depth), cases[i].found);
    }
}

TEST_F(FindFileTree, StopsAtTheNextEntryWhenCancelled) {
    TKestoUnicodeFindFile find;
    find.SetFolderName(platform::NativeToWide(root));
    int reported = 0;
    find.OnFind = [&](const TFoundFile&, bool& cancel) {
        ++reported;
        // The file being reported still counts, so the result is 1 and not 0.
        cancel = true;
    };
    EXPECT_EQ(find.Execute(), 1);
    EXPECT_EQ(reported, 1);

    std::stop_source stop;
    find.SetStopToken(stop.get_token());
    // This callback leaves its cancel flag alone, so only the token can end the walk. The same
    // object is used again, and its count has to start afresh.
    find.OnFind = [&](const TFoundFile&, bool&) { stop.request_stop(); };
    EXPECT_EQ(find.Execute(), 1);
}

TEST(FindFile, AnEmptyFolderNameReportsNothing) {
    TKestoUnicodeFindFile find;
    find.SetFolderName(u"");
    bool called = false;
    find.OnFind = [&](const TFoundFile&, bool&) { called = true; };
    // The result -1 keeps a missing folder name apart from a search that found nothing, which
    // returns 0.
    EXPECT_EQ(find.Execute(), -1);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tev::grep
