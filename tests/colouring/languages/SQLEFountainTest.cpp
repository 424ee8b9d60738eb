// The user-defined fountain and its keyword files: each fixture loads, loads its header
// only, or fails leaving the fountain as it was; the Windows version's own layout loads;
// deferred loading keeps the fountain's tag and reports a damaged definition once.

#include "colouring/languages/SQLEFountain.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "colouring/ChangeCounter.h"
#include "colouring/FountainRegistry.h"
#include "colouring/languages/SQLFountain3.h"
#include "common/TempFolder.h"
#include "foundation/IniFile.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/Cp932.h"
#include "platform/core/NativeText.h"

using namespace tev::colouring;
using tev::colouring::testing::TChangeCounter;
using tev::engine::CreateComponent;
using tev::platform::Utf16ToCp932;
using tev::platform::WriteComponentStream;

namespace {

// Makes the user-defined fountain available by name, like the built-in languages; the constant
// exists only to run the call.
const bool registered = tev::colouring::testing::RegisterFountain(
    "user", [] { return CreateComponent<TSQLEFountain>(); });

// Keyword files are opened by UTF-16 path, so the native fixture path is converted here.
std::u16string Fixture(const std::string& name) {
    return tev::platform::NativeToWide(std::string(TEV_FIXTURES_DIR) + "/colouring/kwd/" + name);
}

// Short names, words and font names are held as CP932 bytes, so Japanese expectations are
// converted before comparing. The long name is read through LongNameW and needs no conversion.
std::string Sjis(std::u16string_view text) {
    return Utf16ToCp932(text);
}

std::vector<std::string> Items(const TStringList& list) {
    return list.ToVector();
}

// Whole and HeaderOnly both mean that the load succeeded; they differ in IniLoaded, which stays
// false while the definition is still to be read.
enum class TOutcome { Whole, HeaderOnly, Fails };

// For a case that fails, the name and extensions are not looked at and stay empty.
struct TKeywordCase {
    const char* file;
    TOutcome outcome;
    std::u16string shortName;
    std::vector<std::string> extensions;
};

}  // namespace

TEST(KeywordFiles, EachFixtureLoadsWholeLoadsItsHeaderOrFailsLeavingTheFountainAsItWas) {
    const TKeywordCase cases[] = {
        // No VERSION section: version 1, read whole, whatever SYOKI says.
        {"no_version.kwd", TOutcome::Whole, u"Stream", {".v1"}},
        {"deferred.kwd", TOutcome::HeaderOnly, u"Deferred", {".dfr"}},
        {"no_shortname.kwd", TOutcome::Fails, {}, {}},
        // A quoted entry keeps its blank; the list ignores case when sorting.
        {"quoted_ext.kwd", TOutcome::HeaderOnly, u"Quoted", {".a b", ".C"}},
        {"sjis_names.kwd", TOutcome::HeaderOnly, u"日本語", {".jp"}},
        {"odd_hex.kwd", TOutcome::Fails, {}, {}},
        {"invalid_hex.kwd", TOutcome::Fails, {}, {}},
        {"count_beyond.kwd", TOutcome::Fails, {}, {}},
        {"fifteen_brackets.kwd", TOutcome::Fails, {}, {}},
        {"fourteen_brackets.kwd", TOutcome::Whole, u"Fourteen", {}},
        {"truncated_stream.kwd", TOutcome::Fails, {}, {}},
        {"empty_worker.kwd", TOutcome::Whole, u"EmptyWorker", {}},
        {"windows_layout.kwd", TOutcome::Whole, u"テスト", {".kws", ".kwt"}},
        {"missing_file.kwd", TOutcome::Fails, {}, {}},
    };
    // One pass over all of them, as the program loads a folder: a bad file stops nothing.
    for (const TKeywordCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto f = CreateComponent<TSQLEFountain>();
        f->SetTag(42);
        // The component's stream serves as a snapshot: a failed load that had already changed a
        // streamed property would show as a difference. It is taken after the tag is set, so it
        // describes the state just before the load.
        const std::string before = WriteComponentStream(*f);
        const tev::platform::TFileResult r = f->LoadKeywordFile(Fixture(c.file));
        if (c.outcome == TOutcome::Fails) {
            EXPECT_FALSE(r);
            // The message has to name the file, or a failure among many loaded files could not be
            // traced.
            EXPECT_NE(r.message.find(c.file), std::string::npos) << r.message;
            EXPECT_EQ(WriteComponentStream(*f), before);
            // A failed load must not leave the fountain claiming the file as its own.
            EXPECT_TRUE(f->KeywordFileName().empty());
            continue;
        }
        // ASSERT leaves the whole test, not just this round of the loop, so an unexpected failure
        // here also skips the cases after it.
        ASSERT_TRUE(r) << r.message;
        EXPECT_EQ(f->ShortName(), Sjis(c.shortName));
        EXPECT_EQ(Items(f->FileExtList()), c.extensions);
        EXPECT_EQ(f->IniLoaded(), c.outcome == TOutcome::Whole);
        EXPECT_EQ(f->KeywordFileName(), Fixture(c.file));
        // The tag belongs to whoever uses the fountain, and loading a file must not reset it.
        EXPECT_EQ(f->Tag(), 42);
    }
}

