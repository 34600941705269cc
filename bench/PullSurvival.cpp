// For each stick a player may take from a fresh tower (rows 1 to the one under the top), pulls
// that stick alone straight out through the input path at a brisk person's pace (3.6 units a second), waits
// three seconds and counts the positions that leave the rest of the tower standing: no other
// stick moved more than half a unit, and the game goes on. Prints each miss and the share kept.
//   pull_survival [--seed N] [--verbose]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/StickAim.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "runtime/FrameSystems.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/TempDir.h"

namespace {

constexpr float kPullPerFrame = 0.06f;
constexpr float kStandingMove = 0.5f;

struct Outcome {
    bool pulled = false;    // the stick came out
    bool standing = false;  // and the rest stood
    float worstMove = 0;
};

st::GamePage& Page(st::World& world) { return *world.Find("Canvas/GamePage")->GetComponent<st::GamePage>(); }

// The stick in `row` whose place in its row is `slot` (0, 1, 2 across the row).
st::GameObject* StickAt(st::GamePage& page, int row, int slot) {
    const st::Transform& tower = page.Tower->transform();
    std::vector<std::pair<float, st::GameObject*>> inRow;
    for (auto& entry : page.TowerList()->Sticks) {
        st::GameObject* s = entry.Get();
        if (!s || s->GetComponent<st::StickBehaviour>()->row != row) continue;
        const st::Vec3 local = tower.InverseTransformPoint(s->transform().Position());
        inRow.emplace_back(row % 2 == 0 ? local.x : local.z, s);
    }
    std::sort(inRow.begin(), inRow.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return slot < static_cast<int>(inRow.size()) ? inRow[static_cast<std::size_t>(slot)].second : nullptr;
}

Outcome PullOne(int row, int slot, std::uint64_t seed) {
    const st::test::TempDir dir("sticktower-pull");
    st::GameOptions options;
    options.headless = true;
    options.start = "solo";
    options.seed = seed;
    st::GameSession session(options, dir.Path());
    st::World* world = nullptr;
    for (int i = 0; i < 90; ++i) session.Frame();  // the tower settles
    world = &session.runtime().world();
    st::GamePage& page = Page(*world);
    st::GameObject* stick = StickAt(page, row, slot);
    if (!stick) return {};
    std::map<const st::GameObject*, st::Vec3> start;
    for (auto& entry : page.TowerList()->Sticks)
        if (entry) start[entry.Get()] = entry->transform().Position();

    // Press where the stick's nearer end shows and is the first thing hit, as the player does.
    const std::optional<st::StickAim> aim = st::AimAtStick(*world, page.Tower->transform(), *stick);
    if (!aim) return {};
    st::Vec2 pointer = aim->press;
    const st::Vec2 step = aim->pixelsPerUnit * kPullPerFrame;
    int frame = 0;
    const int dragFrames = static_cast<int>(st::kFullPull / kPullPerFrame);
    session.SetInputFeed([&](st::World&, st::Input& input) {
        if (frame == 0)
            input.PointerDown(pointer);
        else if (frame <= dragFrames)
            input.PointerMove(pointer = pointer + step);
        else if (frame == dragFrames + 1)
            input.PointerUp(pointer);
        ++frame;
    });
    for (int i = 0; i < dragFrames + 2 + 180; ++i) session.Frame();

    Outcome o;
    o.pulled = page.Score() >= 1;
    float worst = 0;
    for (auto& [s, p] : start) {
        if (s == stick) continue;
        // A stick gone from the list has left the tower.
        worst = std::max(worst, s->IsDestroyed() ? 1e9f : st::Distance(s->transform().Position(), p));
    }
    o.worstMove = worst;
    o.standing = o.pulled && !page.IsGameOver() && worst < kStandingMove;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (!std::strcmp(argv[i], "--verbose"))
            verbose = true;
    }
    int positions = 0, kept = 0, notPulled = 0;
    const int topRow = st::GamePage().TopRow;
    for (int row = 1; row < topRow; ++row)
        for (int slot = 0; slot < 3; ++slot) {
            const Outcome o = PullOne(row, slot, seed);
            ++positions;
            kept += o.standing;
            notPulled += !o.pulled;
            if (verbose || !o.standing)
                std::printf("row %2d slot %d: %s (worst move %.3f)\n", row, slot,
                            !o.pulled    ? "not pulled"
                            : o.standing ? "standing"
                                         : "fell",
                            o.worstMove);
        }
    std::printf("positions %d, standing %d (%.0f %%), not pulled %d\n", positions, kept, 100.0 * kept / positions,
                notPulled);
    return 0;
}
