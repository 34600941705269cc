// Cost of a bus emission against calling the same listeners straight through std::function.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/LLEvent.h"
#include "runtime/Lifetime.h"

namespace {

// Every event the game registers, so the lookup searches a registry of the real size.
constexpr const char* kOtherGameEvents[] = {
    "Game.StickDestroy", "StackTowerGame.StickDestroy", "InfiniteTowerGame.StickDestroy",
    "Game.SpendGems",    "Game.IncreaseGems",           "Game.UpdateGems",
};

void BM_EmitBus(benchmark::State& state) {
    st::LLEvent::Reset();
    // Game listeners always have an owner, so every call pays the liveness check.
    const auto owner = std::make_shared<int>(0);
    const st::OwnerScope scope(owner);
    std::int64_t counter = 0;
    for (const char* name : kOtherGameEvents) st::LLEvent::On(name, [](int) {});
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        st::LLEvent::On("game.stickTouched", [&counter] { ++counter; });
    }

    for (auto _ : state) {
        st::LLEvent::Emit("game.stickTouched");
        benchmark::DoNotOptimize(counter);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    st::LLEvent::Reset();
}
BENCHMARK(BM_EmitBus)->Arg(1)->Arg(10);

void BM_DirectStdFunction(benchmark::State& state) {
    std::int64_t counter = 0;
    const std::vector<std::function<void()>> listeners(static_cast<std::size_t>(state.range(0)),
                                                       [&counter] { ++counter; });

    for (auto _ : state) {
        for (const auto& listener : listeners) listener();
        benchmark::DoNotOptimize(counter);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DirectStdFunction)->Arg(1)->Arg(10);

}  // namespace