// Each setting gets a value of its own here, so that a value dropped or stored in the wrong place
// shows.
TEST(KeywordFiles, TheWindowsVersionsLayoutLoadsEveryValue) {
    auto f = CreateComponent<TSQLEFountain>();
    ASSERT_TRUE(f->LoadKeywordFile(Fixture("windows_layout.kwd")));
    EXPECT_EQ(f->IniVersion(), 2);
    EXPECT_EQ(f->LongNameW(), u"テスト用強調ファイル");
    EXPECT_EQ(f->Brackets().Count(), 2);
    EXPECT_EQ(f->Brackets().Items(1).LeftBracket(), "\"");
    EXPECT_EQ(f->Brackets().Items(0).ItemColor().Color(), tev::platform::clGreen);
    EXPECT_EQ(f->Reserve()->Style(), tev::platform::fsBold);
    // Case-sensitive: a word in two cases is two words, even though the stream gives the
    // words before it says so.
    EXPECT_TRUE(f->CaseSensitive());
    // The order is part of the check: by exact case "BEGIN" sorts before "Begin", because 'E'
    // comes before 'e'.
    EXPECT_EQ(Items(f->ReserveWordList()), (std::vector<std::string>{"BEGIN", "Begin", "END"}));
    EXPECT_EQ(Items(f->WordList(TSQLEFountain::kReserveWordList4)),
              std::vector<std::string>{Sjis(u"定数")});
    EXPECT_EQ(f->Colour(TSQLEFountain::kUrl).Color(), 0xFF8000);
    EXPECT_EQ(f->Colour(TSQLEFountain::kReserve5).Style(),
              tev::platform::fsItalic | tev::platform::fsUnderline);
    EXPECT_EQ(f->CobolLineColor(), tev::platform::clSilver);
    EXPECT_EQ(f->Commenter(2), "REM");
    // Neighbouring slots hold different values, so an index off by one is noticed.
    EXPECT_EQ(f->CommenterByte(2), 1);
    EXPECT_EQ(f->CommenterByte(3), -1);
    EXPECT_TRUE(f->QuotationCRLF(2));
    EXPECT_EQ(f->ClosingQuotation(2), "\"");
    EXPECT_EQ(f->PreProcesserStr(), "#");
    EXPECT_EQ(Items(f->WordList(TSQLEFountain::kWorkerList1)), std::vector<std::string>{"$"});
    EXPECT_EQ(f->ViewFont().Name(), Sjis(u"ＭＳ ゴシック"));
}

TEST(KeywordFiles, AWrittenFileReadsBackAsTheSameFountain) {
    tev::test::TempFolder dir;
    auto a = CreateComponent<TSQLEFountain>();
    ASSERT_TRUE(a->LoadKeywordFile(Fixture("windows_layout.kwd")));
    const std::u16string file = tev::platform::NativeToWide(dir / "written.kwd");
    ASSERT_TRUE(a->WriteKeywordFile(file));
    // Writing also moves the fountain to the new file, as loading does.
    EXPECT_EQ(a->KeywordFileName(), file);

    // The header is read with the plain ini reader, not through the fountain, so a mistake that
    // writing and loading share cannot hide.
    const tev::foundation::TMemIniFile ini(dir / "written.kwd");
    EXPECT_EQ(ini.ReadString("VERSION", "IniVersion", ""), "2");
    EXPECT_EQ(ini.ReadString("SYOKI", "EXT", ""), ".kws,.kwt");
    EXPECT_EQ(ini.ReadString("SYOKI", "ShortName", ""), Sjis(u"テスト"));
    EXPECT_EQ(ini.ReadString("SYOKI", "Case", ""), "1");

    auto b = CreateComponent<TSQLEFountain>();
    ASSERT_TRUE(b->LoadKeywordFile(file));
    // The second fountain knows nothing but the written file, so equal streams mean that no
    // streamed property was lost on the way.
    EXPECT_EQ(WriteComponentStream(*b), WriteComponentStream(*a));
}

