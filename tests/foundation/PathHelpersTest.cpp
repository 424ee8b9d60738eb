/*
 * Checks the path, file and clipboard helpers against expected text, partly on literal strings and
 * partly on real files in a temporary folder. The text tests run tables of cases through the
 * helpers, converting to Shift-JIS where a helper works on bytes. The file tests create what they
 * need in a TempFolder and turn its path into UTF-16 with W before calling the helpers. The
 * clipboard test installs a writer that outlives the call, so it has to remove it again before it
 * ends.
 */
#include "foundation/PathHelpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "platform/core/NativeText.h"

using namespace tev::foundation;
using tev::test::TempFolder;

namespace {
using tev::test::W;
}  // namespace

// The parent differs from the file path only where the path ends in a slash: "/x/" has the file
// path "/x/" but the parent "/", and "/" has no parent at all. The folder form drops one closing
// slash, yet keeps the root and a doubled slash as they are.
TEST(PathHelpers, PathTextLooksOnlyAtSlashes) {
    struct Case {
        std::u16string path, filePath, fileDir, fileName, fileExt, parent;
    } cases[] = {
        {u"/a.b/c", u"/a.b/", u"/a.b", u"c", u"", u"/a.b/"},
        {u"/x/y.txt", u"/x/", u"/x", u"y.txt", u".txt", u"/x/"},
        {u"/", u"/", u"/", u"", u"", u""},
        {u"/x/", u"/x/", u"/x", u"", u"", u"/"},
        {u"a//b", u"a//", u"a//", u"b", u"", u"a//"},
        {u"name.tar.gz", u"", u"", u"name.tar.gz", u".gz", u""},
        {u"/表示/ソース.c", u"/表示/", u"/表示", u"ソース.c", u".c", u"/表示/"},
        {u"", u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideExtractFilePath(c.path), c.filePath);
        EXPECT_EQ(WideExtractFileDir(c.path), c.fileDir);
        EXPECT_EQ(WideExtractFileName(c.path), c.fileName);
        EXPECT_EQ(WideExtractFileExt(c.path), c.fileExt);
        EXPECT_EQ(ParentFolderOf(c.path), c.parent);
    }
    // The dot in "/a.b" belongs to a folder, so the extension is added to "c" instead of replacing
    // everything from that dot.
    EXPECT_EQ(WideChangeFileExt(u"/a.b/c", u".txt"), u"/a.b/c.txt");
    EXPECT_EQ(WideChangeFileExt(u"c.old", u".txt"), u"c.txt");
    EXPECT_EQ(WideIncludeTrailingBackslash(u"/a"), u"/a/");
    EXPECT_EQ(WideIncludeTrailingBackslash(u"/a/"), u"/a/");
    // One call takes off one slash. The plural form below takes off the whole run, but stops at
    // "/" so that the root does not turn into empty text.
    EXPECT_EQ(WideExcludeTrailingBackslash(u"/a//"), u"/a/");
    EXPECT_EQ(ExcludeTrailingBackslashes(u"/a///"), u"/a");
    EXPECT_EQ(ExcludeTrailingBackslashes(u"///"), u"/");
    EXPECT_EQ(WideFolderMask(u"/a"), u"/a/*.*");
    // The index counts from 1: position 3 is the last slash of "/a/", while 4 and 0 lie outside
    // the text and give false.
    EXPECT_TRUE(WideIsPathDelimiter(u"/a/", 3));
    EXPECT_FALSE(WideIsPathDelimiter(u"/a/", 4));
    EXPECT_FALSE(WideIsPathDelimiter(u"/a/", 0));
    EXPECT_TRUE(IsAbsolutePathW(u"/x"));
    EXPECT_FALSE(IsAbsolutePathW(u"x.txt"));
    EXPECT_FALSE(IsAbsolutePathW(u""));
    // The blanks have to go before the slash, which is not the last character until they are gone.
    EXPECT_EQ(NormalizeDroppedFileName(u"  /a/b.lnk/ \t"), u"/a/b.lnk");
}

