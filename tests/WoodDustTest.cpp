// Wood dust where things hit hard: thrown up by physics' hard contacts, never by soft ones, held to
// its pool, settling on the floor and gone within a second; none at all with effects off.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "WorldFixture.h"
#include "feedback/WoodDust.h"
#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "runtime/MeshRenderer.h"
#include "runtime/PlayerSettings.h"

namespace st::test {
namespace {

class WoodDustTest : public WorldTest {
protected:
    WoodDustTest() {
        runtime.SetWorldSetup([](World& w) { w.SetPhysics(std::make_unique<BulletPhysics>(w)); });
        runtime.ResetWorld();
        GameObject& table = world().CreateObject("Table");
        auto& top = table.AddComponent<BoxCollider>();
        top.size = {40, 1, 40};
        top.center = {0, -0.5f, 0};
        dust = &world().CreateObject("WoodDust").AddComponent<WoodDust>();
        dust->Floor = table;
        Step();
    }
    void Drop(float height) {
        GameObject& box = world().CreateObject("Box");
        box.transform().SetPosition({3.0f * static_cast<float>(dropped_++), 0.5f + height, 0});
        box.AddComponent<BoxCollider>();
        box.AddComponent<RigidBody>();
    }
    /// The most grains seen flying at once within `frames`, and whether any lay under the floor.
    int MostFlying(int frames, bool* underFloor = nullptr) {
        int most = 0;
        for (int i = 0; i < frames; ++i) {
            Step();
            most = std::max(most, dust->Flying());
            for (auto* r : dust->gameObject().GetComponentsInChildren<MeshRenderer>())
                if (r->visible && underFloor && r->transform().Position().y < 0) *underFloor = true;
        }
        return most;
    }
    WoodDust* dust = nullptr;
    int dropped_ = 0;
};

TEST_F(WoodDustTest, HardLandingsThrowDustThatSettlesAndGoes) {
    struct Case {
        const char* name;
        bool effects;
        float height;
        bool dust;
    };
    const Case cases[] = {
        {"dropped from high up", true, 3.0f, true},
        {"set down gently", true, 0.02f, false},
        {"effects off", false, 3.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.settings().SetEffects(c.effects);
        Step();
        Drop(c.height);
        bool under = false;
        EXPECT_EQ(MostFlying(90, &under) > 0, c.dust);
        EXPECT_FALSE(under) << "grains come to rest on the floor";
        Step(60);  // the box at rest: no more hits
        EXPECT_EQ(dust->Flying(), 0) << "and are gone within a second";
        if (!c.effects) {
            EXPECT_TRUE(BulletPhysics::Of(world())->Impacts().empty()) << "nothing is even kept";
        }
    }
}

TEST_F(WoodDustTest, ACollapseTakesNoMoreThanThePoolAndEffectsOffClearsIt) {
    for (int i = 0; i < 30; ++i) dust->Burst({0, 1, 0}, 8);
    EXPECT_EQ(dust->Flying(), WoodDust::kPoolSize);
    EXPECT_EQ(static_cast<int>(dust->gameObject().GetComponentsInChildren<MeshRenderer>().size()), WoodDust::kPoolSize);
    runtime.settings().SetEffects(false);
    Step();
    EXPECT_EQ(dust->Flying(), 0);
    dust->Burst({0, 1, 0}, 8);
    EXPECT_EQ(dust->Flying(), 0);
}

}  // namespace
}  // namespace st::test
