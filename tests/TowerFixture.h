#pragma once
// The classic tower on its table, built in a world: 16 rows of three sticks, rows crossed.
// In the tower's frame row r's centres sit at height (r + 4) * 0.75; even rows turn +45
// degrees about y and odd rows -45; the table's top is the bottom face of row 0.
#include <array>
#include <vector>

#include "physics/BoxCollider.h"
#include "physics/RigidBody.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st::test {

struct TowerLayout {
    static constexpr int kRows = 16;
    static constexpr int kPerRow = 3;
    // A little under the 1.414 between slots, so that three sticks fill a row.
    static constexpr Vec3 kStickSize{4.25f, 0.75f, 1.40f};

    static constexpr float RowHeight(int row) { return static_cast<float>(row + 4) * kStickSize.y; }
    static constexpr float TableTop() { return RowHeight(0) - kStickSize.y / 2; }
    static Quat RowRotation(int row) { return Quat::Euler(0, row % 2 == 0 ? 45.0f : -45.0f, 0); }
    /// Slot 0 is the middle one, 1 and 2 lie 1.414 to either side across the row.
    static Vec3 SlotPosition(int row, int slot) {
        static constexpr std::array<float, kPerRow> kAcross{0, 1, -1};
        const float d = kAcross[static_cast<std::size_t>(slot)];
        return row % 2 == 0 ? Vec3{d, RowHeight(row), d} : Vec3{-d, RowHeight(row), d};
    }
};

struct TowerScene {
    GameObject* root = nullptr;       // the tower's frame
    GameObject* table = nullptr;      // "Table": static, its position is its top
    std::vector<GameObject*> sticks;  // row by row, slots 0, 1, 2

    GameObject& Stick(int row, int slot) const {
        return *sticks[static_cast<std::size_t>(row * TowerLayout::kPerRow + slot)];
    }
};

/// A stick of unit-cube collider scaled to size, placed in the tower's frame.
inline GameObject& AddStick(World& world, GameObject& root, Vec3 position, Quat rotation) {
    GameObject& stick = world.CreateObject("Stick", &root);
    stick.transform().SetLocalPosition(position);
    stick.transform().SetLocalRotation(rotation);
    stick.transform().SetLocalScale(TowerLayout::kStickSize);
    stick.AddComponent<BoxCollider>();
    stick.AddComponent<RigidBody>();
    return stick;
}

/// Builds the tower with its frame at `position` turned by `yawDegrees`, and the table.
inline TowerScene BuildTower(World& world, Vec3 position = {}, float yawDegrees = 0) {
    TowerScene scene;
    scene.root = &world.CreateObject("Tower");
    scene.root->transform().SetPosition(position);
    scene.root->transform().SetRotation(Quat::Euler(0, yawDegrees, 0));

    scene.table = &world.CreateObject("Table");
    scene.table->transform().SetPosition(scene.root->transform().TransformPoint({0, TowerLayout::TableTop(), 0}));
    scene.table->transform().SetRotation(scene.root->transform().Rotation());
    auto& top = scene.table->AddComponent<BoxCollider>();
    top.size = {30, 1, 30};
    top.center = {0, -0.5f, 0};

    for (int row = 0; row < TowerLayout::kRows; ++row)
        for (int slot = 0; slot < TowerLayout::kPerRow; ++slot)
            scene.sticks.push_back(
                &AddStick(world, *scene.root, TowerLayout::SlotPosition(row, slot), TowerLayout::RowRotation(row)));
    return scene;
}

}  // namespace st::test
