// The settings and favourites files from the editor window's commands: an export read back
// restores the toolbars, the shortcuts and the settings, which the running program works by
// at once; files of the other kind, and files that are no settings text, are refused in the
// user's words; the Windows version's toolbar sections leave the default toolbar with a note;
// the dialogs start in a folder of the user's, never in the program's working folder.

#include "shell/commands/SettingsFileCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QToolBar>
#include <QToolTip>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/AddressSpaceLimit.h"
#include "common/TempFolder.h"
#include "foundation/CharCode.h"
#include "foundation/EncodingConvert.h"
#include "platform/core/NativeText.h"
#include "platform/qt/MainThreadWakeup.h"
#include "platform/qt/QtCanvas.h"
#include "prefs/customize/CustomizeForms.h"
#include "shell/ShellFixture.h"
#include "shell/app/FileAgeWatch.h"
#include "shell/bars/WindowBars.h"
#include "shell/bars/WindowToolbars.h"
#include "shell/commands/CustomizeCommands.h"
#include "shell/window/EditorForm.h"
#include "shell/window/SettleEditorForms.h"
#include "uikit/bars/ShortcutText.h"
#include "uikit/forms/ModalRunner.h"

using namespace tev;
using namespace tev::shell;
namespace fnd = tev::foundation;

namespace {

constexpr std::u16string_view kWrongType = u"設定ファイルが異なります。読込に失敗しました。";

class SettingsFileCommandsTest : public test::ShellFixture {
protected:
    SettingsFileCommandsTest() {
        platform::InstallMainThreadWakeup();
        SetEditorWindowFactory([] { return new TEditorForm(); });
        AppSettings().FCaption = 2;
        SetIniFileAsker(
            [this](QWidget*, const TIniFileQuestion& q) -> std::optional<std::u16string> {
                questions.push_back(q);
                if (answer.empty()) return std::nullopt;
                return answer;
            });
    }
    ~SettingsFileCommandsTest() override { SetIniFileAsker({}); }

    TEditorForm* NewForm() {
        auto* w = dynamic_cast<TEditorForm*>(NewEditorWindow(nullptr, false));
        Settle();
        return w;
    }
    static void Settle() { test::SettleEditorForms(); }
    std::u16string Path(const std::string& name) { return W(box_ / name); }
    std::u16string LastBox() const {
        return boxes_.boxes.empty() ? std::u16string() : boxes_.boxes.back().text;
    }
    static uikit::TShortCut Key(TEditorForm* w, const char* action) {
        return uikit::ItemShortCut(w->Action(action));
    }
    static QToolBar* Toolbar(TEditorForm* w) { return WindowBarsOf(w)->MainToolbar(); }

    // Customises both through their dialogs, as the user would.
    void Customise(TEditorForm* w) {
        KeyAssignCommand(*w);
        auto* keys = w->findChild<prefs::TFormCustomize*>();
        keys->SelectMenu(keys->MenuBox()->findText(QStringLiteral("編集")));
        const auto& items = keys->ListedItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->objectName() == QLatin1String("ActionSelectAll"))
                keys->SelectItem(static_cast<int>(i));
        keys->ShortcutEdit()->setText(QStringLiteral("Shift+Ctrl+F9"));
        keys->AssignShortcut();
        keys->CloseButton()->click();
        Settle();
        ToolbarCommand(*w);
        auto* bars = w->findChild<prefs::TFormToolbar*>();
        bars->AddToToolbar(QStringLiteral("ActionSelectAll"), 0);
        bars->CloseButton()->click();
        Settle();
    }
    // Both back to their defaults, through their dialogs.
    void Reset(TEditorForm* w) {
        KeyAssignCommand(*w);
        w->findChild<prefs::TFormCustomize*>()->DefaultButton()->click();
        Settle();
        ToolbarCommand(*w);
        w->findChild<prefs::TFormToolbar*>()->DefaultButton()->click();
        Settle();
    }

    std::vector<TIniFileQuestion> questions;
    std::u16string answer;
};

