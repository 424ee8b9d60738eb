/*
 * Greps real files from start to end: each test fills a folder tree, starts a search or a
 * rewriting operation, and checks the rows that reached the sink or the bytes left on disk. A
 * start makes its checks within the call and answers false when it refuses; after one that
 * succeeds, RunToEnd carries the run to its end. The sink gathers rows over runs, so tests that
 * compare the rows of several runs clear it in between. Later tests step into a rewrite through
 * its write hook, to change the file or end the process at a chosen step.
 */
#include "grep/core/GrepRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "common/FileSizeLimit.h"
#include "common/TempFolder.h"
#include "common/UnicodeFiles.h"
#include "foundation/MessageTexts.h"
#include "grep/core/GrepTestSupport.h"
#include "grep/core/GrepTexts.h"
#include "platform/core/NativeText.h"

namespace tev::grep {
namespace {

namespace fnd = foundation;
using test::Encoded;
using test::RunToEnd;
using test::Sjis;
using tev::test::FileSizeLimit;
using tev::test::TempFolder;

// A row as the tests compare it: file below the root, line, column, error flag, text.
struct TRowView {
    std::string file;
    // A row that reports on a whole file, such as a count or a refusal, has line -1 and column 0.
    std::int64_t line;
    std::int64_t column;
    bool error;
    std::u16string text;
    bool operator==(const TRowView&) const = default;
};

// GoogleTest finds this function by its name and arguments and prints a row with it when a
// comparison fails; otherwise it would show the row's raw bytes.
void PrintTo(const TRowView& r, std::ostream* os) {
    *os << r.file << ":" << r.line << ":" << r.column << (r.error ? " error " : " ")
        << platform::WideToNative(r.text);
}

class GrepRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetMainThread();
        // Drops calls that an earlier test left in the queue. They would run in this test
        // otherwise, and a check that nothing is pending would fail.
        while (platform::ProcessPendingCalls() > 0) {
        }
        // The searched tree is a folder inside the temporary one, so a test can remove and remake
        // it, or keep other folders beside it that no search meets.
        root = dir / "tree";
        std::filesystem::create_directory(root);
    }

    void Write(const std::string& name, const std::string& bytes) {
        const std::string path = root + "/" + name;
        // A name such as "sub/b.txt" brings its folders with it.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        TempFolder::Write(path, bytes);
    }
    std::string Read(const std::string& name) { return TempFolder::Read(root + "/" + name); }

    TGrepParams Params(std::u16string find) const {
        TGrepParams p;
        p.Folder = platform::NativeToWide(root);
        p.Masks = {u"*.txt"};
        p.FindText = std::move(find);
        p.ReadCode = fnd::ccAuto;
        return p;
    }

    std::vector<TRowView> Rows() const {
        std::vector<TRowView> out;
        for (const test::TFileRow& r : sink.rows) {
            std::string rel = platform::WideToNative(r.File.RelativeFolder);
            // Files right in the root have an empty relative folder and get no slash before their
            // name.
            if (!rel.empty()) rel += "/";
            out.push_back({rel + platform::WideToNative(r.File.FileName), r.Row.Line, r.Row.Column,
                           r.Row.Error, r.Text});
        }
        return out;
    }

    bool Search(const TGrepParams& p) {
        const bool started = runner.StartSearch(p);
        // A refused start has no run to wait for; its messages are already in the sink or the
        // prompter.
        if (started) RunToEnd(runner);
        return started;
    }
    bool Rewrite(TGrepMode mode, const TGrepParams& p) {
        // Every mode gets the same title here. It is the beginning of the question the user is
        // asked, as the replace test checks.
        const bool started = runner.StartRewriteOperation(u"置換", mode, p);
        if (started) RunToEnd(runner);
        return started;
    }

    TempFolder dir;
    std::string root;
    test::TRecordingSink sink;
    test::TFakePrompter prompter;
    // Declared last, so it is built after the sink and the prompter it is given and destroyed
    // before them.
    TGrepRunner runner{sink, prompter};
};

const std::u16string kText = u"これは事務所です。\r\n\t事件と記事\r\nおわり\r\n";

