// The 3D pass. Its pure parts (projection, mesh ids, the light's fit, contact patches, the
// procedural textures) are checked without GL; the drawing itself on an offscreen context,
// skipped where none can be made: what is drawn lands where the camera's own projection says,
// in the colours the materials ask for, and batching keeps the draw calls flat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "app/GameSession.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "platform/Window.h"
#include "render/ContactShadows.h"
#include "render/GlRenderer.h"
#include "render/Mat4.h"
#include "render/MeshIndex.h"
#include "render/ProceduralTextures.h"
#include "render/SceneBatches.h"
#include "render/ShadowMap.h"
#include "runtime/Camera.h"
#include "runtime/MeshRenderer.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiRoots.h"

namespace st::test {
namespace {

// Full edge lengths, not halves: a stick is 4.25 long, 0.75 high and 1.40 wide.
constexpr Vec3 kStickSize{4.25f, 0.75f, 1.40f};
constexpr Color kOrange{1.0f, 0.67058825f, 0.38431373f, 1};
constexpr Color kGrey{0.7f, 0.7f, 0.7f, 1};

// The returned reference belongs to the world, so it is good until the next ResetWorld.
Camera& AddCamera(World& world, Vec3 position, Quat rotation, Color background = {0, 0, 0, 1}) {
    GameObject& object = world.CreateObject("Camera");
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
    Camera& camera = object.AddComponent<Camera>();
    camera.background = background;
    return camera;
}

MeshRenderer& AddBox(World& world, Vec3 position, Vec3 scale, Color color, std::string texture = "",
                     Quat rotation = {}) {
    GameObject& object = world.CreateObject("Box");
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
    object.transform().SetLocalScale(scale);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.material = {"Box", color, std::move(texture), WrapMode::Repeat};
    return renderer;
}

// A table top 60 wide whose upper face is at y = 0, as the game's.
MeshRenderer& AddTable(World& world) {
    // The centre is half the thickness below zero: -0.5 + 1 / 2 = 0. In x and z the top runs from
    // -30 to 30.
    return AddBox(world, {0, -0.5f, 0}, {60, 1, 60}, {0.36f, 0.25f, 0.18f, 1}, "table");
}

// ---- Without GL ----

TEST(SceneProjection, MatchesTheCamerasWorldToScreenPoint) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    struct Case {
        Vec3 position;
        Quat rotation;
        float fov;
        Vec2 size;
    };
    const Case cases[] = {
        {{0, 12.65f, -17.46f}, Quat::AngleAxis(16, {1, 0, 0}), 60, {540, 960}},  // the game's view
        {{3, 2, 5}, Quat::Euler(-20, 135, 10), 45, {1920, 1080}},                // rolled, landscape
        {{0, 0, 0}, Quat::Identity(), 90, {100, 100}},
    };
    const Vec3 points[] = {{0, 5, 0}, {4, 1, -3}, {-7, 9, 12}, {0.5f, -2, 30}, {1, 1, 1}, {-2, 3, 2}};
    int checked = 0;
    for (const Case& c : cases) {
        // A new world for each camera; the reference from the previous round is dead after this
        // call.
        Camera& camera = AddCamera(runtime.ResetWorld(), c.position, c.rotation);
        camera.fieldOfView = c.fov;
        const Mat4 viewProjection = CameraViewProjection(camera, c.size.x, c.size.y);
        for (const Vec3& p : points) {
            const Vec3 expected = camera.WorldToScreenPoint(p, c.size);
            // A point at or behind the near plane has no meaningful place on the screen, as the
            // perspective divide would mirror or blow it up.
            if (expected.z <= camera.nearClip) continue;
            const Vec3 ndc = viewProjection.Project(p);
            // Normalised coordinates run from -1 to 1, so they are shifted and halved before
            // scaling: 0 on a width of 540 gives pixel 270.
            EXPECT_NEAR((ndc.x + 1) * 0.5f * c.size.x, expected.x, 0.02f);
            EXPECT_NEAR((ndc.y + 1) * 0.5f * c.size.y, expected.y, 0.02f);
            // A point past the near plane must keep a depth strictly between -1 and 1, or the
            // drawing would clip it.
            EXPECT_GT(ndc.z, -1);
            EXPECT_LT(ndc.z, 1);
            ++checked;
        }
    }
    // There are 18 pairs of camera and point.
    EXPECT_GE(checked, 10);  // the points were in front of the cameras, not skipped
}

TEST(MeshIndex, SharesEqualContentAndParts) {
    MeshIndex index;
    const Mesh cube = Mesh::UnitCube();
    Mesh tiled = Mesh::UnitCube();
    // The uv array is flat, two floats to a vertex, so element 36 is the u of vertex 18. One
    // changed float is enough to make it different content.
    tiled.uv[36] = 3;  // a face repeats its texture three times
    // The second argument is the frame of use, which Sweep later compares with its own frame.
    const int plain = index.Find(cube, 1);
    ASSERT_GE(plain, 0);
    // A separately built cube finds the same id, so sharing goes by content and not by the address
    // of the mesh.
    EXPECT_EQ(index.Find(Mesh::UnitCube(), 1), plain);
    const int other = index.Find(tiled, 1);
    ASSERT_GE(other, 0);
    EXPECT_NE(other, plain);
    EXPECT_EQ(index.Find(cube, 2), plain);
    EXPECT_EQ(index.At(other).uv, tiled.uv);

    // Unused for long, the tiled content is freed; asked for again, it comes back whole.
    index.Find(cube, 100);
    // The tiled mesh was last asked for at frame 1, which is 99 frames ago and more than the 50
    // allowed. The plain cube was used at frame 100, so it stays.
    EXPECT_EQ(index.Sweep(100, 50), std::vector<int>{other});
    EXPECT_EQ(index.LiveCount(), 1);
    // The id may differ from the one before the sweep, so the test asks for a valid one and
    // compares the content.
    const int again = index.Find(tiled, 101);
    ASSERT_GE(again, 0);
    EXPECT_EQ(index.At(again).uv, tiled.uv);
}

TEST(MeshIndex, RefusesMeshesThatCannotBeDrawn) {
    // The cube has 24 vertices, numbered 0 to 23, so index 24 is the first that would read past
    // them. Each entry spoils one thing in an otherwise good mesh, except the last, which empties
    // it.
    const std::pair<const char*, std::function<void(Mesh&)>> cases[] = {
        {"index past the last vertex", [](Mesh& m) { m.indices[5] = 24; }},
        {"uv short of the vertices", [](Mesh& m) { m.uv.pop_back(); }},
        {"normals missing", [](Mesh& m) { m.normals.clear(); }},
        {"no whole triangle", [](Mesh& m) { m.indices.resize(2); }},
        {"nothing at all", [](Mesh& m) { m = {}; }},
    };
    for (const auto& [name, spoil] : cases) {
        // A new index for each case, so that no earlier content can answer the lookup.
        MeshIndex index;
        Mesh mesh = Mesh::UnitCube();
        spoil(mesh);
        EXPECT_EQ(index.Find(mesh, 1), -1) << name;
    }
}

TEST(LightFit, HoldsEveryCasterAndKeepsItsTexelGrid) {
    // A box of 6 by 12 by 6, lifted off the ground.
    Bounds tower;
    tower.Add({-3, 2.6f, -3});
    tower.Add({3, 14.6f, 3});
    // The directions point from the scene towards the light: slanted, straight overhead and almost
    // level. Straight overhead is the awkward one, since a frame built from a world up vector
    // would collapse there.
    const Vec3 lights[] = {Vec3{-0.55f, 0.8f, -0.6f}.Normalized(), {0, 1, 0}, Vec3{1, 0.2f, 0}.Normalized()};
    for (const Vec3& light : lights) {
        // The first bounds set the area the map covers, the second how far its depth reaches. Here
        // both are the tower.
        const LightFrame frame = FitLight(light, tower, tower, 1024);
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the sides: i = 5 gives x = 3, y = 2.6 and z = 3.
            const Vec3 corner{(i & 1) ? 3.0f : -3.0f, (i & 2) ? 14.6f : 2.6f, (i & 4) ? 3.0f : -3.0f};
            const Vec3 m = frame.worldToMap.TransformPoint(corner);
            for (float v : {m.x, m.y, m.z}) {
                // Map coordinates run from 0 to 1 in all three axes. The limits are strict, so no
                // corner may lie on the very edge of the map.
                EXPECT_GT(v, 0.0f);
                EXPECT_LT(v, 1.0f);
            }
        }
        // Tight: the map spans at most twice the box's diagonal.
        EXPECT_LT(frame.texelWorld * 1024, 2 * Distance(tower.min, tower.max));

        // A caster moving a little keeps the texel size, and the grid moves by whole texels:
        // otherwise the shadow's edges crawl while a stick is dragged.
        Bounds moved = tower;
        // Both ends move alike, so the box keeps its size and a change of texel size could come
        // only from its position.
        moved.min.x += 0.013f;
        moved.max.x += 0.013f;
        const LightFrame next = FitLight(light, moved, moved, 1024);
        EXPECT_FLOAT_EQ(next.texelWorld, frame.texelWorld);
        // The same world point goes through both frames; the difference times 1024 is the shift in
        // texels and has to be close to a whole number.
        const Vec3 a = frame.worldToMap.TransformPoint({1, 5, 1}), b = next.worldToMap.TransformPoint({1, 5, 1});
        for (float shift : {(b.x - a.x) * 1024, (b.y - a.y) * 1024}) EXPECT_NEAR(shift, std::round(shift), 0.02f);

        // A caster out of view, up towards the light, is still in the map's depth range, though the
        // map spans only the casters in view.
        Bounds all = tower;
        // The extra caster is 20 units from the tower's middle height towards the light, well
        // outside the tower's own bounds.
        all.Add(Vec3{0, 9, 0} + light * 20);
        // The area still comes from the tower alone, so the texel size must not change. Depth 0 is
        // the end nearest the light, and a caster below it would be clipped and lose its shadow.
        const LightFrame both = FitLight(light, tower, all, 1024);
        EXPECT_FLOAT_EQ(both.texelWorld, frame.texelWorld);
        EXPECT_GT(both.worldToMap.TransformPoint(Vec3{0, 9, 0} + light * 20).z, 0.0f);
    }
}

