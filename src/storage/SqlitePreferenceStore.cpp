/*
 * Stores string and int values by key in one SQLite table, choosing at open time where they can
 * live: the file itself, a fresh file after the old one is moved aside, or a database in memory.
 * An attempt to open returns a verdict, and Open picks its next step from it. TryOpen leads
 * through Prepare to EnsureSchema, so the store receives a handle after its integrity and schema
 * have been checked. From then on setters and getters share three prepared statements under one
 * mutex; a call binds, steps and resets before the lock is released.
 */
#include "storage/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "runtime/Debug.h"
#include "storage/StoreWriteLog.h"

namespace st {

namespace fs = std::filesystem;

namespace {

// SQLite reports this id as decimal text, so ReadSchemaState compares it through std::to_string,
// here "1398034502".
constexpr int kApplicationId = 0x53545046;  // "STPF": tells our files from other SQLite databases
// Existing files must carry exactly this number. Raising it without a migration makes
// ReadSchemaState call them Foreign, and Open then moves them aside and starts empty.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
// STRICT keeps an ANY column's value exactly as bound, so the string "42" never turns into 42.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
// SQLite forms these names by appending to the whole file name, extension included, which is why
// WithSuffix appends too. MoveAside must carry all of them along with the main file.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

void Log(const std::string& line) { Debug::Log("Preferences: " + line); }

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

// Finalizing a null statement does nothing, so the handle can be made before the result of
// preparing is looked at.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Decides what Open does after a failed attempt: Damaged leads to MoveAside, Unwritable to
// CopyIntoMemory, and Unavailable straight to an empty store in memory.
enum class Verdict {
    Usable,
    Damaged,      // the file itself is at fault: move it aside
    Unwritable,   // the file or its directory cannot be written: read it, and keep it as it is
    Unavailable,  // locked, out of memory or disk: the file may be fine, leave it alone
};

// `db` is null exactly when the attempt failed; `problem` then holds the reason for the log, and
// `verdict` has a meaning for the caller.
struct OpenAttempt {
    DbHandle db;
    Verdict verdict = Verdict::Usable;
    std::string problem;
};

// The low byte of an extended result code is its primary code, so one case covers the whole
// family: SQLITE_READONLY_DIRECTORY is 1544, and 1544 & 0xff is 8, SQLITE_READONLY. A code not
// listed here ends as Damaged, which can get the file renamed, so a new case matters.
Verdict VerdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
        case SQLITE_FULL: return Verdict::Unavailable;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return Verdict::Unwritable;
        default: return Verdict::Damaged;
    }
}

OpenAttempt Failed(Verdict verdict, std::string problem) { return {nullptr, verdict, std::move(problem)}; }

// The handle is null when SQLite could not even allocate a connection; the generic text for the
// code then has to do. The message belongs to the connection, so it is copied into the string
// here, before the caller closes the handle or runs another statement.
OpenAttempt Failed(sqlite3* db, int rc) { return Failed(VerdictFor(rc), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)); }

