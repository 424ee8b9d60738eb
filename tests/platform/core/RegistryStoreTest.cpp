#include "platform/core/RegistryStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "common/ChildProcess.h"
#include "common/DatabaseIntegrity.h"
#include "common/HeldDatabase.h"
#include "common/ScopedEnv.h"
#include "common/TempFolder.h"
#include "platform/core/TerminationSignals.h"

using namespace tev::platform;
using tev::test::HeldDatabase;
using tev::test::TempFolder;
using namespace std::chrono_literals;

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

// A read that takes at most so many bytes finds a longer value absent, whoever stored it: as
// text another program wrote, a value's characters may be fewer than its bytes.
TEST(RegistryStore, AValueLongerThanAReadTakesReadsAsAbsent) {
    TempFolder dir;
    const std::string key = "\\Software\\Kesto\\TevEditor\\MAIN";
    {
        TRegistryStore reg(dir / "r.db");
        reg.WriteString(key, "Text", "abcd");
        reg.WriteBinary(key, "Bytes", "abcd");
        reg.WriteInteger(key, "Number", 1234);
        reg.WriteString(key, "Foreign", "");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "r.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE vals SET data = '\xE8\xA1\xA8\xE7\xA4\xBA' WHERE name = 'Foreign'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    TRegistryStore reg(dir / "r.db");
    const struct {
        const char* name;
        std::size_t fits;  // the fewest bytes a read may take to find the value
        std::string value;
    } cases[] = {{"Text", 4, "abcd"}, {"Bytes", 4, "abcd"}, {"Number", 4, "1234"},
                 {"Foreign", 6, "\xE8\xA1\xA8\xE7\xA4\xBA"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = [&](std::size_t maxBytes) {
            return std::string_view(c.name) == "Bytes" ? reg.ReadBinary(key, c.name, maxBytes)
                                                       : reg.ReadString(key, c.name, maxBytes);
        };
        EXPECT_EQ(read(c.fits), c.value);
        EXPECT_EQ(read(c.fits - 1), std::nullopt);
        EXPECT_EQ(read(TRegistryStore::kAnyLength), c.value);
    }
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

namespace {

// The bytes of a database of `sql`'s making, as another program leaves it.
std::string DatabaseBytes(const TempFolder& dir, const char* sql) {
    const std::string path = dir / "made.db";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    const std::string bytes = TempFolder::Read(path);
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace

// A damaged database, or a sound one whose tables are not the settings' (another program's,
// the settings' own changed, one beside them), is moved aside and a fresh one starts; a tool
// that must not change it is refused. The store once used a database of other tables without
// a word.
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
            TRegistryStore::TTransaction pages(reg);
            for (int i = 0; i < 400; ++i)
                reg.WriteString("K", std::to_string(i), std::string(100, 'a'));
            pages.Commit();
        }
        damagedPage = TempFolder::Read(dir / "whole.db");
        ASSERT_GT(damagedPage.size(), 4u * 4096);
        std::fill(damagedPage.begin() + 3 * 4096, damagedPage.begin() + 4 * 4096, '\x7F');
        std::filesystem::remove(dir / "whole.db");
    }
    const struct {
        const char* what;
        std::string bytes;
        bool foreign;
    } cases[] = {
        {"noise", noise, false},
        {"a damaged page", damagedPage, false},
        {"another program's table",
         DatabaseBytes(dir, "CREATE TABLE notes(title TEXT); INSERT INTO notes VALUES('x')"), true},
        {"the values' table with other columns",
         DatabaseBytes(dir, "CREATE TABLE vals(key TEXT, value TEXT); INSERT INTO vals VALUES(1, 2)"),
         true},
        {"a table beside the settings' own",
         DatabaseBytes(dir,
                       "CREATE TABLE keys(path TEXT PRIMARY KEY COLLATE NOCASE);"
                       "CREATE TABLE vals(key TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL "
                       "COLLATE NOCASE, type INTEGER NOT NULL, data, PRIMARY KEY(key, name));"
                       "CREATE TABLE extra(x)"),
         true},
    };
    EXPECT_TRUE(TRegistryStore::TakeRecoveries().empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& bytes = c.bytes;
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
        EXPECT_EQ(moved[0].foreign, c.foreign);
        EXPECT_EQ(TempFolder::Read(moved[0].movedTo), bytes);
        std::filesystem::remove(moved[0].movedTo);

        // The fresh database is sound: nothing more is moved, the value stays.
        TRegistryStore again(path);
        EXPECT_EQ(again.ReadString("K", "v"), "fresh");
        EXPECT_TRUE(TRegistryStore::TakeRecoveries().empty());
        std::filesystem::remove(path);
    }
}

// A name that holds no plain file, or whose companion files' names hold something else, is
// refused, saying what stands there, and left as it is: never taken for a damaged database
// and moved aside. The system's code ("ESPIPE") or a wrong cause ("入出力エラー",
// "書き込みが許されていません") was told before.
TEST(RegistryStore, APlaceThatHoldsNoDatabaseIsToldAsWhatItIs) {
    TempFolder dir;
    ASSERT_EQ(mkfifo((dir / "fifo.db").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "shm.db-shm");
    std::filesystem::create_directory(dir / "wal.db-wal");
    TempFolder::Write(dir / "walfifo.db", "");
    ASSERT_EQ(mkfifo((dir / "walfifo.db-wal").c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string said;
        std::string remedy;
        std::string standing = "";  // what stands in the way, when not the file itself
    } cases[] = {
        {dir / "fifo.db", "その名前は名前付きパイプ（FIFO）で、通常のファイルではありません。", ""},
        {"/dev/null", "その名前はデバイスで、通常のファイルではありません。", ""},
        {"/dev/zero", "その名前はデバイスで、通常のファイルではありません。", ""},
        {dir.Path(), "その名前はフォルダです。", ""},
        {dir / "shm.db",
         "データベースの共有メモリのファイル「" + dir / "shm.db-shm" + "」の場所にフォルダがあります。",
         "フォルダ「" + dir / "shm.db-shm" + "」を別の名前にするか、別の場所に移してください。",
         dir / "shm.db-shm"},
        {dir / "wal.db",
         "データベースのログのファイル「" + dir / "wal.db-wal" + "」の場所にフォルダがあります。",
         "", dir / "wal.db-wal"},
        {dir / "walfifo.db",
         "「" + dir / "walfifo.db-wal" + "」の場所に通常のファイルではないものがあります。", "",
         dir / "walfifo.db-wal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string standing = c.standing.empty() ? c.path : c.standing;
        struct stat before {};
        ASSERT_EQ(stat(standing.c_str(), &before), 0);
        try {
            TRegistryStore reg(c.path);
            ADD_FAILURE() << "opened";
        } catch (const ERegistryError& e) {
            const std::string told = e.what();
            EXPECT_EQ(told.rfind("設定データベース「" + c.path + "」を開けません。\n", 0), 0u)
                << told;
            EXPECT_NE(told.find(c.said), std::string::npos) << told;
            EXPECT_NE(told.find(c.remedy), std::string::npos) << told;
        }
        struct stat after {};
        ASSERT_EQ(stat(standing.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "shm.db"));
    EXPECT_FALSE(std::filesystem::exists(dir / "wal.db"));
    EXPECT_TRUE(TRegistryStore::TakeRecoveries().empty());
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

namespace {

constexpr char kMain[] = "\\Software\\Kesto\\TevEditor\\MAIN";

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

}  // namespace

// Another program holds the database as the store opens it: keeping writers out, keeping
// everyone out, or in a database without a write-ahead log. The open gives up within a few
// seconds, saying so and naming the file; a hold let go within the wait is waited out. An open
// once waited on such a hold for as long as it lasted.
TEST(RegistryStore, AnOpenWaitsOutABriefHoldAndGivesUpALongOneSayingWhy) {
    TempFolder dir;
    const struct {
        const char* what;
        const char* sql;
        bool brief;
    } cases[] = {
        {"writers", "BEGIN EXCLUSIVE", false},
        {"everyone", "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", false},
        {"no log", "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE", false},
        {"brief", "BEGIN EXCLUSIVE", true},
    };
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<HeldDatabase>> holds;
    for (const auto& c : cases) {
        paths.push_back(dir / (std::string(c.what) + ".db"));
        TRegistryStore(paths.back()).WriteString(kMain, "v", "stored");
        holds.push_back(std::make_unique<HeldDatabase>(paths.back(), c.sql));
    }
    // Side by side, so that the waits overlap.
    std::vector<std::future<std::string>> opens;
    for (const std::string& path : paths)
        opens.push_back(std::async(std::launch::async, [&path] {
            try {
                return "opened: " + TRegistryStore(path).ReadString(kMain, "v").value_or("");
            } catch (const ERegistryLocked& e) {
                return std::string("locked: ") + e.what();
            } catch (const ERegistryError& e) {
                return std::string("failed: ") + e.what();
            }
        }));
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(300ms);
    holds.back()->LetGo();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_EQ(opens[i].wait_until(start + 10s), std::future_status::ready);
        const std::string result = opens[i].get();
        if (cases[i].brief) {
            EXPECT_EQ(result, "opened: stored");
            continue;
        }
        EXPECT_EQ(result.rfind("locked: ", 0), 0u) << result;
        EXPECT_NE(result.find("「" + paths[i] + "」"), std::string::npos) << result;
        EXPECT_NE(result.find("他のプログラムが使用中"), std::string::npos) << result;
    }
    EXPECT_LT(Since(start), 6s);
}

// A hold taken after the open: a write waits for it a few seconds and fails, saying so; the
// writes after it fail at once while it lasts, rather than one wait each; reads of a
// database with a write-ahead log go on. Once the hold is let go, writes go through, and a
// brief hold is waited out again.
TEST(RegistryStore, AWriteGivesUpOnALongHoldOnceAndWaitsOutABriefOneAfterIt) {
    TempFolder dir;
    const std::string path = dir / "r.db";
    TRegistryStore reg(path);
    reg.WriteString(kMain, "v", "before");
    {
        HeldDatabase hold(path, "BEGIN EXCLUSIVE");
        auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(reg.WriteString(kMain, "v", "first"), ERegistryLocked);
        EXPECT_GE(Since(start), 1s);
        EXPECT_LT(Since(start), 6s);
        start = std::chrono::steady_clock::now();
        EXPECT_THROW(reg.WriteInteger(kMain, "n", 1), ERegistryLocked);
        EXPECT_THROW(reg.CreateKey("\\Software\\Kesto\\Other"), ERegistryLocked);
        EXPECT_LT(Since(start), 500ms);
        EXPECT_EQ(reg.ReadString(kMain, "v"), "before");
    }
    reg.WriteString(kMain, "v", "after");
    HeldDatabase brief(path, "BEGIN EXCLUSIVE");
    std::thread letGo([&] {
        std::this_thread::sleep_for(300ms);
        brief.LetGo();
    });
    EXPECT_NO_THROW(reg.WriteString(kMain, "v", "waited"));
    letGo.join();
    EXPECT_EQ(TRegistryStore(path).ReadString(kMain, "v"), "waited");
}

// A request to end the process (SIGTERM) that comes while an open waits on another program's
// hold ends the wait at once: the start of a program on a held database is not kept from
// ending.
TEST(RegistryStore, ARequestToEndTheProcessEndsAWaitOnAHoldAtOnce) {
    TempFolder dir;
    const std::string path = dir / "r.db";
    TRegistryStore(path).WriteString(kMain, "v", "stored");
    int toChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(toChild[1]);
        if (TerminationSignalDescriptor() < 0) _exit(10);
        char held;
        if (read(toChild[0], &held, 1) != 1) _exit(11);
        const auto start = std::chrono::steady_clock::now();
        try {
            TRegistryStore reg(path);
            _exit(12);
        } catch (const ERegistryLocked&) {
        }
        // The wait ran out long before its two seconds.
        _exit(Since(start) < 1500ms && TerminationSignalUntaken() ? 0 : 13);
    }
    close(toChild[0]);
    // Held by this process, opened after the fork so that the child shares none of it.
    HeldDatabase hold(path, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
    ASSERT_EQ(write(toChild[1], "h", 1), 1);
    close(toChild[1]);
    std::this_thread::sleep_for(200ms);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// What a file dialog's type lookup or a search of the folder does to each file it meets.
void ReadAndClose(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    char head[64];
    [[maybe_unused]] const ssize_t n = read(fd, head, sizeof head);
    close(fd);
}

}  // namespace

// The process's locks on a file go with any close of it, whoever in the process opened it:
// another program that stores a value and ends meanwhile must not take the store's log away
// from under it. The editor's later values were once seen by no one else and, at its end,
// its stale log overwrote what the other program had stored, leaving the database damaged.
TEST(RegistryStore, AnotherPartOfTheProcessReadingTheFilesLosesNoOnesValues) {
    TempFolder dir;
    const std::string path = dir / "r.db";
    // Every program is a process of its own, none of them sharing this one's connections.
    int toEditor[2], fromEditor[2];
    ASSERT_EQ(pipe(toEditor), 0);
    ASSERT_EQ(pipe(fromEditor), 0);
    const pid_t editor = fork();
    ASSERT_GE(editor, 0);
    if (editor == 0) {
        close(toEditor[1]);
        close(fromEditor[0]);
        int status = 0;
        try {
            TRegistryStore reg(path);
            for (char round = '1'; read(toEditor[0], &round, 1) == 1;) {
                reg.WriteString(kMain, std::string("editor") + round, "e");
                for (const char* suffix : {"", "-wal", "-shm"}) ReadAndClose(path + suffix);
                if (write(fromEditor[1], &round, 1) != 1) break;
            }
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    close(toEditor[0]);
    close(fromEditor[1]);
    for (char round = '1'; round <= '3'; ++round) {
        ASSERT_EQ(write(toEditor[1], &round, 1), 1);
        char done = 0;
        ASSERT_EQ(read(fromEditor[0], &done, 1), 1);
        // Another program stores a value and ends.
        EXPECT_EQ(tev::test::RunInChild([&] {
                      TRegistryStore(path).WriteString(kMain, std::string("other") + round, "o");
                      return 0;
                  }),
                  0);
    }
    close(toEditor[1]);
    close(fromEditor[0]);
    int status = 0;
    ASSERT_EQ(waitpid(editor, &status, 0), editor);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(tev::test::DatabaseIntegrity(path), "ok");
    EXPECT_EQ(
        Sorted(TRegistryStore(path).ValueNames(kMain)),
        (std::vector<std::string>{"editor1", "editor2", "editor3", "other1", "other2", "other3"}));
}
