// The camera's picture as drawn: turned and mirrored upright, filling the screen's height, and
// behind the 3D scene. Offscreen; skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/Window.h"
#include "render/GlRenderer.h"
#include "runtime/Camera.h"
#include "runtime/MeshRenderer.h"
#include "runtime/Overlay.h"
#include "scene/CameraVideoBuilder.h"
#include "support/MemoryCameras.h"

namespace st::test {
namespace {

constexpr std::uint8_t kRed[] = {255, 0, 0}, kGreen[] = {0, 255, 0}, kBlue[] = {0, 0, 255};

// A sensor's picture: `first` in the first quarter of its columns (or rows), `last` in the last.
CameraFrame Bands(int width, int height, bool columns, const std::uint8_t* first, const std::uint8_t* last) {
    CameraFrame f{width, height, 0, false, {}};
    f.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float t = columns ? static_cast<float>(x) / static_cast<float>(width)
                                    : static_cast<float>(y) / static_cast<float>(height);
            const std::uint8_t* c = t < 0.25f ? first : t >= 0.75f ? last : kGreen;
            std::uint8_t* p =
                &f.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                        4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    return f;
}

class CameraBackgroundRenderTest : public WorldTest {
protected:
    static constexpr int kWidth = 216, kHeight = 384;

    // One offscreen context, kept (and reachable) until the process ends: Mesa leaks as one closes.
    static void SetUpTestSuite() {
        static std::string why;
        static Window* window = [] {
            WindowOptions options;
            options.offscreen = true;
            options.width = 64;
            options.height = 64;
            return Window::Open(options, why).release();
        }();
        static GlRenderer* renderer = [] {
            if (!window) return static_cast<GlRenderer*>(nullptr);
            auto* made = new GlRenderer();
            return made;
        }();
        renderer_ = renderer;
        why_ = why;
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no GL context: " << why_;
        auto owned = std::make_unique<MemoryCameras>();
        cameras = owned.get();
        cameras->Add("back");
        runtime.SetCameras(std::move(owned));
        runtime.input().SetScreenSize({kWidth, kHeight});
        GameObject& eye = world().CreateObject("Camera");
        eye.AddComponent<Camera>().background = {0, 0, 0, 1};
        ASSERT_NE(BuildCameraVideo(world()), nullptr);
        world().Begin();
        Step();
    }

    // RGB at (x, y), y from the top.
    std::vector<int> At(int x, int y) const {
        const std::uint8_t* p =
            &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(kWidth) + static_cast<std::size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }
    void Render() {
        Step();
        renderer_->SetSize(kWidth, kHeight);
        renderer_->Render(world(), world().LastOverlay());
        int w = 0, h = 0;
        pixels = renderer_->ReadPixels(w, h);
    }

    MemoryCameras* cameras = nullptr;
    std::vector<std::uint8_t> pixels;
    static inline GlRenderer* renderer_ = nullptr;
    static inline std::string why_;
};

const std::vector<int> kRedPixel{255, 0, 0}, kGreenPixel{0, 255, 0}, kBluePixel{0, 0, 255};

TEST_F(CameraBackgroundRenderTest, ThePictureStandsUprightAndFillsTheScreen) {
    struct Case {
        const char* what;
        CameraFrame frame;
    };
    // Each picture, stood upright, has red at the top and blue at the bottom.
    Case turned{"a sensor lying on its side", Bands(640, 360, true, kRed, kBlue)};
    turned.frame.rotationDegrees = 90;  // upright after a quarter turn clockwise: its left is the top
    Case mirrored{"a mirrored sensor", Bands(360, 640, false, kBlue, kRed)};
    mirrored.frame.verticallyMirrored = true;
    for (Case* c : {&turned, &mirrored}) {
        SCOPED_TRACE(c->what);
        cameras->Push(std::move(c->frame));
        Render();
        for (int x : {2, kWidth / 2, kWidth - 3}) {
            EXPECT_EQ(At(x, 4), kRedPixel) << "x " << x;
            EXPECT_EQ(At(x, kHeight / 2), kGreenPixel) << "x " << x;
            EXPECT_EQ(At(x, kHeight - 5), kBluePixel) << "x " << x;
        }
    }
}

TEST_F(CameraBackgroundRenderTest, TheSceneIsDrawnOverThePicture) {
    GameObject& box = world().CreateObject("Box");
    box.transform().SetPosition({0, 0, 5});  // in front of the camera, which looks along +z
    auto& mesh = box.AddComponent<MeshRenderer>();
    mesh.material = {"Box", {1, 1, 1, 1}, "", WrapMode::Repeat};
    cameras->Push(Bands(360, 640, false, kRed, kBlue));
    Render();
    const std::vector<int> centre = At(kWidth / 2, kHeight / 2);
    EXPECT_NE(centre, kGreenPixel);
    EXPECT_GT(centre[0], 40);                    // the lit box, whatever its shade
    EXPECT_EQ(At(2, kHeight / 2), kGreenPixel);  // the picture round it
}

}  // namespace
}  // namespace st::test
