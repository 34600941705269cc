/*
 * Checks the AR service on each update until it is tracking with at least one frame point, then
 * reports ready once.
 */
#include "camera/ARCoreCamera.h"

#include "platform/ArSupport.h"
#include "runtime/Debug.h"

namespace st {

void ARCoreCamera::Update() {
    if (_ready || !ArCoreService::SessionTracking() || ArCoreService::FramePointCount() < 1) return;
    Debug::Log("ARCore Camera Ready");
    if (st::ARCamera* cam = ARCamera.Get()) cam->Ready();
    _ready = true;
}

}  // namespace st
