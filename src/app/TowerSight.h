#pragma once
// What a player sees of the classic tower: where each stick is drawn in the tower's own frame,
// which row and slot of the tower that is, and how far the sticks moved between two looks. It
// reads poses only, never the physics engine's state.
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Math.h"

namespace st {

class Transform;

class TowerSight {
public:
    struct Stick {
        GameObject* object = nullptr;  // nullptr: that entry of the tower's list is gone
        Vec3 centre{};                 // in the tower's frame
        Vec3 axis{};                   // the long axis, in the tower's frame
        Vec3 slot{};                   // where it was first seen, in the tower's frame
        int row = -1;                  // the row it was first seen in
        bool middle = false;           // in its row's centre slot (else a side slot)
        bool inPlace = false;          // level, and in its slot as far as the tower's lean allows
    };
    /// The sticks of one row that stand in place; `disturbed` when one of its sticks does not.
    struct Row {
        GameObject* middle = nullptr;
        std::vector<GameObject*> edges;
        bool disturbed = false;
        int Count() const { return static_cast<int>(edges.size()) + (middle ? 1 : 0); }
    };

    /// Looks at the sticks of `list` (the tower's list, in its order) standing on `tower`. Each
    /// stick's slot is the one it stood in when first seen: keep one sight for a whole game.
    void Look(const Transform& tower, const std::vector<Ref<GameObject>>& list);
    const std::vector<Stick>& Sticks() const { return sticks_; }
    /// Rows 0 to `topRow`, indexed by row.
    std::vector<Row> Rows(int topRow) const;
    /// The farthest that an end of any stick seen in both looks moved between them, `except` aside.
    float MovedSince(const TowerSight& before, const GameObject* except = nullptr) const;

private:
    std::vector<Stick> sticks_;
};

}  // namespace st