TEST(ContactShadows, PatchesWhatRestsOnOrHoversOverTheTable) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    World& world = runtime.world();
    AddTable(world);
    // Half of 0.75 is 0.375, so a box with its centre at that height stands exactly on y = 0.
    const Vec3 half = kStickSize * 0.5f;
    AddBox(world, {0, half.y, 0}, kStickSize, {1, 1, 1, 1});         // resting
    AddBox(world, {8, half.y + 0.5f, 0}, kStickSize, {1, 1, 1, 1});  // hovering
    AddBox(world, {-8, half.y + 2, 0}, kStickSize, {1, 1, 1, 1});    // high above
    AddBox(world, {40, half.y, 0}, kStickSize, {1, 1, 1, 1});        // off the table
    world.Begin();
    MeshIndex meshes;
    SceneBatches batches;
    // An orthographic volume of 100 units each way holds the whole scene, so culling cannot be the
    // reason a box gets no patch.
    const View everything{{0, 10, -20}, Mat4::Ortho(-100, 100, -100, 100, -100, 100)};
    // The lookup gives 0 for any texture name, which lets the batches be collected without GL.
    // Collect must run before FindContacts, which reads its boxes from the batches.
    batches.Collect(
        world.LiveRenderers(), meshes, [](std::string_view) { return 0; }, 1, everything);
    const std::vector<ContactPatch> patches = FindContacts(batches);
    ASSERT_EQ(patches.size(), 2u);
    // The order of the patches is not relied on; they are told apart by their x, 0 for the resting
    // stick and 8 for the other.
    const auto& resting = patches[0].centre[0] == 0 ? patches[0] : patches[1];
    const auto& hovering = patches[0].centre[0] == 0 ? patches[1] : patches[0];
    EXPECT_FLOAT_EQ(resting.strength, 1);
    EXPECT_NEAR(resting.centre[1], 0, 1e-5f);
    // The four numbers in axes are two vectors on the table plane, each half a side long: 2.125
    // along the stick and 0.7 across it.
    EXPECT_NEAR(std::hypot(resting.axes[0], resting.axes[1]), half.x, 1e-4f);  // the footprint: 4.25 by 1.4
    EXPECT_NEAR(std::hypot(resting.axes[2], resting.axes[3]), half.z, 1e-4f);
    EXPECT_FLOAT_EQ(hovering.centre[0], 8);
    // The shade weakens with height: full at contact, partial at 0.5 above the table, and at 2
    // above there is no patch left.
    EXPECT_GT(hovering.strength, 0);
    EXPECT_LT(hovering.strength, 1);
}

