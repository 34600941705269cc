/*
 * Keeps preferences in an SQLite table and falls back to memory when the file refuses. Open
 * settles the starting state: the file itself, a memory copy of it, or no database at all. A set
 * or delete goes through Write, which runs it at once or puts it in held_, and WriteHeld later
 * replays held_ in order. Reads ask held_ first and the database second. Methods that set, delete,
 * read or retry lock mutex_, which is not recursive, so the private helpers must not lock it
 * again.
 */
#include "storage/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <climits>
#include <string>
#include <system_error>

#include "runtime/Debug.h"
#include "storage/SqliteStoreFile.h"
#include "storage/StoreWriteLog.h"

namespace st {

namespace fs = std::filesystem;
using sqlitefile::OpenAttempt;
using sqlitefile::Verdict;

namespace {

void Log(const std::string& line) { Debug::Log("Preferences: " + line); }

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // A null pointer would bind SQL NULL; an empty key or value is a real one.
    const char* data = text.data() != nullptr ? text.data() : "";
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay alive
    // until the statement has been stepped and its bindings cleared, as Execute and Lookup do
    // before returning.
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string WriteLine(std::string_view key, const HeldChanges::Value& value) {
    if (!value) return storelog::DeleteLine(key);
    if (const int* number = std::get_if<int>(&*value)) return storelog::SetLine(key, *number);
    return storelog::SetLine(key, std::get<std::string>(*value));
}

}  // namespace

// Tries the outcomes from best to worst: the file open for writing, a memory copy of a file that
// can only be read, a fresh file after a damaged one is moved aside, and last no database. The two
// flags given to make tell later writes whether they go to the file now and whether they may ever
// do so.
std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    const std::string name = file.string();
    auto make = [&](sqlitefile::DbHandle db, bool onFile, bool mayWriteFile) {
        return std::unique_ptr<SqlitePreferenceStore>(
            new SqlitePreferenceStore(file, db.release(), onFile, mayWriteFile));
    };

    OpenAttempt attempt = sqlitefile::OpenForWriting(name);
    if (attempt.db) return make(std::move(attempt.db), true, true);

    if (attempt.verdict != Verdict::Damaged && fs::exists(file, ec)) {
        OpenAttempt copy = sqlitefile::CopyIntoMemory(name);
        if (copy.db) {
            Log(name + " cannot be written now (" + attempt.problem +
                "); its values are read, and changes are held in memory until it can be written");
            // Reads use the copy, while onFile false sends each change to held_ until WriteHeld
            // manages to reopen the file.
            return make(std::move(copy.db), false, true);
        }
        if (copy.verdict == Verdict::Damaged) {
            // Passing the damaged verdict on lets the branch below move the file aside.
            attempt = std::move(copy);  // its contents are at fault as well
        } else {
            Log(name + " could not be used (" + attempt.problem + "; reading it: " + copy.problem +
                "); values are kept in memory for this run only");
            return make(nullptr, false, false);
        }
    }
    if (attempt.verdict == Verdict::Damaged && fs::is_regular_file(file, ec)) {
        std::string error;
        const fs::path moved = sqlitefile::MoveAside(file, error);
        if (moved.empty()) {
            Log(name + " could not be used (" + attempt.problem + ") and " + error +
                "; values are kept in memory for this run only");
            return make(nullptr, false, false);
        }
        Log(name + " could not be used (" + attempt.problem + "); moved it to " + moved.string() +
            " and starting from an empty store");
        // The name is free now, so this creates a new file; if that fails, the last return still
        // allows a later attempt.
        attempt = sqlitefile::OpenForWriting(name);
        if (attempt.db) return make(std::move(attempt.db), true, true);
    } else if (attempt.verdict == Verdict::Damaged) {
        Log(name + " could not be used (" + attempt.problem + "); values are kept in memory for this run only");
        return make(nullptr, false, false);
    }
    Log("a store at " + name + " could not be made (" + attempt.problem +
        "); changes are held in memory until it can be");
    // Writing stays allowed because no file was found or the old one was moved away, so there are
    // no unread values to overwrite.
    return make(nullptr, false, true);
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, sqlite3* db, bool onFile, bool mayWriteFile)
    : file_(std::move(file)), mayWriteFile_(mayWriteFile) {
    if (db != nullptr && !Use(db, onFile)) mayWriteFile_ = false;  // its values are gone: never write over them
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    std::lock_guard lock(mutex_);
    WriteHeld();
    if (!held_.Empty()) Log("the changes to " + held_.Keys() + " could not be written and are lost");
    Close();
}

