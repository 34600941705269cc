// The rendered frame of the classic scene at 540 x 960, on whatever GL the machine offers (Mesa's
// software rasteriser on a desktop without a GPU): the game's tower of 48 sticks, then 500 sticks
// two ways: a heap of fallen sticks round the tower, covering the table in view (the most pixels
// to shade), or the tower built on to 167 rows, mostly above the view (what each stick costs).
// The stack tower's frame with 20 and with 2,000 kept sticks, as the game grows them (most of a
// tall stack has glided below the view). glFinish is inside the timed region, so the rasteriser's work counts and not
// only its submission. "p50_ms" is the median frame; "cpu_ms" the processor time a frame takes over all the process's
// threads (the rasteriser's workers too), which a busy machine disturbs far less than the time on the clock.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SessionOptions.h"
#include "StackingPlay.h"
#include "app/GameSession.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "platform/Window.h"
#include "render/Gl.h"
#include "render/GlRenderer.h"
#include "runtime/MeshRenderer.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/TempDir.h"

namespace {

// Sticks lying round the tower in a few loose layers, as after a collapse, drawn only.
void AddHeap(st::World& world, const st::Transform& tower, const st::Material& material, int count) {
    std::uint32_t seed = 12345;
    const auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const st::Vec3 centre = tower.Position();
    for (int i = 0; i < count; ++i) {
        const float angle = random() * 6.2831853f, radius = 4.5f + random() * 9.0f;
        const int layer = i / 120;
        st::GameObject& stick = world.CreateObject("HeapStick");
        stick.transform().SetPosition({centre.x + std::cos(angle) * radius, 3.0f + 0.75f * static_cast<float>(layer),
                                       centre.z + std::sin(angle) * radius});
        stick.transform().SetRotation(st::Quat::AngleAxis(random() * 360, {0, 1, 0}) *
                                      st::Quat::AngleAxis((random() - 0.5f) * 16, {0, 0, 1}));
        stick.transform().SetLocalScale({4.25f, 0.75f, 1.40f});
        stick.AddComponent<st::MeshRenderer>().material = material;
    }
}

// More rows on the tower, as the game puts them, drawn only.
void AddRows(st::World& world, const st::Transform& tower, const st::Material& material, int count) {
    for (int i = 0; i < count; ++i) {
        const int row = 16 + i / 3;
        const st::ClassicMatch::Placement slot = st::ClassicMatch::SlotFor(row, i % 3);
        st::GameObject& stick = world.CreateObject("RowStick");
        stick.transform().SetPosition(tower.TransformPoint(slot.position));
        stick.transform().SetRotation(tower.Rotation() * st::Quat::AngleAxis(slot.yaw, {0, 1, 0}));
        stick.transform().SetLocalScale({4.25f, 0.75f, 1.40f});
        stick.AddComponent<st::MeshRenderer>().material = material;
    }
}

std::unique_ptr<st::Window> OpenWindow(benchmark::State& state) {
    std::string why;
    auto window = st::Window::Open({.width = 540, .height = 960, .offscreen = true}, why);
    if (!window) state.SkipWithError(("no GL context: " + why).c_str());
    return window;
}

// Processor time used so far by every thread of the process, in milliseconds.
double ProcessCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) * 1e-3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void TimeFrames(benchmark::State& state, st::GlRenderer& renderer, st::World& world) {
    std::vector<double> frames;
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        renderer.Render(world, world.LastOverlay());
        glFinish();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1e3);
    }
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["cpu_ms"] = (ProcessCpuMs() - cpuStart) / static_cast<double>(frames.size());
    state.counters["meshes"] = renderer.Stats().meshes;
    state.counters["draw_calls"] = renderer.Stats().drawCalls;
}

void BM_ClassicFrame(benchmark::State& state) {
    const int sticks = static_cast<int>(state.range(0));
    const bool rows = state.range(1) != 0;
    const auto window = OpenWindow(state);
    if (!window) return;
    st::GlRenderer renderer;
    renderer.SetSize(540, 960);
    const st::test::TempDir dir("sticktower-render");
    st::GameSession session(st::bench::HeadlessOptions("solo"), dir.Path(), {&renderer, nullptr});
    session.runtime().input().SetScreenSize({540, 960});
    for (int i = 0; i < 30; ++i) session.Frame();
    st::World& world = session.runtime().world();
    const st::Tower* tower = world.Find("Canvas/GamePage")->GetComponent<st::GamePage>()->TowerList();
    const st::Material material = tower->Sticks.front()->GetComponent<st::MeshRenderer>()->material;
    const int more = sticks - static_cast<int>(tower->Sticks.size());
    if (rows)
        AddRows(world, tower->transform(), material, more);
    else
        AddHeap(world, tower->transform(), material, more);

    TimeFrames(state, renderer, world);
}
BENCHMARK(BM_ClassicFrame)
    ->ArgNames({"sticks", "rows"})
    ->Args({48, 0})
    ->Args({500, 0})
    ->Args({500, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_StackFrame(benchmark::State& state) {
    const auto window = OpenWindow(state);
    if (!window) return;
    st::GlRenderer renderer;
    renderer.SetSize(540, 960);
    const st::test::TempDir dir("sticktower-render-stack");
    st::GameSession session(st::bench::HeadlessOptions("stack"), dir.Path(), {&renderer, nullptr});
    session.runtime().input().SetScreenSize({540, 960});
    for (int i = 0; i < 5; ++i) session.Frame();
    st::bench::KeepSticks(session, static_cast<int>(state.range(0)));
    for (int i = 0; i < 300; ++i) session.Frame();  // the view has eased to the stack's top
    TimeFrames(state, renderer, session.runtime().world());
}
BENCHMARK(BM_StackFrame)
    ->ArgName("kept")
    ->Arg(20)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
