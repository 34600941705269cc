#pragma once
// The two analytics services one game's LogsManager reports to; not owned, either may be null.
#include <atomic>

#include "analytics/Analytics.h"

namespace st {

struct AnalyticsServices {
    std::atomic<PrimaryAnalyticsService*> primary{nullptr};
    std::atomic<SecondaryAnalyticsService*> secondary{nullptr};
};

}  // namespace st
