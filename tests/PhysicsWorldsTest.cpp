// Bullet's contact hook is one for the process; each world still hears only its own contacts,
// at the same steps whether it runs alone or in turn with another world.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "physics/BoxCollider.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// Notes "frame: self<-other" for every contact that begins.
class ContactLog : public ComponentT<ContactLog> {
public:
    explicit ContactLog(std::vector<std::string>* log) : log_(log) {}
    void OnContactBegin(Collider& other) override {
        log_->push_back(std::to_string(world().FrameCount()) + ": " + gameObject().Name() + "<-" + other.Name());
    }

private:
    std::vector<std::string>* log_;
};

// A table and boxes dropped on it and on each other; names carry the world's tag.
struct Drops {
    std::vector<std::string> log;
    Runtime runtime{std::make_unique<MemoryPreferenceStore>()};

    Drops(const std::string& tag, float height) {
        runtime.SetWorldSetup([](World& w) { w.SetPhysics(std::make_unique<BulletPhysics>(w)); });
        World& w = runtime.ResetWorld();
        GameObject& table = w.CreateObject(tag + ".Table");
        auto& c = table.AddComponent<BoxCollider>();
        c.size = {40, 1, 40};
        c.center = {0, -0.5f, 0};
        table.AddComponent<ContactLog>(&log);
        for (int i = 0; i < 3; ++i) {
            GameObject& box = w.CreateObject(tag + ".Box" + std::to_string(i));
            box.transform().SetPosition({0.3f * static_cast<float>(i), height + 1.5f * static_cast<float>(i), 0});
            box.AddComponent<BoxCollider>();
            box.AddComponent<RigidBody>();
            box.AddComponent<ContactLog>(&log);
        }
        w.Begin();
    }
    void Step() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
};

TEST(PhysicsWorldsTest, EachWorldHearsItsOwnContactsAsItWouldAlone) {
    constexpr int kFrames = 240;
    std::vector<std::string> aloneA, aloneB;
    {
        Drops a("A", 1.0f);
        for (int i = 0; i < kFrames; ++i) a.Step();
        aloneA = a.log;
    }
    {
        Drops b("B", 2.5f);
        for (int i = 0; i < kFrames; ++i) b.Step();
        aloneB = b.log;
    }
    ASSERT_GE(aloneA.size(), 6u) << "every box lands on something, and both sides hear it";

    Drops a("A", 1.0f), b("B", 2.5f);
    for (int i = 0; i < kFrames; ++i) {
        a.Step();
        b.Step();
    }
    EXPECT_EQ(a.log, aloneA);
    EXPECT_EQ(b.log, aloneB);
    for (const std::string& line : a.log) EXPECT_EQ(line.find("B."), std::string::npos) << line;
    for (const std::string& line : b.log) EXPECT_EQ(line.find("A."), std::string::npos) << line;
}

}  // namespace
}  // namespace st::test
