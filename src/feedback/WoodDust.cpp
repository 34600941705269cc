/*
 * Start makes the hidden pool; Update hands each impact physics reports to Burst, then moves,
 * shrinks and retires the grains in the same pass, so new grains already age by this frame's dt.
 * Hiding a grain switches off only its renderer and clears live, which returns it to the pool.
 */
#include "feedback/WoodDust.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/BulletPhysics.h"
#include "runtime/PlayerSettings.h"
#include "runtime/World.h"

namespace st {

namespace {
constexpr float kGravity = -7.0f;  // a touch lighter than the sticks': dust hangs a moment
}  // namespace

// A xorshift step, which needs a nonzero seed; the top 24 bits divided by 2^24 can't round up to
// 1.
float WoodDust::Draw() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void WoodDust::Start() {
    grains_.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        GameObject& o = world().CreateObject("DustGrain", &gameObject());
        auto& renderer = o.AddComponent<MeshRenderer>();
        renderer.material = material;
        renderer.visible = false;
        grains_.push_back({Ref<GameObject>(o), {}, 0, 0, 0, false});
    }
}

// A free grain first, else the one furthest through its own life: 0.4 s of 0.5 goes before 0.6 s
// of 0.9. The pool must not be empty, which Burst checks.
WoodDust::Grain& WoodDust::NextGrain() {
    for (Grain& g : grains_)
        if (!g.live) return g;
    return *std::max_element(grains_.begin(), grains_.end(),
                             [](const Grain& a, const Grain& b) { return a.age / a.life < b.age / b.life; });
}

void WoodDust::Burst(Vec3 at, float speed) {
    if (grains_.empty() || !world().settings().Effects()) return;
    // A knock of 2.5 throws 2 grains, one of 9 throws 6.
    const int count = std::clamp(static_cast<int>(speed), 2, kMaxGrainsPerHit);
    // Speeds above 8 throw no farther, so reach is at most 1.76.
    const float reach = std::min(speed, 8.0f) * 0.22f;
    for (int i = 0; i < count; ++i) {
        Grain& g = NextGrain();
        if (!g.object) continue;
        const float angle = 2 * std::numbers::pi_v<float> * Draw();
        const float out = reach * (0.4f + 0.6f * Draw());
        g.velocity = {std::cos(angle) * out, reach * (0.8f + 0.8f * Draw()), std::sin(angle) * out};
        g.age = 0;
        g.life = 0.5f + 0.4f * Draw();
        g.size = 0.08f + 0.08f * Draw();
        g.live = true;
        Transform& t = g.object->transform();
        t.SetPosition(at);
        t.SetRotation(Quat::Euler(360 * Draw(), 360 * Draw(), 360 * Draw()));
        t.SetLocalScale({g.size, g.size, g.size});
        if (auto* r = g.object->GetComponent<MeshRenderer>()) r->visible = true;
    }
}

int WoodDust::Flying() const {
    return static_cast<int>(std::count_if(grains_.begin(), grains_.end(), [](const Grain& g) { return g.live; }));
}

void WoodDust::Hide(Grain& g) {
    g.live = false;
    if (g.object)
        if (auto* r = g.object->GetComponent<MeshRenderer>()) r->visible = false;
}

void WoodDust::Update() {
    const bool on = world().settings().Effects();
    if (auto* physics = BulletPhysics::Of(world())) {
        // Set on each frame, so a change of the setting takes effect without a restart.
        physics->WatchImpacts(on ? kMinSpeed : 0);
        if (on)
            for (const Impact& hit : physics->Impacts()) Burst(hit.point, hit.speed);
    }
    const float dt = world().DeltaTime();
    const float floor = Floor ? Floor->transform().Position().y : -1e9f;
    for (Grain& g : grains_) {
        if (!g.live) continue;
        g.age += dt;
        // Turning effects off also clears the grains already in flight.
        if (!on || g.age >= g.life || !g.object) {
            Hide(g);
            continue;
        }
        Transform& t = g.object->transform();
        Vec3 p = t.Position() + g.velocity * dt;
        g.velocity.y += kGravity * dt;
        // Gravity adds speed again after the landing, so this clamp keeps holding a resting grain
        // up.
        if (p.y < floor + g.size * 0.5f) {  // settled on the floor: it only shrinks now
            p.y = floor + g.size * 0.5f;
            g.velocity = {};
        }
        t.SetPosition(p);
        const float s = g.size * (1 - g.age / g.life);
        t.SetLocalScale({s, s, s});
    }
}

void WoodDust::OnDisable() {
    // Update isn't there to reset the threshold while disabled, so it goes back to 0 here.
    if (auto* physics = BulletPhysics::Of(world())) physics->WatchImpacts(0);
    for (Grain& g : grains_) Hide(g);
}

}  // namespace st
