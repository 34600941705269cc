#pragma once
// A button's action that starts the game over: the screen fades out, then the whole scene is
// loaded anew. Stored values (the gem balance) and static stores outlive the reload.
#include "runtime/Component.h"

namespace st {

class Reset : public ComponentT<Reset> {
public:
    static constexpr const char* kScene = "mainscene";
    static constexpr const char* kFinished = "OnFadeFinished";

    void Awake() override;
    /// Called by the button: fades out, aimed at this object with kFinished.
    void OnClick();
    /// At the end of the fade: loads kScene (at the end of this frame).
    void OnFadeFinished();
};

}  // namespace st
