#pragma once
// The parameter maps of the advertising analytics events: "type", and "error" where one is told.
#include <string>

#include "analytics/Analytics.h"

namespace st {

inline AnalyticsParams AdTypeParams(std::string type) { return {{"type", std::move(type)}}; }

inline AnalyticsParams AdErrorParams(std::string type, std::string error) {
    return {{"type", std::move(type)}, {"error", std::move(error)}};
}

}  // namespace st
