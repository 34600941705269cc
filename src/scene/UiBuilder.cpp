/*
 * Builds UI objects in layers: MakeRect creates the object with its rect, MakePanel adds an image
 * to that, and cards and buttons are panels with more around or inside them. Apart from the
 * canvas, each object is created under the given parent, and the caller gets back a reference to
 * the part it is likely to set up further.
 */
#include "scene/UiBuilder.h"

#include <algorithm>

#include "runtime/World.h"
#include "scene/Style.h"
#include "ui/RectTransform.h"
#include "ui/UiRoots.h"

namespace st {

GameObject& MakeCanvas(World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    UiRoots::FileFront(world, canvas);
    return canvas;
}

GameObject& MakeRect(World& world, GameObject& parent, std::string name, std::optional<UiPlace> place) {
    GameObject& o = world.CreateObject(std::move(name), &parent);
    auto& rt = o.AddComponent<RectTransform>();
    if (place)
        rt.Place(place->anchor, place->position, place->size);
    else
        rt.Stretch();
    return o;
}

GameObject& MakePanel(World& world, GameObject& parent, std::string name, Color color, std::optional<UiPlace> place,
                      const char* sprite) {
    GameObject& o = MakeRect(world, parent, std::move(name), place);
    auto& image = o.AddComponent<Image>();
    image.color = color;
    image.sprite = sprite;
    return o;
}

// The shadow is a sibling made before the card, 36 larger both ways and 10 lower: a 400 by 300
// card gets a 436 by 336 shadow. Only the card is returned.
GameObject& MakeCard(World& world, GameObject& parent, std::string name, const UiPlace& place) {
    MakePanel(world, parent, name + "Shadow", style::kShadow,
              UiPlace{place.anchor, place.position + Vec2{0, -10}, place.size + Vec2{36, 36}}, style::kSoftShadow);
    return MakePanel(world, parent, std::move(name), style::kCard, place, style::kRounded);
}

Text& MakeLabel(World& world, GameObject& parent, std::string name, std::string text, const UiPlace& place,
                float fontSize, Color color) {
    GameObject& o = MakeRect(world, parent, std::move(name), place);
    auto& label = o.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

namespace {
constexpr float kCaptionInset = 14;
}

Button& MakeButton(World& world, GameObject& parent, std::string name, std::string caption, const UiPlace& place,
                   ButtonStyle look) {
    const Color fill = look == ButtonStyle::Primary     ? style::kPrimary
                       : look == ButtonStyle::Secondary ? style::kSecondary
                                                        : style::kCardControl;
    // The translucent fill takes white text, the two solid fills the dark one.
    const Color ink = look == ButtonStyle::Secondary ? style::kText : style::kPrimaryText;
    GameObject& o = MakePanel(world, parent, name, fill, place, style::kRounded);
    auto& button = o.AddComponent<Button>();
    if (!caption.empty()) {
        // Without a place the rect fills the button; the negative width then takes 14 from each
        // side, leaving 172 of a 200 wide button.
        GameObject& text = MakeRect(world, o, name + "Text");
        // Only sideways: a caption too long for the button is set smaller rather than touching its edges.
        text.GetComponent<RectTransform>()->sizeDelta = {-2 * kCaptionInset, 0};
        auto& label = text.AddComponent<Text>();
        label.text = std::move(caption);
        // Two fifths of the height, capped at 30: a 56 high button gets 22.4, while an 88 high one
        // would reach 35.2 and stays at 30.
        label.fontSize = std::min(style::kButton, place.size.y * 0.4f);
        label.color = ink;
    }
    return button;
}

}  // namespace st
