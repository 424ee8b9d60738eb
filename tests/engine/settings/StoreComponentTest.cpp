/*
 * Checks components that carry a list of file extensions and store themselves as one byte stream,
 * in the settings database or in an ini file. An initialiser fills the list of a new component,
 * and a successful load replaces that list. Loading tells three results apart: Loaded, Missing and
 * Damaged, and the last two must leave the component as it was. Database tests point TEV_REGISTRY
 * at a temporary folder before they touch the store. The ini tests also check how the stream is
 * cut into hex lines, with a count beside them.
 */
#include "engine/settings/StoreComponent.h"

#include <gtest/gtest.h>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "engine/settings/StreamUtils.h"
#include "foundation/IniFile.h"
#include "foundation/RegManager.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/RegistryStore.h"

using namespace tev::engine;
using tev::platform::TStringList;

namespace {

// A component with two default extensions, in mixed case so that tests can see that spelling is
// kept while matching ignores case. Since a new one is never empty, a failed load can be told from
// a cleared list.
class TExtFountain : public TFileExtComponent {
public:
    std::unique_ptr<tev::platform::TPersistent> CreateNew() const override {
        return CreateComponent<TExtFountain>();
    }

protected:
    void InitFileExtList() override {
        FileExtList().Add(".c");
        FileExtList().Add(".H");
    }
};

std::vector<std::string> Exts(const TFileExtComponent& c) {
    return c.FileExtList().ToVector();
}

}  // namespace

TEST(StoreComponent, FileExtensionsComeFromTheInitialiserAndIgnoreCase) {
    // Without an initialiser the list is empty, and even a file without an extension does not
    // match.
    auto plain = CreateComponent<TFileExtComponent>();
    EXPECT_FALSE(plain->HasFileExt(""));
    EXPECT_FALSE(plain->HasFileExt(".c"));

    auto fountain = CreateComponent<TExtFountain>();
    EXPECT_EQ(Exts(*fountain), (std::vector<std::string>{".c", ".H"}));
    EXPECT_TRUE(fountain->HasFileExt(".h"));
    EXPECT_TRUE(fountain->HasFileExt(".C"));
    EXPECT_FALSE(fountain->HasFileExt(".cpp"));
    fountain->FileExtList().Add(".c");  // duplicates are ignored
    EXPECT_EQ(fountain->FileExtList().Count(), 2);

    TStringList other;
    other.Add(".txt");
    // Replaces the whole list: .c and .H are gone, not joined by .txt.
    fountain->SetFileExtList(other);
    EXPECT_EQ(Exts(*fountain), (std::vector<std::string>{".txt"}));
}

TEST(StoreComponent, ExtensionListsRoundTripThroughTheStreamEmptyOnesToo) {
    auto a = CreateComponent<TExtFountain>();
    a->SetName("CppFountain1");
    a->SetTag(7);
    // Drops the defaults first; otherwise .c and .H would be written along with the two below.
    a->FileExtList().Clear();
    // Added as .cxx then .cc but expected back as .cc then .cxx: the list keeps its entries
    // sorted, not in order of addition.
    a->FileExtList().Add(".cxx");
    a->FileExtList().Add(".cc");
    const std::string bytes = tev::platform::WriteComponentStream(*a);

    auto b = CreateComponent<TExtFountain>();
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, bytes));
    EXPECT_EQ(Exts(*b), (std::vector<std::string>{".cc", ".cxx"}));
    EXPECT_EQ(b->Tag(), 7);
    // The tag travels in the stream and the name does not, so the caller has to know under which
    // name a component was stored.
    EXPECT_EQ(b->Name(), "");

    // Here b still holds .cc and .cxx from the first read, so an empty result also proves that
    // reading an empty list clears the old entries.
    a->FileExtList().Clear();
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, tev::platform::WriteComponentStream(*a)));
    EXPECT_TRUE(Exts(*b).empty());  // not the defaults of a new fountain
}

