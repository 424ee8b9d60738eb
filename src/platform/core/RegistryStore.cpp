#include "platform/core/RegistryStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/ProgramFolders.h"
#include "platform/core/SafeFile.h"
#include "platform/core/SystemInfo.h"

namespace tev::platform {
namespace {

// How long a call waits for another process's write before it fails.
constexpr int kBusyTimeoutMs = 15000;

std::string StoreError(const std::string& path, std::string_view message) {
    return "Settings database \"" + path + "\": " + std::string(message);
}

// Why the user may not write the database, or nothing when nothing forbids it.
std::optional<std::string> WhyNotWritable(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder \"" + folder + "\" cannot be written (" + SystemErrorText(errno) + ")";
    if (access(path.c_str(), W_OK) != 0 && errno != ENOENT) return SystemErrorText(errno);
    return std::nullopt;
}

std::mutex& RecoveriesMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<TRegistryRecovery>& Recoveries() {
    static std::vector<TRegistryRecovery> recoveries;
    return recoveries;
}

char Fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool SameFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// The part of `path` below `key` ("" for the key itself), or nothing when it is not there.
std::optional<std::string_view> Below(std::string_view path, std::string_view key) {
    if (key.empty()) return path;
    if (path.size() == key.size()) {
        if (SameFolded(path, key)) return std::string_view();
        return std::nullopt;
    }
    if (path.size() > key.size() && path[key.size()] == '\\' &&
        SameFolded(path.substr(0, key.size()), key))
        return path.substr(key.size() + 1);
    return std::nullopt;
}

}  // namespace

// The file a database was judged on, so that a file put in its place meanwhile is not
// taken for it.
struct TRegistryStore::TFileId {
    dev_t device;
    ino_t inode;
    bool operator==(const TFileId&) const = default;
};

std::optional<TRegistryStore::TFileId> TRegistryStore::FileIdOf(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::nullopt;
    return TFileId{st.st_dev, st.st_ino};
}

namespace {

class Statement {
public:
    Statement(sqlite3* db, const std::string& path, const char* sql) : db_(db), path_(path) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail();
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Text(int i, std::string_view v) {
        Check(sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Blob(int i, const void* data, std::size_t size) {
        // A zero-length blob must not become NULL, which would read back as "absent".
        Check(size == 0 ? sqlite3_bind_zeroblob(stmt_, i, 0)
                        : sqlite3_bind_blob64(stmt_, i, data, size, SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Int(int i, std::int64_t v) {
        Check(sqlite3_bind_int64(stmt_, i, v));
        return *this;
    }
    // True while a row is there.
    bool Step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) Fail();
        return false;
    }
    std::int64_t ColumnInt(int i) { return sqlite3_column_int64(stmt_, i); }
    std::string ColumnBytes(int i) {
        const void* p = sqlite3_column_blob(stmt_, i);
        const int n = sqlite3_column_bytes(stmt_, i);
        return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))
                 : std::string();
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail();
    }
    [[noreturn]] void Fail() { throw ERegistryError(StoreError(path_, sqlite3_errmsg(db_))); }

    sqlite3* db_;
    const std::string& path_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

std::string TRegistryStore::DefaultPath() {
    if (const char* env = std::getenv("TEV_REGISTRY"); env && *env) return env;
    return UserConfigHome() + "/Kesto/registry.db";
}

std::string TRegistryStore::NormalizeKey(std::string_view key) {
    std::string out;
    std::size_t i = 0;
    while (i < key.size()) {
        const auto slash = key.find('\\', i);
        const std::size_t end = slash == std::string_view::npos ? key.size() : slash;
        if (end > i) {
            if (!out.empty()) out += '\\';
            out.append(key.substr(i, end - i));
        }
        i = end + 1;
    }
    return out;
}

TRegistryStore::TRegistryStore(const std::string& path, TOnDamage onDamage) : path_(path) {
    if (const auto slash = path.find_last_of('/'); slash != std::string::npos && slash > 0)
        ForceDirectories(path.substr(0, slash));
    const std::optional<TFileId> judged = FileIdOf(path_);
    std::string damage;
    if (OpenSound(damage)) return;
    if (onDamage == TOnDamage::Refuse) throw ERegistryError(StoreError(path_, damage));
    const std::string aside = MoveAside(judged, damage);
    if (!OpenSound(damage)) throw ERegistryError(StoreError(path_, damage));
    if (!aside.empty()) {
        const std::lock_guard lock(RecoveriesMutex());
        Recoveries().push_back({path_, aside});
    }
}

std::vector<TRegistryRecovery> TRegistryStore::TakeRecoveries() {
    const std::lock_guard lock(RecoveriesMutex());
    return std::exchange(Recoveries(), {});
}

bool TRegistryStore::OpenSound(std::string& damage) {
    // Gives false for a damaged file, with the reason in `damage`; throws for a file that
    // cannot be reached or written, which moving it aside would not mend.
    const auto failed = [&](int rc, std::string message = {}) {
        if (message.empty()) message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Close();
        const int primary = rc & 0xFF;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
            damage = message;
            return false;
        }
        if (const std::optional<std::string> why = WhyNotWritable(path_))
            throw ERegistryError("The settings database \"" + path_ +
                                 "\" cannot be written: " + *why);
        throw ERegistryError("Cannot open the settings database \"" + path_ + "\": " + message);
    };
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Switching to WAL needs a moment alone with the file; a second process starting at the
    // same time may hold it, and the busy handler does not cover this case.
    for (int attempt = 0;; ++attempt) {
        rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt * 20 > kBusyTimeoutMs)
            return failed(rc);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A commit survives the process at once; like the registry's lazy flush, the disk
    // catches up at the next checkpoint instead of paying a sync for every value.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);

    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    const std::string result = verdict ? reinterpret_cast<const char*>(verdict) : "";
    if (rc != SQLITE_ROW) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_finalize(check);
        return failed(rc == SQLITE_DONE ? SQLITE_ERROR : rc, message);
    }
    sqlite3_finalize(check);
    if (result != "ok") {
        damage = result;
        Close();
        return false;
    }

