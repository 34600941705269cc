#include "physics/BulletPhysics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "physics/BottomUpSolver.h"
#include "physics/BoxCollider.h"
#include "physics/RigidBody.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

namespace {

// Slower than this, a contact is a body settling, not a knock.
constexpr float kMinKnockSpeed = 0.3f;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

Vec3 WorldScale(const Transform& t) {
    Vec3 s = t.LocalScale();
    for (const Transform* p = t.Parent(); p; p = p->Parent()) s = Scale(s, p->LocalScale());
    return s;
}

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

enum class Kind { Static, Dynamic, Kinematic };

struct Entry {
    GameObject* object = nullptr;
    BoxCollider* collider = nullptr;  // none: a dynamic body that touches nothing
    RigidBody* rigidBody = nullptr;   // none: static
    Kind kind = Kind::Static;
    std::shared_ptr<btCollisionShape> shape;  // boxes of one size share theirs
    std::unique_ptr<btRigidBody> body;

    // What the body was built from; a change rebuilds it.
    Vec3 size, center, scale;
    float mass = 0;
    bool kinematic = false;
    bool gravity = true;
    float friction = 0;
    Vec3 offset;  // box centre in the object's frame, scaled

    // The transform as the last sync or write-back left it.
    std::uint64_t ownVersion = 0;
    std::uint64_t parentVersions = 0;
    Vec3 position;
    Quat rotation;

    bool wasActive = true;     // awake at the last write-back
    bool velocitySet = false;  // set by game code since the last sync
    bool moved = false;        // teleported in this sync: wake what it touched
    bool fixed = false;        // at rest far below what stirs its pile: static for now (FixFarBelow)
};

}  // namespace

struct BulletPhysics::Impl {
    struct Started {
        int a, genA, b, genB;
        // For the knock's loudness, with a sound system only: the pair and the bodies'
        // velocities before the solver has resolved the impact.
        const btPersistentManifold* manifold = nullptr;
        btVector3 linearA{0, 0, 0}, angularA{0, 0, 0}, linearB{0, 0, 0}, angularB{0, 0, 0};
    };

    explicit Impl(World& w, PhysicsSettings s) : world(&w), settings(s) {
        dynamics.setGravity(btVector3(0, settings.gravity, 0));
        btContactSolverInfo& info = dynamics.getSolverInfo();
        info.m_numIterations = settings.solverIterations;
        info.m_splitImpulse = 1;  // keeps teleport overlaps from launching bodies
        // Sleeping bodies keep their bounds; moves that matter refresh them explicitly.
        dynamics.setForceUpdateAllAabbs(false);
        gContactStartedCallback = &Impl::OnContactStarted;
    }

    ~Impl() {
        for (auto& e : slots)
            if (e) dynamics.removeRigidBody(e->body.get());
    }

    static void OnContactStarted(btPersistentManifold* const& manifold) {
        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        // The pair's own world takes it, and only while that world steps.
        Impl* const owner = static_cast<Impl*>(a->getUserPointer());
        if (!owner || !owner->inStep || b->getUserPointer() != owner) return;
        Started s{a->getUserIndex(), a->getUserIndex2(), b->getUserIndex(), b->getUserIndex2()};
        // Narrow phase runs before the solver, so these are the speeds the bodies met with.
        if (owner->world->Sounds() || owner->impactSpeed > 0) {
            s.manifold = manifold;
            if (const btRigidBody* ra = btRigidBody::upcast(a)) {
                s.linearA = ra->getLinearVelocity();
                s.angularA = ra->getAngularVelocity();
            }
            if (const btRigidBody* rb = btRigidBody::upcast(b)) {
                s.linearB = rb->getLinearVelocity();
                s.angularB = rb->getAngularVelocity();
            }
        }
        owner->started.push_back(s);
    }

