#pragma once
// The popup of an online game whose connection is gone for good: "CONNECTION LOST", the online
// play's line for why, and HOME (the scene's to wire).
#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class OnlinePlay;

class ConnectionLostPopup : public ComponentT<ConnectionLostPopup> {
public:
    static constexpr const char* kTitle = "CONNECTION LOST";
    static constexpr const char* kNoGame = "the game could not go on";

    // Set in the scene.
    Ref<OnlinePlay> Play;
    Ref<Text> Line;

    /// Drawn as it shows, not a frame late.
    void OnEnable() override { Update(); }
    void Update() override;
    /// The line under the title for the online play's `why`: never the title again.
    static std::string LineOf(const std::string& why);
};

}  // namespace st
