#include "platform/core/RegistryStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/core/ProgramFolders.h"
#include "platform/core/SafeFile.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/TerminationSignals.h"

namespace tev::platform {
namespace {

// How long an access waits for another process's lock before it fails: far beyond another
// program's ordinary write, short enough that a start or an end never seems to hang.
constexpr auto kLockWait = std::chrono::milliseconds(2000);

// A failure of the database in the user's words: what could not be done to which file, why,
// as the system tells it, and what the user can do about it.
struct TCause {
    std::string why;
    std::string remedy;     // what mends the place, when the user can
    bool elsewhere = true;  // another file (TEV_REGISTRY) would do
};

constexpr std::string_view kElsewhere =
    "環境変数 TEV_REGISTRY に書き込める場所のファイル名を指定して起動してください。";

std::string Quoted(const std::string& name) {
    return "「" + name + "」";
}

std::string ParentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Who owns a file, when not the user: the usual reason a folder of the user's refuses.
std::string OwnerNote(const std::string& name) {
    struct stat st;
    if (stat(name.c_str(), &st) != 0 || st.st_uid == geteuid()) return std::string();
    const passwd* owner = getpwuid(st.st_uid);
    return "（所有者は" + (owner ? std::string(owner->pw_name) : std::to_string(st.st_uid)) +
           "です）";
}

// Why a folder refuses what is asked of it (`refusal`: "に書き込む権限がありません").
TCause FolderCause(int error, const std::string& folder, std::string_view refusal) {
    if (error == EACCES || error == EPERM)
        return {"フォルダ" + Quoted(folder) + std::string(refusal) + OwnerNote(folder) + "。",
                "フォルダ" + Quoted(folder) + "の所有者かアクセス権を直してください。"};
    if (error == EROFS)
        return {"フォルダ" + Quoted(folder) + "は読み込み専用のドライブにあります。", {}};
    return {"フォルダ" + Quoted(folder) + "：" + SystemErrorText(error), {}};
}

// What stands at the database's name, or at the name of a file the database keeps beside it,
// that is no plain file: a database is never kept in a folder, a pipe or a device.
std::optional<TCause> NoPlainFile(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return TCause{"その名前はフォルダです。", {}};
        if (S_ISFIFO(st.st_mode))
            return TCause{"その名前は名前付きパイプ（FIFO）で、通常のファイルではありません。", {}};
        if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
            return TCause{"その名前はデバイスで、通常のファイルではありません。", {}};
        return TCause{"その名前は通常のファイルではありません。", {}};
    }
    // Its write-ahead log and the shared memory of its readers and writers.
    for (const auto& [suffix, role] : {std::pair{"-wal", "ログ"}, std::pair{"-shm", "共有メモリ"}}) {
        const std::string companion = path + suffix;
        if (lstat(companion.c_str(), &st) != 0 || S_ISREG(st.st_mode)) continue;
        const bool folder = S_ISDIR(st.st_mode);
        return TCause{"データベースの" + std::string(role) + "のファイル" + Quoted(companion) +
                          "の場所に" + (folder ? "フォルダ" : "通常のファイルではないもの") +
                          "があります。",
                      std::string(folder ? "フォルダ" : "") + Quoted(companion) +
                          "を別の名前にするか、別の場所に移してください。"};
    }
    return std::nullopt;
}

// What on the way to the file keeps the user from writing it: a folder that may not be
// entered, made or written, a file standing where a folder should, something other than a
// plain file at its name, the file's own mode. Nothing when the way is open.
std::optional<TCause> Obstacle(const std::string& path) {
    const std::string folder = ParentOf(path);
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // From the top down, the first name that stands in the way.
        for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
            const std::string step = folder.substr(0, end);
            const std::string above = ParentOf(step);
            if (stat(step.c_str(), &st) != 0) {
                const int error = errno;
                if (error == ENOENT) {
                    if (access(above.c_str(), W_OK | X_OK) == 0) return std::nullopt;
                    TCause cause = FolderCause(errno, above, "に書き込む権限がありません");
                    cause.why = "フォルダ" + Quoted(folder) + "を作成できません。" + cause.why;
                    return cause;
                }
                if (error == EACCES || error == EPERM)
                    return FolderCause(error, above, "に入る権限がありません");
                return FolderCause(error, step, "");
            }
            if (!S_ISDIR(st.st_mode))
                return TCause{
                    "フォルダ" + Quoted(step) + "の場所にフォルダではないファイルがあります。",
                    "ファイル" + Quoted(step) + "を別の名前にするか、別の場所に移してください。"};
            if (end == std::string::npos) break;
        }
    }
    if (std::optional<TCause> odd = NoPlainFile(path)) return odd;
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return FolderCause(errno, folder, "に書き込む権限がありません");
    if (access(path.c_str(), W_OK) == 0 || errno == ENOENT) return std::nullopt;
    if (errno == EACCES || errno == EPERM)
        return TCause{"ファイルに書き込む権限がありません" + OwnerNote(path) + "。",
                      "ファイル" + Quoted(path) + "の所有者かアクセス権を直してください。"};
    return TCause{SystemErrorText(errno), {}};
}