// Takes ownership of db in either outcome. All statements are prepared before the current
// connection is closed, so a failure leaves the old database and its statements in use.
bool SqlitePreferenceStore::Use(sqlite3* db, bool onFile) {
    Statements prepared;
    const std::pair<const char*, sqlite3_stmt**> sql[] = {
        {"SELECT value FROM preferences WHERE key = ?1", &prepared.select},
        {"INSERT INTO preferences(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
         &prepared.upsert},
        {"DELETE FROM preferences WHERE key = ?1", &prepared.remove},
    };
    for (const auto& [text, out] : sql) {
        if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK) {
            Log(std::string("could not prepare a statement: ") + sqlite3_errmsg(db));
            // Statements not yet prepared are still null, and finalizing null does nothing.
            for (const auto& entry : sql) sqlite3_finalize(*entry.second);
            sqlite3_close_v2(db);
            return false;
        }
    }
    // Must come before the assignments, since Close resets the same fields.
    Close();
    db_ = db;
    statements_ = prepared;
    onFile_ = onFile;
    return true;
}

void SqlitePreferenceStore::Close() {
    sqlite3_finalize(statements_.select);
    sqlite3_finalize(statements_.upsert);
    sqlite3_finalize(statements_.remove);
    sqlite3_close_v2(db_);
    statements_ = {};
    db_ = nullptr;
    onFile_ = false;
}

