// How the 3D pass looks where a player would see a fault: edges smoothed, the gaps between
// sticks shaded dark with no bright specks, and the table fading into the room before its rim
// at every window shape. The occluders behind the gaps' shade are checked without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "app/GameSession.h"
#include "platform/Window.h"
#include "render/GlRenderer.h"
#include "render/Occluders.h"
#include "runtime/Camera.h"
#include "runtime/MeshRenderer.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// ---- Without GL ----

LocalBox Box(Vec3 centre, Vec3 half) { return {centre, half}; }

// A stick of the tower in its own frame, and the row of three crossing over it, 1.414 apart.
constexpr Vec3 kStickHalf{2.125f, 0.375f, 0.7f};
std::vector<LocalBox> RowAbove() {
    std::vector<LocalBox> row;
    for (const float x : {-1.414f, 0.0f, 1.414f}) row.push_back(Box({x, 0.75f, 0}, {0.7f, 0.375f, 2.125f}));
    return row;
}

TEST(Occluders, ARowOfSticksShadesAsOneSlabAndFarOrSunkBoxesNotAtAll) {
    std::vector<LocalBox> near = RowAbove();
    near.push_back(Box({0, 0, 5}, {0.7f, 0.375f, 2.125f}));      // beyond reach
    near.push_back(Box({0.5f, 0, 0.1f}, {0.4f, 0.2f, 0.3f}));    // inside the stick itself
    near.push_back(Box({0, -0.375f - 30.0f, 0}, {30, 30, 30}));  // the table under the stick
    const std::vector<LocalBox> picked = PickOccluders({{0, 0, 0}, kStickHalf}, near);
    ASSERT_EQ(picked.size(), 2u) << "the row merged, the table kept";
    const auto slab = std::find_if(picked.begin(), picked.end(), [](const LocalBox& b) { return b.centre.y > 0; });
    ASSERT_NE(slab, picked.end());
    // The slab spans the three sticks and their gaps, cut to the reach around the stick.
    EXPECT_NEAR(slab->centre.x - slab->half.x, -2.114f, 1e-3f);
    EXPECT_NEAR(slab->centre.x + slab->half.x, 2.114f, 1e-3f);
    EXPECT_NEAR(slab->centre.z + slab->half.z, kStickHalf.z + kOccluderReach, 1e-4f);
    const auto table = std::find_if(picked.begin(), picked.end(), [](const LocalBox& b) { return b.centre.y < 0; });
    ASSERT_NE(table, picked.end());
    EXPECT_NEAR(table->centre.y + table->half.y, -kStickHalf.y, 1e-4f) << "its top stays where it was";
    EXPECT_NEAR(table->half.x, kStickHalf.x + kOccluderReach, 1e-4f);
}

TEST(Occluders, KeepTheNearestFourAndMergeOnlyFlushNeighbours) {
    std::vector<LocalBox> near;
    // Six boxes beside the stick at growing distances, none flush with another.
    for (int i = 0; i < 6; ++i) {
        const float k = static_cast<float>(i);
        near.push_back(Box({0, 0.375f + 0.05f + 0.04f * k + 0.1f, -0.6f + 0.25f * k}, {0.2f + 0.04f * k, 0.1f, 0.1f}));
    }
    std::reverse(near.begin(), near.end());
    const std::vector<LocalBox> picked = PickOccluders({{0, 0, 0}, kStickHalf}, near);
    ASSERT_EQ(picked.size(), static_cast<std::size_t>(kMostOccluders));
    for (std::size_t i = 0; i < picked.size(); ++i)
        EXPECT_NEAR(picked[i].half.x, 0.2f + 0.04f * static_cast<float>(i), 1e-5f) << "nearest first";

    // Two sticks of the row with one missing between them stay two.
    std::vector<LocalBox> gapped = RowAbove();
    gapped.erase(gapped.begin() + 1);
    EXPECT_EQ(PickOccluders({{0, 0, 0}, kStickHalf}, gapped).size(), 2u);
}