    /// How fast the pair came together: the largest closing speed along the normal at any of
    /// their contact points, or their relative speed when no point is left.
    static float ApproachSpeed(const Started& s) {
        const btPersistentManifold& m = *s.manifold;
        const btVector3 comA = m.getBody0()->getWorldTransform().getOrigin();
        const btVector3 comB = m.getBody1()->getWorldTransform().getOrigin();
        if (m.getNumContacts() == 0) return (s.linearA - s.linearB).length();
        float fastest = 0;
        for (int i = 0; i < m.getNumContacts(); ++i) {
            const btManifoldPoint& p = m.getContactPoint(i);
            const btVector3 va = s.linearA + s.angularA.cross(p.getPositionWorldOnA() - comA);
            const btVector3 vb = s.linearB + s.angularB.cross(p.getPositionWorldOnB() - comB);
            // The normal points from B to A: closing means A moves against it relative to B.
            fastest = std::max(fastest, static_cast<float>(-(va - vb).dot(p.m_normalWorldOnB)));
        }
        return fastest;
    }

    /// True when the pair at `k` already started earlier in the same step (a bounce).
    static bool Repeats(const std::vector<Started>& list, std::size_t k) {
        const Started& s = list[k];
        return std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(k), [&](const Started& o) {
            return o.a == s.a && o.genA == s.genA && o.b == s.b && o.genB == s.genB;
        });
    }

    /// Where the pair touches: the middle of its contact points, or between the bodies when none is left.
    static Vec3 ContactPoint(const Started& s) {
        const btPersistentManifold& m = *s.manifold;
        btVector3 sum(0, 0, 0);
        for (int i = 0; i < m.getNumContacts(); ++i) sum += m.getContactPoint(i).getPositionWorldOnB();
        if (m.getNumContacts() > 0) return FromBt(sum / static_cast<btScalar>(m.getNumContacts()));
        return FromBt((m.getBody0()->getWorldTransform().getOrigin() + m.getBody1()->getWorldTransform().getOrigin()) *
                      0.5f);
    }

    /// Knocks and kept impacts for this step's new contacts. Before any hook runs: a hook that
    /// removes a body frees its pair's manifold.
    void Knock(const std::vector<Started>& list) {
        SoundSystem* sounds = world->Sounds();
        if (!sounds && impactSpeed <= 0) return;
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (!list[k].manifold || Repeats(list, k)) continue;
            const float speed = ApproachSpeed(list[k]);
            if (sounds && speed >= kMinKnockSpeed) sounds->Knock(speed);
            if (impactSpeed > 0 && speed >= impactSpeed && impacts.size() < kMaxImpacts)
                impacts.push_back({ContactPoint(list[k]), speed});
        }
    }

    Entry* Live(int slot, int generation) const {
        if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
        Entry* e = slots[static_cast<std::size_t>(slot)].get();
        return e && generations[static_cast<std::size_t>(slot)] == static_cast<std::uint32_t>(generation) ? e : nullptr;
    }
    Entry* EntryOf(const btCollisionObject* o) const { return Live(o->getUserIndex(), o->getUserIndex2()); }
    Entry* Find(const GameObject& object) const {
        auto it = byObject.find(&object);
        return it == byObject.end() ? nullptr : slots[it->second].get();
    }

    void Wake(const btCollisionObject* o) {
        if (Entry* e = EntryOf(o); e && e->fixed) Loosen(*e);
        // Static bodies stay asleep, or every pair with them would be tested each step.
        if (!o->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(o)->activate(true);
    }

    /// Wakes whatever touches `body`: Bullet wakes nothing when a body leaves or jumps away.
    void WakeTouching(const btCollisionObject* body) {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            if (m->getBody0() == body) Wake(m->getBody1());
            if (m->getBody1() == body) Wake(m->getBody0());
        }
    }

    void WakeTouchingMoved() {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const Entry* a = EntryOf(m->getBody0());
            const Entry* b = EntryOf(m->getBody1());
            if (a && a->moved) Wake(m->getBody1());
            if (b && b->moved) Wake(m->getBody0());
        }
        for (auto& e : slots)
            if (e) e->moved = false;
    }

    void Record(Entry& e, const Transform& t, Vec3 position, Quat rotation) {
        e.ownVersion = t.Version();
        e.parentVersions = t.ParentVersion();
        e.position = position;
        e.rotation = rotation;
    }

    btTransform BodyPose(const Entry& e, Vec3 position, Quat rotation) const {
        return btTransform(ToBt(rotation), ToBt(position + rotation * e.offset));
    }

    /// Makes the object's body match its live components, or removes it.
    void Refresh(GameObject& object, const Component* leaving) {
        BoxCollider* collider = nullptr;
        RigidBody* rigidBody = nullptr;
        for (auto& c : object.Components()) {
            if (c.get() == leaving || !c->IsActiveAndEnabled()) continue;
            if (auto* bc = dynamic_cast<BoxCollider*>(c.get()); bc && !collider) collider = bc;
            if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && !rigidBody) rigidBody = rb;
        }
        auto it = byObject.find(&object);
        if (!collider && !rigidBody) {
            if (it != byObject.end()) Remove(it->second);
            return;
        }
        std::uint32_t slot;
        if (it == byObject.end()) {
            slot = Allocate();
            byObject.emplace(&object, slot);
            slots[slot]->object = &object;
        } else {
            slot = it->second;
            Entry& e = *slots[slot];
            if (e.collider == collider && e.rigidBody == rigidBody) return;
        }
        Entry& e = *slots[slot];
        e.collider = collider;
        e.rigidBody = rigidBody;
        Rebuild(slot, true);
    }

    std::uint32_t Allocate() {
        std::uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(slots.size());
            slots.emplace_back();
            generations.push_back(0);
        }
        slots[slot] = std::make_unique<Entry>();
        return slot;
    }

    void Remove(std::uint32_t slot) {
        Entry& e = *slots[slot];
        LoosenAll();  // what it held up may fall now
        WakeTouching(e.body.get());
        dynamics.removeRigidBody(e.body.get());
        byObject.erase(e.object);
        slots[slot].reset();
        ++generations[slot];
        freeSlots.push_back(slot);
    }

    /// True when a setting the body was built from has changed.
    bool Stale(const Entry& e) const {
        if (e.collider && (e.collider->size != e.size || e.collider->center != e.center)) return true;
        if (e.rigidBody && (e.rigidBody->mass != e.mass || e.rigidBody->isKinematic != e.kinematic)) return true;
        return false;
    }

    /// Builds the body afresh at the object's pose; `keepMotion` carries the velocity over.
    void Rebuild(std::uint32_t slot, bool keepMotion) {
        Entry& e = *slots[slot];
        const Transform& t = e.object->transform();
        btVector3 linear(0, 0, 0), angular(0, 0, 0);
        if (e.body) {
            if (keepMotion && e.kind == Kind::Dynamic) {
                linear = e.body->getLinearVelocity();
                angular = e.body->getAngularVelocity();
            }
            WakeTouching(e.body.get());
            dynamics.removeRigidBody(e.body.get());
            e.body.reset();
            e.shape.reset();
        }
        ++generations[slot];

        const bool wasKinematic = e.kinematic;
        e.kind = !e.rigidBody ? Kind::Static : e.rigidBody->isKinematic ? Kind::Kinematic : Kind::Dynamic;
        e.kinematic = e.rigidBody && e.rigidBody->isKinematic;
        if (wasKinematic && e.kind == Kind::Dynamic) linear = angular = btVector3(0, 0, 0);
        e.mass = e.rigidBody ? e.rigidBody->mass : 0;
        e.gravity = !e.rigidBody || e.rigidBody->useGravity;
        e.scale = WorldScale(t);
        e.size = e.collider ? e.collider->size : Vec3{};
        e.center = e.collider ? e.collider->center : Vec3{};
        e.friction = e.collider ? e.collider->friction : 0;
        e.offset = Scale(e.center, e.scale);

        const btScalar mass = e.kind == Kind::Dynamic ? std::max(e.mass, 1e-3f) : 0;
        btVector3 inertia(0, 0, 0);
        if (e.collider) {
            Vec3 half = Abs(Scale(e.size, e.scale)) * 0.5f;
            half = {std::max(half.x, 1e-3f), std::max(half.y, 1e-3f), std::max(half.z, 1e-3f)};
            e.shape = BoxShape(half);
            if (mass > 0) e.shape->calculateLocalInertia(mass, inertia);
        } else {
            e.shape = std::make_shared<btEmptyShape>();
            inertia = btVector3(1, 1, 1) * (mass / 6);  // a unit cube's, so that it turns sanely
        }

        const Vec3 position = t.Position();
        const Quat rotation = t.Rotation();
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
        info.m_startWorldTransform = BodyPose(e, position, rotation);
        info.m_friction = e.collider ? e.collider->friction : 0.5f;
        info.m_restitution = 0;
        info.m_linearSleepingThreshold = settings.sleepLinear;
        info.m_angularSleepingThreshold = settings.sleepAngular;
        e.body = std::make_unique<btRigidBody>(info);
        e.fixed = false;
        btRigidBody& body = *e.body;
        body.setUserIndex(static_cast<int>(slot));
        body.setUserIndex2(static_cast<int>(generations[slot]));
        body.setUserPointer(this);  // Bullet's contact hook is the process's: this routes it here
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR |
                               (e.kind == Kind::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : 0));
        // A new body's own gravity is zero; the flag stops addRigidBody giving it the world's.
        if (e.kind == Kind::Dynamic && !e.gravity) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (e.kind == Kind::Kinematic || (e.kind == Kind::Dynamic && !settings.sleeping))
            body.forceActivationState(DISABLE_DEACTIVATION);

        int group = btBroadphaseProxy::DefaultFilter;
        int mask = btBroadphaseProxy::AllFilter;
        if (!e.collider) {
            group = mask = 0;  // no pairs, no ray hits
        } else if (e.kind != Kind::Dynamic) {
            group = btBroadphaseProxy::StaticFilter;
            mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        }
        dynamics.addRigidBody(&body, group, mask);
        if (e.kind == Kind::Dynamic) {
            body.setLinearVelocity(linear);
            body.setAngularVelocity(angular);
            body.activate(true);
        }
        Record(e, t, position, rotation);
        e.wasActive = true;
    }

    /// The box of these half extents, shared by every body of that size: a tower's sticks then
    /// touch one shape, not one each, which keeps the collision pass in cache.
    std::shared_ptr<btCollisionShape> BoxShape(Vec3 half) {
        const std::array<float, 3> key{half.x, half.y, half.z};
        if (auto found = boxes.find(key); found != boxes.end())
            if (auto shape = found->second.lock()) return shape;
        auto box = std::make_shared<btBoxShape>(ToBt(half));
        // Thin boxes need a thinner margin, or the margin swallows the box.
        const float thinnest = std::min({half.x, half.y, half.z});
        if (thinnest < 4 * box->getMargin()) box->setMargin(thinnest * 0.25f);
        if (boxes.size() >= 2 * liveBoxesAtPrune + 64) {
            std::erase_if(boxes, [](const auto& b) { return b.second.expired(); });
            liveBoxesAtPrune = boxes.size();
        }
        boxes[key] = box;
        return box;
    }

    void Teleport(Entry& e, const Transform& t, Vec3 position, Quat rotation) {
        Loosen(e);
        btRigidBody& body = *e.body;
        const btTransform pose = BodyPose(e, position, rotation);
        body.setWorldTransform(pose);
        switch (e.kind) {
            case Kind::Dynamic:
                held.push_back(body.getUserIndex());
                body.setInterpolationWorldTransform(pose);
                if (!e.velocitySet) {
                    body.setLinearVelocity(btVector3(0, 0, 0));
                    body.setAngularVelocity(btVector3(0, 0, 0));
                }
                body.activate(true);
                break;
            case Kind::Kinematic: break;  // Bullet turns the jump into this step's velocity, so it pushes
            case Kind::Static:
                body.setInterpolationWorldTransform(pose);
                dynamics.updateSingleAabb(&body);
                break;
        }
        e.moved = true;
        e.wasActive = true;
        Record(e, t, position, rotation);
    }

    /// A dynamic body at rest made static in place: its contacts with others like it leave the
    /// solver, those with moving bodies stay one-sided. It keeps its manifolds and their impulses.
    void Fix(Entry& e) {
        btRigidBody& body = *e.body;
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(ISLAND_SLEEPING);
        e.fixed = true;
    }
    void Loosen(Entry& e) {
        if (!e.fixed) return;
        btRigidBody& body = *e.body;
        const btScalar mass = std::max(e.mass, 1e-3f);
        btVector3 inertia(0, 0, 0);
        e.shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.updateInertiaTensor();
        body.forceActivationState(settings.sleeping ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        body.activate(true);
        e.fixed = false;
    }
    void LoosenAll() {
        if (fixedCount == 0) return;
        for (auto& e : slots)
            if (e) Loosen(*e);
        fixedCount = 0;
    }
    bool AtRest(const btRigidBody& body) const {
        return body.getLinearVelocity().length2() < settings.sleepLinear * settings.sleepLinear &&
               body.getAngularVelocity().length2() < settings.sleepAngular * settings.sleepAngular;
    }
    /// True when a moving body touches a fixed one: the rest must take part again.
    bool FixedBodyDisturbed() const {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const Entry* a = EntryOf(m->getBody0());
            const Entry* b = EntryOf(m->getBody1());
            if (!a || !b || a->fixed == b->fixed) continue;
            const Entry& free = a->fixed ? *b : *a;
            if (free.kind == Kind::Dynamic && !AtRest(*free.body)) return true;
        }
        return false;
    }
    /// The height of the lowest body that stirs a pile: held by game code, or moving while it
    /// touches another dynamic body (a body falling alone or lying on the table stirs nothing).
    float LowestStirring() const {
        float lowest = BT_LARGE_FLOAT;
        for (const int slot : held)
            if (const Entry* e = slots[static_cast<std::size_t>(slot)].get(); e && e->kind == Kind::Dynamic)
                lowest = std::min(lowest, static_cast<float>(e->body->getWorldTransform().getOrigin().y()));
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const Entry* a = EntryOf(m->getBody0());
            const Entry* b = EntryOf(m->getBody1());
            if (!a || !b || a->kind != Kind::Dynamic || b->kind != Kind::Dynamic || a->fixed || b->fixed) continue;
            for (const Entry* e : {a, b})
                if (!AtRest(*e->body))
                    lowest = std::min(lowest, static_cast<float>(e->body->getWorldTransform().getOrigin().y()));
        }
        return lowest;
    }
    /// Bodies at rest far below whatever stirs their pile (a held body, one moving on the others)
    /// are fixed, and when nothing stirs it, those that have rested as long as Bullet waits
    /// before sleeping: a tower's rows that a pull or a landing elsewhere leaves standing stop
    /// costing solver rows, though the tower as a whole never rests long enough to sleep. They
    /// come loose the moment a body touching them moves, a stir comes near, a body goes, or game
    /// code moves one of them.
    void FixFarBelow() {
        if (settings.fixBelow <= 0) return;
        const float stirring = LowestStirring();
        held.clear();
        if (FixedBodyDisturbed()) {
            LoosenAll();
            return;
        }
        const float limit = stirring == BT_LARGE_FLOAT ? BT_LARGE_FLOAT : stirring - settings.fixBelow;
        fixedCount = 0;
        for (auto& slot : slots) {
            Entry* e = slot.get();
            if (!e || e->kind != Kind::Dynamic || !e->collider || !e->gravity) continue;
            btRigidBody& body = *e->body;
            const bool below = body.getWorldTransform().getOrigin().y() < limit;
            const bool rested = stirring != BT_LARGE_FLOAT || body.getDeactivationTime() >= gDeactivationTime;
            if (e->fixed && !below)
                Loosen(*e);
            else if (!e->fixed && below && rested && body.isActive() && AtRest(body))
                Fix(*e);
            fixedCount += e->fixed;
        }
    }

    void Reseat(std::span<GameObject* const> objects) {
        Sync();  // transforms set since the last step reach the bodies first
        std::vector<Entry*> entries;
        for (GameObject* object : objects) {
            const auto found = byObject.find(object);
            Entry* e = found == byObject.end() ? nullptr : slots[found->second].get();
            if (e && e->kind == Kind::Dynamic && e->collider) entries.push_back(e);
        }
        for (Entry* e : entries) dynamics.removeRigidBody(e->body.get());
        for (Entry* e : entries) {
            Loosen(*e);
            btRigidBody& body = *e->body;
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.clearForces();
            body.setDeactivationTime(0);
            dynamics.addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            body.forceActivationState(settings.sleeping ? ACTIVE_TAG : DISABLE_DEACTIVATION);
            e->moved = e->velocitySet = false;
            Fix(*e);
            e->wasActive = false;
        }
        fixedCount = 0;
        for (const auto& e : slots) fixedCount += e && e->fixed;
        held.clear();
        pendingTime = 0;
    }

    void ApplyGravity(Entry& e) {
        Loosen(e);
        e.gravity = e.rigidBody->useGravity;
        if (e.kind != Kind::Dynamic) return;
        btRigidBody& body = *e.body;
        if (e.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(dynamics.getGravity());
            body.activate(true);
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
    }

    /// Carries game-side changes into Bullet.
    void Sync() {
        bool anyMoved = false;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            Entry* e = slots[i].get();
            if (!e) continue;
            const Transform& t = e->object->transform();
            const bool own = t.Version() != e->ownVersion;
            const bool viaParent = t.ParentVersion() != e->parentVersions;
            if (Stale(*e) || ((own || viaParent) && WorldScale(t) != e->scale)) {
                Rebuild(static_cast<std::uint32_t>(i), e->velocitySet || !own);
                anyMoved = true;
            } else if (own || viaParent) {
                const Vec3 position = t.Position();
                const Quat rotation = t.Rotation();
                if (own || position != e->position || rotation != e->rotation) {
                    Teleport(*e, t, position, rotation);
                    anyMoved = true;
                } else {
                    Record(*e, t, position, rotation);
                }
            }
            if (e->rigidBody && e->rigidBody->useGravity != e->gravity) ApplyGravity(*e);
            if (e->collider && e->collider->friction != e->friction) {
                e->friction = e->collider->friction;
                e->body->setFriction(e->friction);
            }
            e->velocitySet = false;
        }
        if (anyMoved) WakeTouchingMoved();
    }

    /// Awake dynamic bodies write their pose to their objects, unless game code moved the
    /// object meanwhile (a contact hook): then the next sync teleports it instead.
    void WriteBack() {
        for (auto& slot : slots) {
            Entry* e = slot.get();
            if (!e || e->kind != Kind::Dynamic) continue;
            const bool active = e->body->isActive();
            if (!active && !e->wasActive) continue;
            e->wasActive = active;
            Transform& t = e->object->transform();
            if (t.Version() != e->ownVersion || t.ParentVersion() != e->parentVersions) continue;
            const btTransform& pose = e->body->getWorldTransform();
            const Quat rotation = FromBt(pose.getRotation());
            t.SetPosition(FromBt(pose.getOrigin()) - rotation * e->offset);
            t.SetRotation(rotation);
            Record(*e, t, t.Position(), t.Rotation());
        }
    }

    void DispatchStarted() {
        const std::vector<Started> list = std::move(started);
        started.clear();
        Knock(list);
        for (std::size_t k = 0; k < list.size(); ++k) {
            const Started& s = list[k];
            if (Repeats(list, k)) continue;
            // An earlier hook may have removed or rebuilt either body.
            Entry* a = Live(s.a, s.genA);
            Entry* b = Live(s.b, s.genB);
            if (!a || !b || !a->collider || !b->collider) continue;
            world->DispatchContact(*a->collider, *b->collider);
        }
    }

    bool AllAsleep() const {
        const auto& bodies = dynamics.getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i)
            if (bodies[i]->isActive()) return false;
        return true;
    }

    void Step(float dt) {
        impacts.clear();
        Sync();
        FixFarBelow();
        const double step = settings.fixedStep;
        pendingTime += dt;
        int steps = 0;
        // A step's worth less a hair counts as a step: float frame times never add up exactly.
        while (pendingTime >= step * (1 - 1e-4) && steps < settings.maxStepsPerFrame) {
            pendingTime -= step;
            ++steps;
        }
        if (pendingTime >= step) pendingTime = 0;
        for (int i = 0; i < steps; ++i) {
            // A world with every body asleep and nothing moved would step to the same state.
            if (AllAsleep()) break;
            inStep = true;
            dynamics.stepSimulation(settings.fixedStep, 0, settings.fixedStep);
            inStep = false;
            if (!started.empty()) {
                WriteBack();  // hooks see where things are now
                DispatchStarted();
            }
        }
        WriteBack();
    }

    World* world;
    bool inStep = false;  // inside stepSimulation
    PhysicsSettings settings;
    // Bullet's default pools take 4096 contact pairs (4.4 MB, every page written at the start);
    // a tower has a few hundred, and a pool that runs out carries on from the heap.
    btDefaultCollisionConfiguration config{[] {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    BottomUpSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<Entry>> slots;  // creation order keeps runs reproducible
    std::vector<std::uint32_t> generations;     // per slot; bodies carry theirs in user index 2
    std::vector<std::uint32_t> freeSlots;
    std::unordered_map<const GameObject*, std::uint32_t> byObject;
    std::vector<Started> started;
    std::vector<int> held;       // slots of dynamic bodies game code moved since the last step
    std::size_t fixedCount = 0;  // bodies FixFarBelow made static
    float impactSpeed = 0;       // 0: no impacts kept
    std::vector<Impact> impacts;
    std::map<std::array<float, 3>, std::weak_ptr<btCollisionShape>> boxes;  // by half extents
    std::size_t liveBoxesAtPrune = 0;
    double pendingTime = 0;
};

BulletPhysics::BulletPhysics(World& world, PhysicsSettings settings) : impl_(std::make_unique<Impl>(world, settings)) {}

BulletPhysics::~BulletPhysics() = default;

BulletPhysics* BulletPhysics::Of(const World& world) { return dynamic_cast<BulletPhysics*>(world.Physics()); }

void BulletPhysics::Step(float dt) { impl_->Step(dt); }

GameObject* BulletPhysics::Pick(const Ray& ray, float maxDistance) {
    impl_->Sync();  // a body moved since the last step is hit where it is drawn
    if (!std::isfinite(maxDistance)) maxDistance = 1e5f;
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + ray.direction * maxDistance);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    impl_->dynamics.rayTest(from, to, hit);
    if (!hit.hasHit()) return nullptr;
    const Entry* e = impl_->EntryOf(hit.m_collisionObject);
    return e && e->collider ? e->object : nullptr;
}

