// The stack tower's stick: the cut against the stick below, the slide, removal by timer and by
// the table, and the retry offer's countdown ring.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestHelpers.h"
#include "WorldFixture.h"
#include "core/LLEvent.h"
#include "physics/BoxCollider.h"
#include "stacking/CircleLoader.h"
#include "stacking/StackTowerStickBehaviour.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

class StackTowerStickTest : public WorldTest {
protected:
    StackTowerStickTest() {
        LLEvent::Reset();
        // Placed and turned off the world's axes, so that stack coordinates differ from world ones.
        stack.transform().SetPosition({3, 1, -2});
        stack.transform().SetRotation(Quat::Euler(0, 45, 0));
        LLEvent::On("StackTowerGame.StickDestroy", [this](StackTowerStickBehaviour* s) {
            ++destroyEvents;
            lastDestroyed = s;
        });
    }
    ~StackTowerStickTest() override { LLEvent::Reset(); }

    // A stick of the stack at (x, z) in stack coordinates.
    StackTowerStickBehaviour& Stick(const char* name, float x, float z, Vec3 scale = {4.5f, 0.75f, 4.5f}) {
        GameObject& o = world().CreateObject(name, &stack);
        o.transform().SetLocalPosition({x, 2, z});
        o.transform().SetLocalScale(scale);
        return o.AddComponent<StackTowerStickBehaviour>();
    }
    static Vec3 At(const StackTowerStickBehaviour& s) { return s.transform().LocalPosition(); }

    GameObject& stack = world().CreateObject("Stack");
    int destroyEvents = 0;
    StackTowerStickBehaviour* lastDestroyed = nullptr;
};