float FromHalf(std::uint16_t h) {
    const int exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
    const float magnitude =
        exponent == 0 ? 0.0f : std::ldexp(1.0f + static_cast<float>(mantissa) / 1024.0f, exponent - 15);
    return (h & 0x8000) ? -magnitude : magnitude;
}

TEST(Occluders, PackIntoHalfFloatsTheShaderUnpacks) {
    const std::vector<LocalBox> boxes = {Box({-2.114f, 0.75f, 0.0f}, {2.114f, 0.375f, 1.0f}),
                                         Box({0.0117f, -30.5f, 1234.5f}, {0.001f, 80000, 0.7f})};
    std::uint32_t words[12];
    std::memset(words, 0xff, sizeof words);
    PackOccluders(boxes, words);
    const auto at = [&](int i) { return FromHalf(static_cast<std::uint16_t>(words[i / 2] >> (i % 2 ? 16 : 0))); };
    const float expected[12] = {-2.114f, 0.75f, 0, 2.114f, 0.375f, 1, 0.0117f, -30.5f, 1234.5f, 0.001f, 65504, 0.7f};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(at(i), expected[i], std::fabs(expected[i]) * 1e-3f + 1e-6f) << i;
    for (int i = 12; i < 24; ++i) EXPECT_EQ(at(i), 0.0f) << "no box in slot " << i / 6;
}

// ---- On a GL context ----

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom

    /// Channel values of the pixel at a screen point (origin bottom left), in [0, 1].
    Color At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    float Brightness(int x, int y) const {
        const Color c = At(x, y);
        return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    }
};

class SceneLookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = Window::Open({.width = 540, .height = 960, .offscreen = true}, why_);
        if (window_) renderer_ = std::make_unique<GlRenderer>();
    }
    static void TearDownTestSuite() {
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no GL context: " << why_;
    }
    static Pixels Render(const World& world, int width, int height) {
        renderer_->SetSize(width, height);
        renderer_->Render(world, world.LastOverlay());
        Pixels p;
        p.rgba = renderer_->ReadPixels(p.width, p.height);
        return p;
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::unique_ptr<GlRenderer> renderer_;
    static inline std::string why_;
};

Camera& AddCamera(World& world, Vec3 position, Quat rotation, Color background) {
    GameObject& object = world.CreateObject("Camera");
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
    Camera& camera = object.AddComponent<Camera>();
    camera.background = background;
    return camera;
}

MeshRenderer& AddBox(World& world, Vec3 position, Vec3 scale, Color color, Quat rotation = {}) {
    GameObject& object = world.CreateObject("Box");
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
    object.transform().SetLocalScale(scale);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.material = {"Box", color, "", WrapMode::Repeat};
    return renderer;
}

TEST_F(SceneLookTest, EdgesAreSmoothedInAFramebufferOfItsOwn) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    World& world = runtime.world();
    AddCamera(world, {0, 0, -6}, {}, {0, 0, 1, 1});
    AddBox(world, {0, 0, 0}, {1.6f, 1.6f, 1.6f}, {1, 0, 0, 1}, Quat::Euler(20, 30, 12));
    world.Begin();
    const Pixels frame = Render(world, 200, 200);
    // Red box, blue room: a pixel holding both is one the box's edge covers in part. Drawn at a
    // sample a pixel there would be none; the box's turned outline runs some 250 pixels.
    int mixed = 0, red = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const Color c = frame.At(x, y);
            if (c.r > 0.2f && c.b > 0.2f) ++mixed;
            if (c.r > 0.3f && c.b < 0.1f) ++red;
        }
    EXPECT_GT(red, 2500) << "the box is in view";
    EXPECT_GT(mixed, 60);
}

