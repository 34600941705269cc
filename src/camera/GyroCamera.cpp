#include "camera/GyroCamera.h"

#include "runtime/Input.h"
#include "runtime/World.h"

namespace st {

void GyroCamera::Update() {
    const Quat q = world().input().GyroAttitude();
    if (!_ready) {
        if (q.w > 0.999999f) return;  // no reading yet
        if (st::ARCamera* cam = ARCamera.Get()) cam->Ready();
        _ready = true;
    }
    // The attitude comes in the device's right-handed frame: flipping z and w carries it
    // into the world's handedness. The 90 degrees about x make a phone lying flat look down.
    // Composed directly rather than through Euler angles, which lose precision near 90 degrees
    // of pitch; the rotation is the same.
    const Quat device{-q.w, q.x, q.y, -q.z};
    transform().SetRotation(Quat::AngleAxis(90, {1, 0, 0}) * device);
}

}  // namespace st