TEST_F(SettingsFileCommandsTest, AnExportReadBackRestoresToolbarsShortcutsAndSettings) {
    TEditorForm* w = NewForm();
    Customise(w);
    const std::vector<std::string> custom = ToolbarLayoutOf(*Toolbar(w));
    // As the settings dialog leaves them: changed and the user's own.
    AppSettings().UserDefFlgEx = true;
    AppSettings().FWrap = !AppSettings().FWrap;
    const bool wrap = AppSettings().FWrap;
    AppSettings().FHintColor = 0x123456;

    answer = Path("exported.ini");
    WriteToIniCommand(*w);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_TRUE(questions[0].save);
    EXPECT_EQ(questions[0].title, u"設定ファイルの保存");
    EXPECT_EQ(questions[0].fileName, u"TevEditor.ini");
    EXPECT_EQ(questions[0].filter, u"TevEditor設定書類(*.ini)|*.ini|");
    EXPECT_EQ(LastBox(), u"設定の書き込みに成功しました。");
    EXPECT_EQ(AppSettings().FLastDialogDir + u"/", W(box_ / ""));

    Reset(w);
    AppSettings().FWrap = !wrap;
    AppSettings().FHintColor = 0;
    EXPECT_EQ(Key(w, "ActionSelectAll"), uikit::KeyTextToShortCut(QStringLiteral("Ctrl+A")));
    EXPECT_NE(ToolbarLayoutOf(*Toolbar(w)), custom);

    ReadFromIniCommand(*w);
    Settle();
    EXPECT_EQ(questions.back().title, u"設定ファイルの読込");
    EXPECT_EQ(LastBox(), u"設定の読み込みに成功しました。");
    EXPECT_EQ(AppSettings().FWrap, wrap);
    EXPECT_EQ(AppSettings().FHintColor, 0x123456);
    EXPECT_EQ(Key(w, "ActionSelectAll"), uikit::KeyTextToShortCut(QStringLiteral("Shift+Ctrl+F9")));
    EXPECT_EQ(ToolbarLayoutOf(*Toolbar(w)), custom);
}

// Nothing is left beside the export: no lock file, no temporary file.
TEST_F(SettingsFileCommandsTest, AnExportLeavesNoFileButTheOneAskedFor) {
    TEditorForm* w = NewForm();
    Customise(w);
    std::filesystem::create_directories(box_ / "exports");
    answer = Path("exports/mine.ini");
    for (int time = 0; time < 2; ++time) {
        WriteToIniCommand(*w);
        ASSERT_EQ(LastBox(), u"設定の書き込みに成功しました。");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(box_ / "exports"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"mine.ini"}) << "export " << time + 1;
    }
}

// A settings or favourites file that cannot be written: the box names it and says why.
TEST_F(SettingsFileCommandsTest, AnExportThatCannotBeWrittenNamesTheFileAndWhy) {
    TEditorForm* w = NewForm();
    answer = Path("missing/mine.ini");
    for (void (*command)(TBasicEditorForm&) : {&WriteToIniCommand, &FavoriteToIniCommand}) {
        const std::size_t shown = boxes_.boxes.size();
        command(*w);
        Settle();
        ASSERT_EQ(boxes_.boxes.size(), shown + 1);
        EXPECT_EQ(LastBox().rfind(u"設定の書き込みに失敗しました。", 0), 0u)
            << platform::WideToNative(LastBox());
        EXPECT_NE(LastBox().find(u"「" + answer + u"」"), std::u16string::npos);
        EXPECT_NE(LastBox().find(u"ファイルまたはフォルダが見つかりません。"),
                  std::u16string::npos);
    }
}

// A file that holds none of the program's sections would set every setting to its default:
// it is refused with the import's failure text and why, and every setting stays as it was,
// stored too.
TEST_F(SettingsFileCommandsTest, AFileWithNoneOfTheProgramsSectionsIsRefusedAndChangesNothing) {
    struct Case {
        const char* what;
        std::string text;
    } const cases[] = {
        {"another program's settings", "[Window]\r\nLeft=10\r\nTop=20\r\n[Fonts]\r\nName=Sans\r\n"},
        {"an empty file", ""},
        {"the identification alone",
         "[DocumentType]\r\nDocumentType=PREFS\r\nApplication=TevEditor\r\n"},
    };
    TEditorForm* w = NewForm();
    AppSettings().UserDefFlgEx = true;
    AppSettings().FHintColor = 0x123456;
    AppSettings().FWrap = !AppSettings().FWrap;
    const bool wrap = AppSettings().FWrap;
    ASSERT_TRUE(Hidden().SaveSettings());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder::Write(box_ / "other.ini", c.text);
        answer = Path("other.ini");
        const std::size_t shown = boxes_.boxes.size();
        ReadFromIniCommand(*w);
        Settle();
        ASSERT_EQ(boxes_.boxes.size(), shown + 1);
        EXPECT_EQ(LastBox(), u"設定の読み込みに失敗しました。\r\n\r\n「" + answer +
                                 u"」には、このソフトの設定がひとつもありません。");
        EXPECT_EQ(AppSettings().FHintColor, 0x123456);
        EXPECT_EQ(AppSettings().FWrap, wrap);
        Hidden().LoadSettings(false);
        EXPECT_EQ(AppSettings().FHintColor, 0x123456) << "as stored";
        EXPECT_EQ(AppSettings().FWrap, wrap) << "as stored";
    }
}

