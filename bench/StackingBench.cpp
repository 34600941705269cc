// The stacking games' frame (GameSession headless: input, world with physics, ad clocks, the run
// observer) as their stacks grow: the stack tower with few and with many kept sticks while the
// next one slides, and the infinite tower with few and many dropped sticks at rest.
#include <benchmark/benchmark.h>

#include "SessionOptions.h"
#include "StackingPlay.h"
#include "app/GameSession.h"
#include "physics/BulletPhysics.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/TempDir.h"

namespace {

using st::bench::DropSticks;
using st::bench::KeepSticks;
using st::bench::PageOf;

void BM_StackTowerFrame(benchmark::State& state) {
    const st::test::TempDir dir("sticktower-stack-bench");
    st::GameSession session(st::bench::HeadlessOptions("stack"), dir.Path());
    for (int i = 0; i < 5; ++i) session.Frame();
    KeepSticks(session, static_cast<int>(state.range(0)));
    auto& page = PageOf<st::StackTowerGamePage>(session, "Canvas/StackTowerGamePage");
    for (auto _ : state) session.Frame();
    state.counters["sticks"] = page.LiveSticks();
    state.counters["score"] = page.Score();
}
BENCHMARK(BM_StackTowerFrame)->ArgName("kept")->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_InfiniteTowerFrame(benchmark::State& state) {
    const st::test::TempDir dir("sticktower-infinite-bench");
    st::GameSession session(st::bench::HeadlessOptions("infinite"), dir.Path());
    for (int i = 0; i < 5; ++i) session.Frame();
    DropSticks(session, static_cast<int>(state.range(0)));
    auto& page = PageOf<st::InfiniteTowerGamePage>(session, "Canvas/InfiniteTowerGamePage");
    if (page.IsGameOver()) state.SkipWithError("the tower fell");
    for (auto _ : state) session.Frame();
    const auto* physics = st::BulletPhysics::Of(session.runtime().world());
    state.counters["sticks"] = page.LiveSticks();
    state.counters["awake"] = static_cast<double>(physics->Stats().awake);
}
BENCHMARK(BM_InfiniteTowerFrame)->ArgName("dropped")->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
