// sticktower_store_check DATA_DIR: after a crash, does the store in DATA_DIR open as the game
// opens it, and does every key hold a value its debug log allows? Prints one line and exits with
// 0 (it does, or nothing was written yet: no log and no store), 1 (a value was lost or never
// logged), 2 (the store cannot be opened: corruption), or 3 (a store without a readable log).
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

#include "crash/WriteLogReader.h"
#include "runtime/Debug.h"
#include "storage/SqlitePreferenceStore.h"
#include "storage/StoreWriteLog.h"

namespace fs = std::filesystem;
using st::test::LoggedValue;

namespace {

// main asks this after the open, so a file that appears under this name during the open counts
// too.
bool HasDamagedFile(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) return true;
    }
    return false;
}

// Every row, read read-only after the game's own open has passed.
bool ReadRows(const fs::path& file, std::map<std::string, LoggedValue>& rows, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails. It carries the message and
        // still has to be closed; closing null does nothing.
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* select = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &select, nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW) {
        LoggedValue value;
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (sqlite3_column_type(select, 1) == SQLITE_INTEGER) {
            value = {LoggedValue::Kind::Int, sqlite3_column_int64(select, 1), {}};
        } else {
            // The text is fetched before its byte count, so the count is that of the UTF-8 form
            // and a NUL inside the string does not shorten it. A NULL value reads as the empty
            // string.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            value = {LoggedValue::Kind::String, 0,
                     std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 1)))};
        }
        rows[key] = value;
    }
    // Only SQLITE_DONE means that the whole table was read. An error halfway must fail here, or
    // the rows read so far would pass for all of them. The message belongs to the connection, so
    // it is copied before the close.
    ok = ok && rc == SQLITE_DONE;
    if (!ok) why = sqlite3_errmsg(db);
    sqlite3_finalize(select);
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: sticktower_store_check DATA_DIR\n";
        return 3;
    }
    const fs::path dir = argv[1];
    // A kill before the game made its directory, its log or its store: nothing was written yet.
    std::error_code ec;
    if (!fs::exists(dir / "debug.log", ec) && !fs::exists(dir / "prefs.db", ec)) {
        std::cout << "ok keys=0 writes=0 cut_short=0 (nothing written yet)\n";
        return 0;
    }
    std::ifstream log(dir / "debug.log");
    if (!log) {
        std::cout << "nolog cannot read " << (dir / "debug.log").string() << '\n';
        return 3;
    }
    st::test::WriteLogReader reader;
    for (std::string line; std::getline(log, line);) reader.Feed(line);
    if (!reader.Errors().empty()) {
        std::cout << "nolog unreadable record: " << reader.Errors().front() << '\n';
        return 3;
    }

    st::Debug::SetEcho(false);
    std::string opening;
    st::Debug::SetCapture([&](std::string_view line) { opening += std::string(line) + "; "; });
    const fs::path file = dir / "prefs.db";
    const bool persistent = st::SqlitePreferenceStore::Open(file)->IsSaving();
    st::Debug::SetCapture(nullptr);
    std::map<std::string, LoggedValue> rows;
    std::string why;
    if (!persistent || HasDamagedFile(dir) || !ReadRows(file, rows, why)) {
        std::cout << "corrupt " << opening << why << '\n';
        return 2;
    }

    auto allowed = reader.Allowed();
    for (const auto& [key, value] : rows) allowed.try_emplace(key, std::vector<LoggedValue>{LoggedValue{}});
    int lost = 0;
    for (const auto& [key, values] : allowed) {
        const auto row = rows.find(key);
        const LoggedValue actual = row == rows.end() ? LoggedValue{} : row->second;
        if (std::find(values.begin(), values.end(), actual) != values.end()) continue;
        std::cout << (lost++ ? "; " : "lost ") << st::storelog::Quote(key) << " holds " << actual.Describe()
                  << ", the log allows";
        for (const LoggedValue& v : values) std::cout << ' ' << v.Describe();
    }
    if (lost) {
        std::cout << '\n';
        return 1;
    }
    std::cout << "ok keys=" << allowed.size() << " writes=" << reader.Finished() << " cut_short=" << reader.CutShort()
              << '\n';
    return 0;
}
