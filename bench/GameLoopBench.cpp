// The game's own frame loop (GameSession: input, world, ad networks' clock, the run observer) on
// the classic tower, against Bullet alone stepping the same tower: its sticks start where the
// game's stand, and its held stick is put where the game's is each frame, so that both solve the
// same contacts. Each iteration runs one frame of each, back to back, so that machine noise hits
// both alike; the iteration time is the game's frame, and "ratio" is the game's time over Bullet's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "BareTower.h"
#include "app/GameSession.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "physics/BulletPhysics.h"
#include "runtime/Camera.h"
#include "runtime/DragScale.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
using st::bench::BareTower;
using st::bench::HeldOffset;
using st::bench::kHeldRow;

st::GameOptions SoloOptions() {
    st::GameOptions options;
    options.headless = true;
    options.start = "solo";
    options.seed = 1;
    return options;
}

st::Tower& TowerOf(st::GameSession& session) {
    return *session.runtime().world().Find("Canvas/GamePage")->GetComponent<st::GamePage>()->TowerList();
}

// The bare tower's sticks where the game's stand now.
void Mirror(st::GameSession& session, BareTower& bare) {
    const st::Tower& tower = TowerOf(session);
    for (int i = 0; i < static_cast<int>(tower.Sticks.size()) && i < 48; ++i) {
        const st::Transform& t = tower.Sticks[static_cast<std::size_t>(i)]->transform();
        bare.Place(i, t.Position(), t.Rotation());
    }
}

std::size_t Awake(st::GameSession& session) { return st::BulletPhysics::Of(session.runtime().world())->Stats().awake; }

// A player holding the middle stick of row 7 and sliding it to and fro along its axis, through
// the pointer, as BareTower slides its held stick.
class SlidingPlayer {
public:
    void operator()(st::World& world, st::Input& input) {
        if (!held_) {
            Press(world, input);
            return;
        }
        ++frame_;
        // The stick follows the pointer's axes at 0.1 world units a unit, at its drag's scale.
        const st::Vec3 offset = HeldOffset(frame_);
        const st::Vec2 units{offset.x / 0.1f, offset.z / 0.1f};
        const st::Vec2 perUnit = st::DragScale(world.ScreenSize(), press_).PixelsPerUnit(units);
        input.PointerMove(press_ + st::Vec2{units.x * perUnit.x, units.y * perUnit.y});
    }
    bool Holding() const { return held_; }

private:
    void Press(st::World& world, st::Input& input) {
        // Until the home page has gone, its backdrop takes every press.
        if (const st::GameObject* home = world.Find("Canvas/HomePage"); home && home->ActiveInHierarchy()) return;
        auto* page = world.Find("Canvas/GamePage")->GetComponent<st::GamePage>();
        st::Tower* list = page ? page->TowerList() : nullptr;
        st::Camera* camera = world.MainCamera();
        if (!list || !camera) return;
        st::GameObject* stick = list->Sticks[kHeldRow * 3].Get();
        const st::Transform& t = stick->transform();
        for (float along : {1.8f, 1.2f, -1.2f, -1.8f}) {
            const st::Vec3 p = camera->WorldToScreenPoint(t.Position() + t.Right() * along, world.ScreenSize());
            const st::Vec2 point{p.x, p.y};
            if (world.Physics()->Pick(camera->ScreenPointToRay(point, world.ScreenSize()), camera->farClip) != stick)
                continue;
            press_ = point;
            input.PointerDown(press_);
            held_ = true;
            return;
        }
    }

    bool held_ = false;
    long long frame_ = 0;
    st::Vec2 press_;
};

template <class GameFrame, class BareFrame>
void Interleave(benchmark::State& state, GameFrame game, BareFrame bare) {
    double gameSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game();
        const auto t1 = Clock::now();
        bare();
        const auto t2 = Clock::now();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        gameSeconds += g;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(g);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["game_us"] = gameSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? gameSeconds / bareSeconds : 0;
}

void BM_GameLoopAsleep(benchmark::State& state) {
    const st::test::TempDir dir("sticktower-bench");
    st::GameSession session(SoloOptions(), dir.Path());
    BareTower bare;
    for (int i = 0; i < 60 || Awake(session) > 0; ++i) session.Frame();
    Mirror(session, bare);
    while (bare.Awake() > 0) bare.Frame(false);
    Interleave(
        state, [&] { session.Frame(); }, [&] { bare.Frame(false); });
    state.counters["awake"] = static_cast<double>(Awake(session));
}

void BM_GameLoopAwake(benchmark::State& state) {
    const st::test::TempDir dir("sticktower-bench");
    st::GameSession session(SoloOptions(), dir.Path());
    SlidingPlayer player;
    session.SetInputFeed([&player](st::World& world, st::Input& input) { player(world, input); });
    BareTower bare;
    for (int i = 0; i < 60; ++i) session.Frame();
    if (!player.Holding()) state.SkipWithError("the player found no stick to hold");
    if (Awake(session) == 0) state.SkipWithError("the held stick moves nothing");
    Mirror(session, bare);
    const st::Transform& held = TowerOf(session).Sticks[kHeldRow * 3]->transform();
    Interleave(
        state, [&] { session.Frame(); },
        [&] {
            bare.Hold(held.Position(), held.Rotation());
            bare.Frame(false);
        });
    state.counters["awake"] = static_cast<double>(Awake(session));
}

BENCHMARK(BM_GameLoopAsleep)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_GameLoopAwake)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
