#pragma once
// Delivers pointer presses to the topmost shown, interactable button under the pointer.
// Topmost is the last in drawing order: depth first through the canvas, children after parents.
// A button acts when the press that began on it is let go on it, so one press acts on one
// control at most, and a control that comes up under a held press ignores it.
#include <vector>

#include "runtime/FrameSystems.h"
#include "runtime/Ref.h"

namespace st {

class World;
class Button;

class UiEventSystem final : public UiSystem {
public:
    explicit UiEventSystem(World& world) : world_(&world) {}
    bool PointerDown(Vec2 screen) override;
    void PointerUp(Vec2 screen) override;
    /// The button a press at `screen` would reach, or nullptr (the bot aims with it).
    Button* ButtonAt(Vec2 screen) const;
    /// The button a release at `screen` would click: the one the held press began on, while it
    /// is still the one under the pointer; nullptr otherwise.
    Button* Pressed(Vec2 screen) const;

private:
    void Act(Button& button);

    World* world_;
    Ref<Button> pressed_;
};

/// Buttons under every canvas of the world in drawing order, shown ones only.
std::vector<Button*> ShownButtons(const World& world);

}  // namespace st
