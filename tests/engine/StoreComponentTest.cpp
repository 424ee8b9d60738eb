#include "engine/StoreComponent.h"

#include <gtest/gtest.h>

#include "platform/core/ComponentStream.h"

using namespace tev::engine;
using tev::platform::TStringList;

namespace {

class TTestFountain : public TFileExtComponent {
public:
    std::unique_ptr<tev::platform::TPersistent> CreateNew() const override {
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
    fountain->SetFileExtList(other);
    EXPECT_EQ(Exts(*fountain), (std::vector<std::string>{".txt"}));
}

TEST(StoreComponent, ExtensionListsRoundTripThroughTheStreamEmptyOnesToo) {
    auto a = CreateComponent<TTestFountain>();
    a->SetName("CppFountain1");
    a->SetTag(7);
    a->FileExtList().Clear();
    a->FileExtList().Add(".cxx");
    a->FileExtList().Add(".cc");
    const std::string bytes = tev::platform::WriteComponentStream(*a);

    auto b = CreateComponent<TTestFountain>();
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, bytes));
    EXPECT_EQ(Exts(*b), (std::vector<std::string>{".cc", ".cxx"}));
    EXPECT_EQ(b->Tag(), 7);
    EXPECT_EQ(b->Name(), "");

    a->FileExtList().Clear();
    ASSERT_TRUE(tev::platform::ReadComponentStream(*b, tev::platform::WriteComponentStream(*a)));
    EXPECT_TRUE(Exts(*b).empty());  // not the defaults of a new fountain
}
