// pull_trace: plays the built-in player's solo game headless, as
// `sticktower --headless --start solo --bot --games 1 --seed N` does, and writes what the game did
// to its tower's bodies (PullTrace.h) for bare_tower to replay.
//   pull_trace [--seed N] OUT
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "PullTrace.h"
#include "app/GameSession.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/TempDir.h"

namespace {

using st::bench::TracePose;
using st::bench::TraceRecord;

// The quaternion is reordered to w first, the order TracePose and the trace text use.
TracePose PoseOf(const st::Transform& t) {
    const st::Vec3 p = t.Position();
    const st::Quat q = t.Rotation();
    return {{p.x, p.y, p.z}, {q.w, q.x, q.y, q.z}};
}

// The table's collider as the physics sees it: a box at the object's pose, scaled.
bool WriteTable(st::World& world, std::ostream& out) {
    const st::GameObject* table = world.Find("Table");
    if (!table) return false;
    // The first child that carries a box collider stands for the table; later ones are not looked
    // at.
    for (const st::Transform* child : table->transform().Children()) {
        const auto* box = child->gameObject().GetComponent<st::BoxCollider>();
        if (!box) continue;
        TraceRecord r{'T', -1, PoseOf(*child), {}};
        const st::Vec3 s = child->LocalScale();
        // The collider's size is a full extent in the child's own units, so it is scaled and then
        // halved: scale 8 with size 1 gives a half extent of 4.
        r.half = {s.x * box->size.x * 0.5f, s.y * box->size.y * 0.5f, s.z * box->size.z * 0.5f};
        r.pose.position = {r.pose.position[0] + box->center.x * s.x, r.pose.position[1] + box->center.y * s.y,
                           r.pose.position[2] + box->center.z * s.z};
        st::bench::WriteRecord(out, r);
        return true;
    }
    return false;
}

// Takes its own copy because nth_element reorders it. An even count yields the upper of the two
// middle values, so 1, 2, 3, 4 gives 3; an empty list gives 0, as when no stick was ever moved.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    const char* outPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else
            outPath = argv[i];
    }
    if (!outPath) {
        std::cerr << "usage: pull_trace [--seed N] OUT\n";
        return 2;
    }
    std::ofstream out(outPath);
    const st::test::TempDir dir("sticktower-trace");
    st::GameOptions options;
    options.headless = true;
    options.mute = true;
    options.start = "solo";
    options.bot = true;
    options.games = 1;
    options.seed = seed;
    // Declared after the temporary directory, so the session is destroyed before the directory it
    // was given.
    st::GameSession session(options, dir.Path());
    st::World* world = nullptr;
    const st::Tower* tower = nullptr;
    std::vector<bool> live;  // by index: the stick is in the bare world
    // Indices run on across towers and are never reused: if the first tower had 48 sticks, the
    // next one's first stick is 48. A stick's trace index is base plus its place in the tower's
    // own list.
    int base = 0;            // the index of the current tower's first stick
    std::vector<int> moving;
    long long frames = 0, asleep = 0, held = 0;
    std::vector<double> heldMs, otherMs;  // the game's frames, with the hand moving a stick or not
    for (;;) {
        // The hand moves a stick in a frame when it held it, past its first frame, as the frame began.
        moving.clear();
        // Sampled before the frame runs, since the frame may change these flags; the poses are
        // read after it, when the H records are written.
        if (tower)
            for (std::size_t i = 0; i < tower->Sticks.size(); ++i)
                if (const st::GameObject* s = tower->Sticks[i].Get())
                    if (const auto* b = s->GetComponent<st::StickBehaviour>(); b && b->_focused && b->_move)
                        moving.push_back(static_cast<int>(i));
        // Only the game's frame lies between the two clock readings, so writing the trace does not
        // count.
        const auto t0 = std::chrono::steady_clock::now();
        if (!session.Frame()) break;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        (moving.empty() ? otherMs : heldMs).push_back(ms);
        ++frames;
        held += !moving.empty();
        if (const auto* physics = st::BulletPhysics::Of(session.runtime().world());
            physics && physics->Stats().awake == 0)
            ++asleep;
        // True on the first pass too, so the table's record comes before any stick's. The old
        // tower pointer may be stale here and is only compared below, not followed.
        if (world != &session.runtime().world()) {
            world = &session.runtime().world();
            if (!WriteTable(*world, out)) {
                std::cerr << "pull_trace: the scene has no table\n";
                return 1;
            }
        }
        const st::GameObject* pageObject = world->Find("Canvas/GamePage");
        const auto* page = pageObject ? pageObject->GetComponent<st::GamePage>() : nullptr;
        const st::Tower* now = page ? page->TowerList() : nullptr;
        if (now != tower) {
            // The old tower's objects may be gone, so its removals come from the live flags alone.
            for (int i = base; i < static_cast<int>(live.size()); ++i)
                if (live[static_cast<std::size_t>(i)]) st::bench::WriteRecord(out, {'R', i, {}, {}});
            base = static_cast<int>(live.size());
            tower = now;
            // These places belong to the old tower's list; kept, they would name the wrong sticks
            // of the new one or run past its end.
            moving.clear();
        }
        if (tower) {
            for (std::size_t i = 0; i < tower->Sticks.size(); ++i) {
                const std::size_t index = static_cast<std::size_t>(base) + i;
                const st::GameObject* s = tower->Sticks[i].Get();
                // A place not seen before. If it is already empty it gets no A and its flag stays
                // false, so no R follows either.
                if (index >= live.size()) {
                    live.resize(index + 1, false);
                    if (s) st::bench::WriteRecord(out, {'A', static_cast<int>(index), PoseOf(s->transform()), {}});
                    live[index] = s != nullptr;
                } else if (live[index] && !s) {
                    // Clearing the flag afterwards keeps the removal to one record.
                    st::bench::WriteRecord(out, {'R', static_cast<int>(index), {}, {}});
                    live[index] = false;
                }
            }
            // Runs after the loop above, so a stick that went in this frame has its R and is
            // skipped here.
            for (int i : moving)
                if (const st::GameObject* s = tower->Sticks[static_cast<std::size_t>(i)].Get())
                    st::bench::WriteRecord(out, {'H', base + i, PoseOf(s->transform()), {}});
        }
        // Written even when nothing changed, so the trace holds one F for each counted frame.
        st::bench::WriteRecord(out, {'F', -1, {}, {}});
    }
    const st::RunReport report = session.Report();
    std::cerr << "pull_trace: " << frames << " frames (" << held << " moving a held stick, " << asleep
              << " with every body asleep), score "
              << (report.scores.empty() ? std::string("none") : std::to_string(report.scores.front())) << "; frame p50 "
              << Median(heldMs) << " ms while a stick is moved, " << Median(otherMs) << " ms otherwise\n";
    // A stream's failure state persists, so this one check also catches a file that could not be
    // opened at the start.
    return out.good() ? 0 : 1;
}