TEST_F(GrepRun, SearchesFilesOfEveryEncodingInWalkOrder) {
    Write("a_sjis.txt", Encoded(kText, fnd::ccSJIS));
    Write("b_euc.txt", Encoded(kText, fnd::ccEUC));
    Write("c_jis.txt", Encoded(kText, fnd::ccJISAscii));
    Write("d_utf8.txt", Encoded(kText, fnd::ccUTF8N));
    Write("e_utf16.txt", Encoded(kText, fnd::ccUnicode));
    Write(".hidden/f.txt", Encoded(u"事\r\n", fnd::ccSJIS));
    Write("skip.sql", Encoded(kText, fnd::ccSJIS));
    // Both names are traps for the walk: opening a FIFO that has no writer would block, and
    // following a link back to the root would go round without end. Neither may give a row.
    ASSERT_EQ(mkfifo((root + "/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(symlink(root.c_str(), (root + "/loop").c_str()), 0);

    ASSERT_TRUE(Search(Params(u"事")));
    // Params leaves IncludeSubFolders at its default, with which the walk enters folders, hidden
    // ones too. The hidden folder's file comes before those of the root.
    std::vector<TRowView> want = {{".hidden/f.txt", 1, 1, false, u"事"}};
    for (const char* file : {"a_sjis.txt", "b_euc.txt", "c_jis.txt", "d_utf8.txt", "e_utf16.txt"}) {
        // A tab shows as four blanks; the column counts bytes of the Shift-JIS line.
        want.push_back({file, 1, 7, false, u"これは事務所です。"});
        want.push_back({file, 2, 2, false, u"    事件と記事"});
        // The tab is byte 1 and 事件と記 takes bytes 2 to 9, so the second 事 starts at 10, although
        // the text shown has four blanks in place of the tab.
        want.push_back({file, 2, 10, false, u"    事件と記事"});
    }
    EXPECT_EQ(Rows(), want);
    // One entry for each file with a hit, not for each row: 6 files gave 16 rows.
    EXPECT_EQ(runner.HitFiles().size(), 6u);
    EXPECT_EQ(runner.HitFiles()[1], platform::NativeToWide(root + "/a_sjis.txt"));
    EXPECT_EQ(sink.statuses.back(), kGrepFinishedText);
    EXPECT_EQ(sink.summary.Files, 6);
    EXPECT_FALSE(sink.summary.Cancelled);
    EXPECT_EQ(sink.started, 1);
    EXPECT_EQ(sink.finished, 1);
}

TEST_F(GrepRun, SearchOptionsSelectTheHits) {
    Write("a.txt", "Word word\r\nwords\r\n" + Sjis(u"ヂア事\r\n"));
    Write("sub/b.txt", "word\r\n");
    struct Case {
        std::u16string find;
        TGrepSearchOptions options;
        bool sub;
        std::vector<std::pair<std::int64_t, std::int64_t>> hits;  // line, column
    } cases[] = {
        {u"word", {false, false, false}, false, {{1, 1}, {1, 6}, {2, 1}}},
        {u"word", {true, false, false}, false, {{1, 6}, {2, 1}}},
        {u"word", {false, true, false}, false, {{1, 1}, {1, 6}}},
        {u"ヂ", {false, false, false}, false, {{3, 1}}},  // not ア
        {u"w.rds?$", {false, false, true}, false, {{1, 6}, {2, 1}}},
        {u"word", {true, false, false}, true, {{1, 6}, {2, 1}, {1, 1}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        sink.rows.clear();
        TGrepParams p = Params(cases[i].find);
        p.Options = cases[i].options;
        p.IncludeSubFolders = cases[i].sub;
        ASSERT_TRUE(Search(p));
        std::vector<std::pair<std::int64_t, std::int64_t>> got;
        for (const test::TFileRow& r : sink.rows) got.push_back({r.Row.Line, r.Row.Column});
        // Only line and column are compared, so the file has to be read from the order: in the
        // last case {1, 1} is the hit in sub/b.txt, which follows the two of a.txt.
        EXPECT_EQ(got, cases[i].hits);
    }
}

// "¥" searches the 0x5C that Shift-JIS text stores for it, as the ¥ key types it: a literal
// "¥100" finds the backslash and not the full-width ￥ or the second byte of 表, and "¥¥" in a
// regular expression is an escaped backslash.
TEST_F(GrepRun, AYenSearchesTheBackslashOfShiftJisText) {
    // The literal is cut in two behind 5C because a hex escape takes in all hex digits that
    // follow, and would swallow the 100.
    Write("a.txt",
          "price \x5C"
          "100\r\n" +
              Sjis(u"表100\r\n￥100\r\n100\r\n"));
    const struct {
        std::u16string find;
        bool regex;
    } cases[] = {{u"¥100", false}, {u"¥¥1", true}, {u"\\100", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regex);
        sink.rows.clear();
        TGrepParams p = Params(c.find);
        p.Options.Regexp = c.regex;
        ASSERT_TRUE(Search(p));
        std::vector<std::pair<std::int64_t, std::int64_t>> got;
        for (const test::TFileRow& r : sink.rows) got.push_back({r.Row.Line, r.Row.Column});
        EXPECT_EQ(got, (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 7}}));
    }
}

TEST_F(GrepRun, ARefusedSearchReadsNoFile) {
    // The text holds both signs, so a lone "^" or "$" wrongly taken as a literal would find
    // something.
    Write("a.txt", "^$\r\n");
    struct Case {
        std::u16string find;
        bool regex;
        std::u16string folder;
        std::u16string status;
    } cases[] = {
        {u"^", true, {}, std::u16string(fnd::AppMessageTexts[fnd::kMsgEmptyMatchUnsupported])},
        {u"$", true, {}, std::u16string(fnd::AppMessageTexts[fnd::kMsgEmptyMatchUnsupported])},
        {u"(", true, {}, {}},  // the engine's own words follow the table's
        {u"😀", false, {}, std::u16string(kGrepFindTextNotSjisText)},
        {u"¥한", false, {}, std::u16string(kGrepFindTextNotSjisText)},  // not a search for "\\?"
        {u"x", false, u"/no/such/folder", u"/no/such/folder" + std::u16string(kGrepNotExistsText)},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Empties the sink in place: the runner was given this object and keeps reporting to it,
        // so each case sees only its own messages.
        sink = {};
        TGrepParams p = Params(cases[i].find);
        p.Options.Regexp = cases[i].regex;
        if (!cases[i].folder.empty()) p.Folder = cases[i].folder;
        EXPECT_FALSE(runner.StartSearch(p));
        EXPECT_FALSE(runner.Running());
        EXPECT_TRUE(sink.rows.empty());
        ASSERT_EQ(sink.statuses.size(), 1u);  // no folder or file was ever shown
        if (!cases[i].status.empty()) {
            EXPECT_EQ(sink.statuses[0], cases[i].status);
        }
        EXPECT_TRUE(sink.summary.Refused);
        // The refusal is told within the call itself, so nothing may be waiting in the queue
        // afterwards.
        EXPECT_EQ(platform::ProcessPendingCalls(), 0);
    }
}

TEST_F(GrepRun, ReplacingRewritesOnlyWhatSavesBackSafely) {
    const std::string plain = Sjis(u"古い文字列\r\n古い\r\n");
    Write("a.txt", plain);
    chmod((root + "/a.txt").c_str(), 0640);
    Write("target/real.txt", plain);
    // The same file can now be reached as link.txt and as target/real.txt, and both names fit the
    // mask. One row comes of it, under the link's name.
    ASSERT_EQ(symlink("target/real.txt", (root + "/link.txt").c_str()), 0);
    Write("ro.txt", plain);
    chmod((root + "/ro.txt").c_str(), 0444);
    // 😀 has no Shift-JIS form, and mixed line ends would all become one kind.
    const std::string emoji = test::Utf8(u"古い") + "\xF0\x9F\x98\x80\r\n";
    Write("emoji.txt", emoji);
    const std::string mixed = Sjis(u"古い\r\n古い\n");
    Write("mixed.txt", mixed);
    Write("none.txt", "nothing here\r\n");

    TGrepParams p = Params(u"古い");
    p.ReplaceText = u"新しい";
    ASSERT_TRUE(Rewrite(gmReplace, p));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0], u"置換" + std::u16string(kGrepConfirmText));

    const std::string replaced = Sjis(u"新しい文字列\r\n新しい\r\n");
    EXPECT_EQ(Read("a.txt"), replaced);
    struct stat st;
    ASSERT_EQ(stat((root + "/a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Read("target/real.txt"), replaced);  // through the link, once
    // Looks at the link itself, not at its target. Renaming a new file over the path that was
    // found would have put a plain file in the link's place.
    ASSERT_EQ(lstat((root + "/link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read("ro.txt"), plain);
    EXPECT_EQ(Read("emoji.txt"), emoji);
    EXPECT_EQ(Read("mixed.txt"), mixed);
    EXPECT_EQ(Read("none.txt"), "nothing here\r\n");

    // The 2 counts replacements, one on each line of the text, and not files or lines.
    const std::u16string two = u"2" + std::u16string(kGrepReplacedText);
    EXPECT_EQ(Rows(), (std::vector<TRowView>{
                          {"a.txt", -1, 0, false, two},
                          {"emoji.txt", -1, 0, true, std::u16string(kGrepNoRoundTripText)},
                          {"link.txt", -1, 0, false, two},
                          {"mixed.txt", -1, 0, true, std::u16string(kGrepNoRoundTripText)},
                          {"ro.txt", -1, 0, true, std::u16string(kGrepReadOnlyText)},
                      }));
    // A replace leaves the list of hit files empty, though it changed two files.
    EXPECT_TRUE(runner.HitFiles().empty());
}

// UTF-8 and UTF-16 files that Linux's converters wrote spell 〜 and − by the JIS table. The
// wave dash an input method types in the find field (U+301C) finds them, and a replace
// rewrites each file in its own spelling, the bytes beside the replaced text unchanged; a
// file that spells 〜 both ways would change on saving and is left alone.
TEST_F(GrepRun, FilesSpeltByTheJisTableAreFoundAndRewrittenInTheirOwnSpelling) {
    using tev::test::UnicodeFileBytes;
    // The first text spells its signs by the JIS table, the second spells the wave dash as U+FF5E,
    // and the third has both spellings on one line.
    const std::u16string jis = u"10時\u301C12時\r\n\u2212\u301C\r\n";
    const std::u16string page = u"10時\uFF5E12時\r\n";
    const std::u16string mixed = u"10時\u301C12時\uFF5E\r\n";
    Write("a_jis.txt", UnicodeFileBytes(jis, fnd::ccUTF8N));
    Write("b_jis16.txt", UnicodeFileBytes(jis, fnd::ccUnicodeBE));
    Write("c_mixed.txt", UnicodeFileBytes(mixed, fnd::ccUTF8N));
    Write("d_page.txt", UnicodeFileBytes(page, fnd::ccUTF8));

    ASSERT_TRUE(Search(Params(u"時\u301C")));
    std::vector<std::pair<std::string, std::int64_t>> hits;
    for (const TRowView& r : Rows()) hits.emplace_back(r.file, r.line);
    // The two rows of c_mixed.txt are its two spellings: 時 before U+301C and 時 before U+FF5E are
    // both found by the one search text.
    EXPECT_EQ(hits, (std::vector<std::pair<std::string, std::int64_t>>{
                        {"a_jis.txt", 1},
                        {"b_jis16.txt", 1},
                        {"c_mixed.txt", 1},
                        {"c_mixed.txt", 1},
                        {"d_page.txt", 1},
                    }));

    sink = {};
    TGrepParams p = Params(u"\u301C");
    p.ReplaceText = u"\uFF5E\uFF5E";  // typed the code page's way: the file's way is written
    ASSERT_TRUE(Rewrite(gmReplace, p));
    const std::u16string jisAfter = u"10時\u301C\u301C12時\r\n\u2212\u301C\u301C\r\n";
    EXPECT_EQ(Read("a_jis.txt"), UnicodeFileBytes(jisAfter, fnd::ccUTF8N));
    EXPECT_EQ(Read("b_jis16.txt"), UnicodeFileBytes(jisAfter, fnd::ccUnicodeBE));
    EXPECT_EQ(Read("c_mixed.txt"), UnicodeFileBytes(mixed, fnd::ccUTF8N));
    EXPECT_EQ(Read("d_page.txt"), UnicodeFileBytes(u"10時\uFF5E\uFF5E12時\r\n", fnd::ccUTF8));
    const std::u16string two = u"2" + std::u16string(kGrepReplacedText);
    EXPECT_EQ(Rows(), (std::vector<TRowView>{
                          {"a_jis.txt", -1, 0, false, two},
                          {"b_jis16.txt", -1, 0, false, two},
                          {"c_mixed.txt", -1, 0, true, std::u16string(kGrepNoRoundTripText)},
                          {"d_page.txt", -1, 0, false, u"1" + std::u16string(kGrepReplacedText)},
                      }));
}

TEST_F(GrepRun, BackupsAreCopiesThatTheRunNeverTakesUpAgain) {
    Write("a.txt", "old\r\n");
    TGrepParams p = Params(u"old");
    p.ReplaceText = u"new";
    p.Backup = true;
    // Naming "*.bak" outright is accepted together with a backup, while "*.*" is refused in the
    // next test. It makes a backup written during the run fit the masks.
    p.Masks = {u"*.txt", u"*.bak"};
    ASSERT_TRUE(Rewrite(gmReplace, p));
    EXPECT_EQ(Read("a.txt"), "new\r\n");
    std::vector<std::string> backups;
    // The name of the backup carries the date of the run, so the test looks for the extension and
    // not for a fixed name.
    for (const auto& e : std::filesystem::directory_iterator(root))
        if (e.path().extension() == ".bak") backups.push_back(e.path().filename());
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(Read(backups[0]), "old\r\n");
    EXPECT_EQ(sink.rows.size(), 1u);  // the new backup matches "*.bak" but was not there before
}

TEST_F(GrepRun, RewritingAsksFirstAndRefusesRiskyMasks) {
    Write("a.txt", "old\r\n");
    TGrepParams p = Params(u"old");
    p.ReplaceText = u"new";
    p.Backup = true;
    p.Masks = {u"*.*"};
    EXPECT_FALSE(runner.StartRewriteOperation(u"置換", gmReplace, p));
    ASSERT_EQ(prompter.errors.size(), 1u);
    EXPECT_EQ(prompter.errors[0],
              u"現在の設定では無限ループの可能性があります。\r\n処理を実行できません。");
    // The refusal comes before the question: the user is not asked about an operation that cannot
    // run.
    EXPECT_TRUE(prompter.questions.empty());

    p.Masks = {u"*.txt"};
    // With the answer no, the start gives false as a refusal does, but this time the question has
    // been asked.
    prompter.answer = false;
    EXPECT_FALSE(runner.StartRewriteOperation(u"置換", gmReplace, p));
    EXPECT_EQ(prompter.questions.size(), 1u);

    p.Options.Regexp = true;
    p.FindText = u"^";
    EXPECT_FALSE(runner.StartRewriteOperation(u"置換", gmReplace, p));
    EXPECT_EQ(prompter.errors.back(), fnd::AppMessageTexts[fnd::kMsgEmptyMatchUnsupported]);
    // Still the one question from before: a pattern that cannot be used is told as an error, and
    // no second question follows.
    EXPECT_EQ(prompter.questions.size(), 1u);

    EXPECT_EQ(Read("a.txt"), "old\r\n");
    // None of the three tries counts as a run, so the sink never heard of a start.
    EXPECT_EQ(sink.started, 0);
}

// The row gives the cause as the editor's box does: it once said only "保存に失敗しました。".
TEST_F(GrepRun, AFailedWriteKeepsTheOriginalAndGivesTheCause) {
    const struct {
        const char* what;
        std::string before;
        bool backup;
        std::u16string row;
    } cases[] = {
        {"the new text past the limit", "x\r\n", false,
         std::u16string(fnd::AppMessageTexts[fnd::kMsgSaveFailed]) + u"ファイルが大きすぎます。"},
        {"the backup past the limit", "x\r\n" + std::string(5000, 'z'), true,
         std::u16string(kGrepBackupFailedText) + u"ファイルが大きすぎます。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sink.rows.clear();
        Write("a.txt", c.before);
        TGrepParams p = Params(u"x");
        // One replacement is 8000 bytes, more than the limit of 4096, so the first case fails on
        // the new text. In the second case the file itself has 5003 bytes, and its backup, which
        // is written before the new text, already fails.
        p.ReplaceText = std::u16string(8000, u'y');
        p.Backup = c.backup;
        {
            // Set only after Write, whose 5003 bytes in the second case would not fit under it,
            // and lifted at the closing brace before the results are read.
            FileSizeLimit limit(4096);
            ASSERT_TRUE(Rewrite(gmReplace, p));
        }
        EXPECT_EQ(Read("a.txt"), c.before);
        EXPECT_EQ(Rows(), (std::vector<TRowView>{{"a.txt", -1, 0, true, c.row}}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root),
                                std::filesystem::directory_iterator()),
                  1);  // no temporary file or backup left behind
    }
}

TEST_F(GrepRun, TheOtherRewritingModes) {
    const std::u16string utf8Name = fnd::CharCodeNameW(fnd::ccUTF8N, true);
    struct Case {
        TGrepMode mode;
        // Fills in what its mode needs on top of parameters with an empty search text.
        std::function<void(TGrepParams&)> set;
        std::string before, after;
        TRowView row;  // file "a.txt"
    } cases[] = {
        {gmDeleteLines,
         [](TGrepParams& p) { p.FindText = u"x"; },
         "x1\r\ny\r\nx2\r\n",
         "y\r\n",
         {"a.txt", -1, 0, false, u"2 行削除しました。"}},
        {gmDeleteLines,
         [](TGrepParams& p) {
             p.FindText = u"x";
             // Asks for the lines without an x to go. No line of this file has one, and then
             // nothing is deleted and no row is given.
             p.DeleteMatchingLines = false;
         },
         "a\r\nb\r\n",
         "a\r\nb\r\n",
         {}},
        {gmConvertEncoding,
         [](TGrepParams& p) {
             p.TargetCode = fnd::ccUTF8N;
             // Line ends are converted along with the encoding: the CR LF of the text before is a
             // single LF after it.
             p.TargetLineBreak = fnd::lbLF;
         },
         Sjis(u"事\r\n"),
         test::Utf8(u"事\n"),
         {"a.txt", -1, 0, false, utf8Name + std::u16string(kGrepConvertedText)}},
        {gmConvertEncoding,
         [](TGrepParams& p) { p.TargetCode = fnd::ccSJIS; },
         Sjis(u"事\r\n"),
         Sjis(u"事\r\n"),
         {}},
        {gmConvertEncoding,
         [](TGrepParams& p) { p.TargetCode = fnd::ccSJIS; },
         "\xFF\x20\r\n",
         "\xFF\x20\r\n",
         {"a.txt", -1, 0, true, std::u16string(kGrepDetectFailedText)}},
        // A refusal names the encoding that cannot hold the text: "ⅰ" of the IBM rows has no
        // JIS or EUC-JP form.
        {gmConvertEncoding,
         [](TGrepParams& p) { p.TargetCode = fnd::ccJIS; },
         Sjis(u"ⅰ\r\n"),
         Sjis(u"ⅰ\r\n"),
         {"a.txt", -1, 0, true, u"JIS" + std::u16string(kGrepConvertLacksCharsText)}},
        {gmConvertEncoding,
         [](TGrepParams& p) { p.TargetCode = fnd::ccEUC; },
         Sjis(u"テスト ⅰ\r\n"),
         Sjis(u"テスト ⅰ\r\n"),
         {"a.txt", -1, 0, true, u"EUC" + std::u16string(kGrepConvertLacksCharsText)}},
        {gmReplace,
         [](TGrepParams& p) {
             p.ReadCode = fnd::ccEUC;
             p.FindText = u"x";
             // The text of the file fits EUC-JP and only the replacement does not, so the refusal
             // comes from what would be written and not from what was read.
             p.ReplaceText = u"ⅰ";
         },
         "\xA5\xC6\xA5\xB9\xA5\xC8 x\r\n",
         "\xA5\xC6\xA5\xB9\xA5\xC8 x\r\n",
         {"a.txt", -1, 0, true, u"EUC" + std::u16string(kGrepRewriteLacksCharsText)}},
        // 😀 has no Shift-JIS form: a Shift-JIS family target lacks it, and the way to a
        // Unicode target, through Shift-JIS, lacks it too.
        {gmConvertEncoding,
         [](TGrepParams& p) {
             p.ReadCode = fnd::ccUTF8N;
             p.TargetCode = fnd::ccEUC;
         },
         "\xF0\x9F\x98\x80 " + test::Utf8(u"テスト\r\n"),
         "\xF0\x9F\x98\x80 " + test::Utf8(u"テスト\r\n"),
         {"a.txt", -1, 0, true, u"EUC" + std::u16string(kGrepConvertLacksCharsText)}},
        {gmConvertEncoding,
         [](TGrepParams& p) {
             p.ReadCode = fnd::ccUTF8N;
             // UTF-16 itself has a form for 😀, so the row names Shift-JIS, the step on the way
             // that lacks it, and not the target.
             p.TargetCode = fnd::ccUnicode;
         },
         "\xF0\x9F\x98\x80 " + test::Utf8(u"テスト\r\n"),
         "\xF0\x9F\x98\x80 " + test::Utf8(u"テスト\r\n"),
         {"a.txt", -1, 0, true, u"Shift-JIS" + std::u16string(kGrepConvertLacksCharsText)}},
        // Half-width kana alone read as EUC-JP by the quick guess, which the careful one
        // doubts: the encoding is not known well enough to rewrite the file in. A NUL would be
        // saved as something else.
        {gmTrimLineEnds,
         [](TGrepParams&) {},
         "\xB6\xC0\xB6\xC5 abc \r\n",
         "\xB6\xC0\xB6\xC5 abc \r\n",
         {"a.txt", -1, 0, true, std::u16string(kGrepDetectFailedText)}},
        {gmTrimLineEnds,
         [](TGrepParams&) {},
         std::string("a\0b \r\n", 6),
         std::string("a\0b \r\n", 6),
         {"a.txt", -1, 0, true, std::u16string(kGrepHoldsNulText)}},
        {gmConvertIndent,
         [](TGrepParams& p) { p.TabWidth = 4; },
         "\tx\r\n",
         "    x\r\n",
         {"a.txt", -1, 0, false, u"1" + std::u16string(kGrepIndentConvertedText)}},
        {gmTrimLineEnds,
         [](TGrepParams&) {},
         Sjis(u"a　\r\nb\r\n"),
         "a\r\nb\r\n",
         {"a.txt", -1, 0, false, u"1" + std::u16string(kGrepLineEndsTrimmedText)}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        sink = {};
        Write("a.txt", cases[i].before);
        TGrepParams p = Params(u"");
        cases[i].set(p);
        ASSERT_TRUE(Rewrite(cases[i].mode, p));
        // Where a case is refused, before and after are the same bytes, so this also checks that a
        // refusal leaves the contents alone.
        EXPECT_EQ(Read("a.txt"), cases[i].after);
        // An empty file name in the table stands for no row at all: the file held nothing to
        // delete, or was in the target encoding already.
        const std::vector<TRowView> want =
            cases[i].row.file.empty() ? std::vector<TRowView>{} : std::vector{cases[i].row};
        EXPECT_EQ(Rows(), want);
    }
}

// A pattern that holds the worker inside its first search until the test lets it go, so
// that a cancel or a second start meets a run that is surely going.
struct TGate {
    // Set by the worker once it is inside a search; the test waits for it before it cancels.
    std::atomic<bool> entered{false};
    // Set by the test. Until then no call of Next returns, so the run cannot end by itself.
    std::atomic<bool> open{false};
};

class TGatedPattern : public TGrepPattern {
public:
    TGatedPattern(TGate& gate, std::unique_ptr<TGrepPattern> inner)
        : gate_(gate), inner_(std::move(inner)) {}
    bool Next(std::string_view text, std::size_t from, std::size_t base,
              TGrepHit& hit) const override {
        // Told before the wait begins; the other way round, the test and the worker would wait for
        // each other without end.
        gate_.entered = true;
        while (!gate_.open) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return inner_->Next(text, from, base, hit);
    }

private:
    // A reference, so the gate must live longer than any worker that may still be searching with
    // this pattern.
    TGate& gate_;
    std::unique_ptr<TGrepPattern> inner_;
};

TEST_F(GrepRun, ACancelReachesTheRunningSearchAndOneRunGoesAtATime) {
    for (int i = 10; i < 30; ++i) Write(std::to_string(i) + ".txt", "hit\r\n");
    TGate gate;
    runner.SetRegexFactory([&](const std::string& text, const TGrepSearchOptions& o) {
        return std::make_unique<TGatedPattern>(gate, CreateBuiltInRegexPattern(text, o));
    });
    TGrepParams p = Params(u"hit");
    // The factory set above makes the patterns of regular expressions, so without this option the
    // search would not meet the gate.
    p.Options.Regexp = true;
    // The check before the start builds the pattern but searches nothing.
    ASSERT_TRUE(runner.StartSearch(p));
    while (!gate.entered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(runner.Running());
    // A second start during a run gives false and does not disturb the first; started is still 1
    // at the end of the test.
    EXPECT_FALSE(runner.StartSearch(p));
    runner.CancelGrep();
    EXPECT_TRUE(runner.GrepCancelled());
    // A search ends at once, keeping what was shown; the file in hand and what was on its way
    // are dropped.
    EXPECT_FALSE(runner.Running());
    EXPECT_TRUE(sink.summary.Cancelled);
    EXPECT_EQ(sink.statuses.back(), kGrepCancelledText);
    // Opened only now, so all the checks above held while the worker was still inside Next: the
    // run counts as ended before its thread is done.
    gate.open = true;
    // The gate is a local of this test, but the runner belongs to the fixture and lives longer.
    // The worker must therefore be done with the gate before the test returns. Handling the calls
    // still queued also shows that late rows are dropped.
    while (runner.WorkerBusy() || platform::ProcessPendingCalls() > 0) {
    }
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(sink.finished, 1);
    EXPECT_EQ(sink.started, 1);
}

}  // namespace
}  // namespace tev::grep

namespace tev::grep {
namespace {

// Sorted, because a directory iterator gives names in no fixed order, while the tests compare
// whole lists or take a name by its index.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(GrepRun, AFileChangedSinceItWasReadIsLeftToTheOtherProgramWithItsBackup) {
    // A change made before the backup, and one made while the backup was being written.
    for (const TGrepWriteStep step : {TGrepWriteStep::Read, TGrepWriteStep::BackupWritten}) {
        SCOPED_TRACE(static_cast<int>(step));
        // Each step starts from an empty tree, so that a backup left by the first round could not
        // be mistaken for one of the second.
        std::filesystem::remove_all(root);
        std::filesystem::create_directory(root);
        sink = {};
        Write("a.txt", "old\r\n");
        // Stands there to show that taking back the run's own backup does not touch one that was
        // made earlier.
        Write("a_20240101.bak", "an older backup\r\n");
        // The hook is called at named steps within the rewrite and gets the path of the file, so
        // the change falls at an exact point and does not hang on timing.
        runner.SetWriteHook([&](TGrepWriteStep at, const std::string& path) {
            // The added line makes the file longer. Changes that keep its size are the matter of
            // the next test.
            if (at == step) TempFolder::Write(path, "old\r\nappended by another program\r\n");
        });
        TGrepParams p = Params(u"old");
        p.ReplaceText = u"new";
        p.Backup = true;
        ASSERT_TRUE(Rewrite(gmReplace, p));
        EXPECT_EQ(Read("a.txt"), "old\r\nappended by another program\r\n");
        EXPECT_EQ(FolderNames(root), (std::vector<std::string>{"a.txt", "a_20240101.bak"}))
            << "no new backup, no temporary";
        EXPECT_EQ(Read("a_20240101.bak"), "an older backup\r\n");
        EXPECT_EQ(Rows(), (std::vector<TRowView>{
                              {"a.txt", -1, 0, true, std::u16string(kGrepChangedSinceReadText)}}));
    }
}

// The user makes a file read-only, or another program changes it keeping its size and
// putting its time back, at any step of the rewrite: the file keeps its bytes and its mode,
// and the row says why it was left.
TEST_F(GrepRun, AFileMadeReadOnlyOrQuietlyChangedDuringTheRewriteIsLeftAsItIs) {
    struct Change {
        const char* what;
        // As long as the first text in every case, so the size never gives the change away.
        std::string after;
        // Set by the hook in the middle of the rewrite, and still expected on the file at the end.
        mode_t mode;
        std::u16string_view row;
    };
    const Change changes[] = {
        {"made read-only", "old\r\n", 0444, kGrepReadOnlyText},
        {"given other permissions", "old\r\n", 0640, kGrepChangedSinceReadText},
        {"changed, its time put back", "odd\r\n", 0644, kGrepChangedSinceReadText},
    };
    for (const Change& change : changes) {
        // Three changes at four steps make 12 rewrites. The later the step, the more there is to
        // clear away: at NewTextWritten a named backup and the temporary with the new text both
        // exist already.
        for (const TGrepWriteStep step :
             {TGrepWriteStep::Read, TGrepWriteStep::BackupBeforeNaming,
              TGrepWriteStep::BackupWritten, TGrepWriteStep::NewTextWritten}) {
            SCOPED_TRACE(std::string(change.what) + " at step " +
                         std::to_string(static_cast<int>(step)));
            std::filesystem::remove_all(root);
            std::filesystem::create_directory(root);
            sink = {};
            Write("a.txt", "old\r\n");
            const std::string path = root + "/a.txt";
            // Gives the file the same mode whatever the umask is, so that 0640 in the second
            // change is a real difference.
            ASSERT_EQ(chmod(path.c_str(), 0644), 0);
            runner.SetWriteHook([&](TGrepWriteStep at, const std::string& file) {
                if (at != step) return;
                struct stat before {};
                // A failed ASSERT leaves only this lambda; the rewrite goes on, and the checks
                // after it still run.
                ASSERT_EQ(stat(file.c_str(), &before), 0);
                TempFolder::Write(file, change.after);
                // Taken from before the write and put back after it. With the size unchanged as
                // well, neither size nor modification time shows that the file was written; its
                // change time, which the system sets by itself, cannot be put back this way.
                const timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
                // Comes last, because an ordinary user could not open the file for the write above
                // once it is 0444.
                ASSERT_EQ(chmod(file.c_str(), change.mode), 0);
            });
            TGrepParams p = Params(u"old");
            p.ReplaceText = u"new";
            p.Backup = true;
            ASSERT_TRUE(Rewrite(gmReplace, p));
            EXPECT_EQ(Read("a.txt"), change.after);
            struct stat now {};
            ASSERT_EQ(stat(path.c_str(), &now), 0);
            EXPECT_EQ(now.st_mode & 07777, change.mode);
            EXPECT_EQ(FolderNames(root), std::vector<std::string>{"a.txt"})
                << "no backup, no temporary";
            EXPECT_EQ(Rows(),
                      (std::vector<TRowView>{{"a.txt", -1, 0, true, std::u16string(change.row)}}));
            chmod(path.c_str(), 0644);
        }
    }
}

TEST_F(GrepRun, ARewriteKilledMidWayLeavesEveryFileWholeAndTheNextStartClearsItsTemporaries) {
    // Beside the searched tree and not in it, so journals never appear among the names that are
    // counted there.
    const std::string journals = dir / "journals";
    for (const TGrepWriteStep step :
         {TGrepWriteStep::BackupBeforeNaming, TGrepWriteStep::NewTextWritten}) {
        SCOPED_TRACE(static_cast<int>(step));
        std::filesystem::remove_all(root);
        std::filesystem::create_directory(root);
        // A large file with one hit: the kill, not the replacing, is what is tested, and a
        // million replacements took longer than a run may under the sanitizers on a busy machine.
        const std::string old = std::string(1 << 20, 'x') + "o";
        Write("big.txt", old + "\r\n");
        // The rewrite runs in a child process, so it can end in the middle while the parent lives
        // on to look at what is left. Only the calling thread exists in a forked child, so the run
        // has to be started on the child's side.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            runner.SetJournalFolder(journals);
            runner.SetWriteHook([step](TGrepWriteStep at, const std::string&) {
                // Ends the process without destructors or exit handlers, as a kill would, so
                // nothing is tidied up. Code 9 tells this end from the 0 of a rewrite that ran
                // through.
                if (at == step) _exit(9);
            });
            TGrepParams p = Params(u"o");
            p.ReplaceText = u"n";
            p.Backup = true;
            runner.StartRewriteOperation(u"置換", gmReplace, p);
            RunToEnd(runner);
            // Reached only if the hook never met the step. Returning from here instead would let
            // the child go on with the parent's checks and with the tests that follow.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "killed at the step";
        EXPECT_EQ(Read("big.txt"), old + "\r\n");
        std::vector<std::string> names = FolderNames(root);
        // The file, a hidden temporary, and a backup only when it was whole.
        ASSERT_EQ(names.size(), step == TGrepWriteStep::NewTextWritten ? 3u : 2u);
        EXPECT_EQ(names[0].rfind(".", 0), 0u) << names[0];
        if (names.size() == 3) {
            // In the sorted list the dot of "big.txt" comes before the underscore that follows
            // "big" in a backup's name, so index 2 is the backup.
            EXPECT_EQ(TempFolder::Read(root + "/" + names[2]), old + "\r\n");
        }
        // Called in the parent, which wrote nothing itself and knows only the journal folder, as a
        // newly started program would.
        RemoveWhatKilledRunsLeft(journals);
        names = FolderNames(root);
        // Only the temporary goes; a backup that was whole and named stays beside the file.
        EXPECT_EQ(names.size(), step == TGrepWriteStep::NewTextWritten ? 2u : 1u);
        EXPECT_EQ(names[0], "big.txt");
        // A journal that has been dealt with is removed too, so a later start finds nothing left
        // to clear.
        EXPECT_TRUE(FolderNames(journals).empty());
    }
}

TEST_F(GrepRun, ARewriteSaysWhichFilesItCouldNotTakeUpAndWhy) {
    Write("a.txt", "x\r\n");
    Write("locked.txt", "x\r\n");
    chmod((root + "/locked.txt").c_str(), 0);
    Write("huge.txt", "");
    // One byte more than 1 GiB, given as a length only: truncate writes no data, so the file needs
    // next to no space where holes are supported.
    ASSERT_EQ(truncate((root + "/huge.txt").c_str(), (std::int64_t{1} << 30) + 1), 0);
    Write("line.txt", std::string(40000, 'x'));
    TGrepParams p = Params(u"x");
    p.ReplaceText = u"y";
    ASSERT_TRUE(Rewrite(gmReplace, p));
    const bool rootUser = geteuid() == 0;  // who reads every file, and then meets its mode
    std::vector<TRowView> want = {
        {"a.txt", -1, 0, false, u"1" + std::u16string(kGrepReplacedText)},
        {"huge.txt", -1, 0, true, std::u16string(kGrepTooLargeText)},
        {"line.txt", -1, 0, true, std::u16string(kGrepUnbrokenLineText)},
    };
    // Pushed last because "line.txt" comes before "locked.txt" in the order of the walk.
    want.push_back({"locked.txt", -1, 0, true,
                    std::u16string(rootUser ? kGrepReadOnlyText : kGrepNotPermittedText)});
    EXPECT_EQ(Rows(), want);
    EXPECT_EQ(sink.statuses.back(), kGrepFinishedText);
    // A search still passes over them without a word, as the editor's search does.
    sink = {};
    ASSERT_TRUE(Search(p));
    EXPECT_EQ(Rows().size(), 1u);
}

}  // namespace
}  // namespace tev::grep
