#pragma once
// Reads the store's write records from a debug log (storage/StoreWriteLog.h) and works out, for
// each key, which values the store may hold: the last finished write's, or also that of a write
// that a crash cut short. A key never written must be absent.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace st::test {

struct LoggedValue {
    enum class Kind { Absent, Int, String } kind = Kind::Absent;
    long long number = 0;
    std::string text;

    bool operator==(const LoggedValue&) const = default;
    std::string Describe() const;
};

class WriteLogReader {
public:
    /// Takes one line of the debug log; lines that are not write records are skipped.
    void Feed(std::string_view line);

    /// Per key written, every value the store may hold now. Keys whose values were hidden are left out.
    std::map<std::string, std::vector<LoggedValue>> Allowed() const;
    /// Writes that began and never finished (one at most per crash).
    int CutShort() const;
    int Finished() const { return finished_; }
    /// Records that make no sense (a finish without its start, an unreadable line): the log is unusable.
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    struct Write {
        std::string key;
        std::optional<LoggedValue> value;  // none: hidden
    };
    void CutPending();

    std::map<std::string, std::optional<LoggedValue>> finished_values_;
    std::map<std::string, std::vector<std::optional<LoggedValue>>> maybe_;
    std::optional<Write> pending_;
    int finished_ = 0;
    int cutShort_ = 0;
    std::vector<std::string> errors_;
};

}  // namespace st::test