TEST_F(StackTowerStickTest, CutKeepsWhatLiesOverTheStickBelowAndDropsTheRest) {
    struct Case {
        const char* name;
        bool below;          // a stick below at (1, 0), 3 long along z, 4 along x
        int side;            // 1 measures along z
        Vec3 at;             // the cut stick, in stack coordinates
        Vec3 kept, falling;  // centre (x, z in .x, .z) and length (in .y) of each piece
    };
    const Case cases[] = {
        // The worked example: the first stick of a game stops 1 past the centre line.
        {"first stick, offset +1", false, -1, {1, 0, 0}, {0.5f, 3.5f, 0}, {2.75f, 1, 0}},
        {"first stick, offset -1", false, -1, {-1, 0, 0}, {-0.5f, 3.5f, 0}, {-2.75f, 1, 0}},
        {"on the line", false, -1, {0, 0, 0}, {0, 4.5f, 0}, {-2.25f, 0, 0}},
        // Along z over a stick below, and off its line across: both pieces end halfway across.
        {"along z, off the line", true, 1, {2, 0, 1}, {1.5f, 4.5f * (2.0f / 3), 0.5f}, {1.5f, 4.5f / 3, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackTowerStickBehaviour* below = c.below ? &Stick("below", 1, 0, {4, 0.75f, 3}) : nullptr;
        for (const bool falling : {false, true}) {
            StackTowerStickBehaviour& s = Stick("cut", c.at.x, c.at.z);
            s.side = c.side;
            s.isFallingPart = falling;
            ASSERT_TRUE(s.CutStick(below ? &below->gameObject() : nullptr));
            const Vec3 want = falling ? c.falling : c.kept;
            EXPECT_NEAR(At(s).x, want.x, 1e-4f) << (falling ? "falling" : "kept");
            EXPECT_NEAR(At(s).z, want.z, 1e-4f) << (falling ? "falling" : "kept");
            EXPECT_NEAR(At(s).y, 2, 1e-4f) << "height unchanged";
            EXPECT_NEAR(s.transform().LocalScale().x, want.y, 1e-4f) << (falling ? "falling" : "kept");
            world().Destroy(s.gameObject());
        }
        if (below) world().Destroy(below->gameObject());
        Step();
    }
}

TEST_F(StackTowerStickTest, MissChangesNothingAndOnlyTheXAxisSticksSayBoom) {
    struct Case {
        const char* name;
        int side;
        float offset;
        bool flatStickBelow;  // of length 0 at the centre: 0 / 0 is no number
        bool boom;
    };
    const Case cases[] = {
        {"exactly one length off, along x", -1, 4.5f, false, true},
        {"beyond, along z", 1, 6, false, false},
        {"over a stick below of no length", -1, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture debug;
        StackTowerStickBehaviour* below = c.flatStickBelow ? &Stick("below", 0, 0, {4.5f, 0.75f, 0}) : nullptr;
        const Vec3 at = c.side == 1 ? Vec3{0, 0, c.offset} : Vec3{c.offset, 0, 0};
        StackTowerStickBehaviour& s = Stick("cut", at.x, at.z);
        s.side = c.side;
        EXPECT_FALSE(s.CutStick(below ? &below->gameObject() : nullptr));
        EXPECT_NEAR(At(s).x, at.x, 1e-5f);
        EXPECT_NEAR(At(s).z, at.z, 1e-5f);
        EXPECT_FLOAT_EQ(s.transform().LocalScale().x, 4.5f);
        EXPECT_EQ(debug.Has("BOOOOOOOM"), c.boom);
    }
    // Just inside one length is a hit that keeps a sliver.
    StackTowerStickBehaviour& sliver = Stick("sliver", 4.49f, 0);
    ASSERT_TRUE(sliver.CutStick(nullptr));
    EXPECT_NEAR(sliver.transform().LocalScale().x, 0.01f, 1e-4f);
}

TEST_F(StackTowerStickTest, ADestroyedStickBelowCountsAsNone) {
    StackTowerStickBehaviour& below = Stick("below", 3, 0, {4, 0.75f, 1});
    world().Destroy(below.gameObject());
    StackTowerStickBehaviour& s = Stick("cut", 1, 0);
    ASSERT_TRUE(s.CutStick(&below.gameObject()));
    EXPECT_NEAR(At(s).x, 0.5f, 1e-4f) << "measured against the centre line and 4.5";
    EXPECT_NEAR(s.transform().LocalScale().x, 3.5f, 1e-4f);
}

TEST_F(StackTowerStickTest, SlidesAlongItsAxisAndTurnsBackAtWorldXSix) {
    GameObject& o = world().CreateObject("slider");
    auto& s = o.AddComponent<StackTowerStickBehaviour>();
    s.side = -1;
    s.direction = -1;
    o.transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_NEAR(o.transform().Position().x, 6.0f / 60, 1e-4f) << "6 units a second toward +x";
    // Already past the turn: it reverses in that frame and moves back at once.
    o.transform().SetPosition({6.5f, 0, 0});
    Step();
    EXPECT_EQ(s.direction, 1);
    EXPECT_NEAR(o.transform().Position().x, 6.5f - 6.0f / 60, 1e-4f);
    // Turned 90 degrees, its slide is along world z.
    o.transform().SetPosition({0, 0, 0});
    o.transform().SetRotation(Quat::Euler(0, 90, 0));
    Step();
    EXPECT_NEAR(o.transform().Position().x, 0, 1e-4f);
    EXPECT_NEAR(std::fabs(o.transform().Position().z), 6.0f / 60, 1e-4f);
}

TEST_F(StackTowerStickTest, RemovalAnnouncesAllButTheOverhangAndHappensOnce) {
    GameObject& table = world().CreateObject("Table");
    auto& tableCollider = table.AddComponent<BoxCollider>();
    GameObject& other = world().CreateObject("Crate");
    auto& otherCollider = other.AddComponent<BoxCollider>();

    StackTowerStickBehaviour& missed = Stick("missed", 0, 0);
    missed.rowNumber = 3;
    missed.SetEnabled(false);  // as the page leaves it: the timer runs all the same
    missed.DisappearAfterDelay(0.5f);
    Step(29);
    EXPECT_EQ(destroyEvents, 0);
    Step(2);
    EXPECT_EQ(destroyEvents, 1);
    EXPECT_EQ(lastDestroyed, &missed);

    StackTowerStickBehaviour& overhang = Stick("overhang", 0, 0);
    overhang.rowNumber = 3;
    overhang.isFallingPart = true;
    overhang.OnContactBegin(tableCollider);
    Step();
    EXPECT_EQ(destroyEvents, 1) << "an overhang goes without an event";

    // The table and the timer in the same frame: one removal, one event.
    StackTowerStickBehaviour& both = Stick("both", 0, 0);
    both.rowNumber = 4;
    both.DisappearAfterDelay(0);
    both.OnContactBegin(otherCollider);
    EXPECT_EQ(destroyEvents, 1) << "only the table removes a stick";
    both.OnContactBegin(tableCollider);
    Step(2);
    EXPECT_EQ(destroyEvents, 2);

    StackTowerStickBehaviour& rowZero = Stick("row zero", 0, 0);
    rowZero.OnContactBegin(tableCollider);
    Step();
    EXPECT_FALSE(rowZero.gameObject().IsDestroyed()) << "row 0 ignores the table";
}

TEST(CircleLoaderTest, EmptiesOverItsTimeAndDismissesOncePerStart) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>(), 1);
    World& world = runtime.world();
    GameObject& popup = world.CreateObject("RetryPopup");
    auto& ring = popup.AddComponent<Image>();
    auto& loader = popup.AddComponent<CircleLoader>();
    loader.CircleLoaderImage = ring;
    loader._timeToDismiss = 1;
    int dismissed = 0;
    loader.onDismiss.AddListener([&] { ++dismissed; });
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            runtime.input().BeginFrame();
            runtime.Frame(0.25f);
        }
    };
    frames(2);
    EXPECT_NEAR(ring.fillAmount, 0.5f, 1e-5f);
    popup.SetActive(false);
    frames(10);
    EXPECT_NEAR(ring.fillAmount, 0.5f, 1e-5f) << "hidden, it is frozen";
    popup.SetActive(true);
    frames(2);
    EXPECT_EQ(dismissed, 0) << "exactly its time is not yet past it";
    frames(1);
    EXPECT_EQ(dismissed, 1);
    frames(8);
    EXPECT_EQ(dismissed, 1) << "once per start";
    loader.Restart();
    frames(5);
    EXPECT_EQ(dismissed, 2);
}

}  // namespace
}  // namespace st::test
