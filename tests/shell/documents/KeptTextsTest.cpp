#include "shell/documents/KeptTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "platform/core/NativeText.h"
#include "platform/core/UserOnlyFiles.h"
#include "shell/ShellFixture.h"
#include "shell/app/AppState.h"

namespace tev::shell {
namespace {

using test::TTestWindow;

std::u16string KeptWide(const std::string& s) {
    return platform::NativeToWide(s);
}

// Twelve files in two folders: both folders are named, and the first ten files, in the order
// they were kept; the rest are counted.
TEST(KeptTexts, TheQuestionNamesEachFolderWithItsFilesAndCountsThoseBeyondTen) {
    std::vector<TKeptTexts> kept{{u"/home/u/.local/share/KestoSoft/TevEditor/Unsaved", {}},
                                 {u"/tmp/TevEditor-Unsaved-1000", {}}};
    for (int i = 1; i <= 12; ++i) {
        const std::string n = std::to_string(i);
        kept[i <= 3 ? 0 : 1].files.push_back(kept[i <= 3 ? 0 : 1].folder + u"/メモ" +
                                             std::u16string(n.begin(), n.end()) + u".txt");
    }
    const std::u16string text = KeptTextsQuestion(kept);
    std::size_t at = 0;
    for (const std::u16string& part :
         {std::u16string(u"保存されていない文章がありました。"), kept[0].folder + u"\r\n",
          std::u16string(u"    メモ1.txt\r\n"), std::u16string(u"    メモ3.txt\r\n"),
          kept[1].folder + u"\r\n", std::u16string(u"    メモ4.txt\r\n"),
          std::u16string(u"    メモ10.txt\r\n"), std::u16string(u"    ほか2個のファイル\r\n"),
          std::u16string(u"これらのファイルを開きますか?")}) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::u16string::npos) << platform::WideToNative(part);
        at = found + part.size();
    }
    EXPECT_EQ(text.find(u"メモ11"), std::u16string::npos);
    EXPECT_EQ(text.find(u"/home/u/.local/share/KestoSoft/TevEditor/Unsaved/"), std::u16string::npos)
        << "each file by its name under its folder";
}

// A name holding a line break or another control character is shown on one line, the
// character by its name or code, the rest of the name as it is: such a name once broke the
// question's lines.
TEST(KeptTexts, EachNameIsShownOnOneLineWhateverItHolds) {
    const std::u16string folder = u"/tmp/Un\nsaved";
    const struct {
        std::u16string name;
        std::u16string shown;
    } cases[] = {
        {u"a\nb.txt", u"a<LF>b.txt"},
        {u"a\r\nb.txt", u"a<CR><LF>b.txt"},
        {u"tab\there\x1B.txt", u"tab<TAB>here<U+001B>.txt"},
        {u"del\x7F.txt", u"del<U+007F>.txt"},
        {u"nel\x85 ls\u2028 ps\u2029.txt", u"nel<U+0085> ls<U+2028> ps<U+2029>.txt"},
        {u"メモ 日本語 (1) <LF>.txt", u"メモ 日本語 (1) <LF>.txt"},
    };
    TKeptTexts kept{folder, {}};
    for (const auto& c : cases) kept.files.push_back(folder + u"/" + c.name);
    const std::u16string text = KeptTextsQuestion({kept});
    EXPECT_NE(text.find(u"\r\n/tmp/Un<LF>saved\r\n"), std::u16string::npos);
    for (const auto& c : cases)
        EXPECT_NE(text.find(u"\r\n    " + c.shown + u"\r\n"), std::u16string::npos)
            << platform::WideToNative(c.shown);
    // Every line break is one of the question's own CR LFs.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == u'\r') << i;
        }
        if (text[i] == u'\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == u'\n') << i;
        }
        EXPECT_NE(text[i], u'\u2028');
        EXPECT_NE(text[i], u'\u2029');
        EXPECT_NE(text[i], u'\u0085');
    }
}