// Mean absolute difference between columns (or rows) a and b of a layer, over all channels.
double LineDifference(const TextureImage& image, int layer, bool columns, int a, int b) {
    // The number of pixels along one line: a column is as long as the image is high, a row as long
    // as it is wide.
    const int n = columns ? image.height : image.width;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        // The fixed coordinate is a or b and the other one runs with i, so a single loop serves
        // both directions.
        const int xa = columns ? a : i, ya = columns ? i : a, xb = columns ? b : i, yb = columns ? i : b;
        for (int k = 0; k < 3; ++k) {
            const auto at = [&](int x, int y) {
                // Layers lie one after another, so a layer starts after layer * height rows. Four
                // bytes make a pixel, and k stops at 2, which leaves alpha out.
                return image.rgba[((static_cast<std::size_t>(layer) * image.height + y) * image.width + x) * 4 + k];
            };
            sum += std::abs(at(xa, ya) - at(xb, yb));
        }
    }
    return sum / (n * 3);
}

TEST(ProceduralTextures, RepeatWithoutSeamsAndShowAPattern) {
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(ProceduralTextures().empty());
    // An unknown name gives an empty result, which the renderer test below relies on for its
    // missing recipe.
    EXPECT_FALSE(TakeProceduralImage("no such texture"));
    StartProceduralPrefetch();
    for (const TextureRecipe& recipe : ProceduralTextures()) {
        const std::optional<TextureImage> image = TakeProceduralImage(recipe.name);
        ASSERT_TRUE(image) << recipe.name;
        if (recipe.prefetch) {
            // The name is taken a second time, and both results must agree byte for byte.
            EXPECT_EQ(TakeProceduralImage(recipe.name)->rgba, image->rgba) << "prefetched as made";
        }
        ASSERT_GT(image->width, 1);
        ASSERT_GE(image->layers, 1);
        // Layer 0 repeats both ways; the end grain's arcs meet at u = 0 and 1 (they mirror there).
        // Across the wrap the texture steps no more than between any two of its own lines.
        for (int layer = 0; layer < image->layers; ++layer)
            for (const bool columns : layer == 0 ? std::vector{true, false} : std::vector{true}) {
                const int last = (columns ? image->width : image->height) - 1;
                // The largest step between neighbouring lines inside the texture is the yardstick.
                // A sharp grain line may step a lot, so a fixed limit would not suit every recipe.
                double worst = 0;
                for (int i = 1; i <= last; ++i)
                    worst = std::max(worst, LineDifference(*image, layer, columns, i - 1, i));
                EXPECT_LE(LineDifference(*image, layer, columns, last, 0), worst * 1.05)
                    << recipe.name << " layer " << layer << (columns ? " across u" : " across v");
            }
        // Not a flat colour: the rings and grain vary the value across the texture.
        std::set<int> values;
        // The red value of one pixel in 97 is enough to count shades, and the set drops repeats.
        for (std::size_t i = 0; i < image->rgba.size(); i += 4 * 97) values.insert(image->rgba[i]);
        EXPECT_GT(values.size(), 20u) << recipe.name;
    }
}

