#pragma once
// The runtime's debug log: plain lines to stderr and to a file in the data directory. Each
// operation acts on the current DebugLog (one per game). Safe to call from any thread; tests may
// capture the lines instead.
#include <filesystem>
#include <functional>
#include <string_view>

namespace st {

class Debug {
public:
    static void Log(std::string_view line);

    /// Appends to `file` from now on (the directory must exist); an empty path closes it.
    static void SetFile(const std::filesystem::path& file);
    static void SetEcho(bool toStderr);
    /// Every line also goes to `sink` while it is set (tests); pass nullptr to stop.
    static void SetCapture(std::function<void(std::string_view)> sink);
};

}  // namespace st
