#include "runtime/DebugLog.h"

#include <iostream>

namespace st {

namespace {

thread_local DebugLog* tCurrent = nullptr;

// The log last made current on any thread, for threads that have none of their own. Guarded by
// its mutex, which a writer holds for the whole line so that the log cannot go meanwhile.
struct Fallback {
    std::mutex mutex;
    DebugLog* log = nullptr;
};

Fallback& TheFallback() {
    static Fallback fallback;
    return fallback;
}

void SetFallback(DebugLog* log) {
    Fallback& f = TheFallback();
    std::lock_guard lock(f.mutex);
    f.log = log;
}

}  // namespace

DebugLog::~DebugLog() {
    Fallback& f = TheFallback();
    std::lock_guard lock(f.mutex);
    if (f.log == this) f.log = nullptr;
}

void DebugLog::Write(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
        std::cerr.put('\n');
    }
    if (file_.is_open()) {
        file_.clear();  // a full disk failed an earlier line: this one may find room
        file_.write(line.data(), static_cast<std::streamsize>(line.size()));
        file_.put('\n');
        file_.flush();
    }
    if (capture_) capture_(line);
}

void DebugLog::SetFile(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    if (file_.is_open()) file_.close();
    if (!file.empty()) file_.open(file, std::ios::app);
}

void DebugLog::SetEcho(bool toStderr) {
    std::lock_guard lock(mutex_);
    echo_ = toStderr;
}

void DebugLog::SetCapture(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(mutex_);
    capture_ = std::move(sink);
}

void DebugLog::WriteCurrent(std::string_view line) {
    if (tCurrent) return tCurrent->Write(line);
    Fallback& f = TheFallback();
    std::lock_guard lock(f.mutex);
    (f.log ? *f.log : Process()).Write(line);
}

DebugLog& DebugLog::Current() {
    if (tCurrent) return *tCurrent;
    Fallback& f = TheFallback();
    std::lock_guard lock(f.mutex);
    return f.log ? *f.log : Process();
}

DebugLog& DebugLog::Process() {
    static DebugLog log;
    return log;
}

DebugLog::Scope::Scope(DebugLog& log) : previous_(tCurrent) {
    tCurrent = &log;
    SetFallback(&log);
}

DebugLog::Scope::~Scope() {
    tCurrent = previous_;
    if (previous_) SetFallback(previous_);
}

}  // namespace st