// ---- On a GL context ----

// Pixels of a frame with the origin at the bottom left, as the camera's screen points.
struct Frame {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top to bottom, as GlRenderer reads them

    /// The mean colour of the (2r+1)^2 pixels around a screen point.
    Color Around(Vec2 at, int r = 2) const {
        // The fraction is cut off, so a point belongs to the pixel that contains it.
        const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
        float sum[3] = {};
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                // Pixels outside the frame are left out of the mean, so a point at the border
                // averages fewer of them.
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                // Screen points count from the bottom and the stored rows from the top: with a
                // height of 480, y = 400 is row 79.
                const std::uint8_t* p = &rgba[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
                for (int k = 0; k < 3; ++k) sum[k] += p[k] / 255.0f;
                ++n;
            }
        // With no pixel inside the frame the colour is -1, which no drawn colour comes near, so a
        // misplaced point fails checks for brightness or background.
        return n ? Color{sum[0] / n, sum[1] / n, sum[2] / n, 1} : Color{-1, -1, -1, 1};
    }
};

// The largest difference in one channel, not a sum, so a limit of 0.02 means about 5 of 255 levels
// in the worst channel. Alpha does not count.
float ColorDistance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

class SceneRendererTest : public ::testing::Test {
protected:
    // The window and its renderer are opened once and shared by the tests of the suite. The
    // renderer needs a current GL context, so it is made after the window and only if that opened.
    static void SetUpTestSuite() {
        window_ = Window::Open({.width = 540, .height = 960, .offscreen = true}, why_);
        if (window_) renderer_ = std::make_unique<GlRenderer>();
    }
    static void TearDownTestSuite() {
        // The renderer goes first, because its GL objects must be released while the window's
        // context still exists.
        renderer_.reset();
        window_.reset();
    }
    void SetUp() override {
        // The skip ends this function alone; a derived fixture has to ask IsSkipped before it goes
        // on.
        if (!renderer_) GTEST_SKIP() << "no GL context: " << why_;
    }

    static Frame Render(const World& world, int width, int height) {
        // The size is set before drawing. ReadPixels then reports the size of what it read through
        // its two arguments, and the pixel lookups use that.
        renderer_->SetSize(width, height);
        renderer_->Render(world, world.LastOverlay());
        Frame f;
        f.rgba = renderer_->ReadPixels(f.width, f.height);
        return f;
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::unique_ptr<GlRenderer> renderer_;
    static inline std::string why_;
};

TEST_F(SceneRendererTest, DrawsBoxesWhereTheCameraSeesThem) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    World& world = runtime.world();
    // The same size is given to Render below; projected points would miss their pixels if the two
    // differed.
    const Vec2 size{270, 480};
    Camera& camera = AddCamera(world, {2, 3, -8}, Quat::Euler(10, -15, 0));
    camera.fieldOfView = 50;
    // Off centre, at several depths, one turned: each where a ray through a chosen pixel goes.
    struct Placed {
        Vec2 screen;
        float distance;
        Color color;
        Quat rotation;
        // The index of the channel in which the box is bright: 0 red, 1 green, 2 blue.
        int channel;
    };
    const Placed boxes[] = {
        {{60, 400}, 9, {0.9f, 0.1f, 0.1f, 1}, {}, 0},
        {{220, 250}, 14, {0.1f, 0.9f, 0.1f, 1}, Quat::Euler(0, 30, 0), 1},
        {{100, 80}, 6, {0.1f, 0.1f, 0.9f, 1}, Quat::Euler(20, 0, 10), 2},
    };
    std::vector<Vec3> centres;
    for (const Placed& b : boxes) {
        // The ray undoes the projection: a box put on it at some distance must be drawn at the
        // chosen pixel. The expected place below comes from projecting the centre back.
        const Ray ray = camera.ScreenPointToRay(b.screen, size);
        centres.push_back(ray.origin + ray.direction * b.distance);
        AddBox(world, centres.back(), {1, 1, 1}, b.color, "", b.rotation);
    }
    world.Begin();
    const Frame frame = Render(world, 270, 480);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const Vec3 at = camera.WorldToScreenPoint(centres[i], size);
        const Color c = frame.Around({at.x, at.y});
        const float channels[3] = {c.r, c.g, c.b};
        const int k = boxes[i].channel;
        EXPECT_GT(channels[k], 0.3f) << "box " << i;
        // The box's own colour is 0.9 against 0.1, nine to one; a factor of two leaves room for
        // light and shade.
        EXPECT_GT(channels[k], 2 * std::max(channels[(k + 1) % 3], channels[(k + 2) % 3])) << "box " << i;
        // Just outside the corners' projected box there is only the background.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        // The eight corners, turned like the box, are projected to find the rectangle around it on
        // the screen. The boxes have scale 1, so half an edge is 0.5 and no scale is applied.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 local{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f};
            const Vec3 s = camera.WorldToScreenPoint(centres[i] + boxes[i].rotation * local, size);
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
        const float mx = (lo.x + hi.x) / 2, my = (lo.y + hi.y) / 2;
        // One pixel, three outside the middle of each side. A larger sample could reach back to
        // the smoothed edge, and this test's camera background is plain black.
        for (const Vec2 out : {Vec2{lo.x - 3, my}, Vec2{hi.x + 3, my}, Vec2{mx, lo.y - 3}, Vec2{mx, hi.y + 3}})
            EXPECT_LT(ColorDistance(frame.Around(out, 0), {0, 0, 0, 1}), 0.02f) << "box " << i;
    }
}

