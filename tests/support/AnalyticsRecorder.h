#pragma once
// An in-memory stand-in for both analytics services, for tests. Records every call in order; the
// API key is kept only as a hash so that a failing assertion can never print it. Single-threaded.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Analytics.h"

namespace st {

class AnalyticsRecorder final : public PrimaryAnalyticsService, public SecondaryAnalyticsService {
public:
    struct SecondaryEvent {
        std::string name;
        std::optional<AnalyticsParams> params;  // nullopt: logged without a map
    };
    struct InitCall {
        bool keyWellFormed;
        bool debugLogging;  // the debug flag at the time of the call
        std::size_t keyHash;
    };

    void LogEvent(std::string_view name) override;  // primary
    void SetDebugLogging(bool enabled) override;
    void Initialize(std::string_view apiKey) override;
    void LogEvent(std::string_view name, const AnalyticsParams* params) override;  // secondary

    const std::vector<std::string>& PrimaryEvents() const { return primary_; }
    const std::vector<SecondaryEvent>& SecondaryEvents() const { return secondary_; }
    const std::vector<InitCall>& InitCalls() const { return inits_; }
    bool DebugLogging() const { return debugLogging_; }
    /// True if the latest Initialize received exactly `apiKey`.
    bool InitializedWith(std::string_view apiKey) const;

    /// Every call in order, e.g. "primary GoToShop", "secondary GoToShop", "debug on", "initialize".
    const std::vector<std::string>& Calls() const { return calls_; }
    void Clear();

private:
    std::vector<std::string> primary_;
    std::vector<SecondaryEvent> secondary_;
    std::vector<InitCall> inits_;
    std::vector<std::string> calls_;
    bool debugLogging_ = false;
};

}  // namespace st
