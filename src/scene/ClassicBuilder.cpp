/*
 * Makes the table in the live scene and two templates, a stick and a whole tower. The tower is
 * filled with deep copies of the stick template, so that template must be finished first, and
 * later changes to it do not reach a tower already built. Slot positions come from
 * ClassicMatch::SlotFor, and each copy is told its row.
 */
#include "scene/ClassicBuilder.h"

#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "match/ClassicMatch.h"
#include "physics/BoxCollider.h"
#include "physics/RigidBody.h"
#include "runtime/MeshRenderer.h"
#include "runtime/World.h"
#include "scene/StickMaterials.h"
#include "shop/StickTexture.h"

namespace st {

using namespace classic_layout;

GameObject& BuildTable(World& world) {
    GameObject& table = world.CreateObject("Table");
    // The object sits at the table's top so that "below the table" means below its surface.
    table.transform().SetPosition({0, kTableTop, 0});
    GameObject& top = world.CreateObject("TableTop", &table);
    // Half of its height of 1 down, so the top face lies at the parent's height, kTableTop. The
    // collider below repeats this offset and scale; if the two differed, sticks would not rest on
    // the visible surface.
    top.transform().SetLocalPosition({0, -0.5f, 0});
    top.transform().SetLocalScale({60, 1, 60});
    auto& renderer = top.AddComponent<MeshRenderer>();
    renderer.material = {"Table", {0.36f, 0.25f, 0.18f, 1}, "table", WrapMode::Repeat};
    // The collider carries the name "Table": contact hooks compare the other collider's name.
    GameObject& collider = world.CreateObject("Table", &table);
    collider.transform().SetLocalPosition({0, -0.5f, 0});
    collider.transform().SetLocalScale({60, 1, 60});
    collider.AddComponent<BoxCollider>();
    return table;
}

GameObject& BuildStickTemplate(World& world) {
    GameObject& stick = world.CreateTemplate("Stick");
    stick.transform().SetLocalScale({kStickLength, kStickHeight, kStickWidth});
    auto& renderer = stick.AddComponent<MeshRenderer>();
    renderer.material = StickMaterials().front();
    // Before the behaviour, which keeps the colour the stick starts with.
    stick.AddComponent<StickTexture>().materials = StickMaterials();
    stick.AddComponent<RigidBody>().mass = 1;
    stick.AddComponent<BoxCollider>();
    stick.AddComponent<StickBehaviour>();
    return stick;
}

GameObject& BuildTowerTemplate(World& world, const GameObject& stickTemplate) {
    GameObject& root = world.CreateTemplate("ClassicTower");
    GameObject& child = world.CreateObject("Tower", &root);
    auto& list = child.AddComponent<Tower>();
    for (int row = 0; row < kRows; ++row) {
        for (int slot = 0; slot < 3; ++slot) {
            const ClassicMatch::Placement s = ClassicMatch::SlotFor(row, slot);
            GameObject& stick = world.Instantiate(stickTemplate, &child);
            // Only x and z come from the slot; the height is RowHeight's.
            stick.transform().SetLocalPosition({s.position.x, RowHeight(row), s.position.z});
            stick.transform().SetLocalRotation(Quat::AngleAxis(s.yaw, {0, 1, 0}));
            stick.GetComponent<StickBehaviour>()->row = row;
            // Filled row by row, so a stick's index is row * 3 + slot: row 2, slot 1 is entry 7.
            // When the tower is instantiated, the copy's handles point at its own sticks.
            list.Sticks.emplace_back(stick);
        }
    }
    return root;
}

}  // namespace st
