#pragma once
// Points that rise from where they were scored: a "+1" at the scored stick that floats up and fades,
// and a short pop of the score itself. Sits on a UI holder stretched over the page; its labels are
// made on the first pop and reused. Shows nothing while the player has turned effects off.
#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "ui/UiElements.h"

namespace st {

class ScorePopups : public ComponentT<ScorePopups> {
public:
    static constexpr float kLife = 0.9f;   // seconds a popup shows
    static constexpr float kRise = 110;    // reference pixels it rises in that time
    static constexpr int kMaxShown = 6;    // a seventh takes the oldest one's label
    static constexpr float kPulse = 0.2f;  // seconds of the score's pop

    // Set in the scene.
    Ref<Text> Score;  // popped at each popup; none pops nothing
    Color color{1, 1, 1, 1};
    float fontSize = 44;

    /// `text` rising from the world point `from`.
    void Pop(Vec3 from, std::string text);
    /// Every popup gone at once (a new game).
    void Clear();
    int Shown() const;

    void Update() override;

private:
    struct Popup {
        Ref<Text> label;
        Vec2 start;
        float age = 0;
        bool live = false;
    };
    Popup& FreePopup();
    void Place(Popup& p) const;

    std::vector<Popup> popups_;
    float pulseAge_ = kPulse;
    float scoreSize_ = 0;  // the score's own size, before any pulse
};

}  // namespace st
