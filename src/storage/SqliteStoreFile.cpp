#include "storage/SqliteStoreFile.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "runtime/Debug.h"

namespace st::sqlitefile {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x53545046;  // "STPF": tells our files from other SQLite databases
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;
// STRICT keeps an ANY column's value exactly as bound, so the string "42" never turns into 42.
constexpr const char* kCreateTable =
    "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

void Log(const std::string& line) { Debug::Log("Preferences: " + line); }

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Only what SQLite finds wrong in the file's own bytes is damage; a disk that refuses to write or a
// lock says nothing about the values in it.
Verdict VerdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT: return Verdict::Damaged;
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: return Verdict::Unwritable;
        default: return Verdict::Unavailable;
    }
}

OpenAttempt Failed(Verdict verdict, std::string problem) { return {nullptr, verdict, std::move(problem)}; }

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
        if (const unsigned char* text = sqlite3_column_text(raw, 0)) out = reinterpret_cast<const char*>(text);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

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
        rc = QueryText(db, "SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'", tableSql);
    }
    if (rc != SQLITE_OK) return rc;
    if (objects == "0" && applicationId == "0" && version == "0") {
        state = SchemaState::Empty;
    } else if (applicationId == std::to_string(kApplicationId) && version == std::to_string(kSchemaVersion) &&
               objects == "1" && tableSql == kCreateTable) {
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
    if (int rc = sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return Failed(raw, rc);
    }
    auto fail = [&](OpenAttempt attempt) {
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        return attempt;
    };
    SchemaState state = SchemaState::Foreign;
    if (int rc = ReadSchemaState(raw, state); rc != SQLITE_OK) return fail(Failed(raw, rc));
    if (state == SchemaState::Foreign) return fail(ForeignSchema());
    if (state == SchemaState::Empty) {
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
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Until the file has passed its checks, closing must leave it and its WAL exactly as found.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    if (!inMemory && sqlite3_db_readonly(raw, "main") == 1) return Failed(Verdict::Unwritable, "the file is read-only");

    std::string result;
    if (int check = QueryText(raw, "PRAGMA integrity_check", result); check != SQLITE_OK) return Failed(raw, check);
    if (result != "ok") return Failed(Verdict::Damaged, "integrity check failed: " + result);

    // Reject a foreign database before switching it to WAL, which would rewrite its header.
    SchemaState state = SchemaState::Foreign;
    if (int read = ReadSchemaState(raw, state); read != SQLITE_OK) return Failed(raw, read);
    if (state == SchemaState::Foreign) return ForeignSchema();

    if (int mode = QueryText(raw, "PRAGMA journal_mode = WAL", result); mode != SQLITE_OK) return Failed(raw, mode);
    if (!inMemory && result != "wal") Log("WAL is not available for " + name + " (journal mode " + result + ")");
    if (int sync = sqlite3_exec(raw, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); sync != SQLITE_OK) {
        return Failed(raw, sync);
    }

    OpenAttempt attempt = EnsureSchema(std::move(db));
    if (attempt.db) sqlite3_db_config(attempt.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return attempt;
}

OpenAttempt TryOpen(const std::string& name, bool inMemory) {
    if (!inMemory && !HasDatabaseHeader(name)) return Failed(Verdict::Damaged, "not an SQLite database");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            uri += escaped;
        }
    }
    return uri;
}

// Opens a store read-only and checks it as TryOpen does. Without a -wal file's frames, "immutable" reading
// is exact and needs no -shm file, which a read-only directory cannot take.
OpenAttempt OpenReadOnly(const std::string& name) {
    OpenAttempt attempt = Failed(Verdict::Unavailable, "no way to read it");
    std::error_code ec;
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        if (attempt.verdict == Verdict::Damaged) break;
        // An empty -wal, as a failed open on a full disk leaves, holds nothing the main file lacks.
        if (std::strcmp(mode, "?immutable=1") == 0 && fs::exists(name + "-wal", ec) &&
            fs::file_size(name + "-wal", ec) != 0)
            break;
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

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

}  // namespace

OpenAttempt OpenForWriting(const std::string& name) { return TryOpen(name, false); }

bool IsRefusal(int rc) {
    const int primary = rc & 0xff;
    return primary != SQLITE_TOOBIG && primary != SQLITE_MISUSE && primary != SQLITE_RANGE;
}

OpenAttempt CopyIntoMemory(const std::string& name) {
    if (!HasDatabaseHeader(name)) return Failed(Verdict::Damaged, "not an SQLite database");
    OpenAttempt source = OpenReadOnly(name);
    if (!source.db) return source;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbHandle memory(raw);
    if (rc != SQLITE_OK) return Failed(Verdict::Unavailable, sqlite3_errstr(rc));
    sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source.db.get(), "main");
    if (backup == nullptr) return Failed(Verdict::Unavailable, sqlite3_errmsg(raw));
    rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) return Failed(Verdict::Unavailable, std::string("copying it: ") + sqlite3_errstr(rc));
    return Prepare(std::move(memory), name, true);
}

// Companions go first: a stale WAL left next to a fresh database would be replayed into it.
fs::path MoveAside(const fs::path& file, std::string& error) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string stem = ".damaged-" + std::to_string(seconds);
    fs::path target;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 1000) {
            error = "no free name to move it to";
            return {};
        }
        target = WithSuffix(file, attempt == 0 ? stem : stem + "-" + std::to_string(attempt));
        std::error_code ec;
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

}  // namespace st::sqlitefile