TEST(StoreComponent, TheStreamLivesInOneBinaryValueOfTheSettingsDatabase) {
    tev::test::TempFolder dir;
    // Set before the first store access, so that the test works on its own database. Being
    // declared after dir, it is also destroyed before it.
    tev::test::ScopedEnv env("TEV_REGISTRY", (dir / "registry.db").c_str());
    const char* root = "\\Software\\Kesto\\TevEditor";

    auto a = CreateComponent<TExtFountain>();
    a->SetName("CppFountain1");
    a->FileExtList().Add(".hpp");
    ASSERT_TRUE(a->WriteReg(root, "MAIN", a->Name()));
    tev::platform::TRegistryStore store;
    // Shows the layout: root and section join into the key path, the third argument names the
    // value, and the value holds the stream bytes unchanged.
    EXPECT_EQ(store.ReadBinary("\\Software\\Kesto\\TevEditor\\MAIN", "CppFountain1"),
              tev::platform::WriteComponentStream(*a));

    auto b = CreateComponent<TExtFountain>();
    EXPECT_EQ(b->ReadReg(root, "MAIN", "CppFountain1"), TStreamLoad::Loaded);
    EXPECT_EQ(Exts(*b), Exts(*a));

    auto c = CreateComponent<TExtFountain>();
    c->FileExtList().Add(".keep");
    EXPECT_EQ(c->ReadReg(root, "MAIN", "Nothing"), TStreamLoad::Missing);
    // The signature TPF0 is right, but the data ends after the ten bytes given here, so the value
    // is found and yet cannot be loaded.
    store.WriteBinary("\\Software\\Kesto\\TevEditor\\MAIN", "Broken", "TPF0\x05TJunk");
    EXPECT_EQ(c->ReadReg(root, "MAIN", "Broken"), TStreamLoad::Damaged);
    // The .keep entry, added before both failed reads, shows that neither of them reset or partly
    // filled the list.
    EXPECT_EQ(Exts(*c), (std::vector<std::string>{".c", ".H", ".keep"}));
}

// A stored component longer than the store takes, as damage or another program leaves it,
// reads as absent without being loaded, and the one beside it loads.
TEST(StoreComponent, AStreamLongerThanTheStoreTakesReadsAsAbsentAndTheOthersLoad) {
    tev::test::TempFolder dir;
    tev::test::ScopedEnv env("TEV_REGISTRY", (dir / "registry.db").c_str());
    const char* root = "\\Software\\Kesto\\TevEditor";
    auto stored = CreateComponent<TExtFountain>();
    stored->FileExtList().Add(".kept");
    ASSERT_TRUE(stored->WriteReg(root, "MAIN", "Kept"));
    {
        tev::platform::TRegistryStore store;
        // Four signature bytes plus the limit less 3 make the limit plus 1, the shortest value
        // that is too long.
        store.WriteBinary("\\Software\\Kesto\\TevEditor\\MAIN", "Long",
                          "TPF0" + std::string(tev::foundation::kMaxSettingStreamBytes - 3, '\0'));
    }
    auto c = CreateComponent<TExtFountain>();
    EXPECT_EQ(c->ReadReg(root, "MAIN", "Long"), TStreamLoad::Missing);
    EXPECT_EQ(Exts(*c), (std::vector<std::string>{".c", ".H"}));
    EXPECT_EQ(c->ReadReg(root, "MAIN", "Kept"), TStreamLoad::Loaded);
    EXPECT_EQ(Exts(*c), Exts(*stored));
}

TEST(StoreComponent, AnUnwritableDatabaseIsAFailureNotASuccess) {
    tev::test::TempFolder dir;
    // Makes "file" a plain file, so the folder "file/sub" cannot be created below it and the
    // database cannot be opened.
    tev::test::TempFolder::Write(dir / "file", "x");
    tev::test::ScopedEnv env("TEV_REGISTRY", (dir / "file/sub/registry.db").c_str());
    auto a = CreateComponent<TExtFountain>();
    EXPECT_FALSE(a->WriteReg("\\Software\\Kesto\\TevEditor", "MAIN", "A"));
    // With no database to read, the result is Missing rather than Damaged.
    EXPECT_EQ(a->ReadReg("\\Software\\Kesto\\TevEditor", "MAIN", "A"), TStreamLoad::Missing);
}

namespace {

// Turns each char into one UTF-16 unit, which is right for ASCII alone, so the temporary paths
// must be plain ASCII.
std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// The keys of a section, as "name=value" lines.
std::vector<std::string> Section(const std::string& path, const char* section) {
    tev::foundation::TMemIniFile ini(path);
    TStringList lines;
    ini.ReadSectionValues(section, lines);
    return lines.ToVector();
}

}  // namespace

