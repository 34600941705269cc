#include "scene/UiBuilder.h"

#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

GameObject& MakeCanvas(World& world) {
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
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

GameObject& MakePanel(World& world, GameObject& parent, std::string name, Color color, std::optional<UiPlace> place) {
    GameObject& o = MakeRect(world, parent, std::move(name), place);
    o.AddComponent<Image>().color = color;
    return o;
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

Button& MakeButton(World& world, GameObject& parent, std::string name, std::string caption, const UiPlace& place,
                   Color color) {
    GameObject& o = MakeRect(world, parent, name, place);
    o.AddComponent<Image>().color = color;
    auto& button = o.AddComponent<Button>();
    if (!caption.empty()) {
        GameObject& text = MakeRect(world, o, name + "Text");
        auto& label = text.AddComponent<Text>();
        label.text = std::move(caption);
        label.fontSize = place.size.y * 0.45f;
    }
    return button;
}

}  // namespace st
