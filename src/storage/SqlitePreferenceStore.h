#pragma once
// The preference store on disk: one SQLite table in WAL mode with synchronous=FULL, one transaction
// per write, so every set is durable when it returns. A damaged file (not a database, malformed, not
// ours) is moved aside and the store starts empty. A file that cannot be written now (read-only, a
// full disk, an I/O error, a lock) is read as far as it can be and left as it is: changes are held
// in memory and written when it takes them again. Every write goes to the debug log
// (storage/StoreWriteLog.h).
#include <filesystem>
#include <memory>
#include <mutex>

#include "runtime/PreferenceStore.h"
#include "storage/HeldChanges.h"

struct sqlite3;
struct sqlite3_stmt;

namespace st {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    /// Opens `file`, creating it and its directory if needed. A damaged or foreign file (and its
    /// -wal/-shm/-journal companions) is renamed to "<name>.damaged-<unix time>" with a line in the
    /// debug log; no other failure moves it. Never returns null.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);
    /// Writes what it holds if it can, and says in the debug log what is lost if it cannot.
    ~SqlitePreferenceStore() override;

    void SetInt(std::string_view key, int value) override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    /// True when the file is open for writing and nothing waits in memory.
    bool IsSaving() const override;
    void RetryWrites() override;

protected:
    std::optional<int> FindInt(std::string_view key) const override;
    std::optional<std::string> FindString(std::string_view key) const override;

private:
    struct Statements {
        sqlite3_stmt* select = nullptr;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* remove = nullptr;
    };
    // `db` holds the file's values: the file itself when `onFile`, else a copy in memory (or none).
    SqlitePreferenceStore(std::filesystem::path file, sqlite3* db, bool onFile, bool mayWriteFile);

    // The caller holds mutex_ and has logged the set or delete line.
    void Write(std::string_view key, HeldChanges::Value value);
    // Runs one upsert or delete on db_; SQLITE_DONE when it was written.
    int Execute(std::string_view key, const HeldChanges::Value& value);
    // Opens the file again if needed and writes the held changes, oldest first, until one fails.
    void WriteHeld();
    // Makes `db` the one in use, with its statements; false (and `db` closed) if they cannot be made.
    bool Use(sqlite3* db, bool onFile);
    void Close();

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    Statements statements_;
    bool onFile_ = false;
    // False when the file exists but could not be read: writing to it would lose what it holds.
    bool mayWriteFile_ = false;
    HeldChanges held_;
};

}  // namespace st
