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
/// An image over the rect: plain, or the named sprite tinted by `color`.
GameObject& MakePanel(World& world, GameObject& parent, std::string name, Color color,
                      std::optional<UiPlace> place = std::nullopt, const char* sprite = "");
/// A white card with rounded corners on a soft shadow, for popups.
GameObject& MakeCard(World& world, GameObject& parent, std::string name, const UiPlace& place);
Text& MakeLabel(World& world, GameObject& parent, std::string name, std::string text, const UiPlace& place,
                float fontSize = 32, Color color = {1, 1, 1, 1});
enum class ButtonStyle {
    Primary,    // the main action: warm and solid
    Secondary,  // over the game or a backdrop: translucent white
    OnCard,     // a quieter action inside a card
};
/// A rounded button with a centred caption; wire it with Button::AddListener.
Button& MakeButton(World& world, GameObject& parent, std::string name, std::string caption, const UiPlace& place,
                   ButtonStyle style);

}  // namespace st