    rc = sqlite3_exec(db_,
                      "BEGIN IMMEDIATE;"
                      "CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE);"
                      "CREATE TABLE IF NOT EXISTS vals(key TEXT NOT NULL COLLATE NOCASE, "
                      "name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data, "
                      "PRIMARY KEY(key, name));"
                      "COMMIT",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    // SQLite opens a file it may not write for reading only, without a word.
    readOnly_ = sqlite3_db_readonly(db_, "main") == 1;
    return true;
}

std::string TRegistryStore::ReadOnlyReason() const {
    if (!readOnly_) return std::string();
    return WhyNotWritable(path_).value_or(SystemErrorText(EROFS));
}

std::string TRegistryStore::MoveAside(const std::optional<TFileId>& judged,
                                      const std::string& damage) {
    // Another process that met the same damage may have moved the file already and started
    // a fresh one, which must stay.
    if (!judged || FileIdOf(path_) != judged) return std::string();
    const TLocalDateTime now = LocalDateTimeNow();
    char stamp[80];  // room for every field at an int's widest, as the compiler checks
    std::snprintf(stamp, sizeof stamp, ".damaged-%04d%02d%02d-%02d%02d%02d", now.Year, now.Month,
                  now.Day, now.Hour, now.Minute, now.Second);
    std::string aside = path_ + stamp;
    for (int n = 2; access(aside.c_str(), F_OK) == 0; ++n)
        aside = path_ + stamp + "-" + std::to_string(n);
    if (rename(path_.c_str(), aside.c_str()) != 0)
        throw ERegistryError(
            StoreError(path_, damage + "; it cannot be moved aside: " + SystemErrorText(errno)));
    // Its log and shared index belong to it, not to the fresh database.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        const std::string from = path_ + companion;
        if (rename(from.c_str(), (aside + companion).c_str()) != 0 && errno != ENOENT)
            unlink(from.c_str());
    }
    return aside;
}

void TRegistryStore::Close() {
    sqlite3_close(db_);
    db_ = nullptr;
}

TRegistryStore::~TRegistryStore() {
    sqlite3_close(db_);
}

void TRegistryStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw ERegistryError(StoreError(path_, message));
    }
}

void TRegistryStore::EnsureKey(const std::string& key) {
    for (std::size_t end = 0; end != std::string::npos;) {
        end = key.find('\\', end + 1);
        const std::string_view part = std::string_view(key).substr(0, end);
        if (part.empty()) continue;
        Statement(db_, path_, "INSERT OR IGNORE INTO keys(path) VALUES(?1)").Text(1, part).Step();
    }
}

bool TRegistryStore::KeyExists(std::string_view key) {
    const std::string k = NormalizeKey(key);
    if (k.empty()) return true;
    Statement s(db_, path_, "SELECT 1 FROM keys WHERE path = ?1");
    return s.Text(1, k).Step();
}

void TRegistryStore::CreateKey(std::string_view key) {
    TTransaction t(*this);
    EnsureKey(NormalizeKey(key));
    t.Commit();
}

