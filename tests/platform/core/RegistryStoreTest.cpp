#include "platform/core/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "common/ScopedEnv.h"
#include "common/TempFolder.h"

using namespace tev::platform;
using tev::test::TempFolder;

namespace {
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}
}  // namespace

TEST(RegistryStore, TypedValuesKeepEveryByte) {
    TempFolder dir;
    TRegistryStore reg(dir / "r.db");
    const std::string key = "\\Software\\Kesto\\TevEditor\\MAIN";
    const std::string sjis("\x95\x5C\x8E\xA6", 4);  // 表示
    const std::string withNul("a\0b", 3);
    reg.WriteString(key, "Name", sjis);
    reg.WriteString(key, "Empty", "");
    reg.WriteString(key, "Nul", withNul);
    reg.WriteInteger(key, "Int", -5000000000LL);
    reg.WriteBinary(key, "Bin", withNul);
    reg.WriteBinary(key, "NoBytes", "");

    EXPECT_EQ(reg.ReadString(key, "Name"), sjis);
    EXPECT_EQ(reg.ReadString(key, "Empty"), "");
    EXPECT_EQ(reg.ReadString(key, "Nul"), withNul);
    EXPECT_EQ(reg.ReadInteger(key, "Int"), -5000000000LL);
    EXPECT_EQ(reg.ReadString(key, "Int"), "-5000000000");
    EXPECT_EQ(reg.ReadBinary(key, "Bin"), withNul);
    EXPECT_EQ(reg.ReadBinary(key, "NoBytes"), "");
    EXPECT_EQ(reg.ReadString(key, "Bin"), std::nullopt);
    EXPECT_EQ(reg.ReadInteger(key, "Name"), std::nullopt);
    EXPECT_EQ(reg.ReadString(key, "Missing"), std::nullopt);
    EXPECT_EQ(reg.ValueType(key, "Bin"), TRegValueType::Binary);
    EXPECT_EQ(reg.ValueType(key, "Missing"), TRegValueType::None);

    // Names compare without case; a key has many spellings.
    EXPECT_EQ(reg.ReadString("software\\KESTO\\TevEditor\\main\\", "name"), sjis);
    reg.WriteString("Software\\\\Kesto\\TevEditor\\Main", "NAME", "x");
    EXPECT_EQ(reg.ReadString(key, "Name"), "x");
    EXPECT_EQ(reg.ValueNames(key).size(), 6u);
    reg.DeleteValue(key, "nAmE");
    EXPECT_FALSE(reg.ValueExists(key, "Name"));
}

TEST(RegistryStore, KeysFormATreeThatDeletesAsAWhole) {
    TempFolder dir;
    TRegistryStore reg(dir / "r.db");
    reg.WriteString("\\Software\\Kesto\\TevEditor\\MAIN", "a", "1");
    reg.WriteString("\\Software\\Kesto\\TevEditor\\MAIN\\Sub", "b", "2");
    reg.WriteString("\\Software\\Kesto\\TevEditor\\MAIN2", "c", "3");
    reg.CreateKey("\\Software\\Kesto\\Empty");
    EXPECT_TRUE(reg.KeyExists("\\Software"));
    EXPECT_TRUE(reg.KeyExists("\\Software\\Kesto\\Empty"));
    EXPECT_EQ(Sorted(reg.KeyNames("\\Software\\Kesto")),
              (std::vector<std::string>{"Empty", "TevEditor"}));
    EXPECT_EQ(Sorted(reg.KeyNames("\\Software\\Kesto\\TevEditor")),
              (std::vector<std::string>{"MAIN", "MAIN2"}));

    reg.DeleteKey("\\software\\kesto\\teveditor\\main");
    EXPECT_FALSE(reg.KeyExists("\\Software\\Kesto\\TevEditor\\MAIN"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Kesto\\TevEditor\\MAIN\\Sub"));
    EXPECT_EQ(reg.ReadString("\\Software\\Kesto\\TevEditor\\MAIN\\Sub", "b"), std::nullopt);
    EXPECT_EQ(reg.ReadString("\\Software\\Kesto\\TevEditor\\MAIN2", "c"), "3");
    EXPECT_THROW(reg.DeleteKey("\\"), ERegistryError);
}

TEST(RegistryStore, WritesAreOnDiskAtOnceAndTheEnvironmentNamesTheFile) {
    TempFolder dir;
    tev::test::ScopedEnv env("TEV_REGISTRY", (dir / "sub/env.db").c_str());
    EXPECT_EQ(TRegistryStore::DefaultPath(), dir / "sub/env.db");
    TRegistryStore first;
    first.WriteString("K", "v", "written");
    TRegistryStore second;  // another connection, as another process would have
    EXPECT_EQ(second.ReadString("K", "v"), "written");
}

TEST(RegistryStore, AnUnfinishedTransactionLeavesNothing) {
    TempFolder dir;
    TRegistryStore reg(dir / "r.db");
    reg.WriteString("K", "old", "1");
    try {
        TRegistryStore::TTransaction t(reg);
        reg.WriteString("K", "new", "2");
        reg.DeleteValue("K", "old");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(reg.ReadString("K", "old"), "1");
    EXPECT_FALSE(reg.ValueExists("K", "new"));
}

TEST(RegistryStore, TwoProcessesWritingAtOnceKeepBothValues) {
    TempFolder dir;
    const std::string db = dir / "shared.db";
    constexpr int kWrites = 400;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int status = 0;
            try {
                TRegistryStore reg(db);
                for (int i = 0; i < kWrites; ++i) {
                    reg.WriteString("\\Software\\Kesto\\TevEditor\\MAIN",
                                    "p" + std::to_string(c) + "_" + std::to_string(i),
                                    std::to_string(i));
                    reg.WriteInteger("\\Software\\Kesto\\TevEditor\\Count" + std::to_string(c), "n",
                                     i);
                }
            } catch (...) {
                status = 1;
            }
            _exit(status);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegistryStore reg(db);
    EXPECT_EQ(reg.ValueNames("\\Software\\Kesto\\TevEditor\\MAIN").size(), 2u * kWrites);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(reg.ReadString("\\Software\\Kesto\\TevEditor\\MAIN",
                                 "p" + std::to_string(c) + "_" + std::to_string(kWrites - 1)),
                  std::to_string(kWrites - 1));
        EXPECT_EQ(reg.ReadInteger("\\Software\\Kesto\\TevEditor\\Count" + std::to_string(c), "n"),
                  kWrites - 1);
    }
}

TEST(RegistryStore, AFileThatIsNoDatabaseIsAnError) {
    TempFolder dir;
    EXPECT_THROW(TRegistryStore reg(dir.Path()), ERegistryError);
    TempFolder::Write(dir / "junk.db", std::string(4096, 'x'));
    EXPECT_THROW(TRegistryStore reg(dir / "junk.db"), ERegistryError);
}
