// The stacking games' frame (GameSession headless: input, world with physics, ad clocks, the run
// observer) as their stacks grow: the stack tower with few and with many kept sticks while the
// next one slides, and the infinite tower with few and many dropped sticks at rest.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/GameSession.h"
#include "physics/BulletPhysics.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"
#include "support/TempDir.h"

namespace {

st::GameOptions Options(const char* start) {
    st::GameOptions options;
    options.headless = true;
    options.start = start;
    options.seed = 1;
    return options;
}

template <class Page>
Page& PageOf(st::GameSession& session, const char* path) {
    return *session.runtime().world().Find(path)->GetComponent<Page>();
}

// Each stick stopped exactly over the one below: kept whole, so the stack never narrows.
void KeepSticks(st::GameSession& session, int count) {
    auto& page = PageOf<st::StackTowerGamePage>(session, "Canvas/StackTowerGamePage");
    for (int i = 0; i < count; ++i) {
        st::GameObject& stick = *page._currentStick;
        const auto* behaviour = stick.GetComponent<st::StackTowerStickBehaviour>();
        const st::GameObject* below = page._previousStick.Get();
        st::Vec3 at = stick.transform().LocalPosition();
        const st::Vec3 p = below ? below->transform().LocalPosition() : st::Vec3{};
        (behaviour->side == 1 ? at.z : at.x) = behaviour->side == 1 ? p.z : p.x;
        stick.transform().SetLocalPosition(at);
        page.Tap();
        session.Frame();
    }
    for (int i = 0; i < 120; ++i) session.Frame();  // the glide ends, the last overhang is gone
}

void BM_StackTowerFrame(benchmark::State& state) {
    const st::test::TempDir dir("sticktower-stack-bench");
    st::GameSession session(Options("stack"), dir.Path());
    for (int i = 0; i < 5; ++i) session.Frame();
    KeepSticks(session, static_cast<int>(state.range(0)));
    auto& page = PageOf<st::StackTowerGamePage>(session, "Canvas/StackTowerGamePage");
    for (auto _ : state) session.Frame();
    state.counters["sticks"] = page.LiveSticks();
    state.counters["score"] = page.Score();
}
BENCHMARK(BM_StackTowerFrame)->ArgName("kept")->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Each stick dropped square on its slot, so the tower stands; then all of them come to rest.
void DropSticks(st::GameSession& session, int count) {
    auto& page = PageOf<st::InfiniteTowerGamePage>(session, "Canvas/InfiniteTowerGamePage");
    for (int i = 0; i < count; ++i) {
        st::GameObject& stick = *page._currentStick;
        const auto* behaviour = stick.GetComponent<st::InfiniteTowerStickBehaviour>();
        const st::Vec2 c = st::InfiniteTowerStickBehaviour::SlotCentre(behaviour->side, behaviour->rowPosition);
        const st::Vec3 at = stick.transform().Position();
        stick.transform().SetPosition({c.x, at.y, c.y});
        page.Tap();
        for (int f = 0; f < 20; ++f) session.Frame();
    }
    for (int i = 0; i < 600; ++i) session.Frame();
}

void BM_InfiniteTowerFrame(benchmark::State& state) {
    const st::test::TempDir dir("sticktower-infinite-bench");
    st::GameSession session(Options("infinite"), dir.Path());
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