// Why SQLite failed, from its result code and the system's error number behind it.
TCause CodeCause(int rc, int systemError) {
    const int primary = rc & 0xFF;
    const bool fromSystem = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
                            primary == SQLITE_FULL || primary == SQLITE_READONLY ||
                            primary == SQLITE_PERM;
    const int error = fromSystem ? systemError : 0;
    if (error == EFBIG) {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const std::string bytes = limit.rlim_cur == RLIM_INFINITY
                                      ? std::string()
                                      : "（" + std::to_string(limit.rlim_cur) + " バイト）";
        return {"ファイルが大きすぎます。このプログラムに許されたファイルの大きさの上限" + bytes +
                    "を超えます。",
                "ファイルの大きさの上限（ulimit -f）を上げて起動し直してください。", false};
    }
    if (error == ENOSPC || error == EDQUOT || primary == SQLITE_FULL)
        return {SystemErrorText(error == EDQUOT ? EDQUOT : ENOSPC),
                "ディスクの空き容量を増やしてください。"};
    if (error != 0) return {SystemErrorText(error), {}};
    switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {"他のプログラムが使用中のため、待ち時間のうちに使えませんでした。", {}, false};
        case SQLITE_NOMEM:
            return {SystemErrorText(ENOMEM), {}};
        case SQLITE_READONLY:
            return {"書き込みが許されていません。", {}};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return {"ファイルが壊れているか、設定データベースではありません。", {}};
        case SQLITE_IOERR:
            return {SystemErrorText(EIO), {}};
        case SQLITE_CANTOPEN:
            return {"ファイルを開けません。", {}};
        default:
            return {"データベースのエラー（" + std::to_string(rc) + "）が発生しました。", {}};
    }
}

// `did` follows the file's name in quotes ("を開けません").
std::string Explained(const std::string& path, std::string_view did, const TCause& cause) {
    std::string text = "設定データベース" + Quoted(path) + std::string(did) + "。\n" + cause.why;
    if (!cause.remedy.empty()) text += "\n" + cause.remedy;
    if (cause.elsewhere)
        text += (cause.remedy.empty() ? "\n" : "\nまたは、") + std::string(kElsewhere);
    return text;
}