TEST_F(SettingsFileCommandsTest, EachFileIsRefusedByTheOtherCommand) {
    TEditorForm* w = NewForm();
    answer = Path("favorites.ini");
    FavoriteToIniCommand(*w);
    EXPECT_EQ(questions.back().fileName, u"TevFavite.ini");
    EXPECT_EQ(questions.back().filter, u"設定書類(*.ini)|*.ini|");
    ReadFromIniCommand(*w);
    EXPECT_EQ(LastBox(), kWrongType);

    // What identifies a settings export is enough here; a whole one is slow to write.
    test::TempFolder::Write(box_ / "settings.ini",
                            "[DocumentType]\r\nDocumentType=PREFS\r\nApplication=TevEditor\r\n");
    answer = Path("settings.ini");
    FavoriteFromIniCommand(*w);
    EXPECT_EQ(LastBox(), kWrongType);
    // A cancelled dialog does nothing.
    const std::size_t shown = boxes_.boxes.size();
    answer.clear();
    ReadFromIniCommand(*w);
    FavoriteFromIniCommand(*w);
    EXPECT_EQ(boxes_.boxes.size(), shown);
}

TEST_F(SettingsFileCommandsTest, AFileWithoutDocumentTypeIsReadAndForeignToolbarsLeaveTheDefaults) {
    TEditorForm* w = NewForm();
    const std::vector<std::string> defaults = ToolbarLayoutOf(*Toolbar(w));
    // As the Windows version writes its customised toolbars.
    test::TempFolder::Write(box_ / "windows.ini",
                            "[MAIN]\r\nFCustomToolbar2=1\r\n[TBToolbar2]\r\nDockPos=0\r\n");
    answer = Path("windows.ini");
    ReadFromIniCommand(*w);
    Settle();
    ASSERT_GE(boxes_.boxes.size(), 2u);
    EXPECT_NE(boxes_.boxes[boxes_.boxes.size() - 2].text.find(u"ツールバー"), std::u16string::npos);
    EXPECT_EQ(LastBox(), u"設定の読み込みに成功しました。");
    EXPECT_EQ(ToolbarLayoutOf(*Toolbar(w)), defaults);
}

TEST_F(SettingsFileCommandsTest, FavouritesTravelAndTheirProgramsAskFirst) {
    TEditorForm* w = NewForm();
    AppSettings().FFavoriteList.SetCommaText(u"/home/u/文書");
    AppSettings().FGFILE.SetCommaText(u"/usr/bin/viewer");
    answer = Path("fav.ini");
    FavoriteToIniCommand(*w);
    AppSettings().FFavoriteList.Clear();
    AppSettings().FGFILE.Clear();
    FavoriteFromIniCommand(*w);
    ASSERT_GE(boxes_.boxes.size(), 2u);
    EXPECT_NE(boxes_.boxes[boxes_.boxes.size() - 2].text.find(u"/usr/bin/viewer"),
              std::u16string::npos);
    EXPECT_EQ(LastBox(), u"設定の読み込みに成功しました。");
    EXPECT_EQ(AppSettings().FFavoriteList.CommaText(), u"/home/u/文書");
    EXPECT_EQ(AppSettings().FGFILE.CommaText(), u"/usr/bin/viewer");
}

TEST_F(SettingsFileCommandsTest, ImportedSettingsTakeEffectAtOnceAsTheDialogsApplyHasThem) {
    TEditorForm* w = NewForm();
    SetFileAgePeriod(std::chrono::minutes(10));
    AppSettings().FThemeHint = true;
    hidden_->ApplyHintStyle();
    const struct {
        const char* what;
        const char* watch;
        bool running;
    } cases[] = {{"watching on", "1", true}, {"watching off", "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppSettings().FWatch = !c.running;
        ApplyFileAgeWatch();
        ASSERT_EQ(FileAgeWatchRunning(), !c.running);
        // Values the user has set: they are taken only with their mark.
        test::TempFolder::Write(
            box_ / "watch.ini",
            std::string("[MAIN]\r\nUserDefFlgEx=1\r\nFThemeHint=0\r\nFWatch=") + c.watch + "\r\n");
        answer = Path("watch.ini");
        ReadFromIniCommand(*w);
        Settle();
        EXPECT_EQ(LastBox(), u"設定の読み込みに成功しました。");
        EXPECT_EQ(FileAgeWatchRunning(), c.running) << "at once, not at the next start";
        // The hints take the settings' colour in place of the theme's.
        EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase),
                  platform::ToQColor(AppSettings().FHintColor));
    }
    StopFileAgeWatch();
    SetFileAgePeriod(kFileAgePeriod);
}

