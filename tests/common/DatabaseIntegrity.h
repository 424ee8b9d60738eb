#pragma once
// What SQLite's own check says of a settings database: "ok" when it is sound.

#include <sqlite3.h>

#include <string>

namespace tev::test {

inline std::string DatabaseIntegrity(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string verdict;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) += values[0] ? values[0] : "";
            return 0;
        },
        &verdict, nullptr);
    sqlite3_close(db);
    return verdict;
}

}  // namespace tev::test
