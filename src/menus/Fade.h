#pragma once
// A tinted picture over the whole screen whose opacity runs from one end to the other in
// `fadeTime` seconds: fading out covers the screen, fading in uncovers it. One Fade stands in
// the scene and is reached through the static operations, which find the current game's; when a
// fade ends, the named message goes to its target one frame later, once, unless a newer fade
// replaced it.
#include <string>
#include <utility>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/Ref.h"

namespace st {

class Fade : public ComponentT<Fade> {
public:
    static constexpr float kDepth = -9999;  // lies over every other overlay element
    static constexpr const char* kNotFound = "Fade not found : add Fade.prefab in your hierarchy";

    // Set in the scene.
    std::string tex;          // a UiTextures picture, tinted by `color`; empty or unknown is plain
    Color color{0, 0, 0, 0};  // its alpha is the opacity, driven by the fade
    float fadeTime = 1;       // seconds of a whole fade
    // The running fade.
    bool opaque = true;  // true fades in (opacity 1 down to 0), false fades out (0 up to 1)
    bool fireEvent = false;
    Ref<GameObject> target;
    std::string action;
    bool start = false;  // until a fade starts nothing is drawn or moved

    static void Out() { ChangeState(false, nullptr, ""); }
    static void Out(GameObject* target, std::string action) { ChangeState(false, target, std::move(action)); }
    static void In() { ChangeState(true, nullptr, ""); }
    static void In(GameObject* target, std::string action) { ChangeState(true, target, std::move(action)); }
    /// Starts a fade from its start opacity on the scene's Fade, replacing the target and the
    /// message of any fade under way. Without a Fade in the scene it logs kNotFound and does nothing.
    static void ChangeState(bool opaque, GameObject* target, std::string action);

    void Awake() override;
    void Update() override;
    void OnOverlay(Overlay& overlay) override;

private:
    static Fade* FindInScene();
};

}  // namespace st
