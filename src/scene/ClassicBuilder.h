#pragma once
// The classic game's part of the scene: the table, the stick and tower templates, and the
// classic page under the canvas.
#include "runtime/GameObject.h"

namespace st {

class World;
class GamePage;

namespace classic_layout {
inline constexpr float kStickLength = 4.25f;
inline constexpr float kStickHeight = 0.75f;
inline constexpr float kStickWidth = 1.40f;  // a little under the 1.414 between slots
inline constexpr int kRows = 16;
/// Height of a row's centre in the tower's frame.
inline constexpr float RowHeight(int row) { return static_cast<float>(row + 4) * kStickHeight; }
/// The table's top is the bottom face of row 0.
inline constexpr float kTableTop = RowHeight(0) - kStickHeight * 0.5f;
}  // namespace classic_layout

/// "Table": a wide static box whose top carries row 0; its position is its top face.
GameObject& BuildTable(World& world);
/// The stick template: a textured box with a body, a collider and StickBehaviour.
GameObject& BuildStickTemplate(World& world);
/// The tower template: rows 0 to 15 of three sticks under the child "Tower", whose Tower lists
/// them in row order, the middle stick of each row first.
GameObject& BuildTowerTemplate(World& world, const GameObject& stickTemplate);

}  // namespace st
