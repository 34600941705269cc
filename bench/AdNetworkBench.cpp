// The simulated networks' clock step, once a frame on headless runs: a frame with nothing due
// (the usual one), one with a report pending far ahead, one that hands a report over, and a
// whole idle headless frame around them. CPU is the whole process's, so that a worker woken
// for nothing counts.
#include <benchmark/benchmark.h>

#include "TestHelpers.h"
#include "adnetworks/SimulatedAdNetworkB.h"
#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "runtime/MainThreadQueue.h"

namespace st {
namespace {

constexpr double kFrame = 1.0 / 60.0;

AdNetworkConfig Stepped(double latencySeconds) {
    AdNetworkConfig config = AdNetworkConfig::FromOptions(0.0, 0.0, latencySeconds, 1);
    config.steppedClock = true;
    return config;
}

void BM_AdvanceWithNothingRequested(benchmark::State& state) {
    MainThreadQueue main;
    SimulatedAdNetworkB network(Stepped(1.0), main);
    for (auto _ : state) network.Advance(kFrame);
}
BENCHMARK(BM_AdvanceWithNothingRequested)->MeasureProcessCPUTime();

void BM_AdvanceWithAReportFarAhead(benchmark::State& state) {
    MainThreadQueue main;
    SimulatedAdNetworkB network(Stepped(1e9), main);
    network.Load("unit", nullptr);
    for (auto _ : state) network.Advance(kFrame);
    benchmark::DoNotOptimize(main.Drain());
}
BENCHMARK(BM_AdvanceWithAReportFarAhead)->MeasureProcessCPUTime();

void BM_AdvanceHandingOverAReport(benchmark::State& state) {
    MainThreadQueue main;
    SimulatedAdNetworkB network(Stepped(0.0), main);
    int handed = 0;
    for (auto _ : state) {
        network.Load("unit", nullptr);
        network.Advance(kFrame);
        handed += main.Drain();
    }
    if (handed != static_cast<int>(state.iterations())) state.SkipWithError("a report was not handed over");
}
BENCHMARK(BM_AdvanceHandingOverAReport)->MeasureProcessCPUTime();

// The home page once the start's loads and the banner are in: the frame has nothing else to do.
void BM_IdleHeadlessFrame(benchmark::State& state) {
    test::TempDir dir("sticktower-bench");
    GameSession session(GameOptions::Parse({"--headless", "--ads", "b"}), dir.Path());
    for (int i = 0; i < 180; ++i) session.Frame();
    for (auto _ : state) session.Frame();
}
BENCHMARK(BM_IdleHeadlessFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace st
