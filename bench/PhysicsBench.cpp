// One frame of the 48-stick tower: a bare Bullet world stepping the same boxes with the same
// settings, against the runtime's whole frame (sync, steps, write-back, every stick's per-frame
// check). Awake: one stick slides to and fro as if held, which keeps the tower awake.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "TowerFixture.h"
#include "physics/BulletPhysics.h"
#include "runtime/Runtime.h"
#include "support/MemoryPreferenceStore.h"

namespace {

using st::test::TowerLayout;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kHeldRow = 7;

/// Where the held stick is in frame `n`: sliding along its long axis, 0.3 either way.
st::Vec3 HeldOffset(long long n) {
    const float phase = 2 * std::numbers::pi_v<float> * static_cast<float>(n % 120) / 120.0f;
    return (TowerLayout::RowRotation(kHeldRow) * st::Vec3{1, 0, 0}) * (0.3f * std::sin(phase));
}

btVector3 Bt(st::Vec3 v) { return {v.x, v.y, v.z}; }

// Bullet alone, configured as BulletPhysics configures it.
class BareTower {
public:
    BareTower() {
        const st::PhysicsSettings s;
        world_.setGravity(btVector3(0, s.gravity, 0));
        world_.getSolverInfo().m_numIterations = s.solverIterations;
        world_.getSolverInfo().m_splitImpulse = 1;
        world_.setForceUpdateAllAabbs(false);
        Add(table_, 0, btTransform(btQuaternion::getIdentity(), btVector3(0, TowerLayout::TableTop() - 0.5f, 0)));
        for (int row = 0; row < TowerLayout::kRows; ++row)
            for (int slot = 0; slot < TowerLayout::kPerRow; ++slot) {
                const st::Quat q = TowerLayout::RowRotation(row);
                Add(stick_, 1, btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(TowerLayout::SlotPosition(row, slot))));
            }
        held_ = bodies_[1 + kHeldRow * TowerLayout::kPerRow].get();
        heldStart_ = held_->getWorldTransform();
    }
    ~BareTower() {
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
    }

    void Frame(bool drag) {
        if (drag) {
            btTransform pose = heldStart_;
            pose.setOrigin(pose.getOrigin() + Bt(HeldOffset(++frame_)));
            held_->setWorldTransform(pose);
            held_->setInterpolationWorldTransform(pose);
            held_->setLinearVelocity(btVector3(0, 0, 0));
            held_->setAngularVelocity(btVector3(0, 0, 0));
            held_->activate(true);
        }
        const st::PhysicsSettings s;
        for (int i = 0; i < 4; ++i) world_.stepSimulation(s.fixedStep, 0, s.fixedStep);
    }
    int Awake() const {
        int n = 0;
        for (auto& b : bodies_) n += b->getMass() > 0 && b->isActive();
        return n;
    }

private:
    void Add(btBoxShape& shape, btScalar mass, const btTransform& pose) {
        const st::PhysicsSettings s;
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

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    btBoxShape stick_{Bt(TowerLayout::kStickSize * 0.5f)};
    btBoxShape table_{btVector3(15, 0.5f, 15)};
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    btRigidBody* held_ = nullptr;
    btTransform heldStart_;
    long long frame_ = 0;
};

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