TEST(PathHelpers, NameChecksWorkOnWholeShiftJisCharacters) {
    struct Case {
        std::u16string name;
        bool valid;
        // Forbidden characters are dropped and not replaced, so "a;b" becomes "ab". Of the control
        // characters in the last case 0x1B stays.
        std::u16string cleaned;
    } cases[] = {
        {u"表示.txt", true, u"表示.txt"},  // 95 5C: trail byte "\"
        {u"ソース.c", true, u"ソース.c"},  // 83 5C
        {u"ポート", true, u"ポート"},      // 83 7C: trail byte "|"
        {u"愛.txt", true, u"愛.txt"},      // 88 A4: trail byte of the half-width comma
        {u"a,b", true, u"a,b"},
        {u"a;b", false, u"ab"},
        {u"a\uFF64b", false, u"ab"},  // the half-width ideographic comma itself
        {u"c:\\x/y*?<>|\"", false, u"cxy"},
        {u"a\u0001b\u001Ac\u001Bd", false, u"abc\u001Bd"},
    };
    for (const Case& c : cases) {
        const std::string sjis = WideToSJIS(c.name);
        EXPECT_EQ(IsValidFileNameText(sjis), c.valid) << sjis;
        EXPECT_EQ(RemoveInvalidFileNameChars(sjis), WideToSJIS(c.cleaned)) << sjis;
    }
    EXPECT_FALSE(HasNoControlChars("a\x05"));
    EXPECT_TRUE(HasNoControlChars(WideToSJIS(u"表示")));
    EXPECT_EQ(RemoveControlChars("\x01x\x1A"), "x");

    // The bytes hold four 5C values, two of them trail bytes of 表 and ソ. Only the two real
    // separators may be changed and counted; a plain byte replacement would spoil both characters.
    std::string path = WideToSJIS(u"表示\\ソ\\x");
    EXPECT_EQ(BackslashToSlash(path), 2);
    EXPECT_EQ(path, WideToSJIS(u"表示/ソ/x"));
    EXPECT_EQ(SlashToBackslash(path), 2);
    EXPECT_EQ(path, WideToSJIS(u"表示\\ソ\\x"));
    EXPECT_TRUE(SamePathText("/a/b/", "/a/b"));
    EXPECT_FALSE(SamePathText("/a/B", "/a/b"));
}

TEST(PathHelpers, FileSystemQuestionsOnRealFiles) {
    TempFolder dir;
    const std::u16string base = W(dir.Path());
    const std::u16string file = base + u"/表示.txt";
    TempFolder::Write(tev::platform::WideToNative(file), "abc");
    EXPECT_TRUE(FileExistsW(file));
    EXPECT_FALSE(FileExistsW(u""));
    EXPECT_FALSE(FileExistsW(base));
    EXPECT_TRUE(WideDirectoryExists(base));
    EXPECT_EQ(WideFileSize(file), 3);
    // A missing file gives -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(WideFileSize(base + u"/none"), -1);
    EXPECT_TRUE(FileExistsOnReadyDrive(WideToSJIS(file)));
    EXPECT_TRUE(FileHasAttr(WideToSJIS(file), tev::platform::faArchive));
    EXPECT_FALSE(IsReadOnlyFile(file));
    chmod(tev::platform::WideToNative(file).c_str(), 0444);
    EXPECT_TRUE(IsReadOnlyFile(file));

    // Two missing levels below an existing folder give that folder.
    EXPECT_EQ(ExistingFolderOf(base + u"/x/y/z.txt"), base + u"/");
    // A folder that exists comes back as it was given, while one reached by climbing up ends in a
    // slash.
    EXPECT_EQ(ExistingFolderOf(base), base);
    EXPECT_EQ(ExistingFolderOf(u"missing-relative/x"), u"");
    // The ".." is resolved on the text alone, as "sub" does not exist here. An absolute name
    // ignores the base.
    EXPECT_EQ(ExpandFileNameIn(base, u"sub/../f.txt"), base + u"/f.txt");
    EXPECT_EQ(ExpandFileNameIn(base, u"/abs"), u"/abs");

    std::int64_t total = 0, freeBytes = 0;
    EXPECT_TRUE(WideDiskSpace(file, total, freeBytes));
    EXPECT_EQ(WideDiskSize(file), total);
    EXPECT_FALSE(IsNetworkDrive(file));
    EXPECT_FALSE(ConnectNetworkShare(u"//server/share/x"));
}

