#include "shell/documents/KeptTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "platform/core/NativeText.h"
#include "platform/core/UserOnlyFiles.h"
#include "shell/app/AppState.h"

namespace tev::shell {
namespace {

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

}  // namespace
}  // namespace tev::shell
