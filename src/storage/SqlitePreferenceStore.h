#pragma once
// The preference store on disk: one SQLite table in WAL mode with synchronous=FULL, one transaction
// per write, so every set is durable when it returns. A damaged file is moved aside and the store
// starts empty; a sound file that cannot be written is read into memory and left as it is; if no
// file can be used at all, values live in memory for this run. Every write goes to the debug log
// (storage/StoreWriteLog.h).
#include <filesystem>
#include <memory>
#include <mutex>

#include "runtime/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace st {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    /// Opens `file`, creating it and its directory if needed. A damaged or foreign file (and its
    /// -wal/-shm/-journal companions) is renamed to "<name>.damaged-<unix time>" with a line in the
    /// debug log; a read-only one, or one in a read-only directory, is never moved. Never returns null.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);
    ~SqlitePreferenceStore() override;

    /// False when values will be lost at exit: no file could be used, or it cannot be written.
    bool IsPersistent() const { return persistent_; }

    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;

protected:
    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

private:
    struct Statements {
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
    };
    SqlitePreferenceStore(sqlite3* db, Statements statements, bool persistent);

    // Runs a prepared write; logs instead of failing. The caller holds mutex_ and has bound the key.
    void RunWrite(sqlite3_stmt* statement, std::string_view key, bool deleting);
    // False, with the failure logged, when there is no statement or binding gave `rc`.
    static bool Bound(sqlite3_stmt* statement, int rc, std::string_view key, bool deleting);

    mutable std::mutex mutex_;
    sqlite3* db_;
    Statements statements_;
    bool persistent_;
};

}  // namespace st
