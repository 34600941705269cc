#pragma once
// Settings of a simulated ad network: fault rates, latency and ad lengths from the command
// line, or a script that decides every outcome (tests). One config per network instance.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace st {

enum class AdStepKind { Initialize, Load, Show };

/// A request whose outcome the network has to decide.
struct AdStep {
    AdStepKind kind;
    std::string adUnitId;  // empty for Initialize
};

/// How a step turns out, and after how many seconds of the network's clock it is reported.
struct AdVerdict {
    bool ok = true;
    std::string message;  // the network's text when it fails
    double latencySeconds = 0;

    static AdVerdict Succeed(double latencySeconds = 0) { return {true, {}, latencySeconds}; }
    static AdVerdict Fail(std::string message, double latencySeconds = 0) {
        return {false, std::move(message), latencySeconds};
    }
};

/// Decides each step, on the main thread, at the moment it is requested.
using AdScript = std::function<AdVerdict(const AdStep&)>;

struct AdNetworkConfig {
    double loadFailRate = 0.0;    // --ad-load-fail, 0..1
    double showFailRate = 0.0;    // --ad-show-fail, 0..1
    double latencySeconds = 1.0;  // --ad-latency: each step takes between a fifth of it and all of it
    double interstitialSeconds = 5.0;
    double rewardedSeconds = 15.0;
    std::uint64_t seed = 0;
    /// Headless runs: the network's time moves only by its Advance(), called once a frame with
    /// the frame's time, so that every report lands in the same frame on every run.
    bool steppedClock = false;

    // Network A: what a watched rewarded ad grants.
    std::string rewardType = "Gems";
    double rewardAmount = 1.0;
    // Network B: the units its dashboard sets up as rewarded (longer, and flagged so on screen).
    std::vector<std::string> rewardedAdUnits = {"Android_Rewarded", "iOS_Rewarded"};

    /// When set, it decides every step and its latency; the rates and latency above are unused.
    AdScript script;

    /// The command line's fault settings: rates clamped to [0, 1], latency to at least 0.
    static AdNetworkConfig FromOptions(double loadFail, double showFail, double latency, std::uint64_t seed);
};

}  // namespace st
