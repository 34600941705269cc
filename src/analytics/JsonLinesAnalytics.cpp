/*
 * Turns analytics calls into compact JSON and appends each as one line to a file. Both services
 * build an object, dump it through Compact and hand the text to their own JsonLinesFile, whose
 * mutex keeps lines from different threads whole. A file that fails to open is not tried again,
 * and its later lines are dropped silently.
 */
#include "analytics/JsonLinesAnalytics.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>
#include <type_traits>

#include "runtime/Debug.h"
#include "runtime/LogText.h"

namespace st {

namespace {

// Ad networks hand us arbitrary error text: invalid UTF-8 is replaced rather than thrown on.
std::string Compact(const nlohmann::json& value) {
    // Indent -1 keeps the object on one line, and newlines inside strings are escaped, so an event
    // cannot spread over two lines.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json ToJson(const AnalyticsValue& value) {
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace

JsonLinesFile::JsonLinesFile(std::filesystem::path file) : path_(std::move(file)) {
    std::error_code ec;
    // With an error code a failed creation does not throw; the open below then fails and is
    // logged.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // "e": the descriptor must not leak into processes we launch.
    file_ = std::fopen(path_.c_str(), "ae");
    if (file_ == nullptr) {
        failing_ = true;
        Debug::Log("Analytics: cannot open " + LogText(path_.string()) + ": " + std::strerror(errno));
    }
}

JsonLinesFile::~JsonLinesFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void JsonLinesFile::Append(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (file_ == nullptr) return;
    // The flush belongs to the test because a buffered write can succeed before the disk refuses
    // the data.
    const bool ok = std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF &&
                    std::fflush(file_) == 0;
    // Compared with the last outcome, three failures in a row log once, and the next success logs
    // the recovery.
    if (!ok && !failing_) {
        Debug::Log("Analytics: cannot write " + LogText(path_.string()) + ": " + std::strerror(errno));
    } else if (ok && failing_) {
        Debug::Log("Analytics: writing " + LogText(path_.string()) + " again");
    }
    failing_ = !ok;
    if (!ok) std::clearerr(file_);
}

JsonLinesPrimaryAnalytics::JsonLinesPrimaryAnalytics(const std::filesystem::path& directory)
    : file_(directory / kFileName) {}

void JsonLinesPrimaryAnalytics::LogEvent(std::string_view name) {
    {
        // This lock covers only the counts, so a slow disk write does not hold up Counts.
        std::lock_guard lock(countsMutex_);
        if (auto it = counts_.find(name); it != counts_.end()) {
            ++it->second;
        } else {
            counts_.emplace(std::string(name), 1);
        }
    }
    file_.Append(Compact({{"event", name}}));
}

std::map<std::string, int> JsonLinesPrimaryAnalytics::Counts() const {
    std::lock_guard lock(countsMutex_);
    return {counts_.begin(), counts_.end()};
}

JsonLinesSecondaryAnalytics::JsonLinesSecondaryAnalytics(const std::filesystem::path& directory)
    : file_(directory / kFileName) {}

void JsonLinesSecondaryAnalytics::SetDebugLogging(bool enabled) { debugLogging_ = enabled; }

void JsonLinesSecondaryAnalytics::Initialize(std::string_view apiKey) {
    const bool wellFormed = IsWellFormedAnalyticsKey(apiKey);
    if (!wellFormed) {
        Debug::Log(
            "Analytics: the secondary service's API key is malformed (expected 32 lower-case hex "
            "characters)");
    }
    // A malformed key is recorded as false, and later events are still written.
    Write(Compact({{"initialize", {{"key_well_formed", wellFormed}}}}));
}

void JsonLinesSecondaryAnalytics::LogEvent(std::string_view name, const AnalyticsParams* params) {
    // Stays null without a map, while an empty map becomes {}, so the file tells the two apart.
    nlohmann::json properties = nullptr;
    if (params != nullptr) {
        properties = nlohmann::json::object();
        for (const auto& [key, value] : *params) properties[key] = ToJson(value);
    }
    Write(Compact({{"event", name}, {"properties", std::move(properties)}}));
}

void JsonLinesSecondaryAnalytics::Write(const std::string& line) {
    file_.Append(line);
    if (debugLogging_) Debug::Log("Analytics: " + line);
}

}  // namespace st
