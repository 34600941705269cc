#pragma once
// The online page's line: why online play cannot be had now (no server, a search that failed,
// a connection lost), in the online play's words; empty while nothing is wrong.
#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class OnlinePlay;
struct OnlineView;

class OnlineMenuPage : public ComponentT<OnlineMenuPage> {
public:
    // Set in the scene.
    Ref<OnlinePlay> Play;
    Ref<Text> Line;

    /// Drawn as it shows, not a frame late.
    void OnEnable() override { Update(); }
    void Update() override;
    static std::string LineOf(const OnlineView& view);
};

}  // namespace st
