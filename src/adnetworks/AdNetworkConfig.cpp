/*
 * Builds a network's settings from command-line numbers, replacing unusable ones.
 */
#include "adnetworks/AdNetworkConfig.h"

#include <algorithm>
#include <cmath>

namespace st {

namespace {
// NaN is tested first because clamp would let it through.
double Fraction(double f) { return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0); }
}  // namespace

AdNetworkConfig AdNetworkConfig::FromOptions(double loadFail, double showFail, double latency, std::uint64_t seed) {
    AdNetworkConfig config;
    config.loadFailRate = Fraction(loadFail);
    config.showFailRate = Fraction(showFail);
    // NaN keeps the default of 1 second; -2 becomes 0.
    config.latencySeconds = std::isnan(latency) ? config.latencySeconds : std::max(0.0, latency);
    config.seed = seed;
    return config;
}

}  // namespace st