int SqlitePreferenceStore::Execute(std::string_view key, const HeldChanges::Value& value) {
    sqlite3_stmt* statement = value ? statements_.upsert : statements_.remove;
    // Without a database there are no statements; this code counts as a refusal.
    if (statement == nullptr) return SQLITE_CANTOPEN;
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK && value) {
        const int* number = std::get_if<int>(&*value);
        rc = number ? sqlite3_bind_int(statement, 2, *number) : BindText(statement, 2, std::get<std::string>(*value));
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    // Resetting readies the statement for its next use, and clearing drops pointers to text the
    // caller may free. rc still holds the result of the step.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

namespace {

std::string Reason(sqlite3* db, int rc) {
    // The low byte is the primary result code: an extended code such as 778 (a failed write)
    // reduces to 10, SQLITE_IOERR.
    if ((rc & 0xff) == SQLITE_TOOBIG) return "key or value too long";
    if (db == nullptr) return "no database";
    return sqlite3_errstr(rc);
}

}  // namespace

void SqlitePreferenceStore::Write(std::string_view key, HeldChanges::Value value) {
    const bool deleting = !value;
    // The direct path needs an empty held_, or a new write would overtake older changes and a
    // later replay could put an old value over it.
    if (onFile_ && held_.Empty()) {
        const int rc = Execute(key, value);
        if (rc == SQLITE_DONE) {
            Log(storelog::DoneLine(key, deleting));
        } else if (!sqlitefile::IsRefusal(rc)) {
            // The fault lies in the key or value, such as one too long, and would recur on a
            // retry, so it is not held and the stored value stays.
            Log(storelog::FailedLine(key, deleting, Reason(db_, rc)));
        } else {
            held_.Put(key, std::move(value));
            Log(storelog::FailedLine(key, deleting,
                                     Reason(db_, rc) + "; held in memory until the store can be written"));
        }
        return;
    }
    held_.Put(key, std::move(value));
    Log(storelog::FailedLine(key, deleting,
                             mayWriteFile_ ? "the store cannot be written now; held in memory until it can"
                                           : "the store cannot be used; kept in memory for this run only"));
    // Each write made while changes wait thus also tries the file again, starting with the oldest
    // change.
    WriteHeld();
}

void SqlitePreferenceStore::WriteHeld() {
    // Off the file it goes on even with nothing held, so RetryWrites can bring the file back into
    // use before the next set.
    if (!mayWriteFile_ || (onFile_ && held_.Empty())) return;
    if (!onFile_) {
        OpenAttempt attempt = sqlitefile::OpenForWriting(file_.string());
        // On failure the memory copy, if there is one, keeps serving reads.
        if (!attempt.db || !Use(attempt.db.release(), true)) return;  // tried again later
        Log(file_.string() + " can be written again");
    }
    while (!held_.Empty()) {
        // A copy, because Drop receives a view of this key while it shifts the entries of the
        // list.
        const HeldChanges::Change change = held_.Changes().front();
        const bool deleting = !change.value;
        Log(WriteLine(change.key, change.value));
        const int rc = Execute(change.key, change.value);
        if (rc == SQLITE_DONE) {
            Log(storelog::DoneLine(change.key, deleting));
        } else {
            Log(storelog::FailedLine(change.key, deleting, Reason(db_, rc) + "; still held"));
            // The refused change stays in front: with a and b held, if a is written and b refused,
            // the next retry begins at b.
            if (sqlitefile::IsRefusal(rc)) return;
        }
        held_.Drop(change.key);
    }
}

bool SqlitePreferenceStore::IsSaving() const {
    std::lock_guard lock(mutex_);
    return onFile_ && held_.Empty();
}

void SqlitePreferenceStore::RetryWrites() {
    std::lock_guard lock(mutex_);
    WriteHeld();
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    Log(storelog::SetLine(key, value));
    Write(key, value);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Log(storelog::SetLine(key, value));
    // Copied, since the change may be held long after the caller's text is gone.
    Write(key, std::string(value));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Log(storelog::DeleteLine(key));
    Write(key, std::nullopt);
}

namespace {

// Looks `key` up and hands the value column to `read`; a failed read counts as a missing key.
template <typename Read>
auto Lookup(sqlite3_stmt* select, std::string_view key, Read read) -> decltype(read(select)) {
    // Value-initialized, so a missing key gives false to HasKey and an empty optional to the Find
    // methods.
    decltype(read(select)) result{};
    if (select == nullptr || BindText(select, 1, key) != SQLITE_OK) return result;
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        // Must run before the reset, which invalidates the column's text pointer.
        result = read(select);
    } else if (rc != SQLITE_DONE) {
        Log("could not read \"" + std::string(key) + "\": " + sqlite3_errmsg(sqlite3_db_handle(select)));
    }
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return result;
}

}  // namespace

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    // A held delete answers false even while the file still has the row.
    if (const HeldChanges::Change* held = held_.Find(key)) return held->value.has_value();
    return Lookup(statements_.select, key, [](sqlite3_stmt*) { return true; });
}

std::optional<int> SqlitePreferenceStore::FindInt(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const HeldChanges::Change* held = held_.Find(key)) {
        if (const int* number = held->value ? std::get_if<int>(&*held->value) : nullptr) return *number;
        // A held string or delete ends the search here; going on to the database would return a
        // value already replaced.
        return std::nullopt;
    }
    return Lookup(statements_.select, key, [](sqlite3_stmt* row) -> std::optional<int> {
        // SQLite would convert the text "42" to a number if asked, so the stored type is checked
        // first.
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 value = sqlite3_column_int64(row, 0);
        // Out of range counts as missing: 2147483648 gives no value instead of wrapping to a
        // negative one.
        if (value < INT_MIN || value > INT_MAX) return std::nullopt;
        return static_cast<int>(value);
    });
}

std::optional<std::string> SqlitePreferenceStore::FindString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const HeldChanges::Change* held = held_.Find(key)) {
        if (const auto* text = held->value ? std::get_if<std::string>(&*held->value) : nullptr) return *text;
        return std::nullopt;
    }
    return Lookup(statements_.select, key, [](sqlite3_stmt* row) -> std::optional<std::string> {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // The length comes from the byte count, so text with a zero byte inside is returned whole.
        // It is asked for after the text, so that it counts the bytes of that same form.
        return std::string(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    });
}

}  // namespace st