TEST(PathHelpers, FindFirstFiltersByMaskAndAttributes) {
    TempFolder dir;
    for (const char* name : {"a.txt", "B.TXT", "c.log", ".hidden.txt"})
        TempFolder::Write(dir / name, "x");
    std::filesystem::create_directory(dir / "sub.txt");
    auto find = [&](const std::u16string& mask, int attr) {
        std::vector<std::u16string> names;
        TSearchRecW rec;
        // Zero means that rec holds an entry; another result ends the loop.
        for (int r = WideFindFirst(W(dir.Path()) + u"/" + mask, attr, rec); r == 0;
             r = WideFindNext(rec))
            names.push_back(rec.Name);
        WideFindClose(rec);
        // A folder is listed in no fixed order, so the names are sorted by code unit, which puts
        // capitals before small letters.
        std::sort(names.begin(), names.end());
        return names;
    };
    using V = std::vector<std::u16string>;
    // The mask ignores case, and hidden files and folders appear only when their attribute is
    // asked for.
    EXPECT_EQ(find(u"*.txt", 0), (V{u"B.TXT", u"a.txt"}));
    EXPECT_EQ(find(u"*.txt", tev::platform::faHidden | tev::platform::faDirectory),
              (V{u".hidden.txt", u"B.TXT", u"a.txt", u"sub.txt"}));
    EXPECT_EQ(find(u"?.log", 0), (V{u"c.log"}));
    EXPECT_EQ(find(u"*.*", 0).size(), 3u);
    TSearchRecW rec;
    EXPECT_NE(WideFindFirst(W(dir.Path()) + u"/*.none", 0, rec), 0);
    EXPECT_EQ(rec.FindHandle, -1);
    EXPECT_NE(WideFindFirst(W(dir.Path()) + u"/nofolder/*.*", 0, rec), 0);
}

TEST(PathHelpers, MinimizeNameCutsLeadingFolders) {
    // Every character is one unit wide, so the limits can be counted by hand: the full path has
    // 28. At 27 the form without "home" just fits; at 26 "user" goes too, leaving 22. The bare
    // file name is the last resort and is given at 5 although it needs 8.
    const auto width = [](std::u16string_view s) { return static_cast<int>(s.size()); };
    const std::u16string path = u"/home/user/projects/file.txt";
    struct Case {
        int max;
        std::u16string out;
    } cases[] = {
        {100, path},
        {27, u"/.../user/projects/file.txt"},
        {26, u"/.../projects/file.txt"},
        {15, u"/.../file.txt"},
        {12, u".../file.txt"},
        {5, u"file.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(WideMinimizeName(path, width, c.max), c.out) << c.max;
}

TEST(PathHelpers, CopyIntoAFolderOntoItselfAndOnAFullDisk) {
    TempFolder dir;
    const std::u16string base = W(dir.Path());
    TempFolder::Write(dir / "src.txt", "content");
    std::filesystem::create_directory(dir / "folder");
    CopyFileRaising(base + u"/src.txt", base + u"/folder");
    EXPECT_EQ(TempFolder::Read(dir / "folder/src.txt"), "content");

    EXPECT_THROW(CopyFileRaising(base + u"/src.txt", base + u"/src.txt"),
                 tev::platform::EFileError);
    // The same file under another spelling must be recognised too, since opening it for writing
    // would empty the source.
    EXPECT_FALSE(CopyFileKeepDate(base + u"/src.txt", base + u"/./src.txt"));
    EXPECT_EQ(TempFolder::Read(dir / "src.txt"), "content");
    EXPECT_THROW(CopyFileRaising(base + u"/none.txt", base + u"/x.txt"), tev::platform::EFileError);

    TempFolder::Write(dir / "big.txt", std::string(20000, 'b'));
    TempFolder::Write(dir / "old.txt", "old");
    {
        // The limit stands in for a full disk: 20000 bytes cannot be written under 1024. The old
        // target has to survive, so it may not be emptied before the new content is complete.
        tev::test::FileSizeLimit full(1024);
        EXPECT_FALSE(CopyFileKeepDate(base + u"/big.txt", base + u"/old.txt"));
    }
    EXPECT_EQ(TempFolder::Read(dir / "old.txt"), "old");
    EXPECT_TRUE(CopyFileKeepDate(base + u"/big.txt", base + u"/old.txt"));
    EXPECT_EQ(TempFolder::Read(dir / "old.txt"), std::string(20000, 'b'));
}

TEST(PathHelpers, ClipboardGoesThroughTheInstalledWriter) {
    EXPECT_FALSE(CopyWideTextToClipboard(u"x"));
    std::u16string got;
    SetClipboardTextWriter([&](std::u16string_view t) {
        got = t;
        return true;
    });
    // The writer accepts whatever it gets, so this refusal comes from the text being empty.
    EXPECT_FALSE(CopyWideTextToClipboard(u""));
    EXPECT_TRUE(CopyWideTextToClipboard(u"表"));
    EXPECT_EQ(got, u"表");
    // The writer refers to the local string got and must be gone before that string is.
    SetClipboardTextWriter({});
}
