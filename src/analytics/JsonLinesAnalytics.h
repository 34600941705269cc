#pragma once
// Local analytics sinks: each service appends one compact JSON object per line to its own file in a
// directory, flushed per line. Safe to call from any thread; a file that cannot be written costs
// the events, never the caller.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "analytics/Analytics.h"

namespace st {

/// Appends whole lines to one file; shared by the two services below.
class JsonLinesFile {
public:
    explicit JsonLinesFile(std::filesystem::path file);
    ~JsonLinesFile();
    JsonLinesFile(const JsonLinesFile&) = delete;
    JsonLinesFile& operator=(const JsonLinesFile&) = delete;

    /// Writes `line` and a newline and flushes; failures go to the debug log once per outage.
    void Append(std::string_view line);

private:
    std::mutex mutex_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failing_ = false;
};

/// Writes {"event": name}. Also counts events by name for the run report.
class JsonLinesPrimaryAnalytics final : public PrimaryAnalyticsService {
public:
    static constexpr const char* kFileName = "analytics-primary.jsonl";

    explicit JsonLinesPrimaryAnalytics(const std::filesystem::path& directory);
    void LogEvent(std::string_view name) override;

    /// Events logged through this instance, by name, whether or not their line could be written.
    std::map<std::string, int> Counts() const;

private:
    JsonLinesFile file_;
    mutable std::mutex countsMutex_;
    std::map<std::string, int, std::less<>> counts_;
};

/// Writes {"event": name, "properties": {...} or null}, values keeping their JSON types.
/// Initialize writes {"initialize": {"key_well_formed": bool}}: the key itself never leaves it.
/// With debug logging on, each line also goes to the debug log.
class JsonLinesSecondaryAnalytics final : public SecondaryAnalyticsService {
public:
    static constexpr const char* kFileName = "analytics-secondary.jsonl";

    explicit JsonLinesSecondaryAnalytics(const std::filesystem::path& directory);
    void SetDebugLogging(bool enabled) override;
    void Initialize(std::string_view apiKey) override;
    void LogEvent(std::string_view name, const AnalyticsParams* params) override;

private:
    void Write(const std::string& line);

    JsonLinesFile file_;
    std::atomic<bool> debugLogging_{false};
};

}  // namespace st
