// The desktop's recent documents: a document opened is recorded once, counted on each use,
// beside what other programs recorded; a file that cannot be read as bookmarks is never
// rewritten.

#include "foundation/RecentDocuments.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/TempFolder.h"
#include "platform/core/FileAccess.h"
#include "platform/core/NativeText.h"

using namespace tev;
using namespace tev::foundation;

namespace {

// The time is fixed by default, so that a test can look for exact dates in the result.
TRecentUse Use(const std::string& uri, const std::string& when = "2024-05-01T10:00:00.000000Z") {
    return {uri, "text/plain", "TevEditor", "TevEditor %u", when};
}

// Moves on by the length of a match, so overlapping matches are not counted. The part must not be
// empty, or the search would stay on one spot for ever.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t i = 0; (i = text.find(part, i)) != std::string::npos; i += part.size()) ++n;
    return n;
}

// A file as the desktop's own programs write it: another program's bookmark of the same
// document, and a bookmark of another one.
constexpr const char* kDesktopFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <!-- kept -->
  <bookmark href="file:///home/u/a%20b.txt" added="2023-01-01T00:00:00Z" modified="2023-01-01T00:00:00Z" visited="2023-01-01T00:00:00Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2023-01-01T00:00:00Z" count="4"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <bookmark href="file:///home/u/other.png" added="2023-01-01T00:00:00Z" modified="2023-01-01T00:00:00Z" visited="2023-01-01T00:00:00Z">
    <title>Tom &amp; Jerry</title>
  </bookmark>
</xbel>
)";

TEST(RecentDocumentsTest, ADocumentIsRecordedOnceAndCountedOnEachUse) {
    const std::string uri = "file:///home/u/a.txt";
    // Empty text counts as a file that has yet to be started, not as a damaged one, and gives a
    // complete document. A result without a value would mean that nothing may be written.
    std::optional<std::string> text = RecordRecentUse("", Use(uri));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_NE(text->find("<bookmark href=\"file:///home/u/a.txt\" added=\"2024-05-01T10:00:00"),
              std::string::npos);
    EXPECT_NE(text->find("<mime:mime-type type=\"text/plain\"/>"), std::string::npos);
    EXPECT_NE(text->find("name=\"TevEditor\" exec=\"&apos;TevEditor %u&apos;\""),
              std::string::npos);

    // The output of the first use is the input of the second. The same address must find its
    // bookmark again: the count goes from 1 to 2 and the visit moves to June, while the date of
    // adding stays in May.
    text = RecordRecentUse(*text, Use(uri, "2024-06-01T10:00:00.000000Z"));
    ASSERT_TRUE(text);
    EXPECT_EQ(Count(*text, "<bookmark "), 1u);
    EXPECT_NE(text->find("count=\"2\""), std::string::npos);
    EXPECT_NE(text->find("visited=\"2024-06-01T10:00:00.000000Z\""), std::string::npos);
    EXPECT_NE(text->find("added=\"2024-05-01T10:00:00.000000Z\""), std::string::npos);

    text = RecordRecentUse(*text, Use("file:///home/u/b.txt"));
    ASSERT_TRUE(text);
    EXPECT_EQ(Count(*text, "<bookmark "), 2u);
    // Opening and closing tags are counted separately, which shows that the second bookmark was
    // put beside the first with both closed.
    EXPECT_EQ(Count(*text, "</bookmark>"), 2u);
}

TEST(RecentDocumentsTest, WhatOtherProgramsRecordedStaysBesideTheNewUse) {
    const std::optional<std::string> text =
        RecordRecentUse(kDesktopFile, Use("file:///home/u/a%20b.txt"));
    ASSERT_TRUE(text);
    // The file already held two bookmarks and the address matches the first, so the new use joins
    // that one and the number stays at two.
    EXPECT_EQ(Count(*text, "<bookmark "), 2u);
    EXPECT_NE(text->find("<!-- kept -->"), std::string::npos);
    EXPECT_NE(text->find("<title>Tom &amp; Jerry</title>"), std::string::npos);
    // The other program's entry keeps its own time and count; a use by this editor is counted in
    // an entry beside it.
    EXPECT_NE(text->find("name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
                         "modified=\"2023-01-01T00:00:00Z\" count=\"4\""),
              std::string::npos);
    EXPECT_NE(text->find("name=\"TevEditor\""), std::string::npos);
    // The bookmark already has a type, so a second use must not add the element again.
    EXPECT_EQ(Count(*text, "<mime:mime-type"), 1u);
    EXPECT_EQ(Count(*text, "added=\"2023-01-01T00:00:00Z\""), 2u);
    // What was written reads again.
    EXPECT_TRUE(RecordRecentUse(*text, Use("file:///x")));
}

// Refusal is the absence of a result, not repaired text: a caller then has nothing to write over
// the file. The first case ends after 700 characters, before the root element is closed.
TEST(RecentDocumentsTest, TextThatIsNoBookmarkFileIsNotChanged) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"cut short", std::string(kDesktopFile).substr(0, 700)},
        {"another root", "<?xml version=\"1.0\"?><html></html>"},
        {"tags that do not pair", "<xbel><bookmark href=\"a\"></info></xbel>"},
        {"an unknown reference form", "<xbel><bookmark href=\"a&b\"/></xbel>"},
        {"own declarations", "<!DOCTYPE xbel [<!ENTITY e \"x\">]><xbel>&e;</xbel>"},
        {"two roots", "<xbel></xbel><xbel></xbel>"},
        {"no UTF-8", "<xbel><title>\xff</title></xbel>"},
        {"a repeated attribute", "<xbel><bookmark href=\"a\" href=\"b\"/></xbel>"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(RecordRecentUse(c.text, Use("file:///home/u/a.txt"))) << c.what;
}