void BulletPhysics::Forget(GameObject& object) {
    auto it = impl_->byObject.find(&object);
    if (it != impl_->byObject.end()) impl_->Remove(it->second);
}

PhysicsStats BulletPhysics::Stats() const {
    PhysicsStats s;
    for (auto& e : impl_->slots) {
        if (!e) continue;
        if (e->collider) ++s.colliders;
        if (e->rigidBody) ++s.bodies;
        if (e->kind == Kind::Dynamic && e->body->isActive()) ++s.awake;
    }
    return s;
}

void BulletPhysics::FindStrays(Vec3 low, Vec3 high, std::vector<StrayBody>& out, bool all) const {
    const btVector3 lo = ToBt(low), hi = ToBt(high);
    for (auto& e : impl_->slots) {
        if (!e || (!all && !e->body->isActive())) continue;
        const btRigidBody& body = *e->body;
        const btVector3& at = body.getWorldTransform().getOrigin();
        const btQuaternion turn = body.getWorldTransform().getRotation();
        const btVector3& v = body.getLinearVelocity();
        const btVector3& w = body.getAngularVelocity();
        // In double no finite floats overflow, so the sum is finite exactly when all thirteen are.
        double sum = 0;
        for (const btScalar x :
             {at.x(), at.y(), at.z(), turn.x(), turn.y(), turn.z(), turn.w(), v.x(), v.y(), v.z(), w.x(), w.y(), w.z()})
            sum += x;
        if (!std::isfinite(sum)) {
            out.push_back({e->object, true});
        } else if (at.x() < lo.x() || at.y() < lo.y() || at.z() < lo.z() || at.x() > hi.x() || at.y() > hi.y() ||
                   at.z() > hi.z()) {
            out.push_back({e->object, false});
        }
    }
}

