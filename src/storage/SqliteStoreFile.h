#pragma once
// Opening the preference store's SQLite file: its checks (header, integrity, schema), WAL with full
// sync, a read-only copy into memory for a file that cannot be written, and moving a damaged file
// aside with its companions. Only for storage's own use.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

namespace st::sqlitefile {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

enum class Verdict {
    Usable,
    Damaged,      // the file itself is at fault: it may be moved aside
    Unwritable,   // the file or its directory cannot be written: read it, and keep it as it is
    Unavailable,  // locked, out of memory, a full disk or an I/O error: the file may be fine
};

struct OpenAttempt {
    DbHandle db;
    Verdict verdict = Verdict::Usable;
    std::string problem;
};

/// Opens (or creates) the store at `name` for writing, checked and with the table made.
OpenAttempt OpenForWriting(const std::string& name);
/// The values of the store at `name`, copied into a database in memory; the file is left as it is.
OpenAttempt CopyIntoMemory(const std::string& name);
/// Renames `file` and its companions to "<file>.damaged-<unix time>[-n]"; returns the new main
/// path, or an empty path with `error` set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error);
/// True for results that say the disk or the file refused, not that the write itself was wrong.
bool IsRefusal(int rc);

}  // namespace st::sqlitefile
