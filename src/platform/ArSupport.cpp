/*
 * Gives fixed answers: the availability check throws, tracking is false, the point count is zero
 * and handlers are dropped.
 */
#include "platform/ArSupport.h"

namespace st {

void ArCoreService::CheckAvailability() {
    throw ArServiceInitError("the ARCore service is not available on this platform");
}

bool ArCoreService::SessionTracking() { return false; }

int ArCoreService::FramePointCount() { return 0; }

void ArKitSession::SubscribeFrameUpdated(FrameUpdated /*handler*/) {}

}  // namespace st
