#pragma once
// Rigid-body physics of one world on Bullet, with a Bullet world of its own so that the
// same inputs give the same run. Install it before the scene's objects come alive:
//   runtime.SetWorldSetup([](World& w) { w.SetPhysics(std::make_unique<BulletPhysics>(w)); });
//
// Each object with a live BoxCollider or RigidBody is one body. Before stepping, an object
// whose own transform was assigned (even to the same pose), or whose world pose changed
// through a parent, is teleported there; dynamic bodies also lose their velocity unless it
// was set in the same frame, which is how a held or pushed body is dragged. After stepping,
// awake dynamic bodies write their world pose back. Contact-begin hooks run after each
// fixed step; they may destroy objects and disable colliders.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "runtime/FrameSystems.h"

namespace st {

class Component;
class World;

struct PhysicsSettings {
    /// 1/240 s with 10 solver iterations, contacts solved from the lowest up, keeps a 48-stick
    /// tower within 1 mm for a minute (in Bullet's order it takes 20). At 1/120 s it sinks 1 mm
    /// even with 30; pushing contacts apart harder than Bullet's 0.2 holds it but makes a
    /// tower that is being pulled at fall far sooner.
    float fixedStep = 1.0f / 240.0f;
    int solverIterations = 10;
    /// Bodies at rest lower by more than this than a body that game code holds, or one moving on
    /// others, are static until something touching them moves (0: never). Two rows of the tower.
    float fixBelow = 1.6f;
    /// A frame longer than this many fixed steps drops the rest of its time.
    int maxStepsPerFrame = 16;
    /// Off keeps every body awake (for measuring drift).
    bool sleeping = true;
    /// Speeds under which a whole island, left alone for 2 s, falls asleep.
    float sleepLinear = 0.1f;   // units per second
    float sleepAngular = 0.1f;  // radians per second
    float gravity = -9.81f;     // along world y
};

struct PhysicsStats {
    std::size_t colliders = 0;  // live box colliders in the physics world
    std::size_t bodies = 0;     // rigid bodies, kinematic ones included
    std::size_t awake = 0;      // dynamic bodies not asleep
};

/// Where two bodies met hard, and how fast they came together (units per second).
struct Impact {
    Vec3 point;
    float speed = 0;
};

/// A body found amiss by BulletPhysics::FindStrays.
struct StrayBody {
    GameObject* object = nullptr;
    bool nonFinite = false;  // a pose or velocity that is NaN or infinite; else outside the box
};

class BulletPhysics final : public PhysicsSystem {
public:
    explicit BulletPhysics(World& world, PhysicsSettings settings = {});
    ~BulletPhysics() override;
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    /// The world's physics when it is this kind, else nullptr.
    static BulletPhysics* Of(const World& world);

    void Step(float dt) override;
    /// Nearest enabled collider along the ray, sleeping bodies included.
    GameObject* Pick(const Ray& ray, float maxDistance) override;
    void Forget(GameObject& object) override;
    PhysicsStats Stats() const;
    /// Appends every body whose pose or velocity is not finite, or whose centre lies outside the
    /// box from `low` to `high`: the awake ones only, unless `all` (bodies at rest keep their pose,
    /// so a look at every one now and then finds those game code moved). Allocates nothing while
    /// none is found.
    void FindStrays(Vec3 low, Vec3 high, std::vector<StrayBody>& out, bool all = true) const;
    const PhysicsSettings& Settings() const;
    /// From the next step on, keeps the contacts that begin at `minSpeed` or faster (0 keeps none),
    /// at most kMaxImpacts a frame: what effects show where things hit.
    void WatchImpacts(float minSpeed);
    static constexpr std::size_t kMaxImpacts = 32;
    /// This frame's, in the order they began.
    const std::vector<Impact>& Impacts() const;
    /// Takes the dynamic bodies of `objects` out of the world and puts them back in that order,
    /// where their transforms stand, still, with no contact remembered and the frame's leftover
    /// time dropped, and holds them fixed until something stirs them (game code moving one, a
    /// body moving against them): two worlds built alike and so set go on alike from the first
    /// stir, however long each waited for it.
    void Reseat(std::span<GameObject* const> objects);

    // For RigidBody and BoxCollider. `leaving` is a component whose disable hook is running.
    void Refresh(GameObject& object, const Component* leaving = nullptr);
    Vec3 Velocity(const GameObject& object) const;
    void SetVelocity(const GameObject& object, Vec3 velocity);
    Vec3 AngularVelocity(const GameObject& object) const;
    void SetAngularVelocity(const GameObject& object, Vec3 velocity);
    bool IsSleeping(const GameObject& object) const;
    void WakeUp(const GameObject& object);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace st