TEST_F(SceneRendererTest, DrawsOnlyWhatIsShownAndAlive) {
    struct Case {
        const char* name;
        // Applied after Begin and just before drawing, with no frame in between. A destroyed box
        // is therefore still waiting for removal when the renderer sees the world.
        std::function<void(World&, MeshRenderer&)> change;
        bool drawn;
    };
    const Case cases[] = {
        {"shown", [](World&, MeshRenderer&) {}, true},
        {"hidden", [](World&, MeshRenderer& r) { r.visible = false; }, false},
        {"destroyed this frame", [](World& w, MeshRenderer& r) { w.Destroy(r.gameObject()); }, false},
        {"flattened to nothing",
         [](World&, MeshRenderer& r) {
             // A scale of 0 in y leaves no volume, and such a matrix has no inverse for the
             // normals.
             r.transform().SetLocalScale({1, 0, 1});
         },
         false},
        {"texture without a recipe", [](World&, MeshRenderer& r) { r.material.texture = "no such texture"; }, true},
    };
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    for (const Case& c : cases) {
        World& world = runtime.ResetWorld();
        AddCamera(world, {0, 0, -5}, {});
        MeshRenderer& box = AddBox(world, {0, 0, 0}, {1, 1, 1}, {0.2f, 0.8f, 0.3f, 1}, "wood");
        world.Begin();
        c.change(world, box);
        // The camera stands on the z axis and looks along it, so the box at the origin covers the
        // middle pixel.
        const Color at = Render(world, 100, 100).Around({50, 50});
        if (c.drawn) {
            EXPECT_GT(at.g, 0.3f) << c.name;
            // The material has green at 0.8 against 0.3 at most, a ratio of about 2.7. The wood
            // texture tints that, so 1.5 is asked.
            EXPECT_GT(at.g, 1.5f * std::max(at.r, at.b)) << c.name << ": the material's colour";
        } else {
            EXPECT_LT(ColorDistance(at, {0, 0, 0, 1}), 0.02f) << c.name;
        }
    }
}

TEST_F(SceneRendererTest, DrawCallsStayFlatAsSticksMultiply) {
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    struct Counts {
        int drawCalls, meshes;
    };
    // Builds a world of its own, draws it once and returns the counts. They are copied out at once
    // because the next Render replaces the statistics.
    const auto draw = [&](int sticks, bool oneTiled, int behind = 0) {
        World& world = runtime.ResetWorld();
        AddCamera(world, {0, 12.65f, -17.46f}, Quat::AngleAxis(16, {1, 0, 0}));
        AddTable(world);
        // A wall of sticks, ends on, far enough to be wholly in view.
        for (int i = 0; i < sticks; ++i) {
            // Twenty to a row, from x = -21 to 20.8. Turned by 90 degrees a stick is 1.40 wide,
            // less than the spacing of 2.2, and its 0.75 height fits the 0.8 step. 500 sticks make
            // 25 rows.
            const Vec3 at{static_cast<float>(i % 20) * 2.2f - 21, static_cast<float>(i / 20) * 0.8f, 60};
            MeshRenderer& r = AddBox(world, at, kStickSize, {0.87f, 0.72f, 0.50f, 1}, "wood", Quat::Euler(0, 90, 0));
            // The first stick alone gets stretched uv, so its mesh content no longer equals that
            // of the others and it cannot share their batch.
            if (oneTiled && i == 0)
                for (float& uv : r.mesh.uv) uv *= 4.25f;
        }
        // The camera is at z = -17.46 and looks towards growing z, so boxes at z = -40 are behind
        // it.
        for (int i = 0; i < behind; ++i)
            AddBox(world, {static_cast<float>(i) * 2, 5, -40}, kStickSize, {0.87f, 0.72f, 0.50f, 1}, "wood");
        world.Begin();
        Render(world, 270, 480);
        return Counts{renderer_->Stats().drawCalls, renderer_->Stats().meshes};
    };
    const Counts few = draw(48, false), many = draw(500, false), tiled = draw(500, true);
    const Counts unseen = draw(500, false, 100);
    // The table counts as a mesh too: 48 + 1 and 500 + 1.
    EXPECT_EQ(few.meshes, 49);
    EXPECT_EQ(many.meshes, 501);
    // Ten times the sticks must not cost one more call, since equal meshes are drawn together.
    EXPECT_EQ(many.drawCalls, few.drawCalls);
    EXPECT_LE(many.drawCalls, 6) << "shadow and lit draws for the sticks and the table, and the contacts";
    // Sticks behind the camera are not drawn, though they still cast shadows.
    EXPECT_EQ(unseen.meshes, 501);
    EXPECT_EQ(unseen.drawCalls, many.drawCalls);
    // Rewritten uv is other geometry: one more batch, drawn in both passes.
    EXPECT_EQ(tiled.meshes, 501);
    EXPECT_EQ(tiled.drawCalls, many.drawCalls + 2);
}