bool IsLock(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// A failure of an access to the file, held by another process or not.
[[noreturn]] void ThrowFailure(const std::string& path, std::string_view did, int rc,
                               int systemError) {
    std::string message = Explained(path, did, Obstacle(path).value_or(CodeCause(rc, systemError)));
    if (IsLock(rc)) throw ERegistryLocked(message);
    throw ERegistryError(message);
}

// SQLite's own words on the damage are for its developers; the user learns where the file is.
std::string Damaged(const std::string& path) {
    return "設定データベース" + Quoted(path) +
           "は壊れているか、設定データベースではありません。\n別の名前に移すか削除すると、" +
           "新しい設定で始められます。";
}

// The reason OpenSound gives for a sound database whose tables are not the settings'.
constexpr std::string_view kForeignTables = "tables of another kind";

// The first column of every row of `sql` (with `argument` bound to ?1 when given) into `out`;
// SQLITE_DONE, or the failure.
int FirstColumn(sqlite3* db, const char* sql, const std::string* argument,
                std::vector<std::string>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK && argument)
        rc = sqlite3_bind_text(stmt, 1, argument->data(), static_cast<int>(argument->size()),
                               SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    sqlite3_finalize(stmt);
    return rc;
}

// Whether the database holds no tables but the settings' own, with their columns; SQLITE_OK,
// or the failure of the look.
int HoldsOnlySettingsTables(sqlite3* db, bool& ours) {
    std::vector<std::string> tables;
    int rc = FirstColumn(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                         "name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                         nullptr, tables);
    if (rc != SQLITE_DONE) return rc;
    ours = true;
    for (const std::string& table : tables) {
        const std::vector<std::string> wanted =
            table == "keys"   ? std::vector<std::string>{"path"}
            : table == "vals" ? std::vector<std::string>{"key", "name", "type", "data"}
                              : std::vector<std::string>{};
        std::vector<std::string> columns;
        rc = FirstColumn(db, "SELECT name FROM pragma_table_info(?1)", &table, columns);
        if (rc != SQLITE_DONE) return rc;
        ours = ours && !wanted.empty() && columns == wanted;
    }
    return SQLITE_OK;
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
    [[noreturn]] void Fail() {
        ThrowFailure(path_, "を使えません", sqlite3_extended_errcode(db_),
                     sqlite3_system_errno(db_));
    }

    sqlite3* db_;
    const std::string& path_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A value's type (0), its data when no longer than ?3 bytes (1), and whether it is (2): SQLite
// knows a blob's length without reading the blob, so a longer value is never loaded.
constexpr const char* kValueWithin =
    "SELECT type, CASE WHEN length(data) <= ?3 THEN data END, length(data) <= ?3 FROM vals "
    "WHERE key = ?1 AND name = ?2";

std::int64_t LengthLimit(std::size_t maxBytes) {
    return static_cast<std::int64_t>(std::min<std::uint64_t>(maxBytes, INT64_MAX));
}

// The bytes of a row of kValueWithin. Text that another writer stored is measured in
// characters there, so its bytes are measured again.
std::optional<std::string> BytesWithin(Statement& s, std::size_t maxBytes) {
    if (s.ColumnInt(2) == 0) return std::nullopt;
    std::string bytes = s.ColumnBytes(1);
    if (bytes.size() > maxBytes) return std::nullopt;
    return bytes;
}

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
    // Only a plain file is a database: a pipe or a device is neither read as one nor moved
    // aside as a damaged one.
    if (const std::optional<TCause> odd = NoPlainFile(path_))
        throw ERegistryError(Explained(path_, "を開けません", *odd));
    const std::optional<TFileId> judged = FileIdOf(path_);
    std::string damage;
    if (!OpenSound(damage)) {
        if (onDamage == TOnDamage::Refuse) throw ERegistryError(Damaged(path_));
        const std::string aside = MoveAside(judged);
        const bool foreign = damage == kForeignTables;
        if (!OpenSound(damage)) throw ERegistryError(Damaged(path_));
        if (!aside.empty()) {
            const std::lock_guard lock(RecoveriesMutex());
            Recoveries().push_back({path_, aside, foreign});
        }
    }
    // Held from here on only within a batch.
    Close();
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
        const int systemError = db_ ? sqlite3_system_errno(db_) : 0;
        if (db_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Close();
        const int primary = rc & 0xFF;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
            damage = message;
            return false;
        }
        ThrowFailure(path_, "を開けません", rc, systemError);
    };
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return failed(rc);
    opening_ = true;
    waitEnds_ = std::chrono::steady_clock::now() + kLockWait;
    struct TOpened {
        bool& opening;
        ~TOpened() { opening = false; }
    } opened{opening_};
    rc = Configure();
    if (rc != SQLITE_OK) return failed(rc);
    // A database of other tables is another program's, or the settings' own tables changed:
    // what this program would read and write there is no settings. Looked at before the
    // switch to the write-ahead log, which would change the file.
    bool ours = true;
    rc = HoldsOnlySettingsTables(db_, ours);
    if (rc != SQLITE_OK) return failed(rc);
    if (!ours) {
        damage = kForeignTables;
        Close();
        return false;
    }
    // Switching to WAL needs a moment alone with the file; a second process starting at the
    // same time may hold it, and the busy handler does not cover every such case.
    for (;;) {
        rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) break;
        if (!IsLock(rc) || std::chrono::steady_clock::now() >= waitEnds_ ||
            TerminationSignalUntaken())
            return failed(rc);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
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
    const TCause cause = Obstacle(path_).value_or(TCause{SystemErrorText(EROFS), {}});
    return cause.why + (cause.remedy.empty() ? "" : "\n" + cause.remedy);
}

std::string TRegistryStore::MoveAside(const std::optional<TFileId>& judged) {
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
        throw ERegistryError(Explained(path_, "は壊れていますが、別の名前に移せません",
                                       TCause{SystemErrorText(errno), {}}));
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

int TRegistryStore::OnBusy(void* self, int count) {
    auto& store = *static_cast<TRegistryStore*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (count == 0 && !store.opening_) store.waitEnds_ = now + kLockWait;
    if (store.lockOutlasted_ || now >= store.waitEnds_ || TerminationSignalUntaken()) {
        store.lockOutlasted_ = true;
        return 0;
    }
    // Short steps at first: another program's write is usually done within a few
    // milliseconds, and a request to end is seen within ten.
    const std::chrono::steady_clock::duration step =
        std::chrono::milliseconds(std::min(count + 1, 10));
    std::this_thread::sleep_for(std::min(step, store.waitEnds_ - now));
    return 1;
}

TRegistryStore::~TRegistryStore() {
    sqlite3_close(db_);
}

int TRegistryStore::Configure() {
    sqlite3_busy_handler(db_, &TRegistryStore::OnBusy, this);
    // A commit survives the process at once; like the registry's lazy flush, the disk
    // catches up at the next checkpoint (at the latest when the last connection closes)
    // instead of paying a sync for every value.
    return sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

void TRegistryStore::Connect() {
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        const int systemError = db_ ? sqlite3_system_errno(db_) : 0;
        Close();
        // Removed since (moved aside by another program that found it damaged, say): a fresh
        // one starts as at the store's open.
        if (!FileIdOf(path_)) {
            std::string damage;
            if (OpenSound(damage)) return;
            throw ERegistryError(Damaged(path_));
        }
        ThrowFailure(path_, "を開けません", rc, systemError);
    }
    rc = Configure();
    if (rc != SQLITE_OK) {
        const int systemError = sqlite3_system_errno(db_);
        Close();
        ThrowFailure(path_, "を開けません", rc, systemError);
    }
}

TRegistryStore::TBatch::TBatch(TRegistryStore& store) : store_(store) {
    if (store_.batchDepth_ == 0 && !store_.db_) store_.Connect();
    ++store_.batchDepth_;
}

TRegistryStore::TBatch::~TBatch() {
    if (--store_.batchDepth_ == 0) store_.Close();
}

void TRegistryStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        ThrowFailure(path_, "を使えません", sqlite3_extended_errcode(db_),
                     sqlite3_system_errno(db_));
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
    TBatch batch(*this);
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
    if (k.empty())
        throw ERegistryError("設定データベース" + Quoted(path_) +
                             "の一番上のキーは削除できません。");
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
    TBatch batch(*this);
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
    TBatch batch(*this);
    std::vector<std::string> names;
    Statement s(db_, path_, "SELECT name FROM vals WHERE key = ?1");
    s.Text(1, NormalizeKey(key));
    while (s.Step()) names.push_back(s.ColumnBytes(0));
    return names;
}

TRegValueType TRegistryStore::ValueType(std::string_view key, std::string_view name) {
    TBatch batch(*this);
    Statement s(db_, path_, "SELECT type FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name);
    return s.Step() ? static_cast<TRegValueType>(s.ColumnInt(0)) : TRegValueType::None;
}

std::optional<std::string> TRegistryStore::ReadString(std::string_view key, std::string_view name,
                                                      std::size_t maxBytes) {
    TBatch batch(*this);
    Statement s(db_, path_, kValueWithin);
    s.Text(1, NormalizeKey(key)).Text(2, name).Int(3, LengthLimit(maxBytes));
    if (!s.Step()) return std::nullopt;
    switch (static_cast<TRegValueType>(s.ColumnInt(0))) {
        case TRegValueType::String:
            return BytesWithin(s, maxBytes);
        case TRegValueType::Integer:
            if (s.ColumnInt(2) == 0) return std::nullopt;
            return std::to_string(s.ColumnInt(1));
        default:
            return std::nullopt;
    }
}

std::optional<std::int64_t> TRegistryStore::ReadInteger(std::string_view key,
                                                        std::string_view name) {
    TBatch batch(*this);
    Statement s(db_, path_, "SELECT type, data FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name);
    if (!s.Step() || static_cast<TRegValueType>(s.ColumnInt(0)) != TRegValueType::Integer)
        return std::nullopt;
    return s.ColumnInt(1);
}

std::optional<std::string> TRegistryStore::ReadBinary(std::string_view key, std::string_view name,
                                                      std::size_t maxBytes) {
    TBatch batch(*this);
    Statement s(db_, path_, kValueWithin);
    s.Text(1, NormalizeKey(key)).Text(2, name).Int(3, LengthLimit(maxBytes));
    if (!s.Step() || static_cast<TRegValueType>(s.ColumnInt(0)) != TRegValueType::Binary)
        return std::nullopt;
    return BytesWithin(s, maxBytes);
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
    TBatch batch(*this);
    Statement s(db_, path_, "DELETE FROM vals WHERE key = ?1 AND name = ?2");
    s.Text(1, NormalizeKey(key)).Text(2, name).Step();
}

TRegistryStore::TTransaction::TTransaction(TRegistryStore& store)
    : store_(store), batch_(store), outer_(store.transactionDepth_ == 0) {
    // IMMEDIATE takes the write lock at once (waiting for another writer), so a transaction
    // never fails half-way because a second process started writing too.
    if (outer_) {
        store_.Exec("BEGIN IMMEDIATE");
        // The lock is the store's: whoever held it has let go.
        store_.lockOutlasted_ = false;
    }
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
