#pragma once
// One debug log: plain lines to stderr and, once given one, to a file; tests may capture them.
// Debug's static operations write to the current log: the calling thread's (Scope), else the one
// last made current on any thread (so a worker's lines land with its game's), else the process's.
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string_view>

namespace st {

class DebugLog {
public:
    DebugLog() = default;
    /// Stops being any thread's fallback first, so no worker writes into it as it goes.
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    void Write(std::string_view line);
    /// Appends to `file` from now on (the directory must exist); an empty path closes it.
    void SetFile(const std::filesystem::path& file);
    void SetEcho(bool toStderr);
    /// Every line also goes to `sink` while it is set; nullptr stops it.
    void SetCapture(std::function<void(std::string_view)> sink);

    /// The log a line written now on this thread goes to (see the header's first lines).
    static void WriteCurrent(std::string_view line);
    static DebugLog& Current();
    /// The log of a process that made none of its own.
    static DebugLog& Process();

    /// While alive, `log` is this thread's current log and every other thread's fallback.
    class Scope {
    public:
        explicit Scope(DebugLog& log);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        DebugLog* previous_;
    };

private:
    std::mutex mutex_;
    std::ofstream file_;
    bool echo_ = true;
    std::function<void(std::string_view)> capture_;
};

}  // namespace st