TEST_F(SceneRendererTest, OnlyAnOpaqueFullScreenPanelHidesTheScene) {
    struct Case {
        const char* name;
        // Runs after Begin on a panel that would hide the scene, and spoils one condition for it
        // at a time.
        std::function<void(GameObject&, Image&)> change;
        bool hides;
    };
    const Case cases[] = {
        {"opaque and plain", [](GameObject&, Image&) {}, true},
        {"translucent", [](GameObject&, Image& i) { i.color.a = 0.9f; }, false},
        {"rounded", [](GameObject&, Image& i) { i.sprite = "rounded"; }, false},
        {"a pixel short", [](GameObject& o, Image&) { o.GetComponent<RectTransform>()->Stretch(1); }, false},
        {"disabled", [](GameObject&, Image& i) { i.SetEnabled(false); }, false},
        {"inactive", [](GameObject& o, Image&) { o.SetActive(false); }, false},
        {"a button", [](GameObject& o, Image&) { o.AddComponent<Button>(); }, false},
    };
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    // The screen has the same 100 by 100 size as the frame drawn below, so a stretched panel
    // covers it exactly and an inset of one pixel does not.
    runtime.input().SetScreenSize({100, 100});
    for (const Case& c : cases) {
        World& world = runtime.ResetWorld();
        AddCamera(world, {0, 0, -5}, {});
        AddBox(world, {0, 0, 0}, {1, 1, 1}, {0.2f, 0.8f, 0.3f, 1});
        GameObject& canvas = world.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        UiRoots::FileFront(world, canvas);
        GameObject& panel = world.CreateObject("Panel", &canvas);
        panel.AddComponent<RectTransform>().Stretch();
        Image& image = panel.AddComponent<Image>();
        image.color = {0.9f, 0.1f, 0.1f, 1};
        world.Begin();
        c.change(panel, image);
        const Color at = Render(world, 100, 100).Around({50, 50});
        // No mesh drawn means the 3D pass was skipped; otherwise the single box is counted, even
        // where the panel lies over it.
        EXPECT_EQ(renderer_->Stats().meshes, c.hides ? 0 : 1) << c.name;
        // Skipping the scene is right only if the panel itself still gets drawn, so its colour is
        // checked as well.
        if (c.hides) {
            EXPECT_LT(ColorDistance(at, image.color), 0.02f)
                << c.name << ": the panel shows where the scene is skipped";
        }
    }
}

// The game's classic scene as it stands after its first frames.
class ClassicSceneTest : public SceneRendererTest {
protected:
    void SetUp() override {
        SceneRendererTest::SetUp();
        // The skip in the base SetUp returns from that call only, and without this line the
        // session would be built on a missing renderer.
        if (IsSkipped()) return;
        GameOptions options;
        options.headless = true;
        options.start = "solo";
        // A fixed seed makes the scene the same on each run.
        options.seed = 3;
        // The session borrows the renderer through a plain pointer; the suite keeps owning it and
        // outlives the session.
        session_ = std::make_unique<GameSession>(options, dir_.Path(), SessionSystems{renderer_.get(), nullptr});
        session_->runtime().input().SetScreenSize(kSize);
        renderer_->SetSize(static_cast<int>(kSize.x), static_cast<int>(kSize.y));
        // An assertion inside the loop stops the setup if the session ends early.
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(session_->Frame());
        World& world = session_->runtime().world();
        camera_ = world.MainCamera();
        ASSERT_NE(camera_, nullptr);
        const GameObject* page = world.Find("Canvas/GamePage");
        ASSERT_NE(page, nullptr);
        const Tower* tower = page->GetComponent<GamePage>()->TowerList();
        ASSERT_NE(tower, nullptr);
        // A Ref to a stick that is gone is empty and is passed over, so the count of 48 below also
        // shows that none is missing.
        for (const Ref<GameObject>& stick : tower->Sticks)
            if (stick) sticks_.push_back(stick->GetComponent<MeshRenderer>());
        ASSERT_EQ(sticks_.size(), 48u);
    }
    // Ends the session while the shared renderer and the temporary directory it was given still
    // exist.
    void TearDown() override { session_.reset(); }

