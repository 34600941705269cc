/*
 * Stores each logged event and Initialize twice: as typed data, and as a line in one shared text
 * list that keeps the order across both services.
 */
#include "support/AnalyticsRecorder.h"

#include <functional>

namespace st {

void AnalyticsRecorder::LogEvent(std::string_view name) {
    primary_.emplace_back(name);
    calls_.push_back("primary " + std::string(name));
}

void AnalyticsRecorder::SetDebugLogging(bool enabled) {
    debugLogging_ = enabled;
    calls_.push_back(enabled ? "debug on" : "debug off");
}

void AnalyticsRecorder::Initialize(std::string_view apiKey) {
    // The flag is copied, so a later SetDebugLogging leaves this entry as it was.
    inits_.push_back({IsWellFormedAnalyticsKey(apiKey), debugLogging_, std::hash<std::string_view>{}(apiKey)});
    calls_.emplace_back("initialize");
}

void AnalyticsRecorder::LogEvent(std::string_view name, const AnalyticsParams* params) {
    // A null map stays distinct from an empty one, and the copy outlasts the caller's map.
    secondary_.push_back({std::string(name), params ? std::optional<AnalyticsParams>(*params) : std::nullopt});
    calls_.push_back("secondary " + std::string(name));
}

bool AnalyticsRecorder::InitializedWith(std::string_view apiKey) const {
    return !inits_.empty() && inits_.back().keyHash == std::hash<std::string_view>{}(apiKey);
}

void AnalyticsRecorder::Clear() {
    primary_.clear();
    secondary_.clear();
    inits_.clear();
    calls_.clear();
    debugLogging_ = false;
}

}  // namespace st
