/*
 * Gives each requested step its verdict, from the script if there is one, otherwise from a seeded
 * generator.
 */
#include "adnetworks/AdOutcomes.h"

#include <string>

namespace st {

AdOutcomes::AdOutcomes(const AdNetworkConfig& config, std::uint64_t salt)
    : script_(config.script),
      loadFailRate_(config.loadFailRate),
      showFailRate_(config.showFailRate),
      latency_(config.latencySeconds),
      random_(config.seed ^ salt) {}

AdVerdict AdOutcomes::Decide(AdStepKind kind, std::string_view adUnitId) {
    if (script_) return script_(AdStep{kind, std::string(adUnitId)});
    // With a configured latency of 1 second, a draw of 0.5 gives 0.6. Load and Show draw a second
    // time for the outcome, so under one seed the results depend on the order of requests.
    const double latency = latency_ * (0.2 + 0.8 * random_.Value());
    switch (kind) {
        case AdStepKind::Initialize: return AdVerdict::Succeed(latency);
        case AdStepKind::Load:
            if (random_.Value() < loadFailRate_) return AdVerdict::Fail("No fill", latency);
            return AdVerdict::Succeed(latency);
        case AdStepKind::Show:
            if (random_.Value() < showFailRate_)
                return AdVerdict::Fail("The video player could not play the ad", latency);
            return AdVerdict::Succeed(latency);
    }
    return AdVerdict::Succeed(latency);
}

}  // namespace st