const PhysicsSettings& BulletPhysics::Settings() const { return impl_->settings; }

void BulletPhysics::Reseat(std::span<GameObject* const> objects) { impl_->Reseat(objects); }

void BulletPhysics::WatchImpacts(float minSpeed) { impl_->impactSpeed = minSpeed > 0 ? minSpeed : 0; }

const std::vector<Impact>& BulletPhysics::Impacts() const { return impl_->impacts; }

void BulletPhysics::Refresh(GameObject& object, const Component* leaving) { impl_->Refresh(object, leaving); }

Vec3 BulletPhysics::Velocity(const GameObject& object) const {
    const Entry* e = impl_->Find(object);
    return e && e->kind != Kind::Static ? FromBt(e->body->getLinearVelocity()) : Vec3{};
}

void BulletPhysics::SetVelocity(const GameObject& object, Vec3 velocity) {
    Entry* e = impl_->Find(object);
    if (!e || e->kind != Kind::Dynamic) return;
    impl_->Loosen(*e);
    e->body->setLinearVelocity(ToBt(velocity));
    e->body->activate(true);
    e->velocitySet = true;
}

Vec3 BulletPhysics::AngularVelocity(const GameObject& object) const {
    const Entry* e = impl_->Find(object);
    return e && e->kind != Kind::Static ? FromBt(e->body->getAngularVelocity()) : Vec3{};
}

void BulletPhysics::SetAngularVelocity(const GameObject& object, Vec3 velocity) {
    Entry* e = impl_->Find(object);
    if (!e || e->kind != Kind::Dynamic) return;
    impl_->Loosen(*e);
    e->body->setAngularVelocity(ToBt(velocity));
    e->body->activate(true);
    e->velocitySet = true;
}

bool BulletPhysics::IsSleeping(const GameObject& object) const {
    const Entry* e = impl_->Find(object);
    return e && e->kind == Kind::Dynamic && e->body->getActivationState() == ISLAND_SLEEPING;
}

void BulletPhysics::WakeUp(const GameObject& object) {
    Entry* e = impl_->Find(object);
    if (!e || e->kind != Kind::Dynamic) return;
    impl_->Loosen(*e);
    e->body->activate(true);
}

}  // namespace st
