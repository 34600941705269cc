// bare_tower: a bare Bullet world put through a traced game (pull_trace): the same table and
// sticks, the hand's poses each frame, sticks leaving, with the settings the game had before it
// carried its own Bullet (1/240 s steps, 20 iterations) unless told otherwise. Prints the frame
// times' median as the game's report gives its own, so the two can be set side by side, and
// the median of the frames in which the hand moved a stick.
//   bare_tower [--step HZ] [--iterations N] [--repeat N] TRACE
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "BareWorld.h"
#include "PullTrace.h"

namespace {

using st::bench::BarePose;
using st::bench::TraceRecord;

BarePose Pose(const st::bench::TracePose& p) { return {p.position, p.rotation}; }

// Half extents of the classic game's sticks.
const btVector3 kStickHalf(4.25f / 2, 0.75f / 2, 1.40f / 2);

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

}  // namespace

int main(int argc, char** argv) {
    st::PhysicsSettings settings;
    settings.fixedStep = 1.0f / 240.0f;
    settings.solverIterations = 20;
    int repeat = 1;
    const char* tracePath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--step") == 0 && i + 1 < argc)
            settings.fixedStep = 1.0f / std::strtof(argv[++i], nullptr);
        else if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc)
            settings.solverIterations = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            tracePath = argv[i];
    }
    if (!tracePath) {
        std::cerr << "usage: bare_tower [--step HZ] [--iterations N] [--repeat N] TRACE\n";
        return 2;
    }
    std::ifstream in(tracePath);
    std::vector<TraceRecord> trace;
    std::string why;
    if (!in || !st::bench::ReadTrace(in, trace, why)) {
        std::cerr << "bare_tower: " << (in ? why : std::string("cannot read ") + tracePath) << '\n';
        return 1;
    }
    int tableIndex = 0;  // tables go after the sticks
    for (const TraceRecord& r : trace) tableIndex = std::max(tableIndex, r.stick + 1);
    // Each round a fresh world, as the game builds one; the median of every round's frames.
    std::vector<double> frameMs, heldMs;  // every frame; those in which the hand moved a stick
    for (int round = 0; round < repeat; ++round) {
        bool handMoved = false;
        st::bench::BareWorld world(settings);
        int tables = tableIndex;
        for (const TraceRecord& r : trace) {
            switch (r.kind) {
                case 'T': world.Add(tables++, Pose(r.pose), btVector3(r.half[0], r.half[1], r.half[2]), 0); break;
                case 'A': world.Add(r.stick, Pose(r.pose), kStickHalf, 1); break;
                case 'H':
                    world.Teleport(r.stick, Pose(r.pose));
                    handMoved = true;
                    break;
                case 'R': world.Remove(r.stick); break;
                case 'F': {
                    const auto t0 = std::chrono::steady_clock::now();
                    world.Frame();
                    frameMs.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
                    if (handMoved) heldMs.push_back(frameMs.back());
                    handMoved = false;
                    break;
                }
                default: break;
            }
        }
    }
    std::cout << "frames " << frameMs.size() << " p50_ms " << Percentile(frameMs, 0.5) << " p99_ms "
              << Percentile(frameMs, 0.99) << " held_frames " << heldMs.size() << " held_p50_ms "
              << Percentile(heldMs, 0.5) << '\n';
    return 0;
}
