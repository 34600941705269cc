#pragma once
// The two analytics services the game reports to: the primary takes event names, the secondary
// event names with typed properties and needs an API key. Back ends live behind these interfaces.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace st {

using AnalyticsValue = std::variant<std::string, std::int32_t, bool>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class PrimaryAnalyticsService {
public:
    virtual ~PrimaryAnalyticsService() = default;
    virtual void LogEvent(std::string_view name) = 0;
};

class SecondaryAnalyticsService {
public:
    virtual ~SecondaryAnalyticsService() = default;
    /// Turns the service's own diagnostics in the debug log on or off.
    virtual void SetDebugLogging(bool enabled) = 0;
    /// `apiKey` is a secret: implementations never log, show or store it in the clear.
    virtual void Initialize(std::string_view apiKey) = 0;
    /// `params` is null for an event without properties.
    virtual void LogEvent(std::string_view name, const AnalyticsParams* params) = 0;
};

/// A secondary service key is 32 lower-case hexadecimal characters.
inline bool IsWellFormedAnalyticsKey(std::string_view key) {
    if (key.size() != 32) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace st
