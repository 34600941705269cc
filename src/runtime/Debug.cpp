/*
 * Static calls forwarded to the current DebugLog, looked up anew on each call, so entering a Scope
 * redirects the very next line.
 */
#include "runtime/Debug.h"

#include "runtime/DebugLog.h"

namespace st {

void Debug::Log(std::string_view line) { DebugLog::WriteCurrent(line); }

void Debug::SetFile(const std::filesystem::path& file) { DebugLog::Current().SetFile(file); }

void Debug::SetEcho(bool toStderr) { DebugLog::Current().SetEcho(toStderr); }

void Debug::SetCapture(std::function<void(std::string_view)> sink) { DebugLog::Current().SetCapture(std::move(sink)); }

}  // namespace st
