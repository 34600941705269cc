#pragma once
// Both simulated networks in scripted mode on a stepped clock on the test's runtime, a
// presenter, the analytics recorder and the debug log captured. Outcomes come from per-unit
// queues (empty: success at once). Step() moves the networks' clocks with the frames, as the
// game does; Settle() runs the workers and the main thread until both are quiet, moving the
// networks' clocks on as far as that takes, without frames.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "WorldFixture.h"
#include "adnetworks/SimulatedAdNetworkA.h"
#include "adnetworks/SimulatedAdNetworkB.h"
#include "ads/AdPresenter.h"
#include "core/LogsManager.h"
#include "runtime/Debug.h"
#include "support/AnalyticsRecorder.h"

namespace st::test {

struct AdOutcomeQueues {
    std::map<std::string, std::deque<AdVerdict>> loads;
    std::map<std::string, std::deque<AdVerdict>> shows;
    std::deque<AdVerdict> initializations;
    std::function<void(const AdStep&)> seen;  // told of every step as the network is asked for it

    AdVerdict Next(const AdStep& step) {
        if (seen) seen(step);
        std::deque<AdVerdict>& queue = step.kind == AdStepKind::Initialize ? initializations
                                       : step.kind == AdStepKind::Load     ? loads[step.adUnitId]
                                                                           : shows[step.adUnitId];
        if (queue.empty()) return AdVerdict::Succeed();
        AdVerdict verdict = queue.front();
        queue.pop_front();
        return verdict;
    }
};

inline AdNetworkConfig ScriptedConfig(const std::shared_ptr<AdOutcomeQueues>& queues) {
    AdNetworkConfig config;
    config.interstitialSeconds = 0.05;  // three frames
    config.rewardedSeconds = 0.1;       // six frames
    config.rewardType = "Gems";
    config.rewardAmount = 2.5;
    config.script = [queues](const AdStep& step) { return queues->Next(step); };
    config.steppedClock = true;
    return config;
}

/// An analytics event as "Name key=value key=value" (keys in order), for readable comparisons.
inline std::string EventText(const AnalyticsRecorder::SecondaryEvent& e) {
    std::string text = e.name;
    if (!e.params) return text;
    for (const auto& [key, value] : *e.params) {
        text += " " + key + "=";
        if (const auto* s = std::get_if<std::string>(&value))
            text += *s;
        else if (const auto* i = std::get_if<std::int32_t>(&value))
            text += std::to_string(*i);
        else
            text += std::get<bool>(value) ? "true" : "false";
    }
    return text;
}

class AdTest : public WorldTest {
protected:
    AdTest()
        : aOutcomes(std::make_shared<AdOutcomeQueues>()),
          bOutcomes(std::make_shared<AdOutcomeQueues>()),
          networkA(ScriptedConfig(aOutcomes), runtime.mainThread()),
          networkB(ScriptedConfig(bOutcomes), runtime.mainThread()) {}

    void SetUp() override {
        LogsManager::SetServices(&recorder, &recorder);
        Debug::SetEcho(false);
        Debug::SetCapture([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        runtime.ResetWorld();  // the scene goes while the networks still stand, as in the game
        Debug::SetCapture(nullptr);
        Debug::SetEcho(true);
        LogsManager::SetServices(nullptr, nullptr);
    }

    /// An object "Ads" with the presenter and the manager, wired to both networks.
    template <class Manager>
    Manager& AddManager() {
        auto& object = world().CreateObject("Ads");
        auto& shown = object.AddComponent<AdPresenter>();
        shown.NetworkA = &networkA;
        shown.NetworkB = &networkB;
        presenter = &shown;
        auto& manager = object.AddComponent<Manager>();
        if constexpr (requires { manager.NetworkA; }) manager.NetworkA = &networkA;
        if constexpr (requires { manager.NetworkB; }) manager.NetworkB = &networkB;
        return manager;
    }

    /// Frames, each followed by the networks' clocks, as in the game.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            WorldTest::Step();
            networkA.Advance(kFrameSeconds);
            networkB.Advance(kFrameSeconds);
        }
    }
    /// Until the workers have posted everything and the main thread has run it all.
    void Settle() {
        do {
            networkA.AdvanceUntilIdle();
            networkB.AdvanceUntilIdle();
        } while (runtime.mainThread().Drain() > 0);
    }
    /// Runs every report due by the networks' time now; their clocks stay where they are.
    void Deliver() {
        do {
            networkA.WaitIdle();
            networkB.WaitIdle();
        } while (runtime.mainThread().Drain() > 0);
    }
    /// Frames until the ad on screen has played out and every report it caused has run.
    void PlayOut(int maxFrames = 600) {
        Settle();
        for (int i = 0; i < maxFrames && presenter->Showing(); ++i) Step();
        Settle();
    }

    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const auto& e : recorder.SecondaryEvents()) out.push_back(EventText(e));
        return out;
    }
    int CountEvents(const std::string& text) const {
        int n = 0;
        for (const auto& e : Events()) n += e == text;
        return n;
    }
    int CountLines(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) n += l == text;
        return n;
    }
    /// Index of the first captured line equal to `text`, or -1.
    int LineIndex(const std::string& text) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == text) return static_cast<int>(i);
        return -1;
    }

    static constexpr double kFrameSeconds = 1.0f / 60.0f;  // the frame time, as the game passes it on

    std::shared_ptr<AdOutcomeQueues> aOutcomes;
    std::shared_ptr<AdOutcomeQueues> bOutcomes;
    SimulatedAdNetworkA networkA;
    SimulatedAdNetworkB networkB;
    AnalyticsRecorder recorder;
    std::vector<std::string> lines;
    AdPresenter* presenter = nullptr;
};

/// What a caller of showRewardAd saw, on which thread it ran, and which thread had posted the
/// network's report that ran it (when `poster` is set).
struct RewardProbe {
    int completed = 0;
    int errors = 0;
    std::vector<std::thread::id> threads;
    std::vector<std::thread::id> posters;
    std::function<std::thread::id()> poster;

    std::function<void()> OnComplete() {
        return [this] {
            ++completed;
            Note();
        };
    }
    std::function<void()> OnError() {
        return [this] {
            ++errors;
            Note();
        };
    }

private:
    void Note() {
        threads.push_back(std::this_thread::get_id());
        if (poster) posters.push_back(poster());
    }
};

}  // namespace st::test
