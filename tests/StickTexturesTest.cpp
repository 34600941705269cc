// The stick-texture store in the preference store (first run, later runs, damaged values, the
// stored format to the byte), sticks dressed from it when they start, and tiling by scale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHelpers.h"
#include "WorldFixture.h"
#include "core/LogsManager.h"
#include "runtime/MeshRenderer.h"
#include "shop/ResizeTexture.h"
#include "shop/StickTexture.h"
#include "shop/TextureManager.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// These tests drive TextureManager against an in-memory preference store, then the two components
// that change how a stick or box looks. The store tests write raw values, call Init and compare
// what is held in memory with what was saved back. The dressing tests choose a texture first and
// start a stick afterwards, because the choice is taken up at the start. The tiling tests change a
// box's scale, step the world and read the mesh's texture coordinates. TextureManager keeps its
// state in static functions shared by the whole process, so fixtures clear it before and after
// each test.
class TextureStoreTest : public ::testing::Test {
protected:
    TextureStoreTest() {
        TextureManager::Clear();
        LogsManager::SetServices(&recorder, &recorder);
    }
    ~TextureStoreTest() override {
        TextureManager::Clear();
        LogsManager::SetServices(nullptr, nullptr);
    }
    // Counts exact name matches by adding each comparison as 0 or 1.
    int Events(const std::string& name) const {
        int n = 0;
        for (const auto& e : recorder.PrimaryEvents()) n += e == name;
        return n;
    }

    // LogsManager holds pointers to this member. The destructor body resets them to null before
    // members are destroyed, so they never outlive the recorder.
    AnalyticsRecorder recorder;
    MemoryPreferenceStore store;
};

TEST_F(TextureStoreTest, FirstRunStoresTheDefaultAndLaterRunsWriteNothing) {
    TextureManager::Init(store);
    EXPECT_EQ(store.GetString("StickTexturesUnlocked"), "[\"DefaultStickMaterial\"]");
    EXPECT_EQ(store.GetString("CurrentStickTexture"), "DefaultStickMaterial");
    EXPECT_EQ(TextureManager::GetCurrentStickTexture(), "DefaultStickMaterial");
    EXPECT_EQ(Events("SetCurrentTexture"), 1);

    // The C++ literal is the id Candy "Cane"\1. In the stored JSON both quotes and the backslash
    // gain a backslash, which the raw string below spells out.
    TextureManager::Unlock("Candy \"Cane\"\\1");
    TextureManager::Unlock("Candy \"Cane\"\\1");  // already there: written once
    EXPECT_EQ(store.GetString("StickTexturesUnlocked"), R"(["DefaultStickMaterial","Candy \"Cane\"\\1"])");
    EXPECT_FALSE(TextureManager::IsUnlocked("candy \"cane\"\\1")) << "exact and case-sensitive";

    store.SetString("StickTexturesUnlocked", R"(["A","A","B"])");  // duplicates are kept as stored
    // Taken after the test's own SetString, so the comparison below counts only what Init writes.
    const int writes = store.Writes();
    TextureManager::Init(store);
    // This second Init runs without a Clear, so it must replace the list in memory: the two ids
    // from the first part of the test are gone.
    EXPECT_EQ(TextureManager::Unlocked(), (std::vector<std::string>{"A", "A", "B"}));
    EXPECT_EQ(store.Writes(), writes) << "a later start writes nothing";
    EXPECT_EQ(Events("SetCurrentTexture"), 1) << "and logs nothing";
    // The chosen id is not in the list A, A, B and is still returned, so Init does not check the
    // choice against the unlocked list.
    EXPECT_EQ(TextureManager::GetCurrentStickTexture(), "DefaultStickMaterial");
}

