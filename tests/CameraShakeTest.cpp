// The camera's shake when the tower falls: it dies away to exactly where the camera rests, follows a
// framing set while it shakes instead of undoing it, and does nothing with effects off.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "feedback/CameraShake.h"
#include "runtime/Camera.h"
#include "runtime/PlayerSettings.h"

namespace st::test {
namespace {

class CameraShakeTest : public WorldTest {
protected:
    CameraShakeTest() {
        GameObject& rig = world().CreateObject("Rig");
        rig.transform().SetPosition({0, 5, -10});
        camera = &world().CreateObject("Camera", &rig);
        camera->AddComponent<Camera>();
        camera->transform().SetLocalPosition(kRest);
        camera->transform().SetLocalRotation(Quat::Euler(20, 0, 0));
        shake = &world().CreateObject("Shake").AddComponent<CameraShake>();
        Step();
    }
    Vec3 Local() const { return camera->transform().LocalPosition(); }

    static constexpr Vec3 kRest{0.25f, 1.5f, -0.75f};
    GameObject* camera = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, EndsExactlyWhereTheCameraRests) {
    struct Case {
        const char* name;
        bool effects;
        bool reframe;  // the view is framed anew halfway
        bool stop;     // a new game stops it halfway
    };
    const Case cases[] = {
        {"left to die away", true, false, false},
        {"framed anew while shaking", true, true, false},
        {"stopped by a new game", true, false, true},
        {"effects off", false, false, false},
    };
    constexpr Vec3 kFramed{0.25f, 2.0f, -1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->transform().SetLocalPosition(kRest);
        runtime.settings().SetEffects(c.effects);
        shake->Shake(0.4f);
        Step(3);
        EXPECT_EQ(Local() != kRest, c.effects) << "it moves while it shakes";
        EXPECT_LE(Distance(Local(), kRest), 0.4f + 1e-5f);
        if (c.reframe) camera->transform().SetLocalPosition(kFramed);
        if (c.stop) shake->Stop();
        if (c.stop) {
            EXPECT_EQ(Local(), kRest) << "at once";
        }
        Step(static_cast<int>(CameraShake::kSeconds * 60) + 2);
        EXPECT_FALSE(shake->Shaking());
        EXPECT_EQ(Local(), c.reframe ? kFramed : kRest);
    }
}

}  // namespace
}  // namespace st::test
