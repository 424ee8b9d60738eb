// The favourites file: what an export holds, what an import takes, the files it refuses, the
// files of older versions, and the programs it sets only with the user's consent.

#include "prefs/model/FavoritesFile.h"

#include <gtest/gtest.h>

#include "common/TempFolder.h"
#include "common/TextForms.h"
#include "foundation/CharCode.h"
#include "foundation/RegManager.h"
#include "platform/core/NativeText.h"
#include "prefs/model/SettingsTable.h"

using namespace tev;
using namespace tev::prefs;
using tev::test::TempFolder;

namespace {

using tev::test::Sjis;

// Imports favourites files into a TSettingsVars and checks which lists change, what outcome is
// reported and whether the user was asked. A test writes the file as raw bytes or exports it, then
// calls ImportFavoritesFile with a callback that plays the user. The import checks the kind of
// file and the length of its values before it changes a list, takes the favourites, and asks for
// consent before it sets programs that differ from the current ones.
class FavoritesFileTest : public ::testing::Test {
protected:
    std::u16string File(const std::string& name, const std::string& bytes) {
        const std::string path = dir / name;
        TempFolder::Write(path, bytes);
        return platform::NativeToWide(path);
    }
    // Gives a path without creating a file, for an export target or a file that must be missing.
    std::u16string Path(const std::string& name) { return platform::NativeToWide(dir / name); }
    // Builds a callback that gives a fixed answer whatever programs it is shown. The counter is
    // held by pointer and must live as long as the callback. Null means that nobody counts.
    static TConfirmPrograms Answer(bool agree, int* asked = nullptr) {
        return [agree, asked](const std::vector<TProgramSetting>&) {
            if (asked) ++*asked;
            return agree;
        };
    }

