#pragma once
// A Bullet world with nothing of the game around it, set up as BulletPhysics set up its own on
// Debian's library (Bullet's solver in Bullet's order, split impulse, sleeping, contact pools,
// friction anchors, nothing fixed): the yardstick bare_tower puts through a traced game. Boxes
// come and go by index; the held one is moved by pose.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "physics/BulletPhysics.h"

namespace st::bench {

/// Position and rotation (w, x, y, z) of a body.
struct BarePose {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{1, 0, 0, 0};
};

class BareWorld {
public:
    explicit BareWorld(const PhysicsSettings& s = {}) : settings_(s) {
        world_.setGravity(btVector3(0, s.gravity, 0));
        world_.getSolverInfo().m_numIterations = s.solverIterations;
        world_.getSolverInfo().m_splitImpulse = 1;
        world_.setForceUpdateAllAabbs(false);
    }
    ~BareWorld() {
        for (auto& b : bodies_)
            if (b) world_.removeRigidBody(b.get());
    }
    BareWorld(const BareWorld&) = delete;
    BareWorld& operator=(const BareWorld&) = delete;

    /// A box of these half extents at `index` (a static one with mass 0), friction 0.5 as the
    /// game's colliders have.
    void Add(int index, const BarePose& pose, btVector3 half, btScalar mass) {
        const auto i = static_cast<std::size_t>(index);
        if (bodies_.size() <= i) bodies_.resize(i + 1);
        if (bodies_[i]) Remove(index);
        btBoxShape* shape = Shape(half);
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = Bt(pose);
        info.m_friction = 0.5f;
        info.m_restitution = 0;
        info.m_linearSleepingThreshold = settings_.sleepLinear;
        info.m_angularSleepingThreshold = settings_.sleepAngular;
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
        if (mass > 0) {
            world_.addRigidBody(body.get());
        } else {
            world_.addRigidBody(body.get(), btBroadphaseProxy::StaticFilter,
                                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        }
        body->activate(true);
        bodies_[i] = std::move(body);
    }
    /// Takes the box out, waking what it touched first, as the game does.
    void Remove(int index) {
        btRigidBody* body = Body(index);
        if (!body) return;
        WakeTouching(body);
        world_.removeRigidBody(body);
        bodies_[static_cast<std::size_t>(index)].reset();
    }
    /// Puts the box at a pose at rest, as a held stick is moved, and wakes what it touches.
    void Teleport(int index, const BarePose& pose) {
        btRigidBody* body = Body(index);
        if (!body) return;
        const btTransform t = Bt(pose);
        body->setWorldTransform(t);
        body->setInterpolationWorldTransform(t);
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->activate(true);
        WakeTouching(body);
    }
    /// A 60 Hz frame's fixed steps, none when every body sleeps (as the game skips them).
    void Frame() {
        const int steps = static_cast<int>(std::lround(1.0f / 60.0f / settings_.fixedStep));
        for (int i = 0; i < steps; ++i) {
            if (Awake() == 0) break;
            world_.stepSimulation(settings_.fixedStep, 0, settings_.fixedStep);
        }
    }
    int Awake() const {
        int n = 0;
        const auto& list = world_.getNonStaticRigidBodies();
        for (int i = 0; i < list.size(); ++i) n += list[i]->isActive();
        return n;
    }
    BarePose PoseOf(int index) const {
        const btTransform& t = Body(index)->getWorldTransform();
        const btQuaternion q = t.getRotation();
        return {{t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()}, {q.w(), q.x(), q.y(), q.z()}};
    }
    btRigidBody* Body(int index) const {
        const auto i = static_cast<std::size_t>(index);
        return index >= 0 && i < bodies_.size() ? bodies_[i].get() : nullptr;
    }

private:
    static btTransform Bt(const BarePose& p) {
        return btTransform(btQuaternion(p.rotation[1], p.rotation[2], p.rotation[3], p.rotation[0]),
                           btVector3(p.position[0], p.position[1], p.position[2]));
    }
    btBoxShape* Shape(btVector3 half) {
        for (auto& s : shapes_)
            if (s->getHalfExtentsWithMargin() == half) return s.get();
        shapes_.push_back(std::make_unique<btBoxShape>(half));
        btBoxShape* box = shapes_.back().get();
        // Thin boxes get a thinner margin, as the game's.
        const btScalar least = std::fmin(half.x(), std::fmin(half.y(), half.z()));
        if (least < 4 * box->getMargin()) box->setMargin(least * 0.25f);
        return box;
    }
    void WakeTouching(const btCollisionObject* body) {
        for (int i = 0; i < dispatcher_.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* other = m->getBody0() == body   ? m->getBody1()
                                             : m->getBody1() == body ? m->getBody0()
                                                                     : nullptr;
            if (other && !other->isStaticOrKinematicObject()) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    PhysicsSettings settings_;
    btDefaultCollisionConfiguration config_{[] {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }()};
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btBoxShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

}  // namespace st::bench
