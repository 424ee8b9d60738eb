#pragma once
// The user's settings database, in place of the registry's current-user hive: one SQLite
// file per user ($XDG_CONFIG_HOME/Kesto/registry.db, or the file that TEV_REGISTRY names)
// holding keys by their paths ("\Software\Kesto\TevEditor\MAIN") and typed values in them.
// Key and value names compare without regard to ASCII case. Every write is committed before
// the call returns, and several processes may read and write at the same time.
//
// The store holds the database only within a batch: each access, each transaction and each
// TBatch opens it, and the outermost closes it again. A process's locks on a file go with any
// close of it, whoever in the process opened it (a file dialog reading the file's type, a
// search of its folder): a connection held across such a close could lose its log to another
// program ending meanwhile, its later values seen by no one and its end overwriting theirs.
//
// Another process's lock is waited for about two seconds at most: for the whole of an open,
// and for each access after it. Once such a wait has run out, later accesses of the same
// store give up at once until a write gets through, so that a program holding the database
// for long costs one wait, not one per value. A request to end the process that arrives
// during a wait (TerminationSignalUntaken) ends the wait at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace tev::platform {

// A failure of the database (cannot open, disk full, locked beyond the waiting time).
class ERegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Another process held the database beyond the waiting time (or the process was asked to end
// while it waited).
class ERegistryLocked : public ERegistryError {
public:
    using ERegistryError::ERegistryError;
};

enum class TRegValueType { None = 0, String = 1, Binary = 3, Integer = 4 };

// A damaged database that was moved aside so that a fresh one could start.
struct TRegistryRecovery {
    std::string database;  // the file, now a fresh database
    std::string movedTo;   // the damaged file, in the same folder under a dated name
    bool foreign = false;  // it was sound, but held tables other than the settings'
};

class TRegistryStore {
public:
    // $TEV_REGISTRY when set, else the user's database.
    static std::string DefaultPath();

    // What opening does with a file that is no database, fails its integrity check or holds
    // tables other than the settings'.
    enum class TOnDamage {
        MoveAside,  // move it aside under a dated name and start a fresh database
        Refuse,     // leave it as it is and fail (for tools that must not change it)
    };

    // Opens (creating when needed) the database; ERegistryError, naming the file, when it
    // cannot, also when the user may not write it; ERegistryLocked when another process
    // holds it.
    explicit TRegistryStore(const std::string& path = DefaultPath(),
                            TOnDamage onDamage = TOnDamage::MoveAside);
    ~TRegistryStore();
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    // The damaged databases this process moved aside since the last call, each given out
    // once, so that the user is told once, whoever opened the store.
    static std::vector<TRegistryRecovery> TakeRecoveries();

    const std::string& Path() const { return path_; }
    // The database could be read but not written (its mode, its folder, a read-only mount):
    // every write fails. Why, in the system's words.
    bool ReadOnly() const { return readOnly_; }
    std::string ReadOnlyReason() const;

    bool KeyExists(std::string_view key);
    // Creates the key and every missing parent.
    void CreateKey(std::string_view key);
    // Removes the key with its values and every key below it.
    void DeleteKey(std::string_view key);
    // The names of the key's direct sub-keys and of its values, in no set order.
    std::vector<std::string> KeyNames(std::string_view key);
    std::vector<std::string> ValueNames(std::string_view key);

    TRegValueType ValueType(std::string_view key, std::string_view name);
    bool ValueExists(std::string_view key, std::string_view name) {
        return ValueType(key, name) != TRegValueType::None;
    }
    // A string value; an integer value as its decimal text; nothing when absent or binary.
    // A string or binary value of more than `maxBytes` reads as absent and is not loaded.
    static constexpr std::size_t kAnyLength = static_cast<std::size_t>(-1);
    std::optional<std::string> ReadString(std::string_view key, std::string_view name,
                                          std::size_t maxBytes = kAnyLength);
    std::optional<std::int64_t> ReadInteger(std::string_view key, std::string_view name);
    std::optional<std::string> ReadBinary(std::string_view key, std::string_view name,
                                          std::size_t maxBytes = kAnyLength);
    // Writing creates the key (and its parents) when missing.
    void WriteString(std::string_view key, std::string_view name, std::string_view value);
    void WriteInteger(std::string_view key, std::string_view name, std::int64_t value);
    void WriteBinary(std::string_view key, std::string_view name, std::string_view bytes);
    void DeleteValue(std::string_view key, std::string_view name);

    // A run of accesses on one connection, opened at the start of the outermost and closed
    // at its end: a load of many values pays for one open. Nested batches join the outer one.
    // Kept short: it holds locks that any close of the database's files in the process drops.
    class TBatch {
    public:
        explicit TBatch(TRegistryStore& store);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TRegistryStore& store_;
    };

    // Several writes that other processes see all at once or not at all. Nested
    // transactions join the outer one.
    class TTransaction {
    public:
        explicit TTransaction(TRegistryStore& store);
        ~TTransaction();  // rolls back unless committed
        void Commit();
        TTransaction(const TTransaction&) = delete;
        TTransaction& operator=(const TTransaction&) = delete;

    private:
        TRegistryStore& store_;
        TBatch batch_;
        bool outer_;
        bool done_ = false;
    };

    // "\a\\b\" and "a\b" name the same key.
    static std::string NormalizeKey(std::string_view key);

private:
    struct TFileId;
    static std::optional<TFileId> FileIdOf(const std::string& path);
    // Opens the database and checks it; false, with the reason, when the file is damaged.
    bool OpenSound(std::string& damage);
    // Moves the damaged file (when it is still the one judged) and its companions aside;
    // the new name, or "" when another process has already done so.
    std::string MoveAside(const std::optional<TFileId>& judged);
    void Close();
    // The connection's settings, on every open; SQLITE_OK or the failure.
    int Configure();
    // Opens the database again for a batch, as it stood at the store's open.
    void Connect();
    static int OnBusy(void* store, int count);
    void Exec(const char* sql);
    void WriteValue(std::string_view key, std::string_view name, TRegValueType type,
                    const void* data, std::size_t size, std::int64_t integer);
    void EnsureKey(const std::string& key);

    std::string path_;
    sqlite3* db_ = nullptr;
    int transactionDepth_ = 0;
    int batchDepth_ = 0;
    bool readOnly_ = false;
    // The open's steps share one wait; each later access has one of its own.
    bool opening_ = false;
    std::chrono::steady_clock::time_point waitEnds_;
    bool lockOutlasted_ = false;  // a wait ran out, and no write has got through since
};

}  // namespace tev::platform