    TempFolder dir;
};

TEST_F(FavoritesFileTest, AnExportReadsBackWithNonAsciiEntriesUnchanged) {
    TSettingsVars vars;
    vars.FFavoriteList.SetCommaText(u"/home/u/文書,/tmp/a b");
    vars.FSpecialDocList2.SetCommaText(u"/home/u/メモ.txt");
    // The accented letter does not exist in code page 932, so it can come back only if the export
    // stores Unicode.
    vars.FGFILE.SetCommaText(u"/usr/bin/表示,/opt/navigateur-é/firefox");
    vars.FOtherProcessList.SetCommaText(u"gedit,kate");
    const std::u16string file = Path("TevFavite.ini");
    ASSERT_TRUE(ExportFavoritesFile(vars, file));
    const std::string bytes = TempFolder::Read(platform::WideToNative(file));
    // These two markers steer a later import: the first names the kind of file, the second says
    // that its lists are not in code page 932.
    EXPECT_NE(bytes.find("DocumentType=FAV"), std::string::npos);
    EXPECT_NE(bytes.find("UnicodeHistory=1"), std::string::npos);

    TSettingsVars read;
    int asked = 0;
    EXPECT_EQ(ImportFavoritesFile(read, file, Answer(true, &asked)).outcome,
              TImportResult::Imported);
    // One question covers the whole file, however many program settings it changes.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(read.FFavoriteList.CommaText(), vars.FFavoriteList.CommaText());
    EXPECT_EQ(read.FSpecialDocList2[0], u"/home/u/メモ.txt");
    EXPECT_EQ(read.FGFILE.CommaText(), vars.FGFILE.CommaText());
    EXPECT_EQ(read.FGFILE[1], u"/opt/navigateur-é/firefox");
    EXPECT_EQ(read.FOtherProcessList.CommaText(), u"gedit,kate");
}

TEST_F(FavoritesFileTest, AFileOfAnotherKindIsRefusedAndOneWithoutTypeIsRead) {
    TSettingsVars vars;
    vars.FFavoriteList.SetCommaText(u"/keep");
    const TImportResult refused = ImportFavoritesFile(
        vars, File("prefs.ini", "[DocumentType]\r\nDocumentType=PREFS\r\n"), Answer(true));
    EXPECT_EQ(refused.outcome, TImportResult::Rejected);
    EXPECT_EQ(refused.message, u"設定ファイルが異なります。読込に失敗しました。");
    // A refused file must leave the lists as they were, here the value set before the import.
    EXPECT_EQ(vars.FFavoriteList.CommaText(), u"/keep");

    EXPECT_EQ(ImportFavoritesFile(vars, Path("missing.ini"), Answer(true)).outcome,
              TImportResult::Rejected);
    EXPECT_EQ(ImportFavoritesFile(
                  vars, File("untyped.ini", "[MAIN]\r\nUnicodeHistory=1\r\nFFavoriteList=/x\r\n"),
                  Answer(true))
                  .outcome,
              TImportResult::Imported);
    EXPECT_EQ(vars.FFavoriteList.CommaText(), u"/x");
}

// A list holding a NUL ("a+AAA-b" in UTF-7) keeps the items around it, a list keeps as many
// items as a load of the settings would, and a value longer than the settings store takes
// refuses the file, as the settings import refuses it.
TEST_F(FavoritesFileTest, DamagedValuesReadAsFarAsTheyMakeSenseOrRefuseTheFile) {
    // Carries the Unicode marker, so the values appended to it are read in the newer encoding.
    const std::string head = "[DocumentType]\r\nDocumentType=FAV\r\n[MAIN]\r\nUnicodeHistory=1\r\n";
    TSettingsVars vars;
    EXPECT_EQ(ImportFavoritesFile(vars,
                                  File("nul.ini", head + "FFavoriteList=a+AAA-b\r\n"
                                                         "FSpecialDocList2=/x\r\n"),
                                  Answer(true))
                  .outcome,
              TImportResult::Imported);
    // The NUL separates the items like a comma and does not cut the value short, so "b" survives.
    EXPECT_EQ(vars.FFavoriteList.ToVector(), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(vars.FSpecialDocList2.CommaText(), u"/x");

    // 30000 commas stand for more items than a list may hold, and the rest is dropped without
    // refusing the file. The other list is written again because a list missing from a file would
    // be emptied.
    EXPECT_EQ(ImportFavoritesFile(
                  vars,
                  File("many.ini", head + "FSpecialDocList2=/x\r\nFFavoriteList=" +
                                       std::string(30000, ',') + "\r\n"),
                  Answer(true))
                  .outcome,
              TImportResult::Imported);
    EXPECT_EQ(vars.FFavoriteList.Count(), int(kMaxSettingListItems));

    vars.FFavoriteList.SetCommaText(u"/keep");
    // The value is one byte over the limit. The valid /y stands before it in the file, so the
    // unchanged /x checked at the end shows that nothing is assigned before all values have
    // passed.
    const TImportResult refused = ImportFavoritesFile(
        vars,
        File("long.ini", head + "FSpecialDocList2=/y\r\nFFavoriteList=" +
                             std::string(foundation::kMaxSettingValueBytes + 1, 'x') + "\r\n"),
        Answer(true));
    EXPECT_EQ(refused.outcome, TImportResult::Rejected);
    EXPECT_EQ(refused.message,
              u"設定ファイルに長すぎる値があるため、何も読み込みませんでした。\r\n[MAIN] "
              u"FFavoriteList");
    EXPECT_EQ(vars.FFavoriteList.CommaText(), u"/keep");
    EXPECT_EQ(vars.FSpecialDocList2.CommaText(), u"/x");
}

TEST_F(FavoritesFileTest, AnOlderFileIsCodePage932AndAMissingListEmptiesIt) {
    TSettingsVars vars;
    vars.FGFILE.SetCommaText(u"/usr/bin/old");
    // There is no UnicodeHistory key, which makes the import read the values as code page 932.
    // There is no FGFILE either, so the program set above is gone afterwards.
    const std::string old = "[DocumentType]\r\nDocumentType=FAV\r\n[MAIN]\r\nFFavoriteList=" +
                            Sjis(u"/home/u/日本語,/tmp") + "\r\n";
    EXPECT_EQ(ImportFavoritesFile(vars, File("old.ini", old), Answer(true)).outcome,
              TImportResult::Imported);
    ASSERT_EQ(vars.FFavoriteList.Count(), 2);
    EXPECT_EQ(vars.FFavoriteList[0], u"/home/u/日本語");
    EXPECT_EQ(vars.FGFILE.Count(), 0);
}

TEST_F(FavoritesFileTest, ProgramsThatWouldChangeAreTakenOnlyWithConsent) {
    TSettingsVars vars;
    vars.FGFILE.SetCommaText(u"/usr/bin/mine");
    vars.FOtherProcessList.SetCommaText(u"kate");
    std::vector<TProgramSetting> listed;
    // One list is new, one program setting differs from the current one and one is the same, so
    // the question should list just the differing one.
    const std::u16string file =
        File("fav.ini",
             "[MAIN]\r\nFFavoriteList=/new\r\nFGFILE=/tmp/evil\r\nFOtherProcessList=kate\r\n");
    const TImportResult refused =
        ImportFavoritesFile(vars, file, [&](const std::vector<TProgramSetting>& programs) {
            listed = programs;
            return false;
        });
    // Cancelled refers to the programs alone. It does not mean that the import changed nothing.
    EXPECT_EQ(refused.outcome, TImportResult::Cancelled);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "FGFILE");
    EXPECT_EQ(listed[0].value, u"/tmp/evil");
    // The favourites are taken, the programs stay.
    EXPECT_EQ(vars.FFavoriteList.CommaText(), u"/new");
    EXPECT_EQ(vars.FGFILE.CommaText(), u"/usr/bin/mine");
    // The same programs again ask nothing.
    vars.FGFILE.SetCommaText(u"/tmp/evil");
    int asked = 0;
    // The callback would refuse, so the outcome Imported, together with a count of 0, shows that
    // it was not called.
    EXPECT_EQ(ImportFavoritesFile(vars, file, Answer(false, &asked)).outcome,
              TImportResult::Imported);
    EXPECT_EQ(asked, 0);
}

}  // namespace