    // Reads what the renderer drew last without drawing anew. Call it before Again, which replaces
    // that frame.
    Frame Current() const {
        Frame f;
        f.rgba = renderer_->ReadPixels(f.width, f.height);
        return f;
    }
    // Draws the world as it stands without advancing the session, so a changed material or a
    // hidden stick is the sole difference between two frames.
    Frame Again() const {
        World& world = session_->runtime().world();
        renderer_->Render(world, world.LastOverlay());
        return Current();
    }
    Vec2 Screen(Vec3 world) const {
        const Vec3 s = camera_->WorldToScreenPoint(world, kSize);
        return {s.x, s.y};
    }
    // The centre of the stick's face that looks most toward the camera.
    Vec3 FacingPoint(const MeshRenderer& stick) const {
        const Transform& t = stick.transform();
        // Both directions are normalised before they are compared. Otherwise the far end of the
        // stick, 2.125 from the centre, would outweigh the nearer faces at 0.375 and 0.7.
        const Vec3 toCamera = camera_->transform().Position() - t.Position();
        Vec3 best = t.Position();
        float bestDot = -1e9f;
        for (const Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
            for (const float sign : {1.0f, -1.0f}) {
                const Vec3 face = t.TransformPoint(axis * (0.5f * sign));
                // The cosine of the angle between the face's outward direction and the direction
                // to the camera; the largest one wins.
                const float d = Dot((face - t.Position()).Normalized(), toCamera.Normalized());
                if (d > bestDot) bestDot = d, best = face;
            }
        return best;
    }

    static constexpr Vec2 kSize{540, 960};
    TempDir dir_{"scene-renderer"};
    std::unique_ptr<GameSession> session_;
    Camera* camera_ = nullptr;
    std::vector<MeshRenderer*> sticks_;
};

TEST_F(ClassicSceneTest, TheTowerStandsWhereTheCameraProjectsIt) {
    // Taken first, while the session's own last frame is still in the renderer.
    const Frame shown = Current();
    // Sticks in a blue that nothing else in the scene has, then none at all.
    for (MeshRenderer* s : sticks_) s->material.color = {0.2f, 0.45f, 1.0f, 1};
    const Frame blue = Again();
    for (MeshRenderer* s : sticks_) s->visible = false;
    const Frame hidden = Again();

    // Started inside out, so that the first corner sets both ends.
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};  // around the corners of every stick
    for (const MeshRenderer* s : sticks_) {
        // A stick's centre is inside the wood, and from the camera another stick may lie in front
        // of it. All of them are blue here, so either one proves that the tower is drawn there.
        const Vec2 at = Screen(s->transform().Position());
        const Color c = blue.Around(at, 1);
        // Blue must lead by a margin, which neither wood nor table would give.
        EXPECT_GT(c.b, std::max(c.r, c.g) + 0.1f) << "no stick drawn at " << at.x << ", " << at.y;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec2 c = Screen(s->transform().TransformPoint(
                {(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f}));
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
    }
    // Beside the tower's top, where neither it nor its shadow reaches, nothing changes.
    const float top = hi.y - 20;
    for (const Vec2 beside : {Vec2{lo.x - 12, top}, Vec2{hi.x + 12, top}}) {
        // The sample spans one pixel to each side and must lie inside the frame. Outside it both
        // frames would give the same -1 colour and the comparison would pass for nothing.
        ASSERT_TRUE(beside.x > 2 && beside.x < kSize.x - 2) << "the tower fills the width";
        EXPECT_LT(ColorDistance(blue.Around(beside, 1), hidden.Around(beside, 1)), 0.01f);
    }

    // Wood, lit and shaded: many colours, not a few flat ones.
    std::set<int> colours;
    for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); y += 2)
        for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); x += 2) {
            // Every second pixel in both directions, one pixel at a time, so that averaging does
            // not invent shades.
            const Color c = shown.Around({static_cast<float>(x), static_cast<float>(y)}, 0);
            // Each channel is cut to 64 steps and the three are packed into one number, six bits
            // apiece: white is 63, 63, 63, or 262143. Tiny differences fall together and are not
            // counted as colours.
            colours.insert(static_cast<int>(c.r * 63) << 12 | static_cast<int>(c.g * 63) << 6 |
                           static_cast<int>(c.b * 63));
        }
    EXPECT_GT(colours.size(), 150u);
}

