// One frame of the 48-stick tower: a bare Bullet world stepping the same boxes with the same
// settings, against the runtime's frame alone (sync, steps, write-back, every stick's per-frame
// check). GameLoopBench times the game's whole loop. Awake: one stick slides to and fro as if
// held, which keeps the tower awake.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "BareTower.h"
#include "TowerFixture.h"
#include "physics/BulletPhysics.h"
#include "runtime/Runtime.h"
#include "support/MemoryPreferenceStore.h"

namespace {

using st::bench::BareTower;
using st::bench::HeldOffset;
using st::bench::kHeldRow;

constexpr float kFrame = 1.0f / 60.0f;

// What a real stick does each frame: finds the table by name and compares heights.
class FallCheck : public st::ComponentT<FallCheck> {
public:
    void Update() override {
        const st::GameObject* table = world().Find("Table");
        if (transform().Position().y < table->transform().Position().y) ++fallen;
    }
    static inline int fallen = 0;
};

// Sets the held stick's position each frame, as a dragged stick does.
class Drag : public st::ComponentT<Drag> {
public:
    void Start() override { start_ = transform().Position(); }
    void Update() override { transform().SetPosition(start_ + HeldOffset(world().FrameCount())); }

private:
    st::Vec3 start_;
};

class RuntimeTower {
public:
    explicit RuntimeTower(bool drag) : runtime_(std::make_unique<st::MemoryPreferenceStore>(), 1) {
        runtime_.SetWorldSetup([](st::World& w) { w.SetPhysics(std::make_unique<st::BulletPhysics>(w)); });
        st::World& world = runtime_.ResetWorld();
        const st::test::TowerScene tower = st::test::BuildTower(world);
        for (st::GameObject* stick : tower.sticks) stick->AddComponent<FallCheck>();
        if (drag) tower.Stick(kHeldRow, 0).AddComponent<Drag>();
        world.Begin();
    }
    void Frame() {
        runtime_.input().BeginFrame();
        runtime_.Frame(kFrame);
    }
    std::size_t Awake() { return st::BulletPhysics::Of(runtime_.world())->Stats().awake; }

private:
    st::Runtime runtime_;
};

void BM_BareTowerAwake(benchmark::State& state) {
    BareTower tower;
    for (int i = 0; i < 60; ++i) tower.Frame(true);
    for (auto _ : state) tower.Frame(true);
    state.counters["awake"] = tower.Awake();
}

void BM_BareTowerAsleep(benchmark::State& state) {
    BareTower tower;
    while (tower.Awake() > 0) tower.Frame(false);
    for (auto _ : state) tower.Frame(false);
    state.counters["awake"] = tower.Awake();
}

void BM_FrameTowerAwake(benchmark::State& state) {
    RuntimeTower tower(true);
    for (int i = 0; i < 60; ++i) tower.Frame();
    FallCheck::fallen = 0;
    for (auto _ : state) tower.Frame();
    state.counters["awake"] = static_cast<double>(tower.Awake());
    state.counters["fallen"] = FallCheck::fallen;
}

void BM_FrameTowerAsleep(benchmark::State& state) {
    RuntimeTower tower(false);
    while (tower.Awake() > 0) tower.Frame();
    FallCheck::fallen = 0;
    for (auto _ : state) tower.Frame();
    state.counters["awake"] = static_cast<double>(tower.Awake());
    state.counters["fallen"] = FallCheck::fallen;
}

BENCHMARK(BM_BareTowerAwake)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameTowerAwake)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareTowerAsleep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameTowerAsleep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