TEST(RecentDocumentsTest, TheFileIsWrittenWholeAndLeftAloneWhenItCannotBeRead) {
    test::TempFolder dir;
    const std::string xbel = dir / "share/recently-used.xbel";
    // The folder "share" does not exist yet, so recording the first document has to create it.
    ASSERT_TRUE(AddToRecentDocs(u"/home/u/日本語 メモ.txt", "text/plain", xbel));
    std::string text;
    ASSERT_TRUE(platform::ReadRegularFile(xbel, text));
    // The address is made from the UTF-8 bytes of the path: 日 is E6 97 A5 and becomes %E6%97%A5,
    // and the blank becomes %20.
    EXPECT_NE(text.find("href=\"file:///home/u/%E6%97%A5%E6%9C%AC%E8%AA%9E%20%E3%83%A1%E3%83%A2"
                        ".txt\""),
              std::string::npos);
    ASSERT_TRUE(AddToRecentDocs(u"/home/u/second.html", "text/html", xbel));
    ASSERT_TRUE(platform::ReadRegularFile(xbel, text));
    EXPECT_EQ(Count(text, "<bookmark "), 2u);
    EXPECT_NE(text.find("type=\"text/html\""), std::string::npos);

    const std::string broken = std::string(kDesktopFile).substr(0, 500);
    test::TempFolder::Write(xbel, broken);
    // Starting afresh here would throw away what other programs had recorded, so the call fails
    // and the damaged bytes must remain exactly as they were.
    EXPECT_FALSE(AddToRecentDocs(u"/home/u/third.txt", "text/plain", xbel));
    ASSERT_TRUE(platform::ReadRegularFile(xbel, text));
    EXPECT_EQ(text, broken);
    EXPECT_FALSE(AddToRecentDocs(u"relative.txt", "text/plain", xbel));
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename());
    // A folder is listed in no fixed order; sorting makes the result comparable with a written
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Several editors record at once: every document is in the file, and nothing but the file
// is left in the user's data folder.
TEST(RecentDocumentsTest, EditorsRecordingAtOnceLoseNoDocumentAndLeaveNoLockFile) {
    test::TempFolder dir;
    const std::string xbel = dir / "share/recently-used.xbel";
    constexpr int kEditors = 4, kEach = 10;
    std::vector<pid_t> children;
    for (int i = 0; i < kEditors; ++i) {
        // Real processes are needed, because the point is that reading, changing and writing back
        // the file in one editor excludes the others.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bool ok = true;
            for (int j = 0; j < kEach; ++j)
                ok = ok &&
                     AddToRecentDocs(u"/home/u/" + platform::NativeToWide(std::to_string(i)) +
                                         u"-" + platform::NativeToWide(std::to_string(j)) + u".txt",
                                     "text/plain", xbel);
            // Leaves without running destructors or the rest of the test, both of which belong to
            // the parent; the temporary folder is still in use by the other children.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    // All children must have ended before the file is read, or the count could fall short. A child
    // killed by a signal counts as a failure as well.
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string text;
    ASSERT_TRUE(platform::ReadRegularFile(xbel, text));
    // The names run from "0-0" to "3-9", 40 different documents, so one lost update already shows
    // in the count.
    EXPECT_EQ(Count(text, "<bookmark "), std::size_t{kEditors * kEach});
    EXPECT_EQ(Names(dir / "share"), std::vector<std::string>{"recently-used.xbel"});
}

TEST(RecentDocumentsTest, AFileTheUserMadeReadOnlyIsLeftAsItIs) {
    test::TempFolder dir;
    const std::string xbel = dir / "recently-used.xbel";
    test::TempFolder::Write(xbel, kDesktopFile);
    ASSERT_EQ(chmod(xbel.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(stat(xbel.c_str(), &before), 0);
    EXPECT_FALSE(AddToRecentDocs(u"/home/u/new.txt", "text/plain", xbel));
    struct stat after {};
    ASSERT_EQ(stat(xbel.c_str(), &after), 0);
    EXPECT_EQ(test::TempFolder::Read(xbel), kDesktopFile);
    // Replacing a file by a rename needs rights on the folder and not on the file, so it could
    // succeed in spite of the mode. The same inode shows that no such replacement took place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The mask removes the file type from st_mode and leaves the permission bits.
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"recently-used.xbel"});
}

TEST(RecentDocumentsTest, AFileUriEscapesWhatAPathMayHoldAsTheDesktopDoes) {
    // The percent sign is escaped itself, or "%x" would be taken for an escape. A bare "#" or "?"
    // would end the path part of the address.
    EXPECT_EQ(FileUri("/tmp/a b/%x#?.txt"), "file:///tmp/a%20b/%25x%23%3F.txt");
    EXPECT_EQ(FileUri("/tmp/it's(1)&+,;=@~.txt"), "file:///tmp/it's(1)&+,;=@~.txt");
    EXPECT_EQ(FileUri("/tmp/\xc3\xa9"), "file:///tmp/%C3%A9");
    const std::string now = RecentUseTime();
    // Ten characters of date, the T at index 10, fifteen of time with six decimals and the closing
    // Z make 27.
    EXPECT_EQ(now.size(), 27u);
    EXPECT_EQ(now[10], 'T');
    EXPECT_EQ(now.back(), 'Z');
}

}  // namespace
