#include "platform/core/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "common/ChildProcess.h"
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

TEST(RegistryStore, ADamagedDatabaseIsMovedAsideAndAFreshOneStarts) {
    TempFolder dir;
    const std::string path = dir / "r.db";
    std::mt19937 random(14);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    std::string damagedPage;
    {
        {
            TRegistryStore reg(dir / "whole.db");
            for (int i = 0; i < 400; ++i)
                reg.WriteString("K", std::to_string(i), std::string(100, 'a'));
        }
        damagedPage = TempFolder::Read(dir / "whole.db");
        ASSERT_GT(damagedPage.size(), 4u * 4096);
        std::fill(damagedPage.begin() + 3 * 4096, damagedPage.begin() + 4 * 4096, '\x7F');
        std::filesystem::remove(dir / "whole.db");
    }
    EXPECT_TRUE(TRegistryStore::TakeRecoveries().empty());
    for (const std::string& bytes : {noise, damagedPage}) {
        TempFolder::Write(path, bytes);
        // A tool that must not change the file is refused and the bytes stay.
        try {
            TRegistryStore refused(path, TRegistryStore::TOnDamage::Refuse);
            ADD_FAILURE() << "a damaged database opened";
        } catch (const tev::platform::ERegistryError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        EXPECT_EQ(TempFolder::Read(path), bytes);
        EXPECT_TRUE(TRegistryStore::TakeRecoveries().empty());
        {
            TRegistryStore reg(path);
            reg.WriteString("K", "v", "fresh");
            EXPECT_EQ(reg.ReadString("K", "v"), "fresh");
        }
        const std::vector<TRegistryRecovery> moved = TRegistryStore::TakeRecoveries();
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved[0].database, path);
        EXPECT_EQ(moved[0].movedTo.rfind(path + ".damaged-", 0), 0u) << moved[0].movedTo;
        EXPECT_EQ(TempFolder::Read(moved[0].movedTo), bytes);
        std::filesystem::remove(moved[0].movedTo);

        // The fresh database is sound: nothing more is moved, the value stays.
        TRegistryStore again(path);
        EXPECT_EQ(again.ReadString("K", "v"), "fresh");
        EXPECT_TRUE(TRegistryStore::TakeRecoveries().empty());
        std::filesystem::remove(path);
    }
}

TEST(RegistryStore, WhatCannotBeOpenedOrWrittenIsAnErrorNamingTheFile) {
    TempFolder dir;
    try {
        TRegistryStore reg(dir.Path());  // a folder
        FAIL() << "no error";
    } catch (const ERegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("「" + dir.Path() + "」"), std::string::npos)
            << e.what();
    }

    std::filesystem::create_directory(dir / "ro");
    const std::string path = dir / "ro/r.db";
    { TRegistryStore(path).WriteString("K", "v", "1"); }
    // Only the folder stands in the way: the file and the path to it are open to anyone.
    chmod(dir.Path().c_str(), 0755);
    chmod(path.c_str(), 0666);
    chmod((dir / "ro").c_str(), 0555);
    const int status = tev::test::RunInChild(
        [&] {
            try {
                TRegistryStore reg(path);
                return 1;
            } catch (const ERegistryError& e) {
                const std::string message = e.what();
                return message.find("「" + path + "」を開けません") != std::string::npos &&
                               message.find("に書き込む権限がありません") != std::string::npos
                           ? 0
                           : 2;
            }
        },
        true);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(TRegistryStore::TakeRecoveries().empty());
}
