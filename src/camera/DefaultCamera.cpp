/*
 * Tells the switcher once; later updates return at the flag.
 */
#include "camera/DefaultCamera.h"

namespace st {

void DefaultCamera::Update() {
    if (_ready) return;
    if (st::ARCamera* cam = ARCamera.Get()) cam->Ready();
    _ready = true;
}

}  // namespace st