// Up to the count the question keeps its usual words; beyond it, it says how many files there
// are and that only the newest so many open, the others staying in the folder.
TEST(KeptTexts, BeyondTheCountTheQuestionSaysHowManyThereAreAndThatTheNewestOpen) {
    for (const std::size_t count : {kKeptTextsOpened, kKeptTextsOpened + 1}) {
        SCOPED_TRACE(count);
        TKeptTexts folder{u"/tmp/TevEditor-Unsaved-1000", {}};
        for (std::size_t i = 0; i < count; ++i) folder.files.push_back(folder.folder + u"/a.txt");
        const std::u16string text = KeptTextsQuestion({folder});
        const std::u16string n = platform::NativeToWide(std::to_string(count));
        const std::u16string most = platform::NativeToWide(std::to_string(kKeptTextsOpened));
        EXPECT_NE(text.find(folder.folder + u"\r\n"), std::u16string::npos);
        EXPECT_NE(text.find(u"    ほか" + platform::NativeToWide(std::to_string(count - 10)) +
                            u"個のファイル\r\n"),
                  std::u16string::npos);
        if (count == kKeptTextsOpened) {
            EXPECT_NE(text.find(u"これらのファイルを開きますか?"), std::u16string::npos);
            EXPECT_EQ(text.find(u"全部で"), std::u16string::npos);
        } else {
            EXPECT_NE(text.find(u"ファイルは全部で" + n + u"個あります。このうち新しい" + most +
                                u"個を開きますか?"),
                      std::u16string::npos);
            EXPECT_NE(text.find(u"ほかのファイルは、フォルダに残ります。"), std::u16string::npos);
            EXPECT_EQ(text.find(u"これらのファイルを開きますか?"), std::u16string::npos);
        }
    }
}

// Beyond the count the newest files open, by their time on the disk across the folders, the
// one kept later first among equal times, and a file whose time cannot be read last; they open
// in the order they were kept. Up to the count every file opens, whatever its time.
TEST(KeptTexts, TheNewestFilesUpToTheCountOpenInTheOrderTheyWereKept) {
    test::TempFolder box;
    const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Folder 0 holds files 0-9 and folder 1 files 10-24; each file's age in seconds after
    // `base`, -1 for a file gone from the disk.
    const std::vector<int> ages{100, 1,  2,  60, 4,  5,  6,  7,  3,  3,  3,  -1, 10,
                                11,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    std::vector<TKeptTexts> kept{{KeptWide(box / "own"), {}}, {KeptWide(box / "tmp"), {}}};
    std::vector<std::u16string> all;
    for (std::size_t i = 0; i < ages.size(); ++i) {
        const std::string path = box / ("f" + std::to_string(i) + ".txt");
        if (ages[i] >= 0) {
            test::TempFolder::Write(path, "x");
            std::filesystem::last_write_time(path, base + std::chrono::seconds(ages[i]));
        }
        kept[i < 10 ? 0 : 1].files.push_back(KeptWide(path));
        all.push_back(KeptWide(path));
    }
    // The five left out: the gone one (11), the oldest two (1, 2) and of the three of equal
    // time next the two kept first (8, 9).
    std::vector<std::u16string> newest;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i != 1 && i != 2 && i != 8 && i != 9 && i != 11) newest.push_back(all[i]);
    ASSERT_EQ(newest.size(), kKeptTextsOpened);
    EXPECT_EQ(KeptTextsToOpen(kept), newest);

    kept[1].files.resize(kKeptTextsOpened - 10);
    all.resize(kKeptTextsOpened);
    EXPECT_EQ(KeptTextsToOpen(kept), all);
}

