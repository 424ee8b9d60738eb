#pragma once
// Another program's hold on a settings database: a connection of its own that takes a lock
// with `sql` and keeps it until let go, as the sqlite3 shell or another tool would.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace tev::test {

class HeldDatabase {
public:
    // "BEGIN EXCLUSIVE" keeps writers out (and, in a database without a write-ahead log,
    // readers too); "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE" keeps everyone out.
    HeldDatabase(const std::string& path, const char* sql) {
        sqlite3_open(path.c_str(), &db_);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
    }
    ~HeldDatabase() { LetGo(); }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    // Closing rolls the open transaction back and gives the lock up.
    void LetGo() {
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace tev::test