TEST_F(ClassicSceneTest, HeldAndChosenSticksReadAsTheirColours) {
    // The stick of a middle row nearest the camera: its facing side is in full view.
    MeshRenderer* stick = nullptr;
    float nearest = 1e9f;
    // The sticks are listed three to a row, so 21 to 23 are the eighth row of sixteen.
    for (int i = 21; i < 24; ++i) {
        const float d =
            Distance(sticks_[static_cast<std::size_t>(i)]->transform().Position(), camera_->transform().Position());
        if (d < nearest) nearest = d, stick = sticks_[static_cast<std::size_t>(i)];
    }
    // The point is found once and used for all colours, since neither the stick nor the camera
    // moves between the draws.
    const Vec2 at = Screen(FacingPoint(*stick));
    struct Case {
        const char* name;
        Color color;
        // Light scales the channels roughly alike, so ratios tell the hue. Green to red is 0.83
        // for the wood, 0.67 for orange and 1 for grey; blue to red is 0.57, 0.38 and 1. The
        // limits lie between these.
        std::function<bool(Color)> reads;
    };
    // By hue, whatever the light on that face: green and blue against red.
    const Case cases[] = {
        {"wood",
         {0.87f, 0.72f, 0.50f, 1},
         [](Color c) { return c.r > 0.2f && c.g / c.r > 0.74f && c.g / c.r < 0.92f && c.b / c.r < 0.7f; }},
        {"held orange", kOrange, [](Color c) { return c.r > 0.3f && c.g / c.r < 0.74f && c.b / c.r < 0.5f; }},
        {"chosen grey", kGrey, [](Color c) { return c.r > 0.2f && c.g / c.r > 0.92f && c.b / c.r > 0.85f; }},
    };
    std::vector<Color> seen;
    for (const Case& c : cases) {
        stick->material.color = c.color;
        const Color got = Again().Around(at, 2);
        seen.push_back(got);
        EXPECT_TRUE(c.reads(got)) << c.name << " reads as (" << got.r << ", " << got.g << ", " << got.b << ")";
    }
    // Entries follow the order of the cases: 0 is the wood and 1 the orange.
    EXPECT_GT(ColorDistance(seen[1], seen[0]), 0.1f) << "orange stands out from the wood";
}

// A window with a depth buffer and no screenshot to keep is drawn into straight, or through a
// multisampled framebuffer where it does not multisample itself: it must get the frame that a
// framebuffer of the renderer's own gets, boxes hidden behind others included.
TEST(RenderTargetTest, TheWindowGetsTheFrameOfAFramebufferOfItsOwn) {
    std::string why;
    // This test opens its own window because it needs a depth buffer, which the suite's window
    // does not ask for.
    const auto window = Window::Open({.width = 160, .height = 200, .offscreen = true, .depth = true}, why);
    if (!window) GTEST_SKIP() << "no GL context: " << why;
    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    World& world = runtime.world();
    AddCamera(world, {0, 2, -6}, Quat::Euler(15, 0, 0), {0.2f, 0.3f, 0.4f, 1});
    AddTable(world);
    AddBox(world, {0, 0.5f, 0}, {1, 1, 1}, {0.9f, 0.2f, 0.2f, 1}, "wood");
    // Its centre is at z = 1.5, farther from the camera at z = -6 than the red box. Without a
    // working depth test it could paint over the red one.
    AddBox(world, {0.3f, 0.8f, 1.5f}, {1.2f, 1.6f, 1.2f}, {0.2f, 0.9f, 0.2f, 1});  // partly behind the red
    world.Begin();
    // The drawable size is asked for, as it can differ from the size requested on a scaled
    // display.
    const Vec2 size = window->DrawableSize();
    // Each call makes a renderer for one target and reads its pixels before it is destroyed at the
    // end of the call. The window outlives both renderers.
    const auto draw = [&](GlRenderer::Target target) {
        GlRenderer renderer(target);
        renderer.SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        renderer.Render(world, world.LastOverlay());
        Frame f;
        f.rgba = renderer.ReadPixels(f.width, f.height);
        return f;
    };
    const Frame own = draw(GlRenderer::Target::Own);
    const Frame direct = draw(GlRenderer::Target::Window);
    // Both frames are walked with one index below, so their sizes have to agree first.
    ASSERT_EQ(direct.width, own.width);
    ASSERT_EQ(direct.height, own.height);
    ASSERT_EQ(direct.rgba.size(), own.rgba.size());
    std::size_t differing = 0, red = 0;
    for (std::size_t i = 0; i < own.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t k = 0; k < 3; ++k) worst = std::max(worst, std::abs(own.rgba[i + k] - direct.rgba[i + k]));
        // A difference of up to 2 levels of 255 is allowed for rounding between the two paths.
        if (worst > 2) ++differing;
        // Clearly red: more than twice the green, and bright enough not to be a dark pixel's
        // noise.
        if (own.rgba[i] > 2 * own.rgba[i + 1] && own.rgba[i] > 100) ++red;
    }
    const std::size_t pixels = own.rgba.size() / 4;
    EXPECT_GT(red, pixels / 50) << "the red box is in view";
    // At 160 by 200 there are 32000 pixels, so at most 32 may differ while more than 640 must be
    // red.
    EXPECT_LE(differing, pixels / 1000);
}

}  // namespace
}  // namespace st::test