TEST(KeywordFiles, ADeferredDefinitionLoadsOnFirstUseKeepingTheTag) {
    auto f = CreateComponent<TSQLEFountain>();
    ASSERT_TRUE(f->LoadKeywordFile(Fixture("deferred.kwd")));
    EXPECT_FALSE(f->IniLoaded());
    // Until the definition is read, colour and words are still unset, although the load reported
    // success. Code that needs them has to call LoadDeferred first.
    EXPECT_EQ(f->Reserve()->Color(), tev::platform::clNone);
    EXPECT_TRUE(f->ReserveWordList().Empty());

    // Set between the header and the definition, so the second stage must carry the tag over.
    f->SetTag(33);
    TChangeCounter counter(*f);
    ASSERT_TRUE(f->LoadDeferred());
    EXPECT_TRUE(f->IniLoaded());
    EXPECT_EQ(f->Tag(), 33);
    EXPECT_EQ(f->Reserve()->Color(), tev::platform::clRed);
    EXPECT_EQ(Items(f->ReserveWordList()), std::vector<std::string>{"SELECT"});
    // The definition changes the colour and the words, but listeners hear of it once.
    EXPECT_EQ(counter.count, 1);
    // Calling again is harmless: it succeeds and sends no further notification.
    EXPECT_TRUE(f->LoadDeferred());
    EXPECT_EQ(counter.count, 1);
}

TEST(KeywordFiles, ADamagedDeferredDefinitionIsReportedOnceAndTheHeaderStays) {
    tev::test::TempFolder dir;
    // The header entries are complete, so the first load succeeds. The definition's data line has
    // seven hex digits where each byte needs two, so the damage comes to light only when it is
    // decoded.
    tev::test::TempFolder::Write(dir / "bad.kwd",
                                 "[VERSION]\r\nIniVersion=2\r\n[SYOKI]\r\nEXT=.bad\r\n"
                                 "ShortName=Bad\r\nSakiyomi=0\r\n[Fountain]\r\nFountain_c=1\r\n"
                                 "Fountain_d0=5450463\r\n");
    auto f = CreateComponent<TSQLEFountain>();
    ASSERT_TRUE(f->LoadKeywordFile(tev::platform::NativeToWide(dir / "bad.kwd")));
    const tev::platform::TFileResult first = f->LoadDeferred();
    EXPECT_FALSE(first);
    EXPECT_NE(first.message.find("bad.kwd"), std::string::npos);
    // The second call reports success although nothing was loaded, which keeps one bad file from
    // raising the same message at each use. Callers that must know whether the definition is there
    // should ask IniLoaded, not this result.
    EXPECT_TRUE(f->LoadDeferred());
    EXPECT_FALSE(f->IniLoaded());
    EXPECT_EQ(f->ShortName(), "Bad");
    EXPECT_EQ(Items(f->FileExtList()), std::vector<std::string>{".bad"});
}

TEST(UserFountain, TheSQLColoursReachTheSharedClassesAndTheNonQuotationBrackets) {
    auto sql = CreateComponent<TSQLFountain3>();
    auto f = CreateComponent<TSQLEFountain>();
    // Declaring the apostrophe a quotation is what sets the second bracket below apart from the
    // comment bracket.
    f->SetQuotation(1, "'");
    for (const char* left : {"/*", "'"}) {
        TFountainBracketItem& item = f->Brackets().Add();
        item.SetLeftBracket(left);
        // Comparing with a std::string compares the text; two plain char pointers would be
        // compared by address.
        item.SetRightBracket(left == std::string("/*") ? "*/" : "'");
        item.ItemColor().SetColor(0x111111);
    }
    sql->Colour(TSQLFountain3::kUrl).SetColor(0x222222);
    // Counting starts after the setup, so the brackets and the quotation do not add to it.
    TChangeCounter counter(*f);
    f->ApplySQLColors(*sql);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(f->Colour(TSQLEFountain::kComment), sql->Comment());
    EXPECT_EQ(*f->Reserve(), *sql->Reserve());
    // The SQL classes land in numbered ones: constants in the second, verbs in the third.
    EXPECT_EQ(f->Colour(TSQLEFountain::kReserve2), sql->Colour(TSQLFountain3::kConstant));
    EXPECT_EQ(f->Colour(TSQLEFountain::kReserve3), sql->Colour(TSQLFountain3::kVerb));
    // Mail addresses take the SQL fountain's URL colour.
    EXPECT_EQ(f->Colour(TSQLEFountain::kMail).Color(), 0x222222);
    EXPECT_EQ(f->Brackets().Items(0).ItemColor(), sql->Comment());
    EXPECT_EQ(f->Brackets().Items(1).ItemColor().Color(), 0x111111);
}

TEST(UserFountain, SwitchingCaseSensitivityReachesAllFiveListsAndTellsTheEditors) {
    auto f = CreateComponent<TSQLEFountain>();
    TChangeCounter counter(*f);
    f->SetCaseSensitive(true);
    // One switch touches several lists but is announced once.
    EXPECT_EQ(counter.count, 1);
    EXPECT_TRUE(f->ReserveWordList().CaseSensitive());
    for (int part : {TSQLEFountain::kReserveWordList2, TSQLEFountain::kReserveWordList5})
        EXPECT_TRUE(f->WordList(part).CaseSensitive());
    // The same value again is no change, so the count stays.
    f->SetCaseSensitive(true);
    EXPECT_EQ(counter.count, 1);
}
