/*
 * Runs small worlds frame by frame on Bullet physics and checks where bodies come to rest, which
 * contacts are heard, what a ray picks and whether a run repeats exactly. The fixture's Install
 * stores a world setup and then resets the world, so settings have to be in place before objects
 * are built, and objects from before belong to the old world. Most tests let things settle, change
 * one thing, step again and compare heights or distances. Contact probes write into a log shared
 * through the fixture, which is how tests see the order and number of hooks. Sixty frames stand
 * for one second.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "TowerFixture.h"
#include "WorldFixture.h"
#include "core/LLEvent.h"
#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "runtime/Camera.h"

namespace st::test {
namespace {

// Tolerances are written in thousandths of a world unit: 5 * kMm is 0.005.
constexpr float kMm = 0.001f;

// Parameterised cases print as their names.
template <class Case>
requires std::is_convertible_v<decltype(Case::name), const char*>
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Notes contacts as "self<-other"; an optional reaction runs after.
class ContactProbe : public ComponentT<ContactProbe> {
public:
    // The log is borrowed and has to outlive the component; the tests pass the fixture's.
    ContactProbe(std::vector<std::string>* log, std::function<void(Collider&)> react = {})
        : log_(log), react_(std::move(react)) {}
    void OnContactBegin(Collider& other) override {
        // The entry is written before the reaction runs, so a hook that destroys or disables
        // something is still counted itself.
        log_->push_back(gameObject().Name() + "<-" + other.Name());
        if (react_) react_(other);
    }
    void OnPointerDown() override { log_->push_back(gameObject().Name() + ".down"); }

private:
    std::vector<std::string>* log_;
    std::function<void(Collider&)> react_;
};

class PhysicsTest : public WorldTest {
protected:
    PhysicsTest() { Install({}); }

    // The way the game installs physics: every new world gets its own.
    void Install(PhysicsSettings settings) {
        // The settings are captured by value because the setup runs again for each later world,
        // long after this call has returned.
        runtime.SetWorldSetup([settings](World& w) { w.SetPhysics(std::make_unique<BulletPhysics>(w, settings)); });
        // The setup takes effect only when a world is made, so without this reset the current
        // world would keep its old physics. References and tower scenes taken earlier must not be
        // used afterwards.
        runtime.ResetWorld();
    }
    // Relies on the setup from Install having given the current world its physics.
    BulletPhysics& physics() { return *BulletPhysics::Of(world()); }

    /// A unit box; dynamic unless `dynamic` is false.
    GameObject& Box(const std::string& name, Vec3 position, bool dynamic = true) {
        GameObject& box = world().CreateObject(name);
        box.transform().SetPosition(position);
        // The default collider is one unit on each side, so a box lying on the floor has its
        // origin at y = 0.5.
        box.AddComponent<BoxCollider>();
        // Without a RigidBody the collider stands still and only serves others to rest on or hit.
        if (dynamic) box.AddComponent<RigidBody>();
        return box;
    }
    /// Static "Table" whose top is y = 0.
    GameObject& Floor() {
        GameObject& table = world().CreateObject("Table");
        auto& c = table.AddComponent<BoxCollider>();
        c.size = {40, 1, 40};
        // A height of 1 centred on -0.5 spans y from -1 to 0. Something below -1 has therefore
        // passed right through the table.
        c.center = {0, -0.5f, 0};
        return table;
    }
    static float Y(const GameObject& o) { return o.transform().Position().y; }
};

// ---- the tower ------------------------------------------------------------------------------

struct StandCase {
    const char* name;
    // Whether bodies may fall asleep. With it off, the solver has to hold the tower still through
    // the full run.
    bool sleeping;
    int frames;
};

class TowerStandsTest : public PhysicsTest, public ::testing::WithParamInterface<StandCase> {};

TEST_P(TowerStandsTest, NoStickFallsOrMovesAMillimetre) {
    PhysicsSettings settings;
    settings.sleeping = GetParam().sleeping;
    Install(settings);
    // A turned, shifted tower frame: poses are written back through the parent.
    const TowerScene tower = BuildTower(world(), {3, 0, -2}, 30);
    // The start positions are read after this and before any step, so settling in the first frames
    // counts as drift too.
    world().Begin();
    std::vector<Vec3> start;
    for (const GameObject* s : tower.sticks) start.push_back(s->transform().Position());

    Step(GetParam().frames);

    float drift = 0;
    float lowest = 1e9f;
    for (std::size_t i = 0; i < start.size(); ++i) {
        // Keeps the largest distance of any stick between its start and its end, so one bad stick
        // among 48 is enough to fail.
        drift = std::max(drift, Distance(start[i], tower.sticks[i]->transform().Position()));
        lowest = std::min(lowest, Y(*tower.sticks[i]));
    }
    EXPECT_LT(drift, 1 * kMm);
    EXPECT_GT(lowest, Y(*tower.table));
    const PhysicsStats stats = physics().Stats();
    EXPECT_EQ(stats.bodies, 48u);
    // One more than the bodies: the table has a collider but no RigidBody.
    EXPECT_EQ(stats.colliders, 49u);
    if (GetParam().sleeping) {
        EXPECT_EQ(stats.awake, 0u);
        for (const GameObject* s : tower.sticks) EXPECT_TRUE(s->GetComponent<RigidBody>()->IsSleeping());
    }
}

// 3600 frames make a minute at 60 a second. The first case ends with all sticks asleep, the second
// never lets them rest, which shows up slow creep.
INSTANTIATE_TEST_SUITE_P(Physics, TowerStandsTest,
                         ::testing::Values(StandCase{"MinuteOfPlayThenAsleep", true, 3600},
                                           StandCase{"AwakeAMinute", false, 3600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, PullingAMiddleStickOutLeavesTheTowerStanding) {
    const TowerScene tower = BuildTower(world(), {3, 0, -2}, 30);
    Step(60);
    std::vector<Vec3> start;
    for (const GameObject* s : tower.sticks) start.push_back(s->transform().Position());

    // Dragged the way a held stick moves: its position set each frame along its long axis.
    GameObject& held = tower.Stick(7, 0);
    // Taken once before the pull, so that a small turn of the stick on its way out does not bend
    // its path.
    const Vec3 axis = held.transform().Right();
    for (int frame = 0; frame < 55; ++frame) {
        // 55 frames of 0.1 move it 5.5 units in all. Starting each time from the current position
        // keeps whatever physics did to the stick in the frame before.
        held.transform().SetPosition(held.transform().Position() + axis * 0.1f);
        Step();
    }
    Step(300);  // released: it drops to the table beside the tower

    // A stick lying flat has its centre half its height above the table, so this fails if it hangs
    // in the tower or stands on end.
    EXPECT_NEAR(Y(held), Y(*tower.table) + TowerLayout::kStickSize.y / 2, 5 * kMm) << "left the tower";
    for (std::size_t i = 0; i < start.size(); ++i) {
        // The pulled stick has moved far by intent and would spoil the comparison.
        if (tower.sticks[i] == &held) continue;
        EXPECT_LT(Distance(start[i], tower.sticks[i]->transform().Position()), 2 * kMm) << "stick " << i;
    }
    // The tower lost a support and was disturbed, yet 300 frames are enough for it and the dropped
    // stick to go back to sleep.
    EXPECT_EQ(physics().Stats().awake, 0u);
}

// ---- rows far below a held stick stand fixed ------------------------------------------------

class FixBelowTest : public PhysicsTest {
protected:
    static constexpr int kHeldRow = 10;

    /// Holds the middle stick of row 10, sliding it a little along its axis each frame.
    void Hold(int frames) {
        GameObject& held = tower.Stick(kHeldRow, 0);
        for (int i = 0; i < frames; ++i) {
            // The position has to be assigned in each frame: that is what counts as holding, and
            // the frames after the last assignment are the release.
            held.transform().SetPosition(held.transform().Position() + held.transform().Right() * 0.01f);
            Step();
        }
    }
    /// How many rows, from the bottom up, have every stick asleep (fixed ones read as asleep).
    int SleepingRowsFromBottom() const {
        int rows = 0;
        for (int row = 0; row < TowerLayout::kRows; ++row) {
            for (int slot = 0; slot < TowerLayout::kPerRow; ++slot)
                if (!tower.Stick(row, slot).GetComponent<RigidBody>()->IsSleeping()) return rows;
            ++rows;
        }
        return rows;
    }

    // The base class constructor has installed physics before this member is built, so the world
    // is ready for it.
    TowerScene tower = BuildTower(world(), {3, 0, -2}, 30);
};

TEST_F(FixBelowTest, RowsMoreThanTwoBelowAHeldStickRestWhileItIsHeldAndAfter) {
    Step(60);
    Hold(10);
    // Rows 0 to 7 lie more than 1.6 below row 10; rows 8 and up carry it or lie on it, in play.
    EXPECT_EQ(SleepingRowsFromBottom(), kHeldRow - 2);
    // Eight fixed rows of three leave 48 - 24 = 24 sticks awake.
    EXPECT_EQ(physics().Stats().awake, 48u - (kHeldRow - 2) * 3);
    // Let go: the rest settles on them, which still stand fixed, and then sleeps as Bullet's do.
    Step(30);
    EXPECT_EQ(SleepingRowsFromBottom(), kHeldRow - 2);
    // Tells the two kinds of rest apart: the upper sticks are still awake half a second after the
    // release, while the lower rows have not stirred.
    EXPECT_GT(physics().Stats().awake, 0u);
    Step(180);
    EXPECT_EQ(physics().Stats().awake, 0u);
}

TEST_F(FixBelowTest, AStickMovingOnTheFixedRowsLoosensThemAll) {
    Step(60);
    Hold(10);
    // Makes sure that there are fixed rows to loosen; otherwise the zero below would prove
    // nothing.
    ASSERT_EQ(SleepingRowsFromBottom(), kHeldRow - 2);
    // Row 8 rests on fixed row 7: set moving, it brings every fixed stick back into play.
    physics().SetVelocity(tower.Stick(kHeldRow - 2, 1), {0, 0, 0.5f});
    Hold(1);
    // With row 0 awake the count stops at once, so 0 means that the loosening reached the very
    // bottom.
    EXPECT_EQ(SleepingRowsFromBottom(), 0);
}

TEST_F(FixBelowTest, AFixedStickThatGameCodeMovesGoesWhereItWasPut) {
    Step(60);
    Hold(10);
    GameObject& low = tower.Stick(2, 1);
    // The stick must be fixed at this point, or moving it would only show how an ordinary body
    // behaves.
    ASSERT_TRUE(low.GetComponent<RigidBody>()->IsSleeping());
    const Vec3 out = low.transform().Position() + Vec3{0, 0, 8};
    low.transform().SetPosition(out);  // out of the tower, in the air beside it
    Hold(1);
    EXPECT_FALSE(low.GetComponent<RigidBody>()->IsSleeping());
    // A single frame of gravity is enough to bring it below the height it was put at.
    EXPECT_LT(Y(low), out.y) << "it falls like any other body";
}

TEST_F(FixBelowTest, NothingIsFixedWhenTurnedOff) {
    PhysicsSettings settings;
    // Zero turns the fixing of lower rows off altogether.
    settings.fixBelow = 0;
    Install(settings);
    // Install has replaced the world, so the tower made with the fixture belongs to the old one
    // and has to be built anew.
    tower = BuildTower(world(), {3, 0, -2}, 30);
    Step(60);
    Hold(10);
    // The same 60 and 10 frames as in the tests above leave all 48 awake here, so the resting rows
    // there come from the fixing and not from ordinary sleep.
    EXPECT_EQ(physics().Stats().awake, 48u);
}

TEST_F(PhysicsTest, TurningTheTowerCarriesItsSticks) {
    const TowerScene tower = BuildTower(world());
    Step(30);
    // Positions relative to the tower's frame do not change when the frame turns, so any
    // difference at the end is slip.
    std::vector<Vec3> local;
    for (const GameObject* s : tower.sticks) local.push_back(s->transform().LocalPosition());

    // A swipe turns the tower's frame; its sticks move with it.
    for (int frame = 0; frame < 30; ++frame) {
        // Three degrees in each of 30 frames make a quarter turn.
        tower.root->transform().Rotate({0, 1, 0}, 3);
        Step();
    }
    // Time for sliding or toppling started by the turn to show before positions are compared.
    Step(120);

    for (std::size_t i = 0; i < local.size(); ++i)
        EXPECT_LT(Distance(local[i], tower.sticks[i]->transform().LocalPosition()), 2 * kMm) << "stick " << i;
}

struct DropCase {
    const char* name;
    float lift;  // above resting height on the top row
};

class StickDropTest : public PhysicsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(StickDropTest, SettlesOnTheTopRowWithoutKnockingItOver) {
    const TowerScene tower = BuildTower(world(), {0, 0, 5}, -20);
    Step(30);
    std::vector<Vec3> start;
    for (const GameObject* s : tower.sticks) start.push_back(s->transform().Position());

    // Rows count from 0, so this index names the first free row on top of the tower.
    const int row = TowerLayout::kRows;
    Vec3 at = TowerLayout::SlotPosition(row, 0);
    // Only the height is raised: the stick keeps the slot and direction of its row and comes
    // straight down.
    at.y += GetParam().lift;
    GameObject& dropped = AddStick(world(), *tower.root, at, TowerLayout::RowRotation(row));
    Step(240);

    // Measured in the tower's own frame, where the resting height follows from the row alone,
    // whatever place and turn the tower has.
    EXPECT_NEAR(dropped.transform().LocalPosition().y, TowerLayout::RowHeight(row), 2 * kMm);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_LT(Distance(start[i], tower.sticks[i]->transform().Position()), 2 * kMm) << "stick " << i;
}

// With no lift the stick starts where it will rest; with 0.5 it arrives with speed, and the top
// row has to take the knock.
INSTANTIATE_TEST_SUITE_P(Physics, StickDropTest,
                         ::testing::Values(DropCase{"PlacedAtRowHeight", 0}, DropCase{"DroppedFromHalfAUnit", 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- contacts -----------------------------------------------------------------------------

TEST_F(PhysicsTest, ContactBeginReachesBothObjectsOnceForAFlatLanding) {
    Floor().AddComponent<ContactProbe>(&log);
    Box("Box", {0, 1.5f, 0}).AddComponent<ContactProbe>(&log);
    Step(180);
    // Once each, although a flat face can touch in several points. Which of the two hears first is
    // left open.
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("Box<-Table", "Table<-Box"));
}

TEST_F(PhysicsTest, ColliderDisabledByAContactHookGetsNoLaterContact) {
    Floor();
    GameObject& a = Box("A", {-2, 1, 0});
    GameObject& b = Box("B", {2, 1, 0});
    // Both land in the same step; whichever hears first switches the other off.
    a.AddComponent<ContactProbe>(&log, [&b](Collider&) { b.GetComponent<BoxCollider>()->SetEnabled(false); });
    // The table carries no probe here, so the log can hold only what A and B hear.
    b.AddComponent<ContactProbe>(&log, [&a](Collider&) { a.GetComponent<BoxCollider>()->SetEnabled(false); });
    Step(120);
    ASSERT_EQ(log.size(), 1u);
    // The one named in the log heard its contact and switched the other off, so the other is the
    // one to follow.
    const GameObject& silenced = log[0] == "A<-Table" ? b : a;
    EXPECT_LT(Y(silenced), -1.0f) << "without its collider it falls through the table";
}

TEST_F(PhysicsTest, DisabledColliderLeavesTheWorld) {
    GameObject& table = Floor();
    table.AddComponent<ContactProbe>(&log);
    // Its underside is at 1.5, too high to touch the table in the single step before the collider
    // goes.
    GameObject& box = Box("Box", {0, 2, 0});
    box.AddComponent<ContactProbe>(&log);
    // Lets the world run once with the table in place, so that the collider is taken out of a
    // running world.
    Step();
    table.GetComponent<BoxCollider>()->SetEnabled(false);
    Step(60);
    EXPECT_TRUE(log.empty());
    // A second of free fall takes the box from 2 to about -2.9, far below where the table was. Its
    // top is then near -2.4, while the ray below ends at 10 - 10.5 = -0.5.
    EXPECT_LT(Y(box), -1.5f);
    // Reaches into the table but not down to the falling box.
    EXPECT_EQ(physics().Pick({{0, 10, 0}, {0, -1, 0}}, 10.5f), nullptr) << "no ray hits on the table either";
}

// Everything a live component is offered each frame, counted where the test can read it after the
// component has gone.
struct Offered {
    int updates = 0, routineSteps = 0, busCalls = 0;
};
class Busy : public ComponentT<Busy> {
public:
    // The hooks use the pointer unchecked, so a component that will run must be given one.
    explicit Busy(Offered* offered = nullptr) : offered_(offered) {}
    void Start() override {
        LLEvent::On("Test.Ping", [this] { ++offered_->busCalls; });
        StartRoutine(Tick());
    }
    void Update() override { ++offered_->updates; }

private:
    // Counts once and then waits for the next frame, without an end of its own: it stops only when
    // its component goes.
    Routine Tick() {
        for (;;) {
            ++offered_->routineSteps;
            co_await NextFrame{};
        }
    }
    Offered* offered_;
};

// Runs `act` once, in its next Update.
class Once : public ComponentT<Once> {
public:
    std::function<void()> act;
    void Update() override {
        // The action is moved out and the member emptied before the call, so it cannot run twice,
        // and the function stays alive for the whole call even if it replaces act.
        if (act) std::exchange(act, {})();
    }
};

TEST_F(PhysicsTest, DestroyedObjectActsNoMoreInItsLastFrame) {
    // The event bus is shared by the whole program, so callbacks from another test are cleared
    // before this one and its own at the end.
    LLEvent::Reset();
    Floor();
    // Made first, so that it runs before the victim in every frame.
    Once& killer = world().CreateObject("Killer").AddComponent<Once>();
    GameObject& victim = Box("Victim", {0, 3, 0});
    Offered busy;
    victim.AddComponent<Busy>(&busy);
    Step(2);
    ASSERT_EQ(busy.updates, 2);
    // Only the victim has a RigidBody, so this one body is the one that must vanish.
    ASSERT_EQ(physics().Stats().bodies, 1u);
    const int steps = busy.routineSteps;

    // A value the check cannot accept, so the test fails if the action never runs.
    std::size_t bodiesAfter = 99;
    bool stillReadable = false;
    killer.act = [&] {
        world().Destroy(victim);
        // Read inside the same Update, straight after the destroy, since a later reading could not
        // tell an immediate removal from one at the end of the frame.
        bodiesAfter = physics().Stats().bodies;
        stillReadable = Ref<GameObject>(victim) == &victim;
        // Sent while the victim is destroyed but still readable, the moment at which a leftover
        // callback could reach it.
        LLEvent::Emit("Test.Ping");
    };
    // The killer's Update comes first in this frame, so the victim's own Update and routine step
    // would still be due after it.
    Step();
    EXPECT_EQ(busy.updates, 2) << "no Update after the destroy";
    EXPECT_EQ(busy.routineSteps, steps) << "its routine is over";
    EXPECT_EQ(busy.busCalls, 0) << "its bus callback does not run";
    EXPECT_EQ(bodiesAfter, 0u) << "its body left physics at once";
    EXPECT_TRUE(stillReadable) << "handles still read it until the end of the frame";
    LLEvent::Reset();
}

TEST_F(PhysicsTest, ObjectDestroyedByAContactHookTouchesNothingMore) {
    Floor();
    GameObject& a = Box("A", {-2, 1, 0});
    GameObject& b = Box("B", {2, 1, 0});
    // Both land in the same step; whichever hears first destroys the other.
    a.AddComponent<ContactProbe>(&log, [&](Collider&) { world().Destroy(b); });
    // Each hook names the other box, so the test holds whichever contact is delivered first.
    b.AddComponent<ContactProbe>(&log, [&](Collider&) { world().Destroy(a); });
    Step(120);
    EXPECT_EQ(log.size(), 1u) << "the destroyed one hears no contact, and the table none from it";
}

// ---- bodies -------------------------------------------------------------------------------

TEST_F(PhysicsTest, GravitySwitchesOffAndOnAtRunTime) {
    Floor();
    GameObject& box = Box("Box", {0, 5, 0});
    auto& body = *box.GetComponent<RigidBody>();
    body.useGravity = false;
    Step(60);
    // Exact equality is meant: without gravity nothing may move the box at all.
    EXPECT_EQ(Y(box), 5.0f);
    // Rebuilding the body (its collider goes and comes back) must not bring gravity back.
    box.GetComponent<BoxCollider>()->SetEnabled(false);
    box.GetComponent<BoxCollider>()->SetEnabled(true);
    Step(150);
    EXPECT_EQ(Y(box), 5.0f);
    // It has fallen asleep while hovering, so turning gravity on below must also wake it.
    EXPECT_TRUE(body.IsSleeping());

    body.useGravity = true;
    Step(30);
    // Half a second of fall covers about 1.2 units, from 5 to roughly 3.8, at a speed near 4.9.
    EXPECT_LT(Y(box), 4.0f);
    EXPECT_LT(body.Velocity().y, -3.0f);
}

TEST_F(PhysicsTest, KinematicBodyHoldsThenFallsOntoTheTableWhenMadeDynamic) {
    Floor();
    GameObject& box = Box("Box", {0, 3, 0});
    // Set after the body was added, so it tests a switch on an existing component, as the second
    // change below does.
    box.GetComponent<RigidBody>()->isKinematic = true;
    Step(60);
    EXPECT_EQ(Y(box), 3.0f);
    box.GetComponent<RigidBody>()->isKinematic = false;
    Step(120);
    // Two seconds are ample for the fall of 2.5 units, so the box has landed and come to rest with
    // its centre at 0.5.
    EXPECT_NEAR(Y(box), 0.5f, 5 * kMm) << "lands on the table, not through it";
}

TEST_F(PhysicsTest, HeldBodyGathersNoSpeed) {
    GameObject& box = Box("Box", {0, 10, 0});
    Step();
    // Holding still assigns the pose it already has; each assignment is a teleport.
    for (int frame = 0; frame < 60; ++frame) {
        // Assigning the same position looks idle but is what is being tested: it must stop
        // gravity's speed from adding up over the frames.
        box.transform().SetPosition(box.transform().Position());
        Step();
    }
    EXPECT_GT(Y(box), 9.8f) << "free fall would have dropped 4.9";
    // A body left to fall for this second would be near -9.8.
    EXPECT_GT(box.GetComponent<RigidBody>()->Velocity().y, -0.5f);
}

TEST_F(PhysicsTest, VelocitySetWithAMoveInOneFrameKeepsBoth) {
    GameObject& box = Box("Box", {0, 0, 0});
    auto& body = *box.GetComponent<RigidBody>();
    body.useGravity = false;
    Step();
    box.transform().SetPosition({0, 5, 0});
    // Both changes wait for the same step: the move comes through the transform and the speed
    // through the body, and neither may wipe out the other.
    body.SetVelocity({1, 0, 0});
    Step(60);
    // Sixty frames at one unit a second make 1.0.
    EXPECT_NEAR(box.transform().Position().x, 1.0f, 0.02f);
    EXPECT_EQ(Y(box), 5.0f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-4f);
}

struct ScaleCase {
    const char* name;
    Vec3 parentScale;
    Vec3 scale;
    Vec3 center;
    float restY;  // of the object's origin on a table at y = 0
};

class ColliderScaleTest : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ColliderScaleTest, BoxFollowsItsObjectsWorldScale) {
    Floor();
    GameObject& parent = world().CreateObject("Parent");
    parent.transform().SetLocalScale(GetParam().parentScale);
    GameObject& box = world().CreateObject("Box", &parent);
    // Set in world space, so the box starts at 4 whatever its parent's scale, clear of the table
    // in all cases.
    box.transform().SetPosition({0, 4, 0});
    box.transform().SetLocalScale(GetParam().scale);
    box.AddComponent<BoxCollider>().center = GetParam().center;
    box.AddComponent<RigidBody>();
    Step(150);
    // Checks the size physics uses by where the box stops: a scale left out would leave it resting
    // at another height.
    EXPECT_NEAR(Y(box), GetParam().restY, 5 * kMm);
}

// The resting height is half the scaled height less the scaled centre. CenterScaled: half of 2 is
// 1 and the centre lies 0.5 * 2 = 1 up, so the origin rests at 0. ParentScale: a height of 3 gives
// 1.5.
INSTANTIATE_TEST_SUITE_P(Physics, ColliderScaleTest,
                         ::testing::Values(ScaleCase{"Unit", {1, 1, 1}, {1, 1, 1}, {}, 0.5f},
                                           ScaleCase{"OwnScale", {1, 1, 1}, {2, 0.5f, 2}, {}, 0.25f},
                                           ScaleCase{"ParentScale", {1, 3, 1}, {1, 1, 1}, {}, 1.5f},
                                           ScaleCase{"CenterScaled", {1, 1, 1}, {1, 2, 1}, {0, 0.5f, 0}, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ScaleChangedAtRunTimeReshapesTheBody) {
    Floor();
    GameObject& box = Box("Box", {0, 0.5f, 0});
    Step(60);
    // Taller, lifted clear of the table: the old shape would fall back to 0.5.
    box.transform().SetLocalScale({1, 3, 1});
    // Half of the new height is 1.5, so at 1.6 the box has a gap of 0.1 and comes down to 1.5.
    box.transform().SetPosition({0, 1.6f, 0});
    Step(120);
    EXPECT_NEAR(Y(box), 1.5f, 5 * kMm);
}

// What rests on a support must not hover once the support goes or moves.
struct SupportCase {
    const char* name;
    std::function<void(World&, GameObject&)> change;
    float restY;  // of the box that rested on the support
};

class SupportChangeTest : public PhysicsTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(SupportChangeTest, SleepingBoxOnTopWakesAndSettles) {
    Floor();
    // A static box from y = 2 to 3, so the one placed at 3.5 lies exactly on top of it.
    GameObject& support = Box("Support", {0, 2.5f, 0}, false);
    GameObject& box = Box("Box", {0, 3.5f, 0});
    Step(180);
    // Without this the test could pass with a box that was never asleep and needed no waking.
    ASSERT_TRUE(box.GetComponent<RigidBody>()->IsSleeping());
    GetParam().change(world(), support);
    Step(120);
    EXPECT_NEAR(Y(box), GetParam().restY, 5 * kMm);
}

// Three of the changes take the support away, and the box falls to the table at 0.5.
INSTANTIATE_TEST_SUITE_P(
    Physics, SupportChangeTest,
    ::testing::Values(SupportCase{"Destroyed", [](World& w, GameObject& s) { w.Destroy(s); }, 0.5f},
                      SupportCase{"ColliderDisabled",
                                  [](World&, GameObject& s) { s.GetComponent<BoxCollider>()->SetEnabled(false); },
                                  0.5f},
                      SupportCase{"Hidden", [](World&, GameObject& s) { s.SetActive(false); }, 0.5f},
                      SupportCase{"MovedDown",
                                  [](World&, GameObject& s) {
                                      // The support's top drops from 3 to 2, so the box has to
                                      // follow it down to 2.5.
                                      s.transform().Translate({0, -1, 0});
                                  },
                                  2.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- picking ------------------------------------------------------------------------------

TEST_F(PhysicsTest, PointerPressPicksTheNearestEnabledColliderUnderIt) {
    Floor();
    GameObject& camera = world().CreateObject("Camera");
    camera.transform().SetPosition({0, 0.5f, -10});  // looks along +z
    camera.AddComponent<Camera>();
    GameObject& near = Box("Near", {0, 0.5f, 0});  // resting, soon asleep
    near.AddComponent<ContactProbe>(&log);
    // Directly behind the near box on the camera's line, so only distance decides between them.
    GameObject& far = Box("Far", {0, 0.5f, 4}, false);
    far.AddComponent<ContactProbe>(&log);
    Step(180);
    ASSERT_TRUE(near.GetComponent<RigidBody>()->IsSleeping());
    // Drops the contacts noted while the near box settled, leaving only presses to compare.
    log.clear();

    const Vec2 centre = runtime.input().ScreenSize() * 0.5f;
    // One full click over two frames: each BeginFrame opens the input for a frame, so press and
    // release are not seen in the same one.
    auto press = [&] {
        runtime.input().BeginFrame();
        runtime.input().PointerDown(centre);
        runtime.Frame(1.0f / 60);
        runtime.input().BeginFrame();
        runtime.input().PointerUp(centre);
        runtime.Frame(1.0f / 60);
    };
    press();
    // The near box is still drawn from the scene's point of view but no longer has a collider, so
    // the second press must go through to the far one.
    near.GetComponent<BoxCollider>()->SetEnabled(false);
    press();
    EXPECT_EQ(log, (std::vector<std::string>{"Near.down", "Far.down"}));

    const Ray ray = camera.GetComponent<Camera>()->ScreenPointToRay(centre, runtime.input().ScreenSize());
    // The far box's front face is at z = 3.5, which is 13.5 from the camera at -10: within a reach
    // of 100 but not of 5.
    EXPECT_EQ(physics().Pick(ray, 100), &far);
    EXPECT_EQ(physics().Pick(ray, 5), nullptr) << "beyond the ray's reach";
}

// ---- determinism --------------------------------------------------------------------------

TEST_F(PhysicsTest, FreshWorldsWithTheSameInputsGiveBitIdenticalPoses) {
    auto run = [this] {
        // Each run gets a new world with its own physics, so nothing from the first run can carry
        // over into the second.
        runtime.ResetWorld();
        const TowerScene tower = BuildTower(world(), {1, 0, 2}, 15);
        GameObject& held = tower.Stick(9, 0);
        for (int frame = 0; frame < 40; ++frame) {
            // The input covers a pull of 4 units and then a stick added on top, so contacts break
            // and form in the run and not just a tower at rest.
            held.transform().SetPosition(held.transform().Position() + held.transform().Right() * 0.1f);
            Step();
        }
        AddStick(world(), *tower.root, TowerLayout::SlotPosition(16, 0), TowerLayout::RowRotation(16));
        Step(60);
        std::vector<float> poses;
        // Searching below the tower's root finds the 48 sticks and the added one, but not bodies
        // elsewhere in the world.
        for (const RigidBody* body : tower.root->GetComponentsInChildren<RigidBody>()) {
            const Vec3 p = body->transform().Position();
            const Quat q = body->transform().Rotation();
            poses.insert(poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        // Plain numbers are returned because the next run resets the world these bodies live in.
        return poses;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // 48 sticks and the added one, seven floats each, make 343.
    ASSERT_EQ(first.size(), 49u * 7);
    // Comparing bytes is stricter than comparing floats, as it tells 0.0 from -0.0, so the
    // smallest difference in the last bit fails.
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

}  // namespace
}  // namespace st::test
