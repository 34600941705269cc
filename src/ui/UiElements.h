#pragma once
// The UI toolkit's elements: text labels, images (sprite, colour, fill amount), raw images,
// buttons and the aspect-ratio fitter. They hold state; the renderer draws them and
// UiEventSystem delivers presses to buttons.
#include <functional>
#include <string>
#include <type_traits>

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "ui/ClickEvent.h"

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

/// A control: a press let go on it runs its click listeners (see ClickEvent).
class Button : public ComponentT<Button> {
public:
    bool interactable = true;
    /// Acts as the pointer goes down on it instead: a play area, where a tap times a move.
    bool actsOnPress = false;

    /// A click calls `action` on `target`, or nothing once `target` is gone. Returns this button.
    template <class T>
    Button& AddListener(T& target, std::type_identity_t<void (*)(T&)> action) {
        onClick_.AddListener(target, action);
        return *this;
    }
    Button& AddListener(std::function<void()> handler) {
        onClick_.AddListener(std::move(handler));
        return *this;
    }
    void RemoveAllListeners() { onClick_.RemoveAllListeners(); }
    /// What a press on the button does: runs every listener.
    void Click() { onClick_.Invoke(*this, "Click"); }

private:
    ClickEvent onClick_;
};

class AspectRatioFitter : public ComponentT<AspectRatioFitter> {
public:
    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    Mode aspectMode = Mode::None;
    float aspectRatio = 1.0f;  // width / height
    void Update() override;
};

}  // namespace st
