#pragma once
// The UI toolkit's elements: text labels, images (sprite, colour, fill amount), raw images,
// buttons and the aspect-ratio fitter. They hold state; the renderer draws them and
// UiEventSystem delivers presses to buttons.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Math.h"

namespace st {

class Text : public ComponentT<Text> {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float fontSize = 32;  // reference pixels
    enum class Align { Left, Center, Right } align = Align::Center;
};

class Image : public ComponentT<Image> {
public:
    std::string sprite;  // name of a generated sprite; empty draws a plain rect
    Color color{1, 1, 1, 1};
    enum class Fill { None, Radial } fill = Fill::None;
    float fillAmount = 1.0f;  // 0..1, for radial fills
};

class RawImage : public ComponentT<RawImage> {
public:
    std::string texture;  // name of a texture the renderer knows
    Color color{1, 1, 1, 1};
};

/// Listeners run in the order added. One set in the scene acts on a target component and is
/// kept by copies of the button, acting on the target's copy when the target was copied with
/// it; one added by code at run time is the original's alone and copies start without it.
class Button : public ComponentT<Button> {
public:
    bool interactable = true;

    Button() = default;
    Button(const Button& other);

    /// A click calls `action` on `target`, or nothing once `target` is gone. Returns this button.
    template <class T>
    Button& AddListener(T& target, std::type_identity_t<void (*)(T&)> action) {
        listeners_.push_back({Ref<Component>(target), [action](Component& c) { action(static_cast<T&>(c)); }, {}});
        return *this;
    }
    Button& AddListener(std::function<void()> handler) {
        listeners_.push_back({{}, {}, std::move(handler)});
        return *this;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    /// What a press on the button does: runs every listener.
    void Click();

private:
    struct Listener {
        Ref<Component> target;  // with `action`: set in the scene
        std::function<void(Component&)> action;
        std::function<void()> handler;  // added at run time
    };
    std::vector<Listener> listeners_;
};

class AspectRatioFitter : public ComponentT<AspectRatioFitter> {
public:
    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    Mode aspectMode = Mode::None;
    float aspectRatio = 1.0f;  // width / height
    void Update() override;
};

}  // namespace st
