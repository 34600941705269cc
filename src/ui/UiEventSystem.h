#pragma once
// Delivers pointer presses to the topmost shown, interactable button under the pointer.
// Topmost is the last in drawing order: depth first through the canvas, children after parents.
#include <vector>

#include "runtime/FrameSystems.h"

namespace st {

class World;
class Button;

class UiEventSystem final : public UiSystem {
public:
    explicit UiEventSystem(World& world) : world_(&world) {}
    bool PointerDown(Vec2 screen) override;
    /// The button a press at `screen` would reach, or nullptr (the bot aims with it).
    Button* ButtonAt(Vec2 screen) const;

private:
    World* world_;
};

/// Buttons under every canvas of the world in drawing order, shown ones only.
std::vector<Button*> ShownButtons(const World& world);

}  // namespace st
