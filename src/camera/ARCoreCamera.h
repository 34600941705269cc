#pragma once
// Driver of the ARCore rig: reports ready to the switcher once the session tracks and its
// current frame holds at least one point. Never happens on a platform without ARCore.
#include "camera/ARCamera.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"

namespace st {

class ARCoreCamera : public ComponentT<ARCoreCamera> {
public:
    Ref<st::ARCamera> ARCamera;

    void Update() override;

private:
    bool _ready = false;
};

}  // namespace st