// Each refused import says why below the import's failure text, in the user's words, and
// changes nothing: a pipe or a device given as the file, bytes that are no text, a file saved
// as UTF-8 with a character the settings cannot keep, one that goes away or is emptied while
// the question about the programs it sets stands, and one that needs more memory than there
// is (which ended the program). The favourites file is read the same way.
TEST_F(SettingsFileCommandsTest, EachRefusedImportSaysWhyAndChangesNothing) {
    TEditorForm* w = NewForm();
    // The user's export that sets a program, so that the import asks.
    AppSettings().UserDefFlgEx = true;
    AppSettings().FHintColor = 0x123456;
    AppSettings().FDblClickBrowser = u"/usr/bin/browser";
    answer = Path("exported.ini");
    WriteToIniCommand(*w);
    const std::string exported = test::TempFolder::Read(box_ / "exported.ini");
    AppSettings().FDblClickBrowser.clear();
    ASSERT_TRUE(Hidden().SaveSettings());
    ASSERT_EQ(mkfifo((box_ / "fifo.ini").c_str(), 0600), 0);
    const std::string utf8 = fnd::ConvertText(exported, fnd::cvSJIS, fnd::cvUTF8BOM).text +
                             "[Cafe]\r\nName=caf\xC3\xA9\r\n";
    std::string headers = exported;
    while (headers.size() < (32u << 20)) headers += "[]\r\n";

    struct Case {
        const char* what;
        std::string file;   // in the sandbox, or a path of its own
        std::string bytes;  // written there first, unless empty
        const char16_t* why;
        bool favourites = false;  // also refused by the favourites command
        std::size_t memory = 0;   // the most the import may take beyond what the program holds
        std::function<void()> whileAsked = {};
    } const cases[] = {
        {"a FIFO", "fifo.ini", "",
         u"は名前付きパイプ（FIFO）で、通常のファイルではないため、読み込めません。", true},
        {"a device", "/dev/null", "", u"はデバイスで、通常のファイルではないため、読み込めません。",
         true},
        {"bytes that are no text", "binary.ini", std::string("[MAIN]\0\x01\x02FWatch=1", 16),
         u"は読み込める文字コードのiniファイルではありません。", true},
        {"UTF-8 with a character the settings cannot keep", "cafe.ini", utf8,
         u"は、設定に保存できない文字を含んでいます。", true},
        {"removed while the user is asked", "gone.ini", exported,
         u"は読み込んでいる間に削除または移動されたため、読み込めませんでした。", false, 0,
         [&] { std::filesystem::remove(box_ / "gone.ini"); }},
        {"emptied while the user is asked", "emptied.ini", exported,
         u"は読み込んでいる間に変更されたため、読み込めませんでした。", false, 0,
         [&] { test::TempFolder::Write(box_ / "emptied.ini", ""); }},
        {"more than the memory there is", "headers.ini", headers,
         u"を読み込むためのメモリが足りません。", false, std::size_t{112} << 20},
    };
    const bool watch = AppSettings().FWatch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.memory != 0 && test::kAddressSanitizer) continue;
        const std::string path = c.file.starts_with("/") ? c.file : box_ / c.file;
        if (!c.bytes.empty()) test::TempFolder::Write(path, c.bytes);
        answer = W(path);
        const std::u16string want =
            u"設定の読み込みに失敗しました。\r\n\r\n「" + answer + u"」" + c.why;
        std::vector<std::u16string> shown;
        fnd::SetShowOwnedMessage([&](fnd::TMessageOwner, std::u16string_view text, fnd::TMsgDlgType,
                                     fnd::TMsgDlgButtons buttons) {
            shown.emplace_back(text);
            if (c.whileAsked && text.ends_with(u"読み込みますか？")) c.whileAsked();
            return fnd::DefaultButtonResult(buttons);
        });
        ::testing::internal::CaptureStderr();
        {
            std::optional<test::AddressSpaceLimit> limit;
            if (c.memory != 0) limit.emplace(c.memory);
            ReadFromIniCommand(*w);
        }
        if (c.favourites) FavoriteFromIniCommand(*w);
        const std::string developers = ::testing::internal::GetCapturedStderr();
        Settle();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), want);
        if (c.favourites) {
            EXPECT_EQ(shown[shown.size() - 2], want) << "the settings file";
        }
        if (c.whileAsked) {
            EXPECT_EQ(shown.size(), 2u) << "the question, then the refusal";
        }
        EXPECT_EQ(developers, "") << "nothing left for the developers alone";
        EXPECT_EQ(AppSettings().FHintColor, 0x123456);
        EXPECT_EQ(AppSettings().FWatch, watch);
        EXPECT_TRUE(AppSettings().FDblClickBrowser.empty());
        Hidden().LoadSettings(false);
        EXPECT_EQ(AppSettings().FHintColor, 0x123456) << "as stored";
        EXPECT_TRUE(AppSettings().FDblClickBrowser.empty()) << "as stored";
    }
    fnd::SetShowOwnedMessage({});
}

