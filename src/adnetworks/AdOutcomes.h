#pragma once
// Decides each step of a simulated network from its config: by the script, or at random at the
// configured rates with a latency between a fifth of the configured one and all of it.
// Main thread only.
#include <cstdint>
#include <string_view>

#include "adnetworks/AdNetworkConfig.h"
#include "runtime/Random.h"

namespace st {

class AdOutcomes {
public:
    AdOutcomes(const AdNetworkConfig& config, std::uint64_t salt);
    AdVerdict Decide(AdStepKind kind, std::string_view adUnitId);

private:
    AdScript script_;
    double loadFailRate_;
    double showFailRate_;
    double latency_;
    Random random_;
};

}  // namespace st