// Two rows of the classic tower, square to the axes, seen across a corner: the faces of
// the lower row's front stick and the ends of the upper row's sticks make one wall.
class TowerSeamsTest : public SceneLookTest {
protected:
    void SetUp() override {
        SceneLookTest::SetUp();
        if (IsSkipped()) return;
        World& world = runtime_.world();
        camera_ = &AddCamera(world, {-6.7f, 4.2f, -6.7f}, Quat::Euler(19, 45, 0), {0.17f, 0.23f, 0.29f, 1});
        AddBox(world, {0, -0.5f, 0}, {60, 1, 60}, {0.36f, 0.25f, 0.18f, 1});
        for (const float offset : {-1.414f, 0.0f, 1.414f}) {
            AddBox(world, {0, 0.375f, offset}, {4.25f, 0.75f, 1.40f}, kLight);
            AddBox(world, {offset, 1.125f, 0}, {1.40f, 0.75f, 4.25f}, kLight);
        }
        world.Begin();
        frame_ = Render(world, kSize, kSize);
    }
    Vec2 Screen(Vec3 p) const {
        const Vec3 s = camera_->WorldToScreenPoint(p, {kSize, kSize});
        return {s.x, s.y};
    }
    // Brightness across a seam at `at`: the darkest and brightest within a pixel and a half of it,
    // and the brightest of the faces 0.12 to 0.28 (world units) to either side along `across`:
    // the faces' own shade changes a little over that, as the table's and the rows' nearness does.
    struct Profile {
        float darkest, brightest, sideA, sideB;
    };
    float Brightest(Vec3 at, Vec3 direction) const {
        float most = 0;
        for (const float away : {0.12f, 0.2f, 0.28f}) {
            const Vec2 s = Screen(at + direction * away);
            most = std::max(most, frame_.Brightness(static_cast<int>(s.x), static_cast<int>(s.y)));
        }
        return most;
    }
    Profile Across(Vec3 at, Vec3 across) const {
        const Vec2 s = Screen(at), a = Screen(at + across * 0.2f);
        Profile p{1e9f, -1e9f, Brightest(at, across), Brightest(at, across * -1.0f)};
        const Vec2 step = (a - s) * (1.0f / std::max(1.0f, Distance({a.x, a.y, 0}, {s.x, s.y, 0})));
        for (float t = -1.5f; t <= 1.5f; t += 0.5f) {
            const float v = frame_.Brightness(static_cast<int>(std::lround(s.x + step.x * t)),
                                              static_cast<int>(std::lround(s.y + step.y * t)));
            p.darkest = std::min(p.darkest, v);
            p.brightest = std::max(p.brightest, v);
        }
        return p;
    }
    void ExpectDarkSeams(const char* which, Vec3 from, Vec3 to, Vec3 across) const {
        int checked = 0;
        for (int i = 0; i <= 24; ++i) {
            const Vec3 at = from + (to - from) * (static_cast<float>(i) / 24);
            const Profile p = Across(at, across);
            const float faces = std::min(p.sideA, p.sideB);
            ASSERT_GT(faces, 0.25f) << which << " " << i << ": the sticks beside are lit";
            EXPECT_LE(p.brightest, std::max(p.sideA, p.sideB) + 0.02f) << which << " " << i << ": a bright speck";
            EXPECT_LT(p.darkest, 0.8f * faces) << which << " " << i << ": the gap is not shaded";
            ++checked;
        }
        EXPECT_EQ(checked, 25);
    }

    static constexpr int kSize = 600;
    static constexpr Color kLight{0.96f, 0.94f, 0.90f, 1};  // birch's pale tint, untextured
    Runtime runtime_{std::make_unique<MemoryPreferenceStore>()};
    Camera* camera_ = nullptr;
    Pixels frame_;
};

TEST_F(TowerSeamsTest, BetweenRowsAndBetweenTheSticksOfARow) {
    // Where the lower row's front face meets the upper row's ends, lit by the key light from the left.
    ExpectDarkSeams("between the rows", {-1.8f, 0.75f, -2.12f}, {1.8f, 0.75f, -2.12f}, {0, 1, 0});
    // The narrow gaps between the upper row's ends, and between the lower row's sticks on its side.
    ExpectDarkSeams("in the upper row", {0.707f, 0.85f, -2.125f}, {0.707f, 1.4f, -2.125f}, {1, 0, 0});
    ExpectDarkSeams("in the lower row", {-2.125f, 0.1f, -0.707f}, {-2.125f, 0.65f, -0.707f}, {0, 0, 1});
}

