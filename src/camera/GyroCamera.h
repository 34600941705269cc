#pragma once
// Driver of the gyroscope rig: turns its object with the device's attitude every frame, and
// reports ready to the switcher at the first reading that is not the identity (the gyroscope
// reads identity until it delivers). Until then the rotation is left alone.
#include "camera/ARCamera.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"

namespace st {

class GyroCamera : public ComponentT<GyroCamera> {
public:
    Ref<st::ARCamera> ARCamera;

    void Update() override;

private:
    bool _ready = false;
};

}  // namespace st