TEST(StoreComponent, IniLinesShrinkAndGoWithTheStream) {
    tev::test::TempFolder dir;
    const std::string path = dir / "settings.ini";
    tev::test::TempFolder::Write(path, "[MAIN]\nOther=1\n");
    std::string bytes;
    // 70 bytes make 140 hex digits, cut into lines of 64, 64 and 12, so one full line holds 32
    // bytes. With Other and the count S_c that gives five keys.
    for (int i = 0; i < 70; ++i) bytes += static_cast<char>(0xA0 + i % 50);

    ASSERT_TRUE(WriteStreamToIni(bytes, Wide(path), "MAIN", "S"));
    std::vector<std::string> keys = Section(path, "MAIN");
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0], "Other=1");
    EXPECT_EQ(keys[1].size(), 5u + 64);  // S_d0=
    EXPECT_EQ(keys[2].size(), 5u + 64);
    EXPECT_EQ(keys[3], "S_d2=" + tev::platform::StreamToHexLines(bytes)[2]);
    EXPECT_EQ(keys[3].size(), 5u + 12);
    EXPECT_EQ(keys[4], "S_c=3");
    EXPECT_EQ(ReadStreamFromIni(Wide(path), "MAIN", "S"), bytes);

    // Ten bytes need one line of 20 digits. The earlier S_d1 and S_d2 must go as well, which
    // leaves three keys, and Other stays untouched.
    ASSERT_TRUE(WriteStreamToIni(bytes.substr(0, 10), Wide(path), "MAIN", "S"));
    keys = Section(path, "MAIN");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].size(), 5u + 20);
    EXPECT_EQ(keys[2], "S_c=1");
    EXPECT_EQ(ReadStreamFromIni(Wide(path), "MAIN", "S"), bytes.substr(0, 10));

    // Writing an empty stream deletes its keys, the count included, so reading it back gives
    // nullopt and not an empty string.
    ASSERT_TRUE(WriteStreamToIni("", Wide(path), "MAIN", "S"));
    EXPECT_EQ(Section(path, "MAIN"), (std::vector<std::string>{"Other=1"}));
    EXPECT_EQ(ReadStreamFromIni(Wide(path), "MAIN", "S"), std::nullopt);

    // The parent folders do not exist and are not created, so the write reports failure.
    EXPECT_FALSE(WriteStreamToIni(bytes, Wide(dir / "no/such/folder.ini"), "MAIN", "S"));
}

TEST(StoreComponent, DamagedIniStreamsLeaveTheComponentAsItWas) {
    tev::test::TempFolder dir;
    const std::string path = dir / "fountain.kwd";
    auto stored = CreateComponent<TExtFountain>();
    stored->FileExtList().Add(".stored");
    // These add 30 characters to the 7 of .stored, more than the 32 bytes of one line. The stream
    // therefore has a Fountain_d1 line for the cases below to damage.
    for (int i = 0; i < 10; ++i) stored->FileExtList().Add(".x" + std::to_string(i));
    ASSERT_TRUE(stored->WriteIni(Wide(path), "Fountain", "Fountain"));
    {
        auto b = CreateComponent<TExtFountain>();
        EXPECT_EQ(b->ReadIni(Wide(path), "Fountain", "Fountain"), TStreamLoad::Loaded);
        EXPECT_EQ(Exts(*b), Exts(*stored));
        EXPECT_EQ(b->ReadIni(Wide(path), "Fountain", "Other"), TStreamLoad::Missing);
    }
    // Kept so that each case starts from the intact file and damage does not pile up from case to
    // case.
    const std::string good = tev::test::TempFolder::Read(path);
    // One way each to spoil the stored lines. The last case is valid hex, but 54504631 spells TPF1
    // where the stream must start with TPF0.
    struct Case {
        const char* what;
        std::function<void(tev::foundation::TMemIniFile&)> damage;
    } cases[] = {
        {"bad hex", [](auto& ini) { ini.WriteString("Fountain", "Fountain_d1", "0G"); }},
        {"odd digits", [](auto& ini) { ini.WriteString("Fountain", "Fountain_d0", "545"); }},
        {"missing line", [](auto& ini) { ini.DeleteKey("Fountain", "Fountain_d1"); }},
        {"huge count", [](auto& ini) { ini.WriteString("Fountain", "Fountain_c", "2147483647"); }},
        {"count not a number", [](auto& ini) { ini.WriteString("Fountain", "Fountain_c", "x"); }},
        {"bad signature",
         [](auto& ini) { ini.WriteString("Fountain", "Fountain_d0", "54504631"); }},
    };
    for (const Case& c : cases) {
        tev::test::TempFolder::Write(path, good);
        {
            tev::foundation::TMemIniFile ini(path);
            c.damage(ini);
            // The damage is made in memory and reaches the file here; without this, the component
            // would read the intact copy.
            ASSERT_TRUE(ini.UpdateFile()) << c.what;
        }
        auto b = CreateComponent<TExtFountain>();
        EXPECT_EQ(b->ReadIni(Wide(path), "Fountain", "Fountain"), TStreamLoad::Damaged) << c.what;
        // The defaults are still there, so no extension from the damaged stream got into the list.
        EXPECT_EQ(Exts(*b), (std::vector<std::string>{".c", ".H"})) << c.what;
    }
}
