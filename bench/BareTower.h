#pragma once
// The 48-stick tower in Bullet alone, configured as BulletPhysics configures it: what a frame of
// the game costs at the least. Awake, one stick slides to and fro along its axis as if held.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "TowerFixture.h"
#include "physics/BottomUpSolver.h"
#include "physics/BulletPhysics.h"

namespace st::bench {

using test::TowerLayout;

inline constexpr int kHeldRow = 7;

/// Where the held stick is in frame `n`: sliding along its long axis, 0.3 either way.
inline Vec3 HeldOffset(long long n) {
    const float phase = 2 * std::numbers::pi_v<float> * static_cast<float>(n % 120) / 120.0f;
    return (TowerLayout::RowRotation(kHeldRow) * Vec3{1, 0, 0}) * (0.3f * std::sin(phase));
}

inline btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }

class BareTower {
public:
    BareTower() {
        const PhysicsSettings s;
        world_.setGravity(btVector3(0, s.gravity, 0));
        world_.getSolverInfo().m_numIterations = s.solverIterations;
        world_.getSolverInfo().m_splitImpulse = 1;
        world_.setForceUpdateAllAabbs(false);
        Add(table_, 0, btTransform(btQuaternion::getIdentity(), btVector3(0, TowerLayout::TableTop() - 0.5f, 0)));
        for (int row = 0; row < TowerLayout::kRows; ++row)
            for (int slot = 0; slot < TowerLayout::kPerRow; ++slot) {
                const Quat q = TowerLayout::RowRotation(row);
                Add(stick_, 1, btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(TowerLayout::SlotPosition(row, slot))));
            }
        held_ = bodies_[1 + kHeldRow * TowerLayout::kPerRow].get();
        heldStart_ = held_->getWorldTransform();
    }
    ~BareTower() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }

    /// One frame's steps; with `drag`, the held stick first slides on along its axis.
    void Frame(bool drag) {
        if (drag) {
            btTransform pose = heldStart_;
            pose.setOrigin(pose.getOrigin() + Bt(HeldOffset(++frame_)));
            Teleport(*held_, pose);
        }
        const PhysicsSettings s;
        // A 60 Hz frame's worth of fixed steps, as the game takes.
        const int steps = static_cast<int>(std::lround(1.0f / 60.0f / s.fixedStep));
        for (int i = 0; i < steps; ++i) world_.stepSimulation(s.fixedStep, 0, s.fixedStep);
    }
    /// Puts stick `index` (row * 3 + slot) at a pose, at rest: to stand where another tower stands.
    void Place(int index, Vec3 position, Quat rotation) {
        Teleport(*bodies_[1 + static_cast<std::size_t>(index)], Pose(position, rotation));
    }
    /// Moves the held stick to a pose before the next frame, as a dragged stick is moved.
    void Hold(Vec3 position, Quat rotation) { Teleport(*held_, Pose(position, rotation)); }
    int Awake() const {
        int n = 0;
        for (auto& b : bodies_) n += b->getMass() > 0 && b->isActive();
        return n;
    }

private:
    static btTransform Pose(Vec3 position, Quat rotation) {
        return btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), Bt(position));
    }
    void Teleport(btRigidBody& body, const btTransform& pose) {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.activate(true);
        world_.updateSingleAabb(&body);
    }
    void Add(btBoxShape& shape, btScalar mass, const btTransform& pose) {
        const PhysicsSettings s;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.5f;
        info.m_restitution = 0;
        info.m_linearSleepingThreshold = s.sleepLinear;
        info.m_angularSleepingThreshold = s.sleepAngular;
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
        world_.addRigidBody(body.get());
        bodies_.push_back(std::move(body));
    }

    btDefaultCollisionConfiguration config_{[] {
        btDefaultCollisionConstructionInfo info;  // the game's pools
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }()};
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    BottomUpSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btBoxShape stick_{Bt(TowerLayout::kStickSize * 0.5f)};
    btBoxShape table_{btVector3(30, 0.5f, 30)};  // the game's table, 60 by 60
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    btRigidBody* held_ = nullptr;
    btTransform heldStart_;
    long long frame_ = 0;
};

}  // namespace st::bench
