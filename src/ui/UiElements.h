#pragma once
// The UI toolkit's elements: text labels, images (sprite, colour, fill amount), raw images,
// buttons and the aspect-ratio fitter. They hold state; the renderer draws them and
// UiEventSystem delivers presses to buttons.
#include <functional>
#include <string>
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

class Button : public ComponentT<Button> {
public:
    bool interactable = true;
    /// Handlers run in the order added; a click runs them on the main thread.
    void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
    void RemoveAllListeners() { onClick_.clear(); }
    /// What a press on the button does: runs every handler.
    void Click();

private:
    std::vector<std::function<void()>> onClick_;
};

class AspectRatioFitter : public ComponentT<AspectRatioFitter> {
public:
    enum class Mode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    Mode aspectMode = Mode::None;
    float aspectRatio = 1.0f;  // width / height
    void Update() override;
};

}  // namespace st