// An export saved again as UTF-8 with a byte-order mark, as Windows' Notepad saves it, reads
// back as the export itself: the default encoding, the file dialogs' filters and the fixed
// phrases were stored as the file's UTF-8 bytes under a success.
TEST_F(SettingsFileCommandsTest, AnExportSavedAgainAsUtf8WithAMarkReadsBackAsItWasWritten) {
    TEditorForm* w = NewForm();
    AppSettings().UserDefFlgEx = true;
    Hidden().Prefs().Phrases[0] = fnd::WideToSJIS(u"次回は―～の予定です。");
    answer = Path("exported.ini");
    WriteToIniCommand(*w);
    const prefs::TSettingsVars exported = AppSettings();
    const std::string phrase = Hidden().Prefs().Phrases[0];
    ASSERT_EQ(exported.FOpenDefMoji, fnd::WideToSJIS(u"自動判別"));
    ASSERT_GT(exported.FDialogExtList.Count(), 1);
    test::TempFolder::Write(
        box_ / "notepad.ini",
        fnd::ConvertText(test::TempFolder::Read(box_ / "exported.ini"), fnd::cvSJIS, fnd::cvUTF8BOM)
            .text);

    AppSettings().FOpenDefMoji = "UTF-8";
    AppSettings().FDialogExtList.Clear();
    AppSettings().FDialogExtList2.Clear();
    Hidden().Prefs().Phrases[0].clear();
    answer = Path("notepad.ini");
    ReadFromIniCommand(*w);
    Settle();
    EXPECT_EQ(LastBox(), u"設定の読み込みに成功しました。");
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load ? "as stored" : "at once");
        EXPECT_EQ(AppSettings().FOpenDefMoji, exported.FOpenDefMoji);
        EXPECT_EQ(AppSettings().FDialogExtList.CommaText(), exported.FDialogExtList.CommaText());
        EXPECT_EQ(AppSettings().FDialogExtList2.CommaText(), exported.FDialogExtList2.CommaText());
        EXPECT_EQ(Hidden().Prefs().Phrases[0], phrase);
        Hidden().LoadSettings(false);
        Hidden().Prefs().LoadFixedPhrases();
    }
}

TEST_F(SettingsFileCommandsTest, TheDialogsStartInTheLastFolderElseTheDocumentsElseTheHomeFolder) {
    TEditorForm* w = NewForm();
    SetIniFileAsker({});
    const std::string home = box_ / "home";
    const std::string last = box_ / "last";
    std::filesystem::create_directory(last);
    QString started;
    uikit::SetModalHook([&](QDialog& dialog) {
        if (auto* files = dynamic_cast<QFileDialog*>(&dialog))
            started = files->directory().absolutePath();
        return int(QDialog::Rejected);
    });
    const struct {
        const char* what;
        std::string lastFolder;
        bool documents;
        std::string expected;
    } cases[] = {
        {"nothing stored, no documents folder", "", false, home},
        {"a stored folder that is gone", last + "/gone", false, home},
        {"a documents folder", "", true, home + "/Documents"},
        {"the last folder", last, true, last},
    };
    using TCommand = void (*)(TBasicEditorForm&);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.documents) std::filesystem::create_directories(home + "/Documents");
        for (const TCommand command : {WriteToIniCommand, ReadFromIniCommand, FavoriteToIniCommand,
                                       FavoriteFromIniCommand}) {
            AppSettings().FLastDialogDir = W(c.lastFolder);
            started.clear();
            command(*w);
            EXPECT_EQ(started.toStdString(), c.expected);
        }
    }
    uikit::SetModalHook({});
}

}  // namespace
