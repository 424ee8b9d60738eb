/*
 * Checks components that carry a list of file extensions and can be stored as a stream, either in
 * memory or as one binary value of the settings database. A small test component supplies default
 * extensions; the tests alter its list, write it out and read it into another component, whose own
 * defaults must give way to what was stored. The database tests point TEV_REGISTRY at a temporary
 * folder before the store is used, and tell a missing value from a damaged one.
 */
#include "engine/StoreComponent.h"

#include <gtest/gtest.h>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/core/ComponentStream.h"
#include "platform/core/RegistryStore.h"

using namespace tev::engine;
using tev::platform::TStringList;

namespace {

class TTestFountain : public TFileExtComponent {
public:
    std::unique_ptr<tev::platform::TPersistent> CreateNew() const override {
        // Made through CreateComponent, after which the defaults below are in the list. A virtual
        // call from a base class constructor would not reach this class's InitFileExtList.
        return CreateComponent<TTestFountain>();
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
    auto plain = CreateComponent<TFileExtComponent>();
    EXPECT_FALSE(plain->HasFileExt(""));
    EXPECT_FALSE(plain->HasFileExt(".c"));

    auto fountain = CreateComponent<TTestFountain>();
    EXPECT_EQ(Exts(*fountain), (std::vector<std::string>{".c", ".H"}));
    EXPECT_TRUE(fountain->HasFileExt(".h"));
    EXPECT_TRUE(fountain->HasFileExt(".C"));
    EXPECT_FALSE(fountain->HasFileExt(".cpp"));
    fountain->FileExtList().Add(".c");  // duplicates are ignored
    EXPECT_EQ(fountain->FileExtList().Count(), 2);

    TStringList other;
    other.Add(".txt");
    // The given list takes the place of the defaults and is not merged with them.
    fountain->SetFileExtList(other);
    EXPECT_EQ(Exts(*fountain), (std::vector<std::string>{".txt"}));
}

TEST(StoreComponent, ExtensionListsRoundTripThroughTheStreamEmptyOnesToo) {
    auto a = CreateComponent<TTestFountain>();
    a->SetName("CppFountain1");
    a->SetTag(7);
    // Emptied first, so the stream holds two extensions that the reading component lacks. That
    // component starts with .c and .H, which the read must remove.
    a->FileExtList().Clear();
    a->FileExtList().Add(".cxx");
    a->FileExtList().Add(".cc");
    const std::string bytes = tev::platform::WriteComponentStream(*a);

    auto b = CreateComponent<TTestFountain>();
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, bytes));
    // The list is kept sorted: .cxx was added first but comes after .cc.
    EXPECT_EQ(Exts(*b), (std::vector<std::string>{".cc", ".cxx"}));
    EXPECT_EQ(b->Tag(), 7);
    // The tag is taken over, the name is not, although the written component had one.
    EXPECT_EQ(b->Name(), "");

    // The reader still holds .cc and .cxx here, so leaving an empty list out of the stream would
    // show up as those two remaining.
    a->FileExtList().Clear();
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, tev::platform::WriteComponentStream(*a)));
    EXPECT_TRUE(Exts(*b).empty());  // not the defaults of a new fountain
}

TEST(StoreComponent, TheStreamLivesInOneBinaryValueOfTheSettingsDatabase) {
    tev::test::TempFolder dir;
    tev::test::ScopedEnv env("TEV_REGISTRY", (dir / "registry.db").c_str());
    const char* root = "\\Software\\Kesto\\TevEditor";

    auto a = CreateComponent<TTestFountain>();
    a->SetName("CppFountain1");
    a->FileExtList().Add(".hpp");
    ASSERT_TRUE(a->WriteReg(root, "MAIN", a->Name()));
    tev::platform::TRegistryStore store;
    // The section is appended to the root to form the key, and the third argument of WriteReg
    // names the value in it.
    EXPECT_EQ(store.ReadBinary("\\Software\\Kesto\\TevEditor\\MAIN", "CppFountain1"),
              tev::platform::WriteComponentStream(*a));

    auto b = CreateComponent<TTestFountain>();
    EXPECT_EQ(b->ReadReg(root, "MAIN", "CppFountain1"), TStreamLoad::Loaded);
    EXPECT_EQ(Exts(*b), Exts(*a));

    auto c = CreateComponent<TTestFountain>();
    c->FileExtList().Add(".keep");
    EXPECT_EQ(c->ReadReg(root, "MAIN", "Nothing"), TStreamLoad::Missing);
    // The stream breaks off after the signature and a class name of five letters.
    store.WriteBinary("\\Software\\Kesto\\TevEditor\\MAIN", "Broken", "TPF0\x05TJunk");
    EXPECT_EQ(c->ReadReg(root, "MAIN", "Broken"), TStreamLoad::Damaged);
    // Neither the missing nor the damaged value has touched the component: its defaults and the
    // added .keep are still there.
    EXPECT_EQ(Exts(*c), (std::vector<std::string>{".c", ".H", ".keep"}));
}

TEST(StoreComponent, AnUnwritableDatabaseIsAFailureNotASuccess) {
    tev::test::TempFolder dir;
    // A plain file stands where the path needs a folder, so the database cannot be created.
    // Reading from it then counts as Missing, not Damaged.
    tev::test::TempFolder::Write(dir / "file", "x");
    tev::test::ScopedEnv env("TEV_REGISTRY", (dir / "file/sub/registry.db").c_str());
    auto a = CreateComponent<TTestFountain>();
    EXPECT_FALSE(a->WriteReg("\\Software\\Kesto\\TevEditor", "MAIN", "A"));
    EXPECT_EQ(a->ReadReg("\\Software\\Kesto\\TevEditor", "MAIN", "A"), TStreamLoad::Missing);
}
