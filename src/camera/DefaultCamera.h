#pragma once
// Driver of the plain camera rig: it needs no tracking, so it reports ready to the switcher
// on its first frame.
#include "camera/ARCamera.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"

namespace st {

class DefaultCamera : public ComponentT<DefaultCamera> {
public:
    Ref<st::ARCamera> ARCamera;

    void Update() override;

private:
    bool _ready = false;
};

}  // namespace st
