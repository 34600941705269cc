#include "runtime/Debug.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

namespace st {

namespace {
struct DebugState {
    std::mutex mutex;
    std::ofstream file;
    bool echo = true;
    std::function<void(std::string_view)> capture;
};
DebugState& State() {
    static DebugState s;
    return s;
}
}  // namespace

void Debug::Log(std::string_view line) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
        std::cerr.put('\n');
    }
    if (s.file.is_open()) {
        s.file.clear();  // a full disk failed an earlier line: this one may find room
        s.file.write(line.data(), static_cast<std::streamsize>(line.size()));
        s.file.put('\n');
        s.file.flush();
    }
    if (s.capture) s.capture(line);
}

void Debug::SetFile(const std::filesystem::path& file) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    if (!file.empty()) s.file.open(file, std::ios::app);
}

void Debug::SetEcho(bool toStderr) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStderr;
}

void Debug::SetCapture(std::function<void(std::string_view)> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.capture = std::move(sink);
}

}  // namespace st