void TRegistryStore::DeleteKey(std::string_view key) {
    const std::string k = NormalizeKey(key);
    if (k.empty()) throw ERegistryError(StoreError(path_, "the root key cannot be deleted"));
    TTransaction t(*this);
    std::vector<std::string> doomed;
    Statement all(db_, path_, "SELECT path FROM keys");
    while (all.Step()) {
        std::string path = all.ColumnBytes(0);
        if (Below(path, k)) doomed.push_back(std::move(path));
    }
    for (const std::string& path : doomed) {
        Statement(db_, path_, "DELETE FROM vals WHERE key = ?1").Text(1, path).Step();
        Statement(db_, path_, "DELETE FROM keys WHERE path = ?1").Text(1, path).Step();
    }
    t.Commit();
}

std::vector<std::string> TRegistryStore::KeyNames(std::string_view key) {
    const std::string k = NormalizeKey(key);
    std::vector<std::string> names;
    Statement all(db_, path_, "SELECT path FROM keys");
    while (all.Step()) {
        const std::string path = all.ColumnBytes(0);
        const auto rest = Below(path, k);
        if (rest && !rest->empty() && rest->find('\\') == std::string_view::npos)
            names.emplace_back(*rest);
    }
    return names;
}

std::vector<std::string> TRegistryStore::ValueNames(std::string_view key) {
    std::vector<std::string> names;
    Statement s(db_, path_, "SELECT name FROM vals WHERE key = ?1");
    s.Text(1, NormalizeKey(key));
    while (s.Step()) names.push_back(s.ColumnBytes(0));
    return names;
}

TRegValueType TRegistryStore::ValueType(std::string_view key, std::string_view name) {
    Statement s(db_, path_, "SELECT type FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name);
    return s.Step() ? static_cast<TRegValueType>(s.ColumnInt(0)) : TRegValueType::None;
}

std::optional<std::string> TRegistryStore::ReadString(std::string_view key, std::string_view name) {
    Statement s(db_, path_, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name);
    if (!s.Step()) return std::nullopt;
    switch (static_cast<TRegValueType>(s.ColumnInt(0))) {
        case TRegValueType::String:
            return s.ColumnBytes(1);
        case TRegValueType::Integer:
            return std::to_string(s.ColumnInt(1));
        default:
            return std::nullopt;
    }
}

std::optional<std::int64_t> TRegistryStore::ReadInteger(std::string_view key,
                                                        std::string_view name) {
    Statement s(db_, path_, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name);
    if (!s.Step() || static_cast<TRegValueType>(s.ColumnInt(0)) != TRegValueType::Integer)
        return std::nullopt;
    return s.ColumnInt(1);
}

std::optional<std::string> TRegistryStore::ReadBinary(std::string_view key, std::string_view name) {
    Statement s(db_, path_, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name);
    if (!s.Step() || static_cast<TRegValueType>(s.ColumnInt(0)) != TRegValueType::Binary)
        return std::nullopt;
    return s.ColumnBytes(1);
}

void TRegistryStore::WriteValue(std::string_view key, std::string_view name, TRegValueType type,
                                const void* data, std::size_t size, std::int64_t integer) {
    const std::string k = NormalizeKey(key);
    TTransaction t(*this);
    EnsureKey(k);
    Statement s(db_, path_,
                "INSERT OR REPLACE INTO vals(key, name, type, data) VALUES(?1, ?2, ?3, ?4)");
    s.Text(1, k).Text(2, name).Int(3, static_cast<int>(type));
    if (type == TRegValueType::Integer)
        s.Int(4, integer);
    else
        s.Blob(4, data, size);
    s.Step();
    t.Commit();
}

void TRegistryStore::WriteString(std::string_view key, std::string_view name,
                                 std::string_view value) {
    WriteValue(key, name, TRegValueType::String, value.data(), value.size(), 0);
}

void TRegistryStore::WriteInteger(std::string_view key, std::string_view name, std::int64_t value) {
    WriteValue(key, name, TRegValueType::Integer, nullptr, 0, value);
}

void TRegistryStore::WriteBinary(std::string_view key, std::string_view name,
                                 std::string_view bytes) {
    WriteValue(key, name, TRegValueType::Binary, bytes.data(), bytes.size(), 0);
}

void TRegistryStore::DeleteValue(std::string_view key, std::string_view name) {
    Statement s(db_, path_, "DELETE FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name).Step();
}

TRegistryStore::TTransaction::TTransaction(TRegistryStore& store)
    : store_(store), outer_(store.transactionDepth_ == 0) {
    // IMMEDIATE takes the write lock at once (waiting for another writer), so a transaction
    // never fails half-way because a second process started writing too.
    if (outer_) store_.Exec("BEGIN IMMEDIATE");
    ++store_.transactionDepth_;
}

TRegistryStore::TTransaction::~TTransaction() {
    --store_.transactionDepth_;
    if (outer_ && !done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void TRegistryStore::TTransaction::Commit() {
    if (outer_ && !done_) store_.Exec("COMMIT");
    done_ = true;
}

}  // namespace tev::platform