TEST_F(TextureStoreTest, DamagedListsAreRepairedAndKeepTheChosenTexture) {
    struct Case {
        const char* stored;
        std::vector<std::string> kept;
    } cases[] = {
        {"not json", {"DefaultStickMaterial"}},
        {R"({"a":1})", {"DefaultStickMaterial"}},
        {"", {"DefaultStickMaterial"}},
        {R"(["DefaultStickMaterial",7,null,"GoldStickMaterial"])", {"DefaultStickMaterial", "GoldStickMaterial"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store.SetString("StickTexturesUnlocked", c.stored);
        store.SetString("CurrentStickTexture", "GoldStickMaterial");
        // The cases share one store and one TextureManager, so each Init also has to replace what
        // the case before it left in memory.
        TextureManager::Init(store);
        EXPECT_EQ(TextureManager::Unlocked(), c.kept);
        EXPECT_EQ(store.GetString("StickTexturesUnlocked"), TextureManager::Serialise(c.kept)) << "saved back whole";
        EXPECT_EQ(TextureManager::GetCurrentStickTexture(), "GoldStickMaterial");
    }
}

class StickDressTest : public WorldTest {
protected:
    StickDressTest() { TextureManager::Clear(); }
    ~StickDressTest() override { TextureManager::Clear(); }
    MeshRenderer& Stick() {
        GameObject& o = world().CreateObject("stick");
        auto& renderer = o.AddComponent<MeshRenderer>();
        // "Template" matches neither entry in the list below, so a stick that was never dressed
        // can be told from one that was.
        renderer.material = {"Template", {1, 0, 0, 1}, "wood"};
        o.AddComponent<StickTexture>().materials = {{"DefaultStickMaterial", {0, 1, 0, 1}, "wood"},
                                                    {"GoldStickMaterial", {0, 0, 1, 1}, "brushed"}};
        return renderer;
    }
};

TEST_F(StickDressTest, SticksWearTheTextureChosenWhenTheyStart) {
    MeshRenderer& none = Stick();  // nothing chosen yet
    world().Begin();
    Step();
    EXPECT_EQ(none.material.name, "Template");

    TextureManager::Init(runtime.prefs());
    TextureManager::SetCurrentStickTexture("GoldStickMaterial");
    MeshRenderer& gold = Stick();
    Step();
    EXPECT_EQ(gold.material.name, "GoldStickMaterial");
    EXPECT_EQ(gold.material.texture, "brushed");
    TextureManager::SetCurrentStickTexture("NoSuchMaterial");
    MeshRenderer& unknown = Stick();
    Step();
    EXPECT_EQ(gold.material.name, "GoldStickMaterial") << "a stick decides once, when it starts";
    EXPECT_EQ(unknown.material.name, "Template") << "an id of no material leaves the template's";
    // Init and two later choices have happened since this stick started, and none of them dressed
    // it.
    EXPECT_EQ(none.material.name, "Template");
}

class TilingTest : public WorldTest {
protected:
    ResizeTexture& Box(Vec3 scale) {
        GameObject& o = world().CreateObject("box");
        o.transform().SetLocalScale(scale);
        // Starts as Clamp so that finding Repeat later proves the component changed it.
        o.AddComponent<MeshRenderer>().material.wrapMode = WrapMode::Clamp;
        return o.AddComponent<ResizeTexture>();
    }
    static Vec2 Uv(const ResizeTexture& r, int entry) {
        // The coordinates lie in one flat array, two floats to an entry: entry 18 is read from
        // floats 36 and 37.
        const auto& uv = r.gameObject().GetComponent<MeshRenderer>()->mesh.uv;
        return {uv[static_cast<std::size_t>(entry) * 2], uv[static_cast<std::size_t>(entry) * 2 + 1]};
    }
};

TEST_F(TilingTest, FacesRepeatTheTextureByTheSidesTheySpan) {
    ResizeTexture& box = Box({2, 0.5f, 3});
    world().Begin();
    Step();
    // With sides 2, 0.5 and 3, the three entries cover the three directions: 18 lies on a face
    // spanning z and y, 8 on one spanning x and z, 3 on one spanning x and y.
    EXPECT_EQ(Uv(box, 18), (Vec2{3, 0.5f}));
    EXPECT_EQ(Uv(box, 8), (Vec2{2, 3}));
    EXPECT_EQ(Uv(box, 3), (Vec2{2, 0.5f})) << "the face across z repeats twice along its long side";
    const auto* renderer = box.gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(renderer->material.wrapMode, WrapMode::Repeat);
    EXPECT_EQ(renderer->mesh.name, "Cube Instance");
    // Every tiled face spans its sides: each face's corners reach the scale along both axes.
    const Mesh cube = Mesh::UnitCube();
    for (std::size_t v = 0; v < 24; ++v) {
        const Vec3 p = cube.vertices[v] + Vec3{0.5f, 0.5f, 0.5f};  // 0 or 1 on each axis
        const Vec3 n = cube.normals[v];
        const Vec2 uv = Uv(box, static_cast<int>(v));
        const float along[3] = {p.x * 2, p.y * 0.5f, p.z * 3};
        // A face across x has no extent in x, so its u runs along z; a face across y takes z for
        // v. For a normal along y this gives a = 0 and b = 2, so the face spans 2 by 3.
        const int a = n.x != 0 ? 2 : 0, b = n.y != 0 ? 2 : 1;  // the face's u and v axes
        // Each coordinate is either 0 or the full side, and the mirrored value is accepted too,
        // because a face may run the texture in either direction. On a face across x, u must be 0
        // or 3.
        EXPECT_TRUE(uv.x == along[a] || uv.x == (a == 0 ? 2 : 3) - along[a]) << v;
        EXPECT_TRUE(uv.y == along[b] || uv.y == (b == 1 ? 0.5f : 3) - along[b]) << v;
    }

    // A box cut shorter is tiled again; back at the unit size it is the plain cube, and tiled
    // again after that.
    box.transform().SetLocalScale({1, 0.5f, 3});
    Step();
    EXPECT_EQ(Uv(box, 3), (Vec2{1, 0.5f}));
    box.transform().SetLocalScale({1, 1, 1});
    Step();
    // Compares the whole array, so returning to scale 1 must restore every coordinate and not just
    // the entries sampled above.
    EXPECT_EQ(box.gameObject().GetComponent<MeshRenderer>()->mesh.uv, cube.uv);
    box.transform().SetLocalScale({4, 1, 1});
    Step();
    EXPECT_EQ(Uv(box, 3), (Vec2{4, 1}));
}

}  // namespace
}  // namespace st::test
