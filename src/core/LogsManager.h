#pragma once
// The analytics facade: every event goes to the primary service by name, then to the secondary
// service with its parameters. Never throws; a failing service is contained and logged. With no
// services set it does nothing. The services are the current GameContext's, and not owned: the
// application keeps them alive until it clears them.
#include <optional>
#include <string_view>

#include "analytics/Analytics.h"

namespace st {

class LogsManager {
public:
    static void LogEvent(std::string_view name, std::optional<AnalyticsParams> parameters = std::nullopt);
    /// Either may be null; call with nulls before destroying the services.
    static void SetServices(PrimaryAnalyticsService* primary, SecondaryAnalyticsService* secondary);
    /// The secondary service's shared instance, for its set-up; null when none is set.
    static SecondaryAnalyticsService* Secondary();
};

}  // namespace st