// The first column of the first row as text ("" when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementHandle statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    out.clear();
    if (rc == SQLITE_ROW) {
        // A column that is SQL NULL gives a null pointer and leaves `out` empty, the same as no
        // row.
        if (const unsigned char* text = sqlite3_column_text(raw, 0)) out = reinterpret_cast<const char*>(text);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must outlive the
// step, and the bindings have to be cleared before the caller's view goes away.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // The length is passed as an int. A larger size would not fit, and a negative length tells
    // SQLite to read up to a terminating zero, which a string_view need not have.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // A null pointer would bind SQL NULL; an empty key or value is a real one.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

// Empty may be given our table, Ours is used as it is, and Foreign is turned down through
// ForeignSchema.
enum class SchemaState { Empty, Ours, Foreign };

int ReadSchemaState(sqlite3* db, SchemaState& state) {
    std::string applicationId;
    std::string version;
    std::string objects;
    std::string tableSql;
    int rc = QueryText(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK) rc = QueryText(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) rc = QueryText(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK) {
        // Without such a table there is no row, so `tableSql` stays empty and cannot match
        // kCreateTable.
        rc = QueryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'", tableSql);
    }
    if (rc != SQLITE_OK) return rc;
    // All three must be zero. A database without tables that already bears another program's
    // application id is Foreign, not Empty, and is not taken over.
    if (objects == "0" && applicationId == "0" && version == "0") {
        state = SchemaState::Empty;
    } else if (applicationId == std::to_string(kApplicationId) && version == std::to_string(kSchemaVersion) &&
               objects == "1" && tableSql == kCreateTable) {
        // SQLite keeps the text of the CREATE TABLE statement, and it is compared letter by
        // letter. Even a changed space in kCreateTable would turn existing stores Foreign. The
        // count of 1 also rules out added indexes, views or triggers; a WITHOUT ROWID table has no
        // separate entry for its primary key.
        state = SchemaState::Ours;
    } else {
        state = SchemaState::Foreign;
    }
    return SQLITE_OK;
}

OpenAttempt ForeignSchema() {
    return Failed(Verdict::Damaged, "not a preference store of this game (unexpected schema)");
}

// Creates the table in an empty database. Checks again inside one write transaction so that two
// processes creating the file at once cannot both create it.
OpenAttempt EnsureSchema(DbHandle db) {
    sqlite3* raw = db.get();
    // IMMEDIATE takes the write lock at once. Of two processes starting together, the second waits
    // here for up to the busy timeout, then reads the schema as Ours and creates nothing.
    if (int rc = sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return Failed(raw, rc);
    }
    // The argument is built before the body runs, so the error text is already copied when
    // ROLLBACK replaces the connection's last error. `db` is still owned by this function and is
    // closed when it returns.
    auto fail = [&](OpenAttempt attempt) {
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        return attempt;
    };
    SchemaState state = SchemaState::Foreign;
    if (int rc = ReadSchemaState(raw, state); rc != SQLITE_OK) return fail(Failed(raw, rc));
    if (state == SchemaState::Foreign) return fail(ForeignSchema());
    if (state == SchemaState::Empty) {
        // The table and both stamps are written in the same transaction, so a crash in between
        // leaves an empty database and not a table without its id, which would be read as Foreign.
        const std::string create = std::string(kCreateTable) +
                                   ";PRAGMA application_id = " + std::to_string(kApplicationId) +
                                   ";PRAGMA user_version = " + std::to_string(kSchemaVersion);
        if (int rc = sqlite3_exec(raw, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            return fail(Failed(raw, rc));
        }
    }
    if (int rc = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return fail(Failed(raw, rc));
    }
    return {std::move(db), Verdict::Usable, {}};
}

// Rejects what is plainly not a database before SQLite opens it, so that nothing next to it is touched.
bool HasDatabaseHeader(const std::string& name) {
    // An empty file passes, since SQLite treats it as a new database. The compared 16 bytes are
    // the 15 letters and the terminating zero of the literal; a file of 1 to 15 bytes is rejected.
    std::FILE* file = std::fopen(name.c_str(), "rbe");
    if (file == nullptr) return true;  // missing, or unreadable: SQLite reports the reason
    char header[16] = {};
    const std::size_t read = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    return read == 0 || (read == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0);
}

// Checks an open database and makes it ready for use; `name` is for the log.
OpenAttempt Prepare(DbHandle db, const std::string& name, bool inMemory) {
    sqlite3* raw = db.get();
    // Set before the first query, because even the integrity check can meet a lock held by another
    // process.
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Defensive mode refuses SQL that could corrupt the file on purpose, and the next switch keeps
    // the file's own schema from calling functions not marked harmless. Both are in place before
    // the file's content is read.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Until the file has passed its checks, closing must leave it and its WAL exactly as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // SQLite falls back to read-only access when a file is write-protected and still reports a
    // successful open, so this has to be asked for. The Unwritable verdict sends Open on to
    // CopyIntoMemory.
    if (!inMemory && sqlite3_db_readonly(raw, "main") == 1) return Failed(Verdict::Unwritable, "the file is read-only");

    std::string result;
    if (int check = QueryText(raw, "PRAGMA integrity_check", result); check != SQLITE_OK) return Failed(raw, check);
    if (result != "ok") return Failed(Verdict::Damaged, "integrity check failed: " + result);

    // Reject a foreign database before switching it to WAL, which would rewrite its header.
    SchemaState state = SchemaState::Foreign;
    if (int read = ReadSchemaState(raw, state); read != SQLITE_OK) return Failed(raw, read);
    if (state == SchemaState::Foreign) return ForeignSchema();

    // A refused switch is not an error: SQLite returns the mode that stays in force, so the text
    // is compared. Another mode is logged and accepted. A database in memory cannot use WAL, hence
    // no line for it.
    if (int mode = QueryText(raw, "PRAGMA journal_mode = WAL", result); mode != SQLITE_OK) return Failed(raw, mode);
    if (!inMemory && result != "wal") Log("WAL is not available for " + name + " (journal mode " + result + ")");
    // This setting belongs to the connection and is not saved in the file, so each open must
    // repeat it. In WAL mode FULL syncs the log at each commit.
    if (int sync = sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); sync != SQLITE_OK) {
        return Failed(raw, sync);
    }

    OpenAttempt attempt = EnsureSchema(std::move(db));
    // Once accepted, the file may again have its WAL merged into it when the last connection
    // closes. A failed attempt has no handle left to change.
    if (attempt.db) sqlite3_db_config(attempt.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

OpenAttempt TryOpen(const std::string& name, bool inMemory) {
    if (!inMemory && !HasDatabaseHeader(name)) return Failed(Verdict::Damaged, "not an SQLite database");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a connection even when opening fails, and it must be closed as
    // well, so it is owned before `rc` is tested.
    DbHandle db(raw);
    if (rc != SQLITE_OK) return Failed(raw, rc);
    return Prepare(std::move(db), name, inMemory);
}

// A file name as an SQLite URI ("file:" and the path with its special characters escaped).
std::string FileUri(const std::string& name) {
    std::string uri = "file:";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("/-._~", c) != nullptr) {
            uri += c;
        } else {
            char escaped[4];
            // A space becomes %20 and a question mark %3F; left as it is, the question mark would
            // end the path and begin the URI's parameters. The buffer holds the percent sign, two
            // digits and the terminating zero.
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

// Opens a store read-only and checks it as TryOpen does. Without a -wal file, "immutable" reading
// is exact and needs no -shm file, which a read-only directory cannot take.
OpenAttempt OpenReadOnly(const std::string& name) {
    OpenAttempt attempt = Failed(Verdict::Unavailable, "no way to read it");
    std::error_code ec;
    // Plain read-only access comes first because it takes the WAL into account. The immutable mode
    // ignores a WAL and would miss commits still in it, so it is not tried while a -wal file
    // exists.
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        if (attempt.verdict == Verdict::Damaged) break;
        if (std::strcmp(mode, "?immutable=1") == 0 && fs::exists(name + "-wal", ec)) break;
        sqlite3* raw = nullptr;
        const std::string uri = FileUri(name) + mode;
        int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        DbHandle db(raw);
        if (rc != SQLITE_OK) {
            attempt = Failed(raw, rc);
            continue;
        }
        std::string result;
        if (rc = QueryText(raw, "PRAGMA integrity_check", result); rc != SQLITE_OK) {
            attempt = Failed(raw, rc);
            continue;
        }
        if (result != "ok") return Failed(Verdict::Damaged, "integrity check failed: " + result);
        SchemaState state = SchemaState::Foreign;
        if (rc = ReadSchemaState(raw, state); rc != SQLITE_OK) {
            attempt = Failed(raw, rc);
            continue;
        }
        if (state == SchemaState::Foreign) return ForeignSchema();
        return {std::move(db), Verdict::Usable, {}};
    }
    if (attempt.verdict == Verdict::Unwritable) attempt.verdict = Verdict::Unavailable;  // reading failed too
    return attempt;
}

// The values of a store that cannot be written, copied into a database in memory; the file is left
// as it is.
OpenAttempt CopyIntoMemory(const std::string& name) {
    if (!HasDatabaseHeader(name)) return Failed(Verdict::Damaged, "not an SQLite database");
    OpenAttempt source = OpenReadOnly(name);
    // Handed on unchanged, because Open needs the verdict to tell a damaged file from one that
    // merely could not be read.
    if (!source.db) return source;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle memory(raw);
    if (rc != SQLITE_OK) return Failed(Verdict::Unavailable, sqlite3_errstr(rc));
    // The destination comes first and the source second; an error in starting the backup is
    // recorded on the destination, which is why its message is used.
    sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source.db.get(), "main");
    if (backup == nullptr) return Failed(Verdict::Unavailable, sqlite3_errmsg(raw));
    // -1 copies all remaining pages in one step, so SQLITE_DONE means a whole copy. The backup
    // must be finished before Prepare uses the destination.
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return Failed(Verdict::Unavailable, std::string("copying it: ") + sqlite3_errstr(rc));
    // The copy goes through the same checks as a file. If the source was an empty database, this
    // is also where it gets its table.
    return Prepare(std::move(memory), name, true);
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// Renames `file` and its companions to "<file>.damaged-<unix time>[-n]"; returns the new main path,
// or an empty path with `error` set. Companions go first: a stale WAL left next to a fresh database
// would be replayed into it.
fs::path MoveAside(const fs::path& file, std::string& error) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string stem = ".damaged-" + std::to_string(seconds);
    fs::path target;
    // Looks for a stem that is free for the main file and all companions alike: first
    // ".damaged-<seconds>", then "-1" up to "-999". Renaming may replace an existing file, so an
    // unchecked name could cost an earlier damaged copy.
    for (int attempt = 0;; ++attempt) {
        if (attempt == 1000) {
            error = "no free name to move it to";
            return {};
        }
        target = WithSuffix(file, attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
        std::error_code ec;
        // symlink_status looks at the link itself, so a link that points nowhere also counts as
        // taken.
        bool taken = fs::exists(fs::symlink_status(target, ec));
        for (const char* suffix : kCompanionSuffixes) {
            taken = taken || fs::exists(fs::symlink_status(WithSuffix(target, suffix), ec));
        }
        if (!taken) break;
    }
    std::error_code ec;
    for (const char* suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, WithSuffix(target, suffix), ec);
        if (ec) {
            error = "could not move " + companion.string() + ": " + ec.message();
            return {};
        }
    }
    fs::rename(file, target, ec);
    if (ec) {
        error = "could not move it: " + ec.message();
        return {};
    }
    return target;
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& file) {
    std::error_code ec;
    // A failure here is not handled on its own: opening the file then fails, and with no file to
    // read the store ends up in memory.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    OpenAttempt attempt = TryOpen(file.string(), false);
    bool persistent = attempt.db != nullptr;
    bool readOnly = false;  // its values copied into memory
    if (!persistent && attempt.verdict == Verdict::Unwritable && fs::exists(file, ec)) {
        OpenAttempt copy = CopyIntoMemory(file.string());
        if (copy.db) {
            Log(file.string() + " cannot be written (" + attempt.problem +
                "); its values are read, and changes will not be kept after this run");
            attempt = std::move(copy);
            readOnly = true;
        } else if (copy.verdict == Verdict::Damaged) {
            // Taking over the Damaged verdict makes the branch below move the file aside, although
            // the first attempt called it merely Unwritable.
            attempt = std::move(copy);  // its contents are at fault as well
        } else {
            attempt.problem += "; reading it: " + copy.problem;
        }
    }
    // `persistent` stays false for a copy in memory although a handle exists, so this case has to
    // be kept out of the branches that move or report the file.
    if (readOnly) {
        // Kept as it is, in memory.
    } else if (!persistent && attempt.verdict == Verdict::Damaged && fs::is_regular_file(file, ec)) {
        std::string error;
        // Reached for regular files only, so a directory at this path is not renamed. The old name
        // is free afterwards, and the next TryOpen creates a new file there.
        const fs::path moved = MoveAside(file, error);
        if (!moved.empty()) {
            Log(file.string() + " could not be used (" + attempt.problem + "); moved it to " + moved.string() +
                " and starting from an empty store");
            attempt = TryOpen(file.string(), false);
            persistent = attempt.db != nullptr;
            if (!persistent) Log("a new store at " + file.string() + " could not be made (" + attempt.problem + ")");
        } else {
            Log(file.string() + " could not be used (" + attempt.problem + ") and " + error);
        }
    } else if (!persistent) {
        // Among others, a file locked for longer than the busy timeout ends here; it stays in
        // place and this run goes on without it.
        Log(file.string() + " could not be used (" + attempt.problem + ")");
    }
    if (!persistent && !readOnly) {
        Log("values are kept in memory for this run only");
        attempt = TryOpen(":memory:", true);
    }

    Statements statements;
    if (attempt.db) {
        sqlite3* db = attempt.db.get();
        // The upsert replaces the whole value, type included: setting an int over a string leaves
        // an integer, which FindString no longer returns.
        const std::pair<const char*, sqlite3_stmt**> sql[] = {
            {"SELECT value FROM preferences WHERE key = ?1", &statements.select},
            {"INSERT INTO preferences(key, value) VALUES(?1, ?2) "
             "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
             &statements.upsert},
            {"DELETE FROM preferences WHERE key = ?1", &statements.remove},
        };
        for (const auto& [text, out] : sql) {
            if (sqlite3_prepare_v3(db, text, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) != SQLITE_OK) {
                Log(std::string("could not prepare a statement: ") + sqlite3_errmsg(db));
                // Statements not yet prepared are null, which finalizing ignores. They go before
                // the connection is closed, and the struct is cleared so that the destructor does
                // not finalize them again.
                for (const auto& entry : sql) sqlite3_finalize(*entry.second);
                statements = {};
                attempt.db.reset();
                persistent = false;
                break;
            }
        }
    }
    // Without a database every operation gives defaults: callers never see a failure.
    return std::unique_ptr<SqlitePreferenceStore>(
        new SqlitePreferenceStore(attempt.db.release(), statements, persistent));
}

SqlitePreferenceStore::SqlitePreferenceStore(sqlite3* db, Statements statements, bool persistent)
    : db_(db), statements_(statements), persistent_(persistent) {}

// Statements go first: closing with live ones would leave the connection open until the last was
// finalized. Without a database all four pointers are null, which these calls accept.
SqlitePreferenceStore::~SqlitePreferenceStore() {
    sqlite3_finalize(statements_.select);
    sqlite3_finalize(statements_.upsert);
    sqlite3_finalize(statements_.remove);
    sqlite3_close_v2(db_);
}

void SqlitePreferenceStore::RunWrite(sqlite3_stmt* statement, std::string_view key, bool deleting) {
    // No transaction is open, so the step is one of its own, and SQLITE_DONE means that it has
    // committed.
    if (sqlite3_step(statement) == SQLITE_DONE) {
        Log(storelog::DoneLine(key, deleting));
    } else {
        Log(storelog::FailedLine(key, deleting, sqlite3_errmsg(db_)));
    }
    // Comes after the error text has been read. Resetting makes the shared statement ready for the
    // next call, and clearing drops the pointers to the caller's key and value, which SQLite did
    // not copy.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

bool SqlitePreferenceStore::Bound(sqlite3_stmt* statement, int rc, std::string_view key, bool deleting) {
    if (statement != nullptr && rc == SQLITE_OK) return true;
    Log(storelog::FailedLine(key, deleting, statement ? "key or value too long" : "no database"));
    // If the key was bound and the value then failed, the statement still points at the caller's
    // key.
    if (statement) sqlite3_clear_bindings(statement);
    return false;
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    Log(storelog::SetLine(key, value));
    sqlite3_stmt* upsert = statements_.upsert;
    // Without a statement any code other than SQLITE_OK will do: it skips the second binding, and
    // Bound tells the case by the null statement.
    int rc = upsert ? BindText(upsert, 1, key) : SQLITE_MISUSE;
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, value);
    if (Bound(upsert, rc, key, false)) RunWrite(upsert, key, false);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Log(storelog::SetLine(key, value));
    sqlite3_stmt* upsert = statements_.upsert;
    int rc = upsert ? BindText(upsert, 1, key) : SQLITE_MISUSE;
    if (rc == SQLITE_OK) rc = BindText(upsert, 2, value);
    if (Bound(upsert, rc, key, false)) RunWrite(upsert, key, false);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    Log(storelog::DeleteLine(key));
    sqlite3_stmt* remove = statements_.remove;
    const int rc = remove ? BindText(remove, 1, key) : SQLITE_MISUSE;
    if (Bound(remove, rc, key, true)) RunWrite(remove, key, true);
}

namespace {

// Looks `key` up and hands the value column to `read`; a failed read counts as a missing key.
template <typename Read>
auto Lookup(sqlite3_stmt* select, std::string_view key, Read read) -> decltype(read(select)) {
    // The default result stands for a missing key: false for HasKey, an empty optional for the
    // others. The caller holds the mutex, since the statement is shared.
    decltype(read(select)) result{};
    if (select == nullptr || BindText(select, 1, key) != SQLITE_OK) return result;
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
        // Must run before the reset, which ends the row and makes its text pointer invalid. The
        // reset also ends the read, so that no old snapshot of the database stays in use.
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
    return Lookup(statements_.select, key, [](sqlite3_stmt*) { return true; });
}

std::optional<int> SqlitePreferenceStore::FindInt(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return Lookup(statements_.select, key, [](sqlite3_stmt* row) -> std::optional<int> {
        // Types are not converted: a stored string "42" gives nothing here, and a stored 42 gives
        // nothing in FindString, although HasKey is true for both.
        if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return std::nullopt;
        const sqlite3_int64 value = sqlite3_column_int64(row, 0);
        // SQLite integers have 64 bits. A stored 3000000000 is above INT_MAX, 2147483647 with a
        // 32-bit int, and counts as absent instead of being cut down to another number.
        if (value < INT_MIN || value > INT_MAX) return std::nullopt;
        return static_cast<int>(value);
    });
}

std::optional<std::string> SqlitePreferenceStore::FindString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return Lookup(statements_.select, key, [](sqlite3_stmt* row) -> std::optional<std::string> {
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        // The text is fetched before its size, the order SQLite asks for, as fetching may convert
        // the value. Using the byte count keeps zero bytes inside the string.
        return std::string(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    });
}

}  // namespace st
