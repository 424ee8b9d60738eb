// A file that another program rewrites while a load reads it: the load reads it again or
// fails, and never binds a text that is neither the old content nor the new one.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "common/TempFolder.h"
#include "editorctl/document/ReadThread.h"
#include "foundation/TextStream.h"
#include "platform/core/NativeText.h"

namespace tev::editorctl {
namespace {

namespace fnd = foundation;
using test::TempFolder;

TEST(ReadRace, ARewriteBetweenTheReadsStepsEndsInAReadOfTheNewFileOrTheReadFailedMessage) {
    const std::string oldText(100000, 'o');
    const std::string newText = "new content\r\n";
    struct Case {
        const char* what;
        int rewrites;  // how many of the read's tries meet a rewrite
        bool replaceByRename;
        bool succeeds;
    } cases[] = {
        {"emptied, then written", 1, false, true},
        {"replaced by a rename", 1, true, true},
        {"rewritten at every try", 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string path = dir / "a.txt";
        TempFolder::Write(path, oldText);
        TReadRequest q;
        q.Path = path;
        q.FileName = platform::NativeToWide(path);
        q.Lock = true;
        int met = 0;
        q.BetweenReadSteps = [&] {
            if (met++ >= c.rewrites) return;
            if (c.replaceByRename) {
                TempFolder::Write(dir / "b.txt", newText);
                ASSERT_EQ(std::rename((dir / "b.txt").c_str(), path.c_str()), 0);
            } else {
                TempFolder::Write(path, "");  // emptied: a short read now ends early
                TempFolder::Write(path, met % 2 ? newText : newText + "!");
            }
        };
        const TReadResult r = ReadTextFile(q);
        EXPECT_EQ(r.Succeeded, c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(r.Text, newText);
            struct stat now;
            ASSERT_EQ(stat(path.c_str(), &now), 0);
            EXPECT_EQ(r.ReadFrom.size, static_cast<std::int64_t>(newText.size()));
            EXPECT_EQ(r.ReadFrom.inode, now.st_ino);
            EXPECT_TRUE(r.Lock.IsFileAt(path));
        } else {
            EXPECT_EQ(r.Text, "");
            EXPECT_FALSE(r.Bindable());
            EXPECT_EQ(r.Message, fnd::ReadFailedMessage(q.FileName, EAGAIN));
        }
    }
}

}  // namespace
}  // namespace tev::editorctl