// The files kept in two folders are found at the start and asked about at the first window
// only. Once the user has answered they are not found again, and stay where they are; a box
// that an end of the program closed leaves them for the next start.
TEST(KeptTexts, TheFilesFoundAtTheStartAreAskedAboutOnceAnsweredOrLeftForTheNextStart) {
    const struct {
        const char* what;
        foundation::TModalResult answer;
        bool endDuringTheBox;
        bool toldAgain;
    } cases[] = {
        {"いいえ", foundation::mrNo, false, false},
        {"Esc", foundation::mrCancel, false, false},
        {"はい", foundation::mrYes, false, false},
        {"the program ends", foundation::mrCancel, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder box;
        const std::vector<std::string> folders{box / "own", box / "tmp", box / "missing"};
        const std::string a = platform::KeepUserOnlyFile({folders[0]}, "a", ".txt", "A").path;
        const std::string b = platform::KeepUserOnlyFile({folders[1]}, "b", ".txt", "B").path;
        std::vector<std::u16string> asked;
        foundation::SetShowCaptionedMessage(
            [&](foundation::TMessageOwner, std::u16string_view text, foundation::TMsgDlgType,
                foundation::TMsgDlgButtons buttons, std::u16string_view caption) {
                EXPECT_EQ(buttons, foundation::mbYes | foundation::mbNo);
                EXPECT_EQ(caption, u"保存されていなかった文章");
                asked.emplace_back(text);
                App().EndRequested = c.endDuringTheBox;
                return c.answer;
            });
        LookForKeptTexts(folders);
        TellKeptTexts(nullptr);
        TellKeptTexts(nullptr);
        App().EndRequested = false;
        foundation::SetShowCaptionedMessage({});
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front(), KeptTextsQuestion({{KeptWide(folders[0]), {KeptWide(a)}},
                                                    {KeptWide(folders[1]), {KeptWide(b)}}}));
        const std::vector<TKeptTexts> later = FindUntoldKeptTexts(folders);
        EXPECT_EQ(later.size(), c.toldAgain ? 2u : 0u);
        EXPECT_EQ(test::TempFolder::Read(a), "A");
        EXPECT_EQ(test::TempFolder::Read(b), "B");
    }
}

class KeptTextsOpening : public test::ShellFixture {};

// はい opens the files a few at a time, each step once the event loop has run, so that the
// windows already open answer meanwhile: the first file goes into the empty window that asked,
// the others into new windows in the order kept, the oldest beyond the count left out. An end
// of the program during it opens nothing more.
TEST_F(KeptTextsOpening, YesOpensTheNewestAFewAtATimeFromTheEventLoopUntilTheProgramEnds) {
    foundation::SetShowCaptionedMessage([](foundation::TMessageOwner, std::u16string_view,
                                           foundation::TMsgDlgType, foundation::TMsgDlgButtons,
                                           std::u16string_view) { return foundation::mrYes; });
    for (const bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "the program ends" : "all open");
        const std::string folder = box_ / (ending ? "ending" : "open");
        const auto base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::vector<std::u16string> files;
        for (std::size_t i = 0; i <= kKeptTextsOpened; ++i) {
            const std::string path =
                platform::KeepUserOnlyFile({folder}, "k" + std::to_string(i), ".txt", "x").path;
            std::filesystem::last_write_time(path, base + std::chrono::seconds(i));
            files.push_back(KeptWide(path));
        }
        for (TTestWindow* w : made) delete w;
        made.clear();
        TTestWindow* asking = NewWindow();
        LookForKeptTexts({folder});
        TellKeptTexts(static_cast<QWidget*>(asking));
        const std::size_t atOnce = made.size();
        EXPECT_GE(atOnce, 1u);
        EXPECT_LT(atOnce, kKeptTextsOpened / 2) << "a few, not all at once";
        if (ending) App().EndRequested = true;
        for (int i = 0; i < 100 && made.size() < kKeptTextsOpened; ++i) Pump();
        Pump();  // the last window shown reads its file
        App().EndRequested = false;
        if (ending) {
            EXPECT_EQ(made.size(), atOnce);
            continue;
        }
        ASSERT_EQ(made.size(), kKeptTextsOpened);
        for (std::size_t i = 0; i < made.size(); ++i) {
            ASSERT_EQ(made[i]->loaded.size(), 1u) << i;
            EXPECT_EQ(made[i]->loaded[0].fileName, files[i + 1]) << i;
        }
    }
    foundation::SetShowCaptionedMessage({});
}

}  // namespace
}  // namespace tev::shell