// The game's own scenes at the window shapes players use: no point of the table's rim shows.
TEST_F(SceneLookTest, TheTableFadesIntoTheRoomBeforeItsRimInEveryGameAndShape) {
    const struct { int width, height; } sizes[] = {{540, 960}, {1080, 1920}, {1280, 720}, {2560, 1440}};
    for (const char* start : {"solo", "stack", "infinite"}) {
        const TempDir dir("scene-look");
        GameOptions options;
        options.headless = true;
        options.start = start;
        options.seed = 3;
        GameSession session(options, dir.Path(), SessionSystems{renderer_.get(), nullptr});
        for (const auto& size : sizes) {
            session.runtime().input().SetScreenSize({static_cast<float>(size.width), static_cast<float>(size.height)});
            renderer_->SetSize(size.width, size.height);
            for (int i = 0; i < 12; ++i) ASSERT_TRUE(session.Frame());
            World& world = session.runtime().world();
            const Camera* camera = world.MainCamera();
            GameObject* top = world.Find("Table/TableTop");
            ASSERT_TRUE(camera && top) << start;
            MeshRenderer* table = top->GetComponent<MeshRenderer>();
            ASSERT_NE(table, nullptr);
            const Pixels shown = Render(world, size.width, size.height);
            table->visible = false;
            const Pixels hidden = Render(world, size.width, size.height);
            table->visible = true;
            // Points along the four sides of its top face, wherever they land in the view.
            const Transform& t = top->transform();
            const Vec2 screen{static_cast<float>(size.width), static_cast<float>(size.height)};
            int inView = 0, showing = 0;
            for (int side = 0; side < 4; ++side)
                for (int i = 0; i <= 60; ++i) {
                    const float along = static_cast<float>(i) / 60 - 0.5f;
                    const Vec3 local = side == 0   ? Vec3{along, 0.5f, -0.5f}
                                       : side == 1 ? Vec3{along, 0.5f, 0.5f}
                                       : side == 2 ? Vec3{-0.5f, 0.5f, along}
                                                   : Vec3{0.5f, 0.5f, along};
                    const Vec3 s = camera->WorldToScreenPoint(t.TransformPoint(local), screen);
                    if (s.z <= camera->nearClip || s.x < 1 || s.y < 1 || s.x >= screen.x - 1 || s.y >= screen.y - 1)
                        continue;
                    ++inView;
                    const Color a = shown.At(static_cast<int>(s.x), static_cast<int>(s.y));
                    const Color b = hidden.At(static_cast<int>(s.x), static_cast<int>(s.y));
                    if (std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}) > 0.02f) ++showing;
                }
            EXPECT_EQ(showing, 0) << start << " at " << size.width << "x" << size.height << ": " << showing << " of "
                                  << inView << " rim points in view show the table";
            if (std::string(start) == "solo" && size.width > size.height) {
                EXPECT_GT(inView, 20) << "a wide view takes in the rim: the check is not idle there";
            }
        }
    }
}

TEST_F(SceneLookTest, TheRoomIsLighterBehindTheTowerAndDarkerAtTheCornersInItsOwnColour) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    World& world = runtime.world();
    const Color wall{0.4f, 0.5f, 0.6f, 1};
    AddCamera(world, {0, 0, -6}, {}, wall);
    world.Begin();
    const Pixels frame = Render(world, 270, 480);
    const float behind = frame.Brightness(135, 300), floor = frame.Brightness(135, 10);
    const float corner = frame.Brightness(2, 477), top = frame.Brightness(135, 477);
    EXPECT_GT(behind, floor * 1.3f);
    EXPECT_GT(top, corner * 1.15f);
    for (const auto& [x, y] : {std::pair{135, 300}, {135, 10}, {2, 477}, {268, 2}}) {
        const Color c = frame.At(x, y);
        EXPECT_NEAR(c.r / c.b, wall.r / wall.b, 0.04f) << "the room keeps the camera's colour at " << x << ", " << y;
        EXPECT_NEAR(c.g / c.b, wall.g / wall.b, 0.04f);
    }
}

}  // namespace
}  // namespace st::test
