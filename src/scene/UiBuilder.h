#pragma once
// Small helpers that make UI elements under a parent: panels, labels and buttons with a rect.
#include <functional>
#include <optional>
#include <string>

#include "runtime/GameObject.h"
#include "runtime/Input.h"
#include "runtime/Math.h"
#include "ui/UiElements.h"

namespace st {

class World;

struct UiPlace {
    Vec2 anchor{0.5f, 0.5f};  // point of the parent, 0..1
    Vec2 position{};          // offset from the anchor, reference pixels
    Vec2 size{100, 100};
};

/// The canvas root, stretched over the screen at 540 x 960 reference pixels.
GameObject& MakeCanvas(World& world);
/// An object with a rect; stretched over its parent when `place` is empty.
GameObject& MakeRect(World& world, GameObject& parent, std::string name, std::optional<UiPlace> place = std::nullopt);
GameObject& MakePanel(World& world, GameObject& parent, std::string name, Color color,
                      std::optional<UiPlace> place = std::nullopt);
Text& MakeLabel(World& world, GameObject& parent, std::string name, std::string text, const UiPlace& place,
                float fontSize = 32, Color color = {1, 1, 1, 1});
/// A button with a background image and a centred caption; wire it with Button::AddListener.
Button& MakeButton(World& world, GameObject& parent, std::string name, std::string caption, const UiPlace& place,
                   Color color);

}  // namespace st
